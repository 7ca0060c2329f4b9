// What every level does the same way, whatever its play: the level-start event, the sounds
// of the sound player by name, and leaving through the loading screen.
#pragma once

#include <string>

namespace hw {

class World;

namespace level {

// A level manager's start: one custom event for the rate prompt's display condition.
void reportLevelStart(World& world);

// A next handler: "Clicked" (unless click is false), LoadingScene::sceneInd = sceneInd,
// then the loading screen (index 1).
void nextThroughLoading(World& world, int sceneInd, bool click = true);

// Plays / stops a sound by name on the sound player, when there is one.
void playSound(const std::string& name);
void stopSound(const std::string& name);

}  // namespace level
}  // namespace hw
