// The input-script parser: what each kind of line becomes, and the errors bad lines give.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/script.h"

namespace hw {
namespace {

using K = ScriptStep::Kind;
using T = ScriptTime::Kind;
using A = ScriptAddress::Kind;
using E = ScriptExpectation::Kind;

// The last step of `text`, which must parse into `steps` steps.
ScriptStep parseOne(const std::string& text, std::size_t steps = 1) {
  // No reader is passed, so a line given to this helper cannot be an include: that parse would end
  // in an error.
  ScriptParse p = parseScript(text, "t.script");
  // EXPECT, not ASSERT: ASSERT returns without a value, which does not compile in a function that
  // returns a step.
  EXPECT_EQ(p.errors, std::vector<std::string>{}) << text;
  EXPECT_EQ(p.script.steps.size(), steps) << text;
  // The checks above let the function go on after a failure, so an empty script must be caught
  // here: back() on an empty vector is undefined. The caller then gets a default step and its own
  // checks fail too.
  return p.script.steps.empty() ? ScriptStep{} : p.script.steps.back();
}

// Each row is a one-line script with the fields its step must have. A new kind of step needs a row
// here and, for its misspellings, rows in the table of bad lines below.
TEST(ScriptParse, GoodLines) {
  struct Case {
    std::string line;
    K kind;
    // A row with {} has no time written. It must equal {AfterPrevious, 0}, which the first row
    // spells out. "+0" is a different thing, {Relative, 0}, and the two must not be merged.
    ScriptTime at;
    // Steps with one address keep it in `from`, even a move, where it is the place to go to. `to`
    // is filled by a drag. Both are empty for "release" with no address, "key back" and "quit".
    std::optional<ScriptAddress> from, to;
    // Stays 0 where no "over" is written, as for a plain move. A drag is the exception: it gets
    // kDefaultDragSeconds.
    double duration = 0;
  };
  const ScriptAddress centre{A::Point, {0, 0}, ""};
  const ScriptAddress rug{A::Object, {}, "Canvas/Tray/Slot0/Rug"};
  // The "button:" prefix picks the kind and is not kept in the text, while an argument is:
  // "button:SwitchScene.ChangeScene(6)" becomes "SwitchScene.ChangeScene(6)".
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
    // Names the script line in a failure's output, since the checks below are shared by all rows.
    SCOPED_TRACE(c.line);
    ScriptStep s = parseOne(c.line);
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.at, c.at);
    EXPECT_EQ(s.from, c.from);
    EXPECT_EQ(s.to, c.to);
    EXPECT_EQ(s.duration, c.duration);
    // Lines count from 1, as in the error messages.
    EXPECT_EQ(s.line, 1);
  }
  // Both words are checked, because one of them alone could pass on the field's default value.
  EXPECT_TRUE(parseOne("network on").networkOn);
  EXPECT_FALSE(parseOne("network off").networkOn);
  EXPECT_EQ(parseOne("screenshot shots/home.png").file, "shots/home.png");
  // The source kept for messages has no comment.
  EXPECT_EQ(parseOne("  3 key back   # leave").source, "3 key back");
}

