// The simulated network: load outcomes, the event queue, the full-screen slot and taps.
//
// Sections: outcomes and the queue · initialization and loads · shows and closes ·
// the frame step · the screen.
#include "engine/services/simulated_ads.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/device/reachability.h"
#include "engine/services/ad_creative.h"
#include "engine/services/ad_layout.h"

namespace hw::ads {

const char* toString(LoadOutcome outcome) {
  switch (outcome) {
    case LoadOutcome::Fill:
      return "fill";
    case LoadOutcome::NoFill:
      return "no fill";
    case LoadOutcome::NetworkError:
      return "network error";
    case LoadOutcome::InternalError:
      return "internal error";
    case LoadOutcome::InvalidRequest:
      return "invalid request";
  }
  return "fill";
}

namespace {

// Meant for failures: callers test for Fill first, since the default branch would turn it into an
// internal error.
AdError errorOf(LoadOutcome outcome) {
  switch (outcome) {
    case LoadOutcome::NoFill:
      return AdError::of(AdErrorCode::NoFill);
    case LoadOutcome::NetworkError:
      return AdError::of(AdErrorCode::NetworkError);
    case LoadOutcome::InvalidRequest:
      return {AdErrorCode::InvalidRequest,
              "Invalid request: an app for children must mark its requests for children."};
    default:
      return AdError::of(AdErrorCode::InternalError);
  }
}

bool isRewarded(AdFormat f) {
  return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial;
}

}  // namespace

SimulatedAdsNetwork::SimulatedAdsNetwork(World& world, std::uint64_t seed, AdsSettings settings)
    : world_(world), random_(seed), settings_(std::move(settings)) {}

// Null when the world's ads system is some other kind of network, so callers must check.
SimulatedAdsNetwork* simulatedAds(const World& world) {
  return dynamic_cast<SimulatedAdsNetwork*>(world.system<AdsSdk>());
}

// ---- Outcomes and the queue

double SimulatedAdsNetwork::now() const {
  // Unscaled time keeps latencies and rewards running at their own pace when the game slows or
  // stops its scaled time.
  return world_.time().unscaledTime;
}

// mt19937_64's sequence is fixed by the standard; the conversion is ours, so a seed gives
// the same draws on every platform (std::uniform_real_distribution would not).
double SimulatedAdsNetwork::unit() {
  // The top 53 bits fill a double's precision exactly, so the result lies in 0..1 with 1 itself
  // excluded. Compared with `<`, a chance of 1 therefore always succeeds and a chance of 0 never
  // does.
  return static_cast<double>(random_() >> 11) * 0x1.0p-53;
}

bool SimulatedAdsNetwork::reachable() const {
  auto* r = world_.system<Reachability>();
  // A world without a Reachability system counts as online.
  return !r || r->reachable();
}

void SimulatedAdsNetwork::scriptLoads(AdFormat format, std::vector<LoadOutcome> outcomes) {
  // Added behind outcomes still waiting; decide() takes one from the front for each load that gets
  // as far as the script.
  auto& queue = scripted_[format];
  queue.insert(queue.end(), outcomes.begin(), outcomes.end());
}

void SimulatedAdsNetwork::failNextShow(AdFormat format) {
  ++failShows_[format];
}

SimulatedAdsNetwork::LoadRecord SimulatedAdsNetwork::decide(AdFormat format,
                                                            const std::string& unitId,
                                                            const AdRequest& request) {
  // Every load draws the same three numbers, whatever decides it, so a script or the
  // network going off does not shift the draws of later loads.
  const double fillRoll = unit(), jitterRoll = unit();
  const std::uint64_t pick = random_();
  const FormatSettings& f = settings_.of(format);
  LoadOutcome outcome;
  auto& queue = scripted_[format];
  if (!requestConfiguration().isForChildren() || !request.isForChildren()) {
    // Refused before it reaches the network: the scripted outcomes wait for a proper request.
    log::error(std::string("ads: ") + toString(format) + " request for " + unitId +
               " refused: the SDK configuration and the request must both be directed to "
               "children, under the age of consent, rated G and not personalised");
    // The cases run from the strictest down: a refused request, then no network, then the script,
    // then the fill roll. The first two leave the script's queue as it is.
    outcome = LoadOutcome::InvalidRequest;
  } else if (!reachable()) {
    outcome = LoadOutcome::NetworkError;
  } else if (!queue.empty()) {
    outcome = queue.front();
    queue.pop_front();
  } else {
    outcome = fillRoll < f.fill ? LoadOutcome::Fill : LoadOutcome::NoFill;
  }
  const double t = now();
  // The outcome and its time are settled here, when the load starts; losing the network afterwards
  // does not change them. With latency 1, jitter 0.5 and a roll of 0.4 the load completes 1.2
  // seconds after t. The caller gets a copy, because loads_ can move its records as it grows.
  loads_.push_back(
      {format, unitId, request, outcome, t, t + f.latency + f.jitter * jitterRoll, pick});
  return loads_.back();
}

void SimulatedAdsNetwork::schedule(double due, const AdObject* ad, std::shared_ptr<AdObject> keep,
                                   std::function<void()> fire) {
  // `ad` is the identity cancel() looks for, while `keep` holds the object alive until its event
  // has fired. Both are null for an event that belongs to no ad. The sequence number orders events
  // due at the same time.
  pending_.push_back({due, nextSeq_++, ad, std::move(keep), std::move(fire)});
}

void SimulatedAdsNetwork::cancel(const AdObject* ad) {
  // Removes everything queued for this ad, not just a load: a close, click or failure event still
  // waiting goes too.
  std::erase_if(pending_, [ad](const Pending& p) { return p.ad == ad; });
}

// ---- Initialization and loads

void SimulatedAdsNetwork::initialize(InitializationCallback onComplete) {
  ++initializeCalls_;
  schedule(now() + settings_.initializeLatency, nullptr, nullptr,
           [this, onComplete = std::move(onComplete)] {
             // Reachability is read when the callback is due, not when initialize() was called, so
             // a network that returns in between is reported as ready.
             InitializationStatus status;
             AdapterStatus& a = status.adapterStatusMap["hw.ads.SimulatedNetwork"];
             a.state = reachable() ? AdapterStatus::State::Ready : AdapterStatus::State::NotReady;
             a.description = reachable() ? "Test ads ready." : "No network.";
             a.latencyMillis = static_cast<int>(settings_.initializeLatency * 1000);
             if (onComplete) onComplete(status);
           });
}

void SimulatedAdsNetwork::startLoad(AdObject& ad, const AdRequest& request,
                                    std::function<void(const LoadRecord&)> complete) {
  if (ad.state() == AdState::Showing) return;  // it is on screen; it cannot reload now
  cancel(&ad);                                 // a new load replaces one under way
  setState(ad, AdState::Loading);
  LoadRecord record = decide(ad.format(), ad.adUnitId(), request);
  // The event shares ownership of the ad, so the raw pointers captured by the callers' lambdas
  // stay valid when it fires; cancel() drops the event and that ownership together.
  schedule(record.completesAt, &ad, ad.weak_from_this().lock(),
           [record, complete = std::move(complete)] { complete(record); });
}

void SimulatedAdsNetwork::load(AdObject& ad, const AdRequest& request) {
  startLoad(ad, request, [this, a = &ad](const LoadRecord& record) { completeLoad(*a, record); });
}

void SimulatedAdsNetwork::loadBanner(BannerView& banner, const AdRequest& request) {
  // A banner may load many times but is listed once; a second entry would make overlay() report it
  // twice. The list holds weak pointers and so does not keep a banner alive.
  bool known = std::any_of(banners_.begin(), banners_.end(),
                           [&](const auto& w) { return w.lock().get() == &banner; });
  if (!known)
    banners_.push_back(std::static_pointer_cast<BannerView>(banner.weak_from_this().lock()));
  load(banner, request);
}

void SimulatedAdsNetwork::loadNative(AdLoader& loader, const AdRequest& request) {
  startLoad(loader, request, [this, l = &loader](const LoadRecord& record) {
    // Set before any handler runs: a handler that loads again puts the loader in Loading, and
    // setting Idle afterwards would overwrite that.
    setState(*l, AdState::Idle);  // a loader can load again
    if (record.outcome != LoadOutcome::Fill) return l->raiseFailedToLoad(errorOf(record.outcome));
    auto native = make<NativeAd>(l->adUnitId(), testCreative(AdFormat::Native, record.pick));
    setCreative(*native, native->contents());
    setState(*native, AdState::Loaded);
    // Held weakly, for tapObject() to search. The new ad outlives this call only if a handler of
    // the next line keeps the shared pointer.
    natives_.push_back(native);
    l->onNativeAdLoaded.emit(native);
  });
}

void SimulatedAdsNetwork::completeLoad(AdObject& ad, const LoadRecord& record) {
  if (record.outcome != LoadOutcome::Fill) {
    setState(ad, AdState::Failed);
    return ad.raiseFailedToLoad(errorOf(record.outcome));
  }
  // Creative and state come before the event, so a handler finds a loaded ad and can show it at
  // once.
  setCreative(ad, testCreative(ad.format(), record.pick));
  setState(ad, AdState::Loaded);
  ad.raiseLoaded(settings_.paidValue);
}

template <class T>
void SimulatedAdsNetwork::loadWithCallback(AdFormat format, std::string unitId,
                                           const AdRequest& request,
                                           typename T::LoadCallback callback) {
  // The caller has no handle on the ad until the callback, so the queued event owns it. The
  // callback then gets either the ad and no error, or null and an error; a failed ad is released
  // with the event. A new object has no earlier load to cancel, so startLoad() is not needed.
  auto ad = make<T>(std::move(unitId));
  setState(*ad, AdState::Loading);
  LoadRecord record = decide(format, ad->adUnitId(), request);
  schedule(record.completesAt, ad.get(), ad, [ad, format, record, callback = std::move(callback)] {
    if (record.outcome != LoadOutcome::Fill) {
      setState(*ad, AdState::Failed);
      if (callback) callback(nullptr, errorOf(record.outcome));
      return;
    }
    setCreative(*ad, testCreative(format, record.pick));
    setState(*ad, AdState::Loaded);
    if (callback) callback(ad, std::nullopt);
  });
}

void SimulatedAdsNetwork::loadRewardedInterstitialAd(
    std::string unitId, const AdRequest& request, RewardedInterstitialAd::LoadCallback callback) {
  loadWithCallback<RewardedInterstitialAd>(AdFormat::RewardedInterstitial, std::move(unitId),
                                           request, std::move(callback));
}

void SimulatedAdsNetwork::loadAppOpenAd(std::string unitId, ScreenOrientation,
                                        const AdRequest& request,
                                        AppOpenAd::LoadCallback callback) {
  // The orientation is left unnamed and has no part in the simulation.
  loadWithCallback<AppOpenAd>(AdFormat::AppOpen, std::move(unitId), request, std::move(callback));
}

// ---- Shows and closes

void SimulatedAdsNetwork::show(AdObject& ad, RewardCallback onReward) {
  // The slot holds one ad at a time. The refusals here and in the two state checks below come
  // before the random draw, so a mistimed show() does not shift later draws.
  if (showing_) {
    failShow(ad, AdError::of(showing_->ad.get() == &ad ? AdErrorCode::AdReused
                                                       : AdErrorCode::AnotherAdShowing));
    return;
  }
  if (ad.state() == AdState::Used) return failShow(ad, AdError::of(AdErrorCode::AdReused));
  if (ad.state() != AdState::Loaded) return failShow(ad, AdError::of(AdErrorCode::NotReady));
  // Drawn even when a scripted failure decides, for the same reason as in decide(): the script
  // must not move the draws that follow.
  const double roll = unit();
  int& scriptedFailures = failShows_[ad.format()];
  if (scriptedFailures > 0 || roll < settings_.of(ad.format()).showFailure) {
    if (scriptedFailures > 0) --scriptedFailures;
    setState(ad, AdState::Used);  // a failed presentation uses the ad up
    return failShow(ad, AdError::of(AdErrorCode::InternalError));
  }
  // The slot needs shared ownership, since the game may drop its own pointer while the ad is on
  // screen.
  auto self = ad.weak_from_this().lock();
  if (!self) {
    log::error("ads: an ad object not made by the SDK cannot be shown");
    return;
  }
  setState(ad, AdState::Showing);
  showing_ = Showing{std::move(self), now(), std::move(onReward), isRewarded(ad.format())};
  shown_.push_back(ad.format());
  // Has to follow the assignment of showing_, from which presented() takes the owning pointer.
  presented(ad);
}

void SimulatedAdsNetwork::failShow(AdObject& ad, AdError error) {
  // Queued rather than raised here, so the handler does not run inside the caller's own show().
  schedule(now(), &ad, ad.weak_from_this().lock(),
           [a = &ad, error] { a->raiseFailedToShow(error); });
}

void SimulatedAdsNetwork::presented(AdObject& ad) {
  schedule(now(), &ad, showing_->ad,
           [a = &ad, value = settings_.paidValue] { a->raisePresented(value); });
}

void SimulatedAdsNetwork::earnReward(const std::shared_ptr<AdObject>& ad,
                                     const RewardCallback& onReward) {
  // The callback is copied into the event: the slot it came from may be emptied before the event
  // is delivered. The ad's own event comes first, then the callback.
  schedule(now(), ad.get(), ad, [a = ad.get(), onReward, reward = settings_.reward] {
    a->raiseEarnedReward(reward);
    if (onReward) onReward(reward);
  });
}

bool SimulatedAdsNetwork::closeShownAd() {
  if (!showing_) return false;
  // Moved out before the slot is emptied, so `s` still owns the ad for the steps below. With
  // rewardAfter = 5, closing at 4.9 seconds earns nothing and closing at 5.0 does.
  Showing s = std::move(*showing_);
  showing_.reset();
  // Closed at the very moment the reward fell due: the user still earns it.
  if (s.rewarded && !s.rewardGiven && now() - s.openedAt >= settings_.rewardAfter)
    earnReward(s.ad, s.onReward);
  setState(*s.ad, AdState::Used);
  // Queued after the reward with the same due time, so the higher sequence number puts the close
  // event second.
  schedule(now(), s.ad.get(), s.ad, [a = s.ad.get()] { a->raiseClosed(); });
  return true;
}

void SimulatedAdsNetwork::destroyed(AdObject& ad) {
  cancel(&ad);
  // Frees the slot without a reward or a close event; otherwise the destroyed ad would block every
  // later show().
  if (showing_ && showing_->ad.get() == &ad) showing_.reset();
}

// ---- The frame step

void SimulatedAdsNetwork::preUpdate(World&) {
  const double t = now();
  if (showing_) {
    Showing& s = *showing_;
    if (s.rewarded && !s.rewardGiven && t - s.openedAt >= settings_.rewardAfter) {
      // Marks the reward as given for the following frames and for closeShownAd(), which would
      // otherwise pay it again.
      s.rewardGiven = true;
      earnReward(s.ad, s.onReward);
    }
    const double autoClose = settings_.of(s.ad->format()).autoClose;
    // Comes after the reward check, so an ad whose autoClose equals rewardAfter still pays. The
    // call empties the slot and leaves `s` dangling: nothing may use it beyond this point.
    if (autoClose > 0 && t - s.openedAt >= autoClose) closeShownAd();
  }
  // Deliver what is due, earliest first; events queued by these handlers wait for the next
  // frame, so a handler that reloads at once cannot keep this loop going.
  const std::uint64_t horizon = nextSeq_;
  // Each round searches the whole list again, because the handler just run may have added or
  // cancelled events.
  for (;;) {
    auto next = pending_.end();
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
      if (it->seq >= horizon || it->due > t) continue;
      // Due time first, then order of queueing: an event due at 2.0 with number 7 goes before one
      // due at 2.5 with number 3.
      if (next == pending_.end() || std::tie(it->due, it->seq) < std::tie(next->due, next->seq))
        next = it;
    }
    if (next == pending_.end()) break;
    // Taken off the list before it fires: a handler may change pending_, which would invalidate
    // the iterator, and `p` keeps the ad alive until the handler returns.
    Pending p = std::move(*next);
    pending_.erase(next);
    p.fire();
  }
}

