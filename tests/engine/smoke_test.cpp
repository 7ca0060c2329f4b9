/*
 * Checks that a world survives a frame and keeps its object.
 */
#include <gtest/gtest.h>
#include "engine/core/world.h"
TEST(Smoke, WorldRuns) { hw::World w; w.createObject("a"); w.frame(1/60.f); EXPECT_EQ(w.objectCount(), 1u); }
