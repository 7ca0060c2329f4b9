// The script replay against a running game: when steps act, gestures through the real input
// path (a drag that carries an item into a trigger), expectations and their failures.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "app/script_player.h"
#include "engine/core/log.h"
#include "engine/device/reachability.h"
#include "engine/device/store.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace hw {
namespace {

using Log = std::vector<std::string>;

// Follows the pointer like the game's draggable items, and writes what it is told.
struct Carried : Component {
  Log* log = nullptr;
  Handle<Object> show;  // shown while held, like a room item's target
  bool spills = false;  // logs an error line at its release
  Vec3 offset;
  void note(const std::string& what) {
    log->push_back(std::to_string(world().time().frameCount) + " " + what);
  }
  Vec3 pointer() const { return world().system<InputSystem>()->pointerWorld(); }
  void onTouchDown() override {
    offset = object().position() - pointer();
    note("down");
    log::info("picked " + object().name());
    if (Object* o = show.get()) o->setActive(true);
  }
  void onTouchDrag() override {
    Vec3 p = pointer() + offset;
    object().setPosition({p.x, p.y, 0});
  }
  void onTouchUp() override {
    note("up");
    if (spills) log::error("spilt " + object().name());
  }
  void onTriggerEnter(Collider& other) override { note("enter " + other.object().name()); }
};

// The fixture game (tests/fixtures/script: Open and Close buttons, a hidden Panel) with an
// item to carry and a trigger spot added. A world quits once, so each run gets its own.
struct Game {
  Game() {
    EXPECT_TRUE(runtime.boot(0));
    runtime.frame();  // the scene loads in the first frame
    World& w = runtime.world();
    Object* canvas = w.find("Canvas");
    item = w.createObject("Rug", canvas);
    item->setLocalPosition({-600, -300, 0});
    item->addComponent<BoxCollider2D>()->size = {100, 100};
    item->addComponent<Carried>()->log = &log;
    Object* jug = w.createObject("Jug", canvas);
    jug->setLocalPosition({0, -300, 0});
    jug->addComponent<BoxCollider2D>()->size = {100, 100};
    auto* spilling = jug->addComponent<Carried>();
    spilling->log = &jugLog;
    spilling->spills = true;
    Object* spot = w.createObject("Spot", canvas);
    spot->setLocalPosition({600, -300, 0});
    auto* trigger = spot->addComponent<BoxCollider2D>();
    trigger->isTrigger = true;
    trigger->size = {120, 120};
  }

  // Plays the script until it quits (or `maxFrames` pass); returns the exit code requested,
  // or -1 when none was. Frames in `log` count from the run's start.
  int play(const std::string& text, int maxFrames = 1200) {
    ScriptParse parse = parseScript(text, "t.script");
    EXPECT_EQ(parse.errors, std::vector<std::string>{});
    ScriptPlayer player(runtime.world(), parse.script, true);
    runtime.setBeforeFrame([&] { player.beforeFrame(); });
    for (int i = 0; i < maxFrames && !runtime.world().quitRequested(); ++i) runtime.frame();
    runtime.setBeforeFrame(nullptr);
    return runtime.world().quitRequested().value_or(-1);
  }

  static EngineConfig config() {
    EngineConfig c;
    c.contentDir = HW_SOURCE_DIR "/tests/fixtures/script";
    c.testDevice = true;
    return c;
  }
  Runtime runtime{config()};
  Object* item = nullptr;
  Log log;
  Log jugLog;
};

// A script and the exit it must end with, each played in a game of its own.
struct ExitCase {
  std::string script;
  int exit;
};
void expectExits(std::span<const ExitCase> cases) {
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.script);
    Game g;
    test::LogCapture quiet(true);
    EXPECT_EQ(g.play(c.script), c.exit);
  }
}

TEST(ScriptRun, ADragCarriesTheItemIntoTheTriggerThenLifts) {
  Game g;
  EXPECT_EQ(g.play("1 drag Canvas/Rug to Canvas/Spot over 0.5\n"), 0);
  // After 60 frames (1 s) the press goes in: frame 61 delivers it. The pointer reaches the
  // spot's centre 0.5 s later (frame 91; the shapes meet two frames before), rests there a
  // frame, and lifts.
  EXPECT_EQ(g.log, (Log{"61 down", "89 enter Spot", "92 up"}));
  EXPECT_FLOAT_EQ(g.item->position().x, 600);
  EXPECT_FLOAT_EQ(g.item->position().y, -300);
}

