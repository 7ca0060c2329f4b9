// The simulated network's ads on screen: banner visibility, full-screen lifecycles, rewards,
// native ads with registered objects, app-open ads, and taps.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/services/ad_layout.h"
#include "support/ads_world.h"

namespace hw {
namespace {

using namespace ads;
using test::AdsWorld;
using Events = std::vector<std::string>;

// Puts simulated ads on screen and checks what is drawn, which events follow and in what order.
// The helpers load an ad and wire its events into the fixture's list; a test then shows it, moves
// time on with run() or frame(), and closes or taps it through the network. The overlay changes at
// once, while events arrive in a later frame, so many checks come in pairs around a frame() call.
// The last test needs no network and checks banner rectangles alone.
const Vec2 kScreen{1920, 1080};

// The helpers wire the events before loading and return an ad that is ready to show. Tests clear
// `events` where they want the list to start at the show.
class AdsShow : public AdsWorld {
 protected:
  std::shared_ptr<InterstitialAd> loadedInterstitial(const std::string& unit = "unit") {
    auto ad = net->createInterstitialAd(unit);
    ad->onAdOpening.add(note("opening"));
    ad->onAdDidRecordImpression.add(note("impression"));
    ad->onPaidEvent.add(notePaid("paid"));
    ad->onAdClosed.add(note("closed"));
    ad->onAdFailedToShow.add(noteError("failed to show"));
    ad->loadAd(childRequest());
    run(0.6);
    // EXPECT rather than ASSERT, because a function that returns a value cannot use gtest's fatal
    // checks. A failed load is reported here but the ad is still returned.
    EXPECT_TRUE(ad->isLoaded());
    return ad;
  }
  // Impression and paid events are left unwired, so the rewarded tests compare just opening,
  // reward, closing and show failures.
  std::shared_ptr<RewardedAd> loadedRewarded() {
    auto ad = net->createRewardedAd("rewarded");
    ad->onAdOpening.add(note("opening"));
    ad->onAdFailedToShow.add(noteError("failed to show"));
    ad->onUserEarnedReward.add(noteReward("reward"));
    ad->onAdClosed.add(note("closed"));
    ad->loadAd(childRequest());
    run(0.6);
    EXPECT_TRUE(ad->isLoaded());
    return ad;
  }
};

// Visibility is a wish kept apart from loading: isVisible() is true from the start, but the
// overlay lists the banner only when it is both loaded and visible. Destroying ends this for good.
TEST_F(AdsShow, BannerIsDrawnOnceLoadedAndFollowsShowHideDestroy) {
  auto banner = net->createBannerView("banner", AdSize::smartBanner(), AdPosition::Top);
  banner->onAdLoaded.add(note("loaded"));
  banner->onPaidEvent.add(notePaid("paid"));
  EXPECT_TRUE(banner->isVisible()) << "a banner shows by itself once loaded";
  banner->loadAd(childRequest());
  EXPECT_TRUE(net->overlay().banners.empty()) << "not drawn while loading";
  run(0.6);
  EXPECT_EQ(events, (Events{"loaded", "paid EUR 2500"}));
  auto shown = net->overlay().banners;
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].unitId, "banner");
  EXPECT_EQ(shown[0].size, AdSize::smartBanner());
  EXPECT_EQ(shown[0].position, AdPosition::Top);
  // rfind with start position 0 can match only at the beginning, so this is a prefix test.
  EXPECT_EQ(shown[0].creative.headline.rfind("Test Ad: ", 0), 0u);

  banner->hide();
  EXPECT_TRUE(net->overlay().banners.empty());
  banner->hide();
  EXPECT_FALSE(banner->isVisible());
  banner->show();
  EXPECT_EQ(net->overlay().banners.size(), 1u);
  banner->destroy();
  EXPECT_TRUE(net->overlay().banners.empty());
  banner->show();
  EXPECT_TRUE(net->overlay().banners.empty()) << "a destroyed banner stays gone";
}

