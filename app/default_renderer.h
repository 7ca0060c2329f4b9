// The renderer a run draws with unless --renderer says otherwise, per platform: the GPU's
// where browsers and phones draw (WebGL, OpenGL ES 2), SDL's software one on the desktop,
// which needs no GPU stack and whose pictures the tests pin byte for byte.
#pragma once

#include "engine/engine_config.h"

namespace hw {

#if defined(__EMSCRIPTEN__) || defined(__ANDROID__)
inline constexpr RendererChoice kDefaultRenderer = RendererChoice::Accelerated;
#else
inline constexpr RendererChoice kDefaultRenderer = RendererChoice::Software;
#endif

}  // namespace hw
