// ParentalGate: the question, the number pad and the link it guards.
#include "game/shell/parental_gate.h"

#include <array>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/fx/fx_system.h"
#include "engine/scene/registry.h"
#include "engine/ui/text.h"
#include "game/audio/audio_manager.h"

namespace hw {
namespace {

void click() {
  if (AudioManager* audio = AudioManager::instance.get()) audio->Play("Clicked");
}

}  // namespace

std::string gateQuestion(int a, int b) {
  static constexpr std::array<const char*, 10> kWords = {"zero", "one", "two",   "three", "four",
                                                         "five", "six", "seven", "eight", "nine"};
  // The range test guards the table index: a number outside 0 to 9 is written as "?" instead of
  // reading past the ten words.
  auto word = [](int n) { return n >= 0 && n <= 9 ? kWords[n] : "?"; };
  return std::string("What is ") + word(a) + " times " + word(b) + "?";
}

void ParentalGate::awake() {
  // A copy leaves before it touches the instance, the Device or its panel, so the first gate keeps
  // its link and its typed digits.
  if (instance) {
    world().destroyNow(&object());
    return;
  }
  instance = this;
  world().dontDestroyOnLoad(&object());
  const FxSystem* fx = world().system<FxSystem>();
  // The stream depends on the run's seed and this name, so the same seed asks the same questions
  // in the same order. Without an FxSystem the seed is 1.
  rng_.reseed(mixSeed(fx ? fx->seed() : 1, "ParentalGate"));
  if (Device* device = world().system<Device>()) device->setLinkGate(this);
  if (Object* p = panel.get()) p->setActive(false);
}

void ParentalGate::onDestroy() {
  // A removed copy stops here; otherwise only a gate that is still the Device's own is unset.
  if (instance.get() != this) return;
  if (Device* device = world().system<Device>(); device && device->linkGate() == this)
    device->setLinkGate(nullptr);
}

void ParentalGate::ask(std::string url) {
  url_ = std::move(url);
  const int span = kHighest - kLowest + 1;
  // The span is 9 - 3 + 1 = 7, so offsets 0 to 6 give factors 3 to 9. Offsets 4 and 1 give 7 and
  // 4, and 28 is expected; products run from 9 to 81.
  const int a = kLowest + rng_.below(span), b = kLowest + rng_.below(span);
  expected_ = a * b;
  typed_.clear();
  const std::string text = gateQuestion(a, b);
  if (Text* q = question.get()) q->setText(text);
  showTyped();
  if (Object* p = panel.get()) p->setActive(true);
  log::info("parental gate: asked for " + url_ + ": " + text);
}

bool ParentalGate::isOpen() const {
  const Object* p = panel.get();
  return p && p->activeSelf() && !url_.empty();
}

void ParentalGate::Key(int digit) {
  if (!isOpen() || digit < 0 || digit > 9) return;
  click();
  typed_ += static_cast<char>('0' + digit);
  showTyped();
  // The length decides when to judge, and there is no key to take a digit back. For 28, a first 3
  // only waits, and the second digit, whatever it is, ends the question as wrong.
  if (typed_.size() < std::to_string(expected_).size()) return;
  const bool right = typed_ == std::to_string(expected_);
  // The link is copied out because clearing url_ closes the gate, which happens before the answer
  // is acted on. Later keys are then ignored until the next ask.
  const std::string url = url_;
  url_.clear();
  if (Object* p = panel.get()) p->setActive(false);
  if (!right) {
    log::info("parental gate: wrong answer");
    return;
  }
  log::info("parental gate: passed");
  // This is openURL and not openLinkOut, which would hand the link back to this gate and ask
  // again.
  if (Device* device = world().system<Device>()) device->openURL(url);
}

void ParentalGate::Close() {
  if (!isOpen()) return;
  click();
  url_.clear();
  if (Object* p = panel.get()) p->setActive(false);
  log::info("parental gate: closed");
}

void ParentalGate::showTyped() {
  if (Text* a = answer.get()) a->setText(typed_.empty() ? "?" : typed_);
}

void registerParentalGate(Registry& r) {
  r.add<ParentalGate>("ParentalGate")
      .field("panel", &ParentalGate::panel)
      .field("question", &ParentalGate::question)
      .field("answer", &ParentalGate::answer)
      .method("Key", &ParentalGate::Key)
      .method("Close", &ParentalGate::Close);
}

}  // namespace hw
