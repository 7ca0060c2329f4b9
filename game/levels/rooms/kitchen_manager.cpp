// The kitchen's manager: page slides, the placement count and the next handlers.
#include "game/levels/rooms/kitchen_manager.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/scene/registry.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/interaction/kitchen_drag.h"
#include "game/levels/rooms/room_level.h"

namespace hw {
namespace {

// Slides the level's pages, counts placed items and ends the level. An arrow press enters at
// Movenext, which either starts two tweens or parks the press in waitingMove_ for update to
// replay. The incoming page's tween ends in pageArrived, which sets the second page's colliders
// and the arrows. Placements arrive separately through finishStep. Both paths write the next
// arrow's interactable flag, so a change to one must allow for the other.
Object* page(const std::vector<Handle<Object>>& pages, int i) {
  return i >= 0 && i < static_cast<int>(pages.size()) ? pages[i].get() : nullptr;
}

// Disables the arrow's Image and leaves its object and Button as they are.
void hideArrow(Button& arrow) {
  if (Image* image = arrow.object().getComponent<Image>()) image->setEnabled(false);
}

}  // namespace

void KitchenManager::start() {
  level::reportLevelStart(world());
}

void KitchenManager::update() {
  if (waitingMove_ && !pieceInHand()) {
    // The press is copied out and cleared before the replay, because Movenext writes waitingMove_
    // itself when it has to wait.
    const bool moveNext = *waitingMove_;
    waitingMove_.reset();
    Movenext(moveNext);
  }
}

bool KitchenManager::pieceInHand() const {
  // Items that are inactive or disabled don't count, so a placed and hidden piece can't hold up a
  // slide.
  for (const KitchenDrag* item : world().findComponents<KitchenDrag>())
    if (item->isActiveAndEnabled() && (item->isColide || item->isReturning())) return true;
  return false;
}

void KitchenManager::Movenext(bool moveNext) {
  // A page that slid away while a piece was held or gliding home took the piece's way home
  // with it: the piece was lost off screen. The slide waits until the piece has settled.
  if (pieceInHand()) {
    // There is one slot, so a later press overwrites an earlier one. The page range is tested only
    // on replay.
    waitingMove_ = moveNext;
    return;
  }
  int to = moveNext ? counter + 1 : counter - 1;
  // With two pages, next from page 1 gives 2 and previous from page 0 gives -1; both return before
  // the sound and leave the arrows alone.
  if (moveNext ? to >= static_cast<int>(Scenes.size()) : to < 0) return;
  Object* leaving = page(Scenes, counter);
  Object* coming = page(Scenes, to);
  level::playSound("Clicked");
  next->interactable = false;
  previous->interactable = false;
  if (leaving)
    tween::moveLocalX(*leaving, moveNext ? kPageOffset : -kPageOffset, kSlideSeconds)
        .ease(Ease::Linear);
  if (coming) {
    Handle<KitchenManager> self = this;
    tween::moveLocalX(*coming, 0, kSlideSeconds).ease(Ease::Linear).onComplete([self, moveNext] {
      if (self) self->pageArrived(moveNext);
    });
  }
  // Changes while the tweens still run, so pageArrived tests the new page.
  counter = to;
}

// Moving from page 0 to 1 turns Img1's colliders on, previous on and next off, as counter is
// kLastPage. Moving back turns Img1 off, next on and previous off. Img2 is not touched.
void KitchenManager::pageArrived(bool movedNext) {
  setCollidersEnabled(Img1, movedNext);
  next->interactable = true;
  previous->interactable = true;
  if (movedNext)
    next->interactable = counter != kLastPage;
  else
    previous->interactable = counter != 0;
}

void KitchenManager::finishStep() {
  CompleteCounter += 1;
  // Both tests are for equality, so placements 1 to 4 change only the count, the fifth unlocks the
  // arrow and the tenth ends the level.
  if (CompleteCounter == kUnlockCount) next->interactable = true;
  if (CompleteCounter == kCompleteCount) {
    level::playSound("Complete");
    if (ParticleSystem* ribbons = Ribbons.get()) ribbons->play();
    CompleteCounter = 0;
    Next->setActive(true);
    hideArrow(*next);
    hideArrow(*previous);
    Bar->setActive(false);
  }
}

void KitchenManager::NextScene() {
  level::nextThroughLoading(world(), kNextSceneInd);
}

void KitchenManager::NextScene2() {
  level::nextThroughLoading(world(), kNextSceneInd2);
}

void KitchenManager::setCollidersEnabled(const std::vector<Handle<Object>>& items, bool enabled) {
  for (const Handle<Object>& item : items)
    if (item)
      if (Collider* collider = item->getComponent<Collider>()) collider->setEnabled(enabled);
}

// Field names are case-sensitive: "Next" is the next-level object, "next" the page arrow.
void registerKitchenManager(Registry& r) {
  r.add<KitchenManager>("KitchenManager")
      .field("counter", &KitchenManager::counter)
      .field("Next", &KitchenManager::Next)
      .field("Bar", &KitchenManager::Bar)
      .field("next", &KitchenManager::next)
      .field("previous", &KitchenManager::previous)
      .field("Scenes", &KitchenManager::Scenes)
      .field("Img1", &KitchenManager::Img1)
      .field("Img2", &KitchenManager::Img2)
      .field("CompleteCounter", &KitchenManager::CompleteCounter)
      .field("Ribbons", &KitchenManager::Ribbons)
      .field("FireWorks", &KitchenManager::FireWorks)
      .method("Movenext", &KitchenManager::Movenext)
      .method("NextScene", &KitchenManager::NextScene)
      .method("NextScene2", &KitchenManager::NextScene2);
}

}  // namespace hw
