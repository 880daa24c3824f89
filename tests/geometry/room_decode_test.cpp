// Room files: fixed cameras and their switch areas, fields of view, spawn
// positions, clear colour and the room model.
#include <gtest/gtest.h>

#include <limits>

#include "assets/room_decode.h"
#include "decode_helpers.h"
#include "fixtures/mdl.h"
#include "fixtures/room_sections.h"

namespace {

using namespace geometry_test;
using namespace fixtures;
using orvek::Scene;

// One object with one strip of three points, so a room built on it decodes to exactly one triangle
// and one object. `ClearColourAndGeometry` counts on both.
Bytes small_model() {
  return build_chunk_mdl({MdlObject{.model = 0}}, {strip_model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})}).bytes;
}

// The smallest room that decodes: the given cameras (possibly none), one spawn position and the
// small model. Tests change one field of it and rebuild the file, so a refusal can be traced to
// that change.
RoomDesc room_with(std::vector<RoomCamera> cameras) {
  RoomDesc room;
  room.cameras = std::move(cameras);
  room.spawns = {{1, 2, 3, 0x1234}};
  room.model = small_model();
  return room;
}

// The values are target, floor, shape, x0, z0, x1, z1. The second area uses shape 4, which is
// accepted while 5 is refused further down, and negative coordinates to show that signs survive.
std::vector<RoomArea> two_areas() {
  return {{2, -1, 0, 1, 2, 3, 4}, {5, 3, 4, -1, -2, -3, -4}};
}

// Nearly every field gets a value of its own, so a field read from its neighbour's offset shows up
// as a wrong number instead of passing by chance.
TEST(RoomCameras, EveryFieldLandsInItsPlace) {
  RoomCamera c;
  c.enabled = true;
  c.track_x0 = 1; c.track_y0 = 2; c.track_z0 = 3;
  c.track_w = 4; c.track_h = 5; c.track_d = 6;
  c.flags = 0x8203;
  c.mode = 7;
  c.blend_frames = -8;
  c.x = 9; c.y = 10; c.z = 11;
  c.distance = 12;
  c.track_x = 13; c.aim_height = 14; c.track_z = 15;
  c.track_y[0] = 16; c.track_y[1] = 17; c.track_y[2] = 18; c.track_y[3] = 19;
  c.follow_rate = 0.25f;
  // 0xFFFFF000 must be read back as the signed value -0x1000.
  c.angle_x = 0x1000; c.angle_y = 0xFFFFF000u; c.angle_z = 3;
  // Unlike the angles, 0xFFFF here stays 65535 and must not turn into -1.
  c.limit_x = 0x800; c.limit_y = 0xFFFF;
  // The outer values are the limits of a signed 16-bit number. They are decoded to floats without
  // scaling.
  c.track_roll[0] = -100; c.track_roll[1] = 200; c.track_roll[2] = -32768; c.track_roll[3] = 32767;
  c.turn_percent = -50;
  c.fog_byte_a = 0xAB; c.fog_byte_b = 0xCD;
  c.fov = 0x3000;
  // Each of the 16 words differs from the others, so a swapped or repeated word is noticed.
  for (int k = 0; k < 16; ++k) c.object_mask[k] = 0x01010101u * k;
  c.fog_color = 0x00405060;
  c.fog_param_a = 1000;
  c.fog_param_b = -2.5f;
  const Scene scene = orvek::decode_room_scene(build_room_file(room_with({c})).bytes);
  ASSERT_EQ(scene.cameras.size(), 1u);
  const orvek::SceneCamera& s = scene.cameras[0];
  EXPECT_EQ(s.track_x0, 1); EXPECT_EQ(s.track_y0, 2); EXPECT_EQ(s.track_z0, 3);
  EXPECT_EQ(s.track_w, 4); EXPECT_EQ(s.track_h, 5); EXPECT_EQ(s.track_d, 6);
  EXPECT_EQ(s.flags, 0x8203);
  EXPECT_EQ(s.mode, 7);
  EXPECT_EQ(s.blend_frames, -8);
  EXPECT_EQ(s.x, 9); EXPECT_EQ(s.y, 10); EXPECT_EQ(s.z, 11);
  EXPECT_EQ(s.distance, 12);
  EXPECT_EQ(s.track_x, 13); EXPECT_EQ(s.aim_height, 14); EXPECT_EQ(s.track_z, 15);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(s.track_y[k], 16 + k);
  EXPECT_EQ(s.follow_rate, 0.25f);
  EXPECT_EQ(s.angle_x, 0x1000); EXPECT_EQ(s.angle_y, -0x1000); EXPECT_EQ(s.angle_z, 3);
  EXPECT_EQ(s.limit_x, 0x800); EXPECT_EQ(s.limit_y, 0xFFFF);
  EXPECT_EQ(s.track_roll[0], -100.0f); EXPECT_EQ(s.track_roll[2], -32768.0f); EXPECT_EQ(s.track_roll[3], 32767.0f);
  EXPECT_EQ(s.turn_percent, -50);
  EXPECT_EQ(s.fog_byte_a, 0xAB); EXPECT_EQ(s.fog_byte_b, 0xCD);
  EXPECT_EQ(s.fov, 0x3000);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(s.object_mask[k], 0x01010101u * k);
  EXPECT_EQ(s.fog_color, 0x00405060u);
  EXPECT_EQ(s.fog_param_a, 1000.0f);
  EXPECT_EQ(s.fog_param_b, -2.5f);
  // Fixed values of every decoded camera.
  EXPECT_EQ(s.projection_a, 0.05f);
  EXPECT_EQ(s.projection_b, 0.0f);
  EXPECT_EQ(s.center_x, 320.0f);
  EXPECT_EQ(s.center_y, 240.0f);
}

