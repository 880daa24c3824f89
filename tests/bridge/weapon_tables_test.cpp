// The service blocks the world hands to the weapon code for single calls:
// which slots each caller fills and what each slot does to the world.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "bridge/weapon_callbacks.h"
#include "effects/native_effects.h"
#include "fixtures/bare_world.h"
#include "player/combat_work.h"
#include "player/weapon_hits.h"
#include "player/weapon_tables.h"

namespace {

using orvek::NJS_VECTOR;

// The slot numbers (0 the reporter) of the non-null slots; -1 the context.
std::set<int> filled_slots(const ORVEK_COMBAT_SERVICES& table) {
  // The block is read as 30 pointer-sized words: the context, then the slots in order, so word n
  // is slot n - 1 and word 24 is slot 23. The copy needs a block of at least that size, and a slot
  // added behind it would not be seen here.
  void* words[30];
  std::memcpy(words, &table, sizeof words);
  std::set<int> filled;
  for (int n = 0; n < 30; ++n)
    if (words[n]) filled.insert(n - 1);
  return filled;
}

// Must differ from 3, the id that takes the weapon flash path instead of the ordinary effect path.
constexpr std::int32_t kTablesTestEffect = 77;

// The effect outbox and the global EF live outside the world, so a fresh fixture does not clear
// them. Both are reset before and after each test to keep one test's requests out of the next.
class WeaponTables : public ::testing::Test {
 protected:
  void SetUp() override {
    orvek::take_effect_outbox();
    orvek::init_ef(orvek::global_ef());
  }
  void TearDown() override {
    orvek::take_effect_outbox();
    orvek::init_ef(orvek::global_ef());
  }

