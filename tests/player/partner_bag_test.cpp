// Player 1 acting on the partner's bag: reach, equip, reload, the exchange
// and healing, with the revival of a downed npc partner.
#include <gtest/gtest.h>

#include <algorithm>

#include "menus/item_edit.h"
#include "partner_test_support.h"

namespace {

using namespace orvek;
using partner_test::spawn_at;

constexpr std::uint32_t bag_word(std::uint32_t id, std::uint32_t count) { return id << 16 | count; }

constexpr std::uint32_t kBagHandgun = 5;   // a one-cell firearm loaded with item 12
constexpr std::uint32_t kBagRounds = 12;   // its stacking ammunition
constexpr std::uint32_t kBagHerb = 21;     // heals 50
constexpr std::uint32_t kKeyItem = 50;

TEST(PartnerBag, ReachByDistanceAndWalls) {
  for (const float d : {16.0f, 16.1f}) {
    partner_test::PartnerWorld w;
    w.make(2, spawn_at(0, 0, d));
    EXPECT_EQ(w.world.partner_within_reach(), d <= 16.0f) << d;
  }
  partner_test::PartnerWorld w;
  w.make(2, spawn_at(0, 0, 12));
  w.add_wall(-10, 5, 20, 2);
  EXPECT_FALSE(w.world.partner_within_reach());
  ItemWork bag;
  bag.init();
  EXPECT_EQ(w.world.partner_exchange_item(bag, false, 2, 2), 5u);
}

TEST(PartnerBag, DownedNpcIsHealedButNotArmed) {
  partner_test::PartnerWorld w;
  PartnerActor& a = w.make(2, spawn_at(0, 0, 4));
  ItemWork& bag = a.progress->bag;
  std::uint32_t* bank = bag.current_bank();
  bank[3] = bag_word(kBagHandgun, 7);
  bank[4] = bag_word(kBagHerb, 1);
  a.entity.hp = 5;
  ASSERT_TRUE(w.world.damage_partner(20));
  for (std::uint32_t tick = 0; tick < 200 && a.progress->life != kPartnerDowned; ++tick)
    w.world.partner_action_step({}, true);
  ASSERT_EQ(a.progress->life, kPartnerDowned);
  EXPECT_FALSE(w.world.partner_equip_item(3));
  EXPECT_FALSE(w.world.partner_reload_weapon(bank[0], 0));
  const PartnerItemUse use = w.world.partner_use_item(4, 0);
  EXPECT_TRUE(use.used);
  EXPECT_EQ(use.result.effect, 64u);
  EXPECT_EQ(a.entity.hp, 51);
  EXPECT_EQ(a.progress->life, kPartnerNormal);
  EXPECT_EQ(a.progress->decision, "recovered");
  EXPECT_EQ(bank[4], 0u);  // used up and compacted away
}

TEST(PartnerBag, EquipReloadAndTheirRefusals) {
  partner_test::PartnerWorld w;
  PartnerActor& a = w.make(2, spawn_at(0, 0, 4));
  ItemWork& bag = a.progress->bag;
  std::uint32_t* bank = bag.current_bank();
  bank[3] = bag_word(kBagHandgun, 2);
  bank[4] = bag_word(kBagRounds, 10);
  EXPECT_FALSE(w.world.partner_equip_item(4));   // not a weapon
  EXPECT_FALSE(w.world.partner_equip_item(10));  // outside the usable cells
  ASSERT_TRUE(w.world.partner_equip_item(3));
  ASSERT_EQ(bank[0], 3u);
  ASSERT_GE(bag.weapon, 3);
  EXPECT_FALSE(w.world.partner_reload_weapon(2, 0));  // not the selected cell
  EXPECT_TRUE(w.world.partner_reload_weapon(3, 0));
  EXPECT_EQ(bank[3] & 0xFFFF, 12u);
  EXPECT_FALSE(w.world.partner_reload_weapon(3, 0));  // no ammunition left: nothing changed
}

TEST(PartnerBag, PoisonedPartnerHealsWithCondition4) {
  partner_test::PartnerWorld w;
  PartnerActor& a = w.make(2, spawn_at(0, 0, 4));
  ItemWork& bag = a.progress->bag;
  bag.current_bank()[3] = bag_word(kBagHerb, 1);
  bag.curable_status = 1;
  a.entity.hp = 100;
  const PartnerItemUse use = w.world.partner_use_item(3, 0);
  ASSERT_TRUE(use.used);
  EXPECT_EQ(use.result.condition, 4u);
  EXPECT_EQ(a.entity.hp, 150);
  EXPECT_TRUE(a.stflg & 0x80000);  // still poisoned: the herb does not cure
  EXPECT_FALSE(w.world.partner_use_item(2, 0).used);  // the knife is no healing item
}

TEST(PartnerBag, ExchangeBothWaysAndKeyItemsStay) {
  partner_test::PartnerWorld w;
  PartnerActor& a = w.make(2, spawn_at(0, 0, 4));
  ItemWork mine;
  mine.init();
  std::uint32_t* m = mine.current_bank();
  for (std::uint32_t c = 2; c <= 11; ++c) m[c] = 0;
  m[0] = 0;
  m[2] = bag_word(kBagRounds, 5);
  m[3] = bag_word(kKeyItem, 1);
  std::uint32_t* p = a.progress->bag.current_bank();
  EXPECT_EQ(w.world.partner_exchange_item(mine, false, 2, 5), 0u);
  EXPECT_EQ(m[2], bag_word(kKeyItem, 1));
  EXPECT_NE(std::find(p + 2, p + 10, bag_word(kBagRounds, 5)), p + 10);
  // The npc partner refuses key items.
  EXPECT_EQ(w.world.partner_exchange_item(mine, false, 2, 6), 3u);
  EXPECT_EQ(m[2], bag_word(kKeyItem, 1));
}

// What goes into an npc partner's bag must be an item it can use; what it
// hands out is not tested, and a player 2 takes anything.
TEST(PartnerBag, TheNpcBagTakesOnlyItemsItCanUse) {
  constexpr std::uint32_t kPlainKey = 52;  // a key item no character keeps in cell 1
  constexpr std::uint32_t kMaterial = 19;
  struct Row {
    const char* name;
    std::int32_t mode;
    bool from_partner;
    std::uint32_t item;
    std::uint32_t code;
  };
  const Row rows[] = {
      {"a key item to the npc", 2, false, kPlainKey, 3},
      {"a material to the npc", 2, false, kMaterial, 3},
      {"rounds to the npc", 2, false, kBagRounds, 0},
      {"a key item from the npc", 2, true, kPlainKey, 0},
      {"a key item to player 2", 1, false, kPlainKey, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    partner_test::PartnerWorld w;
    PartnerActor& a = w.make(row.mode, spawn_at(0, 0, 4));
    ItemWork mine;
    mine.init();
    std::uint32_t* m = mine.current_bank();
    std::fill(m, m + 12, 0u);
    std::uint32_t* p = a.progress->bag.current_bank();
    std::fill(p, p + 12, 0u);
    (row.from_partner ? p : m)[2] = bag_word(row.item, 1);
    EXPECT_EQ(w.world.partner_exchange_item(mine, row.from_partner, 2, 2), row.code);
    EXPECT_EQ((row.code == 0) == row.from_partner, m[2] == bag_word(row.item, 1));
  }
}

}  // namespace