// Angles count 65536 to the turn, so 8192 is 45 degrees, the value used when the stored one is
// unusable. Without flag 0x20 the whole word is the angle and must lie between 1 and 0x7fff. With
// the flag, the lowest byte is taken as degrees: 0x5A is 90, and 90 * 65536 / 360 is 16384. Zero
// and half a turn both fall back to 8192. Fractions are cut off: 179 degrees is 32585.9 and
// becomes 32585.
TEST(RoomCameras, FieldOfView) {
  struct Case {
    std::uint32_t stored;
    std::uint16_t flags;
    std::int32_t fov;
    // One value per byte, lowest byte first, with no fallback: 0 stays 0 and 255 degrees becomes
    // 46421, even where `fov` itself is replaced by 8192.
    float track[4];
  };
  // fov_track always comes from the four bytes, in degrees.
  const Case cases[] = {
      {0, 0, 8192, {0, 0, 0, 0}},
      {0x8000, 0, 8192, {0, 23301, 0, 0}},   // 0x80 degrees in the second byte
      {0x7fff, 0, 0x7fff, {46421, 23119, 0, 0}},
      {1, 0, 1, {182, 0, 0, 0}},
      {0xFFFFFFFFu, 0, 8192, {46421, 46421, 46421, 46421}},
      {0x0A141E5A, 0, 8192, {16384, 5461, 3640, 1820}},   // as a word: too wide
      {0x0A141E5A, 0x20, 16384, {16384, 5461, 3640, 1820}},  // in degrees: 90
      {0x00000000, 0x20, 8192, {0, 0, 0, 0}},               // 0 degrees
      {0x000000B4, 0x20, 8192, {32768, 0, 0, 0}},           // 180 degrees: half a turn
      {0x000000B3, 0x20, 32585, {32585, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    RoomCamera camera;
    camera.fov = c.stored;
    camera.flags = c.flags;
    const Scene scene = orvek::decode_room_scene(build_room_file(room_with({camera})).bytes);
    const orvek::SceneCamera& s = scene.cameras.at(0);
    EXPECT_EQ(s.fov, c.fov) << std::hex << c.stored << " flags " << c.flags;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(s.fov_track[k], c.track[k]) << std::hex << c.stored << " corner " << k;
  }
}

// The areas of all cameras end up in one flat list, in camera order, and each carries the index of
// its camera. Two cameras with two areas each therefore give the owners 0, 0, 1, 1, and the third
// camera adds nothing.
TEST(RoomCameras, AreasOfMandatoryAndOptionalCameras) {
  RoomCamera mandatory;
  mandatory.areas = two_areas();
  // The copy takes the two areas along, so the cameras differ only in being enabled.
  RoomCamera optional = mandatory;
  optional.enabled = false;
  RoomCamera none;
  none.enabled = false;
  const Scene scene = orvek::decode_room_scene(build_room_file(room_with({mandatory, optional, none})).bytes);
  EXPECT_EQ(scene.camera_enabled, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(scene.camera_has_areas, (std::vector<bool>{true, true, false}));
  ASSERT_EQ(scene.camera_areas.size(), 4u);
  // The second area is the one compared in full because its fields are nonzero and its coordinates
  // all differ.
  const orvek::SceneCameraArea& a = scene.camera_areas[1];
  EXPECT_EQ(a.camera, 0u);
  EXPECT_EQ(a.target, 5);
  EXPECT_EQ(a.floor, 3);
  EXPECT_EQ(a.shape, 4);
  EXPECT_EQ(a.x0, -1.0f);
  EXPECT_EQ(a.z0, -2.0f);
  EXPECT_EQ(a.x1, -3.0f);
  EXPECT_EQ(a.z1, -4.0f);
  // Floor is signed: the stored -1 must not come back as a large positive number.
  EXPECT_EQ(scene.camera_areas[0].floor, -1);
  EXPECT_EQ(scene.camera_areas[2].camera, 1u);
  EXPECT_EQ(scene.camera_areas[3].camera, 1u);
}

// Each kind of damage is decoded twice, first with the camera disabled and then enabled. A
// disabled camera loses its whole area list without an error, even when just the second of two
// areas is bad. For an enabled one the same damage refuses the room, except for a count of zero,
// which is valid.
TEST(RoomCameras, OptionalAreasAreSkippedWhenUnusable) {
  struct Case {
    const char* name;
    std::function<void(RoomCamera&)> damage;
    bool optional_skipped;       // without bit 0: no areas, no error
    // Only the start of the message, since the asset size at its end depends on the built file.
    // Empty means that the room must decode. The 64 bytes in the messages are two areas of 32
    // bytes each.
    std::string mandatory_error;  // with bit 0
  };
  const Case cases[] = {
      {"table past the end", [](RoomCamera& c) { c.area_table = 0x7FFFFFF0u; }, true,
       "binary field outside asset: offset 2147483632, bytes 64, asset size "},
      {"table at the end", [](RoomCamera& c) { c.area_table = 0xFFFFFFFFu; }, true,
       "binary field outside asset: offset 4294967295, bytes 64, asset size "},
      {"one area of shape 5", [](RoomCamera& c) { c.areas[1].shape = 5; }, true, "unsupported camera cut area"},
      {"count of zero", [](RoomCamera& c) { c.area_count = 0; }, true, ""},
  };
  for (const auto& c : cases) {
    RoomCamera camera;
    camera.areas = two_areas();
    c.damage(camera);
    camera.enabled = false;
    const Scene scene = orvek::decode_room_scene(build_room_file(room_with({camera})).bytes);
    EXPECT_TRUE(scene.camera_areas.empty()) << c.name;
    EXPECT_EQ(scene.camera_has_areas, std::vector<bool>{false}) << c.name;
    camera.enabled = true;
    const RoomLayout layout = build_room_file(room_with({camera}));
    const std::string error = error_of([&] { orvek::decode_room_scene(layout.bytes); });
    // An empty prefix would match any message, so this case needs its own comparison with the text
    // for a clean decode.
    if (c.mandatory_error.empty()) {
      EXPECT_EQ(error, "(no error)") << c.name;
    } else {
      EXPECT_EQ(error.substr(0, c.mandatory_error.size()), c.mandatory_error) << c.name;
    }
  }
}

// For an enabled camera, `camera_has_areas` is true even when the list is empty. Code that reads
// it must not conclude that an area exists.
TEST(RoomCameras, MandatoryCameraWithoutAreas) {
  RoomCamera camera;  // bit 0, count 0
  RoomLayout layout = build_room_file(room_with({camera}));
  Scene scene = orvek::decode_room_scene(layout.bytes);
  EXPECT_EQ(scene.camera_has_areas, std::vector<bool>{true});
  EXPECT_TRUE(scene.camera_areas.empty());
  // The table offset must still lie inside the file.
  camera.area_table = static_cast<std::uint32_t>(layout.bytes.size());
  EXPECT_EQ(error_of([&] { orvek::decode_room_scene(build_room_file(room_with({camera})).bytes); }), "(no error)");
  camera.area_table = static_cast<std::uint32_t>(layout.bytes.size() + 1);
  EXPECT_EQ(error_of([&] { orvek::decode_room_scene(build_room_file(room_with({camera})).bytes); }),
            "binary field outside asset: offset " + std::to_string(layout.bytes.size() + 1) + ", bytes 0, asset size " +
                std::to_string(layout.bytes.size()));
}

// Infinity is tried in the camera record and NaN in an area, because the two records are read
// separately. The camera owning the area is enabled, so its area data is mandatory.
TEST(RoomCameras, NonfiniteFieldsAreRefused) {
  RoomCamera camera;
  camera.distance = std::numeric_limits<float>::infinity();
  EXPECT_EQ(error_of([&] { orvek::decode_room_scene(build_room_file(room_with({camera})).bytes); }),
            "nonfinite asset coordinate");
  RoomCamera area_camera;
  area_camera.areas = two_areas();
  area_camera.areas[0].z1 = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(error_of([&] { orvek::decode_room_scene(build_room_file(room_with({area_camera})).bytes); }),
            "nonfinite asset coordinate");
}

TEST(RoomCameras, CameraTableMustFit) {
  RoomLayout layout = build_room_file(room_with({RoomCamera{}}));
  // The finished file is loaded into a writer so that single fields can be overwritten in place,
  // leaving the rest valid.
  ByteWriter w;
  w.raw(layout.bytes);
  // The bounds check covers the whole table at once: three cameras of 680 bytes are the 2040 bytes
  // in the message, reported from the start of the table and not from the first camera that does
  // not fit.
  w.put_u32(layout.header + 128, 3);  // three cameras in a table of one
  const std::string error = error_of([&] { orvek::decode_room_scene(w.bytes()); });
  EXPECT_EQ(error.rfind("binary field outside asset: offset " + std::to_string(layout.camera_table) + ", bytes 2040", 0),
            0u)
      << error;
}

// 4096 positions are accepted and 4097 are refused; an empty table is valid too.
TEST(RoomSpawns, CountLimit) {
  for (std::uint32_t count : {0u, 1u, 4096u}) {
    RoomDesc room = room_with({});
    room.spawns.clear();
    // x and word depend on the index, so the last entry proves that the stride between records is
    // right. For 4096 entries it has x 4095 and word 12285.
    for (std::uint32_t i = 0; i < count; ++i) room.spawns.push_back({float(i), -1.5f, 2, i * 3});
    const Scene scene = orvek::decode_room_scene(build_room_file(room).bytes);
    ASSERT_EQ(scene.spawns.size(), count);
    if (count) {
      EXPECT_EQ(scene.spawns.back().x, float(count - 1));
      EXPECT_EQ(scene.spawns.back().y, -1.5f);
      EXPECT_EQ(scene.spawns.back().z, 2.0f);
      EXPECT_EQ(scene.spawns.back().word, (count - 1) * 3);
      EXPECT_EQ(scene.spawns.back().extra, 0u);
    }
  }
  RoomDesc room = room_with({});
  room.spawns.assign(4097, RoomSpawn{});
  EXPECT_EQ(error_of([&] { orvek::decode_room_scene(build_room_file(room).bytes); }),
            "too many player spawn positions");
  // A count the table cannot hold (but below the file size, which the header
  // check demands of every count).
  room.spawns.assign(2, RoomSpawn{});
  const std::size_t size = build_room_file(room).bytes.size();
  // Just the stored count changes; the table still holds two records. A record is longer than 8
  // bytes, so size / 8 of them need more room than the file has, while the count itself stays
  // below the file size.
  room.spawn_count = static_cast<std::uint32_t>(size / 8);
  const std::string error = error_of([&] { orvek::decode_room_scene(build_room_file(room).bytes); });
  EXPECT_EQ(error.rfind("binary field outside asset: offset ", 0), 0u) << error;
}

// The top byte of the stored colour is ignored and replaced by 0xFF: 0x7F203040 decodes to
// 0xFF203040, the same as 0x00203040.
TEST(RoomScene, ClearColourAndGeometry) {
  for (std::uint32_t stored : {0x00203040u, 0x7F203040u, 0xFF000000u}) {
    RoomDesc room = room_with({RoomCamera{}});
    room.clear_color = stored;
    const Scene scene = orvek::decode_room_scene(build_room_file(room).bytes);
    EXPECT_EQ(scene.clear_color, (stored & 0x00FFFFFFu) | 0xFF000000u);
    ASSERT_EQ(scene.triangles.size(), 1u);
    EXPECT_EQ(scene.triangles[0].room, 1);
    EXPECT_EQ(scene.object_count, 1u);
    EXPECT_EQ(scene.spawns.size(), 1u);
    EXPECT_TRUE(scene.textures.empty());
  }
}

TEST(RoomScene, ModelAndHeaderRefusals) {
  RoomDesc room = room_with({});
  // Sixteen zero bytes carry nothing that marks them as a model, so the room is refused before any
  // geometry is read.
  room.model = Bytes(16, 0);
  EXPECT_EQ(error_of([&] { orvek::decode_room_scene(build_room_file(room).bytes); }),
            "unsupported room model format (expected MDL)");
  RoomLayout layout = build_room_file(room_with({}));
  ByteWriter w;
  w.raw(layout.bytes);
  // The version is a float at the very start of the file. Only these four bytes change, so the
  // message must come from the version check.
  w.put_f32(0, 1.7f);
  EXPECT_EQ(error_of([&] { orvek::decode_room_scene(w.bytes()); }), "unsupported RDT version");
}

}  // namespace
