// The sample disc's event cameras on the World built from their rooms: each
// key's cut-light mask, its lock record (the aim word) and its colour reach
// the event camera switch as the fixture wrote them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "assets/room_decode.h"
#include "assets/room_source.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_room_events.h"
#include "world/world_room_support.h"

namespace {

using orvek::NJS_VECTOR;

constexpr double kUnitsToRadians = 6.283185307179586 / 65536.0;
constexpr std::uint16_t kLockPlayer = 1, kLockPoint = 6;

// The camera at `from` with pitch and yaw looks along the line to `to`:
// yaw measures the heading from +z (0x8000 facing the other way), pitch the
// elevation, negated.
void expect_looks_at(const orvek::SceneCamera& camera, const NJS_VECTOR& to) {
  const double dx = to.x - camera.x, dy = to.y - camera.y, dz = to.z - camera.z;
  const double flat = std::sqrt(dx * dx + dz * dz);
  const double heading = static_cast<std::int16_t>(0x8000 - camera.angle_y) * kUnitsToRadians;
  const double elevation = -camera.angle_x * kUnitsToRadians;
  EXPECT_NEAR(std::sin(heading), dx / flat, 1e-3);
  EXPECT_NEAR(std::cos(heading), dz / flat, 1e-3);
  EXPECT_NEAR(elevation, std::atan2(dy, flat), 1e-3);
}

TEST(SampleRoomCameras, KeysCarryTheirMaskLockAndColourIntoTheSwitch) {
  std::size_t masked = 0, shown = 0, aimed[7] = {};
  for (std::uint32_t index = 0; index < 18; ++index) {
    SCOPED_TRACE(index);
    world_test::Host host;
    const fixtures::Bytes room = fixtures::textured_room(index, {});
    const orvek::Scene scene = orvek::decode_room_scene(room);
    auto world = world_test::build_world(host, room, {}, orvek::room_file_name(index).substr(0, 7));
    const std::vector<fixtures::EventCameraBytes> cameras = fixtures::sample_room_event_cameras(index);
    const std::size_t lights = fixtures::sample_cut_lights(index).size();
    ASSERT_EQ(world->event_cameras.size(), cameras.size());
    ASSERT_EQ(world->cut_lights.size(), lights);

    for (std::uint32_t c = 0; c < cameras.size(); ++c) {
      for (std::uint32_t k = 0; k < cameras[c].keys.size(); ++k) {
        SCOPED_TRACE(c * 100 + k);
        const fixtures::EventKeyBytes& key = cameras[c].keys[k];
        world->set_event_camera(c, k, false);
        const orvek::SceneCamera plain = world->active_camera;
        EXPECT_EQ(plain.x, key.position[0]);
        EXPECT_EQ(plain.angle_x, static_cast<std::int16_t>(key.angle[0]));
        EXPECT_EQ(plain.angle_y, static_cast<std::int16_t>(key.angle[1]));
        EXPECT_EQ(plain.fov, static_cast<std::int16_t>(key.fov));
        EXPECT_EQ(world->event_key_colour, key.fog_colour & 0xFFFFFFu);
        for (std::size_t i = 0; i < lights; ++i) {
          const bool on = (key.light_mask[i >> 5] & (0x80000000u >> (i & 31))) != 0;
          EXPECT_EQ((world->cut_lights[i].flags & 0x2u) == 0, on) << "light " << i;
          ++(on ? shown : masked);
        }

        // With the executor's aim: a key without a lock keeps its angles;
        // one locked on a room point or the player looks at it.
        world->set_event_camera(c, k, true);
        const orvek::SceneCamera& aim = world->active_camera;
        const NJS_VECTOR offset{key.lock_offset[0], key.lock_offset[1], key.lock_offset[2]};
        ++aimed[key.lock[0]];
        if (key.lock[0] == 0) {
          EXPECT_EQ(aim.angle_x, plain.angle_x);
          EXPECT_EQ(aim.angle_y, plain.angle_y);
        } else if (key.lock[0] == kLockPoint) {
          const orvek::SceneSpawn& p = scene.spawns.at(key.lock[1]);
          expect_looks_at(aim, {p.x + offset.x, p.y + offset.y, p.z + offset.z});
        } else if (key.lock[0] == kLockPlayer) {
          // No posed player: the lock is the player's place turned by its yaw (0).
          expect_looks_at(aim, {host.pose.x + offset.x, host.pose.y + offset.y, host.pose.z + offset.z});
        }
        EXPECT_EQ(aim.x, plain.x);
      }
    }
  }
  // The rooms exercise every kind of key.
  EXPECT_GT(masked, 0u);
  EXPECT_GT(shown, 0u);
  EXPECT_GT(aimed[0], 0u);
  EXPECT_GT(aimed[kLockPlayer], 0u);
  EXPECT_GT(aimed[kLockPoint], 0u);
}

}  // namespace
