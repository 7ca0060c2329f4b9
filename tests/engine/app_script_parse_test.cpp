// The input-script parser: what each kind of line becomes, and the errors bad lines give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/script.h"

namespace hw {
namespace {

using K = ScriptStep::Kind;
using T = ScriptTime::Kind;
using A = ScriptAddress::Kind;
using E = ScriptExpectation::Kind;

ScriptStep parseOne(const std::string& line) {
  ScriptParse p = parseScript(line, "t.script");
  EXPECT_EQ(p.errors, std::vector<std::string>{}) << line;
  EXPECT_EQ(p.script.steps.size(), 1u) << line;
  return p.script.steps.empty() ? ScriptStep{} : p.script.steps.front();
}

TEST(ScriptParse, GoodLines) {
  struct Case {
    std::string line;
    K kind;
    ScriptTime at;
    std::optional<ScriptAddress> from, to;
    double duration = 0;
  };
  const ScriptAddress centre{A::Point, {0, 0}, ""};
  const ScriptAddress rug{A::Object, {}, "Canvas/Tray/Slot0/Rug"};
  const ScriptAddress play{A::Button, {}, "MainMenu.PlayBtnClicked"};
  const Case cases[] = {
      {"tap (0, 0)", K::Tap, {T::AfterPrevious, 0}, centre, {}},
      {"2.5 tap (-960.5,540)",
       K::Tap,
       {T::Absolute, 2.5},
       ScriptAddress{A::Point, {-960.5f, 540}, ""},
       {}},
      {"+0.5 press Canvas/Tray/Slot0/Rug", K::Press, {T::Relative, 0.5}, rug, {}},
      {"+0 tap button:MainMenu.PlayBtnClicked", K::Tap, {T::Relative, 0}, play, {}},
      {"tap button:SwitchScene.ChangeScene(6)",
       K::Tap,
       {T::AfterPrevious, 0},
       ScriptAddress{A::Button, {}, "SwitchScene.ChangeScene(6)"},
       {}},
      {"tap \"Canvas/Next Button\"",
       K::Tap,
       {T::AfterPrevious, 0},
       ScriptAddress{A::Object, {}, "Canvas/Next Button"},
       {}},
      {"move (10, 20)", K::Move, {}, ScriptAddress{A::Point, {10, 20}, ""}, {}},
      {"move (10, 20) over 0.25", K::Move, {}, ScriptAddress{A::Point, {10, 20}, ""}, {}, 0.25},
      {"release", K::Release, {}, {}, {}},
      {"release (5, 5)", K::Release, {}, ScriptAddress{A::Point, {5, 5}, ""}, {}},
      {"drag Canvas/Tray/Slot0/Rug to (300, 100)",
       K::Drag,
       {},
       rug,
       ScriptAddress{A::Point, {300, 100}, ""},
       kDefaultDragSeconds},
      {"1 drag (0, 0) to Canvas/Tray/Slot0/Rug over 1.5  # carry it home",
       K::Drag,
       {T::Absolute, 1},
       centre,
       rug,
       1.5},
      {"key back", K::Back, {}, {}, {}},
      {"quit", K::Quit, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptStep s = parseOne(c.line);
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.at, c.at);
    EXPECT_EQ(s.from, c.from);
    EXPECT_EQ(s.to, c.to);
    EXPECT_EQ(s.duration, c.duration);
    EXPECT_EQ(s.line, 1);
  }
  EXPECT_TRUE(parseOne("network on").networkOn);
  EXPECT_FALSE(parseOne("network off").networkOn);
  EXPECT_EQ(parseOne("screenshot shots/home.png").file, "shots/home.png");
  // The source kept for messages has no comment.
  EXPECT_EQ(parseOne("  3 key back   # leave").source, "3 key back");
}

TEST(ScriptParse, Expectations) {
  struct Case {
    std::string line;
    ScriptExpectation expected;
  };
  const Case cases[] = {
      {"expect active Canvas/Next", {E::Active, "Canvas/Next", 0, false, {}}},
      {"expect inactive \"Canvas/Settings Panel\" within 2",
       {E::Inactive, "Canvas/Settings Panel", 0, false, 2.0}},
      {"expect log \"Sound Saw not found\"", {E::Log, "Sound Saw not found", 0, false, {}}},
      {"expect log \"scene loaded: 2 *\" within 5", {E::Log, "scene loaded: 2 *", 0, false, 5.0}},
      {"expect log \"a \\\"quoted\\\" word\"", {E::Log, "a \"quoted\" word", 0, false, {}}},
      {"expect scene 11 within 0.5", {E::Scene, "", 11, false, 0.5}},
      {"expect key \"Level 2\" = 1", {E::Key, "Level 2", 1, false, {}}},
      {"expect key StartPolicy = -100", {E::Key, "StartPolicy", -100, false, {}}},
      {"expect key ConsentSet absent within 1", {E::Key, "ConsentSet", 0, true, 1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptStep s = parseOne(c.line);
    EXPECT_EQ(s.kind, K::Expect);
    EXPECT_EQ(s.expect, c.expected);
  }
}

TEST(ScriptParse, BadLinesAreNamedWithTheirLineAndNothingElseIsLost) {
  struct Case {
    std::string line;
    std::string error;  // after "t.script:2: "
  };
  const Case cases[] = {
      {"tapp (0, 0)", "unknown step 'tapp'"},
      {"-1 tap (0, 0)", "unknown step '-1' (a time is seconds like 2.5 or +0.5)"},
      {"+ tap (0, 0)", "unknown step '+' (a time is seconds like 2.5 or +0.5)"},
      {"2.5", "a time needs a step after it"},
      {"tap", "missing an address: (x, y), an object path or button:Type.Method"},
      {"tap (0 0)", "a point is (x, y) in reference units: '(0 0)'"},
      {"tap (0, 0", "a point needs a closing ')': (x, y)"},
      {"tap (a, 1)", "a point is (x, y) in reference units: '(a, 1)'"},
      {"tap button:Play",
       "a button is addressed by its call: button:Type.Method or "
       "button:Type.Method(arg)"},
      {"tap \"Canvas/Next", "unterminated quote"},
      {"tap (0, 0) (1, 1)", "unexpected '1, 1' after the step"},
      {"drag (0, 0) (1, 1)", "expected 'to'"},
      {"drag (0, 0) to (1, 1) over -2", "the time after 'over' must be seconds (0 or more): '-2'"},
      {"move (0, 0) over soon", "the time after 'over' must be seconds (0 or more): 'soon'"},
      {"key home", "the only key is 'back', not 'home'"},
      {"network maybe", "network is 'on' or 'off', not 'maybe'"},
      {"screenshot", "missing the PNG file to write"},
      {"expect", "missing what to expect: active, inactive, log, scene or key"},
      {"expect visible Canvas", "cannot expect 'visible': active, inactive, log, scene or key"},
      {"expect log scene", "the log line goes in quotes: expect log \"text\""},
      {"expect scene two", "the scene index must be a whole number: 'two'"},
      {"expect key Level = ", "missing the key's value"},
      {"expect key Level 2", "expected '='"},
      {"expect active A within", "missing the wait after 'within'"},
      {"quit now", "unexpected 'now' after the step"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptParse p = parseScript("tap (0, 0)\n" + c.line + "\n# fine\nkey back\n", "t.script");
    EXPECT_EQ(p.errors, std::vector<std::string>{"t.script:2: " + c.error});
    // The good lines around it still parse (so one run reports every bad line).
    EXPECT_EQ(p.script.steps.size(), 2u);
  }
}

TEST(ScriptParse, ReportsEveryBadLineAndTimeGoingBackwards) {
  ScriptParse p = parseScript(
      "# a script\n"
      "\n"
      "1 tap (0, 0)\n"
      "tap nowhere to\n"
      "3 key back\n"
      "2 key back\n"
      "+1 key back\n"
      "frobnicate\n",
      "s.script");
  EXPECT_EQ(p.errors, (std::vector<std::string>{
                          "s.script:4: unexpected 'to' after the step",
                          "s.script:6: time goes backwards: 2 s is before the earlier step at 3 s",
                          "s.script:8: unknown step 'frobnicate'",
                      }));
  ASSERT_EQ(p.script.steps.size(), 3u);
  EXPECT_EQ(p.script.steps[0].line, 3);
  EXPECT_EQ(p.script.steps[2].line, 7);
}

}  // namespace
}  // namespace hw
