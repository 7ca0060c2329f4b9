// The SDL and the recording device services.
#include "engine/device/device.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/device/open_url.h"

namespace hw {

// Carries out device requests through SDL, or records them for tests. A link out goes from
// openLinkOut to the gate and from there to the virtual openURL, so the installed device decides
// what opening means. Overrides of shared calls also run the base version, which keeps its state
// and effects.
void Device::quit() {
  world_.requestQuit(0);
}

void Device::openLinkOut(std::string_view url) {
  // The answer can come after this call returns, so the callback owns a copy of the address; the
  // device must outlive it.
  if (gate_)
    gate_->ask(std::string(url), [this, link = std::string(url)] { openURL(link); });
  else
    log::error("link refused, no parental gate: " + std::string(url));
}

SdlDevice::~SdlDevice() {
  if (haptic_) SDL_HapticClose(haptic_);
}

bool SdlDevice::openURL(std::string_view url) {
  log::info("open URL: " + std::string(url));
  if (headless_) return true;
  std::string why;
  if (openUrlOnPlatform(std::string(url), why)) return true;
  log::error("cannot open URL: " + why);
  return false;
}

void SdlDevice::vibrate() {
  if (headless_) return;
  if (!SDL_WasInit(SDL_INIT_HAPTIC) && SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
  if (SDL_NumHaptics() < 1) return;  // desktops usually have none
  if (!haptic_) {
    haptic_ = SDL_HapticOpen(0);
    if (!haptic_) return;
    // Clearing the pointer after a failed rumble setup makes the next call open the device afresh.
    if (SDL_HapticRumbleInit(haptic_) != 0) {
      SDL_HapticClose(haptic_);
      haptic_ = nullptr;
      return;
    }
  }
  SDL_HapticRumblePlay(haptic_, 0.75f, 400);
}

void SdlDevice::setSleepTimeout(int timeout) {
  Device::setSleepTimeout(timeout);
  if (headless_) return;
  if (timeout == kNeverSleep)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

bool RecordingDevice::openURL(std::string_view url) {
  log::info("open URL: " + std::string(url));
  urls_.emplace_back(url);
  if (refuseURLs_) log::error("cannot open URL: refused by the test device");
  return !refuseURLs_;
}

void RecordingDevice::openLinkOut(std::string_view url) {
  // Listed before the gate is asked, so a refused link still shows here but not in urls_.
  linkRequests_.emplace_back(url);
  Device::openLinkOut(url);
}

void RecordingDevice::quit() {
  ++quits_;
  Device::quit();
}

void RecordingDevice::setSleepTimeout(int timeout) {
  Device::setSleepTimeout(timeout);
  sleepTimeouts_.push_back(timeout);
}

Device::Clock::time_point RecordingDevice::utcNow() const {
  using namespace std::chrono;
  const sys_days start = year{2024} / January / 1;
  // With unscaledTime 90.5 and an offset of one hour, the result is 2024-01-01 01:01:30.5.
  auto elapsed = duration_cast<Clock::duration>(duration<double>(world_.time().unscaledTime));
  return Clock::time_point(start) + elapsed + clockOffset_;
}

}  // namespace hw
