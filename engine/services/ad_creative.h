// The simulated network's test ads: invented advertisers with texts, a colour and icons
// drawn in code, so that what is on screen looks like an ad and says it is a test.
#pragma once

#include <cstdint>

#include "engine/services/ad_types.h"

namespace hw::ads {

// The test ad number `pick` (any number; it wraps over the catalogue) for a format.
AdCreative testCreative(AdFormat format, std::uint64_t pick);

// How many different test ads there are.
std::size_t testCreativeCount();

}  // namespace hw::ads
