// The privacy panel on a fixture home: the first launch writes "StartPolicy" and waits to be
// closed; the first closing of a run writes "ConsentSet" and asks the ads to start when they
// have not; later launches and later home visits close it at once.
#include "game/shell/privacy_policy.h"

#include <gtest/gtest.h>

#include "engine/device/reachability.h"
#include "engine/services/simulated_ads.h"
#include "game/ads/ads_network.h"
#include "support/shell_world.h"

namespace hw {
namespace {

using test::PlayedSound;
using Writes = std::vector<MemoryStore::Write>;

class PrivacyPolicyTest : public test::ShellWorld {
 protected:
  const Writes& writes() { return static_cast<MemoryStore&>(store()).writes(); }
  PrivacyPolicy& panel() { return *obj("Canvas/PrivacyPanel").getComponent<PrivacyPolicy>(); }
  bool panelShown() { return obj("Canvas/PrivacyPanel").activeSelf(); }
  int sdkInitializations() { return ads::simulatedAds(world())->initializeCalls(); }
};

TEST_F(PrivacyPolicyTest, FirstLaunchShowsThePanelAndRecordsOnlyThatItWasShown) {
  boot(0);
  seconds(2);
  EXPECT_TRUE(panelShown());
  EXPECT_EQ(writes(), (Writes{{"StartPolicy", 100}}));
  for (const PlayedSound& p : takePlayed()) EXPECT_NE(p.clip, "Clicked") << "it did not close";
}

TEST_F(PrivacyPolicyTest, FirstClosingRecordsConsentAndHidesThePanel) {
  boot(0);
  seconds(1);
  ASSERT_TRUE(AdsNetwork::instance->initialized) << "online: the ad manager started itself";
  takePlayed();
  panel().OnDisablePolicy();
  EXPECT_FALSE(panelShown());
  EXPECT_EQ(writes(), (Writes{{"StartPolicy", 100}, {"ConsentSet", 1}}));
  EXPECT_EQ(takePlayed(), (std::vector<PlayedSound>{{"Clicked", 1}}));
  EXPECT_EQ(sdkInitializations(), 1) << "already initialized: not asked again";
}

TEST_F(PrivacyPolicyTest, ClosingBeforeTheAdsAreUpAsksThemToStart) {
  world().system<Reachability>()->set(NetworkReachability::NotReachable);
  boot(0);
  seconds(1);
  world().system<Reachability>()->set(NetworkReachability::ReachableViaLocalAreaNetwork);
  ASSERT_FALSE(AdsNetwork::instance->initialized);
  panel().OnDisablePolicy();
  EXPECT_EQ(sdkInitializations(), 1) << "the request goes to the SDK at once";
  seconds(0.5);
  EXPECT_TRUE(AdsNetwork::instance->initialized);
}

TEST_F(PrivacyPolicyTest, ConsentIsWrittenOnlyAtTheFirstClosingOfARun) {
  boot(0);
  frames(1);
  panel().OnDisablePolicy();
  store().deleteKey("ConsentSet");
  panel().OnEnablePolicy();
  EXPECT_TRUE(panelShown());
  panel().OnDisablePolicy();
  EXPECT_FALSE(store().hasKey("ConsentSet")) << "not written a second time";
  EXPECT_FALSE(panelShown());
}

TEST_F(PrivacyPolicyTest, LaterLaunchClosesItselfAtMenuStartAndStillRecordsConsent) {
  store().setInt("StartPolicy", 100);
  store().setInt("ConsentSet", 1);
  store().deleteKey("ConsentSet");  // a consent lost somewhere: written again this launch
  boot(0);
  EXPECT_FALSE(panelShown());
  EXPECT_EQ(store().getInt("StartPolicy"), 100);
  EXPECT_EQ(store().getInt("ConsentSet", -1), 1);
  EXPECT_EQ(takePlayed(), (std::vector<PlayedSound>{{"Music", 0.5f}, {"Clicked", 1}}))
      << "the music starts, then a click at every menu start";
  // The menu's request and the ad manager's own start both ask; the SDK starts once.
  EXPECT_EQ(sdkInitializations(), 1);
}

TEST_F(PrivacyPolicyTest, ReturningHomeClosesItWithAClickButNoSecondConsent) {
  boot(0);
  frames(1);
  panel().OnDisablePolicy();
  go(2);
  store().deleteKey("ConsentSet");
  takePlayed();
  go(0);
  EXPECT_FALSE(panelShown());
  EXPECT_FALSE(store().hasKey("ConsentSet"));
  EXPECT_EQ(takePlayed(), (std::vector<PlayedSound>{{"Clicked", 1}}));
}

TEST_F(PrivacyPolicyTest, OpenedAgainFromTheMenuItStaysUntilClosed) {
  store().setInt("StartPolicy", 100);
  boot(0);
  frames(1);
  takePlayed();
  panel().OnEnablePolicy();
  EXPECT_TRUE(panelShown());
  EXPECT_EQ(takePlayed(), (std::vector<PlayedSound>{{"Clicked", 1}}));
  seconds(1);
  EXPECT_TRUE(panelShown());
}

}  // namespace
}  // namespace hw
