// The scene loader's error reports: every error with file, line, object path and field,
// and nothing left in the world when there is one.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/scene/scene_files.h"
#include "support/recorder.h"

namespace hw {
namespace {

// One row of the table below: a scene text and what the loader must say about it. Rows are plain
// literals, so a new fault needs a row and no new test code.
struct BrokenCase {
  // Names the row in the failure messages, since the test's own name tells only its index.
  const char* what;
  // Null in the "deep nesting" row alone, whose text the test builds itself. A row left null by
  // mistake would run that nesting text too.
  const char* text;
  const char* expected;  // the text of the first error
};

const BrokenCase kCases[] = {
    {"yaml syntax", "objects:\n  - name: [A\n", "t.yaml:3: "},
    {"not a map", "- a\n- b\n", "t.yaml:1: a scene file is a map with 'objects:'"},
    {"no objects", "name: x\n", "t.yaml:1: a scene file needs an 'objects:' list"},
    {"unknown top key", "objets: []\nobjects: []\n", "t.yaml:1: unknown key 'objets'"},
    {"unnamed object", "objects:\n  - active: true\n", "t.yaml:2: an object needs a name"},
    {"unknown object key", "objects:\n  - name: A\n    colour: red\n",
     "t.yaml:3: A: unknown key 'colour'"},
    {"bad active", "objects:\n  - name: A\n    active: maybe\n",
     "t.yaml:3: A: expected true or false"},
    {"bad position", "objects:\n  - name: A\n    position: [1]\n",
     "t.yaml:3: A: expected [x, y] or [x, y, z]"},
    {"unknown component", "objects:\n  - name: A\n    components:\n      - type: Nope\n",
     "t.yaml:4: A: no component type 'Nope'"},
    {"component without type", "objects:\n  - name: A\n    components:\n      - label: x\n",
     "t.yaml:4: A: a component needs a type"},
    {"unknown field",
     "objects:\n  - name: A\n    components:\n      - type: Recorder\n        lable: x\n",
     "t.yaml:5: A/Recorder: unknown field 'lable' (fields: label, other)"},
    {"missing reference",
     "objects:\n  - name: A\n    children:\n      - name: B\n        components:\n"
     "          - type: Recorder\n            other: A/C\n",
     "t.yaml:7: A/B/Recorder.other: no object 'A/C'"},
    {"bad field type",
     "objects:\n  - name: A\n    components:\n      - type: Recorder\n        label: [1, 2]\n",
     "t.yaml:5: A/Recorder.label: expected a text"},
    {"missing template", "objects:\n  - template: Ghost\n", "t.yaml:2: no template 'Ghost'"},
    {"self-using template",
     "templates:\n  Loop: {template: Loop, name: L}\nobjects:\n  - template: Loop\n",
     "t.yaml:4: template 'Loop' uses itself, so it would never end"},
    {"override of a missing child",
     "templates:\n  T: {name: T}\nobjects:\n  - template: T\n    overrides:\n      Kid: {}\n",
     "t.yaml:6: T: no child 'Kid' to override"},
    {"include outside scenes", "include: [../etc/passwd]\nobjects: []\n",
     "must name a file under scenes/"},
    {"template defined twice",
     "templates:\n  Slot: {name: S}\ninclude: [shared.yaml]\nobjects: []\n",
     "scenes/shared.yaml:2: template 'Slot' is defined twice (first in t.yaml)"},
    {"fault inside an included template",
     "include: [faulty_templates.yaml]\nobjects:\n  - template: Misspelt\n",
     "scenes/faulty_templates.yaml:7: Misspelt/Recorder: unknown field 'lable'"},
    {"missing reference inside an included template",
     "include: [faulty_templates.yaml]\nobjects:\n  - template: Dangling\n",
     "scenes/faulty_templates.yaml:12: Dangling/Recorder.other: no object './Nowhere'"},
    {"fault in an instance of an included template",
     "include: [faulty_templates.yaml]\nobjects:\n  - template: Dangling\n"
     "    name: D\n    colour: red\n",
     "t.yaml:5: D: unknown key 'colour'"},
    {"unknown parameter at a use",
     "templates:\n  P: {name: P, params: {label: a}}\nobjects:\n  - template: P\n"
     "    with: {lable: b}\n",
     "t.yaml:5: template 'P' has no parameter 'lable' (parameters: label)"},
    {"required parameter not given",
     "templates:\n  P:\n    name: P\n    params: {label: }\nobjects:\n  - template: P\n",
     "t.yaml:6: template 'P' needs parameter 'label' in 'with:' (t.yaml:4)"},
    {"with on a plain object", "objects:\n  - name: A\n    with: {a: 1}\n",
     "t.yaml:3: A: 'with' gives a template's parameters"},
    {"params outside a template", "objects:\n  - name: A\n    params: {a: 1}\n",
     "t.yaml:3: A: 'params' belongs to a template"},
    {"undeclared name inside a template",
     "templates:\n  P:\n    name: P\n    params: {label: a}\n"
     "    components: [{type: Recorder, label: $lable}]\nobjects:\n  - template: P\n",
     "t.yaml:5: template 'P' has no parameter 'lable' (parameters: label) (template 'P' used at "
     "t.yaml:7)"},
    {"a list placed inside a text",
     "templates:\n  P:\n    params: {n: }\n    name: P${n}\nobjects:\n  - template: P\n"
     "    with: {n: [1, 2]}\n",
     "t.yaml:4: parameter 'n' of template 'P' is placed inside a text"},
    {"bad parameter value names the template line and the use",
     "include: [faulty_templates.yaml]\nobjects:\n  - template: Labelled\n"
     "    with: {label: [1, 2]}\n",
     "scenes/faulty_templates.yaml:19: Labelled/Recorder.label: expected a text (template "
     "'Labelled' used at t.yaml:3)"},
    {"deep nesting", nullptr, "nesting is too deep"},
    {"anchors", "objects:\n  - &a {name: A}\n", "t.yaml:2: anchors (&) are not supported"},
    {"aliases", "objects:\n  - {name: A}\n  - *a\n", "t.yaml:3: "},
    {"not a finite number", "objects:\n  - name: A\n    position: [nan, 0]\n",
     "t.yaml:3: A: expected [x, y] or [x, y, z]"},
    {"a number too large for a float", "objects:\n  - name: A\n    rotation: 1e39\n",
     "t.yaml:3: A: expected a number"},
    {"repeated key", "objects:\n  - name: A\n    position: [1, 2]\n    position: [3, 4]\n",
     "t.yaml:4: key 'position' appears twice in one map (first on line 3)"},
    {"quoted null is a text", "objects:\n  - name: A\n    active: \"~\"\n",
     "t.yaml:3: A: expected true or false"},
};

class LoaderErrors : public ::testing::TestWithParam<BrokenCase> {
 protected:
  // Runs before every row, so registering the type has to stand being repeated within one process.
  // Without it the rows that use Recorder would fail with the error for an unknown component type.
  void SetUp() override { test::Recorder::registerType(); }
};

TEST_P(LoaderErrors, ReportsWhereAndWhatAndLoadsNothing) {
  const BrokenCase& c = GetParam();
  // 200 opening brackets, none of them closed: the error expected is the one about depth, not one
  // about the missing ends.
  std::string text = c.text ? c.text : "objects: " + std::string(200, '[');
  // The fixture folder is the content root, so an include of shared.yaml is found as
  // scenes/shared.yaml below it. The main text is passed in directly, and "t.yaml" is only the
  // name the errors give it.
  SceneFiles files{Content(HW_SOURCE_DIR "/tests/fixtures/core")};
  World world;
  world.beginBatch();
  auto errors = files.instantiate(world, "t.yaml", text);
  // Dropped before any assertion, so a fatal one cannot leave the test with the batch still open.
  world.discardBatch();
  // Fatal, because the next check reads errors[0], which an empty list does not have.
  ASSERT_FALSE(errors.empty()) << c.what;
  // A substring search in the first error only. A row may thus give just the part that matters, as
  // "t.yaml:3: " does where the rest is the YAML parser's wording, and later errors do not fail
  // it.
  EXPECT_NE(errors[0].text().find(c.expected), std::string::npos)
      << c.what << ": got \"" << errors[0].text() << "\"";
  // Counted after the discard: objects made before the fault was met must be gone with the batch.
  EXPECT_EQ(world.objectCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, LoaderErrors, ::testing::ValuesIn(kCases));

// The table looks at first errors only; here one text holds three faults, and the loader must go
// on past each of them.
TEST(LoaderErrorsAll, EveryErrorOfAFileIsReported) {
  test::Recorder::registerType();
  SceneFiles files{Content(HW_SOURCE_DIR "/tests/fixtures/core")};
  World world;
  world.beginBatch();
  auto errors = files.instantiate(world, "t.yaml",
                                  "objects:\n"
                                  "  - name: A\n"
                                  "    active: 3\n"
                                  "    components:\n"
                                  "      - type: Recorder\n"
                                  "        other: Missing\n"
                                  "      - type: Nope\n");
  world.discardBatch();
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].line, 3);
  EXPECT_EQ(errors[1].line, 7);
  EXPECT_EQ(errors[2].line, 6);  // references are checked once every object exists
}

}  // namespace
}  // namespace hw

