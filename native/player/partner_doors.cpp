// The partner between rooms and floors: an ordered door it walks through on
// its own, its placement, and the stairs and ladders it takes through the
// carried-over environment actions driven with its own services.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "assets/angles.h"
#include "events/event_vm.h"
#include "player/env_action.h"
#include "sound/game_sound.h"
#include "world/world.h"

namespace orvek {

namespace {

// Takes the partner through doors, stairs and ladders. An order from order_partner_door waits in
// the actor until partner_door_step finds the partner at that door, facing it, and then moves its
// progress and position to the neighbouring room. begin_partner_env_action picks an action from
// the room's entries and the walls ahead, and partner_env_action_step runs it, copying state into
// a.env before the step and back after it. The cb_ functions are what the action calls meanwhile;
// services they cannot provide collect in unbound_services and are reported when the action ends.
constexpr float kDoorReach = 4.5f;
constexpr float kDoorsProbeLift = 12.5f;

// Only the presence of the variable counts, so an empty value also turns the trace on.
bool ai_trace() { return std::getenv("ORVEK_AI_TRACE") != nullptr; }

// The bit of a door's attribute that refuses a facing quarter.
std::uint32_t quarter_refusal(std::int32_t heading) {
  // Adding 0x2000 rounds the heading to the nearest quarter turn: 0x7000 becomes 0x9000 and counts
  // as 0x8000, and 0xF000 wraps round to 0.
  switch ((heading + 0x2000) & 0xC000) {
    case 0x8000: return 0x400;
    case 0x4000: return 0x800;
    case 0x0000: return 0x1000;
    default: return 0x2000;
  }
}

// An etc entry of the room as the partner's actions read it: the room's
// interaction areas, then the push blocks' stair areas.
struct EtcEntry {
  std::uint32_t flags = 0, type = 0, attribute = 0;
  std::int32_t floor = 0;
  float x0 = 0, y0 = 0, z0 = 0, width = 0, height = 0, depth = 0;
  std::uint32_t param[4] = {};

