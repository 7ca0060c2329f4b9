// Captures engine log lines for the duration of a test (and keeps them off stderr if asked).
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace hw::test {

// Registers a log sink for the object's lifetime that copies each message into `lines`, and into
// `errors` or, for any other level, `infos`. The sink captures `this`, so the object cannot be
// copied and the destructor has to remove it.
class LogCapture {
 public:
  explicit LogCapture(bool quiet = false) : quiet_(quiet) {
    id_ = log::addSink([this](log::Level level, std::string_view m) {
      (level == log::Level::Error ? errors : infos).emplace_back(m);
      lines.emplace_back(m);
    });
    if (quiet_) log::setEcho(false);
  }
  ~LogCapture() {
    log::removeSink(id_);
    if (quiet_) log::setEcho(true);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Matches a whole line exactly, while `hasErrorContaining` accepts a substring but searches
  // `errors` alone.
  bool has(std::string_view line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  bool hasErrorContaining(std::string_view part) const {
    return std::any_of(errors.begin(), errors.end(),
                       [&](const std::string& e) { return e.find(part) != std::string::npos; });
  }

  std::vector<std::string> lines, infos, errors;

 private:
  int id_;
  bool quiet_;
};

}  // namespace hw::test
