// The monkey's events, its invariants, and the headless loop that runs it.
#include "app/monkey.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/options.h"
#include "app/runtime.h"
#include "app/screen_points.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/device/reachability.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/services/simulated_ads.h"
#include "engine/ui/button.h"
#include "game/ads/ads_network.h"
#include "game/audio/audio_manager.h"
#include "game/game_module.h"

// A sanitizer report ends the process from inside the runtime: its death callback still
// names the event that caused it. Declared weak, so a build without sanitizers links too.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace hw {
namespace {

// The event under way, for the death callback (which can only read a plain buffer).
char gEventNote[512];

// Runs while the sanitizer runtime is ending the process, so it only writes out a buffer that was
// filled beforehand: no allocation, no lock of the game's, no look at the Monkey.
void printEventNote() {
  std::fputs(gEventNote, stderr);
}

// How often each kind of event comes, out of the sum.
enum class Kind {
  TapTarget,
  TapPoint,
  DragToDrop,
  DragPoints,
  Hold,
  DoubleTap,
  TwoFingers,
  BackWhileDragging,
  Back,
  Background,
  Network,
  FailAds,
  Wait
};
struct Weighted {
  Kind kind;
  int weight;
};
// The weights happen to add up to 100, so each reads as a percentage, but nextEvent sums them
// itself and any total would do. Changing a weight or the order of the rows changes which events
// an existing seed plays.
constexpr Weighted kWeights[] = {
    {Kind::TapTarget, 30}, {Kind::TapPoint, 14}, {Kind::DragToDrop, 20}, {Kind::DragPoints, 8},
    {Kind::Hold, 4},       {Kind::Back, 6},      {Kind::Background, 3},  {Kind::Network, 4},
    {Kind::FailAds, 3},    {Kind::Wait, 8},
};

// Error lines that are no fault of the game's code. Each says why.
constexpr std::string_view kAllowedErrors[] = {
    // Home's level buttons name every level; those still being built are not in the build
    // list yet, and the game stays where it is.
    "scene * is not in the build list (scenes/build.yaml); the current scene stays",
};

// Matches the line against each pattern, where the first * stands for any text, even none. The
// length test keeps the part before the star and the part after it from sharing characters: a
// pattern "a*a" must not accept the single letter "a", whose length 1 is below 3 - 1 = 2.
bool allowedError(std::string_view line) {
  for (std::string_view allowed : kAllowedErrors) {
    auto star = allowed.find('*');
    if (star == std::string_view::npos
            ? line == allowed
            : line.starts_with(allowed.substr(0, star)) &&
                  line.ends_with(allowed.substr(star + 1)) && line.size() >= allowed.size() - 1)
      return true;
  }
  return false;
}

}  // namespace

// The start scene is mixed into the seed, so each start scene draws its own stream. The stream
// does not depend on which scenes were played before it: a failure found while going through the
// whole build list can be replayed with that scene alone.
Monkey::Monkey(World& world, std::uint64_t seed, int startScene, std::int64_t events)
    : world_(&world),
      rng_(mixSeed(seed, "monkey scene " + std::to_string(startScene))),
      seed_(seed),
      startScene_(startScene),
      events_(events) {
  // The sink is how the monkey learns of scene loads and errors: it only notes them, and check
  // judges them before the next frame. It relies on the exact wording "scene loaded: " at the
  // start of the line. Only the first error that is not allowed is kept, since later ones often
  // follow from it.
  sink_ = log::addSink([this](log::Level level, std::string_view line) {
    if (line.starts_with("scene loaded: ")) ++sceneLoads_;
    if (level == log::Level::Error && firstError_.empty() && !allowedError(line))
      firstError_ = std::string(line);
  });
  // A weak function that nothing defines has a null address, hence the test before the call.
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(printEventNote);
}

// The sink holds a pointer to this object, so it must be gone before the members it writes to are.
Monkey::~Monkey() {
  log::removeSink(sink_);
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(nullptr);
}

