// Pointer delivery: which collider or button a press lands on, drag every frame while held,
// release, clicks, the back key and the multi-touch switch.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite_renderer.h"

namespace hw {
namespace {

using Log = std::vector<std::string>;

// Writes "frame name what" for each touch it is told about; frames count from `*base`.
struct TouchLog : Component {
  // Both pointers are borrowed from the fixture and must be set before the first touch arrives,
  // because note() follows them unchecked. listen() does this.
  Log* log = nullptr;
  const std::uint64_t* base = nullptr;
  std::function<void()> onDown;
  // The frame number is worked out at delivery, so it tells which frame of a play() call handed
  // the event over, not when it was fed. With *base at 7, a touch delivered while frameCount is 8
  // is logged as "1".
  void note(const char* what) {
    log->push_back(std::to_string(world().time().frameCount - *base) + " " + object().name() + " " +
                   what);
  }
  // The line is written before the hook runs, so "down" stays in the log even when the hook
  // deactivates or destroys this very object.
  void onTouchDown() override {
    note("down");
    if (onDown) onDown();
  }
  void onTouchDrag() override { note("drag"); }
  void onTouchUp() override { note("up"); }
};

// A 1920 × 1080 screen with the default view: a pixel is a world unit, y flipped.
class Dispatch : public testing::Test {
 public:
  // The world owns both systems and input is a borrowed pointer to one of them. It stays usable
  // across unloadScene(), which the table tests below call between cases.
  Dispatch() {
    world.addSystem(std::make_unique<PhysicsSystem>(world));
    input = &world.addSystem(std::make_unique<InputSystem>(world, ScreenSize{1920, 1080}));
  }
  // Turns world units into the pixel that shows them: half the screen is added and y is flipped,
  // so (300, 0) becomes (1260, 540) and (30, -20) becomes (990, 560).
  static Vec2 px(float x, float y) { return {960 + x, 540 - y}; }

  // A pressable box that reaches 50 units each way from its centre and logs its touches. The
  // position is local, so under a parent away from the origin `at` would not be the world point.
  Object* item(const std::string& name, Vec2 at, Object* parent = nullptr) {
    Object* o = world.createObject(name, parent);
    o->setLocalPosition({at.x, at.y, 0});
    o->addComponent<BoxCollider2D>()->size = {100, 100};
    listen(o);
    return o;
  }
  // May be called again on the same object to give it a second, independent log component; one
  // case below disables the first and expects the second to hear.
  TouchLog* listen(Object* o) {
    auto* t = o->addComponent<TouchLog>();
    t->log = &log;
    t->base = &base;
    return t;
  }
  Object* canvas(const std::string& name = "Canvas") {
    Object* o = world.createObject(name);
    o->addComponent<Canvas>();
    return o;
  }
  // Reaches 100 units each way and carries no TouchLog, so a press that ends on a plain image
  // shows up as an empty log.
  Object* image(const std::string& name, Vec2 at, Object* parent) {
    Object* o = world.createObject(name, parent);
    o->setLocalPosition({at.x, at.y, 0});
    o->addComponent<Image>()->size = {200, 200};
    return o;
  }
  // The image supplies the area to press, 100 units each way. The listener copies `name`, because
  // the click comes long after this call's reference may have ended, and logs in the same form as
  // TouchLog so both can be compared in one list.
  Button* button(const std::string& name, Vec2 at, Object* parent) {
    Object* o = image(name, at, parent);
    auto* b = o->addComponent<Button>();
    b->addListener([this, name] {
      log.push_back(std::to_string(world.time().frameCount - base) + " " + name + " click");
    });
    return b;
  }

  // One frame per entry; each entry feeds its events before the frame.
  using Feed = std::function<void(InputSystem&)>;
  // Clears the log and moves base, so the lines of each call count from 1. The world and the input
  // system are not reset: a pointer left down by one call is still held in the next, which several
  // tests rely on. An empty entry is a frame with no input.
  Log play(const std::vector<std::vector<Feed>>& frames) {
    log.clear();
    base = world.time().frameCount;
    for (auto& events : frames) {
      for (auto& e : events) e(*input);
      world.frame(1 / 60.f);
    }
    return log;
  }
  static Feed down(float x, float y) {
    return [=](InputSystem& i) { i.pointerDown(px(x, y)); };
  }
  static Feed move(float x, float y) {
    return [=](InputSystem& i) { i.pointerMove(px(x, y)); };
  }
  static Feed up(float x, float y) {
    return [=](InputSystem& i) { i.pointerUp(px(x, y)); };
  }

