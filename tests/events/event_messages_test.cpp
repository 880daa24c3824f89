// Messages, the pickup dialogue and item use, with a fake message window
// state and fake item rules.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "event_support.h"
#include "fixtures/expect.h"

namespace {

using events_test::program;
using events_test::Room;
using fixtures::EventScript;

// Item rules that answer from a script of results and record their calls.
struct FakeItems final : orvek::ItemOperations {
  std::vector<orvek::PickupResult> pickups;  // answered in order; afterwards "finished"
  std::vector<std::string> calls;
  bool usable = true;
  orvek::UseResult use;
  // Only the pointer is kept, so a test that reads the four words after the call relies on the
  // caller's array still being there. Null means the use came without an area.
  const std::array<std::uint32_t, 4>* last_area = nullptr;
  // Zero doubles as "ItemUse was not reached", which works because the item in the use test lies
  // in cell 3.
  std::uint32_t last_cell = 0;

  // Logs item, state and selection in that order, with " blocked" appended when set, so "pickup 12
  // 1 100" is item 12 in state 1 with selection 100. The other arguments are dropped.
  orvek::PickupResult item_pickup(orvek::ItemWork&, std::uint32_t item, std::uint32_t&, std::uint32_t, std::uint32_t,
                                  std::uint32_t state, std::int32_t selection, bool blocked) override {
    calls.push_back("pickup " + std::to_string(item) + " " + std::to_string(state) + " " + std::to_string(selection) +
                    (blocked ? " blocked" : ""));
    // Tests that look only at the recorded call can leave the queue empty: state 3 with zeros
    // elsewhere ends the dialogue.
    if (pickups.empty()) return {3, 0, 0, 0, 0};
    orvek::PickupResult r = pickups.front();
    pickups.erase(pickups.begin());
    return r;
  }
  orvek::UseResult ItemUse(orvek::ItemWork&, std::uint32_t cell, const std::array<std::uint32_t, 4>* area,
                           std::uint32_t, std::uint32_t, std::uint32_t) override {
    // Recorded before the answer goes back, so a use that the result refuses still leaves its cell
    // behind.
    last_cell = cell;
    last_area = area;
    return use;
  }
  bool item_usable(const orvek::ItemWork&, std::uint32_t) override { return usable; }
  std::int32_t file_for_room_item(std::uint32_t item, std::uint32_t, std::uint32_t) override {
    calls.push_back("file " + std::to_string(item));
    return 33;
  }
  void item_remove(orvek::ItemWork&, std::uint32_t) override {}
  void item_select(orvek::ItemWork&, std::uint32_t) override {}
  void item_set_count(orvek::ItemWork&, std::uint32_t, std::uint32_t) override {}
  void item_change_code(orvek::ItemWork&, std::uint32_t, std::uint32_t) override {}
  void item_script_gift(orvek::ItemWork&, std::uint32_t, std::uint32_t, std::uint32_t) override {}
  void item_script_add(orvek::ItemWork&, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {}
  void item_move_to_box(orvek::ItemWork&, std::uint32_t, std::uint32_t) override {}
  void ExtraGameItemInit(orvek::ItemWork&, std::uint32_t, std::uint32_t, bool) override {}
  std::int32_t item_box_exchange_entry(orvek::ItemWork&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                       std::int32_t, std::int32_t&, std::int32_t) override {
    return 0;
  }
  std::uint32_t item_attributes(std::uint32_t) override { return 0; }
};

struct PickupRoom : Room {
  FakeItems items;
  std::vector<std::uint32_t> texts;  // message_text requests
  // The room script does nothing but yield, so what happens to a pickup comes from the steps and
  // frames a test runs.
  PickupRoom() : Room(program(EventScript().yield())) {
    // The vm holds the address of items and the callback below captures this, so a PickupRoom has
    // to stay where it was built and must not be copied.
    vm->item_operations = &items;
    // Each index yields the same one-letter text. Which message was asked for can therefore be
    // seen only in texts.
    vm->message_text = [this](std::uint32_t index, std::uint32_t) {
      texts.push_back(index);
      return fixtures::text_message("A");
    };
  }
  // A pickup of `item` requested the way the examine check requests it.
  void request(std::uint32_t item) {
    // The item number alone starts nothing. Bit 0x10 marks it as an item request, and the end of
    // the dialogue clears that bit again.
    vm->values[8] = item;
    vm->flags.word0(10) |= 0x10;
  }
};

// The replacement has to happen before the rules are called: both values[8] and the recorded call
// show 35, while 130 appears in neither.
TEST(EventPickup, ScriptItem130BecomesItem35) {
  PickupRoom room;
  room.request(130);
  room->pickup_step();
  EXPECT_EQ(room->values[8], 35u);
  ASSERT_EQ(room.items.calls.size(), 1u);
  EXPECT_EQ(room.items.calls[0], "pickup 35 0 -1");
  // Both edges of the table and a number far past it (329). Each gets its own room, so an earlier
  // error cannot influence the next one.
  for (std::uint32_t bad : {0u, 156u, 129u + 200u}) {
    PickupRoom other;
    other.request(bad);
    EXPECT_EQ(fixtures::error_of([&] { other->pickup_step(); }), "script pickup item outside original table") << bad;
  }
}

TEST(EventPickup, BlockedDialogueWaitsForTheFirstFreeTick) {
  PickupRoom room;
  bool blocked = true;
  // Captures the local by reference, so clearing blocked further down changes what the running vm
  // sees.
  room->pickup_message_blocked = [&] { return blocked; };
  room.items.pickups = {{1, 157, 0, 0, 0}};  // ask: message 157
  room.request(12);
  room->pickup_step();
  EXPECT_TRUE(room.items.calls.empty());
  // The blocked step remembers that a dialogue is waiting without calling the rules, so no
  // scripted answer is used up.
  EXPECT_EQ(room->pickup_message, 1);
  room.frames(2);
  EXPECT_TRUE(room.items.calls.empty());
  blocked = false;
  room.frame();
  ASSERT_EQ(room.items.calls.size(), 1u);
  EXPECT_EQ(room.texts, (std::vector<std::uint32_t>{157}));
  EXPECT_EQ(room.window.open, 1);
  EXPECT_EQ(room.window.message_no, 157);
  // The state is the first field of the rules' answer, here 1, and is handed back to the rules on
  // the next call.
  EXPECT_EQ(room->pickup_state, 1u);
  EXPECT_EQ(room->flags.word0(5) & 0x200u, 0x200u);
}

TEST(EventPickup, PickupStepWaitsForItsConditions) {
  struct Case {
    const char* name;
    std::function<void(PickupRoom&)> setup;
  };
  const Case cases[] = {
      {"status open", [](PickupRoom& r) { r->status_open = 1; }},
      {"window open", [](PickupRoom& r) { r.window.open = 1; }},
      {"pending file", [](PickupRoom& r) { r->pending_message = 3; }},
      {"door running", [](PickupRoom& r) { r->flags.word0(10) |= 1; }},
      {"st_flg busy", [](PickupRoom& r) { r->flags.word0(5) |= 0x40000; }},
      {"no message table", [](PickupRoom& r) { r->message_text = nullptr; }},
  };
  // One condition at a time on a fresh room, so each must hold the step back by itself.
  for (const Case& c : cases) {
    PickupRoom room;
    room.request(12);
    c.setup(room);
    room->pickup_step();
    EXPECT_TRUE(room.items.calls.empty()) << c.name;
    // The step has to return before it takes the item over. Checking the calls alone would miss a
    // request that was half accepted.
    EXPECT_EQ(room->pickup_item, 0u) << c.name;
  }
}

TEST(EventPickup, FilesAndStatusRefresh) {
  PickupRoom room;
  room->values[8] = 7;
  // Bit 0x20000 instead of 0x10 sends the number in values[8] to file_for_room_item. The step
  // keeps that bit and adds 0x800, giving 0x20800.
  room->flags.word0(10) = 0x20000;
  room->pickup_step();
  EXPECT_EQ(room->pending_message, 33);
  EXPECT_EQ(room.game.file_flags(), 1u << 1);
  EXPECT_EQ(room->flags.word0(10), 0x20800u);

  PickupRoom refresh;
  // With 0x4000 alone there is no item or file to handle: the step clears the bit and asks for a
  // status refresh.
  refresh->flags.word0(10) = 0x4000;
  refresh->pickup_step();
  EXPECT_EQ(refresh->flags.word0(10), 0u);
  EXPECT_EQ(refresh->status_request, 1);
}

TEST(EventPickup, DialoguePagesAndTheEnd) {
  PickupRoom room;
  // One answer per call: pickup_step takes the first, advance_message(true) the second, and the
  // following frame the third, which shows message 158 and ends with state 3.
  room.items.pickups = {{1, 157, 0, 0, 0}, {2, 0, 1, 0, 0}, {3, 158, 0, 1, 0}};
  room.request(12);
  room->pickup_step();  // asks
  ASSERT_EQ(room.window.open, 1);
  room.window.selection = 0;
  room->advance_message(true);  // the answer page ended: the rules get answer + 100
  EXPECT_EQ(room.items.calls.back(), "pickup 12 1 100");
  EXPECT_EQ(room->pickup_state, 2u);
  // values[22] follows word 0 of the current bank, the selected cell, after the rules have run.
  EXPECT_EQ(room->values[22], room.game.current_bank()[0]);
  room.frame();  // state 2 with a closed window: the continuation asks again
  EXPECT_EQ(room.items.calls.back(), "pickup 12 2 -1");
  EXPECT_EQ(room.texts.back(), 158u);
  room->advance_message(false);  // the last page closes the message
  EXPECT_EQ(room->pickup_item, 0u);
  EXPECT_EQ(room->script_item, 0u);
  EXPECT_EQ(room->flags.word0(10) & 0x10u, 0u);
  EXPECT_EQ(room->close_message, 1);
}

TEST(EventPickup, UnboundMessageTableShowsTheEmptyMessage) {
  PickupRoom room;
  room->message_text = nullptr;
  // Set directly because pickup_step does nothing while message_text is null, as the waiting cases
  // above show.
  room->pickup_item = room->script_item = 12;
  room->apply_pickup_result({1, 157, 0, 0, 0});
  EXPECT_EQ(room.window.open, 1);
  // The window still opens, with a text made of the single code 0xFFFF, so the dialogue has
  // something to close.
  EXPECT_EQ(room.window.codes, (orvek::GameMessage{0xFFFF}));
}

TEST(EventMessages, ConfirmRevealingOrEndedText) {
  Room room(program(EventScript().yield()));
  room->open_message(fixtures::text_message("AB"), 4);
  room.window.window_flags = 0;  // still revealing
  room->confirm_message();
  EXPECT_EQ(room.window.confirm, 1);
  EXPECT_EQ(room.window.open, 1);
  EXPECT_EQ(room->window_flags & 0x1800u, 0x1800u);
  // Cleared by hand so that the next confirm starts without the one just recorded.
  room.window.confirm = 0;
  // The 0x5000 bits mark the text as ended, but 0x8000 keeps a confirm from closing the window
  // while a choice is open.
  room.window.window_flags = 0x5000 | 0x8000;  // ended but choosing
  room->confirm_message();
  EXPECT_EQ(room.window.open, 1);
  room.window.window_flags = 0x5000;
  std::vector<std::uint32_t> faded;
  // Installed only now, so the single entry in faded belongs to the confirm that closes the
  // window.
  room->fade_sound = [&](std::uint32_t slot) { faded.push_back(slot); };
  room->confirm_message();
  EXPECT_EQ(room.window.open, 0);
  EXPECT_EQ(room->close_message, 1);
  EXPECT_EQ(faded, (std::vector<std::uint32_t>{1}));
}

TEST(EventMessages, ScriptMessageThroughTheWindowAndItsClose) {
  fixtures::EventRoomDesc desc = program(EventScript().yield(), {EventScript().message(0, 1, 0).end()});
  // Two different texts, so that showing message 0 instead of the requested 1 would be noticed.
  desc.messages = {fixtures::text_message("X"), fixtures::text_message("HELLO")};
  Room room(desc);
  room->start_task(0, 0);
  room.frame();
  ASSERT_EQ(room.window.open, 1);
  EXPECT_EQ(room.window.message_no, 1);
  EXPECT_EQ(room.window.codes, fixtures::text_message("HELLO"));
  EXPECT_EQ(room->flags.word0(6) & 7u, 0u);
  // The window reveals HELLO a glyph a frame and then ends its text; st_flg
  // mirrors the window's state.
  for (int frame = 0; frame < 5; ++frame) {
    room.frame();
    // Within the mask, 0x200 stands for the open message and 0x5000 for ended text. Five glyphs
    // take five frames, and the end bits may appear only in the sixth.
    EXPECT_EQ(room->flags.word0(5) & 0x5200u, 0x0200u) << frame;
  }
  const std::vector<std::uint16_t> hello = fixtures::text_message("HELLO");
  // The last code of the text is its end mark and is not shown, hence the end() - 1.
  EXPECT_EQ(room.window.visible, std::vector<std::uint16_t>(hello.begin(), hello.end() - 1));
  room.frame();
  EXPECT_EQ(room->flags.word0(5) & 0x5200u, 0x5200u);
  // Closes the window only. The flags in st_flg lag behind and need the two frames below to
  // settle.
  room->poll_message_end();
  EXPECT_EQ(room.window.open, 0);
  // The page check sees the close and asks for the end (0x400000); the next
  // frame finishes the message.
  room.frame();
  EXPECT_EQ(room->flags.word0(5) & 0x400000u, 0x400000u);
  room.frame();
  EXPECT_EQ(room->flags.word0(5) & 0x400200u, 0u);
  EXPECT_EQ(room->close_message, 0);
}

TEST(EventMessages, ResetOnlyWithAPickupOrAFile) {
  Room room(program(EventScript().yield()));
  room->open_message(fixtures::text_message("A"), 0);
  room->reset_message_window();
  EXPECT_EQ(room.window.open, 1);  // no pickup and no file message: nothing happens
  room->pending_message = 2;
  // Starting with all bits set shows exactly which ones the reset clears: 0x20000, 0x1000 and
  // 0x10, together 0x21010. The others must survive.
  room->flags.word0(10) = 0xFFFFFFFF;
  room->reset_message_window();
  EXPECT_EQ(room.window.open, 0);
  EXPECT_EQ(room.window.message_no, -1);
  EXPECT_EQ(room->pending_message, -1);
  EXPECT_EQ(room->flags.word0(10), ~0x21010u);
}

TEST(EventItemUse, AreaCellAndRefusals) {
  struct Case {
    const char* name;
    std::uint32_t item;
    std::int32_t cell;
    bool on_trigger;
    bool usable;
    std::uint8_t used;
    bool result;
    std::uint32_t used_cell;
    bool with_area;
  };
  const Case cases[] = {
      {"first cell holding it", 12, -1, false, true, 1, true, 3, false},
      {"given cell", 12, 3, true, true, 1, true, 3, true},
      {"cell without the item", 12, 2, false, true, 1, false, 0, false},
      {"cell outside the bag", 12, 12, false, true, 1, false, 0, false},
      {"item not carried", 13, -1, false, true, 1, false, 0, false},
      {"outside the item table", 156, -1, false, true, 1, false, 0, false},
      {"rules refuse it", 12, -1, false, false, 1, false, 0, false},
      {"use refused", 12, -1, false, true, 0, false, 3, false},
  };
  for (const Case& c : cases) {
    fixtures::EventRoomDesc desc = program(EventScript().yield());
    // These four words are the area that ItemUse should receive, but only when bit 0x200 of
    // word0(10) is set.
    desc.floors = {{.param = {1, 2, 3, 4}}};
    Room room(desc);
    FakeItems items;
    items.usable = c.usable;
    items.use = {c.used, 55, 0, 0, 0};
    room->item_operations = &items;
    // A bag word holds the item in its upper half and the count in its lower half: item 12, five
    // pieces, in cell 3. The other cells are not filled here.
    room.game.current_bank()[3] = 12u << 16 | 5;
    if (c.on_trigger) room->flags.word0(10) |= 0x200;
    // Starts at a value no case expects, which proves that use_item writes the code even when it
    // refuses.
    std::uint32_t code = 99;
    EXPECT_EQ(room->use_item(c.item, code, c.cell), c.result) << c.name;
    EXPECT_EQ(items.last_cell, c.used_cell) << c.name;
    // A nonzero cell means the rules were asked. Their code 55 then comes through even in the "use
    // refused" case, where the result is false.
    if (c.used_cell) {
      EXPECT_EQ(code, 55u) << c.name;
      EXPECT_EQ(items.last_area != nullptr, c.with_area) << c.name;
      if (c.with_area) {
        EXPECT_EQ(*items.last_area, (std::array<std::uint32_t, 4>{1, 2, 3, 4}));
      }
    } else {
      EXPECT_EQ(code, 0u) << c.name;
    }
    EXPECT_EQ(room->item_used, c.result ? 1 : 0) << c.name;
    if (c.result) {
      EXPECT_EQ(room->values[8], c.item);
    }
  }
}

TEST(EventItemOperations, ScriptedItemInstructionsChangeTheBag) {
  // Add handgun 5 x18 to bank 0 and select it, then ammunition 12 x30 kept
  // behind the selection, then give item 34 to player 1's bank.
  Room room(program(EventScript().yield(), {EventScript()
                                                .op(0xC2, {0, 5, 18, 0, 0})
                                                .op(0xC2, {0, 12, 30, 1, 0})
                                                .op(0xB2, {1, 34, 0})
                                                .end()}));
  orvek::ItemRules rules;
  room->item_operations = &rules;
  room->start_task(0, 0);
  room.frame();
  EXPECT_TRUE(room->blocked_commands.empty());
  // The banks lie one after another in itm, 16 words each, so player 1's first item is at 16 + 2.
  const std::uint32_t* bank = room.game.itm.data();
  // Word 0 is the selected cell. It stays 2, the handgun's cell, because the second instruction
  // adds ammunition without selecting it.
  EXPECT_EQ(bank[0], 2u);
  EXPECT_EQ(bank[2], 5u << 16 | 18);
  EXPECT_EQ(bank[3], 12u << 16 | 30);
  EXPECT_EQ(room->values[22], 2u);
  // The give instruction carries only bank and item, so the count in the lower half is supplied by
  // the rules.
  EXPECT_EQ(room.game.itm[16 + 2], 34u << 16 | 500);
  EXPECT_EQ(room.game.ply_wno[1], 8);
  EXPECT_TRUE(rules.not_built().empty());
}

TEST(EventItemOperations, NeutralRulesReportOnce) {
  orvek::NeutralItemOperations neutral;
  orvek::ItemWork game;
  std::uint32_t flags = 0;
  EXPECT_EQ(neutral.item_pickup(game, 12, flags, 0, 0, 0, -1, false).state, 3u);
  // Repeated on purpose: the report below must still name item_pickup once.
  neutral.item_pickup(game, 12, flags, 0, 0, 0, -1, false);
  EXPECT_FALSE(neutral.item_usable(game, 12));
  EXPECT_EQ(neutral.file_for_room_item(1, 0, 0), -1);
  neutral.ExtraGameItemInit(game, 0, 0, false);
  std::ostringstream out;
  neutral.report_not_built(out);
  // The lines come sorted by name, capitals first, and not in the order of the calls above.
  EXPECT_EQ(out.str(),
            "ExtraGameItemInit: not built yet\nfile_for_room_item: not built yet\nitem_pickup: not built yet\n"
            "item_usable: not built yet\n");

  // Without item rules an instruction that needs them halts its task.
  Room room(program(EventScript().yield(), {EventScript().op(0xC1, {3}).end()}));
  room->start_task(0, 0);
  room.frame();
  // The missing operation surfaces as an entry naming the opcode and the operation, not as an
  // exception out of frame().
  ASSERT_EQ(room->blocked_commands.size(), 1u);
  EXPECT_NE(room->blocked_commands[0].find("(opcode 0xc1): item_select: not built yet"), std::string::npos);
}

}  // namespace
