#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "bridge/enemy_gaps.h"
#include "bridge_support.h"
#include "fixtures/disc.h"

namespace {

using bridge_test::Host;

// The parts an enemy-01 main work makes of itself on its first frame: its
// upper body, head, two arms and two legs, and a cap, worm, bomb and scope by
// its sub-kind.
std::uint32_t en01_parts(std::uint8_t stype) {
  std::uint32_t n = 6;
  for (const std::uint8_t s : {5, 6, 22, 35, 36, 37, 38}) n += stype == s;
  n += stype == 21 || stype == 22;
  n += stype == 40 || stype == 41 ? 2 : 0;
  return n;
}

// Every sample room's enemy list sets up and survives two enemy passes, its
// enemy-01 main works adding their parts and the room's one parent, its
// family-05 works their child each, its family-23 works their two body
// pieces each, its family-29 works their five segments each and its
// family-03 works their legs (the first also the group's
// leader; the small crawlers take model 1 of the crawler's body, which these
// rooms' bodies lack, so none is made) and its family-06 flyers their
// fourteen broken parts each (the first also the group's leader); the full
// room reports its 129th enemy.
TEST(SampleRoomEnemies, EveryRoomSetsUpAndRunsTwoPasses) {
  const std::vector<fixtures::Bytes> rooms = fixtures::sample_rooms();
  ASSERT_EQ(rooms.size(), 205u);
  std::size_t with_enemies = 0, above_90 = 0;
  for (std::uint32_t index = 0; index < rooms.size(); ++index) {
    SCOPED_TRACE(index);
    Host host;
    auto world = bridge_test::make_world(host);
    world->room_bytes = rooms[index];
    std::uint32_t header;
    std::memcpy(&header, rooms[index].data() + 16, sizeof header);
    world->room_header_offset = header;
    world->sp_flags = 0x7;
    world->setup_room_enemies();
    world->enemy_pass();
    world->enemy_pass();
    EXPECT_TRUE(bridge_test::modules_unbound());

    const std::vector<fixtures::EnemyEntry> list = fixtures::sample_room_enemies(index);
    std::uint32_t present = 0, parts = 0, climber_children = 0, crawler_pieces = 0, legged = 0, flyers = 0;
    for (const fixtures::EnemyEntry& e : list) {
      if (!(e.flg & 1)) continue;
      ++present;
      if (e.id > 90) ++above_90;
      if (e.id == 1) parts += en01_parts(e.param_b);
      if (e.id == 5) ++climber_children;
      if (e.id == 23) crawler_pieces += 2;
      if (e.id == 3) legged += legged == 0 ? 9 : 8;
      if (e.id == 6) flyers += flyers == 0 ? 15 : 14;
      if (e.id == 29) crawler_pieces += 5;  // a tentacle's segment children
    }
    if (parts) ++parts;  // the parent
    parts += climber_children + crawler_pieces + legged + flyers;
    if (present) ++with_enemies;
    const bool full = index == fixtures::kSampleFullEnemyRoom;
    // The groups' parts stop where the table is full.
    EXPECT_EQ(world->enemy_table.ene_n, full ? 128u : std::min(128u, present + parts));
    EXPECT_EQ(world->diagnostics.contains("eneset:170 ene[128] voll"), full);
    if (full) {
      // As the run's exit statistics list it.
      std::ostringstream gaps;
      orvek::write_enemy_gaps(gaps, *world);
      EXPECT_EQ(gaps.str().rfind("Enemy gaps: ", 0), 0u);
      EXPECT_NE(gaps.str().find("\n  eneset:170 ene[128] voll\n"), std::string::npos) << gaps.str();
    }
    for (std::uint32_t i = 0; i < list.size(); ++i) {
      const orvek::WorldEntity* e = world->find_entity(orvek::kEntityCharacter, i);
      EXPECT_EQ(e != nullptr, (list[i].flg & 1) != 0) << i;
      if (e && (i < 128 || !full)) {
        EXPECT_EQ(e->enemy_work.set_index, static_cast<std::int32_t>(i));
      }
    }
    bridge_test::unbind_all();
  }
  EXPECT_GT(with_enemies, 100u);
  EXPECT_GT(above_90, 100u);
}

}  // namespace
