// The countdown of a timed event and the pause overlay, drawn with the
// sample disc's readable font page: which glyph shows in each 28 x 28 place
// of the countdown and in which colour, the dimming of the frame, and the
// hint's lines each centred on its own width.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "events/event_flags.h"
#include "events/event_vm.h"
#include "fixtures/bytes.h"
#include "fixtures/event_script.h"
#include "fixtures/menu_data.h"
#include "fixtures/sample_font.h"
#include "fixtures/sample_messages.h"
#include "fixtures/tga.h"
#include "menus/item_work.h"
#include "menus/menu_canvas.h"
#include "menus/menu_resources.h"
#include "menus/message_window.h"
#include "menus/pause_overlay.h"
#include "menus/play_timer.h"

namespace {

using namespace orvek;

constexpr std::uint32_t kOverlayBack = 0xFF000000u;

// A tree with the menu data, the readable font page and a message file whose
// pause hints are "AB" over "ABCDEF" (492) and "A" alone (493).
struct Overlays {
  fixtures::TempDir dir;
  MenuResources resources;
  fixtures::BundleImage page = fixtures::sample_text_font_page();
  std::vector<std::uint32_t> px = std::vector<std::uint32_t>(640 * 480, kOverlayBack);
  MenuCanvas canvas{640, 480, px.data()};

