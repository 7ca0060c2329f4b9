// The shared ease table: endpoints, known midpoints, monotonic flags and name lookup.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/ease.h"

namespace hw {
namespace {

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndAgreesWithTheStepperSwitch) {
  // An ease added to the enum without a table entry fails here.
  ASSERT_EQ(easeTable().size(), static_cast<std::size_t>(Ease::Count));
  for (const EaseEntry& e : easeTable()) {
    SCOPED_TRACE(std::string(e.name));
    EXPECT_NEAR(e.function(0), 0, 1e-6);
    EXPECT_NEAR(e.function(1), 1, 1e-6);
    for (int i = 0; i <= 20; ++i) {
      float t = i / 20.f;
      // The endpoints above allow rounding, but here both ways of evaluating must give equal
      // floats at all 21 points.
      EXPECT_EQ(evaluateEase(e.ease, t), e.function(t)) << "t " << t;
    }
  }
}

TEST(EaseTest, MidpointsMatchTheirDefinitions) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // In curves mirror their Out curves as 1 - Out(1 - t): OutBounce gives 0.765625 at 0.5, so
  // InBounce gives 0.234375. An InOut curve runs the In curve at double speed and half height
  // first, so InOutQuad at 0.25 is 0.5 squared, halved: 0.125.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
      {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
      {Ease::InOutSine, 0.25f, (1 - std::sqrt(0.5f)) / 2},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.5f, 0.5f},
      {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
      {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.5f, 0.5f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InOutBounce, 0.5f, 0.5f},
      {Ease::OutElastic, 0.1f, 1.25f},
      {Ease::InElastic, 0.9f, -0.25f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(evaluateEase(c.ease, c.t), c.expected, 1e-4) << easeName(c.ease) << " at " << c.t;
}

TEST(EaseTest, MonotonicFlagTellsWhichCurvesStayInRangeAndNeverGoBack) {
  for (const EaseEntry& e : easeTable()) {
    bool decreases = false, leaves = false;
    float prev = e.function(0);
    for (int i = 1; i <= 1000; ++i) {
      float v = e.function(i / 1000.f);
      // The slack of 1e-6 keeps float rounding on flat stretches from counting as a step back.
      decreases |= v < prev - 1e-6f;
      leaves |= v < -1e-6f || v > 1 + 1e-6f;
      prev = v;
    }
    // The flag promises both properties. InBack dips to about -0.088 at 0.5, so it must not carry
    // the flag.
    EXPECT_EQ(e.monotonic, !decreases && !leaves) << e.name;
  }
}

TEST(EaseTest, NamesRoundTripAndUnknownNamesAreRefused) {
  for (const EaseEntry& e : easeTable()) EXPECT_EQ(easeFromName(easeName(e.ease)), e.ease);
  EXPECT_EQ(easeFromName("OutQuad"), Ease::OutQuad);
  // Lookup is case-sensitive, and a failed lookup yields an empty result rather than the default
  // ease.
  EXPECT_FALSE(easeFromName("outquad"));
  EXPECT_FALSE(easeFromName(""));
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

}  // namespace
}  // namespace hw
