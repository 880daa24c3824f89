/*
 * Checks the four tables of service pointers that World::install_services fills: two are members
 * of the World, two are globals. The first tests read slots as raw words by number, so copies and
 * empty slots can be checked without calling anything. The later ones call through the named
 * members after planting known state in the world, and compare answers, outputs and diagnostics.
 * Every test installs the services before it looks at a table, and those that call services also
 * keep a OneShotEntry for their world alive around the calls.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "bridge/en01_callbacks.h"
#include "bridge/en04_services.h"
#include "bridge/enemy_services.h"
#include "bridge/zonzon_services.h"
#include "bridge_support.h"

namespace {

using bridge_test::Host;

// The values serve as keys in the null-slot sets and are what a failure message prints: 0 is
// ENEMY, 3 is EN04.
enum Table { ENEMY, ZONZON, EN01, EN04 };

// Slot n of a table as its raw 8-byte word.
std::uint64_t slot_word(const orvek::World& world, Table table, int slot) {
  const void* base = nullptr;
  switch (table) {
    // The first two tables belong to the given world. The other two are globals, so an
    // installation by another world is seen through them as well.
    case ENEMY: base = &world.enemy_services; break;
    case ZONZON: base = &world.zonzon_services; break;
    case EN01: base = &orvek_en01_callbacks; break;
    case EN04: base = &orvek_en04_services; break;
  }
  std::uint64_t word;
  // The copy reads a slot as bytes, whatever its function type: slot 2 is bytes 16 to 23. The slot
  // number is not checked here, so callers must keep it inside the table.
  std::memcpy(&word, static_cast<const std::uint8_t*>(base) + 8 * slot, sizeof word);
  return word;
}

// The global tables outlive a test's world, so bindings are dropped both before and after each
// test. The host is declared ahead of the world made from it and is therefore destroyed after it.
class ServiceTables : public ::testing::Test {
 protected:
  void SetUp() override { bridge_test::unbind_all(); }
  void TearDown() override { bridge_test::unbind_all(); }
  Host host;
  std::unique_ptr<orvek::World> world = bridge_test::make_world(host);
};

TEST_F(ServiceTables, EveryCopyEqualsItsSource) {
  world->install_services();
  struct Copy {
    Table table;
    int slot;
    Table source;
    int source_slot;
  };
  // Each row gives a slot and the slot it must equal. {EN04, 2, EN01, 7} wants bytes 16 to 23 of
  // the EN04 table to match bytes 56 to 63 of the EN01 table. Two null slots would match too; the
  // next test rules that out.
  const Copy copies[] = {
      {ZONZON, 0, ENEMY, 0},   {ZONZON, 8, EN01, 22},   {ZONZON, 11, EN01, 32},  {ZONZON, 12, ENEMY, 4},
      {ZONZON, 16, EN01, 51},  {ZONZON, 17, ENEMY, 47}, {ZONZON, 18, ENEMY, 18}, {ZONZON, 20, ENEMY, 17},
      {ZONZON, 22, EN01, 10},  {ZONZON, 27, ENEMY, 50}, {ZONZON, 28, ENEMY, 48}, {ZONZON, 29, ENEMY, 49},
      {ZONZON, 30, ENEMY, 11}, {ZONZON, 38, ENEMY, 32}, {ZONZON, 39, ENEMY, 33}, {EN04, 2, EN01, 7},
      {EN04, 5, EN01, 6},      {EN04, 6, EN01, 8},      {EN04, 7, EN01, 4},      {EN04, 8, EN01, 22},
      {EN04, 10, EN01, 41},    {EN04, 11, EN01, 12},    {EN04, 16, EN01, 33},    {EN04, 17, EN01, 15},
      {EN04, 18, EN01, 19},    {EN04, 20, ZONZON, 25},  {EN04, 21, ZONZON, 26},  {EN04, 22, EN01, 10},
      {EN04, 24, EN01, 49},    {EN04, 25, EN01, 51},
  };
  for (const Copy& c : copies)
    EXPECT_EQ(slot_word(*world, c.table, c.slot), slot_word(*world, c.source, c.source_slot))
        << c.table << " slot " << c.slot;
}

TEST_F(ServiceTables, AfterInstallationOnlyTheNeverFilledSlotsAreNull) {
  world->install_services();
  struct Extent {
    Table id;
    int slots;
  };
  // The counts are exclusive ends: ENEMY is scanned from 0 to 75, and its word pointer is checked
  // by name at the end.
  const Extent tables[] = {{ENEMY, 76}, {ZONZON, 43}, {EN01, 53}, {EN04, 31}};  // ENEMY 76 holds a word pointer
  // Never filled: these slots have no service.
  std::set<std::pair<int, int>> expected = {{ENEMY, 10}, {ENEMY, 12}, {ENEMY, 27}, {ZONZON, 1},
                                            {ZONZON, 13}, {ZONZON, 14}, {EN01, 3}};
  std::set<std::pair<int, int>> null_slots;
  for (const Extent& t : tables)
    for (int slot = 0; slot < t.slots; ++slot)
      if (slot_word(*world, t.id, slot) == 0) null_slots.insert({static_cast<int>(t.id), slot});
  // Comparing whole sets fails both when a service is lost and when a slot listed as empty gets
  // filled.
  EXPECT_EQ(null_slots, expected);
  EXPECT_NE(world->enemy_services.player_flag_word, nullptr);
}

TEST_F(ServiceTables, ASecondInstallationChangesNoByte) {
  world->install_services();
  // Copies by value, so the second installation cannot change what it is compared with.
  const ORVEK_ENEMY_SERVICES enemy = world->enemy_services;
  const ORVEK_ZONZON_SERVICES zonzon = world->zonzon_services;
  const ORVEK_EN01_CALLBACKS en01 = orvek_en01_callbacks;
  const ORVEK_EN04_SERVICES en04 = orvek_en04_services;
  world->install_services();
  EXPECT_EQ(std::memcmp(&enemy, &world->enemy_services, sizeof enemy), 0);
  EXPECT_EQ(std::memcmp(&zonzon, &world->zonzon_services, sizeof zonzon), 0);
  EXPECT_EQ(std::memcmp(&en01, &orvek_en01_callbacks, sizeof en01), 0);
  EXPECT_EQ(std::memcmp(&en04, &orvek_en04_services, sizeof en04), 0);
}

TEST_F(ServiceTables, TheFlagWordSlotFollowsTheBoundInterpreter) {
  world->install_services();
  // With no interpreter bound, the slot points at the world's own substitute word, so reading
  // through it still works.
  EXPECT_EQ(world->enemy_services.player_flag_word, &world->flag_substitutes.bank14);
  EXPECT_EQ(*world->enemy_services.player_flag_word, 0x40000000u);

  bridge_test::EventRoom room(1, 2);
  world->bind_event_vm(room.vm.get());
  EXPECT_EQ(world->enemy_services.player_flag_word, &room.vm->flags.word0(14));

  // Installed while an interpreter is bound, it points into it at once.
  Host other_host;
  auto other = bridge_test::make_world(other_host);
  // Set directly instead of through bind_event_vm, so that install_services itself has to pick the
  // interpreter up.
  other->event_vm = room.vm.get();
  other->install_services();
  EXPECT_EQ(other->enemy_services.player_flag_word, &room.vm->flags.word0(14));
}

TEST_F(ServiceTables, TableAndDispatchSlots) {
  world->install_services();
  ORVEK_ENEMY_WORK first{};
  world->enemy_table.ene[0] = &first;
  // Slot 127 is filled while ene_n stays 1: table_work is bounded by the 128 slots of the table,
  // not by the count.
  world->enemy_table.ene[127] = &first;
  world->enemy_table.ene_n = 1;
  world->enemy_table.cur = 9;
  world->floor_heights[31] = 77.0f;
  world->floor_heights[0] = -3.0f;
  world->last_line_hit = {1.0f, 2.0f, 3.0f};
  world->last_line_normal = {0.0f, 0.6f, 0.8f};
  orvek::OneShotEntry entry(*world);
  const ORVEK_ENEMY_SERVICES& e = world->enemy_services;
  const ORVEK_ZONZON_SERVICES& z = world->zonzon_services;

  EXPECT_EQ(e.table_count(), 1);
  EXPECT_EQ(e.table_current(), 9);
  EXPECT_EQ(e.table_work(0), &first);
  EXPECT_EQ(e.table_work(127), &first);
  EXPECT_EQ(e.table_work(128), nullptr);
  EXPECT_EQ(e.table_work(-1), nullptr);
  EXPECT_EQ(z.table_work(128), nullptr);
  EXPECT_EQ(e.floor_height(0), -3.0f);
  EXPECT_EQ(e.floor_height(31), 77.0f);
  // The planted end values tell a refusal from clamping: a clamped 32 would answer 77 and a
  // clamped -1 would answer -3.
  EXPECT_EQ(e.floor_height(32), 0.0f);
  EXPECT_EQ(e.floor_height(-1), 0.0f);
  orvek::NJS_VECTOR hit{};
  EXPECT_EQ(e.last_line_normal(&hit), 1);
  EXPECT_EQ(hit.z, 0.8f) << "the normal, not the hit point";
  EXPECT_EQ(e.last_line_normal(nullptr), 1);
  EXPECT_EQ(z.answers_zero_23(), 0);
  EXPECT_EQ(z.answers_zero_23(7, 2.5, nullptr), 0);
  for (std::int32_t i : {-5, 0, 3, 200}) EXPECT_EQ(z.answers_zero_40(i), 0);

  // Slot 2 of the shared table writes the world's dispatch table below 100.
  const ORVEK_ENEMY_DISPATCH before = world->enemy_dispatch;
  const ORVEK_ENEMY_ROUTINE routine = [](ORVEK_ENEMY_WORK*) {};
  // The refused indices come first, so the comparison with the earlier copy can show that neither
  // wrote anything before slot 31 is really set.
  z.set_dispatch_slot(100, routine);
  z.set_dispatch_slot(-1, routine);
  EXPECT_EQ(std::memcmp(&before, &world->enemy_dispatch, sizeof before), 0);
  z.set_dispatch_slot(31, routine);
  EXPECT_EQ(world->enemy_dispatch.routine[31], routine);
}

TEST_F(ServiceTables, PureTestsAndWorldQueries) {
  world->install_services();
  world->room_height = 25.0f;
  orvek::OneShotEntry entry(*world);
  const ORVEK_ENEMY_SERVICES& e = world->enemy_services;
  const orvek::NJS_VECTOR origin{0, 0, 0}, a{-10, 0, 0}, b{10, 0, 0}, above{0, 5, 0};
  // The point lies 5 from the capsule's axis. Radii 1 + 4.5 reach 5.5 and hit; 0.4 + 4.5 reach
  // only 4.9 and miss.
  EXPECT_EQ(e.sphere_hits_capsule(&above, 1.0f, &a, &b, 4.5f), 1);
  EXPECT_EQ(e.sphere_hits_capsule(&above, 0.4f, &a, &b, 4.5f), 0);
  EXPECT_EQ(e.sphere_hits_capsule(nullptr, 1.0f, &a, &b, 4.5f), 0);
  EXPECT_EQ(world->zonzon_services.sphere_hits_capsule(&origin, 1.0f, &a, &b, 0.0f), 1);
  EXPECT_EQ(world->zonzon_services.default_wall_height(), 25.0f);

  // Services whose world part is not built yet answer neutrally and say so.
  EXPECT_EQ(e.floor_level(10.0f), 0);
  // The bomb explosion's four effects are placed: no failure.
  EXPECT_EQ(e.spawn_explosion(&origin), 0);
  // Collected in slot order, so the comparison fixes the order of the effects as well as their
  // ids.
  std::vector<std::int32_t> placed;
  for (const orvek::EffectSlot& slot : world->eff)
    if (slot.sprite.flg & 1) placed.push_back(slot.sprite.id);
  EXPECT_EQ(placed, (std::vector<std::int32_t>{16, 23, 24, 24}));
  EXPECT_EQ(e.spawn_explosion(nullptr), 0);
  EXPECT_EQ(e.ground_position(&origin), -1000.0f);  // nothing lies below
  EXPECT_FALSE(world->diagnostics.contains("World::ground_position: not built yet"));
  EXPECT_EQ(e.gkEne03_Collision(nullptr), 0);
  // The blood routines refuse a missing work (outside a pass their report
  // has no table to go to).
  e.gkEne_SetMinceEffect(nullptr, 0, 3);
  orvek_en01_callbacks.gkEne_SetBlood(nullptr, 0x1FF, nullptr);
  // The frame rescale is built: frame 5 of 10 is frame 10 of 20.
  EXPECT_EQ(orvek_en01_callbacks.map_motion_frame(10, 20, 0x50000), 0xA0000);
  // The wall collision is built: a missing work touches nothing.
  EXPECT_FALSE(world->diagnostics.contains("gkEne03_Collision: not built yet"));
}

TEST_F(ServiceTables, TheLineCheckNumbersWallsInTheWholeList) {
  world->install_services();
  world->room_height = 30.0f;
  orvek::CollisionWall wall;
  wall.flags = 1;
  wall.x = 10.0f;
  wall.width = 2.0f;
  wall.height = 20.0f;
  wall.depth = 10.0f;
  orvek::CollisionWall far = wall;
  far.x = 40.0f;
  orvek::CollisionWall switchable = wall;
  switchable.x = 5.0f;
  switchable.attribute = 0x4;  // skipped by the third variant
  world->room_walls = {wall, far};
  world->wall_list = {switchable};
  orvek::OneShotEntry entry(*world);
  const ORVEK_ENEMY_SERVICES& e = world->enemy_services;
  struct Case {
    std::int32_t variant;
    float from_x;
    std::int32_t answer;
    std::int32_t number;
  };
  // Numbers start at 1 and run through room_walls before wall_list: wall is 1, far is 2,
  // switchable is 3. From 0 the nearest is switchable at x 5, unless variant 3 skips it and meets
  // wall at 10. From 30 only far is ahead, from 50 nothing is, and variant 0 is unknown.
  const Case cases[] = {{1, 0, 1, 3}, {2, 0, 1, 3}, {3, 0, 1, 1}, {1, 30, 1, 2}, {1, 50, 0, -7}, {0, 0, 0, -7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "variant " << c.variant << " from " << c.from_x);
    const orvek::NJS_VECTOR from{c.from_x, 5, 5};
    // The end point is also an output: a hit pulls it back along the line, a miss leaves it at 60.
    orvek::NJS_VECTOR to{60, 5, 5}, normal{1, 1, 1};
    ORVEK_WALL record{};
    // No wall has number -7, so finding it afterwards proves that a miss wrote nothing.
    std::int32_t number = -7;
    EXPECT_EQ(e.gkCollisionCheckLine(c.variant, &from, &to, &normal, 0, 0, &record, &number), c.answer);
    EXPECT_EQ(number, c.number);
    if (c.answer) {
      // The wall's near face looks back along the line.
      EXPECT_LT(normal.x, 0.0f);
      EXPECT_EQ(normal.y, 0.0f);
      EXPECT_EQ(normal.z, 0.0f);
      EXPECT_LT(to.x, 60.0f);
    } else {
      EXPECT_EQ(to.x, 60.0f);
    }
  }
  EXPECT_TRUE(world->diagnostics.contains("gkCollisionCheckLine: unbekannte Variante"));
}

TEST_F(ServiceTables, CachesAnswerOnlyWhatTheirLastRefreshHeld) {
  world->install_services();
  orvek::CollisionWall wall;
  wall.flags = 1;
  wall.x = 4.0f;
  world->room_walls = {wall, wall};
  world->sound_floors = {wall};
  orvek::OneShotEntry entry(*world);
  const ORVEK_ZONZON_SERVICES& z = world->zonzon_services;

  orvek::CompactWall compact;
  // The fill pattern makes any write visible: reads before the first refresh must answer 0 and
  // leave both records as they are.
  std::memset(static_cast<void*>(&compact), 0xCD, sizeof compact);
  ORVEK_WALL wide;
  std::memset(&wide, 0xCD, sizeof wide);
  EXPECT_EQ(z.wall_cache_read(0, &compact), 0);
  EXPECT_EQ(z.floor_cache_read(0, &wide), 0);
  EXPECT_EQ(z.area_cache_read(0, &wide), 0);
  EXPECT_EQ(compact.flags, 0xCD);
  EXPECT_EQ(wide.flags, 0xCDCDCDCDu);

  // A refresh answers how many entries it took, here the two room walls.
  EXPECT_EQ(z.wall_cache_refresh(), 2);
  world->room_walls.clear();  // the cache keeps what it was refreshed with
  EXPECT_EQ(z.wall_cache_read(1, &compact), 1);
  EXPECT_EQ(compact.x, 4.0f);
  EXPECT_EQ(z.wall_cache_read(2, nullptr), 0);
  EXPECT_EQ(z.wall_cache_read(-1, nullptr), 0);
  // Without an output record a read still tells whether the index is held: 0 is, while 2 and -1
  // are not.
  EXPECT_EQ(z.wall_cache_read(0, nullptr), 1);

  // The enemy-04 forms go through the current world's shared table.
  EXPECT_EQ(orvek_en04_services.floor_cache_refresh(), 1);
  EXPECT_EQ(orvek_en04_services.floor_cache_read(0, &wide), 1);
  EXPECT_EQ(wide.x, 4.0f);
  EXPECT_EQ(orvek_en04_services.floor_cache_read(1, &wide), 0);
  EXPECT_EQ(z.area_cache_refresh(), 0);
}

}  // namespace
