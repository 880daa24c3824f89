// The function tables the world hands to the weapon routines, exercised the
// way those routines use them: a C routine copies the table and calls slots
// by position.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "bridge/weapon_callbacks.h"
#include "effects/effect_routines.h"
#include "fixtures/bare_world.h"
#include "fixtures/stub_weapon_routine.h"

namespace {

using orvek::NJS_VECTOR;

std::set<int> filled_slots(const orvek::WeaponHostTable& table) {
  StubWeaponWork work;
  stub_weapon_take_table(&work, &table);
  std::set<int> filled;
  for (int n = 0; n < 30; ++n)
    if (work.slot[n]) filled.insert(n);
  return filled;
}

constexpr std::int32_t kTestEffect = 77;

class WeaponTables : public ::testing::Test {
 protected:
  void SetUp() override {
    orvek::take_effect_outbox();
    orvek::init_ef(orvek::global_ef());
    orvek::register_effect_routine(kTestEffect, [](orvek::EffectSprite&) {});
  }
  void TearDown() override {
    orvek::unregister_effect_routine(kTestEffect);
    orvek::take_effect_outbox();
    orvek::init_ef(orvek::global_ef());
  }

  orvek::WeaponEffectRequest request(std::uint32_t linked = 0, std::uint32_t mode = 0) const {
    orvek::WeaponEffectRequest r;
    r.flg = 1;
    r.id = kTestEffect;
    r.type = 2;
    r.position[0] = 1.5f;
    r.scale[0] = r.scale[1] = r.scale[2] = 2.0f;
    r.ax = 0x100;
    r.ay = -0x200;
    r.linked = linked;
    r.lkono = 4;
    r.global_mode = mode;
    return r;
  }

