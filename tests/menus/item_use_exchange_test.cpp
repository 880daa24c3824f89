// Using items from the bag and the recovery items, the item box exchange of
// one bag cell, and the move between two bags that is undone unless both
// bags keep exactly their items.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>

#include "menus/item_exchange.h"
#include "menus/item_use.h"

namespace {

using namespace orvek;

// Checks the bag rules, mostly through table rows that hold a starting bag, the arguments of one
// call and the state expected after it. A bag word keeps the item id in its upper 16 bits and the
// count in its lower 16, so 5 rounds of item 12 are 12 << 16 | 5. Rows are const and each call
// works on copies, so no row sees another's changes. Where a move between two bags is refused, the
// whole records are compared byte by byte.
constexpr std::uint32_t ExchangeW(std::uint32_t id, std::uint32_t count) { return id << 16 | count; }

// Cells fill from 2 upward, so eight words take cells 2 to 9. Index 0 and cell 1 are not written;
// a test that needs them sets them itself. Mode and player are set before current_bank() is asked,
// in case the bank depends on them.
ItemWork bag_of(std::initializer_list<std::uint32_t> cells, std::uint32_t mode = 0, std::uint32_t player = 0) {
  ItemWork items;
  items.player = player;
  items.game_mode = mode;
  std::uint32_t* bank = items.current_bank();
  std::uint32_t cell = 2;
  for (std::uint32_t w : cells) bank[cell++] = w;
  return items;
}

TEST(ItemHealAndUse, Table) {
  struct Row {
    std::string name;
    ItemWork items;
    std::function<void(ItemWork&)> prepare;
    std::uint32_t id;      // item_heal with this id, or 0: ItemUse on cell 2
    std::int32_t hp;       // hp after
    std::uint32_t message;
    bool applied;          // healed or cured (ItemUse: used)
    std::uint32_t cell2;   // cell 2 after (ItemUse only)
  };
  // Amounts can be read off the hp: 40 becomes 90 with item 21, but 140 in mode 2, and 300 with
  // item 24 stops at 320. Refused rows keep their hp of 40.
  const Row rows[] = {
      {"item 20 fills up to 160", bag_of({}), [](ItemWork& i) { i.hp = 150; }, 20, 160, 0, true, 0},
      {"item 21 adds 50", bag_of({}), [](ItemWork& i) { i.hp = 40; }, 21, 90, 0, true, 0},
      {"item 21 adds 100 in mode 2", bag_of({}, 2), [](ItemWork& i) { i.hp = 40; }, 21, 140, 0, true, 0},
      {"mode 2 ceiling 320", bag_of({}, 2), [](ItemWork& i) { i.hp = 300; }, 24, 320, 0, true, 0},
      {"a blocked cure", bag_of({}), [](ItemWork& i) { i.hp = 40; i.lasting_status = 1; }, 23, 40, 198, false, 0},
      {"item 22 from the bag is kept", bag_of({ExchangeW(22, 1)}), [](ItemWork& i) { i.hp = 40; }, 0, 40, 161, false,
       ExchangeW(22, 1)},
      {"item 21 from the bag is used up", bag_of({ExchangeW(21, 1)}), [](ItemWork& i) { i.hp = 40; }, 0, 90, 0, true, 0},
      {"a weapon cannot be used", bag_of({ExchangeW(4, 7)}), [](ItemWork& i) { i.hp = 40; }, 0, 40, 161, false, ExchangeW(4, 7)},
  };
  for (Row row : rows) {
    SCOPED_TRACE(row.name);
    row.prepare(row.items);
    if (row.id) {
      // Read before the call, because item 20 has to raise this counter by one and the other ids
      // must leave it alone.
      const std::uint16_t uses = row.items.item20_uses;
      const HealResult r = item_heal(row.items, row.id, 0, false);
      EXPECT_EQ(r.applied != 0, row.applied);
      EXPECT_EQ(r.message, row.message);
      EXPECT_EQ(row.items.item20_uses, uses + (row.id == 20 ? 1 : 0));
    } else {
      // The flag word starts at zero, so the bit shows that this call set it; it has to agree with
      // the result's own used field.
      std::uint32_t flags = 0;
      const UseResult r = ItemUse(row.items, 2, nullptr, flags, 1, 0, 0, false);
      EXPECT_EQ(r.message, row.message);
      EXPECT_EQ(r.used != 0, row.applied);
      EXPECT_EQ((flags & kItemWasUsed) != 0, row.applied);
      EXPECT_EQ(row.items.current_bank()[2], row.cell2);
    }
    EXPECT_EQ(row.items.hp, row.hp);
  }
}

// Both refused calls share one bag, so the last check covers both. The second call names a filled
// cell, which leaves the condition as the reason for the throw.
TEST(ItemUseValidation, RefusesBeforeChanging) {
  ItemWork items = bag_of({ExchangeW(21, 1)});
  std::uint32_t flags = 0;
  EXPECT_THROW(ItemUse(items, 3, nullptr, flags, 1, 0, 0, false), std::runtime_error);  // an empty cell
  EXPECT_THROW(ItemUse(items, 2, nullptr, flags, 1, 0, 5, false), std::runtime_error);  // condition 5
  EXPECT_EQ(items.current_bank()[2], ExchangeW(21, 1));
}

TEST(ItemBoxExchange, Table) {
  struct Row {
    std::string name;
    ItemWork items;
    // The call gets room / 100 and room % 100, so 101 goes in as 1 and 1, and 9 as 0 and 9.
    std::uint32_t cell, outside, room;
    bool result;
    std::uint32_t message;
    std::array<std::uint32_t, 4> cells;  // cells 1..4 after
    std::uint32_t outside_after;
  };
  // Cell 1 holds item 55 (player 0's fixed items are 50 and 55).
  const auto with_cell1 = [](ItemWork items) {
    items.current_bank()[1] = ExchangeW(55, 1);
    return items;
  };
  // Rounds stop at 999 in a cell: 990 + 30 makes 1020, so 999 stay and 21 remain outside. They
  // join the stack in cell 2 although cell 3 was named, and cell 3 stays empty.
  const Row rows[] = {
      {"a key item 105 stays in the bag", bag_of({ExchangeW(105, 1)}), 2, 0, 101, false, 150, {0, ExchangeW(105, 1), 0, 0},
       0},
      {"a fixed item onto another cell goes into the empty cell 1", bag_of({ExchangeW(12, 5), ExchangeW(21, 1)}), 3, ExchangeW(50, 1), 101,
       true, 0, {ExchangeW(50, 1), ExchangeW(12, 5), 0, 0}, ExchangeW(21, 1)},
      // Writing it into cell 1 would lose the item there: refused instead.
      {"a fixed item onto another cell while cell 1 holds one", with_cell1(bag_of({ExchangeW(12, 5), ExchangeW(21, 1)})), 3,
       ExchangeW(50, 1), 101, false, 159, {ExchangeW(55, 1), ExchangeW(12, 5), ExchangeW(21, 1), 0}, ExchangeW(50, 1)},
      {"an item without 0x400 in room 9", bag_of({ExchangeW(3, 7)}), 2, 0, 9, false, 200, {0, ExchangeW(3, 7), 0, 0}, 0},
      {"box rounds stack onto the bag's", bag_of({ExchangeW(12, 990)}), 3, ExchangeW(12, 30), 101, true, 0,
       {0, ExchangeW(12, 999), 0, 0}, ExchangeW(12, 21)},
      {"a plain swap", bag_of({ExchangeW(12, 5), ExchangeW(21, 1)}), 3, ExchangeW(4, 7), 101, true, 0, {0, ExchangeW(12, 5), ExchangeW(4, 7), 0},
       ExchangeW(21, 1)},
      {"a two-cell item into cell 1 lands in the last cell", bag_of({ExchangeW(12, 5)}), 1, ExchangeW(3, 7), 101, true, 0,
       {0, ExchangeW(12, 5), 0, 0}, 0},
  };
  for (Row row : rows) {
    SCOPED_TRACE(row.name);
    // No row expects 99, so a call that leaves message unwritten fails its row.
    std::uint32_t message = 99;
    std::uint32_t outside = row.outside;
    EXPECT_EQ(item_box_exchange(row.items, row.cell, outside, row.room / 100, row.room % 100, &message, nullptr, 0),
              row.result);
    EXPECT_EQ(message, row.message);
    const std::uint32_t* bank = row.items.current_bank();
    for (std::uint32_t c = 1; c <= 4; ++c) EXPECT_EQ(bank[c], row.cells[c - 1]) << "cell " << c;
    EXPECT_EQ(outside, row.outside_after);
    // Cells 1 to 4 cannot show where the two-cell item went, so the last cell, 9, is looked at as
    // well.
    if (row.cell == 1 && row.result) {
      EXPECT_EQ(bank[9], ExchangeW(3, 7));
    }
  }
}

using RecordBytes = std::array<unsigned char, sizeof(ItemWork)>;

// Copies the record as raw bytes, so fields the tests do not name are compared too. ItemWork has
// to stay trivially copyable for this.
RecordBytes bytes_of(const ItemWork& items) {
  RecordBytes b;
  std::memcpy(b.data(), static_cast<const void*>(&items), sizeof items);
  return b;
}

TEST(ItemExchangeMove, RefusalsRestoreBothRecordsExactly) {
  struct Row {
    std::string name;
    ItemWork giver, receiver;
    std::uint32_t giver_cell, receiver_cell;
    bool test_receiver, test_giver;
    std::uint32_t code, message;
  };
  // The giver's bag is full, its handgun selected and equipped: after handing
  // it over the bag has one free cell, and the partner's two-cell item (also
  // equipped) cannot come back. Both equips are taken off on the way and
  // must come back with the bags.
  ItemWork full = bag_of({ExchangeW(5, 3), ExchangeW(13, 1), ExchangeW(14, 1), ExchangeW(15, 1), ExchangeW(16, 1), ExchangeW(17, 1), ExchangeW(18, 1), ExchangeW(21, 1)});
  full.current_bank()[0] = 2;
  full.weapon = 3;
  full.equip_request = {0, 3, 0, 0};
  ItemWork armed = bag_of({ExchangeW(3, 7)}, 0, 1);
  armed.current_bank()[0] = 2;
  armed.weapon = 5;
  armed.equip_request = {0, 5, 1, 0};
  const Row rows[] = {
      {"a two-cell item cannot come back", full, armed, 2, 2, false, false, 2, 159},
      {"a key item with the test asked for", bag_of({ExchangeW(50, 1)}), bag_of({}, 0, 1), 2, 2, true, true, 3, 0},
      {"both cells empty", bag_of({}), bag_of({}, 0, 1), 2, 2, false, false, 1, 0},
      {"a cell outside the bag", bag_of({ExchangeW(12, 1)}), bag_of({}, 0, 1), 10, 2, false, false, 4, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ItemWork giver = row.giver, receiver = row.receiver;
    // Taken from the working copies and not from the row: copying a struct need not carry over
    // padding bytes, and the comparison below includes them.
    const RecordBytes giver_before = bytes_of(giver), receiver_before = bytes_of(receiver);
    const ExchangeResult r = item_exchange_move(giver, receiver, row.giver_cell, row.receiver_cell, 1, 1,
                                                row.test_receiver, row.test_giver);
    EXPECT_EQ(r.code, row.code);
    EXPECT_EQ(r.message, row.message);
    EXPECT_TRUE(bytes_of(giver) == giver_before);
    EXPECT_TRUE(bytes_of(receiver) == receiver_before);
    EXPECT_EQ(giver.itm, row.giver.itm);  // the same, readable when it fails
    EXPECT_EQ(receiver.itm, row.receiver.itm);
  }
}

// The second move starts from the bags the first one left. First 5 rounds join 10 to make 15, and
// item 21 closes up from cell 3 to cell 2; then that cell is swapped with the receiver's stack.
TEST(ItemExchangeMove, MovesAndStacksBetweenBags) {
  ItemWork giver = bag_of({ExchangeW(12, 5), ExchangeW(21, 1)});
  ItemWork receiver = bag_of({ExchangeW(12, 10)}, 0, 1);
  // Onto the receiver's empty cell the rounds join its stack.
  ExchangeResult r = item_exchange_move(giver, receiver, 2, 3, 1, 1, false, false);
  EXPECT_EQ(r.code, 0u);
  EXPECT_EQ(receiver.current_bank()[2], ExchangeW(12, 15));
  EXPECT_EQ(giver.current_bank()[2], ExchangeW(21, 1));
  // A swap of the herb for the stack.
  r = item_exchange_move(giver, receiver, 2, 2, 1, 1, false, false);
  EXPECT_EQ(r.code, 0u);
  EXPECT_EQ(giver.current_bank()[2], ExchangeW(12, 15));
  EXPECT_EQ(receiver.current_bank()[2], ExchangeW(21, 1));
}

}  // namespace
