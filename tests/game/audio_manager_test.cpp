// The sound player on a small home scene: play and stop by name, the mute rules, the music,
// the effects kill switch, vibration, and the one player that survives scene loads.
#include "game/audio/audio_manager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "engine/audio/audio_source.h"
#include "engine/device/device.h"
#include "engine/scene/scene_files.h"
#include "support/log_capture.h"
#include "support/test_content.h"

namespace hw {
namespace {

// Fixture home table: 0 Music (loops, plays on awake), 1 Clicked, 2 Touch, 3 Touch (a
// second entry of the same name, another clip), 4 Saw (loops).
constexpr int kMusic = 0, kClicked = 1, kTouch = 2, kSecondTouch = 3, kSaw = 4;

// The constructor only builds the runtime, so a test must call boot() first: source(), playing()
// and startEveryEntry() reach the table through AudioManager::instance, which boot() checks is
// set.
class AudioManagerTest : public testing::Test {
 protected:
  AudioManagerTest() : runtime_(test::testConfig("spine")) {}

  // Uses EXPECT_ macros because ASSERT_ needs a function returning void. One frame runs before the
  // player is handed out, so the play-on-awake music is already sounding when a test begins.
  AudioManager& boot(int scene = 0) {
    EXPECT_TRUE(runtime_.boot(scene));
    runtime_.frame();
    EXPECT_EQ(world().sceneIndex(), scene);
    AudioManager* player = AudioManager::instance.get();
    EXPECT_NE(player, nullptr);
    return *player;
  }
  World& world() { return runtime_.world(); }
  // Looks an entry up by its index, because a name cannot tell entry 2 from entry 3: both are
  // called Touch.
  AudioSource& source(int entry) { return *AudioManager::instance->sounds[entry].source; }
  // The entries whose sources are playing now.
  std::set<int> playing() {
    // Returns indices rather than a count, so one comparison checks both which entries sound and
    // which stay silent.
    std::set<int> out;
    auto& sounds = AudioManager::instance->sounds;
    for (int i = 0; i < static_cast<int>(sounds.size()); ++i)
      if (sounds[i].source->isPlaying()) out.insert(i);
    return out;
  }
  // Goes straight to the sources instead of through Play, which would stop at the first Touch and
  // leave entry 3 silent.
  void startEveryEntry() {
    for (auto& s : AudioManager::instance->sounds) s.source->play();
  }

