// The core by itself, linked with no other engine layer and no SDL: delayed calls by name reach
// whatever type lookup is installed, and scenes come from whatever loader the world is given.
#include <gtest/gtest.h>

#include "engine/core/component_type.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "support/log_capture.h"

namespace hw {
namespace {

struct Bell : Component {
  int rings = 0;
};
struct Unregistered : Component {};

// A type as a registry would describe it, knowing one method by name.
struct BellType : ComponentType {
  BellType() { name = "Bell"; }
  bool callByName(Component& target, std::string_view method) const override {
    if (method != "Ring") {
      log::error("no method '" + std::string(method) + "' on Bell");
      return false;
    }
    ++static_cast<Bell&>(target).rings;
    return true;
  }
};

const ComponentType* lookUp(std::type_index type) {
  static const BellType bell;
  return type == typeid(Bell) ? &bell : nullptr;
}

TEST(CoreAlone, DelayedCallsByNameGoThroughTheInstalledTypeLookup) {
  setComponentTypeLookup(&lookUp);
  test::LogCapture log(true);
  World w;
  Object* o = w.createObject("O");
  Bell* bell = o->addComponent<Bell>();
  Unregistered* other = o->addComponent<Unregistered>();
  EXPECT_EQ(bell->typeName(), "Bell");
  EXPECT_EQ(other->typeName(), "Component");

  w.invoke(bell, "Ring", 0.5f);
  w.invoke(other, "Ring", 0.5f);
  w.frame(0.25f);
  EXPECT_EQ(bell->rings, 0);
  w.frame(0.3f);
  EXPECT_EQ(bell->rings, 1);
  EXPECT_EQ(log.errors, std::vector<std::string>{"no method 'Ring' on Component"});
  setComponentTypeLookup(nullptr);
}

TEST(CoreAlone, ASceneComesFromTheLoaderTheWorldIsGiven) {
  test::LogCapture log(true);
  World w;
  Object* kept = w.createObject("Kept");
  w.dontDestroyOnLoad(kept);
  w.createObject("Old");
  w.setSceneLoader([](World& world, int index) {
    world.beginBatch();
    world.createObject("Built");
    world.commitScene(index, "by hand");
    return true;
  });
  w.loadScene(4);
  w.frame(1 / 60.f);
  EXPECT_EQ(w.sceneIndex(), 4);
  EXPECT_NE(w.find("Built"), nullptr);
  EXPECT_NE(w.find("Kept"), nullptr);
  EXPECT_EQ(w.find("Old"), nullptr);
  EXPECT_TRUE(log.has("scene loaded: 4 by hand"));
}

}  // namespace
}  // namespace hw
