// The item box screen over a fake status screen and fake item rules: opening
// and its box base, the box list's paging and scrolling, the bag cursor, the
// exit question, notes and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/event_vm.h"
#include "events/item_box_screen.h"
#include "fixtures/event_script.h"
#include "menus/item_box_status.h"
#include "menus/item_operations.h"
#include "menus/menu_canvas.h"
#include "menus/menu_resources.h"
#include "menus/status_screen.h"
#include "screen_doubles.h"

namespace {

using namespace orvek;

struct FakeStatus final : ItemBoxStatus {
  bool shown = true;
  std::int32_t cell = 5;
  bool message = false;
  bool gate = false;
  std::vector<std::int32_t> gate_steps;  // answers of gate_close_step, in order (then 1)
  std::vector<std::int32_t> gate_args;
  std::vector<std::int32_t> codes;
  int ticks = 0, layout_resets = 0, marks = 0;

  bool up() const override { return shown; }
  std::int32_t cursor() const override { return cell; }
  void set_cursor(std::int32_t c) override { cell = c; }
  void reset_selection() override { cell = 2; }
  void reset_layout() override { ++layout_resets; }
  // Stage and room differ from each other, so an exchange that passed them in the wrong order
  // would show up in the recorded {cell, entry, base, stage, room}.
  std::int32_t stage() const override { return 3; }
  std::int32_t room() const override { return 7; }
  bool message_open() const override { return message; }
  bool gate_active() const override { return gate; }
  // Records the argument, then hands out the scripted answers front to back. Once the list is
  // empty every further call gives 1, which ends the wait before an opening but, as the gate test
  // shows, does not end the wait after a close.
  std::int32_t gate_close_step(std::int32_t go) override {
    gate_args.push_back(go);
    if (gate_steps.empty()) return 1;
    const std::int32_t r = gate_steps.front();
    gate_steps.erase(gate_steps.begin());
    return r;
  }
  void mark_gate() override { ++marks; }
  // The returned 9 is a marker: the message test expects to find it in the sound log once per
  // call, which shows that the box plays whatever this call returns.
  std::int32_t open_or_close(std::int32_t code, ItemWork&) override {
    codes.push_back(code);
    return 9;
  }
  void tick(ItemWork&) override { ++ticks; }
};

// Only the exchange and the attribute lookup have behaviour here. The other overrides exist
// because the interface needs them, and they give empty or negative results.
struct FakeRules final : ItemOperations {
  PickupResult item_pickup(ItemWork&, std::uint32_t, std::uint32_t&, std::uint32_t, std::uint32_t, std::uint32_t,
                           std::int32_t, bool) override {
    return {};
  }
  UseResult ItemUse(ItemWork&, std::uint32_t, const std::array<std::uint32_t, 4>*, std::uint32_t, std::uint32_t,
                    std::uint32_t) override {
    return {};
  }
  bool item_usable(const ItemWork&, std::uint32_t) override { return false; }
  std::int32_t file_for_room_item(std::uint32_t, std::uint32_t, std::uint32_t) override { return -1; }
  void item_remove(ItemWork&, std::uint32_t) override {}
  void item_select(ItemWork&, std::uint32_t) override {}
  void item_set_count(ItemWork&, std::uint32_t, std::uint32_t) override {}
  void item_change_code(ItemWork&, std::uint32_t, std::uint32_t) override {}
  void item_script_gift(ItemWork&, std::uint32_t, std::uint32_t, std::uint32_t) override {}
  void item_script_add(ItemWork&, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {}
  void item_move_to_box(ItemWork&, std::uint32_t, std::uint32_t) override {}
  void ExtraGameItemInit(ItemWork&, std::uint32_t, std::uint32_t, bool) override {}

  // Result of the next exchanges: 0 lets the box leave the list, while another value such as 151
  // becomes the note and keeps the list open.
  std::int32_t answer = 0;
  std::vector<std::array<std::int32_t, 5>> exchanges;  // cell, entry, base, stage, room
  std::uint32_t marked = 0x100;                        // attribute of items 1..4
  std::int32_t item_box_exchange_entry(ItemWork&, std::int32_t cell, std::int32_t entry, std::int32_t base,
                                       std::int32_t stage, std::int32_t room, std::int32_t&, std::int32_t) override {
    exchanges.push_back({cell, entry, base, stage, room});
    return answer;
  }
  std::uint32_t item_attributes(std::uint32_t item) override { return item >= 1 && item <= 4 ? marked : 0; }
};

// Wires a real event VM and a real box to the two fakes. Google Test builds a new fixture for each
// test, so counters such as close_count start afresh there but add up over the loops inside one
// test.
struct ItemBox : ::testing::Test {
  ItemWork items;
  MessageWindow window;
  // Takes the addresses of items and window, so those two must stay declared above it: members are
  // built in declaration order and destroyed in reverse.
  EventVm events{fixtures::event_room({}), &items, &window};
  FakeStatus status;
  FakeRules rules;
  screen_test::SoundLog sound;
  ItemBoxScreen box;