// An expectation with the fields a case sets; the rest at their defaults.
struct Want {
  ScriptExpectation e;
  // The object path, log pattern, key or sound name all go in `text`. A scene check has none and
  // leaves it empty.
  explicit Want(E kind, std::string text = {}) {
    e.kind = kind;
    e.text = std::move(text);
  }
  // Holds the scene's index or the key's value, depending on the kind; key values may be negative,
  // as in "StartPolicy = -100".
  Want& number(int n) {
    // The setters return the object itself so that a row can chain them on a temporary. The row
    // copies the result, so nothing refers to the temporary afterwards.
    e.number = n;
    return *this;
  }
  Want& absent() {
    e.keyAbsent = true;
    return *this;
  }
  // For the "not" of interactable, enabled and playing. "no log" and "no error" do not use it:
  // they have a kind of their own, NoLog.
  Want& negated() {
    e.negated = true;
    return *this;
  }
  // A count of 0 differs from no count: "count 0" holds when no line matches, while a log check
  // without a count needs at least one.
  Want& count(int n) {
    e.count = n;
    return *this;
  }
  Want& since(std::string m) {
    e.since = std::move(m);
    return *this;
  }
  // Error checks share the kinds Log and NoLog and differ by this flag. "expect no error" without
  // a text gets the pattern "*", which matches any line.
  Want& errorsOnly() {
    e.errorsOnly = true;
    return *this;
  }
  // The time a "no log" or "no error" check must keep holding. `within` is the opposite: the
  // longest wait for a check to come true.
  Want& forTime(double s) {
    e.forTime = s;
    return *this;
  }
  // The distance comes from the first "within" of an "at" line and is in reference units. A second
  // "within" is the wait in seconds, so "within 0.5 within 2" sets distance 0.5 and wait 2.
  Want& at(Vec2 p, float d) {
    e.point = p;
    e.distance = d;
    return *this;
  }
  Want& within(double s) {
    e.within = s;
    return *this;
  }
};

