// The status screen's state and keys over fixture bags: opening and closing
// through the layout, the grid and tab row, the command menus, combine mode,
// the file pages and folder, reset, the tab help and the condition level.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "menus/file_tables.h"
#include "menus/item_work.h"
#include "menus/status_screen.h"

namespace {

using namespace orvek;

// Each character is stored as its code minus 32, so a space becomes 0 and 'M' (77) becomes 45, and
// 0xFFFF ends the message. Characters below a space would wrap round to large values, so pass
// printable text only.
GameMessage status_test_text(std::string_view text) {
  GameMessage out;
  for (const char c : text) out.push_back(static_cast<std::uint16_t>(c - 32));
  out.push_back(0xFFFF);
  return out;
}

// Both hooks set in the constructor capture this, so a rig has to stay where it was built: a
// copy's screen would still write into the first rig's messages and toggles.
struct StatusRig {
  ItemWork items;
  StatusScreen screen;
  std::vector<std::uint32_t> messages;
  int toggles = 0;

  // words[0] lands in cell 1 and words[1] in cell 2, where the cursor starts, which is why the
  // lists below lead with a word for cell 1 and put the item under test second. Slot 0 stays as
  // item_work_init left it. Pass at most 11 words, the number of cells cleared here.
  explicit StatusRig(std::vector<std::uint32_t> words = {}) {
    item_work_init(items, 0);
    std::uint32_t* bank = items.current_bank();
    for (std::size_t n = 0; n < 11; ++n) bank[n + 1] = 0;
    for (std::size_t n = 0; n < words.size(); ++n) bank[n + 1] = words[n];
    items.hp = 160;
    // Logs every number asked for, so a test can tell which help text was wanted although the text
    // returned is the same each time.
    screen.message_source = [this](std::uint32_t n) {
      messages.push_back(n);
      return status_test_text("MESSAGE");
    };
    screen.toggle_fire_mode = [this] { ++toggles; };
  }
  void ticks(int n) {
    for (int k = 0; k < n; ++k) screen.update_input(items);
  }
  // Opens the screen and lets its layout settle.
  void open() {
    screen.press(MenuInput::Inventory, items);
    // The layout is still busy after the first tick and settled by the sixteenth; until then
    // direction keys do not move the cursor.
    ticks(16);
  }
  std::int32_t press(MenuInput key) {
    screen.press(key, items);
    return screen.cue;
  }
  // Presses and lets a command menu finish sliding.
  std::int32_t press_settled(MenuInput key) {
    // The cue is taken before the ticks run, so the value returned belongs to this key press
    // whatever the updates do to the screen afterwards.
    const std::int32_t cue = press(key);
    ticks(5);
    return cue;
  }
};

// The id sits in the upper 16 bits and the count in the lower 16: id 5 with count 18 gives 5 x
// 65536 + 18 = 327698. A count above 0xFFFF would spill into the id.
constexpr std::uint32_t status_word(std::uint32_t id, std::uint32_t count) { return id << 16 | count; }

TEST(StatusScreen, OpensOnCellTwoAnimatesAndClosesThroughTheLayout) {
  StatusRig rig({status_word(1, 1), status_word(21, 1), status_word(22, 1)});
  EXPECT_FALSE(rig.screen.press(MenuInput::Confirm, rig.items)) << "a closed screen takes only the inventory key";
  EXPECT_EQ(rig.press(MenuInput::Inventory), kStatusCueConfirm);
  EXPECT_EQ(rig.screen.open, 1);
  EXPECT_EQ(rig.screen.cursor, 2);
  rig.ticks(1);
  EXPECT_EQ(rig.screen.animated, 1);
  EXPECT_TRUE(rig.screen.layout.flags & kLayoutBusy);
  // The press returns true even though the cursor does not move, so the return value cannot be
  // used to tell whether a key had an effect.
  EXPECT_TRUE(rig.screen.press(MenuInput::Down, rig.items));
  EXPECT_EQ(rig.screen.cursor, 2) << "keys wait for the layout";
  rig.ticks(15);
  EXPECT_FALSE(rig.screen.layout.flags & kLayoutBusyMask);
  EXPECT_EQ(rig.screen.layout_event, 7);
  EXPECT_EQ(rig.press(MenuInput::Down), kStatusCueMove);
  // Down moves by a row of two cells, from 2 to 4.
  EXPECT_EQ(rig.screen.cursor, 4);

  EXPECT_EQ(rig.press(MenuInput::Inventory), kStatusCueBack);
  EXPECT_EQ(rig.screen.open, 1) << "shown while it closes";
  EXPECT_EQ(rig.screen.closing, 1);
  int ticks = 0;
  // The limit of 40 makes a screen that never closes fail the count below instead of hanging the
  // test.
  while (rig.screen.open && ticks < 40) {
    rig.screen.update_input(rig.items);
    ++ticks;
  }
  EXPECT_EQ(ticks, 15) << "six ticks of bars, eight moves, the finishing tick";
  EXPECT_EQ(rig.screen.animated, 0);
}

TEST(StatusScreen, GridTabRowAndCommandMenus) {
  StatusRig rig({status_word(1, 1), status_word(10, 20), status_word(21, 1), status_word(4, 7)});
  rig.open();
  EXPECT_EQ(rig.press(MenuInput::Up), kStatusCueMove);
  EXPECT_EQ(rig.screen.cursor, 1);
  EXPECT_EQ(rig.press(MenuInput::Up), kStatusCueBack);
  EXPECT_EQ(rig.screen.tab_row, 1);
  EXPECT_EQ(rig.screen.tab, 3);
  rig.ticks(1);
  EXPECT_EQ(rig.messages.back(), 177u) << "the items tab's help";
  EXPECT_EQ(rig.press(MenuInput::Left), kStatusCueMove);
  EXPECT_EQ(rig.screen.tab, 2);
  rig.ticks(1);
  EXPECT_EQ(rig.messages.back(), 178u);
  rig.items.game_mode = 3;
  // The selected tab is still 2, so the text on show is closed first to have the next tick ask for
  // help again under the new game mode.
  rig.screen.close_help_message();
  rig.ticks(1);
  EXPECT_EQ(rig.messages.back(), 199u) << "no map in game mode 3";
  EXPECT_EQ(rig.press(MenuInput::Confirm), kStatusCueRefused);
  EXPECT_EQ(rig.screen.tab_chosen, 0);
  rig.items.game_mode = 0;
  EXPECT_EQ(rig.press(MenuInput::Cancel), kStatusCueNone) << "the help is still being shown";
  EXPECT_EQ(rig.screen.closing, 0);
  // Sixty ticks are enough for the help text to run out, after which the same Cancel that gave no
  // cue closes the screen.
  rig.ticks(60);
  EXPECT_EQ(rig.press(MenuInput::Cancel), kStatusCueBack);
  EXPECT_EQ(rig.screen.closing, 1) << "cancel on the tab row closes the screen";

  StatusRig menu({status_word(1, 1), status_word(10, 20), status_word(21, 1)});
  menu.open();
  EXPECT_EQ(menu.press(MenuInput::Left), kStatusCueNone) << "left on cell 2 stays";
  EXPECT_EQ(menu.press(MenuInput::Confirm), kStatusCueConfirm);
  EXPECT_EQ(menu.screen.menu_open, 1);
  EXPECT_EQ(menu.screen.item_commands(menu.items).size(), 5u);
  EXPECT_EQ(menu.screen.item_commands(menu.items).back(), "Burst");
  menu.press(MenuInput::Down);
  EXPECT_EQ(menu.screen.command, 0) << "ignored while the menu slides in";
  menu.ticks(4);
  // Up on the first command wraps to the last: 0 becomes 4 in a menu of five.
  menu.press(MenuInput::Up);
  EXPECT_EQ(menu.screen.command, 4);
  menu.press(MenuInput::Confirm);
  EXPECT_EQ(menu.toggles, 1);
  EXPECT_EQ(menu.screen.menu_open, 0);
  EXPECT_EQ(menu.screen.menu_fade, 4);
  // The item id is kept apart from the cursor while the menu fades, so the fading menu still
  // belongs to item 10.
  EXPECT_EQ(menu.screen.fading_item, 10);
  // The rig sets no fire_mode hook, and the last command read "Burst"; with a hook that returns
  // true it reads "Single". The list is built from the hook's answer at the time of the call.
  menu.screen.fire_mode = [] { return true; };
  EXPECT_EQ(menu.screen.item_commands(menu.items).back(), "Single");
  menu.ticks(4);
  menu.press(MenuInput::Down);  // cell 3, a healing item
  EXPECT_EQ(menu.screen.cursor, 4);
  // Left steps back one cell even from the start of a row, so it goes from 4 to 3, the end of the
  // row above.
  menu.press(MenuInput::Left);
  EXPECT_EQ(menu.screen.cursor, 3);
  menu.press_settled(MenuInput::Confirm);
  EXPECT_EQ(menu.screen.item_commands(menu.items), (std::vector<std::string_view>{"Use", "Examine", "Combine"}));
  menu.press(MenuInput::Down);
  menu.press(MenuInput::Confirm);
  EXPECT_EQ(menu.screen.examining, 1);
  EXPECT_EQ(menu.press(MenuInput::Cancel), kStatusCueBack);
  EXPECT_EQ(menu.screen.examining, 0);

  StatusRig empty({status_word(1, 1)});
  empty.open();
  EXPECT_EQ(empty.press(MenuInput::Confirm), kStatusCueNone) << "an empty cell opens no menu";
  EXPECT_EQ(empty.screen.menu_open, 0);
}

TEST(StatusScreen, TheFileFolderItemOpensTheFolderForUseAndExamine) {
  // The value is both the command's index and the number of Down presses needed to reach it: 0 is
  // Use, 1 is Examine. For this item both must lead to the same state, with no examination
  // started.
  for (int command : {0, 1}) {
    StatusRig rig({status_word(1, 1), status_word(145, 1)});
    rig.open();
    rig.press_settled(MenuInput::Confirm);
    for (int k = 0; k < command; ++k) rig.press(MenuInput::Down);
    rig.press(MenuInput::Confirm);
    EXPECT_EQ(rig.screen.file_view, 1) << command;
    EXPECT_EQ(rig.screen.folder_view, 1) << command;
    EXPECT_EQ(rig.screen.tab, 1) << command;
    EXPECT_EQ(rig.screen.examining, 0) << command;
    EXPECT_TRUE(rig.items.file_flags() & 1u) << command;
  }
}

TEST(StatusScreen, CombineRefusalsCancelAndALoad) {
  // Cell 2 a handgun with 10 of 18, cell 3 its rounds.
  StatusRig rig({status_word(1, 1), status_word(5, 10), status_word(12, 20), status_word(21, 1)});
  rig.open();
  rig.press_settled(MenuInput::Confirm);
  rig.press(MenuInput::Down);
  rig.press(MenuInput::Down);
  EXPECT_EQ(rig.screen.command, 2);
  rig.press(MenuInput::Confirm);
  EXPECT_EQ(rig.screen.combining, 1);
  EXPECT_EQ(rig.screen.combine_source, 2);
  EXPECT_EQ(rig.screen.menu_open, 1) << "the menu stays while combining";
  EXPECT_EQ(rig.press(MenuInput::Confirm), kStatusCueRefused) << "a cell with itself";
  EXPECT_EQ(rig.screen.combining, 1);
  rig.press(MenuInput::Down);
  rig.press(MenuInput::Right);
  // Combine mode moves the cursor as the plain grid does: Down takes 2 to 4, Right takes 4 to 5.
  // The source stays in combine_source, which lets Cancel return to it.
  EXPECT_EQ(rig.screen.cursor, 5);
  EXPECT_EQ(rig.press(MenuInput::Confirm), kStatusCueRefused) << "a handgun and a healing item do not combine";
  EXPECT_EQ(rig.press(MenuInput::Cancel), kStatusCueBack);
  EXPECT_EQ(rig.screen.combining, 0);
  EXPECT_EQ(rig.screen.cursor, 2) << "back to the source";
  EXPECT_EQ(rig.screen.menu_open, 1) << "the menu it started from";

  // The menu kept its command at 2 through the cancelled attempt, so one Confirm starts combining
  // again without any Down presses.
  rig.press(MenuInput::Confirm);
  ASSERT_EQ(rig.screen.combining, 1);
  rig.press(MenuInput::Right);
  EXPECT_EQ(rig.screen.cursor, 3);
  rig.press(MenuInput::Confirm);
  EXPECT_EQ(rig.screen.combine_state, 2);
  int ticks = 0;
  // combining stays set through the delay and the slide and clears on the tick that changes the
  // bank, so the loop's count covers the whole action.
  while (rig.screen.combining && ticks < 30) {
    rig.ticks(1);
    ++ticks;
  }
  EXPECT_EQ(rig.screen.combining, 0);
  EXPECT_EQ(ticks, 10) << "the run, four ticks of delay, four moves, the apply";
  const std::uint32_t* bank = rig.items.current_bank();
  // The handgun lacks 18 - 10 = 8 rounds, so the 20 in cell 3 drop to 12 and cell 2 shows 18.
  EXPECT_EQ(bank[2], status_word(5, 18));
  EXPECT_EQ(bank[3], status_word(12, 12));
  // A fade starts at 4, as after the fire mode command, and the applying tick has already taken
  // one step off it.
  EXPECT_EQ(rig.screen.menu_fade, 3) << "the source's menu fades from the tick it was applied";
}

TEST(StatusScreen, FilePagesTurnAndTheLastPageAsksToClose) {
  StatusRig rig;
  // The file is opened directly, without the inventory key. That is the difference that makes
  // confirming the last page close the whole screen at the end of this test.
  rig.screen.open_file(rig.items, 3);
  EXPECT_TRUE(rig.items.file_flags() & (1u << 3));
  EXPECT_EQ(rig.screen.page_x, 68);
  rig.ticks(16);
  EXPECT_EQ(rig.press(MenuInput::Left), kStatusCueNone) << "page 0 has no left";
  EXPECT_EQ(rig.press(MenuInput::Right), kStatusCuePage);
  // The step starts at 10 and doubles each tick: 68 - 10 = 58, - 20 = 38, - 40 = -2, down to -562.
  // The seventh tick puts the page at 708, which is 68 + 640. After the wait the same steps bring
  // it in, 698, 678, down to 78, and the last one is cut off at 68 instead of overshooting.
  std::vector<std::int32_t> xs;
  while (rig.screen.page_turn != 0 && xs.size() < 40) {
    rig.ticks(1);
    xs.push_back(rig.screen.page_x);
  }
  // Seven ticks out, eight waiting at the right, seven in, resting at 68.
  EXPECT_EQ(xs, (std::vector<std::int32_t>{58, 38, -2, -82, -242, -562, 708, 708, 708, 708, 708, 708, 708, 708,
                                           708, 698, 678, 638, 558, 398, 78, 68}));
  EXPECT_EQ(rig.screen.page_shown, 1);
  rig.ticks(2);
  const std::int32_t pages = std::int32_t(file_page_count(3));
  while (rig.screen.page_target + 1 < pages) {
    rig.press(MenuInput::Right);
    // A turn takes 22 ticks, as the list above shows, so 30 let it finish before the next Right.
    rig.ticks(30);
  }
  // Right on the last page asks to close.
  rig.press(MenuInput::Right);
  EXPECT_EQ(rig.screen.last_page_prompt, 1);
  EXPECT_EQ(rig.screen.page_turn, 0);
  // Left withdraws the question and stays on the last page, so the next Right asks again instead
  // of turning.
  rig.press(MenuInput::Left);
  EXPECT_EQ(rig.screen.last_page_prompt, 0);
  rig.ticks(2);
  rig.press(MenuInput::Right);
  EXPECT_EQ(rig.press(MenuInput::Confirm), kStatusCueConfirm);
  EXPECT_EQ(rig.screen.file_view, 0);
  EXPECT_EQ(rig.screen.closing, 1) << "a file the world showed closes the screen";
}

TEST(StatusScreen, ResetKeepsHooksStageRoomAndTheGateAndEndsAnExamination) {
  StatusRig rig({status_word(1, 1), status_word(30, 1)});
  rig.open();
  rig.press_settled(MenuInput::Confirm);
  rig.press(MenuInput::Down);
  rig.press(MenuInput::Confirm);
  ASSERT_EQ(rig.screen.examining, 1);
  rig.screen.stage = 1;
  rig.screen.room = 9;
  rig.screen.gate_in_use = 1;
  // reset takes the items because ending an examination changes the bank: cell 2 goes from id 30,
  // count 1 to id 13, count 6 inside this call, with no tick in between.
  rig.screen.reset(rig.items);
  EXPECT_EQ(rig.items.current_bank()[2], status_word(13, 6)) << "the examination's end";
  EXPECT_EQ(rig.screen.open, 0);
  EXPECT_EQ(rig.screen.examining, 0);
  EXPECT_EQ(rig.screen.stage, 1);
  EXPECT_EQ(rig.screen.room, 9);
  EXPECT_EQ(rig.screen.gate_in_use, 1);
  EXPECT_TRUE(rig.screen.message_source);
  EXPECT_TRUE(rig.screen.toggle_fire_mode);
  EXPECT_EQ(rig.screen.tab, 3);
  // The page step is back at 10, the size of a turn's first move; a value left over from a
  // half-finished turn would make the next one start too fast.
  EXPECT_EQ(rig.screen.page_speed, 10);
}

TEST(StatusScreen, TabsActAfterFourTicksAndTheGateClosesAfterFour) {
  StatusRig rig({status_word(1, 1)});
  rig.open();
  rig.press(MenuInput::Up);
  rig.press(MenuInput::Up);
  ASSERT_EQ(rig.screen.tab_row, 1);
  // Three presses take the tab from 3 to 0 and the fourth leaves it there, so the row stops at its
  // left end and does not wrap.
  for (int k = 0; k < 4; ++k) rig.press(MenuInput::Left);
  ASSERT_EQ(rig.screen.tab, 0);
  rig.screen.close_help_message();
  EXPECT_EQ(rig.press(MenuInput::Confirm), kStatusCueConfirm);
  rig.ticks(3);
  EXPECT_EQ(rig.screen.closing, 0);
  rig.ticks(1);
  EXPECT_EQ(rig.screen.closing, 1) << "the exit tab acts on the fourth tick";

  StatusRig gated({status_word(1, 1)});
  gated.screen.gate_in_use = 1;
  // The gate is marked in use and set open before the screen opens, so the later close has to wait
  // for it.
  gated.screen.gate.set_open();
  gated.open();
  gated.press(MenuInput::Inventory);
  int ticks = 0;
  while (!gated.screen.gate_close_pending && ticks < 40) {
    gated.ticks(1);
    ++ticks;
  }
  ASSERT_EQ(gated.screen.gate_close_pending, 1);
  EXPECT_EQ(gated.screen.open, 1);
  gated.ticks(4);
  EXPECT_EQ(gated.screen.open, 1);
  // Once the gate's closing is pending the screen stays open for four more ticks and goes on the
  // fifth, leaving the gate in state 3.
  gated.ticks(1);
  EXPECT_EQ(gated.screen.open, 0);
  EXPECT_EQ(gated.screen.gate.state, 3);
}

TEST(StatusScreen, ConditionLevelFollowsHitPointsAndStatus) {
  // The rows sit on the edges: 120 is still level 0 and 119 is level 1, while 59 and 29 give 2 and
  // 3. Either status forces level 4 whatever the hit points: 160 would otherwise give 0, and 10 is
  // below the 29 that already gives 3.
  const struct {
    std::int32_t hp;
    std::uint8_t curable, lasting;
    std::int32_t level;
  } cases[] = {{160, 0, 0, 0}, {120, 0, 0, 0}, {119, 0, 0, 1}, {59, 0, 0, 2}, {29, 0, 0, 3},
               {160, 1, 0, 4}, {10, 0, 1, 4}};
  for (const auto& c : cases) {
    StatusRig rig({status_word(1, 1)});
    rig.items.hp = c.hp;
    rig.items.curable_status = c.curable;
    rig.items.lasting_status = c.lasting;
    // Hit points and status are set before opening, and the ticks inside open() give the monitor
    // time to become ready before its level is read.
    rig.open();
    EXPECT_EQ(rig.screen.monitor.level, c.level) << c.hp;
    EXPECT_EQ(rig.screen.monitor_ready, 1);
    EXPECT_EQ(rig.screen.monitor.quads.size(), 5u);
  }
}

}  // namespace
