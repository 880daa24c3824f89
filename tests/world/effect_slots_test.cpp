// Handing out effect slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pre_room_world.h"

namespace {

using orvek::EffectSlot;
using orvek::kEffectSlots;
using world_test::PreRoomWorld;

// The flag word of busy slot n: bit 0 and bit 1 each mark a slot in use.
std::uint32_t busy_flags(std::size_t n) { return n % 2 == 0 ? 0x81u : 0x2u; }

// A table of `size` slots whose slots in `busy` are in use.
void fill_table(orvek::World& world, std::size_t size, const std::vector<std::size_t>& busy) {
  world.eff.resize(size);
  for (std::size_t n : busy) world.eff[n].sprite.flg = busy_flags(n);
}

std::vector<std::size_t> range(std::size_t first, std::size_t end, std::size_t skip = kEffectSlots) {
  std::vector<std::size_t> out;
  for (std::size_t n = first; n < end; ++n)
    if (n != skip) out.push_back(n);
  return out;
}

TEST(EffectSlots, AllocationTakesTheFirstFreeSlotAndGrowsOnlyWhenAllAreBusy) {
  struct Case {
    const char* name;
    std::size_t size;
    std::vector<std::size_t> busy;
    std::uint32_t start;
    std::int32_t slot;
    std::size_t size_after;
  };
  const Case cases[] = {
      {"ten busy: the table grows to eleven", 10, range(0, 10), 0, 10, 11},
      {"a freed hole is reused first", 10, range(0, 10, 4), 0, 4, 10},
      {"a hole below start is not taken", 10, range(0, 10, 4), 5, 10, 11},
      {"an empty table grows to one", 0, {}, 0, 0, 1},
      {"a start beyond the table grows up to it", 3, {}, 20, 20, 21},
      {"start 511 of a short table", 10, range(0, 10), 511, 511, 512},
      {"start 512", 10, {}, 512, -1, 10},
      {"start 600", 10, range(0, 10), 600, -1, 10},
      {"all 512 busy", kEffectSlots, range(0, kEffectSlots), 0, -1, kEffectSlots},
      {"only 511 free", kEffectSlots, range(0, kEffectSlots, 511), 0, 511, kEffectSlots},
      {"busy from start to the end", kEffectSlots, range(100, kEffectSlots), 100, -1, kEffectSlots},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreRoomWorld world;
    fill_table(*world, c.size, c.busy);
    EXPECT_EQ(world->alloc_effect_slot(c.start), c.slot);
    EXPECT_EQ(world->eff.size(), c.size_after);
    for (std::size_t n : c.busy) EXPECT_EQ(world->eff[n].sprite.flg, busy_flags(n)) << n;
    if (c.slot >= 0) {
      EXPECT_EQ(world->eff[std::size_t(c.slot)].sprite.flg, 2u);
    }
  }
}

TEST(EffectSlots, AllocationResetsTheSlotAndItsEntity) {
  PreRoomWorld world;
  fill_table(*world, 4, {0, 1, 3});
  EffectSlot& used = world->eff[2];  // a freed slot that still holds its last effect's state
  used.sprite.id = 77;
  used.sprite.jno[3] = 9;
  used.sprite.exp0_work = std::make_shared<orvek::EffectExtraWork>();
  used.sprite.parts.resize(2);
  used.lkflg = 3;
  used.slot_word = std::make_shared<const std::vector<orvek::SceneTexture>>(1);
  orvek::WorldEntity& entity = world->entity(orvek::kEntityEffect, 2);
  entity.hidden = 1;
  entity.position = {1, 2, 3};
  entity.node_overrides[4] = {};

  ASSERT_EQ(world->alloc_effect_slot(0), 2);
  const EffectSlot& slot = world->eff[2];
  EXPECT_EQ(slot.sprite.flg, 2u);              // reserved, not yet running
  EXPECT_EQ(slot.slot_bytes[1], 0);            // not live for drawing
  EXPECT_EQ(slot.slot_bytes[0], 0);
  EXPECT_EQ(slot.sprite.id, 0);
  EXPECT_EQ(slot.sprite.jno[3], 0);
  EXPECT_EQ(slot.sprite.exp0_work, nullptr);
  EXPECT_TRUE(slot.sprite.parts.empty());
  EXPECT_EQ(slot.sprite.tex_id, -1);
  EXPECT_EQ(slot.lkflg, 0u);
  EXPECT_EQ(slot.slot_word, nullptr);
  const orvek::WorldEntity* reset = world->find_entity(orvek::kEntityEffect, 2);
  ASSERT_EQ(reset, &entity);                   // the same entity, reset in place
  EXPECT_EQ(reset->hidden, 0);
  EXPECT_EQ(reset->position.x, 0.0f);
  EXPECT_TRUE(reset->node_overrides.empty());
  EXPECT_EQ(reset->shown, 1);
}

TEST(EffectSlots, GrowingNeverMovesASlot) {
  PreRoomWorld world;
  ASSERT_EQ(world->alloc_effect_slot(0), 0);
  const EffectSlot* first = world->eff.data();
  for (std::int32_t n = 1; n < static_cast<std::int32_t>(kEffectSlots); ++n) ASSERT_EQ(world->alloc_effect_slot(0), n);
  EXPECT_EQ(world->eff.data(), first);
  EXPECT_EQ(world->eff.size(), kEffectSlots);
  EXPECT_EQ(world->alloc_effect_slot(0), -1);
}

}  // namespace