// Must be called before the monkey is used again, since the old world is already destroyed by
// then. The random stream, the event number and the counts carry on, so the event cut short by the
// quit still counts as played.
void Monkey::relaunched(World& world) {
  world_ = &world;
  queue_.clear();  // what was under way ended with the old run
  networkOn_ = true;
}

// Composes the one message a failed run reports. It reads the scene from the world, so the world
// must still be alive.
void Monkey::fail(const std::string& what) {
  char head[160];
  std::snprintf(head, sizeof head, "monkey: seed %llu, scene %d, event %lld",
                static_cast<unsigned long long>(seed_), startScene_,
                static_cast<long long>(eventNumber_));
  std::string after = previous_.empty() ? "" : ", after (" + previous_ + ")";
  failure_ = std::string(head) + " (" + event_ + ")" + after + ", in scene " +
             std::to_string(world_->sceneIndex()) + ": " + what;
}

// Tests run in a fixed order and the first broken one returns, so a frame reports one failure even
// if several rules are broken. A logged error comes first because it usually says more than its
// consequences.
void Monkey::check(double lastFrameSeconds) {
  if (!firstError_.empty()) return fail("error logged: " + firstError_);
  if (lastFrameSeconds > kMonkeyFrameLimit) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "a frame took %.2f s (the bound is %.1f s)", lastFrameSeconds,
                  kMonkeyFrameLimit);
    return fail(buf);
  }
  // Passing true also brings in inactive objects, so a second, switched-off manager counts as a
  // duplicate too.
  auto players = world_->findComponents<AudioManager>(true).size();
  auto adManagers = world_->findComponents<AdsNetwork>(true).size();
  if (players != 1 || adManagers != 1)
    return fail(std::to_string(players) + " sound players and " + std::to_string(adManagers) +
                " ad managers, not one of each");
  // Compares the loads counted by the sink with those already looked at, so the values are tested
  // once after a load and not in every frame: within a scene the game may change them. Several
  // loads in one frame get one test. Without an Audio system the volume counts as 1.
  if (sceneLoads_ != loadsSeen_) {
    loadsSeen_ = sceneLoads_;
    float scale = world_->time().timeScale;
    auto* audio = world_->system<Audio>();
    float volume = audio ? audio->listenerVolume() : 1.f;
    if (scale != 1.f || volume != 1.f) {
      char buf[128];
      std::snprintf(buf, sizeof buf,
                    "after a scene change the time scale is %g and the listener volume %g (not 1)",
                    static_cast<double>(scale), static_cast<double>(volume));
      return fail(buf);
    }
  }
}

// The order matters: the last frame is checked before new input is fed, so a failure is put down
// to the event that was under way. Since the end is decided after the check, the frame that ran
// the last action is checked as well.
void Monkey::beforeFrame(double lastFrameSeconds) {
  if (done_ || failure_) return;
  // The first scene loads in the first frame; there is nothing to check or press before it.
  if (world_->time().frameCount == 0) return;
  check(lastFrameSeconds);
  if (failure_) return;
  ++frames_[world_->sceneIndex()];
  if (queue_.empty()) {
    if (eventNumber_ >= events_) {
      done_ = true;
      return;
    }
    // Every kind of event queues at least one action, which the front() below depends on.
    nextEvent();
  }
  // One action is taken per frame, plus those directly behind it that are marked sameFrame.
  do {
    Action a = queue_.front();
    queue_.pop_front();
    perform(a);
  } while (!queue_.empty() && queue_.front().sameFrame);
}

std::string Monkey::framesPerScene() const {
  std::string out;
  for (const auto& [scene, frames] : frames_)
    out += (out.empty() ? "" : ", ") + std::to_string(scene) + ": " + std::to_string(frames);
  return out;
}

