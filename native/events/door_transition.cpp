/*
 * Carries a door sequence from packet bytes to lit frames. begin picks the packet file or ends a
 * door-less request on the spot; begin_packet checks the bytes, copies nodes and parameters into
 * their own storage and points the work at both. step runs the procedures once and turns the
 * status bits and shake counters they leave behind into event list entries. draw goes through
 * build_scene, which poses the model from the nodes and has light_scene light it. The work's
 * status decides what both of them show.
 */
#include "events/door_transition.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "assets/fs_error.h"
#include "assets/matrix.h"
#include "assets/mdl_decode.h"
#include "assets/texture_overrides.h"
#include "bridge/back_color.h"
#include "render/scene_raster.h"

namespace orvek {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kNodeRecordSize = 52;
constexpr std::uint64_t kMinNodeEntries = 64;
constexpr std::uint64_t kMaxDoorNodes = 128;
constexpr std::int32_t kDoorNone = 255;
constexpr std::int32_t kDoorFieldOfView = 12743;

// Status masks of the ten one-shot triggers; triggers 0 to 4 never fire.
constexpr std::array<std::uint32_t, 10> kTriggerMasks = {
    0, 0, 0, 0, 0, kDoorTrigger5, kDoorTrigger6, kDoorTrigger7, kDoorStarted, kDoorFadeSecondHalf};

// The door sound of a status nibble: bit 2 gives 1, else bit 8 gives 3, else
// bit 4 gives 2, else bit 1 gives 0.
std::int32_t nibble_sound(std::uint32_t nibble) {
  if (nibble & 2) return 1;
  if (nibble & 8) return 3;
  if (nibble & 4) return 2;
  return 0;
}

// A door goes by its own number under the mods root but by its member number in the archive: door
// 5 is entry 5 in one and 76 in the other. The sign is tested before the casts, which would turn
// -1 into a huge entry number.
fs::path door_packet_path(const fs::path& data_root, const fs::path& mods_root, std::int32_t door) {
  if (door < 0) throw std::runtime_error("door number outside door archive");
  if (!mods_root.empty()) {
    const fs::path mod = mods_root / "doors" / (archive_entry_name(std::uint64_t(door)) + ".bin");
    if (fs::is_regular_file(fs_status(mod))) return mod;
  }
  return data_root / "archives" / "MRY" /
         (archive_entry_name(std::uint64_t(door) + std::uint64_t(kFirstDoorArchiveMember)) + ".bin");
}

bool finite(const NJS_VECTOR& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

NJS_VECTOR position_of(const SceneVertex& v) { return {v.x, v.y, v.z}; }

}  // namespace

void DoorTransition::begin(const fs::path& data_root, const fs::path& mods_root, const DoorRequest& door_request,
                           bool clear_back_colour) {
  if (active) throw std::runtime_error("door transition already active");
  // The sign of the flags word is bit 31. Such a request ends as finished without having been
  // active, so step and skip do nothing for it.
  if (static_cast<std::int32_t>(door_request.flags) < 0 || door_request.door == kDoorNone) {
    no_door = true;
    request = door_request;
    active = false;
    finished = true;
    skipped = false;
    door_ticks = 0;
    sound_pack = 0;
    sound_events.clear();
    triggers.clear();
    return;
  }
  no_door = false;
  Bytes bytes = read_asset(door_packet_path(data_root, mods_root, door_request.door), kMaxDoorPacketBytes);
  begin_packet(std::move(bytes), door_request, clear_back_colour, data_root, mods_root);
}

void DoorTransition::begin_packet(Bytes bytes, const DoorRequest& door_request, bool clear_back_colour,
                                  const fs::path& data_root, const fs::path& mods_root) {
  if (active) throw std::runtime_error("door transition already active");
  no_door = false;
  // The old work points into the storage replaced below; a begin that throws
  // must not leave it pointing there.
  work = DoorWork{};
  packet = std::move(bytes);
  const AssetView view(packet);

  // The chunks: model, texture bundle, sound selector, parameter section.
  view.check(0, 4);
  if (std::memcmp(packet.data(), "MPAC", 4) != 0) throw std::runtime_error("door packet requires MPAC");
  // The word at 4 counts from offset 4: a value of 12 puts the first chunk's length at 16. If that
  // length is 100, its data starts at 20 and the next length stands at 120. Each chunk is checked
  // before the walk moves on, and 64-bit sums keep 32-bit lengths from wrapping.
  std::uint64_t at = 4 + std::uint64_t(view.u32(4));
  std::uint64_t chunk[4], length[4];
  for (int i = 0; i < 4; ++i) {
    length[i] = view.u32(at);
    chunk[i] = at + 4;
    view.check(chunk[i], length[i]);
    at = chunk[i] + length[i];
  }
  sound_pack = view.sub(chunk[2], length[2]).u32(0);
  model_offset = chunk[0];
  texture_offset = chunk[1];
  sound_events.clear();
  triggers.clear();
  // step zeroes a mask once its trigger fires, so a new sequence needs the full set again.
  trigger_masks = kTriggerMasks;
  params.assign(packet.begin() + static_cast<std::ptrdiff_t>(chunk[3]),
                packet.begin() + static_cast<std::ptrdiff_t>(chunk[3] + length[3]));

  const DoorVariant variant = door_parameter_variant(params.data(), params.size(), door_request.flags);

  // The model's node table.
  const std::uint64_t count = view.u16(model_offset + 6);
  if (count < 1 || count > kMaxDoorNodes) throw std::runtime_error("invalid door node count");
  const std::uint64_t base = view.relative(model_offset, view.u16(model_offset + 4), 0);
  // The whole table is asked for at once, 520 bytes for 10 nodes, because build_scene later writes
  // into these records by plain offset.
  node_table = view.relative(base, view.u32(model_offset + 12), count * kNodeRecordSize);
  node_count = count;
  nodes.assign(std::max(count, kMinNodeEntries), DoorNode{});
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t record = node_table + i * kNodeRecordSize;
    DoorNode& node = nodes[i];
    node.eval_flags = view.u32(record);
    node.model_word = view.u32(record + 4);
    node.x = view.f32(record + 8);
    node.y = view.f32(record + 12);
    node.z = view.f32(record + 16);
    node.angle_x = view.s32(record + 20);
    node.angle_y = view.s32(record + 24);
    node.angle_z = view.s32(record + 28);
  }
  door_check_motion_nodes(variant, static_cast<std::int64_t>(count));

