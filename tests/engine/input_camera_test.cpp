// Screen ↔ world through the main camera on phone, desktop and tablet screens, and which
// camera is the main one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/world.h"
#include "engine/input/camera.h"
#include "engine/input/input_system.h"

namespace hw {
namespace {

TEST(CameraView, MapsScreenEdgesToTheWorldTheScreenShows) {
  struct Case {
    const char* what;
    ScreenSize screen;
    float halfWidthShown;  // world units from the centre to the left or right edge
  };
  // The height always shows 1080 units; the width follows the aspect ratio.
  const Case cases[] = {
      {"16:9 reference", {1920, 1080}, 960}, {"16:9 small window", {1280, 720}, 960},
      {"19.5:9 phone", {2340, 1080}, 1170},  {"19.5:9 phone, other density", {1560, 720}, 1170},
      {"4:3 tablet", {1024, 768}, 720},      {"4:3 tablet, high density", {2048, 1536}, 720},
  };
  View view;  // the default: at the origin
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float w = static_cast<float>(c.screen.width), h = static_cast<float>(c.screen.height);
    Vec3 topLeft = view.screenToWorld({0, 0}, c.screen);
    EXPECT_FLOAT_EQ(topLeft.x, -c.halfWidthShown);
    EXPECT_FLOAT_EQ(topLeft.y, 540);
    Vec3 bottomRight = view.screenToWorld({w, h}, c.screen);
    EXPECT_FLOAT_EQ(bottomRight.x, c.halfWidthShown);
    EXPECT_FLOAT_EQ(bottomRight.y, -540);
    Vec3 centre = view.screenToWorld({w / 2, h / 2}, c.screen);
    EXPECT_FLOAT_EQ(centre.x, 0);
    EXPECT_FLOAT_EQ(centre.y, 0);
    EXPECT_FLOAT_EQ(centre.z, -10);  // depth 0 from the camera
    // And back: a world point lands on the pixel that shows it.
    Vec2 p = view.worldToScreen({300, -200, 0}, c.screen);
    Vec3 again = view.screenToWorld(p, c.screen);
    EXPECT_NEAR(again.x, 300, 1e-3);
    EXPECT_NEAR(again.y, -200, 1e-3);
    EXPECT_FLOAT_EQ(view.pixelsPerUnit(c.screen), h / 1080);
  }
}

TEST(CameraView, FollowsTheCameraObjectAndItsViewHeight) {
  World world;
  Object* cam = world.createObject("Main Camera");
  cam->setLocalPosition({500, 100, -10});
  auto* camera = cam->addComponent<Camera>();
  camera->viewHeight = 540;  // twice as close
  View v = mainView(world);
  Vec3 p = v.screenToWorld({1920, 0}, {1920, 1080}, 10);
  EXPECT_FLOAT_EQ(p.x, 500 + 480);
  EXPECT_FLOAT_EQ(p.y, 100 + 270);
  EXPECT_FLOAT_EQ(p.z, 0);

  auto& input = world.addSystem(std::make_unique<InputSystem>(world, ScreenSize{1920, 1080}));
  input.pointerDown({960, 540});
  world.frame(1 / 60.f);
  EXPECT_FLOAT_EQ(input.pointerWorld().x, 500);
  EXPECT_FLOAT_EQ(input.pointerWorld().y, 100);
}

TEST(MainCamera, IsTheTaggedOneOrElseTheFirstActive) {
  struct Case {
    const char* what;
    std::function<void(World&)> build;
    const char* expected;  // the main camera's object, or "" for none
  };
  auto add = [](World& w, const char* name, const char* tag = "") {
    Object* o = w.createObject(name);
    o->setTag(tag);
    return o->addComponent<Camera>();
  };
  const Case cases[] = {
      {"no camera", [](World& w) { w.createObject("Main Camera"); }, ""},
      {"the first in hierarchy order",
       [&](World& w) {
         add(w, "A");
         add(w, "B");
       },
       "A"},
      {"the tagged one wherever it is",
       [&](World& w) {
         add(w, "A");
         add(w, "Tagged", "MainCamera");
       },
       "Tagged"},
      {"an inactive tagged camera does not count",
       [&](World& w) {
         add(w, "A");
         add(w, "Tagged", "MainCamera")->object().setActive(false);
       },
       "A"},
      {"a disabled camera does not count",
       [&](World& w) {
         add(w, "A")->setEnabled(false);
         add(w, "B");
       },
       "B"},
      {"a camera on an inactive child does not count",
       [&](World& w) {
         Camera* c = add(w, "A");
         c->object().setParent(w.createObject("Hidden"));
         c->object().parent()->setActive(false);
         add(w, "B");
       },
       "B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    c.build(world);
    Camera* main = mainCamera(world);
    EXPECT_EQ(main ? main->object().name() : std::string(), c.expected);
  }
}

}  // namespace
}  // namespace hw
