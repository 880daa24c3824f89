// Gun sparks placed by the world for the weapon code, and the muzzle light
// of a scripted gun fire.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>

#include "bridge/weapon_callbacks.h"
#include "effects/effect_native_records.h"
#include "effects/effect_request.h"
#include "effects/native_effects.h"
#include "events/event_vm.h"
#include "fixtures/event_script.h"
#include "pre_room_world.h"

namespace {

using orvek::NJS_VECTOR;
using world_test::PreRoomWorld;

class GunSpark : public testing::Test {
 protected:
  // The outbox is shared by all tests in the process, so it is emptied before and after each one;
  // otherwise an earlier diagnostic could satisfy or spoil a check.
  void SetUp() override { orvek::take_effect_outbox(); }
  void TearDown() override { orvek::take_effect_outbox(); }
  PreRoomWorld world;
  const NJS_VECTOR hit{1.0f, 2.0f, 3.0f};
  const NJS_VECTOR towards{0.0f, 0.0f, -1.0f};
};

TEST_F(GunSpark, APlacedSparkKeepsItsSlot) {
  world->eff.resize(2);
  // Slot 0 is taken, so the spark has to land in slot 1, the index that the call returns.
  world->eff[0].sprite.flg = 1;
  world->entity(orvek::kEntityEffect, 1).hidden = 1;  // left from an earlier effect

  ASSERT_EQ(world->spawn_gun_spark(hit, towards, 0xfff8f8a0, 0x4ce04010, 2), 1);
  const orvek::EffectSlot& slot = world->eff[1];
  ASSERT_TRUE(slot.sprite.spark308);
  const orvek::EffectSpark308& spark = *slot.sprite.spark308;
  EXPECT_EQ(spark.origin.y, 2.0f);
  EXPECT_EQ(spark.direction.z, -1.0f);
  EXPECT_EQ(spark.start_colour, 0xfff8f8a0u);
  EXPECT_EQ(spark.end_colour, 0x4ce04010u);
  EXPECT_EQ(spark.params.vtx_num, 12);  // the gun's third row
  EXPECT_EQ(spark.params.life_base, 9);
  // The spark's floor is 100 below the hit point: 2 - 100 = -98.
  EXPECT_EQ(spark.floor, 2.0f - 100.0f);

  EXPECT_EQ(slot.sprite.id, orvek::kGunSparkEffect);
  EXPECT_NE(slot.sprite.flg & orvek::kEffectInUse, 0u);
  EXPECT_EQ(slot.sprite.own_slot, 1);  // its own slot number
  // Stored low byte first, 0x100 is a 0 followed by a 1.
  EXPECT_EQ(slot.slot_bytes[1], 0);      // the display word 0x100
  EXPECT_EQ(slot.slot_bytes[2], 1);
  for (float scale : slot.slot_scale) EXPECT_EQ(scale, 1.0f);
  // The hidden mark of the slot's former effect must be reset, or the new spark would inherit it.
  EXPECT_EQ(world->find_entity(orvek::kEntityEffect, 1)->hidden, 0);
}

// The table has four rows, so type 4 is the first one past the end. The slot is taken before the
// setter refuses, and has to be given back.
TEST_F(GunSpark, ARefusedSparkLeavesItsSlotFree) {
  EXPECT_EQ(world->spawn_gun_spark(hit, towards, 0, 0, 4), -1);
  EXPECT_TRUE(orvek::effect_outbox().diagnostics.contains("gkSetEffGunSpark: typ_no ausserhalb Eff308Prm[4]"));
  ASSERT_EQ(world->eff.size(), 1u);
  EXPECT_EQ(world->eff[0].sprite.flg & orvek::kEffectInUse, 0u);
  EXPECT_FALSE(world->eff[0].sprite.spark308);
  EXPECT_EQ(world->alloc_effect_slot(0), 0);  // free for the next effect
}

// With no free slot the call returns before the setter runs. The marker values in each slot show
// that none was reused.
TEST_F(GunSpark, AFullTableTouchesNothing) {
  world->eff.resize(orvek::kEffectSlots);
  for (auto& slot : world->eff) {
    slot.sprite.flg = 1;
    slot.sprite.id = 9;
    slot.slot_bytes[2] = 0;
  }
  EXPECT_EQ(world->spawn_gun_spark(hit, towards, 0, 0, 0), -1);
  EXPECT_TRUE(orvek::effect_outbox().empty());  // the setter never ran
  for (const auto& slot : world->eff) {
    EXPECT_EQ(slot.sprite.flg, 1u);
    EXPECT_EQ(slot.sprite.id, 9);
    EXPECT_EQ(slot.slot_bytes[2], 0);
  }
  EXPECT_TRUE(world->entities.empty());
}

TEST_F(GunSpark, TheServiceBlocksSparkSlotIsTheGunSpark) {
  orvek::WeaponRequestContext context{&*world, 1, 3};
  const ORVEK_COMBAT_SERVICES table = orvek::request_context_table(context);
  ASSERT_NE(table.gun_spark, nullptr);
  // The arguments after the vectors are the two colours and the type; a null hit point is answered
  // with -1.
  EXPECT_EQ(table.gun_spark(table.context, &hit, &towards, 1, 2, 3), 0);
  EXPECT_EQ(world->eff[0].sprite.id, orvek::kGunSparkEffect);
  EXPECT_EQ(world->eff[0].sprite.spark308->params.vtx_num, 12);  // typ_no 3
  EXPECT_EQ(table.gun_spark(table.context, nullptr, &towards, 1, 2, 3), -1);
}

class GunFire : public testing::Test {
 protected:
  static orvek::BoneMatrix joint_matrix() {
    orvek::BoneMatrix m;
    // Steps of 5 visit elements 0, 5, 10 and 15, the diagonal of a 4 x 4 matrix; elements 12 to 14
    // then hold the translation.
    for (int k = 0; k < 16; k += 5) m.m[k] = 1.0f;
    m.m[12] = 10, m.m[13] = 11, m.m[14] = 12;
    return m;
  }
  // Word n of room light 0.
  std::uint32_t light_word(int n) {
    // The light is copied out as raw 32-bit words, so float fields have to be turned back with
    // bit_cast. at(0) throws if no light was made.
    std::uint32_t words[44];
    std::memcpy(words, &world->room_lights.at(0), sizeof words);
    return words[n];
  }
  PreRoomWorld world;
};

TEST_F(GunFire, TheMuzzleLightHangsOnTheFiringEntity) {
  // The interpreter is given the addresses of game and window, so both are declared before it and
  // destroyed after it.
  orvek::ItemWork game;
  orvek::MessageWindow window;
  orvek::EventVm vm(fixtures::event_room({}), &game, &window);
  world->event_vm = &vm;
  struct Case {
    std::uint32_t kind;
    std::int32_t index;
    std::uint32_t owner, slot;  // the pad-driven player owns light 0; a character its own slot
  };
  for (const Case c : {Case{0, 0, 1, 0}, Case{1, 9, 2, 9}}) {
    SCOPED_TRACE(c.kind);
    // Emptied for each case, so that light 0 can only come from the call below.
    world->room_lights.clear();
    world->event_gun_fire(c.kind, c.index, joint_matrix(), 11, 9, 1, 0x4000);
    EXPECT_EQ(light_word(0), 3u);
    EXPECT_EQ(light_word(3), c.owner);
    EXPECT_EQ(light_word(4), c.slot);
    EXPECT_EQ(light_word(5), 9u);  // the joint
    EXPECT_EQ(light_word(1), 100u);  // weapon 11's range value, then its colour / 40
    // 160 / 40 = 4, compared as a float rebuilt from the word's bits.
    EXPECT_EQ(std::bit_cast<float>(light_word(17)), 160.0f / 40.0f);
    EXPECT_EQ(std::bit_cast<float>(light_word(21)), 30.0f);
  }
}

TEST_F(GunFire, AJointOutsideTheModelIsReported) {
  for (std::int32_t joint : {-1, 64}) {
    // A new world for each joint: diagnostics is a set, so in a shared world the second report
    // would merge with the first and prove nothing.
    PreRoomWorld fresh;
    fresh->event_gun_fire(1, 2, joint_matrix(), 3, joint, 0, 0);
    EXPECT_EQ(fresh->diagnostics, (std::set<std::string, std::less<>>{"gkSetGunFire owP[jno]"})) << joint;
    // The joint is checked before a light is added, so a refusal leaves none behind.
    EXPECT_TRUE(fresh->room_lights.empty());
  }
}

}  // namespace
