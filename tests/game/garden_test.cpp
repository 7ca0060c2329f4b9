// The garden on a cut-down fixture: the bin's entrance, the trash rule and its names, the
// change of phase with its wipe, the machine's upper and centre cuts with their timings, the
// guards that keep the level from stalling, and the next handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/services/rate_prompt.h"
#include "engine/ui/button.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "game/decor/scale_tween_helper.h"
#include "game/interaction/drag.h"
#include "game/levels/rooms/garden_collision.h"
#include "game/levels/rooms/garden_manager.h"
#include "game/shell/loading_scene.h"
#include "support/log_capture.h"
#include "support/room_fixture.h"

namespace hw {
namespace {

constexpr const char* kFixture = "garden";
constexpr int kGardenScene = 2;
constexpr int kLoadingScene = 1;
constexpr int kPieces = 3;  // the fixture bin's CompleteCounter

// The change of phase after the last piece lands: 1 s wait, 0.5 s out, 0.5 s wipe in, 0.6 s
// wipe out, 1 s machine in.
constexpr double kPhaseChange = 1 + 0.5 + 0.5 + 0.6 + 1;
// A cut: 0.6 s approach and five 0.7 s shuttles, the exit, 0.6 s back to rest.
constexpr double kSawing = 0.6 + 5 * 0.7;
constexpr double kUpperCut = kSawing + 0.7 + 0.6;
constexpr double kCentreCut = kSawing + 1.5 + 0.6;
constexpr double kMargin = 0.05;
// dragOnto runs two frames after the one that finds the contact, and a tween the contact
// starts has stepped in both. A tween started by another's end steps first in the next
// frame, so a chain keeps to whole frames: at a step's end its actions have run and the
// next step has not yet moved.
constexpr double kAfterDrop = 2.0 / 60;
constexpr float kNear = 0.5f;

bool colliderOn(Object& o) {
  return o.getComponent<Collider>()->enabled();
}

class Garden : public test::RoomFixture {
 public:
  Garden() : RoomFixture(kFixture, kGardenScene) {}

  GardenManager& manager() { return *world().findComponent<GardenManager>(true); }
  Object& bin() { return *find("Canvas/CleanPanel/DustBin"); }
  Object& machine() { return *manager().machine; }
  Object& trash(int k) { return *find("Canvas/CleanPanel/Trash" + std::to_string(k + 1)); }
  Object& plant(int k) { return *find("Canvas/CuttingPanel/Plant" + std::to_string(k + 1)); }
  Object& upper(int k) { return *plant(k).find("upper"); }
  Object& centre(int k) { return *plant(k).find("Center"); }
  float wipe() { return find("Canvas/CutScene")->getComponent<Image>()->fillAmount(); }
  bool effectPlaying(const char* name) {
    return find(name)->getComponent<ParticleSystem>()->isPlaying();
  }
  void seconds(double s) { runtime().runSeconds(s); }

