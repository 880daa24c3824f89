// Every room of the sample disc decodes into a scene the runtime can use.
#include <gtest/gtest.h>

#include "assets/room_decode.h"
#include "fixtures/room_file.h"
#include "fixtures/sample_geometry.h"

namespace {

// The expected numbers are worked out from the room index, following the pattern by which the
// sample rooms are generated. A change to the generator has to be repeated here.
TEST(SampleRooms, EveryRoomDecodesWithGeometryCamerasAndTextures) {
  // Indexed by camera count, which runs from 1 to 3, so slot 0 stays unused.
  std::size_t cameras_seen[4] = {};
  for (std::uint32_t index = 0; index < 205; ++index) {
    const orvek::Scene scene = orvek::decode_room_scene(fixtures::sample_room(index));
    const std::size_t cameras = 1 + index % 3;
    ++cameras_seen[cameras];
    ASSERT_EQ(scene.cameras.size(), cameras) << index;
    EXPECT_EQ(scene.camera_enabled, std::vector<bool>(cameras, true)) << index;
    EXPECT_EQ(scene.camera_has_areas, std::vector<bool>(cameras, true)) << index;
    // Each camera has one area for each of the others: three cameras give 3 * 2 = 6, and a single
    // camera gives none.
    EXPECT_EQ(scene.camera_areas.size(), cameras * (cameras - 1)) << index;
    for (const auto& area : scene.camera_areas) {
      EXPECT_NE(area.target, static_cast<std::int32_t>(area.camera)) << index;
      EXPECT_LT(area.target, static_cast<std::int32_t>(cameras)) << index;
    }
    EXPECT_EQ(scene.spawns.size(), 1u + index % 2) << index;
    EXPECT_EQ(scene.clear_color, 0xff000000u | (0x102030 + index)) << index;
    const std::size_t n = 3 + index % 3;  // floor grid side
    // A grid of n by n points has (n - 1) squared cells of two triangles. With n = 3 the floor has
    // 8, and the room has 8 + 8 + 12 + 2 = 30 triangles.
    const std::size_t floor = 2 * (n - 1) * (n - 1), walls = 8, crate = 12, glow = 2;
    ASSERT_EQ(scene.triangles.size(), floor + walls + crate + glow) << index;
    EXPECT_EQ(scene.object_count, 5u);
    ASSERT_EQ(scene.textures.size(), 2u) << index;
    EXPECT_EQ(scene.textures[0].width, 16u);
    EXPECT_EQ(scene.textures[0].clamp_u, 0);  // the floor repeats
    EXPECT_EQ(scene.textures[1].width, 8u);
    EXPECT_EQ(scene.textures[1].clamp_u, 1);
    for (const auto& t : scene.triangles) {
      EXPECT_EQ(t.room, 1);
      // The texture index is a valid position in the list only for textured triangles.
      if (t.textured) {
        EXPECT_LT(t.texture, scene.textures.size());
      }
    }
    // The floor lies at y = 0 inside the walls; the glow blends additively.
    const float w = fixtures::sample_room_half_width(index);
    // This relies on the order of the model: the floor comes first and the glow last.
    EXPECT_EQ(scene.triangles[0].v[0].y, 0.0f);
    EXPECT_EQ(scene.triangles[0].v[0].x, -w);
    EXPECT_FLOAT_EQ(scene.triangles[0].ambient[0], 0x60 / 255.0f);
    EXPECT_EQ(scene.triangles.back().gs_alpha, 0x48u);
    EXPECT_EQ(scene.triangles.back().blend_mode, 3u);
    if (cameras == 3) {
      // 50 * 65536 / 360 is 9102.2, and the fraction is cut off.
      EXPECT_EQ(scene.cameras[2].fov, 9102);  // 50 degrees
    }
  }
  EXPECT_GT(cameras_seen[1], 0u);
  EXPECT_GT(cameras_seen[3], 0u);
}

}  // namespace
