// Installs the simulated ads network and the rate prompt, each with its settings file.
#include "engine/services/module.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/device/content.h"
#include "engine/device/file_read.h"
#include "engine/device/file_store.h"
#include "engine/engine_config.h"
#include "engine/services/ads_settings.h"
#include "engine/services/rate_prompt.h"
#include "engine/services/simulated_ads.h"

namespace hw {
namespace {

// Applies a content file if it exists (a content folder without it keeps the defaults).
template <class Settings, class Reader>
void applyContentFile(const Content& content, const char* relative, Settings& settings,
                      Reader read) {
  if (!content.exists(relative)) return;
  std::string whyNot;
  auto text = content.read(relative, &whyNot);
  if (!text) {
    log::error("cannot read " + whyNot + "; the defaults stay");
    return;
  }
  std::vector<LoadError> errors;
  read(*text, content.fullPath(relative), settings, errors);
  for (const LoadError& e : errors) log::error(e.text());
}

// A desktop override file named by an environment variable; one that is named but missing
// is an error.
template <class Settings, class Reader>
void applyOverrideFile(const char* variable, Settings& settings, Reader read) {
  const char* path = std::getenv(variable);
  if (!path || !*path) return;
  FileReadError error;
  auto text = readRegularFile(path, error);
  if (!text) {
    log::error(std::string(variable) + ": cannot read " + path + ": " + error.text);
    return;
  }
  std::vector<LoadError> errors;
  read(*text, path, settings, errors);
  for (const LoadError& e : errors) log::error(e.text());
}

std::unique_ptr<Store> ratePromptState(const EngineConfig& config) {
  if (config.testDevice) return std::make_unique<MemoryStore>();
  if (auto file = FileStore::fileIn(config.dataDir, "rate_prompt.json"))
    return std::make_unique<FileStore>(*file, /*writeBehind=*/true);
  return std::make_unique<MemoryStore>();
}

}  // namespace

void installAdsServices(World& world, const EngineConfig& config) {
  const Content content(config.contentDir, config.contentOverlays);

  ads::AdsSettings adsSettings;
  applyContentFile(content, "assets/ads.yaml", adsSettings, ads::readAdsSettings);
  // Test worlds do not depend on the environment.
  if (!config.testDevice) applyOverrideFile("HW_ADS_SETTINGS", adsSettings, ads::readAdsSettings);
  world.addSystem<ads::AdsSdk>(
      std::make_unique<ads::SimulatedAdsNetwork>(world, config.seed, adsSettings));

  RatePromptSettings promptSettings;
  applyContentFile(content, "assets/rate_prompt.yaml", promptSettings, readRatePromptSettings);
  world.addSystem<RatePrompt>(
      std::make_unique<RatePrompt>(world, ratePromptState(config), promptSettings));
}

}  // namespace hw
