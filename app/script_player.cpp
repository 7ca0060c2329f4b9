// Runs script steps: pointer gestures through InputSystem, services, and expectations.
#include "app/script_player.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/runtime.h"
#include "app/screenshots.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/device/reachability.h"
#include "engine/device/store.h"
#include "engine/input/camera.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace hw {
namespace {

// Frame times add up 1/60 s floats: a step due at 1.0 must not wait a frame for 0.9999999.
constexpr double kSlack = 1e-4;

std::string seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

Vec2 lerp2(Vec2 a, Vec2 b, float t) {
  return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}

}  // namespace

ScriptPlayer::ScriptPlayer(World& world, Script script, bool quitWhenDone)
    : world_(world), script_(std::move(script)), quitWhenDone_(quitWhenDone) {
  sink_ = log::addSink([this](log::Level, std::string_view line) { log_.emplace_back(line); });
}

ScriptPlayer::~ScriptPlayer() {
  log::removeSink(sink_);
}

bool ScriptPlayer::takesScreenshots() const {
  return std::any_of(script_.steps.begin(), script_.steps.end(),
                     [](const ScriptStep& s) { return s.kind == ScriptStep::Kind::Screenshot; });
}

std::string ScriptPlayer::pending() const {
  if (index_ >= script_.steps.size()) return script_.file + ": (all steps done)";
  const ScriptStep& s = script_.steps[index_];
  return script_.file + ":" + std::to_string(s.line) + ": " + s.source;
}

double ScriptPlayer::dueTime(const ScriptStep& step) const {
  switch (step.at.kind) {
    case ScriptTime::Kind::Relative:
      return previousEnd_ + step.at.seconds;
    case ScriptTime::Kind::Absolute:
      return step.at.seconds;  // if that has passed (a wait ran long), as soon as possible
    case ScriptTime::Kind::AfterPrevious:
      break;
  }
  return previousEnd_;
}

void ScriptPlayer::beforeFrame() {
  if (finished_ || failed_) return;
  // The first scene loads in the first frame; nothing can be addressed before it.
  if (world_.time().frameCount == 0) return;
  const double now = world_.time().unscaledTime;
  while (index_ < script_.steps.size()) {
    const ScriptStep& step = script_.steps[index_];
    if (!started_) {
      if (now + kSlack < dueTime(step)) return;
      started_ = true;
      startedAt_ = now;
      logAtStart_ = log_.size();
      phase_ = 0;
    }
    Progress p = advance(step, now);
    if (p == Progress::Wait) return;
    if (p == Progress::Fail) {
      failed_ = true;
      world_.requestQuit(1);
      return;
    }
    started_ = false;
    previousEnd_ = now;
    logFrom_ = logAtStart_;
    ++index_;
    if (step.kind == ScriptStep::Kind::Quit) {
      world_.requestQuit(0);
      index_ = script_.steps.size();
    }
  }
  finished_ = true;
  if (quitWhenDone_) world_.requestQuit(0);
}

ScriptPlayer::Progress ScriptPlayer::fail(const std::string& why) {
  log::error(pending() + ": " + why);
  return Progress::Fail;
}

bool ScriptPlayer::resolve(const ScriptAddress& a, Vec2& pixel, std::string& why,
                           bool mayBeInactive) const {
  auto* input = world_.system<InputSystem>();
  ScreenSize screen = input ? input->screenSize() : ScreenSize{};
  auto fromWorld = [&](Vec2 p) { pixel = mainView(world_).worldToScreen({p.x, p.y, 0}, screen); };
  switch (a.kind) {
    case ScriptAddress::Kind::Point: {
      float ppu = static_cast<float>(screen.height) / 1080.f;
      pixel = {screen.width / 2.f + a.point.x * ppu, screen.height / 2.f - a.point.y * ppu};
      return true;
    }
    case ScriptAddress::Kind::Object: {
      Object* o = world_.find(a.text);
      if (!o) {
        why = "no object '" + a.text + "'";
        return false;
      }
      if (!o->activeInHierarchy() && !mayBeInactive) {
        why = "object '" + a.text + "' is inactive";
        return false;
      }
      fromWorld(o->position().xy());
      return true;
    }
    case ScriptAddress::Kind::Button: {
      for (Button* b : world_.findComponents<Button>()) {
        if (!b->isActiveAndEnabled() || !b->calls(a.text)) continue;
        // The middle of what shows the button, wherever its pivot puts the rectangle.
        Graphic* g = b->shownBy();
        if (!g) g = b->object().getComponent<Graphic>();
        if (g) {
          Vec2 sum{0, 0};
          for (Vec2 c : g->worldCorners()) sum = sum + c;
          fromWorld(sum * 0.25f);
        } else {
          fromWorld(b->object().position().xy());
        }
        return true;
      }
      why = "no active button is bound to " + a.text;
      return false;
    }
  }
  return false;
}

