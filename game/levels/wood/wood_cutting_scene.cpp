// The tree-cutting controller: the tree, loading, departure, road and factory phases.
//
//   moves with named completion ... MoveItemX, MoveItemX_Y, move
//   tree phase .................... TreeCuttingComplete, offerTree, DiactivateCutter
//   loading ....................... ActivateLogCollider, PlaceLogInTruck, scrollForest
//   departure, road, exit ......... MoveTruckOut, ActivateFadder, NextBtnClicked
//   factory ....................... LogCuttingMachineWorking
#include "game/levels/wood/wood_cutting_scene.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/device/store.h"
#include "engine/fx/animator.h"
#include "engine/fx/fx_system.h"
#include "engine/fx/particle_system.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/scene/registry.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/audio/audio_manager.h"
#include "game/interaction/idle_hint.h"
#include "game/levels/wood/collision_handler_s1.h"
#include "game/levels/wood/drag_s1.h"
#include "game/shell/level_flow.h"

namespace hw {
namespace {

// Runs the level as a chain in which the end of a tween, or a call by method name, starts the next
// phase. Cutting counts treeCounter up; loading counts it down again to pick logs while
// treeLogCounter counts up through the truck's slots. faderCount then decides what the opaque
// cover hides: first the change to the road, then the way out to the next scene. update() does the
// continuous motion, switched by moveTruck, rotateTyre and moveBelt, which the phases set and
// clear. A missing object that a phase depends on is mostly logged, and the chain stops there.
constexpr float kChainsawHome = 500;
constexpr float kChainsawExit = 6000;
constexpr float kTruckStop = 550;
constexpr float kTruckArriveSeconds = 4;
constexpr float kTyreSpeed = 6;
constexpr float kScrollSeconds = 2;
// Local x of bg at its three stops: cutting goes from the first to -1000 and -2200, loading comes
// back through -1000 to 0.
constexpr float kScrollSecond = -1000, kScrollThird = -2200, kScrollFirst = 0;
constexpr float kLoadScale = 0.6f;
constexpr float kLoadSeconds = 0.5f;
// An index among the truck's children, so their order in the scene matters.
constexpr std::size_t kTailgateChild = 8;
constexpr float kTailgateClosedY = 81.3f;
constexpr float kFadeSeconds = 2, kFirstFadeWait = 2, kFadeBackWait = 0.5f;
constexpr Vec3 kRoadStart{-1600, -280, 0};
constexpr float kRoadSeconds = 8;
constexpr float kMachineSlideIn = -500;
constexpr float kMachineCutX = 350, kMachineCutSeconds = 0.5f;
constexpr int kPieces = 4;
constexpr float kPieceOut = 1600, kPieceSeconds = 3;
constexpr float kBeltEnd = 2272;

// Gives null for an index out of range as well as for an empty handle, so callers need a single
// test.
template <class T>
T* at(const std::vector<Handle<T>>& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) ? list[i].get() : nullptr;
}

void setCollider(Object& o, bool enabled) {
  if (Collider* collider = o.getComponent<Collider>()) collider->setEnabled(enabled);
}

}  // namespace

void WoodCuttingScene::awake() {
  const FxSystem* fx = world().system<FxSystem>();
  // The same seed and object path give the same run of random effects; without an FxSystem the
  // seed is 1.
  random_.reseed(mixSeed(fx ? fx->seed() : 1, object().path()));
}

void WoodCuttingScene::start() {
  // Starts from the current count, so presses made before this level are not answered as new.
  pressesSeen_ = world().service<InputSystem>().presses();
  if (Object* saw = woodCutter.get()) MoveItemX(*saw, kChainsawHome, 1, 0, true, "");
  level::playSound("ChainSawIdle");
  PlayRandomParticle();
  showHintAfterWrongMoves();
  pointHint();
}

