// The item tables, the starting contents and the operations that edit a bank.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "menus/item_edit.h"
#include "menus/item_operations.h"
#include "menus/item_tables.h"

namespace {

using orvek::ItemWork;
using Bank = std::array<std::uint32_t, 16>;

// Same layout as the bank words: id from bit 16, count below. Ids up to 255 leave the top byte
// free for flags such as kInf.
constexpr std::uint32_t W(std::uint32_t id, std::uint32_t count) { return id << 16 | count; }
// The infinite flag as it stands in a bank word. item_add takes it as 0x0800, which shifted up by
// 16 gives this value.
constexpr std::uint32_t kInf = 0x08000000;

// Banks lie one after another, 16 words per player, so player 2 starts at word 32. The player is
// set along with the words because the operations work on the current player's bank.
ItemWork with_bank(const Bank& bank, std::uint32_t player = 0, std::uint32_t mode = 0) {
  ItemWork items;
  items.player = player;
  items.game_mode = mode;
  std::copy(bank.begin(), bank.end(), items.itm.begin() + player * 16);
  return items;
}

// Returns all 16 words, so a comparison also catches stray writes in the gaps and behind the last
// item.
Bank bank_of(const ItemWork& items, std::uint32_t player) {
  Bank bank{};
  std::copy_n(items.itm.begin() + player * 16, 16, bank.begin());
  return bank;
}

struct EditCase {
  std::string name;
  // Words left out of the braces are zero, so a short list still describes a full bank: selection,
  // fixed cell, then cells from 2 on.
  Bank before;
  std::function<bool(ItemWork&)> op;  // the operation; its result, true for those without one
  bool result;
  Bank after;
  // Names the bank that is filled, edited and compared. The player matters to the rules too:
  // removing the selected item of player 2 ends with selection 0.
  std::uint32_t player = 0;
  std::uint32_t mode = 0;
};

// Worked numbers: 40 rounds onto stacks of 990 and 5 put 9 into the first and 31 into the second,
// giving 999 and 36. Item 5 holds 18, so 40 need cells of 18, 18 and 4. A reload from 3 to 18
// takes 15 of 40 rounds and leaves 25; with only 10 in the bag the weapon ends at 13 and the empty
// ammunition cell goes.
TEST(ItemEdit, OperationsOnOneBank) {
  using namespace orvek;
  // The selection is a cell number, not an item id, so an edit that closes or opens a cell below
  // it must move it. Taking item 1 out of cell 2 lowers selection 4 to 3, and adding item 33 ahead
  // of the selected item raises 2 to 3. Cells above the selection can change without touching it.
  const std::vector<EditCase> cases = {
      {"stacking tops up each stack in order", {0, 0, W(12, 990), W(12, 5)},
       [](ItemWork& w) { return item_add(w, 12, 40, 0); }, true, {0, 0, W(12, 999), W(12, 36)}},
      {"a non-stacking item fills cells of its capacity", {0, 0, W(1, 1)},
       [](ItemWork& w) { return item_add(w, 5, 40, 0); }, true, {0, 0, W(1, 1), W(5, 18), W(5, 18), W(5, 4)}},
      {"without room for the third cell the bank is rolled back",
       {3, 0, W(1, 1), W(20, 1), W(20, 1), W(20, 1), W(20, 1), W(20, 1)},
       [](ItemWork& w) { return item_add(w, 5, 40, 0); }, false,
       {3, 0, W(1, 1), W(20, 1), W(20, 1), W(20, 1), W(20, 1), W(20, 1)}},
      {"item 42 fills cells of 300", {0, 0, W(42, 250)}, [](ItemWork& w) { return item_add(w, 42, 400, 0); }, true,
       {0, 0, W(42, 250), W(42, 300), W(42, 100)}},
      {"flags keep stacks apart and land in the top byte", {0, 0, W(12, 5)},
       [](ItemWork& w) { return item_add(w, 12, 5, 0x0800); }, true, {0, 0, W(12, 5), W(12, 5) | kInf}},
      {"count 0 only for weapons", {0, 0, 0}, [](ItemWork& w) { return item_add(w, 12, 0, 0); }, false, {}},
      {"a weapon with count 0, re-packed behind a two-cell item", {0, 0, 0, W(2, 300)},
       [](ItemWork& w) { return item_add(w, 8, 0, 0); }, true, {0, 0, W(2, 300), W(8, 0)}},
      {"ids outside the table are refused", {}, [](ItemWork& w) { return item_add(w, 156, 1, 0); }, false, {}},
      {"repack puts two-cell items first", {0, 0, W(12, 15), W(2, 300), 0, W(5, 18), 0x4 /* id 0 dropped */},
       [](ItemWork& w) { item_repack(w); return true; }, true, {0, 0, W(2, 300), W(12, 15), W(5, 18)}},
      {"removing the selected item of player 2 clears the selection", {3, W(138, 1), W(34, 4), W(5, 2), W(12, 1)},
       [](ItemWork& w) { item_remove(w, 5); return true; }, true, {0, W(138, 1), W(34, 4), W(12, 1)}, 2},
      {"removing below the selection lowers it", {4, 0, W(1, 1), W(5, 2), W(12, 1)},
       [](ItemWork& w) { item_remove(w, 1); return true; }, true, {3, 0, W(5, 2), W(12, 1)}},
      {"moving to the box copies into storage first", {2, 0, W(12, 7), W(5, 2)},
       [](ItemWork& w) {
         // Slot 3 of storage area 2 is word 224 + 3 = 227. The check sits in the operation because
         // the table compares only the bank. The moved item was the selected one, so the selection
         // ends at 0.
         item_move_to_box(w, 12, 3);
         return w.itm[227] == W(12, 7);
       },
       true, {0, 0, W(5, 2)}},
      {"clearing above the selection leaves the gap", {2, 0, W(5, 2), W(12, 1), W(20, 1)},
       [](ItemWork& w) { item_clear_cell(w, 3); return true; }, true, {2, 0, W(5, 2), 0, W(20, 1)}},
      {"clearing below the selection lowers it and re-packs", {4, 0, W(5, 2), W(12, 1), W(20, 1)},
       [](ItemWork& w) { item_clear_cell(w, 2); return true; }, true, {3, 0, W(12, 1), W(20, 1)}},
      {"a round from a count of 1 sets the last shot", {2, 0, W(5, 1)},
       [](ItemWork& w) { return item_use_round(w) && w.last_shot_used == 1; }, true, {2, 0, W(5, 0)}},
      {"no round from a count of 0", {2, 0, W(5, 0)}, [](ItemWork& w) { return item_use_round(w); }, false,
       {2, 0, W(5, 0)}},
      {"infinite weapons keep their rounds", {2, 0, W(5, 3) | kInf}, [](ItemWork& w) { return item_use_round(w); },
       true, {2, 0, W(5, 3) | kInf}},
      {"reload fills the magazine from the bag", {3, 0, W(12, 40), W(5, 3)},
       [](ItemWork& w) { return item_reload_weapon(w); }, true, {3, 0, W(12, 25), W(5, 18)}},
      {"reload that empties the ammunition lowers the selection", {3, 0, W(12, 10), W(5, 3)},
       [](ItemWork& w) { return item_reload_weapon(w); }, true, {2, 0, W(5, 13)}},
      {"infinite ammunition fills and stays", {2, 0, W(5, 3), W(12, 2) | kInf},
       [](ItemWork& w) { return item_reload_weapon(w); }, true, {2, 0, W(5, 18), W(12, 2) | kInf}},
      {"a loaded weapon 7 reloads from item 36 only", {2, 0, W(7, 1) | 0x20000000, W(18, 9), W(36, 9)},
       [](ItemWork& w) { return item_reload_weapon(w); }, true, {2, 0, W(7, 10) | 0x20000000, W(18, 9)}},
      {"no ammunition with a reload row: nothing", {2, 0, W(5, 3), W(14, 9)},
       [](ItemWork& w) { return item_can_reload(w) || item_reload_weapon(w); }, false, {2, 0, W(5, 3), W(14, 9)}},
      {"select looks only within the bag's capacity", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, W(5, 1)},
       [](ItemWork& w) { item_select(w, 5); return true; }, true, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, W(5, 1)}},
      {"set count drops the flags", {0, 0, W(12, 1) | kInf},
       [](ItemWork& w) { item_set_count(w, 12, 0x12345); return true; }, true, {0, 0, W(12, 0x2345)}},
      {"change code leaves count 0", {0, 0, W(12, 8)},
       [](ItemWork& w) { item_change_code(w, 12, 0x113); return true; }, true, {0, 0, W(0x13, 0)}},
      {"script add selects the new cell", {2, 0, W(12, 1)},
       [](ItemWork& w) { item_script_add(w, 0, 5, 18, false); return true; }, true, {3, 0, W(12, 1), W(5, 18)}},
      {"script add of item 33 keeps the selection on its item", {2, 0, W(5, 1)},
       [](ItemWork& w) { item_script_add(w, 0, 33, 0, true); return true; }, true, {3, 0, W(5, 1), W(33, 0)}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    ItemWork items = with_bank(c.before, c.player, c.mode);
    // The operation runs inside this check, so it has to stay ahead of the bank comparison.
    EXPECT_EQ(c.op(items), c.result);
    EXPECT_EQ(bank_of(items, c.player), c.after);
  }
}

