// Systems in the frame: their hooks run at their points of the frame, and a system added
// while the others run (found on first use) is safe and joins at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "support/recorder.h"

namespace hw {
namespace {

using test::journal;
using Journal = std::vector<std::string>;

class Noting : public System {
 public:
  explicit Noting(std::string name) : name_(std::move(name)) {}
  void preUpdate(World&) override { note("preUpdate"); }
  void postUpdate(World&) override { note("postUpdate"); }
  void contacts(World&) override { note("contacts"); }
  void render(World&) override { note("render"); }

 private:
  void note(const char* hook) { journal().push_back(name_ + "." + hook); }
  std::string name_;
};

// Adds a batch of systems from inside one of its hooks, as TweenSystem::of does when the
// first tween starts in a trigger callback. Enough of them that the list must grow.
template <int N>
struct Adder : System {};

class Spawning : public System {
 public:
  void contacts(World& world) override {
    if (done_) return;
    done_ = true;
    addAll(world, std::make_integer_sequence<int, 16>{});
  }

 private:
  template <int... I>
  static void addAll(World& world, std::integer_sequence<int, I...>) {
    (world.addSystem(std::make_unique<Adder<I>>()), ...);
    world.addSystem(std::make_unique<Noting>("Late"));
  }
  bool done_ = false;
};

TEST(Systems, HooksRunAtTheirPointsOfTheFrame) {
  test::Recorder::registerType();
  test::Recorder::recordUpdates = true;
  journal().clear();
  World world;
  world.addSystem(std::make_unique<Noting>("S"));
  world.createObject("A")->addComponent<test::Recorder>();
  journal().clear();
  world.frame(1 / 60.f);
  EXPECT_EQ(journal(), (Journal{"S.preUpdate", "A.start", "A.update", "S.postUpdate", "S.contacts",
                                "S.render"}));
}

TEST(Systems, ASystemAddedDuringAHookIsSafeAndJoinsAtOnce) {
  journal().clear();
  World world;
  world.addSystem(std::make_unique<Spawning>());
  world.frame(1 / 60.f);
  // Added during the contacts walk, it is reached by that walk and by the render walk.
  EXPECT_EQ(journal(), (Journal{"Late.contacts", "Late.render"}));
  ASSERT_NE(world.system<Adder<15>>(), nullptr);
  world.frame(1 / 60.f);
  EXPECT_EQ(journal().size(), 6u);
  EXPECT_EQ(journal()[2], "Late.preUpdate");
}

TEST(Systems, AServiceIsFoundOrTheWorldSaysWhichIsMissing) {
  World world;
  auto& added = world.addSystem(std::make_unique<Noting>("a"));
  EXPECT_EQ(&world.service<Noting>(), &added);
  struct Absent : System {};
  EXPECT_EQ(world.system<Absent>(), nullptr);
  EXPECT_DEATH(world.service<Absent>(), "the world has no .*Absent system");
}

TEST(Handles, DereferencingADeadHandleIsCaughtInCheckedBuilds) {
  if (!HW_HANDLE_CHECKS) GTEST_SKIP() << "checked in debug and sanitizer builds only";
  World world;
  Object* o = world.createObject("Gone");
  Handle<Object> h(o);
  EXPECT_EQ(h->name(), "Gone");
  world.destroyNow(o);
  EXPECT_DEATH((void)h->name(), "a dead or null handle to .*Object.* was dereferenced");
  EXPECT_DEATH((void)(*Handle<Object>()).name(), "dead or null handle");
}

}  // namespace
}  // namespace hw
