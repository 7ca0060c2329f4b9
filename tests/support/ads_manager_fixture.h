// The ad manager's test fixture: the spine fixture's scenes (a home with the managers, a
// level, ...) over the simulated network with fixed latencies, and helpers to read loads and
// log lines.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "engine/device/device.h"
#include "engine/device/reachability.h"
#include "engine/services/simulated_ads.h"
#include "game/ads/ads_network.h"
#include "support/log_capture.h"
#include "support/test_content.h"

namespace hw::test {

using ads::AdError;
using ads::AdErrorCode;
using ads::AdFormat;
using ads::LoadOutcome;

inline constexpr int kHome = 0, kLevel = 1, kUnnamed = 3;

inline std::string failureText(LoadOutcome outcome) {
  switch (outcome) {
    case LoadOutcome::NoFill:
      return AdError::of(AdErrorCode::NoFill).toString();
    case LoadOutcome::NetworkError:
      return AdError::of(AdErrorCode::NetworkError).toString();
    case LoadOutcome::InternalError:
      return AdError::of(AdErrorCode::InternalError).toString();
    case LoadOutcome::Fill:
    case LoadOutcome::InvalidRequest:
      break;
  }
  return "";
}

class AdsManagerFixture : public testing::Test {
 protected:
  AdsManagerFixture() : runtime_(test::testConfig("spine")) {
    // Fixed latencies keep the order of events plain: the SDK starts in 0.5 s, loads take 1 s.
    auto& s = network().settings();
    s.initializeLatency = 0.5;
    for (AdFormat f : ads::kAllFormats) s.of(f) = ads::FormatSettings{};
  }

  World& world() { return runtime_.world(); }
  ads::SimulatedAdsNetwork& network() { return *ads::simulatedAds(world()); }
  FakeReachability& reachability() {
    return dynamic_cast<FakeReachability&>(*world().system<Reachability>());
  }
  void setOnline(bool on) {
    reachability().set(on ? NetworkReachability::ReachableViaLocalAreaNetwork
                          : NetworkReachability::NotReachable);
  }
  RecordingDevice& device() { return dynamic_cast<RecordingDevice&>(*world().system<Device>()); }

  // Loads the scene and runs its first frame (creation and start).
  AdsNetwork& boot(int scene = kHome) {
    EXPECT_TRUE(runtime_.boot(scene));
    runtime_.frame();
    EXPECT_EQ(world().sceneIndex(), scene);
    AdsNetwork* manager = AdsNetwork::instance.get();
    EXPECT_NE(manager, nullptr);
    return *manager;
  }
  void runSeconds(double s) { runtime_.runSeconds(s); }
  bool runUntil(const std::function<bool()>& pred, double seconds = 10) {
    return runtime_.runUntil(pred, static_cast<int>(seconds * 60));
  }
  AdsNetwork& bootInitialized() {
    AdsNetwork& manager = boot();
    EXPECT_TRUE(runUntil([&] { return manager.initialized; }));
    return manager;
  }

  // The ad-unit ids of every load of a format so far, in order.
  std::vector<std::string> loadsOf(AdFormat format) {
    std::vector<std::string> ids;
    for (auto& l : network().loads())
      if (l.format == format) ids.push_back(l.unitId);
    return ids;
  }
  Object& object(const char* path) {
    Object* o = world().find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }

  Runtime runtime_;
};

inline std::vector<std::string> linesStartingWith(const test::LogCapture& log,
                                                  const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& l : log.lines)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

}  // namespace hw::test