  Runtime runtime_;
};

TEST_F(AudioManagerTest, EachEntryGetsItsOwnSourceSetFromTheTable) {
  AudioManager& player = boot();
  // An ASSERT, since the later checks index entries up to 4 and a shorter table would be read past
  // its end.
  ASSERT_EQ(player.sounds.size(), 5u);
  std::set<AudioSource*> distinct;
  for (Sound& s : player.sounds) {
    AudioSource* src = s.source.get();
    ASSERT_NE(src, nullptr) << s.name;
    EXPECT_EQ(&src->object(), &player.object()) << s.name << ": on the player's own object";
    EXPECT_EQ(src->clip, s.clip) << s.name;
    EXPECT_FLOAT_EQ(src->volume, s.volum) << s.name;
    EXPECT_EQ(src->loop, s.loop) << s.name;
    EXPECT_EQ(src->playOnAwake, s.playOnAwake) << s.name;
    // Collects addresses: if two entries shared one source, the set would end up smaller than the
    // five entries and the size check below would fail.
    distinct.insert(src);
  }
  EXPECT_EQ(distinct.size(), player.sounds.size());
  EXPECT_EQ(player.sounds[kSecondTouch].clip.name, "Complete");
  EXPECT_EQ(playing(), (std::set<int>{kMusic})) << "only the play-on-awake entry starts";
  EXPECT_FALSE(player.isSoundMute);
  EXPECT_TRUE(player.canVibrate);
}

// One row of the Play table. The music starts at boot, so index 0 belongs in every playingAfter
// set, even where the call itself plays nothing.
struct PlayCase {
  const char* what;
  std::string name;
  bool muted;
  std::set<int> playingAfter;  // the music plays throughout
  bool notFound;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of PlayCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const PlayCase& c, std::ostream* os) {
  *os << c.what;
}

class PlayByName : public AudioManagerTest, public testing::WithParamInterface<PlayCase> {};

TEST_P(PlayByName, PlaysTheFirstEntryOfThatExactNameUnlessMuted) {
  const PlayCase& c = GetParam();
  AudioManager& player = boot();
  player.isSoundMute = c.muted;
  // Created after boot, so the comparison below covers errors from the Play call and not from
  // loading the scene.
  test::LogCapture log(true);
  player.Play(c.name);
  EXPECT_EQ(playing(), c.playingAfter) << c.what;
  std::vector<std::string> expected;
  if (c.notFound) expected.push_back("Sound " + c.name + " not found");
  // Compares the whole list: a known name must log nothing, muted or not, and an unknown one
  // exactly one line, such as "Sound Nope not found".
  EXPECT_EQ(log.errors, expected) << c.what;
}

// The last two rows fix the order inside Play: a muted known name is silent without an error, yet
// a muted unknown name is still reported, so the mute flag must not cut the lookup short.
INSTANTIATE_TEST_SUITE_P(
    Table, PlayByName,
    testing::Values(PlayCase{"a plain effect", "Clicked", false, {kMusic, kClicked}, false},
                    PlayCase{"two entries named alike", "Touch", false, {kMusic, kTouch}, false},
                    PlayCase{"letter case differs", "clicked", false, {kMusic}, true},
                    PlayCase{"a longer name", "Clicked ", false, {kMusic}, true},
                    PlayCase{"the empty name", "", false, {kMusic}, true},
                    PlayCase{"muted effect is silent", "Touch", true, {kMusic}, false},
                    PlayCase{"muted unknown name still reported", "Nope", true, {kMusic}, true}));

// Saw is used because it loops, so it is still sounding after half a second whatever the length of
// its clip.
TEST_F(AudioManagerTest, PlayingWhatPlaysRestartsItOnItsOneSource) {
  AudioManager& player = boot();
  player.Play("Saw");
  runtime_.runSeconds(0.5);
  EXPECT_GT(source(kSaw).time(), 0.4);
  VoiceId before = source(kSaw).voice();
  player.Play("Saw");
  EXPECT_TRUE(source(kSaw).isPlaying());
  // No frame runs between the second Play and this check, so the position is exactly 0. The
  // changed voice id shows that a new voice was started on the same source.
  EXPECT_DOUBLE_EQ(source(kSaw).time(), 0);
  EXPECT_NE(source(kSaw).voice(), before);
  EXPECT_EQ(playing(), (std::set<int>{kMusic, kSaw}));
}

// Here playingAfter is the full set {0, 1, 2, 3, 4} less the one entry the call stops, or the full
// set when the name is unknown.
struct StopCase {
  const char* what;
  std::string name;
  bool muted;
  std::set<int> playingAfter;  // every entry plays before the call
  bool notFound;
};
void PrintTo(const StopCase& c, std::ostream* os) {
  *os << c.what;
}

class StopByName : public AudioManagerTest, public testing::WithParamInterface<StopCase> {};

TEST_P(StopByName, StopsTheFirstEntryOfThatExactNameMutedOrNot) {
  const StopCase& c = GetParam();
  AudioManager& player = boot();
  // With all five entries sounding, a Stop that reached too far, for example to both Touch
  // entries, would show up as a missing index.
  startEveryEntry();
  player.isSoundMute = c.muted;
  test::LogCapture log(true);
  player.Stop(c.name);
  EXPECT_EQ(playing(), c.playingAfter) << c.what;
  std::vector<std::string> expected;
  if (c.notFound) expected.push_back("Sound " + c.name + " not found");
  EXPECT_EQ(log.errors, expected) << c.what;
}

// The first row is the counterpart of the muted Play row: muting blocks a start by name but must
// not block a stop, or a looping sound could not be ended while muted.
INSTANTIATE_TEST_SUITE_P(Table, StopByName,
                         testing::Values(StopCase{"muted saw still stops",
                                                  "Saw",
                                                  true,
                                                  {kMusic, kClicked, kTouch, kSecondTouch},
                                                  false},
                                         StopCase{"only the first of two alike",
                                                  "Touch",
                                                  false,
                                                  {kMusic, kClicked, kSecondTouch, kSaw},
                                                  false},
                                         StopCase{"letter case differs",
                                                  "SAW",
                                                  false,
                                                  {kMusic, kClicked, kTouch, kSecondTouch, kSaw},
                                                  true},
                                         StopCase{"the music's entry by name",
                                                  "Music",
                                                  false,
                                                  {kClicked, kTouch, kSecondTouch, kSaw},
                                                  false}));

TEST_F(AudioManagerTest, TheMuteFlagOnlyBlocksLaterPlays) {
  AudioManager& player = boot();
  player.Play("Saw");
  player.isSoundMute = true;
  // A few frames pass after each change of the flag, so that a per-frame reaction to it would have
  // time to show. None is expected, because the flag matters when Play is called.
  runtime_.runFrames(3);
  EXPECT_TRUE(source(kSaw).isPlaying()) << "muting does not silence what plays";
  player.Stop("Saw");
  player.isSoundMute = false;
  runtime_.runFrames(3);
  EXPECT_FALSE(source(kSaw).isPlaying()) << "unmuting restarts nothing";
}

// musicBefore sets up the starting state and play is the argument of BgController. After the call
// the music must match play alone, whatever the other two fields say.
struct MusicCase {
  bool muted;
  bool musicBefore;
  bool play;
};
void PrintTo(const MusicCase& c, std::ostream* os) {
  *os << "muted " << c.muted << ", music before " << c.musicBefore << ", play " << c.play;
}

class MusicSwitch : public AudioManagerTest, public testing::WithParamInterface<MusicCase> {};

TEST_P(MusicSwitch, BgControllerStartsOrStopsEntryZeroWhateverTheMuteFlag) {
  const MusicCase& c = GetParam();
  AudioManager& player = boot();
  // Boot has already started the music, so the rows that begin in silence have to stop it here.
  if (!c.musicBefore) source(kMusic).stop();
  // Must come before the mute flag is set: a muted Play would start nothing, and the check that
  // entry 1 is left alone would fail.
  player.Play("Clicked");
  player.isSoundMute = c.muted;
  player.BgController(c.play);
  EXPECT_EQ(source(kMusic).isPlaying(), c.play);
  EXPECT_TRUE(source(kClicked).isPlaying()) << "other entries are not touched";
}

// The last row asks for music that already plays, with the flag set: the request must leave it
// playing rather than toggle it off.
INSTANTIATE_TEST_SUITE_P(Table, MusicSwitch,
                         testing::Values(MusicCase{false, false, true},
                                         MusicCase{true, false, true},
                                         MusicCase{false, true, false},
                                         MusicCase{true, true, false},
                                         MusicCase{true, true, true}));

TEST_F(AudioManagerTest, KillAllSoundsStopsEveryEntryButTheMusic) {
  AudioManager& player = boot();
  startEveryEntry();
  // Set beforehand so that the last check can tell whether KillAllSounds resets the flag while it
  // stops the sources.
  player.isSoundMute = true;
  player.KillAllSounds();
  EXPECT_EQ(playing(), (std::set<int>{kMusic}));
  EXPECT_TRUE(player.isSoundMute) << "the flag is the caller's to change";
}

TEST_F(AudioManagerTest, KillAllSoundsOnATableOfOneStopsNothing) {
  // Scene 2 has a table with a single entry, the edge case for skipping index 0: nothing is left
  // to stop. Only kMusic is a valid index here.
  AudioManager& player = boot(2);
  ASSERT_EQ(player.sounds.size(), 1u);
  ASSERT_TRUE(source(kMusic).isPlaying());
  player.KillAllSounds();
  EXPECT_TRUE(source(kMusic).isPlaying());
}

TEST_F(AudioManagerTest, VibratesOnlyWhileAllowed) {
  AudioManager& player = boot();
  // A cast to a reference throws std::bad_cast if the runtime's device is of another type, so the
  // test fails here instead of reading a count from the wrong object.
  auto& device = dynamic_cast<RecordingDevice&>(*world().system<Device>());
  player.Vibrate();
  EXPECT_EQ(device.vibrations(), 1);
  player.canVibrate = false;
  player.Vibrate();
  EXPECT_EQ(device.vibrations(), 1);
}

// The calls build on one another: Clicked starts, KillAllSounds ends it, and BgController with
// false ends the music, which is why nothing plays at the end. Stopping Saw, which never started,
// must log no error.
TEST_F(AudioManagerTest, MethodsAreCallableByTheirRegisteredNames) {
  AudioManager& player = boot();
  test::LogCapture log(true);
  EXPECT_TRUE(callMethod(player, "Play", std::string("Clicked")));
  EXPECT_TRUE(callMethod(player, "KillAllSounds"));
  EXPECT_TRUE(callMethod(player, "BgController", false));
  EXPECT_TRUE(callMethod(player, "Stop", std::string("Saw")));
  EXPECT_TRUE(callMethod(player, "Vibrate"));
  EXPECT_TRUE(log.errors.empty());
  EXPECT_TRUE(playing().empty());
}

TEST_F(AudioManagerTest, MusicPlaysOnAcrossSceneLoads) {
  AudioManager& player = boot();
  runtime_.runSeconds(1);
  world().loadScene(1);
  runtime_.frame();
  ASSERT_EQ(world().sceneIndex(), 1);
  EXPECT_EQ(AudioManager::instance.get(), &player);
  EXPECT_TRUE(source(kMusic).isPlaying());
  // The music ran for a full second before the load and one frame after it, so its position is
  // past 1.0. A restart would put it back near 0.
  EXPECT_GT(source(kMusic).time(), 1.0) << "not restarted by the load";
}

TEST_F(AudioManagerTest, ASecondPlayerFromAReloadedHomeRemovesItselfBeforeMakingSources) {
  AudioManager& player = boot();
  runtime_.runSeconds(1);
  const VoiceId musicVoice = source(kMusic).voice();
  // Goes away to scene 1 and then back to 0, because loading the home scene again is what brings
  // in a second player beside the surviving one.
  for (int scene : {1, 0}) {
    world().loadScene(scene);
    runtime_.frame();
    ASSERT_EQ(world().sceneIndex(), scene);
  }
  EXPECT_EQ(AudioManager::instance.get(), &player);
  EXPECT_EQ(world().findComponents<AudioManager>().size(), 1u);
  // Counts sources in the whole world: five belong to the surviving player, and any that the
  // second one had made and left behind would raise the number.
  EXPECT_EQ(world().findComponents<AudioSource>().size(), player.sounds.size());
  EXPECT_EQ(source(kMusic).voice(), musicVoice) << "the music was not interrupted";
  EXPECT_GT(source(kMusic).time(), 1.0);
  // Voices are numbered as they start: had the copy made its play-on-awake music source
  // before going, that would have taken the next number.
  player.Play("Clicked");
  // If the music holds voice n, this click must get n + 1. A copy that had started its own music
  // would have used n + 1, and the click would get n + 2.
  EXPECT_EQ(source(kClicked).voice(), musicVoice + 1);
}

TEST(AudioManagerScene, TableErrorsNameTheFieldAndLine) {
  struct Case {
    const char* what;
    const char* sounds;
    const char* expected;
  };
  const Case cases[] = {
      {"an empty table", "[]", "t.yaml:6: Player/AudioManager.sounds: the sound table needs"},
      {"a misspelt key", "[{name: Music, volume: 1}]",
       "t.yaml:6: Player/AudioManager.sounds[0]: unknown key 'volume' (name, clip, volum, loop, "
       "playOnAwake)"},
      {"a missing clip", "[{name: Music, clip: NoSuchSound}]",
       "Player/AudioManager.sounds[0].clip"},
      {"not a list", "Music", "t.yaml:6: Player/AudioManager.sounds: expected a list of sounds"},
  };
  for (const Case& c : cases) {
    SceneFiles files{test::testContent("spine")};
    World world;
    world.beginBatch();
    auto errors = files.instantiate(world, "t.yaml",
                                    std::string("objects:\n"
                                                "  - name: Player\n"
                                                "    components:\n"
                                                "      - type: AudioManager\n"
                                                "        sounds:\n"
                                                "          ") +
                                        c.sounds + "\n");
    // The batch is discarded before the assertions, so a failing ASSERT, which returns at once,
    // cannot skip this step.
    world.discardBatch();
    ASSERT_FALSE(errors.empty()) << c.what;
    // Searches for a fragment of the first error, so a row can give just the part it cares about.
    // The missing-clip row names only the field and no line.
    EXPECT_NE(errors[0].text().find(c.expected), std::string::npos)
        << c.what << ": got \"" << errors[0].text() << "\"";
  }
}

}  // namespace
}  // namespace hw
