// The parental gate: every link out of the game (store pages, rating, an ad's page) and the
// rate prompt wait here for a grown-up. It asks a multiplication in words ("What is seven
// times four?", two numbers from 3 to 9) that a child of four to six cannot read, answered on
// a number pad. Only the right answer lets the request through; the close box and the back key
// close the gate and let nothing through. A wrong answer asks a new question; three wrong
// answers in a row lock the gate for a minute: a closed padlock shows and every touch but the
// close box answers with the "not yet" wiggle, so mashing the keys gets a child nowhere.
//
// The questions come from the Device's launch seed, so a child who watched a grown-up once
// meets other questions at the next launch (--seed fixes them for tests and scripts).
//
// One gate lives for the run, like the sound player: the first scene places it (every scene
// does, as ParentalGate in scenes/templates/managers.yaml); copies remove themselves. It sets
// itself as the Device's LinkGate, which Device::openLinkOut and the rate prompt ask. Its panel
// sits in a canvas sorted above the ads and the rate dialog (Canvas::kOverOverlays), so it
// shows and takes presses over them. The lock runs in real time: the gate may be asked from
// a paused level.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/device/device.h"
#include "engine/fx/fx_random.h"

namespace hw {

class NotYet;
class Registry;
class Text;

class ParentalGate : public Component, public LinkGate {
 public:
  static constexpr int kLowest = 3, kHighest = 9;  // the two factors
  static constexpr int kWrongBeforeLock = 3;       // wrong answers in a row
  static constexpr double kLockSeconds = 60;

  static inline Handle<ParentalGate> instance;

  Handle<Object> panel;     // shown while asking
  Handle<Object> asking;    // the question and the answer, hidden while locked
  Handle<Text> question;    // "What is seven times four?"
  Handle<Text> answer;      // the digits typed so far
  Handle<Object> padlock;   // the closed padlock, shown while locked
  Handle<NotYet> wrong;     // wiggles at a wrong answer (on `asking`)
  Handle<NotYet> lockedUp;  // wiggles at a touch while locked (on `padlock`)

  void awake() override;
  void update() override;
  void onDestroy() override;

  // LinkGate.
  void ask(std::string what, std::function<void()> passed) override;
  bool isOpen() const override;
  void dismiss() override { Close(); }

  // The number pad's keys (0 to 9): once as many digits as the answer has are typed, a right
  // answer lets the request through and a wrong one asks again (or locks).
  void Key(int digit);
  // The close box: nothing goes through.
  void Close();
  // A touch on the gate's panel outside the keys: the wiggle while locked, else nothing.
  void Touch();

  bool locked() const;
  int expected() const { return expected_; }
  // What the gate stands before: a link's address, or "the rate prompt".
  const std::string& link() const { return what_; }

 private:
  void newQuestion();
  void showState();
  void showTyped();
  double now() const;

  Rng rng_;
  std::string what_;
  std::function<void()> passed_;
  std::string question_;
  int expected_ = 0;
  std::string typed_;
  int wrongInARow_ = 0;
  double lockedUntil_ = -1;
  bool shownLocked_ = false;
};

// "What is seven times four?"
std::string gateQuestion(int a, int b);

void registerParentalGate(Registry& r);

}  // namespace hw
