// Combining two bag items: the row look-up, the twelve handlers and their
// codes, and the promise of the complementary rows that the order in which
// the player chooses two items does not change what the bag ends with.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "menus/item_combination.h"
#include "menus/item_tables.h"

namespace {

using namespace orvek;

// A cell packs the id into the upper half and the count into the lower, so CombineW(12, 20) is
// 0x000C0014. An empty cell is 0.
constexpr std::uint32_t CombineW(std::uint32_t id, std::uint32_t count) { return id << 16 | count; }
// The load flags lie in the top bits, above the ids in use. The same bit has a separate meaning
// for each weapon: ammunition 17 in weapon 6, ammunition 36 in weapon 7.
constexpr std::uint32_t kLoaded17 = 0x20000000;
constexpr std::uint32_t kLoaded36 = 0x20000000;

// Word 0 of the bank is the selected cell and the item cells start at word 2, so the first listed
// word is cell 2. The mode is set first, so that current_bank() is asked under the mode in which
// the combination will run.
ItemWork combine_bag(std::uint32_t selection, std::initializer_list<std::uint32_t> cells, std::uint32_t mode = 0) {
  ItemWork items;
  items.game_mode = mode;
  std::uint32_t* bank = items.current_bank();
  bank[0] = selection;
  std::uint32_t cell = 2;
  for (std::uint32_t w : cells) bank[cell++] = w;
  return items;
}

// Copies cells 2 to 5; the end pointer at 6 is exclusive. Items that a test places further on
// would not be compared.
std::vector<std::uint32_t> bag_cells(const ItemWork& items) {
  const std::uint32_t* bank = items.current_bank();
  return std::vector<std::uint32_t>(bank + 2, bank + 6);
}

TEST(ItemCombination, EdgeCases) {
  struct Case {
    std::string name;
    ItemWork items;
    std::uint32_t source, target;
    bool quiet;
    std::vector<std::uint32_t> after;  // cells 2..5
    // In these cases 1 means that a cell below the selection was emptied, 4 that the combination
    // was refused with a message, and 3 covers the rest, including a quiet refusal.
    std::uint32_t code;
    // Set when the chosen source is the item that takes the other one in, such as a weapon chosen
    // before its rounds.
    bool reversed;
    std::uint32_t message;
  };
  // A transfer is limited by the room in the target. Weapon 5 holds 18, so with 10 loaded it takes
  // 8 of 20 rounds and leaves 12. Stacks stop at 999: 990 + 20 leaves 11 behind. Converting rounds
  // is limited by the smaller count: 5 of item 35 against 8 loaded in weapon 7 give 5 converted
  // rounds, and the other 3 return to the bag as item 18.
  const Case cases[] = {
      {"rounds load the handgun up to its magazine", combine_bag(0, {CombineW(12, 20), CombineW(5, 10)}), 2, 3, false,
       {CombineW(12, 12), CombineW(5, 18), 0, 0}, 3, false, 0},
      {"the rounds are used up below the selection", combine_bag(4, {CombineW(12, 5), CombineW(5, 10), CombineW(1, 1)}),
       2, 3, false, {0, CombineW(5, 15), CombineW(1, 1), 0}, 1, false, 0},
      {"a full weapon refuses with 156", combine_bag(0, {CombineW(12, 5), CombineW(5, 18)}), 2, 3, false,
       {CombineW(12, 5), CombineW(5, 18), 0, 0}, 4, false, 156},
      {"quiet: refused without a message", combine_bag(0, {CombineW(12, 5), CombineW(5, 18)}), 2, 3, true,
       {CombineW(12, 5), CombineW(5, 18), 0, 0}, 3, false, 0},
      {"the weapon chosen first loads the other way", combine_bag(0, {CombineW(5, 10), CombineW(12, 20)}), 2, 3, false,
       {CombineW(5, 18), CombineW(12, 12), 0, 0}, 3, true, 0},
      {"two stacks merge up to 999", combine_bag(0, {CombineW(12, 990), CombineW(12, 20)}), 2, 3, false,
       {CombineW(12, 11), CombineW(12, 999), 0, 0}, 3, false, 0},
      {"two recovery items mix into a third", combine_bag(0, {CombineW(21, 1), CombineW(22, 1)}), 2, 3, false,
       {0, CombineW(25, 1), 0, 0}, 3, false, 0},
      {"item 120 x3 turns item 79 into 124", combine_bag(0, {CombineW(120, 3), CombineW(79, 1)}), 2, 3, false,
       {0, CombineW(124, 1), 0, 0}, 3, false, 0},
      {"item 120 x4 onto 124 leaves both cells empty", combine_bag(0, {CombineW(120, 4), CombineW(124, 1)}), 2, 3,
       false, {0, 0, 0, 0}, 3, false, 0},
      {"item 79 chosen first transforms in its own cell", combine_bag(0, {CombineW(79, 1), CombineW(120, 1)}), 2, 3,
       false, {CombineW(122, 1), 0, 0, 0}, 3, true, 0},
      {"item 35 converts the loaded rounds of weapon 7",
       combine_bag(0, {CombineW(35, 5), CombineW(7, 8)}), 2, 3, false,
       {CombineW(18, 3), CombineW(7, 5) | kLoaded36, 0, 0}, 3, false, 0},
      {"item 35 and rounds of 18 mix into item 36", combine_bag(0, {CombineW(35, 5), CombineW(18, 8)}), 2, 3, false,
       {CombineW(36, 5), CombineW(18, 3), 0, 0}, 3, true, 0},
      {"ammunition 17 swaps into weapon 6", combine_bag(0, {CombineW(17, 4), CombineW(6, 2)}), 2, 3, false,
       {CombineW(15, 2), CombineW(6, 4) | kLoaded17, 0, 0}, 3, false, 0},
  };
  // The case is copied because the combination changes its bag in place, while the table is const.
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t row = item_find_combination(c.items, c.source, c.target);
    // A negative row means that no combination was found, so the test stops here instead of
    // passing it on.
    ASSERT_GE(row, 0);
    const CombinationResult r = ItemCombination(c.items, row, c.source, c.target, c.quiet);
    EXPECT_EQ(bag_cells(c.items), c.after);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.reversed, c.reversed);
    EXPECT_EQ(r.message, c.message);
  }
}

