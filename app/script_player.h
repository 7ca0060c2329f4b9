// Plays an input script against a running world, through the same input calls the window
// feeds, and checks its expectations.
//
// The runtime calls beforeFrame() before every frame. A step is due once the real time of the
// frames run so far reaches its time (headless: frames / 60); several due steps run before one
// frame. Input a step gives is delivered in the next frame; expectations see the state the
// last frame left. A failed step logs "FILE:LINE: STEP: why" and requests quit with exit 1.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/script.h"
#include "engine/core/math.h"

namespace hw {

class Runtime;
class World;

class ScriptPlayer {
 public:
  // quitWhenDone: request quit (exit 0) after the last step (headless runs end there).
  ScriptPlayer(World& world, Script script, bool quitWhenDone);
  ~ScriptPlayer();
  ScriptPlayer(const ScriptPlayer&) = delete;
  ScriptPlayer& operator=(const ScriptPlayer&) = delete;

  void beforeFrame();
  bool finished() const { return finished_; }
  bool failed() const { return failed_; }
  // "FILE:LINE: STEP" of the first step not yet done (for a run that stops before the end).
  std::string pending() const;

  bool takesScreenshots() const;
  // Writes the last frame drawn as a PNG; without one, screenshot steps fail.
  void setScreenshotWriter(std::function<bool(const std::string&)> writer) {
    screenshot_ = std::move(writer);
  }

 private:
  enum class Progress { Done, Wait, Fail };
  Progress advance(const ScriptStep& step, double now);
  Progress check(const ScriptExpectation& e, double now, std::string& why) const;
  // Screen pixel for an address; false (with why) when it cannot be found, or is an inactive
  // object and that is not allowed (destinations of moves and drags may be inactive).
  bool resolve(const ScriptAddress& a, Vec2& pixel, std::string& why,
               bool mayBeInactive = false) const;
  Progress fail(const std::string& why);
  double dueTime(const ScriptStep& step) const;

  World& world_;
  Script script_;
  bool quitWhenDone_;
  std::function<bool(const std::string&)> screenshot_;
  int sink_ = -1;
  std::vector<std::string> log_;  // every line logged since the player started

  std::size_t index_ = 0;       // the current step
  bool started_ = false;        // the current step has begun
  double startedAt_ = 0;        // when it began
  double previousEnd_ = 0;      // when the step before ended
  std::size_t logFrom_ = 0;     // expect log looks at lines from here (the previous step's start)
  std::size_t logAtStart_ = 0;  // log size when the current step began
  int phase_ = 0;               // progress within a multi-frame step
  Vec2 from_, to_;              // pixels of a move or drag
  Vec2 pointer_{0, 0};          // where the script last put the pointer
  bool finished_ = false, failed_ = false;
};

// Reads and parses the script file and hooks a player into the runtime's frames; null (the
// errors logged, each with file and line) when it cannot, or when `file` is empty. Headless,
// the run ends after the last step, and frames are drawn off screen if the script takes
// screenshots.
std::unique_ptr<ScriptPlayer> startScript(Runtime& runtime, const std::string& file, bool headless);

}  // namespace hw