// ---- The screen

AdOverlay SimulatedAdsNetwork::overlay() const {
  AdOverlay o;
  for (const auto& weak : banners_) {
    auto b = weak.lock();
    if (!b || !b->isLoaded() || !b->isVisible() || !b->creative()) continue;
    o.banners.push_back({b->adUnitId(), b->size(), b->position(), *b->creative()});
  }
  if (showing_) {
    const AdObject& ad = *showing_->ad;
    AdOverlay::FullScreen f{ad.format(), ad.adUnitId(),
                            ad.creative() ? *ad.creative() : AdCreative{}};
    f.shownSeconds = now() - showing_->openedAt;
    f.rewarded = showing_->rewarded;
    f.rewardEarned = showing_->rewardGiven;
    // A countdown for the screen: with rewardAfter 5 and 3.2 seconds shown, 1.8 remain. The lower
    // bound of 0 covers the moment when the reward is due but preUpdate() has not yet given it.
    if (f.rewarded && !f.rewardEarned)
      f.rewardInSeconds = std::max(0.0, settings_.rewardAfter - f.shownSeconds);
    o.fullScreen = std::move(f);
  }
  return o;
}

void SimulatedAdsNetwork::openPage(const std::string& url) {
  // An ad's page is a way out of the game like any other: behind the link gate.
  if (auto* device = world_.system<Device>())
    device->openLinkOut(url);
  else
    log::info("open URL: " + url);
}

