// Requests for children.
#include "game/ads/ad_policy.h"

namespace hw {

// Marks children's treatment on both the SDK-wide configuration and the request itself, so the SDK
// is configured before the request is built.
ads::AdRequest childDirectedRequest(ads::AdsSdk& sdk, const std::vector<std::string>& keywords) {
  sdk.setRequestConfiguration(ads::RequestConfiguration::forChildren());
  ads::AdRequest::Builder builder;
  builder.forChildren();
  for (const std::string& k : keywords) builder.addKeyword(k);
  return builder.build();
}

}  // namespace hw
