// Renders a sound recipe to 16-bit mono PCM; loops are rendered to repeat without a seam.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/sound_recipe.h"
#include "engine/core/std_compat.h"

namespace hw {

constexpr int kSynthRate = 44100;

// The number of samples the recipe renders to at `rate`.
std::size_t renderedLength(const SoundRecipe& recipe, int rate = kSynthRate);

// The whole clip, its peak scaled to the recipe's volume. Deterministic for a recipe.
// Empty when `stop` is requested before it is done (a render thread that is shutting down).
std::vector<std::int16_t> renderRecipe(const SoundRecipe& recipe, int rate = kSynthRate,
                                       stdx::stop_token stop = {});

}  // namespace hw
