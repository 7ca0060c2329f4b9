// Regression: an instance that overrides a template's list of references with a longer one
// left the template's pending fix-ups writing into the freed list (heap-use-after-free).
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_files.h"

namespace hw {
namespace {

struct RefList : Component {
  std::vector<Handle<Object>> refs;
};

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
  SceneFiles files{Content(HW_SOURCE_DIR "/tests/fixtures/core")};
  World world;
  world.beginBatch();
  auto errors = files.instantiate(world, "t.yaml", text);
  for (auto& e : errors) ADD_FAILURE() << e.text();
  world.endBatch();
  auto* list = world.find("T")->getComponent<RefList>();
  ASSERT_EQ(list->refs.size(), 5u);
  Object* x = world.find("X");
  Object* y = world.find("Y");
  EXPECT_EQ(list->refs[0].get(), y);
  EXPECT_EQ(list->refs[1].get(), x);
  EXPECT_EQ(list->refs[4].get(), y);
}

}  // namespace
}  // namespace hw