  // The work keeps these raw pointers, so neither nodes nor params may be resized while it is in
  // use.
  door_work_start(work, door_request.flags, nodes.data(), static_cast<std::int32_t>(count), params.data(),
                  params.size(), variant);
  clip_case = door_clip_case(door_request.door, variant.type[static_cast<int>(DoorSlot::kCamera)], clip[0], clip[1]);
  if (clear_back_colour) set_back_color(0);
  system_sounds.clear();
  vibrations.clear();

  // The textures, once: decoded with the model and passed through the overrides.
  const ModelInstance unposed;
  // Decoded without poses because only the textures are kept; build_scene decodes the geometry
  // again for each frame that shows the model.
  Scene decoded = decode_model_scene(packet, model_offset, texture_offset, &unposed);
  apply_texture_overrides(decoded, data_root, mods_root,
                          fs::path("doors") / archive_entry_name(std::uint64_t(std::max(door_request.door, 0))));
  textures = std::move(decoded.textures);

  request = door_request;
  active = true;
  finished = false;
  skipped = false;
  door_ticks = 0;
}

// The finished bit is looked at after the events are collected, so those raised by the last tick
// still reach the lists. The lists are only appended to here; their reader has to empty them, or
// old events stay in.
void DoorTransition::step() {
  if (!active) return;
  door_work_tick(work);

  // Takes one 4-bit group of the status and clears it, so that a sound is reported once and can be
  // raised again. With status 0x00020000 and shift 16 the nibble is 2, which gives sound 1.
  const auto take_nibble = [this](int shift) {
    const std::uint32_t nibble = (work.status >> shift) & 0xF;
    if (nibble == 0) return;
    sound_events.push_back(nibble_sound(nibble));
    work.status &= ~(0xFu << shift);
  };
  take_nibble(16);
  // Bits 20 to 23 wait in the status until the second half of the fade, so a sound raised early is
  // held back and not dropped here.
  if (work.status & kDoorFadeSecondHalf) take_nibble(20);

  for (std::size_t i = 0; i < trigger_masks.size(); ++i) {
    // A status bit may stay set for many ticks; zeroing the mask makes its trigger fire on the
    // first of them only.
    if (trigger_masks[i] & work.status) {
      triggers.push_back(static_cast<std::int32_t>(i));
      trigger_masks[i] = 0;
    }
  }

  for (std::int32_t k = 0; k < work.shake_sounds; ++k) system_sounds.push_back(work.shake_sound);
  for (std::int32_t k = 0; k < work.shake_vibrations; ++k)
    vibrations.emplace_back(work.vibration_kind, work.vibration_pattern);
  work.shake_sounds = 0;
  work.shake_vibrations = 0;

  ++door_ticks;
  if (work.status & kDoorFinished) {
    active = false;
    finished = true;
  }
  if (door_ticks > kDoorTickBudget) throw std::runtime_error("original door sequence exceeded tick budget");
}

void DoorTransition::skip() {
  if (!active) return;
  // The status bit is set along with the flags because build_scene and draw look at the status,
  // not at active or finished.
  work.status |= kDoorFinished;
  finished = true;
  skipped = true;
  active = false;
}

