// Names of formats and the standard texts of ad errors.
#include "engine/services/ad_types.h"

namespace hw::ads {

// The returned words double as section keys in the settings file (readAdsSettings builds its keys
// from them), so rewording one changes which key is read.
const char* toString(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "banner";
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::RewardedInterstitial:
      return "rewardedInterstitial";
    case AdFormat::Native:
      return "native";
    case AdFormat::AppOpen:
      return "appOpen";
  }
  // Reached only by a value outside the enumerators, such as a bad cast; it keeps the function
  // returning a valid string.
  return "banner";
}

// The message starts as the internal error text, so a code without a case keeps it. The domain is
// left to its default member initialiser.
AdError AdError::of(AdErrorCode code) {
  const char* message = "Internal error.";
  switch (code) {
    case AdErrorCode::InternalError:
      break;
    case AdErrorCode::InvalidRequest:
      message = "Invalid request.";
      break;
    case AdErrorCode::NetworkError:
      message = "Network error: the device is offline.";
      break;
    case AdErrorCode::NoFill:
      message = "No fill.";
      break;
    case AdErrorCode::NotReady:
      message = "The ad is not ready.";
      break;
    case AdErrorCode::AdReused:
      message = "The ad has already been shown.";
      break;
    case AdErrorCode::AnotherAdShowing:
      message = "Another full-screen ad is showing.";
      break;
  }
  return {code, message};
}

std::string AdError::toString() const {
  // A scoped enum does not convert to a number by itself; NoFill prints as 3.
  return "Code: " + std::to_string(static_cast<int>(code)) + ", Message: " + message +
         ", Domain: " + domain;
}

}  // namespace hw::ads