  World world;
  InputSystem* input = nullptr;
  Log log;
  std::uint64_t base = 0;  // the frame before the first one played
};

// Each case builds things around the origin, then presses in frame 1 and lifts at the same place
// in frame 2, so no drag is expected. The log names whoever took the press; an empty log means it
// was blocked or missed.
TEST_F(Dispatch, PressLandsOnTheTopmostThing) {
  struct Case {
    const char* what;
    std::function<void(Dispatch&)> build;
    Log expected;  // for a press and release at (0, 0)
  };
  const Case cases[] = {
      {"later in hierarchy is on top",
       [](Dispatch& d) {
         // Over is shifted by 20 but still spans x from -30 to 70, so the press at 0 is inside
         // both boxes and the order alone decides.
         d.item("Under", {0, 0});
         d.item("Over", {20, 0});
       },
       {"1 Over down", "2 Over up"}},
      {"a child is above its parent",
       [](Dispatch& d) {
         // Moving the parent to the end of its siblings takes the child along, so the child still
         // comes after it.
         Object* parent = d.item("Parent", {0, 0});
         d.item("Child", {0, 0}, parent);
         parent->setAsLastSibling();
       },
       {"1 Child down", "2 Child up"}},
      {"a sprite's sorting layer beats hierarchy order",
       [](Dispatch& d) {
         // Dragged is created first, so by hierarchy order Plain would win; the layer is what
         // turns it round.
         d.item("Dragged", {0, 0})
             ->addComponent<SpriteRenderer>()
             ->setSortingLayer(SortingLayer::Drag);
         d.item("Plain", {0, 0})->addComponent<SpriteRenderer>();
       },
       {"1 Dragged down", "2 Dragged up"}},
      {"order in layer beats hierarchy order",
       [](Dispatch& d) {
         // High comes first in the hierarchy and shares the layer with Low, which leaves 5 against
         // the default order to decide.
         d.item("High", {0, 0})->addComponent<SpriteRenderer>()->orderInLayer = 5;
         d.item("Low", {0, 0})->addComponent<SpriteRenderer>();
       },
       {"1 High down", "2 High up"}},
      {"a collider in a canvas is above world colliders",
       [](Dispatch& d) {
         // The world item comes later and sits on the Foreground layer, yet the canvas still wins:
         // sorting layers do not lift a world collider over canvas content.
         d.item("InCanvas", {0, 0}, d.canvas());
         d.item("World", {0, 0})
             ->addComponent<SpriteRenderer>()
             ->setSortingLayer(SortingLayer::Foreground);
       },
       {"1 InCanvas down", "2 InCanvas up"}},
      {"an item's own image does not block its collider",
       [](Dispatch& d) {
         // Two images lie under the press: the tray's, drawn below the rug, and the rug's own.
         // Neither may count as a cover over the rug's collider.
         Object* tray = d.image("Tray", {0, 0}, d.canvas());
         d.item("Rug", {0, 0}, tray)->addComponent<Image>();
       },
       {"1 Rug down", "2 Rug up"}},
      {"a panel drawn over the item blocks it",
       [](Dispatch& d) {
         // Panel is a later sibling in the same canvas, so it is drawn over the rug and takes the
         // press without anyone to tell.
         Object* c = d.canvas();
         d.item("Rug", {0, 0}, c)->addComponent<Image>();
         d.image("Panel", {0, 0}, c);
       },
       {}},
      {"any UI blocks world colliders below it",
       [](Dispatch& d) {
         d.item("World", {0, 0});
         d.image("Label", {0, 0}, d.canvas());
       },
       {}},
      {"a UI graphic that is no raycast target lets the press through",
       [](Dispatch& d) {
         d.item("World", {0, 0});
         d.image("Glow", {0, 0}, d.canvas())->getComponent<Image>()->raycastTarget = false;
       },
       {"1 World down", "2 World up"}},
      {"a higher canvas is above a lower one",
       [](Dispatch& d) {
         // High is created before Low, so hierarchy order would put Low's image on top;
         // sortingOrder 2 reverses that.
         Object* high = d.canvas("High");
         high->getComponent<Canvas>()->sortingOrder = 2;
         d.item("InHigh", {0, 0}, high);
         d.image("InLow", {0, 0}, d.canvas("Low"));
       },
       {"1 InHigh down", "2 InHigh up"}},
      {"a button above a collider takes the press",
       [](Dispatch& d) {
         // The button has no TouchLog, so its press leaves no line; the click is logged with the
         // release in frame 2, and World hears neither.
         d.item("World", {0, 0});
         d.button("Play", {0, 0}, d.canvas());
       },
       {"2 Play click"}},
      {"a collider above a button takes the press",
       [](Dispatch& d) {
         // Item is the later sibling. Since its collider captured the press, the button gets no
         // click from the release.
         Object* c = d.canvas();
         d.button("Play", {0, 0}, c);
         d.item("Item", {0, 0}, c);
       },
       {"1 Item down", "2 Item up"}},
      {"a collider on a button's object takes the press with it",
       [](Dispatch& d) {
         // Collider and button share one object, so one press serves both. On release the touch
         // callback comes before the click.
         Object* o = &d.button("Both", {0, 0}, d.canvas())->object();
         o->addComponent<BoxCollider2D>();
         d.listen(o);
       },
       {"1 Both down", "2 Both up", "2 Both click"}},
      {"disabled and inactive colliders are not pressed",
       [](Dispatch& d) {
         // The two switched-off boxes are created later and would lie on top of Under if they
         // counted.
         d.item("Under", {0, 0});
         d.item("Disabled", {0, 0})->getComponent<Collider>()->setEnabled(false);
         d.item("Inactive", {0, 0})->setActive(false);
       },
       {"1 Under down", "2 Under up"}},
      {"colliders under a disabled canvas are not pressed",
       [](Dispatch& d) {
         // Hidden and its collider stay enabled themselves; the disabled Canvas component above
         // them is enough to take them out.
         d.item("Under", {0, 0});
         Object* c = d.canvas();
         d.item("Hidden", {0, 0}, c);
         c->getComponent<Canvas>()->setEnabled(false);
       },
       {"1 Under down", "2 Under up"}},
      {"a disabled component is not told, its neighbours are",
       [](Dispatch& d) {
         // The object ends up with two TouchLogs, the first one disabled. A single "down" line
         // shows that the press still reaches the object and skips just that component.
         Object* o = d.item("Item", {0, 0});
         o->getComponent<TouchLog>()->setEnabled(false);
         d.listen(o);
       },
       {"1 Item down", "2 Item up"}},
      {"a press area reaches past a thin shape, around its centre",
       [](Dispatch& d) {
         // The rug's shape spans y from 51.5 to 88.5 and misses the press at 0, but its 160-unit
         // press area spans -10 to 150 and catches it. Wide's area runs from 220 to 380, so it
         // must stay out although it comes later.
         Object* rug = d.item("Rug", {0, 70});
         rug->getComponent<BoxCollider2D>()->size = {130, 37};
         rug->getComponent<Collider>()->pressSize = {160, 160};
         d.item("Wide", {0, 300})->getComponent<Collider>()->pressSize = {160, 160};
       },
       {"1 Rug down", "2 Rug up"}},
      {"a nested canvas that overrides sorting is above the later siblings of its holder",
       [](Dispatch& d) {
         // Slot1 follows Slot0 and would cover everything inside it. The canvas on Held, with its
         // own order of 1, lifts Held out of that sequence.
         Object* c = d.canvas();
         Object* slot0 = d.image("Slot0", {0, 0}, c);
         Object* held = d.item("Held", {0, 0}, slot0);
         auto* lift = held->addComponent<Canvas>();
         lift->overrideSorting = true;
         lift->sortingOrder = 1;
         d.image("Slot1", {0, 0}, c);
       },
       {"1 Held down", "2 Held up"}},
      {"a miss touches nothing",
       [](Dispatch& d) {
         d.item("Far", {300, 0});
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the previous case's objects while the systems live on, so leftovers cannot catch this
    // press.
    world.unloadScene();
    c.build(*this);
    EXPECT_EQ(play({{down(0, 0)}, {up(0, 0)}}), c.expected);
  }
}

// The press captures Rug until the release. Drags come once per frame, not once per move: frame 2
// has no move and still drags, frame 4 has two moves and drags once. Other lies right under the
// pointer at (500, 0) and is never told.
TEST_F(Dispatch, HeldPointerDragsEveryFrameWhereverItGoesThenReleases) {
  Object* rug = item("Rug", {0, 0});
  item("Other", {500, 0});
  EXPECT_EQ(
      play({{down(10, 0)}, {}, {move(200, 0)}, {move(400, 0), move(500, 0)}, {}, {up(500, 0)}, {}}),
      (Log{"1 Rug down", "2 Rug drag", "3 Rug drag", "4 Rug drag", "5 Rug drag", "6 Rug up"}));
  // During a drag the pointer reads where the last event left it.
  TouchLog* t = rug->getComponent<TouchLog>();
  Vec3 seen{};
  // Reads the pointer from inside the press callback, so its position must already be updated when
  // the press is delivered. The hook stays set for the next play(), where it just writes to `seen`
  // again.
  t->onDown = [&] { seen = input->pointerWorld(); };
  play({{down(30, -20)}, {up(30, -20)}});
  EXPECT_EQ(seen.x, 30);
  EXPECT_EQ(seen.y, -20);
  // A tap inside one frame is a press and a release, no drag.
  EXPECT_EQ(play({{down(0, 0), up(0, 0)}, {}}), (Log{"1 Rug down", "1 Rug up"}));
}

TEST_F(Dispatch, AFlickDragsToWhereTheFingerLiftedBeforeItsRelease) {
  Object* rug = item("Rug", {0, 0});
  float dragX = 0;
  // Samples the pointer at the moment of each drag, so dragX ends up holding where the last drag
  // took place. The log lines come from the TouchLog beside it.
  struct Follow : Component {
    float* x = nullptr;
    void onTouchDrag() override { *x = world().system<InputSystem>()->pointerWorld().x; }
  };
  rug->addComponent<Follow>()->x = &dragX;
  // Moved and lifted within one frame: a drag there, and the release in the next frame, once
  // that frame's contacts have seen the object where the finger lifted. A lift away from
  // the last move counts as a move too.
  EXPECT_EQ(play({{down(0, 0)}, {move(300, 0), up(300, 0)}, {}}),
            (Log{"1 Rug down", "2 Rug drag", "3 Rug up"}));
  EXPECT_EQ(dragX, 300);
  // No move is fed here. The lift is 250 units from the press, so it first yields a drag in frame
  // 2 and the release waits until frame 3.
  EXPECT_EQ(play({{down(0, 0)}, {up(-250, 0)}, {}}), (Log{"1 Rug down", "2 Rug drag", "3 Rug up"}));
  EXPECT_EQ(dragX, -250);
  // Checked after frame 3, once the postponed release has been delivered.
  EXPECT_FALSE(input->pointerHeld());
}

// Each case removes the pressed object from inside its own press callback. The pointer stays down
// through frame 2 and lifts in frame 3, yet neither a drag nor a release may follow the first
// line.
TEST_F(Dispatch, CaptureEndsSilentlyWhenTheObjectGoes) {
  struct Case {
    const char* what;
    std::function<void(World&, Object*)> remove;
  };
  const Case cases[] = {
      {"deactivated", [](World&, Object* o) { o->setActive(false); }},
      {"destroyed", [](World& w, Object* o) { w.destroy(o); }},
      {"scene unloaded", [](World& w, Object*) { w.unloadScene(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.unloadScene();
    Object* saw = item("Saw", {0, 0});
    saw->getComponent<TouchLog>()->onDown = [&, saw] { c.remove(world, saw); };
    EXPECT_EQ(play({{down(0, 0)}, {}, {up(0, 0)}}), Log{"1 Saw down"});
    EXPECT_EQ(input->touchedObject(), nullptr);
  }
  // Reactivated while the pointer is still down: the capture does not come back.
  world.unloadScene();
  Object* saw = item("Saw", {0, 0});
  EXPECT_EQ(play({{down(0, 0)}}), Log{"1 Saw down"});
  // The object goes away between two play() calls with the pointer still down. The empty frame
  // that follows lets the input system see it inactive before it returns.
  saw->setActive(false);
  play({{}});
  saw->setActive(true);
  EXPECT_EQ(play({{}, {up(0, 0)}}), Log{});
}

// The button spans 100 units each way, so (90, 90) is inside and (150, 0) outside. In every case
// the pointer wanders to (300, 300) in frame 2 and comes back to upAt in frame 3, so a click
// depends on where press and release happen, not on the path between.
TEST_F(Dispatch, ButtonClicksOnPressAndReleaseOverIt) {
  struct Case {
    const char* what;
    std::function<void(Button&)> before;  // after building, before the press
    std::function<void(Button&)> during;  // between press and release
    Vec2 downAt, upAt;
    Log expected;
  };
  auto nothing = [](Button&) {};
  // The two "while held" cases together show that a button must be interactable both at the press
  // and at the release: switching it on or off in between gives no click.
  const Case cases[] = {
      {"press and release inside", nothing, nothing, {0, 0}, {90, 90}, {"3 Play click"}},
      {"released outside", nothing, nothing, {0, 0}, {150, 0}, {}},
      {"pressed outside, released inside", nothing, nothing, {150, 0}, {0, 0}, {}},
      {"left and came back before release", nothing, nothing, {0, 0}, {0, 0}, {"3 Play click"}},
      {"not interactable", [](Button& b) { b.interactable = false; }, nothing, {0, 0}, {0, 0}, {}},
      {"made interactable while held",
       [](Button& b) { b.interactable = false; },
       [](Button& b) { b.interactable = true; },
       {0, 0},
       {0, 0},
       {}},
      {"made not interactable while held",
       nothing,
       [](Button& b) { b.interactable = false; },
       {0, 0},
       {0, 0},
       {}},
      {"canvas disabled",
       [](Button& b) { b.object().parent()->getComponent<Canvas>()->setEnabled(false); },
       nothing,
       {0, 0},
       {0, 0},
       {}},
      {"canvas object inactive",
       [](Button& b) { b.object().parent()->setActive(false); },
       nothing,
       {0, 0},
       {0, 0},
       {}},
      {"button disabled", [](Button& b) { b.setEnabled(false); }, nothing, {0, 0}, {0, 0}, {}},
      {"covered by a later panel",
       [this](Button& b) {
         // Added as a later sibling of the button with the same size and place, so it covers the
         // button completely.
         image("Panel", {0, 0}, b.object().parent());
       },
       nothing,
       {0, 0},
       {0, 0},
       {}},
      {"a label inside passes the press up",
       [this](Button& b) {
         // The label is a child drawn over the button's middle and takes the hit at (0, 0), but
         // has no Button itself, so the press goes up to its parent.
         image("Label", {0, 0}, &b.object())->getComponent<Image>()->size = {50, 50};
       },
       nothing,
       {0, 0},
       {0, 0},
       {"3 Play click"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.unloadScene();
    Button* b = button("Play", {0, 0}, canvas());
    c.before(*b);
    // Wrapped as a feed so that the change happens after frame 1 has delivered the press and
    // before frame 2 runs.
    auto during = [&](InputSystem&) { c.during(*b); };
    Log got = play({{down(c.downAt.x, c.downAt.y)},
                    {during, move(300, 300)},
                    {move(c.upAt.x, c.upAt.y), up(c.upAt.x, c.upAt.y)}});
    EXPECT_EQ(got, c.expected);
  }
}

// The key is read after the frame that received it and is still down then; the next frame clears
// it without any key-up event.
TEST_F(Dispatch, BackKeyIsDownForOneFrame) {
  play({{[](InputSystem& i) { i.backKey(); }}});
  EXPECT_TRUE(input->backKeyDown());
  play({{}});
  EXPECT_FALSE(input->backKeyDown());
}

// Finger 2 is over Bed the whole time, so a "Bed" line before finger 3 arrives would mean that the
// wrong finger acted as the pointer.
TEST_F(Dispatch, MultiTouchSwitch) {
  item("Rug", {0, 0});
  item("Bed", {400, 0});
  auto touch = [](std::int64_t f, float x, float y) {
    return [=](InputSystem& i) { i.touchDown(f, px(x, y)); };
  };
  auto lift = [](std::int64_t f, float x, float y) {
    return [=](InputSystem& i) { i.touchUp(f, px(x, y)); };
  };
  auto slide = [](std::int64_t f, float x, float y) {
    return [=](InputSystem& i) { i.touchMove(f, px(x, y)); };
  };
  // The first finger is the pointer; a second one neither presses nor moves it.
  EXPECT_EQ(play({{touch(1, 0, 0)}, {touch(2, 400, 0), slide(2, 420, 0)}}),
            (Log{"1 Rug down", "2 Rug drag"}));
  EXPECT_EQ(input->touchCount(), 2);
  EXPECT_EQ(input->pointerWorld().x, 0);
  // When the first finger lifts, the one still down does not take over: Bed hears nothing in
  // either frame.
  EXPECT_EQ(play({{lift(1, 0, 0)}, {lift(2, 420, 0)}}), Log{"1 Rug up"});
  EXPECT_EQ(input->touchCount(), 0);

  // Switched while no finger is down. From here a second finger is not even counted, and its later
  // lift has no effect.
  input->setMultiTouchEnabled(false);
  play({{touch(1, 0, 0), touch(2, 400, 0)}});
  EXPECT_EQ(input->touchCount(), 1);
  // With the first finger up, a new finger is the pointer.
  EXPECT_EQ(play({{lift(1, 0, 0), lift(2, 400, 0)}, {touch(3, 400, 0)}, {lift(3, 400, 0)}}),
            (Log{"1 Rug up", "2 Bed down", "3 Bed up"}));
}

}  // namespace
}  // namespace hw
