// LevelProgress: the picker's stickers and pulse, and the celebration of a finished game.
#include "game/shell/level_progress.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/device/store.h"
#include "engine/fx/particle_system.h"
#include "engine/scene/registry.h"
#include "engine/tween/tween.h"
#include "game/decor/scale_tween_helper.h"
#include "game/shell/level_flow.h"

namespace hw {
namespace {

constexpr int kCelebrated = 1;

}  // namespace

void LevelProgress::start() {
  const Store& store = world().service<Store>();
  bool waitingShown = false;
  for (const Handle<LevelTile>& tile : tiles) {
    if (!tile || !tile->sticker || !tile->pulse) {
      // A tile the scene left half-made shows no progress; the others still do.
      log::error("LevelProgress on '" + object().path() + "': a tile without its sticker or pulse");
      continue;
    }
    const bool finished = level::isFinished(store, tile->scene);
    tile->sticker->setActive(finished);
    if (!finished && !waitingShown) {
      // The helper starts its loop when the picker first opens with the tile in it.
      tile->pulse->setEnabled(true);
      waitingShown = true;
    }
  }
  if (waitingShown || !finishedHouse || !confetti) return;
  if (store.getInt(kCelebratedKey, 0) == kCelebrated) {
    finishedHouse->setActive(true);
    return;
  }
  celebrate();
}

void LevelProgress::celebrate() {
  world().service<Store>().setInt(kCelebratedKey, kCelebrated);
  level::playSound("Complete");
  confetti->play();
  world().invoke(this, "ShowFinishedHouse", kHouseAfterSeconds);
}

void LevelProgress::ShowFinishedHouse() {
  Object& house = *finishedHouse;
  house.setLocalScale({0, 0, 1});
  house.setActive(true);
  tween::scale(house, {1, 1, 1}, kHousePopSeconds).ease(Ease::OutBack);
}

void registerLevelProgress(Registry& r) {
  r.add<LevelTile>("LevelTile")
      .field("scene", &LevelTile::scene)
      .field("sticker", &LevelTile::sticker)
      .field("pulse", &LevelTile::pulse);
  r.add<LevelProgress>("LevelProgress")
      .field("tiles", &LevelProgress::tiles)
      .field("confetti", &LevelProgress::confetti)
      .field("finishedHouse", &LevelProgress::finishedHouse)
      .method("ShowFinishedHouse", &LevelProgress::ShowFinishedHouse);
}

}  // namespace hw
