// Reachability (platform answer, overrides) and the device services as a world installs them.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/device/file_store.h"
#include "engine/device/reachability.h"
#include "engine/engine_config.h"
#include "engine/modules.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace hw {
namespace {

using R = NetworkReachability;

// Checks how a list of network interfaces is classified, how an override hides the platform's
// answer, and which device services installDeviceServices() puts into a World for a given config.
// The services are fetched back through world.system<T>(), and a dynamic_cast tells the in-memory
// and recording kinds from the real ones. The later tests build a device directly on a World,
// since a quit request is kept in that world and the recording device's clock advances with its
// frames.
TEST(Reachability, InterfaceListIsClassified) {
  struct Case {
    const char* name;
    std::vector<NetworkInterface> interfaces;
    R expected;
  };
  // After the name, the flags stand for up, link running, loopback and has an address, as the
  // cases show: noCarrier differs from eth in the second flag alone and noAddress in the fourth
  // alone.
  const NetworkInterface lo{"lo", true, true, true, true};
  const NetworkInterface eth{"eth0", true, true, false, true};
  const NetworkInterface wlanDown{"wlan0", false, false, false, true};
  const NetworkInterface noCarrier{"eth1", true, false, false, true};
  const NetworkInterface noAddress{"eth2", true, true, false, false};
  // The two mobile interfaces carry the same flags as eth, so the name is all that marks them as
  // mobile data.
  const NetworkInterface wwan{"wwan0", true, true, false, true};
  const NetworkInterface rmnet{"rmnet_data0", true, true, false, true};
  const Case cases[] = {
      {"nothing", {}, R::NotReachable},
      {"loopback only", {lo}, R::NotReachable},
      {"ethernet up", {lo, eth}, R::ReachableViaLocalAreaNetwork},
      {"interface down", {lo, wlanDown}, R::NotReachable},
      {"cable unplugged", {lo, noCarrier}, R::NotReachable},
      {"up without an address", {lo, noAddress}, R::NotReachable},
      {"mobile data only", {lo, wwan}, R::ReachableViaCarrierDataNetwork},
      {"android mobile data", {rmnet}, R::ReachableViaCarrierDataNetwork},
      {"local network wins over mobile data", {wwan, eth}, R::ReachableViaLocalAreaNetwork},
  };
  for (const Case& c : cases) EXPECT_EQ(classifyInterfaces(c.interfaces), c.expected) << c.name;
}

TEST(Reachability, OverrideHidesThePlatformUntilCleared) {
  FakeReachability r;
  EXPECT_EQ(r.current(), R::ReachableViaLocalAreaNetwork);
  r.set(R::NotReachable);
  EXPECT_FALSE(r.reachable());
  // The platform's new value is hidden by the override but not lost: it appears as soon as the
  // override is cleared.
  r.setPlatformValue(R::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(r.current(), R::NotReachable) << "the override wins over a platform change";
  r.clearOverride();
  EXPECT_EQ(r.current(), R::ReachableViaCarrierDataNetwork);

  // With the real implementation just the overridden answers are compared, because its own answer
  // depends on the machine that runs the test.
  OsReachability os;
  os.set(R::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(os.current(), R::ReachableViaLocalAreaNetwork);
  os.set(R::NotReachable);
  EXPECT_EQ(os.current(), R::NotReachable);
}

TEST(DeviceServices, OfflineStartsNotReachableInBothImplementations) {
  test::TempFolder dir;
  for (bool testDevice : {true, false}) {
    for (bool offline : {true, false}) {
      World world;
      installDeviceServices(
          world, EngineConfig{
                     .dataDir = dir.path().string(), .offline = offline, .testDevice = testDevice});
      auto* r = world.system<Reachability>();
      // Ends the test on a missing service, since the pointer is dereferenced right after.
      ASSERT_NE(r, nullptr);
      if (offline) {
        EXPECT_EQ(r->current(), R::NotReachable);
      } else {
        // Nothing is said about the current value here, as the real implementation would answer
        // from the machine's network. The absence of an override can be checked for both.
        EXPECT_FALSE(r->overridden().has_value());
      }
    }
  }
}

TEST(DeviceServices, TestWorldGetsRecordingImplementationsAndTouchesNoFile) {
  test::TempFolder dir;
  World world;
  installDeviceServices(world, EngineConfig{.dataDir = dir.path().string(), .testDevice = true});
  auto* store = world.system<Store>();
  ASSERT_NE(dynamic_cast<MemoryStore*>(store), nullptr);
  // A key is set before the folder is examined, so its emptiness covers a store that has changed
  // and not just an unused one.
  store->setInt("StartPolicy", 100);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_NE(dynamic_cast<RecordingDevice*>(world.system<Device>()), nullptr);
  EXPECT_EQ(world.system<Reachability>()->current(), R::ReachableViaLocalAreaNetwork);
}

TEST(DeviceServices, RealWorldKeepsTheStoreInTheDataFolder) {
  test::TempFolder dir;
  {
    // The inner scope destroys the first world and its store before a second world opens the same
    // folder, so the value read back has to come from the file.
    World world;
    // Leaving testDevice out of the config selects the real device and the store on disk.
    installDeviceServices(world, EngineConfig{.dataDir = dir.path().string()});
    world.system<Store>()->setInt("Level 2", 1);
    EXPECT_NE(dynamic_cast<SdlDevice*>(world.system<Device>()), nullptr);
  }
  World again;
  installDeviceServices(again, EngineConfig{.dataDir = dir.path().string()});
  EXPECT_EQ(again.system<Store>()->getInt("Level 2"), 1);
  EXPECT_TRUE(std::filesystem::exists(dir / FileStore::kFileName));
}

TEST(RecordingDevice, RecordsEveryCall) {
  World world;
  RecordingDevice device(world);
  test::LogCapture log;
  device.openURL("market://details?id=com.brindlecove.spice.wagon");
  device.openURL("https://example.org/");
  device.vibrate();
  device.vibrate();
  device.setSleepTimeout(Device::kNeverSleep);
  device.setSleepTimeout(30);
  EXPECT_EQ(device.openedURLs(),
            (std::vector<std::string>{"market://details?id=com.brindlecove.spice.wagon",
                                      "https://example.org/"}));
  EXPECT_TRUE(log.has("open URL: https://example.org/"));
  EXPECT_EQ(device.vibrations(), 2);
  // The list keeps each request in order, with kNeverSleep showing as -1, while sleepTimeout()
  // gives the latest one.
  EXPECT_EQ(device.sleepTimeouts(), (std::vector<int>{-1, 30}));
  EXPECT_EQ(device.sleepTimeout(), 30);
  // The request is an optional exit code: empty means nobody has asked to quit, while 0 is a
  // request to quit with code 0.
  EXPECT_FALSE(world.quitRequested().has_value());
  device.quit();
  EXPECT_EQ(device.quitCalls(), 1);
  EXPECT_EQ(world.quitRequested(), 0);
}

TEST(RecordingDevice, ClockMovesWithRealTimeAndByHand) {
  using namespace std::chrono;
  World world;
  RecordingDevice device(world);
  const auto start = device.utcNow();
  // The clock starts at a fixed instant, midnight UTC, so results do not depend on the day the
  // test runs.
  EXPECT_EQ(start, sys_days(year{2024} / January / 1));
  world.setTimeScale(0);  // a paused game still sees the wall clock move
  for (int i = 0; i < 120; ++i) world.frame(1 / 60.f);
  EXPECT_NEAR(duration<double>(device.utcNow() - start).count(), 2.0, 1e-3);
  device.advanceClock(hours(4));
  // The manual advance adds to the frames already run: 14400 seconds for the four hours plus the 2
  // seconds from 120 frames.
  EXPECT_NEAR(duration<double>(device.utcNow() - start).count(), 4 * 3600 + 2.0, 1e-3);
}

TEST(SdlDevice, HeadlessOnlyLogsTheUrl) {
  World world;
  // The second argument makes the device headless, so opening a URL ends at the log line checked
  // below.
  SdlDevice device(world, true);
  test::LogCapture log;
  device.openURL("market://details?id=x");
  device.setSleepTimeout(Device::kNeverSleep);
  device.vibrate();
  EXPECT_TRUE(log.has("open URL: market://details?id=x"));
  EXPECT_TRUE(log.errors.empty());
  EXPECT_EQ(device.sleepTimeout(), Device::kNeverSleep);
  device.quit();
  EXPECT_EQ(world.quitRequested(), 0);
}

}  // namespace
}  // namespace hw
