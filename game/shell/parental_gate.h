// The parental gate: every link out of the game (store pages, rating, an ad's page) waits
// here for a grown-up. It asks a multiplication in words ("What is seven times four?", two
// numbers from 3 to 9 drawn from the run's seed) that a child of four to six cannot read,
// answered on a number pad. Only the right answer opens the link; a wrong answer, the close
// box and the back key close the gate and open nothing.
//
// One gate lives for the run, like the sound player: the first scene places it (every scene
// does, as ParentalGate in scenes/templates/managers.yaml); copies remove themselves. It sets
// itself as the Device's LinkGate, which Device::openLinkOut hands every link to. Its panel
// sits in a canvas sorted above the ads and the rate dialog (Canvas::kOverOverlays), so it
// shows and takes presses over them.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/device/device.h"
#include "engine/fx/fx_random.h"

namespace hw {

class Registry;
class Text;

class ParentalGate : public Component, public LinkGate {
 public:
  static constexpr int kLowest = 3, kHighest = 9;  // the two factors

  static inline Handle<ParentalGate> instance;

  Handle<Object> panel;   // shown while asking
  Handle<Text> question;  // "What is seven times four?"
  Handle<Text> answer;    // the digits typed so far

  void awake() override;
  void onDestroy() override;

  // LinkGate.
  void ask(std::string url) override;
  bool isOpen() const override;
  void dismiss() override { Close(); }

  // The number pad's keys (0 to 9): once as many digits as the answer has are typed, a right
  // answer opens the link and a wrong one closes the gate.
  void Key(int digit);
  // The close box: nothing opens.
  void Close();

  int expected() const { return expected_; }
  const std::string& link() const { return url_; }

 private:
  void showTyped();

  Rng rng_;
  std::string url_;
  int expected_ = 0;
  std::string typed_;
};

// "What is seven times four?"
std::string gateQuestion(int a, int b);

void registerParentalGate(Registry& r);

}  // namespace hw