// Carries out one queued action. A system the world does not have turns the action into a frame
// without input, so the timing of the rest of the event stays the same.
void Monkey::perform(const Action& a) {
  auto* input = world_->system<InputSystem>();
  using Op = Action::Op;
  switch (a.op) {
    case Op::Down:
      if (input) input->pointerDown(a.pixel);
      break;
    case Op::Move:
      if (input) input->pointerMove(a.pixel);
      break;
    case Op::Up:
      if (input) input->pointerUp(a.pixel);
      break;
    case Op::TouchDown:
      if (input) input->touchDown(a.format, a.pixel);
      break;
    case Op::TouchMove:
      if (input) input->touchMove(a.format, a.pixel);
      break;
    case Op::TouchUp:
      if (input) input->touchUp(a.format, a.pixel);
      break;
    case Op::Back:
      if (input) input->backKey();
      break;
    case Op::Background:
      // As the window does: no frames run while away, sound holds and comes back.
      if (auto* audio = world_->system<Audio>()) {
        audio->pauseAll();
        audio->resumeAll();
      }
      break;
    case Op::Network:
      if (auto* net = world_->system<Reachability>())
        net->set(a.on ? NetworkReachability::ReachableViaLocalAreaNetwork
                      : NetworkReachability::NotReachable);
      break;
    case Op::FailAds:
      if (auto* ads = ads::simulatedAds(*world_)) {
        // The index was drawn below the size of kAllFormats when the event was built, so it needs
        // no range check here.
        auto format = ads::kAllFormats[a.format];
        // With the flag set the next load finds no ad and the next show fails too; without it only
        // the load fails, with an internal error.
        ads->scriptLoads(format,
                         {a.on ? ads::LoadOutcome::NoFill : ads::LoadOutcome::InternalError});
        if (a.on) ads->failNextShow(format);
      }
      break;
    // Doing nothing is the point: the action uses up a frame, in which the game's timers go on.
    case Op::Wait:
      break;
  }
}

Vec2 Monkey::randomPixel() {
  ScreenSize s = screenOf(*world_);
  // Braces fix the order of the two draws, x before y; as plain function arguments their order
  // would be up to the compiler, and a seed could give different points.
  return {rng_.range(0, static_cast<float>(s.width)), rng_.range(0, static_cast<float>(s.height))};
}

// For messages only: the point is converted to reference coordinates and rounded to whole numbers,
// while the queued actions keep the screen pixels.
std::string Monkey::point(Vec2 pixel) const {
  Vec2 r = pixelToReference(*world_, pixel);
  char buf[48];
  std::snprintf(buf, sizeof buf, "(%.0f, %.0f)", static_cast<double>(r.x),
                static_cast<double>(r.y));
  return buf;
}

// Press and release are separate actions, so they fall in two consecutive frames. The text in what
// is appended as it is and brings its own leading space.
void Monkey::tap(Vec2 pixel, const std::string& what) {
  event_ = "tap " + point(pixel) + what;
  queue_.push_back({Action::Op::Down, pixel});
  queue_.push_back({Action::Op::Up, pixel});
}

// Queues frames + 3 actions. With frames = 4 that is the press, moves at t = 0.25, 0.5, 0.75 and
// 1, a rest on the target and the release: 7 frames. Both end points are fixed now, so the drag
// does not follow an object that moves meanwhile.
void Monkey::drag(Vec2 from, Vec2 to, int frames, const std::string& what) {
  event_ = "drag " + point(from) + " to " + point(to) + " over " + std::to_string(frames) +
           " frames" + what;
  queue_.push_back({Action::Op::Down, from});
  for (int i = 1; i <= frames; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(frames);
    queue_.push_back({Action::Op::Move, {lerp(from.x, to.x, t), lerp(from.y, to.y, t)}});
  }
  queue_.push_back({Action::Op::Move, to});  // rest a frame on the target
  queue_.push_back({Action::Op::Up, to});
}

