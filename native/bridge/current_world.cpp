#include "bridge/current_world.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "world/world.h"

namespace orvek {

World* current_world = nullptr;

World* served_world() {
  assert(current_world && "a world service was called while no world is current");
  return current_world;
}

void report_not_built(std::string_view routine) {
  if (!current_world) return;
  // Built on the stack: a stand-in called every tick allocates nothing once
  // its text is kept.
  static constexpr std::string_view kSuffix = ": not built yet";
  char text[160];
  const std::size_t n = std::min(routine.size(), sizeof text - kSuffix.size());
  std::memcpy(text, routine.data(), n);
  std::memcpy(text + n, kSuffix.data(), kSuffix.size());
  current_world->report(std::string_view(text, n + kSuffix.size()));
}

}  // namespace orvek