  // The margin shrinks the box on all four sides, and points on the edge count as inside. With
  // width 10 and margin 1, x may run from x0 + 1 to x0 + 9. Height is not tested.
  bool holds(float x, float z, float margin = 0.0f) const {
    return x0 + margin <= x && x <= x0 + width - margin && z0 + margin <= z && z <= z0 + depth - margin;
  }
};

// The order matters: begin_partner_env_action stops at the first entry that settles its choice, so
// a room area wins over a push block. Without an event machine the list is empty, push blocks
// included.
std::vector<EtcEntry> etc_entries(World& world) {
  std::vector<EtcEntry> out;
  if (!world.event_vm) return out;
  for (const EventArea& a : world.event_vm->areas)
    out.push_back({a.flags, a.kind, a.attr, a.match, a.x0, a.y0, a.z0, a.size_x, a.size_y, a.size_z,
                   {a.param[0], a.param[1], a.param[2], a.param[3]}});
  for (const CompactWall& w : world.push_block_walls())
    out.push_back({w.flags, w.shape, w.attribute, w.floor, w.x, w.y, w.z, w.width, w.height, w.depth,
                   {w.tags[0], w.tags[1], w.tags[2], w.tags[3]}});
  return out;
}

// The area block handed to the action: the entry's bytes, attribute and box,
// with the direction word as prm0, the spare word as the direction and the
// step count as the step code, as for player 1.
EnvActionEntry action_area(const EtcEntry& e) {
  EnvActionEntry out;
  out.flags = static_cast<std::uint8_t>(e.flags);
  out.type = static_cast<std::uint8_t>(e.type);
  out.floor = static_cast<std::uint8_t>(e.floor);
  out.attribute = e.attribute;
  out.x0 = e.x0;
  out.top = e.y0;
  out.z0 = e.z0;
  out.width = e.width;
  out.height = e.height;
  out.depth = e.depth;
  out.prm0 = static_cast<std::uint8_t>(e.param[0]);
  out.direction = static_cast<std::uint8_t>(e.param[2]);
  out.step_code = static_cast<std::uint8_t>(e.param[1]);
  out.partner = static_cast<std::uint8_t>(e.param[3]);
  return out;
}

// ---- The partner's environment services; the context is the world ----

World& world_of(void* context) { return *static_cast<World*>(context); }
// The partner is dereferenced unchecked, so these callbacks may run only while one exists;
// partner_env_action_step checks that before it passes them on.
PartnerActor& actor_of(void* context) { return *world_of(context).partner; }

bool cb_root_key(void* context, std::uint32_t motion, std::int32_t frame, NJS_VECTOR* out) {
  const PlayerAsset& asset = *actor_of(context).asset;
  if (!asset.has_motion(motion)) return false;
  const DecodedMotion& clip = *asset.motions[motion];
  if (clip.positions.empty() || clip.positions[0].empty()) return false;
  const std::vector<NJS_VECTOR>& keys = clip.positions[0];
  std::int64_t index = frame / 65536;
  // A negative frame has this bit set and reads the first key; a frame past the end reads the last
  // one.
  if (index & 0x8000) index = 0;
  index = std::clamp<std::int64_t>(index, 0, std::int64_t(keys.size()) - 1);
  if (out) *out = keys[std::size_t(index)];
  return true;
}

std::uint32_t cb_frames(void* context, std::uint32_t motion) {
  const PlayerAsset& asset = *actor_of(context).asset;
  return asset.has_motion(motion) ? asset.motion_frames(motion) : 0;
}

// Reads the matrices copied at the start of the step, so answers stay the same even if the action
// changes the motion midway. An unknown node falls back to the partner's position.
NJS_VECTOR cb_node_position(void* context, std::int32_t node) {
  const PartnerActor& a = actor_of(context);
  const std::vector<BoneMatrix>& nodes = a.env_nodes;
  if (node < 0 || std::size_t(node) >= nodes.size()) return a.entity.position;
  const BoneMatrix& m = nodes[std::size_t(node)];
  return {m.m[12], m.m[13], m.m[14]};
}

std::int32_t cb_set_motion(void* context, std::uint32_t motion, std::int32_t frame, std::uint32_t mode,
                           std::int32_t* blend, std::int32_t rate) {
  World& world = world_of(context);
  std::int32_t count = blend ? *blend : 0;
  if (world.partner->asset->has_motion(motion)) world.start_partner_motion(motion, frame, mode, count, rate);
  // The blend count is taken down here for the action, even when the motion is missing: 4 starts
  // the motion with 4 and returns 3.
  if (count != 0) --count;
  if (blend) *blend = count;
  return count;
}

bool cb_node_transform(void* context, std::uint32_t control, NJS_VECTOR* position, std::int32_t* angles) {
  const PartnerActor& a = actor_of(context);
  std::uint32_t node = 0;
  // A control the asset cannot map throws; the action gets a plain false instead and its outputs
  // stay untouched.
  try {
    node = a.asset->control_node(control);
  } catch (const std::runtime_error&) {
    return false;
  }
  if (node >= a.entity.node_poses.size()) return false;
  const ModelPose& pose = a.entity.node_poses[node];
  if (position) *position = {pose.position[0], pose.position[1], pose.position[2]};
  if (angles) std::copy(pose.angle, pose.angle + 3, angles);
  return true;
}

std::uint32_t cb_floor_attribute(void* context, std::int32_t level, float x, float z, bool first) {
  return world_of(context).floor_attribute_at(level, x, z, first);
}

void cb_sound(void* context, std::int32_t se, std::int32_t kind, bool on) {
  World& world = world_of(context);
  PartnerActor& a = *world.partner;
  if (!on) return;
  std::int32_t slot = 6;
  // Kinds 0 and 1 are footsteps and alternate between slots 12 and 11, so that one step does not
  // share a slot with the next. Other kinds use slot 6.
  if (kind == 0 || kind == 1) {
    a.footstep_side ^= 1;
    slot = a.footstep_side ? 12 : 11;
  } else if (kind == 2) {
    se = 5;
  } else {
    se = se & 0xFF;
  }
  // Only footsteps can still be -1 here, as the other kinds were replaced or masked. The foot has
  // already changed by then.
  if (se == -1) return;
  const bool played = world.sound && sound_play_se(*world.sound, 2, se, se_slot_voice(static_cast<std::uint32_t>(slot)));
  if (!played) a.unbound_services |= (kind == 0 || kind == 1) ? 0x10u : 0x20u;
}

// The height is written only when water is found; otherwise the caller's value is left alone.
bool cb_water(void* context, const NJS_VECTOR* point, float* value) {
  float top = 0;
  const bool water = point && world_of(context).check_water(*point, top);
  if (water && value) *value = top;
  return water;
}

void cb_effect(void* context, const void* request) {
  World& world = world_of(context);
  if (!request) return;
  const EF& in = *static_cast<const EF*>(request);
  // Only the listed fields are carried over, and the rest of the effect keeps its defaults.
  EF copy;
  copy.flg = in.flg;
  copy.id = in.id;
  copy.type = in.type;
  copy.px = in.px;
  copy.py = in.py;
  copy.pz = in.pz;
  copy.sx = in.sx;
  copy.sy = in.sy;
  copy.sz = in.sz;
  copy.ax = in.ax;
  copy.ay = in.ay;
  copy.az = in.az;
  if (world.set_effect(copy, 0, 0) < 0) world.partner->unbound_services |= 0x1;
}

// These three do nothing for the partner but still fill their places in the callback table.
void cb_notice(void*, std::int32_t, std::int32_t) {}
void cb_entry(void*, bool) {}
void cb_turn(void*) {}

// The level depends on the height alone, so x and z are passed as 0.
std::int32_t cb_floor_level(void* context, float y) { return world_of(context).floor_level({0.0f, y, 0.0f}); }

void cb_report(void* context, const char* text) {
  if (text) world_of(context).partner_report(text);
}

// The bits of the action's status that name a missing service.
constexpr std::uint32_t kUnboundStatus = kEnvStatusNoDrop | kEnvStatusNoFrames | kEnvStatusNoPose | kEnvStatusNoTurnNote;

}  // namespace

// Answers the door request for an area, or nothing if the partner cannot use it: it must be
// enabled, of kind 0, on the partner's floor, and lead to the current stage. The event machine's
// variant must also match the world's.
std::optional<DoorRequest> World::partner_door_entry(std::int32_t index, bool check_position) const {
  if (!partner || !event_vm || index < 0 || std::size_t(index) >= event_vm->areas.size()) return std::nullopt;
  const PartnerActor& a = *partner;
  const EventArea& e = event_vm->areas[std::size_t(index)];
  const std::int32_t vm_variant = static_cast<std::int32_t>(event_vm->values[kEventVariantValue]);
  if (!(e.flags & 0x1) || e.kind != 0 || e.match != a.floor || std::int32_t(e.param[0]) != stage ||
      vm_variant != variant)
    return std::nullopt;
  if (check_position) {
    const std::int32_t heading = a.entity.angle[1];
    // The tested point lies 4.5 units ahead of the partner, so it must both stand close to the
    // door and face it.
    const float px = a.entity.position.x - kDoorReach * angle_sin(heading);
    const float pz = a.entity.position.z - kDoorReach * angle_cos(heading);
    if (!(e.x0 <= px && px <= e.x0 + e.size_x && e.z0 <= pz && pz <= e.z0 + e.size_z)) return std::nullopt;
    if (e.attr & quarter_refusal(heading)) return std::nullopt;
  }
  return DoorRequest{e.attr,
                     std::int32_t(e.param[0]),
                     std::int32_t(e.param[1]),
                     std::int32_t(e.param[2]),
                     std::int32_t(e.param[3]),
                     vm_variant,
                     0};
}

bool World::order_partner_door(std::int32_t index) {
  if (!partner || partner->mode != 2 || !partner_in_player_room() || partner->progress->life != kPartnerNormal)
    return false;
  PartnerActor& a = *partner;
  // An index of -1 withdraws a standing order.
  if (index == -1) {
    a.door_order = 0;
    return true;
  }
  // The position is left out here because the partner still has to walk to the door;
  // partner_door_step tests it later.
  if (!partner_spawn_hook || !partner_door_entry(index, false)) return false;
  a.door_entry = index;
  a.door_order = 1;
  return true;
}

bool World::partner_door_step() {
  if (!partner) return false;
  PartnerActor& a = *partner;
  if (!a.door_order || !partner_spawn_hook || a.combat->is_attack_mode()) return false;
  const std::optional<DoorRequest> door = partner_door_entry(a.door_entry, true);
  // Not being at the door yet keeps the order, so this can be called again on later steps.
  if (!door) return false;
  std::optional<SceneSpawn> destination = partner_spawn_hook(*door);
  std::string name;
  if (destination) {
    // A door whose room has no valid file name is treated like one without a destination, which
    // ends the order below.
    try {
      name = door->room_file_name();
    } catch (const std::runtime_error&) {
      destination.reset();
    }
  }
  Player2Progress& p = *a.progress;
  if (!destination) {
    p.decision = "door-unavailable";
    a.door_order = 0;
    return false;
  }
  // Saved before the room words change, so the save is made while the progress still names the
  // room being left.
  save_partner_progress();
  p.room[0] = std::uint32_t(door->stage);
  p.room[1] = std::uint32_t(door->room);
  p.room[2] = std::uint32_t(variant);
  p.position = *destination;
  p.previous_room_name = name;
  p.travel = "independent-door";
  p.decision = "waiting-in-neighbor";
  a.door_order = 0;
  a.pad = a.previous_pad = 0;
  a.entity.position = {destination->x, destination->y, destination->z};
  // The low 16 bits of the spawn word hold the heading.
  a.entity.angle[1] = static_cast<std::int32_t>(destination->word & 0xFFFFu);
  pose_partner();
  return true;
}

bool World::place_partner(const SceneSpawn& position) {
  if (!partner || !partner_in_player_room() || partner->progress->life != kPartnerNormal) return false;
  PartnerActor& a = *partner;
  WorldEntity& e = a.entity;
  e.position = {position.x, position.y, position.z};
  e.angle[1] = static_cast<std::int32_t>(position.word & 0xFFFFu);
  // The last position and the probe move along with the body, so neither still points at the old
  // place after the jump. The floor is worked out anew from the new position.
  a.last_position = e.position;
  a.probe = {e.position.x, e.position.y + kDoorsProbeLift, e.position.z};
  a.lean = 0;
  a.floor = floor_level(e.position);
  pose_partner();
  save_partner_progress();
  return true;
}

bool World::begin_partner_env_action() {
  if (!partner || partner->env.active || !event_vm) return false;
  PartnerActor& a = *partner;
  const WorldEntity& e = a.entity;
  const float body = a.character == 0 ? 16.5f : 17.5f;
  const std::vector<EtcEntry> entries = etc_entries(*this);
  const std::int32_t heading = e.angle[1];
  const float s = angle_sin(heading), c = angle_cos(heading);
  // The heading rounded to a quarter turn, so 0x3000 becomes 0x4000. The entry search uses the
  // exact heading, while the ledge and wall probes use this one.
  const std::int32_t quarter = (heading + 0x2000) & 0xC000;
  const float qs = angle_sin(quarter), qc = angle_cos(quarter);
  const bool trace = ai_trace();
  const NJS_VECTOR& p = e.position;

  const EtcEntry* chosen = nullptr;
  std::int32_t mode = 0;
  std::int32_t floor = a.floor;
  bool ledge_with_direction = false;
  bool decided = false;
  for (std::size_t i = 0; i < entries.size() && !decided; ++i) {
    const EtcEntry& entry = entries[i];
    if (!(entry.flags & 0x1) || (entry.type != 1 && entry.type != 2)) continue;
    const float reach = entry.type == 1 ? 0.75f : 4.5f;
    const float px = p.x - reach * s, pz = p.z - reach * c;
    const bool inside = entry.holds(px, pz);
    if (trace)
      std::fprintf(stderr, "P2BEGIN etc=%zu type=%u afloor=%d floor=%d inside=%d probe=%.1f,%.1f yaw=%d status=%x\n",
                   i, entry.type, entry.floor, a.floor, inside ? 1 : 0, px, pz, heading, a.stflg);
    if (entry.floor != a.floor || !inside) continue;
    if (entry.type == 1) {
      decided = true;
      // A type 1 entry under the probe settles the matter even when it refuses: no later entry and
      // no fallback is tried.
      if ((a.stflg & 0x10) || (entry.attribute & 0x400000)) return false;
      const bool variant_bit = (entry.attribute & 0x1) != 0;
      if (entry.param[0] != 0) {
        // The target floor is looked up below the partner, two units for each step: a param[1] of
        // 10 looks 20 units down. Without a direction word the floor stays the partner's own.
        floor = floor_level({p.x, p.y - 2.0f * float(entry.param[1]), p.z});
        mode = variant_bit ? 21 : 15;
      } else {
        mode = variant_bit ? 20 : 14;
      }
      chosen = &entry;
      break;
    }
    if (a.stflg & 0x20) continue;
    if (entry.param[0] != 0) {
      // An entry with a direction word starts nothing itself, but it rules out mode 17 if no other
      // entry settles the choice.
      ledge_with_direction = true;
      continue;
    }
    decided = true;
    // The box must still hold a point 6 units ahead, one unit clear of its edges; after that, a
    // wall in the way refuses the action unless its attribute has bit 0x4.
    if (!entry.holds(p.x - 6.0f * qs, p.z - 6.0f * qc, 1.0f)) return false;
    const WallHit hit = find_wall_hit({p.x - 5.5f * qs, p.y + 9.1f, p.z - 5.5f * qc}, a.flg, 3.5f, body);
    if (hit.valid && !(hit.wall.attribute & 0x4)) return false;
    mode = 16;
    chosen = &entry;
  }
  if (!decided) {
    // With no entry chosen, mode 17 needs status bit 0x20000 and no wall ahead below the partner's
    // feet. It then starts with an empty area.
    if ((a.stflg & 0x20) || !(a.stflg & 0x20000) || ledge_with_direction) return false;
    const WallHit hit = find_wall_hit({p.x - 6.5f * qs, p.y - 8.9f, p.z - 6.5f * qc}, a.flg, 3.5f, body);
    if (hit.valid && !(hit.wall.attribute & 0x4)) return false;
    mode = 17;
  }
  if (mode == 0) return false;

  const EnvActionEntry area = chosen ? action_area(*chosen) : EnvActionEntry{};
  // The three words go into the action state and come back after env_action_begin, so that
  // whatever it changes there reaches the actor.
  a.env.flg = a.flg;
  a.env.stflg = a.stflg;
  a.env.status_flags = a.status_flags;
  env_action_begin(&a.env, &area, mode, p.x, p.y, p.z, heading, floor, a.action.dmlvl, a.action.wpntp);
  a.flg = a.env.flg;
  a.stflg = a.env.stflg;
  a.status_flags = a.env.status_flags;
  a.stairs_target = 0;
  return true;
}

void World::partner_env_action_step() {
  if (!partner || !(sp_flags & 0x1)) return;
  PartnerActor& a = *partner;
  WorldEntity& e = a.entity;
  a.env_turn_factor = a.env.dmlvl == 2 ? 0.8f : 1.0f;
  // The action keeps a pointer to this factor, so it lives in the actor and not on the stack.
  a.env.turn_factor = &a.env_turn_factor;
  // This copy is what cb_node_position reads, so it must be made before the action runs.
  a.env_nodes = e.node_matrices;
  EnvActionContext context;
  context.context = this;
  context.callbacks = {&cb_root_key, &cb_frames, &cb_node_position, &cb_set_motion, &cb_node_transform,
                       &cb_floor_attribute, &cb_sound, &cb_water, &cb_effect, &cb_notice, &cb_entry, &cb_turn,
                       &cb_floor_level};
  context.floor_heights = floor_heights.data();
  context.player_id = a.character;
  context.report = &cb_report;
  a.env.flg = a.flg;
  a.env.stflg = a.stflg;
  a.env.status_flags = a.status_flags;
  const std::int32_t running = env_action_step(a.env, context);
  // Joins the action's own missing-service bits with those the callbacks raised; the latter gather
  // over all steps until the action ends.
  const std::uint32_t unbound = (a.env.status & kUnboundStatus) | a.unbound_services;
  if (ai_trace())
    std::fprintf(stderr, "P2STAIRS running=%d mode2=%d mode3=%d motion=%u frame=%d floor=%d pos=%.1f,%.1f,%.1f unbound=%x\n",
                 running, a.env.mode, a.env.step, unsigned(a.env.mtn_no), a.env.frm_no, a.env.floor, a.env.x, a.env.y,
                 a.env.z, unbound);

  a.floor = a.env.floor;
  a.flg = a.env.flg;
  a.stflg = a.env.stflg;
  a.status_flags = a.env.status_flags;
  e.position = {a.env.x, a.env.y, a.env.z};
  e.angle[1] = a.env.angle_y & 0xFFFF;
  // A motion the asset lacks is not taken over, and the body keeps its current motion and clock.
  if (a.env.mtn_no >= 0 && a.asset->has_motion(std::uint64_t(a.env.mtn_no))) {
    e.motion = a.env.mtn_no;
    e.motion_clock = a.env.frm_no;
  }
  a.action.hokan_count = a.env.hokan_count;
  a.action.hokan_rate = a.env.hokan_rate;
  a.last_position = e.position;
  pose_partner();

  // The action is over: the mode bytes go back to 1, 0, 0, 0, and clearing active lets
  // begin_partner_env_action start another one.
  if (running == 0) {
    a.probe = {e.position.x, e.position.y + kDoorsProbeLift, e.position.z};
    a.status_flags &= ~0x4u;
    a.mode0 = 1;
    a.mode1 = a.mode2 = a.mode3 = 0;
    a.env.active = 0;
    init_motion_state(a.action, e.position.x, e.position.z, e.angle[1], a.action.wpntp, a.action.dmlvl,
                      static_cast<std::uint32_t>(e.motion));
    // Put back after init_motion_state so that the motion goes on from the frame the action ended
    // on.
    a.action.frm_no = store_frame_position(e.motion_clock);
    if (unbound != 0) partner_report("Player 2 stairs: unbound services " + std::to_string(unbound));
    a.unbound_services = 0;
  }
}

}  // namespace orvek
