// The ad objects' calls, forwarded to the SDK implementation, and the SDK's factories.
#include "engine/services/ads_sdk.h"

#include <algorithm>

#include "engine/core/object.h"

namespace hw::ads {

void AdObject::destroy() {
  if (state_ == AdState::Destroyed) return;
  // Told before the state changes, so the implementation can still see what the ad was doing, such
  // as Loading or Showing. The early return above means a repeated destroy() is not reported
  // twice.
  if (sdk_) sdk_->destroyed(*this);
  state_ = AdState::Destroyed;
}

void BannerView::loadAd(const AdRequest& request) {
  if (!sdk_ || state() == AdState::Destroyed) return;
  sdk_->loadBanner(*this, request);
}

void BannerView::show() {
  if (state() == AdState::Destroyed) return;
  // Set before the SDK is told, because the call passes only the banner and the implementation has
  // to ask isVisible() for the new value.
  visible_ = true;
  if (sdk_) sdk_->bannerVisibilityChanged(*this);
}

void BannerView::hide() {
  if (state() == AdState::Destroyed) return;
  visible_ = false;
  if (sdk_) sdk_->bannerVisibilityChanged(*this);
}

void LoadableFullScreenAd::loadAd(const AdRequest& request) {
  if (!sdk_ || state() == AdState::Destroyed) return;
  sdk_->load(*this, request);
}

void LoadableFullScreenAd::show() {
  // Whether the ad is loaded is not checked here: the call goes through in any state but
  // Destroyed, leaving the implementation to raise onAdFailedToShow.
  if (sdk_ && state() != AdState::Destroyed) sdk_->show(*this, {});
}

void RewardedInterstitialAd::show(std::function<void(const Reward&)> onReward) {
  if (sdk_ && state() != AdState::Destroyed) sdk_->show(*this, std::move(onReward));
}

void AppOpenAd::show() {
  if (sdk_ && state() != AdState::Destroyed) sdk_->show(*this, {});
}

void AdLoader::loadAd(const AdRequest& request) {
  if (!sdk_ || state() == AdState::Destroyed) return;
  sdk_->loadNative(*this, request);
}

// Keeps at most one entry per asset: registering Icon twice replaces the first object's handle and
// does not add a second entry.
bool NativeAd::reg(NativeAsset asset, Object* object) {
  if (!object) return false;
  for (auto& [a, h] : registered_)
    if (a == asset) {
      h = Handle<Object>(object);
      return true;
    }
  registered_.emplace_back(asset, Handle<Object>(object));
  return true;
}

Object* NativeAd::registeredObject(NativeAsset asset) const {
  for (const auto& [a, h] : registered_)
    if (a == asset) return h.get();
  return nullptr;
}

std::optional<NativeAsset> NativeAd::assetOf(const Object* object) const {
  // Needed because the handle of a destroyed object yields null: without this check a null
  // argument would match such an entry and count as a hit.
  if (!object) return std::nullopt;
  // An object registered for several assets reports the one whose entry was added first.
  for (const auto& [a, h] : registered_)
    if (h.get() == object) return a;
  return std::nullopt;
}

// Clients may hold ads longer than the SDK lives. Clearing their pointer is what makes the null
// checks in the calls above work; without it they would call into a destroyed SDK.
AdsSdk::~AdsSdk() {
  for (auto& weak : ads_)
    if (auto ad = weak.lock()) ad->sdk_ = nullptr;
}

// Runs when the list has doubled, so a long run of short-lived ads costs amortised O(1).
void AdsSdk::forgetExpired() {
  if (ads_.size() < pruneAt_) return;
  std::erase_if(ads_, [](const std::weak_ptr<AdObject>& w) { return w.expired(); });
  // The next sweep waits until the list is twice what survived, but at least 64: with 50 live ads
  // it comes at 100 entries, with 10 at 64.
  pruneAt_ = std::max<std::size_t>(64, ads_.size() * 2);
}

std::shared_ptr<BannerView> AdsSdk::createBannerView(std::string unitId, AdSize size,
                                                     AdPosition position) {
  return make<BannerView>(std::move(unitId), size, position);
}

std::shared_ptr<InterstitialAd> AdsSdk::createInterstitialAd(std::string unitId) {
  return make<InterstitialAd>(std::move(unitId));
}

std::shared_ptr<RewardedAd> AdsSdk::createRewardedAd(std::string unitId) {
  return make<RewardedAd>(std::move(unitId));
}

std::shared_ptr<AdLoader> AdsSdk::createNativeAdLoader(std::string unitId) {
  return make<AdLoader>(std::move(unitId));
}

}  // namespace hw::ads
