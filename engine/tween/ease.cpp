// The ease table: each curve with its name, in enum order.
#include "engine/tween/ease.h"

#include <array>

namespace hw {
namespace {
using namespace ease_fn;
// Holds one constant row per ease curve and answers lookups by enum value and by name. The order
// is checked at compile time, which lets easeName index a row directly by the enum's number, while
// easeFromName scans for the text. Nothing here changes at run time, so the span and the names it
// hands out stay valid for the whole program.
constexpr std::array<EaseEntry, static_cast<std::size_t>(Ease::Count)> kTable{{
    {Ease::Linear, "Linear", linear, true},
    {Ease::InSine, "InSine", inSine, true},
    {Ease::OutSine, "OutSine", outSine, true},
    {Ease::InOutSine, "InOutSine", inOutSine, true},
    {Ease::InQuad, "InQuad", inQuad, true},
    {Ease::OutQuad, "OutQuad", outQuad, true},
    {Ease::InOutQuad, "InOutQuad", inOutQuad, true},
    {Ease::InCubic, "InCubic", inCubic, true},
    {Ease::OutCubic, "OutCubic", outCubic, true},
    {Ease::InOutCubic, "InOutCubic", inOutCubic, true},
    {Ease::InQuart, "InQuart", inQuart, true},
    {Ease::OutQuart, "OutQuart", outQuart, true},
    {Ease::InOutQuart, "InOutQuart", inOutQuart, true},
    {Ease::InQuint, "InQuint", inQuint, true},
    {Ease::OutQuint, "OutQuint", outQuint, true},
    {Ease::InOutQuint, "InOutQuint", inOutQuint, true},
    {Ease::InExpo, "InExpo", inExpo, true},
    {Ease::OutExpo, "OutExpo", outExpo, true},
    {Ease::InOutExpo, "InOutExpo", inOutExpo, true},
    {Ease::InCirc, "InCirc", inCirc, true},
    {Ease::OutCirc, "OutCirc", outCirc, true},
    {Ease::InOutCirc, "InOutCirc", inOutCirc, true},
    {Ease::InBack, "InBack", inBack, false},
    {Ease::OutBack, "OutBack", outBack, false},
    {Ease::InOutBack, "InOutBack", inOutBack, false},
    {Ease::InElastic, "InElastic", inElastic, false},
    {Ease::OutElastic, "OutElastic", outElastic, false},
    {Ease::InOutElastic, "InOutElastic", inOutElastic, false},
    {Ease::InBounce, "InBounce", inBounce, false},
    {Ease::OutBounce, "OutBounce", outBounce, false},
    {Ease::InOutBounce, "InOutBounce", inOutBounce, false},
    {Ease::Spring, "Spring", spring, false},
}};

// Rows left out at the end are zero-filled and read as Linear, so a new enumerator without its row
// fails too: row 32 would hold 0, not 32.
constexpr bool inEnumOrder() {
  for (std::size_t i = 0; i < kTable.size(); ++i)
    if (static_cast<std::size_t>(kTable[i].ease) != i) return false;
  return true;
}
static_assert(inEnumOrder(), "the ease table must list the curves in enum order");
}  // namespace

std::span<const EaseEntry> easeTable() {
  return kTable;
}

std::string_view easeName(Ease e) {
  auto i = static_cast<std::size_t>(e);
  // Count, or a larger number cast to Ease, gives "?" instead of a read past the table.
  return i < kTable.size() ? kTable[i].name : std::string_view("?");
}

// The match is exact and case-sensitive: "outquad" finds nothing, and neither does the "?" that
// easeName gives.
std::optional<Ease> easeFromName(std::string_view name) {
  for (const EaseEntry& entry : kTable)
    if (entry.name == name) return entry.ease;
  return std::nullopt;
}

}  // namespace hw