// item_equip takes a cell number and works as a toggle. The request is what tells the rest of the
// program about the change, so a refused call must leave it not pending, while both putting on and
// taking off must raise it.
TEST(ItemEdit, EquipTogglesAndWritesTheRequest) {
  using namespace orvek;
  ItemWork items = with_bank({0, 0, W(131, 18), W(12, 1)});
  EXPECT_FALSE(item_equip(items, 3));  // ammunition is not a weapon
  // Cell 12 is empty here.
  EXPECT_FALSE(item_equip(items, 12));
  EXPECT_EQ(items.equip_request.pending, 0);
  // The checks below describe the state after this call and would mean nothing if it failed, so
  // the test stops here on failure.
  ASSERT_TRUE(item_equip(items, 2));
  EXPECT_EQ(items.itm[0], 2u);
  // Item 131 is weapon 3 in its other variant: the weapon byte is 3 and the request carries
  // variant 1.
  EXPECT_EQ(items.weapon, 3);
  EXPECT_EQ(items.equip_request.pending, 1);
  EXPECT_EQ(items.equip_request.weapon, 3);
  EXPECT_EQ(items.equip_request.variant, 1);
  EXPECT_EQ(items.equip_request.refresh, 1);
  // Cleared so that the values read after the next call can only come from that call.
  items.equip_request = {};
  ASSERT_TRUE(item_equip(items, 2));  // the same weapon again takes it off
  EXPECT_EQ(items.itm[0], 0u);
  EXPECT_EQ(items.weapon, 0);
  EXPECT_EQ(items.equip_request.pending, 1);
  EXPECT_EQ(items.equip_request.weapon, 0);
  EXPECT_EQ(items.equip_request.variant, 0);
}

