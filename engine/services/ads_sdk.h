// The ads SDK interface the game's ad code is written against (see engine/services/README.md).
//
//   ads::AdsSdk* sdk = world().system<ads::AdsSdk>();
//   sdk->initialize([this](const ads::InitializationStatus&) { onInitialized(); });
//   interstitial = sdk->createInterstitialAd(unitId);
//   interstitial->onAdLoaded.add(this, [this] { HandleInterstitialLoaded(); });
//   interstitial->loadAd(ads::AdRequest::Builder().forChildren().build());
//   if (interstitial->isLoaded()) interstitial->show();
//
// Ad objects are shared: the client keeps a shared_ptr; the SDK keeps one too while a load
// or a show is under way, so an ad dropped by the client still raises the events it owes.
// Every event is delivered on the main thread during a later frame, never inside the call
// that caused it. Once the SDK is gone (its world ended) ad objects do nothing.
//
// SimulatedAdsNetwork (simulated_ads.h) implements it for desktop and tests; a mobile SDK
// bridge would be a second implementation.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/services/ad_event.h"
#include "engine/services/ad_types.h"
#include "engine/ui/texture.h"

namespace hw {
class Object;
}

namespace hw::ads {

class AdsSdk;

// Where an ad object is in its life. Loading → Loaded or Failed; a full-screen ad goes
// Loaded → Showing → Used (it shows once); destroy() ends it from any state.
enum class AdState { Idle, Loading, Loaded, Failed, Showing, Used, Destroyed };

class AdObject : public std::enable_shared_from_this<AdObject> {
 public:
  AdObject(AdsSdk* sdk, AdFormat format, std::string unitId)
      : sdk_(sdk), format_(format), unitId_(std::move(unitId)) {}
  virtual ~AdObject() = default;
  AdObject(const AdObject&) = delete;
  AdObject& operator=(const AdObject&) = delete;

  AdFormat format() const { return format_; }
  const std::string& adUnitId() const { return unitId_; }
  AdState state() const { return state_; }
  // What the ad shows; null until it has loaded.
  const AdCreative* creative() const { return creative_ ? &*creative_ : nullptr; }
  // Cancels its pending events and takes it off the screen; later calls do nothing.
  void destroy();

  // ---- Raised by the SDK: each format turns these into its own events (none by default).
  // `paid` is what a banner earns as it appears on screen.
  virtual void raiseLoaded(const AdValue& /*paid*/) {}
  virtual void raiseFailedToLoad(const AdError&) {}
  // On screen: the opening (or presented) event, an impression and a paid event.
  virtual void raisePresented(const AdValue& /*paid*/) {}
  virtual void raiseFailedToShow(const AdError&) {}
  virtual void raiseEarnedReward(const Reward&) {}
  virtual void raiseClosed() {}
  // The user tapped the ad and its page opened.
  virtual void raiseClicked() {}

 protected:
  AdsSdk* sdk_;  // null once the SDK is gone

 private:
  friend class AdsSdk;
  AdFormat format_;
  std::string unitId_;
  AdState state_ = AdState::Idle;
  std::optional<AdCreative> creative_;
};

// A banner: shown by the SDK as soon as its load completes, unless hide() was called.
class BannerView : public AdObject {
 public:
  BannerView(AdsSdk* sdk, std::string unitId, AdSize size, AdPosition position)
      : AdObject(sdk, AdFormat::Banner, std::move(unitId)), size_(size), position_(position) {}
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  void loadAd(const AdRequest& request);
  void show();
  void hide();
  // Whether the app wants it on screen (it is drawn when also loaded).
  bool isVisible() const { return visible_; }
  bool isLoaded() const { return state() == AdState::Loaded; }

  AdEvent<> onAdLoaded;
  AdEvent<AdError> onAdFailedToLoad;
  AdEvent<> onAdOpening;  // the user tapped it; the ad's page opens
  AdEvent<> onAdClosed;   // the user is back in the app
  AdEvent<AdValue> onPaidEvent;

  void raiseLoaded(const AdValue& paid) override {
    onAdLoaded.emit();
    if (visible_) onPaidEvent.emit(paid);
  }
  void raiseFailedToLoad(const AdError& e) override { onAdFailedToLoad.emit(e); }
  void raiseClicked() override {
    onAdOpening.emit();
    onAdClosed.emit();
  }

 private:
  AdSize size_;
  AdPosition position_;
  bool visible_ = true;
};

// Full-screen formats the client creates and then loads (interstitial, rewarded).
class LoadableFullScreenAd : public AdObject {
 public:
  using AdObject::AdObject;
  void loadAd(const AdRequest& request);
  bool isLoaded() const { return state() == AdState::Loaded; }
  // Not loaded, already used, or another ad on screen: onAdFailedToShow.
  void show();