// Upgrading the selected weapon turns item 9 into 10 and keeps its count of 7. The weapon number
// and the equip request must both move from 4 to 5, or the old weapon would stay in hand. The
// emptied cell 3 lies above selection 2, so the selection does not move.
TEST(ItemCombination, ItemNineteenOnTheEquippedWeaponEquipsItAgain) {
  ItemWork items = combine_bag(2, {CombineW(9, 7), CombineW(19, 1)});
  items.weapon = 4;
  const std::int32_t row = item_find_combination(items, 3, 2);
  ASSERT_GE(row, 0);
  const CombinationResult r = ItemCombination(items, row, 3, 2, false);
  EXPECT_EQ(bag_cells(items), (std::vector<std::uint32_t>{CombineW(10, 7), 0, 0, 0}));
  EXPECT_EQ(r.code, 3u);
  EXPECT_EQ(items.weapon, 5);
  EXPECT_EQ(items.equip_request.weapon, 5);
  EXPECT_EQ(items.current_bank()[0], 2u);
}

TEST(ItemCombination, LookupIdsOfLoadedWeapons) {
  const auto list_of = [](std::uint32_t id) { return std::size_t(item_attributes[id].combination); };
  // A list starts with its number of rows, followed by three words for each row. A row is the
  // index of its first word, the partner; the low byte of its third word is the kind. A list of
  // two rows at 100 has them at 101 and 104, and ends before 107.
  const auto owner_list = [&](std::int32_t row, std::uint32_t owner) {
    const std::size_t start = list_of(owner);
    return row > std::int32_t(start) && std::size_t(row) < start + 1 + 3 * combination_table[start];
  };
  struct Case {
    std::uint32_t source, target;  // words of cells 2 and 3
    std::uint32_t list;            // the list the row lies in
    std::uint32_t partner, kind;
  };
  // The row comes from the target's list and names the source as partner. A loaded weapon is
  // looked up under an id of its own: weapon 6 under 152, 153 or 154 depending on its load flag,
  // weapon 7 with kLoaded36 under 155.
  const Case cases[] = {
      {CombineW(16, 3), CombineW(6, 2) | 0x10000000, 152, 16, 2},
      {CombineW(16, 3), CombineW(6, 2) | kLoaded17, 153, 16, 3},
      {CombineW(6, 2) | kLoaded17, CombineW(17, 3), 17, 153, 5},
      {CombineW(15, 3), CombineW(6, 2) | 0x40000000, 154, 15, 3},
      {CombineW(18, 3), CombineW(7, 2) | kLoaded36, 155, 18, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    const ItemWork items = combine_bag(0, {c.source, c.target});
    const std::int32_t row = item_find_combination(items, 2, 3);
    ASSERT_GE(row, 0);
    EXPECT_TRUE(owner_list(row, c.list));
    EXPECT_EQ(combination_table[std::size_t(row)], c.partner);
    EXPECT_EQ(combination_table[std::size_t(row) + 2] & 0xFF, c.kind);
  }
  // Without a load flag the look-up id is the plain item id.
  EXPECT_EQ(item_combination_lookup_id(CombineW(6, 1)), 6u);
  EXPECT_EQ(item_combination_lookup_id(CombineW(7, 1) | kLoaded36), 155u);
}

TEST(ItemCombination, RefusalsAndErrors) {
  ItemWork items = combine_bag(0, {CombineW(12, 20), CombineW(5, 10), CombineW(200, 1), CombineW(8, 1)});
  // The same cell twice is refused, as are cell numbers outside the bag: 0 is too low and 12 too
  // high.
  EXPECT_EQ(item_find_combination(items, 2, 2), -1);
  EXPECT_EQ(item_find_combination(items, 0, 3), -1);
  EXPECT_EQ(item_find_combination(items, 2, 12), -1);
  EXPECT_EQ(item_find_combination(items, 2, 6), -1);  // an empty cell
  EXPECT_EQ(item_find_combination(items, 4, 3), -1);  // an id above 155
  EXPECT_EQ(item_find_combination(items, 2, 5), -1);  // item 8 has no list
  EXPECT_EQ(item_find_combination(items, 5, 3), -1);  // no row with item 8
  // A refused combination must return code 0 and leave the item words as they were, both for row
  // -1 and for a valid row used on a single cell.
  const auto before = items.itm;
  EXPECT_EQ(ItemCombination(items, -1, 2, 3, false).code, 0u);
  EXPECT_EQ(ItemCombination(items, item_find_combination(items, 2, 3), 2, 2, false).code, 0u);
  EXPECT_EQ(items.itm, before);
  // The row before item 33's list ends on its partner 0xFFFF, read as a kind.
  const std::int32_t bad_row = item_attributes[33].combination - 1;
  try {
    ItemCombination(items, bad_row, 2, 3, false);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "combination class outside the original ItemCombination switch");
  }
}