// Every button and collider has the same chance, as one number is drawn over both lists laid end
// to end. With 3 buttons and 5 colliders, pick 4 is past the buttons and means collider 4 - 3 = 1.
// With no target it returns false, draws nothing and leaves both outputs as they were.
bool Monkey::pickTarget(Vec2& pixel, std::string& name) {
  std::vector<Button*> buttons;
  for (Button* b : world_->findComponents<Button>())
    if (b->isClickable()) buttons.push_back(b);
  std::vector<Collider*> colliders;
  for (Collider* c : world_->findComponents<Collider>())
    if (c->isActiveAndEnabled()) colliders.push_back(c);
  int n = static_cast<int>(buttons.size() + colliders.size());
  if (n == 0) return false;
  int pick = rng_.below(n);
  if (pick < static_cast<int>(buttons.size())) {
    Button* b = buttons[static_cast<std::size_t>(pick)];
    pixel = buttonPixel(*world_, *b);
    name = "button " + b->object().path();
  } else {
    Collider* c = colliders[static_cast<std::size_t>(pick) - buttons.size()];
    pixel = objectPixel(*world_, c->object());
    name = c->object().path();
  }
  return true;
}

// While an ad shows a close button, half of the taps go to it, so an ad does not hold up the run
// for long; the other half still press the scene's own targets. The coin is tossed only when there
// is such a button. False means there was nothing to tap and nothing was queued.
bool Monkey::tapTarget() {
  if (auto close = adClosePixel(*world_); close && rng_.below(2) == 0) {
    tap(*close, " [ad:close]");
    return true;
  }
  Vec2 at;
  std::string name;
  if (!pickTarget(at, name)) return false;
  tap(at, " [" + name + "]");
  return true;
}

void Monkey::twoFingers() {
  // A second finger lands while the first is down; either may lift first.
  using Op = Action::Op;
  Vec2 a = randomPixel(), b = randomPixel(), a2 = randomPixel();
  std::string name;
  if (rng_.below(2) == 0) pickTarget(b, name);
  int frames = 1 + rng_.below(20);
  bool secondLiftsFirst = rng_.below(2) == 0;
  event_ =
      "two fingers at " + point(a) + " and " + point(b) + (name.empty() ? "" : " [" + name + "]");
  queue_.push_back({Op::TouchDown, a, false, 0});
  queue_.push_back({Op::TouchDown, b, false, 1});
  for (int i = 1; i <= frames; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(frames);
    queue_.push_back({Op::TouchMove, {lerp(a.x, a2.x, t), lerp(a.y, a2.y, t)}, false, 0});
  }
  queue_.push_back({Op::TouchUp, secondLiftsFirst ? b : a2, false, secondLiftsFirst ? 1 : 0});
  queue_.push_back({Op::TouchUp, secondLiftsFirst ? a2 : b, false, secondLiftsFirst ? 0 : 1});
}

// Trigger colliders are the drop targets, active or not; the other colliders are items and must be
// active to be picked up. Returns false, with nothing queued, when there is no item.
bool Monkey::dragToDropTarget() {
  std::vector<Collider*> items, drops;
  for (Collider* c : world_->findComponents<Collider>(true)) {
    if (c->isTrigger)
      drops.push_back(c);  // a target may show only while its item is held
    else if (c->isActiveAndEnabled())
      items.push_back(c);
  }
  if (items.empty()) return false;
  Object& item =
      items[static_cast<std::size_t>(rng_.below(static_cast<int>(items.size())))]->object();
  Vec2 from = objectPixel(*world_, item);
  // From 2 to 25 frames, as below(n) gives 0 to n - 1.
  int frames = 2 + rng_.below(24);
  // One drag in eight misses on purpose, ending at a random point, so that letting go outside a
  // target is played too.
  if (drops.empty() || rng_.below(8) == 0) {
    drag(from, randomPixel(), frames, " [" + item.path() + " to anywhere]");
    return true;
  }
  Object& drop =
      drops[static_cast<std::size_t>(rng_.below(static_cast<int>(drops.size())))]->object();
  drag(from, objectPixel(*world_, drop), frames, " [" + item.path() + " to " + drop.path() + "]");
  return true;
}

