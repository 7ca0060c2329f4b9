// Pictures made within a frame's budget (the web, which has no threads to draw on): a large
// one band by band across frames comes out as the one made at once, no frame makes more than
// its budget allows, a frame whose pictures are not all made is held (not shown, its
// screenshots wait) and one with a texture good enough meanwhile is not.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/runtime.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_backend.h"
#include "engine/render/svg_textures.h"
#include "support/log_capture.h"
#include "support/render_fixture.h"
#include "support/temp_folder.h"

namespace hw {
namespace {

// A clock that moves on by `step` seconds each time it is read: each piece of work "takes" one
// step, so a budget allows a known count of pieces.
struct SteppingClock {
  double step;
  double now = 0;
  std::function<double()> fn() {
    return [this] { return now += step; };
  }
};

class BudgetedSprites : public ::testing::Test {
 protected:
  static constexpr Uint32 kScreen = SDL_PIXELFORMAT_ARGB8888;
  void SetUp() override {
    target_ = SDL_CreateRGBSurfaceWithFormat(0, 1000, 600, 32, kScreen);
    renderer_ = SDL_CreateSoftwareRenderer(target_);
    ASSERT_NE(renderer_, nullptr);
  }
  void TearDown() override {
    sprites_.clear();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
  }
  // Sprite textures as the screen gets them (opaque pictures in the screen's format without
  // alpha), with or without a budget.
  SvgTextures& textures(double budget = 0, std::function<double()> clock = {}) {
    auto& t = sprites_.emplace_back(
        std::make_unique<SvgTextures>(renderer_, Content(test::kRenderFixture)));
    t->useOpaqueFormat(SDL_PIXELFORMAT_RGB888);
    t->setFrameBudget(budget, std::move(clock));
    return *t;
  }
  // The texture's bytes as they are copied to the screen, and its format.
  std::vector<std::uint32_t> pixels(const SvgTextures::Texture* t) {
    Uint32 format = 0;
    SDL_QueryTexture(t->texture, &format, nullptr, nullptr, nullptr);
    SDL_FillRect(target_, nullptr, 0);
    SDL_SetTextureBlendMode(t->texture, SDL_BLENDMODE_NONE);
    SDL_Rect dst{0, 0, t->w, t->h};
    SDL_RenderCopy(renderer_, t->texture, nullptr, &dst);
    SDL_RenderFlush(renderer_);
    std::vector<std::uint32_t> out{format};
    for (int y = 0; y < t->h; ++y) {
      const auto* row = static_cast<const std::uint32_t*>(target_->pixels) + y * target_->w;
      out.insert(out.end(), row, row + t->w);
    }
    return out;
  }

