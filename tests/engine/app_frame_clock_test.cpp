// The window runtime's clock: real time in fixed 1/60 s steps, capped catch-up, no debt kept
// after a stall or a pause.
#include <gtest/gtest.h>

#include "app/frame_clock.h"

namespace hw {
namespace {

TEST(FixedStepClock, RealTimeBecomesFixedSteps) {
  constexpr double step = FixedStepClock::kStep;
  struct Case {
    const char* what;
    std::vector<double> frames;  // real seconds of each displayed frame
    std::vector<int> steps;      // steps the clock gives for each
  };
  const Case cases[] = {
      {"60 Hz display", {step, step, step}, {1, 1, 1}},
      {"120 Hz display", {step / 2, step / 2, step / 2, step / 2}, {0, 1, 0, 1}},
      {"30 Hz display", {2 * step, 2 * step}, {2, 2}},
      {"a slightly slow frame carries its rest", {1.5 * step, 1.5 * step}, {1, 2}},
      {"a stall is capped and not caught up later",
       {1.0, step},
       {FixedStepClock::kMaxCatchUpSteps, 1}},
      {"time running backwards counts as none", {-1.0, step}, {0, 1}},
  };
  for (const Case& c : cases) {
    FixedStepClock clock;
    for (std::size_t i = 0; i < c.frames.size(); ++i)
      EXPECT_EQ(clock.advance(c.frames[i]), c.steps[i]) << c.what << ", frame " << i;
  }
}

TEST(FixedStepClock, ResetForgetsTimeNotYetStepped) {
  FixedStepClock clock;
  EXPECT_EQ(clock.advance(FixedStepClock::kStep * 0.9), 0);
  clock.reset();
  EXPECT_EQ(clock.advance(FixedStepClock::kStep * 0.5), 0) << "the 0.9 step before is gone";
  EXPECT_EQ(clock.advance(FixedStepClock::kStep * 0.5), 1);
}

}  // namespace
}  // namespace hw
