// Renders a sound recipe to 16-bit mono PCM; loops are rendered to repeat without a seam.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/sound_recipe.h"
#include "engine/core/std_compat.h"

namespace hw {

constexpr int kSynthRate = 44100;

// The number of samples the recipe renders to at `rate`.
std::size_t renderedLength(const SoundRecipe& recipe, int rate = kSynthRate);

// A render done in whole units (a layer, a note, a filter pass, the final scaling) between
// deadlines, so a platform without threads spreads a long recipe over frames. The clip is
// renderRecipe's, byte for byte.
class RecipeRender {
 public:
  explicit RecipeRender(SoundRecipe recipe, int rate = kSynthRate);
  ~RecipeRender();
  RecipeRender(RecipeRender&&) noexcept;
  RecipeRender& operator=(RecipeRender&&) noexcept;

  // Does units until `deadline` has passed, always at least one; true once the clip is done.
  bool step(std::chrono::steady_clock::time_point deadline);
  bool done() const;
  // The clip, once done (empty before).
  std::vector<std::int16_t> take();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The whole clip, its peak scaled to the recipe's volume. Deterministic for a recipe.
// Empty when `stop` is requested before it is done (a render thread that is shutting down).
std::vector<std::int16_t> renderRecipe(const SoundRecipe& recipe, int rate = kSynthRate,
                                       stdx::stop_token stop = {});

}  // namespace hw
