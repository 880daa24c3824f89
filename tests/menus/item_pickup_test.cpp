// Taking an item lying in a room: the fit test, the question and its answer,
// the take with its special items and flags, the healing item used at once
// when the bag is full, and the validation before anything changes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "menus/item_pickup.h"
#include "menus/item_use.h"

namespace {

using namespace orvek;

// An item word holds the id from bit 16 up and the count in the low 16 bits, so PickW(12, 990) is
// 0x000C03DE. The count is not masked: one above 0xFFFF would change the id. Flags such as
// 0x08000000 are ORed on afterwards.
constexpr std::uint32_t PickW(std::uint32_t id, std::uint32_t count) { return id << 16 | count; }

// Lays out the current player's bank: word 0 is the selected cell, word 1 the fixed cell, and the
// list fills the cells from 2 on. The 40 hit points are the base for the healing cases, where 50
// more give 90 and 100 more give 140.
ItemWork pickup_bag(std::uint32_t selection, std::initializer_list<std::uint32_t> cells, std::uint32_t mode = 0) {
  ItemWork items;
  items.game_mode = mode;
  items.hp = 40;
  std::uint32_t* bank = items.current_bank();
  bank[0] = selection;
  std::uint32_t cell = 2;
  for (std::uint32_t w : cells) bank[cell++] = w;
  return items;
}

// Eight cells taken, the first given.
ItemWork full_bag(std::uint32_t first, std::uint32_t mode = 0) {
  // The seven fillers have ids that no case picks up, so only the first cell can take a stack.
  // Whatever does not fit there finds no free cell.
  return pickup_bag(0, {first, PickW(41, 1), PickW(43, 1), PickW(44, 1), PickW(45, 1), PickW(46, 1), PickW(47, 1),
                        PickW(48, 1)},
                    mode);
}

// One call of item_pickup. The state is given here, not carried over from the previous result, so
// a case can start in the middle of the dialogue, as those that begin in state 4 do. The answer is
// -1 for none, 100 for yes and 101 for no.
struct PickupStep {
  std::uint32_t state;
  std::int32_t answer;
  // expected
  std::uint32_t result_state, message;
  bool taken, used;
};

struct PickupCase {
  std::string name;
  ItemWork items;
  std::uint32_t id;
  std::uint32_t flags;
  // Area times 100 plus room: 706 is passed as 7 and 6, and 1 as 0 and 1.
  std::uint32_t room;  // room code
  std::vector<PickupStep> steps;
  std::vector<std::uint32_t> cells;  // cells 0..5 after
  std::uint32_t flags_after;
  // The default is what pickup_bag sets, so only cases that heal name a value.
  std::int32_t hp_after = 40;
};

// The numbers follow from the stack limit of 999 and the 15 rounds that item 12 brings: 980
// becomes 995, while 990 would need 1005. With a full bag that is refused with message 154; with a
// free cell the stack goes to 999 and the other 6 open a new cell.
TEST(ItemPickup, EdgeCases) {
  // In the flags, 0x0800 marks the item as gone from the room. 0x0400 is set as well when a
  // healing item is used at once, and stays when it was given on entry. The request bits 0x1000,
  // 0x4000, 0x8000 and 0x1000000 are cleared by a take, but a refusal or a quiet wait adds no
  // mark.
  const PickupCase cases[] = {
      {"a full bag with a stack that cannot take it all", full_bag(PickW(12, 990)), 12, 0, 100,
       {{0, -1, 3, 154, false, false}}, {0, 0, PickW(12, 990), PickW(41, 1), PickW(43, 1), PickW(44, 1)}, 0},
      {"a full bag whose stack takes it: asked, then taken", full_bag(PickW(12, 980)), 12, 0x1000, 100,
       {{0, -1, 1, 157, false, false}, {1, -1, 1, 0, false, false}, {1, 100, 2, 0, true, false},
        {2, -1, 3, 158, false, false}},
       {0, 0, PickW(12, 995), PickW(41, 1), PickW(43, 1), PickW(44, 1)}, 0x0800},
      {"taken without asking", full_bag(PickW(12, 980)), 12, 0x4000, 100, {{0, -1, 2, 0, true, false}},
       {0, 0, PickW(12, 995), PickW(41, 1), PickW(43, 1), PickW(44, 1)}, 0x0800},
      {"the answer no", pickup_bag(0, {}), 12, 0x1000, 100, {{0, -1, 1, 157, false, false}, {1, 101, 3, 0, false, false}},
       {0, 0, 0, 0, 0, 0}, 0},
      {"quiet: the answer waits", pickup_bag(0, {}), 12, 0x1000, 100, {{1, 100, 1, 0, false, false}},
       {0, 0, 0, 0, 0, 0}, 0x1000},
      {"a healing item with a full bag is used at once", full_bag(PickW(12, 1)), 21, 0x1000, 100,
       {{0, -1, 4, 153, false, false}, {4, 100, 3, 0, false, true}},
       {0, 0, PickW(12, 1), PickW(41, 1), PickW(43, 1), PickW(44, 1)}, 0x0C00, 90},
      {"in game mode 2 it heals 100", full_bag(PickW(12, 1), 2), 21, 0, 100, {{4, 100, 3, 0, false, true}},
       {0, 0, PickW(12, 1), PickW(41, 1), PickW(43, 1), PickW(44, 1)}, 0x0C00, 140},
      {"item 20 at 150 hit points", full_bag(PickW(12, 1)), 20, 0, 100, {{4, 100, 3, 0, false, true}},
       {0, 0, PickW(12, 1), PickW(41, 1), PickW(43, 1), PickW(44, 1)}, 0x0C00, 160},
      {"a full bag refuses a plain item", full_bag(PickW(12, 1)), 22, 0, 100, {{0, -1, 3, 154, false, false}},
       {0, 0, PickW(12, 1), PickW(41, 1), PickW(43, 1), PickW(44, 1)}, 0},
      {"into the fixed cell, taking off the weapon there", pickup_bag(1, {PickW(12, 1)}), 5, 0x1000000, 100,
       {{0, -1, 2, 0, true, false}}, {0, PickW(5, 18), PickW(12, 1), 0, 0, 0}, 0x0800},
      {"not into the bag", pickup_bag(0, {}), 12, 0x4400, 100, {{0, -1, 2, 0, false, false}}, {0, 0, 0, 0, 0, 0},
       0x0C00},
      {"a partly used item 9 is equipped", pickup_bag(0, {PickW(12, 1)}), 9, 0xC000, 100, {{0, -1, 2, 0, true, false}},
       {3, 0, PickW(12, 1), PickW(9, 12), 0, 0}, 0x0800},
      {"a partly used item 3 has two rounds less", pickup_bag(0, {}), 3, 0xC000, 100, {{0, -1, 2, 0, true, false}},
       {0, 0, PickW(3, 5), 0, 0, 0}, 0x0800},
      {"a two-cell item moves the selection of a one-cell item", pickup_bag(2, {PickW(5, 3)}), 2, 0x4000, 100,
       {{0, -1, 2, 0, true, false}}, {3, 0, PickW(5, 3), PickW(2, 300), 0, 0}, 0x0800},
      {"player 0 takes item 34 without rounds", pickup_bag(0, {}), 34, 0x4000, 100, {{0, -1, 2, 0, true, false}},
       {0, 0, PickW(34, 0), 0, 0, 0}, 0x0800},
      {"item 55 refills the fixed cell", pickup_bag(0, {PickW(12, 1)}), 55, 0x4000, 100, {{0, -1, 2, 0, true, false}},
       {0, PickW(55, 1), PickW(12, 1), 0, 0, 0}, 0x0800},
      {"item 11 is infinite", pickup_bag(0, {}), 11, 0x4000, 100, {{0, -1, 2, 0, true, false}},
       {0, 0, PickW(11, 5) | 0x08000000, 0, 0, 0}, 0x0800},
      {"item 31 in room 1 brings one", pickup_bag(0, {}), 31, 0x4000, 1, {{0, -1, 2, 0, true, false}},
       {0, 0, PickW(31, 1), 0, 0, 0}, 0x0800},
      {"item 4 in room 706 keeps its handed-over rounds", pickup_bag(0, {}), 4, 0x4000, 706,
       {{0, -1, 2, 0, true, false}}, {0, 0, PickW(4, 3), 0, 0, 0}, 0x0800},
      {"item 130 is taken as item 35", pickup_bag(0, {PickW(35, 4)}), 130, 0x4000, 100, {{0, -1, 2, 0, true, false}},
       {0, 0, PickW(35, 14), 0, 0, 0}, 0x0800},
      {"an infinite stack stays as it is", pickup_bag(0, {PickW(12, 4) | 0x08000000}), 12, 0x4000, 100,
       {{0, -1, 2, 0, true, false}}, {0, 0, PickW(12, 4) | 0x08000000, 0, 0, 0}, 0x0800},
      {"a stack above 999 passes the rest on", pickup_bag(0, {PickW(12, 990), PickW(5, 1)}), 12, 0x4000, 100,
       {{0, -1, 2, 0, true, false}}, {0, 0, PickW(12, 999), PickW(5, 1), PickW(12, 6), 0}, 0x0800},
  };
  // The case is copied because item_pickup edits the bag and the flags. Both carry over from step
  // to step, so the last checks see the sum of all steps.
  for (PickupCase c : cases) {
    SCOPED_TRACE(c.name);
    // Word 224 is set for every case, but only item 4 in room 706 reads it: its count of 3 is
    // 0x103 without the 0x100.
    c.items.itm[224] = 0x103;  // rounds kept by a hand-over
    // Started at 150, item 20 shows a heal that ends at 160.
    if (c.id == 20) c.items.hp = 150;
    for (const PickupStep& step : c.steps) {
      // Only a name that begins with "quiet" turns the quiet argument on, so renaming such a case
      // changes the call.
      const bool quiet = c.name.rfind("quiet", 0) == 0;
      const PickupResult r =
          item_pickup(c.items, c.id, c.flags, c.room / 100, c.room % 100, step.state, step.answer, quiet);
      EXPECT_EQ(r.state, step.result_state) << "state " << step.state;
      EXPECT_EQ(r.message, step.message) << "state " << step.state;
      EXPECT_EQ(r.taken != 0, step.taken) << "state " << step.state;
      EXPECT_EQ(r.used != 0, step.used) << "state " << step.state;
    }
    const std::uint32_t* bank = c.items.current_bank();
    EXPECT_EQ(std::vector<std::uint32_t>(bank, bank + 6), c.cells);
    EXPECT_EQ(c.flags, c.flags_after);
    EXPECT_EQ(c.items.hp, c.id == 20 ? 160 : c.hp_after);
  }
}

// Cell 1 is selected and 0x1000000 sends the new item into it, so the weapon there has to come off
// before it is overwritten. The weapon byte 2 does not match item 8 in the cell, so the take-off
// does not depend on the two agreeing.
TEST(ItemPickup, TheFixedCellTakesTheWeaponOff) {
  ItemWork items = pickup_bag(1, {});
  items.itm[1] = PickW(8, 1);
  items.weapon = 2;
  std::uint32_t flags = 0x1000000;
  item_pickup(items, 5, flags, 1, 0, 0, -1, false);
  EXPECT_EQ(items.weapon, 0);
  EXPECT_EQ(items.equip_request.pending, 1);
  EXPECT_EQ(items.equip_request.weapon, 0);
}

TEST(ItemPickup, ValidationBeforeAnyChange) {
  struct Bad {
    std::uint32_t id, state;
    std::int32_t answer;
    std::uint32_t player, mode;
  };
  // Each row breaks one argument and keeps the others valid: the id below and above 1 to 155, the
  // state, the answer twice, the player and the game mode.
  const Bad cases[] = {{0, 0, -1, 0, 0},   {156, 0, -1, 0, 0}, {12, 6, -1, 0, 0}, {12, 0, -2, 0, 0},
                       {12, 1, 102, 0, 0}, {12, 0, -1, 4, 0},  {12, 0, -1, 0, 4}};
  for (const Bad& b : cases) {
    ItemWork items = pickup_bag(0, {PickW(12, 1)});
    items.player = b.player;
    items.game_mode = b.mode;
    const auto before = items.itm;
    std::uint32_t flags = 0x5000;
    try {
      item_pickup(items, b.id, flags, 1, 0, b.state, b.answer, false);
      // Reached only when nothing was thrown; the loop then goes on with the next row.
      ADD_FAILURE() << "no error for id " << b.id;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "invalid original pickup state");
    }
    // The request bits 0x5000 and the whole item array must be as before, which holds only if the
    // checks come ahead of the first write.
    EXPECT_EQ(items.itm, before);
    EXPECT_EQ(flags, 0x5000u);
  }
}

// Using the recovery items from the bag: item 22 only cures, item 23 cannot
// cure the lasting status.
TEST(ItemPickup, RecoveryItemsUsedFromTheBag) {
  struct Case {
    std::uint32_t id;
    bool lasting;
    std::uint32_t message;
  };
  for (const Case c : {Case{22, false, 161}, Case{23, true, 198}}) {
    ItemWork items = pickup_bag(0, {PickW(c.id, 1)});
    // Item 22 meets no status to cure and item 23 meets one it cannot cure, so both uses are
    // refused, each with its own message.
    items.lasting_status = c.lasting;
    std::uint32_t use_flags = 0;
    const UseResult r = ItemUse(items, 2, nullptr, use_flags, 1, 0, 0, false);
    EXPECT_EQ(r.message, c.message) << c.id;
    EXPECT_EQ(r.used, 0) << c.id;
    // A refused use must not consume the item.
    EXPECT_EQ(items.current_bank()[2], PickW(c.id, 1)) << c.id;
  }
}

}  // namespace
