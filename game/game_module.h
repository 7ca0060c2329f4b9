// Registers every game component type with the engine's registry.
#pragma once

namespace hw {

class Registry;

void registerShellComponents(Registry& r);
void registerAudioGameComponents(Registry& r);
void registerInteractionComponents(Registry& r);
void registerRoomComponents(Registry& r);
void registerWoodComponents(Registry& r);
void registerQuizComponents(Registry& r);
void registerAdsComponents(Registry& r);
void registerDecorComponents(Registry& r);

// Registers all of them once (later calls do nothing).
void registerGameComponents();

}  // namespace hw
