// Runs script steps: pointer gestures through InputSystem, services, and expectations.
#include "app/script_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/runtime.h"
#include "app/screen_points.h"
#include "app/screenshots.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/device/file_read.h"
#include "engine/device/reachability.h"
#include "engine/device/store.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"

namespace hw {
namespace {

// Frame times add up 1/60 s floats: a step due at 1.0 must not wait a frame for 0.9999999.
constexpr double kSlack = 1e-4;

// Formats with %g, so a limit of 0.5 reads "0.5" in a message and 2 reads "2", without trailing
// zeros.
std::string seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

// Does not clamp t; the one caller switches to the end point itself once t is close enough to 1.
Vec2 lerp2(Vec2 a, Vec2 b, float t) {
  return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}

}  // namespace

// The sink holds a pointer to this object, which is why the class cannot be copied and the
// destructor must remove the sink before the lines go.
ScriptLog::ScriptLog() {
  sink_ = log::addSink([this](log::Level level, std::string_view line) {
    lines_.push_back({level == log::Level::Error, std::string(line)});
  });
}

ScriptLog::~ScriptLog() {
  log::removeSink(sink_);
}

// Positions are absolute, so they are turned into indexes by taking off base_: with 100 lines
// dropped, position 130 is lines_[30]. A position before the oldest kept line starts at that line.
int ScriptLog::count(std::size_t from, std::string_view pattern, bool errorsOnly,
                     std::string* first) const {
  // Only a star at the end is special. The pattern "*" alone becomes an empty prefix and matches
  // every line, while an empty pattern matches only an empty message.
  bool prefix = !pattern.empty() && pattern.back() == '*';
  if (prefix) pattern.remove_suffix(1);
  auto matches = [&](std::string_view text) {
    return prefix ? text.starts_with(pattern) : text == pattern;
  };
  // How the console writes an error line (engine/core/log.cpp).
  constexpr std::string_view kErrorPrefix = "error: ";
  int n = 0;
  for (std::size_t i = from > base_ ? from - base_ : 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    if (errorsOnly && !l.error) continue;
    bool hit = matches(l.message);
    // An error "disk full" can be asked for as "disk full" or "error: disk full". The second form
    // is tried only when the first missed, so one line never counts twice.
    if (!hit && l.error) hit = matches(std::string(kErrorPrefix) + l.message);
    if (!hit) continue;
    if (n++ == 0 && first)
      first->assign(l.error ? std::string(kErrorPrefix) + l.message : l.message);
  }
  return n;
}

// base_ grows by one for each line removed, so end() and the positions stored elsewhere keep their
// meaning. The loop stops at an empty deque, which keeps base_ from passing end().
void ScriptLog::dropBefore(std::size_t position) {
  while (base_ < position && !lines_.empty()) {
    lines_.pop_front();
    ++base_;
  }
}

ScriptPlayer::ScriptPlayer(World& world, Script script, bool quitWhenDone,
                           std::unique_ptr<ScriptLog> log)
    : world_(world),
      script_(std::move(script)),
      quitWhenDone_(quitWhenDone),
      log_(log ? std::move(log) : std::make_unique<ScriptLog>()) {
  // An empty variable counts as unset. A file that cannot be opened is logged and the script still
  // plays, since pointer() and back() write only when the trace is open.
  if (const char* trace = std::getenv("HW_INPUT_TRACE"); trace && *trace) {
    trace_.open(trace);
    if (!trace_) log::error(std::string(trace) + ": cannot write the input trace");
    // The log's lines too, with their times: a replay elsewhere can keep to them.
    if (trace_)
      traceSink_ = log::addSink([this](log::Level, std::string_view line) {
        char at[32];
        std::snprintf(at, sizeof at, "%.4f log ", world_.time().unscaledTime);
        // Flushed after each line, so the trace on disk is up to date even if the run ends
        // abruptly.
        trace_ << at << line << '\n' << std::flush;
      });
  }
  // Position 0 is the first line the log ever took, so this mark reaches the boot only when the
  // caller passed in a log made before it.
  marks_.emplace(kStartMark, 0);
  // Finds in advance how long log lines are needed. Later steps overwrite earlier ones: if steps 3
  // and 7 both check since mark "a", lastUse_ holds 7 for it, and trimLog() may let go of the mark
  // once step 7 is done.
  for (std::size_t i = 0; i < script_.steps.size(); ++i) {
    const ScriptStep& s = script_.steps[i];
    using K = ScriptExpectation::Kind;
    if (s.kind != ScriptStep::Kind::Expect ||
        (s.expect.kind != K::Log && s.expect.kind != K::NoLog))
      continue;
    if (s.expect.since.empty())
      lastWindowCheck_ = static_cast<std::ptrdiff_t>(i);
    else
      lastUse_[s.expect.since] = i;
  }
  trimLog();
}

ScriptPlayer::~ScriptPlayer() {
  // The sink writes to trace_ and reads world_, so it has to be gone before the members are
  // destroyed. A value of -1 means no trace was started.
  if (traceSink_ >= 0) log::removeSink(traceSink_);
}

// Sends one pointer event and then traces it. The input system is used without a null check here,
// as in back(); advance() has already failed the step when there is none.
void ScriptPlayer::pointer(Touch touch, Vec2 pixel, double now) {
  auto* input = world_.system<InputSystem>();
  const char* kind = "down";
  switch (touch) {
    case Touch::Down:
      input->pointerDown(pixel);
      break;
    case Touch::Move:
      input->pointerMove(pixel);
      kind = "move";
      break;
    case Touch::Up:
      input->pointerUp(pixel);
      kind = "up";
      break;
  }
  if (!trace_.is_open()) return;
  // Traced in reference units rather than pixels, so that a replay does not depend on this run's
  // window size.
  Vec2 r = pixelToReference(world_, pixel);
  char line[96];
  std::snprintf(line, sizeof line, "%.4f %s %.1f %.1f\n", now, kind, r.x, r.y);
  trace_ << line << std::flush;
}

void ScriptPlayer::back(double now) {
  world_.system<InputSystem>()->backKey();
  if (!trace_.is_open()) return;
  char line[48];
  std::snprintf(line, sizeof line, "%.4f back\n", now);
  trace_ << line << std::flush;
}

// Keeps everything from the earliest position a coming check can ask for. With end() at 500, the
// step window at 480 and a mark still in use at 200, lines before 200 go. With no log checks left,
// all lines go.
void ScriptPlayer::trimLog() {
  std::size_t keep = log_->end();
  // index_ is cast to signed because lastWindowCheck_ is -1 when no step uses this window;
  // compared as unsigned, -1 would be the largest number and nothing would ever be dropped.
  if (lastWindowCheck_ >= static_cast<std::ptrdiff_t>(index_)) keep = std::min(keep, logFrom_);
  for (auto it = lastUse_.begin(); it != lastUse_.end();) {
    // Strictly less, because the step at index_ may still be waiting and looking at its mark. The
    // mark is erased first, while the iterator that holds its name is still valid.
    if (it->second < index_) {
      marks_.erase(it->first);
      it = lastUse_.erase(it);
      continue;
    }
    // A mark not placed yet holds no lines back; it gets its position when its step runs.
    if (auto m = marks_.find(it->first); m != marks_.end()) keep = std::min(keep, m->second);
    ++it;
  }
  log_->dropBefore(keep);
}

std::size_t ScriptPlayer::windowStart(const ScriptExpectation& e) const {
  if (e.since.empty()) return logFrom_;
  auto m = marks_.find(e.since);
  return m != marks_.end() ? m->second : logFrom_;
}

bool ScriptPlayer::takesScreenshots() const {
  return std::any_of(script_.steps.begin(), script_.steps.end(),
                     [](const ScriptStep& s) { return s.kind == ScriptStep::Kind::Screenshot; });
}

// Line numbers belong to the script the step was written in, so a step from an included file is
// reported under that file's name. fail() relies on index_ still standing on the failing step.
std::string ScriptPlayer::pending() const {
  if (index_ >= script_.steps.size()) return script_.file + ": (all steps done)";
  const ScriptStep& s = script_.steps[index_];
  const std::string& file = s.writtenIn.empty() ? script_.file : s.writtenIn;
  return file + ":" + std::to_string(s.line) + ": " + s.source;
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
  // Comes before the early returns, so the log is still trimmed after the script has finished and
  // does not grow for the rest of the run.
  trimLog();
  if (finished_ || failed_) return;
  // The first scene loads in the first frame; nothing can be addressed before it.
  if (world_.time().frameCount == 0) return;
  // Read once, so all steps run in this call share one time. An expectation straight after a tap
  // is therefore checked before the frame that receives the release; it needs a later time or a
  // wait to see the effect.
  const double now = world_.time().unscaledTime;
  while (index_ < script_.steps.size()) {
    const ScriptStep& step = script_.steps[index_];
    if (!started_) {
      if (now + kSlack < dueTime(step)) return;
      started_ = true;
      startedAt_ = now;
      // Taken before the step acts, so lines the step causes fall into the window of the check
      // that follows it.
      logAtStart_ = log_->end();
      phase_ = 0;
    }
    Progress p = advance(step, now);
    // index_, started_ and phase_ stay as they are, and the next frame's call carries on with the
    // same step.
    if (p == Progress::Wait) return;
    if (p == Progress::Fail) {
      failed_ = true;
      world_.requestQuit(1);
      return;
    }
    started_ = false;
    previousEnd_ = now;
    // The next step's window opens where this step began. If a tap began at position 40, a log
    // check after it looks from 40; a second check looks only from where the first one began, so
    // checks that share a longer window need a mark.
    logFrom_ = logAtStart_;
    ++index_;
    if (step.kind == ScriptStep::Kind::Quit) {
      world_.requestQuit(0);
      // Skips whatever follows the quit step: the loop ends and the script counts as finished, not
      // failed.
      index_ = script_.steps.size();
    }
  }
  finished_ = true;
  if (quitWhenDone_) world_.requestQuit(0);
}

// Returns Fail so that a step can log its reason and stop in one statement. index_ must not move
// before this, or the message would name the wrong step.
ScriptPlayer::Progress ScriptPlayer::fail(const std::string& why) {
  log::error(pending() + ": " + why);
  return Progress::Fail;
}

bool ScriptPlayer::fullScreenAdShown() const {
  return adClosePixel(world_).has_value();
}

// On failure `why` is filled and `pixel` is left alone, so pointer_ keeps its last good place.
bool ScriptPlayer::resolve(const ScriptAddress& a, Vec2& pixel, std::string& why,
                           bool mayBeInactive) const {
  switch (a.kind) {
    case ScriptAddress::Kind::Point:
      pixel = referenceToPixel(world_, a.point);
      return true;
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
      pixel = objectPixel(world_, *o);
      return true;
    }
    case ScriptAddress::Kind::Button:
      // When several active buttons are bound to the same call, the first one found is used.
      for (Button* b : world_.findComponents<Button>()) {
        if (!b->isActiveAndEnabled() || !b->calls(a.text)) continue;
        pixel = buttonPixel(world_, *b);
        return true;
      }
      why = "no active button is bound to " + a.text;
      return false;
    case ScriptAddress::Kind::AdClose:
      if (auto close = adClosePixel(world_)) {
        pixel = *close;
        return true;
      }
      why = "no full-screen ad is shown";
      return false;
  }
  return false;
}

