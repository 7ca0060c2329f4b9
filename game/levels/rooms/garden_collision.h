// A garden target: the dustbin ("DustBin") takes held trash ("Trash" in the name); an upper
// or centre target ("upper" / "Center" in the name) is cut by the held machine ("Machine").
// Each accepted contact runs a chain of tweens, every step started by the last one's end.
//
// Contracts:
// - All three rules are tested on every contact, in order; a cut clears the machine's
//   isColide, so one contact starts at most one cut.
// - The bin and the machine leave to x ±kExitX in the world, off the widest phone's screen.
// - The machine cannot be caught while it cuts (its collider is off) nor while it leaves
//   after the last cut, so the level always reaches its next button.
#pragma once

#include <array>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace hw {

class GardenManager;
class Registry;

class GardenCollision : public Component {
 public:
  static constexpr float kEntranceX = -530;          // the bin's local x once it has slid in
  static constexpr float kMachineInX = 288;          // the machine's local x once it has slid in
  static constexpr Vec3 kMachineRest{228, -429, 0};  // in CuttingPanel, between cuts
  // World x the bin (left) and the machine (right) leave to: beyond the ±1300 a 19.5:9 phone
  // shows, by more than half of the widest of them.
  static constexpr float kExitX = 1750;

  // One cutting stage. Its target word, the child of the target's parent hidden as the cut
  // starts (the target's indicator), where the machine saws, and how the cut piece leaves.
  struct CutRule {
    std::string_view targetWord;
    int hiddenChild;
    bool colliderOffAtStart;  // centre targets: at once; upper: when the sawing ends
    Vec3 approach;
    std::array<float, 5> shuttle;
    bool topples;    // the cut piece falls over (centre) instead of flying up (upper)
    bool lastStage;  // its third cut ends the level; else it opens the next stage
  };
  static constexpr std::array<CutRule, 2> kCuts{{
      {"upper", 0, false, {-13, -83, 0}, {137, -13, 137, -13, 137}, false, false},
      {"Center", 3, true, {0, 20, 0}, {200, 0, 200, 0, 200}, true, true},
  }};
  static constexpr int kCutsPerStage = 3;

  // Pieces of trash that end the clean-up (read on the dustbin).
  int CompleteCounter = 0;

  // Finds the manager and asks for the dustbin's entrance.
  void start() override;
  void onTriggerEnter(Collider& other) override;

 private:
  void takeTrash(Object& item);
  void trashLanded(Object& item);
  void cut(const CutRule& rule, Object& machine);
  void shuttle(const CutRule& rule, std::size_t pass);
  void sawingDone(const CutRule& rule);
  void cutDone(const CutRule& rule);

  Handle<GardenManager> manager;
};

void registerGardenCollision(Registry& r);

}  // namespace hw
