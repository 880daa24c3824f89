// Event camera flights: keyframe tables, the per-frame playback with its
// chaining, the event pose camera, key locks and where room objects hang.
#include "world/event_camera_flight.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "assets/saturate.h"
#include "world/world.h"
#include "world/world_flags.h"

namespace orvek {
namespace {

// A full turn is 65536 units, so 0x4000 is 90 degrees.
constexpr float kFlightDegreesPerUnit = 360.0f / 65536.0f;
// st_flg (bank 5) bits of the playback.
constexpr std::uint32_t kFlightRunning = 0x10;
constexpr std::uint32_t kFlightHeld = 0x80;         // the frame count does not advance
constexpr std::uint32_t kFlightEyeFromEvent = 0x800000;
// gm_flg (bank 11) bits.
constexpr std::uint32_t kFlightWaits = 0x1;         // a finished flight holds without posing
constexpr std::uint32_t kFlightEyeLeaving = 0x80000;
constexpr std::uint32_t kFlightShowPlayer = 0x1;          // ts_flg

// Lock kinds 1 to 4 are an entity kind plus one; 5 and 6 are handled on their own.
constexpr std::uint32_t kLockEffect = 5;
constexpr std::uint32_t kLockPoint = 6;
constexpr std::uint32_t kHiddenBit = 0x1000000;     // bit 24 of a player or enemy state word

// The lock record of a key: kind, index, node.
std::uint32_t lock_kind(const EventCameraKey& key) { return key.key_colour[0]; }

// The pitch and yaw from `from` towards `to`, as the console aims a camera.
void aim_angles(const NJS_VECTOR& from, const NJS_VECTOR& to, std::int32_t& x, std::int32_t& y) {
  // The yaw is turned half round and wrapped to signed 16 bits: a target straight along +z gives
  // -0x8000. A higher target gives a negative pitch.
  const float dx = to.x - from.x, dz = to.z - from.z;
  x = saturate_to_angle16(std::atan2(to.y - from.y, std::sqrt(dx * dx + dz * dz)) * -kRadiansToAngle);
  y = static_cast<std::int16_t>(-0x8000 - saturate_cast<std::int32_t>(std::atan2(dx, dz) * kRadiansToAngle));
}

// A key's angles as signed 16-bit values, a locked key's x and y aimed at its
// lock position.
std::array<std::int32_t, 3> key_angles(World& world, const EventCameraKey& key) {
  // The casts make the stored unsigned angles signed, so 0xC000 becomes -0x4000. A lock replaces x
  // and y but keeps the key's own roll.
  std::array<std::int32_t, 3> a{static_cast<std::int16_t>(key.angle_x), static_cast<std::int16_t>(key.angle_y),
                                static_cast<std::int16_t>(key.angle_z)};
  if (lock_kind(key) != 0) {
    NJS_VECTOR lock;
    gkGetEvtCamLockPosition(world, key, lock);
    aim_angles({key.x, key.y, key.z}, lock, a[0], a[1]);
  }
  return a;
}

NJS_VECTOR degrees(const std::array<std::int32_t, 3>& a) {
  return {static_cast<float>(a[0]) * kFlightDegreesPerUnit, static_cast<float>(a[1]) * kFlightDegreesPerUnit,
          static_cast<float>(a[2]) * kFlightDegreesPerUnit};
}

// Clamped because a curve through the key colours can overshoot them.
std::int32_t colour_byte(float c) { return saturate_cast<std::int32_t>(std::clamp(c, 0.0f, 255.0f)); }

// Copies the bytes because the offset may be unaligned. There is no bounds check here, so the
// caller must have made one.
float read_f32(const Bytes& bytes, std::uint64_t at) {
  float v;
  std::memcpy(&v, bytes.data() + at, sizeof v);
  return v;
}

std::uint32_t read_u16(const Bytes& bytes, std::uint64_t at) {
  std::uint16_t v;
  std::memcpy(&v, bytes.data() + at, sizeof v);
  return v;
}

const EventCameraKey& key_at(const EventCamera& camera, std::uint32_t keyframe) { return camera.keys.at(keyframe); }

}  // namespace

// Reads the four entries from keyframe to keyframe + 3. With 20 entries, 16 is the highest
// keyframe that works.
NJS_VECTOR event_keyframe_point(const std::array<NJS_VECTOR, 20>& table, std::uint32_t keyframe, float t) {
  if (keyframe + 3 >= table.size()) throw std::out_of_range("event keyframe outside its table");
  float points[12];
  for (std::uint32_t i = 0; i < 4; ++i) {
    const NJS_VECTOR& p = table[keyframe + i];
    points[3 * i] = p.x;
    points[3 * i + 1] = p.y;
    points[3 * i + 2] = p.z;
  }
  NJS_VECTOR out;
  catmull_rom_point(points, out, t);
  return out;
}

// Entry 0 is the lead-in and entry i shows key i - 1. Three own keys and a linked camera of two
// fill entries 1 to 5, and entries 6 to 19 repeat the last linked key.
std::array<const EventCameraKey*, 20> World::event_camera_keys() const {
  const EventCamera& camera = event_cameras.at(static_cast<std::uint32_t>(event_camera_index));
  if (camera.keys.empty()) throw std::out_of_range("event camera without keys");
  // The camera's keys, then those of the camera it links to; the last
  // pointer repeats once both run out.
  const EventCamera* linked = camera.link != 0 ? &event_cameras.at(camera.link - 1) : nullptr;
  const std::size_t own = camera.keys.size(), total = own + (linked ? linked->keys.size() : 0);
  // A camera linked to itself loops, so its last key leads into its first.
  const bool self_linked = camera.link == static_cast<std::uint32_t>(event_camera_index) + 1;
  std::array<const EventCameraKey*, 20> keys{};
  keys[0] = self_linked ? &camera.keys.back() : &camera.keys.front();
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const std::size_t n = std::min(i - 1, total - 1);
    keys[i] = n < own ? &camera.keys[n] : &linked->keys[n - own];
  }
  return keys;
}

