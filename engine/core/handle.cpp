// The slot table behind handles: a slot's generation grows on release so stale handles miss.
#include "engine/core/handle.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace hw::handles {
namespace {
std::vector<Slot>& slots() {
  static std::vector<Slot> s(1);  // slot 0 is never used: index 0 is null
  return s;
}
std::vector<std::uint32_t>& freeList() {
  static std::vector<std::uint32_t> f;
  return f;
}
}  // namespace

HandleId allocate(void* target) {
  auto& s = slots();
  std::uint32_t index;
  if (!freeList().empty()) {
    index = freeList().back();
    freeList().pop_back();
  } else {
    index = static_cast<std::uint32_t>(s.size());
    s.push_back({});
    slotData = s.data();
    slotCount = static_cast<std::uint32_t>(s.size());
  }
  s[index].target = target;
  return {index, s[index].generation};
}

void release(HandleId id) {
  auto& s = slots();
  if (id.index == 0 || id.index >= s.size() || s[id.index].generation != id.generation) return;
  s[id.index].target = nullptr;
  ++s[id.index].generation;
  freeList().push_back(id.index);
}

void deadHandle(const char* type) {
  std::fprintf(stderr, "a dead or null handle to %s was dereferenced\n", type);
  std::abort();
}

}  // namespace hw::handles