void Monkey::nextEvent() {
  ++eventNumber_;
  // Every case below writes event_ anew, so its text can be moved away here.
  previous_ = std::move(event_);
  int total = 0;
  for (const Weighted& w : kWeights) total += w.weight;
  int roll = rng_.below(total);
  Kind kind = kWeights[0].kind;
  // Walks the table, taking each weight off the roll until the roll falls inside one. A roll of 47
  // passes TapTarget (47 - 30 = 17) and TapPoint (17 - 14 = 3), and 3 < 20 gives DragToDrop. As
  // the roll is below the total, the loop always finds a row.
  for (const Weighted& w : kWeights) {
    if (roll < w.weight) {
      kind = w.kind;
      break;
    }
    roll -= w.weight;
  }
  using Op = Action::Op;
  switch (kind) {
    case Kind::TapTarget:
      // A scene with nothing to press still gets an event: the case falls through to a tap on a
      // random point, just as a drag without items becomes one between random points.
      if (tapTarget()) break;
      [[fallthrough]];
    case Kind::TapPoint:
      tap(randomPixel(), "");
      break;
    case Kind::DragToDrop:
      if (dragToDropTarget()) break;
      [[fallthrough]];
    case Kind::DragPoints: {
      Vec2 from = randomPixel();
      drag(from, randomPixel(), 1 + rng_.below(30), "");
      break;
    }
    case Kind::Hold: {
      Vec2 at = randomPixel();
      int frames = 1 + rng_.below(90);
      event_ = "press " + point(at) + " for " + std::to_string(frames) + " frames";
      queue_.push_back({Op::Down, at});
      // The waits keep the pointer down without moving it, for 1 to 90 frames, which is up to 1.5
      // s of game time at 60 steps a second.
      for (int i = 0; i < frames; ++i) queue_.push_back({Op::Wait});
      queue_.push_back({Op::Up, at});
      break;
    }
    case Kind::DoubleTap: {
      // Two taps on one target in four frames, or both within one frame.
      Vec2 at = randomPixel();
      std::string name;
      pickTarget(at, name);
      bool oneFrame = rng_.below(2) == 0;
      event_ = "double tap " + point(at) + (name.empty() ? "" : " [" + name + "]") +
               (oneFrame ? " in one frame" : "");
      for (int i = 0; i < 4; ++i) {
        Action act(i % 2 == 0 ? Op::Down : Op::Up, at);
        act.sameFrame = oneFrame && i > 0;
        queue_.push_back(act);
      }
      break;
    }
    case Kind::TwoFingers:
      twoFingers();
      break;
    case Kind::BackWhileDragging: {
      if (!dragToDropTarget()) drag(randomPixel(), randomPixel(), 6, "");
      event_ += ", with the back key half way";
      Action back(Op::Back);
      queue_.insert(queue_.begin() + static_cast<std::ptrdiff_t>(queue_.size() / 2), back);
      break;
    }
    case Kind::Back:
      event_ = "key back";
      queue_.push_back({Op::Back});
      break;
    case Kind::Background:
      event_ = "to the background and back";
      queue_.push_back({Op::Background});
      break;
    case Kind::Network:
      networkOn_ = !networkOn_;
      event_ = networkOn_ ? "network on" : "network off";
      queue_.push_back({Op::Network, {}, networkOn_});
      break;
    case Kind::FailAds: {
      Action a(Op::FailAds, {}, rng_.below(2) == 0,
               rng_.below(static_cast<int>(std::size(ads::kAllFormats))));
      event_ = std::string("the next ") + ads::toString(ads::kAllFormats[a.format]) +
               (a.on ? " load fills nothing and its show fails" : " load fails");
      queue_.push_back(a);
      break;
    }
    case Kind::Wait: {
      // Mostly short; now and then long enough for a loading screen's timer.
      int frames = rng_.below(4) == 0 ? 60 + rng_.below(300) : 1 + rng_.below(30);
      event_ = "wait " + std::to_string(frames) + " frames";
      for (int i = 0; i < frames; ++i) queue_.push_back({Op::Wait});
      break;
    }
  }
  // Written before any action of the event is performed, so the note is already right if the very
  // first one kills the process. A long object path is cut to fit the buffer.
  std::snprintf(gEventNote, sizeof gEventNote,
                "monkey: the process died in seed %llu, scene %d, event %lld (%s)\n",
                static_cast<unsigned long long>(seed_), startScene_,
                static_cast<long long>(eventNumber_), event_.c_str());
}

