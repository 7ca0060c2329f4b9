// The rate prompt's conditions, its dialog's answers and layout, and its settings file.
#include "engine/services/rate_prompt.h"

#include <chrono>
#include <cstdint>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/services/settings_reader.h"

namespace hw {

namespace {
constexpr std::int64_t kMinutesPerDay = 24 * 60;
constexpr int kRated = 1, kDeclined = 2;

// The counters live in a file a person can edit: they stop at the top of the range instead
// of wrapping (and differences of minutes are taken in 64 bits for the same reason).
void countUp(Store& s, const char* key) {
  const int n = s.getInt(key);
  if (n < std::numeric_limits<int>::max()) s.setInt(key, n + 1);
}

// A missing key falls back to `now`, so the difference is 0: no time has passed. With now = 1000
// and 400 stored it is 600. A clock set back gives a negative number, which is below any wait, so
// the prompt holds off until the clock catches up.
std::int64_t minutesSince(const Store& s, const char* key, int now) {
  return std::int64_t{now} - s.getInt(key, now);
}
}  // namespace

// Building the prompt is what counts a launch, so it must happen once per run. The first-launch
// minute is written only while its key is absent; rewriting it would restart the minDays wait at
// every start.
RatePrompt::RatePrompt(World& world, std::unique_ptr<Store> state, RatePromptSettings settings)
    : world_(world), state_(std::move(state)), settings_(std::move(settings)) {
  if (!state_->hasKey(kFirstLaunch)) state_->setInt(kFirstLaunch, nowMinute());
  countUp(*state_, kLaunches);
}

int RatePrompt::nowMinute() const {
  using namespace std::chrono;
  // The device's clock is preferred, so a world whose device sets its own time governs the waits
  // too; a world without a Device uses the system clock.
  auto* device = world_.system<Device>();
  auto now = device ? device->utcNow() : system_clock::now();
  return static_cast<int>(duration_cast<minutes>(now.time_since_epoch()).count());
}

void RatePrompt::logEvent(std::string_view) {
  if (state_->getInt(kDecision) != 0) return;  // nothing more to count for
  countUp(*state_, kEvents);
}

bool RatePrompt::conditionsMet() const {
  const Store& s = *state_;
  if (showing_ || s.getInt(kDecision) != 0) return false;
  if (s.getInt(kLaunches) < settings_.minLaunches) return false;
  if (s.getInt(kEvents) < settings_.minEvents) return false;
  const int now = nowMinute();
  // Days are spans of 1440 minutes, not calendar dates: with minDays = 1, 1439 minutes are too few
  // and 1440 are enough.
  if (minutesSince(s, kFirstLaunch, now) < settings_.minDays * kMinutesPerDay) return false;
  // The key has to be tested first: minutesSince() gives 0 for a missing one, which would hold
  // back the very first showing whenever remindAfterDays is above 0.
  if (s.hasKey(kLastShown) &&
      minutesSince(s, kLastShown, now) < settings_.remindAfterDays * kMinutesPerDay)
    return false;
  return true;
}

bool RatePrompt::showIfConditionsMet() {
  if (!conditionsMet()) return showing_;
  auto* device = world_.system<Device>();
  LinkGate* gate = device ? device->linkGate() : nullptr;
  if (!gate) {
    log::info("rate prompt: not offered, no parental gate");
    return false;
  }
  // Counted as offered now, whatever the gate's answer: a child who cannot pass it does not
  // meet it again at every menu start, and a quit while it is open counts as "Later".
  state_->setInt(kLastShown, nowMinute());
  state_->setInt(kEvents, 0);
  gate->ask("the rate prompt", [this] { show(); });
  return true;
}

void RatePrompt::show() {
  if (showing_) return;
  showing_ = true;
  ++timesShown_;
  log::info("rate prompt shown");
}

void RatePrompt::choose(RateChoice choice) {
  if (!showing_) return;
  showing_ = false;
  switch (choice) {
    case RateChoice::Rate: {
      // The grown-up passed the gate to see the dialog: the store page opens at once. Only a
      // page that opened is a rating; otherwise the prompt may come back.
      auto* device = world_.system<Device>();
      if (device && device->openURL(settings_.storeUrl)) state_->setInt(kDecision, kRated);
      break;
    }
    case RateChoice::Later:
      break;
    case RateChoice::Decline:
      state_->setInt(kDecision, kDeclined);
      break;
  }
}

RatePromptLayout ratePromptLayout(Vec2 screenSize) {
  RatePromptLayout l;
  l.dim = Rect::centred({0, 0}, screenSize);
  // Every button at least kMinTouchSize high and wide: a child's finger may find it first.
  l.panel = Rect::centred({0, 0}, {1040, 800});
  l.title = Rect::centred({0, 300}, {900, 90});
  l.message = Rect::centred({0, 165}, {900, 130});
  l.rate = Rect::centred({0, -10}, {600, 170});
  // The two lower buttons span x from -335 to -15 and from 15 to 335, a gap of 30, so no point
  // lies in both. Their top at -135 stays clear of the rate button's lower edge at -95. Only `dim`
  // follows the screen size.
  l.later = Rect::centred({-175, -215}, {320, 160});
  l.decline = Rect::centred({175, -215}, {320, 160});
  return l;
}

bool RatePrompt::tap(Vec2 screenPoint, Vec2 screenSize) {
  if (!showing_) return false;
  RatePromptLayout l = ratePromptLayout(screenSize);
  if (l.rate.contains(screenPoint))
    choose(RateChoice::Rate);
  else if (l.later.contains(screenPoint))
    choose(RateChoice::Later);
  else if (l.decline.contains(screenPoint))
    choose(RateChoice::Decline);
  return true;
}

void readRatePromptSettings(const std::string& text, const std::string& file, RatePromptSettings& s,
                            std::vector<LoadError>& errors) {
  SettingsReader r(file, errors);
  auto root = r.parse(text);
  if (!root) return;
  // The readers hold references to `r` and to the fields of `s`; they are used up inside the
  // r.map() call below, while both are still alive.
  auto count = [&](const char* name, int& field) {
    return SettingsReader::KeyReader{
        name, [&r, name, &field](const DataNode& v) { r.integer(v, name, 0, 100000, field); }};
  };
  auto words = [&](const char* name, std::string& field) {
    return SettingsReader::KeyReader{
        name, [&r, name, &field](const DataNode& v) { r.text(v, name, field); }};
  };
  r.map(*root, "",
        {count("minLaunches", s.minLaunches), count("minDays", s.minDays),
         count("minEvents", s.minEvents), count("remindAfterDays", s.remindAfterDays),
         words("storeUrl", s.storeUrl), words("title", s.title), words("message", s.message),
         words("rateLabel", s.rateLabel), words("laterLabel", s.laterLabel),
         words("declineLabel", s.declineLabel)});
}

}  // namespace hw