  AdEvent<> onAdLoaded;
  AdEvent<AdError> onAdFailedToLoad;
  AdEvent<> onAdOpening;
  AdEvent<> onAdClosed;
  AdEvent<AdError> onAdFailedToShow;
  AdEvent<> onAdDidRecordImpression;
  AdEvent<AdValue> onPaidEvent;

  void raiseLoaded(const AdValue&) override { onAdLoaded.emit(); }
  void raiseFailedToLoad(const AdError& e) override { onAdFailedToLoad.emit(e); }
  void raisePresented(const AdValue& paid) override {
    onAdOpening.emit();
    onAdDidRecordImpression.emit();
    onPaidEvent.emit(paid);
  }
  void raiseFailedToShow(const AdError& e) override { onAdFailedToShow.emit(e); }
  void raiseClosed() override { onAdClosed.emit(); }
};

class InterstitialAd : public LoadableFullScreenAd {
 public:
  InterstitialAd(AdsSdk* sdk, std::string unitId)
      : LoadableFullScreenAd(sdk, AdFormat::Interstitial, std::move(unitId)) {}
};

class RewardedAd : public LoadableFullScreenAd {
 public:
  RewardedAd(AdsSdk* sdk, std::string unitId)
      : LoadableFullScreenAd(sdk, AdFormat::Rewarded, std::move(unitId)) {}

  AdEvent<Reward> onUserEarnedReward;  // before onAdClosed, once the ad has been watched

  void raiseEarnedReward(const Reward& r) override { onUserEarnedReward.emit(r); }
};

// Full-screen formats loaded through a callback (AdsSdk::loadRewardedInterstitialAd and
// loadAppOpenAd): the ad object exists only once it has loaded.
class FullScreenContentAd : public AdObject {
 public:
  using AdObject::AdObject;
  AdEvent<AdError> onAdFailedToPresentFullScreenContent;
  AdEvent<> onAdDidPresentFullScreenContent;
  AdEvent<> onAdDidDismissFullScreenContent;
  AdEvent<> onAdDidRecordImpression;
  AdEvent<AdValue> onPaidEvent;

  void raisePresented(const AdValue& paid) override {
    onAdDidPresentFullScreenContent.emit();
    onAdDidRecordImpression.emit();
    onPaidEvent.emit(paid);
  }
  void raiseFailedToShow(const AdError& e) override {
    onAdFailedToPresentFullScreenContent.emit(e);
  }
  void raiseClosed() override { onAdDidDismissFullScreenContent.emit(); }
};

class RewardedInterstitialAd : public FullScreenContentAd {
 public:
  using LoadCallback =
      std::function<void(std::shared_ptr<RewardedInterstitialAd>, std::optional<AdError>)>;
  RewardedInterstitialAd(AdsSdk* sdk, std::string unitId)
      : FullScreenContentAd(sdk, AdFormat::RewardedInterstitial, std::move(unitId)) {}
  // `onReward` is called when the user earns the reward.
  void show(std::function<void(const Reward&)> onReward);
};

class AppOpenAd : public FullScreenContentAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<AdError>)>;
  AppOpenAd(AdsSdk* sdk, std::string unitId)
      : FullScreenContentAd(sdk, AdFormat::AppOpen, std::move(unitId)) {}
  void show();
};

// The parts of a native ad that the app can show and register.
enum class NativeAsset { Icon, AdChoicesLogo, Headline, CallToAction, Advertiser, Body };

// A native ad: the app draws its assets in its own panel and registers the objects that
// show them, so that a tap on one of them counts as a click on the ad.
class NativeAd : public AdObject {
 public:
  NativeAd(AdsSdk* sdk, std::string unitId, AdCreative contents)
      : AdObject(sdk, AdFormat::Native, std::move(unitId)), contents_(std::move(contents)) {}

  const Texture& getIconTexture() const { return contents_.icon; }
  const Texture& getAdChoicesLogoTexture() const { return contents_.adChoicesLogo; }
  const std::string& getHeadlineText() const { return contents_.headline; }
  const std::string& getBodyText() const { return contents_.body; }
  const std::string& getCallToActionText() const { return contents_.callToAction; }
  const std::string& getAdvertiserText() const { return contents_.advertiser; }
  const AdCreative& contents() const { return contents_; }

  // Each returns false (and registers nothing) for a null object.
  bool registerIconImageObject(Object* object) { return reg(NativeAsset::Icon, object); }
  bool registerAdChoicesLogoObject(Object* object) {
    return reg(NativeAsset::AdChoicesLogo, object);
  }
  bool registerHeadlineTextObject(Object* object) { return reg(NativeAsset::Headline, object); }
  bool registerCallToActionObject(Object* object) { return reg(NativeAsset::CallToAction, object); }
  bool registerAdvertiserTextObject(Object* object) { return reg(NativeAsset::Advertiser, object); }
  bool registerBodyTextObject(Object* object) { return reg(NativeAsset::Body, object); }
  // The object registered for an asset; none when not registered or destroyed.
  Object* registeredObject(NativeAsset asset) const;
  // The asset whose registered object is `object`, if any.
  std::optional<NativeAsset> assetOf(const Object* object) const;

