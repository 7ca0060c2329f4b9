// The real house-front and kitchen scenes as authored: every piece the only one naming its
// target, the house's names as its rules read them and its popups as its thresholds count
// them, the targets tinted and out of reach of the pieces at rest, the starting state of the
// step buttons, popups, pages and arrows, and the next buttons' calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/decor/scale_tween_helper.h"
#include "game/interaction/drag.h"
#include "game/interaction/kitchen_drag.h"
#include "game/levels/rooms/house_collision.h"
#include "game/levels/rooms/house_manager.h"
#include "game/levels/rooms/kitchen_collision.h"
#include "game/levels/rooms/kitchen_manager.h"
#include "support/real_scene.h"

namespace hw {
namespace {

// Scene indices given to boot(); each test loads one of the two before it reads anything.
constexpr int kHouseScene = 5;
constexpr int kKitchenScene = 8;

// Case-sensitive, and the word may sit anywhere in the name. An empty word would match every name,
// so the name checks below mean something only while the rules' words have text.
bool contains(const std::string& name, std::string_view word) {
  return name.find(word) != std::string::npos;
}

// Shared by both tests: each boots its own scene, walks the pieces and passes every piece's target
// to expectTarget together with the box of the piece that names it.
class RealScene : public test::RealScene {
 protected:
  // Common to both levels' targets: a trigger box and an image in a silhouette tint that the
  // placement will show turning white, out of reach of its piece at rest.
  void expectTarget(const Object& target, const BoxCollider2D& pieceBox) {
    // A failed ASSERT here returns from this helper only. The calling test carries on with its
    // next piece, so one broken target doesn't hide the results for the others.
    auto* trigger = target.getComponent<BoxCollider2D>();
    ASSERT_NE(trigger, nullptr) << target.name();
    EXPECT_TRUE(trigger->isTrigger) << target.name();
    ASSERT_NE(target.getComponent<Image>(), nullptr) << target.name();
    // Only opaque white fails. Any other colour passes, since the placement's turn to white would
    // then still change something.
    EXPECT_NE(target.getComponent<Image>()->color(), (Color{1, 1, 1, 1})) << target.name();
    EXPECT_FALSE(target.activeSelf()) << target.name() << ": hidden until its piece is held";
    // Both boxes are measured where the scene places them, with the target still hidden and, in
    // the house, the popup around it still closed.
    EXPECT_FALSE(test::overlap(test::boxOf(pieceBox), test::boxOf(*trigger)))
        << target.name() << ": picked up where it rests, its piece would land at once";
  }
};

TEST_F(RealScene, TheHouseFrontsPopupsHoldEachStepsCountOfPiecesForItsRule) {
  ASSERT_TRUE(boot(kHouseScene));
  HouseManager* manager = world().findComponent<HouseManager>(true);
  ASSERT_NE(manager, nullptr);
  // The loop below uses one index k for PopUps, Buttons, kRules and kThresholds, so both sizes
  // must be settled first; a shorter list would be read past its end.
  ASSERT_EQ(manager->PopUps.size(), 6u);
  ASSERT_EQ(manager->Buttons.size(), 6u);
  // Declared outside the loop on purpose: a target named from two different popups has to add up
  // to 2.
  std::map<const Object*, int> namedBy;
  for (int k = 0; k < 6; ++k) {
    const room::NameRule& rule = HouseCollision::kRules[k];
    SCOPED_TRACE(std::string("step ") + std::string(rule.itemWord));
    Object* popup = manager->PopUps[k].get();
    Object* button = manager->Buttons[k].get();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(popup->activeSelf()) << "every popup starts closed";
    EXPECT_EQ(button->getComponent<Button>()->interactable, k == 0);
    ASSERT_NE(button->getComponent<ScaleTweenHelper>(), nullptr);
    EXPECT_EQ(button->getComponent<ScaleTweenHelper>()->enabled(), k == 0);
    // The argument is part of the match: the button at index 3 must call
    // HouseManager.PopupOpen(3), so two buttons wired the wrong way round both fail.
    EXPECT_TRUE(
        button->getComponent<Button>()->calls("HouseManager.PopupOpen(" + std::to_string(k) + ")"));

    std::vector<Drag*> pieces;
    // The popup is closed at this point, so the search has to take in inactive objects to find its
    // pieces.
    popup->getComponentsInChildren<Drag>(pieces, /*includeInactive=*/true);
    EXPECT_EQ(static_cast<int>(pieces.size()), HouseManager::kThresholds[k])
        << "a popup holds exactly the pieces its step needs";
    // Starts afresh for each popup and is keyed by the direct parent, unlike namedBy, which runs
    // over all six steps.
    std::map<const Object*, int> perParent;
    for (Drag* drag : pieces) {
      Object& piece = drag->object();
      Object* target = drag->ind.get();
      ASSERT_NE(target, nullptr) << piece.name();
      ++namedBy[target];
      ++perParent[piece.parent()];
      EXPECT_TRUE(contains(piece.name(), rule.itemWord)) << piece.name();
      EXPECT_TRUE(contains(target->name(), rule.targetWord)) << target->name();
      // A pair counts for a rule only when both words match. Sharing one word with another step is
      // therefore allowed; sharing the item word and the target word is what fails.
      for (const room::NameRule& other : HouseCollision::kRules) {
        if (other.step == rule.step) continue;
        EXPECT_FALSE(contains(piece.name(), other.itemWord) &&
                     contains(target->name(), other.targetWord))
            << piece.name() << " on " << target->name() << " would also count for "
            << other.itemWord;
      }
      EXPECT_NE(target->getComponent<HouseCollision>(), nullptr) << target->name();
      auto* box = piece.getComponent<BoxCollider2D>();
      ASSERT_NE(box, nullptr) << piece.name();
      EXPECT_TRUE(box->enabled()) << piece.name() << ": reachable once its popup opens";
      expectTarget(*target, *box);
    }
    for (auto [parent, count] : perParent)
      EXPECT_EQ(count, 1) << parent->name() << ": placing one piece would hide the others";
  }
  // Judged only after the last popup, when every piece has added its target.
  for (auto [target, count] : namedBy) EXPECT_EQ(count, 1) << target->name();
  ASSERT_NE(manager->next.get(), nullptr);
  EXPECT_FALSE(manager->next->activeSelf());
  EXPECT_TRUE(test::anyButtonCalls(*manager->next, "HouseManager.NextScene2"));
}

TEST_F(RealScene, TheKitchensTwoPagesStartWithOnlyTheFirstPagesThingsUsable) {
  ASSERT_TRUE(boot(kKitchenScene));
  KitchenManager* manager = world().findComponent<KitchenManager>(true);
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->Scenes.size(), 2u);
  // The order of Scenes matters: index 0 is the page in view at x 0, and the loop below picks
  // pages by the same index.
  EXPECT_FLOAT_EQ(manager->Scenes[0]->localPosition().x, 0);
  EXPECT_FLOAT_EQ(manager->Scenes[1]->localPosition().x, -KitchenManager::kPageOffset);
  // Lower-case next and previous are the arrows between the pages, and both start off. Capital
  // Next, checked at the end, is a separate object that calls NextScene2.
  EXPECT_FALSE(manager->next->interactable);
  EXPECT_FALSE(manager->previous->interactable);
  EXPECT_TRUE(manager->next->calls("KitchenManager.Movenext(true)"));
  EXPECT_TRUE(manager->previous->calls("KitchenManager.Movenext(false)"));
  EXPECT_TRUE(manager->Bar->activeSelf());

