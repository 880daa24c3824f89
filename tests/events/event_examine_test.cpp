// The examine check and the floor triggers in the cases that decide the
// scan's course (the numbers of every kind are cross-checked with numpy).
#include <gtest/gtest.h>

#include "event_support.h"

namespace {

using events_test::program;
using events_test::Room;
using fixtures::EventAreaDesc;
using fixtures::EventScript;

EventAreaDesc box(std::uint8_t kind, std::uint32_t attr, std::uint8_t p0 = 0) {
  EventAreaDesc area{.kind = kind, .attr = attr, .x0 = -20, .y0 = -1, .z0 = -20, .size_x = 40, .size_y = 2, .size_z = 40};
  area.param[0] = p0;
  return area;
}

const orvek::NJS_VECTOR kOrigin{0, 0, 0};

TEST(EventExamine, RefusedFacingGoesOnRefusedRequestStops) {
  // Facing angle 0 is the quadrant of attr 0x1000.
  fixtures::EventRoomDesc desc = program(EventScript().yield());
  desc.areas = {box(0, 0x1000), box(0, 0), box(5, 0)};
  Room room(desc);
  int requests = 0;
  bool accept = false;
  room->on_door_request = [&](const orvek::DoorRequest&) {
    ++requests;
    return accept;
  };
  EXPECT_FALSE(room->gkCheckExmAtari_point(kOrigin, 0, 0));
  EXPECT_EQ(requests, 1);  // the second door was asked and refused: the scan ends there
  EXPECT_EQ(room->values[20], 1u);
  EXPECT_EQ(room->flags.word0(10) & 0x100u, 0u);
  accept = true;
  EXPECT_TRUE(room->gkCheckExmAtari_point(kOrigin, 0, 0));
  EXPECT_EQ(room->door_pending, 1);
  EXPECT_EQ(room->flags.word0(14) & 0x80000000u, 0x80000000u);
  // Facing the other way the first door takes the request.
  room->values[20] = 9;
  EXPECT_TRUE(room->gkCheckExmAtari_point(kOrigin, 0x8000, 0));
  EXPECT_EQ(room->values[20], 0u);
}

TEST(EventExamine, ItemsAndItemBoxes) {
  fixtures::EventRoomDesc desc = program(EventScript().yield());
  desc.items = {{1, 35}, {0, 12}};
  desc.areas = {box(4, 0, 40)};
  Room far(desc);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(far->gkCheckExmAtari_point(kOrigin, 0, 0));
  EXPECT_EQ(far->blocked_commands,
            (std::vector<std::string>{"gkCheckExmAtari: ATR 0 liest itwp[40] ausserhalb rom->itm_n"}));

  // An item word without bit 0 is an item box; 255 asks nothing of the world.
  desc.areas = {box(4, 0, 1)};
  Room box_item(desc);
  std::vector<std::uint32_t> objects, actions;
  box_item->examine_object = [&](std::uint32_t object) {
    objects.push_back(object);
    return true;
  };
  box_item->player_action = [&](std::uint32_t code) { actions.push_back(code); };
  EXPECT_TRUE(box_item->gkCheckExmAtari_point(kOrigin, 0, 0));
  EXPECT_EQ(objects, (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(actions, (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(box_item->flags.word0(14) & 0x18000u, 0x18000u);

  desc.areas = {box(4, 2 | 4, 255)};
  Room no_object(desc);
  EXPECT_TRUE(no_object->gkCheckExmAtari_point(kOrigin, 0, 0));
  EXPECT_EQ(no_object->flags.word0(10), 0x80100u | 0x40000u);

  // A room item to pick up: value 8 and the pickup request; crouching asks the player.
  desc.areas = {box(4, 0x10, 0)};
  Room item(desc);
  EXPECT_TRUE(item->gkCheckExmAtari_point(kOrigin, 0, 0));
  EXPECT_EQ(item->values[8], 35u);
  EXPECT_EQ(item->flags.word0(10), 0x100u | 0x20000u | 0x10u);
  desc.areas = {box(4, 1, 0)};
  Room crouch(desc);
  EXPECT_THROW(crouch->gkCheckExmAtari_point(kOrigin, 0, 0), std::runtime_error);
  EXPECT_EQ(crouch->flags.word0(13) & 0x10000u, 0x10000u);
}

TEST(EventExamine, EventAreaReachesTheCameraAtTheNextLatch) {
  fixtures::EventRoomDesc desc = program(EventScript().yield());
  EventAreaDesc area = box(3, 8 | 0x20);
  area.param[0] = 4;
  area.param[2] = 6;
  desc.areas = {area};
  Room room(desc);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> cameras;
  int events = 0;
  room->set_event_camera = [&](std::uint32_t camera, std::uint32_t key) { cameras.emplace_back(camera, key); };
  room->on_area_event = [&] { ++events; };
  EXPECT_TRUE(room->gkCheckExmAtari_point(kOrigin, 0, 0));
  EXPECT_EQ(events, 1);
  EXPECT_EQ(room->area_latched, 1);
  EXPECT_EQ(room->flags.word0(11) & 0x11000u, 0x11000u);
  EXPECT_EQ(room->flags.word0(5) & 0x84u, 0x84u);
  EXPECT_EQ(room->flags.word0(10) & 0x108u, 0x108u);
  room->latch_frame_flags();
  EXPECT_EQ(room->area_latch, 1);  // the pad is not read this frame
  EXPECT_EQ(cameras, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{4, 6}}));
  EXPECT_EQ(room->flags.word0(6) & ~0x40u, 56u);  // area attr 0x20: sp_flg 56
  EXPECT_EQ(room->flags.word0(5) & 1u, 1u);
  // While an event area runs, the next examine says yes and changes nothing.
  const std::uint32_t cb = room->flags.word0(10);
  EXPECT_TRUE(room->gkCheckExmAtari_point(kOrigin, 0, 0));
  EXPECT_EQ(room->flags.word0(10), cb | 0x100u);
}

TEST(EventFloorTriggers, LastHitWinsAndTheirOwnRules) {
  fixtures::EventRoomDesc desc = program(EventScript().yield());
  EventAreaDesc probe_mode = box(0, 1);
  probe_mode.match = 2;
  EventAreaDesc high = box(0, 0);
  high.y0 = 5;
  desc.floors = {box(0, 0), box(0, 0), probe_mode, high, box(1, 0)};
  Room room(desc);
  room->check_floor_triggers(kOrigin, 0, 0);
  EXPECT_EQ(room->values[16], 1u);  // 0 and 1 hold the player; 2 wants match 2, 3 is higher, 4 is not kind 0
  EXPECT_EQ(room->flags.word0(10), 0x200u);
  room->check_floor_triggers(kOrigin, 0, 2);
  EXPECT_EQ(room->values[16], 2u);
  room->check_floor_triggers({0, 5.5f, 0}, 0, 0);
  EXPECT_EQ(room->values[16], 3u);
  room->check_floor_triggers({0, 100, 0}, 0, 0);
  EXPECT_EQ(room->flags.word0(10), 0u);  // nothing holds it: 0x200 cleared, value 16 kept
  EXPECT_EQ(room->values[16], 3u);
  room->flags.word0(13) |= 2;  // the player's flag word stops the search after clearing
  room->flags.word0(10) = 0x200;
  room->check_floor_triggers(kOrigin, 0, 0);
  EXPECT_EQ(room->flags.word0(10), 0u);
  bool probed = false;
  room->probe_floor_triggers = [&](orvek::NJS_VECTOR, std::int32_t, std::int32_t) { probed = true; };
  room->check_floor_triggers(kOrigin, 0, 0);
  EXPECT_TRUE(probed);
}

}  // namespace