  fixtures::BareWorld bare;
  orvek::World& world = bare.world;
};

TEST_F(WeaponTables, EachCallerFillsItsSlotsAndLeavesTheRestNull) {
  orvek::WeaponRequestContext context{&world, 1, 3};
  EXPECT_EQ(filled_slots(orvek::world_context_table(world)),
            (std::set<int>{0, 1, 9, 10, 11, 12, 13, 17, 20, 21, 24}));
  EXPECT_EQ(filled_slots(orvek::request_context_table(context)), (std::set<int>{0, 1, 10, 17, 19, 23}));
  EXPECT_EQ(filled_slots(orvek::shell_casing_table(context)), (std::set<int>{0, 1, 17}));

  StubWeaponWork work;
  const orvek::WeaponHostTable world_table = orvek::world_context_table(world);
  stub_weapon_take_table(&work, &world_table);
  EXPECT_EQ(work.slot[0], &world);
  EXPECT_EQ(stub_weapon_enemy_table(&work), reinterpret_cast<std::int64_t>(&world.enemy_table));
  EXPECT_EQ(stub_weapon_report(&work, "weapon: world context"), 0);
  const orvek::WeaponHostTable request_table = orvek::request_context_table(context);
  stub_weapon_take_table(&work, &request_table);
  EXPECT_EQ(work.slot[0], &context);
  EXPECT_EQ(stub_weapon_report(&work, "weapon: request context"), 0);
  EXPECT_EQ(stub_weapon_enemy_table(&work), -2);
  EXPECT_TRUE(world.diagnostics.contains("weapon: world context"));
  EXPECT_TRUE(world.diagnostics.contains("weapon: request context"));
}

TEST_F(WeaponTables, TheSweepFillsTheWallRecord) {
  // Seven inactive walls, then a box across the segment's path.
  world.room_walls.resize(8);
  orvek::CollisionWall& box = world.room_walls[7];
  box.flags = 0x301;
  box.shape = orvek::kWallBox;
  box.direction = 0x102;
  box.floor = -3;
  box.attribute = 0x40;
  box.x = 5, box.y = 0, box.z = -2, box.width = 1, box.height = 5, box.depth = 4;
  box.tags = {0x1A1, 0x2B2, 0x3C3, 0x4D4};

  StubWeaponWork work;
  const orvek::WeaponHostTable table = orvek::world_context_table(world);
  stub_weapon_take_table(&work, &table);
  const float segment[6] = {0, 1, 0, 10, 0, 0};
  float distance = -1;
  orvek::WeaponWallHit hit;
  std::memset(static_cast<void*>(&hit), 0xCD, sizeof hit);
  EXPECT_NE(stub_weapon_sweep(&work, segment, 0, &distance, &hit), 0);
  EXPECT_GT(hit.point[0], 4.5f);  // at the box's face
  EXPECT_LT(hit.point[0], 5.5f);
  EXPECT_FLOAT_EQ(distance, hit.point[0]);
  EXPECT_EQ(hit.index, 7);
  EXPECT_EQ(hit.flags, 0x301u);
  EXPECT_EQ(hit.floor, -3);
  EXPECT_EQ(hit.tags[0], 0xA1);
  EXPECT_EQ(hit.tags[3], 0xD4);
  EXPECT_EQ(hit.direction, 2);
  EXPECT_EQ(hit.zero_57[0] | hit.zero_57[1] | hit.zero_57[2], 0);

  // Nothing in the way: the end point, zeros elsewhere; the distance is the
  // whole length. A null record or a null segment is accepted.
  world.room_walls[7].flags = 0;
  std::memset(static_cast<void*>(&hit), 0xCD, sizeof hit);
  EXPECT_EQ(stub_weapon_sweep(&work, segment, 0, &distance, &hit), 0);
  EXPECT_FLOAT_EQ(distance, 10.0f);
  orvek::WeaponWallHit expected;
  expected.point[0] = 10, expected.point[1] = 1;
  EXPECT_EQ(std::memcmp(&hit, &expected, sizeof hit), 0);
  EXPECT_EQ(stub_weapon_sweep(&work, segment, 0, nullptr, nullptr), 0);
  EXPECT_EQ(stub_weapon_sweep(&work, nullptr, 0, &distance, &hit), 0);
}

TEST_F(WeaponTables, TheRequestContextSetsTheEffectAtOnce) {
  orvek::WeaponRequestContext context{&world, 1, 3};
  const orvek::WeaponHostTable table = orvek::request_context_table(context);
  StubWeaponWork work;
  stub_weapon_take_table(&work, &table);

  struct Case {
    const char* name;
    std::uint32_t linked;
    std::uint32_t lkflg;  // the link kind + 1 the effect carries, 0 unlinked
    std::uint32_t lkno;
  } cases[] = {{"linked", 1, 2, 3}, {"link flag 0: unlinked even in a linked context", 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const orvek::WeaponEffectRequest r = request(c.linked);
    const std::int64_t slot = stub_weapon_set_effect(&work, &r);
    ASSERT_GE(slot, 0);
    const orvek::EffectSlot& made = world.eff[static_cast<std::size_t>(slot)];
    EXPECT_EQ(made.sprite.id, kTestEffect);
    EXPECT_EQ(made.lkflg, c.lkflg);
    EXPECT_EQ(made.lkno, c.lkno);
  }
  EXPECT_TRUE(orvek::effect_outbox().requests.empty());
}

TEST_F(WeaponTables, RequestIdThreeGoesToTheLinkedWeaponEffect) {
  orvek::WeaponRequestContext context{&world, 0, 0};
  const orvek::WeaponHostTable table = orvek::request_context_table(context);
  StubWeaponWork work;
  stub_weapon_take_table(&work, &table);
  orvek::WeaponEffectRequest r = request();
  r.id = 3;
  r.global_mode = 2;
  const orvek::EF before = orvek::global_ef();
  EXPECT_EQ(stub_weapon_set_effect(&work, &r), -1);
  EXPECT_TRUE(world.diagnostics.contains("World::set_linked_weapon_effect: not built yet"));
  EXPECT_FALSE(world.diagnostics.contains("gkEff3"));  // no EF was set
  EXPECT_EQ(std::memcmp(&orvek::global_ef(), &before, sizeof before), 0);  // nor converted
  for (const orvek::EffectSlot& slot : world.eff) EXPECT_EQ(slot.sprite.id, 0);
}

TEST_F(WeaponTables, TheWorldContextOnlyQueues) {
  const orvek::WeaponHostTable table = orvek::world_context_table(world);
  StubWeaponWork work;
  stub_weapon_take_table(&work, &table);
  for (std::uint32_t linked : {0u, 1u}) {
    const orvek::WeaponEffectRequest r = request(linked);
    EXPECT_EQ(stub_weapon_set_effect(&work, &r), 0);
  }
  for (const orvek::EffectSlot& slot : world.eff) EXPECT_EQ(slot.sprite.id, 0);
  const std::vector<orvek::EF>& queued = orvek::effect_outbox().requests;
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[0].link_slot, -1);
  EXPECT_EQ(queued[1].link_slot, 0);
  EXPECT_EQ(queued[1].id, kTestEffect);
  EXPECT_EQ(queued[1].lkono, 4);
}

TEST_F(WeaponTables, TheGlobalModeCopiesIntoTheGlobalRequest) {
  const orvek::WeaponHostTable table = orvek::world_context_table(world);
  StubWeaponWork work;
  stub_weapon_take_table(&work, &table);
  struct Case {
    std::uint32_t mode;
    bool copied;
    std::int32_t global_ax;  // after the call
    std::int32_t queued_ax;
  } cases[] = {
      {0, false, 0x55, 0x100},
      {1, true, 0x55, 0x55},  // ax stays; the global ax goes into the request
      {2, true, 0x100, 0x100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    orvek::take_effect_outbox();
    orvek::init_ef(orvek::global_ef());
    orvek::global_ef().ax = 0x55;
    const orvek::WeaponEffectRequest r = request(0, c.mode);
    stub_weapon_set_effect(&work, &r);
    const orvek::EF& g = orvek::global_ef();
    EXPECT_EQ(g.id, c.copied ? kTestEffect : 0);
    EXPECT_EQ(g.px, c.copied ? 1.5f : 0.0f);
    EXPECT_EQ(g.ay, c.copied ? -0x200 : 0);
    EXPECT_EQ(g.ax, c.global_ax);
    ASSERT_EQ(orvek::effect_outbox().requests.size(), 1u);
    EXPECT_EQ(orvek::effect_outbox().requests[0].ax, c.queued_ax);
  }
}

TEST_F(WeaponTables, AGunSparkWithEveryEffectSlotInUseRunsNothing) {
  world.eff.resize(orvek::kEffectSlots);
  for (orvek::EffectSlot& slot : world.eff) slot.sprite.flg = 1;
  orvek::WeaponRequestContext context{&world, 0, 0};
  const orvek::WeaponHostTable table = orvek::request_context_table(context);
  StubWeaponWork work;
  stub_weapon_take_table(&work, &table);
  const std::uint64_t calls = orvek::last_gun_spark_call().count;
  const float a[3] = {0, 0, 0}, b[3] = {0, 0, -1};
  EXPECT_LT(stub_weapon_gun_spark(&work, a, b, 1, 2, 3), 0);
  EXPECT_EQ(orvek::last_gun_spark_call().count, calls);
  EXPECT_TRUE(world.entities.empty());
}

TEST_F(WeaponTables, TheShotRecordIsHandedOverInTheRoutinesOrder) {
  ORVEK_GA_WORK shot;
  std::uint32_t words[17];
  for (std::uint32_t i = 0; i < 17; ++i) words[i] = 100 + i;
  std::memcpy(&shot, words, sizeof shot);
  const orvek::WeaponShotWords order = orvek::to_weapon_order(shot);
  // The world's words 9..16 first, then 0..8.
  const orvek::WeaponShotWords expected = {109, 110, 111, 112, 113, 114, 115, 116, 100,
                                           101, 102, 103, 104, 105, 106, 107, 108};
  EXPECT_EQ(order, expected);
  ORVEK_GA_WORK back;
  orvek::from_weapon_order(order, back);
  EXPECT_EQ(std::memcmp(&back, &shot, sizeof shot), 0);

  // The bullet check hands it over and writes it back; the weapon routine
  // reports through the world's table.
  EXPECT_EQ(world.check_gun_atari(shot), 0);
  EXPECT_EQ(std::memcmp(&back, &shot, sizeof shot), 0);
  EXPECT_TRUE(world.diagnostics.contains("call_weapon_action: not built yet"));
}

TEST_F(WeaponTables, TheCallersWithoutTheirRoutinesChangeNothing) {
  std::int32_t a = 5, c = 6;
  float b = 7.5f;
  EXPECT_FALSE(world.search_near_enemy({1, 2, 3}, 4, a, b, c));
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 7.5f);
  EXPECT_EQ(c, 6);
  EXPECT_TRUE(world.diagnostics.contains("weapon_temp_work_call: not built yet"));

  world.shell_casing_seed = 0x1234;
  world.weapon_word = 9;
  EXPECT_EQ(world.event_shell_casing(0, 0, orvek::BoneMatrix{}, {0, 0, 0}, 1, 2, 3, 4), 0x1234u);
  EXPECT_EQ(world.weapon_word, 9);
  EXPECT_TRUE(world.diagnostics.contains("gkSetYakkyou: not built yet"));
}

TEST_F(WeaponTables, TheModelWorkIsOneRecordRefilledOnEveryCall) {
  EXPECT_TRUE(world.model_scratch.empty());
  orvek::WeaponRequestContext context{&world, 0, 0};
  const orvek::WeaponHostTable table = orvek::request_context_table(context);
  orvek::WeaponEffectRequest r = request();
  auto* first = static_cast<ORVEK_ENEMY_WORK*>(table.model_work(table.context, &r));
  ASSERT_EQ(world.model_scratch.size(), 1u);
  EXPECT_EQ(first, &world.model_scratch[0]);
  EXPECT_EQ(first->id, kTestEffect);
  EXPECT_EQ(first->px, 1.5f);
  EXPECT_EQ(first->ay, -0x200);
  first->hp = 99;  // the routine's own use of the record
  r.id = 12;
  auto* second = static_cast<ORVEK_ENEMY_WORK*>(table.model_work(table.context, &r));
  EXPECT_EQ(second, first);
  EXPECT_EQ(world.model_scratch.size(), 1u);
  EXPECT_EQ(second->id, 12);
  EXPECT_EQ(second->hp, 0);
}

}  // namespace