  // Img2 is the first page's things, Img1 the second's: five each, ten in all.
  std::map<const Object*, int> namedBy;
  // Each row ties a list to its page index and to whether its colliders start on. The list numbers
  // run against the page order, so Img2 goes with Scenes[0].
  for (auto [list, page, usable] :
       {std::tuple{&manager->Img2, 0, true}, std::tuple{&manager->Img1, 1, false}}) {
    std::vector<KitchenDrag*> onPage;
    manager->Scenes[page]->getComponentsInChildren<KitchenDrag>(onPage, true);
    ASSERT_EQ(list->size(), 5u);
    ASSERT_EQ(onPage.size(), 5u);
    for (const Handle<Object>& thing : *list) {
      SCOPED_TRACE(thing->path());
      KitchenDrag* drag = thing->getComponent<KitchenDrag>();
      ASSERT_NE(drag, nullptr);
      // Compares component pointers, so a thing listed for one page but placed under the other
      // fails even though both counts are still five.
      EXPECT_NE(std::find(onPage.begin(), onPage.end(), drag), onPage.end()) << "on its page";
      auto* box = thing->getComponent<BoxCollider2D>();
      ASSERT_NE(box, nullptr);
      // Unlike the house's pieces, which are all enabled behind closed popups, the second page's
      // things start with their colliders off.
      EXPECT_EQ(box->enabled(), usable);
      Object* target = drag->ind.get();
      ASSERT_NE(target, nullptr);
      ++namedBy[target];
      EXPECT_TRUE(target->isDescendantOf(manager->Scenes[page].get()))
          << "its target is on its page";
      EXPECT_NE(target->getComponent<KitchenCollision>(), nullptr);
      expectTarget(*target, *box);
      // The search starts at the thing's parent and finds the thing itself, so 1 is the lowest
      // possible count; 2 means a neighbour shares that parent.
      std::vector<KitchenDrag*> underParent;
      thing->parent()->getComponentsInChildren<KitchenDrag>(underParent, true);
      EXPECT_EQ(underParent.size(), 1u) << "placing it would hide the others under its parent";
    }
  }
  // Two lists of five give ten entries. If two things shared a target, or one thing were listed
  // twice, the map would hold 9 keys and this would fail.
  EXPECT_EQ(namedBy.size(), 10u) << "each thing names a target of its own";
  ASSERT_NE(manager->Next.get(), nullptr);
  EXPECT_FALSE(manager->Next->activeSelf());
  EXPECT_TRUE(test::anyButtonCalls(*manager->Next, "KitchenManager.NextScene2"));
}

}  // namespace
}  // namespace hw
