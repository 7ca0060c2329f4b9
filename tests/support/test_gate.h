// A stand-in for the game's parental gate: it remembers each request, and the test answers.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/device/device.h"

namespace hw::test {

struct TestGate : LinkGate {
  std::vector<std::string> asked;
  std::function<void()> passed;

  void ask(std::string what, std::function<void()> onPass) override {
    asked.push_back(std::move(what));
    passed = std::move(onPass);
  }
  bool isOpen() const override { return passed != nullptr; }
  void dismiss() override { passed = nullptr; }
  // The right answer: the request goes through.
  void pass() {
    auto f = std::exchange(passed, nullptr);
    if (f) f();
  }
};

}  // namespace hw::test
