// Templates and instances: lists of references overridden by an instance, components of one
// type that an instance changes one by one, and templates with parameters.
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

void registerRefList() {
  static bool registered = [] {
    Registry::global().add<RefList>("TestRefList").field("refs", &RefList::refs);
    return true;
  }();
  (void)registered;
}

// Builds the scene text into the world's open batch; every load error fails the test.
void build(World& world, const char* text) {
  SceneFiles files{Content(HW_SOURCE_DIR "/tests/fixtures/core")};
  world.beginBatch();
  for (auto& e : files.instantiate(world, "t.yaml", text)) ADD_FAILURE() << e.text();
}

// Regression: an instance that overrides a template's list of references with a longer one
// left the template's pending fix-ups writing into the freed list (heap-use-after-free).
TEST(SceneTemplates, OverridingAListOfReferencesKeepsOnlyTheInstanceList) {
  registerRefList();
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

// A parameter is put in whole ("$name": a number, a list, a reference list) or inside a text
// ("${name}"), is passed on to a template used inside, and falls back to its default.
TEST(SceneTemplates, ParametersArePutInWholeOrInsideTextsAndPassedOn) {
  test::Recorder::registerType();
  registerRefList();
  const char* text =
      "templates:\n"
      "  Label:\n"
      "    params: {label: }\n"
      "    name: Label\n"
      "    components: [{type: Recorder, label: $label}]\n"
      "  Piece:\n"
      "    params: {kind: , at: [0, 0], refs: []}\n"
      "    name: ${kind}Piece\n"
      "    position: $at\n"
      "    components: [{type: Recorder, label: \"${kind} piece\"}, {type: TestRefList, refs: "
      "$refs}]\n"
      "    children:\n"
      "      - {template: Label, with: {label: $kind}}\n"
      "objects:\n"
      "  - name: X\n"
      "  - template: Piece\n"
      "    with: {kind: Bed, at: [10, 20], refs: [X, X]}\n"
      "  - template: Piece\n"
      "    with: {kind: Rug}\n"
      "    position: [5, 5]\n";  // what the use writes itself still wins
  World world;
  build(world, text);
  Object* bed = world.find("BedPiece");
  Object* rug = world.find("RugPiece");
  ASSERT_TRUE(bed && rug);
  EXPECT_EQ(bed->localPosition(), (Vec3{10, 20, 0}));
  EXPECT_EQ(bed->getComponent<test::Recorder>()->label, "Bed piece");
  EXPECT_EQ(world.find("BedPiece/Label")->getComponent<test::Recorder>()->label, "Bed");
  world.endBatch();
  ASSERT_EQ(bed->getComponent<RefList>()->refs.size(), 2u);
  EXPECT_EQ(bed->getComponent<RefList>()->refs[1].get(), world.find("X"));
  EXPECT_EQ(rug->localPosition(), (Vec3{5, 5, 0}));
  EXPECT_TRUE(rug->getComponent<RefList>()->refs.empty());
  EXPECT_EQ(world.find("RugPiece/Label")->getComponent<test::Recorder>()->label, "Rug");
}

}  // namespace
}  // namespace hw