// A change stores the live fields (hit points, status, weapon) into the tables of the player who
// leaves, then loads those of the player who enters. The return value is the player who left. If
// the target is already current, nothing is stored or loaded.
TEST(ItemEdit, PlayerChangeStoresAndLoadsEachPlayer) {
  using namespace orvek;
  ItemWork items;
  items.init();
  items.hp = 50;
  // Only the low byte reaches ply_wno, which is why 3 is expected there later.
  items.weapon = 0x103;
  items.curable_status = 1;
  EXPECT_EQ(gkPlayerChangeSet(items, 0, nullptr), 0u);
  EXPECT_EQ(items.equip_request.refresh, 0);  // no change: nothing written
  EXPECT_EQ(items.hp, 50);

  items.player_hp[2] = 77;
  // Bit 0x00200000 of a stored status word becomes lasting_status on loading, and bit 0x00080000
  // is curable_status. 0x40000000 is the base value that init writes.
  items.player_status[2] = 0x40200000;
  items.ply_wno[2] = 8;
  EXPECT_EQ(gkPlayerChangeSet(items, 2, nullptr), 0u);
  EXPECT_EQ(items.player, 2u);
  EXPECT_EQ(items.player_hp[0], 50);
  // The base 0x40000000 from init plus 0x00080000 for the curable status that was live.
  EXPECT_EQ(items.player_status[0], 0x40080000u);
  EXPECT_EQ(items.ply_wno[0], 3);
  EXPECT_EQ(items.hp, 77);
  EXPECT_EQ(items.curable_status, 0);
  EXPECT_EQ(items.lasting_status, 1);
  EXPECT_EQ(items.weapon, 8);
  EXPECT_EQ(items.equip_request.refresh, 1);

  // The pointer works both ways: the word given is stored for the leaving player, then replaced by
  // the word of the entering one. Of all bits set, 0x78280000 remains, so player 2 keeps just
  // those, and player 0 returns with the word stored earlier.
  std::uint32_t status = 0xFFFFFFFF;  // the status word given keeps only the stored bits
  EXPECT_EQ(gkPlayerChangeSet(items, 0, &status), 2u);
  EXPECT_EQ(items.player_status[2], 0x78280000u);
  EXPECT_EQ(status, 0x40080000u);
  EXPECT_EQ(items.curable_status, 1);

  // Snapshot for the refused change: a bad target must leave the bank and the current player
  // alone.
  const ItemWork before = items;
  EXPECT_THROW(
      {
        try {
          gkPlayerChangeSet(items, 4, nullptr);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "gkPlayerChangeSet target outside the original player table");
          // Thrown again so that EXPECT_THROW sees the type after the text has been compared.
          throw;
        }
      },
      std::runtime_error);
  EXPECT_EQ(bank_of(items, 0), bank_of(before, 0));
  EXPECT_EQ(items.player, 0u);
}

