// Plays an input script against a running world, through the same input calls the window
// feeds, and checks its expectations.
//
// The runtime calls beforeFrame() before every frame. A step is due once the real time of the
// frames run so far reaches its time (headless: frames / 60); several due steps run before one
// frame. Input a step gives is delivered in the next frame; expectations see the state the
// last frame left. A failed step logs "FILE:LINE: STEP: why" and requests quit with exit 1.
//
// With HW_INPUT_TRACE=FILE in the environment, every pointer event and back key the script
// gives is also written to FILE as "SECONDS down|move|up X Y" (reference units) or
// "SECONDS back", and every log line as "SECONDS log LINE", so the same gestures can be
// replayed elsewhere, in step with the game (tools/webtest/touch_replay.py
// replays them as a browser's touches).
#pragma once

#include <cstddef>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/script.h"
#include "engine/core/math.h"

namespace hw {

class Runtime;
class World;

// The log lines a script's checks look at. Made before the game boots, so the boot's lines
// count; positions count every line since then, and lines no later check can reach are
// dropped (a long replay keeps only its open windows).
class ScriptLog {
 public:
  ScriptLog();
  ~ScriptLog();
  ScriptLog(const ScriptLog&) = delete;
  ScriptLog& operator=(const ScriptLog&) = delete;

  // The position the next line will have.
  std::size_t end() const { return base_ + lines_.size(); }
  // Lines from `from` on (error lines only, with errorsOnly) whose message or console form
  // ("error: " before an error's message) equals `pattern`, or starts with it less a trailing
  // '*'. `first`, when given, receives the first such line as the console shows it.
  int count(std::size_t from, std::string_view pattern, bool errorsOnly = false,
            std::string* first = nullptr) const;
  void dropBefore(std::size_t position);
  std::size_t kept() const { return lines_.size(); }

 private:
  int sink_ = -1;
  struct Line {
    bool error = false;
    std::string message;
  };
  std::deque<Line> lines_;
  std::size_t base_ = 0;  // position of lines_.front()
};

class ScriptPlayer {
 public:
  // quitWhenDone: request quit (exit 0) after the last step (headless runs end there). The
  // log is the one made before the boot; null: lines from now on.
  ScriptPlayer(World& world, Script script, bool quitWhenDone,
               std::unique_ptr<ScriptLog> log = nullptr);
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
  const ScriptLog& log() const { return *log_; }

 private:
  enum class Progress { Done, Wait, Fail };
  Progress advance(const ScriptStep& step, double now);
  Progress check(const ScriptExpectation& e, double now, std::string& why) const;
  // Screen pixel for an address; false (with why) when it cannot be found, or is an inactive
  // object and that is not allowed (destinations of moves and drags may be inactive).
  bool fullScreenAdShown() const;
  bool resolve(const ScriptAddress& a, Vec2& pixel, std::string& why,
               bool mayBeInactive = false) const;
  Progress fail(const std::string& why);
  // The input calls, written to the trace when there is one.
  enum class Touch { Down, Move, Up };
  void pointer(Touch touch, Vec2 pixel, double now);
  void back(double now);
  double dueTime(const ScriptStep& step) const;
  std::size_t windowStart(const ScriptExpectation& e) const;
  // Drops the log lines that no check from the current step on can look at.
  void trimLog();

  World& world_;
  Script script_;
  bool quitWhenDone_;
  std::function<bool(const std::string&)> screenshot_;
  std::unique_ptr<ScriptLog> log_;
  std::map<std::string, std::size_t, std::less<>> marks_;    // name → log position
  std::map<std::string, std::size_t, std::less<>> lastUse_;  // mark → last step using it
  std::ptrdiff_t lastWindowCheck_ = -1;  // the last step whose log window is the step before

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
  std::ofstream trace_;
  int traceSink_ = -1;
};

// Reads and parses the script file; the errors are logged, each with file and line.
std::optional<Script> readScript(const std::string& file);

// Hooks a player into the runtime's frames. With `quitWhenDone` (headless runs, and windowed
// ones on the web, whose page reports the exit) the run ends after the last step; headless,
// frames are drawn off screen if the script takes screenshots.
std::unique_ptr<ScriptPlayer> startScript(Runtime& runtime, Script script,
                                          std::unique_ptr<ScriptLog> log, bool headless,
                                          bool quitWhenDone);

}  // namespace hw
