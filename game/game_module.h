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

// Puts the game's run-long statics back to their values at process start, so a second world
// in one process (tests, the monkey launching the game again) begins as a fresh launch.
void resetGameStatics();

}  // namespace hw
