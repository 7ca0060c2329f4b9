// The garden level: a clean-up phase (trash into the dustbin) and a cutting phase (the
// machine dragged to three upper and then three centre targets). The manager holds the
// scene's references and counters; GardenCollision runs the phases' tween chains.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace hw {

class IdleHint;
class ParticleSystem;
class Registry;

class GardenManager : public Component {
 public:
  static constexpr int kNextSceneInd = 3;

  Handle<Object> dustbin;       // slides in at start; takes the trash
  Handle<Object> machine;       // the cutter, a Drag named exactly "Machine"
  Handle<Object> CutScene;      // a full-screen Image whose fill wipes between the phases
  Handle<Object> CleanPanel;    // the clean-up phase's panel
  Handle<Object> CuttingPanel;  // the cutting phase's panel; the machine rests in it
  Handle<Object> Nextbtn;       // inactive until the last cut
  Handle<Object> setting;       // the pause button, hidden while the wipe covers the view
  Handle<Object> upperInd1, UpperInd2, UpperInd3;  // shown when the cutting phase starts
  Handle<Object> Ind1, Ind2, Ind3;                 // shown when the upper cuts are done
  Handle<Object> Text;                             // a hint, hidden at the first trash
  std::vector<Handle<Object>> trash;
  std::vector<Handle<Object>> upper;
  std::vector<Handle<Object>> Center;
  int ActionCounter = 0;  // trash in the bin
  int CutCounter = 0;     // cuts in the current stage
  Handle<ParticleSystem> Ribbons;
  Handle<ParticleSystem> poof;
  // The hand of the cutting phase (optional): from the resting machine to the next ring.
  Handle<IdleHint> cutHint;

  // Reports the level's start to the rate prompt.
  void start() override;
  // Next handler: "Clicked", then the loading screen towards scene 3.
  void NextScenewood();

  // The dustbin's entrance, asked for by every target's start: runs once, and never after
  // the clean-up has ended (a target that starts late must not bring the bin back).
  void startEntrance();
  // The clean-up is over: the bin has gone.
  void endCleanUp() { cleanUpEnded_ = true; }
  // The machine is ready: the hand shows it the first ring still shown (upper, then centre);
  // with none, or while it cuts (`cutting`), the hand has nothing to show.
  void pointCutHint(bool cutting = false);

 private:
  bool entranceStarted_ = false;
  bool cleanUpEnded_ = false;
};

void registerGardenManager(Registry& r);

}  // namespace hw
