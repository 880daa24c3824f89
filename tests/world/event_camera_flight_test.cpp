// Event camera flights: key pointers, the angle table across the seam, the
// playback's finish, chaining and empty keys, the fog colour clamp, key
// locks and where they point, the keyframe masks and where room objects
// hang. Every tick of two flights is cross-checked in camera_crosscheck.py.
#include <gtest/gtest.h>

#include <cstring>

#include "room_world.h"
#include "world/event_camera_flight.h"
#include "world/world_flags.h"

namespace {

using namespace orvek;

EventCameraKey key_at(float x, std::int32_t angle_y = 0, std::uint32_t frames = 2) {
  EventCameraKey key;
  key.x = x;
  key.angle_y = angle_y & 0xFFFF;
  key.fov = 0x2000;
  key.key_word_b = frames;
  return key;
}

EventCamera camera_of(std::vector<EventCameraKey> keys, std::uint32_t link = 0) {
  EventCamera camera;
  camera.keys = std::move(keys);
  camera.link = link;
  return camera;
}

// The index of each pointer among the cameras' keys, as "c.k".
std::vector<std::string> pointer_names(const World& world) {
  std::vector<std::string> names;
  for (const EventCameraKey* p : world.event_camera_keys()) {
    for (std::size_t c = 0; c < world.event_cameras.size(); ++c) {
      const auto& keys = world.event_cameras[c].keys;
      for (std::size_t k = 0; k < keys.size(); ++k)
        if (&keys[k] == p) names.push_back(std::to_string(c) + "." + std::to_string(k));
    }
  }
  return names;
}

TEST(EventCameraFlight, KeyPointerLists) {
  world_test::RoomWorld w;
  w->event_cameras = {camera_of({key_at(0), key_at(1), key_at(2)})};
  std::vector<std::string> plain = {"0.0", "0.0", "0.1", "0.2"};
  plain.resize(20, "0.2");
  EXPECT_EQ(pointer_names(*w), plain);

  w->event_cameras[0].link = 1;  // itself
  std::vector<std::string> self = {"0.2", "0.0", "0.1", "0.2", "0.0", "0.1", "0.2"};
  self.resize(20, "0.2");
  EXPECT_EQ(pointer_names(*w), self);

  w->event_cameras[0].link = 3;  // names no camera
  EXPECT_THROW(w->event_camera_keys(), std::out_of_range);
  w->event_camera_index = 1;
  EXPECT_THROW(w->event_camera_keys(), std::out_of_range);
}

TEST(EventCameraFlight, AnglesStayContinuousAcrossTheSeam) {
  world_test::RoomWorld w;
  w->event_cameras = {camera_of({key_at(0, 32000), key_at(1, -32000), key_at(2, 32000)})};
  w->build_event_camera_tables();
  const auto& a = w->camera_history[1];
  EXPECT_EQ(a[1].y, 175.78125f);
  EXPECT_EQ(a[2].y, 184.21875f);
  EXPECT_EQ(a[3].y, 175.78125f);
  EXPECT_EQ(a[19].y, 175.78125f);
  // The other tables keep what the keys hold.
  EXPECT_EQ(w->camera_history[0][2].x, 1.0f);
  EXPECT_EQ(w->camera_history[2][2].x, 45.0f);
}

TEST(EventCameraFlight, ThreeKeysFinishAtTheLastAndHoldIt) {
  world_test::RoomWorld w;
  w->event_cameras = {camera_of({key_at(0), key_at(10), key_at(20)})};
  w->event_camera_on = 1;
  w->cut_state.restart = true;
  std::vector<std::pair<std::uint32_t, bool>> seen;
  for (int i = 0; i < 7; ++i) {
    w->step_event_camera();
    seen.emplace_back(w->cut_state.keyframe, w->cut_state.finished);
  }
  const std::vector<std::pair<std::uint32_t, bool>> want = {{0, false}, {1, false}, {1, false}, {2, true},
                                                            {2, true},  {2, true},  {2, true}};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(w->event_pose_camera.x, 20.0f);  // posed at the held key
}

TEST(EventCameraFlight, EmptyFrameCountPosesOnceAndChainingStartsTheNextCamera) {
  world_test::RoomWorld w;
  w->event_cameras = {camera_of({key_at(0, 0, 0), key_at(10, 0, 1)}, 2), camera_of({key_at(50), key_at(60)})};
  w->event_camera_on = 1;
  w->cut_state.restart = true;
  w->step_event_camera();  // key 0 has no frames: posed at t = 0, then on
  EXPECT_EQ(w->event_pose_camera.x, 0.0f);
  EXPECT_EQ(w->cut_state.keyframe, 1u);
  w->step_event_camera();  // the last key plays, then the link continues
  EXPECT_EQ(w->event_pose_camera.x, 10.0f);
  EXPECT_EQ(w->event_camera_index, 1);
  EXPECT_EQ(w->cut_state.keyframe, 0u);
  EXPECT_FALSE(w->cut_state.finished);
  w->step_event_camera();
  EXPECT_EQ(w->event_pose_camera.x, 50.0f);
  EXPECT_EQ(w->camera_history[0][1].x, 50.0f);  // the next camera's tables

  // A link to a camera that does not exist.
  w->event_cameras[1].link = 9;
  w->cut_state = {};
  w->cut_state.keyframe = 1;
  EXPECT_THROW(w->step_event_camera(), std::out_of_range);
}

TEST(EventCameraFlight, RestartFlagsAndPause) {
  world_test::RoomWorld w;
  w.attach_vm();
  w->event_cameras = {camera_of({key_at(0), key_at(10)})};
  w->cut_state.restart = true;
  w->cut_state.paused = true;
  w->step_event_camera();
  EXPECT_TRUE(w->cut_state.restart);  // nothing while paused

  w->cut_state.paused = false;
  w->fog_state.fog_bytes_valid = true;
  w.bank(kStFlg) = 0x800000;
  w.bank(kGmFlg) = 0x80000;
  w->ts_flg = 0;
  w->step_event_camera();
  EXPECT_FALSE(w->cut_state.restart);
  EXPECT_FALSE(w->fog_state.fog_bytes_valid);
  EXPECT_EQ(w.bank(kStFlg), 0x10u);
  EXPECT_EQ(w.bank(kGmFlg), kFogRefresh);
  EXPECT_EQ(w->ts_flg, 1u);
  EXPECT_EQ(w->cut_state.keyframe_tick, 1u);

  // st_flg 0x80 holds the frame count.
  w.bank(kStFlg) |= 0x80;
  w->step_event_camera();
  EXPECT_EQ(w->cut_state.keyframe_tick, 1u);

  // A finished flight waits while gm_flg has bit 0, then clears 0x10 in st_flg.
  w.bank(kStFlg) = 0x10;
  w->cut_state.finished = true;
  w.bank(kGmFlg) = 1;
  w->event_pose_camera.x = -1;
  w->step_event_camera();
  EXPECT_EQ(w->event_pose_camera.x, -1.0f);
  w.bank(kGmFlg) = 0;
  w->step_event_camera();
  EXPECT_EQ(w.bank(kStFlg), 0u);
  EXPECT_NE(w->event_pose_camera.x, -1.0f);
}

TEST(EventCameraFlight, FogColourIsClampedAndMasksFollowTheKey) {
  world_test::RoomWorld w;
  EventCameraKey a = key_at(0), b = key_at(1);
  a.object_mask[0] = 0x11;
  b.object_mask[0] = 0x22;
  w->event_cameras = {camera_of({a, b})};
  w->build_event_camera_tables();
  for (auto& point : w->camera_history[3]) point = {300.0f, -4.0f, 127.9f};
  w->cut_state.mask_keyframe = 7;  // beyond the keys: the last one's mask
  w->pose_event_camera(0.5f, true);
  EXPECT_EQ(w->fog_state.fog_color, 0xFF007Fu);
  EXPECT_EQ(w->event_pose_camera.object_mask[0], 0x22u);

  w->cut_lights.resize(35);
  for (RoomLight& light : w->cut_lights) light.flags = 0x3;
  w->event_cameras[0].keys[1].light_mask[0] = 0x80000001u;  // lights 0 and 31
  w->event_cameras[0].keys[1].light_mask[1] = 0x40000000u;  // light 33
  w->cut_state.keyframe = 1;
  w->apply_keyframe_masks();
  EXPECT_EQ(w->cut_state.mask_keyframe, 1u);
  for (std::size_t i = 0; i < w->cut_lights.size(); ++i) {
    const bool masked = i == 0 || i == 31 || i == 33;
    EXPECT_EQ(w->cut_lights[i].flags, masked ? 0x1u : 0x3u) << i;
  }
}

// A room of event camera records at `table` (the u32 at header 52), one
// key's lock words written at their place.
Bytes lock_room(std::uint32_t table, std::uint32_t camera, std::uint32_t key, std::uint16_t kind, std::uint16_t index,
                std::uint16_t node, float ox, std::size_t size) {
  Bytes room(size, 0);
  std::memcpy(room.data() + 52, &table, 4);
  const std::size_t at = table + camera * 2056 + key * 128;
  if (at + 112 <= size) {
    const std::uint16_t words[3] = {kind, index, node};
    std::memcpy(room.data() + at + 92, words, sizeof words);
    std::memcpy(room.data() + at + 100, &ox, 4);
  }
  return room;
}

TEST(EventCameraFlight, KeyLockRecords) {
  world_test::RoomWorld w;
  w->room_bytes = lock_room(64, 1, 2, 3, 4, 5, 1.5f, 64 + 2 * 2056);
  const EventCameraLock lock = w->event_camera_key_lock(1, 2);
  EXPECT_EQ(lock.kind, 3u);
  EXPECT_EQ(lock.index, 4u);
  EXPECT_EQ(lock.node, 5u);
  EXPECT_EQ(lock.offset.x, 1.5f);
  // offset + 112 one byte past the end reads as zeros; exactly at the end still reads.
  const std::size_t end = 64 + 2056 + 2 * 128 + 112;
  w->room_bytes = lock_room(64, 1, 2, 3, 4, 5, 1.5f, end);
  EXPECT_EQ(w->event_camera_key_lock(1, 2).kind, 3u);
  w->room_bytes.resize(end - 1);
  EXPECT_EQ(w->event_camera_key_lock(1, 2), EventCameraLock{});
  w->room_bytes = lock_room(64, 0, 0, 1, 0, 0, std::numeric_limits<float>::infinity(), 4096);
  EXPECT_THROW(
      {
        try {
          w->event_camera_key_lock(0, 0);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "nonfinite asset coordinate");
          throw;
        }
      },
      std::runtime_error);
}