// Gives the text of the exception, or an empty string if none came, so a call that should fail but
// does not shows up as a mismatch instead of ending the test.
std::string error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// Gifts write straight into the owner's bank: cell 2 gets the item and word 0 may select it. Owner
// 1 starts at word 16 and owner 5 at word 80, so owners past the four players still have words in
// the array, though no entry in ply_wno.
TEST(ItemEdit, ScriptGiftAndItemSets) {
  using namespace orvek;
  ItemWork items;
  // Mode 2 adds the infinite flag, selects cell 2 and stores the weapon byte, which is 8 for item
  // 34.
  item_script_gift(items, 1, 34, 2);
  EXPECT_EQ(items.itm[16], 2u);
  EXPECT_EQ(items.itm[18], W(34, 500) | kInf);
  EXPECT_EQ(items.ply_wno[1], 8);
  item_script_gift(items, 5, 5, 1);  // another mode stops after the cell
  EXPECT_EQ(items.itm[80 + 2], W(5, 0));
  EXPECT_EQ(items.itm[80], 0u);

  // Owner 24 would start at word 24 * 16 = 384, one past the last.
  EXPECT_EQ(error_of([&] { item_script_gift(items, 24, 5, 0); }),
            "script item gift owner outside the original itm array");
  // Both bounds are checked before the cell is written.
  const auto before_gift = items.itm;
  EXPECT_EQ(error_of([&] { item_script_gift(items, 4, 34, 0); }),
            "script item gift owner outside the original ply_wno array");
  EXPECT_EQ(items.itm, before_gift);
  // The same owner as in the refused call, so the mode alone decides whether the ply_wno bound
  // applies.
  item_script_gift(items, 4, 34, 1);  // a mode that stops after the cell needs no weapon byte
  EXPECT_EQ(items.itm[64 + 2], W(34, 500));
  EXPECT_EQ(error_of([&] { item_script_add(items, 24, 5, 1, false); }),
            "script item gift owner outside the original itm array");

  const auto untouched = items.itm;
  // The third argument decides which bound is reported: without it the set number must be below 5,
  // with it the bank must lie inside the array.
  EXPECT_EQ(error_of([&] { ExtraGameItemInit(items, 5, false, false); }),
            "ExtraGameItemInit: cng_pid outside itemset[5]");
  EXPECT_EQ(error_of([&] { ExtraGameItemInit(items, 24, true, false); }),
            "ExtraGameItemInit: cng_pid bank outside itm[384]");
  EXPECT_EQ(items.itm, untouched);

  // Set 2 in mode 3: item 34 comes infinite from the maximum table.
  items = ItemWork{};
  items.game_mode = 3;
  // Placed behind the cells that the set fills, to show that they are written one by one and the
  // rest of the bank is not cleared.
  items.itm[16 * 2 + 9] = W(20, 1);
  ExtraGameItemInit(items, 2, false, true);
  const Bank expected = {0, 0, W(11, 1) | kInf, W(8, 0), W(33, 0) | kInf, W(34, 400) | kInf, W(29, 1), W(29, 1),
                         0, W(20, 1)};
  EXPECT_EQ(bank_of(items, 2), expected);
  // Set 0's weapon 7 arrives loaded with item 36.
  ExtraGameItemInit(items, 0, false, false);
  // Cell 4 of player 0. The count 30 comes with two flags: infinite, and 0x20000000, which marks
  // weapon 7 as loaded with item 36.
  EXPECT_EQ(items.itm[4], W(7, 30) | kInf | 0x20000000);
}

