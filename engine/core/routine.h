// Routines: C++20 coroutines that the world resumes after a wait in game or real time.
//
//   Routine retry() { while (!ready()) co_await waitRealSeconds(5); start(); }
//   world().startRoutine(this, retry());
//
// A routine runs at once up to its first wait (as a platform's coroutine start does).
#pragma once

#include <exception>
#include <utility>

#include "engine/core/std_compat.h"

namespace hw {

class Routine {
 public:
  enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame };

  struct promise_type {
    WaitKind wait = WaitKind::None;
    double seconds = 0;
    Routine get_return_object() {
      return Routine(stdx::coroutine_handle<promise_type>::from_promise(*this));
    }
    stdx::suspend_never initial_suspend() noexcept { return {}; }
    stdx::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  Routine() = default;
  explicit Routine(stdx::coroutine_handle<promise_type> h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool done() const { return !handle_ || handle_.done(); }
  WaitKind waitKind() const { return handle_ ? handle_.promise().wait : WaitKind::None; }
  double waitSeconds() const { return handle_ ? handle_.promise().seconds : 0; }
  void resume() {
    if (!done()) handle_.resume();
  }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  stdx::coroutine_handle<promise_type> handle_;
};

struct RoutineWait {
  Routine::WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(stdx::coroutine_handle<Routine::promise_type> h) const noexcept {
    h.promise().wait = kind;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};

// Waits in game time (stops while the time scale is 0).
inline RoutineWait waitSeconds(double s) {
  return {Routine::WaitKind::GameSeconds, s};
}
// Waits in real time (the simulated clock when headless).
inline RoutineWait waitRealSeconds(double s) {
  return {Routine::WaitKind::RealSeconds, s};
}
inline RoutineWait nextFrame() {
  return {Routine::WaitKind::NextFrame, 0};
}

}  // namespace hw
