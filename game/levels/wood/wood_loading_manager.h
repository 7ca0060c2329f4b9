// The crane level: each press of the down button runs one fixed chain of tweens that lifts
// the next tree (the last entry first) from the pile onto the car; after the sixth the
// ribbons burst and the next button drives the car out to the car drive.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace hw {

class ParticleSystem;
class Registry;

class WoodLoadingManager : public Component {
 public:
  static constexpr int kTrees = 6;
  static constexpr int kNextScene = 4;          // the car drive, loaded directly
  static constexpr float kUpY = 143;            // the crane's height while it carries
  static constexpr float kOverCarX = 459;       // where it places
  static constexpr float kOverCarY = -240;      // how far it lowers over the car
  static constexpr float kHomeX = -100;         // where it grabs from the second tree on
  static constexpr float kOnCarX = -114;        // a placed tree's local x on the car
  static constexpr float kMoveSeconds = 1;      // every crane move
  static constexpr float kGrabSeconds = 0.2f;   // a tree into the claw
  static constexpr float kPlaceSeconds = 0.3f;  // a tree onto the car; the crane waits as long
  static constexpr float kCarOutX = 1500;
  static constexpr float kCarOutSeconds = 2;

  // Grab depth (crane local y) by the count at the press; place height on the car by tree.
  static constexpr float kGrabDepth[kTrees] = {-260, -305, -350, -260, -305, -350};
  static constexpr float kCarHeight[kTrees] = {114, 107, 102, 95, 86, 60};

  Handle<Object> Crane;      // the moving part: local x and y are tweened; carried trees hang on it
  Handle<Object> CraneOpen;  // its Image is shown at every pick-up
  Handle<Object> Car;        // placed trees become its children
  Handle<Object> down;       // the down button: a Button, a ScaleTweenHelper (its pulse)
  Handle<Object> next;       // inactive until the sixth tree is on the car
  std::vector<Handle<Object>> Trees;  // taken from the last entry to the first
  int Counter = 0;                    // trees loaded so far, 0..5; 0 again after the sixth
  Handle<ParticleSystem> Ribbons;     // at the end
  Handle<ParticleSystem> smoke;       // when the car leaves

  // Starts the down button's pulse (its ScaleTweenHelper).
  void start() override;
  // The down button: one load, seven steps chained by tween completions.
  void Down();
  // The next button: the car drives out; the first drive to end loads the car drive.
  void Nextbtn();

 private:
  void grab(int k, Object& tree);
  void carry(int k, Handle<Object> tree);
  void lowerOverCar(int k, Handle<Object> tree);
  void release(int k, Handle<Object> tree);
  void goBack(int k);
  void ready(int k);
  // The load a press starts: Counter, or where the car's load stands when it is off range.
  int loadIndex();
  void setDownButton(bool on);
};

void registerWoodLoadingManager(Registry& r);

}  // namespace hw
