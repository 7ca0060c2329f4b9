// Home's level picker shows what the child has finished: a sticker on each finished level's
// tile, a gentle pulse on the first one still waiting, and once every level is finished, a
// celebration the first time and the finished house from then on.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace hw {

class ParticleSystem;
class Registry;
class ScaleTweenHelper;

// One tile of the picker.
class LevelTile : public Component {
 public:
  int scene = 0;                   // the build index its button loads
  Handle<Object> sticker;          // authored inactive; shown once the level is finished
  Handle<ScaleTweenHelper> pulse;  // authored disabled; enabled on the level waiting next
};

class LevelProgress : public Component {
 public:
  // Written when the celebration has been shown, so that it shows once.
  static constexpr const char* kCelebratedKey = "Celebrated";
  // The confetti and "Complete" first, then the finished house.
  static constexpr float kHouseAfterSeconds = 1.5f;
  static constexpr float kHousePopSeconds = 0.6f;

  std::vector<Handle<LevelTile>> tiles;  // in the order the pulse walks them
  Handle<ParticleSystem> confetti;
  Handle<Object> finishedHouse;  // authored inactive

  // Reads the store (only "Done N" and kCelebratedKey) when home starts.
  void start() override;
  // The finished house pops in; run by name after the celebration.
  void ShowFinishedHouse();

 private:
  void celebrate();
};

void registerLevelProgress(Registry& r);

}  // namespace hw
