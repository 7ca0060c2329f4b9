// The real bedroom and living-room scenes as authored: the tray in the order of the rules,
// each item the only one naming its target, the names the rules look for, the first slot
// alone usable, the targets hidden and tinted, and no item touching its target in the tray.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/decor/rotate_tween_helper.h"
#include "game/interaction/drag.h"
#include "game/levels/rooms/bedroom.h"
#include "game/levels/rooms/living_room.h"
#include "game/shell/shell_statics.h"
#include "support/real_scene.h"

namespace hw {
namespace {

// Checks the bedroom and the living room with one test body, run once per row of kScenes. A row
// gives the scene to boot, the name rules its tray must follow and the call its next button must
// make. The fixture hides which manager the level has, so the test can walk slots and rules in
// step, going from slot to item to the target the item names. Nothing is dragged: the checks read
// the scene as it stands after its first frame.
struct RoomScene {
  const char* name;
  int index;
  std::span<const room::NameRule> rules;
  const char* nextCall;
};

const RoomScene kScenes[] = {
    {"Bedroom", 7, BedroomManager::kRules, "BedroomManager.NextScene1"},
    {"LivingRoom", 9, LivingManager::kRules, "LivingManager.NextScene"},
};

class RoomSceneTest : public testing::TestWithParam<RoomScene> {
 protected:
  // Clears the statics left by the previous row's run before the test boots its own scene.
  RoomSceneTest() : runtime_(test::testConfig()) { resetShellStatics(); }
  World& world() { return runtime_.world(); }
  // The manager's Buttons, next and counter, whichever level this is.
  const std::vector<Handle<Object>>& slots() {
    // Each scene has one of the two managers, so when no BedroomManager is found the LivingManager
    // is taken for granted. The reference points into that manager and lasts only as long as its
    // scene.
    if (auto* m = world().findComponent<BedroomManager>(true)) return m->Buttons;
    return world().findComponent<LivingManager>(true)->Buttons;
  }
  Object* next() {
    if (auto* m = world().findComponent<BedroomManager>(true)) return m->next.get();
    return world().findComponent<LivingManager>(true)->next.get();
  }
  bool isTarget(const Object& o) {
    return o.getComponent<BedroomCollision>() || o.getComponent<LivingCollision>();
  }

  Runtime runtime_;
};

TEST_P(RoomSceneTest, TheTrayFollowsTheRulesAndOnlyItsFirstSlotIsUsable) {
  const RoomScene& scene = GetParam();
  ASSERT_TRUE(runtime_.boot(scene.index));
  runtime_.frame();
  ASSERT_EQ(world().sceneIndex(), scene.index);
  // Equal sizes are required before the loop, which uses the same k to index both slots and rules.
  ASSERT_EQ(slots().size(), scene.rules.size());

  std::map<const Object*, int> namedBy;  // target → how many items name it
  for (std::size_t k = 0; k < slots().size(); ++k) {
    SCOPED_TRACE(std::string(scene.name) + " slot " + std::to_string(k));
    const room::NameRule& rule = scene.rules[k];
    Object* slot = slots()[k].get();
    ASSERT_NE(slot, nullptr);
    Object* item = slot->child(0);
    ASSERT_NE(item, nullptr) << "a slot's first child is its item";
    Drag* drag = item->getComponent<Drag>();
    ASSERT_NE(drag, nullptr);
    Object* target = drag->ind.get();
    ASSERT_NE(target, nullptr);
    ++namedBy[target];

    EXPECT_NE(item->name().find(rule.itemWord), std::string::npos) << item->name();
    EXPECT_NE(target->name().find(rule.targetWord), std::string::npos) << target->name();
    // Names are matched by substring, so a target called "BedLamp" would answer to both "Bed" and
    // "Lamp". Steps tell the rules apart, and the target's own rule is skipped.
    for (const room::NameRule& other : scene.rules) {
      if (other.step == rule.step) continue;
      EXPECT_EQ(target->name().find(other.targetWord), std::string::npos)
          << target->name() << " would also run the rule of " << other.targetWord;
    }
    EXPECT_TRUE(isTarget(*target));
    auto* trigger = target->getComponent<BoxCollider2D>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger);
    ASSERT_NE(target->getComponent<Image>(), nullptr);
    // Opaque white leaves a sprite's colours unchanged, so a target that began with it would look
    // the same after a change to white.
    EXPECT_NE(target->getComponent<Image>()->color(), (Color{1, 1, 1, 1}))
        << "a placement must show: the target starts tinted";
    EXPECT_FALSE(target->activeSelf()) << "hidden until its item is held";

    auto* itemBox = item->getComponent<BoxCollider2D>();
    ASSERT_NE(itemBox, nullptr);
    // The boxes are compared directly, although the target is still hidden at this point.
    EXPECT_FALSE(test::overlap(test::boxOf(*itemBox), test::boxOf(*trigger)))
        << "picked up in its slot, the item would land at once";

    // True for slot 0 and false for the rest. The button, the item's collider and the slot's tween
    // must all agree with it, so a later slot can be neither pressed nor dragged early.
    bool current = k == 0;
    EXPECT_EQ(slot->getComponent<Button>()->interactable, current);
    EXPECT_EQ(itemBox->enabled(), current);
    ASSERT_NE(slot->getComponent<RotateTweenHelper>(), nullptr);
    EXPECT_EQ(slot->getComponent<RotateTweenHelper>()->enabled(), current);
  }
  // Two items naming one target would give it a count of 2. With no count above 1, there are as
  // many targets as slots.
  for (auto [target, count] : namedBy) EXPECT_EQ(count, 1) << target->name();

  ASSERT_NE(next(), nullptr);
  EXPECT_FALSE(next()->activeSelf());
  std::vector<Button*> bound;
  // The next object was just checked to be hidden, so inactive children have to be included or its
  // button would be missed.
  next()->getComponentsInChildren<Button>(bound, /*includeInactive=*/true);
  EXPECT_TRUE(
      std::any_of(bound.begin(), bound.end(), [&](Button* b) { return b->calls(scene.nextCall); }))
      << "the next button calls " << scene.nextCall;
}

// The row's name becomes the test's suffix, such as Bedroom, so it must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Scenes, RoomSceneTest, testing::ValuesIn(kScenes),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hw