TEST(ScriptRun, ADragFindsATargetThatShowsOnlyWhileTheItemIsHeld) {
  Game g;
  Object* spot = g.runtime.world().find("Canvas/Spot");
  spot->setActive(false);
  g.item->getComponent<Carried>()->show = spot;
  EXPECT_EQ(g.play("drag Canvas/Rug to Canvas/Spot over 0.25\n"), 0);
  EXPECT_EQ(g.log, (Log{"2 down", "16 enter Spot", "18 up"}));
  // A destination that never shows is still an error, found once the drag moves.
  Game h;
  h.runtime.world().find("Canvas/Spot")->setActive(false);
  test::LogCapture logs(true);
  EXPECT_EQ(h.play("drag Canvas/Rug to Canvas/Gone\n"), 1);
  EXPECT_EQ(logs.errors,
            Log{"t.script:1: drag Canvas/Rug to Canvas/Gone: no object 'Canvas/Gone'"});
}

TEST(ScriptRun, StepsActAtTheirTimes) {
  struct Case {
    std::string script;
    Log expected;  // the frames that deliver presses and releases
  };
  // Frame 1 loads the scene; a step due at t runs once frames worth t seconds have run, so
  // its input arrives in frame 60·t + 1 (and no earlier than frame 2).
  const Case cases[] = {
      {"tap Canvas/Rug\n", {"2 down", "3 up"}},  // a tap rests one frame
      {"0.5 press Canvas/Rug\n+0.25 release\n", {"31 down", "46 up"}},
      {"0.5 press Canvas/Rug\nrelease\n", {"31 down", "31 up"}},
      {"0.5 press Canvas/Rug\n1 release\n", {"31 down", "61 up"}},
      // A wait pushes the steps after it; an absolute time already passed runs at once.
      {"expect active Canvas/Nothing-yet within 0.5\n", {}},
      // (The press runs after the loading frame, at 1/60 s; "+1" counts from there.)
      {"press Canvas/Rug\n+1 key back\n0.5 release\n", {"2 down", "62 up"}},
      {"0.5 tap button:Object.SetActive(true)\nexpect active Canvas/Panel within 1\n"
       "+0.5 press Canvas/Rug\n",
       {"63 down"}},  // the panel opens in frame 32 and is seen before frame 33
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Game g;
    test::LogCapture quiet(true);
    g.play(c.script);
    EXPECT_EQ(g.log, c.expected);
  }
}

TEST(ScriptRun, ExpectationsThatHold) {
  Game g;
  g.runtime.world().system<Store>()->setInt("Level 2", 1);
  EXPECT_EQ(g.play("expect scene 0\n"
                   "expect key \"Level 2\" = 1\n"
                   "expect key StartPolicy absent\n"
                   "expect inactive Canvas/Panel\n"
                   "0.4 tap button:Object.SetActive(true)\n"
                   "expect active Canvas/Panel within 0.1\n"
                   "network off\n"),
            0);
  EXPECT_EQ(g.runtime.world().system<Reachability>()->current(), NetworkReachability::NotReachable);
}

TEST(ScriptRun, LogExpectationsLookFromTheStepBefore) {
  // The item logs "picked Rug" at its touch down.
  const ExitCase cases[] = {
      {"tap Canvas/Rug\nexpect log \"picked Rug\"\n", 0},
      {"tap Canvas/Rug\nexpect log \"picked *\"\n", 0},
      {"tap Canvas/Rug\nexpect log \"picked\"\n", 1},  // whole lines, unless a * ends it
      {"tap Canvas/Rug\n+0.5 key back\nexpect log \"picked Rug\"\n", 1},
      {"press Canvas/Rug\nexpect log \"picked Rug\" within 0.1\n", 0},
  };
  expectExits(cases);
}

