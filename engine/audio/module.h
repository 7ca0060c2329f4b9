// engine/audio's entry points (module.cpp): registers the audio source and installs the audio
// system. engine/modules.cpp calls them all.
#pragma once

namespace hw {

class Registry;
class World;
struct EngineConfig;

void registerAudioComponents(Registry& r);
void installAudioSystem(World& world, const EngineConfig& config);

}  // namespace hw