// Hiding does not cancel the load: the event arrives and the banner counts as loaded, but it is
// not drawn.
TEST_F(AdsShow, BannerHiddenBeforeItLoadsStaysOffScreen) {
  auto banner = net->createBannerView("banner", AdSize::banner(), AdPosition::Bottom);
  banner->onAdLoaded.add(note("loaded"));
  banner->loadAd(childRequest());
  banner->hide();
  run(0.6);
  EXPECT_EQ(events, Events{"loaded"});
  EXPECT_TRUE(banner->isLoaded());
  EXPECT_TRUE(net->overlay().banners.empty());
}

// Follows one ad through its life. show() and closeShownAd() change the overlay immediately, and
// their events follow one frame later. Without an auto-close setting, 30 s pass and the ad is
// still open.
TEST_F(AdsShow, InterstitialOpensThenClosesWhenTheUserClosesIt) {
  auto ad = loadedInterstitial();
  events.clear();
  ad->show();
  EXPECT_TRUE(events.empty()) << "opening arrives in a later frame, not inside show()";
  EXPECT_TRUE(net->fullScreenShowing()) << "drawn from the moment it is shown";
  EXPECT_EQ(net->overlay().fullScreen->format, AdFormat::Interstitial);
  frame();
  EXPECT_EQ(events, (Events{"opening", "impression", "paid EUR 2500"}));
  run(30);
  EXPECT_EQ(events.size(), 3u) << "it stays open until closed";
  // One frame ran before the 30 s, so the shown time is slightly over 30. The tolerance covers
  // that frame.
  EXPECT_NEAR(net->overlay().fullScreen->shownSeconds, 30, 0.05);
  EXPECT_TRUE(net->closeShownAd());
  EXPECT_FALSE(net->fullScreenShowing());
  frame();
  EXPECT_EQ(events.back(), "closed");
  EXPECT_FALSE(ad->isLoaded()) << "an interstitial shows once";
  EXPECT_EQ(net->shown(), std::vector<AdFormat>{AdFormat::Interstitial});
  // With nothing on screen, closing reports false.
  EXPECT_FALSE(net->closeShownAd());
}

// Each row prepares an ad whose show() must fail, and expects exactly one error, one frame later.
// A prepare function must leave `events` empty, since the list is checked right after show().
TEST_F(AdsShow, InterstitialShowFailuresTable) {
  struct Case {
    const char* name;
    // Preparation is a function because it must run after build() has made the case's own network.
    // An ad made while the table is filled would belong to an earlier one.
    std::function<std::shared_ptr<InterstitialAd>()> prepare;
    std::string expected;
  };
  const Case cases[] = {
      {"not loaded",
       [&] {
         auto ad = net->createInterstitialAd("unit");
         ad->onAdFailedToShow.add(noteError("failed to show"));
         ad->onAdOpening.add(note("opening"));
         return ad;
       },
       "failed to show Code: 4, Message: The ad is not ready., Domain: hw.ads"},
      {"still loading",
       [&] {
         auto ad = net->createInterstitialAd("unit");
         ad->onAdFailedToShow.add(noteError("failed to show"));
         ad->loadAd(childRequest());
         return ad;
       },
       "failed to show Code: 4, Message: The ad is not ready., Domain: hw.ads"},
      {"already shown",
       [&] {
         auto ad = loadedInterstitial();
         ad->show();
         net->closeShownAd();
         run(0.1);
         events.clear();
         return ad;
       },
       "failed to show Code: 5, Message: The ad has already been shown., Domain: hw.ads"},
      {"shown again while on screen",
       [&] {
         // This ad is itself the one on screen, and the answer is code 5, not 6: having been shown
         // already counts before another ad being in the way.
         auto ad = loadedInterstitial();
         ad->show();
         run(0.1);
         events.clear();
         return ad;
       },
       "failed to show Code: 5, Message: The ad has already been shown., Domain: hw.ads"},
      {"another ad on screen",
       [&] {
         // `other` goes out of scope when this function returns, yet code 6 is expected. An ad on
         // screen therefore has to stay alive without the client holding it.
         auto other = loadedInterstitial("other");
         auto ad = loadedInterstitial();
         other->show();
         run(0.1);
         events.clear();
         return ad;
       },
       "failed to show Code: 6, Message: Another full-screen ad is showing., Domain: hw.ads"},
      {"network fails the show",
       [&] {
         auto ad = loadedInterstitial();
         net->failNextShow(AdFormat::Interstitial);
         events.clear();
         return ad;
       },
       "failed to show Code: 0, Message: Internal error., Domain: hw.ads"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build(7);
    auto ad = c.prepare();
    ad->show();
    EXPECT_TRUE(events.empty());
    frame();
    EXPECT_EQ(events, Events{c.expected});
  }
}

// A rate of 1 fails the show for certain. The ad is spent all the same: it is no longer loaded and
// needs a new load.
TEST_F(AdsShow, ShowFailureRateFailsShowsAndUsesTheAdUp) {
  net->settings().of(AdFormat::Interstitial).showFailure = 1;
  auto ad = loadedInterstitial();
  events.clear();
  ad->show();
  frame();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].rfind("failed to show Code: 0", 0), 0u);
  EXPECT_FALSE(net->fullScreenShowing());
  EXPECT_FALSE(ad->isLoaded());
}

