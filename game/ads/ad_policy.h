// How the game asks for ads: every request directed to children and not personalised, and
// reloads after failures spaced out in real time instead of back to back.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/services/ads_sdk.h"

namespace hw {

// Marks the SDK's request configuration for children (again is harmless) and builds a
// request for children carrying `keywords`.
ads::AdRequest childDirectedRequest(ads::AdsSdk& sdk,
                                    const std::vector<std::string>& keywords = {});

// The real-time wait before the next try after loads that keep failing: 30 s, doubling each
// time up to 5 minutes; a fill starts it again from 30 s.
class RetryBackoff {
 public:
  static constexpr double kFirstSeconds = 30, kMaxSeconds = 300;

  // The wait to use now; the one after is twice as long.
  double next() {
    const double wait = wait_;
    wait_ = std::min(wait_ * 2, kMaxSeconds);
    return wait;
  }
  void reset() { wait_ = kFirstSeconds; }

 private:
  double wait_ = kFirstSeconds;
};

}  // namespace hw
