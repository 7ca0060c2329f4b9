// ParentalGate: the question, the number pad, the lock and the request it guards.
#include "game/shell/parental_gate.h"

#include <array>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/scene/registry.h"
#include "engine/ui/text.h"
#include "game/audio/audio_manager.h"
#include "game/interaction/not_yet.h"

namespace hw {
namespace {

// Holds a request back as a stored callback until a multiplication is answered on the pad. ask()
// stores the callback and shows the panel; Key() gathers digits, then runs the callback, draws a
// new question or starts the lock; Close() drops the callback. The lock is only an end time
// compared with the unscaled clock, while shownLocked_ remembers which face is on screen, so that
// showState() can tell when a lock has just run out.
void click() {
  if (AudioManager* audio = AudioManager::instance.get()) audio->Play("Clicked");
}

void wiggle(const Handle<NotYet>& notYet) {
  if (NotYet* n = notYet.get()) n->Wiggle();
}

}  // namespace

std::string gateQuestion(int a, int b) {
  static constexpr std::array<const char*, 10> kWords = {"zero", "one", "two",   "three", "four",
                                                         "five", "six", "seven", "eight", "nine"};
  auto word = [](int n) { return n >= 0 && n <= 9 ? kWords[n] : "?"; };
  return std::string("What is ") + word(a) + " times " + word(b) + "?";
}

void ParentalGate::awake() {
  // A second copy leaves before it touches the device, so the first gate stays the link gate.
  if (instance) {
    world().destroyNow(&object());
    return;
  }
  instance = this;
  world().dontDestroyOnLoad(&object());
  Device* device = world().system<Device>();
  rng_.reseed(mixSeed(device ? device->launchSeed() : 1, "ParentalGate"));
  if (device) device->setLinkGate(this);
  if (Object* p = panel.get()) p->setActive(false);
}

void ParentalGate::update() {
  // The minute is over while the gate is on screen: it asks again.
  if (shownLocked_ && !locked()) showState();
}

void ParentalGate::onDestroy() {
  if (instance.get() != this) return;
  if (Device* device = world().system<Device>(); device && device->linkGate() == this)
    device->setLinkGate(nullptr);
}

double ParentalGate::now() const {
  return world().time().unscaledTime;
}

bool ParentalGate::locked() const {
  return now() < lockedUntil_;
}

void ParentalGate::ask(std::string what, std::function<void()> passed) {
  what_ = std::move(what);
  passed_ = std::move(passed);
  // While the lock face is up no question is drawn here; showState() draws it once the lock has
  // run out, even if update() has not noticed yet.
  if (!locked() && !shownLocked_) newQuestion();
  showState();
  if (Object* p = panel.get()) p->setActive(true);
  log::info("parental gate: asked for " + what_ + (locked() ? " (locked)" : ": " + question_));
}

bool ParentalGate::isOpen() const {
  const Object* p = panel.get();
  return p && p->activeSelf() && passed_ != nullptr;
}

void ParentalGate::newQuestion() {
  // Both ends count: 9 - 3 + 1 = 7 values, so the products run from 9 to 81.
  const int span = kHighest - kLowest + 1;
  const int a = kLowest + rng_.below(span), b = kLowest + rng_.below(span);
  expected_ = a * b;
  question_ = gateQuestion(a, b);
  typed_.clear();
}

void ParentalGate::showState() {
  if (!locked() && shownLocked_) {
    newQuestion();  // the one before the lock was seen by whoever got it wrong
    log::info("parental gate: open again: " + question_);
  }
  shownLocked_ = locked();
  if (Object* o = asking.get()) o->setActive(!shownLocked_);
  if (Object* o = padlock.get()) o->setActive(shownLocked_);
  if (Text* q = question.get()) q->setText(question_);
  showTyped();
}

void ParentalGate::Key(int digit) {
  if (!isOpen() || digit < 0 || digit > 9) return;
  if (locked()) {
    Touch();
    return;
  }
  click();
  typed_ += static_cast<char>('0' + digit);
  showTyped();
  // The answer is judged by length, with no enter key: 28 waits for two digits, 9 for one.
  if (typed_.size() < std::to_string(expected_).size()) return;
  if (typed_ != std::to_string(expected_)) {
    log::info("parental gate: wrong answer");
    // Neither Close() nor ask() clears this count, so reopening the gate gives no fresh tries.
    if (++wrongInARow_ >= kWrongBeforeLock) {
      wrongInARow_ = 0;
      lockedUntil_ = now() + kLockSeconds;
      log::info("parental gate: locked for a minute");
      showState();
      wiggle(lockedUp);
      return;
    }
    newQuestion();
    showState();
    wiggle(wrong);
    return;
  }
  wrongInARow_ = 0;
  // The request is taken out and the panel hidden before the call, so a callback that asks the
  // gate again keeps its new request and its panel.
  auto passed = std::move(passed_);
  passed_ = nullptr;
  if (Object* p = panel.get()) p->setActive(false);
  log::info("parental gate: passed");
  passed();
}

void ParentalGate::Close() {
  if (!isOpen()) return;
  click();
  passed_ = nullptr;
  if (Object* p = panel.get()) p->setActive(false);
  log::info("parental gate: closed");
}

void ParentalGate::Touch() {
  if (!isOpen() || !locked()) return;
  log::info("parental gate: not yet, locked");
  wiggle(lockedUp);
}

void ParentalGate::showTyped() {
  if (Text* a = answer.get()) a->setText(typed_.empty() ? "?" : typed_);
}

void registerParentalGate(Registry& r) {
  r.add<ParentalGate>("ParentalGate")
      .field("panel", &ParentalGate::panel)
      .field("asking", &ParentalGate::asking)
      .field("question", &ParentalGate::question)
      .field("answer", &ParentalGate::answer)
      .field("padlock", &ParentalGate::padlock)
      .field("wrong", &ParentalGate::wrong)
      .field("lockedUp", &ParentalGate::lockedUp)
      .method("Key", &ParentalGate::Key)
      .method("Close", &ParentalGate::Close)
      .method("Touch", &ParentalGate::Touch);
}

}  // namespace hw
