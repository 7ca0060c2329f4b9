// The shared loading screen: shows the native ad, fills its bar in two timed halves with an
// interstitial offered between them, then shows a next button that opens LoadingScene::sceneInd.
// Its "LOADING AD..." caption goes once the interstitial has closed or the bar is full.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace hw {

class Registry;
class Image;
class Text;

class LoadingScene : public Component {
 public:
  static constexpr float kHalfSeconds = 2.0f;  // game time of each half of the bar
  static constexpr const char* kLoadingAdCaption = "LOADING AD...";
  static constexpr int kHomeScene = 0;  // where next goes when sceneInd is not built

  Handle<Image> fillBar;   // its fill amount is the progress shown
  Handle<Text> loadingAd;  // the caption; "LOADING AD..." when there is a network
  Handle<Object> nextbtn;  // authored inactive; activated when the bar is full

  // The scene the next button opens. Written by whoever leaves a scene through this one;
  // lives for the run, across scene loads.
  static inline int sceneInd = 0;

  // Native ad on, banner off, the caption, then the first half of the bar.
  void start() override;
  // The "LOADING AD..." caption goes once an interstitial shown meanwhile has closed.
  void update() override;
  // The next button: native ad off, then load sceneInd (every press asks again); home when
  // the build list has no scene sceneInd.
  void next();
  // The second half: the bar from where it is to full over kHalfSeconds, then the end.
  void ComplateLoading();

 private:
  void FillBarFilling();
  // Hides the caption if it says "LOADING AD...": the ad has come and gone, or will not come.
  void captionDone();

  int closedAtStart_ = 0;  // the ad manager's interstitialsClosed when this screen started
};

void registerLoadingScene(Registry& r);

}  // namespace hw
