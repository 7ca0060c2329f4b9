// The built-in monkey: seeded pseudo-random input over whatever scene is current, with the
// game's invariants checked after every frame.
//
// `hearthwood --headless --monkey N --seed S [--scene K]` plays N events from scene K (or N
// from each scene of the build list in turn): taps and presses on random points and on the
// scene's own buttons and colliders, drags between random points and from press targets to
// drop targets (trigger colliders), holds, the back key, going to the background and back,
// network off and on, ad loads and shows failing, and waits that let timers run. It follows
// scene changes and never needs an object to exist. A seed and a start scene give the same
// events every time, so a failing seed is a bug report; a game that quits is launched again.
//
// After every frame: exactly one sound player and one ad manager; after a scene change, the
// time scale and the listener volume at 1; no frame longer than kMonkeyFrameLimit; no error
// line in the log but those kMonkeyAllowedErrors lists. The first broken one ends the run
// with exit 1, naming seed, scene and event and the event before it ("monkey: seed 3, scene
// 7, event 1234 (tap (880, 460)), after (key back), in scene 8: ...").
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/fx/fx_random.h"

namespace hw {

class World;
struct RunOptions;

// Wall-clock seconds one frame may take (a scene load under the sanitizers included).
inline constexpr double kMonkeyFrameLimit = 3.0;

class Monkey {
 public:
  // Plays `events` events in `world`, started at build index `startScene`.
  Monkey(World& world, std::uint64_t seed, int startScene, std::int64_t events);
  ~Monkey();
  Monkey(const Monkey&) = delete;
  Monkey& operator=(const Monkey&) = delete;

  // Before every frame: checks what the last frame left (it took `lastFrameSeconds` of wall
  // time), then feeds this frame's input.
  void beforeFrame(double lastFrameSeconds);
  // The game was launched again (it quit): a new world, the same stream of events.
  void relaunched(World& world);

  bool done() const { return done_; }
  const std::optional<std::string>& failure() const { return failure_; }
  std::int64_t eventsDone() const { return eventNumber_; }
  // What the current event is, in the script's words where it can ("tap (880, 460)").
  const std::string& event() const { return event_; }
  int sceneLoads() const { return sceneLoads_; }
  // "0: 1200, 1: 480": frames spent in each scene.
  std::string framesPerScene() const;

 private:
  struct Action {
    enum class Op {
      Down,
      Move,
      Up,
      TouchDown,
      TouchMove,
      TouchUp,
      Back,
      Background,
      Network,
      FailAds,
      Wait
    };
    Action(Op o, Vec2 p = {}, bool flag = false, int n = 0)
        : op(o), pixel(p), on(flag), format(n) {}
    Op op;
    Vec2 pixel;
    bool on;                 // Network: reachable; FailAds: no fill and a failing show
    int format;              // FailAds: index into ads::kAllFormats; touches: the finger
    bool sameFrame = false;  // runs in the frame of the action before it
  };

  void check(double lastFrameSeconds);
  void nextEvent();
  void perform(const Action& a);
  void fail(const std::string& what);
  // Event builders; each queues the actions of one event and says what it is.
  void tap(Vec2 pixel, const std::string& what);
  void drag(Vec2 from, Vec2 to, int frames, const std::string& what);
  bool tapTarget();
  // A press target's pixel and name: a clickable button or an active collider.
  bool pickTarget(Vec2& pixel, std::string& name);
  void twoFingers();
  bool dragToDropTarget();
  Vec2 randomPixel();
  std::string point(Vec2 pixel) const;

  World* world_;
  Rng rng_;
  std::uint64_t seed_;
  int startScene_;
  std::int64_t events_;
  std::int64_t eventNumber_ = 0;
  std::string event_;     // what the current event is
  std::string previous_;  // and the one before (input shows its effects a frame or two later)
  std::deque<Action> queue_;
  bool networkOn_ = true;
  int sink_ = -1;
  int sceneLoads_ = 0;
  int loadsSeen_ = 0;
  std::map<int, std::int64_t> frames_;  // per scene  // scene loads the invariants have looked at
  std::string firstError_;
  bool done_ = false;
  std::optional<std::string> failure_;
};

// Runs the monkey for these options (--monkey given) and returns the exit code.
int runMonkey(const RunOptions& options);

}  // namespace hw
