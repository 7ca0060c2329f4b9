// LoadingScene: two linear fill tweens in game time chained by their completions.
#include "game/shell/loading_scene.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/device/reachability.h"
#include "engine/scene/registry.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ads_network.h"

namespace hw {

void LoadingScene::start() {
  AdsNetwork::instance->ShowNativeAd();
  AdsNetwork::instance->HideBanner();
  if (world().service<Reachability>().reachable()) loadingAd->setText(kLoadingAdCaption);
  // Baseline for update(): only a change from this value, not the value itself, means an
  // interstitial closed while this screen was up.
  closedAtStart_ = AdsNetwork::instance->interstitialsClosed;
  FillBarFilling();
}

void LoadingScene::update() {
  if (AdsNetwork::instance->interstitialsClosed != closedAtStart_) captionDone();
}

// Hides the text only while it still reads the ad caption, so when start() found no network and
// left another text there, that text stays. After a close, update() calls this every frame, so it
// has to bear repetition.
void LoadingScene::captionDone() {
  if (loadingAd && loadingAd->text() == kLoadingAdCaption) loadingAd->object().setActive(false);
}

void LoadingScene::FillBarFilling() {
  fillBar->setFillAmount(0);
  Handle<LoadingScene> self(this);
  tween::fillAmount(*fillBar, 0.5f, kHalfSeconds).ease(Ease::Linear).onComplete([self] {
    // The tween's completion can arrive after this component is gone; the handle then tests false
    // and the chain ends here.
    if (!self) return;
    AdsNetwork::instance->ShowInterstitial();
    // The second half starts right after the ad request without waiting for a close, so the bar
    // also fills when no ad appears.
    self->ComplateLoading();
  });
}

void LoadingScene::ComplateLoading() {
  Handle<LoadingScene> self(this);
  tween::fillAmount(*fillBar, 1.0f, kHalfSeconds).ease(Ease::Linear).onComplete([self] {
    if (!self) return;
    // For a target such as 4 the banner is hidden again before the button appears; for 0 or 1 it
    // is left as it is.
    if (sceneInd > 1) AdsNetwork::instance->HideBanner();
    self->captionDone();
    // Shown only once the bar is full, so next() normally cannot be pressed during either half.
    self->nextbtn->setActive(true);
  });
}

void LoadingScene::next() {
  AdsNetwork::instance->HideNativeAd();
  log::info("loading screen: next opens scene " + std::to_string(sceneInd));
  // A target that is not built would leave the child on a full bar with a dead button.
  if (!world().hasScene(sceneInd)) {
    log::error("scene " + std::to_string(sceneInd) +
               " is not in the build list; the loading screen goes home (scene " +
               std::to_string(kHomeScene) + ")");
    world().loadScene(kHomeScene);
    return;
  }
  world().loadScene(sceneInd);
}

void registerLoadingScene(Registry& r) {
  using L = LoadingScene;
  r.add<L>("LoadingScene")
      .field("fillBar", &L::fillBar)
      .field("loadingAd", &L::loadingAd)
      .field("nextbtn", &L::nextbtn)
      .method("next", &L::next)
      .method("ComplateLoading", &L::ComplateLoading);
}

}  // namespace hw
