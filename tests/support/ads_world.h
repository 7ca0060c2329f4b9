// A test world with the device test services and a quick simulated ads network, and a journal
// of the events its ads raise (for the SDK tests and the ad manager's tests).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/device/reachability.h"
#include "engine/engine_config.h"
#include "engine/modules.h"
#include "engine/services/simulated_ads.h"

namespace hw::test {

class AdsWorld : public ::testing::Test {
 protected:
  // Every format: full fill, 0.5 s latency, no jitter or failures.
  static ads::AdsSettings quickSettings() {
    ads::AdsSettings s;
    s.initializeLatency = 0.25;
    s.rewardAfter = 1;
    s.reward = {"Coins", 10};
    s.paidValue = {"EUR", 2500};
    for (ads::AdFormat f : ads::kAllFormats) s.of(f) = {1, 0.5, 0, 0, 0};
    return s;
  }

  void SetUp() override { build(7); }
  void build(std::uint64_t seed) {
    world = std::make_unique<World>();
    EngineConfig config;
    config.testDevice = true;
    installDeviceServices(*world, config);
    net = static_cast<ads::SimulatedAdsNetwork*>(&world->addSystem<ads::AdsSdk>(
        std::make_unique<ads::SimulatedAdsNetwork>(*world, seed, quickSettings())));
    net->setRequestConfiguration(ads::RequestConfiguration::forChildren());
    device = static_cast<RecordingDevice*>(world->system<Device>());
    events.clear();
  }
  // A request as the game makes them: for children, not personalised.
  static ads::AdRequest childRequest() { return ads::AdRequest::Builder().forChildren().build(); }
  void offline() { world->system<Reachability>()->set(NetworkReachability::NotReachable); }
  void run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) world->frame(1 / 60.f);
  }
  void frame() { world->frame(1 / 60.f); }

  // Handlers that write "<what>" or "<what> <detail>" into `events`.
  std::function<void()> note(std::string what) {
    return [this, what] { events.push_back(what); };
  }
  std::function<void(const ads::AdError&)> noteError(std::string what) {
    return [this, what](const ads::AdError& e) { events.push_back(what + " " + e.toString()); };
  }
  std::function<void(const ads::Reward&)> noteReward(std::string what) {
    return [this, what](const ads::Reward& r) {
      events.push_back(what + " " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
    };
  }
  std::function<void(const ads::AdValue&)> notePaid(std::string what) {
    return [this, what](const ads::AdValue& v) {
      events.push_back(what + " " + v.currencyCode + " " + std::to_string(v.value));
    };
  }

  std::unique_ptr<World> world;
  ads::SimulatedAdsNetwork* net = nullptr;
  RecordingDevice* device = nullptr;
  std::vector<std::string> events;
};

}  // namespace hw::test