// Needs options.monkey to be set, as it is read without a test. Each start scene gets the full
// number of events, and the first failure, or a boot that fails, ends the whole run with 1.
int runMonkey(const RunOptions& options) {
  EngineConfig config = engineConfig(options);
  config.launchSeed = options.seed;  // a replay of a seed meets the same gate questions
  config.headless = true;
  std::vector<int> starts;
  if (options.sceneGiven) {
    starts.push_back(options.scene);
  } else {
    // Every scene of the build list as it is now, so a new level is covered at once.
    auto runtime = std::make_unique<Runtime>(config);
    // This runtime is booted only to read the build list, and is destroyed at the end of the
    // block, before the first real launch.
    if (!runtime->boot(0)) return 1;
    for (const auto& [index, file] : runtime->scenes().buildList()) starts.push_back(index);
  }
  using Clock = std::chrono::steady_clock;
  // Each run from a scene, and each launch after a quit, starts as a fresh process would.
  auto launch = [&] {
    // The statics are reset before the new Runtime is built, so nothing it sets up is wiped
    // afterwards.
    resetGameStatics();
    return std::make_unique<Runtime>(config);
  };
  for (int start : starts) {
    auto runtime = launch();
    if (!runtime->boot(start)) return 1;
    // Declared after the runtime and therefore destroyed before it: its sink is removed while the
    // world still exists.
    Monkey monkey(runtime->world(), options.seed, start, *options.monkey);
    double last = 0;
    int launches = 1;
    while (!monkey.done() && !monkey.failure()) {
      monkey.beforeFrame(last);
      // beforeFrame may have just ended the run, and then no further frame may be played.
      if (monkey.done() || monkey.failure()) break;
      auto t0 = Clock::now();
      runtime->frame();
      // Only the frame itself is timed, on a clock that does not jump; the monkey's own checks and
      // the launches stay out of the measurement.
      last = std::chrono::duration<double>(Clock::now() - t0).count();
      if (runtime->world().quitRequested()) {
        // The child closed the game: it is launched again, where this run started.
        runtime.reset();
        // The old runtime is destroyed first, so two never exist at once and its teardown cannot
        // touch statics already reset for the new one. The monkey's sink stays in place meanwhile,
        // so an error logged during the teardown or the new boot still fails the run.
        runtime = launch();
        if (!runtime->boot(start)) return 1;
        monkey.relaunched(runtime->world());
        // The new run has no frame behind it yet, so there is no time to judge.
        last = 0;
        ++launches;
      }
    }
    if (monkey.failure()) {
      log::error(*monkey.failure());
      return 1;
    }
    log::info("monkey: seed " + std::to_string(options.seed) + ", scene " + std::to_string(start) +
              ": " + std::to_string(monkey.eventsDone()) + " events, " +
              std::to_string(monkey.sceneLoads()) + " scene loads, " + std::to_string(launches) +
              " launches, frames per scene {" + monkey.framesPerScene() + "}, no failure");
  }
  return 0;
}

}  // namespace hw