// With auto-close at 2 s, the ad is still up at 1.9 s and gone at 2.1 s, with its closed event a
// frame later at most.
TEST_F(AdsShow, AutoCloseEndsAShownAdByItself) {
  net->settings().of(AdFormat::Interstitial).autoClose = 2;
  auto ad = loadedInterstitial();
  ad->show();
  run(1.9);
  EXPECT_TRUE(net->fullScreenShowing());
  run(0.2);
  EXPECT_FALSE(net->fullScreenShowing());
  frame();
  EXPECT_EQ(events.back(), "closed");
}

// The reward falls due after about 1 s of watching: at 0.5 s the overlay shows 0.5 s to go, and at
// 1.1 s the reward is there. Earning it does not close the ad.
TEST_F(AdsShow, RewardedAdEarnsItsRewardAfterWatchingThenCloses) {
  auto ad = loadedRewarded();
  events.clear();
  ad->show();
  run(0.5);
  EXPECT_EQ(events, Events{"opening"});
  auto overlay = net->overlay().fullScreen;
  ASSERT_TRUE(overlay.has_value());
  EXPECT_TRUE(overlay->rewarded);
  EXPECT_NEAR(overlay->rewardInSeconds, 0.5, 0.05);
  run(0.6);
  EXPECT_EQ(events, (Events{"opening", "reward Coins 10"}));
  // Read afresh from the network, because `overlay` above is a copy from before the reward.
  EXPECT_TRUE(net->overlay().fullScreen->rewardEarned);
  net->closeShownAd();
  frame();
  EXPECT_EQ(events, (Events{"opening", "reward Coins 10", "closed"}));
}

TEST_F(AdsShow, RewardedAdClosedEarlyEarnsNothing) {
  auto ad = loadedRewarded();
  events.clear();
  ad->show();
  run(0.5);
  net->closeShownAd();
  // Runs well past the moment at which the reward would have come, to show that closing cancels it
  // rather than delays it.
  run(2);
  EXPECT_EQ(events, (Events{"opening", "closed"}));
}

TEST_F(AdsShow, RewardedInterstitialLoadsThroughItsCallbackAndRewardsThroughTheShowCallback) {
  std::shared_ptr<RewardedInterstitialAd> ad;
  net->loadRewardedInterstitialAd("ri", childRequest(),
                                  [&](auto loaded, std::optional<AdError> error) {
                                    events.push_back(error ? "load failed" : "load callback");
                                    ad = loaded;
                                  });
  run(0.6);
  // Handlers can be attached only now, since the ad first exists when the callback delivers it.
  ASSERT_TRUE(ad);
  EXPECT_EQ(ad->adUnitId(), "ri");
  ad->onAdDidPresentFullScreenContent.add(note("present"));
  ad->onAdDidRecordImpression.add(note("impression"));
  ad->onPaidEvent.add(notePaid("paid"));
  ad->onAdDidDismissFullScreenContent.add(note("dismiss"));
  ad->onAdFailedToPresentFullScreenContent.add(noteError("failed to present"));
  ad->show(noteReward("reward"));
  run(1.1);
  // The second show fails through the ad's event and must not disturb the first: its reward
  // callback stays unused, and the dismissal still comes last.
  ad->show(noteReward("second reward"));  // the same ad again while it is on screen
  net->closeShownAd();
  run(0.1);
  EXPECT_EQ(events,
            (Events{"load callback", "present", "impression", "paid EUR 2500", "reward Coins 10",
                    "failed to present Code: 5, Message: The ad has already been "
                    "shown., Domain: hw.ads",
                    "dismiss"}));
}

