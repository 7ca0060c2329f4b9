// A test component that records every lifecycle hook it receives, in one shared journal,
// so an order of calls across objects is one assertion.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/scene/registry.h"

namespace hw::test {

inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

class Recorder : public Component {
 public:
  std::string label;  // defaults to the object's name
  int calls = 0;      // counts Ping() calls by name
  Handle<Object> other;

  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void Ping() {
    ++calls;
    note("Ping");
  }
  void PingWith(int n) {
    calls += n;
    note("PingWith");
  }

  static void registerType() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry::global()
        .add<Recorder>("Recorder")
        .field("label", &Recorder::label)
        .field("other", &Recorder::other)
        .method("Ping", &Recorder::Ping)
        .method("PingWith", &Recorder::PingWith);
  }

  // When false, update() is not written to the journal (keeps long runs readable).
  static inline bool recordUpdates = true;

 private:
  void note(const char* what) {
    if (std::string(what) == "update" && !recordUpdates) return;
    journal().push_back((label.empty() ? object().name() : label) + "." + what);
  }
};

}  // namespace hw::test
