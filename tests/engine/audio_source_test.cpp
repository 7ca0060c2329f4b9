// Audio sources against the null backend: playing, stopping, one-shots ending, loops,
// listener volume, play on awake, pause, and sources that die while playing.
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runtime.h"
#include "engine/audio/audio.h"
#include "engine/audio/null_backend.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_files.h"
#include "engine/scene/type_info.h"

namespace hw {
namespace {

// The settings shared by the tests here. The fixture's backend() counts on a runtime made from
// them having a NullBackend.
EngineConfig headlessConfig() {
  EngineConfig config;
  config.headless = true;
  config.contentDir = HW_SOURCE_DIR;
  config.testDevice = true;
  return config;
}

// GoogleTest builds a new fixture for each test, and with it a new Runtime, so objects, voices and
// the listener volume do not carry over from one test to the next.
class AudioSourceTest : public testing::Test {
 protected:
  AudioSourceTest() : runtime_(headlessConfig()) {}

  World& world() { return runtime_.world(); }
  Audio& audio() { return *world().system<Audio>(); }
  // Casting to a reference throws if the backend is of another type, so a wrong configuration
  // fails the test at once.
  NullBackend& backend() { return dynamic_cast<NullBackend&>(audio().backend()); }
  // Dereferences the clip unchecked, so it is only for sounds that exist.
  double lengthOf(const std::string& name) { return audio().clip(name)->seconds; }

  // The world owns the object and the component; the pointer is good until either is destroyed.
  // The object is active from the start and the fields are set after the component is added, so
  // tests of playOnAwake build their own inactive object instead.
  AudioSource* source(const std::string& clip, bool loop = false) {
    Object* o = world().createObject("Speaker");
    auto* s = o->addComponent<AudioSource>();
    s->clip = {clip};
    s->loop = loop;
    return s;
  }
  void runSeconds(double seconds) { runtime_.runSeconds(seconds); }

  Runtime runtime_;
};

TEST_F(AudioSourceTest, PlayStartsAtZeroAndTimeFollowsRealFrames) {
  AudioSource* s = source("Music", true);
  EXPECT_FALSE(s->isPlaying());
  s->play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_DOUBLE_EQ(s->time(), 0);
  runtime_.runFrames(30);
  // Thirty frames make half a second, so one frame is a sixtieth.
  EXPECT_NEAR(s->time(), 0.5, 1e-6);
}

TEST_F(AudioSourceTest, PlayWhilePlayingRestartsFromTheBeginningOnOneVoice) {
  AudioSource* s = source("Music", true);
  s->play();
  runSeconds(1);
  s->play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_DOUBLE_EQ(s->time(), 0);
  // The second play must end the first voice, not leave it sounding under the new one.
  EXPECT_EQ(backend().playingCount(), 1u);
}

TEST_F(AudioSourceTest, StopEndsTheSoundAndResetsTheTime) {
  AudioSource* s = source("Music", true);
  s->play();
  runSeconds(0.5);
  // The id is kept before stopping so that the backend can be asked about that very voice
  // afterwards.
  VoiceId voice = s->voice();
  s->stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_DOUBLE_EQ(s->time(), 0);
  EXPECT_FALSE(backend().isPlaying(voice));
  s->stop();  // stopping again is harmless
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, OneShotEndsByItselfAfterItsLengthWhileALoopGoesOn) {
  struct Case {
    const char* clip;
    bool loop;
  };
  for (Case c : {Case{"Touch", false}, Case{"Complete", false}, Case{"Car", true},
                 Case{"ChainSawIdle", true}}) {
    SCOPED_TRACE(c.clip);
    AudioSource* s = source(c.clip, c.loop);
    // The length is read from the clip, so the test still holds when the recipe is made longer or
    // shorter.
    const double length = lengthOf(c.clip);
    s->play();
    // Just before the end it still plays; two frames after it, only the loop does.
    runSeconds(length - 2.0 / 60);
    EXPECT_TRUE(s->isPlaying());
    // Goes from two frames before the end to two frames after it. The margin on both sides absorbs
    // the rounding of the clip's length to whole frames.
    runSeconds(4.0 / 60);
    EXPECT_EQ(s->isPlaying(), c.loop);
    if (c.loop) {
      runSeconds(2 * length);
      EXPECT_TRUE(s->isPlaying());
      // More than two full lengths have passed, so a time below one length shows that the position
      // wraps round with the loop.
      EXPECT_LT(s->time(), length);
    }
    // Ends the loops before the next case, so that they do not go on sounding beside it.
    s->stop();
  }
}

TEST_F(AudioSourceTest, LoopFlagIsTakenWhenPlayStarts) {
  AudioSource* s = source("Touch", true);
  s->play();
  s->loop = false;  // changing it now does not turn the playing loop into a one-shot
  runSeconds(3 * lengthOf("Touch"));
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, TimeScaleZeroDoesNotStopSound) {
  AudioSource* s = source("Music", true);
  s->play();
  world().setTimeScale(0);
  runtime_.runFrames(60);
  // Sixty frames still advance the sound by one second, so voices run on real frame time, not on
  // the scaled game time.
  EXPECT_NEAR(s->time(), 1.0, 1e-6);
  world().setTimeScale(1);
}

TEST_F(AudioSourceTest, EffectiveVolumeFollowsListenerUnlessIgnored) {
  struct Case {
    float volume;
    bool ignore;
    float listener;
    float heard;
  };
  // The expected value is the volume, at most 1, times the listener's volume: 0.5 * 0.5 = 0.25.
  // With the ignore flag the listener drops out, so 0.8 stays 0.8 even with the listener at 0.
  const Case cases[] = {
      {1.0f, false, 1.0f, 1.0f}, {0.5f, false, 1.0f, 0.5f}, {0.5f, false, 0.5f, 0.25f},
      {0.8f, false, 0.0f, 0.0f}, {0.8f, true, 0.0f, 0.8f},  {0.4f, true, 0.5f, 0.4f},
      {1.5f, false, 1.0f, 1.0f},  // volumes above 1 are heard at 1
  };
  AudioSource* s = source("Music", true);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "volume " << c.volume << " ignore " << c.ignore << " listener " << c.listener);
    s->volume = c.volume;
    s->ignoreListenerVolume = c.ignore;
    audio().setListenerVolume(c.listener);
    // The fields above are written directly, and play sends the resulting volume to the new voice,
    // so no frame is needed before checking.
    s->play();
    EXPECT_FLOAT_EQ(s->effectiveVolume(), c.heard);
    EXPECT_FLOAT_EQ(backend().volume(s->voice()), c.heard);
  }
  audio().setListenerVolume(1);
}

