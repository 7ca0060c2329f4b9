// What every level does the same way, whatever its play: the level-start event, the sounds
// of the sound player by name, leaving through the loading screen, and remembering that it
// was finished.
#pragma once

#include <string>

namespace hw {

class Store;
class World;

namespace level {

// A level manager's start: one custom event for the rate prompt's display condition.
void reportLevelStart(World& world);

// A next handler: "Clicked" (unless click is false), LoadingScene::sceneInd = sceneInd,
// then the loading screen (index 1).
void nextThroughLoading(World& world, int sceneInd, bool click = true);

// The store key that remembers scene `scene` as finished: "Done N".
std::string doneKey(int scene);
// Records the current scene as finished ("Done N" = 1). Keys only ever gain this value.
void recordFinished(World& world);
// Only a stored 1 counts: a missing key, or any other value a damaged or hand-edited file
// left, is a level not yet finished.
bool isFinished(const Store& store, int scene);

// Plays / stops a sound by name on the sound player, when there is one.
void playSound(const std::string& name);
void stopSound(const std::string& name);

}  // namespace level
}  // namespace hw
