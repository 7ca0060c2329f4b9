// Fixed-step accumulation.
#include "app/frame_clock.h"

namespace hw {

int FixedStepClock::advance(double realSeconds) {
  if (realSeconds > 0) pending_ += realSeconds;
  // A hair of tolerance: 1/60 s measured as 0.0166666 still makes one step.
  constexpr double kSlack = 1e-6;
  int steps = 0;
  while (pending_ + kSlack >= kStep && steps < kMaxCatchUpSteps) {
    pending_ -= kStep;
    ++steps;
  }
  if (pending_ < 0) pending_ = 0;
  if (steps == kMaxCatchUpSteps && pending_ >= kStep) pending_ = 0;
  return steps;
}

}  // namespace hw
