// The start of the cut tracking: the player's reference point (its position,
// or its node 0 while the camera follows the node), the ground under node 1,
// the camera areas' switch target and the two "cut.c" reports.
#include <gtest/gtest.h>

#include "room_world.h"
#include "world/camera_cuts.h"
#include "world_test_support.h"

namespace {

using namespace orvek;

constexpr const char* kNoNode0 = "cut.c:681 gkInitActiveCamera: plp->gpx (owP[0]) ohne nativen Knoten";
constexpr const char* kNoNode1 = "cut.c:682 gkInitActiveCamera: plp->gpy (owP[1]) ohne nativen Knoten";

// A scene of two cuts; cut 0 has an area around the origin on level 0 that
// switches to camera 1.
Scene two_cut_scene() {
  Scene scene;
  scene.cameras.resize(2);
  SceneCameraArea area;
  area.camera = 0;
  area.x0 = -50;
  area.z0 = -50;
  area.x1 = 50;
  area.z1 = 50;
  area.target = 1;
  scene.camera_areas.push_back(area);
  return scene;
}

// A room whose floor is a box top 5 high under the origin.
struct TrackingRoom : world_test::RoomWorld {
  TrackingRoom() {
    world->room_height = 50.0f;
    world->room_walls = {world_test::wall(kWallBox, -10, 0, -10, 20, 5, 20)};
    pose = {2, 40, 3, 0, 0};
  }
};

TEST(CameraReferencePoint, PositionOrNodeZero) {
  TrackingRoom w;
  WorldPoint p = w->camera_reference_point();
  EXPECT_TRUE(p.valid);
  EXPECT_EQ(p.point.x, 2.0f);
  EXPECT_EQ(p.point.y, 40.0f);
  EXPECT_EQ(p.point.z, 3.0f);

  // Following the body's node 0 (stflg 0x10 or 0x20, or routine mode 7):
  // x and z from the node, y still the player's; a player model without
  // node matrices makes the point invalid.
  struct Case {
    std::uint32_t stflg;
    std::uint8_t mode;
  };
  for (const Case c : {Case{0x10, 0}, Case{0x20, 0}, Case{0, 7}}) {
    SCOPED_TRACE(c.stflg + c.mode);
    TrackingRoom room;
    room->player_asset = &world_test::sample_player_asset();
    room->flag_substitutes.bank14 = c.stflg;
    room->player_control[0] = c.mode;
    EXPECT_FALSE(room->camera_reference_point().valid);
    room->player_matrices.resize(1);
    room->player_matrices[0].m[12] = 7;
    room->player_matrices[0].m[14] = 8;
    p = room->camera_reference_point();
    EXPECT_TRUE(p.valid);
    EXPECT_EQ(p.point.x, 7.0f);
    EXPECT_EQ(p.point.y, 40.0f);
    EXPECT_EQ(p.point.z, 8.0f);
  }
}

TEST(InitActiveCamera, GroundAreaTargetAndReports) {
  const Scene scene = two_cut_scene();

  // A cut beyond the scene's cameras does nothing.
  TrackingRoom beyond;
  gkInitActiveCamera(*beyond, scene, 2);
  EXPECT_EQ(beyond->camera_reference.initialised, 0);
  EXPECT_TRUE(beyond->diagnostics.empty());

  // No node matrices at all: the player's own height, nothing reported.
  TrackingRoom bare;
  gkInitActiveCamera(*bare, scene, 0);
  EXPECT_EQ(bare->camera_reference.initialised, 1);
  EXPECT_EQ(bare->camera_reference.point.y, 40.0f);
  EXPECT_EQ(bare->camera_reference.point.x, 2.0f);
  EXPECT_EQ(bare->fog_state.area_aim_mask, 1u);
  EXPECT_TRUE(bare->diagnostics.empty());

  // Node 1 present: the ground under it.
  TrackingRoom grounded;
  grounded->player_matrices.resize(2);
  grounded->player_matrices[1].m[13] = 30.0f;
  gkInitActiveCamera(*grounded, scene, 0);
  EXPECT_EQ(grounded->camera_reference.point.y, 5.0f);
  // The cut aimed at that point leaves it as the aim point of the way out of
  // the eye camera (no area aims elsewhere).
  EXPECT_EQ(grounded->camera_flags.aim_point.x, 2.0f);
  EXPECT_EQ(grounded->camera_flags.aim_point.y, 5.0f);
  EXPECT_EQ(grounded->camera_flags.aim_point.z, 3.0f);

  // Node 0 only: reported once however often it is asked, y kept.
  TrackingRoom one_node;
  one_node->player_matrices.resize(1);
  gkInitActiveCamera(*one_node, scene, 0);
  gkInitActiveCamera(*one_node, scene, 1);
  EXPECT_EQ(one_node->camera_reference.point.y, 40.0f);
  EXPECT_EQ(one_node->diagnostics, (std::set<std::string, std::less<>>{kNoNode1}));

  // Following node 0 without it: reported and nothing changes.
  TrackingRoom following;
  following->player_asset = &world_test::sample_player_asset();
  following->flag_substitutes.bank14 = 0x10;
  gkInitActiveCamera(*following, scene, 0);
  gkInitActiveCamera(*following, scene, 0);
  EXPECT_EQ(following->camera_reference.initialised, 0);
  EXPECT_EQ(following->fog_state.area_aim_mask, 0u);
  EXPECT_TRUE(following->diagnostics.contains(kNoNode0));
  EXPECT_FALSE(following->diagnostics.contains(kNoNode1));

  // gm_flg 0x1 holds the switch target; outside every area it is kept too.
  TrackingRoom held;
  held.attach_vm();
  held.bank(11) = 0x1;
  gkInitActiveCamera(*held, scene, 0);
  EXPECT_EQ(held->fog_state.area_aim_mask, 0u);
  held.bank(11) = 0;
  held.pose.x = 500;
  held->fog_state.area_aim_mask = 6;
  gkInitActiveCamera(*held, scene, 0);
  EXPECT_EQ(held->fog_state.area_aim_mask, 6u);
}

}  // namespace
