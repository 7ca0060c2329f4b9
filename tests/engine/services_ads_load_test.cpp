// The simulated ads network's loads: fill, failure, latency, no network, seed determinism,
// initialization, and events that never arrive inside the call that caused them.
#include <gtest/gtest.h>

#include "support/ads_world.h"
#include "support/log_capture.h"

namespace hw {
namespace {

using namespace ads;
using test::AdsWorld;

// Drives the simulated ads network through loads and checks when and how each result comes back.
// startLoad hides the difference between formats whose object takes handlers first and formats
// that hand over an ad through a callback, so the table tests can compare one list of strings. The
// inherited fixture supplies that list, the network and the world. build() starts them afresh, and
// run() or frame() must move time on before a result can be expected. Later tests cover retries,
// restarts, seeds, initialization, and handlers or ads that outlive what they belong to.
class AdsLoad : public AdsWorld {
 protected:
  // Starts one load of `format` whose result is noted as "loaded" or "failed <error>".
  std::shared_ptr<void> startLoad(AdFormat format, const AdRequest& request = childRequest()) {
    AdsSdk& sdk = *net;
    // The first four formats return an object that can take its handlers before loadAd. The last
    // two have no object until a load succeeds, so their outcome goes into the callback instead.
    switch (format) {
      case AdFormat::Banner: {
        auto b = sdk.createBannerView("banner-unit", AdSize::smartBanner(), AdPosition::Top);
        b->onAdLoaded.add(note("loaded"));
        b->onAdFailedToLoad.add(noteError("failed"));
        b->loadAd(request);
        // Held as shared_ptr<void>, the object is still destroyed as its real type, so one return
        // type serves the different formats.
        return b;
      }
      case AdFormat::Interstitial: {
        auto i = sdk.createInterstitialAd("interstitial-unit");
        i->onAdLoaded.add(note("loaded"));
        i->onAdFailedToLoad.add(noteError("failed"));
        i->loadAd(request);
        return i;
      }
      case AdFormat::Rewarded: {
        auto r = sdk.createRewardedAd("rewarded-unit");
        r->onAdLoaded.add(note("loaded"));
        r->onAdFailedToLoad.add(noteError("failed"));
        r->loadAd(request);
        return r;
      }
      case AdFormat::Native: {
        auto l = sdk.createNativeAdLoader("native-unit");
        l->onNativeAdLoaded.add([this](const std::shared_ptr<NativeAd>& ad) {
          // A null ad gets its own text, so a load that reports success without an ad fails the
          // comparison instead of passing as "loaded".
          events.push_back(ad ? "loaded" : "loaded nothing");
        });
        l->onAdFailedToLoad.add(noteError("failed"));
        l->loadAd(request);
        return l;
      }
      case AdFormat::RewardedInterstitial:
        sdk.loadRewardedInterstitialAd(
            "ri-unit", request,
            [this](std::shared_ptr<RewardedInterstitialAd> ad, std::optional<AdError> e) {
              // Exactly one of ad and error must be set. Both or neither gives "?", which matches
              // no expected text. The "failed " prefix makes the error read the same as what
              // noteError("failed") records for the other formats.
              events.push_back(ad && !e ? "loaded" : !ad && e ? "failed " + e->toString() : "?");
            });
        return nullptr;
      case AdFormat::AppOpen:
        sdk.loadAppOpenAd(
            "app-open-unit", ScreenOrientation::Portrait, request,
            [this](std::shared_ptr<AppOpenAd> ad, std::optional<AdError> e) {
              events.push_back(ad && !e ? "loaded" : !ad && e ? "failed " + e->toString() : "?");
            });
        return nullptr;
    }
    return nullptr;
  }
};

TEST_F(AdsLoad, EveryFormatFillsFailsOrHasNoNetworkAfterItsLatency) {
  enum class Given { Fill, NoFill, Offline, ScriptedError };
  struct Case {
    Given given;
    std::string expected;
  };
  const Case cases[] = {
      {Given::Fill, "loaded"},
      {Given::NoFill, "failed Code: 3, Message: No fill., Domain: hw.ads"},
      {Given::Offline,
       "failed Code: 2, Message: Network error: the device is offline., Domain: hw.ads"},
      {Given::ScriptedError, "failed Code: 0, Message: Internal error., Domain: hw.ads"},
  };
  for (AdFormat format : kAllFormats) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(toString(format)) + " / " + c.expected);
      // A fresh build per case keeps a zero fill rate, an offline device or a scripted error from
      // leaking into the next one. The checks for empty events and for a single load record rely
      // on it too.
      build(7);
      // A fill rate of 0 makes the failure certain, whatever the seed draws.
      if (c.given == Given::NoFill) net->settings().of(format).fill = 0;
      if (c.given == Given::Offline) offline();
      if (c.given == Given::ScriptedError) net->scriptLoads(format, {LoadOutcome::InternalError});
      auto keep = startLoad(format);
      EXPECT_TRUE(events.empty()) << "nothing arrives inside the load call";
      run(0.45);
      EXPECT_TRUE(events.empty()) << "nothing before the latency has passed";
      run(0.1);
      EXPECT_EQ(events, std::vector<std::string>{c.expected});
      // Guards the index below: with no record, the test ends here instead of reading past the
      // end.
      ASSERT_EQ(net->loads().size(), 1u);
      EXPECT_EQ(net->loads()[0].format, format);
    }
  }
}

