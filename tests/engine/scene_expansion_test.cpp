// A scene file cannot multiply without bound: templates of templates, values passed down by
// parameters and includes are held to limits far above any real scene, and refused with the
// file, the template chain and the count before the objects are made.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/scene/scene_files.h"
#include "engine/scene/scene_size.h"
#include "support/recorder.h"
#include "support/temp_folder.h"

namespace hw {
namespace {

// Templates T1..T`levels`, each of ten uses of the one below, and one use of the top.
std::string tenfoldTemplates(int levels) {
  std::string text = "templates:\n  T0: {name: Leaf}\n";
  for (int k = 1; k <= levels; ++k) {
    text += "  T" + std::to_string(k) + ":\n    name: N\n    children:\n";
    for (int i = 0; i < 10; ++i) text += "      - {template: T" + std::to_string(k - 1) + "}\n";
  }
  return text + "objects:\n  - template: T" + std::to_string(levels) + "\n";
}

struct Loaded {
  std::vector<LoadError> errors;
  std::size_t objectsMade = 0;
};

Loaded load(const std::string& text,
            const std::string& contentDir = HW_SOURCE_DIR "/tests/fixtures/core") {
  test::Recorder::registerType();
  SceneFiles files{Content(contentDir)};
  World world;
  world.beginBatch();
  Loaded out;
  out.errors = files.instantiate(world, "t.yaml", text);
  out.objectsMade = world.objectCount();
  world.discardBatch();
  return out;
}

TEST(SceneExpansion, ATemplateBombIsRefusedWithItsCountBeforeAnObjectIsMade) {
  Loaded bomb = load(tenfoldTemplates(8));
  ASSERT_EQ(bomb.errors.size(), 1u);
  EXPECT_EQ(bomb.errors[0].text(),
            "t.yaml:" + std::to_string(2 + 13 * 8 + 2) +
                ": the scene expands to 111111111 objects, more than the 100000 a scene may hold; "
                "most come from 'T8' → 'T7' (10 uses) → 'T6' (10 uses) → 'T5' (10 uses) → 'T4' "
                "(10 uses) → 'T3' (10 uses) → 'T2' (10 uses) → 'T1' (10 uses)");
  EXPECT_EQ(bomb.objectsMade, 0u);
  // One that uses itself twice at each level would branch down to the nesting limit.
  Loaded branching = load(
      "templates:\n  T1: {name: N}\n  T2: {name: N, children: [{template: T1}, {template: T2}, "
      "{template: T2}]}\nobjects:\n  - template: T2\n");
  ASSERT_EQ(branching.errors.size(), 1u);
  EXPECT_EQ(branching.errors[0].text(),
            "t.yaml:5: template 'T2' uses itself, so it would never end");
  EXPECT_EQ(branching.objectsMade, 0u);
  // Just under the limit is a scene like any other.
  Loaded big = load(tenfoldTemplates(4));
  EXPECT_TRUE(big.errors.empty()) << big.errors[0].text();
  EXPECT_EQ(big.objectsMade, 11111u);
}

TEST(SceneExpansion, WhatParametersMultiplyIsStoppedAtTheLimit) {
  // Objects passed down as a parameter's value and placed ten times at the last level: the
  // count before the build sees 11111 of the 111111 objects, the build stops at the limit.
  auto tenUses = [](int k) {
    std::string uses;
    for (int i = 0; i < 10; ++i)
      uses += std::string(i ? ", " : "") + "{template: Q" + std::to_string(k) + ", with: {x: $x}}";
    return uses;
  };
  std::string objects =
      "templates:\n  Q1: {params: {x: }, name: Q, children: [$x, $x, $x, $x, $x, $x, $x, $x, $x, "
      "$x]}\n";
  for (int k = 2; k <= 5; ++k)
    objects += "  Q" + std::to_string(k) + ": {params: {x: }, name: Q, children: [" +
               tenUses(k - 1) + "]}\n";
  objects += "objects:\n  - {template: Q5, with: {x: {name: X}}}\n";
  Loaded o = load(objects);
  ASSERT_FALSE(o.errors.empty());
  const std::string& e = o.errors[0].text();
  EXPECT_NE(e.find(": the scene expands to more than 100000 objects (template '"),
            std::string::npos)
      << e;
  EXPECT_TRUE(e.ends_with(", template 'Q5' used at t.yaml:8)")) << e;
  EXPECT_LE(o.objectsMade, kMaxSceneObjects);

  // A value that doubles at each level of nesting, with no object to count.
  std::string values = "templates:\n  W0: {params: {v: }, name: W}\n";
  for (int k = 1; k <= 15; ++k)
    values += "  W" + std::to_string(k) + ": {params: {v: }, template: W" + std::to_string(k - 1) +
              ", with: {v: [$v, $v]}}\n";
  std::string hundred = "1";
  for (int i = 1; i < 100; ++i) hundred += ", 1";
  values += "objects:\n  - {template: W15, with: {v: [" + hundred + "]}}\n";
  Loaded v = load(values);
  ASSERT_FALSE(v.errors.empty());
  EXPECT_NE(v.errors[0].text().find("makes the scene copy more than 1000000 values"),
            std::string::npos)
      << v.errors[0].text();
}

TEST(SceneExpansion, IncludesAreReadOnceAndHeldToACapTogether) {
  test::TempFolder dir;
  std::filesystem::create_directories(dir / "scenes");
  test::TempFolder::write(dir / "scenes/a.yaml", "templates:\n  A: {name: A}\n");
  Loaded twice = load("include: [a.yaml, a.yaml]\nobjects: []\n", dir.path().string());
  ASSERT_EQ(twice.errors.size(), 1u);
  EXPECT_EQ(twice.errors[0].text(), "t.yaml:1: include 'a.yaml' is listed twice");

  // Each within a content file's cap, together past it.
  const std::string padding(kContentFileCap / 2 + 1, '#');
  for (const char* name : {"b.yaml", "c.yaml"})
    test::TempFolder::write(dir / "scenes" / name,
                            padding + "\ntemplates:\n  " + name[0] + ": {name: X}\n");
  Loaded big = load("include: [b.yaml, c.yaml]\nobjects: []\n", dir.path().string());
  ASSERT_EQ(big.errors.size(), 1u);
  EXPECT_NE(big.errors[0].text().find("the included files hold more than 4194304 bytes in all, "
                                      "at 'scenes/c.yaml'"),
            std::string::npos)
      << big.errors[0].text();
}

}  // namespace
}  // namespace hw
