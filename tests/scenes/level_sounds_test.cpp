// Every level's looping sounds end with the level: started in the real scene, none of them
// still plays in the scene that comes next, whether the level is left by the pause panel's
// Home or by its next button. The music plays on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/button.h"
#include "game/audio/audio_manager.h"
#include "game/shell/setting_controller.h"
#include "game/shell/setting_panel.h"
#include "support/real_scene.h"

namespace hw {
namespace {

// How a level is left: the pause panel's Home, its next button, or by itself (the car drive).
enum class Way { Home, Next, Itself };

struct Leaving {
  int scene;
  Way way;
  const char* next = "";  // Next: the call of its next button
};

const Leaving kLeavings[] = {
    {2, Way::Home},
    {2, Way::Next, "GardenManager.NextScenewood"},
    {3, Way::Home},
    {3, Way::Next, "WoodCuttingScene.NextBtnClicked"},
    {4, Way::Itself},
    {5, Way::Home},
    {5, Way::Next, "HouseManager.NextScene2"},
    {6, Way::Home},
    {6, Way::Next, "WoodLoadingManager.Nextbtn"},
    {7, Way::Home},
    {7, Way::Next, "BedroomManager.NextScene1"},
    {8, Way::Home},
    {8, Way::Next, "KitchenManager.NextScene2"},
    {9, Way::Home},
    {9, Way::Next, "LivingManager.NextScene"},
    {10, Way::Home},
    {10, Way::Next, "CuttingManager.NextScene"},
    {11, Way::Home},
    {11, Way::Next, "MiniGameManager.NextScene"},
};

class LevelSounds : public test::RealScene {
 protected:
  // Plays every looping effect of the sound player; returns their voices.
  std::vector<VoiceId> playLoops() {
    std::vector<VoiceId> voices;
    AudioManager* player = AudioManager::instance.get();
    if (!player) return voices;
    for (std::size_t i = 1; i < player->sounds.size(); ++i) {
      Sound& s = player->sounds[i];
      if (!s.loop) continue;
      player->Play(s.name);
      voices.push_back(s.source->voice());
    }
    return voices;
  }

  void goHome() {
    if (auto c = world().findComponents<SettingController>(true); !c.empty())
      c[0]->Home();
    else if (auto p = world().findComponents<SettingPanel>(true); !p.empty())
      p[0]->LoadMain();
    else
      ADD_FAILURE() << "no way home";
  }

  // The next button as the level shows it at its end, pressed (twice: the tree cutting's
  // first press starts its road, the second leaves).
  void pressNext(const char* call) {
    std::vector<Button*> buttons;
    for (Object* root : world().roots()) root->getComponentsInChildren<Button>(buttons, true);
    for (Button* b : buttons) {
      if (!b->calls(call)) continue;
      for (int press = 0; press < 2; ++press) {
        for (Object* o = &b->object(); o; o = o->parent()) o->setActive(true);
        b->interactable = true;
        b->click();
      }
      return;
    }
    ADD_FAILURE() << "no button calls " << call;
  }

  // Frames until another scene is loaded (at most a minute).
  void runUntilLeft(int scene) {
    for (int i = 0; i < 3600 && world().sceneIndex() == scene; ++i) runtime().frame();
  }
};

TEST_F(LevelSounds, NoLoopOfALevelPlaysInTheSceneAfterIt) {
  for (const Leaving& l : kLeavings) {
    SCOPED_TRACE(testing::Message() << "scene " << l.scene << " left by "
                                    << (l.way == Way::Home   ? "Home"
                                        : l.way == Way::Next ? l.next
                                                             : "itself"));
    ASSERT_TRUE(boot(l.scene));
    runtime().frame();
    std::vector<VoiceId> loops = playLoops();
    ASSERT_FALSE(loops.empty());
    AudioBackend& backend = world().system<Audio>()->backend();
    for (VoiceId v : loops) ASSERT_TRUE(backend.isPlaying(v));
    if (l.way == Way::Home) goHome();
    if (l.way == Way::Next) pressNext(l.next);
    runUntilLeft(l.scene);
    ASSERT_NE(world().sceneIndex(), l.scene);
    for (VoiceId v : loops) EXPECT_FALSE(backend.isPlaying(v)) << "voice " << v;
    EXPECT_TRUE(AudioManager::instance->sounds[0].source->isPlaying()) << "the music stopped";
  }
}

}  // namespace
}  // namespace hw
