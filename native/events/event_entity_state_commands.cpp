// Entity states an event script sets: an npc's halt switch and hit points,
// the spin speed of a room item or object, the active and hidden switches,
// node display, alpha fades and two flag bits of the player or an npc.
#include <cstdint>

#include "events/event_owner.h"
#include "events/event_vm.h"

namespace orvek {

namespace {

constexpr std::uint32_t kNotShown = 0x1000000;  // status word: the body is not shown
constexpr std::uint32_t kHalted = 0x8000;       // enemy flg: the work is halted
constexpr std::uint32_t kFinished = 0x80000000;
constexpr std::uint32_t kBodyHidden = 0x200;     // second status word: the body is hidden
constexpr std::int32_t kSettleStage = 9, kSettleRoom = 30, kSettleVariant = 2;

// Code 36: kind b1 0 the player, 1 to 3 entity (b1, b2); b3 0 switches off.
void active_switch(EventCommandContext& c) {
  const std::uint8_t kind = c.in.b(1);
  const std::uint8_t index = c.in.b(2);
  const bool off = c.in.b(3) == 0;
  World& w = c.world;
  if (kind > 3) return;
  if (kind == kEntityPlayer) {
    w.player_hidden = off ? 1 : 0;
    set_bits(*w.player_fields().stflg, kNotShown, off);
    // One room hides the player while its floor still settles: the host
    // waits two more frames there.
    if (off && w.stage == kSettleStage && w.room == kSettleRoom && w.variant == kSettleVariant) w.settle_frames = 2;
    return;
  }
  WorldEntity& e = w.entity(kind, index);
  e.inactive = off ? 1 : 0;
  if (kind != kEntityCharacter) return;
  if (!e.has_enemy_work) {
    if (off) e.work_halt = 1;
    return;
  }
  ORVEK_ENEMY_WORK& work = e.enemy_work;
  if (off) {
    work.stflg |= kNotShown;
    work.flg |= kHalted;
    e.work_halt = 1;
  } else {
    work.stflg &= ~kNotShown;
    if (!(work.flg & kFinished)) work.flg &= ~kHalted;
    e.work_halt = (work.flg & kHalted) ? 1 : 0;
  }
}

// The npc b of a flag command, when it is in the map with a work.
ORVEK_ENEMY_WORK* mapped_work(World& w, std::uint8_t npc) {
  WorldEntity* e = w.find_entity(kEntityCharacter, npc);
  return e && e->has_enemy_work ? &e->enemy_work : nullptr;
}

}  // namespace

bool run_entity_state_command(EventCommandContext& c) {
  const EventOperands& in = c.in;
  World& w = c.world;
  switch (c.command.code) {
    case 204: {
      WorldEntity& npc = w.entity(kEntityCharacter, in.b(1));
      npc.work_halt = in.b(2) != 0 ? 1 : 0;
      return true;
    }
    case 208: {
      WorldEntity& npc = w.entity(kEntityCharacter, in.b(1));
      npc.hp = in.u16(2);
      return true;
    }
    case 66:
    case 157: {
      WorldEntity& e = w.entity(c.command.code == 66 ? kEntityItem : kEntityObject, in.b(1));
      e.aspd = in.b(2);
      return true;
    }
    case 36:
      active_switch(c);
      return true;
    case 165: {
      WorldEntity& npc = w.entity(kEntityCharacter, in.b(1));
      const bool hide = in.b(2) == 0;
      npc.hidden = hide ? 1 : 0;
      if (npc.has_enemy_work) {
        set_bits(npc.work_words.stflg2, kBodyHidden, hide);
        npc.enemy_synced.hidden = npc.hidden;
      }
      return true;
    }
    case 59: {
      const std::uint8_t kind = in.b(1);
      const std::uint8_t index = in.b(2);
      const std::uint8_t node = in.b(3);
      const bool shown = in.b(4) == 0;
      if (kind > 2) return false;
      w.entity(kind, index).hidden_nodes[node] = !shown;
      return true;
    }
    case 108: {
      const std::uint8_t kind = in.b(1);
      const std::uint8_t index = in.b(2);
      if (kind != kEntityObject && kind != kEntityItem) return false;
      const std::uint8_t first = in.b(3), count = in.b(4), target = in.b(5), frames = in.b(6);
      WorldEntity& e = w.entity(kind, index);
      e.fade_active = 1;
      e.fade_first = first;
      e.fade_count = count;
      e.fade_target = target;
      e.fade_frames = frames;
      return true;
    }
    case 126: {
      const std::uint8_t which = in.b(1);
      const std::uint8_t npc = in.b(2);
      const bool on = in.b(3) == 0;
      if (which == 0) {
        if (!w.event_vm) return false;
        set_bits(w.event_vm->flags.word0(14), 0x8u, on);
        return true;
      }
      if (which != 1) return false;
      ORVEK_ENEMY_WORK* work = mapped_work(w, npc);
      if (!work) return false;
      set_bits(work->stflg, 0x8u, on);
      return true;
    }
    case 128: {
      const std::uint8_t which = in.b(1);
      const std::uint8_t npc = in.b(2);
      if (which == 0) {
        if (!w.event_vm) return false;
        w.event_vm->flags.word0(15) |= 0x2u;
        return true;
      }
      if (which != 1) return true;
      ORVEK_ENEMY_WORK* work = mapped_work(w, npc);
      if (!work) return false;
      work->flg2 |= 0x2u;
      return true;
    }
    default:
      return event_command_not_built(c);
  }
}

}  // namespace orvek
