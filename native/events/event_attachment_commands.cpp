// Attaching an entity to a node of another entity, and detaching it where
// it hangs at that moment.
#include "events/event_command_families.h"
#include "world/world.h"

namespace orvek {

bool run_attachment_command(EventCommandContext& c, std::uint32_t target_kind, std::uint32_t attached_kind) {
  const EventOperands& in = c.in;
  const std::uint8_t target = in.b(1);
  WorldEntity& attached = c.world.entity(attached_kind, in.b(2));
  const std::uint8_t node = in.b(3);
  if (in.b(4) == 0) {
    const std::uint8_t signs = in.b(5);
    const NJS_VECTOR offset{in.centi(6, signs, 1), in.centi(8, signs, 2), in.centi(10, signs, 4)};
    attached.linked = 1;
    attached.link_flag = 0;
    attached.parent_kind = static_cast<std::int32_t>(target_kind);
    attached.parent_index = target_kind != kEntityPlayer ? target : 0;
    attached.parent_node = node;
    attached.parent_offset = offset;
    return true;
  }
  if (attached.linked) {
    // Left where it hangs now: its place on the target's node.
    const NJS_VECTOR at = c.world.entity_point(static_cast<std::uint32_t>(attached.parent_kind),
                                               static_cast<std::uint32_t>(attached.parent_index),
                                               static_cast<std::uint32_t>(attached.parent_node), attached.parent_offset);
    attached.position = at;
  }
  attached.linked = 0;
  attached.link_flag = 1;
  return true;
}

}  // namespace orvek
