// Registers the audio components and installs the audio system (null backend when headless).
#include "engine/audio/module.h"

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/mixer_backend.h"
#include "engine/audio/null_backend.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/engine_config.h"
#include "engine/scene/registry.h"

namespace hw {

void registerAudioComponents(Registry& r) {
  registerAudioSource(r);
}

void installAudioSystem(World& world, const EngineConfig& config) {
  std::unique_ptr<AudioBackend> backend;
  // A device opened in the background logs its driver in the frame that finds it open.
  if (!config.headless && config.openAudioInBackground) {
    backend = MixerBackend::openAfterFirstFrame();
  } else {
    if (!config.headless) backend = MixerBackend::open();
    if (!backend) backend = std::make_unique<NullBackend>();
    if (!config.headless) log::info("audio: " + backend->name());
  }
  world.addSystem(std::make_unique<Audio>(Content(config.contentDir, config.contentOverlays),
                                          std::move(backend)));
}

}  // namespace hw
