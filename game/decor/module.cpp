// Registers the components of game/decor.
#include "engine/scene/registry.h"
#include "game/decor/move_tween_helper.h"
#include "game/decor/rotate_tween_helper.h"
#include "game/decor/scale_tween_helper.h"
#include "game/decor/whole_or_hidden.h"
#include "game/game_module.h"

namespace hw {

// Passes the registry to each decor component's own register function, so a component left out
// here is not registered by this call.
void registerDecorComponents(Registry& r) {
  registerMoveTweenHelper(r);
  registerRotateTweenHelper(r);
  registerScaleTweenHelper(r);
  registerWholeOrHidden(r);
}

}  // namespace hw
