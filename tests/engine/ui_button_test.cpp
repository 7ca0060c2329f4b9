// Button clicks: bound calls in order, then listeners; nothing when the button cannot be used.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "support/log_capture.h"
#include "support/recorder.h"

namespace hw {
namespace {

using test::journal;
using test::Recorder;

// A call bound as the loader binds it.
MethodCall call(Object* target, std::string component, std::string method, CallArg arg = {}) {
  MethodCall c;
  c.target = target;
  c.component = std::move(component);
  c.method = std::move(method);
  c.arg = std::move(arg);
  // bind() returns its complaint as text. The check is an EXPECT because a gtest ASSERT cannot be
  // used in a function that returns a value; a failed bind is reported and the call is still
  // returned.
  std::string why = c.bind();
  EXPECT_EQ(why, "");
  return c;
}

// Member initialisers run in declaration order before the constructor body: the world first, then
// the canvas, the button under it, and the two targets. Keep that order, since later members use
// earlier ones.
struct ButtonFixture {
  ButtonFixture() {
    // Comes before the bindings below, which refer to Recorder by its name as text.
    Recorder::registerType();
    a->addComponent<Recorder>();
    b->addComponent<Recorder>();
    buttonObj->addComponent<Image>();
    button->onClick = {call(a, "Recorder", "Ping"), call(b, "Recorder", "PingWith", 2),
                       call(a, "Recorder", "Ping")};
    button->addListener([] { journal().push_back("listener"); });
    // The journal is shared by all tests in the process, so entries left by an earlier test have
    // to go before the click under test.
    journal().clear();
  }
  World w;
  Object* canvasObj = w.createObject("Canvas");
  Canvas* canvas = canvasObj->addComponent<Canvas>();
  Object* buttonObj = w.createObject("Button", canvasObj);
  Button* button = buttonObj->addComponent<Button>();
  Object* a = w.createObject("A");
  Object* b = w.createObject("B");
};

TEST(ButtonClick, RunsBoundCallsInOrderThenListeners) {
  ButtonFixture f;
  f.button->click();
  EXPECT_EQ(journal(), (std::vector<std::string>{"A.Ping", "B.PingWith", "A.Ping", "listener"}));
  // B receives a single call, PingWith with the argument 2, so a counter of 2 shows that the bound
  // value arrived.
  EXPECT_EQ(f.b->getComponent<Recorder>()->calls, 2);
}

// The component name "Object" addresses the target object itself; the panel has no component added
// to it.
TEST(ButtonClick, EngineActionActivatesAndDeactivates) {
  ButtonFixture f;
  Object* panel = f.w.createObject("Panel");
  f.button->onClick = {call(panel, "Object", "SetActive", false)};
  f.button->click();
  EXPECT_FALSE(panel->activeSelf());
  f.button->onClick = {call(panel, "Object", "SetActive", true)};
  f.button->click();
  EXPECT_TRUE(panel->activeSelf());
}

// Each row puts exactly one obstacle in the way of a fresh fixture, on the button, its object, the
// canvas or the canvas object. The query and the click have to agree: isClickable() is false and
// nothing is journalled.
TEST(ButtonClick, DoesNothingWhenItCannotBeUsed) {
  struct Case {
    const char* name;
    void (*change)(ButtonFixture&);
  };
  const Case cases[] = {
      {"not interactable", [](ButtonFixture& f) { f.button->interactable = false; }},
      {"object inactive", [](ButtonFixture& f) { f.buttonObj->setActive(false); }},
      {"component disabled", [](ButtonFixture& f) { f.button->setEnabled(false); }},
      {"canvas disabled", [](ButtonFixture& f) { f.canvas->setEnabled(false); }},
      {"canvas object inactive", [](ButtonFixture& f) { f.canvasObj->setActive(false); }},
  };
  for (const Case& c : cases) {
    ButtonFixture f;
    c.change(f);
    EXPECT_FALSE(f.button->isClickable()) << c.name;
    f.button->click();
    EXPECT_TRUE(journal().empty()) << c.name;
  }
}

TEST(ButtonClick, CallToADestroyedTargetIsSkipped) {
  ButtonFixture f;
  f.w.destroyNow(f.a);
  // Cleared so that only what the click writes is compared. Both calls to A then drop out, while B
  // and the listener still run.
  journal().clear();
  f.button->click();
  EXPECT_EQ(journal(), (std::vector<std::string>{"B.PingWith", "listener"}));
}

TEST(ButtonClick, CallToAMissingComponentIsLoggedAndTheRestRun) {
  ButtonFixture f;
  test::LogCapture log(true);
  // Binding succeeds although B has no Button, because the component is looked up on the target
  // only when the call runs. Putting it first shows that the failure does not stop the three calls
  // and the listener behind it.
  f.button->onClick.insert(f.button->onClick.begin(), call(f.b, "Button", "Click"));
  f.button->click();
  EXPECT_TRUE(log.hasErrorContaining("object 'B' has no Button"));
  EXPECT_EQ(journal().size(), 4u);
}

TEST(ButtonClick, ACallThatDestroysTheButtonDoesNotStopTheRest) {
  ButtonFixture f;
  World* w = &f.w;
  Object* buttonObj = f.buttonObj;
  // The button goes away while its own click() is still walking the listeners, so click() must not
  // depend on the component's storage after calling out. f.button must not be used once the click
  // returns; the test asks the world instead.
  f.button->addListener([w, buttonObj] { w->destroyNow(buttonObj); });
  f.button->addListener([] { journal().push_back("after"); });
  f.button->click();
  EXPECT_EQ(journal().back(), "after");
  EXPECT_EQ(f.w.find("Canvas/Button"), nullptr);
}

TEST(ButtonClick, ACallThatRebindsTheButtonTakesEffectNextClick) {
  ButtonFixture f;
  Button* button = f.button;
  Object* b = f.b;
  button->removeAllListeners();
  // Replaces the call list while click() is still running. The first click journals the old three
  // calls and nothing from the new list; the second runs only the new one.
  button->addListener([button, b] { button->onClick = {call(b, "Recorder", "Ping")}; });
  button->click();
  EXPECT_EQ(journal(), (std::vector<std::string>{"A.Ping", "B.PingWith", "A.Ping"}));
  journal().clear();
  button->click();
  EXPECT_EQ(journal(), (std::vector<std::string>{"B.Ping"}));
}

TEST(ButtonClick, AButtonBoundToItselfRunsOnce) {
  ButtonFixture f;
  test::LogCapture log(true);
  // The self-call is the last bound call, so the nested click arrives after the second A.Ping and
  // before the listener. It is refused with a message and the outer click goes on, so nothing is
  // journalled twice.
  f.button->onClick.push_back(call(f.buttonObj, "Button", "Click"));
  f.button->click();
  EXPECT_EQ(journal(), (std::vector<std::string>{"A.Ping", "B.PingWith", "A.Ping", "listener"}));
  EXPECT_TRUE(log.hasErrorContaining("button 'Canvas/Button' was clicked again"));
  journal().clear();
  f.button->click();
  EXPECT_EQ(journal().size(), 4u) << "the guard is released after the click";
}

TEST(ButtonClick, ClickIsCallableByNameAndSignaturesMatch) {
  ButtonFixture f;
  EXPECT_TRUE(callMethod(*f.button, "Click"));
  EXPECT_EQ(journal().size(), 4u);
  // The signature includes the argument, so the same method bound with 2 does not match a query
  // for 3.
  EXPECT_TRUE(f.button->calls("Recorder.PingWith(2)"));
  EXPECT_FALSE(f.button->calls("Recorder.PingWith(3)"));
  EXPECT_FALSE(f.button->calls("Recorder.Pong"));
}

TEST(ButtonLook, NonInteractableButtonsDimTheGraphicTheyShowWith) {
  ButtonFixture f;
  Image* face = f.buttonObj->getComponent<Image>();
  face->setColor({1, 0.5f, 0, 1});
  EXPECT_EQ(displayColor(*face), (Color{1, 0.5f, 0, 1}));
  f.button->interactable = false;
  f.button->disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
  // The disabled colour multiplies each channel, alpha included: (1, 0.5, 0, 1) × 0.5 = (0.5,
  // 0.25, 0, 0.5). It is worked out for display only, so the stored colour can come back
  // unchanged.
  EXPECT_EQ(displayColor(*face), (Color{0.5f, 0.25f, 0, 0.5f}));
  EXPECT_EQ(face->color(), (Color{1, 0.5f, 0, 1})) << "the graphic's own colour stays";

  // With an icon inside as the target graphic, the icon dims and the face does not.
  Image* icon = f.w.createObject("Icon", f.buttonObj)->addComponent<Image>();
  // Until now the button dimmed the Image on its own object. An explicit target takes over from it
  // entirely.
  f.button->targetGraphic = icon;
  EXPECT_EQ(f.button->shownBy(), icon);
  EXPECT_EQ(displayColor(*face), (Color{1, 0.5f, 0, 1}));
  EXPECT_EQ(displayColor(*icon), (Color{0.5f, 0.5f, 0.5f, 0.5f}));
  f.button->interactable = true;
  EXPECT_EQ(displayColor(*icon), (Color{1, 1, 1, 1}));
}

}  // namespace
}  // namespace hw