  AdEvent<> onAdClicked;
  AdEvent<> onAdDidRecordImpression;
  AdEvent<AdValue> onPaidEvent;

  void raiseClicked() override { onAdClicked.emit(); }

 private:
  bool reg(NativeAsset asset, Object* object);
  AdCreative contents_;
  std::vector<std::pair<NativeAsset, Handle<Object>>> registered_;
};

// Loads native ads for one unit id (the native-only loader of a mobile SDK).
class AdLoader : public AdObject {
 public:
  AdLoader(AdsSdk* sdk, std::string unitId) : AdObject(sdk, AdFormat::Native, std::move(unitId)) {}
  void loadAd(const AdRequest& request);

  AdEvent<std::shared_ptr<NativeAd>> onNativeAdLoaded;
  AdEvent<AdError> onAdFailedToLoad;

  void raiseFailedToLoad(const AdError& e) override { onAdFailedToLoad.emit(e); }
};

class AdsSdk : public System {
 public:
  using InitializationCallback = std::function<void(const InitializationStatus&)>;
  using RewardCallback = std::function<void(const Reward&)>;

  ~AdsSdk() override;

  // Starts the SDK; `onComplete` is called once it is done (every call gets its own).
  virtual void initialize(InitializationCallback onComplete) = 0;
  virtual void setiOSAppPauseOnBackground(bool pause) = 0;
  // Who every later request is for (see RequestConfiguration); kept for the run.
  void setRequestConfiguration(const RequestConfiguration& configuration) {
    configuration_ = configuration;
  }
  const RequestConfiguration& requestConfiguration() const { return configuration_; }

  std::shared_ptr<BannerView> createBannerView(std::string unitId, AdSize size,
                                               AdPosition position);
  std::shared_ptr<InterstitialAd> createInterstitialAd(std::string unitId);
  std::shared_ptr<RewardedAd> createRewardedAd(std::string unitId);
  std::shared_ptr<AdLoader> createNativeAdLoader(std::string unitId);
  // The callback gets the ad, or none and the failure.
  virtual void loadRewardedInterstitialAd(std::string unitId, const AdRequest& request,
                                          RewardedInterstitialAd::LoadCallback callback) = 0;
  virtual void loadAppOpenAd(std::string unitId, ScreenOrientation orientation,
                             const AdRequest& request, AppOpenAd::LoadCallback callback) = 0;

  // Touches the game's input offers to ads drawn by the SDK itself (a real mobile SDK's views
  // take their own touches, so by default nothing is taken). Screen units as in ad_layout.h.
  virtual bool tap(Vec2 /*screenPoint*/, Vec2 /*screenSize*/) { return false; }
  // A press on a game object that a native ad registered as one of its views.
  virtual bool tapObject(const Object* /*object*/) { return false; }
  // The device's back key, offered to the SDK before the game: a full-screen ad drawn by the
  // SDK closes on it (true: taken).
  virtual bool backKey() { return false; }

 protected:
  friend class AdObject;
  friend class BannerView;
  friend class LoadableFullScreenAd;
  friend class RewardedInterstitialAd;
  friend class AppOpenAd;
  friend class AdLoader;

  // The platform's side of the ad objects' calls; results come back as the ads' events.
  // load: an interstitial or a rewarded ad.
  virtual void load(AdObject& ad, const AdRequest& request) = 0;
  virtual void loadBanner(BannerView& banner, const AdRequest& request) = 0;
  virtual void loadNative(AdLoader& loader, const AdRequest& request) = 0;
  // A full-screen ad; `onReward` only for the rewarded interstitial.
  virtual void show(AdObject& ad, RewardCallback onReward) = 0;
  virtual void bannerVisibilityChanged(BannerView& banner) = 0;
  virtual void destroyed(AdObject& ad) = 0;

  // Ad objects made here know the SDK until it is gone.
  template <class T, class... A>
  std::shared_ptr<T> make(A&&... args) {
    auto ad = std::make_shared<T>(this, std::forward<A>(args)...);
    forgetExpired();
    ads_.push_back(ad);
    return ad;
  }
  static void setState(AdObject& ad, AdState state) { ad.state_ = state; }
  static void setCreative(AdObject& ad, AdCreative creative) { ad.creative_ = std::move(creative); }

 private:
  void forgetExpired();
  std::vector<std::weak_ptr<AdObject>> ads_;
  std::size_t pruneAt_ = 64;
  RequestConfiguration configuration_;
};

}  // namespace hw::ads
