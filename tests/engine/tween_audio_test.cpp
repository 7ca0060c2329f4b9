// Volume tweens on a playing source: the voice follows each step, and a fade can end the sound.
#include <gtest/gtest.h>

#include "app/runtime.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"

namespace hw {
namespace {

TEST(TweenAudioTest, FadeOutFollowsTheVoiceAndItsCompletionStopsTheSound) {
  EngineConfig config;
  config.contentDir = HW_SOURCE_DIR;
  config.testDevice = true;
  Runtime runtime(config);
  World& world = runtime.world();
  auto* source = world.createObject("Saw")->addComponent<AudioSource>();
  source->clip = {"Music"};
  source->loop = true;
  source->setVolume(0.2f);
  tween::volume(*source, 1, 0);  // at once, before the sound starts
  source->play();
  runtime.frame();
  EXPECT_EQ(source->volume, 1);

  tween::volume(*source, 0, 0.5f).ease(Ease::Linear).onComplete([source] { source->stop(); });
  runtime.runFrames(15);
  ASSERT_TRUE(source->isPlaying());
  AudioBackend& backend = world.system<Audio>()->backend();
  EXPECT_NEAR(backend.volume(source->voice()), 0.5f, 1e-3);
  runtime.runFrames(15);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->volume, 0);
}

}  // namespace
}  // namespace hw
