// How a world's engine systems are set up: headless or windowed, folders, seed, network.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hw {

// Which SDL renderer draws pictures: SDL's software one, or the GPU's (OpenGL, OpenGL ES 2,
// WebGL), which phones and browsers draw with.
enum class RendererChoice { Software, Accelerated };

struct EngineConfig {
  bool headless = true;
  std::string contentDir = ".";
  // Folders layered over contentDir, the last read first (test content: only what it changes).
  std::vector<std::string> contentOverlays = {};
  std::string dataDir;  // empty: the platform's per-user data folder
  std::uint64_t seed = 1;
  // Seeds what must differ from launch to launch (Device::launchSeed): the app draws a fresh
  // one per launch unless --seed was given, when it is the seed.
  std::uint64_t launchSeed = 1;
  bool offline = false;
  // The screen in pixels: the window's first size, the headless picture and pointer space.
  int screenWidth = 1280;
  int screenHeight = 720;
  // The renderer of the window and of headless pictures (screenshots).
  RendererChoice renderer = RendererChoice::Software;
  // A test world: device services record instead of acting, no store file is written.
  bool testDevice = false;
  // Not headless: open the sound device on a worker thread begun in the second frame
  // instead of before the first. Only when nothing else starts or stops SDL subsystems
  // meanwhile (the window runtime starts video first).
  bool openAudioInBackground = false;
};

}  // namespace hw