bool SimulatedAdsNetwork::clickShownAd() {
  if (!showing_ || !showing_->ad->creative()) return false;
  openPage(showing_->ad->creative()->clickUrl);
  return true;
}

bool SimulatedAdsNetwork::clickBanner(BannerView& banner) {
  if (!banner.isLoaded() || !banner.isVisible() || !banner.creative()) return false;
  openPage(banner.creative()->clickUrl);
  // The page opens at once, while the click event waits for the queue like the others.
  schedule(now(), &banner, banner.weak_from_this().lock(), [b = &banner] { b->raiseClicked(); });
  return true;
}

bool SimulatedAdsNetwork::tapObject(const Object* object) {
  // Ads the game has let go of are dropped here, so the list does not grow with every native load.
  std::erase_if(natives_, [](const auto& w) { return w.expired(); });
  // Climbs from the tapped object to its ancestors, so a tap on a child of a registered asset
  // counts for the ad; the nearest registered ancestor wins.
  for (const Object* o = object; o; o = o->parent())
    for (const auto& weak : natives_) {
      auto native = weak.lock();
      // The game can still hold an ad it has destroyed, so a live pointer alone is not enough.
      if (!native || native->state() == AdState::Destroyed || !native->assetOf(o)) continue;
      openPage(native->contents().clickUrl);
      schedule(now(), native.get(), native, [n = native.get()] { n->raiseClicked(); });
      return true;
    }
  return false;
}

bool SimulatedAdsNetwork::tap(Vec2 screenPoint, Vec2 screenSize) {
  if (showing_) {
    FullScreenLayout l = fullScreenLayout(screenSize);
    // Tested first, so closing wins if the two areas overlap.
    if (l.closeButton.contains(screenPoint))
      closeShownAd();
    else if (l.callToAction.contains(screenPoint))
      clickShownAd();
    return true;  // a full-screen ad covers the game
  }
  // Backwards through the list, so where two banners overlap the one registered later takes the
  // tap. The search ends at the first banner hit, even if clickBanner() then returns false for
  // want of a creative.
  for (auto it = banners_.rbegin(); it != banners_.rend(); ++it) {
    auto b = it->lock();
    if (!b || !b->isLoaded() || !b->isVisible()) continue;
    if (bannerRect(b->size(), b->position(), screenSize).contains(screenPoint))
      return clickBanner(*b);
  }
  return false;
}

}  // namespace hw::ads