  Overlays() {
    fixtures::write_menu_tree(dir.path());
    fixtures::write_file(dir / "textures/fonts/0000.tga", fixtures::tga_exported(page.width, page.height, page.argb));
    std::vector<std::vector<std::uint16_t>> messages(494, {0xFFFF});
    messages[492] = fixtures::game_text("AB\nABCDEF");
    messages[493] = fixtures::game_text("A");
    fixtures::ByteWriter w;
    const fixtures::Bytes names = fixtures::message_table({{0xFFFF}});
    w.u32(4 + std::uint32_t(names.size()) - 8).raw(names).raw(fixtures::message_table(messages));
    fixtures::write_file(dir / "files/SYSMES.ALD", w.take());
    resources.load(dir.path(), "");
  }
  std::uint32_t at(int x, int y) const { return px[std::size_t(y) * 640 + std::size_t(x)]; }
  // Whether the 28 x 28 place at (x, y) shows glyph g's ink in the colour,
  // and nothing else in it.
  bool shows(int x, int y, std::uint32_t g, std::uint32_t colour) const {
    bool any = false;
    for (int j = 0; j < 28; ++j)
      for (int i = 0; i < 28; ++i) {
        const std::uint32_t texel = page.argb[std::size_t(g / 18 * 14 + j / 2) * 256 + std::size_t(g % 18 * 14 + i / 2)];
        const bool ink = texel == 0xFFFFFFFFu;
        // Places are 14 or 20 apart: past its first 14 columns the next
        // glyph may ink a place.
        if (ink ? at(x + i, y + j) != colour : i < 14 && at(x + i, y + j) == colour) return false;
        any |= ink;
      }
    return any;
  }
  bool blank(int x0, int y0, int x1, int y1) const {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (at(x, y) != kOverlayBack) return false;
    return true;
  }
};

std::unique_ptr<EventVm> timed_vm(ItemWork& game, MessageWindow& window, std::uint32_t left, std::uint32_t limit) {
  fixtures::EventRoomDesc room;
  room.program.start = fixtures::EventScript().end();
  room.program.main = fixtures::EventScript().end();
  auto vm = std::make_unique<EventVm>(fixtures::event_room(room), &game, &window);
  vm->flags.word0(kSpFlg) |= 0x200;  // the clock runs
  vm->deadline_ticks = left;
  vm->deadline_warn = limit;
  return vm;
}

TEST(PlayTimer, MinutesSecondsAndHundredthsInTheirPlaces) {
  constexpr std::uint32_t kDigit = 16, kApostrophe = 7, kQuote = 2;
  const struct {
    const char* name;
    std::uint32_t left, limit;
    int tens;  // -1: the place stays empty
    std::uint32_t digits[5];  // minutes, seconds (two), hundredths (two)
    std::uint32_t colour;
  } rows[] = {
      {"3599: 0'59\"98", 3599, 900, -1, {0, 5, 9, 9, 8}, kTimerGreen},
      {"36000: ten minutes", 36000, 900, 1, {0, 0, 0, 0, 0}, kTimerGreen},
      {"216000: an hour wraps to 0", 216000, 900, -1, {0, 0, 0, 0, 0}, kTimerGreen},
      {"at the limit still green", 900, 900, -1, {0, 1, 5, 0, 0}, kTimerGreen},
      {"below the limit red", 899, 900, -1, {0, 1, 4, 9, 8}, kTimerRed},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    Overlays o;
    ItemWork game;
    MessageWindow window;
    const auto vm = timed_vm(game, window, r.left, r.limit);
    draw_play_timer(o.resources, o.canvas, *vm);
    if (r.tens < 0) EXPECT_TRUE(o.blank(222, 76, 242, 104));
    else EXPECT_TRUE(o.shows(222, 76, kDigit + std::uint32_t(r.tens), r.colour));
    const struct {
      int x;
      std::uint32_t g;
    } places[] = {{242, kDigit + r.digits[0]}, {262, kApostrophe}, {276, kDigit + r.digits[1]},
                  {296, kDigit + r.digits[2]}, {316, kQuote},      {330, kDigit + r.digits[3]},
                  {350, kDigit + r.digits[4]}};
    for (const auto& p : places) EXPECT_TRUE(o.shows(p.x, 76, p.g, r.colour)) << "x " << p.x;
  }
  // Hidden: the clock stopped, or bank 3's bit 349 set.
  Overlays o;
  ItemWork game;
  MessageWindow window;
  auto vm = timed_vm(game, window, 3599, 900);
  vm->flags.word0(kSpFlg) &= ~0x200u;
  draw_play_timer(o.resources, o.canvas, *vm);
  vm = timed_vm(game, window, 3599, 900);
  vm->flags.word(3, 10) |= 0x4;
  draw_play_timer(o.resources, o.canvas, *vm);
  EXPECT_TRUE(o.blank(0, 0, 640, 480));
}

TEST(PauseOverlay, DimsTheFrameAndCentresEachLineOfTheHint) {
  {
    std::vector<std::uint32_t> px = {0xFFFFFFFFu, 0x00010101u, 0xFF80FF01u};
    MenuCanvas canvas(3, 1, px.data());
    dim_for_pause(canvas);
    EXPECT_EQ(px, (std::vector<std::uint32_t>{0xFFBFBFBFu, 0xFF000000u, 0xFF5FBF00u}));  // 255 -> 191, 1 -> 0
  }
  const struct {
    bool controller;
    std::vector<std::pair<int, std::string>> lines;  // first glyph's x, text
  } rows[] = {
      // "AB": 2 x 24 x 0.71 = 34.08 wide; "ABCDEF": 6 x 24 x 0.71 = 102.24.
      {false, {{302, "AB"}, {268, "ABCDEF"}}},
      {true, {{308, "A"}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.controller ? "controller" : "keyboard");
    Overlays o;
    std::fill(o.px.begin(), o.px.end(), 0xFF808080u);
    draw_pause_overlay(o.resources, o.canvas, r.controller);
    EXPECT_EQ(o.at(0, 0), 0xFF5F5F5Fu);
    // The title "Pause" at (280, 188): P's first column of ink.
    EXPECT_EQ(o.at(280, 188 + 2), 0xFFFFFFFFu);
    EXPECT_EQ(o.at(279, 188 + 2), 0xFF5F5F5Fu);
    for (std::size_t n = 0; n < r.lines.size(); ++n) {
      const int y = 244 + 30 * int(n);
      // 'A' has no ink in its first row of dots; its second row starts at
      // its first column.
      int first = -1;
      for (int x = 0; x < 640 && first < 0; ++x)
        for (int row = y; row < y + 28; ++row)
          if (o.at(x, row) == 0xFFFFFFFFu) {
            first = x;
            break;
          }
      EXPECT_EQ(first, r.lines[n].first) << "line " << n << " " << r.lines[n].second;
    }
  }
}

}  // namespace
