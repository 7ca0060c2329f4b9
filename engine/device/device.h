// Device services: open a URL, vibrate, quit, screen sleep and the wall clock.
// (Multi-touch is switched on the input system, engine/input.)
//
//   world.system<Device>()->openURL("market://details?id=com.example");
//
// SdlDevice acts through SDL; RecordingDevice, the test implementation, records every call.
// Both log "open URL: " + url, so a replay can expect the line.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/system.h"

struct _SDL_Haptic;  // SDL's haptic device

namespace hw {

class World;

// What stands between a child and every link out of the game: it asks something a grown-up
// can answer and a young child cannot, and opens the link only after the right answer. The
// game provides it (game/shell/parental_gate.h) and sets it on the Device.
class LinkGate {
 public:
  virtual ~LinkGate() = default;
  // Shows a question; `passed` runs after the right answer, never otherwise (a wrong answer,
  // the close box, the back key). `what` names the request in the log: a link's address, or
  // what the gate stands before ("the rate prompt"). A second request while open replaces it.
  virtual void ask(std::string what, std::function<void()> passed) = 0;
  virtual bool isOpen() const = 0;
  // Closes the question without opening anything (the back key).
  virtual void dismiss() = 0;
};

class Device : public System {
 public:
  using Clock = std::chrono::system_clock;
  static constexpr int kNeverSleep = -1;     // keep the screen on
  static constexpr int kSystemSetting = -2;  // the device's own timeout

  explicit Device(World& world) : world_(world) {}

  // Opens at once: only what stands behind the link gate calls this. Returns whether the
  // platform took the URL (false: it could not be opened, and the reason is logged).
  virtual bool openURL(std::string_view url) = 0;
  // A link out of the game (a store page, rating, an ad's page): it goes to the link gate.
  // With no gate set it is refused and logged — a child never leaves the game in one tap.
  virtual void openLinkOut(std::string_view url);
  void setLinkGate(LinkGate* gate) { gate_ = gate; }
  LinkGate* linkGate() const { return gate_; }
  virtual void vibrate() = 0;
  // Ends the run after this frame with exit code 0.
  virtual void quit();
  // kNeverSleep, kSystemSetting, or seconds (platforms without a timeout treat it as the
  // system setting).
  virtual void setSleepTimeout(int timeout) { sleepTimeout_ = timeout; }
  int sleepTimeout() const { return sleepTimeout_; }
  // The current date and time (UTC).
  virtual Clock::time_point utcNow() const = 0;
  // A seed for what a player must not learn by heart (the grown-ups' gate's questions): it
  // differs from launch to launch unless the run's seed was given (EngineConfig::launchSeed).
  std::uint64_t launchSeed() const { return launchSeed_; }
  void setLaunchSeed(std::uint64_t seed) { launchSeed_ = seed; }

 protected:
  World& world_;

 private:
  int sleepTimeout_ = kSystemSetting;
  LinkGate* gate_ = nullptr;
  std::uint64_t launchSeed_ = 1;
};

// Acts through SDL: SDL_OpenURL, SDL's screen saver switch, a rumble where there is a
// haptic device. Headless it only logs URLs (a test run must not open a browser).
class SdlDevice : public Device {
 public:
  SdlDevice(World& world, bool headless) : Device(world), headless_(headless) {}
  ~SdlDevice() override;
  bool openURL(std::string_view url) override;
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
  // Records the URL; refused (false) while refuseURLs is set, as a phone without a store app.
  bool openURL(std::string_view url) override;
  void refuseURLs(bool refuse) { refuseURLs_ = refuse; }
  void openLinkOut(std::string_view url) override;
  void vibrate() override { ++vibrations_; }
  void quit() override;
  void setSleepTimeout(int timeout) override;
  Clock::time_point utcNow() const override;

  const std::vector<std::string>& openedURLs() const { return urls_; }
  // Every link out asked for, gated or not, in order.
  const std::vector<std::string>& linkRequests() const { return linkRequests_; }
  int vibrations() const { return vibrations_; }
  int quitCalls() const { return quits_; }
  // Every timeout set, in order.
  const std::vector<int>& sleepTimeouts() const { return sleepTimeouts_; }
  void advanceClock(Clock::duration by) { clockOffset_ += by; }

 private:
  std::vector<std::string> urls_;
  std::vector<std::string> linkRequests_;
  int vibrations_ = 0;
  int quits_ = 0;
  std::vector<int> sleepTimeouts_;
  Clock::duration clockOffset_{};
  bool refuseURLs_ = false;
};

}  // namespace hw
