// Templates and instances: lists of references overridden by an instance, and components of
// one type that an instance changes one by one.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_files.h"
#include "support/recorder.h"

namespace hw {
namespace {

struct RefList : Component {
  std::vector<Handle<Object>> refs;
};

// Builds the scene text into the world's open batch; every load error fails the test.
void build(World& world, const char* text) {
  SceneFiles files{Content(HW_SOURCE_DIR "/tests/fixtures/core")};
  world.beginBatch();
  for (auto& e : files.instantiate(world, "t.yaml", text)) ADD_FAILURE() << e.text();
}

// Regression: an instance that overrides a template's list of references with a longer one
// left the template's pending fix-ups writing into the freed list (heap-use-after-free).
TEST(SceneTemplates, OverridingAListOfReferencesKeepsOnlyTheInstanceList) {
  static bool registered = false;
  if (!registered) {
    registered = true;
    Registry::global().add<RefList>("TestRefList").field("refs", &RefList::refs);
  }
  const char* text =
      "templates:\n"
      "  T:\n"
      "    name: T\n"
      "    components: [{type: TestRefList, refs: [X]}]\n"
      "objects:\n"
      "  - name: X\n"
      "  - name: Y\n"
      "  - template: T\n"
      "    components: [{type: TestRefList, refs: [Y, X, Y, X, Y]}]\n";
  World world;
  build(world, text);
  world.endBatch();
  auto* list = world.find("T")->getComponent<RefList>();
  ASSERT_EQ(list->refs.size(), 5u);
  Object* x = world.find("X");
  Object* y = world.find("Y");
  EXPECT_EQ(list->refs[0].get(), y);
  EXPECT_EQ(list->refs[1].get(), x);
  EXPECT_EQ(list->refs[4].get(), y);
}

// Regression: every entry of a type merged into the template's last component of that type,
// so with two of them the first was never changed and the instance's first values were lost.
TEST(SceneTemplates, EntriesOfOneTypeMergeIntoTheTemplatesComponentsInOrder) {
  test::Recorder::registerType();
  const char* text =
      "templates:\n"
      "  Pair:\n"
      "    name: Pair\n"
      "    components: [{type: Recorder, label: a}, {type: Recorder, label: b}]\n"
      "objects:\n"
      "  - template: Pair\n"
      "    components: [{type: Recorder, label: first}, {type: Recorder, label: second},\n"
      "                 {type: Recorder, label: third}]\n"
      "  - template: Pair\n"
      "    name: OnlyFirst\n"
      "    components: [{type: Recorder, label: one}]\n";
  World world;
  build(world, text);
  auto labels = [&](const char* path) {
    std::vector<std::string> out;
    for (auto* r : world.find(path)->getComponents<test::Recorder>()) out.push_back(r->label);
    return out;
  };
  EXPECT_EQ(labels("Pair"), (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_EQ(labels("OnlyFirst"), (std::vector<std::string>{"one", "b"}));
  world.discardBatch();
}

}  // namespace
}  // namespace hw