TEST_F(AdsShow, AppOpenAdPresentsRecordsAndDismisses) {
  std::shared_ptr<AppOpenAd> ad;
  net->loadAppOpenAd("app-open", ScreenOrientation::Portrait, childRequest(),
                     [&](auto loaded, std::optional<AdError>) { ad = loaded; });
  run(0.6);
  ASSERT_TRUE(ad);
  ad->onAdDidPresentFullScreenContent.add(note("present"));
  ad->onAdDidRecordImpression.add(note("impression"));
  ad->onPaidEvent.add(notePaid("paid"));
  ad->onAdDidDismissFullScreenContent.add(note("dismiss"));
  ad->show();
  frame();
  EXPECT_EQ(net->overlay().fullScreen->format, AdFormat::AppOpen);
  EXPECT_FALSE(net->overlay().fullScreen->rewarded);
  net->closeShownAd();
  frame();
  EXPECT_EQ(events, (Events{"present", "impression", "paid EUR 2500", "dismiss"}));
}

TEST_F(AdsShow, NativeAdCarriesItsAssetsAndCountsTapsOnRegisteredObjects) {
  auto loader = net->createNativeAdLoader("native");
  std::shared_ptr<NativeAd> ad;
  loader->onNativeAdLoaded.add([&](const std::shared_ptr<NativeAd>& a) { ad = a; });
  loader->loadAd(childRequest());
  run(0.6);
  ASSERT_TRUE(ad);
  EXPECT_EQ(ad->adUnitId(), "native");
  EXPECT_EQ(ad->getHeadlineText().rfind("Test Ad: ", 0), 0u);
  EXPECT_FALSE(ad->getCallToActionText().empty());
  EXPECT_FALSE(ad->getAdvertiserText().empty());
  for (const Texture* t : {&ad->getIconTexture(), &ad->getAdChoicesLogoTexture()}) {
    ASSERT_TRUE(t->pixels);
    EXPECT_GT(t->pixels->width, 0);
    // The buffer holds one element per pixel, so its size is width times height, not four times
    // that.
    EXPECT_EQ(t->pixels->rgba.size(),
              static_cast<std::size_t>(t->pixels->width * t->pixels->height));
    EXPECT_FALSE(t->name.empty());
  }

  Object* panel = world->createObject("Panel");
  Object* icon = world->createObject("Icon", panel);
  // The label lies under the icon, which is registered, and the icon lies under the panel, which
  // is not. A tap therefore counts when the object or one of its parents is registered, but not
  // when just a child is.
  Object* iconLabel = world->createObject("Label", icon);
  Object* headline = world->createObject("Headline", panel);
  EXPECT_TRUE(ad->registerIconImageObject(icon));
  EXPECT_TRUE(ad->registerHeadlineTextObject(headline));
  EXPECT_FALSE(ad->registerCallToActionObject(nullptr));
  EXPECT_EQ(ad->registeredObject(NativeAsset::Icon), icon);
  EXPECT_EQ(ad->registeredObject(NativeAsset::CallToAction), nullptr);
  ad->onAdClicked.add(note("clicked"));

  EXPECT_FALSE(net->tapObject(panel)) << "the panel itself was not registered";
  EXPECT_TRUE(net->tapObject(iconLabel)) << "inside a registered object counts";
  frame();
  EXPECT_EQ(events, Events{"clicked"});
  // Exactly one link: the tap on the panel opened nothing.
  EXPECT_EQ(device->linkRequests(), std::vector<std::string>{ad->contents().clickUrl});

  world->destroyNow(headline);
  // A destroyed object reads back as null instead of as a dangling pointer.
  EXPECT_EQ(ad->registeredObject(NativeAsset::Headline), nullptr);

  // The loader can load again; a second ad is another object.
  std::shared_ptr<NativeAd> first = ad;
  // `first` keeps the old ad alive, so the new one cannot reuse its address and the comparison
  // below means what it says.
  loader->loadAd(childRequest());
  run(0.6);
  EXPECT_NE(ad, first);
}

