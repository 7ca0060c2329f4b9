// Test entry point: registers every component type before the tests run.
#include <gtest/gtest.h>

#include "engine/modules.h"
#include "game/game_module.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  hw::registerEngineComponents();
  hw::registerGameComponents();
  return RUN_ALL_TESTS();
}
