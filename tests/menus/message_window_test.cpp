// The message window tick by tick: the codes it shows, its flags and what each
// step returns for reveals, timed pauses, key waits and page turns, choices,
// the instant code, page ends and inserted item names; every error text, with
// the window left as it was; and the screens' input path.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/event_script.h"
#include "menus/message_window.h"

namespace {

using namespace orvek;

// Letters as glyphs (character - 32); other codes are written as numbers.
GameMessage glyphs(std::string_view text) {
  // Subtracting 32 makes 'A' (65) code 33, or 0x21. The text must hold only characters from 32 up,
  // and no terminator is added, so a complete message needs 0xFFFF joined on.
  GameMessage out;
  for (const char c : text) out.push_back(static_cast<std::uint16_t>(c - 32));
  return out;
}

// Parts are appended as they stand, so control codes and their operands can sit between pieces of
// text.
GameMessage join(std::initializer_list<GameMessage> parts) {
  GameMessage out;
  for (const GameMessage& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A message file whose item names are "XYZ" (0) and "Q" (1), bound for the
// window's name codes.
void bind_names() {
  // The names are bound outside any window and stay bound after a test ends, so a test that
  // inserts names binds them first.
  fixtures::ByteWriter w;
  w.u32(0);
  w.raw(fixtures::message_table({join({glyphs("XYZ"), {0xFFFF}}), join({glyphs("Q"), {0xFFFF}})}));
  w.u32(0);  // an empty system table
  bind_item_name_table(w.take());
}

// One step: confirm and move go in before it, the rest is expected after it. The defaults describe
// a plain revealing step on an open window, so a row names only what differs.
struct Tick {
  bool confirm = false;
  std::int32_t move = 0;
  // In the rows below, 0 means the message goes on or waits, 1 that it closed itself after a timed
  // pause, 2 that a choice was confirmed, and 3 that a key wait turned the page.
  int result = 0;
  GameMessage visible;
  // Exact bits, not a mask. In these rows 0x1000 goes with waiting for confirm, 0x8000 with an
  // open choice, 0x4000 with the end of the message and 0x0800 with a timed pause.
  std::uint32_t flags = 0;
  std::uint8_t open = 1;
  // Zero-based index of the selected choice, or -1 when no choice is open.
  std::int32_t cursor_at = -1;
  // Still 1 on the step that turns the page, and 0 again on the one after.
  std::uint8_t page_mark = 0;
};

// The ticks run in order on one window, so each starts from the state the previous one left.
struct Case {
  const char* name;
  GameMessage codes;
  bool fast;
  std::vector<Tick> ticks;
};

TEST(MessageWindow, StepsShowAndCloseAsTheCodesSay) {
  bind_names();
  const GameMessage a = glyphs("A"), ab = glyphs("AB"), abc = glyphs("ABC");
  // The visible lists never hold the terminator. In the fast row the first step still shows one
  // glyph; the second adds four, B, C, D and E, passing the space and colour code uncounted, which
  // leaves F and G for the third. In the item name row the inserted name's glyphs take the place
  // of 0xFF03 and its operand.
  const Case cases[] = {
      {"one glyph: shown at once, ended and waiting for its owner", join({a, {0xFFFF}}), false,
       {{.visible = a}, {.visible = a, .flags = 0x5000}, {.visible = a, .flags = 0x5000}}},
      {"a timed pause holds five steps and closes at the end", join({ab, {0xFF02, 5}, glyphs("C"), {0xFFFF}}), false,
       {{.visible = a},
        {.visible = ab},
        {.visible = abc, .flags = 0x0800},  // the pause starts with C shown
        {.visible = abc, .flags = 0x0800},
        {.visible = abc, .flags = 0x0800},
        {.visible = abc, .flags = 0x0800},
        {.visible = abc, .flags = 0x0800},
        {.visible = abc, .flags = 0x0800},  // the reveal moves on
        {.result = 1, .visible = abc, .flags = 0x4800, .open = 0}}},
      {"a key wait turns the page at reveal 0", join({a, {0xFF02, 0}, glyphs("B"), {0xFFFF}}), false,
       {{.visible = a},
        {.visible = a, .flags = 0x1000, .page_mark = 1},
        {.confirm = true, .result = 3, .visible = {}, .flags = 0, .page_mark = 1},
        {.visible = glyphs("B")},
        {.visible = glyphs("B"), .flags = 0x5000}}},
      {"two choices: the whole page, the selection wraps, confirm gives 2",
       join({glyphs("Q"), {0xFF04}, glyphs("Y"), {0xFF04}, glyphs("N"), {0xFFFF}}), false,
       {{.visible = glyphs("Q")},
        {.visible = join({glyphs("Q"), {0xFF04}, glyphs("Y"), {0xFF04}, glyphs("N")}), .flags = 0x9000, .cursor_at = 0},
        {.move = 1, .visible = join({glyphs("Q"), {0xFF04}, glyphs("Y"), {0xFF04}, glyphs("N")}), .flags = 0x9000,
         .cursor_at = 1},
        {.move = 1, .visible = join({glyphs("Q"), {0xFF04}, glyphs("Y"), {0xFF04}, glyphs("N")}), .flags = 0x9000,
         .cursor_at = 0},
        {.move = -1, .visible = join({glyphs("Q"), {0xFF04}, glyphs("Y"), {0xFF04}, glyphs("N")}), .flags = 0x9000,
         .cursor_at = 1},
        {.confirm = true, .result = 2, .visible = join({glyphs("Q"), {0xFF04}, glyphs("Y"), {0xFF04}, glyphs("N")}),
         .flags = 0x5000}}},
      {"the default-choice code picks the choice after it",
       join({{0xFF04}, glyphs("Y"), {0xFE09, 0xFF04}, glyphs("N"), {0xFFFF}}), false,
       {{.visible = join({{0xFF04}, glyphs("Y"), {0xFF04}, glyphs("N")}), .flags = 0x89000, .cursor_at = 1}}},
      {"the instant code shows the rest of the page", join({a, {0xFE00}, glyphs("BC"), {0xFFFF}}), false,
       {{.visible = a}, {.visible = abc, .flags = 0x5400}}},
      {"fast reveals four a step; spaces and colours do not count",
       join({glyphs("AB"), {0xFF01, 0xFE03}, glyphs("CDEFG"), {0xFFFF}}), true,
       {{.visible = a},
        {.visible = join({glyphs("AB"), {0xFF01, 0xFE03}, glyphs("CDE")})},
        {.visible = join({glyphs("AB"), {0xFF01, 0xFE03}, glyphs("CDEFG")}), .flags = 0x5000}}},
      {"a page end starts the next page at once", join({a, {0xFE08}, glyphs("B"), {0xFFFF}}), false,
       {{.visible = a}, {.visible = a}, {.visible = glyphs("B"), .flags = 0x5000}}},
      {"an item name reveals glyph by glyph", join({a, {0xFF03, 0}, {0xFFFF}}), false,
       {{.visible = a},
        {.visible = join({a, glyphs("X")})},
        {.visible = join({a, glyphs("XY")})},
        {.visible = join({a, glyphs("XYZ")})},
        {.visible = join({a, glyphs("XYZ")}), .flags = 0x5000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh window for each case keeps flags, selection and pauses from carrying over.
    MessageWindow w;
    w.fast = c.fast;
    w.set_message(c.codes, 7);
    EXPECT_EQ(w.message_no, 7);
    for (std::size_t t = 0; t < c.ticks.size(); ++t) {
      const Tick& want = c.ticks[t];
      SCOPED_TRACE("step " + std::to_string(t + 1));
      w.confirm = want.confirm;
      w.move = want.move;
      EXPECT_EQ(w.step(), want.result);
      EXPECT_EQ(w.visible, want.visible);
      EXPECT_EQ(w.window_flags, want.flags) << std::hex << w.window_flags;
      EXPECT_EQ(w.open, want.open);
      EXPECT_EQ(w.cursor_at, want.cursor_at);
      EXPECT_EQ(w.page_mark_shown, want.page_mark);
      // The step uses up confirm even when nothing waited for it, so one press cannot answer two
      // waits; the caller sets it again for each press.
      EXPECT_EQ(w.confirm, 0);
    }
  }
}

TEST(MessageWindow, PagesKeepTheirTextAndChoices) {
  MessageWindow w;
  // The first page is laid out here, before any step runs.
  w.set_message(join({glyphs("A"), {0xFF02, 0}, {0xFF04}, glyphs("Y"), {0xFF04}, glyphs("N"), {0xFFFF}}), 3);
  EXPECT_EQ(w.page_codes, join({glyphs("A"), {0xFFFF}}));  // the wait ends the page
  EXPECT_EQ(w.page_count(), 0u);
  // One step shows A and the next reaches the key wait; only then does confirm turn the page.
  w.step();
  w.step();
  w.confirm = 1;
  EXPECT_EQ(w.step(), 3);
  // A, 0xFF02 and its operand 0 fill indexes 0 to 2, so the second page starts at 3, on the first
  // choice mark.
  EXPECT_EQ(w.page_start, 3u);
  EXPECT_EQ(w.reveal, 0);
  EXPECT_EQ(w.page_count(), 2u);
  EXPECT_EQ(message_text(w.page_codes), "YN");  // the marks are not text
}

TEST(MessageWindow, ErrorsLeaveTheWindowAsItWas) {
  bind_names();
  const struct {
    const char* name;
    // An operand may equal the terminator: in the "no item" row the first 0xFFFF belongs to 0xFF03
    // and the second ends the message. set_message accepts that row, because names are looked up
    // only when a step reaches them.
    GameMessage codes;
    int steps;  // before the failing call; -1: set_message fails
    bool confirm;
    const char* error;
  } rows[] = {
      {"no end", glyphs("AB"), -1, false, "message terminator missing"},
      {"a wait without its operand", join({glyphs("A"), {0xFF02}}), -1, false, "truncated message wait"},
      {"a name without its operand", join({glyphs("A"), {0xFF03}}), -1, false, "truncated item-name message"},
      {"the name of no item", join({glyphs("A"), {0xFF03, 0xFFFF, 0xFFFF}}), 1, false, "item name without sys->sb_id"},
      {"a name outside the table", join({glyphs("A"), {0xFF03, 9, 0xFFFF}}), 1, false, "message index outside table"},
      {"the next page runs off the end", join({glyphs("A"), {0xFF02, 0}}), 2, true, "message terminator missing"},
      {"a page end before nothing", join({glyphs("A"), {0xFE08}}), 1, false, "message terminator missing"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    MessageWindow w;
    // An earlier message gives a failing set_message real contents to preserve, not just an empty
    // window.
    w.set_message(join({glyphs("OLD"), {0xFFFF}}), 1);
    if (r.steps >= 0) {
      w.set_message(r.codes, 2);
      for (int i = 0; i < r.steps; ++i) w.step();
    }
    w.confirm = r.confirm;
    // Copied after confirm is set, so the comparison also demands that a failing step leaves
    // confirm unused.
    const MessageWindow before = w;
    try {
      if (r.steps < 0) w.set_message(r.codes, 2);
      else w.step();
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), r.error);
    }
    EXPECT_TRUE(w == before);
  }
  // Without a bound table no name can be inserted.
  unbind_item_name_table();
  // The name is the first code, so the very first step needs the table, while set_message does
  // without it.
  MessageWindow w;
  w.set_message(join({{0xFF03, 0, 0xFFFF}}), 1);
  try {
    w.step();
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "item-name table (sys->mes_ip) is not bound");
  }
  // The binding is shared by all windows, so it is restored for whatever runs next.
  bind_names();
}

TEST(MessageWindow, ScreensDriveItWithoutRevealTiming) {
  MessageWindow w;
  EXPECT_EQ(w.input(true, 1), 0);  // closed
  w.set_message(join({{0xFF04}, glyphs("Y"), {0xFF04}, glyphs("N"), {0xFFFF}}), 5);
  // A single input call, with no step before it, both lays out the page and applies the move,
  // taking the selection from 0 to 1.
  EXPECT_EQ(w.input(false, 1), 0);  // the first layout reaches the marks: choosing
  EXPECT_EQ(w.selection, 1);
  EXPECT_EQ(w.cursor_moved, 1);
  EXPECT_EQ(w.input(true, 0), 2);
  w.set_message(join({glyphs("A"), {0xFF02, 3}, glyphs("B"), {0xFFFF}}), 6);
  w.step();
  w.step();  // the pause is taken
  EXPECT_EQ(w.pause_now, 3);
  // Confirm is pressed here, yet a running pause still gives 0.
  EXPECT_EQ(w.input(true, 0), 0);  // paused
}

}  // namespace
