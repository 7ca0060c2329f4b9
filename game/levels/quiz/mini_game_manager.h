// The picture quiz: four panels shown one after another, each with a right and a wrong answer
// button. A wrong answer only buzzes; a right one plays its sounds and the ribbons, waits 2 s
// (the tween of `Moveit`) and slides the panel out to the left as the next slides in; after the
// fourth the answers go and the next button leads home through the loading screen.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace hw {

class Button;
class ParticleSystem;
class Registry;

class MiniGameManager : public Component {
 public:
  static constexpr int kPanels = 4;
  static constexpr float kEnterSeconds = 1.0f;  // panel 1 sliding in at the start
  static constexpr float kPauseSeconds = 2.0f;  // Moveit's tween after a right answer
  static constexpr float kSlideSeconds = 0.6f;  // one panel out, the next in
  static constexpr float kOutX = -1800;         // where a solved panel goes (local x)
  static constexpr int kHomeScene = 0;
  // The child of a right card shown once it is chosen (a tick): the card stays bright and
  // marked while the other greys out, through the pause before the next panel.
  static constexpr const char* kChosenMark = "Tick";

  std::vector<Handle<Object>> panels;  // panels 1 to 4, in order of play
  Handle<Object> Moveit;               // tweened in world x for the pause after each answer
  Handle<Object> Next;                 // the next button; inactive until the quiz is done
  Handle<Object> text;                 // a line for the grown-up, hidden at the first answer
  Handle<Button> Panel1Correct, Panel1Wrong, Panel2Correct, Panel2Wrong;
  Handle<Button> Panel3Correct, Panel3Wrong, Panel4Correct, Panel4Wrong;
  Handle<ParticleSystem> Ribbons;  // at every right answer

  // Slides panel 1 in; its buttons become usable when it arrives.
  void start() override;

  void Panel1CORRECT() { rightAnswer(0); }
  void Panel2CORRECT() { rightAnswer(1); }
  void Panel3CORRECT() { rightAnswer(2); }
  void Panel4CORRECT() { rightAnswer(3); }
  // Every wrong answer: "Buzzer", nothing else.
  void Panel1WRONG();
  // The next button: "Clicked", then the loading screen towards home.
  void NextScene();

 private:
  Object* panel(int k) const;
  Button* right(int k) const;
  Button* wrong(int k) const;
  void setAnswerable(int k, bool on);
  void markChosen(int k);
  void rightAnswer(int k);
  void changePanel(int k);
  void finish();
};

void registerMiniGameManager(Registry& r);

}  // namespace hw
