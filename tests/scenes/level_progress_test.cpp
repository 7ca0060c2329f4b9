// What the child has finished, on the real scenes: a level's next button remembers its scene,
// home's picker puts a sticker on each finished tile and pulses the first one waiting in
// Play's order, and the whole game finished is celebrated once.
#include "game/shell/level_progress.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/device/store.h"
#include "engine/fx/particle_system.h"
#include "game/decor/scale_tween_helper.h"
#include "support/real_scene.h"
#include "support/shell_world.h"

namespace hw {
namespace {

constexpr int kHome = 0;
// The tiles, in the order the pulse walks them: Play's route, then the crane.
const std::vector<std::string> kTiles = {"Garden",  "TreeCutting", "CarDrive",   "HouseFront",
                                         "Bedroom", "Kitchen",     "LivingRoom", "Grinder",
                                         "Quiz",    "Crane"};
const std::vector<int> kScenes = {2, 3, 4, 5, 7, 8, 9, 10, 11, 6};

class LevelProgressTest : public test::RealScene {
 protected:
  LevelProgressTest() {
    world().addSystem(std::make_unique<Audio>(test::testContent(),
                                              std::make_unique<test::RecordingBackend>(played)));
  }
  Store& store() { return *world().system<Store>(); }
  void clearStore() {
    const StoreValues all = store().values();
    for (const auto& entry : all) store().deleteKey(entry.first);
  }
  // Boots at the scene, or loads it once booted, and runs its first frame.
  void go(int scene) {
    if (!booted_) {
      ASSERT_TRUE(boot(scene));
      booted_ = true;
      return;
    }
    world().loadScene(scene);
    runtime().frame();
    ASSERT_EQ(world().sceneIndex(), scene);
  }
  // A later launch (the privacy note hides itself) with these store values, at home.
  void home(const StoreValues& values) {
    store().setInt("StartPolicy", 100);
    for (const auto& [key, value] : values) store().setInt(key, value);
    go(kHome);
  }
  Object& tile(const std::string& name) { return *world().find("Canvas/LevelPanel/" + name); }
  std::set<std::string> stickered() {
    std::set<std::string> out;
    for (const std::string& name : kTiles)
      if (world().find("Canvas/LevelPanel/" + name + "/Sticker")->activeSelf()) out.insert(name);
    return out;
  }
  std::set<std::string> pulsing() {
    std::set<std::string> out;
    for (const std::string& name : kTiles)
      if (tile(name).getComponent<ScaleTweenHelper>()->enabled()) out.insert(name);
    return out;
  }
  int completes() {
    int n = 0;
    for (const test::PlayedSound& p : played) n += p.clip == "Complete";
    return n;
  }
  bool confettiPlaying() {
    return world().find("Canvas/Confetti")->getComponent<ParticleSystem>()->isPlaying();
  }
  bool houseShown() { return world().find("Canvas/Logo/Finished")->activeInHierarchy(); }

  std::vector<test::PlayedSound> played;