// The first two cases spoil the SDK's configuration and the other four spoil the request, so both
// have to be right for a load to go through. A refusal still arrives as an event and is still
// recorded, with the outcome InvalidRequest.
TEST_F(AdsLoad, ALoadNotMarkedForChildrenIsRefusedWithAnErrorLine) {
  struct Case {
    const char* what;
    RequestConfiguration sdk;
    AdRequest request;
  };
  RequestConfiguration rated = RequestConfiguration::forChildren();
  rated.maxAdContentRating = MaxAdContentRating::PG;
  AdRequest personalised = childRequest();
  personalised.nonPersonalizedAds = false;
  AdRequest adultRequest = childRequest();
  adultRequest.audience.tagForChildDirectedTreatment = TagForChildDirectedTreatment::False;
  AdRequest overAge = childRequest();
  overAge.audience.tagForUnderAgeOfConsent = TagForUnderAgeOfConsent::Unspecified;
  const Case cases[] = {
      {"the SDK's configuration left unset", {}, childRequest()},
      {"the SDK's configuration rated PG", rated, childRequest()},
      {"an empty request", RequestConfiguration::forChildren(), AdRequest{}},
      {"a personalised request", RequestConfiguration::forChildren(), personalised},
      {"a request not directed to children", RequestConfiguration::forChildren(), adultRequest},
      {"a request without the age of consent", RequestConfiguration::forChildren(), overAge},
  };
  for (AdFormat format : kAllFormats) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(toString(format)) + ": " + c.what);
      build(7);
      net->setRequestConfiguration(c.sdk);
      // With a fill scripted, a bad request that slipped through would show up as "loaded" rather
      // than as some other failure.
      net->scriptLoads(format, {LoadOutcome::Fill});
      // Must exist before the load starts, so that the refusal's error line is captured.
      test::LogCapture log(true);
      auto keep = startLoad(format, c.request);
      run(0.6);
      const std::string refused =
          "failed Code: 1, Message: Invalid request: an app for children must mark its "
          "requests for children., Domain: hw.ads";
      EXPECT_EQ(events, std::vector<std::string>{refused});
      ASSERT_EQ(net->loads().size(), 1u);
      EXPECT_EQ(net->loads()[0].outcome, LoadOutcome::InvalidRequest);
      EXPECT_TRUE(log.hasErrorContaining("refused")) << "a refusal is never silent";

      // The second half stays in the same world: with only the configuration and the request put
      // right, the same format must load.
      events.clear();
      net->setRequestConfiguration(RequestConfiguration::forChildren());
      auto again = startLoad(format);
      run(0.6);
      EXPECT_EQ(events, std::vector<std::string>{"loaded"}) << "the scripted fill waited";
    }
  }
}

// Two scripted failures are used up by the first load and the first retry. The third load finds
// the script empty and falls to the fill rate. At 0.5 s each, the three take about 1.5 s, inside
// the 2 s run.
TEST_F(AdsLoad, ScriptedOutcomesComeFirstThenTheFillRate) {
  net->scriptLoads(AdFormat::Interstitial, {LoadOutcome::NoFill, LoadOutcome::NoFill});
  auto ad = net->createInterstitialAd("first");
  ad->onAdLoaded.add(note("loaded"));
  // The handler captures a raw pointer because a shared_ptr to the ad, stored in the ad's own
  // event, would keep it alive forever. The local `ad` outlives the calls.
  ad->onAdFailedToLoad.add([this, raw = ad.get()](const AdError&) {
    events.push_back("failed");
    raw->loadAd(childRequest());  // a client that retries at once, from inside the handler
  });
  ad->loadAd(childRequest());
  run(2);
  EXPECT_EQ(events, (std::vector<std::string>{"failed", "failed", "loaded"}));
  EXPECT_TRUE(ad->isLoaded());
}

