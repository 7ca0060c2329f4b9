// The tree-cutting level's controller: six trees cut in turn, their logs loaded onto the
// truck, the truck's drive out and along the road, the fades to the next scene, and the
// log-cutting machine of the factory group. It chains tweens, their completions and delayed
// calls of its own operations by name; its only per-frame work is the truck's free drive, the
// tyres' turn, the conveyor belt and the "not yet" of a log pressed too early, all skipped
// while the pause panel is shown.
//
// Contracts:
//   MoveItemX / MoveItemX_Y: when the move ends, the moved object's collider is set to
//     colliderStatus, then (unless completeMethod is empty) that operation runs 0.1 s later.
//   The operations run by name: TreeCuttingComplete, ActivateLogCollider, DiactivateCutter,
//     StopTyre.
//   Missing scene pieces (a tree without its handler, a truck without its ninth child, a
//     machine log with fewer than four pieces, an empty effect holder) are logged with the
//     controller's path and skipped; the level goes on where it can.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/fx/fx_random.h"

namespace hw {

class Collider;
class IdleHint;
class Image;
class Registry;

class WoodCuttingScene : public Component {
 public:
  static constexpr int kTrees = 6;
  static constexpr int kNextScene = 4;    // after the road, through the loading screen
  static constexpr int kReplayScene = 3;  // a second next press
  static constexpr float kNamedCallDelay = 0.1f;
  static constexpr const char* kLevelKey = "Level 2";

  // Main Panel
  Handle<Object> bg;         // the forest, scrolled to local x 0, -1000, -2200
  Handle<Object> roadScene;  // inactive until the first fade
  Handle<Image> fader;       // its object inactive and its alpha 0 while no fade runs
  // Tree Cutting
  Handle<Object> woodCutter;                     // the chainsaw (Drag_S1, a collider)
  std::vector<Handle<Collider>> treeCollider;    // cutting order; each tree a CollisionHandler_S1
  std::vector<Handle<Collider>> cutLogCollider;  // entry i is tree i's log
  int treeCounter = 0;
  Handle<Object> logParent;  // where an offered log is moved
  // Delivery [Road Scene]
  std::vector<Handle<Object>> truckLogs;  // the load's slots in filling order (images disabled)
  int treeLogCounter = 0;
  // Factory Scene
  std::vector<Handle<Object>> machineLogs;  // feeding order; four pieces (children) each
  int machineLogCounter = 0;
  Handle<Object> belt1, belt2;
  float beltSpeed = 2;
  // Truck
  Handle<Object> truck;                   // inactive until the tree phase ends
  std::vector<Handle<Object>> truckTyre;  // entries 0 and 1 turn
  float truckSpeed = 2;                   // world units per second of the free drive
  float tyreRotationSpeed = 2;            // degrees per frame
  // UI Items
  Handle<Object> nextBtn;
  Handle<Object> particleObj;  // every child carries one particle system
  Handle<Object> settingPopup;
  Handle<Object> levelCompletePanel;
  // The hand that shows the way (optional): from the chainsaw to the tree on offer, then from
  // the offered log to its slot on the truck (wood_cutting_cues.cpp).
  Handle<IdleHint> hint;

  void awake() override;
  void start() override;
  void update() override;

  // Moves tempObj's local x (MoveItemX) or local x and y with z 0 (MoveItemX_Y) after `deley`
  // seconds over tempTime; then the collider step and the named call (see above).
  void MoveItemX(Object& tempObj, float posX, float tempTime, float deley, bool colliderStatus,
                 const std::string& completeMethod);
  void MoveItemX_Y(Object& tempObj, Vec2 tempPos, float tempTime, float deley, bool colliderStatus,
                   const std::string& completeMethod);

  // One tree is done: the next one is offered (after a scroll of the forest after the second
  // and fourth), or after the sixth the chainsaw leaves and the truck comes.
  void TreeCuttingComplete();
  // Offers the next cut log (the last one cut first) for the next slot of the load.
  void ActivateLogCollider();
  // A cut log touched the truck: it flies into the next slot of the load.
  void PlaceLogInTruck(Object& tempLog);
  // The load is complete: the tailgate closes and the truck drives off into the first fade.
  void MoveTruckOut();
  // A machine log sits in the machine: it is cut into its four pieces.
  void LogCuttingMachineWorking(Object& machineLog);
  // The next button: the first press fades out to the loading screen towards scene 4.
  void NextBtnClicked();
  // Plays one of particleObj's effects, picked from the level's seeded stream.
  void PlayRandomParticle();

  int fadesStarted() const { return faderCount; }

 private:
  friend void registerWoodCuttingScene(Registry& r);
  void StopTyre();
  void DiactivateCutter();
  void ActivateFadder();
  void move(Object& tempObj, Vec3 to, bool xOnly, float tempTime, float deley, bool colliderStatus,
            const std::string& completeMethod);
  void offerTree(int i);
  void scrollForest(float x, bool turnTyres, void (WoodCuttingScene::*then)());
  void offerTreeAfterScroll();
  void faderOpaque();
  void faderClear();
  void finishMachineLog(Object& machineLog);
  void slideInMachineLog();
  void error(const std::string& what) const;
  // What the hand shows now: the chainsaw to the tree on offer, the offered log to its slot,
  // or nothing.
  void pointHint();
  // A press on a log that cannot be taken yet (a cut log in the tree phase, a log not on
  // offer while loading) answers "not yet", and the hand shows the one that can.
  void answerLockedLog(Vec2 at);
  // A chainsaw or log let go where nothing took it shows the hand at once.
  void showHintAfterWrongMoves();

  bool rotateTyre = false;
  bool moveTruck = false;
  bool moveBelt = false;
  Vec2 tmpTruckPos{0, 0};
  int faderCount = 0;
  int nextClickCounter = 0;
  std::uint64_t pressesSeen_ = 0;  // the input's press count at the last look
  Rng random_;
};

void registerWoodCuttingScene(Registry& r);

}  // namespace hw
