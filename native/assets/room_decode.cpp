/*
 * Builds a Scene from one room file by following offsets in its header to the camera, spawn, model
 * and texture data. The header is validated first, then each part is decoded into the reader's
 * scene, which is moved out only after all of them have succeeded. Cameras and their flags sit in
 * parallel lists that grow together, and each area carries the index of its camera. Table sizes
 * are computed in 64 bits, so a large count cannot wrap past the range checks.
 */
#include "assets/room_decode.h"

#include <stdexcept>

#include "assets/angles.h"
#include "assets/asset_reader.h"
#include "assets/mdl_decode.h"
#include "assets/room_source.h"
#include "assets/texture_bundle.h"

namespace orvek {
namespace {

// With this bit set, the first byte of the field of view holds whole degrees; without it the whole
// word is in angle units, 8192 being 45 degrees.
constexpr std::uint32_t kCameraFlagDegreeFov = 0x20;
constexpr std::int32_t kDefaultFov = 8192;

// A camera without bit 0 keeps its areas only when the table is plainly
// usable; damaged optional tables are dropped rather than refused.
bool optional_areas_unusable(const AssetView& view, std::uint32_t count, std::uint32_t table) {
  if (count == 0 || table >= view.size) return true;
  // The test above has already ensured that table lies below view.size, so this subtraction cannot
  // wrap.
  if (std::uint64_t(count) * kRoomCameraAreaSize > view.size - table) return true;
  for (std::uint32_t j = 0; j < count; ++j)
    if (view.u8(table + kRoomCameraAreaSize * j + 7) > 4) return true;
  return false;
}

// A bad range or shape throws and so refuses the whole room. Optional tables reach this point only
// after optional_areas_unusable has passed them.
void decode_areas(const AssetView& view, std::uint64_t camera_index, std::uint32_t count, std::uint32_t table,
                  Scene& scene) {
  view.check(table, std::uint64_t(count) * kRoomCameraAreaSize);
  for (std::uint32_t j = 0; j < count; ++j) {
    const std::uint64_t at = table + kRoomCameraAreaSize * j;
    SceneCameraArea area;
    area.camera = camera_index;
    area.floor = view.s8(at + 4);
    const std::uint8_t shape = view.u8(at + 7);
    if (shape > 4) throw std::runtime_error("unsupported camera cut area");
    area.shape = shape;
    area.x0 = view.f32(at + 16);
    area.z0 = view.f32(at + 20);
    area.x1 = view.f32(at + 24);
    area.z1 = view.f32(at + 28);
    area.target = static_cast<std::int32_t>(view.u32(at));
    scene.camera_areas.push_back(area);
  }
}

SceneCamera decode_camera(const AssetView& view, std::uint64_t at) {
  SceneCamera c;
  c.projection_a = 0.05f;
  c.projection_b = 0.0f;
  c.center_x = 320.0f;
  c.center_y = 240.0f;
  c.track_x0 = view.f32(at + 8);
  c.track_y0 = view.f32(at + 12);
  c.track_z0 = view.f32(at + 16);
  c.track_w = view.f32(at + 20);
  c.track_h = view.f32(at + 24);
  c.track_d = view.f32(at + 28);
  c.flags = view.u16(at + 32);
  c.mode = view.u8(at + 34);
  c.blend_frames = view.s8(at + 35);
  c.x = view.f32(at + 36);
  c.y = view.f32(at + 40);
  c.z = view.f32(at + 44);
  c.distance = view.f32(at + 48);
  c.track_x = view.f32(at + 52);
  c.aim_height = view.f32(at + 56);
  c.track_z = view.f32(at + 60);
  for (int k = 0; k < 4; ++k) c.track_y[k] = view.f32(at + 64 + 4 * k);
  c.follow_rate = view.f32(at + 80);
  c.angle_x = view.s32(at + 84);
  c.angle_y = view.s32(at + 88);
  c.angle_z = view.s32(at + 92);
  c.limit_x = view.s32(at + 96);
  c.limit_y = view.s32(at + 100);
  for (int k = 0; k < 4; ++k) c.track_roll[k] = static_cast<float>(view.s16(at + 104 + 2 * k));
  c.turn_percent = view.s8(at + 112);
  c.fog_byte_a = view.u8(at + 113);
  c.fog_byte_b = view.u8(at + 114);

  // One word here, but four separate bytes for fov_track below. A first byte of 60 with the degree
  // flag gives about 10922. The later subtraction of 1 catches both ends in one comparison: 0
  // wraps to 0xFFFFFFFF and is replaced, 32767 is kept, and 32768 is replaced.
  std::uint32_t fov = view.u32(at + 116);
  if (c.flags & kCameraFlagDegreeFov)
    fov = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<float>(view.u8(at + 116)) * kDegreesToAngle));
  // 0 and anything from half a turn on fall back to 45 degrees.
  if (fov - 1u >= 0x7fffu) fov = kDefaultFov;
  c.fov = static_cast<std::int32_t>(fov);
  // The track bytes are read as degrees whatever the flag says, and are cut to whole angle units
  // before being stored as floats.
  for (int k = 0; k < 4; ++k) {
    const float degrees = static_cast<float>(view.u8(at + 116 + k));
    c.fov_track[k] = static_cast<float>(static_cast<std::int32_t>(degrees * kDegreesToAngle));
  }
  for (int k = 0; k < 16; ++k) c.object_mask[k] = view.u32(at + 120 + 4 * k);
  c.fog_color = view.u32(at + 216);
  c.fog_param_a = view.f32(at + 220);
  c.fog_param_b = view.f32(at + 224);
  return c;
}