// The entries are running sums of the steps between keys, not the raw angles. From 0x7000 to
// 0x9000, which is -0x7000 when signed, raw values would sweep back through 0xE000 units, while
// the step across the wrap is 0x2000. The sums may therefore pass half a turn.
void World::build_event_camera_angles() {
  const EventCamera& camera = event_cameras.at(static_cast<std::uint32_t>(event_camera_index));
  const std::array<const EventCameraKey*, 20> keys = event_camera_keys();
  std::array<NJS_VECTOR, 20>& table = camera_history[1];
  table[0] = degrees(key_angles(*this, *keys[0]));
  // A camera with a link starts its run from its own first key, whatever
  // entry 0 shows; without one entry 0 is that key anyway.
  std::array<std::int32_t, 3> running = key_angles(*this, camera.keys.front());
  std::array<std::int32_t, 3> previous = running;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    table[i] = degrees(running);
    // Equal pointers mean the keys have run out, and the remaining entries repeat the last angles.
    if (i + 1 < keys.size() && keys[i + 1] != keys[i]) {
      const std::array<std::int32_t, 3> next = key_angles(*this, *keys[i + 1]);
      for (int k = 0; k < 3; ++k) running[k] += angle_difference(previous[k], next[k]);
      previous = next;
    }
  }
}

void World::build_event_camera_tables() {
  load_event_camera_keys();
  build_event_camera_angles();
}

// A set mask bit shows a light by clearing its flag 0x2. Light 35, for instance, is tested in word
// 1 with 0x80000000 >> 3, which is 0x10000000.
void World::apply_keyframe_masks() {
  const EventCamera& camera = event_cameras.at(static_cast<std::uint32_t>(event_camera_index));
  const EventCameraKey& key = key_at(camera, cut_state.keyframe);
  // Remembers whose masks are in force; pose_event_camera takes the object mask from this
  // keyframe.
  cut_state.mask_keyframe = cut_state.keyframe;
  for (std::size_t i = 0; i < cut_lights.size(); ++i) {
    // The mask covers 128 lights; the ones past it are never masked off, and
    // the key's flag and colour words are not read as mask bits.
    const bool shown = i >> 5 >= std::size(key.light_mask) || (key.light_mask[i >> 5] & (0x80000000u >> (i & 31)));
    if (shown) cut_lights[i].flags &= ~0x2u;
    else cut_lights[i].flags |= 0x2u;
  }
}

