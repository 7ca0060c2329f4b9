// Draggable items on a small shelf: pick up, follow the finger, release and settle, the
// settings panel that holds every touch, the return glide, and Drag against KitchenDrag.
#include "game/interaction/drag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runtime.h"
#include "engine/audio/audio_source.h"
#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"
#include "engine/input/camera.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_runner.h"
#include "engine/tween/tween_table.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite_renderer.h"
#include "game/audio/audio_manager.h"
#include "game/interaction/kitchen_drag.h"
#include "game/shell/setting_controller.h"
#include "game/shell/shell_statics.h"
#include "support/test_content.h"

namespace hw {
namespace {

constexpr int kFramesPerSecond = 60;
// The authored tint of the inactive child. It differs clearly from the white given to Glow on
// pick-up, so a change to the wrong child would show.
const Color kAuthoredGrey{128 / 255.f, 128 / 255.f, 128 / 255.f, 1};

void expectNear(Vec3 actual, Vec3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
  EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
  EXPECT_NEAR(actual.z, expected.z, 0.01f) << what;
}

class DragTest : public testing::Test {
 protected:
  // Shell statics outlive a Runtime, so they are reset before the boot to keep one test from
  // leaking into the next. The frame after the boot lets components start before their fields are
  // read.
  DragTest() : runtime_(test::testConfig("rooms")) {
    resetShellStatics();
    EXPECT_TRUE(runtime_.boot(0));
    runtime_.frame();
    settings_ = world().find("Settings")->getComponent<SettingController>();
    item_ = world().find("Canvas/Shelf/Item");
    drag_ = item_->getComponent<Drag>();
    // One recorder per event. Each captures its event's address, and nameOf() turns it into a
    // word, so events_ holds the order in which the three events were raised.
    for (DragEvent* e : {&drag_->ActionDownEvent, &drag_->ActionMoveEvent, &drag_->ActionUpEvent})
      e->subscribe([this, e] { events_.push_back(nameOf(e)); });
  }

  World& world() { return runtime_.world(); }
  InputSystem& input() { return *world().system<InputSystem>(); }
  // Tests speak in world units while the input system takes screen pixels, so each touch goes
  // through the main view first.
  Vec2 pixel(Vec2 p) {
    return mainView(world()).worldToScreen({p.x, p.y, 0}, input().screenSize());
  }
  // press, moveTo and release each run exactly one frame, which is what makes the event counts in
  // the tests predictable.
  void press(Vec2 p) {
    input().pointerDown(pixel(p));
    runtime_.frame();
  }
  void moveTo(Vec2 p) {
    input().pointerMove(pixel(p));
    runtime_.frame();
  }
  void release(Vec2 p) {
    input().pointerUp(pixel(p));
    runtime_.frame();
  }
  // The level's pause: the panel opens and closes as its buttons do it.
  void setPanelOpen(bool open) {
    if (open)
      settings_->SettingBtnClicked();
    else
      settings_->ClosePanels();
  }

  std::string nameOf(const DragEvent* e) const {
    // Any address other than the first two is taken as "up", so this must only be given one of the
    // three events of drag_.
    return e == &drag_->ActionDownEvent ? "down" : e == &drag_->ActionMoveEvent ? "move" : "up";
  }
  int count(const std::string& name) const {
    return static_cast<int>(std::count(events_.begin(), events_.end(), name));
  }

  Object& target() { return *world().find("Canvas/Target"); }
  SpriteRenderer& sprite(const char* child) {
    return *item_->find(child)->getComponent<SpriteRenderer>();
  }
  AudioSource& hum() { return *item_->find("Hum")->getComponent<AudioSource>(); }
  ParticleSystem& sparkle() { return *item_->find("Sparkle")->getComponent<ParticleSystem>(); }
  Collider& collider() { return *item_->getComponent<Collider>(); }
  Image& image() { return *item_->getComponent<Image>(); }
  // Read anew at each call, so press(itemAt()) hits the item wherever it is now, even in the
  // middle of a glide.
  Vec2 itemAt() { return item_->position().xy(); }