void decode_cameras(const AssetView& view, std::uint32_t header, Scene& scene) {
  const std::uint32_t table = view.u32(header + 0);
  const std::uint32_t count = view.u32(header + 128);
  view.check(table, std::uint64_t(count) * kRoomCameraRecordSize);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t at = table + kRoomCameraRecordSize * i;
    const bool mandatory = view.u8(at) & 1;
    scene.camera_enabled.push_back(mandatory);
    // Pushed for every camera, so the lists stay aligned even when an optional area table is
    // dropped.
    scene.camera_has_areas.push_back(false);
    const std::uint8_t area_count = view.u8(at + 3);
    const std::uint32_t area_table = view.u32(at + 4);
    // Bit 0 skips the usability test on purpose of the format: a damaged table then throws in
    // decode_areas instead of being ignored.
    if (mandatory || !optional_areas_unusable(view, area_count, area_table)) {
      scene.camera_has_areas.back() = true;
      decode_areas(view, i, area_count, area_table, scene);
    }
    scene.cameras.push_back(decode_camera(view, at));
  }
}

void decode_spawns(const AssetView& view, std::uint32_t header, Scene& scene) {
  const std::uint32_t count = view.u32(header + 164);
  // Limits the count before the reserve below, so a damaged file cannot request a huge allocation;
  // the table is at most 4096 * 16 = 65536 bytes.
  if (count > kMaxRoomSpawns) throw std::runtime_error("too many player spawn positions");
  const std::uint32_t table = view.u32(header + 36);
  view.check(table, std::uint64_t(count) * kRoomSpawnSize);
  scene.spawns.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t at = table + kRoomSpawnSize * i;
    SceneSpawn spawn;
    spawn.x = view.f32(at);
    spawn.y = view.f32(at + 4);
    spawn.z = view.f32(at + 8);
    spawn.word = view.u32(at + 12);
    spawn.extra = 0;
    scene.spawns.push_back(spawn);
  }
}

}  // namespace

Scene decode_room_scene(const Bytes& bytes) {
  // The header check comes first so that a file it refuses costs no vertex cache.
  const RdtInfo info = parse_rdt_info(bytes);
  Scene scene;
  {
    AssetReader reader(bytes);
    reader.room = 1;
    const AssetView& view = reader.view;
    const std::uint32_t header = info.room_header_offset;
    // The top byte is forced to 0xFF whatever the file stores: 0x00102030 becomes 0xFF102030.
    reader.scene.clear_color = view.u32(header + 260) | 0xff000000u;
    decode_cameras(view, header, reader.scene);
    decode_spawns(view, header, reader.scene);
    // Two steps: the word at 20 is the first section offset, and the first word of that section
    // locates the model. The textures are found through the second word of the section named at
    // 32.
    decode_mdl(reader, view.u32(view.u32(20)));
    decode_stage_texture_bundle(reader, view.u32(std::uint64_t(view.u32(32)) + 4));
    // Moved out before the closing brace destroys the reader, so its other storage is gone before
    // the ambient light is resolved.
    scene = std::move(reader.scene);
  }
  scene.resolve_ambient({1.0f, 1.0f, 1.0f}, nullptr, nullptr);
  return scene;
}

}  // namespace orvek
