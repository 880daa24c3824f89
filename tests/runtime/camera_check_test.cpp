// The camera cut check: the hysteresis of a walk across an area border and
// back, judged step by step against an independent Python model of the
// four-point rule; forced checks, the event camera, the camera lock and the
// flags that stop the area search; the sound listener.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "assets/room_decode.h"
#include "fixtures/event_script.h"
#include "fixtures/mdl.h"
#include "fixtures/room_sections.h"
#include "fixtures/run_program.h"
#include "host_support.h"
#include "runtime/camera_check.h"

namespace {

using namespace orvek;

struct Rect {
  std::int8_t floor;
  float x0, z0, x1, z1;
};

// Cameras 0 and 1 share the border x = 0; camera 2 covers the same ground as
// camera 0 on floor 1. Every camera aims freely at the player.
const std::vector<std::vector<Rect>> kAreas = {
    {{0, -100, -100, 0, 100}},
    {{0, 0, -100, 100, 100}},
    {{1, -100, -100, 100, 100}},
};

Scene two_camera_room() {
  fixtures::RoomDesc room;
  for (const auto& areas : kAreas) {
    fixtures::RoomCamera c;
    c.flags = 4;
    c.z = -300;
    c.distance = 50;
    for (const Rect& r : areas) c.areas.push_back({0, r.floor, 0, r.x0, r.z0, r.x1, r.z1});
    room.cameras.push_back(c);
  }
  room.spawns = {{-5, 0, 0, 0}};
  room.model = fixtures::build_chunk_mdl({fixtures::MdlObject{.model = 0}},
                                         {fixtures::strip_model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})})
                   .bytes;
  return decode_room_scene(fixtures::build_room_file(room).bytes);
}

// The Python model: the first area (in camera order) holding (x, z) on floor
// 0 is the area camera; a different one takes over only when none of the
// four points one unit away along z and x lies in the current camera's area.
const char* kReference = R"(
import sys
areas = [tuple(map(float, a.split(':'))) for a in sys.argv[1].split(',')]
walk = [float(x) for x in sys.argv[2].split(',')]
z = float(sys.argv[3])
def area(x, z):
    for cam, fl, x0, z0, x1, z1 in areas:
        if fl == 0 and x0 <= x < x1 and z0 <= z < z1:
            return int(cam)
    return None
cam = area(walk[0], z)
out = []
for x in walk:
    found = area(x, z)
    if found is not None and found != cam:
        if not any(area(px, pz) == cam for px, pz in ((x, z - 1), (x, z + 1), (x - 1, z), (x + 1, z))):
            cam = found
    out.append(cam)
print(','.join(map(str, out)))
)";

// The fields a frame is drawn with.
bool same_view(const SceneCamera& a, const SceneCamera& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.angle_x == b.angle_x && a.angle_y == b.angle_y &&
         a.angle_z == b.angle_z && a.distance == b.distance && a.fov == b.fov;
}

class CameraCheck : public ::testing::Test {
 protected:
  std::unique_ptr<Host> host = hosttest::records_host();
  void SetUp() override {
    host->room_scene = two_camera_room();
    host->world = std::make_unique<World>(&host->player_spawn, &host->motion_index, &host->animation_frame,
                                          host->game_sound.get(), "", "", 0);
  }
  void place(float x, float z) {
    host->player_spawn.x = x;
    host->player_spawn.z = z;
  }
};

TEST_F(CameraCheck, WalkAcrossTheBorderAndBackMatchesTheFourPointRule) {
  std::vector<float> walk;
  for (int i = -12; i <= 12; ++i) walk.push_back(0.25f * i);
  for (int i = 12; i >= -12; --i) walk.push_back(0.25f * i);
  const float z = 3.5f;

  std::ostringstream areas, steps;
  for (std::size_t cam = 0; cam < kAreas.size(); ++cam)
    for (const Rect& r : kAreas[cam])
      areas << (areas.tellp() > 0 ? "," : "") << cam << ':' << int(r.floor) << ':' << r.x0 << ':' << r.z0 << ':'
            << r.x1 << ':' << r.z1;
  for (std::size_t i = 0; i < walk.size(); ++i) steps << (i ? "," : "") << walk[i];
  const fixtures::ProgramResult reference =
      fixtures::run_program("/usr/bin/python3", {"-c", kReference, areas.str(), steps.str(), "3.5"});
  ASSERT_EQ(reference.status, 0) << reference.err;

  place(walk[0], z);
  gkCheckCut(*host, true);
  std::ostringstream seen;
  for (std::size_t i = 0; i < walk.size(); ++i) {
    place(walk[i], z);
    gkCheckCut(*host, false);
    seen << (i ? "," : "") << host->camera_index;
  }
  EXPECT_EQ(seen.str() + "\n", reference.out);
  // The walk switched once each way, one unit past the border.
  EXPECT_EQ(host->camera_changes, 2u);
}

TEST_F(CameraCheck, ForcedCheckTakesTheAreaCameraAtOnce) {
  place(0.25f, 0);
  host->camera_index = 0;
  gkCheckCut(*host, true);
  EXPECT_EQ(host->camera_index, 1u);
}

// The tracking check searches the floor the world keeps for the player (as
// stairs and scripts set it); a forced check the floor under the player.
TEST_F(CameraCheck, TrackingUsesTheWorldsCurrentFloor) {
  place(-50, 0);  // floor 0 under the player
  host->world->player_cells.floor = 1;
  host->camera_index = 0;
  gkCheckCut(*host, false);
  EXPECT_EQ(host->camera_index, 2u);
  gkCheckCut(*host, true);
  EXPECT_EQ(host->camera_index, 0u);
  EXPECT_TRUE(host->not_built.names().empty());
}