EventCameraKey locked(std::uint32_t kind, std::uint32_t index, std::uint32_t node, NJS_VECTOR offset) {
  EventCameraKey key;
  key.key_colour[0] = kind;
  key.key_colour[1] = index;
  key.key_colour[2] = node;
  key.key_vector[0] = offset.x;
  key.key_vector[1] = offset.y;
  key.key_vector[2] = offset.z;
  return key;
}

TEST(EventCameraFlight, LockPositions) {
  world_test::RoomWorld w;
  w->lock_points = {{100, 0, 0}, {200, 0, 0}};
  w->entity(kEntityCharacter, 0).position = {7, 8, 9};
  w->entity(kEntityObject, 3).position = {1, 0, 0};
  w->entity(kEntityObject, 3).angle[1] = 0x4000;  // a quarter turn about y
  w.pose = {10, 20, 30};
  struct Case {
    const char* name;
    EventCameraKey key;
    NJS_VECTOR want;
  } cases[] = {
      {"lock point", locked(6, 1, 0, {1, 2, 3}), {201, 2, 3}},
      {"lock point beyond the list", locked(6, 9, 0, {1, 2, 3}), {101, 2, 3}},
      {"effect", locked(5, 0, 0, {1, 2, 3}), {1, 2, 3}},
      {"player", locked(1, 4, 0, {0, 1, 0}), {10, 21, 30}},
      {"missing character uses index 0", locked(2, 6, 0, {0, 0, 0}), {7, 8, 9}},
      {"turned object", locked(3, 3, 0, {0, 0, 2}), {3, 0, 0}},
      {"unknown kind", locked(9, 0, 0, {4, 5, 6}), {4, 5, 6}},
  };
  for (const Case& c : cases) {
    NJS_VECTOR out;
    gkGetEvtCamLockPosition(*w, c.key, out);
    EXPECT_NEAR(out.x, c.want.x, 1e-5) << c.name;
    EXPECT_NEAR(out.y, c.want.y, 1e-5) << c.name;
    EXPECT_NEAR(out.z, c.want.z, 1e-5) << c.name;
  }
  EXPECT_EQ(w->diagnostics.count("gkGetEvtCamLockPosition: eff[sys->efid[lkno]] (lkflg 5)"), 1u);
  w->lock_points.clear();
  NJS_VECTOR out;
  gkGetEvtCamLockPosition(*w, locked(6, 0, 0, {1, 2, 3}), out);
  EXPECT_EQ(out.x, 1.0f);
}

