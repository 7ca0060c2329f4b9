// Loading ui components from scene files: every authored field, and bad values reported
// with file and line.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/scene/scene_files.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"
#include "support/recorder.h"

namespace hw {
namespace {

// Instantiates ui components from YAML scene text and compares the resulting fields, bound clicks
// and error messages with hand-written values. The first test reads a scene through a Content
// rooted at this folder, while the others pass their text in directly and use "t.yaml" as the name
// that errors report. Each load runs inside a world batch, which is ended to keep the objects or
// discarded to drop them. HW_SOURCE_DIR has to be a string literal macro, since it is joined to
// the path by literal concatenation.
const char* kFixture = HW_SOURCE_DIR "/tests/fixtures/ui";

TEST(UiSceneLoad, ReadsEveryAuthoredField) {
  SceneFiles files{Content(kFixture)};
  auto text = files.content().read("scenes/widgets.yaml");
  ASSERT_TRUE(text);
  World w;
  w.beginBatch();
  auto errors = files.instantiate(w, "scenes/widgets.yaml", *text);
  // Each load error is added as its own failure without stopping the test, so one run lists all of
  // them.
  for (auto& e : errors) ADD_FAILURE() << e.text();
  w.endBatch();

  EXPECT_EQ(w.find("Canvas")->getComponent<Canvas>()->sortingOrder, 3);
  EXPECT_EQ(w.find("Canvas/Viewport")->getComponent<RectMask>()->size, (Vec2{400, 200}));

  auto* bar = w.find("Canvas/Viewport/Bar")->getComponent<Image>();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->sprite().name, "bar");
  EXPECT_EQ(bar->size, (Vec2{600, 40}));
  EXPECT_EQ(bar->pivot, (Vec2{0, 0.5f}));
  // The expected channels are written as 128 / 255, about 0.502, because the comparison is exact
  // and 0.5 would not match.
  EXPECT_EQ(bar->color(), (Color{1, 128 / 255.f, 0, 128 / 255.f}));
  EXPECT_EQ(bar->imageType, ImageType::Filled);
  EXPECT_EQ(bar->fillMethod, FillMethod::Radial360);
  EXPECT_EQ(bar->fillOrigin, 2);
  EXPECT_FALSE(bar->fillClockwise);
  EXPECT_EQ(bar->fillAmount(), 1) << "an authored 1.5 reads as full";
  EXPECT_TRUE(bar->preserveAspect);
  EXPECT_FALSE(bar->maskable);
  EXPECT_FALSE(bar->raycastTarget);

  auto* icon = w.find("Canvas/Icon")->getComponent<RawImage>();
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->texture(), Texture::sprite("on"));

  auto* caption = w.find("Canvas/Caption")->getComponent<Text>();
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->text(), "LOADING AD...");
  EXPECT_EQ(caption->fontSize, 48);
  EXPECT_EQ(caption->alignment, TextAlign::Left);
  EXPECT_TRUE(caption->bold);
  EXPECT_EQ(caption->color(), (Color{0, 0, 0, 1}));

  Object* toggle = w.find("Canvas/Toggle");
  auto* button = toggle->getComponent<Button>();
  ASSERT_TRUE(button);
  EXPECT_FALSE(button->interactable);
  // The target graphic must be the Image component of the toggle's own object, not a copy or
  // another image of the scene.
  EXPECT_EQ(button->targetGraphic.get(), toggle->getComponent<Image>());
  ASSERT_EQ(button->onClick.size(), 2u);
  // The caption's parent is the canvas object, so looking up "Caption" from there gives the
  // caption's own object, which the first call must target.
  EXPECT_EQ(button->onClick[0].target.get(), caption->object().parent()->find("Caption"));
  // A signature carries its argument in parentheses only when there is one, as the two entries
  // show.
  EXPECT_EQ(button->onClick[0].signature(), "Object.SetActive(false)");
  EXPECT_EQ(button->onClick[1].signature(), "Button.Click");

  auto* bed = w.find("Bed")->getComponent<SpriteRenderer>();
  ASSERT_TRUE(bed);
  EXPECT_EQ(bed->sprite().name, "on");
  EXPECT_EQ(bed->size, (Vec2{320, 180}));
  EXPECT_EQ(bed->color(), (Color{1, 1, 1, 0.5f}));
  EXPECT_EQ(bed->sortingLayer(), SortingLayer::Drag);
  EXPECT_EQ(bed->orderInLayer, -2);
  EXPECT_TRUE(bed->flipX);
  EXPECT_FALSE(bed->flipY);
  EXPECT_FALSE(bed->enabled());
}

