// Input scripts: the text format (docs/scripts.md) parsed into steps for the replay.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace hw {

// Where a step points: a screen point in reference units (1920 × 1080, origin at the centre,
// y up), an object by path (its world position), the active button bound to a call, or the
// close box of the full-screen ad on screen.
struct ScriptAddress {
  enum class Kind { Point, Object, Button, AdClose };
  Kind kind = Kind::Point;
  Vec2 point;        // Point
  std::string text;  // Object: the path; Button: the call's signature ("MainMenu.PlayBtnClicked")
  bool ifShown = false;  // AdClose written "ad:close?": a tap there does nothing when no ad shows
  friend bool operator==(const ScriptAddress&, const ScriptAddress&) = default;
};

// When a step starts: right after the step before, some seconds after it, or at a time.
struct ScriptTime {
  enum class Kind { AfterPrevious, Relative, Absolute };
  Kind kind = Kind::AfterPrevious;
  double seconds = 0;
  friend bool operator==(const ScriptTime&, const ScriptTime&) = default;
};

struct ScriptExpectation {
  enum class Kind { Active, Inactive, Log, NoLog, Scene, Key, At, Interactable, Enabled, Playing };
  Kind kind = Kind::Active;
  // Object path, log line (a trailing * matches any ending; the message as written, or the
  // line as the console shows it), key, PATH/Component, or a sound.
  std::string text;
  int number = 0;            // scene index, key value
  bool keyAbsent = false;    // Key: the key must not be stored
  bool negated = false;      // Interactable, Enabled, Playing: "not"
  std::optional<int> count;  // Log: exactly this many matching lines
  bool errorsOnly =
      false;          // Log, NoLog: only error lines count ("expect error", "expect no error")
  std::string since;  // Log, NoLog: the mark the window starts at (empty: the step before)
  std::optional<double> forTime;  // NoLog: keep holding this long
  Vec2 point;                     // At: reference units
  float distance = 0;             // At: how far from the point
  std::optional<double> within;   // wait up to this many seconds for it to hold
  friend bool operator==(const ScriptExpectation&, const ScriptExpectation&) = default;
};

struct ScriptStep {
  enum class Kind {
    Tap,
    Press,
    Move,
    Release,
    Drag,
    Back,
    Network,
    Screenshot,
    Mark,
    Expect,
    Quit
  };
  Kind kind = Kind::Tap;
  int line = 0;
  std::string source;  // the line's text without its comment, for messages
  ScriptTime at;
  std::optional<ScriptAddress> from;  // tap, press, move, release (optional), drag
  std::optional<ScriptAddress> to;    // drag
  double duration = 0;                // move, drag: seconds over which the pointer travels
  bool networkOn = false;
  std::string file;  // screenshot; mark: its name
  ScriptExpectation expect;
  std::string writtenIn;  // the included script the step comes from; empty: the script itself
};

struct Script {
  std::string file;
  std::vector<ScriptStep> steps;
};

struct ScriptParse {
  Script script;
  std::vector<std::string> errors;  // "FILE:LINE: message", in line order
};

// Reads an included script by the path its `include` line resolved (relative to the including
// script's folder): the text, or why not in `error`.
using ScriptReader =
    std::function<std::optional<std::string>(const std::string& path, std::string& error)>;

// Parses a whole script; every bad line is reported and none of them becomes a step. An
// `include FILE` line splices that script's steps in its place, read through `read` (without
// one, an include is a bad line).
ScriptParse parseScript(std::string_view text, const std::string& file,
                        const ScriptReader& read = {});

// Includes nest at most this deep (a deeper one is taken for a cycle).
inline constexpr int kMaxIncludeDepth = 8;

// Seconds a drag takes when the line gives no "over".
inline constexpr double kDefaultDragSeconds = 0.5;
// The longest time or duration a script may give (about 115 days): a larger one never ends.
inline constexpr double kMaxScriptSeconds = 1e7;
// The mark every script has: the first line the game logged, while it booted.
inline constexpr std::string_view kStartMark = "start";

}  // namespace hw