// The move into storage area 2 writes only that area's 32 words: beyond it
// lie saved words and the obtained-files mask.
TEST(ItemEdit, MoveToBoxStaysInsideStorageArea2) {
  using namespace orvek;
  // 31 is the last slot of the area, 32 the first beyond it, and 159 reaches word 383, the last of
  // the array.
  for (const std::uint32_t n : {31u, 32u, 159u}) {
    ItemWork items = with_bank({0, 0, W(12, 7), W(5, 2)});
    items.file_flags() = 9;
    auto expected = items.itm;
    // The bag side is the same for each slot: item 12 leaves and item 5 moves down, even when the
    // slot is out of range and nothing is stored.
    expected[2] = W(5, 2);
    expected[3] = 0;
    if (n < 32) expected[224 + n] = W(12, 7);
    item_move_to_box(items, 12, n);
    EXPECT_EQ(items.itm, expected) << n;
    EXPECT_EQ(items.file_flags(), 9u) << n;
  }
}

TEST(ItemTables, StartingContents) {
  using namespace orvek;
  ItemWork items;
  // Set to something else first, so that the 0 below is the work of init.
  items.weapon = 5;
  items.init();
  EXPECT_EQ(item_used_cells(items), 1u);  // cell 1 does not count
  EXPECT_EQ(items.weapon, 0);
  EXPECT_EQ(items.hp, 160);
  EXPECT_EQ(items.player_hp[3], 160);
  EXPECT_EQ(items.player_status[1], 0x40000000u);
  EXPECT_EQ(items.file_flags(), 1u);
  EXPECT_EQ(bank_of(items, 1), (Bank{0, 0, W(8, 1), W(5, 18), W(12, 30), W(20, 1)}));
  EXPECT_EQ(bank_of(items, 2), (Bank{2, W(138, 1), W(34, 400)}));

  // Expected contents after reset_items for one game mode: player 0's bank, the first word of the
  // item box (64) and the first word of the first storage area (192).
  struct ResetCase {
    std::uint32_t mode, flags;
    Bank bank0;
    std::uint32_t box0, storage0;
  };
  // Flag 2 adds the infinite item 1 in modes 1 and 2. In mode 2 the infinite item 31 comes with or
  // without it and moves up to cell 3 when item 1 is absent. Mode 3 starts with empty places even
  // with the flag set.
  const ResetCase resets[] = {
      {0, 0, {0, W(55, 1), W(145, 1)}, 0, 0},
      {1, 2, {0, W(55, 1), W(145, 1), W(1, 1) | kInf}, W(12, 30), W(20, 1)},
      {2, 2, {0, W(55, 1), W(145, 1), W(1, 1) | kInf, W(31, 1) | kInf}, W(7, 18), W(12, 120)},
      {2, 0, {0, W(55, 1), W(145, 1), W(31, 1) | kInf}, W(7, 18), W(12, 120)},
      {3, 2, {}, 0, 0},
  };
  for (const ResetCase& r : resets) {
    SCOPED_TRACE(r.mode);
    items.game_mode = r.mode;
    items.hp = 9;
    // Filled with ones so that any word the reset forgets to write stands out against the expected
    // zeros.
    items.itm.fill(0xFFFFFFFF);
    items.reset_items(r.flags);
    EXPECT_EQ(bank_of(items, 0), r.bank0);
    EXPECT_EQ(items.itm[64], r.box0);
    EXPECT_EQ(items.itm[192], r.storage0);
    EXPECT_EQ(items.file_flags(), 1u);
    // Unlike init, a reset of the items leaves the hit points as they are.
    EXPECT_EQ(items.hp, 9);
    EXPECT_EQ(items.itm[32 + 1], W(138, 1));
    if (r.mode == 3) {
      EXPECT_EQ(bank_of(items, 1), Bank{});
    }
  }
  // The last row left mode 3 in place, so the mode is set back before the deeper words of mode 2
  // are read.
  items.game_mode = 2;
  items.reset_items(0);
  EXPECT_EQ(items.itm[64 + 19], W(20, 1));
  EXPECT_EQ(items.itm[16 + 6], W(31, 1) | kInf);
}