// A retry made inside the failure handler must wait for the next frame even when there is no
// latency. If it were served in the same frame, the handler and the load would feed each other
// without end.
TEST_F(AdsLoad, ZeroLatencyRetryLoopDeliversOneEventPerFrame) {
  net->settings().of(AdFormat::Interstitial) = {0, 0, 0, 0, 0};
  auto ad = net->createInterstitialAd("never-fills");
  ad->onAdFailedToLoad.add([this, raw = ad.get()](const AdError&) {
    events.push_back("failed");
    raw->loadAd(childRequest());
  });
  ad->loadAd(childRequest());
  EXPECT_TRUE(events.empty());
  for (int f = 1; f <= 5; ++f) {
    frame();
    EXPECT_EQ(events.size(), static_cast<std::size_t>(f));
  }
}

// The first load would finish at 0.5 s, but the restart at 0.3 s moves the result to 0.8 s. So
// there is nothing at 0.6 s and a single "loaded" at 0.9 s, while both requests stay in the
// record.
TEST_F(AdsLoad, ANewLoadReplacesTheOneUnderWay) {
  auto ad = net->createRewardedAd("unit");
  ad->onAdLoaded.add(note("loaded"));
  ad->loadAd(childRequest());
  run(0.3);
  ad->loadAd(childRequest());
  run(0.3);
  EXPECT_TRUE(events.empty()) << "the first load was restarted";
  run(0.3);
  EXPECT_EQ(events, std::vector<std::string>{"loaded"});
  EXPECT_EQ(net->loads().size(), 2u);
}

// With a time scale of 0, scaled time stands still, so a latency counted in it would not end.
TEST_F(AdsLoad, LatencyIsRealTimeAndIgnoresThePause) {
  world->setTimeScale(0);
  auto ad = net->createInterstitialAd("unit");
  ad->onAdLoaded.add(note("loaded"));
  ad->loadAd(childRequest());
  run(0.55);
  EXPECT_EQ(events, std::vector<std::string>{"loaded"});
}

