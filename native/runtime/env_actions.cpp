/*
 * Turns the event interpreter's areas and the world's push block walls into one entry list, picks
 * a stairs or ledge action from what lies in front of the player, and feeds the running action
 * until it ends. Areas come first in the list, so an index below their number is also an area
 * index and can carry the in-use bit; push block entries cannot. The player's flag words travel
 * through the action state: copied in before a begin or a step, copied out after it. A start sets
 * the world's handoff marks, and the step that reports the end clears them and releases the entry.
 */
#include "runtime/env_actions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "assets/njmath.h"
#include "assets/player_asset.h"
#include "events/event_flags.h"
#include "player/control_actions.h"
#include "player/env_action.h"
#include "runtime/camera_check.h"
#include "runtime/host.h"
#include "runtime/player_callbacks.h"
#include "runtime/room_load.h"
#include "world/world.h"

namespace orvek {

namespace {

// The flag word carried as status_flags. Its bit 0x4 is cleared when an action ends, and also when
// a deferred command starts one.
constexpr std::uint32_t kBank5 = 5;
constexpr std::uint32_t kEnvCommand = 164;
// cb_flg: the player stands at an environment entry.
constexpr std::uint32_t kAtEnvEntry = 0x100;
// stflg: no stairs (0x10), no ledges (0x20); ledges may be stepped off (0x20000).
constexpr std::uint32_t kNoStairs = 0x10, kNoLedges = 0x20, kLedgeDrop = 0x20000;
// Actions.
constexpr std::int32_t kStairsUp = 14, kStairsDown = 15, kLedgeUp = 16, kLedgeDown = 17;
// Added to a stairs action when the entry has the variant bit: 14 becomes 20 and 15 becomes 21.
constexpr std::int32_t kVariantStep = 6;

// The variable's presence alone counts, so even an empty value turns the trace on.
bool stair_trace() { return std::getenv("ORVEK_STAIR_TRACE") != nullptr; }

// The height handed to the wall search of both ledge probes.
float body_height(const Host& host) { return host.item_work.player != 0 ? 17.5f : 16.5f; }

// Borders count as inside, and a positive margin shrinks the box on all four sides: x0 = 10, width
// = 4 and margin = 1 accept x from 11 to 13. A box narrower than twice the margin accepts nothing.
bool inside(const EnvEntry& e, float x, float z, float margin) {
  return e.x0 + margin <= x && x <= e.x0 + e.width - margin && e.z0 + margin <= z && z <= e.z0 + e.depth - margin;
}

// The area block of an entry: its bytes, attribute and box, with the spare
// byte as the direction and the height steps as the step code.
EnvActionEntry action_entry(const EnvEntry& e) {
  EnvActionEntry out;
  out.flags = e.flags;
  out.type = e.type;
  // The block's floor is one byte, so a value outside 0 to 255 would keep its low eight bits.
  out.floor = static_cast<std::uint8_t>(e.floor);
  out.attribute = e.attribute;
  out.x0 = e.x0;
  out.top = e.heights[0];
  out.z0 = e.z0;
  out.width = e.width;
  out.height = e.heights[1];
  out.depth = e.depth;
  out.prm0 = e.prm0;
  out.direction = e.spare;
  out.step_code = e.height_steps;
  out.partner = e.partner;
  return out;
}

// The action state takes the player's flag words before the routine runs
// and gives them back after it.
void copy_flags_in(Host& host) {
  EventFlags& f = host.event_vm->flags;
  EnvActionState& s = host.env_action;
  s.stflg = f.word0(kPlayerStFlg);
  s.flg = f.word0(kPlayerFlg);
  s.status_flags = f.word0(kBank5);
  // Reduces the player option to 0..3, counted from 10: 10 gives 0, 13 gives 3, and 0 wraps round
  // to 2.
  s.character = (host.options.player - 10) & 3;
}

// Writes back the three flag words; the character is input for the routine and has no flag word to
// return to. Like copy_flags_in, it needs an interpreter, which the callers test for.
void copy_flags_out(Host& host) {
  EventFlags& f = host.event_vm->flags;
  const EnvActionState& s = host.env_action;
  f.word0(kPlayerStFlg) = s.stflg;
  f.word0(kPlayerFlg) = s.flg;
  f.word0(kBank5) = s.status_flags;
}

// Publishes the state's flags to the world and raises action_mirror. The last step of an action
// lowers that mark again, so it has to do so after calling this.
void mirror_action_flags(Host& host) {
  PlayerHandoff& w = host.world->handoff;
  w.action_flags[0] = host.env_action.stflg;
  w.action_flags[1] = host.env_action.flg;
  w.action_mirror = 1;
}

// Starts `action` from `entry` (all zero for none) at the placement.
void begin_action(Host& host, const EnvEntry* entry, std::int32_t action, std::int32_t floor, bool clear_status) {
  // Callers have already checked the world and the interpreter. The flags must be copied in before
  // env_action_begin and out after it, otherwise the routine would start from old flags or its
  // changes would be lost.
  World& world = *host.world;
  const SceneSpawn& p = host.player_spawn;
  copy_flags_in(host);
  const EnvActionEntry area = entry ? action_entry(*entry) : EnvActionEntry{};
  env_action_begin(&host.env_action, &area, action, p.x, p.y, p.z, spawn_angle(p), floor,
                   host.player_control.words.env_param_a, host.player_control.words.env_param_b);
  // Cleared in the state before the copy out; later, bank 5 would already have received the bit as
  // the state held it.
  if (clear_status) host.env_action.status_flags &= ~0x4u;
  copy_flags_out(host);
  mirror_action_flags(host);
  // Stays 1 until env_action_host_step sees the routine report its end.
  world.handoff.env_action = 1;
  host.player_control.player_moved = false;
}

// ---- Callbacks of the action step; the context is the host ----

Host& host_of(void* context) { return *static_cast<Host*>(context); }

// A missing asset or a motion the asset lacks counts as zero frames.
std::uint32_t cb_motion_frames(void* context, std::uint32_t motion) {
  const Host& host = host_of(context);
  return host.player_asset && host.player_asset->has_motion(motion) ? host.player_asset->motion_frames(motion) : 0;
}

bool cb_motion_frame_position(void* context, std::uint32_t motion, std::int32_t frame, NJS_VECTOR* out) {
  return player_cb_motion_frame_position(context, motion, frame, out) != 0;
}

// Answers from the matrices copied at the start of the tick, not from the world's current ones.
// The position is the matrix's translation, elements 12 to 14.
NJS_VECTOR cb_node_position_copy(void* context, std::int32_t node) {
  const Host& host = host_of(context);
  const std::vector<BoneMatrix>& nodes = host.env_node_copy;
  // A node outside the copy, or an empty copy, yields the player's own position.
  if (node < 0 || static_cast<std::size_t>(node) >= nodes.size())
    return {host.player_spawn.x, host.player_spawn.y, host.player_spawn.z};
  const BoneMatrix& m = nodes[static_cast<std::size_t>(node)];
  return {m.m[12], m.m[13], m.m[14]};
}

// Passes the blend count on and then counts it down in place: with 3, the world gets 3 and the
// caller gets 2 back. Zero stays zero; a negative count reaches the world as 0 and is returned
// unchanged. The countdown runs even without a world.
std::int32_t cb_set_motion(void* context, std::uint32_t motion, std::int32_t frame, std::uint32_t mode,
                           std::int32_t* blend, std::int32_t interpolation) {
  Host& host = host_of(context);
  std::int32_t count = blend ? *blend : 0;
  if (host.world)
    host.world->set_player_motion(motion, frame, mode, static_cast<std::uint32_t>(std::max(count, 0)), interpolation);
  if (count > 0) --count;
  if (blend) *blend = count;
  return count;
}

std::uint32_t cb_floor_attribute(void* context, std::int32_t level, float x, float z, bool first_match) {
  const Host& host = host_of(context);
  return host.world ? host.world->floor_attribute_at(level, x, z, first_match) : 0;
}

void cb_motion_sound(void* context, std::int32_t se, std::int32_t kind, bool on) {
  player_cb_motion_sound(context, se, kind, on, &host_of(context).env_sound_failure);
}

// Writes the height through value just when water was found; otherwise the caller's number stays
// as it was.
bool cb_check_water(void* context, const NJS_VECTOR* point, float* value) {
  const Host& host = host_of(context);
  float top = 0;
  const bool water = host.world && point && host.world->check_water(*point, top);
  if (water && value) *value = top;
  return water;
}

void cb_set_effect(void* context, const void* request) {
  player_cb_set_effect(context, static_cast<const EF*>(request), &host_of(context).env_sound_failure);
}

void cb_vibrate(void* context, std::int32_t channel, std::int32_t pattern) {
  Host& host = host_of(context);
  host.env_vibration = {channel, pattern};
  StartVibrationEx(host.vibration, channel, pattern);
}

// Does nothing while current_env_entry is negative, as it is for an action begun from a push block
// or a ledge entry.
void cb_env_entry_flag(void* context, bool in_use) {
  Host& host = host_of(context);
  if (host.current_env_entry >= 0) set_env_entry_in_use(host, host.current_env_entry, in_use);
}

void cb_mark_flags(void* context) { player_flags_mark_1e0(&host_of(context).extra_state.flags); }

// The action supplies a height and no place, so x and z go in as zero.
std::int32_t cb_floor_level(void* context, float y) {
  const Host& host = host_of(context);
  return host.world ? host.world->floor_level({0.0f, y, 0.0f}) : 0;
}

}  // namespace

// Every area becomes an entry, whatever its kind or flags. Skipping one would shift the indexes
// that deferred commands, current_env_entry and set_env_entry_in_use rely on.
std::vector<EnvEntry> env_entries(Host& host) {
  std::vector<EnvEntry> out;
  // The room's entries are its interaction areas: the shape byte is the
  // entry type, the floor byte its floor, the parameter bytes prm0, the
  // height steps, the spare byte and the partner.
  if (host.event_vm) {
    out.reserve(host.event_vm->areas.size());
    for (const EventArea& a : host.event_vm->areas) {
      EnvEntry e;
      e.flags = static_cast<std::uint8_t>(a.flags);
      e.type = static_cast<std::uint8_t>(a.kind);
      e.attribute = a.attr;
      e.floor = a.match;
      e.x0 = a.x0;
      e.z0 = a.z0;
      e.width = a.size_x;
      e.depth = a.size_z;
      e.heights[0] = a.y0;
      e.heights[1] = a.size_y;
      e.prm0 = static_cast<std::uint8_t>(a.param[0]);
      e.height_steps = static_cast<std::uint8_t>(a.param[1]);
      e.spare = static_cast<std::uint8_t>(a.param[2]);
      e.partner = static_cast<std::uint8_t>(a.param[3]);
      out.push_back(e);
    }
  }
  // Without a world the list ends with the room's own entries.
  if (!host.world) return out;
  // The four tags fill the same fields as an area's four parameters, so later code treats both
  // sources alike.
  for (const CompactWall& w : host.world->push_block_walls()) {
    EnvEntry e;
    e.flags = w.flags;
    e.type = w.shape;
    e.attribute = w.attribute;
    e.floor = w.floor;
    e.x0 = w.x;
    e.z0 = w.z;
    e.width = w.width;
    e.depth = w.depth;
    e.heights[0] = w.y;
    e.heights[1] = w.height;
    e.prm0 = w.tags[0];
    e.height_steps = w.tags[1];
    e.spare = w.tags[2];
    e.partner = w.tags[3];
    out.push_back(e);
  }
  return out;
}

// The bit is a plain mark, not a count: one clear undoes any number of sets. try_start_env_action
// refuses stairs that carry it, so marking the partner too closes both ends while one is in use.
void set_env_entry_in_use(Host& host, std::int32_t entry, bool in_use) {
  if (!host.event_vm || entry < 0) return;
  std::vector<EventArea>& entries = host.event_vm->areas;
  const auto count = static_cast<std::int64_t>(entries.size());
  if (entry >= count) return;
  // The range test is needed because a partner index can fall outside the list, such as -1 for the
  // neighbour before entry 0.
  auto mark = [&](std::int64_t i) {
    if (i < 0 || i >= count) return;
    std::uint32_t& a = entries[static_cast<std::size_t>(i)].attr;
    a = in_use ? (a | kEnvEntryInUse) : (a & ~kEnvEntryInUse);
  };
  const EventArea& e = entries[static_cast<std::size_t>(entry)];
  const std::uint32_t partner_byte = e.param[3] & 0xFF, prm0 = e.param[0] & 0xFF;
  // A partner byte other than the neighbour value is itself the index. With the neighbour value,
  // prm0 picks the side: entry 4 with prm0 = 0 pairs with 5, and entry 5 with prm0 = 1 pairs with
  // 4.
  const std::int64_t partner = partner_byte != kEnvEntryNeighbour ? std::int64_t(partner_byte)
                               : prm0 == 0                       ? entry + 1
                                                                 : entry - 1;
  mark(entry);
  mark(partner);
}

// Goes through the entries in list order until one decides, then tries the step down off an edge.
// A stairs entry or a ledge with prm0 = 0 decides even when it refuses, so a refusal also rules
// out the later entries and the step down.
bool try_start_env_action(Host& host) {
  if (!host.player_asset || !host.world || !host.event_vm || host.env_action.active != 0) return false;
  World& world = *host.world;
  EventFlags& f = host.event_vm->flags;
  const SceneSpawn& p = host.player_spawn;
  // Starts as the player's floor; stairs going down replace it with the floor they lead to.
  std::int32_t floor = world.player_cells.floor;
  const std::vector<EnvEntry> entries = env_entries(host);
  const std::size_t room_entries = host.event_vm->areas.size();
  const std::int32_t angle = spawn_angle(p);
  const float s = angle_sin(angle), c = angle_cos(angle);
  const std::uint32_t stflg = f.word0(kPlayerStFlg);
  // The bit describes this check alone and is set again below when an entry matches.
  f.word0(kCbFlg) &= ~kAtEnvEntry;
  const bool trace = stair_trace();
  if (trace)
    std::fprintf(stderr, "STAIR floor=%d pos=(%.1f,%.1f,%.1f) yaw=%d stflg=%#x flg=%#x\n", floor, p.x, p.y, p.z, angle,
                 stflg, f.word0(kPlayerFlg));

  // The quarter turn the player faces, for the ledge probes.
  const std::int32_t quarter = (angle + 0x2000) & 0xC000;
  // The angle is rounded to the nearest quarter of a 0x10000 turn: 0x3000 gives 0x4000, and 0xE000
  // wraps to 0. Ledge probes thus run along an axis even when the player stands slightly askew.
  const float qs = angle_sin(quarter), qc = angle_cos(quarter);
  std::int32_t action = 0;
  std::int64_t matched = -1;
  bool danf = false;     // a ledge marked for stepping down stood in front
  bool decided = false;  // an entry decided the check (with or without an action)
  for (std::size_t i = 0; i < entries.size() && !decided; ++i) {
    const EnvEntry& e = entries[i];
    // An entry takes part if bit 0 of its flags is set and it is a stairs or ledge type.
    if (!(e.flags & 0x1) || (e.type != kEnvEntryStairs && e.type != kEnvEntryLedge)) continue;
    // The probe lies this far ahead of the player, so stairs need near contact while a ledge is
    // noticed from further off. Forward is minus sine and minus cosine.
    const float reach = e.type == kEnvEntryStairs ? 0.75f : 4.5f;
    const float px = p.x - reach * s, pz = p.z - reach * c;
    const bool in = inside(e, px, pz, 0.0f);
    if (trace)
      std::fprintf(stderr, "  etc[%zu] type=%u floor=%d attr=%#x prm0=%u inside=%d probe=(%.1f,%.1f)\n", i,
                   unsigned{e.type}, e.floor, e.attribute, unsigned{e.prm0}, in ? 1 : 0, px, pz);
    if (e.floor != floor || !in) continue;
    // Set before the refusal tests, so the bit and the matched index also report an entry that
    // starts no action.
    f.word0(kCbFlg) |= kAtEnvEntry;
    host.event_vm->matched_env_entry = static_cast<std::int32_t>(i);
    if (e.type == kEnvEntryStairs) {
      decided = true;
      if ((stflg & kNoStairs) || (e.attribute & kEnvEntryInUse)) break;
      const bool variant = (e.attribute & kEnvEntryVariant) != 0;
      // A nonzero prm0 means the way down. The target floor is looked up two units lower per
      // height step: 6 steps from y = 30 ask for the level at 18. The way up keeps the current
      // floor.
      if (e.prm0) {
        floor = world.floor_level({p.x, p.y - e.height_steps * 2.0f, p.z});
        action = variant ? kStairsDown + kVariantStep : kStairsDown;
      } else {
        action = variant ? kStairsUp + kVariantStep : kStairsUp;
      }
      matched = static_cast<std::int64_t>(i);
      // A push block entry has no area to mark, so the index is set to -1 and nothing is released
      // at the end.
      if (i < room_entries) {
        host.current_env_entry = static_cast<std::int32_t>(i);
        set_env_entry_in_use(host, host.current_env_entry, true);
      } else {
        host.current_env_entry = -1;
      }
      break;
    }
    // A ledge.
    if (stflg & kNoLedges) continue;
    // Such a ledge starts nothing itself. It holds back the step down after the loop, while the
    // search goes on to the entries behind it.
    if (e.prm0) {
      danf = true;
      continue;
    }
    decided = true;
    // A stricter second test along the quarter turn: the point 6 units ahead must lie at least 1
    // unit within the box.
    if (!inside(e, p.x - 6.0f * qs, p.z - 6.0f * qc, 1.0f)) break;
    const WallHit hit = world.find_wall_hit({p.x - 5.5f * qs, p.y + 9.1f, p.z - 5.5f * qc}, f.word0(kPlayerFlg), 3.5f,
                                            body_height(host));
    // A wall above the ledge blocks the climb unless its attribute has bit 0x4; no wall at all
    // leaves the way free.
    if (hit.valid && !(hit.wall.attribute & 0x4)) break;
    action = kLedgeUp;
    matched = static_cast<std::int64_t>(i);
    // Ledges are not marked in use, even those from the room's areas.
    host.current_env_entry = -1;
  }
  // No entry decided: stepping down off an edge in front, unless a ledge
  // marked for that stood there.
  if (!decided && !(stflg & kNoLedges) && (stflg & kLedgeDrop) && !danf) {
    // Looks for a wall below the player's height in front, 8.9 down and 6.5 ahead. The rule is
    // that of the climb: no wall, or one with bit 0x4, allows the step.
    const WallHit hit = world.find_wall_hit({p.x - 6.5f * qs, p.y - 8.9f, p.z - 6.5f * qc}, f.word0(kPlayerFlg), 3.5f,
                                            body_height(host));
    if (!hit.valid || (hit.wall.attribute & 0x4)) action = kLedgeDown;
  }
  if (trace)
    std::fprintf(stderr, "  -> action=%d matched=%d danf=%d\n", action, static_cast<int>(matched), danf ? 1 : 0);
  if (action == 0) return false;
  // The step down off an edge has no entry and passes null, which becomes an all-zero area block.
  begin_action(host, matched >= 0 ? &entries[static_cast<std::size_t>(matched)] : nullptr, action, floor, false);
  return true;
}

void start_deferred_env_actions(Host& host) {
  // The list is emptied before the loop, so a command deferred from here on waits for the next
  // call.
  std::vector<EventCommand> commands = std::exchange(host.deferred_env_commands, {});
  for (EventCommand& command : commands) {
    if (command.bytes.size() < 3) throw std::out_of_range("deferred environment command shorter than three bytes");
    // Byte 2 is the index into env_entries, and byte 1 the direction, where nonzero means down.
    const std::uint32_t e = command.bytes[2], v = command.bytes[1];
    const std::vector<EnvEntry> entries = env_entries(host);
    // The entry byte 255 starts no action, whatever the length of the list. The command names its
    // entry outright, so position and stflg are not tested as in the player's own check.
    if (host.player_asset && host.world && host.event_vm && host.env_action.active == 0 && e != 255 &&
        e < entries.size()) {
      const EnvEntry& entry = entries[e];
      if (e < host.event_vm->areas.size()) {
        host.current_env_entry = static_cast<std::int32_t>(e);
        set_env_entry_in_use(host, host.current_env_entry, true);
      } else {
        host.current_env_entry = -1;
      }
      // With v = 1 and the variant bit this is 15 + 6 = 21; with v = 0 and no variant bit it is
      // 14.
      const std::int32_t action = (v != 0 ? kStairsDown : kStairsUp) + ((entry.attribute & kEnvEntryVariant) ? kVariantStep : 0);
      const SceneSpawn& p = host.player_spawn;
      // The floor is the one at the player's present height, for both directions.
      begin_action(host, &entry, action, host.world->floor_level({p.x, p.y, p.z}), true);
      continue;
    }
    if (!host.event_vm) continue;
    std::vector<EventCommand>& own = host.event_vm->deferred_commands;
    // Operands are not compared: code, task and offset identify the instruction, so one that is
    // repeated while waiting does not pile up.
    const bool known = std::any_of(own.begin(), own.end(), [&](const EventCommand& c) {
      return c.code == command.code && c.task == command.task && c.offset == command.offset;
    });
    if (!known) own.push_back(std::move(command));
  }
}

// Needs a world and does not test for one. The step's results are written back in order: floor,
// flags, position, motion, and last the clean-up if the action has ended.
void env_action_host_step(Host& host) {
  World& world = *host.world;
  EnvActionState& state = host.env_action;
  host.env_turn_factor = state.dmlvl == 2 ? 0.8f : 1.0f;
  // The state keeps a pointer into the host, which must stay in place while the state uses it.
  state.turn_factor = &host.env_turn_factor;
  // Taken before the step, so node positions asked for during it come from one and the same pose,
  // even after a callback sets a new motion.
  host.env_node_copy = world.player_matrices;
  EnvActionContext context;
  context.context = &host;
  // Matched by position, so the order must follow the members of the callback table.
  context.callbacks = {&cb_motion_frame_position, &cb_motion_frames, &cb_node_position_copy, &cb_set_motion,
                       &player_cb_node_transform, &cb_floor_attribute, &cb_motion_sound, &cb_check_water,
                       &cb_set_effect, &cb_vibrate, &cb_env_entry_flag, &cb_mark_flags, &cb_floor_level};
  context.floor_heights = world.floor_heights.data();
  context.player_id = static_cast<std::int32_t>(host.item_work.player);
  context.report = &player_cb_report;
  // Repeated on every tick so that the step sees flag changes made since the last one.
  if (host.event_vm) copy_flags_in(host);
  const std::int32_t running = env_action_step(state, context);

  // previous_floor changes just when the floor really does; an unconditional copy would lose the
  // floor the player came from.
  if (state.floor != world.player_cells.floor) {
    world.player_state.previous_floor = world.player_cells.floor;
    world.player_cells.floor = state.floor;
  }
  if (host.event_vm) copy_flags_out(host);
  mirror_action_flags(host);
  SceneSpawn& p = host.player_spawn;
  p.x = state.x;
  p.y = state.y;
  p.z = state.z;
  // The low half of the word is the angle and the high half is kept: an angle of -0x4000 is stored
  // as 0xC000.
  p.word = (p.word & 0xFFFF0000u) | (static_cast<std::uint32_t>(state.angle_y) & 0xFFFFu);
  // A negative motion number, or one the asset lacks, leaves the shown motion and frame as they
  // were.
  if (host.player_asset && state.mtn_no >= 0 && host.player_asset->has_motion(static_cast<std::uint64_t>(state.mtn_no))) {
    host.motion_index = static_cast<std::uint64_t>(state.mtn_no);
    host.animation_frame = state.frm_no;
  }
  host.control_state.hokan_count = state.hokan_count;
  host.control_state.hokan_rate = state.hokan_rate;
  world.handoff.position_mirror = {p.x, p.y, p.z};

  // The action has ended. This follows copy_flags_out and mirror_action_flags, which would
  // otherwise put back the bank 5 bit and the mirror mark cleared here.
  if (running == 0) {
    world.handoff.stand_position = {p.x, p.y + 12.5f, p.z};
    world.handoff.end_position = {p.x, p.y, p.z};
    world.handoff.action_mirror = 0;
    world.handoff.env_action = 0;
    if (host.event_vm) host.event_vm->flags.word0(kBank5) &= ~0x4u;
    // Frees the entry and its partner for the next use, then forgets the index so that a later end
    // cannot clear the marks again.
    if (host.current_env_entry >= 0) {
      set_env_entry_in_use(host, host.current_env_entry, false);
      host.current_env_entry = -1;
    }
    host.player_control.player_moved = false;
  }
  // Comes last, so the camera check works with the new position and floor.
  gkCheckCut(host, false);
}

}  // namespace orvek
