// The rate-this-game prompt: counts launches and the game's significant events, and offers
// its dialog under its own conditions, to grown-ups only.
//
//   prompt->logEvent("LevelStarted");   // each significant moment of play
//   prompt->showIfConditionsMet();      // where a prompt may appear (menu start)
//
// The dialog is offered when all hold: no choice "Rate now" or "No, thanks" was ever made;
// the app has been launched minLaunches times; minDays days have passed since the first
// launch; minEvents events were logged since it was last offered (or ever); and it was not
// offered in the last remindAfterDays days. Offered, it asks the link gate first (the
// Device's LinkGate): only a right answer brings the dialog up, so a child never sees it; with
// no gate it is not offered. "Later", a failed or closed gate, or quitting leave it to come
// back under the same rules; "Rate now" opens the store page and, once the page has opened,
// ends it for good, as "No, thanks" does. Its counters live in its own store (rate_prompt.json
// beside the game's store), not among the game's keys.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/device/store.h"
#include "engine/scene/load_context.h"
#include "engine/ui/rect.h"

namespace hw {

class World;

struct RatePromptSettings {
  int minLaunches = 3;
  int minDays = 1;
  int minEvents = 5;
  int remindAfterDays = 3;
  std::string storeUrl = "market://details?id=com.brindlecove.hearthwood";
  std::string title = "Enjoying Hearthwood?";
  std::string message = "Would you give us a few stars? It helps other families find the game.";
  std::string rateLabel = "Rate now";
  std::string laterLabel = "Later";
  std::string declineLabel = "No, thanks";
};

// Applies a settings file (keys as the fields above) to `settings`; faults go to `errors`.
void readRatePromptSettings(const std::string& text, const std::string& file,
                            RatePromptSettings& settings, std::vector<LoadError>& errors);

enum class RateChoice { Rate, Later, Decline };

// The dialog, centred on the screen (screen units as in engine/services/ad_layout.h).
struct RatePromptLayout {
  Rect dim, panel, title, message, rate, later, decline;
};
RatePromptLayout ratePromptLayout(Vec2 screenSize);

class RatePrompt : public System {
 public:
  // Store keys of its own state.
  static constexpr const char* kLaunches = "Launches";
  static constexpr const char* kEvents = "Events";
  static constexpr const char* kFirstLaunch = "FirstLaunchMinute";  // minutes since 1970 UTC
  static constexpr const char* kLastShown = "LastShownMinute";      // last offered, gate or dialog
  static constexpr const char* kDecision = "Decision";              // 1 rated, 2 declined

  // Counts this launch. `state` keeps the counters across launches.
  RatePrompt(World& world, std::unique_ptr<Store> state, RatePromptSettings settings = {});

  // One significant event; every name counts alike.
  void logEvent(std::string_view name);
  bool conditionsMet() const;
  // If conditionsMet(), asks the link gate for the dialog (it shows once the gate is passed).
  // Returns whether the gate was asked now or the dialog is showing.
  bool showIfConditionsMet();
  bool isShowing() const { return showing_; }
  // The player's answer to the open dialog; nothing when it is not open.
  void choose(RateChoice choice);
  // A tap while the dialog is open: a button chooses; the dialog takes every tap.
  bool tap(Vec2 screenPoint, Vec2 screenSize);

  const RatePromptSettings& settings() const { return settings_; }
  RatePromptSettings& settings() { return settings_; }
  const Store& state() const { return *state_; }
  int timesShown() const { return timesShown_; }

 private:
  int nowMinute() const;
  void show();

  World& world_;
  std::unique_ptr<Store> state_;
  RatePromptSettings settings_;
  bool showing_ = false;
  int timesShown_ = 0;
};

}  // namespace hw