TEST_F(AdsLoad, TheSameSeedGivesTheSameOutcomesAndTimes) {
  // Builds a world from the seed, starts 40 loads one frame apart, and turns each into a text of
  // outcome, completion time and headline. Equal texts therefore mean equal choices and equal
  // timing.
  auto history = [this](std::uint64_t seed) {
    build(seed);
    net->settings().of(AdFormat::Interstitial) = {0.5, 1, 2, 0, 0};
    std::vector<std::shared_ptr<InterstitialAd>> ads;
    for (int i = 0; i < 40; ++i) {
      ads.push_back(net->createInterstitialAd("unit-" + std::to_string(i % 3)));
      ads.back()->loadAd(childRequest());
      frame();
    }
    run(4);
    std::vector<std::string> h;
    int filled = 0;
    for (std::size_t i = 0; i < ads.size(); ++i) {
      // Each ad loads once and in order, so record i belongs to ads[i].
      const auto& r = net->loads()[i];
      h.push_back(std::string(toString(r.outcome)) + "@" + std::to_string(r.completesAt) + " " +
                  (ads[i]->creative() ? ads[i]->creative()->headline : "-"));
      filled += ads[i]->isLoaded();
    }
    // The wide bounds make sure the run holds both fills and failures. Otherwise histories could
    // agree merely because nothing varied.
    EXPECT_GT(filled, 5) << "fill 0.5 fills some";
    EXPECT_LT(filled, 35) << "and fails some";
    return h;
  };
  const auto a = history(11), b = history(11), c = history(12);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

// No time passes here: the record, including its planned completion time, exists as soon as loadAd
// returns.
TEST_F(AdsLoad, RequestsAreRecordedWithUnitAndKeywords) {
  auto ad = net->createRewardedAd("rewarded-unit");
  ad->loadAd(AdRequest::Builder().forChildren().addKeyword("game").addExtra("npa", "1").build());
  ASSERT_EQ(net->loads().size(), 1u);
  const auto& r = net->loads()[0];
  EXPECT_EQ(r.unitId, "rewarded-unit");
  EXPECT_EQ(r.request.keywords, std::vector<std::string>{"game"});
  EXPECT_EQ(r.request.extras.at("npa"), "1");
  EXPECT_EQ(r.requestedAt, world->time().unscaledTime);
  EXPECT_DOUBLE_EQ(r.completesAt - r.requestedAt, 0.5);
}

TEST_F(AdsLoad, InitializationCompletesLaterForEveryCall) {
  std::vector<AdapterStatus::State> states;
  auto record = [&](const InitializationStatus& s) {
    // An ASSERT inside a lambda leaves just the lambda, so a wrong map shows again as a missing
    // entry in `states`.
    ASSERT_EQ(s.adapterStatusMap.size(), 1u);
    states.push_back(s.adapterStatusMap.begin()->second.state);
  };
  net->initialize(record);
  net->initialize(record);
  net->setiOSAppPauseOnBackground(true);
  EXPECT_TRUE(states.empty());
  run(0.3);
  EXPECT_EQ(states, (std::vector{AdapterStatus::State::Ready, AdapterStatus::State::Ready}));
  EXPECT_EQ(net->initializeCalls(), 2);
  EXPECT_TRUE(net->pauseOnBackground());

  offline();
  net->initialize(record);
  run(0.3);
  // The two earlier entries are Ready, so NotReady at the back also proves that the third callback
  // arrived.
  EXPECT_EQ(states.back(), AdapterStatus::State::NotReady) << "offline: adapters not ready";
}

// Destroying drops the load under way. Later calls on the destroyed ad raise no error event, and
// the refused load is not even recorded, so the count stays at 1.
TEST_F(AdsLoad, DestroyedAdRaisesNothingMore) {
  auto ad = net->createInterstitialAd("unit");
  ad->onAdLoaded.add(note("loaded"));
  ad->onAdFailedToLoad.add(noteError("failed"));
  ad->loadAd(childRequest());
  ad->destroy();
  run(1);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(ad->state(), AdState::Destroyed);
  ad->loadAd(childRequest());
  ad->show();
  run(1);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(net->loads().size(), 1u);
}

TEST_F(AdsLoad, AnAdDroppedByTheClientStillRaisesWhatItOwes) {
  auto ad = net->createRewardedAd("unit");
  ad->onAdLoaded.add(note("loaded"));
  ad->loadAd(childRequest());
  // The handler does not capture the ad, so once the local pointer is reset, whatever keeps it
  // alive is on the SDK's side.
  std::weak_ptr<RewardedAd> weak = ad;
  ad.reset();
  EXPECT_FALSE(weak.expired()) << "the SDK holds it while its load is under way";
  run(0.6);
  EXPECT_EQ(events, std::vector<std::string>{"loaded"});
  EXPECT_TRUE(weak.expired()) << "and lets it go after";
}

TEST_F(AdsLoad, HandlerOwnedByADestroyedComponentEndsSilently) {
  struct Owner : Component {};
  Object* o = world->createObject("Owner");
  auto* owner = o->addComponent<Owner>();
  auto ad = net->createInterstitialAd("unit");
  // Tied to a component, this handler leaves the event when its owner is destroyed, before the
  // load completes. The one added without an owner stays.
  ad->onAdLoaded.add(owner, note("owned"));
  ad->onAdLoaded.add(note("free"));
  EXPECT_EQ(ad->onAdLoaded.size(), 2u);
  ad->loadAd(childRequest());
  world->destroyNow(o);
  EXPECT_EQ(ad->onAdLoaded.size(), 1u);
  run(0.6);
  EXPECT_EQ(events, std::vector<std::string>{"free"});
}

// In the first emit, the first handler removes the second and adds a new one, and neither of those
// runs. In the second emit, the removal finds nothing left to remove, the handler added earlier
// runs, and the one added just now waits again.
TEST_F(AdsLoad, RemovedHandlersAreNotCalledEvenWithinTheSameEmit) {
  AdEvent<> event;
  int second = 0;
  event.add([&] {
    events.push_back("first");
    event.remove(second);
    event.add(note("added during emit"));
  });
  second = event.add(note("second"));
  event.emit();
  EXPECT_EQ(events, std::vector<std::string>{"first"});
  event.emit();
  EXPECT_EQ(events, (std::vector<std::string>{"first", "first", "added during emit"}));
}

TEST_F(AdsLoad, AdObjectsOutlivingTheirWorldDoNothing) {
  auto ad = net->createInterstitialAd("unit");
  auto banner = net->createBannerView("b", AdSize::banner(), AdPosition::Bottom);
  ad->loadAd(childRequest());
  run(0.6);
  ASSERT_TRUE(ad->isLoaded());
  // From here on the test touches just the ad and the banner. Their calls have no world to act on,
  // yet destroy() must still change the ad's state.
  world.reset();
  ad->show();
  ad->loadAd(childRequest());
  banner->hide();
  banner->loadAd(childRequest());
  ad->destroy();
  EXPECT_EQ(ad->state(), AdState::Destroyed);
}

}  // namespace
}  // namespace hw
