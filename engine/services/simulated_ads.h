// The simulated ads network: the AdsSdk of desktop runs and tests, with test ads on screen.
//
// Deterministic: every random choice (fill, latency jitter, show failures, which test ad)
// comes from one generator seeded with --seed, drawn in the order of the calls. Loads take
// the format's latency in real (unscaled) seconds; with no network (Reachability) every
// load fails with a network error, and one that is not marked for children (the SDK's request
// configuration and the request itself, see RequestConfiguration) is refused with an invalid-
// request error and an error line. A shown full-screen ad stays open until closeShownAd()
// (the user's close box or back key, a test, the replay) or its format's autoClose time.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/services/ads_sdk.h"
#include "engine/services/ads_settings.h"

namespace hw {
class World;
}

namespace hw::ads {

enum class LoadOutcome { Fill, NoFill, NetworkError, InternalError, InvalidRequest };
const char* toString(LoadOutcome outcome);

// What the engine draws over the game for the simulated network (see ad_layout.h).
struct AdOverlay {
  struct Banner {
    std::string unitId;
    AdSize size;
    AdPosition position;
    AdCreative creative;
  };
  struct FullScreen {
    AdFormat format;
    std::string unitId;
    AdCreative creative;
    double shownSeconds = 0;
    bool rewarded = false;       // a rewarded format: draw the reward countdown
    double rewardInSeconds = 0;  // until the reward is earned; 0 once earned
    bool rewardEarned = false;
  };
  std::vector<Banner> banners;  // in the order they loaded; later on top
  std::optional<FullScreen> fullScreen;
};

class SimulatedAdsNetwork : public AdsSdk {
 public:
  SimulatedAdsNetwork(World& world, std::uint64_t seed, AdsSettings settings = {});

  void initialize(InitializationCallback onComplete) override;
  void setiOSAppPauseOnBackground(bool pause) override { pauseOnBackground_ = pause; }
  void loadRewardedInterstitialAd(std::string unitId, const AdRequest& request,
                                  RewardedInterstitialAd::LoadCallback callback) override;
  void loadAppOpenAd(std::string unitId, ScreenOrientation orientation, const AdRequest& request,
                     AppOpenAd::LoadCallback callback) override;

  // Runs the timers (reward, auto-close) and delivers the events that are due.
  void preUpdate(World& world) override;

  // ---- Knobs
  AdsSettings& settings() { return settings_; }
  // The next loads of `format` end with these outcomes, in order, whatever the fill rate
  // (no network still fails them with a network error).
  void scriptLoads(AdFormat format, std::vector<LoadOutcome> outcomes);
  // The next show of `format` fails with an internal error.
  void failNextShow(AdFormat format);

  // ---- What happened (tests, the replay)
  struct LoadRecord {
    AdFormat format;
    std::string unitId;
    AdRequest request;
    LoadOutcome outcome;
    double requestedAt;  // real seconds
    double completesAt;
    std::uint64_t pick;  // which test ad a fill brings
  };
  const std::vector<LoadRecord>& loads() const { return loads_; }
  int initializeCalls() const { return initializeCalls_; }
  bool pauseOnBackground() const { return pauseOnBackground_; }
  // Every full-screen ad shown (opened), in order.
  const std::vector<AdFormat>& shown() const { return shown_; }

  // ---- The screen (render, input, the replay)
  AdOverlay overlay() const;
  bool fullScreenShowing() const { return showing_.has_value(); }
  // The user closes the full-screen ad; false when none is showing.
  bool closeShownAd();
  // The user taps the full-screen ad's call to action: its page opens (Device::openURL).
  bool clickShownAd();
  // The user taps a banner on screen: opening, its page, closed.
  bool clickBanner(BannerView& banner);
  // A tap on `object`, or inside it, that a native ad registered: a click on that ad.
  bool tapObject(const Object* object) override;
  // A tap at a point in screen units (ad_layout.h) on a screen of `screenSize` units:
  // the full-screen ad takes every tap (close box, call to action); else a banner under it.
  // Returns whether an ad took the tap.
  bool tap(Vec2 screenPoint, Vec2 screenSize) override;
  // The back key closes the full-screen ad; false (the game's key) when none is showing.
  bool backKey() override { return closeShownAd(); }

 protected:
  void load(AdObject& ad, const AdRequest& request) override;
  void loadBanner(BannerView& banner, const AdRequest& request) override;
  void loadNative(AdLoader& loader, const AdRequest& request) override;
  void show(AdObject& ad, RewardCallback onReward) override;
  void bannerVisibilityChanged(BannerView&) override {}
  void destroyed(AdObject& ad) override;

 private:
  struct Pending {
    double due;
    std::uint64_t seq;
    const AdObject* ad;  // whose event it is (cancelled with it); null for initialization
    std::shared_ptr<AdObject> keep;
    std::function<void()> fire;
  };
  struct Showing {
    std::shared_ptr<AdObject> ad;
    double openedAt;
    RewardCallback onReward;
    bool rewarded;
    bool rewardGiven = false;
  };

  double now() const;
  double unit();  // a uniform draw in [0, 1)
  bool reachable() const;
  // Decides a load's outcome and when it completes; records it.
  LoadRecord decide(AdFormat format, const std::string& unitId, const AdRequest& request);
  void schedule(double due, const AdObject* ad, std::shared_ptr<AdObject> keep,
                std::function<void()> fire);
  void cancel(const AdObject* ad);
  // Starts a load of `ad`; `complete` runs when it is due (unless the ad is destroyed).
  void startLoad(AdObject& ad, const AdRequest& request,
                 std::function<void(const LoadRecord&)> complete);
  void completeLoad(AdObject& ad, const LoadRecord& record);
  void earnReward(const std::shared_ptr<AdObject>& ad, const RewardCallback& onReward);
  // The loads that answer through a callback (rewarded interstitial, app open).
  template <class T>
  void loadWithCallback(AdFormat format, std::string unitId, const AdRequest& request,
                        typename T::LoadCallback callback);
  void failShow(AdObject& ad, AdError error);
  void presented(AdObject& ad);
  void openPage(const std::string& url);

  World& world_;
  std::mt19937_64 random_;
  AdsSettings settings_;
  std::map<AdFormat, std::deque<LoadOutcome>> scripted_;
  std::map<AdFormat, int> failShows_;
  std::vector<Pending> pending_;
  std::uint64_t nextSeq_ = 0;
  std::vector<LoadRecord> loads_;
  std::vector<AdFormat> shown_;
  std::vector<std::weak_ptr<BannerView>> banners_;
  std::vector<std::weak_ptr<NativeAd>> natives_;
  std::optional<Showing> showing_;
  int initializeCalls_ = 0;
  bool pauseOnBackground_ = false;
};

// The world's ads SDK when it is the simulated network; null otherwise.
SimulatedAdsNetwork* simulatedAds(const World& world);

}  // namespace hw::ads