  // Past the bin's 1 s entrance.
  void entered() { seconds(1 + kMargin); }
  // Every piece in the bin; returns a frame after the last one's jump has landed.
  void cleanUp() {
    entered();
    for (int k = 0; k < kPieces; ++k) {
      dragOnto(trash(k), bin());
      seconds(0.5 - kAfterDrop);
    }
  }
  // The clean-up and the change of phase: the machine is ready.
  void toCutting() {
    cleanUp();
    seconds(kPhaseChange + kMargin);
  }
  void cutUpper(int k) {
    dragOnto(machine(), upper(k));
    seconds(kUpperCut + kMargin);
  }
  void cutCentre(int k) {
    dragOnto(machine(), centre(k));
    seconds(kCentreCut + kMargin);
  }
};

TEST(GardenTest, TheBinSlidesInThenTheBinAndTheTrashTakeTouches) {
  Garden g;
  ASSERT_TRUE(g.booted());
  EXPECT_FALSE(colliderOn(g.bin()));
  EXPECT_FALSE(colliderOn(g.trash(0)));
  g.seconds(0.5);
  EXPECT_LT(g.bin().localPosition().x, GardenCollision::kEntranceX - 10) << "on its way";
  EXPECT_FALSE(colliderOn(g.bin()));
  g.seconds(0.5 + kMargin);
  EXPECT_FLOAT_EQ(g.bin().localPosition().x, GardenCollision::kEntranceX);
  EXPECT_TRUE(colliderOn(g.bin()));
  for (int k = 0; k < kPieces; ++k) {
    EXPECT_TRUE(colliderOn(g.trash(k))) << k;
    EXPECT_TRUE(g.trash(k).getComponent<ScaleTweenHelper>()->enabled()) << k << ": its pulse";
  }
  EXPECT_FALSE(colliderOn(g.machine())) << "not before the cutting phase";
  EXPECT_EQ(g.world().system<RatePrompt>()->state().getInt(RatePrompt::kEvents), 1);
}

TEST(GardenTest, HeldTrashJumpsIntoTheBinAndVanishesInAPuff) {
  Garden g;
  g.entered();
  test::LogCapture log(true);
  Object& piece = g.trash(0);
  Handle<Object> held = &piece;
  g.dragOnto(piece, g.bin());
  EXPECT_TRUE(log.has("Action Performed   Trash1"));
  EXPECT_FALSE(g.find("Canvas/CleanPanel/Hint")->activeSelf());
  EXPECT_TRUE(g.playing("Touch"));
  EXPECT_EQ(piece.getComponent<Drag>(), nullptr) << "it can no longer be dragged";
  EXPECT_FALSE(colliderOn(piece));
  EXPECT_EQ(piece.parent(), &g.bin());
  EXPECT_FALSE(g.effectPlaying("Poof"));
  g.seconds(0.5 + kMargin);
  EXPECT_FALSE(held) << "destroyed when its jump lands";
  EXPECT_TRUE(g.effectPlaying("Poof"));
  EXPECT_EQ(g.manager().ActionCounter, 1);
}

// One piece, renamed or with the bin renamed, or not held, meets the bin.
struct TrashCase {
  const char* label;
  const char* pieceName;
  const char* binName;
  bool held;
  bool taken;
};

const TrashCase kTrashCases[] = {
    {"Trash", "Trash1", "DustBin", true, true},
    {"WordInALongerName", "OldTrashCan", "DustBin", true, true},
    {"NotHeld", "Trash1", "DustBin", false, false},
    {"NameWithoutTheWord", "Junk", "DustBin", true, false},
    {"LowerCaseWord", "trash", "DustBin", true, false},
    {"BinNameMustBeWhole", "Trash1", "DustBin2", true, false},
};

class GardenTrashRule : public testing::TestWithParam<TrashCase> {};

TEST_P(GardenTrashRule, OnlyHeldTrashInTheDustBinIsTaken) {
  const TrashCase& c = GetParam();
  Garden g;
  g.entered();
  test::LogCapture log(true);
  Object& piece = g.trash(0);
  Vec3 home = piece.position();
  Object& bin = g.bin();
  piece.setName(c.pieceName);
  bin.setName(c.binName);
  if (c.held) {
    g.dragOnto(piece, bin);
  } else {
    piece.setPosition(bin.position());  // it meets the bin with no finger on it
    g.runtime().frame();
  }
  g.seconds(0.5 + kMargin);
  EXPECT_EQ(log.has(std::string("Action Performed   ") + c.pieceName), c.taken);
  EXPECT_EQ(g.manager().ActionCounter, c.taken ? 1 : 0);
  if (!c.taken && c.held) {
    EXPECT_NE(piece.getComponent<Drag>(), nullptr);
    EXPECT_NEAR(distance(piece.position().xy(), home.xy()), 0, 0.01f) << "back home";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GardenTrashRule, testing::ValuesIn(kTrashCases),
                         [](const auto& p) { return std::string(p.param.label); });

TEST(GardenTest, PiecesInFlightTogetherEachCountAndOnlyTheLastEndsTheCleanUp) {
  Garden g;
  g.entered();
  g.dragOnto(g.trash(0), g.bin());
  g.dragOnto(g.trash(1), g.bin());  // the first is still jumping
  g.seconds(0.5 + kMargin);
  EXPECT_EQ(g.manager().ActionCounter, 2);
  g.silence();
  g.dragOnto(g.trash(2), g.bin());
  g.seconds(0.5 + kMargin);
  EXPECT_EQ(g.manager().ActionCounter, 0) << "reset when the clean-up ends";
  EXPECT_TRUE(g.playing("Complete"));
}

TEST(GardenTest, TheCleanUpEndsWithTheBinOutTheWipeThePanelSwapAndTheMachineIn) {
  Garden g;
  g.cleanUp();  // t = 0: the last piece has landed
  Object& bin = g.bin();
  Object& cleanPanel = *g.find("Canvas/CleanPanel");
  Object& setting = *g.find("Canvas/Setting");
  g.seconds(0.95);
  EXPECT_FLOAT_EQ(bin.localPosition().x, GardenCollision::kEntranceX) << "waits 1 s";
  g.seconds(0.6);  // 1.55: out, then hidden
  EXPECT_FLOAT_EQ(bin.position().x, -GardenCollision::kExitX);
  EXPECT_FALSE(bin.activeSelf());
  EXPECT_FALSE(bin.getComponent<Collider>()->enabled());
  EXPECT_FALSE(setting.activeSelf()) << "no pause under the wipe";
  g.seconds(0.2);  // 1.75: the wipe half in
  EXPECT_GT(g.wipe(), 0.2f);
  EXPECT_LT(g.wipe(), 0.99f);
  EXPECT_TRUE(cleanPanel.activeSelf());
  g.seconds(0.3);  // 2.05: in, the panels swapped, going out
  EXPECT_GT(g.wipe(), 0.6f);
  EXPECT_FALSE(cleanPanel.activeSelf());
  EXPECT_FALSE(setting.activeSelf());
  g.seconds(0.6);  // 2.65: out; the machine comes in
  EXPECT_FLOAT_EQ(g.wipe(), 0);
  EXPECT_TRUE(setting.activeSelf());
  EXPECT_FALSE(colliderOn(g.machine()));
  EXPECT_GT(g.machine().localPosition().x, GardenCollision::kMachineInX + 10);
  g.seconds(1);  // 3.65: in
  EXPECT_FLOAT_EQ(g.machine().localPosition().x, GardenCollision::kMachineInX);
  EXPECT_FLOAT_EQ(g.machine().localPosition().y, -429) << "its y as authored";
  EXPECT_TRUE(colliderOn(g.machine()));
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(colliderOn(g.upper(k))) << k;
    EXPECT_FALSE(colliderOn(g.centre(k))) << k << ": not before the upper cuts";
    EXPECT_TRUE(g.plant(k).child(0)->activeSelf()) << k << ": its upper indicator";
    EXPECT_FALSE(g.plant(k).child(3)->activeSelf()) << k;
  }
  EXPECT_EQ(g.world().sceneIndex(), kGardenScene) << "the garden stays for its cuts";
}

TEST(GardenTest, ATargetThatStartsAfterTheCleanUpDoesNotBringTheBinBack) {
  Garden g;
  g.toCutting();
  g.find("Canvas/LateTarget")->setActive(true);
  g.seconds(1.5);
  EXPECT_FALSE(g.bin().activeSelf());
  EXPECT_FALSE(colliderOn(g.bin()));
  EXPECT_FLOAT_EQ(g.bin().position().x, -GardenCollision::kExitX);
}

TEST(GardenTest, TheMachineCannotCutBeforeTheCleanUpEnds) {
  Garden g;
  g.entered();
  g.machine().setLocalPosition({228, -429, 0});  // on screen, where a child could reach it
  g.dragOnto(g.machine(), g.upper(0));
  g.seconds(kUpperCut);
  EXPECT_EQ(g.manager().CutCounter, 0);
  EXPECT_TRUE(g.upper(0).activeSelf());
  EXPECT_FLOAT_EQ(g.upper(0).localPosition().y, 250);
}

TEST(GardenTest, AnUpperCutSawsThenTheTopFliesUpAndTheMachineRests) {
  Garden g;
  g.toCutting();
  g.silence();
  Object& machine = g.machine();
  Object& top = g.upper(1);
  g.dragOnto(machine, top);
  EXPECT_FALSE(g.plant(1).child(0)->activeSelf()) << "its indicator goes";
  EXPECT_FALSE(machine.getComponent<Drag>()->isColide);
  EXPECT_FALSE(colliderOn(machine));
  EXPECT_EQ(machine.parent(), &top);
  EXPECT_TRUE(colliderOn(top)) << "an upper target's collider goes when the sawing ends";
  EXPECT_TRUE(g.playing("Saw"));
  g.seconds(0.6 - kAfterDrop);
  EXPECT_NEAR(distance(machine.localPosition().xy(), {-13, -83}), 0, kNear) << "approach";
  g.seconds(0.7);
  EXPECT_NEAR(machine.localPosition().x, 137, kNear) << "first shuttle";
  g.seconds(0.7);
  EXPECT_NEAR(machine.localPosition().x, -13, kNear) << "second shuttle";
  EXPECT_TRUE(g.playing("Saw"));
  g.seconds(3 * 0.7);
  EXPECT_FALSE(g.playing("Saw"));
  EXPECT_EQ(machine.parent(), g.find("Canvas/CuttingPanel"));
  EXPECT_FALSE(colliderOn(top));
  EXPECT_LT(top.localPosition().y, 1200 - 10);
  g.seconds(0.7);
  EXPECT_NEAR(top.localPosition().y, 1200, kNear);
  EXPECT_FALSE(colliderOn(machine)) << "not until it is back at rest";
  g.seconds(0.6);
  EXPECT_NEAR(distance(machine.localPosition().xy(), {228, -429}), 0, 0.01f);
  EXPECT_TRUE(colliderOn(machine));
  EXPECT_EQ(g.manager().CutCounter, 1);
}

// The machine is drawn above every plant while it saws one (as a child of the first plant's
// target it used to go under the plants after it) and when it is back at rest.
TEST(GardenTest, TheMachineIsDrawnAboveEveryPlantWhileItSawsAndAtRest) {
  Garden g;
  g.toCutting();
  g.silence();
  auto drawnLast = [&g] {
    std::vector<Graphic*> order = uiDrawOrder(g.world());
    auto at = [&order](const Object& o) {
      auto it = std::find(order.begin(), order.end(), o.getComponent<Graphic>());
      return it - order.begin();
    };
    auto machine = at(g.machine());
    for (int k = 0; k < 3; ++k)
      for (const Object* part : g.plant(k).children())
        if (part->activeInHierarchy() && machine < at(*part)) return false;
    return machine < static_cast<long>(order.size());
  };
  g.dragOnto(g.machine(), g.upper(0));
  g.seconds(1);
  EXPECT_EQ(g.machine().parent(), &g.upper(0));
  EXPECT_TRUE(drawnLast()) << "while sawing";
  g.seconds(kUpperCut);
  EXPECT_EQ(g.machine().parent(), g.find("Canvas/CuttingPanel"));
  EXPECT_TRUE(drawnLast()) << "at rest";
}

TEST(GardenTest, ACentreCutTakesItsColliderAtOnceAndTopplesThePiece) {
  Garden g;
  g.toCutting();
  for (int k = 0; k < 3; ++k) g.cutUpper(k);
  EXPECT_EQ(g.manager().CutCounter, 0) << "reset at the end of the upper stage";
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(colliderOn(g.centre(k))) << k;
    EXPECT_TRUE(g.plant(k).child(3)->activeSelf()) << k << ": its centre indicator";
  }
  Object& stump = g.centre(2);
  g.dragOnto(g.machine(), stump);
  EXPECT_FALSE(colliderOn(stump));
  EXPECT_FALSE(g.plant(2).child(3)->activeSelf());
  g.seconds(0.6 - kAfterDrop);
  EXPECT_NEAR(distance(g.machine().localPosition().xy(), {0, 20}), 0, kNear);
  g.seconds(0.7);
  EXPECT_NEAR(g.machine().localPosition().x, 200, kNear);
  g.seconds(4 * 0.7 + 0.75);
  EXPECT_GT(stump.localRotation().z, 10) << "toppling";
  EXPECT_LT(stump.localRotation().z, 99);
  g.seconds(0.75);
  EXPECT_NEAR(stump.localRotation().z, 100, 0.5f);
  g.seconds(0.6);
  EXPECT_EQ(g.manager().CutCounter, 1);
  EXPECT_TRUE(colliderOn(g.machine()));
}

TEST(GardenTest, DuringACutNoSecondTargetCanBeCut) {
  Garden g;
  g.toCutting();
  g.dragOnto(g.machine(), g.upper(0));
  g.seconds(1);
  g.dragOnto(g.machine(), g.upper(1));  // the finger finds no collider on the machine
  g.seconds(kUpperCut);
  EXPECT_EQ(g.manager().CutCounter, 1);
  EXPECT_TRUE(g.plant(1).child(0)->activeSelf());
  EXPECT_FLOAT_EQ(g.upper(1).localPosition().y, 250);
}

// The machine, renamed, or held onto a renamed target: which cut, if any, starts.
struct CutCase {
  const char* label;
  const char* machineName;
  const char* targetName;  // given to plant 0's upper target
  bool cuts;
};

const CutCase kCutCases[] = {
    {"Upper", "Machine", "upper", true},
    {"WordInALongerName", "Machine", "upperHedge", true},
    {"MachineNameMustBeWhole", "Machine2", "upper", false},
    {"TargetWithNeitherWord", "Machine", "Hedge", false},
    {"UpperIsLowerCase", "Machine", "Upper", false},
};

class GardenCutRule : public testing::TestWithParam<CutCase> {};

TEST_P(GardenCutRule, OnlyTheHeldMachineCutsATargetNamedForACut) {
  const CutCase& c = GetParam();
  Garden g;
  g.toCutting();
  Object& machine = g.machine();
  Object& target = g.upper(0);
  machine.setName(c.machineName);
  target.setName(c.targetName);
  g.dragOnto(machine, target);
  g.seconds(kUpperCut + kMargin);
  EXPECT_EQ(g.manager().CutCounter, c.cuts ? 1 : 0);
  EXPECT_EQ(g.plant(0).child(0)->activeSelf(), !c.cuts);
  EXPECT_NEAR(distance(machine.position().xy(),
                       g.find("Canvas/CuttingPanel")->localToWorld({228, -429, 0}).xy()),
              0, c.cuts ? 0.5f : 70.f)
      << "at rest, or back where it was picked up";
}

INSTANTIATE_TEST_SUITE_P(Cases, GardenCutRule, testing::ValuesIn(kCutCases),
                         [](const auto& p) { return std::string(p.param.label); });

TEST(GardenTest, TheThirdCentreCutSendsTheMachineOutUncaughtAndShowsTheNextButton) {
  Garden g;
  g.toCutting();
  for (int k = 0; k < 3; ++k) g.cutUpper(k);
  g.cutCentre(0);
  g.cutCentre(1);
  g.silence();
  g.dragOnto(g.machine(), g.centre(2));
  g.seconds(kCentreCut - kAfterDrop + 0.25);  // halfway out
  EXPECT_FALSE(colliderOn(g.machine())) << "leaving, it cannot be caught";
  EXPECT_GT(g.machine().position().x, 300);
  EXPECT_FALSE(g.find("Canvas/Next")->activeSelf());
  g.seconds(0.25);
  EXPECT_FLOAT_EQ(g.machine().position().x, GardenCollision::kExitX);
  EXPECT_EQ(g.manager().CutCounter, 3) << "left at 3";
  EXPECT_TRUE(g.playing("Complete"));
  EXPECT_TRUE(g.effectPlaying("Ribbons"));
  ASSERT_TRUE(g.find("Canvas/Next")->activeSelf());

  g.silence();
  LoadingScene::sceneInd = 0;
  g.find("Canvas/Next")->getComponent<Button>()->click();
  EXPECT_TRUE(g.playing("Clicked"));
  EXPECT_EQ(LoadingScene::sceneInd, GardenManager::kNextSceneInd);
  g.runtime().frame();
  EXPECT_EQ(g.world().sceneIndex(), kLoadingScene);
}

}  // namespace
}  // namespace hw