  Runtime runtime_;
  SettingController* settings_ = nullptr;
  Object* item_ = nullptr;
  Drag* drag_ = nullptr;
  std::vector<std::string> events_;
};

TEST_F(DragTest, TouchDownPicksTheItemUp) {
  EXPECT_FALSE(target().activeSelf()) << "an idle item hides its indicator";
  EXPECT_EQ(drag_->originalScale.x, 0.5f) << "captured at start";
  // A hint scaled the item and a tween still moves it; a table-driven hint runs beside.
  item_->setLocalScale({0.8f, 0.8f, 1});
  // Two kinds of motion are set going, as pick-up treats them differently: this move is killed for
  // good, while the table rotation is only paused by disabling its runner. The long durations keep
  // both alive through the test.
  tween::moveLocalY(*item_, 400, 10);
  tween::table::rotateTo(*item_, {{"z", 20.f}, {"time", 10.f}});
  runtime_.frame();

  press(itemAt() + Vec2{10, 5});

  EXPECT_TRUE(drag_->isColide);
  EXPECT_TRUE(target().activeSelf()) << "the held item shows its indicator";
  expectNear(drag_->originalPosition, item_->position(), "originalPosition");
  EXPECT_EQ(item_->siblingIndex(), item_->parent()->children().size() - 1) << "drawn on top";
  EXPECT_FALSE(image().maskable);
  EXPECT_FALSE(item_->getComponent<TweenRunner>()->enabled()) << "the hint pauses";
  // Pick-up stores the scale it found, 0.8, in assemblingScale and then applies originalScale. The
  // next check expects 0.5 on all three axes, z included, although z was 1 before the press.
  EXPECT_FLOAT_EQ(drag_->assemblingScale, 0.8f);
  EXPECT_EQ(item_->localScale(), (Vec3{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(sprite("Glow").color(), (Color{1, 1, 1, 1}));
  EXPECT_EQ(sprite("Glow").sortingLayerName(), "Drag");
  EXPECT_EQ(sprite("Hidden").color(), kAuthoredGrey) << "inactive children are left alone";
  EXPECT_EQ(sprite("Hidden").sortingLayerName(), "Default");
  EXPECT_EQ(target().getComponent<Image>()->color(),
            (Color{48 / 255.f, 48 / 255.f, 64 / 255.f, 144 / 255.f}))
      << "showIndicator is off: the authored tint stays";
  EXPECT_TRUE(item_->getComponent<Animator>()->enabled());
  EXPECT_TRUE(sparkle().isPlaying());
  EXPECT_TRUE(hum().isPlaying());
  EXPECT_FLOAT_EQ(hum().volume, 1);
  EXPECT_EQ(events_, (std::vector<std::string>{"down"}));

  Vec3 held = item_->position();
  // Half a second is long enough for the move towards y 400 to become visible if it were still
  // running.
  runtime_.runSeconds(0.5);
  // The finger rests, so each drag step puts it back; a live tween would pull it away.
  EXPECT_NEAR(distance(item_->position().xy(), held.xy()), 0, 0.01f) << "the move tween was killed";
}

TEST_F(DragTest, AFingerBesideAThinPieceLiftsItAboveTheOthersWithASound) {
  // Looks up the first entry of that name in the player's table. An unknown name gives false, so
  // the checks that expect a sound would fail on a misspelling while the one that expects silence
  // would pass.
  auto playing = [](const char* name) {
    for (const Sound& s : AudioManager::instance->sounds)
      if (s.name == name) return s.source->isPlaying();
    return false;
  };
  // The piece is 100 units tall; a finger 90 units off its centre is beside it, 65 is close.
  press(itemAt() + Vec2{0, 90});
  EXPECT_FALSE(drag_->isColide);
  release(itemAt() + Vec2{0, 90});
  // The piece reaches 50 units from its centre, so 65 is 15 units outside it and still counts as a
  // touch, while 90 is 40 units outside and does not. The enlarged press size checked below makes
  // the difference.
  press(itemAt() + Vec2{0, 65});
  ASSERT_TRUE(drag_->isColide);
  EXPECT_TRUE(playing("PickUp"));
  EXPECT_FALSE(playing("ItemBack"));
  EXPECT_EQ(sortingOrderOf(*item_), 1) << "held above every other piece and slot";
  EXPECT_EQ(collider().pressSize, (Vec2{kMinTouchSize, kMinTouchSize}));
  moveTo({300, 200});
  release({300, 200});
  EXPECT_TRUE(playing("ItemBack")) << "no target took it: it goes home, and says so";
  EXPECT_EQ(sortingOrderOf(*item_), 0) << "settled among the others again";
}

TEST_F(DragTest, ShowIndicatorTintsTheTargetWhite) {
  // Set before the press because the tint is applied at pick-up. The first test covers the flag
  // being off.
  drag_->showIndicator = true;
  press(itemAt());
  EXPECT_EQ(target().getComponent<Image>()->color(), (Color{1, 1, 1, 0.4f}));
}

TEST_F(DragTest, TheItemFollowsTheFingerAtItsOffsetWithZeroDepth) {
  // Pressing 10 right of and 5 above the centre fixes the offset at (-10, -5) for the whole drag,
  // so a finger at (250, 150) puts the item at (240, 145).
  press(itemAt() + Vec2{10, 5});
  moveTo({200, 100});
  moveTo({250, 150});
  expectNear(item_->position(), {240, 145, 0}, "point + offset, z 0");
  runtime_.frame();  // the finger rests: another drag step, same place
  expectNear(item_->position(), {240, 145, 0}, "resting finger");
  // The three are the two moveTo frames and the resting frame. The frame of the press raises
  // "down" and no "move".
  EXPECT_EQ(count("move"), 3) << "one move event per held frame";
}

// Release: at once or with the glide home, with or without scaling back.
struct ReleaseCase {
  const char* name;
  bool isTranslate;
  bool isAssembling;
  bool colliderOnRightAfter;  // the frame of the release
  Vec3 scaleAtEnd;
};

class DragReleaseTest : public DragTest, public testing::WithParamInterface<ReleaseCase> {};

TEST_P(DragReleaseTest, TheItemGoesHomeAndSettles) {
  const ReleaseCase& c = GetParam();
  // Both flags are set before the press, so the whole touch runs under the settings of the case.
  drag_->isTranslate = c.isTranslate;
  drag_->isAssembling = c.isAssembling;
  // Differs from the original 0.5, so the scale at the end shows which of the two the release went
  // back to.
  item_->setLocalScale({0.8f, 0.8f, 1});
  Vec3 home = item_->position();
  press(itemAt());
  moveTo({300, 200});
  release({300, 200});

  EXPECT_FALSE(drag_->isColide);
  EXPECT_TRUE(image().maskable);
  EXPECT_EQ(events_.back(), "up") << "raised at once, before any glide ends";
  EXPECT_FALSE(sparkle().isEmitting());
  // A release without the glide leaves the collider on. With the glide it stays off until the item
  // is home, so that it cannot be caught on the way.
  EXPECT_EQ(collider().enabled(), c.colliderOnRightAfter);
  if (!c.isTranslate) {
    expectNear(item_->position(), home, "home at once, authored z back");
    EXPECT_EQ(sprite("Glow").sortingLayerName(), "Default");
    EXPECT_FALSE(item_->getComponent<Animator>()->enabled());
  } else {
    // One frame after the release the item must still be far from home, which separates a glide
    // from a jump.
    EXPECT_GT(distance(item_->position().xy(), home.xy()), 100) << "still gliding";
    EXPECT_EQ(sprite("Glow").sortingLayerName(), "Drag");
  }

  // 60 / 2 + 1 gives 31 frames, just over half a second: enough for the glide to end and for the
  // hum to fade out and stop.
  runtime_.runFrames(kFramesPerSecond / 2 + 1);
  expectNear(item_->position(), home, "home");
  expectNear(item_->localScale(), c.scaleAtEnd, "scale");
  EXPECT_TRUE(collider().enabled());
  EXPECT_EQ(sprite("Glow").sortingLayerName(), "Default");
  EXPECT_FALSE(item_->getComponent<Animator>()->enabled());
  EXPECT_FALSE(target().activeSelf());
  EXPECT_FALSE(hum().isPlaying()) << "faded out and stopped";
  EXPECT_EQ(events_, (std::vector<std::string>{"down", "move", "up"}));
}

// Only the row with both flags returns to 0.8. JumpAssembling ends at 0.5, so isAssembling has an
// effect on the scale only together with the glide. The lambda turns each name into a test name
// suffix, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, DragReleaseTest,
    testing::Values(ReleaseCase{"Jump", false, false, true, {0.5f, 0.5f, 0.5f}},
                    ReleaseCase{"JumpAssembling", false, true, true, {0.5f, 0.5f, 0.5f}},
                    ReleaseCase{"Glide", true, false, false, {0.5f, 0.5f, 0.5f}},
                    ReleaseCase{"GlideAssembling", true, true, false, {0.8f, 0.8f, 0.8f}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(DragTest, WhileGlidingHomeTheItemCannotBePickedUp) {
  drag_->isTranslate = true;
  press(itemAt());
  moveTo({300, 200});
  release({300, 200});
  // Ten frames leave the glide under way, so the next press lands on the item's current spot while
  // its collider is still off.
  runtime_.runFrames(10);
  press(itemAt());
  EXPECT_FALSE(drag_->isColide);
  EXPECT_EQ(count("down"), 1);
  release(itemAt());
}

TEST_F(DragTest, AnOpenPanelIgnoresTheWholeTouch) {
  // Opened before the touch, so the press gets through its first steps, unmasking the image and
  // raising the item, and then stops short of the pick-up.
  setPanelOpen(true);
  Vec3 home = item_->position();
  press(itemAt());
  EXPECT_FALSE(image().maskable) << "touch down still lifts the image out of masks";
  EXPECT_EQ(item_->siblingIndex(), item_->parent()->children().size() - 1) << "and raises it";
  EXPECT_FALSE(drag_->isColide);
  EXPECT_FALSE(target().activeSelf());
  moveTo({300, 200});
  release({300, 200});
  expectNear(item_->position(), home, "not moved");
  EXPECT_FALSE(image().maskable) << "the lift did nothing at all";
  EXPECT_TRUE(events_.empty());
}

TEST_F(DragTest, ALiftWhileThePanelIsOpenLeavesTheItemHeld) {
  press(itemAt() + Vec2{10, 5});
  moveTo({200, 100});
  setPanelOpen(true);
  // With the panel open the lift skips its steps, so isColide stays set and the item rests at
  // (200, 100) less the grip of (10, 5), which is (190, 95).
  release({200, 100});
  EXPECT_TRUE(drag_->isColide);
  EXPECT_TRUE(target().activeSelf()) << "its indicator stays shown";
  expectNear(item_->position(), {190, 95, 0}, "stays where it was let go");

  setPanelOpen(false);
  Vec3 firstHome = drag_->originalPosition;
  press(itemAt() + Vec2{30, 30});  // elsewhere on the item: the old offset still holds
  EXPECT_EQ(count("down"), 1) << "still held: only the first steps run";
  expectNear(drag_->originalPosition, firstHome, "the home of the first pick-up");
  // The offset is still (-10, -5) from the first press. Had the second press at (30, 30) set a new
  // one, the item would not land on (-10, -5).
  moveTo({0, 0});
  expectNear(item_->position(), {-10, -5, 0}, "moved with the first offset");
  release({0, 0});
  EXPECT_FALSE(drag_->isColide);
  expectNear(item_->position(), firstHome, "released normally");
}

TEST_F(DragTest, AFlagClearedByATargetMakesTheLiftReleaseNothing) {
  press(itemAt());
  moveTo({300, 200});
  // Stands in for a target that takes the item in the middle of a drag. From here neither the held
  // frame nor the lift may send it home.
  drag_->isColide = false;
  runtime_.frame();
  release({300, 200});
  // The press was at the very centre, so the offset is zero and the item stays exactly under the
  // last finger position.
  expectNear(item_->position(), {300, 200, 0}, "no return");
  EXPECT_TRUE(collider().enabled());
  EXPECT_TRUE(image().maskable) << "the first steps of the lift still run";
  EXPECT_EQ(count("up"), 0);
}

// Touch down raises a Drag above its siblings; a KitchenDrag keeps its place.
TEST_F(DragTest, OnlyDragReordersItsSiblings) {
  struct Case {
    const char* path;
    std::size_t indexAfterPress;
  };
  // The kitchen item goes first because raising Item to the end of the list can shift the indices
  // of its siblings. Index 2 is the last place on the shelf.
  for (Case c : {Case{"Canvas/Shelf/KitchenItem", 1}, Case{"Canvas/Shelf/Item", 2}}) {
    Object* o = world().find(c.path);
    ASSERT_NE(o, nullptr) << c.path;
    press(o->position().xy());
    EXPECT_EQ(o->siblingIndex(), c.indexAfterPress) << c.path;
    // Both kinds are found through DraggableItem, the type they share, while the lookup for Drag
    // further down must not match a KitchenDrag.
    EXPECT_TRUE(o->getComponent<DraggableItem>()->isColide) << c.path;
    // Ends the touch so that the next pass starts with a new press and not with a finger still
    // down.
    release(o->position().xy());
  }
  KitchenDrag* kitchen = world().find("Canvas/Shelf/KitchenItem")->getComponent<KitchenDrag>();
  EXPECT_EQ(world().find("Canvas/Shelf/KitchenItem")->getComponent<Drag>(), nullptr)
      << "levels that look for Drag do not take kitchen items";
  EXPECT_NE(kitchen, nullptr);
}

TEST_F(DragTest, EventSubscribersAreCalledInOrderUntilTheyLeaveOrDie) {
  // An empty component whose only purpose is its lifetime: the second callback is tied to it and
  // must go when it goes.
  struct Owner : Component {};
  Object* listener = world().createObject("Listener");
  Handle<Component> owner = listener->addComponent<Owner>();
  std::vector<int> calls;
  DragEvent& down = drag_->ActionDownEvent;
  int leaving = down.subscribe([&] { calls.push_back(1); });
  down.subscribe([&] { calls.push_back(2); }, owner);
  down.subscribe([&] { calls.push_back(3); });
  down.unsubscribe(leaving);
  down.unsubscribe(12345);  // unknown ids do nothing

  press(itemAt());
  release(itemAt());
  EXPECT_EQ(calls, (std::vector<int>{2, 3}));

  // The owner dies between two touches. The first press added 2 and 3, and the second adds only 3,
  // giving {2, 3, 3}. The release before it matters, as a press on an item still held raises no
  // new "down".
  world().destroyNow(listener);
  press(itemAt());
  EXPECT_EQ(calls, (std::vector<int>{2, 3, 3})) << "a dead owner's callback is dropped";
}

}  // namespace
}  // namespace hw
