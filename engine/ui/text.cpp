// A text held to its caps, however it was set.
#include "engine/ui/text.h"

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace hw {
namespace {

// The length of the longest start of `text` within both caps that ends on a whole UTF-8
// character; text.size() when the text is within them.
std::size_t keptLength(const std::string& text) {
  std::size_t lines = 1, at = 0;
  for (; at < text.size() && at < Text::kMaxBytes; ++at)
    if (text[at] == '\n' && ++lines > Text::kMaxLines) return at;
  if (at == text.size()) return at;
  // Back off continuation bytes (10xxxxxx) so that no character is cut in two.
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

}  // namespace

void Text::setText(std::string t) {
  text_ = std::move(t);
  holdToCaps();
}

void Text::awake() {
  Graphic::awake();
  holdToCaps();
}

void Text::holdToCaps() {
  const std::size_t keep = keptLength(text_);
  if (keep == text_.size()) return;
  log::error("text of " + object().path() + " cut to " + std::to_string(keep) + " of its " +
             std::to_string(text_.size()) + " bytes (a text holds at most " +
             std::to_string(kMaxBytes) + " bytes on " + std::to_string(kMaxLines) + " lines)");
  text_.resize(keep);
}

}  // namespace hw
