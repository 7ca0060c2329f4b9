// The window runtime's clock: real time accumulated into fixed 1/60 s steps, with a cap on
// how many steps one displayed frame may catch up (the rest of a long stall is dropped, so a
// slow frame never snowballs into slower ones).
#pragma once

namespace hw {

class FixedStepClock {
 public:
  static constexpr double kStep = 1.0 / 60.0;
  static constexpr int kMaxCatchUpSteps = 4;

  // Adds real seconds (negative counts as none); returns the steps to run now.
  int advance(double realSeconds);
  // Forgets time not yet stepped (after a pause, so the pause is not caught up).
  void reset() { pending_ = 0; }
  double pending() const { return pending_; }

 private:
  double pending_ = 0;
};

}  // namespace hw
