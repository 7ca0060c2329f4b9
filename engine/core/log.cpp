// Writes log lines to standard error and forwards them to registered sinks.
#include "engine/core/log.h"

#include <cstdio>
#include <map>

namespace hw::log {
namespace {
std::map<int, Sink>& sinks() {
  static std::map<int, Sink> s;
  return s;
}
int nextId = 1;
bool echoOn = true;

void write(Level level, std::string_view message) {
  if (echoOn) {
    // Errors carry a prefix so they stand out; the message itself is untouched.
    if (level == Level::Error) std::fputs("error: ", stderr);
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
  }
  for (auto& [id, sink] : sinks()) sink(level, message);
}
}  // namespace

void info(std::string_view message) {
  write(Level::Info, message);
}
void error(std::string_view message) {
  write(Level::Error, message);
}

int addSink(Sink sink) {
  int id = nextId++;
  sinks()[id] = std::move(sink);
  return id;
}
void removeSink(int id) {
  sinks().erase(id);
}
void setEcho(bool echo) {
  echoOn = echo;
}

}  // namespace hw::log
