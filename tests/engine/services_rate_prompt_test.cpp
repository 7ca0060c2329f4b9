// The rate prompt: its display condition behind the link gate, the three answers, its own
// persistent state.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <optional>

#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/device/file_store.h"
#include "engine/engine_config.h"
#include "engine/input/input_system.h"
#include "engine/modules.h"
#include "engine/services/rate_prompt.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "support/test_gate.h"

namespace hw {
namespace {

using Days = std::chrono::duration<int, std::ratio<86400>>;
// Stored times are whole minutes, so a day is 1440 of them; the device clock is moved with Days
// instead, and the two must not be mixed.
constexpr int kDay = 24 * 60;

using test::TestGate;

// Gives each test a world with a recording device, a link gate the test answers by hand, and an
// empty folder for the state file. Time passes for the prompt only as the tests move the device
// clock, and a restart is played by building a new prompt on the same store file.
class RatePromptTest : public ::testing::Test {
 protected:
  // The static_cast is unchecked: it relies on testDevice having made the installed device a
  // RecordingDevice. The thresholds are small, so a case can miss each one by a single step.
  RatePromptTest() {
    EngineConfig config;
    config.testDevice = true;
    installDeviceServices(world, config);
    device = static_cast<RecordingDevice*>(world.system<Device>());
    device->setLinkGate(&gate);
    settings.minLaunches = 2;
    settings.minDays = 1;
    settings.minEvents = 3;
    settings.remindAfterDays = 2;
    settings.storeUrl = "market://details?id=test.app";
  }
  // Reads the device's clock, the one advanceClock moves, and drops the started minute, giving the
  // unit that the first-launch and last-shown values are stored in.
  int nowMinute() const {
    using namespace std::chrono;
    return static_cast<int>(duration_cast<minutes>(device->utcNow().time_since_epoch()).count());
  }
  // A launch of the app whose state lives in the store file of `folder`.
  std::unique_ptr<RatePrompt> launch() {
    // In `p = launch()` the new prompt is built before the old one is destroyed, so a restart test
    // cannot count on anything the old one would write only in its destructor.
    return std::make_unique<RatePrompt>(
        world, std::make_unique<FileStore>(folder / "rate_prompt.json"), settings);
  }
  void events(RatePrompt& p, int n) {
    for (int i = 0; i < n; ++i) p.logEvent("LevelStarted");
  }
  // Asks for the dialog and answers the gate right: whether the dialog then shows.
  bool show(RatePrompt& p) {
    // A true result means only that the gate was asked or the dialog is already open, so the gate
    // has to be passed before isShowing() can tell. When refused, the gate is left unanswered.
    if (!p.showIfConditionsMet()) return false;
    gate.pass();
    return p.isShowing();
  }