ScriptPlayer::Progress ScriptPlayer::advance(const ScriptStep& step, double now) {
  auto* input = world_.system<InputSystem>();
  using K = ScriptStep::Kind;
  bool pointerStep = step.kind == K::Tap || step.kind == K::Press || step.kind == K::Move ||
                     step.kind == K::Release || step.kind == K::Drag || step.kind == K::Back;
  if (pointerStep && !input) return fail("no input system in this run");
  std::string why;
  const double elapsed = now - startedAt_;
  switch (step.kind) {
    case K::Tap:
      // Down now, up at the next frame: a finger rests for one frame.
      if (phase_ == 0) {
        if (!resolve(*step.from, pointer_, why)) return fail(why);
        input->pointerDown(pointer_);
        phase_ = 1;
        return Progress::Wait;
      }
      input->pointerUp(pointer_);
      return Progress::Done;
    case K::Press:
      if (!resolve(*step.from, pointer_, why)) return fail(why);
      input->pointerDown(pointer_);
      return Progress::Done;
    case K::Release:
      if (step.from && !resolve(*step.from, pointer_, why)) return fail(why);
      input->pointerUp(pointer_);
      return Progress::Done;
    case K::Move:
    case K::Drag: {
      bool drag = step.kind == K::Drag;
      const ScriptAddress& destination = drag ? *step.to : *step.from;
      if (phase_ == 0) {
        phase_ = 1;
        if (drag) {
          if (!resolve(*step.from, from_, why)) return fail(why);
          pointer_ = from_;
          input->pointerDown(pointer_);
          return Progress::Wait;
        }
        from_ = pointer_;
      }
      if (phase_ == 1) {
        // Found again every frame: a destination may move, or show only once something is
        // held (a room's target appears while its item is carried), so it may be inactive.
        if (!resolve(destination, to_, why, true)) return fail(why);
        double t = step.duration > 0 ? elapsed / step.duration : 1;
        pointer_ = t + kSlack >= 1 ? to_ : lerp2(from_, to_, static_cast<float>(t));
        input->pointerMove(pointer_);
        if (t + kSlack < 1) return Progress::Wait;
        if (!drag) return Progress::Done;
        // Rest on the target for a frame, so that the last drag step lands there.
        phase_ = 2;
        return Progress::Wait;
      }
      input->pointerUp(pointer_);
      return Progress::Done;
    }
    case K::Back:
      input->backKey();
      return Progress::Done;
    case K::Network: {
      auto* net = world_.system<Reachability>();
      if (!net) return fail("no network reachability service in this run");
      net->set(step.networkOn ? NetworkReachability::ReachableViaLocalAreaNetwork
                              : NetworkReachability::NotReachable);
      return Progress::Done;
    }
    case K::Screenshot:
      if (!screenshot_) return fail("screenshots are not available in this run");
      if (!screenshot_(step.file)) return fail("could not write " + step.file);
      return Progress::Done;
    case K::Expect: {
      Progress p = check(step.expect, now, why);
      if (p != Progress::Fail) return p;
      if (step.expect.within) why += " (waited " + seconds(*step.expect.within) + " s)";
      return fail(why);
    }
    case K::Quit:
      return Progress::Done;
  }
  return Progress::Done;
}

ScriptPlayer::Progress ScriptPlayer::check(const ScriptExpectation& e, double now,
                                           std::string& why) const {
  using K = ScriptExpectation::Kind;
  bool holds = false;
  switch (e.kind) {
    case K::Active:
    case K::Inactive: {
      Object* o = world_.find(e.text);
      if (!o) {
        why = "no object '" + e.text + "'";
      } else {
        holds = o->activeInHierarchy() == (e.kind == K::Active);
        why = "'" + e.text + "' is " + (o->activeInHierarchy() ? "active" : "inactive");
      }
      break;
    }
    case K::Log: {
      bool prefix = !e.text.empty() && e.text.back() == '*';
      std::string_view want(e.text);
      if (prefix) want.remove_suffix(1);
      holds = std::any_of(
          log_.begin() + static_cast<std::ptrdiff_t>(logFrom_), log_.end(),
          [&](const std::string& l) { return prefix ? l.rfind(want, 0) == 0 : l == want; });
      why = "no log line \"" + e.text + "\" since the step before";
      break;
    }
    case K::Scene:
      holds = world_.sceneIndex() == e.number;
      why = "the scene is " + std::to_string(world_.sceneIndex());
      break;
    case K::Key: {
      auto* store = world_.system<Store>();
      if (!store) {
        why = "no store in this run";
        return Progress::Fail;
      }
      bool has = store->hasKey(e.text);
      holds = e.keyAbsent ? !has : has && store->getInt(e.text) == e.number;
      why = "key \"" + e.text + "\" " +
            (has ? "is " + std::to_string(store->getInt(e.text)) : std::string("is not stored"));
      break;
    }
  }
  if (holds) return Progress::Done;
  if (e.within && now - startedAt_ + kSlack < *e.within) return Progress::Wait;
  return Progress::Fail;
}

std::unique_ptr<ScriptPlayer> startScript(Runtime& runtime, const std::string& file,
                                          bool headless) {
  if (file.empty()) return nullptr;
  // The script is the caller's file, not game content: read it from the file system.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    log::error(file + ": cannot read the script");
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  ScriptParse parse = parseScript(text.str(), file);
  for (const std::string& e : parse.errors) log::error(e);
  if (!parse.errors.empty()) return nullptr;
  World& world = runtime.world();
  auto player = std::make_unique<ScriptPlayer>(world, std::move(parse.script), headless);
  // Without off-screen pictures the screenshot steps fail when they come, naming their line.
  if (headless && player->takesScreenshots()) startHeadlessPictures(world);
  player->setScreenshotWriter([&world](const std::string& f) { return writeLastFrame(world, f); });
  runtime.setBeforeFrame([p = player.get()] { p->beforeFrame(); });
  return player;
}

}  // namespace hw
