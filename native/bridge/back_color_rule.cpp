#include "bridge/back_color_rule.h"

#include "world/world.h"

namespace orvek {

std::uint32_t back_color_rule(World& world, const BackColorQuery& query) {
  world.report("back_color_rule: not built yet");
  return query.default_colour;
}

}  // namespace orvek
