// The least a first frame needs in bare SDL2, the comparison for the window benchmarks:
// start video, open a 1280 × 720 window with the software renderer, clear, present, quit.
//   bare_sdl_window                  one frame
//   bare_sdl_window --seconds S      present frames at 60 Hz for S seconds (peak memory)
//   bare_sdl_window --png FILE       one frame in memory, written as a PNG (headless screenshot)
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  double seconds = 0;
  const char* png = nullptr;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
    if (std::strcmp(argv[i], "--png") == 0) png = argv[i + 1];
  }
  if (png) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    SDL_SetRenderDrawColor(r, 165, 221, 246, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    int rc = IMG_SavePNG(s, png);
    std::fputs("first frame presented\n", stderr);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
    return rc == 0 ? 0 : 1;
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1280,
                                   720, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (!r) return 1;
  Uint64 start = SDL_GetTicks64();
  bool first = true;
  do {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(r, 165, 221, 246, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    if (first) std::fputs("first frame presented\n", stderr);
    first = false;
    if (seconds > 0) SDL_Delay(16);
  } while (static_cast<double>(SDL_GetTicks64() - start) < seconds * 1000);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