// The options after a log line may come in any order: "count 3 within 4" and "within 4 since boot
// count 0" both parse.
TEST(ScriptParse, Expectations) {
  struct Case {
    std::string line;
    Want expected;
  };
  const Case cases[] = {
      {"expect active Canvas/Next", Want(E::Active, "Canvas/Next")},
      {"expect inactive \"Canvas/Settings Panel\" within 2",
       Want(E::Inactive, "Canvas/Settings Panel").within(2)},
      {"expect log \"Sound Saw not found\"", Want(E::Log, "Sound Saw not found")},
      {"expect log \"scene loaded: 2 *\" within 5", Want(E::Log, "scene loaded: 2 *").within(5)},
      {"expect log \"a \\\"quoted\\\" word\"", Want(E::Log, "a \"quoted\" word")},
      {"expect log \"x\" count 3 within 4", Want(E::Log, "x").count(3).within(4)},
      {"expect log \"x\" within 4 since boot count 0",
       Want(E::Log, "x").within(4).since("boot").count(0)},
      {"expect log \"damaged*\" since start", Want(E::Log, "damaged*").since("start")},
      {"expect no log \"error*\"", Want(E::NoLog, "error*")},
      {"expect no log \"error*\" for 3 since boot",
       Want(E::NoLog, "error*").forTime(3).since("boot")},
      // Error lines only: any of them, or those that match.
      {"expect no error", Want(E::NoLog, "*").errorsOnly()},
      {"expect no error since boot for 2",
       Want(E::NoLog, "*").errorsOnly().since("boot").forTime(2)},
      {"expect no error \"store: *\" since boot",
       Want(E::NoLog, "store: *").errorsOnly().since("boot")},
      {"expect error \"store: *\" count 1 within 2",
       Want(E::Log, "store: *").errorsOnly().count(1).within(2)},
      {"expect scene 11 within 0.5", Want(E::Scene).number(11).within(0.5)},
      {"expect key \"Level 2\" = 1", Want(E::Key, "Level 2").number(1)},
      {"expect key StartPolicy = -100", Want(E::Key, "StartPolicy").number(-100)},
      {"expect key ConsentSet absent within 1", Want(E::Key, "ConsentSet").absent().within(1)},
      {"expect at Canvas/Rug (300, -20) within 5", Want(E::At, "Canvas/Rug").at({300, -20}, 5)},
      {"expect at Canvas/Rug (0, 0) within 0.5 within 2",
       Want(E::At, "Canvas/Rug").at({0, 0}, 0.5f).within(2)},
      {"expect interactable Canvas/Next", Want(E::Interactable, "Canvas/Next")},
      {"expect not interactable Canvas/Next within 1",
       Want(E::Interactable, "Canvas/Next").negated().within(1)},
      {"expect enabled Canvas/Next/Button", Want(E::Enabled, "Canvas/Next/Button")},
      {"expect not enabled \"Canvas/Exit Panel/Image\"",
       Want(E::Enabled, "Canvas/Exit Panel/Image").negated()},
      {"expect playing Saw2", Want(E::Playing, "Saw2")},
      {"expect not playing \"Saw2\" within 1", Want(E::Playing, "Saw2").negated().within(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The mark goes first because "since boot" needs that mark on an earlier line. It is a step
    // too, hence 2 steps, of which parseOne returns the last. "since start" needs no mark line.
    ScriptStep s = parseOne("mark boot\n" + c.line, 2);
    EXPECT_EQ(s.kind, K::Expect);
    // Compares the whole expectation, so a field that the line should have left at its default
    // fails the row as well.
    EXPECT_EQ(s.expect, c.expected.e);
  }
}

TEST(ScriptParse, MarksAndTheAdCloseBox) {
  ScriptStep m = parseOne("mark waterfall");
  EXPECT_EQ(m.kind, K::Mark);
  // A mark has no field of its own for its name: it shares `file` with the screenshot step.
  EXPECT_EQ(m.file, "waterfall");
  EXPECT_EQ(parseOne("tap ad:close").from, (ScriptAddress{A::AdClose, {}, ""}));
  // The fourth field records the "?", which makes the tap do nothing when no ad is shown, where
  // plain ad:close fails the run.
  EXPECT_EQ(parseOne("tap ad:close?").from, (ScriptAddress{A::AdClose, {}, "", true}));
  // A quoted "ad:close" is an object of that name.
  EXPECT_EQ(parseOne("tap \"ad:close\"").from, (ScriptAddress{A::Object, {}, "ad:close"}));
}

TEST(ScriptParse, AByteOrderMarkBeforeTheFirstLineIsIgnored) {
  // The three bytes are the UTF-8 byte order mark. A \x escape runs on over every hex digit after
  // it, so the word that follows must not start with 0-9 or a-f; "tap" and "key" are fine.
  ScriptParse p = parseScript("\xEF\xBB\xBFtap (0, 0)\nkey back\n", "bom.script");
  EXPECT_EQ(p.errors, std::vector<std::string>{});
  // ASSERT, because the next line indexes the steps.
  ASSERT_EQ(p.script.steps.size(), 2u);
  EXPECT_EQ(p.script.steps[0].kind, K::Tap);
  // Only at the very start: elsewhere it is a bad word like any other.
  EXPECT_EQ(parseScript("tap (0, 0)\n\xEF\xBB\xBFkey back\n", "bom.script").errors.size(), 1u);
}

TEST(ScriptParse, BadLinesAreNamedWithTheirLineAndNothingElseIsLost) {
  struct Case {
    std::string line;
    std::string error;  // after "t.script:2: "
  };
  // The messages are compared word for word, so a change of wording in the parser must be made
  // here too.
  const Case cases[] = {
      {"tapp (0, 0)", "unknown step 'tapp'"},
      {"-1 tap (0, 0)", "unknown step '-1' (a time is seconds like 2.5 or +0.5)"},
      {"+ tap (0, 0)", "unknown step '+' (a time is seconds like 2.5 or +0.5)"},
      {"2.5", "a time needs a step after it"},
      {"tap", "missing an address: (x, y), an object path, button:Type.Method or ad:close"},
      {"press ad:close?",
       "ad:close? is for a tap; other steps take ad:close, which needs an ad shown"},
      {"drag (0, 0) to ad:close?",
       "ad:close? is for a tap; other steps take ad:close, which needs an ad shown"},
      {"tap (0 0)", "a point is (x, y) in reference units: '(0 0)'"},
      {"tap (0, 0", "a point needs a closing ')': (x, y)"},
      {"tap (a, 1)", "a point is (x, y) in reference units: '(a, 1)'"},
      {"tap button:Play",
       "a button is addressed by its call: button:Type.Method or "
       "button:Type.Method(arg)"},
      {"tap \"Canvas/Next", "unterminated quote"},
      {"tap (0, 0) (1, 1)", "unexpected '1, 1' after the step"},
      {"drag (0, 0) (1, 1)", "expected 'to'"},
      {"drag (0, 0) to (1, 1) over -2", "the time after 'over' must be seconds (0 to 1e7): '-2'"},
      {"move (0, 0) over soon", "the time after 'over' must be seconds (0 to 1e7): 'soon'"},
      // Times that would never end.
      {"move (0, 0) over 1e308", "the time after 'over' must be seconds (0 to 1e7): '1e308'"},
      {"1e308 key back", "a time is at most 1e7 seconds: '1e308'"},
      {"expect active A within 1e308",
       "the wait after 'within' must be seconds (0 to 1e7): '1e308'"},
      {"tap (1e300, 0)", "a point is (x, y) in reference units: '(1e300, 0)'"},
      {"key home", "the only key is 'back', not 'home'"},
      {"network maybe", "network is 'on' or 'off', not 'maybe'"},
      {"screenshot", "missing the PNG file to write"},
      {"screenshot /abs/victim.txt",
       "a screenshot is written under the working folder: no absolute path or '..', not "
       "'/abs/victim.txt'"},
      {"screenshot shots/../../up.png",
       "a screenshot is written under the working folder: no absolute path or '..', not "
       "'shots/../../up.png'"},
      {"expect",
       "missing what to expect: active, inactive, log, no log, error, no error, scene, key, at, "
       "interactable, not interactable, enabled, not enabled, playing or not playing"},
      {"expect visible Canvas",
       "cannot expect 'visible': active, inactive, log, no log, error, no error, scene, key, at, "
       "interactable, not interactable, enabled, not enabled, playing or not playing"},
      {"expect not active A", "only interactable, enabled and playing take 'not', not 'active'"},
      {"expect no key A", "'no' takes log or error, not 'key'"},
      {"expect error store", "the error line goes in quotes: expect error \"text\""},
      {"expect no error within 2", "unexpected 'within' after the error line (for S, since MARK)"},
      {"expect no error count 0", "unexpected 'count' after the error line (for S, since MARK)"},
      {"expect log \"x\" count -1", "a count is 0 or more"},
      {"expect log \"x\" count 1 count 2",
       "unexpected 'count' after the log line (count N, since MARK, within S)"},
      {"expect no log \"x\" within 2",
       "unexpected 'within' after the log line (for S, since MARK)"},
      {"expect log \"x\" since later", "no mark 'later' on an earlier line"},
      {"mark start", "'start' is the mark of the boot; pick another name"},
      {"expect at A (0, 0)", "expected 'within'"},
      {"expect at A B within 3", "expected a point (x, y), not 'B'"},
      {"expect enabled Button",
       "enabled takes an object path and a component: PATH/Component, not 'Button'"},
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
    // Comparing the whole list also checks that one bad line gives exactly one error, with no
    // follow-up errors.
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
  // Errors come in the order of the lines, and the comment and the blank line at the top count in
  // the numbering.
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

namespace hw {
namespace {

// A reader over a few in-memory files, by the path the include resolved.
ScriptReader filesOf(std::map<std::string, std::string> files) {
  // The lambda owns the map, so the reader stays usable after this function has returned.
  return [files = std::move(files)](const std::string& path, std::string& why) {
    auto f = files.find(path);
    if (f == files.end()) {
      // The parser puts this reason at the end of its "cannot read" message.
      why = "No such file or directory";
      // Both returns spell out the optional type, since a lambda with no declared return type
      // needs them to agree.
      return std::optional<std::string>{};
    }
    return std::optional<std::string>{f->second};
  };
}

TEST(ScriptParse, AnIncludeSplicesTheOtherScriptsStepsWithTheirOwnFileAndLine) {
  // The keys show how paths resolve: against the folder of the script that has the include, not
  // the main one. "inner.script", named in runs/levels/outer.script, is looked up as
  // runs/levels/inner.script.
  ScriptReader read = filesOf({{"runs/levels/crane.script", "mark crane\n+0.5 tap (1, 2)\n"},
                               {"runs/levels/inner.script", "# comment\nkey back\n"},
                               {"runs/levels/outer.script", "include inner.script\n"}});
  // "since crane" uses a mark set inside the included script, so marks carry over into the lines
  // after the include.
  ScriptParse p = parseScript(
      "0.5 tap (0, 0)\ninclude levels/crane.script\nexpect log \"x\" since crane\n"
      "include levels/outer.script\n1 quit\n",
      "runs/whole.script", read);
  ASSERT_EQ(p.errors, std::vector<std::string>{});
  struct Spliced {
    K kind;
    int line;
    std::string writtenIn;
  };
  // An empty `writtenIn` means the main script. outer.script has no entry, since an include adds
  // no step of its own.
  const Spliced want[] = {{K::Tap, 1, ""},
                          {K::Mark, 1, "runs/levels/crane.script"},
                          {K::Tap, 2, "runs/levels/crane.script"},
                          {K::Expect, 3, ""},
                          {K::Back, 2, "runs/levels/inner.script"},
                          {K::Quit, 5, ""}};
  // Stops here on a wrong count, as the loop indexes both lists.
  ASSERT_EQ(p.script.steps.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(p.script.steps[i].kind, want[i].kind) << i;
    EXPECT_EQ(p.script.steps[i].line, want[i].line) << i;
    EXPECT_EQ(p.script.steps[i].writtenIn, want[i].writtenIn) << i;
  }
  // A relative time stays relative when spliced: it is not turned into a time of the main script.
  EXPECT_EQ(p.script.steps[2].at, (ScriptTime{T::Relative, 0.5}));
}

TEST(ScriptParse, BadIncludesAreNamedWhereTheyAreWritten) {
  // absolute.script is refused for its second line: included steps may have no absolute time.
  // self.script includes itself, so only the nesting limit ends it.
  ScriptReader read = filesOf({{"absolute.script", "tap (0, 0)\n2 key back\n"},
                               {"self.script", "include self.script\n"},
                               {"bad.script", "tapp (0, 0)\n"}});
  struct Case {
    std::string text;
    std::string error;  // the first one
  };
  // An error belongs to the script that holds the faulty line: a missing file is reported at the
  // include in main.script, a bad step inside an included file under that file's name.
  const Case cases[] = {
      {"include absolute.script\n",
       "absolute.script:2: an included script's steps start after the step before (+S), not at "
       "2 s"},
      {"include missing.script\n",
       "main.script:1: include: cannot read missing.script: No such file or directory"},
      {"key back\ninclude\n", "main.script:2: include takes one script file: include FILE"},
      {"include a.script b.script\n", "main.script:1: include takes one script file: include FILE"},
      {"include self.script\n",
       "self.script:1: include nests deeper than 8 scripts (does a script include itself?)"},
      {"include bad.script\n", "bad.script:1: unknown step 'tapp'"},
  };
  for (const Case& c : cases) {
    ScriptParse p = parseScript(c.text, "main.script", read);
    // front() on an empty list is undefined, so a row that gives no error must stop here.
    ASSERT_FALSE(p.errors.empty()) << c.text;
    EXPECT_EQ(p.errors.front(), c.error) << c.text;
  }
  // With no reader passed, an include is reported as an error on its line like any other bad line.
  EXPECT_EQ(parseScript("include x.script\n", "main.script").errors,
            std::vector<std::string>{"main.script:1: include: no files can be read here"});
}

}  // namespace
}  // namespace hw
