// Reads the store file with a SAX pass (no document tree, so no depth to overflow) that
// stops at the first fault and knows its line; writes it with nlohmann's serializer.
#include "engine/device/store_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

namespace hw {
namespace {

using json = nlohmann::json;

// A character iterator that tells how far the parser has read, so that the SAX callbacks,
// which get no position, can name the line of the value they see.
class TrackedChars {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackedChars(const char* at, const char** furthest) : at_(at), furthest_(furthest) {}
  reference operator*() const { return *at_; }
  TrackedChars& operator++() {
    ++at_;
    if (furthest_) *furthest_ = at_;
    return *this;
  }
  TrackedChars operator++(int) {
    TrackedChars before = *this;
    ++*this;
    return before;
  }
  friend bool operator==(const TrackedChars& a, const TrackedChars& b) { return a.at_ == b.at_; }

 private:
  const char* at_;
  const char** furthest_;
};

class StoreReader {
 public:
  explicit StoreReader(std::string_view text) : text_(text), furthest_(text.data()) {}

  StoreFileContents read() {
    TrackedChars first(text_.data(), &furthest_);
    TrackedChars last(text_.data() + text_.size(), nullptr);
    json::sax_parse(first, last, this);
    if (result_.error) result_.values.clear();
    return std::move(result_);
  }

  // SAX callbacks (nlohmann's json_sax interface); returning false stops the parse.
  bool null() { return notAnInteger("null"); }
  bool boolean(bool) { return notAnInteger("a boolean"); }
  bool number_integer(json::number_integer_t v) { return integer(v, v < kMin || v > kMax); }
  bool number_unsigned(json::number_unsigned_t v) {
    bool outOfRange = v > static_cast<std::uint64_t>(kMax);
    return integer(outOfRange ? 0 : static_cast<std::int64_t>(v), outOfRange);
  }
  // A whole value still comes here when it is written with an exponent (1e2) or is beyond
  // 64 bits: that is no fraction, but no integer the store can hold either.
  bool number_float(json::number_float_t v, const json::string_t& text) {
    if (std::isfinite(v) && v == std::trunc(v)) return notAnInteger(text, "an integer in range");
    return notAnInteger("a fraction");
  }
  bool string(json::string_t&) { return notAnInteger("a string"); }
  bool binary(json::binary_t&) { return notAnInteger("binary data"); }
  bool start_array(std::size_t) { return notAnInteger("a list"); }
  bool end_array() { return true; }
  bool start_object(std::size_t) {
    if (depth_ > 0) return notAnInteger("an object");
    depth_ = 1;
    return true;
  }
  bool key(json::string_t& k) {
    key_ = k;
    if (result_.values.count(k)) return fail("key \"" + k + "\" appears twice");
    return true;
  }
  bool end_object() {
    depth_ = 0;
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    // nlohmann's text reads "[json.exception.parse_error.101] parse error at line L,
    // column C: what"; keep "what", the line is given separately.
    std::string message = e.what();
    auto colon = message.find(": ");
    if (colon != std::string::npos) message.erase(0, colon + 2);
    return failAt(std::min(position, text_.size() + 1), message);
  }

 private:
  static constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  static constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

  bool integer(std::int64_t v, bool outOfRange) {
    if (depth_ == 0) return fail("the file holds a number, not an object of keys");
    if (outOfRange) return fail("value of key \"" + key_ + "\" is out of the 32-bit range");
    result_.values.emplace(key_, static_cast<int>(v));
    return true;
  }
  bool notAnInteger(const std::string& what, const std::string& expected = "an integer") {
    if (depth_ == 0) return fail("the file holds " + what + ", not an object of keys");
    return fail("value of key \"" + key_ + "\" is " + what + ", not " + expected);
  }
  // The parser has read up to `furthest_`, which for a number includes one character past
  // it; the line is that of the character before.
  bool fail(std::string message) {
    return failAt(static_cast<std::size_t>(furthest_ - text_.data()), std::move(message));
  }
  bool failAt(std::size_t charsRead, std::string message) {
    std::size_t end = charsRead > 0 ? charsRead - 1 : 0;
    int line = 1 + static_cast<int>(std::count(text_.begin(), text_.begin() + end, '\n'));
    result_.error = StoreFileError{line, std::move(message)};
    return false;
  }

  std::string_view text_;
  const char* furthest_;
  int depth_ = 0;
  std::string key_;
  StoreFileContents result_;
};

}  // namespace

StoreFileContents parseStoreFile(std::string_view text) {
  return StoreReader(text).read();
}

std::string formatStoreFile(const StoreValues& values) {
  json object = json::object();
  for (const auto& [key, value] : values) object[key] = value;
  // Invalid UTF-8 is refused before it gets here (isValidStoreKey); replacing keeps the
  // writer from throwing should one slip through.
  return object.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool isValidStoreKey(std::string_view key) {
  try {
    (void)json(std::string(key)).dump();
    return true;
  } catch (const json::type_error&) {
    return false;
  }
}

}  // namespace hw