TEST(ItemTables, WordQuestions) {
  using namespace orvek;
  // A word, the kind in use now and the kind expected.
  struct KindCase {
    std::uint32_t word;
    std::int32_t current, kind;
  };
  // For weapons 6 and 7 the flags in the top byte choose the kind: item 6 gives 14 plain, 15 with
  // 0x10000000 and 17 with 0x40000000. An item that is no weapon, or an id beyond the table, keeps
  // the current kind (6 stays 6, 4 stays 4), but an empty word gives 0.
  const KindCase kinds[] = {
      {W(6, 3) | 0x40000000, 0, 17}, {W(6, 3) | 0x10000000, 0, 15}, {W(6, 3), 0, 14},  {W(7, 3) | 0x20000000, 0, 19},
      {W(7, 3), 0, 10},              {W(20, 1), 6, 6},              {0, 6, 0},          {W(131, 1), 0, 3},
      {W(200, 1), 4, 4},             {W(142, 1), 0, 9},             {W(55, 1), 0, 1},
  };
  for (const KindCase& k : kinds) EXPECT_EQ(item_weapon_kind(k.word, k.current), k.kind) << std::hex << k.word;

  // The picture follows the whole word, not just the id: a top bit turns item 72 into picture 158,
  // and a count of 0 turns item 82 into 149.
  EXPECT_EQ(item_picture_id(W(72, 1) | 0x80000000), 158u);
  EXPECT_EQ(item_picture_id(W(72, 1)), 72u);
  EXPECT_EQ(item_picture_id(W(82, 0)), 149u);
  EXPECT_EQ(item_picture_id(W(82, 2)), 82u);
  EXPECT_EQ(item_picture_id(W(145, 1)), 159u);

  struct TransferCase {
    std::uint32_t word;
    bool yes;
  };
  // An empty word counts as transferable, while an id outside the table does not.
  const TransferCase transfers[] = {{0, true},          {W(200, 1), false}, {W(47, 1), false}, {W(5, 1), true},
                                    {W(21, 1), true},   {W(31, 1), true},   {W(12, 1), true},  {W(145, 1), false},
                                    {W(19, 1), false}};
  for (const TransferCase& t : transfers) EXPECT_EQ(item_transferable(t.word), t.yes) << std::hex << t.word;

  ItemWork items;
  // Both sides of each limit: 120, 60 and 30 still belong to the better level, one point less to
  // the next.
  const std::pair<std::int32_t, std::uint32_t> levels[] = {{120, 0}, {119, 1}, {60, 1}, {59, 2}, {30, 2}, {29, 3}};
  for (const auto& [hp, level] : levels) {
    items.hp = hp;
    EXPECT_EQ(condition_level(items), level) << hp;
  }
  // The hit points are still 29 from the last row, which alone would give level 3, so the status
  // takes precedence.
  items.lasting_status = 1;
  EXPECT_EQ(condition_level(items), 4u);

  // Every list starts with its count and stays inside the table; shared lists share a start.
  for (std::uint32_t id = 0; id < kItemIds; ++id) {
    const std::int16_t start = item_attributes[id].combination;
    // A negative start means that the item has no list. That differs from a list with count 0,
    // which item 20 has.
    if (start < 0) continue;
    // A list is one count and then three values per row, so a list of 2 rows starting at 10 ends
    // before 10 + 1 + 6 = 17. The end may equal the table size but not pass it.
    EXPECT_LE(start + 1 + 3 * combination_table[start], std::int32_t(kCombinationEntries)) << id;
  }
  EXPECT_EQ(item_attributes[13].combination, item_attributes[30].combination);
  EXPECT_EQ(item_attributes[35].combination, item_attributes[130].combination);
  EXPECT_EQ(item_attributes[11].combination, -1);
  EXPECT_EQ(combination_table[item_attributes[20].combination], 0);
  EXPECT_EQ(item_attributes[87].flags, 0x0040);
  EXPECT_EQ(item_attributes[56].flags, 0x0440);
  EXPECT_EQ(item_maximum[37][0], 3u);
}

