// The plain values of the ads SDK: formats, requests, errors, rewards, paid values, sizes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/texture.h"

namespace hw::ads {

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, Native, AppOpen };
inline constexpr AdFormat kAllFormats[] = {AdFormat::Banner,   AdFormat::Interstitial,
                                           AdFormat::Rewarded, AdFormat::RewardedInterstitial,
                                           AdFormat::Native,   AdFormat::AppOpen};
// "banner", "interstitial", "rewarded", "rewardedInterstitial", "native", "appOpen".
const char* toString(AdFormat format);

// Who an app's ads are for. An app for children must mark both the SDK's configuration
// (AdsSdk::setRequestConfiguration) and every request, or the network may serve it ads made
// for adults; the simulated network refuses a load that is not marked.
enum class TagForChildDirectedTreatment { Unspecified, False, True };
enum class TagForUnderAgeOfConsent { Unspecified, False, True };
enum class MaxAdContentRating { Unspecified, G, PG, T, MA };  // G: suitable for all audiences

struct RequestConfiguration {
  TagForChildDirectedTreatment tagForChildDirectedTreatment =
      TagForChildDirectedTreatment::Unspecified;
  TagForUnderAgeOfConsent tagForUnderAgeOfConsent = TagForUnderAgeOfConsent::Unspecified;
  MaxAdContentRating maxAdContentRating = MaxAdContentRating::Unspecified;

  // Directed to children, under the age of consent, the lowest content rating.
  static RequestConfiguration forChildren() {
    return {TagForChildDirectedTreatment::True, TagForUnderAgeOfConsent::True,
            MaxAdContentRating::G};
  }
  bool isForChildren() const { return *this == forChildren(); }
  friend bool operator==(const RequestConfiguration&, const RequestConfiguration&) = default;
};

// What an app asks for with a load: targeting keywords, network extras, who the ad is for
// and whether it may be personalised.
struct AdRequest {
  std::vector<std::string> keywords;
  std::map<std::string, std::string> extras;
  RequestConfiguration audience;
  bool nonPersonalizedAds = false;

  // Marked for children (audience) and asking for no personalisation.
  bool isForChildren() const { return audience.isForChildren() && nonPersonalizedAds; }

  class Builder;
  friend bool operator==(const AdRequest&, const AdRequest&) = default;
};

//   AdRequest r = AdRequest::Builder().forChildren().addKeyword("game").build();
class AdRequest::Builder {
 public:
  Builder& addKeyword(std::string keyword) {
    request_.keywords.push_back(std::move(keyword));
    return *this;
  }
  Builder& addExtra(std::string key, std::string value) {
    request_.extras[std::move(key)] = std::move(value);
    return *this;
  }
  // Directed to children, under the age of consent, rated G, not personalised.
  Builder& forChildren() {
    request_.audience = RequestConfiguration::forChildren();
    request_.nonPersonalizedAds = true;
    return *this;
  }
  AdRequest build() const { return request_; }

 private:
  AdRequest request_;
};

enum class AdErrorCode {
  InternalError = 0,
  InvalidRequest = 1,
  NetworkError = 2,  // no network: every load fails with this
  NoFill = 3,        // the network had no ad for the request
  NotReady = 4,      // show before the ad loaded
  AdReused = 5,      // show of a full-screen ad that was already shown
  AnotherAdShowing = 6,
};

// Failure data of a load or a show. toString() is the text clients log.
struct AdError {
  AdErrorCode code = AdErrorCode::InternalError;
  std::string message;
  std::string domain = "hw.ads";

  static AdError of(AdErrorCode code);  // with the standard message of the code
  // "Code: 3, Message: No fill., Domain: hw.ads"
  std::string toString() const;
  friend bool operator==(const AdError&, const AdError&) = default;
};

// What a rewarded format grants when the user earns the reward.
struct Reward {
  std::string type;
  double amount = 0;
  friend bool operator==(const Reward&, const Reward&) = default;
};

// The value of a paid event: currency and an amount in micros (1 000 000 = one unit).
struct AdValue {
  enum class Precision { Unknown, Estimated, PublisherProvided, Precise };
  std::string currencyCode;
  std::int64_t value = 0;
  Precision precision = Precision::Estimated;
  friend bool operator==(const AdValue&, const AdValue&) = default;
};

// A banner size in density-independent pixels (dp). SmartBanner: the full screen width,
// its height chosen from the screen height (see ad_layout.h).
struct AdSize {
  int width = 0, height = 0;
  bool fullWidth = false;

  static constexpr AdSize banner() { return {320, 50, false}; }
  static constexpr AdSize largeBanner() { return {320, 100, false}; }
  static constexpr AdSize mediumRectangle() { return {300, 250, false}; }
  static constexpr AdSize fullBanner() { return {468, 60, false}; }
  static constexpr AdSize leaderboard() { return {728, 90, false}; }
  static constexpr AdSize smartBanner() { return {-1, 0, true}; }
  friend bool operator==(const AdSize&, const AdSize&) = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

enum class ScreenOrientation { Portrait, Landscape };

// What an ad shows: its texts, images, colour and where a click leads. Filled in by the SDK
// when the ad loads (the simulated network makes test ads; see ad_creative.h).
struct AdCreative {
  std::string headline, body, callToAction, advertiser;
  std::string clickUrl;
  std::uint32_t colour = 0x3a7bd5ff;  // 0xRRGGBBAA, the ad's main colour
  Texture icon, adChoicesLogo;
};

// One mediation adapter's state after initialization.
struct AdapterStatus {
  enum class State { NotReady, Ready };
  State state = State::NotReady;
  std::string description;
  int latencyMillis = 0;
};

// Handed to the initialization callback: adapter class name → status.
struct InitializationStatus {
  std::map<std::string, AdapterStatus> adapterStatusMap;
};

}  // namespace hw::ads