// Reads the raw room bytes instead of the decoded keys, so the caller may ask for the slot after
// the last key. A slot that leaves the room gives an empty lock. The offsets include the record's
// 8-byte head: 92 here is 84 within the key.
EventCameraLock World::event_camera_key_lock(std::uint32_t camera, std::uint32_t key) const {
  const std::uint64_t header = room_header_offset + 52;
  if (header > room_bytes.size() || room_bytes.size() - header < 4) return {};
  const std::uint64_t table = read_u16(room_bytes, header) | (read_u16(room_bytes, header + 2) << 16);
  const std::uint64_t offset = table + std::uint64_t(camera) * 2056 + std::uint64_t(key) * 128;
  if (offset + 112 > room_bytes.size()) return {};
  EventCameraLock lock;
  lock.kind = read_u16(room_bytes, offset + 92);
  lock.index = read_u16(room_bytes, offset + 94);
  lock.node = read_u16(room_bytes, offset + 96);
  lock.offset = {read_f32(room_bytes, offset + 100), read_f32(room_bytes, offset + 104),
                 read_f32(room_bytes, offset + 108)};
  if (!std::isfinite(lock.offset.x) || !std::isfinite(lock.offset.y) || !std::isfinite(lock.offset.z))
    throw std::runtime_error("nonfinite asset coordinate");
  return lock;
}

void World::pose_event_camera(float t, bool playing) {
  // Rebuilt for every pose, because a locked key's angles depend on where its target is now.
  build_event_camera_angles();
  const std::uint32_t index = static_cast<std::uint32_t>(event_camera_index);
  const EventCamera& camera = event_cameras.at(index);
  const std::uint32_t keyframe = cut_state.keyframe;
  const EventCameraKey& key = key_at(camera, keyframe);
  const NJS_VECTOR p = event_keyframe_point(camera_history[0], keyframe, t);
  const NJS_VECTOR a = event_keyframe_point(camera_history[1], keyframe, t);

  SceneCamera& pose = event_pose_camera;
  // Copies just the SceneCamera part of the key; the interpolated values then replace its
  // position, angles and field of view.
  pose = key;
  const std::size_t last = camera.keys.size() - 1;
  // The mask keyframe is limited to this camera's last key, so an index past its keys cannot read
  // outside them.
  const EventCameraKey& masks = camera.keys[std::min<std::size_t>(cut_state.mask_keyframe, last)];
  std::copy(std::begin(masks.object_mask), std::end(masks.object_mask), pose.object_mask);
  pose.x = p.x;
  pose.y = p.y;
  pose.z = p.z;
  pose.angle_x = saturate_to_angle16(a.x * kDegreesToAngle);
  pose.angle_y = saturate_to_angle16(a.y * kDegreesToAngle);
  pose.angle_z = saturate_to_angle16(a.z * kDegreesToAngle);

  const EventCameraLock lock = event_camera_key_lock(index, keyframe);
  // The target is followed directly when this slot and the next hold the same lock, or when a
  // single-key camera is playing. Otherwise the curve's angles stand, which lets the view move
  // from one lock to another.
  if (lock.kind != 0 && (lock == event_camera_key_lock(index, keyframe + 1) || (playing && camera.keys.size() == 1))) {
    NJS_VECTOR target;
    gkGetEvtCamLockPosition(*this, key, target);
    // Aims from the interpolated position, so the target stays in view between keys.
    aim_angles(p, target, pose.angle_x, pose.angle_y);
  }

  // One curve carries three values: the field of view in degrees and the two fog values.
  const NJS_VECTOR f = event_keyframe_point(camera_history[2], keyframe, t);
  pose.fov = saturate_cast<std::int32_t>(f.x * kDegreesToAngle);
  fog_state.fog_value_a = f.y;
  fog_state.fog_value_b = f.z;
  const NJS_VECTOR c = event_keyframe_point(camera_history[3], keyframe, t);
  fog_state.fog_color = static_cast<std::uint32_t>(colour_byte(c.x) << 16 | colour_byte(c.y) << 8 | colour_byte(c.z));
}