 private:
  bool booted_ = false;
};

StoreValues done(const std::vector<int>& scenes) {
  StoreValues v;
  for (int s : scenes) v["Done " + std::to_string(s)] = 1;
  return v;
}

TEST_F(LevelProgressTest, StickersOnFinishedTilesAndThePulseOnTheFirstWaiting) {
  struct Case {
    const char* what;
    StoreValues values;
    std::set<std::string> stickers;
    std::string pulse;
  };
  StoreValues damaged = done({2, 5});
  damaged["Done 3"] = 0;
  damaged["Done 4"] = 7;
  damaged["Done 11"] = -1;
  const std::vector<Case> cases = {
      {"a first launch", {}, {}, "Garden"},
      {"the first two levels", done({2, 3}), {"Garden", "TreeCutting"}, "CarDrive"},
      {"a gap: the earliest unfinished waits",
       done({2, 3, 4, 7}),
       {"Garden", "TreeCutting", "CarDrive", "Bedroom"},
       "HouseFront"},
      {"values other than 1 are not finished", damaged, {"Garden", "HouseFront"}, "TreeCutting"},
      {"Play's whole route: the crane waits",
       done({2, 3, 4, 5, 7, 8, 9, 10, 11}),
       {"Garden", "TreeCutting", "CarDrive", "HouseFront", "Bedroom", "Kitchen", "LivingRoom",
        "Grinder", "Quiz"},
       "Crane"},
      {"only the crane", done({6}), {"Crane"}, "Garden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clearStore();
    home(c.values);
    const StoreValues before = store().values();
    EXPECT_EQ(stickered(), c.stickers);
    EXPECT_EQ(pulsing(), std::set<std::string>{c.pulse});
    EXPECT_FALSE(houseShown());
    EXPECT_FALSE(confettiPlaying());
    runtime().runSeconds(2);
    EXPECT_EQ(store().values(), before) << "the picker only reads the store";
  }
}

TEST_F(LevelProgressTest, TheWaitingTilePulsesOnceThePickerOpens) {
  home(done({2}));
  Object& waiting = tile("TreeCutting");
  world().find("Canvas/LevelPanel")->setActive(true);
  runtime().runSeconds(0.4);
  EXPECT_GT(waiting.localScale().x, 1.02f);
  runtime().runSeconds(0.4);
  const float top = waiting.localScale().x;
  runtime().runSeconds(0.5);
  EXPECT_LT(waiting.localScale().x, top) << "it comes back: a loop, not one grow";
  EXPECT_EQ(tile("Garden").localScale().x, 1.0f);
  EXPECT_EQ(tile("CarDrive").localScale().x, 1.0f);
}

TEST_F(LevelProgressTest, EveryLevelFinishedIsCelebratedOnceThenTheHouseStaysFinished) {
  home(done(kScenes));
  EXPECT_EQ(store().getInt(LevelProgress::kCelebratedKey), 1);
  EXPECT_EQ(completes(), 1);
  EXPECT_TRUE(confettiPlaying());
  EXPECT_FALSE(houseShown()) << "the confetti comes first";
  runtime().runSeconds(LevelProgress::kHouseAfterSeconds + LevelProgress::kHousePopSeconds);
  EXPECT_TRUE(houseShown());
  EXPECT_EQ(world().find("Canvas/Logo/Finished")->localScale().x, 1.0f);
  EXPECT_EQ(stickered().size(), kTiles.size());
  EXPECT_TRUE(pulsing().empty());

  // Home again in the same run, and on a later launch: the house, no second celebration.
  runtime().runSeconds(5);
  played.clear();
  go(kHome);
  EXPECT_EQ(completes(), 0);
  EXPECT_FALSE(confettiPlaying());
  EXPECT_TRUE(houseShown());
  EXPECT_EQ(stickered().size(), kTiles.size());
}

TEST_F(LevelProgressTest, ACelebrationNeedsEveryLevelNotJustTheKey) {
  StoreValues v = done({2, 3, 4, 5, 7, 8, 9, 10, 11});
  v[LevelProgress::kCelebratedKey] = 1;
  home(v);
  runtime().runSeconds(3);
  EXPECT_EQ(completes(), 0);
  EXPECT_FALSE(houseShown());
  EXPECT_EQ(pulsing(), std::set<std::string>{"Crane"});
}

// A tile added to the picker but left out of the pulse's walk would never get its sticker; one
// whose scene differs from what its button loads would get another level's.
TEST_F(LevelProgressTest, EveryTileIsWalkedOnceAndStandsForTheSceneItsButtonLoads) {
  home({});
  std::vector<LevelTile*> inPanel;
  world().find("Canvas/LevelPanel")->getComponentsInChildren<LevelTile>(inPanel, true);
  std::set<LevelTile*> walked;
  for (const Handle<LevelTile>& tile : world().find("Menu")->getComponent<LevelProgress>()->tiles)
    EXPECT_TRUE(walked.insert(tile.get()).second) << tile->object().path() << " twice";
  EXPECT_EQ(walked, std::set<LevelTile*>(inPanel.begin(), inPanel.end()));
  for (LevelTile* tile : inPanel)
    EXPECT_TRUE(tile->object().getComponent<Button>()->calls("SwitchScene.ChangeScene(" +
                                                             std::to_string(tile->scene) + ")"))
        << tile->object().path();
}

// Each level's next button, the moment it shows, records that level and no other; the car
// drive, which has none, at the end of its drive.
TEST_F(LevelProgressTest, ALevelIsRecordedFinishedWhenItsNextButtonShows) {
  for (int scene : {2, 3, 5, 6, 7, 8, 9, 10, 11}) {
    SCOPED_TRACE("scene " + std::to_string(scene));
    clearStore();
    go(scene);
    runtime().runFrames(2);
    EXPECT_FALSE(store().hasKey("Done " + std::to_string(scene))) << "not before it is done";
    world().find("Canvas/Next")->setActive(true);
    runtime().frame();
    EXPECT_EQ(store().values(), done({scene}));
  }
}

TEST_F(LevelProgressTest, TheCarDriveIsFinishedWhenItsDriveEnds) {
  go(4);
  runtime().runSeconds(5.5);
  EXPECT_FALSE(store().hasKey("Done 4"));
  runtime().runSeconds(1);
  EXPECT_EQ(store().getInt("Done 4"), 1);
}

}  // namespace
}  // namespace hw
