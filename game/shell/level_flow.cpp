/*
 * Small stateless helpers shared by the level code. What they pass on outlives a scene change: the
 * target scene sits in a static of LoadingScene, and the finished mark sits in the Store under a
 * key built from the scene index. The event, the sounds and the recording do nothing when their
 * system or player is absent.
 */
#include "game/shell/level_flow.h"

#include <string_view>

#include "engine/core/world.h"
#include "engine/device/store.h"
#include "engine/services/rate_prompt.h"
#include "game/audio/audio_manager.h"
#include "game/shell/loading_scene.h"

namespace hw::level {
namespace {

constexpr int kLoadingScene = 1;
// The rate prompt counts every event name alike; this one marks a level begun.
constexpr std::string_view kLevelStartEvent = "LevelStart";
constexpr int kFinished = 1;

}  // namespace

void reportLevelStart(World& world) {
  if (RatePrompt* prompt = world.system<RatePrompt>()) prompt->logEvent(kLevelStartEvent);
}

void nextThroughLoading(World& world, int sceneInd, bool click) {
  if (click) playSound("Clicked");
  LoadingScene::sceneInd = sceneInd;
  world.loadScene(kLoadingScene);
}

std::string doneKey(int scene) {
  return "Done " + std::to_string(scene);
}

void recordFinished(World& world) {
  // The key comes from the scene current at the call, so call this before leaving the level: in
  // scene 3 it writes "Done 3".
  if (Store* store = world.system<Store>()) store->setInt(doneKey(world.sceneIndex()), kFinished);
}

bool isFinished(const Store& store, int scene) {
  return store.getInt(doneKey(scene), 0) == kFinished;
}

void playSound(const std::string& name) {
  if (AudioManager* player = AudioManager::instance.get()) player->Play(name);
}

void stopSound(const std::string& name) {
  if (AudioManager* player = AudioManager::instance.get()) player->Stop(name);
}

}  // namespace hw::level
