// A parsed YAML document as a small tree of maps, lists and scalars, each with its line.
// Parsing uses libyaml (fast, fuzzed upstream); anchors, aliases and a key repeated in one map
// are refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hw {

struct LoadError;

class DataNode {
 public:
  enum class Kind { Undefined, Null, Scalar, Sequence, Map };
  using Entry = std::pair<DataNode, DataNode>;

  DataNode() = default;
  static DataNode scalar(std::string text, int line, bool quoted = false);
  static DataNode null(int line);
  static DataNode sequence(int line);
  static DataNode map(int line);

  Kind kind() const { return kind_; }
  bool IsDefined() const { return kind_ != Kind::Undefined; }
  bool IsNull() const { return kind_ == Kind::Null; }
  bool IsScalar() const { return kind_ == Kind::Scalar; }
  bool IsSequence() const { return kind_ == Kind::Sequence; }
  bool IsMap() const { return kind_ == Kind::Map; }
  explicit operator bool() const { return IsDefined(); }

  // 1-based line of the node in its file; 0 when unknown.
  int line() const { return line_; }
  const std::string& Scalar() const { return text_; }
  bool quoted() const { return quoted_; }

  // Lists: size and items; maps: size and entries in file order.
  std::size_t size() const { return kind_ == Kind::Map ? entries_.size() : items_.size(); }
  const std::vector<DataNode>& items() const { return items_; }
  const std::vector<Entry>& entries() const { return entries_; }
  // An undefined node when out of range, absent, or not of that kind.
  const DataNode& operator[](std::size_t index) const;
  const DataNode& operator[](std::string_view key) const;

  void push(DataNode item) { items_.push_back(std::move(item)); }
  void add(DataNode key, DataNode value) {
    entries_.emplace_back(std::move(key), std::move(value));
  }
  std::vector<DataNode>& itemsForBuilding() { return items_; }
  std::vector<Entry>& entriesForBuilding() { return entries_; }

 private:
  DataNode(Kind kind, int line);
  Kind kind_ = Kind::Undefined;
  int line_ = 0;
  bool quoted_ = false;
  std::string text_;
  std::vector<DataNode> items_;
  std::vector<Entry> entries_;
};

// Reads a scalar's whole text as a finite decimal number ("12", "-0.5", "+3", "1e-3"), the
// same under every locale; false for anything else ("nan", "inf", "1e999", "0x10", " 5").
bool parseNumber(std::string_view text, double& out);

// Parses the first document of `text`. On a syntax error returns nothing and appends an
// error naming `file` and the line.
std::optional<DataNode> parseYaml(const std::string& text, const std::string& file,
                                  std::vector<LoadError>& errors);

}  // namespace hw
