// "Not yet" on the real bedroom: a press on a slot before its turn wiggles it with a soft
// sound and sends the hint hand to the current slot; the slot's item is not picked up.
#include "game/interaction/not_yet.h"

#include <gtest/gtest.h>

#include "engine/input/camera.h"
#include "engine/input/input_system.h"
#include "game/interaction/drag.h"
#include "support/room_fixture.h"

namespace hw {
namespace {

constexpr int kBedroom = 7;

TEST(NotYet, ALockedSlotWigglesAndTheHintHandGoesToTheCurrentSlot) {
  test::RoomFixture room(nullptr, kBedroom);
  ASSERT_TRUE(room.booted());
  Object& slot0 = *room.find("Canvas/Tray/Slot0");
  Object& slot1 = *room.find("Canvas/Tray/Slot1");
  Object& slot3 = *room.find("Canvas/Tray/Slot3");
  Object& hand = *room.find("Canvas/Tray/Slot0/HintHand");
  // The rug placed: its slot, and the hint hand inside it, are gone; the bed is current.
  room.dragOnto(*slot0.child(0), *room.find("Canvas/Room/RugTarget"));
  room.waitForColourTween();
  ASSERT_FALSE(slot0.activeSelf());
  ASSERT_FALSE(hand.activeInHierarchy());

  test::RoomFixture::silence();
  InputSystem& input = *room.world().system<InputSystem>();
  const Vec2 at = mainView(room.world()).worldToScreen(slot3.position(), input.screenSize());
  input.pointerDown(at);
  room.runtime().frame();
  input.pointerUp(at);
  room.runtime().frame();
  EXPECT_FALSE(slot3.child(0)->getComponent<Drag>()->isColide) << "not picked up";
  EXPECT_TRUE(test::RoomFixture::playing("NotYet"));
  EXPECT_NE(slot3.localRotation().z, 0) << "wiggling";
  EXPECT_EQ(hand.parent(), &slot1);
  EXPECT_TRUE(hand.activeInHierarchy()) << "the hint shows the current item again";
  room.runtime().runSeconds(NotYet::kShakeSeconds * NotYet::kSwings + 0.1);
  EXPECT_EQ(slot3.localRotation().z, 0) << "back at rest";
}

}  // namespace
}  // namespace hw