void WoodCuttingScene::update() {
  const InputSystem& input = world().service<InputSystem>();
  const bool pressed = input.presses() != pressesSeen_;
  // Updated before the popup test, so a press made while the popup is open is not answered once it
  // closes.
  pressesSeen_ = input.presses();
  // Holds back the truck, tyre and belt steps below; tweens already running do not pass through
  // this return.
  if (Object* popup = settingPopup.get(); popup && popup->activeInHierarchy()) return;
  if (pressed) answerLockedLog(input.pointerWorld().xy());
  const float dt = world().time().deltaTime;
  if (Object* t = truck.get(); moveTruck && t) {
    Vec3 p = t->position();
    // Speed is per second: 300 at a frame of 0.02 s moves the truck by 6.
    tmpTruckPos = {p.x + truckSpeed * dt, p.y};
    t->setPosition({tmpTruckPos.x, tmpTruckPos.y, 0});
  }
  if (rotateTyre)
    for (int i = 0; i < 2; ++i)
      if (Object* tyre = at(truckTyre, i)) {
        Vec3 r = tyre->localRotation();
        tyre->setLocalRotation({r.x, r.y, r.z + tyreRotationSpeed});
      }
  if (moveBelt)
    for (Object* piece : {belt1.get(), belt2.get()}) {
      if (!piece) continue;
      Vec3 local = piece->localPosition();
      // The end is tested in local x though the step is made in world x. A piece at 2270 that
      // steps to 2275 is put back to -2272 on the next update, and the overshoot is dropped.
      if (local.x < kBeltEnd) {
        Vec3 p = piece->position();
        piece->setPosition({p.x + beltSpeed * dt, p.y, 0});
      } else {
        piece->setLocalPosition({-kBeltEnd, local.y, 0});
      }
    }
}

// ---- moves with named completion ----

void WoodCuttingScene::MoveItemX(Object& tempObj, float posX, float tempTime, float deley,
                                 bool colliderStatus, const std::string& completeMethod) {
  move(tempObj, {posX, 0, 0}, true, tempTime, deley, colliderStatus, completeMethod);
}

void WoodCuttingScene::MoveItemX_Y(Object& tempObj, Vec2 tempPos, float tempTime, float deley,
                                   bool colliderStatus, const std::string& completeMethod) {
  move(tempObj, {tempPos.x, tempPos.y, 0}, false, tempTime, deley, colliderStatus, completeMethod);
}

// The collider is set when the move ends, and the named method follows kNamedCallDelay later, so
// it finds the collider already in its final state. An empty name means no call.
void WoodCuttingScene::move(Object& tempObj, Vec3 to, bool xOnly, float tempTime, float deley,
                            bool colliderStatus, const std::string& completeMethod) {
  Tween t =
      xOnly ? tween::moveLocalX(tempObj, to.x, tempTime) : tween::moveLocal(tempObj, to, tempTime);
  // Handles, since the scene or the moved object may be gone by the time the delay and tween are
  // over.
  Handle<WoodCuttingScene> self = this;
  Handle<Object> moved = &tempObj;
  t.delay(deley).onComplete([self, moved, colliderStatus, completeMethod] {
    if (moved) setCollider(*moved, colliderStatus);
    if (self && !completeMethod.empty())
      self->world().invoke(self.get(), completeMethod, kNamedCallDelay);
  });
}

// ---- tree phase ----

void WoodCuttingScene::offerTree(int i) {
  Collider* tree = at(treeCollider, i);
  if (!tree) return error("no tree " + std::to_string(i) + " in treeCollider");
  const auto* handler = tree->object().getComponent<CollisionHandler_S1>();
  Drag_S1* saw = woodCutter ? woodCutter->getComponent<Drag_S1>() : nullptr;
  // The saw's hint must follow the tree on offer, so it is pointed at this tree's own chainsaw
  // image each time.
  if (handler && saw) saw->myIndicator = handler->myWoodCutter;
  tree->setEnabled(true);
  pointHint();
}

