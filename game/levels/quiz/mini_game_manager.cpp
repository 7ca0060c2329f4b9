// MiniGameManager: the quiz's sequence, chained by tween completions.
#include "game/levels/quiz/mini_game_manager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/scene/registry.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "game/shell/level_flow.h"

namespace hw {

// Runs a four-panel quiz as a chain in which the end of one tween starts the next step. start()
// slides the first panel in and opens its answers on arrival; a right answer closes them, waits on
// the tween of Moveit, then goes to changePanel() or, after the last panel, to finish(). Nothing
// here closes a panel's answers before it arrives, so the scene has to supply those buttons
// non-interactable. The callbacks hold a handle to the manager and stop the chain if it is gone.
void MiniGameManager::start() {
  if (panels.size() != kPanels)
    log::error("MiniGameManager on '" + object().path() + "': panels has " +
               std::to_string(panels.size()) + " entries, the quiz plays " +
               std::to_string(kPanels));
  Object* first = panel(0);
  if (!first) return;
  Handle<MiniGameManager> self = this;
  tween::moveLocalX(*first, 0, kEnterSeconds).onComplete([self] {
    if (self) self->setAnswerable(0, true);
  });
}

Object* MiniGameManager::panel(int k) const {
  // Null stands for an index out of range as well as an empty handle. start() only logs a wrong
  // panel count and carries on, so callers have to test the result.
  return k >= 0 && k < static_cast<int>(panels.size()) ? panels[k].get() : nullptr;
}

Button* MiniGameManager::right(int k) const {
  const Handle<Button>* all[kPanels] = {&Panel1Correct, &Panel2Correct, &Panel3Correct,
                                        &Panel4Correct};
  return k >= 0 && k < kPanels ? all[k]->get() : nullptr;
}

Button* MiniGameManager::wrong(int k) const {
  const Handle<Button>* all[kPanels] = {&Panel1Wrong, &Panel2Wrong, &Panel3Wrong, &Panel4Wrong};
  return k >= 0 && k < kPanels ? all[k]->get() : nullptr;
}

void MiniGameManager::setAnswerable(int k, bool on) {
  for (Button* button : {right(k), wrong(k)})
    if (button) button->interactable = on;
}

void MiniGameManager::markChosen(int k) {
  Button* chosen = right(k);
  if (!chosen) return;
  chosen->disabledColor = {1, 1, 1, 1};  // not dimmed with the other once both stop answering
  if (Object* tick = chosen->object().find(kChosenMark)) tick->setActive(true);
}

void MiniGameManager::rightAnswer(int k) {
  const bool last = k == kPanels - 1;
  if (k == 0 && text) text->setActive(false);
  // Panel 4 keeps "Complete" for the end of the quiz, 2 s later.
  if (!last) level::playSound("Complete");
  level::playSound("Touch");
  // Closed before the pause begins, so that a second press during it can't start another chain and
  // slide the panels twice.
  setAnswerable(k, false);
  markChosen(k);
  if (ParticleSystem* ribbons = Ribbons.get()) ribbons->play();
  Handle<MiniGameManager> self = this;
  auto afterPause = [self, k, last] {
    if (!self) return;
    if (last)
      self->finish();
    else
      self->changePanel(k);
  };
  if (!Moveit) {
    log::error("MiniGameManager on '" + object().path() + "': no Moveit to time the pause");
    // Without Moveit the quiz still goes on, straight to the next panel or the end, with no pause.
    afterPause();
    return;
  }
  // Only the end of this tween matters, not the movement. Moveit goes to x = 1 after panel 1 and
  // to 0 after panel 2; panels 3 and 4 aim at 0 again, so their pause relies on a tween that
  // covers no distance still lasting its full 2 s.
  tween::moveX(*Moveit, k == 0 ? 1.0f : 0.0f, kPauseSeconds).onComplete(afterPause);
}

// With k = 1, panel 2 leaves for x = -1800 while panel 3 comes to 0, and it is panel 3's arrival
// that opens its answers.
void MiniGameManager::changePanel(int k) {
  Object* out = panel(k);
  Object* in = panel(k + 1);
  if (out) tween::moveLocalX(*out, kOutX, kSlideSeconds);
  if (!in) return;
  Handle<MiniGameManager> self = this;
  tween::moveLocalX(*in, 0, kSlideSeconds).onComplete([self, k] {
    if (self) self->setAnswerable(k + 1, true);
  });
}

void MiniGameManager::finish() {
  // Only the two buttons are hidden; panel 4 itself stays in place.
  for (Button* b : {Panel4Correct.get(), Panel4Wrong.get()})
    if (b) b->object().setActive(false);
  level::playSound("Complete");
  if (Next) Next->setActive(true);
}

// Both answers stay usable, so the child can try again at once.
void MiniGameManager::Panel1WRONG() {
  level::playSound("Buzzer");
}

void MiniGameManager::NextScene() {
  level::nextThroughLoading(world(), kHomeScene);
}

void registerMiniGameManager(Registry& r) {
  r.add<MiniGameManager>("MiniGameManager")
      .field("panels", &MiniGameManager::panels)
      .field("Moveit", &MiniGameManager::Moveit)
      .field("Next", &MiniGameManager::Next)
      .field("text", &MiniGameManager::text)
      .field("Panel1Correct", &MiniGameManager::Panel1Correct)
      .field("Panel1Wrong", &MiniGameManager::Panel1Wrong)
      .field("Panel2Correct", &MiniGameManager::Panel2Correct)
      .field("Panel2Wrong", &MiniGameManager::Panel2Wrong)
      .field("Panel3Correct", &MiniGameManager::Panel3Correct)
      .field("Panel3Wrong", &MiniGameManager::Panel3Wrong)
      .field("Panel4Correct", &MiniGameManager::Panel4Correct)
      .field("Panel4Wrong", &MiniGameManager::Panel4Wrong)
      .field("Ribbons", &MiniGameManager::Ribbons)
      .method("Panel1CORRECT", &MiniGameManager::Panel1CORRECT)
      .method("Panel2CORRECT", &MiniGameManager::Panel2CORRECT)
      .method("Panel3CORRECT", &MiniGameManager::Panel3CORRECT)
      .method("Panel4CORRECT", &MiniGameManager::Panel4CORRECT)
      .method("Panel1WRONG", &MiniGameManager::Panel1WRONG)
      .method("NextScene", &MiniGameManager::NextScene);
}

}  // namespace hw
