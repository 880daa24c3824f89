// Entity states an event script sets: an npc's halt switch and hit points,
// the spin speed of a room item or object, the active and hidden switches,
// node display, alpha fades and two flag bits of the player or an npc.
#include <cstdint>
#include <stdexcept>

#include "events/event_owner.h"
#include "assets/player_asset.h"
#include "events/event_vm.h"

namespace orvek {

namespace {

constexpr std::uint32_t kNotShown = 0x1000000;  // status word: the body is not shown
constexpr std::uint32_t kHalted = 0x8000;       // enemy flg: the work is halted
constexpr std::uint32_t kFinished = 0x80000000;
constexpr std::uint32_t kBodyHidden = 0x200;     // second status word: the body is hidden
constexpr std::uint32_t kNotDisplayed = 0x1;     // second status word: the work is not displayed
constexpr std::uint32_t kWorkLive = 0x1;         // enemy flg
constexpr std::uint32_t kRoomFlagBank = 4;
constexpr std::uint32_t kPlayerLinked = 0x80;    // player flag word: the player hangs from a room object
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

// Code 32: the display switch of the player, a live enemy work or any
// other entity (b2 kind, b1 index).
void display_switch(EventCommandContext& c) {
  const std::uint8_t index = c.in.b(1), kind = c.in.b(2);
  const bool off = c.in.b(3) == 0;
  World& w = c.world;
  if (kind == kEntityPlayer) {
    w.player_entity.hidden = off ? 1 : 0;
    return;
  }
  if (kind == kEntityCharacter) {
    WorldEntity* e = w.find_entity(kEntityCharacter, index);
    if (e && e->has_enemy_work && (e->enemy_work.flg & kWorkLive)) {
      set_bits(e->work_words.stflg2, kNotDisplayed, off);
      return;
    }
  }
  w.entity(kind, index).hidden = off ? 1 : 0;
}

// Codes 79 and 132: the morph shapes of npc b2 or of the World's own player
// record (b1 0); 132 also sets the level and turns the morph on.
void morph_target(EventCommandContext& c) {
  const bool ex = c.command.code == 132;
  const std::uint8_t type = c.in.b(1);
  if (type > 1)
    throw std::runtime_error(ex ? "gkCyoutenHenkeiSetEX type outside original switch"
                                : "gkCyoutenHenkeiSet type outside original switch");
  const std::uint8_t npc = c.in.b(2), a = c.in.b(3), b = c.in.b(4);
  WorldEntity& e = type == 1 ? c.world.entity(kEntityCharacter, npc) : c.world.player_entity;
  e.morph_a = a;
  e.morph_b = b;
  if (ex) {
    e.morph_level = static_cast<float>(c.in.u16(6));
    e.morph_on = 1;
  }
}

// Codes 85 and 133: the owner's morph level by the task progress, running
// to 1000 as the task's loop ends.
bool morph_level(EventCommandContext& c) {
  const EventTaskWorld& t = c.task;
  if (!t.owner_bound) return false;
  const float start = c.command.code == 133 ? static_cast<float>(c.in.u16(2)) : 0.0f;
  const float r = event_task_progress(c.command);
  const Owner o = owner_of(c);
  if (o.kind > kEntityEffect) return false;
  WorldEntity& e = o.player() ? c.world.player_entity : o.entity();
  e.morph_on = 1;
  const float span = 1000.0f - start;
  e.morph_level = span - span * r + start;
  return true;
}

// Code 142: a room flag from bit 0x2 of an enemy's second work.
bool flag_from_second_work(EventCommandContext& c) {
  World& w = c.world;
  const std::uint8_t npc = c.in.b(1);
  const std::uint16_t flag = c.in.u16(2);
  WorldEntity* e = w.find_entity(kEntityCharacter, npc);
  if (!e || !e->has_enemy_work || !w.event_vm) return false;
  const auto* second = static_cast<const std::uint8_t*>(e->enemy_work.exp1);
  if (e->work_words.exp_kind == 1 && second && (second[0] & 0x2))
    w.event_vm->apply_flag(kRoomFlagBank, flag & 0x3FFu, 0);
  return true;
}

// A loaded room object: past the four weapon and hair works, in the map.
WorldEntity* loaded_room_object(World& w, std::uint8_t index) {
  return index >= 4 ? w.find_entity(kEntityObject, index) : nullptr;
}

// Code 111: the player hangs from a node of a room object, or lets go.
bool link_player_to_object(EventCommandContext& c) {
  const EventOperands& in = c.in;
  World& w = c.world;
  const std::uint8_t object = in.b(1), node = in.b(3);
  const bool on = in.b(4) == 0;
  const std::uint8_t signs = in.b(5);
  const NJS_VECTOR offset{in.centi(6, signs, 1), in.centi(8, signs, 2), in.centi(10, signs, 4)};
  if (!loaded_room_object(w, object)) {
    w.report("gkObjLinkSetObjPly: obwp[v0] ist kein geladenes Raumobjekt");
    return false;
  }
  PlayerObjectLink& link = w.player_model.link;
  link.lkwkp = object;
  link.lkono = node;
  link.active = on ? 1 : 0;
  link.offset = offset;
  set_bits(player_flag_word(w), kPlayerLinked, on);
  publish_player_flags(w);
  return true;
}

// Code 175: the two hand objects hang from the player's hands (nodes 9 and
// 13) or are put away where they hang; the host's hook swaps the models.
bool swap_hand_models(EventCommandContext& c) {
  World& w = c.world;
  const std::uint8_t first = c.in.b(1), second = c.in.b(2);
  const bool away = c.in.b(3) != 0;
  WorldEntity* objects[2] = {loaded_room_object(w, first), loaded_room_object(w, second)};
  if (!objects[0] || !objects[1]) {
    w.report(
        "gkPlyHandChange: obwp[v0]/obwp[v1] ist kein geladenes Raumobjekt (Waffen-/Haarwerk 0..3 oder ausserhalb "
        "rom->obj_n)");
    return false;
  }
  if (!w.player_hand_change_hook) {
    w.report("gkPlyHandChange: sys->obwp[0]/[1].mdflg ohne Waffenmodellbesitzer");
    return false;
  }
  constexpr std::int32_t kHandNodes[2] = {9, 13};
  for (int k = 0; k < 2; ++k) {
    WorldEntity& e = *objects[k];
    if (away && e.linked)
      e.position = w.entity_point(static_cast<std::uint32_t>(e.parent_kind), static_cast<std::uint32_t>(e.parent_index),
                                  static_cast<std::uint32_t>(e.parent_node), e.parent_offset);
    e.parent_kind = static_cast<std::int32_t>(kEntityPlayer);
    e.parent_index = 0;
    e.parent_node = kHandNodes[k];
    e.linked = away ? 0 : 1;
    e.link_flag = away ? 1 : 0;
    e.inactive = away ? 1 : 0;
  }
  w.player_hand_change_hook(!away);
  return true;
}

// Codes 62, 63, 143, 144 and 154: the flags of an npc's lip stream, or its
// end. Only an npc whose model has a face plays one; "model control has no
// realized model" is thrown for an npc without a model.
bool lip_stream_flags(EventCommandContext& c) {
  const std::uint32_t code = c.command.code;
  const bool by_second = code == 62 || code == 63;
  const std::uint8_t npc = by_second ? c.in.b(2) : c.in.b(1);
  const std::uint8_t value = code == 144 ? 0 : by_second ? c.in.b(3) : c.in.b(2);
  World& w = c.world;
  const RoomActor& actor = w.find_model_control(kEntityCharacter, npc);
  if (!actor.asset || !actor.asset->face) return false;
  WorldEntity& e = w.entity(kEntityCharacter, npc);
  if (code == 144) {
    e.lip_stream.clear();
    e.lip_pos = 0;
    e.face_flags &= ~0x31u;
    return true;
  }
  const std::uint32_t bit = code == 62 ? 0x1u : code == 63 ? 0x4u : code == 143 ? 0x10u : 0x2u;
  set_bits(e.face_flags, bit, value == 0);
  return true;
}

// Codes 60 and 61: npc b2 starts record b3 of the room's first lip stream
// table (60, when the record is for any npc or for the npc's identity) or
// of its second table with parameter b1 (61). Only an npc whose model has a
// face plays one.
bool start_lip_stream(EventCommandContext& c) {
  const std::uint8_t parameter = c.in.b(1), npc = c.in.b(2), n = c.in.b(3);
  World& w = c.world;
  const RoomActor& actor = w.find_model_control(kEntityCharacter, npc);
  if (!actor.asset || !actor.asset->face) return false;
  WorldEntity& e = w.entity(kEntityCharacter, npc);
  const RoomLipStreams& tables = w.room_lip_streams;
  if (c.command.code == 61) {
    e.lip_stream2_param = parameter;
    if (n < tables.second.size()) e.lip_stream2.assign(tables.second[n].begin(), tables.second[n].end());
    return true;
  }
  if (n >= tables.first.size()) return true;
  const std::int32_t identity = n < tables.first_identities.size() ? tables.first_identities[n] : 0;
  if (identity != 0 && identity != e.identity) return true;
  e.lip_stream.assign(tables.first[n].begin(), tables.first[n].end());
  e.lip_pos = 0;
  return true;
}

constexpr std::uint32_t kHeadLooking = 0x18;   // look flags: target locked and tracking
constexpr std::int32_t kLookStoredPoint = 1;    // look target kind: the stored point

// Codes 64 and 65: the player's head looks at a point (64, signs in b1) or
// stops looking (65).
bool player_head_look(EventCommandContext& c) {
  World& w = c.world;
  if (!w.player_head) {
    w.report("gkLookGsetPl: plp->exp1 ohne Kopfbesitzer");
    return false;
  }
  ORVEK_PLAYER_LOOK& head = *w.player_head;
  if (c.command.code == 65) {
    head.flags &= ~kHeadLooking;
    return true;
  }
  const std::uint8_t signs = c.in.b(1);
  head.flags |= kHeadLooking;
  head.target_kind = kLookStoredPoint;
  head.target[0] = c.in.centi(2, signs, 1);
  head.target[1] = c.in.centi(4, signs, 2);
  head.target[2] = c.in.centi(6, signs, 4);
  return true;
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
    case 32:
      display_switch(c);
      return true;
    case 79:
    case 132:
      morph_target(c);
      return true;
    case 85:
    case 133:
      return morph_level(c);
    case 142:
      return flag_from_second_work(c);
    case 111:
      return link_player_to_object(c);
    case 62:
    case 63:
    case 143:
    case 144:
    case 154:
      return lip_stream_flags(c);
    case 60:
    case 61:
      return start_lip_stream(c);
    case 64:
    case 65:
      return player_head_look(c);
    case 175:
      return swap_hand_models(c);
    default:
      return false;
  }
}

}  // namespace orvek
