// Boots the world and runs the headless loop (the window loop lives in window_loop.cpp).
#include "app/runtime.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>

#include "app/main_loop.h"
#include "app/monkey.h"
#include "app/screenshots.h"
#include "app/script_player.h"
#include "app/window_loop.h"
#include "engine/audio/mixer_backend.h"
#include "engine/core/log.h"
#include "engine/modules.h"
#include "game/game_module.h"

namespace hw {

Runtime::Runtime(EngineConfig config)
    : config_(std::move(config)), scenes_(Content(config_.contentDir, config_.contentOverlays)) {
  registerEngineComponents();
  registerGameComponents();
  world_ = std::make_unique<World>();
  installEngineSystems(*world_, config_);
  world_->setSceneLoader([this](World& w, int index) { return scenes_.load(w, index); });
  world_->setSceneCatalogue([this](int index) { return scenes_.buildList().contains(index); });
}

Runtime::~Runtime() = default;

bool Runtime::boot(int firstScene) {
  auto errors = scenes_.readBuildList();
  for (auto& e : errors) log::error(e.text());
  if (!errors.empty()) return false;
  world_->loadScene(firstScene);
  return true;
}

void Runtime::frame(float realSeconds) {
  if (beforeFrame_) beforeFrame_();
  world_->frame(realSeconds);
}

namespace {

int checkScenes(const RunOptions& options) {
  registerEngineComponents();
  registerGameComponents();
  SceneFiles scenes{Content(options.contentDir, options.contentOverlays)};
  auto errors = scenes.readBuildList();
  if (errors.empty()) errors = scenes.checkAll();
  for (auto& e : errors) log::error(e.text());
  if (!errors.empty()) {
    log::error(std::to_string(errors.size()) + " scene error(s)");
    return 1;
  }
  log::info("scenes ok: " + std::to_string(scenes.buildList().size()) + " in the build list");
  return 0;
}

}  // namespace

EngineConfig engineConfig(const RunOptions& options) {
  EngineConfig config;
  config.headless = options.headless;
  config.contentDir = options.contentDir;
  config.contentOverlays = options.contentOverlays;
  config.dataDir = options.dataDir;
  config.seed = options.seed;
  config.launchSeed = options.seedGiven ? options.seed : std::random_device{}();
  config.offline = options.offline;
  config.screenWidth = options.screenWidth;
  config.screenHeight = options.screenHeight;
  config.renderer = options.renderer;
  return config;
}

namespace {

// Release builds end a run with _Exit once the world is torn down (its destruction
// hooks have written the store and the log): SDL's video teardown, the library finalisers
// and a sound device still opening are left to the system. Sanitizer builds tear everything
// down, so that LeakSanitizer sees whatever is left.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kQuickExit = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kQuickExit = false;
#else
constexpr bool kQuickExit = true;
#endif
#else
constexpr bool kQuickExit = true;
#endif

}  // namespace

int runGame(const RunOptions& options, bool endsProcess) {
  if (options.checkScenes) return checkScenes(options);
  if (options.monkey) return runMonkey(options);
  EngineConfig config = engineConfig(options);
  // A script that does not parse is a bad request: nothing runs (exit 2, as a bad option).
  // Its log listens from before the boot, so a check can see what the boot logged.
  std::optional<Script> parsed;
  std::unique_ptr<ScriptLog> scriptLog;
  if (!options.script.empty()) {
    parsed = readScript(options.script);
    if (!parsed) return 2;
    scriptLog = std::make_unique<ScriptLog>();
  }
  // What the run holds, on the heap: on the web its frames run after main has returned. A
  // windowed run starts video first and opens the sound device while the first frame is made;
  // the video outlives the runtime.
  struct Session {
    std::optional<Video> video;
    std::optional<Runtime> runtime;
    std::unique_ptr<ScriptPlayer> script;
  };
  auto session = std::make_shared<Session>();
  if (!options.headless) {
    if (!session->video.emplace(options.renderer).ok()) return 1;
    config.openAudioInBackground = true;
  }
  Runtime& runtime = session->runtime.emplace(config);
  if (!runtime.boot(options.scene)) return 1;
  if (parsed)
    session->script = startScript(runtime, std::move(*parsed), std::move(scriptLog),
                                  options.headless, options.headless || windowedScriptsEndTheRun());
  World& world = runtime.world();
  // A script that the run ended before its last step fails the run, windowed or headless.
  auto scriptVerdict = [session](int code) {
    const ScriptPlayer* script = session->script.get();
    if (script && !script->finished() && !script->failed()) {
      log::error(script->pending() + ": the run ended before this step");
      return 1;
    }
    return code;
  };
  const bool quick = endsProcess && kQuickExit;
  // The end of a run that went through: the world is torn down here (its hooks write the
  // store and the log), then, when quick, the process ends without the rest of the teardown.
  auto finish = [session, quick](int code) {
    if (quick) {
      session->script.reset();
      session->runtime.reset();
      std::fflush(nullptr);
      std::_Exit(code);
    }
    return code;
  };
  if (!options.headless) {
    auto loop = std::make_unique<WindowLoop>(runtime, options);
    if (!loop->start()) return loop->finish();
    return runLoop(std::move(loop), [session, scriptVerdict, finish, quick](int code) {
      code = scriptVerdict(code);
      // Nothing plays after the last frame: the process quits without waiting for the device.
      MixerBackend::leaveDeviceOpenAtExit(/*abandonOpening=*/quick);
      code = finish(code);
      // The world goes before the video, as when the run returns.
      session->script.reset();
      session->runtime.reset();
      return code;
    });
  }
  if (!options.screenshot.empty() && !startHeadlessPictures(world)) return 1;
  // The first scene must load; a later failed load only keeps the scene, as in play.
  runtime.frame();
  if (world.sceneIndex() != options.scene) return 1;
  const std::int64_t frameLimit = options.frames ? *options.frames
                                  : options.seconds
                                      ? static_cast<std::int64_t>(*options.seconds * 60 + 0.5)
                                      : -1;
  for (std::int64_t f = 1; frameLimit < 0 || f < frameLimit; ++f) {
    if (world.quitRequested()) break;
    runtime.frame();
  }
  int code = scriptVerdict(world.quitRequested().value_or(0));
  if (!options.screenshot.empty() && !writeLastFrame(world, options.screenshot) && code == 0)
    code = 1;
  return finish(code);
}

}  // namespace hw