void WoodCuttingScene::TreeCuttingComplete() {
  treeCounter += 1;
  level::stopSound("ChainSawWorking");
  // The counts 4 and 2 are tested before the list size, which would otherwise catch them and offer
  // a tree before the forest has scrolled. With six trees, counts 1, 3 and 5 offer the next tree
  // at once, while 2 and 4 scroll first.
  if (treeCounter == 4) {
    scrollForest(kScrollThird, false, &WoodCuttingScene::offerTreeAfterScroll);
  } else if (treeCounter == 2) {
    scrollForest(kScrollSecond, false, &WoodCuttingScene::offerTreeAfterScroll);
  } else if (treeCounter < static_cast<int>(treeCollider.size())) {
    offerTree(treeCounter);
    if (woodCutter) setCollider(*woodCutter, true);
  }
  // A separate test, not another branch: the last count has no tree to offer and starts the
  // loading phase instead.
  if (treeCounter == kTrees) {
    if (Object* saw = woodCutter.get()) {
      // Off for the whole exit: a touch would stop it short and strand the chainsaw where it
      // could reach the truck.
      setCollider(*saw, false);
      MoveItemX(*saw, kChainsawExit, 1, 0, false, "DiactivateCutter");
    }
    if (Object* t = truck.get()) {
      t->setActive(true);
      rotateTyre = true;
      tyreRotationSpeed = kTyreSpeed;
      MoveItemX(*t, kTruckStop, kTruckArriveSeconds, 0, true, "ActivateLogCollider");
    } else {
      error("no truck");
    }
    level::playSound("Truck");
    // Timed to the truck's arrival: the tyres turn for the same 4 s as its move.
    world().invoke(this, "StopTyre", kTruckArriveSeconds);
    // No log is on offer yet, so this clears the hand until ActivateLogCollider points it again.
    pointHint();
  }
  PlayRandomParticle();
}

// The form without arguments that scrollForest can call; treeCounter is read when the scroll ends.
void WoodCuttingScene::offerTreeAfterScroll() {
  offerTree(treeCounter);
}

// `then` carries the level on, so it runs after the 2 s scroll and not at all without a bg.
// turnTyres is for loading, when the truck should seem to drive while the forest moves past.
void WoodCuttingScene::scrollForest(float x, bool turnTyres, void (WoodCuttingScene::*then)()) {
  if (!bg) return error("no bg to scroll");
  if (turnTyres) rotateTyre = true;
  Handle<WoodCuttingScene> self = this;
  tween::moveLocalX(*bg, x, kScrollSeconds).ease(Ease::Linear).onComplete([self, turnTyres, then] {
    if (!self) return;
    if (turnTyres) self->rotateTyre = false;
    (self.get()->*then)();
  });
}

void WoodCuttingScene::StopTyre() {
  rotateTyre = false;
}

void WoodCuttingScene::DiactivateCutter() {
  if (Object* saw = woodCutter.get()) saw->setActive(false);
  // All trees are down by now, so their handlers go and the trees react to no further contact.
  for (const Handle<Collider>& tree : treeCollider)
    if (tree)
      if (auto* handler = tree->object().getComponent<CollisionHandler_S1>())
        world().destroy(handler);
}

// ---- loading ----

void WoodCuttingScene::ActivateLogCollider() {
  // Counts back down, so the last tree's log is loaded first: with six trees, 6 becomes 5 and log
  // 5 is offered for truck slot 0, then log 4 for slot 1. Going below 0 finds no log and is logged
  // as an error.
  treeCounter -= 1;
  Collider* log = at(cutLogCollider, treeCounter);
  if (!log) return error("no cut log " + std::to_string(treeCounter) + " in cutLogCollider");
  // Must come before pointHint(), which shows the hand just for a log whose collider is on.
  log->setEnabled(true);
  Object& logObject = log->object();
  if (auto* animator = logObject.getComponent<Animator>()) animator->play();
  // Keeps the world position, so the log does not jump when it changes parent.
  if (Object* parent = logParent.get()) logObject.setParent(parent, true);
  if (auto* drag = logObject.getComponent<Drag_S1>())
    drag->myIndicator = at(truckLogs, treeLogCounter);
  pointHint();
}