TEST(ScriptRun, LogCountsMarksAndNever) {
  // Each tap of the rug logs "picked Rug" once.
  const ExitCase cases[] = {
      // A mark lets checks share a window; a count says how many, not "at least one".
      {"mark m\ntap Canvas/Rug\n+0.2 tap Canvas/Rug\nexpect log \"picked Rug\" since m count 2\n",
       0},
      {"mark m\ntap Canvas/Rug\n+0.2 tap Canvas/Rug\nexpect log \"picked Rug\" since m count 1\n",
       1},
      {"mark m\ntap Canvas/Rug\n+0.2 tap Canvas/Rug\nexpect log \"picked *\" since m\n", 0},
      // Without a mark the window is the step before: the first tap is out of it.
      {"tap Canvas/Rug\n+0.2 tap Canvas/Rug\nexpect log \"picked Rug\" count 1\n", 0},
      {"mark m\ntap Canvas/Rug\nexpect log \"picked Rug\" since m count 2 within 1\n", 1},
      {"expect log \"picked Rug\" count 0\n", 0},
      // Never: now, or for a while (a line written during the wait fails it).
      {"tap Canvas/Rug\nexpect no log \"picked *\"\n", 1},
      {"key back\nexpect no log \"picked *\" for 0.5\n", 0},
      {"press Canvas/Rug\nexpect no log \"picked *\" for 0.5\n", 1},
      {"mark m\ntap Canvas/Rug\n+0.5 key back\nexpect no log \"picked Rug\" since m\n", 1},
  };
  expectExits(cases);
}

TEST(ScriptRun, ErrorChecksSeeTheLevelOfEachLine) {
  // The rug logs "picked Rug" (information); the jug also logs "spilt Jug" as an error at its
  // release (a frame after the tap), which the console writes as "error: spilt Jug".
  const ExitCase cases[] = {
      {"tap Canvas/Jug\n+0.1 expect no error\n", 1},
      {"tap Canvas/Rug\nexpect no error\n", 0},
      {"mark m\ntap Canvas/Jug\n+0.5 key back\nexpect no error since m\n", 1},
      {"tap Canvas/Jug\n+0.5 key back\nexpect no error\n", 0},  // the window is the step before
      {"press Canvas/Jug\nexpect no error for 0.5\n", 0},
      {"press Canvas/Jug\n+0.1 release\nexpect no error for 0.5\n", 1},
      {"tap Canvas/Jug\n+0.1 expect error \"spilt Jug\"\n", 0},
      {"tap Canvas/Jug\n+0.1 expect error \"spilt *\" count 1\n", 0},
      {"tap Canvas/Rug\nexpect error \"picked Rug\"\n", 1},  // an information line
      {"tap Canvas/Jug\n+0.1 expect no error \"spilt Rug\"\n", 0},
      // A log check matches the line as the console shows it, too.
      {"tap Canvas/Jug\n+0.1 expect log \"error: spilt Jug\"\n", 0},
      {"tap Canvas/Jug\n+0.1 expect no log \"error: *\"\n", 1},
      {"tap Canvas/Rug\nexpect log \"error: picked Rug\"\n", 1},
  };
  expectExits(cases);

  // The failure quotes the line that broke it.
  Game g;
  test::LogCapture logs(true);
  EXPECT_EQ(g.play("tap Canvas/Jug\n+0.1 expect no error since start\n"), 1);
  EXPECT_EQ(logs.errors, (Log{"spilt Jug",
                              "t.script:2: +0.1 expect no error since start: an error line was "
                              "written since mark start: error: spilt Jug"}));
}

TEST(ScriptRun, ALogMadeBeforeTheBootSeesTheBootsLines) {
  for (bool early : {true, false}) {
    SCOPED_TRACE(early);
    test::LogCapture quiet(true);
    auto earlyLog = early ? std::make_unique<ScriptLog>() : nullptr;
    log::info("store file damaged");  // as the store logs while the world is built
    Game g;
    ScriptParse parse = parseScript("expect log \"store file damaged\"\n", "t.script");
    ScriptPlayer player(g.runtime.world(), parse.script, true, std::move(earlyLog));
    g.runtime.setBeforeFrame([&] { player.beforeFrame(); });
    g.runtime.runFrames(3);
    g.runtime.setBeforeFrame(nullptr);
    EXPECT_EQ(player.failed(), !early);
  }
}