// Files are kept as bits of one mask. An item can stand for several files, as item 48 does for 8,
// 15 and 16, and the room decides which one it is. Ids from 256 on name a file directly, so giving
// 256 + 23 sets bit 23 and puts nothing in the bag.
TEST(ItemEdit, FilesAndItem145) {
  using namespace orvek;
  EXPECT_EQ(file_item_bits(48), (1u << 8) | (1u << 15) | (1u << 16));
  EXPECT_EQ(file_item_bits(85), 0u);
  EXPECT_EQ(file_for_room_item(48, 9, 4), 16);
  EXPECT_EQ(file_for_room_item(85, 1, 0), 2);
  EXPECT_EQ(file_for_room_item(47, 5, 51), 11);
  EXPECT_EQ(error_of([] { file_for_room_item(256, 0, 0); }), "invalid file item");

  ItemWork items;
  EXPECT_TRUE(item_give(items, 256 + 23, 1));
  EXPECT_EQ(items.file_flags(), 1u << 23);
  EXPECT_FALSE(item_give(items, 48, 1));  // a file item
  EXPECT_TRUE(item_give(items, 33, 9));   // capacity 0: added with count 0
  EXPECT_EQ(items.itm[2], W(33, 0));

  // Files 8 and 9 obtained: items 48 and 47 go from every player's bank.
  items = ItemWork{};
  // Player 1 is current but owns none of the items, so the removal has to visit the other banks
  // and then restore the player.
  items.player = 1;
  // Bit 8 is only one of the three that belong to item 48, and it is enough for the item to go.
  items.file_flags() = (1u << 8) | (1u << 9);
  items.itm[0] = 4;
  items.itm[2] = W(48, 1);
  items.itm[3] = W(5, 1);
  items.itm[4] = W(12, 1);
  items.itm[48 + 1] = W(47, 1);
  items.itm[48 + 2] = W(20, 1);
  // Bank 3 has its fixed cell selected, and item 47 lies in it, so the selection drops to 0
  // together with the cell. In bank 0 a lower cell goes, and the selection moves from 4 to 3.
  items.itm[48] = 1;
  EXPECT_EQ(item_remove_read_files(items), 2u);
  EXPECT_EQ(items.player, 1u);
  EXPECT_EQ(bank_of(items, 0), (Bank{3, 0, W(5, 1), W(12, 1)}));
  EXPECT_EQ(bank_of(items, 3), (Bank{0, 0, W(20, 1)}));

  items = ItemWork{};
  // Word 70 lies in the item box, outside every bag, and stays through the call.
  items.itm[70] = W(145, 1);
  items.itm[3] = W(145, 1);
  item_remove_0x91(items, false);
  EXPECT_EQ(items.itm[3], 0u);
  EXPECT_EQ(items.itm[70], W(145, 1));
  items.itm[0] = 4;
  items.itm[2] = W(145, 1);
  items.itm[4] = W(5, 1);
  // With true the bank is packed as well: item 5 moves from cell 4 to cell 2, over both the
  // removed item and the cell that was already empty.
  item_remove_0x91(items, true);
  EXPECT_EQ(bank_of(items, 0), (Bank{3, 0, W(5, 1)}));
}