  // The distinct values (1.5, 0x100, -0x200, lkono 4) are looked up again in the effects, the
  // queue and the global EF. Only the link flag and the global mode vary between callers.
  ORVEK_CB_EFFECT request(std::uint32_t linked = 0, std::uint32_t mode = 0) const {
    ORVEK_CB_EFFECT r;
    r.flg = 1;
    r.id = kTablesTestEffect;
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

  // Declared before the reference below, which binds to its member; members are initialised in
  // declaration order.
  fixtures::BareWorld bare;
  orvek::World& world = bare.world;
};

TEST_F(WeaponTables, EachCallerFillsItsSlotsAndLeavesTheRestNull) {
  orvek::WeaponRequestContext context{&world, 1, 3};
  // Whole sets are compared, so a slot that becomes filled fails here just as a dropped one does.
  EXPECT_EQ(filled_slots(orvek::world_context_table(world)),
            (std::set<int>{-1, 0, 8, 9, 10, 11, 12, 16, 19, 20, 23}));
  EXPECT_EQ(filled_slots(orvek::request_context_table(context)), (std::set<int>{-1, 0, 9, 16, 18, 22}));
  EXPECT_EQ(filled_slots(orvek::shell_casing_table(context)), (std::set<int>{-1, 0, 16}));

  const ORVEK_COMBAT_SERVICES world_table = orvek::world_context_table(world);
  EXPECT_EQ(world_table.context, &world);
  // The slot hands out the address of the world's own table, not a copy.
  EXPECT_EQ(world_table.enemy_table(world_table.context), &world.enemy_table);
  world_table.report(world_table.context, "weapon: world context");
  // Here the context pointer is the request context and not the world, so its reporter has to
  // reach the world's diagnostics through that record.
  const ORVEK_COMBAT_SERVICES request_table = orvek::request_context_table(context);
  EXPECT_EQ(request_table.context, &context);
  request_table.report(request_table.context, "weapon: request context");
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

  const ORVEK_COMBAT_SERVICES table = orvek::world_context_table(world);
  // The second triple is a direction, not an end point: the sweep ends at (0,1,0) + (10,0,0) =
  // (10,1,0), which the miss below expects together with a length of exactly 10.
  const ORVEK_CB_LINE line{{0, 1, 0}, {10, 0, 0}};
  float distance = -1;
  ORVEK_CB_WALL_HIT hit;
  // The filler shows up in any byte the sweep fails to write, so the zero checks below cannot pass
  // by luck.
  std::memset(static_cast<void*>(&hit), 0xCD, sizeof hit);
  EXPECT_NE(table.sweep_walls(table.context, &line, 0, &distance, &hit), 0);
  EXPECT_GT(hit.point[0], 4.5f);  // at the box's face
  EXPECT_LT(hit.point[0], 5.5f);
  // The line starts at x = 0 and runs parallel to the x axis, so the distance travelled equals the
  // x of the hit point.
  EXPECT_FLOAT_EQ(distance, hit.point[0]);
  EXPECT_EQ(hit.index, 7);
  EXPECT_EQ(hit.flags, 0x301u);
  EXPECT_EQ(hit.floor, -3);
  // Wall tags and direction are wider than their fields in the record and keep only the low byte:
  // 0x1A1 becomes 0xA1, 0x4D4 becomes 0xD4 and direction 0x102 becomes 2.
  EXPECT_EQ(hit.tags[0], 0xA1);
  EXPECT_EQ(hit.tags[3], 0xD4);
  EXPECT_EQ(hit.direction, 2);
  EXPECT_EQ(hit.zero_57[0] | hit.zero_57[1] | hit.zero_57[2], 0);

  // Nothing in the way: the end point, zeros elsewhere; the distance is the
  // whole length. A null record or a null line is accepted.
  world.room_walls[7].flags = 0;
  std::memset(static_cast<void*>(&hit), 0xCD, sizeof hit);
  EXPECT_EQ(table.sweep_walls(table.context, &line, 0, &distance, &hit), 0);
  EXPECT_FLOAT_EQ(distance, 10.0f);
  // A default record supplies the zeros. The comparison covers every byte, so a leftover from the
  // earlier hit or the filler would fail it.
  ORVEK_CB_WALL_HIT expected;
  expected.point[0] = 10, expected.point[1] = 1;
  EXPECT_EQ(std::memcmp(&hit, &expected, sizeof hit), 0);
  EXPECT_EQ(table.sweep_walls(table.context, &line, 0, nullptr, nullptr), 0);
  EXPECT_EQ(table.sweep_walls(table.context, nullptr, 0, &distance, &hit), 0);
}

TEST_F(WeaponTables, TheRequestContextSetsTheEffectAtOnce) {
  // Link kind 1 and link number 3: a linked request comes out with lkflg 1 + 1 = 2 and lkno 3.
  orvek::WeaponRequestContext context{&world, 1, 3};
  const ORVEK_COMBAT_SERVICES table = orvek::request_context_table(context);
  struct Case {
    const char* name;
    std::uint32_t linked;
    std::uint32_t lkflg;  // the link kind + 1 the effect carries, 0 unlinked
    std::uint32_t lkno;
  } cases[] = {{"linked", 1, 2, 3}, {"link flag 0: unlinked even in a linked context", 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ORVEK_CB_EFFECT r = request(c.linked);
    // The result is the index of the effect slot just filled, negative on failure, so it is
    // checked before it is used as an index.
    const std::int32_t slot = table.set_effect(table.context, &r);
    ASSERT_GE(slot, 0);
    const orvek::EffectSlot& made = world.eff[static_cast<std::size_t>(slot)];
    EXPECT_EQ(made.sprite.id, kTablesTestEffect);
    EXPECT_EQ(made.lkflg, c.lkflg);
    EXPECT_EQ(made.lkno, c.lkno);
  }
  EXPECT_TRUE(orvek::effect_outbox().requests.empty());
}

TEST_F(WeaponTables, RequestIdThreeBecomesAWeaponFlashSlot) {
  orvek::WeaponRequestContext context{&world, 0, 0};
  const ORVEK_COMBAT_SERVICES table = orvek::request_context_table(context);
  ORVEK_CB_EFFECT r = request(1);
  // With id 3 some fields change meaning: flr_no 3 arrives as the flash's frames and mdlver 1 as
  // its variant.
  r.id = 3;
  r.type = 2;
  r.flr_no = 3;   // frames
  r.mdlver = 1;   // variant
  r.lkono = 9;
  r.offset_set = 1;
  r.offset[0] = 2.5f;
  // For an ordinary effect mode 2 would copy the request into the global EF. The flash path must
  // ignore it, which the byte comparison with the snapshot proves.
  r.global_mode = 2;
  const orvek::EF before = orvek::global_ef();
  const std::int32_t n = table.set_effect(table.context, &r);
  ASSERT_GE(n, 0);
  EXPECT_FALSE(world.diagnostics.contains("gkEff3"));  // no EF was set
  EXPECT_EQ(std::memcmp(&orvek::global_ef(), &before, sizeof before), 0);  // nor converted
  const orvek::EffectSlot& slot = world.eff[static_cast<std::size_t>(n)];
  EXPECT_EQ(slot.weapon_flash_slot, 1);
  EXPECT_EQ(slot.weapon_flash.type, 2u);
  EXPECT_EQ(slot.weapon_flash.frames, 3u);
  EXPECT_EQ(slot.weapon_flash.variant, 1u);
  // Masked because the test only fixes the link bit; other flag bits may be set beside it.
  EXPECT_EQ(slot.weapon_flash.flags & orvek::kFlashLinked, orvek::kFlashLinked);
  EXPECT_EQ(slot.weapon_flash.local[0], 2.5f);
  EXPECT_EQ(slot.lkflg, 1u);  // the player
  EXPECT_EQ(slot.lkono_link, 9u);
  // Another id through the linked weapon effect is refused.
  r.id = 4;
  // Called on the world directly, past the table's slot, to show that this entry point itself
  // turns down ids other than 3 with -1 and a report.
  EXPECT_EQ(world.set_linked_weapon_effect(r, 1, 0), -1);
  EXPECT_TRUE(world.diagnostics.contains("gkEff4"));
}

TEST_F(WeaponTables, TheWorldContextOnlyQueues) {
  const ORVEK_COMBAT_SERVICES table = orvek::world_context_table(world);
  // The result is 0 for both requests although no slot was filled, so a caller of this table
  // cannot take it for an effect slot index.
  for (std::uint32_t linked : {0u, 1u}) {
    const ORVEK_CB_EFFECT r = request(linked);
    EXPECT_EQ(table.set_effect(table.context, &r), 0);
  }
  for (const orvek::EffectSlot& slot : world.eff) EXPECT_EQ(slot.sprite.id, 0);
  const std::vector<orvek::EF>& queued = orvek::effect_outbox().requests;
  ASSERT_EQ(queued.size(), 2u);
  // An unlinked request is queued with link slot -1, because 0 is already the value a linked one
  // carries.
  EXPECT_EQ(queued[0].link_slot, -1);
  EXPECT_EQ(queued[1].link_slot, 0);
  EXPECT_EQ(queued[1].id, kTablesTestEffect);
  EXPECT_EQ(queued[1].lkono, 4);
}

TEST_F(WeaponTables, TheGlobalModeCopiesIntoTheGlobalRequest) {
  const ORVEK_COMBAT_SERVICES table = orvek::world_context_table(world);
  // The global ax starts at 0x55 and the request's is 0x100, so the pair shows which way ax went:
  // mode 0 leaves each its own, mode 1 ends with 0x55 in both and mode 2 with 0x100 in both.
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
    // Outbox and global EF outlast a call. Without the reset the second case would find two queued
    // requests, and the 0x55 has to be set after it or it would be lost.
    orvek::take_effect_outbox();
    orvek::init_ef(orvek::global_ef());
    orvek::global_ef().ax = 0x55;
    const ORVEK_CB_EFFECT r = request(0, c.mode);
    table.set_effect(table.context, &r);
    const orvek::EF& g = orvek::global_ef();
    EXPECT_EQ(g.id, c.copied ? kTablesTestEffect : 0);
    EXPECT_EQ(g.px, c.copied ? 1.5f : 0.0f);
    EXPECT_EQ(g.ay, c.copied ? -0x200 : 0);
    EXPECT_EQ(g.ax, c.global_ax);
    ASSERT_EQ(orvek::effect_outbox().requests.size(), 1u);
    EXPECT_EQ(orvek::effect_outbox().requests[0].ax, c.queued_ax);
  }
}

TEST_F(WeaponTables, AGunSparkWithEveryEffectSlotInUseRunsNothing) {
  // A nonzero sprite flg marks a slot as taken; with the table at its full size there is none left
  // to reuse or add.
  world.eff.resize(orvek::kEffectSlots);
  for (orvek::EffectSlot& slot : world.eff) slot.sprite.flg = 1;
  orvek::WeaponRequestContext context{&world, 0, 0};
  const ORVEK_COMBAT_SERVICES table = orvek::request_context_table(context);
  const NJS_VECTOR a{0, 0, 0}, b{0, 0, -1};
  EXPECT_LT(table.gun_spark(table.context, &a, &b, 0xfff8f8a0u, 0x4ce04010u, 1), 0);
  for (const orvek::EffectSlot& slot : world.eff) EXPECT_FALSE(slot.sprite.spark308);
  EXPECT_TRUE(world.entities.empty());
}

TEST_F(WeaponTables, TheMuzzleLightLandsInTheFirstRoomLight) {
  // Light words i are 100 + i; words 11 and 12 are the timing pair.
  ORVEK_CB_LIGHT light;
  // Each value names the light word it came from, so 107 in the entry means light word 7.
  for (std::uint32_t i = 0; i < 16; ++i) light.words[i] = 100 + i;
  light.words[11] = 5, light.words[12] = 20;
  orvek::WeaponRequestContext context{&world, 0, 0};
  const ORVEK_COMBAT_SERVICES table = orvek::request_context_table(context);
  ASSERT_TRUE(world.room_lights.empty());
  table.muzzle_light(table.context, &light);
  ASSERT_EQ(world.room_lights.size(), 1u);
  std::uint32_t entry[44];
  std::memcpy(entry, &world.room_lights[0], sizeof entry);
  // Entry words 0 to 6 take light words 0, 7, 1, 2, 3, 4 and 6; the order is not a plain copy.
  const std::uint32_t head[7] = {100, 107, 101, 102, 103, 104, 106};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(entry[i], head[i]) << i;
  EXPECT_EQ(entry[11], 113u);
  EXPECT_EQ(entry[13], 115u);
  EXPECT_EQ(entry[17], 108u);
  EXPECT_EQ(entry[19], 110u);
  // The timing pair is converted by value, not copied as bits: integer 5 becomes 5.0f in entry
  // word 20 and 20 becomes 20.0f in word 21.
  float ranges[2];
  std::memcpy(ranges, &entry[20], sizeof ranges);
  EXPECT_EQ(ranges[0], 5.0f);
  EXPECT_EQ(ranges[1], 20.0f);
  for (int i : {7, 8, 9, 10, 14, 15, 16, 22, 30, 43}) EXPECT_EQ(entry[i], 0u) << i;
}

TEST_F(WeaponTables, TheFlyingShotIsHandedOverInTheWeaponCodesOrder) {
  ORVEK_FLY_SHOT fly;
  std::uint32_t words[17];
  for (std::uint32_t i = 0; i < 17; ++i) words[i] = 100 + i;
  std::memcpy(&fly, words, sizeof fly);
  // The conversion rotates the record: fly word i lands at (i + 8) % 17, so word 9 goes to 0, word
  // 16 to 7 and word 0 to 8.
  const ORVEK_GA_WORK shot = orvek::shot_from_fly(fly);
  // The world's words 9..16 first, then 0..8.
  const std::uint32_t expected[17] = {109, 110, 111, 112, 113, 114, 115, 116, 100,
                                      101, 102, 103, 104, 105, 106, 107, 108};
  EXPECT_EQ(std::memcmp(&shot, expected, sizeof expected), 0);
  // The way back must undo the rotation exactly, or a shot would change each time it passes
  // through the weapon code.
  const ORVEK_FLY_SHOT back = orvek::fly_from_shot(shot);
  EXPECT_EQ(std::memcmp(&back, &fly, sizeof fly), 0);
}

TEST_F(WeaponTables, AFlyingShotInAnEmptyRoomHitsNothing) {
  ORVEK_FLY_SHOT fly{};
  fly.wpn_no = 14;
  fly.dir[2] = -1;
  fly.range = 1;
  EXPECT_EQ(world.check_gun_atari(fly), 0);
  EXPECT_EQ(fly.wpn_no, 14);  // written back unchanged without a hit
  std::int32_t yaw = 0, index = -1;
  float height = 10.0f;
  EXPECT_FALSE(world.search_near_enemy({1, 2, 3}, 4, yaw, height, index));
  EXPECT_EQ(index, -1);
}

TEST_F(WeaponTables, AnEventCaseAdvancesTheWorldsCaseRingOnlyWhenSet) {
  orvek::reset_weapon_run_state();
  orvek::BoneMatrix joint, root;
  // Indices 0, 5, 10 and 15 are the diagonal of a 4x4 matrix; the other elements keep the type's
  // defaults.
  for (int i = 0; i < 16; i += 5) joint.m[i] = root.m[i] = 1;
  // Weapon 3's case is effect 0: refused while the effect table is full.
  world.eff.resize(orvek::kEffectSlots);
  for (orvek::EffectSlot& slot : world.eff) slot.sprite.flg = 1;
  // The last ring value, so that one accepted case shows the wrap as well as the step.
  world.weapon_word = 31;
  world.event_shell_casing(0, 0, joint, root, 3, 9, 1, 0);
  EXPECT_EQ(world.weapon_word, 31);
  // An empty table is not a full one: the next call succeeds and leaves its case in a slot.
  world.eff.clear();
  world.event_shell_casing(0, 0, joint, root, 3, 9, 1, 0);
  EXPECT_EQ(world.weapon_word, 0);  // 31 + 1, kept in 0..31
  bool linked_case = false;
  for (const orvek::EffectSlot& slot : world.eff)
    if (slot.sprite.flg != 0 && slot.lkflg == 1 && slot.lkno == 0) linked_case = true;
  EXPECT_TRUE(linked_case);  // hangs on the player's joint
  orvek::reset_weapon_run_state();
}

TEST_F(WeaponTables, TheModelWorkIsOneRecordRefilledOnEveryCall) {
  EXPECT_TRUE(world.model_scratch.empty());
  ORVEK_CB_EFFECT r = request();
  // The pointer refers to the world's single scratch record, so a caller must be done with it
  // before the next call overwrites it.
  ORVEK_ENEMY_WORK* first = world.model_work_of(r);
  ASSERT_EQ(world.model_scratch.size(), 1u);
  EXPECT_EQ(first, &world.model_scratch[0]);
  EXPECT_EQ(first->id, kTablesTestEffect);
  EXPECT_EQ(first->px, 1.5f);
  EXPECT_EQ(first->ay, -0x200);
  // The second call must bring hp back to 0; a value kept from one effect would leak into the next
  // one's routine.
  first->hp = 99;  // the routine's own use of the record
  r.id = 12;
  ORVEK_ENEMY_WORK* second = world.model_work_of(r);
  EXPECT_EQ(second, first);
  EXPECT_EQ(world.model_scratch.size(), 1u);
  EXPECT_EQ(second->id, 12);
  EXPECT_EQ(second->hp, 0);
}

}  // namespace
