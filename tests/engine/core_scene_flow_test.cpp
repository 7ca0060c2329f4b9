// Scene loads: deferred requests, replacement, persistence, templates and failed loads.
#include <gtest/gtest.h>

#include "engine/scene/scene_files.h"
#include "support/log_capture.h"
#include "support/recorder.h"

namespace hw {
namespace {

using test::journal;
using test::Recorder;

// Each test gets its own world, whose loader reads scenes by build index from the core fixture
// folder. Tests ask for a scene with loadScene and then run a frame to make the load happen.
class SceneFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::registerType();
    // With updates recorded, a live scene would add entries on each frame. Other.start could then
    // not be the last entry after a switch, nor could the journal stay empty across failed loads.
    Recorder::recordUpdates = false;
    journal().clear();
    // A fatal failure here ends SetUp before the loader is set, and the test body is skipped.
    ASSERT_TRUE(scenes.readBuildList().empty());
    world.setSceneLoader([this](World& w, int i) { return scenes.load(w, i); });
  }
  void frame() { world.frame(1 / 60.f); }

  // Declared before world so that it is destroyed after it: the loader held by world reaches
  // scenes through this.
  SceneFiles scenes{Content(HW_SOURCE_DIR "/tests/fixtures/core")};
  World world;
};

TEST_F(SceneFlow, RequestTakesEffectNextFrameAndTheLastRequestWins) {
  test::LogCapture log;
  world.loadScene(0);
  // The index is still -1, since loadScene alone loads nothing.
  EXPECT_EQ(world.sceneIndex(), -1);
  frame();
  EXPECT_EQ(world.sceneIndex(), 0);
  EXPECT_TRUE(log.has("scene loaded: 0 first"));

  world.loadScene(0);
  world.loadScene(1);
  EXPECT_NE(world.find("Stage"), nullptr) << "the current scene stays until the next frame";
  frame();
  EXPECT_EQ(world.sceneIndex(), 1);
  EXPECT_EQ(world.find("Stage"), nullptr);
  EXPECT_NE(world.find("Other"), nullptr);
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "scene loaded: 0 first"), 1)
      << "the replaced request for scene 0 never loaded";
}

TEST_F(SceneFlow, TemplatesReferencesAndOverridesAreBuilt) {
  world.loadScene(0);
  frame();
  Object* slot1 = world.find("Stage/Slot1");
  ASSERT_NE(slot1, nullptr);
  EXPECT_EQ(slot1->localScale(), (Vec3{2, 2, 2}));
  EXPECT_EQ(slot1->localPosition().x, 100);
  EXPECT_FALSE(world.find("Stage/Slot1/Item")->activeSelf());
  EXPECT_TRUE(world.find("Stage/Slot0/Item")->activeInHierarchy());
  EXPECT_EQ(world.find("Stage")->getComponent<Recorder>()->other.get(),
            world.find("Stage/Slot1/Item"));
  EXPECT_EQ(slot1->getComponent<Recorder>()->other.get(), world.find("Stage/Slot1/Item"))
      << "./ is relative to the template's own object";
  EXPECT_EQ(world.find("Stage/Slot0/Item")->getComponent<Recorder>()->other.get(),
            world.find("Stage/Slot0"));
  EXPECT_EQ(world.findWithTag("Item"), world.find("Stage/Slot0/Item"));
}

TEST_F(SceneFlow, PersistentObjectsSurviveAndTheRestIsDestroyedBeforeTheNewSceneWakes) {
  world.loadScene(0);
  frame();
  // Handles rather than raw pointers, because they turn null when their target is destroyed and so
  // can still be tested after the switch.
  Handle<Object> keeper = world.find("Keeper");
  Handle<Object> stage = world.find("Stage");
  world.dontDestroyOnLoad(keeper.get());
  journal().clear();
  world.loadScene(1);
  frame();
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(stage);
  // Stops the test here if nothing was recorded, as back() on an empty vector is undefined.
  ASSERT_FALSE(journal().empty());
  EXPECT_EQ(journal().back(), "Other.start");
  auto otherAwake = std::find(journal().begin(), journal().end(), "Other.awake");
  auto stageDestroy = std::find(journal().begin(), journal().end(), "Stage.destroy");
  // If Stage.destroy were missing, find would return end(), which is not less than any position,
  // so the check would fail.
  EXPECT_LT(stageDestroy, otherAwake);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "Keeper.destroy"), 0);
}

TEST_F(SceneFlow, FailedLoadsKeepTheCurrentScene) {
  test::LogCapture log(true);
  world.loadScene(1);
  frame();
  // Drops the hooks of scene 1's own load, so the empty journal at the end covers both refused
  // loads.
  journal().clear();
  world.loadScene(7);
  frame();
  EXPECT_EQ(world.sceneIndex(), 1);
  EXPECT_TRUE(log.hasErrorContaining("scene 7 is not in the build list"));
  // Unlike 7, index 2 gets as far as a scene file, and fails on a reference that names no object.
  world.loadScene(2);
  frame();
  EXPECT_EQ(world.sceneIndex(), 1);
  EXPECT_NE(world.find("Other"), nullptr);
  EXPECT_TRUE(log.hasErrorContaining(
      "scenes/broken.yaml:6: Bad/Recorder.other: no object 'Nowhere/To/Be/Found'"));
  EXPECT_TRUE(journal().empty()) << "no hook of the refused scene may have run";
}

TEST_F(SceneFlow, CheckValidatesWithoutTouchingTheLiveWorld) {
  auto errors = scenes.checkAll();
  ASSERT_EQ(errors.size(), 1u);
  // The same line that the failed load of scene 2 reports in broken.yaml, here found without a
  // loadScene or a frame.
  EXPECT_EQ(errors[0].line, 6);
  EXPECT_EQ(world.objectCount(), 0u);
  EXPECT_TRUE(journal().empty());
}

}  // namespace
}  // namespace hw
