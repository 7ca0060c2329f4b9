// Rasterising a full-screen background in bands on one thread, as the web makes pictures
// within a frame's budget: what one band of ROWS rows costs (the longest slice it adds to a
// frame) and what all of them cost beside the picture drawn whole (nanosvg parses each band's
// SVG again and walks every shape for it). The widest background and the most detailed ones,
// at 1280 x 720 and at a phone's 2532 x 1170.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/device/content.h"
#include "engine/render/svg_raster.h"
#include "smoke.h"

namespace {

std::string sprite(const char* name) {
  auto svg = hw::Content(HW_SOURCE_DIR).read(std::string("assets/sprites/") + name + ".svg");
  return svg ? *svg : std::string();
}

// range(0): band rows (0: the picture whole); range(1): screen height (the width follows 16:9
// or the phone's 19.5:9).
void BM_Band(benchmark::State& state, const char* name) {
  const std::string svg = sprite(name);
  const int rows = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const int width = height == 720 ? 1280 : 2532;
  if (svg.empty()) return state.SkipWithError("no such sprite");
  // Covering the screen as the game draws a background (its aspect kept).
  auto frame = hw::svgFrame(svg);
  if (!frame) return state.SkipWithError("no size");
  float scale = std::max(width / frame->width, height / frame->height);
  int w = static_cast<int>(frame->width * scale), h = static_cast<int>(frame->height * scale);
  hw::RasterPlan plan = hw::planRaster(svg, w, h, rows == 0 ? 1 : std::max(2, h / rows));
  std::vector<double> pieceMs;
  for (auto _ : state) {
    double total = 0, worst = 0;
    for (std::size_t i = 0; i < plan.pieces(); ++i) {
      auto start = std::chrono::steady_clock::now();
      SDL_Surface* piece = hw::rasterisePiece(plan, i);
      double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
      if (piece) SDL_FreeSurface(piece);
      total += ms;
      worst = std::max(worst, ms);
      if (hw::bench::smokeRun()) break;
    }
    pieceMs.push_back(worst);
    state.SetIterationTime(total / 1000);
  }
  std::sort(pieceMs.begin(), pieceMs.end());
  state.counters["pieces"] = static_cast<double>(plan.pieces());
  state.counters["worst_piece_ms"] = pieceMs.empty() ? 0 : pieceMs[pieceMs.size() / 2];
}

void bands(benchmark::internal::Benchmark* b) {
  for (int height : {720, 1170})
    for (int rows : {0, 48, 96, 180}) b->Args({rows, height});
  b->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_Band, home, "bg_home")->Apply(bands);
BENCHMARK_CAPTURE(BM_Band, forest, "bg_forest")->Apply(bands);
BENCHMARK_CAPTURE(BM_Band, kitchen, "bg_kitchen_2")->Apply(bands);

}  // namespace

BENCHMARK_MAIN();
