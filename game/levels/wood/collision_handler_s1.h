// What reacts when something is dragged into a trigger of the tree-cutting level: a tree
// (the chainsaw: the cut), the object named "Truck" (a log tagged "CutLog": onto the load)
// and the one named "LogPosition" (a log tagged "MachineLog": into the machine). Only the
// first test that matches acts; names and tags are compared whole and case-sensitive.
//
// On a tree, the cut: the tree's own chainsaw image (myWoodCutter) takes the dragged
// chainsaw's place, the tree's cut clip plays and raises PlaySound, StopSound,
// ChangeCutterChildPos and, once at its end, AnimationComplete, which hands the chainsaw back
// and sends it to its next home. Only a holder whose myWoodCutter is set is a tree.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace hw {

class Image;
class Registry;
class WoodCuttingScene;

class CollisionHandler_S1 : public Component {
 public:
  // Chainsaw homes (local x) by trees done before this cut: 0, 1 or 2, more.
  static constexpr float kHomeFirst = 500, kHomeMiddle = 1600, kHomeLast = 2750;
  static constexpr float kHomeY = -200;
  static constexpr float kSwapSeconds = 0.5f;

  Handle<WoodCuttingScene> mainScript;
  Handle<Object> myWoodCutter;  // a tree's own chainsaw image; none on the truck and machine

  void onTriggerEnter(Collider& other) override;

  // Chainsaw home x for the cut that ends with `treesDone` trees completed before it.
  static float homeFor(int treesDone);

 private:
  friend void registerCollisionHandlerS1(Registry& r);
  void StopIndication(Image* indicator);
  void SetInitialPos(Object& obj, float xPos);
  void PlaySound();
  void StopSound();
  void ChangeCutterChildPos();
  void AnimationComplete();

  void cut(Object& chainsaw);
  void startCutClip();
  void handBackChainsaw();
  // Stops the log's hint, removes its Drag_S1 and switches its collider off.
  void takeLog(Object& log);
  void error(const std::string& what) const;

  bool cutting_ = false;  // between the contact and AnimationComplete
};

void registerCollisionHandlerS1(Registry& r);

}  // namespace hw