TEST(EventCameraFlight, LockedKeysLookAtTheirLock) {
  world_test::RoomWorld w;
  EventCameraKey a = locked(6, 0, 0, {0, 0, 0}), b = key_at(5);
  a.key_word_b = 4;
  w->lock_points = {{0, 0, 10}};
  w->event_cameras = {camera_of({a, b})};
  // Both keys' lock records equal in the room bytes: the pose aims at the lock.
  Bytes room(64 + 2056, 0);
  const std::uint32_t table = 64;
  std::memcpy(room.data() + 52, &table, 4);
  for (std::uint32_t k = 0; k < 2; ++k) room[64 + k * 128 + 92] = 6;
  w->room_bytes = room;
  w->pose_event_camera(0.0f, true);
  EXPECT_EQ(w->event_pose_camera.angle_x, 0);
  EXPECT_EQ(static_cast<std::int16_t>(w->event_pose_camera.angle_y), -0x8000);
  // The key's own angles in the table are aimed too: straight ahead along +z.
  EXPECT_EQ(w->camera_history[1][1].y, -180.0f);
}

TEST(EventCameraFlight, ObjectLinkTargets) {
  world_test::RoomWorld w;
  w->sp_flags = 0x4;
  w->ts_flg = 0x5;
  ObjectLinkTarget t = w->object_link_target(3, {1, 2, 3});
  EXPECT_TRUE(t.valid);
  EXPECT_EQ(t.kind, kEntityPlayer);
  EXPECT_EQ(t.node, 5u);
  EXPECT_EQ(t.offset.y, 2.0f);
  EXPECT_TRUE(t.visible && t.drawn && t.shown);

  WorldEntity& object = w->entity(kEntityObject, 3);
  object.linked = 1;
  object.parent_kind = kEntityCharacter;
  object.parent_index = 2;
  object.parent_node = 7;
  object.parent_offset = {4, 5, 6};
  WorldEntity& parent = w->entity(kEntityCharacter, 2);
  parent.has_enemy_work = 1;
  parent.enemy_work.stflg = 0x1000000;
  t = w->object_link_target(3, {});
  EXPECT_EQ(t.kind, kEntityCharacter);
  EXPECT_EQ(t.index, 2u);
  EXPECT_EQ(t.node, 7u);
  EXPECT_EQ(t.offset.z, 6.0f);
  EXPECT_TRUE(t.hidden);
  EXPECT_FALSE(t.visible);
  EXPECT_FALSE(t.shown);
  w->show_hidden_objects = 1;
  EXPECT_TRUE(w->object_link_target(3, {}).visible);

  object.linked = 0;
  object.link_flag = 1;
  object.inactive = 1;
  object.hidden = 1;
  t = w->object_link_target(3, {});
  EXPECT_FALSE(t.valid);
  EXPECT_TRUE(t.hidden);
  EXPECT_FALSE(t.drawn);
  EXPECT_TRUE(t.shown);  // not valid: only ts_flg 0x4 and the show switch count

  // The player as target hides by bit 24 of bank 14 (its substitute here).
  w->flag_substitutes.bank14 = 0x1000000;
  w->show_hidden_objects = 0;
  EXPECT_TRUE(w->object_link_target(8, {}).hidden);
}

}  // namespace