TEST(ItemRules, TheEventInterfaceEditsTheBag) {
  orvek::ItemRules rules;
  ItemWork items;
  items.init();
  rules.item_script_add(items, 1, 5, 18, 0);
  // Player 1 starts with cells 2 to 5 taken, so the new item lands in cell 6 and is selected
  // there.
  EXPECT_EQ(items.itm[16], 6u);
  rules.item_script_gift(items, 3, 34, 0);
  EXPECT_EQ(items.ply_wno[3], 8);
  EXPECT_EQ(rules.item_attributes(12), 0x0E02u);
  // Ids beyond the table give 0 instead of reading past it.
  EXPECT_EQ(rules.item_attributes(200), 0u);
  EXPECT_EQ(rules.file_for_room_item(48, 0, 7), 8);
  // Ids 1 to 155 are usable, and both neighbours of that range are refused.
  EXPECT_TRUE(rules.item_usable(items, 1));
  EXPECT_TRUE(rules.item_usable(items, 155));
  EXPECT_FALSE(rules.item_usable(items, 0));
  EXPECT_FALSE(rules.item_usable(items, 156));
  EXPECT_TRUE(rules.not_built().empty());
}

// The interpreter's use and the item box screen's exchange reach the item
// rules: a use heals by the record's game mode and condition, the box entry
// is named by its word and a refusal answers with its message.
TEST(ItemRules, UseAndBoxExchangeReachTheRecord) {
  orvek::ItemRules rules;
  ItemWork items = with_bank({0, 0, W(21, 1), W(105, 1), W(12, 990)}, 0, 2);
  items.hp = 10;
  // 10 hit points and 100 more in this mode give 110. The use empties cell 2 without packing the
  // bank, so the cells 3 and 4 named further down still hold items 105 and 12.
  const orvek::UseResult used = rules.ItemUse(items, 2, nullptr, 0, 1, 0);
  EXPECT_EQ(used.used, 1);
  EXPECT_EQ(used.effect, 64u);
  EXPECT_EQ(used.condition, 1u);  // 110 hit points: 100 more in game mode 2
  EXPECT_EQ(items.hp, 110);
  EXPECT_EQ(bank_of(items, 0)[2], 0u);
  // A floor trigger asking for other items: the rounds are not taken.
  const std::array<std::uint32_t, 4> wanted = {59, 0, 0, 0};
  // Item 12 is not among the wanted ids, so the use ends with message 174 and the stack keeps its
  // 990.
  const orvek::UseResult refused = rules.ItemUse(items, 4, &wanted, 0x200, 1, 0);
  EXPECT_EQ(refused.used, 0);
  EXPECT_EQ(refused.message, 174u);
  EXPECT_EQ(bank_of(items, 0)[4], W(12, 990));

  // Box entry 3 of the item box (word 67) onto the rounds: they stack.
  items.itm[67] = W(12, 30);
  std::int32_t cursor = 4;
  // 990 + 30 is 1020: the bag's stack is filled to 999 and the other 21 stay in the box. The
  // return value is a message number, 0 when there is nothing to say.
  EXPECT_EQ(rules.item_box_exchange_entry(items, 4, 64 + 3, 64, 1, 1, cursor, 2), 0);
  EXPECT_EQ(bank_of(items, 0)[4], W(12, 999));
  EXPECT_EQ(items.itm[67], W(12, 21));
  // The key item 105 stays in player 0's bag.
  items.itm[192 + 5] = W(12, 1);
  // The refusal, message 150, leaves both sides alone: item 105 in its cell and the rounds in
  // storage word 197.
  EXPECT_EQ(rules.item_box_exchange_entry(items, 3, 192 + 5, 192, 1, 1, cursor, 3), 150);
  EXPECT_EQ(bank_of(items, 0)[3], W(105, 1));
  EXPECT_EQ(items.itm[197], W(12, 1));
  // An entry past a storage area's 32 words changes nothing.
  EXPECT_EQ(rules.item_box_exchange_entry(items, 4, 224 + 32, 224, 1, 1, cursor, 2), 0);
  EXPECT_EQ(bank_of(items, 0)[4], W(12, 999));
  EXPECT_TRUE(rules.not_built().empty());
}

}  // namespace
