// Fuzzes the sound-recipe parser: any text gives a recipe or errors with a line, never a
// crash; a recipe small enough to render quickly renders to its length, within its volume.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/audio/sound_recipe.h"
#include "engine/audio/synth.h"

namespace {

// Rough count of oscillator samples a render needs; big recipes are only parsed, so one
// input stays well inside the fuzzer's time limit.
double renderWork(const hw::SoundRecipe& recipe) {
  double seconds = static_cast<double>(recipe.layers.size()) * recipe.duration;
  for (const hw::Track& t : recipe.tracks) {
    const double ring = std::min<double>(recipe.duration, t.instrument.envelope.release);
    for (const hw::Note& n : t.notes)
      seconds += static_cast<double>(n.freqs.size()) *
                 std::min(recipe.duration, n.beats * 60 / recipe.tempo + ring);
  }
  return seconds * hw::kSynthRate;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  hw::RecipeResult result = hw::parseSoundRecipe(text, "fuzz.yaml");
  if (!result.recipe) {
    if (result.errors.empty()) std::abort();  // refused without saying why
    return 0;
  }
  const hw::SoundRecipe& recipe = *result.recipe;
  if (!result.errors.empty() || recipe.duration <= 0) std::abort();
  if (renderWork(recipe) > 2e5) return 0;
  auto pcm = hw::renderRecipe(recipe);
  if (pcm.size() != hw::renderedLength(recipe)) std::abort();
  const int limit = static_cast<int>(recipe.volume * 32767) + 1;
  for (std::int16_t s : pcm)
    if (s > limit || s < -limit) std::abort();
  return 0;
}