void WoodCuttingScene::PlaceLogInTruck(Object& tempLog) {
  Object* slot = at(truckLogs, treeLogCounter);
  if (!slot) return error("no truck slot " + std::to_string(treeLogCounter) + " in truckLogs");
  tween::scale(tempLog, {kLoadScale, kLoadScale, 0}, kLoadSeconds);
  pointHint();  // nothing to show until the next log is offered
  Handle<WoodCuttingScene> self = this;
  Handle<Object> log = &tempLog;
  // The slot's position is read once, here, so the truck has to stand still for the 0.5 s flight.
  tween::move(tempLog, slot->position(), kLoadSeconds).ease(Ease::Linear).onComplete([self, log] {
    if (!self) return;
    WoodCuttingScene& s = *self;
    // The flown log disappears in the same callback that shows the slot's own image, so the one
    // seems to become the other.
    if (log) log->setActive(false);
    if (Object* placed = at(s.truckLogs, s.treeLogCounter))
      if (auto* image = placed->getComponent<Image>()) image->setEnabled(true);
    s.treeLogCounter += 1;
    // Mirrors the cutting scrolls in reverse. With six slots, 2 loaded logs scroll to -1000, 4
    // scroll to 0, 6 send the truck off, and 1, 3 and 5 offer the next log at once.
    if (s.treeLogCounter == 4) {
      s.scrollForest(kScrollFirst, true, &WoodCuttingScene::ActivateLogCollider);
    } else if (s.treeLogCounter == 2) {
      s.scrollForest(kScrollSecond, true, &WoodCuttingScene::ActivateLogCollider);
    } else if (s.treeLogCounter >= static_cast<int>(s.truckLogs.size())) {
      s.MoveTruckOut();
    } else {
      s.ActivateLogCollider();
      s.PlayRandomParticle();
    }
  });
}

// ---- departure, road, exit ----

void WoodCuttingScene::MoveTruckOut() {
  Handle<WoodCuttingScene> self = this;
  // Shared by both ways out, so a truck without a tailgate still leaves.
  auto driveOff = [self] {
    if (!self) return;
    self->moveTruck = true;
    // The tyres now turn the opposite way from the arrival and the loading scrolls.
    self->tyreRotationSpeed = -kTyreSpeed;
    self->rotateTyre = true;
    self->ActivateFadder();
  };
  Object* tailgate = truck ? truck->child(kTailgateChild) : nullptr;
  if (!tailgate) {
    error("the truck has no child " + std::to_string(kTailgateChild) + " (its tailgate)");
    return driveOff();
  }
  tween::moveLocalY(*tailgate, kTailgateClosedY, 1).onComplete(driveOff);
}

void WoodCuttingScene::ActivateFadder() {
  // Counted before the fade, because the callbacks at its end choose their action by this number:
  // 1 comes from MoveTruckOut, 2 from the next button.
  faderCount += 1;
  Image* cover = fader.get();
  if (!cover) return error("no fader");
  cover->object().setActive(true);
  Handle<WoodCuttingScene> self = this;
  // The first fade waits 2 s while the truck drives off, so the cover is opaque after 4 s; the
  // second starts at once and takes 2 s.
  tween::fade(*cover, 1, kFadeSeconds)
      .delay(faderCount == 1 ? kFirstFadeWait : 0)
      .onComplete([self] {
        if (self) self->faderOpaque();
      });
}