TEST_F(CameraCheck, ForcedCheckWithoutWorldUsesFloorZero) {
  host->world.reset();
  host->player_spawn.y = 5000;  // a world would put this on a higher floor
  place(-50, 0);
  host->camera_index = 1;
  gkCheckCut(*host, true);
  EXPECT_EQ(host->camera_index, 0u);
}

TEST_F(CameraCheck, SearchFlagsKeepTheCameraButReAimIt) {
  host->event_vm = std::make_unique<EventVm>(fixtures::event_room({}), &host->item_work, &host->message_window);
  EventFlags& f = host->event_vm->flags;
  f.word0(kGmFlg) = 0x40;
  f.word0(kSpFlg) = 0x40;
  place(-50, 0);
  gkCheckCut(*host, true);
  ASSERT_EQ(host->camera_index, 0u);
  const SceneCamera before = host->current_camera;
  place(50, 20);
  gkCheckCut(*host, true);
  EXPECT_EQ(host->camera_index, 0u);
  EXPECT_NE(host->current_camera.angle_y, before.angle_y);
  // Bank 5 bit 0x1 searches all the same.
  f.word0(kStFlg) = 0x1;
  gkCheckCut(*host, true);
  EXPECT_EQ(host->camera_index, 1u);
}

TEST_F(CameraCheck, CameraLockKeepsIndexAndCamera) {
  place(-50, 0);
  gkCheckCut(*host, true);
  const SceneCamera before = host->current_camera;
  host->world->camera_lock = 1;
  place(50, 20);
  gkCheckCut(*host, true);
  EXPECT_EQ(host->camera_index, 0u);
  EXPECT_TRUE(same_view(host->current_camera, before));
}

TEST_F(CameraCheck, EventCameraIsCopiedUnchangedAndChecked) {
  host->world->fixed_camera_on = 1;
  host->world->fixed_camera_index = 2;
  gkCheckCut(*host, false);
  EXPECT_EQ(host->camera_index, 2u);
  EXPECT_TRUE(same_view(host->current_camera, host->room_scene.cameras[2]));
  host->world->fixed_camera_index = 3;
  EXPECT_THROW(gkCheckCut(*host, false), std::out_of_range);
  host->auto_camera_cuts = false;
  EXPECT_NO_THROW(gkCheckCut(*host, false));
}

TEST_F(CameraCheck, ListenerSitsAtTheCameraEye) {
  host->world.reset();
  host->current_camera = SceneCamera{};
  host->current_camera.x = 10;
  host->current_camera.z = 20;
  host->current_camera.distance = 5;
  host->current_camera.angle_y = 0x10000;  // a whole turn: the eye lies straight behind the pivot
  host->player_spawn.x = 7;
  update_sound_listener(*host);
  const SoundListener& l = host->game_sound->listener;
  EXPECT_NEAR(l.eye_x, 10.0f, 1e-3);
  EXPECT_NEAR(l.eye_z, 15.0f, 1e-3);
  EXPECT_EQ(l.player_x, 7.0f);
  EXPECT_EQ(l.camera_angle, 0x10000u);
}

// With a world the listener stands where the player looks from: the eye
// camera while it runs, else the camera the frame renders from, and before
// the first camera pass the room's current camera. (The old listener stood
// at the origin whenever no eye camera ran.)
TEST_F(CameraCheck, WithAWorldTheListenerIsTheCameraThePlayerSees) {
  const auto camera_at = [](float x, float z, std::uint32_t yaw) {
    SceneCamera c;
    c.x = x;
    c.z = z;
    c.angle_y = yaw;
    return c;
  };
  struct Source {
    const char* name;
    bool eye_active;
    bool frame_valid;
    float x, z;
    std::uint32_t yaw;
  };
  // current camera at (1, 2), the frame's at (30, 40), the eye camera at (500, 600)
  const Source cases[] = {{"current", false, false, 1, 2, 0x1000},
                          {"frame", false, true, 30, 40, 0x2000},
                          {"eye", true, true, 500, 600, 0x3000}};
  for (const Source& c : cases) {
    host->current_camera = camera_at(1, 2, 0x1000);
    host->world->active_camera = camera_at(30, 40, 0x2000);
    host->world->camera_valid = c.frame_valid ? 1 : 0;
    host->world->eye_camera = EyeCamera{};
    host->world->eye_camera.active = c.eye_active;
    host->world->eye_camera.position = {500, 0, 600};
    host->world->eye_camera.angles[1] = 0x3000;
    host->player_spawn.x = 70;
    host->player_spawn.z = 80;
    update_sound_listener(*host);
    const SoundListener& l = host->game_sound->listener;
    EXPECT_EQ(l.eye_x, c.x) << c.name;
    EXPECT_EQ(l.eye_z, c.z) << c.name;
    EXPECT_EQ(l.camera_angle, c.yaw) << c.name;
    EXPECT_EQ(l.player_x, 70.0f) << c.name;
    EXPECT_EQ(l.player_z, 80.0f) << c.name;
  }
}

TEST_F(CameraCheck, WithAWorldTheVoicesFollowTheListener) {
  host->game_sound->clear_requests();
  update_sound_listener(*host);
  std::vector<std::string> routines;
  for (const SoundRequestRecord& r : host->game_sound->requests()) routines.push_back(r.routine);
  EXPECT_EQ(routines, (std::vector<std::string>{"sound_update_positional_voices", "sound_update_object_requests"}));
  EXPECT_FALSE(host->not_built.names().contains("World::update_sound_listener"));
}

}  // namespace
