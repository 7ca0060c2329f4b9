// What a fuzzer of scene files sets up once in its process: every component type registered
// (the loader makes components by name) and the log kept off standard error, which thousands
// of runs a second would flood.
#pragma once

#include "engine/core/log.h"
#include "engine/modules.h"

namespace hw::fuzz {

inline void readyEngineOnce() {
  static const bool ready = [] {
    registerEngineComponents();
    log::setEcho(false);
    return true;
  }();
  (void)ready;
}

}  // namespace hw::fuzz