TEST_F(AudioSourceTest, ListenerChangesReachPlayingSoundsAtOnce) {
  AudioSource* effect = source("Saw", true);
  AudioSource* music = source("Music", true);
  // A volume other than 1 shows that the source's own level comes back when the listener does, not
  // full volume.
  effect->volume = 0.6f;
  effect->play();
  music->play();
  // The pause of the levels: music is told to ignore the listener, then the listener goes to 0.
  music->ignoreListenerVolume = true;
  // No frame runs between this and the checks, so the call itself has to update the voices that
  // are playing. It also has to take up the ignore flag that was just written directly to the
  // field.
  audio().setListenerVolume(0);
  EXPECT_FLOAT_EQ(backend().volume(effect->voice()), 0);
  EXPECT_FLOAT_EQ(backend().volume(music->voice()), 1);
  EXPECT_TRUE(effect->isPlaying());  // silenced, not stopped
  audio().setListenerVolume(1);
  EXPECT_FLOAT_EQ(backend().volume(effect->voice()), 0.6f);
}

TEST_F(AudioSourceTest, VolumeChangesReachThePlayingVoice) {
  AudioSource* s = source("Music", true);
  s->play();
  s->setVolume(0.3f);
  EXPECT_FLOAT_EQ(backend().volume(s->voice()), 0.3f);
  // Values below zero are clamped, and the clamped value is what the field holds.
  s->setVolume(-1);
  EXPECT_FLOAT_EQ(s->volume, 0);
  // A field written directly (as the game may) is applied by the next frame.
  s->volume = 0.7f;
  runtime_.frame();
  EXPECT_FLOAT_EQ(backend().volume(s->voice()), 0.7f);
  audio().setListenerVolume(0.5f);
  // With the listener at 0.5 the voice had dropped to 0.35. The setter must bring it back to 0.7
  // at once, without waiting for a frame as a direct write does.
  s->setIgnoreListenerVolume(true);
  EXPECT_FLOAT_EQ(backend().volume(s->voice()), 0.7f);
  audio().setListenerVolume(1);
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysEachTimeTheSourceBecomesActive) {
  Object* o = world().createObject("Speaker");
  // The object is made inactive before the component is added, so the source does not wake until
  // its clip and flags are set.
  o->setActive(false);
  auto* s = o->addComponent<AudioSource>();
  s->clip = {"Music"};
  s->loop = true;
  s->playOnAwake = true;
  EXPECT_FALSE(s->isPlaying());
  o->setActive(true);
  EXPECT_TRUE(s->isPlaying());
  runSeconds(1);
  o->setActive(false);
  EXPECT_FALSE(s->isPlaying());
  // Deactivating ended the sound, so the second activation starts a new one from zero and does not
  // resume at one second.
  o->setActive(true);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_DOUBLE_EQ(s->time(), 0);
}