// A press runs the method the loader bound; the call's names are only its label afterwards
// (scripts address buttons by them), not looked up again on each press.
TEST(UiSceneLoad, AClickRunsTheMethodBoundAtLoad) {
  // The loader finds component types by name, so Recorder has to be registered before the scene
  // text that uses it is instantiated.
  test::Recorder::registerType();
  SceneFiles files{Content(kFixture)};
  World w;
  w.beginBatch();
  auto errors = files.instantiate(
      w, "t.yaml",
      "objects:\n  - name: A\n    components:\n      - {type: Recorder}\n"
      "      - {type: Button, onClick: [{target: ., call: Recorder.PingWith, arg: 3}]}\n");
  for (auto& e : errors) ADD_FAILURE() << e.text();
  w.endBatch();
  auto* button = w.find("A")->getComponent<Button>();
  ASSERT_TRUE(button);
  ASSERT_EQ(button->onClick.size(), 1u);
  // Both names now refer to nothing. A click that looked them up would fail to reach the recorder.
  button->onClick[0].component = "Renamed";
  button->onClick[0].method = "Gone";
  button->click();
  // The authored argument 3 arrives through PingWith and shows up in calls, so the binding kept
  // the argument as well as the method.
  EXPECT_EQ(w.find("A")->getComponent<test::Recorder>()->calls, 3);
}

struct BadCase {
  const char* what;
  const char* component;  // the component node, at line 4 of the file
  const char* expected;   // part of the first error's text
};

// Each expected text is matched as a part of the message, so a row may stop early: the "default"
// row leaves out the list of allowed names that the "Dragging" row checks in full.
const BadCase kBad[] = {
    {"sorting layer", "{type: SpriteRenderer, sortingLayer: Dragging}",
     "t.yaml:4: A/SpriteRenderer.sortingLayer: unknown value 'Dragging' (one of Background, "
     "Default, Drag, Foreground)"},
    {"layer names are case-sensitive", "{type: SpriteRenderer, sortingLayer: default}",
     "t.yaml:4: A/SpriteRenderer.sortingLayer: unknown value 'default'"},
    {"fill method", "{type: Image, fillMethod: Radial90}",
     "t.yaml:4: A/Image.fillMethod: unknown value 'Radial90' (one of Horizontal, Vertical, "
     "Radial360)"},
    {"image type", "{type: Image, imageType: Sliced}",
     "t.yaml:4: A/Image.imageType: unknown value 'Sliced' (one of Simple, Filled)"},
    {"alignment", "{type: Text, alignment: Middle}",
     "t.yaml:4: A/Text.alignment: unknown value 'Middle' (one of Left, Center, Right)"},
    {"missing sprite", "{type: Image, sprite: nothing}",
     "t.yaml:4: A/Image.sprite: no sprite 'nothing'"},
    {"missing texture sprite", "{type: RawImage, texture: nothing}",
     "t.yaml:4: A/RawImage.texture: no sprite 'nothing'"},
    {"fill amount not a number", "{type: Image, fillAmount: half}",
     "t.yaml:4: A/Image.fillAmount: expected a number"},
    {"size not a pair", "{type: Text, size: [1, 2, 3]}", "t.yaml:4: A/Text.size: expected [x, y]"},
    {"target graphic not a graphic", "{type: Button, targetGraphic: .}",
     "t.yaml:4: A/Button.targetGraphic: object '.' has no"},
    {"bound method missing", "{type: Button, onClick: [{target: ., call: Button.Press}]}",
     "t.yaml:4: A/Button.onClick[0]: Button has no method 'Press'"},
    {"bound type missing", "{type: Button, onClick: [{target: ., call: Nope.Go}]}",
     "t.yaml:4: A/Button.onClick[0]: no component type 'Nope'"},
    {"bound argument of the wrong kind",
     "{type: Button, onClick: [{target: ., call: Button.Click, arg: 3}]}",
     "t.yaml:4: A/Button.onClick[0]: Button.Click takes no argument, not int"},
    {"engine action without true or false",
     "{type: Button, onClick: [{target: ., call: Object.SetActive, arg: 1}]}",
     "t.yaml:4: A/Button.onClick[0]: the engine action is Object.SetActive with true or false"},
    {"unknown field", "{type: Canvas, order: 2}", "t.yaml:4: A/Canvas: unknown field 'order'"},
};

class UiSceneLoadErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(UiSceneLoadErrors, NameFileLineAndField) {
  const BadCase& c = GetParam();
  std::string text =
      std::string("objects:\n  - name: A\n    components:\n      - ") + c.component + "\n";
  SceneFiles files{Content(kFixture)};
  World w;
  w.beginBatch();
  auto errors = files.instantiate(w, "t.yaml", text);
  // Discarding the batch has to remove object A too, although its entry was read before the
  // component failed; the object count of 0 at the end checks this.
  w.discardBatch();
  // This must stop the test when no error came back, because the next check reads errors[0].
  ASSERT_FALSE(errors.empty()) << c.what;
  EXPECT_NE(errors[0].text().find(c.expected), std::string::npos)
      << c.what << ": got \"" << errors[0].text() << "\"";
  EXPECT_EQ(w.objectCount(), 0u);
}

// No name generator is given, so the tests are numbered by row; the failure messages print what to
// identify the case.
INSTANTIATE_TEST_SUITE_P(Table, UiSceneLoadErrors, ::testing::ValuesIn(kBad));

}  // namespace
}  // namespace hw
