// The simulated network's knobs: per format fill rate, latency and failures, and the rest.
//
// Read from assets/ads.yaml (the defaults shipped with the game), then from the file named
// by the environment variable HW_ADS_SETTINGS, whose keys override those.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/scene/load_context.h"
#include "engine/services/ad_types.h"

namespace hw::ads {

struct FormatSettings {
  double fill = 1;         // chance that a load brings an ad, 0..1
  double latency = 1;      // seconds of real time from a load to its event
  double jitter = 0;       // up to this many seconds more, drawn for each load
  double showFailure = 0;  // chance that showing a loaded full-screen ad fails, 0..1
  double autoClose = 0;    // a shown full-screen ad closes itself after this long; 0: never
};

struct AdsSettings {
  double initializeLatency = 0.5;  // seconds from initialize() to its callback
  double rewardAfter = 5;          // seconds a rewarded format is watched before its reward
  Reward reward{"Reward", 1};
  AdValue paidValue{"USD", 1000};  // reported by every paid event
  std::map<AdFormat, FormatSettings> formats{
      {AdFormat::Banner, {}}, {AdFormat::Interstitial, {}},         {AdFormat::Rewarded, {}},
      {AdFormat::Native, {}}, {AdFormat::RewardedInterstitial, {}}, {AdFormat::AppOpen, {}}};

  FormatSettings& of(AdFormat f) { return formats[f]; }
  const FormatSettings& of(AdFormat f) const { return formats.at(f); }
};

// Applies the keys of a settings file to `settings`; every fault (syntax, unknown key, a
// value of the wrong type or range) is appended to `errors` with file and line, and leaves
// that value as it was.
void readAdsSettings(const std::string& text, const std::string& file, AdsSettings& settings,
                     std::vector<LoadError>& errors);

}  // namespace hw::ads