TEST_F(AudioSourceTest, WithoutPlayOnAwakeNothingStarts) {
  Object* o = world().createObject("Speaker");
  o->setActive(false);
  auto* s = o->addComponent<AudioSource>();
  s->clip = {"Music"};
  o->setActive(true);
  // Runs a frame so that a sound begun only by the first update would be noticed too.
  runtime_.frame();
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, InactiveOrDisabledSourceDoesNotPlay) {
  AudioSource* s = source("Music", true);
  s->setEnabled(false);
  s->play();
  EXPECT_FALSE(s->isPlaying());
  // Enabled again, so that in the second half the inactive object is the only thing that prevents
  // playing.
  s->setEnabled(true);
  s->object().setActive(false);
  s->play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(backend().playingCount(), 0u);
}

TEST_F(AudioSourceTest, DestroyingAPlayingSourceStopsItsSound) {
  // Destroying the object (end of frame), the component alone, and at once.
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(how);
    AudioSource* s = source("Music", true);
    s->play();
    // Copied while the source is alive: after the destruction s must not be used, and only the
    // backend can tell whether the sound ended.
    VoiceId voice = s->voice();
    ASSERT_TRUE(backend().isPlaying(voice));
    if (how == 0) world().destroy(&s->object());
    if (how == 1) world().destroy(s);
    if (how == 2) world().destroyNow(&s->object());
    // Destruction through destroy waits for the end of the frame, so the sound can only be checked
    // after one has run.
    runtime_.frame();
    EXPECT_FALSE(backend().isPlaying(voice));
    EXPECT_EQ(backend().playingCount(), 0u);
  }
}

TEST_F(AudioSourceTest, SceneUnloadStopsTheSceneSoundsAndLoopsThatDoNotKeepAcrossScenes) {
  // A persistent object's looping effect (a sound player's saw) ends with the scene that
  // played it; the music, which keeps across scenes, and a one-shot under way play on.
  AudioSource* scene = source("Saw", true);
  AudioSource* loop = source("Saw2", true);
  AudioSource* music = source("Music", true);
  AudioSource* shot = source("Complete");
  // All three sources below are moved to persistent objects, so what sets the music apart from the
  // other loop is this flag alone.
  music->keepAcrossScenes = true;
  for (AudioSource* s : {loop, music, shot}) world().dontDestroyOnLoad(&s->object());
  for (AudioSource* s : {scene, loop, music, shot}) s->play();
  VoiceId loopVoice = loop->voice();
  // The object of the first source goes with the scene, so its pointer is not used after this.
  world().unloadScene();
  EXPECT_FALSE(loop->isPlaying());
  EXPECT_FALSE(backend().isPlaying(loopVoice));
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(shot->isPlaying());
  runtime_.frame();
  // The two voices left are the music and the one-shot. The scene's own saw and the persistent
  // loop are both gone.
  EXPECT_EQ(backend().playingCount(), 2u);
  // Played again in the next scene, the loop sounds there as before.
  loop->play();
  EXPECT_TRUE(loop->isPlaying());
}

TEST_F(AudioSourceTest, PauseAllHoldsEveryVoiceUntilResumed) {
  AudioSource* shot = source("Complete");
  AudioSource* loop = source("Music", true);
  shot->play();
  loop->play();
  runSeconds(0.5);
  audio().pauseAll();
  // Time passes in the runtime, but no voice may advance or reach its end while all are held.
  runSeconds(5);  // far past the one-shot's length
  EXPECT_TRUE(shot->isPlaying());
  EXPECT_NEAR(shot->time(), 0.5, 1e-6);
  EXPECT_NEAR(loop->time(), 0.5, 1e-6);
  AudioSource* late = source("Saw", true);
  late->play();  // started while away: it waits too
  runSeconds(1);
  EXPECT_TRUE(late->isPlaying());
  EXPECT_DOUBLE_EQ(late->time(), 0);
  audio().resumeAll();
  // Each voice goes on from its own position: the music from 0.5 s to 1 s, and the late one from 0
  // to 0.5 s.
  runSeconds(0.5);
  EXPECT_NEAR(loop->time(), 1.0, 1e-6);
  EXPECT_NEAR(late->time(), 0.5, 1e-6);
  runSeconds(lengthOf("Complete"));
  EXPECT_FALSE(shot->isPlaying());
}