TEST(ItemCombination, FixSelection) {
  struct Case {
    std::uint32_t selection, code, a, b, after;
  };
  // With code 1 the selection drops by one when a given cell lies below it: selection 4 with cells
  // 2 and 5 becomes 3. Cells 6 and 5 lie above it and change nothing, nor does code 3. Selection 1
  // stays at 1 when both cells are 0.
  const Case cases[] = {{4, 1, 2, 5, 3}, {4, 1, 6, 5, 4}, {4, 3, 2, 3, 4}, {1, 1, 0, 0, 1}, {2, 1, 1, 3, 1}};
  for (const Case& c : cases) {
    ItemWork items = combine_bag(c.selection, {});
    item_combination_fix_selection(items, c.code, c.a, c.b);
    EXPECT_EQ(items.current_bank()[0], c.after) << c.selection << " " << c.code << " " << c.a << " " << c.b;
  }
}

// For every two items whose lists name each other with complementary classes,
// choosing either one first leaves the same item words in the bag.
TEST(ItemCombination, EitherOrderGivesTheSameBag) {
  // Turns a look-up id back into a cell word, so that the loops can treat loaded weapons as items
  // of their own. Ids 152 to 155 become weapon 6 or 7 with the matching flag.
  const auto word_for = [](std::uint32_t lookup, std::uint32_t count) {
    switch (lookup) {
      case 152: return CombineW(6, count) | 0x10000000;
      case 153: return CombineW(6, count) | 0x20000000;
      case 154: return CombineW(6, count) | 0x40000000;
      case 155: return CombineW(7, count) | kLoaded36;
      default: return CombineW(lookup, count);
    }
  };
  // These pairs of classes describe one operation seen from either side, so the order of the
  // arguments must not matter here either.
  const auto complementary = [](std::uint32_t a, std::uint32_t b) {
    const auto pair = [&](std::uint32_t x, std::uint32_t y) { return (a == x && b == y) || (a == y && b == x); };
    return pair(0, 1) || pair(3, 4) || pair(2, 5) || pair(7, 8) || pair(10, 11);
  };
  // The fixed seed repeats the same counts on each run, so a failure can be reproduced.
  std::mt19937 random(76);
  std::size_t pairs = 0;
  for (std::uint32_t a = 1; a < kItemIds; ++a) {
    // Starting at a + 1 visits each pair once and leaves out an item paired with itself.
    for (std::uint32_t b = a + 1; b < kItemIds; ++b) {
      // A count of 1 is enough to find the rows, which are then reused for all the counts and
      // modes tried below.
      const ItemWork probe = combine_bag(0, {word_for(a, 1), word_for(b, 1)});
      const std::int32_t ab = item_find_combination(probe, 2, 3);  // a onto b
      const std::int32_t ba = item_find_combination(probe, 3, 2);  // b onto a
      if (ab < 0 || ba < 0) continue;
      if (!complementary(combination_table[std::size_t(ab) + 2] & 0xFF, combination_table[std::size_t(ba) + 2] & 0xFF))
        continue;
      ++pairs;
      for (std::uint32_t mode = 0; mode < 4; ++mode) {
        for (int trial = 0; trial < 40; ++trial) {
          const auto count = [&](std::uint32_t id) {
            // The look-up ids of loaded weapons take the attributes of the real weapon: 155 those
            // of item 7, and 152 to 154 those of item 6.
            const ItemAttribute& at = item_attributes[id < 152 ? id : id == 155 ? 7 : 6];
            // Items with flag 0x0200 stack up to 999, others up to their capacity. The floor of 1
            // keeps the range valid for a capacity of 0, since the distribution needs low <= top.
            const std::uint32_t top = (at.flags & 0x0200) ? 999 : std::max<std::uint32_t>(at.capacity, 1);
            const std::uint32_t low = (at.flags & 0xFF) == 0x01 ? 0 : 1;
            return std::uniform_int_distribution<std::uint32_t>(low, top)(random);
          };
          const std::uint32_t wa = word_for(a, count(a)), wb = word_for(b, count(b));
          ItemWork first = combine_bag(0, {wa, wb}, mode);
          // The copy must be taken before the first combination runs, so that both orders start
          // from the same words.
          ItemWork second = first;
          ItemCombination(first, ab, 2, 3, false);
          // The items stay in their cells; the row and the roles of source and target are what
          // change.
          ItemCombination(second, ba, 3, 2, false);
          std::vector<std::uint32_t> x = bag_cells(first), y = bag_cells(second);
          // The result may land in a different cell depending on the order, so the words are
          // compared without regard to their place.
          std::sort(x.begin(), x.end());
          std::sort(y.begin(), y.end());
          ASSERT_EQ(x, y) << "items " << a << " and " << b << ", mode " << mode << ", words " << std::hex << wa << " "
                          << wb;
        }
      }
    }
  }
  // Guards against an empty pass: if the look-ups found nothing, the loops would compare no bags
  // and the test would still succeed.
  EXPECT_GE(pairs, 30u);
}

}  // namespace