TEST(ScriptRun, TheGameRunSeesTheLinesTheStoreLoggedWhileBooting) {
  test::TempFolder dir;
  test::TempFolder::write(dir / "store.json", "{ broken");
  test::TempFolder::write(dir / "run.script",
                          "expect log \"store file *\" since start\n"
                          "expect log \"scene loaded: 0 panel\" since start within 0.1\n");
  RunOptions options;
  options.headless = true;
  options.contentDir = HW_SOURCE_DIR "/tests/fixtures/script";
  options.dataDir = dir.path().string();
  options.script = (dir / "run.script").string();
  test::LogCapture quiet(true);
  EXPECT_EQ(runGame(options), 0);
}

TEST(ScriptRun, TheLogKeepsOnlyWhatLaterChecksCanReach) {
  Game g;
  test::LogCapture quiet(true);
  // Lines logged between steps that no check looks at are dropped; a mark a later check
  // uses holds its lines until that check is done.
  ScriptParse parse = parseScript(
      "mark m\n0.5 key back\nexpect log \"line *\" since m count 100\n1 key back\n2 key back\n",
      "t.script");
  ScriptPlayer player(g.runtime.world(), parse.script, true);
  int frame = 0;
  g.runtime.setBeforeFrame([&] {
    player.beforeFrame();
    ++frame;
    for (int i = 0; i < 10; ++i) log::info(frame <= 10 ? "line " + std::to_string(i) : "noise");
  });
  g.runtime.runFrames(20);
  EXPECT_GE(player.log().kept(), 200u);  // held for the count: 100 lines, then the noise
  g.runtime.runFrames(60);
  EXPECT_FALSE(player.failed());
  EXPECT_LE(player.log().kept(), 10u);  // one frame's lines at most, while the last step waits
  g.runtime.setBeforeFrame(nullptr);
}

TEST(ScriptRun, PlacesButtonsAndComponents) {
  // Open sits at (-400, 0) on the 16:9 screen; the panel is hidden until Open is clicked.
  const ExitCase cases[] = {
      {"expect at Canvas/Open (-400, 0) within 1\n", 0},
      {"expect at Canvas/Open (-390, 0) within 5\n", 1},
      {"expect at Canvas/Rug (-600, -300) within 1\n", 0},
      {"drag Canvas/Rug to (0, 0)\nexpect at Canvas/Rug (0, 0) within 2 within 0.2\n", 0},
      {"expect interactable Canvas/Open\n", 0},
      {"expect not interactable Canvas/Open\n", 1},
      {"expect interactable Canvas/Panel\n", 1},  // no Button
      {"expect enabled Canvas/Open/Button\nexpect enabled Canvas/Panel/Image\n", 0},
      {"expect not enabled Canvas/Open/Button\n", 1},
      {"expect enabled Canvas/Open/Camera\n", 1},
      {"tap ad:close\n", 1},                   // no full-screen ad in this game
      {"tap ad:close?\nexpect scene 0\n", 0},  // none shown: the tap does nothing
  };
  expectExits(cases);
}

TEST(ScriptRun, InteractableFollowsTheButtonAndEnabledTheComponent) {
  Game g;
  test::LogCapture quiet(true);
  World& w = g.runtime.world();
  w.find("Canvas/Open")->getComponent<Button>()->interactable = false;
  w.find("Canvas/Close")->getComponent<Graphic>()->setEnabled(false);
  EXPECT_EQ(g.play("expect not interactable Canvas/Open\n"
                   "expect interactable Canvas/Close\n"
                   "expect not enabled Canvas/Close/Image\n"),
            0);
}

