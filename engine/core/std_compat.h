// The C++20 library pieces that emscripten 3.1.6's libc++ 13 lacks, named once for both builds:
// its coroutines live in <experimental/coroutine>, and it has no <stop_token> (the web build
// has no threads to stop, so a token there never asks to stop).
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace hw::stdx {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace hw::stdx
#else
#include <experimental/coroutine>
namespace hw::stdx {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace hw::stdx
#endif

#if __has_include(<stop_token>)
#include <stop_token>
namespace hw::stdx {
using std::stop_token;
}  // namespace hw::stdx
#else
namespace hw::stdx {
struct stop_token {
  bool stop_requested() const noexcept { return false; }
};
}  // namespace hw::stdx
#endif