Scene& DoorTransition::build_scene(SceneCamera& camera) {
  camera = SceneCamera{};
  camera.x = work.camera_position.x;
  camera.y = work.camera_position.y;
  camera.z = work.camera_position.z;
  camera.angle_x = wrap_neg(work.camera_angles[0]);
  camera.angle_y = wrap_neg(work.camera_angles[1]);
  camera.angle_z = wrap_neg(work.camera_angles[2]);
  camera.distance = 0.0f;
  camera.fov = kDoorFieldOfView;
  camera.projection_a = clip[0];  // near
  camera.projection_b = clip[1];  // far
  camera.center_x = 320.0f;
  camera.center_y = 240.0f;

  const std::uint32_t clear = back_color_argb();
  const std::uint32_t status = work.status;
  if ((status & kDoorFinished) || !(status & kDoorModelShown) || !finite(work.camera_position) || packet.empty()) {
    scene_ = Scene{};
    scene_.clear_color = clear;
    return scene_;
  }

  ModelInstance instance;
  // 0x8000 is half of the 0x10000 units in a full turn. Turning the world matrix swings the model
  // round as a whole and leaves the node angles alone.
  if (status & kDoorHalfTurn) matrix_rotate_y(instance.world.data(), 0x8000);
  instance.poses.resize(node_count);
  for (std::uint64_t i = 0; i < node_count; ++i) {
    const DoorNode& node = nodes[i];
    ModelPose& pose = instance.poses[i];
    pose.position[0] = node.x;
    pose.position[1] = node.y;
    pose.position[2] = node.z;
    pose.angle[0] = node.angle_x;
    pose.angle[1] = node.angle_y;
    pose.angle[2] = node.angle_z;
    // The procedures hide nodes and share models through the node table.
    std::memcpy(packet.data() + node_table + i * kNodeRecordSize, &node.eval_flags, 4);
    // Only these two words go into the packet; positions and angles travel in the poses, so the
    // records keep the values they were loaded with.
    std::memcpy(packet.data() + node_table + i * kNodeRecordSize + 4, &node.model_word, 4);
  }
  // Texture offset 0 goes with the next line, which puts in the textures that begin_packet decoded
  // and passed through the overrides.
  decode_model_scene_into(scene_, packet, model_offset, 0, &instance, cache_);
  scene_.textures = textures;
  scene_.clear_color = clear;
  light_scene(scene_);
  return scene_;
}

void DoorTransition::draw(SceneRaster& raster) {
  SceneCamera camera;
  const Scene& scene = build_scene(camera);
  raster.render_camera(scene, camera, false);
  if (work.status & kDoorFinished) return;
  if (work.status & kDoorOverlay)
    door_fade_overlay(raster.color.data(), raster.color.size(), work.fade_color, work.fade_rate);
}

void DoorTransition::light_scene(Scene& scene) const {
  if (!work.light_on) return;
  for (SceneTriangle& triangle : scene.triangles) {
    NJS_VECTOR v0 = position_of(triangle.v[0]);
    NJS_VECTOR e1 = position_of(triangle.v[1]);
    NJS_VECTOR e2 = position_of(triangle.v[2]);
    vector_sub(e1, v0);
    vector_sub(e2, v0);
    NJS_VECTOR face;
    vector_cross(e1, e2, face);
    vector_normalize(face);
    for (SceneVertex& vertex : triangle.v) {
      NJS_VECTOR normal{vertex.nx, vertex.ny, vertex.nz};
      // A squared length under 0.0001 means a normal shorter than 0.01, too short to give a
      // direction, so the triangle's own face normal stands in.
      if (vector_length_squared(normal) < 0.0001f) {
        normal = face;
      } else {
        vector_normalize(normal);
      }
      float color[3] = {work.ambient[0], work.ambient[1], work.ambient[2]};
      for (const DoorLight& light : work.points) {
        if (!light.enabled) continue;
        NJS_VECTOR d{light.position[0] - vertex.x, light.position[1] - vertex.y, light.position[2] - vertex.z};
        const float distance = vector_length(d);
        const float near_range = light.range[0], far_range = light.range[1];
        float falloff = 0.0f;
        // Full strength up to the near range, then a straight fall to 0 at the far range: with a
        // range of 100 to 300, distance 150 gives 150 / 200 = 0.75. An empty or reversed range
        // leaves the light at 0 and avoids a division by zero.
        if (near_range < far_range) falloff = std::clamp((far_range - distance) / (far_range - near_range), 0.0f, 1.0f);
        vector_normalize(d);
        // A surface turned away from the light has a negative dot product, which would otherwise
        // take light away.
        const float k = std::max(0.0f, vector_dot(d, normal)) * falloff;
        for (int c = 0; c < 3; ++c) color[c] += light.color[c] * k;
      }
      // A NaN from light data is stored as 0: the raster gets only finite factors.
      const auto unit = [](float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; };
      vertex.light_r = unit(color[0]);
      vertex.light_g = unit(color[1]);
      vertex.light_b = unit(color[2]);
    }
    triangle.lit = 1;
    triangle.gouraud = 1;
  }
}

}  // namespace orvek
