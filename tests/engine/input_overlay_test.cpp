// Presses reach ads and the rate dialog before the game: a shown full-screen ad covers the
// game's buttons and its close box closes it.
#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/services/ad_layout.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "support/ads_world.h"

namespace hw {
namespace {

class InputOverlay : public test::AdsWorld {
 protected:
  void SetUp() override {
    AdsWorld::SetUp();
    input = &world->addSystem(std::make_unique<InputSystem>(*world, ScreenSize{1280, 720}));
    Object* b = world->createObject("Button");
    b->addComponent<Image>()->size = {1920, 1080};  // the whole screen
    button = b->addComponent<Button>();
    button->addListener([this] { ++clicks; });
  }
  // A tap at a point in screen units (1080 high, origin centre, y up) on the 1280 x 720 screen.
  void tapAt(Vec2 units) {
    const float px = 720.f / 1080.f;
    Vec2 pixel{640 + units.x * px, 360 - units.y * px};
    input->pointerDown(pixel);
    frame();
    input->pointerUp(pixel);
    frame();
  }
  void showInterstitial() {
    ad = world->system<ads::AdsSdk>()->createInterstitialAd("unit");
    ad->loadAd(childRequest());
    run(1);
    ASSERT_TRUE(ad->isLoaded());
    ad->show();
    run(0.1);
    ASSERT_TRUE(net->fullScreenShowing());
  }

  InputSystem* input = nullptr;
  Button* button = nullptr;
  std::shared_ptr<ads::InterstitialAd> ad;
  int clicks = 0;
};

TEST_F(InputOverlay, AShownAdCoversTheGameAndItsCloseBoxClosesIt) {
  tapAt({0, -300});
  EXPECT_EQ(clicks, 1) << "with no ad on screen the button takes the tap";
  showInterstitial();
  tapAt({0, -300});
  EXPECT_EQ(clicks, 1) << "the full-screen ad took the tap";
  EXPECT_TRUE(net->fullScreenShowing());

  const Vec2 screen{1280.f * 1080.f / 720.f, 1080.f};
  ads::FullScreenLayout layout = ads::fullScreenLayout(screen);
  tapAt(layout.closeButton.centre());
  EXPECT_FALSE(net->fullScreenShowing());
  tapAt({0, -300});
  EXPECT_EQ(clicks, 2) << "after the close the game gets its taps again";
}

TEST_F(InputOverlay, TheCloseBoxIsAsBigAsAChildsTouchArea) {
  for (Vec2 screen : {Vec2{1440, 1080}, Vec2{1920, 1080}, Vec2{2340, 1080}}) {
    ads::FullScreenLayout l = ads::fullScreenLayout(screen);
    EXPECT_GE(l.closeButton.width(), 160);
    EXPECT_GE(l.closeButton.height(), 160);
    EXPECT_LE(l.closeButton.max.x, screen.x / 2) << "inside the screen";
    EXPECT_LE(l.closeButton.max.y, screen.y / 2);
    // The ad's card reaches 80 units past its texts; the close box sits clear of it.
    EXPECT_LE(l.headline.max.x + 80, l.closeButton.min.x) << screen.x;
  }
}

TEST_F(InputOverlay, TheBackKeyClosesAShownAdAndTheGameNeverSeesIt) {
  int backs = 0;
  struct BackWatcher : Component {
    int* backs = nullptr;
    void update() override {
      if (world().system<InputSystem>()->backKeyDown()) ++*backs;
    }
  };
  world->createObject("Watcher")->addComponent<BackWatcher>()->backs = &backs;
  showInterstitial();
  std::vector<std::string> closes;
  ad->onAdClosed.add([&] { closes.push_back("closed"); });
  input->backKey();
  frame();
  EXPECT_FALSE(net->fullScreenShowing());
  EXPECT_EQ(backs, 0) << "the key closed the ad and did nothing else";
  frame();
  EXPECT_EQ(closes, std::vector<std::string>{"closed"});

  input->backKey();
  frame();
  EXPECT_EQ(backs, 1) << "with no ad on screen the key is the game's again";
}

}  // namespace
}  // namespace hw