// A restart sets up masks and tables and then goes on to pose in the same step. A finished flight
// is only held; a running one is posed first and its tick advanced after that.
void World::step_event_camera() {
  EventCameraPlayback& state = cut_state;
  if (state.paused) return;
  // Called only for its check: a bad camera index throws before the playback state changes.
  event_cameras.at(static_cast<std::uint32_t>(event_camera_index));

  if (state.restart) {
    fog_state.fog_bytes_valid = false;
    if (event_vm) {
      std::uint32_t& st_flg = event_vm->flags.word0(kStFlg);
      const bool from_eye = (st_flg & kFlightEyeFromEvent) != 0;
      st_flg |= kFlightRunning;
      if (from_eye) {
        st_flg &= ~kFlightEyeFromEvent;
        event_vm->flags.word0(kGmFlg) &= ~kFlightEyeLeaving;
        ts_flg |= kFlightShowPlayer;
      }
    }
    state.keyframe_tick = 0;
    state.restart = false;
    apply_keyframe_masks();
    build_event_camera_tables();
    vm_set(*this, kGmFlg, kFogRefresh);
  }

  if (state.finished) {
    // While the wait bit is set, the running bit stays and nothing is posed. Without it, the
    // running bit is cleared and the last keyframe is posed again each step.
    if (vm_word(*this, kGmFlg) & kFlightWaits) return;
    vm_clear(*this, kStFlg, kFlightRunning);
    pose_event_camera(0.0f, false);
    return;
  }

  const EventCamera* camera = &event_cameras.at(static_cast<std::uint32_t>(event_camera_index));
  const std::uint32_t frames = key_at(*camera, state.keyframe).key_word_b;
  // A key of 4 frames is posed at 0, 0.25, 0.5 and 0.75 before the next takes over. Zero frames
  // give 0 instead of a division by zero.
  const float t = frames == 0 ? 0.0f : static_cast<float>(state.keyframe_tick) / static_cast<float>(frames);
  pose_event_camera(t, true);
  if (!(vm_word(*this, kStFlg) & kFlightHeld)) state.keyframe_tick += 1;
  if (state.keyframe_tick < frames) return;

  state.keyframe += 1;
  state.keyframe_tick = 0;
  const std::size_t count = camera->keys.size();
  // Without a link the last key is only a place to arrive at: three keys of 10 frames finish after
  // 20 steps. With a link the last key is played too, towards the linked camera's first key.
  if (state.keyframe + 1 >= count && camera->link == 0) {
    state.keyframe = static_cast<std::uint32_t>(count - 1);
    state.finished = true;
    return;
  }
  if (state.keyframe >= count && camera->link != 0) {
    const std::uint32_t next = camera->link - 1;
    // Checks the link first, so a bad one throws while the index still names the old camera.
    event_cameras.at(next);
    event_camera_index = static_cast<std::int32_t>(next);
    state.keyframe = 0;
    // Needs the new index and must come before the next pose, which reads the tables.
    build_event_camera_tables();
  }
  apply_keyframe_masks();
}