TEST(ScriptRun, FailuresNameTheLineAndSayWhy) {
  struct Case {
    std::string step;  // the failing step, on line 2
    std::string error;
  };
  const Case cases[] = {
      {"expect scene 3", "expect scene 3: the scene is 0"},
      {"expect active Canvas/Panel", "expect active Canvas/Panel: 'Canvas/Panel' is inactive"},
      {"expect inactive Canvas/Open within 0.25",
       "expect inactive Canvas/Open within 0.25: 'Canvas/Open' is active (waited 0.25 s)"},
      {"expect active Canvas/Nothing", "expect active Canvas/Nothing: no object 'Canvas/Nothing'"},
      {"expect log \"scene loaded: 0 panel\"",
       "expect log \"scene loaded: 0 panel\": no log line \"scene loaded: 0 panel\" since the "
       "step before"},
      {"expect key Score = 3", "expect key Score = 3: key \"Score\" is not stored"},
      {"tap Canvas/Panel", "tap Canvas/Panel: object 'Canvas/Panel' is inactive"},
      {"drag Nowhere to Canvas/Spot", "drag Nowhere to Canvas/Spot: no object 'Nowhere'"},
      {"tap button:Menu.Play", "tap button:Menu.Play: no active button is bound to Menu.Play"},
      {"screenshot a.png", "screenshot a.png: screenshots are not available in this run"},
      {"tap ad:close", "tap ad:close: no full-screen ad is shown"},
      {"expect at Canvas/Open (0, 0) within 10",
       "expect at Canvas/Open (0, 0) within 10: 'Canvas/Open' is at (-400, 0), 400 away"},
      {"expect enabled Canvas/Open/Animator",
       "expect enabled Canvas/Open/Animator: 'Canvas/Open' has no Animator"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    Game g;
    test::LogCapture logs(true);
    EXPECT_EQ(g.play("0.1 key back\n" + c.step + "\ntap Canvas/Rug\n"), 1);
    EXPECT_EQ(logs.errors, Log{"t.script:2: " + c.error});
    EXPECT_EQ(g.log, Log{});  // nothing after the failed step ran
  }
}

TEST(ScriptRun, QuitEndsTheRunAndTheStepsAfterItDoNotRun) {
  Game g;
  EXPECT_EQ(g.play("0.2 quit\ntap Canvas/Rug\n"), 0);
  EXPECT_EQ(g.runtime.world().time().frameCount, 13u);  // quit after the frame it came before
  EXPECT_EQ(g.log, Log{});
}

TEST(ScriptRun, ScreenshotsGoThroughTheWriter) {
  Game g;
  ScriptParse parse = parseScript("0.5 screenshot shot.png\n", "t.script");
  ScriptPlayer player(g.runtime.world(), parse.script, true);
  std::vector<std::pair<std::string, std::uint64_t>> written;
  player.setScreenshotWriter([&](const std::string& file) {
    written.emplace_back(file, g.runtime.world().time().frameCount);
    return true;
  });
  g.runtime.setBeforeFrame([&] { player.beforeFrame(); });
  for (int i = 0; i < 100 && !g.runtime.world().quitRequested(); ++i) g.runtime.frame();
  g.runtime.setBeforeFrame(nullptr);
  EXPECT_TRUE(player.finished());
  EXPECT_EQ(written, (std::vector<std::pair<std::string, std::uint64_t>>{{"shot.png", 30}}));
}

// The input trace holds what the script pressed, where (reference units) and when, and the
// log's lines with their times, so the gestures can be replayed as another platform's touches.
TEST(ScriptRun, TheInputTraceWritesEveryPointerEventBackKeyAndLogLine) {
  test::TempFolder tmp;
  setenv("HW_INPUT_TRACE", (tmp / "trace").c_str(), 1);
  Game g;
  int exit = g.play("1 tap (0, -300)\n+0.5 drag Canvas/Rug to Canvas/Spot over 0.05\nkey back\n");
  unsetenv("HW_INPUT_TRACE");
  EXPECT_EQ(exit, 0);
  EXPECT_EQ(test::TempFolder::read(tmp / "trace"),
            "1.0000 down 0.0 -300.0\n"
            "1.0167 log picked Jug\n"
            "1.0167 up 0.0 -300.0\n"
            "1.0333 log spilt Jug\n"
            "1.5167 down -600.0 -300.0\n"
            "1.5333 log picked Rug\n"
            "1.5333 move -200.0 -300.0\n"
            "1.5500 move 200.0 -300.0\n"
            "1.5667 move 600.0 -300.0\n"
            "1.5833 up 600.0 -300.0\n"
            "1.5833 back\n");
  // The traced events are the ones the game was given.
  EXPECT_EQ(g.log, (Log{"92 down", "95 enter Spot", "96 up"}));
}

}  // namespace
}  // namespace hw
