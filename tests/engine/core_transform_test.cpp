// World transforms are cached: every query after a change must see the change. Sibling
// indices are numbered lazily: every query after an insert, removal or reorder must be right.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/recorder.h"

namespace hw {
namespace {

using test::journal;
using test::Recorder;

// The world transform composed afresh up the parent chain, level by level.
Vec3 chainLocalToWorld(const Object& o, Vec3 p) {
  // Scale comes first, then the turn about z, then the shift; another order would give other
  // points. With Room at (100, 50, 1) and Shelf at (20, 10, 0) scaled by 2, the cup's point (5, 5)
  // becomes (30, 20) on the shelf and (130, 70) in the world.
  for (const Object* at = &o; at; at = at->parent()) {
    Vec3 s = at->localScale(), t = at->localPosition();
    Vec2 r = rotate({p.x * s.x, p.y * s.y}, at->localRotation().z);
    p = {r.x + t.x, r.y + t.y, p.z * s.z + t.z};
  }
  return p;
}
// Undone from the root down; an axis of scale 0 maps to 0.
Vec3 chainWorldToLocal(const Object& o, Vec3 p) {
  std::vector<const Object*> chain;
  // Inserting at the front puts the root first, so the loop below undoes the levels in the reverse
  // of the order in which chainLocalToWorld() applied them.
  for (const Object* at = &o; at; at = at->parent()) chain.insert(chain.begin(), at);
  // A plain division by a zero scale would give infinity or NaN, which no comparison with a
  // tolerance could match.
  auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
  for (const Object* at : chain) {
    Vec3 s = at->localScale(), t = at->localPosition();
    // Within a level the steps are reversed too: take off the shift, turn back by the negated
    // angle, then divide by the scale.
    Vec2 d = rotate({p.x - t.x, p.y - t.y}, -at->localRotation().z);
    p = {div(d.x, s.x), div(d.y, s.y), div(p.z - t.z, s.z)};
  }
  return p;
}
Vec3 chainRotation(const Object& o) {
  Vec3 r{0, 0, 0};
  // Angles are summed axis by axis without wrapping: a room at 30 and a shelf at -75 give -45, not
  // 315.
  for (const Object* at = &o; at; at = at->parent()) r = r + at->localRotation();
  return r;
}
Vec3 chainScale(const Object& o) {
  Vec3 s{1, 1, 1};
  for (const Object* at = &o; at; at = at->parent()) {
    Vec3 l = at->localScale();
    // Scales multiply per axis whatever the rotations between them, so this is the expected
    // product of the local scales and not a measured size.
    s = {s.x * l.x, s.y * l.y, s.z * l.z};
  }
  return s;
}

void expectNear(Vec3 got, Vec3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

// Every cached query of the object against the chain composed afresh.
void expectFresh(const Object& o, const std::string& step) {
  const std::string what = step + ": " + o.path();
  expectNear(o.position(), chainLocalToWorld(o, {0, 0, 0}), what + " position");
  expectNear(o.rotation(), chainRotation(o), what + " rotation");
  expectNear(o.lossyScale(), chainScale(o), what + " scale");
  // A point away from the origin on each axis lets a wrong scale or turn show; the origin alone
  // would reveal little more than the shift.
  const Vec3 p{7, -3, 2};
  expectNear(o.localToWorld(p), chainLocalToWorld(o, p), what + " localToWorld");
  expectNear(o.worldToLocal(p), chainWorldToLocal(o, p), what + " worldToLocal");
}

TEST(WorldTransformCache, EveryChangeUpTheChainIsSeenByTheNextQuery) {
  World world;
  Object* room = world.createObject("Room");
  Object* shelf = world.createObject("Shelf", room);
  Object* cup = world.createObject("Cup", shelf);
  Object* tray = world.createObject("Tray");
  room->setLocalPosition({100, 50, 1});
  shelf->setLocalPosition({20, 10, 0});
  shelf->setLocalScale({2, 2, 1});
  cup->setLocalPosition({5, 5, 0});
  tray->setLocalPosition({-300, -200, 0});
  tray->setLocalRotation({0, 0, 90});

  struct Step {
    const char* name;
    std::function<void()> change;
  };
  // The steps run in order on the same four objects, and each starts from what the one before left
  // behind. Moving or removing a row therefore changes the transforms that later rows are tested
  // with.
  const Step steps[] = {
      {"first query", [] {}},
      {"grandparent moves",
       [&] {
         room->setLocalPosition({-40, 80, 3});
       }},
      {"grandparent turns",
       [&] {
         room->setLocalRotation({0, 0, 30});
       }},
      {"parent scales unevenly",
       [&] {
         shelf->setLocalScale({1.5f, -0.5f, 2});
       }},
      {"parent turns",
       [&] {
         shelf->setLocalRotation({10, 20, -75});
       }},
      {"leaf moves in the world",
       [&] {
         cup->setPosition({12, 34, 5});
       }},
      {"leaf turns in the world",
       [&] {
         cup->setRotation({0, 0, 45});
       }},
      {"re-parented keeping the world", [&] { cup->setParent(tray, true); }},
      {"the new parent moves",
       [&] {
         tray->setLocalPosition({60, -10, 0});
       }},
      {"re-parented keeping local values", [&] { cup->setParent(shelf, false); }},
      {"the old parent moves",
       [&] {
         tray->setLocalPosition({0, 0, 0});
       }},
      {"a subtree moves under another root", [&] { shelf->setParent(tray, true); }},
      {"made a root", [&] { shelf->setParent(nullptr, false); }},
      {"moved while inactive",
       [&] {
         // The position is changed while the shelf is inactive, and the check follows before it is
         // activated again, so the cache has to notice changes on inactive objects too.
         shelf->setActive(false);
         shelf->setLocalPosition({-7, 9, 0});
       }},
      {"activated again", [&] { shelf->setActive(true); }},
      {"parent scaled to nothing on x",
       [&] {
         shelf->setLocalScale({0, 1, 1});
       }},
  };
  for (const Step& step : steps) {
    step.change();
    // Queried leaf first and root last too: a cached parent must not mask a stale child.
    for (const Object* o : {cup, shelf, room, tray}) expectFresh(*o, step.name);
  }
}

TEST(WorldTransformCache, ZeroScaleMapsThatAxisBackToZero) {
  World world;
  Object* flat = world.createObject("Flat");
  flat->setLocalPosition({10, 20, 0});
  flat->setLocalScale({0, 2, 1});
  // Forward, x is 5 * 0 + 10 = 10 and y is 1 * 2 + 20 = 22. Back, y is (22 - 20) / 2 = 1, while x
  // has lost its value and comes out as 0 whatever was passed in.
  EXPECT_EQ(flat->localToWorld({5, 1, 0}), (Vec3{10, 22, 0}));
  EXPECT_EQ(flat->worldToLocal({99, 22, 0}), (Vec3{0, 1, 0}));
}

// Every child's index is its place in the list, whichever was queried last.
void expectNumbered(const std::vector<Object*>& list, const std::string& step) {
  for (std::size_t i = 0; i < list.size(); ++i)
    EXPECT_EQ(list[i]->siblingIndex(), i) << step << ": " << list[i]->name();
}

TEST(SiblingOrder, IndicesFollowInsertsRemovalsAndReorders) {
  World world;
  Object* shelf = world.createObject("Shelf");
  std::vector<Object*> items;
  for (int i = 0; i < 6; ++i) items.push_back(world.createObject("I" + std::to_string(i), shelf));
  Object* other = world.createObject("Other");

  struct Step {
    const char* name;
    std::function<void()> change;
  };
  // These rows build on one another as well. The shelf holds seven children once "Late" is
  // appended, five after the two destroyNow() calls and three after two more have left for another
  // parent and the root list, so the child indices used here stay in range.
  const Step steps[] = {
      {"created", [] {}},
      {"one more appended", [&] { world.createObject("Late", shelf); }},
      {"last raised to the front", [&] { shelf->children().back()->setSiblingIndex(0); }},
      {"front moved to the middle", [&] { shelf->child(0)->setSiblingIndex(3); }},
      {"middle made last", [&] { shelf->child(2)->setAsLastSibling(); }},
      {"index past the end", [&] { shelf->child(1)->setSiblingIndex(100); }},
      {"last made last again", [&] { shelf->children().back()->setAsLastSibling(); }},
      {"middle one destroyed now", [&] { world.destroyNow(shelf->child(2)); }},
      {"last one destroyed now", [&] { world.destroyNow(shelf->children().back()); }},
      {"front one moved to another parent", [&] { shelf->child(0)->setParent(other); }},
      {"middle one made a root", [&] { shelf->child(1)->setParent(nullptr); }},
      {"the first root destroyed", [&] { world.destroyNow(shelf); }},
  };
  for (const Step& step : steps) {
    step.change();
    // The last step destroys the shelf while its pointer is still in use, so its children are
    // skipped from then on and the remaining lists are checked alone.
    if (!shelf->destroyed()) expectNumbered(shelf->children(), step.name);
    expectNumbered(other->children(), step.name);
    expectNumbered(world.roots(), step.name);
  }
  // Two roots are left, "Other" and the child that was made a root, so the expected index is 2,
  // one past the last valid place.
  EXPECT_EQ(shelf->siblingIndex(), world.roots().size()) << "a destroyed object is in no list";
}

TEST(SceneCommit, OldRootsGoInOrderAndTheNewOnesStayInTheirOrder) {
  Recorder::registerType();
  Recorder::recordUpdates = false;
  journal().clear();
  World world;
  Object* keeper = world.createObject("Keeper");
  world.dontDestroyOnLoad(keeper);
  for (int i = 0; i < 3; ++i)
    world.createObject("Old" + std::to_string(i))->addComponent<Recorder>();
  // Drops the lines written while the old objects were set up, leaving just what the batch and the
  // commit cause.
  journal().clear();
  // The new components are created before the commit, yet their awake and enable lines must come
  // after the old roots' teardown. The batch is what holds them back until commitScene().
  world.beginBatch();
  for (int i = 0; i < 3; ++i)
    world.createObject("New" + std::to_string(i))->addComponent<Recorder>();
  world.commitScene(1, "next");
  EXPECT_EQ(journal(), (std::vector<std::string>{"Old0.disable", "Old0.destroy", "Old1.disable",
                                                 "Old1.destroy", "Old2.disable", "Old2.destroy",
                                                 "New0.awake", "New0.enable", "New1.awake",
                                                 "New1.enable", "New2.awake", "New2.enable"}));
  std::vector<std::string> names;
  for (Object* r : world.roots()) names.push_back(r->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Keeper", "New0", "New1", "New2"}));
  expectNumbered(world.roots(), "after the commit");
}

}  // namespace
}  // namespace hw
