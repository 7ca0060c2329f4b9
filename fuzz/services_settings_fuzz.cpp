// Fuzzes the settings readers of the simulated ads network and the rate prompt: they must
// never crash, and every value they accept must lie in its documented range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/services/ads_settings.h"
#include "engine/services/rate_prompt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<hw::LoadError> errors;
  hw::ads::AdsSettings ads;
  hw::ads::readAdsSettings(text, "ads.yaml", ads, errors);
  for (const auto& [format, f] : ads.formats) {
    if (f.fill < 0 || f.fill > 1 || f.showFailure < 0 || f.showFailure > 1) std::abort();
    if (f.latency < 0 || f.jitter < 0 || f.autoClose < 0) std::abort();
  }
  if (ads.formats.size() != std::size(hw::ads::kAllFormats)) std::abort();
  hw::RatePromptSettings prompt;
  readRatePromptSettings(text, "rate_prompt.yaml", prompt, errors);
  if (prompt.minLaunches < 0 || prompt.minEvents < 0 || prompt.minDays < 0) std::abort();
  for (const hw::LoadError& e : errors)
    if (e.file.empty()) std::abort();
  return 0;
}