namespace hw {
namespace {

struct Entry {
  std::string name;
  float volume = 0;
  bool loop = false;
};

}  // namespace

// Stands between the two unnamed namespaces because a specialisation must be declared in a
// namespace that encloses its template, which the unnamed one does not. Entry is still visible
// here.
template <>
struct Codec<Entry> {
  static void read(const DataNode& n, Entry& v, LoadContext& c) {
    // Built on the first read and shared by later ones. The order of the fields shows in the error
    // text: the test below expects "(name, volume, loop)".
    static const auto fields = RecordFields<Entry>()
                                   .field("name", &Entry::name)
                                   .field("volume", &Entry::volume)
                                   .field("loop", &Entry::loop);
    fields.read(n, v, c);
  }
};

namespace {

class Table : public Component {
 public:
  std::vector<Entry> entries;
};

TEST(RecordFields, ReadsTablesOfRecordsAndNamesTheBadEntry) {
  // The registry is global and outlives the test, so the static keeps a repeated run in the same
  // process from adding the type again.
  static bool once = [] {
    Registry::global().add<Table>("RecordTable").field("entries", &Table::entries);
    return true;
  }();
  (void)once;
  SceneFiles files{Content(HW_SOURCE_DIR "/tests/fixtures/core")};
  World world;
  world.beginBatch();
  auto errors = files.instantiate(world, "t.yaml",
                                  "objects:\n"
                                  "  - name: A\n"
                                  "    components:\n"
                                  "      - type: RecordTable\n"
                                  "        entries:\n"
                                  "          - {name: Music, volume: 0.5, loop: true}\n"
                                  "          - {name: Click, volum: 1}\n");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text(),
            "t.yaml:7: A/RecordTable.entries[1]: unknown key 'volum' (name, volume, loop)");
  auto* table = world.find("A")->getComponent<Table>();
  // The faulty entry keeps its place in the list, so the entries around it keep their indexes.
  ASSERT_EQ(table->entries.size(), 2u);
  EXPECT_EQ(table->entries[0].name, "Music");
  EXPECT_FLOAT_EQ(table->entries[0].volume, 0.5f);
  EXPECT_TRUE(table->entries[0].loop);
  // Discarded last, unlike in the tests above, because the table read here belongs to an object of
  // the batch.
  world.discardBatch();
}

}  // namespace
}  // namespace hw