  // Declared before the world, so destroyed after it: the device keeps this object's address.
  TestGate gate;
  World world;
  RecordingDevice* device = nullptr;
  RatePromptSettings settings;
  test::TempFolder folder;
};

TEST_F(RatePromptTest, DisplayConditionTable) {
  struct Case {
    const char* name;
    int launches;  // this one included
    int daysSinceFirst;
    int events;        // since last shown
    int shownDaysAgo;  // -1: never shown
    int decision;      // 0 none, 1 rated, 2 declined
    bool shown;
  };
  // The limits are inclusive. With a reminder period of 2 days, shown 1440 minutes ago is refused
  // and 2880 minutes ago is accepted. Each refused row meets every condition but the one it names.
  const Case cases[] = {
      {"every condition just met", 2, 1, 3, -1, 0, true},
      {"first launch", 1, 1, 3, -1, 0, false},
      {"less than a day since the first launch", 2, 0, 3, -1, 0, false},
      {"one event short", 2, 1, 2, -1, 0, false},
      {"reminded a day ago", 5, 9, 9, 1, 0, false},
      {"reminder period over", 5, 9, 3, 2, 0, true},
      {"rated before", 5, 9, 9, -1, 1, false},
      {"declined before", 5, 9, 9, -1, 2, false},
      {"long-time player", 50, 30, 40, -1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int now = nowMinute();
    // Building the prompt adds a launch: the first row stores 1 and is judged as 2, the second
    // stores 0 and is judged as 1.
    StoreValues values{{RatePrompt::kLaunches, c.launches - 1},  // the prompt counts this one
                       {RatePrompt::kFirstLaunch, now - c.daysSinceFirst * kDay},
                       {RatePrompt::kEvents, c.events}};
    // The keys for "never shown" and "undecided" are left out rather than stored as -1 or 0, as in
    // the state of a player who has not seen the dialog.
    if (c.shownDaysAgo >= 0) values[RatePrompt::kLastShown] = now - c.shownDaysAgo * kDay;
    if (c.decision) values[RatePrompt::kDecision] = c.decision;
    RatePrompt p(world, std::make_unique<MemoryStore>(values), settings);
    EXPECT_EQ(p.conditionsMet(), c.shown);
    EXPECT_EQ(show(p), c.shown);
  }
}

TEST_F(RatePromptTest, StoredValuesAtTheEdgesOfTheRangeNeitherWrapNorOverflow) {
  // A hand-edited or damaged state file: counters at the top, minutes far in the past.
  const int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
  // With a 32-bit int, now minus the lowest value is at least 2147483648, one more than an int
  // holds, so the elapsed time cannot be computed in int.
  StoreValues values{{RatePrompt::kLaunches, top},
                     {RatePrompt::kEvents, top},
                     {RatePrompt::kFirstLaunch, bottom},
                     {RatePrompt::kLastShown, bottom}};
  RatePrompt p(world, std::make_unique<MemoryStore>(values), settings);
  // The constructor has already counted this launch, so an unchanged value shows that the counter
  // stops at the top instead of wrapping to a negative number.
  EXPECT_EQ(p.state().getInt(RatePrompt::kLaunches), top);
  p.logEvent("LevelStarted");
  EXPECT_EQ(p.state().getInt(RatePrompt::kEvents), top);
  EXPECT_TRUE(show(p)) << "launched and shown ages ago, counters full";
}

TEST_F(RatePromptTest, ShownAtTheNthEventOfALaterDayAndCountedAcrossLaunches) {
  auto p = launch();
  events(*p, 5);
  EXPECT_FALSE(p->showIfConditionsMet()) << "first launch";
  device->advanceClock(Days(1));
  p = launch();
  EXPECT_EQ(p->state().getInt(RatePrompt::kLaunches), 2);
  EXPECT_EQ(p->state().getInt(RatePrompt::kEvents), 5) << "events survive a restart";
  test::LogCapture log;
  EXPECT_TRUE(show(*p));
  EXPECT_TRUE(log.has("rate prompt shown"));
  EXPECT_TRUE(p->showIfConditionsMet()) << "asking again while it is open changes nothing";
  // The second request returned true without a second question to the gate, and it does not count
  // as another showing.
  EXPECT_EQ(gate.asked.size(), 1u);
  EXPECT_EQ(p->timesShown(), 1);
}

TEST_F(RatePromptTest, LaterBringsItBackAfterTheReminderPeriodWithNewEvents) {
  auto p = launch();
  device->advanceClock(Days(1));
  p = launch();
  events(*p, 3);
  ASSERT_TRUE(show(*p));
  p->choose(RateChoice::Later);
  EXPECT_FALSE(p->isShowing());
  // These fresh events meet the minimum of 3 again, so the refusal a day later can come only from
  // the reminder period. The second day completes the 2 days and the dialog returns.
  events(*p, 3);
  device->advanceClock(Days(1));
  EXPECT_FALSE(p->showIfConditionsMet()) << "within the reminder period";
  device->advanceClock(Days(1));
  EXPECT_TRUE(show(*p));
  EXPECT_TRUE(device->openedURLs().empty());
}

TEST_F(RatePromptTest, QuittingWithTheDialogOpenCountsAsLater) {
  auto p = launch();
  device->advanceClock(Days(1));
  p = launch();
  events(*p, 3);
  ASSERT_TRUE(show(*p));
  // The old prompt goes away without choose() being called, so the time of showing must have been
  // stored when the dialog opened, not when it was answered.
  p = launch();  // the app was closed with the dialog on screen
  events(*p, 3);
  EXPECT_FALSE(p->showIfConditionsMet());
  device->advanceClock(Days(2));
  EXPECT_TRUE(show(*p));
}

TEST_F(RatePromptTest, RateOpensTheStorePageAndDeclineOpensNothingBothForGood) {
  for (RateChoice choice : {RateChoice::Rate, RateChoice::Decline}) {
    SCOPED_TRACE(static_cast<int>(choice));
    // Each choice needs its own state file, since the first decision would block the second pass.
    // The device is shared, which is why opened pages are compared with urlsBefore.
    test::TempFolder fresh;
    auto open = [&] {
      return std::make_unique<RatePrompt>(
          world, std::make_unique<FileStore>(fresh / "rate_prompt.json"), settings);
    };
    const std::size_t urlsBefore = device->openedURLs().size();
    auto p = open();
    device->advanceClock(Days(1));
    p = open();
    events(*p, 3);
    ASSERT_TRUE(show(*p));
    p->choose(choice);
    EXPECT_FALSE(p->isShowing());
    // The gate was passed to see the dialog: the page opens without asking again.
    EXPECT_TRUE(device->linkRequests().empty());
    if (choice == RateChoice::Rate) {
      ASSERT_EQ(device->openedURLs().size(), urlsBefore + 1);
      EXPECT_EQ(device->openedURLs().back(), "market://details?id=test.app");
    } else {
      EXPECT_EQ(device->openedURLs().size(), urlsBefore);
    }
    p->choose(RateChoice::Rate);  // no dialog open: nothing happens
    EXPECT_EQ(device->openedURLs().size(), urlsBefore + (choice == RateChoice::Rate));
    // After 30, 60 and 90 days with 50 more events each time, only the stored decision can still
    // hold the dialog back.
    for (int later = 0; later < 3; ++later) {
      device->advanceClock(Days(30));
      p = open();
      events(*p, 50);
      EXPECT_FALSE(p->showIfConditionsMet());
    }
  }
}

// Only a grown-up who passed the gate sees the dialog; a closed or failed gate, a store page
// that did not open, and "Later" decide nothing, so the prompt comes back in a later period.
TEST_F(RatePromptTest, OnlyNoThanksOrARatingThatReachedTheStoreIsADecision) {
  struct Case {
    const char* name;
    bool gatePassed;
    std::optional<RateChoice> choice;  // none: the gate was closed or failed
    bool storeOpens;
    int decision;
  };
  const Case cases[] = {
      {"gate closed or failed", false, std::nullopt, true, 0},
      {"later", true, RateChoice::Later, true, 0},
      {"rate, but the store page does not open", true, RateChoice::Rate, false, 0},
      {"rate, the store page opens", true, RateChoice::Rate, true, 1},
      {"no, thanks", true, RateChoice::Decline, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder fresh;
    auto open = [&] {
      return std::make_unique<RatePrompt>(
          world, std::make_unique<FileStore>(fresh / "rate_prompt.json"), settings);
    };
    auto p = open();
    device->advanceClock(Days(1));
    p = open();
    events(*p, 3);
    test::LogCapture quiet(true);
    // Called directly instead of through show(), which would always pass the gate; here the case
    // picks the answer.
    ASSERT_TRUE(p->showIfConditionsMet());
    EXPECT_FALSE(p->isShowing()) << "not before the gate's answer";
    EXPECT_EQ(gate.asked.back(), "the rate prompt");
    if (c.gatePassed)
      gate.pass();
    else
      gate.dismiss();
    EXPECT_EQ(p->isShowing(), c.gatePassed);
    // The refusal covers only the choice and is lifted right after, because the next cases use the
    // same device.
    device->refuseURLs(!c.storeOpens);
    if (c.choice) p->choose(*c.choice);
    device->refuseURLs(false);
    EXPECT_EQ(p->state().getInt(RatePrompt::kDecision), c.decision);
    // The stored file keeps its keys; undecided, the prompt is offered again later.
    p = open();
    EXPECT_EQ(p->state().getInt(RatePrompt::kDecision), c.decision);
    // Waiting the full reminder period and logging the minimum of events meets every other
    // condition, so the result depends on the decision alone.
    device->advanceClock(Days(settings.remindAfterDays));
    events(*p, settings.minEvents);
    EXPECT_EQ(p->showIfConditionsMet(), c.decision == 0);
    // An undecided case has just asked the gate again; closing that question keeps it from staying
    // open into the next case, which shares the gate.
    gate.dismiss();
  }
}

TEST_F(RatePromptTest, WithoutAGateTheDialogIsNeverOffered) {
  device->setLinkGate(nullptr);
  RatePrompt p(
      world,
      std::make_unique<MemoryStore>(StoreValues{
          {RatePrompt::kLaunches, 5}, {RatePrompt::kFirstLaunch, 0}, {RatePrompt::kEvents, 9}}),
      settings);
  // Shows first that the stored state is good enough, so the refusal below is due to the absent
  // gate.
  ASSERT_TRUE(p.conditionsMet());
  EXPECT_FALSE(p.showIfConditionsMet());
  EXPECT_FALSE(p.isShowing());
  EXPECT_TRUE(gate.asked.empty());
}

TEST_F(RatePromptTest, DialogButtonsTakeTapsAndTheDialogTakesAllTaps) {
  const Vec2 screen{1920, 1080};
  const RatePromptLayout l = ratePromptLayout(screen);
  struct Case {
    Rect button;
    bool stillShowing;
    std::size_t urls;
  };
  for (const Rect& button : {l.rate, l.later, l.decline}) {
    EXPECT_GE(button.width(), kMinTouchSize) << "a child's finger";
    EXPECT_GE(button.height(), kMinTouchSize) << "a child's finger";
  }
  // A tap on the bare panel is taken but closes nothing; only the rate button adds an opened page.
  const Case cases[] = {{l.later, false, 0}, {l.panel, true, 0}, {l.rate, false, 1}};
  for (const Case& c : cases) {
    RatePrompt p(
        world,
        std::make_unique<MemoryStore>(StoreValues{
            {RatePrompt::kLaunches, 5}, {RatePrompt::kFirstLaunch, 0}, {RatePrompt::kEvents, 9}}),
        settings);
    const std::size_t before = device->openedURLs().size();
    EXPECT_FALSE(p.tap(l.rate.centre(), screen)) << "no dialog, no tap taken";
    ASSERT_TRUE(show(p));
    // Aims 5 units in from the corner rather than at the centre, so that the panel case lands on
    // its margin and not on a button.
    EXPECT_TRUE(p.tap({c.button.min.x + 5, c.button.min.y + 5}, screen));
    EXPECT_EQ(p.isShowing(), c.stillShowing);
    EXPECT_EQ(device->openedURLs().size(), before + c.urls);
  }
}

}  // namespace
}  // namespace hw
