/*
 * Turns the room's event camera table into cameras with decoded keys. The header gives the table's
 * offset and count; the whole table is bounds-checked, then each record is decoded key by key. Bad
 * input throws, so a caller gets the full list or none.
 */
#include "world/event_camera.h"

#include <stdexcept>

#include "world/asset_float_clamped.h"
#include "world/default_camera.h"

namespace orvek {
namespace {

EventCameraKey decode_key(AssetView room, std::uint64_t slot) {
  EventCameraKey key;
  // Camera fields that the record does not hold keep the default camera's values.
  static_cast<SceneCamera&>(key) = default_scene_camera();
  key.x = room.f32(slot + 4);
  key.y = room.f32(slot + 8);
  key.z = room.f32(slot + 12);
  key.angle_x = room.u16(slot + 16);
  key.angle_y = room.u16(slot + 18);
  key.angle_z = room.u16(slot + 20);
  key.fov = room.u16(slot + 22);
  for (int k = 0; k < 8; ++k) key.object_mask[k] = room.u32(slot + 24 + 4 * k);
  key.key_word_a = room.u16(slot + 0);
  key.key_word_b = room.u16(slot + 2);
  for (int k = 0; k < 4; ++k) key.light_mask[k] = room.u32(slot + 56 + 4 * k);
  key.key_word_c = room.u32(slot + 72);
  key.key_value_a = asset_float_clamped(room, slot + 76);
  key.key_value_b = asset_float_clamped(room, slot + 80);
  for (int k = 0; k < 3; ++k) key.key_colour[k] = room.u16(slot + 84 + 2 * k);
  for (int k = 0; k < 3; ++k) key.key_vector[k] = room.f32(slot + 92 + 4 * k);
  return key;
}

}  // namespace

EventCamera decode_event_camera(AssetView room, std::uint64_t record) {
  room.check(record, 8);
  const std::uint32_t count = room.u16(record + 6);
  EventCamera camera;
  camera.link = room.u16(record + 4);
  // The upper limit keeps the keys inside their record: 8 bytes of head and 16 keys of 128 bytes
  // make exactly 2056.
  if (count < 1 || count > kMaxEventCameraKeys) throw std::runtime_error("invalid event camera key count");
  camera.keys.reserve(count);
  for (std::uint32_t k = 0; k < count; ++k) camera.keys.push_back(decode_key(room, record + 8 + kEventCameraKeyBytes * k));
  return camera;
}

std::vector<EventCamera> read_event_cameras(AssetView room, std::uint64_t header) {
  const std::uint32_t table = room.u32(header + kEventCameraOffsetField);
  const std::uint32_t count = room.u32(header + kEventCameraCountField);
  if (count > kMaxEventCameras) throw std::runtime_error("too many event cameras");
  // With the count limited first, the product stays small, and no record is decoded from a table
  // that leaves the room.
  room.check(table, kEventCameraRecordBytes * count);
  std::vector<EventCamera> cameras;
  cameras.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) cameras.push_back(decode_event_camera(room, table + kEventCameraRecordBytes * i));
  return cameras;
}

}  // namespace orvek