void WoodCuttingScene::faderOpaque() {
  // Both flags go off before the scenery changes; the road branch turns them on again once the
  // truck is at its new start.
  moveTruck = false;
  rotateTyre = false;
  if (faderCount == 2) {
    if (truck) truck->setActive(false);
    if (roadScene) roadScene->setActive(false);
    // No click sound here, since NextBtnClicked has already played it.
    level::nextThroughLoading(world(), kNextScene, /*click=*/false);
  } else if (faderCount == 1) {
    if (bg) bg->setActive(false);
    if (roadScene) roadScene->setActive(true);
    if (truck) truck->setLocalPosition(kRoadStart);
    moveTruck = true;
    rotateTyre = true;
    // The road's timer is a tween of this empty object's own x.
    Handle<WoodCuttingScene> self = this;
    // Counted from the opaque cover: clearing it takes 0.5 s + 2 s, so the next button appears
    // about 5.5 s after the road is in full view.
    tween::moveLocalX(object(), 1, kRoadSeconds).onComplete([self] {
      if (self && self->nextBtn) self->nextBtn->setActive(true);
    });
  }
  if (Image* cover = fader.get()) {
    Handle<WoodCuttingScene> self = this;
    tween::fade(*cover, 0, kFadeSeconds).delay(kFadeBackWait).onComplete([self] {
      if (self) self->faderClear();
    });
  }
}

void WoodCuttingScene::faderClear() {
  // At alpha 0 the cover is still an active object; it is switched off until ActivateFadder needs
  // it again.
  if (fader) fader->object().setActive(false);
  if (faderCount == 2) slideInMachineLog();
  PlayRandomParticle();
}

void WoodCuttingScene::NextBtnClicked() {
  nextClickCounter += 1;
  // Hidden at once, so one showing of the button counts one click.
  if (nextBtn) nextBtn->setActive(false);
  // Silences everything before "Clicked" is played; the other way round the click would be cut off
  // too.
  if (AudioManager* player = AudioManager::instance.get()) player->KillAllSounds();
  level::playSound("Clicked");
  // The first click fades out towards the next scene; a second one goes to kReplayScene without a
  // fade.
  if (nextClickCounter == 2)
    level::nextThroughLoading(world(), kReplayScene, /*click=*/false);
  else if (nextClickCounter == 1)
    ActivateFadder();
}

void WoodCuttingScene::PlayRandomParticle() {
  Object* holder = particleObj.get();
  // Without children there is nothing to draw from, so it returns quietly; below this the count is
  // at least 1.
  if (!holder || holder->children().empty()) return;
  int i = random_.below(static_cast<int>(holder->children().size()));
  if (auto* effect = holder->child(i)->getComponent<ParticleSystem>())
    effect->play();
  else
    error("effect '" + holder->child(i)->path() + "' has no ParticleSystem");
}

// ---- factory ----

void WoodCuttingScene::slideInMachineLog() {
  Object* next = at(machineLogs, machineLogCounter);
  if (!next) return error("no machine log " + std::to_string(machineLogCounter));
  next->setActive(true);
  // The log's collider comes on when the 1 s slide ends.
  MoveItemX(*next, kMachineSlideIn, 1, 0, true, "");
}

void WoodCuttingScene::LogCuttingMachineWorking(Object& machineLog) {
  Handle<WoodCuttingScene> self = this;
  Handle<Object> log = &machineLog;
  tween::moveLocalX(machineLog, kMachineCutX, kMachineCutSeconds).onComplete([self, log] {
    if (!self || !log) return;
    level::playSound("ChainSawWorking");
    // Bounded by the real child count, so a log with fewer pieces is reported and still cut.
    const int pieces = std::min<int>(kPieces, static_cast<int>(log->children().size()));
    if (pieces < kPieces)
      self->error("machine log '" + log->path() + "' has " + std::to_string(pieces) +
                  " pieces, not " + std::to_string(kPieces));
    // With no piece there is no tween to end the cut, so the sound is stopped and the log finished
    // here.
    if (pieces == 0) {
      level::stopSound("ChainSawWorking");
      return self->finishMachineLog(*log);
    }
    for (int i = 0; i < pieces; ++i) {
      Object& piece = *log->child(i);
      if (auto* image = piece.getComponent<Image>()) image->setEnabled(true);
      // The index is the delay in seconds: four pieces set off at 0, 1, 2 and 3 s and travel for 3
      // s each.
      Tween t = tween::moveLocalX(piece, kPieceOut, kPieceSeconds).ease(Ease::Linear).delay(i);
      // Just the last piece carries the callbacks: the saw stops as it sets off, at 3 s, and the
      // log is finished when it arrives, at 6 s.
      if (i == pieces - 1)
        t.onStart([] { level::stopSound("ChainSawWorking"); }).onComplete([self, log] {
          if (self && log) self->finishMachineLog(*log);
        });
    }
  });
}