// Called once per frame for the current step until it returns Done or Fail. Steps lasting several
// frames keep their place in phase_, which beforeFrame() sets to 0 when a step starts.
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
        // Done without any pointer event, so the script simply goes on to the next step.
        if (step.from->ifShown && !fullScreenAdShown()) return Progress::Done;
        if (!resolve(*step.from, pointer_, why)) return fail(why);
        pointer(Touch::Down, pointer_, now);
        phase_ = 1;
        return Progress::Wait;
      }
      // Released where it was pressed; the address is not looked up again, even if the object has
      // moved or gone since.
      pointer(Touch::Up, pointer_, now);
      return Progress::Done;
    case K::Press:
      if (!resolve(*step.from, pointer_, why)) return fail(why);
      pointer(Touch::Down, pointer_, now);
      return Progress::Done;
    case K::Release:
      // Without an address the pointer lifts where the last press or move left it.
      if (step.from && !resolve(*step.from, pointer_, why)) return fail(why);
      pointer(Touch::Up, pointer_, now);
      return Progress::Done;
    case K::Move:
    case K::Drag: {
      bool drag = step.kind == K::Drag;
      // A move keeps its destination in `from`, a drag in `to`.
      const ScriptAddress& destination = drag ? *step.to : *step.from;
      if (phase_ == 0) {
        phase_ = 1;
        if (drag) {
          if (!resolve(*step.from, from_, why)) return fail(why);
          pointer_ = from_;
          pointer(Touch::Down, pointer_, now);
          // The press gets a frame of its own, but the duration already runs. At 60 frames a
          // second a 0.5 s drag presses in frame 0, moves in frames 1 to 30 and releases in frame
          // 31. A move has no press and goes straight on to its first position.
          return Progress::Wait;
        }
        from_ = pointer_;
      }
      if (phase_ == 1) {
        // Found again every frame: a destination may move, or show only once something is
        // held (a room's target appears while its item is carried), so it may be inactive.
        if (!resolve(destination, to_, why, true)) return fail(why);
        // A duration of 0 counts as complete, which avoids dividing by zero and jumps to the
        // destination in one event.
        double t = step.duration > 0 ? elapsed / step.duration : 1;
        // The last position is to_ itself, not an interpolated value, so rounding cannot leave the
        // pointer beside the target. The test below must use the same slack, or the step could end
        // before reaching to_.
        pointer_ = t + kSlack >= 1 ? to_ : lerp2(from_, to_, static_cast<float>(t));
        pointer(Touch::Move, pointer_, now);
        if (t + kSlack < 1) return Progress::Wait;
        if (!drag) return Progress::Done;
        // Rest on the target for a frame, so that the last drag step lands there.
        phase_ = 2;
        return Progress::Wait;
      }
      pointer(Touch::Up, pointer_, now);
      return Progress::Done;
    }
    case K::Back:
      back(now);
      return Progress::Done;
    case K::Network: {
      auto* net = world_.system<Reachability>();
      if (!net) return fail("no network reachability service in this run");
      net->set(step.networkOn ? NetworkReachability::ReachableViaLocalAreaNetwork
                              : NetworkReachability::NotReachable);
      return Progress::Done;
    }
    case K::Mark:
      // The position of the next line, so lines logged before the mark are outside its window.
      // Using a name again moves the mark.
      marks_[step.file] = log_->end();
      return Progress::Done;
    case K::Screenshot:
      if (!screenshot_) return fail("screenshots are not available in this run");
      if (!screenshot_(step.file)) return fail("could not write " + step.file);
      return Progress::Done;
    case K::Expect: {
      // Done and Wait pass through unchanged; only a failure is logged, with the wait limit added
      // if there was one.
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

// Most cases set `holds` and describe the present state in `why`, and the end of the function
// decides between passing, waiting and failing. It runs afresh every frame while waiting, so `why`
// tells what the last look found.
ScriptPlayer::Progress ScriptPlayer::check(const ScriptExpectation& e, double now,
                                           std::string& why) const {
  using K = ScriptExpectation::Kind;
  bool holds = false;
  switch (e.kind) {
    case K::Active:
    case K::Inactive: {
      Object* o = world_.find(e.text);
      if (!o) {
        // A missing object satisfies neither "active" nor "inactive", but with a wait it may still
        // appear in time.
        why = "no object '" + e.text + "'";
      } else {
        holds = o->activeInHierarchy() == (e.kind == K::Active);
        why = "'" + e.text + "' is " + (o->activeInHierarchy() ? "active" : "inactive");
      }
      break;
    }
    case K::Log: {
      int n = log_->count(windowStart(e), e.text, e.errorsOnly);
      std::string window = e.since.empty() ? "since the step before" : "since mark " + e.since;
      const std::string what = e.errorsOnly ? "error line" : "log line";
      if (!e.count) {
        holds = n > 0;
        why = "no " + what + " \"" + e.text + "\" " + window;
        break;
      }
      // With a count of 2, one line keeps waiting, two pass at once and three fail without using
      // up the wait.
      holds = n == *e.count;
      why = std::to_string(n) + " " + what + "s \"" + e.text + "\" " + window + ", not " +
            std::to_string(*e.count);
      if (n > *e.count) return Progress::Fail;  // more lines only add to it
      break;
    }
    case K::NoLog: {
      std::string first;
      int n = log_->count(windowStart(e), e.text, e.errorsOnly, &first);
      if (n > 0) {
        const std::string window =
            e.since.empty() ? std::string("since the step before") : "since mark " + e.since;
        why = e.errorsOnly && e.text == "*" ? "an error line was written " + window
                                            : "a" + std::string(e.errorsOnly ? "n error" : " log") +
                                                  " line \"" + e.text + "\" was written " + window;
        why += ": " + first;
        return Progress::Fail;
      }
      // Returns here rather than at the end of the function: silence passes at once, or after
      // holding for forTime seconds counted from the start of this step.
      if (e.forTime && now - startedAt_ + kSlack < *e.forTime) return Progress::Wait;
      return Progress::Done;
    }
    case K::At: {
      Object* o = world_.find(e.text);
      if (!o) {
        why = "no object '" + e.text + "'";
        break;
      }
      // Converted back to reference units, so the allowed distance means the same at any window
      // size. The limit is included: an object 6 off in x and 8 in y is 10 away and passes a
      // distance of 10.
      Vec2 at = pixelToReference(world_, objectPixel(world_, *o));
      float d = std::hypot(at.x - e.point.x, at.y - e.point.y);
      holds = d <= e.distance;
      // A long path is cut to fit, which shortens the message but does not touch the result.
      char buf[96];
      std::snprintf(buf, sizeof buf, "'%s' is at (%.0f, %.0f), %.0f away", e.text.c_str(),
                    static_cast<double>(at.x), static_cast<double>(at.y), static_cast<double>(d));
      why = buf;
      break;
    }
    case K::Interactable: {
      Object* o = world_.find(e.text);
      Button* b = o ? o->getComponent<Button>() : nullptr;
      if (!b) {
        why = o ? "'" + e.text + "' has no Button" : "no object '" + e.text + "'";
        break;
      }
      // Comparing with `negated` covers both forms: plain needs true, "not" needs false. A missing
      // button fails either way.
      holds = b->isClickable() != e.negated;
      why = "'" + e.text + "' is " + (b->isClickable() ? "interactable" : "not interactable");
      break;
    }
    case K::Enabled: {
      // The last slash separates the component: "Canvas/Menu/Image" looks for an Image on the
      // object "Canvas/Menu".
      auto slash = e.text.rfind('/');
      std::string path = e.text.substr(0, slash), type = e.text.substr(slash + 1);
      Object* o = world_.find(path);
      Component* c = nullptr;
      if (o)
        for (auto& each : o->components())
          if (each->typeName() == type) {
            c = each.get();
            break;
          }
      if (!c) {
        why = o ? "'" + path + "' has no " + type : "no object '" + path + "'";
        break;
      }
      holds = c->enabled() != e.negated;
      why = "'" + e.text + "' is " + (c->enabled() ? "enabled" : "disabled");
      break;
    }
    case K::Playing: {
      bool playing = false;
      // One playing source with this clip is enough; the "not" form needs every source with it to
      // be silent.
      for (const AudioSource* source : world_.findComponents<AudioSource>(true))
        playing = playing || (source->clip.name == e.text && source->isPlaying());
      holds = playing != e.negated;
      why = "\"" + e.text + "\" is " + (playing ? "playing" : "not playing");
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
        // Fails at once, even when the expectation allows a wait.
        return Progress::Fail;
      }
      bool has = store->hasKey(e.text);
      // hasKey() decides first, so a key that is not stored never passes for an expected value,
      // not even 0.
      holds = e.keyAbsent ? !has : has && store->getInt(e.text) == e.number;
      why = "key \"" + e.text + "\" " +
            (has ? "is " + std::to_string(store->getInt(e.text)) : std::string("is not stored"));
      break;
    }
  }
  if (holds) return Progress::Done;
  // Without a wait the first look decides. With a wait of 2 s begun at 10.0, the check repeats
  // each frame and fails at the first one from 12.0 on that still does not hold.
  if (e.within && now - startedAt_ + kSlack < *e.within) return Progress::Wait;
  return Progress::Fail;
}