TEST_F(AudioSourceTest, UnknownSoundIsReportedOnceAndStaysSilent) {
  std::vector<std::string> lines;
  log::setEcho(false);
  // The sink holds a reference to the local list, so it must be removed before the test returns.
  // Echo is switched off meanwhile to keep the expected error out of the test output.
  int sink = log::addSink([&](log::Level level, std::string_view line) {
    if (level == log::Level::Error) lines.emplace_back(line);
  });
  AudioSource* s = source("NoSuchSound");
  s->play();
  s->play();
  log::removeSink(sink);
  log::setEcho(true);
  EXPECT_FALSE(s->isPlaying());
  // Two calls to play gave one line, so the failed load is remembered and not reported again.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("assets/sounds/NoSuchSound.yaml"), std::string::npos) << lines[0];
}

TEST_F(AudioSourceTest, AuthoredInASceneFileAndStartedOnLoad) {
  SceneFiles files{Content(HW_SOURCE_DIR)};
  // The batch holds back the lifecycle hooks while the objects are built, so playOnAwake acts on a
  // source whose authored fields are all filled in.
  world().beginBatch();
  auto errors = files.instantiate(world(), "t.yaml",
                                  "objects:\n"
                                  "  - name: Radio\n"
                                  "    components:\n"
                                  "      - type: AudioSource\n"
                                  "        clip: Music\n"
                                  "        volume: 0.4\n"
                                  "        loop: true\n"
                                  "        playOnAwake: true\n"
                                  "        ignoreListenerVolume: true\n"
                                  "  - name: Quiet\n"
                                  "    components:\n"
                                  "      - type: AudioSource\n"
                                  "        clip: Touch\n");
  for (auto& e : errors) ADD_FAILURE() << e.text();
  // The radio is expected to play right after this, with no frame run in between.
  world().commitScene(0, "t");
  auto* radio = world().find("Radio")->getComponent<AudioSource>();
  auto* quiet = world().find("Quiet")->getComponent<AudioSource>();
  ASSERT_TRUE(radio && quiet);
  EXPECT_EQ(radio->clip.name, "Music");
  EXPECT_TRUE(radio->loop);
  EXPECT_TRUE(radio->ignoreListenerVolume);
  EXPECT_TRUE(radio->isPlaying());
  EXPECT_FLOAT_EQ(backend().volume(radio->voice()), 0.4f);
  EXPECT_FALSE(quiet->isPlaying());
  EXPECT_FLOAT_EQ(quiet->volume, 1);
  // A button or animation event can start it by name.
  EXPECT_TRUE(callMethod(*quiet, "Play"));
  EXPECT_TRUE(quiet->isPlaying());
}

TEST_F(AudioSourceTest, ASceneNamingAMissingSoundIsRefused) {
  SceneFiles files{Content(HW_SOURCE_DIR)};
  world().beginBatch();
  auto errors = files.instantiate(world(), "t.yaml",
                                  "objects:\n"
                                  "  - name: Radio\n"
                                  "    components:\n"
                                  "      - type: AudioSource\n"
                                  "        clip: Musik\n");
  // Drops the objects that were built so far instead of committing a scene with a faulty source.
  world().discardBatch();
  ASSERT_EQ(errors.size(), 1u);
  // The fifth line of the text is the one with the clip, so the error points at the field itself
  // and not at the component or the object.
  EXPECT_EQ(errors[0].line, 5);
  EXPECT_NE(errors[0].text().find("Musik"), std::string::npos) << errors[0].text();
}

TEST_F(AudioSourceTest, ClipIsLoadedBeforeTheFirstFrameNotAtFirstPlay) {
  std::vector<std::string> lines;
  log::setEcho(false);
  // Unlike the sink above, this one takes messages of every level, so the single line expected
  // below also means that nothing else was logged.
  int sink = log::addSink([&](log::Level, std::string_view line) { lines.emplace_back(line); });
  source("NotThere");  // the loading error shows when the source starts, before any play
  runtime_.frame();
  log::removeSink(sink);
  log::setEcho(true);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("NotThere"), std::string::npos);
}

TEST_F(AudioSourceTest, EmptyClipPlaysNothing) {
  AudioSource* s = source("");
  s->play();
  EXPECT_FALSE(s->isPlaying());
}

}  // namespace
}  // namespace hw
