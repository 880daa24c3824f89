// The sample rooms' stairs, enemy floor records and route zones as an enemy
// family finds them through the services: the stub family calls the slots by
// position on a work near the room's first spawn, with the room's event
// interpreter bound, in the rooms as the sample disc holds them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "bridge_support.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_room_stairs.h"

namespace {

class SampleRoomStairs : public bridge_test::EnemyServiceTest {
 public:
  void hold(std::uint32_t index) {
    // The room as the sample disc holds it, its first spawn at (10 index, 0, 5).
    world.room_bytes = fixtures::textured_room(index, {});
    std::uint32_t header = 0;
    std::memcpy(&header, world.room_bytes.data() + 16, sizeof header);
    world.room_header_offset = header;
    vm = std::make_unique<orvek::EventVm>(world.room_bytes, &game, &window);
    world.bind_event_vm(vm.get());
    serve();
    at = fixtures::RoomSpawn{10.0f * float(index), 0.0f, 5.0f, 0};
  }
  // The index of the lower step among the room's event areas, or -1.
  std::int32_t lower_step() const {
    for (std::size_t i = 0; i + 1 < vm->areas.size(); ++i) {
      const orvek::EventArea& a = vm->areas[i];
      if (a.kind == 1 && a.param[0] == 0 && a.param[3] == 255 && a.x0 == at.x + fixtures::kSampleStairOffset)
        return static_cast<std::int32_t>(i);
    }
    return -1;
  }
  bool in_use(std::int32_t i) const { return vm->areas[static_cast<std::size_t>(i)].attr & 0x400000; }

  orvek::ItemWork game;
  orvek::MessageWindow window;
  std::unique_ptr<orvek::EventVm> vm;
  fixtures::RoomSpawn at;
};

struct StairOut {
  ORVEK_WALL wall;
  std::int32_t index;
};

TEST_F(SampleRoomStairs, StairPairsMarkEachOtherAndAreFoundAhead) {
  std::uint32_t rooms = 0;
  for (std::uint32_t index = 0; index < 30; ++index) {
    if (!fixtures::sample_room_has_stairs(index)) continue;
    SCOPED_TRACE("room " + std::to_string(index));
    ++rooms;
    hold(index);
    const std::int32_t lower = lower_step();
    ASSERT_GE(lower, 0);
    EXPECT_EQ(vm->areas[static_cast<std::size_t>(lower) + 1].param[0], 1) << "the upper step follows";

    // The work stands on the lower step facing +x (heading 0xC000) and looks
    // 10 ahead: the lower step; with it in use, nothing.
    work.px = at.x + fixtures::kSampleStairOffset + 20.0f;
    work.py = at.y;
    work.pz = at.z;
    work.ay = 0xC000;
    work.flr_no = 0;
    auto a = run({{STUB_EN01, 7, 0, 0, 10.0f, 0, {}}, {STUB_EN04, 2, 0, 0, 10.0f, 0, {}}});
    for (const StubAnswer& answer : a) {
      EXPECT_EQ(answer.result, 1);
      StairOut out;
      std::memcpy(&out, answer.out, sizeof out);
      EXPECT_EQ(out.index, lower);
      EXPECT_EQ(out.wall.shape, 1u);
      EXPECT_EQ(out.wall.x, at.x + fixtures::kSampleStairOffset);
    }

    // Either step marks its neighbour too; the mark hides the step ahead.
    run({{STUB_ENEMY, 13, lower, 1, 0, 0, {}}});
    EXPECT_TRUE(in_use(lower));
    EXPECT_TRUE(in_use(lower + 1));
    a = run({{STUB_EN01, 7, 0, 0, 10.0f, 0, {}}});
    EXPECT_EQ(a[0].result, 0);
    run({{STUB_ENEMY, 13, lower + 1, 0, 0, 0, {}}});
    EXPECT_FALSE(in_use(lower));
    EXPECT_FALSE(in_use(lower + 1));
    EXPECT_TRUE(world.diagnostics.empty());
    bridge_test::unbind_all();
    world.bind_event_vm(nullptr);
  }
  EXPECT_GE(rooms, 4u);
}

TEST_F(SampleRoomStairs, EnemyFloorRecordsAndRoutes) {
  const std::uint32_t index = 4;  // stairs and route zones
  ASSERT_TRUE(fixtures::sample_room_has_stairs(index));
  hold(index);
  const float x = at.x + fixtures::kSampleEnemyFloorOffset;
  const float half = fixtures::kSampleEnemyFloorSize / 2;
  struct Case {
    const char* name;
    std::int32_t slot, floor, kind;
    float group;
    float px, pz;
    std::int64_t result;
  };
  const Case cases[] = {
      {"shape 2 at its centre", 29, 0, 5, 1, x + half, at.z, 1},
      {"shape 2 on its east edge", 29, 0, 5, 1, x + 2 * half, at.z + half, 1},
      {"shape 2 of another kind", 29, 0, 4, 1, x + half, at.z, 0},
      {"shape 2 of another group", 29, 0, 5, 2, x + half, at.z, 0},
      {"shape 2 on another floor", 29, 1, 5, 1, x + half, at.z, 0},
      {"shape 2 test without output", 28, 0, 5, 1, x + half, at.z, 1},
      {"shape 3 at its centre", 30, 0, 0, 0, x + half, at.z + 3 * half, 1},
      {"shape 3 is not shape 2", 30, 0, 0, 0, x + half, at.z, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto a = run({{STUB_EN01, c.slot, c.floor, c.kind, c.group, 0, {c.px, 0, c.pz}}});
    EXPECT_EQ(a[0].result, c.result);
    if (c.slot == 28) continue;
    ORVEK_WALL out;
    std::memcpy(&out, a[0].out, sizeof out);
    if (c.result) {
      EXPECT_EQ(out.shape, c.slot == 29 ? 2u : 3u);
      EXPECT_EQ(out.x, x);
    } else {
      EXPECT_TRUE(bridge_test::output_untouched(a[0], sizeof out));
    }
  }

  // The route zones lie side by side along x: from the first zone's centre
  // toward the last, the next zone is zone 1.
  const auto zones = fixtures::sample_enemy_route_zones(index, at);
  ASSERT_EQ(zones.size(), 3u);
  world.zone_list.clear();
  world.setup_room_tables(0);
  ASSERT_EQ(world.zone_list.size(), zones.size());
  const auto centre = [&](std::size_t k) {
    const orvek::CollisionWall& z = world.zone_list[k];
    return orvek::NJS_VECTOR{z.x + z.width / 2, z.y + z.height / 2, z.z + z.depth / 2};
  };
  const orvek::NJS_VECTOR from = centre(0), to = centre(zones.size() - 1);
  const auto a = run({{STUB_EN01, 26, 0, 0, to.x, to.z, {from.x, from.y, from.z}}});
  EXPECT_EQ(a[0].result, 1);
  float out[3];
  std::memcpy(out, a[0].out, sizeof out);
  EXPECT_EQ(out[0], centre(1).x);
}

}  // namespace
