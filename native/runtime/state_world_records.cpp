// The state document's records of the room: the door transition, walls and
// floors, the interpreter's interactions, flags, tasks and pending commands,
// the cameras and fog, and the effects, items and objects of the world.
#include <algorithm>
#include <map>
#include <stdexcept>

#include "effects/effect_id_table.h"
#include "effects/effect_particles.h"
#include "effects/effect_weather.h"
#include "effects/effect_wind.h"
#include "player/water_wave.h"
#include "runtime/host.h"
#include "runtime/state_records.h"

namespace orvek {

namespace {

// Indexes 0 to 255 are asked for one by one, so an item or object with an index of 256 or more
// would not be listed.
constexpr std::uint32_t kStateRoomEntities = 256;
constexpr std::uint32_t kStateFirstObjectEntity = 4;  // objects 0 to 3 hold the weapon and hair works
constexpr std::int32_t kStatePushBlockType = 1;
// Upper limit on the nodes in a door record, however many the transition holds.
constexpr std::uint64_t kStateDoorNodes = 6;

void state_world_point_record(JsonWriter& w, const DoorLight& light) {
  w.begin_object(JsonStyle::compact);
  w.key("color").floats(light.color, 3).key("position").floats(light.position, 3).key("range").floats(light.range, 2);
  w.end_object();
}

}  // namespace

// Writes values from two levels: the transition t has the clip and the nodes, its work d the rest.
// The two shake counters come from the host itself.
void write_door_record(JsonWriter& w, const Host& host) {
  const DoorTransition& t = host.door_transition;
  const DoorWork& d = t.work;
  w.begin_object(JsonStyle::spaced);
  w.key("status").i(static_cast<std::int32_t>(d.status)).key("time").i(d.time);
  // One array of six values: the position as three floats, then the three angles as integers.
  w.key("camera").begin_array();
  w.f(d.camera_position.x).f(d.camera_position.y).f(d.camera_position.z);
  w.i(d.camera_angles[0]).i(d.camera_angles[1]).i(d.camera_angles[2]).end_array();
  w.key("fade_rate").f(d.fade_rate).key("fade_color").i(static_cast<std::int32_t>(d.fade_color));
  w.key("clip").floats(t.clip, 2).key("clip_case").b(t.clip_case);
  w.key("light").i(d.light).key("light_on").b(d.light_on != 0);
  w.key("ambient").floats(d.ambient, 3).key("light_rate").floats(d.light_rate, 3);
  // Lights that are not enabled are left out without a gap, so a place in this array is not the
  // light's index in d.points.
  w.key("points").begin_array();
  for (const DoorLight& light : d.points)
    if (light.enabled != 0) state_world_point_record(w, light);
  w.end_array();
  w.key("shake").i(d.shake);
  w.key("shake_sounds").u(host.door_se_count).key("shake_patterns").u(host.door_vibration_count);
  w.key("nodes").begin_array();
  // The smallest of three limits, so the loop stays inside t.nodes. A negative node_count is
  // raised to 0 before the cast, since -1 as an unsigned 64-bit number would be huge and lose its
  // meaning. With node_count 9 and 8 nodes held, 6 are written; with node_count 4 and 2 held, 2
  // are.
  const std::uint64_t count = std::min<std::uint64_t>(
      {static_cast<std::uint64_t>(std::max(d.node_count, 0)), kStateDoorNodes, t.nodes.size()});
  for (std::uint64_t n = 0; n < count; ++n) {
    const DoorNode& node = t.nodes[n];
    w.begin_array().f(node.x).f(node.y).f(node.z).i(node.angle_x).i(node.angle_y).i(node.angle_z);
    w.u(node.eval_flags).end_array();
  }
  w.end_array().end_object();
}

void write_wall_records(JsonWriter& w, const std::vector<CollisionWall>& walls) {
  w.begin_array();
  for (std::size_t n = 0; n < walls.size(); ++n) {
    const CollisionWall& c = walls[n];
    // No wall is skipped, so "i" is both the index in walls and the place in the array.
    w.begin_object(JsonStyle::compact);
    w.key("i").u(n).key("fl").u(c.flags).key("ty").u(c.shape).key("id").u(c.direction);
    w.key("floor").i(c.floor).key("attr").u(c.attribute);
    w.key("p").begin_array().f(c.x).f(c.y).f(c.z).end_array();
    w.key("e").begin_array().f(c.width).f(c.height).f(c.depth).end_array();
    w.end_object();
  }
  w.end_array();
}

// Without an interpreter the result is an empty array, not null, as in the other list writers here
// that take one. A reader can't tell that case from an interpreter with no areas.
void write_interactions(JsonWriter& w, const EventVm* vm) {
  w.begin_array();
  if (vm) {
    for (std::size_t n = 0; n < vm->areas.size(); ++n) {
      const EventArea& a = vm->areas[n];
      w.begin_object(JsonStyle::compact);
      w.key("index").u(n).key("flags").u(a.flags).key("type").u(a.kind).key("attribute").u(a.attr);
      w.key("floor").i(a.match);
      w.key("position").begin_array().f(a.x0).f(a.y0).f(a.z0).end_array();
      w.key("extent").begin_array().f(a.size_x).f(a.size_y).f(a.size_z).end_array();
      w.key("parameters").begin_array();
      for (const std::uint32_t p : a.param) w.u(p);
      w.end_array().end_object();
    }
  }
  w.end_array();
}

// Sparse form: each entry is [bank, word, value], and a word that is zero is left out. A reader
// must take a missing pair as 0. If word 2 of bank 5 holds 64 and the rest are clear, the result
// is [[5,2,64]].
void write_vm_flags(JsonWriter& w, const EventVm* vm) {
  w.begin_array();
  if (vm) {
    for (std::uint32_t bank = 0; bank < kEventFlagBanks; ++bank)
      for (std::uint32_t word = 0; word < kEventFlagWords; ++word)
        if (const std::uint32_t value = vm->flags.word(bank, word); value != 0)
          w.begin_array().u(bank).u(word).u(value).end_array();
  }
  w.end_array();
}

void write_event_tasks(JsonWriter& w, const EventVm* vm) {
  w.begin_array();
  if (vm) {
    for (const EventTaskState& t : vm->task_states()) {
      w.begin_object(JsonStyle::compact);
      w.key("event").u(t.event).key("level").u(t.level).key("offset").u(t.pc).key("delay").u(t.delay);
      w.key("blocked").b(t.blocked != 0).end_object();
    }
  }
  w.end_array();
}

void write_pending_commands(JsonWriter& w, const EventVm* vm) {
  w.begin_array();
  if (vm) {
    for (const EventCommand& c : vm->pending_world_bindings) {
      w.begin_object(JsonStyle::compact);
      w.key("opcode").u(c.code).key("event").u(c.event).key("offset").u(c.offset);
      // The command's raw bytes, written as plain numbers from 0 to 255.
      w.key("bytes").begin_array();
      for (const std::uint8_t b : c.bytes) w.u(b);
      w.end_array().end_object();
    }
  }
  w.end_array();
}

// The array has no keys, so its order is the format: x, y, z, the three angles, distance, fov.
// Readers depend on it, and a new value in the middle would shift those after it.
void write_camera_pose(JsonWriter& w, const SceneCamera& c) {
  w.begin_array().f(c.x).f(c.y).f(c.z).i(c.angle_x).i(c.angle_y).i(c.angle_z).f(c.distance).i(c.fov).end_array();
}

std::string camera_view_json(const World* world) {
  // The returned string is JSON text in both cases: "null" here is the bare JSON word, not a
  // quoted string.
  if (!world || !world->event_camera_on) return "null";
  std::string out;
  // The writer is bound to the local string, so the object has to be closed before out is
  // returned.
  JsonWriter w(out);
  w.begin_object(JsonStyle::spaced).key("pose");
  write_camera_pose(w, world->event_pose_camera);
  w.key("event_init").b(world->cut_state.restart).key("event_clock").u(world->cut_state.keyframe_tick);
  w.end_object();
  return out;
}

void write_fog(JsonWriter& w, const World* world) {
  if (!world) {
    w.null();
    return;
  }
  const FogState& f = world->fog_state;
  w.begin_object(JsonStyle::spaced);
  // The enabled mark comes from the fog table while the other values come from the fog state.
  // These are written even when fog is off, so a reader should look at "enabled" first.
  w.key("enabled").b(world->fog_table.in_use != 0).key("color").u(f.fog_color).key("near").f(f.fog_value_a);
  w.key("far").f(f.fog_value_b).key("ct").i(f.fog_countdown).end_object();
}

void write_effects(JsonWriter& w, const World* world) {
  w.begin_array();
  if (world) {
    for (std::size_t n = 0; n < world->eff.size(); ++n) {
      const EffectSlot& slot = world->eff[n];
      const EffectSprite& s = slot.sprite;
      // Ended works keep their id: only the live ones are listed. A weapon
      // flash is listed under the flash's id, its sprite being empty.
      const auto id = slot.weapon_flash_slot ? std::uint32_t{kWeaponFlashEffect} : static_cast<std::uint32_t>(s.id);
      // The live bit, bit 0 of flg, is tested for a weapon flash too; only the id tests are waived
      // for it. A live sprite with an id that is neither known nor world-placed is skipped, as is
      // a known one whose bit is clear.
      if ((s.flg & 1u) == 0 || !(slot.weapon_flash_slot || effect_id_known(id) || effect_id_world_placed(id))) continue;
      w.begin_object(JsonStyle::compact);
      w.key("slot").u(n).key("id").u(id).key("type").u(static_cast<std::uint32_t>(s.type));
      w.key("flg").u(s.flg).key("texture").i(s.tex_id).key("atlas").u(static_cast<std::uint32_t>(s.ani_ct));
      // "visible" is asked of the world for this slot, while "shown" below reads a byte kept in
      // the slot, so the two can differ.
      w.key("phase").i(s.mode0).key("visible").b(world->effect_visible(static_cast<std::uint32_t>(n)));
      w.key("shown").b(slot.slot_bytes[kSlotRanThisTick] != 0);
      w.key("pos").begin_array().f(s.px).f(s.py).f(s.pz).end_array();
      w.key("lo").begin_array().f(s.lox).f(s.loy).f(s.loz).end_array();
      w.key("link").i(static_cast<std::int32_t>(slot.lkflg)).key("link_index").u(slot.lkno);
      w.key("lkono").i(s.lkono).key("ct0").i(s.ct0);
      // Only vertices 0 and 3 are given, as u, v, u, v.
      w.key("uv").begin_array().f(s.vtx[0].u).f(s.vtx[0].v).f(s.vtx[3].u).f(s.vtx[3].v).end_array().end_object();
    }
  }
  w.end_array();
}

// The effect works that ran a first frame in the run, by id ascending: those
// of the rooms left and of the current one.
void write_effect_starts(JsonWriter& w, const Host& host) {
  // A copy, because the current room's counts are added to it below. Adding them to
  // host.effect_starts itself would count the same starts again at each write.
  std::map<std::int32_t, std::uint64_t> starts = host.effect_starts;
  if (host.world)
    for (const auto& [id, count] : host.world->effect_starts.by_id()) starts[id] += count;
  // The map keeps its keys sorted as numbers, so 9 comes before 10 although both are written as
  // strings.
  w.begin_object(JsonStyle::spaced);
  for (const auto& [id, count] : starts) w.key(std::to_string(id)).u(count);
  w.end_object();
}

namespace {

// The live work of effect id `id` with the lowest index, or null.
const EffectSprite* state_live_program(const World& world, std::int32_t id) {
  // The scan stops at the first match. The result points into world.eff, so it must not be kept
  // past a change to that list.
  for (const EffectSlot& slot : world.eff)
    if (slot.sprite.id == id && (slot.sprite.flg & 1u)) return &slot.sprite;
  return nullptr;
}

}  // namespace

void write_effect_programs(JsonWriter& w, const World* world) {
  // Both pointers stay null without a world, so the branches below may use world without testing
  // it again.
  const EffectSprite* dial = world ? state_live_program(*world, 133) : nullptr;
  const EffectSprite* pour = world ? state_live_program(*world, 138) : nullptr;
  w.begin_object(JsonStyle::spaced).key("dial");
  if (dial) {
    // Bit 30 of the kStFlg word; without an interpreter it reads as false.
    const bool open = world->event_vm && (world->event_vm->flags.word0(kStFlg) & 0x40000000u);
    w.begin_object(JsonStyle::compact).key("open").b(open).key("cursor").i(world->thermometer.cursor);
    w.key("digits").begin_array().i(world->thermometer.digits[0]).i(world->thermometer.digits[1]).i(world->thermometer.digits[2]);
    w.end_array().end_object();
  } else {
    w.null();
  }
  w.key("pour");
  if (pour) {
    w.begin_object(JsonStyle::compact).key("levels").begin_array();
    // Elements 19, 20 and 21 of the gauge, each taken as a signed byte: a stored 255 is written as
    // -1.
    for (std::size_t v = 0; v < 3; ++v) w.i(static_cast<std::int8_t>(pour->gauge[19 + v]));
    w.end_array().key("solved").b(pour->frm_no != 0).end_object();
  } else {
    w.null();
  }
  // The monitor screen: the render target's slot, its cut and a checksum of
  // its picture (FNV-1a over the texels), which changes with what it shows.
  w.key("monitor");
  // The slot and the picture are looked up separately. The first entry of ren_idx must be a valid
  // index into eff; its sprite's texture id then selects a group, whose first texture is used. A
  // monitor with no such texture is still recorded.
  const SceneTexture* picture = nullptr;
  const EffectSprite* monitor = nullptr;
  if (world && !world->ren_idx.empty() && world->ren_idx.front() < world->eff.size()) {
    monitor = &world->eff[world->ren_idx.front()].sprite;
    const auto group = world->effect_textures.find(static_cast<std::uint32_t>(monitor->tex_id));
    if (group != world->effect_textures.end() && !group->second.empty()) picture = &group->second.front();
  }
  if (monitor) {
    // Each texel is fed in from its lowest byte up, so 0x11223344 gives 0x44, 0x33, 0x22, 0x11.
    // The unsigned product wraps at 32 bits, as the hash requires. Without pixels the sum keeps
    // this starting value.
    std::uint32_t sum = 2166136261u;
    if (picture && picture->pixels)
      for (const std::uint32_t texel : *picture->pixels)
        for (int shift = 0; shift < 32; shift += 8) sum = (sum ^ ((texel >> shift) & 0xFFu)) * 16777619u;
    w.begin_object(JsonStyle::compact).key("slot").u(world->ren_idx.front()).key("cut").i(monitor->type);
    w.key("size").begin_array().u(picture ? picture->width : 0).u(picture ? picture->height : 0).end_array();
    w.key("checksum").u(sum).end_object();
  } else {
    w.null();
  }
  w.end_object();
}

void write_particles(JsonWriter& w, const World* world) {
  // Without a world or a pool each count is written as 0, so the keys stay the same in every
  // document.
  const EffectParticles* pool = world ? world->particles.get() : nullptr;
  w.begin_object(JsonStyle::spaced);
  w.key("emitters").u(pool ? pool->live_emitters() : 0).key("points").u(pool ? pool->live_points() : 0);
  w.key("blood_pools").u(pool ? pool->live_blood_pools() : 0);
  w.key("started").u(pool ? pool->started() : 0);
  w.end_object();
}

void write_weather(JsonWriter& w, const World* world) {
  // The wind does not belong to the world, so it is written even when world is null.
  const EffectWind& wind = effect_wind_state();
  // Adds up the live sprites of id 219 that have snow data. A negative shown_count counts as 0,
  // since its unsigned cast would spoil the sum.
  std::uint32_t snow_shown = 0;
  if (world)
    for (const EffectSlot& slot : world->eff)
      if ((slot.sprite.flg & 1) && slot.sprite.id == 219 && slot.sprite.snow)
        snow_shown += static_cast<std::uint32_t>(std::max(slot.sprite.snow->shown_count, 0));
  w.begin_object(JsonStyle::spaced);
  w.key("wind").begin_array().f(wind.strength).i(wind.direction).end_array();
  w.key("flash").i(wind.flash).key("snow_shown").u(snow_shown);
  w.end_object();
}

// The search starts at 0, so a grid that is not built, or has only negative heights, gives 0.
// Heights of -2, 0.5 and 1.5 give 1.5.
float wave_grid_max() {
  const WaveGrid& grid = eff108_table();
  float top = 0;
  if (grid.built)
    for (const float h : grid.heights) top = std::max(top, h);
  return top;
}

namespace {

// The keys a room item and a room object begin with.
void state_room_entity_head(JsonWriter& w, std::uint32_t index, const WorldEntity& e) {
  // The object is left open on purpose: the caller adds its own keys and must call end_object.
  w.begin_object(JsonStyle::compact);
  w.key("index").u(index).key("identity").u(static_cast<std::uint32_t>(e.identity));
  w.key("hidden").b(e.hidden != 0).key("inactive").b(e.inactive != 0);
}

}  // namespace

void write_room_items(JsonWriter& w, const World* world) {
  w.begin_array();
  if (world) {
    for (std::uint32_t index = 0; index < kStateRoomEntities; ++index) {
      const WorldEntity* e = world->find_entity(kEntityItem, index);
      // Unused indexes are skipped, so a reader must go by the "index" key and not by the place in
      // the array.
      if (!e) continue;
      state_room_entity_head(w, index, *e);
      w.key("glint").b(e->glint != 0).key("aspd").i(e->aspd);
      w.key("position").begin_array().f(e->position.x).f(e->position.y).f(e->position.z).end_array();
      w.end_object();
    }
  }
  w.end_array();
}

void write_room_objects(JsonWriter& w, World* world) {
  w.begin_array();
  if (world) {
    for (std::uint32_t index = 0; index < kStateRoomEntities; ++index) {
      const WorldEntity* e = world->find_entity(kEntityObject, index);
      if (!e) continue;
      state_room_entity_head(w, index, *e);
      w.key("position").begin_array().f(e->position.x).f(e->position.y).f(e->position.z).end_array();
      // An object whose model cannot be posed has no root.
      try {
        // The pose is fetched before the key is written, so a throw leaves no "root" key without a
        // value and the object can still be closed. Exceptions other than std::runtime_error pass
        // on to the caller.
        const ModelPose root = world->model_control_at(kEntityObject, index, 0);
        w.key("root").floats(root.position, 3);
      } catch (const std::runtime_error&) {
      }
      w.end_object();
    }
  }
  w.end_array();
}

void write_push(JsonWriter& w, const World* world) {
  // No world and no push blocks both give null, which keeps them apart from an idle push, written
  // as an object with "active" false.
  if (!world || !world->push_blocks) {
    w.null();
    return;
  }
  const PushSummary p = world->push_blocks->summary();
  w.begin_object(JsonStyle::compact);
  w.key("active").b(p.active != 0).key("phase").i(p.phase).key("contact").i(p.contact).key("wall").i(p.wall);
  w.key("unsupported").u(p.unsupported).end_object();
}

void write_push_objects(JsonWriter& w, const World* world) {
  w.begin_array();
  if (world) {
    for (std::uint32_t index = kStateFirstObjectEntity; index < kStateRoomEntities; ++index) {
      const WorldEntity* e = world->find_entity(kEntityObject, index);
      // The index is the same one write_room_objects gives, so the two lists can be matched by it.
      if (!e || e->variant != kStatePushBlockType) continue;
      w.begin_object(JsonStyle::compact).key("index").u(index);
      w.key("position").begin_array().f(e->position.x).f(e->position.y).f(e->position.z).end_array();
      w.end_object();
    }
  }
  w.end_array();
}

}  // namespace orvek
