// Event scripts starting effects by id, clearing and stopping them, and
// editing one effect slot: shown or hidden, its counter, type, scale and
// link offset.
#include <cstdint>
#include <stdexcept>

#include "effects/effect_request.h"
#include "events/event_owner.h"

namespace orvek {

namespace {

constexpr std::uint32_t kEffectHidden = 0x1000000;  // the effect's status word: not drawn

// The slot of codes that edit one: b1, inside eff[].
EffectSlot& script_effect(World& w, std::uint8_t slot) {
  if (slot >= w.eff.size()) throw std::runtime_error("script effect outside original room table");
  return w.eff[slot];
}

NJS_VECTOR signed_centi(const EventOperands& in, std::uint8_t signs, std::size_t at) {
  return {in.centi(at, signs, 1), in.centi(at + 2, signs, 2), in.centi(at + 4, signs, 4)};
}

}  // namespace

bool run_effect_command(EventCommandContext& c) {
  const EventOperands& in = c.in;
  World& w = c.world;
  switch (c.command.code) {
    case 44: {
      EF request;
      init_ef(request);
      request.id = in.u16(2);
      // A full table or an effect without its routine is the world's to report.
      w.set_effect(request, 0, 0);
      return true;
    }
    case 107:
      w.clear_effect_works();
      return true;
    case 202:
      w.stop_room_effects();
      return true;
    case 67: {
      EffectSlot& slot = script_effect(w, in.b(1));
      const bool hide = in.b(2) == 0;
      slot.slot_tail[kSlotHiddenByte] = hide ? 1 : 0;
      set_bits(slot.sprite.flags_b, kEffectHidden, hide);
      return true;
    }
    case 145: {
      EffectSlot& slot = script_effect(w, in.b(1));
      slot.sprite.ct0 = in.b(2);
      return true;
    }
    case 173: {
      const std::uint8_t index = in.b(1);
      EffectSlot& slot = script_effect(w, index);
      const std::uint8_t type = in.b(2);
      slot.sprite.type = type;
      w.entity(kEntityEffect, index).variant = type;
      return true;
    }
    case 209:
    case 210: {
      EffectSlot& slot = script_effect(w, in.b(1));
      const NJS_VECTOR v = signed_centi(in, in.b(3), 4);
      const float values[3] = {v.x, v.y, v.z};
      for (int k = 0; k < 3; ++k) {
        if (c.command.code == 209) {
          slot.slot_scale[k] = values[k];
          slot.sprite.scale[k] = values[k];
          slot.sprite.base_scale[k] = values[k];
        } else {
          slot.link_offset[k] = values[k];
          slot.sprite.lo[k] = values[k];
        }
      }
      return true;
    }
    default:
      return event_command_not_built(c);
  }
}

}  // namespace orvek
