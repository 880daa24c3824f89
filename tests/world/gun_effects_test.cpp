// Gun sparks and the muzzle flash of a scripted gun fire, against the
// recording stand-ins of the spark routine and the weapon code's entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "bridge/weapon_callbacks.h"
#include "effects/effect_routines.h"
#include "events/event_vm.h"
#include "fixtures/event_script.h"
#include "player/gun_fire.h"
#include "player/weapon_tables.h"
#include "pre_room_world.h"

namespace {

using orvek::NJS_VECTOR;
using world_test::PreRoomWorld;

std::uint64_t word_at(const std::uint8_t* bytes, std::size_t index) {
  std::uint64_t w;
  std::memcpy(&w, bytes + 8 * index, 8);
  return w;
}

std::uint32_t u32_at(const std::uint8_t* bytes, std::size_t offset) {
  std::uint32_t w;
  std::memcpy(&w, bytes + offset, 4);
  return w;
}

template <typename F>
std::uint64_t address_of(F* f) {
  std::uint64_t w;
  std::memcpy(&w, &f, 8);
  return w;
}

class GunSpark : public testing::Test {
 protected:
  void TearDown() override { orvek::unregister_effect_routine(orvek::kGunSparkEffect); }
  PreRoomWorld world;
  const NJS_VECTOR hit{1.0f, 2.0f, 3.0f};
  const NJS_VECTOR towards{0.0f, 0.0f, -1.0f};
};

TEST_F(GunSpark, APlacedSparkKeepsItsSlot) {
  orvek::register_effect_routine(orvek::kGunSparkEffect, [](orvek::EffectSprite&) {});
  world->eff.resize(2);
  world->eff[0].sprite.flg = 1;
  world->entity(orvek::kEntityEffect, 1).hidden = 1;  // left from an earlier effect

  const std::uint64_t calls = orvek::last_gun_spark_call().count;
  ASSERT_EQ(world->spawn_gun_spark(hit, towards, 4, 5, 6), 1);
  const orvek::GunSparkCall& call = orvek::last_gun_spark_call();
  EXPECT_EQ(call.count, calls + 1);
  EXPECT_EQ(call.work, &world->eff[1].sprite);
  EXPECT_EQ(call.position.y, 2.0f);
  EXPECT_EQ(call.direction.z, -1.0f);
  EXPECT_EQ(call.a, 4);
  EXPECT_EQ(call.b, 5);
  EXPECT_EQ(call.c, 6);

  const orvek::EffectSlot& slot = world->eff[1];
  EXPECT_EQ(slot.sprite.id, orvek::kGunSparkEffect);
  EXPECT_NE(slot.sprite.flg & orvek::kEffectInUse, 0u);
  EXPECT_EQ(slot.sprite.words_j[1], 1);  // its own slot number
  EXPECT_EQ(slot.slot_bytes[1], 0);      // the display word 0x100
  EXPECT_EQ(slot.slot_bytes[2], 1);
  for (float scale : slot.slot_scale) EXPECT_EQ(scale, 1.0f);
  EXPECT_EQ(world->find_entity(orvek::kEntityEffect, 1)->hidden, 0);
}

TEST_F(GunSpark, ARefusedSparkLeavesItsSlotFree) {
  const std::uint64_t calls = orvek::last_gun_spark_call().count;
  EXPECT_EQ(world->spawn_gun_spark(hit, towards, 0, 0, 0), -1);
  EXPECT_EQ(orvek::last_gun_spark_call().count, calls + 1);
  ASSERT_EQ(world->eff.size(), 1u);
  EXPECT_EQ(world->eff[0].sprite.flg & orvek::kEffectInUse, 0u);
  EXPECT_EQ(world->alloc_effect_slot(0), 0);  // free for the next effect
}

TEST_F(GunSpark, AFullTableTouchesNothing) {
  world->eff.resize(orvek::kEffectSlots);
  for (auto& slot : world->eff) {
    slot.sprite.flg = 1;
    slot.sprite.id = 9;
    slot.slot_bytes[2] = 0;
  }
  const std::uint64_t calls = orvek::last_gun_spark_call().count;
  EXPECT_EQ(world->spawn_gun_spark(hit, towards, 0, 0, 0), -1);
  EXPECT_EQ(orvek::last_gun_spark_call().count, calls);  // the routine never ran
  for (const auto& slot : world->eff) {
    EXPECT_EQ(slot.sprite.flg, 1u);
    EXPECT_EQ(slot.sprite.id, 9);
    EXPECT_EQ(slot.slot_bytes[2], 0);
  }
  EXPECT_TRUE(world->entities.empty());
}

TEST_F(GunSpark, TheWeaponTablesPointSlotIsTheGunSpark) {
  orvek::register_effect_routine(orvek::kGunSparkEffect, [](orvek::EffectSprite&) {});
  orvek::WeaponRequestContext context{&*world, 1, 3};
  const orvek::WeaponHostTable table = orvek::request_context_table(context);
  ASSERT_NE(table.set_gun_spark, nullptr);
  EXPECT_EQ(table.set_gun_spark(table.context, &hit, &towards, 1, 2, 3), 0);
  EXPECT_EQ(world->eff[0].sprite.id, orvek::kGunSparkEffect);
  EXPECT_EQ(table.set_gun_spark(table.context, nullptr, &towards, 1, 2, 3), -1);
}

class GunFire : public testing::Test {
 protected:
  static orvek::BoneMatrix joint_matrix() {
    orvek::BoneMatrix m;
    for (int k = 0; k < 16; ++k) m.m[k] = 0.5f * float(k) - 3.0f;
    return m;
  }
  PreRoomWorld world;
};

TEST_F(GunFire, TheRecordsAreLaidOutForTheWeaponCode) {
  orvek::ItemWork game;
  orvek::MessageWindow window;
  orvek::EventVm vm(fixtures::event_room({}), &game, &window);
  vm.values[2] = 0x0BADF00D;
  world->event_vm = &vm;
  world->weapon_word = 0x1357;
  const orvek::BoneMatrix matrix = joint_matrix();

  struct Case {
    std::uint32_t kind;
    std::int32_t index;
    std::uint32_t act_flg;
  };
  for (const Case c : {Case{0, 0, 0x40000000u}, Case{1, 9, 0u}}) {
    SCOPED_TRACE(c.kind);
    const std::uint64_t calls = orvek::last_gun_fire_call().count;
    world->event_gun_fire(c.kind, c.index, matrix, 11, 9, 1, 0x4000);
    const orvek::GunFireCall& call = orvek::last_gun_fire_call();
    ASSERT_EQ(call.count, calls + 1);

    // The table block: the weapon table and the parameter block, then zeros.
    EXPECT_EQ(word_at(call.table_block, 0), address_of(&orvek::WpnTab[0]));
    EXPECT_EQ(word_at(call.table_block, 1), address_of(orvek::weapon_parameter_block()));
    for (std::size_t k = 2; k < 8; ++k) EXPECT_EQ(word_at(call.table_block, k), 0u) << k;

    // The function table: the context, then slots 1, 10, 17, 19 and 23.
    EXPECT_NE(word_at(call.services, 0), 0u);
    for (std::size_t k = 1; k < 30; ++k) {
      std::uint64_t expected = 0;
      if (k == 1) expected = address_of(&orvek::report_world_text);
      if (k == 10) expected = address_of(&orvek::adapt_line_query);
      if (k == 17) expected = address_of(&orvek::adapt_world_request);
      if (k == 19) expected = address_of(&orvek::adapt_point_query);
      if (k == 23) expected = address_of(&orvek::adapt_object_lookup);
      EXPECT_EQ(word_at(call.services, k), expected) << "slot " << k;
    }

    // The system view: variable 2 at 32, bank 5's word 0 at 48, the weapon
    // state at 68, nothing else.
    for (std::size_t b = 0; b < 96; b += 4) {
      std::uint32_t expected = 0;
      const std::uint64_t st_flg = address_of(&vm.flags.word0(orvek::kStFlg));
      if (b == 32) expected = 0x0BADF00D;
      if (b == 48) expected = std::uint32_t(st_flg);
      if (b == 52) expected = std::uint32_t(st_flg >> 32);
      if (b == 68) expected = 0x1357;
      EXPECT_EQ(u32_at(call.sys, b), expected) << "view byte " << b;
    }

    // The owner record and the scalars.
    ASSERT_TRUE(call.has_gun);
    EXPECT_EQ(call.gun.act_flg, c.act_flg);
    EXPECT_EQ(call.gun.aim_flg, 0u);
    EXPECT_EQ(call.gun.lgt_no, c.index);
    EXPECT_EQ(std::memcmp(call.gun.matrix, matrix.m, 64), 0);
    EXPECT_EQ(call.weapon, 11);
    EXPECT_EQ(call.joint, 9);
    EXPECT_EQ(call.left, 1);
    EXPECT_EQ(call.yaw, 0x4000);
  }
  // The weapon code reported through slot 1 into this world.
  EXPECT_TRUE(world->diagnostics.contains("gkSetGunFire: not built yet"));
}

TEST_F(GunFire, WithoutAnEventInterpreterTheViewCarriesOnlyTheWeaponState) {
  world->weapon_word = 7;
  world->event_gun_fire(0, 0, joint_matrix(), 2, 9, 0, 0);
  const orvek::GunFireCall& call = orvek::last_gun_fire_call();
  for (std::size_t b = 0; b < 96; b += 4) EXPECT_EQ(u32_at(call.sys, b), b == 68 ? 7u : 0u) << b;
}

TEST_F(GunFire, AJointOutsideTheModelIsReported) {
  for (std::int32_t joint : {-1, 64}) {
    PreRoomWorld fresh;
    fresh->event_gun_fire(1, 2, joint_matrix(), 3, joint, 0, 0);
    EXPECT_EQ(fresh->diagnostics, (std::set<std::string, std::less<>>{"gkSetGunFire owP[jno]"})) << joint;
  }
}

}  // namespace