void WoodCuttingScene::finishMachineLog(Object& machineLog) {
  machineLog.setActive(false);
  PlayRandomParticle();
  // Raised before the size test, since slideInMachineLog picks the log by this counter.
  machineLogCounter += 1;
  if (machineLogCounter < static_cast<int>(machineLogs.size())) {
    slideInMachineLog();
    return;
  }
  moveBelt = false;
  // The result is stored before the panel shows; without a Store the panel still appears.
  if (Store* store = world().system<Store>()) store->setInt(kLevelKey, 1);
  if (levelCompletePanel) levelCompletePanel->setActive(true);
}

void WoodCuttingScene::error(const std::string& what) const {
  log::error("WoodCuttingScene on '" + object().path() + "': " + what);
}

// The method names are also used as strings: move() and invoke() look up "ActivateLogCollider",
// "DiactivateCutter" and "StopTyre", so a rename has to be made in both places.
void registerWoodCuttingScene(Registry& r) {
  r.add<WoodCuttingScene>("WoodCuttingScene")
      .field("bg", &WoodCuttingScene::bg)
      .field("roadScene", &WoodCuttingScene::roadScene)
      .field("fader", &WoodCuttingScene::fader)
      .field("woodCutter", &WoodCuttingScene::woodCutter)
      .field("treeCollider", &WoodCuttingScene::treeCollider)
      .field("cutLogCollider", &WoodCuttingScene::cutLogCollider)
      .field("treeCounter", &WoodCuttingScene::treeCounter)
      .field("logParent", &WoodCuttingScene::logParent)
      .field("truckLogs", &WoodCuttingScene::truckLogs)
      .field("treeLogCounter", &WoodCuttingScene::treeLogCounter)
      .field("machineLogs", &WoodCuttingScene::machineLogs)
      .field("machineLogCounter", &WoodCuttingScene::machineLogCounter)
      .field("belt1", &WoodCuttingScene::belt1)
      .field("belt2", &WoodCuttingScene::belt2)
      .field("beltSpeed", &WoodCuttingScene::beltSpeed)
      .field("truck", &WoodCuttingScene::truck)
      .field("truckTyre", &WoodCuttingScene::truckTyre)
      .field("truckSpeed", &WoodCuttingScene::truckSpeed)
      .field("tyreRotationSpeed", &WoodCuttingScene::tyreRotationSpeed)
      .field("nextBtn", &WoodCuttingScene::nextBtn)
      .field("particleObj", &WoodCuttingScene::particleObj)
      .field("settingPopup", &WoodCuttingScene::settingPopup)
      .field("levelCompletePanel", &WoodCuttingScene::levelCompletePanel)
      .field("hint", &WoodCuttingScene::hint)
      .method("TreeCuttingComplete", &WoodCuttingScene::TreeCuttingComplete)
      .method("ActivateLogCollider", &WoodCuttingScene::ActivateLogCollider)
      .method("DiactivateCutter", &WoodCuttingScene::DiactivateCutter)
      .method("StopTyre", &WoodCuttingScene::StopTyre)
      .method("NextBtnClicked", &WoodCuttingScene::NextBtnClicked)
      .method("PlayRandomParticle", &WoodCuttingScene::PlayRandomParticle)
      .method("MoveTruckOut", &WoodCuttingScene::MoveTruckOut);
}

}  // namespace hw
