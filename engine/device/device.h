// Device services: open a URL, vibrate, quit, screen sleep and the wall clock.
// (Multi-touch is switched on the input system, engine/input.)
//
//   world.system<Device>()->openURL("market://details?id=com.example");
//
// SdlDevice acts through SDL; RecordingDevice, the test implementation, records every call.
// Both log "open URL: " + url, so a replay can expect the line.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/system.h"

struct _SDL_Haptic;  // SDL's haptic device

namespace hw {

class World;

class Device : public System {
 public:
  using Clock = std::chrono::system_clock;
  static constexpr int kNeverSleep = -1;     // keep the screen on
  static constexpr int kSystemSetting = -2;  // the device's own timeout

  explicit Device(World& world) : world_(world) {}

  virtual void openURL(std::string_view url) = 0;
  virtual void vibrate() = 0;
  // Ends the run after this frame with exit code 0.
  virtual void quit();
  // kNeverSleep, kSystemSetting, or seconds (platforms without a timeout treat it as the
  // system setting).
  virtual void setSleepTimeout(int timeout) { sleepTimeout_ = timeout; }
  int sleepTimeout() const { return sleepTimeout_; }
  // The current date and time (UTC).
  virtual Clock::time_point utcNow() const = 0;

 protected:
  World& world_;

 private:
  int sleepTimeout_ = kSystemSetting;
};

// Acts through SDL: SDL_OpenURL, SDL's screen saver switch, a rumble where there is a
// haptic device. Headless it only logs URLs (a test run must not open a browser).
class SdlDevice : public Device {
 public:
  SdlDevice(World& world, bool headless) : Device(world), headless_(headless) {}
  ~SdlDevice() override;
  void openURL(std::string_view url) override;
  void vibrate() override;
  void setSleepTimeout(int timeout) override;
  Clock::time_point utcNow() const override { return Clock::now(); }

 private:
  bool headless_;
  _SDL_Haptic* haptic_ = nullptr;
};

// Records every call. Its clock starts at 2024-01-01 00:00 UTC, moves with the world's real
// time and can be moved on by hand (an ad that is four hours old, a prompt three days later).
class RecordingDevice : public Device {
 public:
  explicit RecordingDevice(World& world) : Device(world) {}
  void openURL(std::string_view url) override;
  void vibrate() override { ++vibrations_; }
  void quit() override;
  void setSleepTimeout(int timeout) override;
  Clock::time_point utcNow() const override;

  const std::vector<std::string>& openedURLs() const { return urls_; }
  int vibrations() const { return vibrations_; }
  int quitCalls() const { return quits_; }
  // Every timeout set, in order.
  const std::vector<int>& sleepTimeouts() const { return sleepTimeouts_; }
  void advanceClock(Clock::duration by) { clockOffset_ += by; }

 private:
  std::vector<std::string> urls_;
  int vibrations_ = 0;
  int quits_ = 0;
  std::vector<int> sleepTimeouts_;
  Clock::duration clockOffset_{};
};

}  // namespace hw