TEST_F(AdsShow, TapsGoToTheFullScreenAdThenToBanners) {
  auto banner = net->createBannerView("banner", AdSize::smartBanner(), AdPosition::Top);
  banner->onAdOpening.add(note("banner opening"));
  banner->onAdClosed.add(note("banner closed"));
  banner->loadAd(childRequest());
  // The 0.6 s this helper runs also completes the banner's load, which was started just before.
  auto ad = loadedInterstitial();
  events.clear();

  // Coordinates start at the screen's centre with y upwards, so a top banner on a 1080-high screen
  // ends at y = 540, and {0, 0} lies well below it.
  const Rect top = bannerRect(AdSize::smartBanner(), AdPosition::Top, kScreen);
  EXPECT_EQ(top.width(), 1920);
  EXPECT_NEAR(top.max.y, 540, 1e-3);
  EXPECT_FALSE(net->tap({0, 0}, kScreen)) << "nothing there";
  EXPECT_TRUE(net->tap(top.centre(), kScreen));
  frame();
  EXPECT_EQ(events, (Events{"banner opening", "banner closed"}));
  ASSERT_EQ(device->linkRequests().size(), 1u);

  ad->show();
  frame();
  events.clear();
  const FullScreenLayout l = fullScreenLayout(kScreen);
  // The tap is taken but reaches nothing. The final list holds "closed" alone, so no late banner
  // event slipped in either.
  EXPECT_TRUE(net->tap(top.centre(), kScreen)) << "the full-screen ad covers the banner";
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(net->tap(l.callToAction.centre(), kScreen));
  EXPECT_EQ(device->linkRequests().back(), ad->creative()->clickUrl);
  // Following the ad's link leaves it on screen; the close button is what ends it.
  EXPECT_TRUE(net->fullScreenShowing());
  EXPECT_TRUE(net->tap(l.closeButton.centre(), kScreen));
  EXPECT_FALSE(net->fullScreenShowing());
  frame();
  EXPECT_EQ(events, Events{"closed"});
}

// Smart banners span the screen's width, and their height depends on the screen's: 32, 50 or 90 dp
// on heights of 800, 1080 and 1800. Fixed sizes keep their dp size and move to the named corner or
// the centre. For example, a 320 by 50 dp banner at the top left of 1920 by 1080 starts at x =
// -960 and hangs 50 dp down from y = 540.
TEST(AdLayout, BannerSizesAndPositions) {
  struct Case {
    AdSize size;
    AdPosition position;
    Vec2 screen;
    Rect expected;
  };
  const float u = kUnitsPerDp;
  const Case cases[] = {
      {AdSize::smartBanner(),
       AdPosition::Bottom,
       {1920, 1080},
       {{-960, -540}, {960, -540 + 50 * u}}},
      {AdSize::smartBanner(), AdPosition::Top, {2340, 1080}, {{-1170, 540 - 50 * u}, {1170, 540}}},
      {AdSize::smartBanner(), AdPosition::Top, {1440, 800}, {{-720, 400 - 32 * u}, {720, 400}}},
      {AdSize::smartBanner(), AdPosition::Top, {1440, 1800}, {{-720, 900 - 90 * u}, {720, 900}}},
      {AdSize::banner(),
       AdPosition::TopLeft,
       {1920, 1080},
       {{-960, 540 - 50 * u}, {-960 + 320 * u, 540}}},
      {AdSize::banner(),
       AdPosition::BottomRight,
       {1920, 1080},
       {{960 - 320 * u, -540}, {960, -540 + 50 * u}}},
      {AdSize::mediumRectangle(),
       AdPosition::Center,
       {1920, 1080},
       Rect::centred({0, 0}, {300 * u, 250 * u})},
  };
  for (const Case& c : cases) {
    Rect r = bannerRect(c.size, c.position, c.screen);
    EXPECT_NEAR(r.min.x, c.expected.min.x, 1e-3);
    EXPECT_NEAR(r.min.y, c.expected.min.y, 1e-3);
    EXPECT_NEAR(r.max.x, c.expected.max.x, 1e-3);
    EXPECT_NEAR(r.max.y, c.expected.max.y, 1e-3);
  }
}

}  // namespace
}  // namespace hw
