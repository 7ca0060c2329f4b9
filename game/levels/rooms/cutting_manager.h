// The wood-grinder level: six logs fed into the grinder one at a time. The manager holds the
// scene's references and the count; CuttingCollision on the grinder runs each feed.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace hw {

class Registry;

class CuttingManager : public Component {
 public:
  static constexpr int kLogs = 6;
  static constexpr int kNextSceneInd = 11;

  std::vector<Handle<Object>>
      Woods;                 // the logs: a Drag each, named with "Wood", a child that tilts
  Handle<Object> Grinder;    // its looping hint stops at the end
  Handle<Object> next;       // inactive until the sixth log
  Handle<Object> Indicator;  // shown whenever a log can be fed
  Handle<Object> text;       // a hint, hidden at the first feed
  int CutCounter = 0;        // logs ground

  // Reports the level's start to the rate prompt.
  void start() override;
  // Next handler: the loading screen towards scene 11, without a click sound.
  void NextScene();
};

void registerCuttingManager(Registry& r);

}  // namespace hw
