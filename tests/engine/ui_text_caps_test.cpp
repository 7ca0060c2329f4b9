// A text of any length is held to what one label may draw: cut at a whole character, the cut
// logged naming the object, whether the text was set by code or authored in a scene.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/scene/scene_files.h"
#include "engine/ui/text.h"
#include "support/log_capture.h"

namespace hw {
namespace {

std::string repeated(const std::string& piece, std::size_t times) {
  std::string s;
  for (std::size_t i = 0; i < times; ++i) s += piece;
  return s;
}

TEST(TextCaps, ALongTextIsCutAtAWholeCharacterAndTheCutIsLogged) {
  struct Case {
    const char* what;
    std::string text;
    std::string kept;
  };
  const Case cases[] = {
      {"8 MiB", std::string(8u << 20, 'a'), std::string(Text::kMaxBytes, 'a')},
      // 'a' then two-byte letters: the cap falls inside one, which goes whole.
      {"a letter across the cap", "a" + repeated("é", 3000), "a" + repeated("é", 2047)},
      {"32000 short lines", repeated("ab\n", 32000), repeated("ab\n", 99) + "ab"},
      {"within the caps", repeated("é\n", 99) + "x", repeated("é\n", 99) + "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::LogCapture log(true);
    World w;
    Text* text = w.createObject("Sign", w.createObject("Canvas"))->addComponent<Text>();
    text->setText(c.text);
    EXPECT_EQ(text->text(), c.kept);
    if (c.kept == c.text)
      EXPECT_TRUE(log.errors.empty());
    else
      EXPECT_TRUE(log.hasErrorContaining("text of Canvas/Sign cut to " +
                                         std::to_string(c.kept.size()) + " of its " +
                                         std::to_string(c.text.size()) + " bytes"));
  }
}

TEST(TextCaps, AnAuthoredTextIsCutWhenItsObjectComesToLife) {
  test::LogCapture log(true);
  SceneFiles files{Content(HW_SOURCE_DIR "/tests/fixtures/ui")};
  World w;
  w.beginBatch();
  auto errors =
      files.instantiate(w, "t.yaml",
                        "objects:\n  - name: Board\n    components: [{type: Text, text: " +
                            std::string(Text::kMaxBytes + 10, 'z') + "}]\n");
  for (auto& e : errors) ADD_FAILURE() << e.text();
  w.endBatch();
  EXPECT_EQ(w.find("Board")->getComponent<Text>()->text().size(), Text::kMaxBytes);
  EXPECT_TRUE(log.hasErrorContaining("text of Board cut to 4096"));
}

}  // namespace
}  // namespace hw