std::optional<Script> readScript(const std::string& file) {
  // The script is the caller's file, not game content: read it from the file system.
  FileReadError error;
  auto text = readRegularFile(file, error);
  if (!text) {
    log::error(file + ": cannot read the script: " + error.text);
    return std::nullopt;
  }
  ScriptParse parse = parseScript(*text, file, [](const std::string& path, std::string& why) {
    FileReadError includeError;
    auto included = readRegularFile(path, includeError);
    if (!included) why = includeError.text;
    return included;
  });
  // Logs every error before giving up, so one run shows all bad lines. A single bad line is enough
  // to keep the whole script from playing.
  for (const std::string& e : parse.errors) log::error(e);
  if (!parse.errors.empty()) return std::nullopt;
  return std::move(parse.script);
}

std::unique_ptr<ScriptPlayer> startScript(Runtime& runtime, Script script,
                                          std::unique_ptr<ScriptLog> log, bool headless,
                                          bool quitWhenDone) {
  World& world = runtime.world();
  auto player =
      std::make_unique<ScriptPlayer>(world, std::move(script), quitWhenDone, std::move(log));
  // Without off-screen pictures the screenshot steps fail when they come, naming their line.
  if (headless && player->takesScreenshots()) startHeadlessPictures(world);
  player->setScreenshotWriter(
      [&world](const std::string& f) { return writeScriptScreenshot(world, f); });
  // The runtime gets only a plain pointer, while the caller owns the player and must keep it alive
  // as long as the runtime runs frames.
  runtime.setBeforeFrame([p = player.get()] { p->beforeFrame(); });
  return player;
}

}  // namespace hw