  // Assigning a fresh ItemBoxScreen{} to box drops this pointer, which is why the tests that do so
  // set rules again before they go on.
  void SetUp() override { box.rules = &rules; }
  std::uint32_t& word(std::uint32_t bank) { return events.flags.word0(bank); }
  // Runs one frame. Cursor moves, scrolling and paging are driven through held, which repeats over
  // time; confirm and cancel go through pressed, which counts for the one tick.
  void tick(std::uint32_t held = 0, std::uint32_t pressed = 0) {
    box.tick(held, pressed, items, status, &events, sound);
  }
  // Ticks until the panels have settled (an opening) or arrived (a close).
  void settle() {
    // Stops when the busy bits clear or the layout reports that it has finished; the limit of 20
    // keeps a layout that never settles from hanging the test.
    for (int k = 0; k < 20 && (box.layout.flags & kLayoutBusyMask) && !box.layout.finished; ++k) tick();
  }
  // Opens with the given request bits and lets the panels settle.
  void open(std::uint32_t bits) {
    // The bits are added to those already there, so a loop has to clear the word first: a leftover
    // 0x80000 would win over a new 0x40000 or 0x100000. The function returns void because
    // ASSERT_TRUE leaves it with a plain return.
    word(kCbFlg) |= bits;
    tick();
    ASSERT_TRUE(box.open);
    settle();
    tick();
    // Drops the sounds of the opening, so that a test's expectations start with its own first
    // button.
    sound.se.clear();
  }
};

TEST_F(ItemBox, OpensOverTheStatusScreenWithTheRequestedBase) {
  struct Case {
    std::uint32_t bits;
    std::int32_t base, ring;
  };
  // The three ranges join up: 64 + 128 = 192, 192 + 32 = 224 and 224 + 32 = 256. The last two
  // cases set several request bits at once, and 0x80000 decides in both.
  for (const Case& c : {Case{0x40000, 64, 128}, Case{0x80000, 192, 32}, Case{0x100000, 224, 32},
                        Case{0x180000, 192, 32}, Case{0x1C0000, 192, 32}}) {
    box = ItemBoxScreen{};
    box.rules = &rules;
    word(kCbFlg) = c.bits;
    // Starts away from 2, so the check for cell 2 below proves that the opening moved the cursor.
    status.cell = 7;
    tick();
    EXPECT_TRUE(box.open);
    EXPECT_EQ(box.box_base, c.base) << std::hex << c.bits;
    EXPECT_EQ(box.ring_size(), c.ring);
    EXPECT_EQ(box.slot, 2);
    EXPECT_EQ(status.cell, 2);
    EXPECT_EQ(box.layout.reverse, 1);
    EXPECT_TRUE(box.layout.flags & kLayoutBusyMask);
  }
  // Not without a request, not without the status screen, not without events.
  box = ItemBoxScreen{};
  word(kCbFlg) = 0;
  tick();
  EXPECT_FALSE(box.open);
  word(kCbFlg) = 0x40000;
  status.shown = false;
  tick();
  EXPECT_FALSE(box.open);
  status.shown = true;
  // The request bit is set and the status screen is up again, so the null events pointer is the
  // one thing that holds the box back.
  box.tick(0, 0, items, status, nullptr, sound);
  EXPECT_FALSE(box.open);
  // A status screen that goes away closes the box without the close steps.
  tick();
  // The request was still pending, so an ordinary tick with the events passed in was enough to
  // open.
  ASSERT_TRUE(box.open);
  status.shown = false;
  tick();
  EXPECT_FALSE(box.open);
  // The status screen is ticked once in each full close, as the closing test counts; here that
  // step must not have run.
  EXPECT_EQ(status.ticks, 0);
}

TEST_F(ItemBox, TheGateIsWaitedForBeforeOpeningAndAfterClosing) {
  status.gate = true;
  // An answer of 0 keeps the box waiting, so the first two ticks leave it closed and the third,
  // answered with 1, opens it.
  status.gate_steps = {0, 0, 1};
  word(kCbFlg) = 0x40000;
  tick();
  tick();
  EXPECT_FALSE(box.open);
  tick();
  EXPECT_TRUE(box.open);
  EXPECT_EQ(status.marks, 1);
  settle();  // the opening ends
  tick(0, kBoxCancel);
  EXPECT_TRUE(box.closing);
  settle();  // the close animation ends: the gate is asked to close
  EXPECT_TRUE(box.gate_done);
  EXPECT_TRUE(box.open);
  // After a close the meaning shifts: 1 still waits and it takes a 2 to finish. The box therefore
  // stays open for two more ticks and goes on the third.
  status.gate_steps = {1, 1, 2};
  tick();
  tick();
  EXPECT_TRUE(box.open);
  tick();
  EXPECT_FALSE(box.open);
  EXPECT_EQ(box.close_count, 1);
  EXPECT_EQ(status.gate_args.back(), 1);
}

TEST_F(ItemBox, PagingWrapsAroundTheRing) {
  struct Case {
    std::uint32_t bits;
    std::int32_t from, held, to;
  };
  // A page is five entries, taken modulo the ring: 2 - 5 + 32 = 29 and 2 - 5 + 128 = 125 upwards,
  // 30 + 5 - 32 = 3 and 125 + 5 - 128 = 2 downwards.
  for (const Case& c : {Case{0x80000, 2, kBoxPageUp, 29}, Case{0x40000, 2, kBoxPageUp, 125},
                        Case{0x100000, 30, kBoxPageDown, 3}, Case{0x40000, 125, kBoxPageDown, 2}}) {
    box = ItemBoxScreen{};
    box.rules = &rules;
    word(kCbFlg) = 0;
    open(c.bits);
    tick(0, kBoxConfirm);
    ASSERT_TRUE(box.selecting);
    box.box_index = c.from;
    tick(static_cast<std::uint32_t>(c.held));
    EXPECT_EQ(box.box_index, c.to);
    EXPECT_EQ(sound.se.back(), 2);
    EXPECT_EQ(box.panels_request().arrow, c.held == kBoxPageUp ? 1 : 2);
  }
  // Held, the page repeats on the twelfth tick and every fourth after.
  tick();
  // The idle tick just before lets go of the page button held in the last case, so the repeat
  // count below starts from a first press.
  box.box_index = 0;
  std::vector<int> moved;
  for (int t = 1; t <= 20; ++t) {
    const std::int32_t before = box.box_index;
    tick(kBoxPageDown);
    if (box.box_index != before) moved.push_back(t);
  }
  EXPECT_EQ(moved, (std::vector<int>{1, 12, 16, 20}));
}

TEST_F(ItemBox, AHeldScrollMovesOneEntryEveryThreeTicks) {
  open(0x80000);
  tick(0, kBoxConfirm);
  box.box_index = 5;
  std::vector<float> offsets;
  std::vector<std::int32_t> indices, steps;
  for (int t = 0; t < 6; ++t) {
    tick(kBoxUp);
    offsets.push_back(box.scroll_offset);
    indices.push_back(box.box_index);
    steps.push_back(box.scroll_step);
    EXPECT_EQ(box.panels_request().arrow, 1);
  }
  // Each tick shifts the list by 19. The third one completes the step: the offset returns to 0,
  // the index changes by one and scroll_step is 1 for that tick alone. A button still held starts
  // the next step at once.
  EXPECT_EQ(offsets, (std::vector<float>{19, 38, 0, 19, 38, 0}));
  EXPECT_EQ(indices, (std::vector<std::int32_t>{5, 5, 4, 4, 4, 3}));
  EXPECT_EQ(steps, (std::vector<std::int32_t>{0, 0, 1, 0, 0, 1}));
  EXPECT_TRUE(box.scrolling() == false);
  // Down scrolls the other way; confirm waits for the step to end.
  tick(kBoxDown);
  EXPECT_EQ(box.scroll_offset, -19);
  EXPECT_TRUE(box.scrolling());
  // This confirm falls on the second tick of the step and is dropped, not kept for later. The step
  // runs on without the button, and the idle tick after it takes the index from 3 to 4.
  tick(0, kBoxConfirm);
  EXPECT_TRUE(rules.exchanges.empty());
  tick();
  EXPECT_EQ(box.box_index, 4);
  EXPECT_EQ(box.scroll_offset, 0);
  EXPECT_EQ(box.panels_request().arrow, 3);  // selecting, nothing lit
}

TEST_F(ItemBox, AnExchangeWithANoteKeepsSelecting) {
  open(0x100000);
  status.cell = 4;
  tick(0, kBoxConfirm);
  ASSERT_TRUE(box.selecting);
  box.box_index = 6;
  rules.answer = 151;
  tick(0, kBoxConfirm);
  ASSERT_EQ(rules.exchanges.size(), 1u);
  // The entry is absolute: base 224 plus list index 6 gives 230. The cell is the bag cursor's 4,
  // and stage and room come from the fake.
  EXPECT_EQ(rules.exchanges[0], (std::array<std::int32_t, 5>{4, 230, 224, 3, 7}));
  EXPECT_EQ(box.note, 151);
  EXPECT_TRUE(box.selecting);
  EXPECT_EQ(box.panels_request().note, 151);
  rules.answer = 0;
  tick(0, kBoxConfirm);
  EXPECT_EQ(box.note, 0);
  EXPECT_FALSE(box.selecting);
  // One sound for entering the list and one for each of the two exchanges; the refused one sounds
  // the same as the accepted one.
  EXPECT_EQ(sound.se, (std::vector<std::int32_t>{3, 3, 3}));
  // Cancel leaves the list without an exchange.
  tick(0, kBoxConfirm);
  tick(0, kBoxCancel);
  EXPECT_FALSE(box.selecting);
  // Still the two exchanges from before, so neither entering the list nor cancelling it made
  // another.
  EXPECT_EQ(rules.exchanges.size(), 2u);
  // Nothing happens in the list while bank 5 has 0x200.
  tick(0, kBoxConfirm);
  word(kStFlg) |= 0x200;
  tick(0, kBoxConfirm);
  EXPECT_EQ(rules.exchanges.size(), 2u);
  EXPECT_TRUE(box.selecting);
}

TEST_F(ItemBox, UpFromTheTopOpensTheExitQuestionInTheItemBox) {
  struct Case {
    std::uint32_t bits;
    std::int32_t slot;
    bool question;
    std::int32_t to_slot;
  };
  // With base 64 both slots of the top row, 2 and 3, lead to the question. With base 192 there is
  // one more stop, slot 1, between the top row and the question. Asking leaves the slot where it
  // was.
  for (const Case& c : {Case{0x40000, 2, true, 2}, Case{0x40000, 3, true, 3}, Case{0x80000, 2, false, 1},
                        Case{0x80000, 1, true, 1}, Case{0x40000, 6, false, 4}}) {
    box = ItemBoxScreen{};
    box.rules = &rules;
    word(kCbFlg) = 0;
    open(c.bits);
    box.slot = c.slot;
    tick(kBoxUp);
    EXPECT_EQ(box.exit, c.question) << c.bits << " " << c.slot;
    EXPECT_EQ(box.slot, c.to_slot);
    EXPECT_EQ(sound.se.back(), c.question ? 0 : 2);
  }
  // The question: confirm answers once and closes after four ticks.
  box = ItemBoxScreen{};
  word(kCbFlg) = 0;
  open(0x40000);
  tick(kBoxUp);
  tick();
  ASSERT_TRUE(box.exit);
  EXPECT_EQ(box.panels_request().exit_state, 1);
  tick(0, kBoxConfirm);
  EXPECT_TRUE(box.exit_confirmed);
  EXPECT_EQ(box.panels_request().exit_state, 2);
  // The confirm above counts as the first tick. Pressing it again on every further tick shows that
  // repeats neither restart nor shorten the wait; the limit of 10 ends the loop if closing never
  // begins.
  int ticks = 1;
  while (!box.closing && ticks < 10) {
    tick(0, kBoxConfirm);
    ++ticks;
  }
  EXPECT_EQ(ticks, 4);
  settle();
  EXPECT_FALSE(box.open);
  // Down takes the question away.
  word(kCbFlg) = 0;
  // The same box object is opened again after a full close, without being replaced.
  open(0x40000);
  tick(kBoxUp);
  tick(0, kBoxDown);
  EXPECT_FALSE(box.exit);
  EXPECT_EQ(box.slot, 2);
  EXPECT_EQ(status.cell, 2);
}

TEST_F(ItemBox, TheBagCursorFollowsTheMarkedCells) {
  // Cells 2 and 3 hold items with attribute 0x100, so n = 4.
  items.itm[2] = 1u << 16;
  items.itm[3] = 2u << 16;
  // The item number sits in the upper 16 bits. Item 9 is outside the 1 to 4 that FakeRules marks,
  // so cell 4 is filled but does not raise n.
  items.itm[4] = 9u << 16;
  struct Case {
    std::uint32_t held;
    std::int32_t slot, cell;
    std::int32_t to_slot, to_cell;
  };
  // In the Down and Up rows the amounts noted are the cursor's, while the slot goes by 2. In the
  // Right rows below n they are the slot's, while the cursor goes by 1.
  const Case cases[] = {
      {kBoxDown, 2, 2, 4, 3},   // below n: + 1
      {kBoxDown, 3, 3, 5, 5},   // odd slot with the cursor at n - 1: + 2
      {kBoxDown, 4, 5, 6, 7},   // at or beyond n: + 2
      {kBoxDown, 8, 9, 8, 9},   // the last row does not move
      {kBoxUp, 6, 6, 4, 4},     // beyond n: - 2
      {kBoxUp, 4, 4, 2, 3},     // at n: - 1
      {kBoxRight, 2, 2, 4, 3},  // below n from an even slot: + 2
      {kBoxRight, 3, 3, 4, 4},  // below n from an odd slot: + 1
      {kBoxRight, 4, 5, 5, 6},  // beyond n: + 1 each
      {kBoxLeft, 5, 6, 4, 5},   // beyond n: - 1 each
      {kBoxLeft, 4, 3, 2, 2},   // below n and above 2: cursor - 1, slot - 2
      {kBoxLeft, 2, 2, 2, 2},   // the first slot does not move
  };
  for (const Case& c : cases) {
    box = ItemBoxScreen{};
    box.rules = &rules;
    word(kCbFlg) = 0;
    open(0x40000);
    box.slot = c.slot;
    status.cell = c.cell;
    // Any old note will do: a real move must clear it, and a blocked one must leave it and stay
    // silent.
    box.note = 44;
    tick(c.held);
    EXPECT_EQ(box.slot, c.to_slot) << c.held << " from " << c.slot << "/" << c.cell;
    EXPECT_EQ(status.cell, c.to_cell) << c.held << " from " << c.slot << "/" << c.cell;
    const bool moved = c.to_slot != c.slot;
    EXPECT_EQ(box.note, moved ? 0 : 44);
    EXPECT_EQ(sound.se.size(), moved ? 1u : 0u);
  }
  // With the extra cells the last row is lower.
  items.side_pack = 1;
  box.slot = 8;
  status.cell = 9;
  // The last case left a held direction behind; clearing the count makes this Down a first press,
  // which moves at once.
  box.repeat_count = 0;
  tick(kBoxDown);
  EXPECT_EQ(box.slot, 10);
}

TEST_F(ItemBox, AHeldDirectionRepeatsOnTheEighthTickAndEveryThirdAfter) {
  open(0x40000);
  std::vector<int> moved;
  for (int t = 1; t <= 14; ++t) {
    const std::int32_t before = box.slot;
    tick(kBoxDown);
    if (box.slot != before) moved.push_back(t);
    // Slot 8 is the last row without the extra cells, and the third move, on tick 11, reaches it.
    // Without the step back to 2 the repeat on tick 14 would have nowhere to go and would not be
    // recorded.
    if (box.slot == 8) box.slot = 2;  // keep room to move
  }
  EXPECT_EQ(moved, (std::vector<int>{1, 8, 11, 14}));
}

TEST_F(ItemBox, AStatusMessageTakesTheButtons) {
  open(0x40000);
  status.message = true;
  tick(0, kBoxConfirm);
  tick(0, kBoxCancel);
  tick(0, kBoxRight);
  tick(0, kBoxLeft);
  box.exit = true;
  tick(0, kBoxDown);
  tick(0, kBoxRight);
  // Confirm, cancel, right and left give 2, 1, 6 and 5. With the exit question up, down and right
  // both give 4.
  EXPECT_EQ(status.codes, (std::vector<std::int32_t>{2, 1, 6, 5, 4, 4}));
  // The parentheses matter: they make six elements of value 9, where braces would make the two
  // elements 6 and 9.
  EXPECT_EQ(sound.se, std::vector<std::int32_t>(6, 9));
  EXPECT_FALSE(box.selecting);
  EXPECT_FALSE(box.exit_confirmed);
}

TEST_F(ItemBox, ClosingResetsTheEventsBitsAndCallsTheHookOrCounts) {
  // The second unhooked round checks that closed_by_hook goes back to false after a hooked close.
  for (bool hooked : {false, true, false}) {
    int calls = 0;
    // The lambda refers to this round's calls, and the next round replaces the hook before another
    // close can run it. The explicit std::function gives the conditional a common type with
    // nullptr.
    box.closed_hook = hooked ? std::function<void()>([&] { ++calls; }) : nullptr;
    const std::int32_t counted = box.close_count;
    word(kCbFlg) = 0;
    word(kStFlg) = 0x4;
    word(kTsFlg) = 0;
    open(0x40000);
    tick(0, kBoxCancel);
    settle();
    EXPECT_FALSE(box.open);
    EXPECT_EQ(word(kCbFlg) & kBoxRequests, 0u);
    EXPECT_EQ(word(kTsFlg) & 0x200u, 0x200u);
    EXPECT_EQ(word(kStFlg) & 0x4u, 0u);
    EXPECT_EQ(box.closed_by_hook, hooked);
    EXPECT_EQ(calls, hooked ? 1 : 0);
    EXPECT_EQ(box.close_count, counted + (hooked ? 0 : 1));
  }
  // The box is kept over all three rounds: the two unhooked closes add to close_count, while the
  // status screen is ticked in every one.
  EXPECT_EQ(box.close_count, 2);
  EXPECT_EQ(status.ticks, 3);
}

TEST_F(ItemBox, DrawHandsThePanelsTheBoxState) {
  MenuResources resources;  // nothing loaded: the panels' background only
  StatusScreen screen;
  std::vector<std::uint32_t> pixels(640 * 480, 0x12345678u);
  // The canvas draws straight into the vector's storage, so pixels must not be resized while it is
  // in use.
  MenuCanvas canvas(640, 480, pixels.data());
  box.draw(resources, canvas, items, screen);
  EXPECT_EQ(pixels[0], 0x12345678u);  // closed: nothing
  open(0x80000);
  tick(0, kBoxConfirm);
  box.draw(resources, canvas, items, screen);
  // The first and the last pixel have both changed, so the background reaches from corner to
  // corner.
  EXPECT_EQ(pixels[0], 0xFF101010u);
  EXPECT_EQ(pixels.back(), 0xFF101010u);
  const StatusPanelsRequest request = box.panels_request();
  EXPECT_EQ(request.box_base, 192);
  EXPECT_TRUE(request.selecting);
  // The request holds a pointer to the box's own layout, not a copy, so it must not be used after
  // the box is gone.
  EXPECT_EQ(request.layout, &box.layout);
  EXPECT_EQ(request.slot, 2);
  EXPECT_EQ(request.arrow, 3);
}

}  // namespace