  SDL_Surface* target_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::vector<std::unique_ptr<SvgTextures>> sprites_;
};

TEST_F(BudgetedSprites, ALargePictureMadeBandByBandAcrossFramesIsTheOneMadeAtOnce) {
  // Opaque (kept in the screen's format) and holed (moved to a texture with alpha at the end).
  for (const char* name : {"quarters", "holed"}) {
    SCOPED_TRACE(name);
    const SvgTextures::Texture* atOnce = textures().get(name, 1000, 600);
    ASSERT_TRUE(atOnce && atOnce->texture);

    SteppingClock clock{0.001};
    SvgTextures& sliced = textures(0.001, clock.fn());
    const std::vector<SvgTextures::Want> draws{{name, 1000, 600}};
    int frames = 1;
    for (; !sliced.prepare(draws); ++frames) {
      ASSERT_LT(frames, 100) << "never finished";
      EXPECT_EQ(sliced.piecesMade(), 1u);
      EXPECT_EQ(sliced.picturesPending(), 1u);
      EXPECT_EQ(sliced.get(name, 1000, 600), nullptr) << "half a picture to draw";
      sliced.endFrame();
    }
    EXPECT_GE(frames, 600 / SvgTextures::kSliceRows);
    EXPECT_EQ(sliced.picturesPending(), 0u);
    const SvgTextures::Texture* made = sliced.get(name, 1000, 600);
    ASSERT_TRUE(made && made->texture);
    EXPECT_EQ(made->w, atOnce->w);
    EXPECT_EQ(made->h, atOnce->h);
    EXPECT_TRUE(pixels(made) == pixels(atOnce)) << "the bands differ from the whole";
    EXPECT_EQ(SvgTextures::isOpaque(made->texture), SvgTextures::isOpaque(atOnce->texture));
  }
}

TEST_F(BudgetedSprites, AFrameMakesNoMoreThanItsBudgetAllowsAndDropsWhatItNoLongerDraws) {
  // Each piece "takes" 3 ms of an 8 ms budget: three pieces a frame, the last one started
  // before the budget ran out.
  SteppingClock clock{0.003};
  SvgTextures& t = textures(0.008, clock.fn());
  const std::vector<SvgTextures::Want> draws{
      {"quarters", 1000, 600}, {"red", 64, 64}, {"blue", 32, 32}};
  std::vector<std::size_t> perFrame;
  while (!t.prepare(draws)) {
    ASSERT_LT(perFrame.size(), 100u);
    perFrame.push_back(t.piecesMade());
    t.endFrame();
  }
  perFrame.push_back(t.piecesMade());
  std::size_t total = 0;
  for (std::size_t i = 0; i < perFrame.size(); ++i) {
    total += perFrame[i];
    if (i + 1 < perFrame.size()) {
      EXPECT_EQ(perFrame[i], 3u) << "frame " << i;
    }
  }
  // The background's bands, then the two small pictures in one piece each.
  EXPECT_EQ(total, 600 / SvgTextures::kSliceRows + 2);
  EXPECT_EQ(t.rasterCount(), 3u);

  // A picture begun for frames that no longer draw it is given up, not finished unseen.
  ASSERT_FALSE(t.prepare({{"green", 1000, 1000}}));
  EXPECT_EQ(t.picturesPending(), 1u);
  EXPECT_TRUE(t.prepare({{"red", 64, 64}}));
  EXPECT_EQ(t.picturesPending(), 0u);
  EXPECT_EQ(t.piecesMade(), 0u);
}

TEST_F(BudgetedSprites, ASizeThatSettlesIsDrawnFromTheOldTextureUntilItsOwnIsMade) {
  SteppingClock clock{0.001};
  SvgTextures& t = textures(0.001, clock.fn());
  while (!t.prepare({{"quarters", 500, 300}})) t.endFrame();
  // 4% larger for good: the exact size is made in the background, never holding a frame.
  bool exact = false;
  for (int frame = 0; frame < 60 && !exact; ++frame) {
    t.endFrame();
    EXPECT_TRUE(t.prepare({{"quarters", 520, 312}})) << "frame " << frame;
    const SvgTextures::Texture* drawn = t.get("quarters", 520, 312);
    ASSERT_TRUE(drawn && drawn->texture);
    exact = drawn->w == 520;
    if (!exact) {
      EXPECT_EQ(drawn->w, 500);
    }
  }
  EXPECT_TRUE(exact) << "the exact size was never made";
}

// The render system holds a frame that is not ready: nothing is presented and a screenshot
// asked for it is written from the first complete frame, the same picture as without a budget.
// The run's first frame is made at once (nothing is on screen yet to keep moving).
TEST(HeldFrames, AreNotPresentedAndTheirScreenshotsWaitForTheCompleteFrame) {
  test::LogCapture log(true);
  test::TempFolder dir;
  auto shoot = [&](double budget, const std::string& file, int& heldFrames) {
    Runtime runtime(test::renderFixtureConfig());
    EXPECT_TRUE(runtime.boot(1));
    auto* render = runtime.world().system<RenderSystem>();
    EXPECT_TRUE(render->drawOffscreen());
    SteppingClock clock{0.001};
    static_cast<SdlBackend&>(render->backend()).sprites().setFrameBudget(budget, clock.fn());
    runtime.frame();
    EXPECT_EQ(render->framesDrawn(), 1u) << "the first frame was held";
    runtime.world().loadScene(0);
    render->requestScreenshot((dir / file).string());
    heldFrames = 0;
    for (int i = 0; i < 100 && !std::filesystem::exists(dir / file); ++i) {
      runtime.frame();
      if (!std::filesystem::exists(dir / file)) {
        ++heldFrames;
        EXPECT_EQ(render->framesDrawn(), 1u) << "a held frame was presented";
      }
    }
    EXPECT_EQ(render->framesDrawn(), 2u);
    return test::TempFolder::read(dir / file);
  };
  int held = 0;
  const std::string atOnce = shoot(0, "at_once.png", held);
  EXPECT_EQ(held, 0);
  const std::string sliced = shoot(0.001, "sliced.png", held);
  EXPECT_GT(held, 1) << "the picture scene's sprites were made in one frame";
  ASSERT_FALSE(atOnce.empty());
  EXPECT_TRUE(sliced == atOnce) << "the screenshot differs from the frame made at once";
}

}  // namespace
}  // namespace hw
