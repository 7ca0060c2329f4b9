// Reads a small settings file (YAML): maps of known keys with numbers and texts, every fault
// reported with file and line, the value left as it was.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/data_node.h"
#include "engine/scene/load_context.h"

namespace hw {

class SettingsReader {
 public:
  using KeyReader = std::pair<std::string, std::function<void(const DataNode&)>>;

  SettingsReader(std::string file, std::vector<LoadError>& errors)
      : file_(std::move(file)), errors_(errors) {}

  // Parses `text`; null on a syntax error (reported). An empty file is an empty map.
  std::optional<DataNode> parse(const std::string& text);

  // Calls the reader of each key of the map `node`; unknown keys are faults. `where` names
  // the map in messages ("" for the top level).
  void map(const DataNode& node, const std::string& where, const std::vector<KeyReader>& keys);
  // Each returns whether `out` was set.
  bool number(const DataNode& node, const std::string& where, double min, double max, double& out);
  bool integer(const DataNode& node, const std::string& where, int min, int max, int& out);
  bool text(const DataNode& node, const std::string& where, std::string& out);
  void fault(const DataNode& node, const std::string& where, std::string message);

 private:
  std::string file_;
  std::vector<LoadError>& errors_;
};

}  // namespace hw