// Starts with the bare offset as the answer, and that is what remains when the lock names nothing
// usable. An entity lock builds the matrix of its node, or of the entity's own placement, and
// moves the offset through it.
void gkGetEvtCamLockPosition(World& world, const EventCameraKey& key, NJS_VECTOR& out) {
  const NJS_VECTOR offset{key.key_vector[0], key.key_vector[1], key.key_vector[2]};
  out = offset;
  const std::uint32_t kind = lock_kind(key), index = key.key_colour[1], node = key.key_colour[2];
  if (kind == kLockPoint) {
    if (world.lock_points.empty()) return;
    // An index past the list falls back to the first point.
    const NJS_VECTOR& point = world.lock_points[index < world.lock_points.size() ? index : 0];
    out = {out.x + point.x, out.y + point.y, out.z + point.z};
    return;
  }
  if (kind == kLockEffect) {
    world.report("gkGetEvtCamLockPosition: eff[sys->efid[lkno]] (lkflg 5)");
    return;
  }
  if (kind < 1 || kind > 4) return;

  const std::uint32_t entity_kind = kind - 1;
  std::uint32_t entity_index = entity_kind == kEntityPlayer ? 0 : index;
  // A missing entity is replaced by number 0 of the same kind; if that is missing too, the bare
  // offset is returned further down.
  if (entity_kind != kEntityPlayer && !world.find_entity(entity_kind, entity_index)) entity_index = 0;

  // A node matrix the World cannot give (none, or a looping attachment) is
  // treated as absent.
  auto node_matrix = [&world](std::uint32_t k, std::uint32_t i, std::uint32_t n) {
    try {
      return world.entity_matrix(k, i, n);
    } catch (const std::runtime_error&) {
      return EntityMatrix{};
    }
  };

  float m[16];
  // Node 0 is not looked up and means the entity's own placement, as does a node whose matrix is
  // not valid.
  const EntityMatrix at_node = node != 0 ? node_matrix(entity_kind, entity_index, node) : EntityMatrix{};
  if (at_node.valid) {
    matrix_copy(m, at_node.matrix.m);
  } else {
    matrix_unit(m);
    if (entity_kind == kEntityPlayer) {
      if (world.player_pose) {
        matrix_translate(m, world.player_pose->x, world.player_pose->y, world.player_pose->z);
        matrix_rotate_y(m, static_cast<Angle>(world.player_pose->word));
      }
    } else {
      const WorldEntity* e = world.find_entity(entity_kind, entity_index);
      if (!e) return;
      // A linked entity hangs from its parent's node. If that matrix is not valid, the parent
      // offset is applied from the origin.
      if (e->linked) {
        const EntityMatrix parent = node_matrix(static_cast<std::uint32_t>(e->parent_kind),
                                                static_cast<std::uint32_t>(e->parent_index),
                                                static_cast<std::uint32_t>(e->parent_node));
        if (parent.valid) matrix_copy(m, parent.matrix.m);
        matrix_translate(m, e->parent_offset.x, e->parent_offset.y, e->parent_offset.z);
      } else {
        matrix_translate(m, e->position.x, e->position.y, e->position.z);
      }
      matrix_rotate_zyx(m, e->angle[0], e->angle[1], e->angle[2]);
    }
  }
  njCalcPoint(m, offset, out);
}

// An object that is neither linked nor flagged, or does not exist, hangs on the player's node 5
// with the default offset. A link flag without a link makes the target invalid, and the object's
// own inactive state then decides whether it is hidden.
ObjectLinkTarget World::object_link_target(std::uint32_t index, const NJS_VECTOR& default_offset) {
  ObjectLinkTarget target;
  target.valid = true;
  target.kind = kEntityPlayer;
  target.node = 5;
  target.offset = default_offset;
  const WorldEntity* object = find_entity(kEntityObject, index);
  if (object) {
    if (object->linked) {
      target.kind = static_cast<std::uint32_t>(object->parent_kind);
      target.index = static_cast<std::uint32_t>(object->parent_index);
      target.node = static_cast<std::uint32_t>(object->parent_node);
      target.offset = object->parent_offset;
    } else if (object->link_flag) {
      target.valid = false;
      target.hidden = object->inactive != 0;
    }
  }
  if (target.valid) {
    if (target.kind == kEntityPlayer) {
      // The player's state word comes from the event machine when there is one, else from its
      // substitute.
      const std::uint32_t word = event_vm ? event_vm->flags.word0(kPlayerStFlg) : flag_substitutes.bank14;
      target.hidden = (word & kHiddenBit) != 0;
    } else if (const WorldEntity* e = find_entity(target.kind, target.index)) {
      // A character with enemy work is hidden by its state bit; its inactive field is not looked
      // at.
      if (target.kind == kEntityCharacter && e->has_enemy_work) target.hidden = (e->enemy_work.stflg & kHiddenBit) != 0;
      else target.hidden = e->inactive != 0;
    }
  }
  const bool show = !target.hidden || show_hidden_objects != 0;
  target.visible = (sp_flags & 0x4) && show;
  target.drawn = !(object && object->hidden) && (ts_flg & 0x1);
  // A valid target also needs bit 0x1 of ts_flg; an object without one needs just bit 0x4 and not
  // to be hidden.
  target.shown = (ts_flg & 0x4) && (!target.valid || (ts_flg & 0x1)) && show;
  return target;
}

}  // namespace orvek
