// Registers the components of game/levels/quiz.
#include "engine/scene/registry.h"
#include "game/game_module.h"
#include "game/levels/quiz/mini_game_manager.h"
#include "game/levels/quiz/wiggle.h"

namespace hw {

void registerQuizComponents(Registry& r) {
  registerMiniGameManager(r);
  registerWiggle(r);
}

}  // namespace hw
