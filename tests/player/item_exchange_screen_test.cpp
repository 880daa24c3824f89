// The item exchange screen over fixture bags: the cursor and its crossings,
// picking up and placing, the notes and cues, closing, and the partner
// action menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/item_edit.h"
#include "partner_test_support.h"
#include "player/item_exchange_screen.h"

namespace {

using namespace orvek;
using partner_test::spawn_at;

constexpr std::uint32_t screen_word(std::uint32_t id, std::uint32_t count) { return id << 16 | count; }

constexpr std::uint32_t kScreenTwoCellGun = 3;
constexpr std::uint32_t kScreenHandgun = 5;  // loaded with item 12
constexpr std::uint32_t kScreenRounds = 12;
constexpr std::uint32_t kScreenHerb = 21;
constexpr std::uint32_t kScreenKnife = 8;

void empty_bag(ItemWork& bag) {
  std::uint32_t* b = bag.current_bank();
  for (std::uint32_t c = 0; c <= 11; ++c) b[c] = 0;
  bag.weapon = 0;
}

struct ExchangeRoom {
  partner_test::PartnerWorld w;
  ItemWork mine;
  ItemExchangeScreen screen;

  ExchangeRoom() {
    w.make(2, spawn_at(0, 0, 4));
    mine.init();
    empty_bag(mine);
  }
  ItemWork& theirs() { return w.world.partner->progress->bag; }
  void command(std::uint32_t code) { screen.command(code, mine, w.world); }
  void keys(const ExchangeKeys& k) { screen.handle_input(k, mine, w.world); }
};

TEST(ItemExchangeScreen, OpensOnlyWithinReach) {
  ExchangeRoom r;
  r.screen.pick_cell = 5;
  ASSERT_TRUE(r.screen.open(r.w.world));
  EXPECT_TRUE(r.screen.trade_open);
  EXPECT_TRUE(r.screen.changed);
  EXPECT_EQ(r.screen.sound_cue, kCueDecision);
  EXPECT_EQ(r.screen.pick_cell, 5u);  // the pick is kept
  ExchangeRoom far;
  far.w.world.partner->entity.position.z = 30;
  EXPECT_FALSE(far.screen.open(far.w.world));
  EXPECT_FALSE(far.screen.trade_open);
  EXPECT_EQ(far.screen.sound_cue, kCueNone);
  // A partner that walks off closes the screen without a sound.
  r.screen.sound_cue = kCueNone;
  r.screen.changed = false;
  r.w.world.partner->entity.position.z = 30;
  r.command(kExchangeDown);
  EXPECT_FALSE(r.screen.trade_open);
  EXPECT_TRUE(r.screen.changed);
  EXPECT_EQ(r.screen.sound_cue, kCueNone);
}

TEST(ItemExchangeScreen, CursorMovesEdgesAndCrossings) {
  struct Row {
    const char* name;
    bool side_pack_mine, side_pack_theirs, holding;
    std::uint32_t pane, cell, code;
    std::uint32_t want_pane, want_cell;
  };
  const Row rows[] = {
      {"up on the top row", false, false, false, 0, 1, kExchangeUp, 0, 1},
      {"up", false, false, false, 0, 5, kExchangeUp, 0, 3},
      {"down on the bottom row of 8", false, false, false, 0, 6, kExchangeDown, 0, 6},
      {"down on the bottom row of 10", true, false, false, 0, 8, kExchangeDown, 0, 8},
      {"down into the side pack", true, false, false, 0, 6, kExchangeDown, 0, 8},
      {"right within the bag", false, false, false, 0, 2, kExchangeRight, 0, 3},
      {"left from player 1's left column", false, false, false, 0, 4, kExchangeLeft, 1, 5},
      {"right from the partner's right column", false, false, false, 1, 5, kExchangeRight, 0, 4},
      {"right from cell 9 into 8 cells", false, true, false, 1, 9, kExchangeRight, 0, 7},
      {"left at the edge while holding", false, false, true, 1, 2, kExchangeLeft, 1, 2},
      {"right at the edge while holding", false, false, true, 1, 3, kExchangeRight, 1, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ExchangeRoom r;
    r.mine.side_pack = row.side_pack_mine;
    r.theirs().side_pack = row.side_pack_theirs;
    ASSERT_TRUE(r.screen.open(r.w.world));
    r.screen.trade_pane = row.pane;
    r.screen.trade_cells[row.pane] = row.cell;
    r.screen.trade_selecting = row.holding;
    r.screen.trade_note = "Both slots are empty.";
    r.command(row.code);
    EXPECT_EQ(r.screen.trade_pane, row.want_pane);
    EXPECT_EQ(r.screen.trade_cells[row.want_pane], row.want_cell);
    EXPECT_EQ(r.screen.trade_note, "");
    EXPECT_EQ(r.screen.sound_cue, kCueMove);
  }
}

TEST(ItemExchangeScreen, TwoCellItemsCoverTwoCells) {
  ItemWork bag;
  bag.init();
  empty_bag(bag);
  std::uint32_t* b = bag.current_bank();
  b[2] = screen_word(kScreenTwoCellGun, 7);
  b[3] = screen_word(kScreenRounds, 4);
  EXPECT_EQ(item_slot_at_cell(bag, 0), 2u);
  EXPECT_EQ(item_slot_at_cell(bag, 1), 2u);
  EXPECT_EQ(item_slot_at_cell(bag, 2), 3u);
  EXPECT_EQ(item_slot_at_cell(bag, 3), 4u);
  // Eight cells: slots 2..9 cover cells 0..8 and no slot covers cell 9.
  EXPECT_EQ(item_slot_at_cell(bag, 9), 9u);
  bag.side_pack = 1;
  EXPECT_EQ(item_slot_at_cell(bag, 11), 11u);
}

TEST(ItemExchangeScreen, PickPlaceAndRefuse) {
  ExchangeRoom r;
  r.mine.current_bank()[2] = screen_word(kScreenRounds, 5);
  ASSERT_TRUE(r.screen.open(r.w.world));
  // Pick up player 1's rounds: the cursor goes over to the partner's bag.
  r.command(kExchangeConfirm);
  EXPECT_TRUE(r.screen.trade_selecting);
  EXPECT_EQ(r.screen.pick_pane, 0u);
  EXPECT_EQ(r.screen.pick_slot, 2u);
  EXPECT_EQ(r.screen.trade_pane, 1u);
  EXPECT_EQ(r.screen.sound_cue, kCueDecision);
  // Cancel lets go and puts the cursor back on the picked cell.
  r.command(kExchangeCancel);
  EXPECT_FALSE(r.screen.trade_selecting);
  EXPECT_TRUE(r.screen.trade_open);
  EXPECT_EQ(r.screen.trade_pane, 0u);
  EXPECT_EQ(r.screen.sound_cue, kCueClose);
  // Place it on the partner's second cell.
  r.command(kExchangeConfirm);
  r.command(kExchangeRight);
  r.command(kExchangeConfirm);
  EXPECT_EQ(r.screen.trade_note, "Items transferred.");
  EXPECT_EQ(r.screen.sound_cue, kCueDecision);
  EXPECT_FALSE(r.screen.trade_selecting);
  EXPECT_EQ(r.mine.current_bank()[2], 0u);
  // Two empty cells: refused, still holding, the cursor where it was.
  r.screen.trade_pane = 0;
  r.screen.trade_cells = {4, 6};
  r.command(kExchangeConfirm);
  r.command(kExchangeConfirm);
  EXPECT_EQ(r.screen.trade_note, "Both slots are empty.");
  EXPECT_EQ(r.screen.sound_cue, kCueRefusal);
  EXPECT_TRUE(r.screen.trade_selecting);
  EXPECT_EQ(r.screen.trade_cells[1], 6u);
  // Cancel with nothing held closes.
  r.command(kExchangeCancel);
  r.command(kExchangeCancel);
  EXPECT_FALSE(r.screen.trade_open);
  EXPECT_EQ(r.screen.sound_cue, kCueClose);
}

// Every refusal of the exchange keeps the item held and the cursor where it
// is, tells the reason with cue 1 and leaves both bags as they were.
TEST(ItemExchangeScreen, ExchangeNotesAndCues) {
  constexpr std::uint32_t kPlainKey = 52;
  struct Row {
    const char* name;
    std::vector<std::uint32_t> mine, theirs;  // cells from 2
    const char* note;
  };
  const Row rows[] = {
      {"a two-cell item that cannot come back",
       {screen_word(kScreenHandgun, 3), screen_word(13, 1), screen_word(14, 1), screen_word(15, 1), screen_word(16, 1), screen_word(17, 1), screen_word(18, 1),
        screen_word(kScreenHerb, 1)},
       {screen_word(kScreenTwoCellGun, 7)}, "Not enough space."},
      {"a key item for the npc", {screen_word(kPlainKey, 1)}, {}, "This item cannot be traded."},
      {"a bag holding an unknown item", {screen_word(kScreenRounds, 5), screen_word(200, 1)}, {}, "Exchange refused. Items unchanged."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ExchangeRoom r;
    std::uint32_t* m = r.mine.current_bank();
    for (std::size_t i = 0; i < row.mine.size(); ++i) m[2 + i] = row.mine[i];
    ItemWork& bag = r.theirs();
    empty_bag(bag);
    for (std::size_t i = 0; i < row.theirs.size(); ++i) bag.current_bank()[2 + i] = row.theirs[i];
    const ItemWork mine_before = r.mine, theirs_before = bag;
    ASSERT_TRUE(r.screen.open(r.w.world));
    r.command(kExchangeConfirm);  // pick up player 1's cell 0; the cursor is on the partner's cell 0
    r.command(kExchangeConfirm);
    EXPECT_EQ(r.screen.trade_note, row.note);
    EXPECT_EQ(r.screen.sound_cue, kCueRefusal);
    EXPECT_TRUE(r.screen.trade_open);
    EXPECT_TRUE(r.screen.trade_selecting);
    EXPECT_EQ(r.screen.trade_pane, 1u);
    EXPECT_EQ(r.screen.trade_cells[1], 0u);
    EXPECT_EQ(r.mine.itm, mine_before.itm);
    EXPECT_EQ(bag.itm, theirs_before.itm);
  }
}

TEST(ItemExchangeScreen, KeysOneRulePerTick) {
  ExchangeRoom r;
  ASSERT_TRUE(r.screen.open(r.w.world));
  ExchangeKeys k;
  k.trade = k.confirm = true;
  r.keys(k);
  EXPECT_FALSE(r.screen.trade_open);
  EXPECT_FALSE(r.screen.trade_selecting);  // the confirm was not carried out
  EXPECT_EQ(r.screen.sound_cue, kCueClose);
  ASSERT_TRUE(r.screen.open(r.w.world));
  k = {};
  k.inventory = true;
  r.keys(k);
  EXPECT_FALSE(r.screen.trade_open);
  ASSERT_TRUE(r.screen.open(r.w.world));
  k = {};
  k.down = k.right = true;  // up, down, left, right: the first that is set
  r.keys(k);
  EXPECT_EQ(r.screen.trade_cells[0], 2u);
  // A closed screen does nothing.
  r.screen.close();
  r.screen.sound_cue = kCueNone;
  r.keys(k);
  EXPECT_EQ(r.screen.sound_cue, kCueNone);
}

TEST(ItemExchangeScreen, ActionMenuPerItem) {
  ExchangeRoom r;
  ItemWork& bag = r.theirs();
  empty_bag(bag);
  std::uint32_t* b = bag.current_bank();
  b[2] = screen_word(kScreenHandgun, 3);
  b[3] = screen_word(kScreenKnife, 0);
  b[4] = screen_word(kScreenHerb, 1);
  b[5] = screen_word(kScreenRounds, 9);
  ASSERT_TRUE(item_equip(bag, 2));
  ASSERT_GE(bag.weapon, 3);
  ASSERT_TRUE(r.screen.open(r.w.world));

  // From player 1's bag, and while holding: no menu.
  r.screen.toggle_partner_actions(r.w.world);
  EXPECT_EQ(r.screen.trade_note, "Select a partner item first.");
  EXPECT_EQ(r.screen.sound_cue, kCueRefusal);
  EXPECT_FALSE(r.screen.trade_actions);
  r.screen.trade_pane = 1;
  struct Row {
    std::uint32_t cell;
    std::vector<std::string> entries;
  };
  const Row rows[] = {{0, {"UNEQUIP", "RELOAD", "BACK"}}, {1, {"EQUIP", "BACK"}}, {2, {"USE", "BACK"}}};
  for (const Row& row : rows) {
    r.screen.trade_cells[1] = row.cell;
    r.screen.toggle_partner_actions(r.w.world);
    ASSERT_TRUE(r.screen.trade_actions) << row.cell;
    EXPECT_EQ(r.screen.action_entries(r.w.world), row.entries) << row.cell;
    EXPECT_EQ(r.screen.bottom_text(""), "OK: CONFIRM ACTION    BACK: CANCEL");
    // The cursor wraps at both ends.
    r.command(kExchangeUp);
    EXPECT_EQ(r.screen.action_cursor, row.entries.size() - 1);
    r.command(kExchangeDown);
    EXPECT_EQ(r.screen.action_cursor, 0u);
    r.screen.toggle_partner_actions(r.w.world);
    EXPECT_FALSE(r.screen.trade_actions);
    EXPECT_EQ(r.screen.sound_cue, kCueClose);
  }
  r.screen.trade_cells[1] = 3;
  r.screen.toggle_partner_actions(r.w.world);
  EXPECT_EQ(r.screen.trade_note, "Select a partner weapon or healing item.");

  // Unequip the handgun: the next menu on it offers EQUIP.
  r.screen.trade_cells[1] = 0;
  r.screen.toggle_partner_actions(r.w.world);
  r.command(kExchangeConfirm);
  EXPECT_FALSE(r.screen.trade_actions);
  EXPECT_EQ(r.screen.trade_note, "Partner weapon unequipped.");
  EXPECT_EQ(r.screen.sound_cue, kCueDecision);
  r.screen.toggle_partner_actions(r.w.world);
  EXPECT_EQ(r.screen.action_entries(r.w.world), (std::vector<std::string>{"EQUIP", "BACK"}));
  bag.equip_request.pending = 0;
  r.command(kExchangeConfirm);
  EXPECT_EQ(r.screen.trade_note, "Partner weapon equipped.");
  // The partner's controller takes the weapon change from the bag.
  EXPECT_EQ(bag.equip_request.pending, 1);
  EXPECT_EQ(bag.equip_request.weapon, bag.weapon);
  // Reload from the menu's second entry.
  r.screen.toggle_partner_actions(r.w.world);
  r.command(kExchangeDown);
  r.command(kExchangeConfirm);
  EXPECT_EQ(r.screen.trade_note, "Partner weapon reloaded.");
  // BACK only closes the menu (opening it emptied the note).
  r.screen.toggle_partner_actions(r.w.world);
  r.command(kExchangeUp);
  r.command(kExchangeConfirm);
  EXPECT_FALSE(r.screen.trade_actions);
  EXPECT_EQ(r.screen.trade_note, "");
  EXPECT_EQ(r.screen.sound_cue, kCueClose);
}

TEST(ItemExchangeScreen, UseMessageStaysUntilTheNextCommand) {
  ExchangeRoom r;
  ItemWork& bag = r.theirs();
  empty_bag(bag);
  bag.current_bank()[2] = screen_word(kScreenHerb, 1);
  r.w.world.partner->entity.hp = 150;  // a herb on a nearly healthy partner
  ASSERT_TRUE(r.screen.open(r.w.world));
  r.screen.trade_pane = 1;
  r.screen.toggle_partner_actions(r.w.world);
  r.command(kExchangeConfirm);
  EXPECT_EQ(r.screen.trade_note, "Partner healing item used.");
  EXPECT_EQ(r.screen.sound_cue, kCueDecision);
  EXPECT_EQ(r.w.world.partner->entity.hp, 160);
  const std::uint32_t message = r.screen.message_no;
  EXPECT_EQ(r.screen.bottom_text("shown"), message ? "shown" : "Partner healing item used.");
  r.command(kExchangeUp);
  EXPECT_EQ(r.screen.message_no, 0u);
}

// An item without effect (item 22 neither heals nor cures) is still used:
// its game message stays in the bottom line until the next aim, command
// with the menu closed, or opening.
TEST(ItemExchangeScreen, AUseWithoutEffectShowsItsMessage) {
  constexpr std::uint32_t kNoEffect = 22;
  const auto use = [](ExchangeRoom& r) {
    r.screen.trade_pane = 1;
    r.screen.trade_cells[1] = 0;
    r.screen.toggle_partner_actions(r.w.world);
    ASSERT_TRUE(r.screen.trade_actions);
    r.command(kExchangeConfirm);
  };
  for (int ending = 0; ending < 3; ++ending) {
    SCOPED_TRACE(ending);
    ExchangeRoom r;
    ItemWork& bag = r.theirs();
    empty_bag(bag);
    bag.current_bank()[2] = screen_word(kNoEffect, 1);
    ASSERT_TRUE(r.screen.open(r.w.world));
    use(r);
    EXPECT_EQ(r.screen.trade_note, "This item cannot be used now.");
    EXPECT_EQ(r.screen.sound_cue, kCueRefusal);
    EXPECT_EQ(r.screen.message_no, 161u);
    EXPECT_EQ(r.screen.bottom_text("shown"), "shown");
    EXPECT_EQ(bag.current_bank()[2], screen_word(kNoEffect, 1));  // not used up
    r.screen.toggle_partner_actions(r.w.world);
    if (ending == 0) {
      EXPECT_EQ(r.screen.message_no, 0u);  // the aim
      continue;
    }
    r.screen.toggle_partner_actions(r.w.world);
    use(r);
    ASSERT_EQ(r.screen.message_no, 161u);
    if (ending == 1) {
      r.command(kExchangeLeft);
    } else {
      r.screen.close();
      EXPECT_EQ(r.screen.message_no, 161u);  // closing keeps it
      ASSERT_TRUE(r.screen.open(r.w.world));
    }
    EXPECT_EQ(r.screen.message_no, 0u);
  }
}

}  // namespace
