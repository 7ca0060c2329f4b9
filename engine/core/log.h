// The engine log: info and error lines on standard error, each holding the message unchanged.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace hw::log {

enum class Level { Info, Error };

void info(std::string_view message);
void error(std::string_view message);

// A sink sees every line (level and message); tests capture lines through it.
using Sink = std::function<void(Level, std::string_view)>;
int addSink(Sink sink);
void removeSink(int id);

// Standard error output can be muted (tests that provoke errors on purpose).
void setEcho(bool echo);

}  // namespace hw::log
