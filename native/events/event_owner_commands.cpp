// Binding the entity a task acts for (its owner), the owner-to-owner offset,
// the player control command, and the commands a task forwards to an enemy
// or hands to the host.
#include <cstdint>
#include <stdexcept>

#include "assets/asset_view.h"
#include "events/event_operands.h"

#include "events/event_owner.h"

namespace orvek {

namespace {

constexpr std::uint32_t kEventControlMode = 7;   // the player's first mode byte under event control
constexpr std::uint32_t kEventControlFlag = 0x10000;
constexpr std::int32_t kStandMotion = 42;

// Puts the player under event control: its first mode byte 7 and bit
// 0x10000 in its flag and status words; with `reset` also its third mode
// byte 0, the standing motion and bit 0x80 of its status word cleared.
void player_event_control(World& world, bool reset) {
  world.player_control[0] = kEventControlMode;
  const WallCheckContext body = world.player_fields();
  if (reset) {
    world.player_control[2] = 0;
    world.player_turn.flag = 0;
    if (world.player_motion) *world.player_motion = kStandMotion;
    *body.stflg &= ~0x80u;
  }
  *body.flg |= kEventControlFlag;
  *body.stflg |= kEventControlFlag;
  publish_player_flags(world);
}

// Codes 101 and 181: kind b1, index b2, node b3 on `record`.
bool bind_owner(EventCommandContext& c, EventTaskWorld& record) {
  const std::uint8_t kind = c.in.b(1);
  const std::uint8_t index = c.in.b(2);
  const std::uint8_t node = c.in.b(3);
  if (kind > kEntityEffect) return false;
  record.owner_kind = kind;
  record.owner_index = kind != kEntityPlayer ? index : 0;
  record.owner_node = kind == kEntityCharacter || kind == kEntityObject ? node : 0;
  record.owner_bound = 1;
  World& w = c.world;
  if (kind == kEntityPlayer) {
    w.player_scripted = 1;
    player_event_control(w, true);
  } else if (kind == kEntityCharacter) {
    if (const WorldEntity* e = w.find_entity(kEntityCharacter, index); e && e->has_enemy_work) {
      record.saved_mtn_md = e->enemy_work.mtn_md;
      record.saved_flags = static_cast<std::int32_t>(e->work_words.stflg2);
      record.saved_mtn_aux = e->work_words.mtn_aux;
    }
  }
  return true;
}

// Code 104: b1 2 binds room object b4 (node b5) to task b3; 1 makes npc b2
// this task's owner, keeping its node; 0 the player.
bool bind_owner_of_task(EventCommandContext& c) {
  const std::uint8_t kind = c.in.b(1);
  if (kind > 2) return false;
  if (kind == 2) {
    EventTaskWorld& record = c.world.task_worlds.at(c.in.b(3));
    record.owner_kind = static_cast<std::int32_t>(kEntityObject);
    record.owner_index = c.in.b(4);
    record.owner_node = c.in.b(5);
    record.owner_bound = 1;
    return true;
  }
  EventTaskWorld& t = c.task;
  if (kind == 1) {
    t.owner_kind = static_cast<std::int32_t>(kEntityCharacter);
    t.owner_index = c.in.b(2);
    t.owner_bound = 1;
    return true;
  }
  t.owner_kind = static_cast<std::int32_t>(kEntityPlayer);
  t.owner_index = 0;
  t.owner_node = 0;
  t.owner_bound = 1;
  c.world.player_scripted = 1;
  player_event_control(c.world, false);
  return true;
}

// Code 102: b1 1 clears the reset value; b1 20 moves this task's owner in x
// and z by the root node position of task b2's owner.
bool owner_offset(EventCommandContext& c) {
  const std::uint8_t operation = c.in.b(1);
  if (operation == 1) {
    c.task.reset_value = 0;
    return true;
  }
  if (operation != 20) return false;
  const EventTaskWorld& other = c.world.task_worlds.at(c.in.b(2));
  const std::uint32_t kind = static_cast<std::uint32_t>(other.owner_kind);
  const std::uint32_t index = static_cast<std::uint32_t>(other.owner_index);
  const ModelPose root = c.world.model_control(kind, index, c.world.model_control_node(kind, index, 0));
  const Owner o = owner_of(c);
  NJS_VECTOR p = owner_position(o);
  p.x += root.position[0];
  p.z += root.position[2];
  store_owner_position(o, p);
  return true;
}

constexpr std::uint32_t kWorkHeldFlags = 0x210000;  // flg: held by an event and its motion
constexpr std::uint32_t kWorkSolid = 0x10;
constexpr std::uint32_t kEventHeld = 0x10000;       // stflg (works: the word after flg)

// Selector 131: the per-tick player control takes a scripted request; the
// request counts as changed unless the same mode (other than 1) is active.
bool control_request(EventCommandContext& c) {
  const std::uint8_t mode = c.in.b(2), value = c.in.b(3);
  const Owner o = owner_of(c);
  if (!o.player()) return false;
  World& w = c.world;
  PlayerControlRequest& r = w.player_control_request;
  const bool changed = !(r.active && r.mode == mode && mode != 1);
  r = {1, value, mode, static_cast<std::uint8_t>(changed ? 1 : 0)};
  // The value is also the event motion the world's own event motion step
  // plays (as the player control's event motions take it as their number).
  w.player_exchange.event_motion.motion = value;
  w.player_control[0] = kEventControlMode;
  w.player_control[1] = value;
  w.player_control[2] = mode;
  if (changed) w.player_control[3] = 0;
  w.player_scripted = 0;
  w.player_motion_request = {};
  return true;
}

// Selector 128: the owner leaves event control.
bool release_owner(EventCommandContext& c) {
  const Owner o = owner_of(c);
  World& w = c.world;
  if (o.player()) {
    w.player_control_request.active = 0;
    w.player_motion_request = {};
    w.player_turn.flag = 0;
    w.player_motion_rate = 0x10000;
    set_player_mode_word(w, 1);
    std::uint32_t& flags = player_flag_word(w);
    flags = (flags | kWorkSolid) & ~kWorkHeldFlags;
    *w.player_fields().stflg &= ~kEventHeld;
    publish_player_flags(w);
    w.player_scripted = 0;
    if (w.player_motion) *w.player_motion = kStandMotion;
    if (w.player_motion_clock) *w.player_motion_clock = 0;
    return true;
  }
  if (EffectSprite* s = o.effect()) {
    s->flg = (s->flg & ~kWorkHeldFlags) | kWorkSolid;
    s->mode0 = 1;
    s->mode1 = s->mode2 = s->mode3 = 0;
    s->ct0 = s->ct1 = s->ct2 = 0;
    s->flg2 &= ~kEventHeld;
    return true;
  }
  ORVEK_ENEMY_WORK* work = o.work();
  if (!work) return false;
  work->flg = (work->flg & ~kWorkHeldFlags) | kWorkSolid;
  work->mode0 = 1;
  work->mode1 = work->mode2 = work->mode3 = 0;
  work->stflg &= ~kEventHeld;
  o.entity().event_motion = 0;
  return true;
}

// Selector 7: a place for the owner; the host also takes its x and z for the
// player's work.
void place_owner(EventCommandContext& c) {
  const EventTaskWorld& t = c.task;
  const NJS_VECTOR p{c.in.centi(2, t.pos_sign[0] != 0), c.in.centi(4, t.pos_sign[1] != 0),
                     c.in.centi(6, t.pos_sign[2] != 0)};
  World& w = c.world;
  w.pexp_float_list.emplace_back(72, p.x);
  w.pexp_float_list.emplace_back(80, p.z);
  const Owner o = owner_of(c);
  if (o.player()) {
    store_owner_position(o, p);
    w.player_state.position = p;
    w.player_state.safe = p;
    w.player_cells.floor = w.floor_level(p);
    return;
  }
  w.player_state.position.x = p.x;
  w.player_state.position.z = p.z;
  if (o.kind > kEntityEffect) return;
  copy_to_effect(o, p);
  if (EffectSprite* s = o.effect()) s->flr_no = w.floor_level(p);
  o.entity().position = p;
}

constexpr std::uint32_t kHeadLookBits = 0x1e0;  // head flags: the head follows its look angles
constexpr std::uint32_t kHeadFreeBits = 0x1fc;  // head flags cleared before a look is set
constexpr std::uint32_t kHeadTurnBits = 0x14;   // head flags: the head turns on its own

// Selectors 129, 130 and 142 on the player's head record (false without
// one): 130 ends the head's mode, 142 puts it back to its look bits, 129
// sets its four angles, its mode byte (b11) and clears its target unless
// b11 keeps it (bit 0).
bool aim_player_head(EventCommandContext& c, std::uint8_t selector) {
  if (!c.world.player_head) return false;
  ORVEK_PLAYER_LOOK& head = *c.world.player_head;
  if (selector == 130) {
    head.look_mode = 0;
    return true;
  }
  if (selector == 142) {
    head.flags = (head.flags & ~kHeadFreeBits) | kHeadLookBits;
    return true;
  }
  // The four angle words are the scripted look's two targets and two speeds;
  // the 64-bit target word is the target kind, index and node.
  head.scripted_speed[0] = event_degrees(c.in.b(8)) >> 1;
  head.scripted_speed[1] = event_degrees(c.in.b(9)) >> 1;
  const std::uint8_t mode = c.in.b(11);
  head.look_mode = mode;
  if (!(mode & 0x1)) {
    head.target_kind = 0;
    head.target_index = 0;
    head.target_node = 0;
  }
  const std::int32_t first = event_degrees((c.in.u16(2) >> 1) & 0x7fff);
  const std::int32_t second = event_degrees((c.in.u16(4) >> 1) & 0x7fff);
  head.scripted_target[0] = mode & 0x40 ? -first : first;
  head.scripted_target[1] = mode & 0x20 ? -second : second;
  return true;
}

// The room's position table: its count at room header byte 164 and its
// offset at byte 36, 16-byte entries of x, y, z and a 32-bit angle.
constexpr std::uint64_t kRoomPositionCount = 164;
constexpr std::uint64_t kRoomPositionTable = 36;
constexpr std::uint64_t kRoomPositionBytes = 16;

// Selector 137: the bound player stands at entry b2 of the room's position
// table, turned by its angle, under a fresh control request of mode 1.
bool place_player_at_room_position(EventCommandContext& c) {
  const EventTaskWorld& t = c.task;
  if (!t.owner_bound || t.owner_kind != static_cast<std::int32_t>(kEntityPlayer)) return false;
  World& w = c.world;
  const std::uint8_t n = c.in.b(2);
  const AssetView room(w.room_bytes);
  const std::uint64_t header = w.room_header_offset;
  const bool has_header = room.size >= header && room.size - header >= kRoomPositionCount + 4;
  if (!has_header || n >= room.u32(header + kRoomPositionCount))
    throw std::runtime_error("Player_controll 137 POS outside room table");
  const std::uint64_t at = room.u32(header + kRoomPositionTable) + kRoomPositionBytes * n;
  room.check(at, kRoomPositionBytes);
  const NJS_VECTOR p{room.f32(at), room.f32(at + 4), room.f32(at + 8)};
  const std::uint32_t angle = room.u32(at + 12);
  const std::int32_t floor = w.floor_level(p);
  if (floor != w.player_cells.floor) w.player_state.previous_floor = w.player_cells.floor;
  w.player_cells.floor = floor;
  store_owner_position(Owner{w, c.task, kEntityPlayer, 0}, p);
  if (w.player_pose) w.player_pose->word = angle;
  set_player_mode_word(w, 0x10007);
  w.player_control_request = {1, 0, 1, 1};
  w.player_scripted = 0;
  w.player_motion_request = {};
  return true;
}

// Code 100: the player control selectors.
bool player_control(EventCommandContext& c) {
  const std::uint8_t selector = c.in.b(1);
  EventTaskWorld& t = c.task;
  switch (selector) {
    case 0:
      return true;
    case 131:
      return control_request(c);
    case 128:
      return release_owner(c);
    case 139:
      c.world.player_control_request.active = 0;
      c.world.player_motion_request = {};
      return false;
    case 7:
      place_owner(c);
      return true;
    case 12:
    case 13: {
      std::array<std::int32_t, 3>& signs = selector == 12 ? t.pos_sign : t.ang_sign;
      for (int k = 0; k < 3; ++k) signs[k] = c.in.b(2 + k);
      return true;
    }
    case 52:
      return c.world.stand_player_motion();
    case 129:
    case 130:
    case 142:
      return owner_of(c).player() && aim_player_head(c, selector);
    case 137:
      return place_player_at_room_position(c);
    case 150: {
      if (!c.world.player_head) return false;
      std::uint32_t& flags = c.world.player_head->flags;
      flags = c.in.b(2) != 0 ? flags | kHeadTurnBits : (flags | kHeadLookBits) & ~kHeadTurnBits;
      return true;
    }
    default:
      return false;
  }
}

// Code 125: the player stands where npc b1's root is, on floor height b2,
// facing away from the npc's turned body.
bool place_player_at_enemy(EventCommandContext& c) {
  const std::uint8_t npc = c.in.b(1), floor = c.in.b(2);
  World& w = c.world;
  if (floor > 30) throw std::runtime_error("gkMotionPosSetEnePly grand floor outside table");
  if (!w.find_entity(kEntityCharacter, npc)) return false;
  const EntityMatrix root = w.entity_matrix(kEntityCharacter, npc, 0, 0);
  if (!root.valid) return false;
  const ModelPose control0 = w.model_control_at(kEntityCharacter, npc, 0);
  std::uint16_t a = static_cast<std::uint16_t>(control0.angle[1]);
  for (std::uint32_t k = 1; k <= 4; ++k)
    a = static_cast<std::uint16_t>(a - static_cast<std::uint16_t>(w.model_control_at(kEntityCharacter, npc, k).angle[1]));
  const NJS_VECTOR p{root.matrix.m[12], w.floor_heights[floor], root.matrix.m[14]};
  const Owner player{w, c.task, kEntityPlayer, 0};
  store_owner_position(player, p);
  w.player_state.position = p;
  w.player_state.safe = p;
  w.player_cells.floor = w.floor_level(p);
  if (w.player_pose)
    w.player_pose->word = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(a - 0x8000)));
  if (w.player_asset) {
    WorldEntity& e = w.entity(kEntityPlayer, 0);
    ModelNodeOverride& root_override = e.node_overrides[0];
    root_override.angle[0] = control0.angle[0];
    root_override.angle[1] = 0;
    root_override.angle[2] = control0.angle[2];
    root_override.use_angle = true;
    e.model_matrix_valid = 0;
  }
  return true;
}

}  // namespace

bool run_owner_command(EventCommandContext& c) {
  const EventOperands& in = c.in;
  switch (c.command.code) {
    case 101:
      return bind_owner(c, c.task);
    case 181:
      return bind_owner(c, c.world.task_worlds[0]);
    case 104:
      return bind_owner_of_task(c);
    case 102:
      return owner_offset(c);
    case 100:
      return player_control(c);
    case 152: {
      const std::uint8_t enemy = in.b(1);
      const std::uint8_t signs = in.b(2);
      const bool relative = in.b(3) != 0;
      NJS_VECTOR point{in.centi(4, signs, 1), in.centi(6, signs, 2), in.centi(8, signs, 4)};
      return c.world.event_move_enemy(enemy, point, relative, in.b(10));
    }
    case 195:
      return c.world.set_enemy_words(in.b(1), in.b(2), in.b(3));
    case 159:
      c.world.queue_host_request(2, in.b(1));
      return true;
    case 125:
      return place_player_at_enemy(c);
    case 158:
      c.world.host_value_request = in.b(1) == 0 ? 1 : 0;
      return true;
    default:
      return false;
  }
}

}  // namespace orvek
