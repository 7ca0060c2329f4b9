// Number, integer and text values of a settings file, checked for type and range.
#include "engine/services/settings_reader.h"

#include <cmath>
#include <sstream>

namespace hw {
namespace {

// 0.5 → "0.5", 3600 → "3600": ranges read as they were written.
std::string shortNumber(double v) {
  // A stream's default precision is six significant digits: 100000 prints in full, 1000000 would
  // print as 1e+06.
  std::ostringstream out;
  out << v;
  return out.str();
}

}  // namespace

std::optional<DataNode> SettingsReader::parse(const std::string& text) {
  return parseYaml(text, file_, errors_);
}

void SettingsReader::map(const DataNode& node, const std::string& where,
                         const std::vector<KeyReader>& keys) {
  if (node.IsNull()) return;  // an empty section changes nothing
  if (!node.IsMap()) return fault(node, where, "expected a map of settings");
  for (const auto& [key, value] : node.entries()) {
    // Nested keys get a dotted name in messages: key "fill" under "banner" is reported as
    // "banner.fill".
    const std::string name = where.empty() ? key.Scalar() : where + "." + key.Scalar();
    bool known = false;
    for (const auto& [k, reader] : keys)
      if (key.IsScalar() && key.Scalar() == k) {
        reader(value);
        known = true;
      }
    // Reported at the key's own line, and the loop goes on, so one wrong key does not cost the
    // others.
    if (!known) fault(key, name, "unknown setting");
  }
}

bool SettingsReader::number(const DataNode& node, const std::string& where, double min, double max,
                            double& out) {
  // Quotes make a value a text: "5" in quotes is refused here, though text() takes it.
  if (!node.IsScalar() || node.quoted()) {
    fault(node, where, "expected a number");
    return false;
  }
  const std::string& t = node.Scalar();
  double v = 0;
  if (!parseNumber(t, v)) {
    fault(node, where, "expected a number, got \"" + t + "\"");
    return false;
  }
  // Both ends belong to the range. `out` is assigned only after every check, which is how a faulty
  // value leaves the old setting in place.
  if (v < min || v > max) {
    fault(node, where, t + " is outside " + shortNumber(min) + ".." + shortNumber(max));
    return false;
  }
  out = v;
  return true;
}

bool SettingsReader::integer(const DataNode& node, const std::string& where, int min, int max,
                             int& out) {
  // Read into a local first: 2.5 passes the range check of number() and fails only the next one,
  // and by then `out` must still be untouched.
  double v = 0;
  if (!number(node, where, min, max, v)) return false;
  if (v != std::floor(v)) {
    fault(node, where, "expected a whole number, got \"" + node.Scalar() + "\"");
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

bool SettingsReader::text(const DataNode& node, const std::string& where, std::string& out) {
  // An unquoted number is a scalar too, so 5 is accepted here as a text.
  if (!node.IsScalar()) {
    fault(node, where, "expected a text");
    return false;
  }
  out = node.Scalar();
  return true;
}

void SettingsReader::fault(const DataNode& node, const std::string& where, std::string message) {
  errors_.push_back({file_, node.line(), where, std::move(message)});
}

}  // namespace hw
