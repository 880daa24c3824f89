// The debug menu's overlay on a 640 x 480 canvas with the sample menu font,
// judged by PIL and numpy (debug_overlay_judge.py): the dimmed picture, the
// panel, bar and highlight, the row window and text only in its boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/menu_data.h"
#include "fixtures/png.h"
#include "fixtures/run_program.h"
#include "menus/menu_canvas.h"
#include "menus/menu_resources.h"
#include "runtime/debug_menu.h"

namespace {

using namespace orvek;
namespace fs = std::filesystem;

// Rows whose i-th title has i + 1 glyphs; row 4's list is empty (shown "-").
DebugMenu counted_rows(std::uint32_t count) {
  DebugMenu menu{DebugConfig{}};
  for (std::uint32_t i = 0; i < count; ++i) {
    const bool empty = i == 4;
    menu.add_action(DebugAction(
        "row" + std::to_string(i), std::string(i + 1, 'M'), "Help of row " + std::to_string(i),
        [empty] { return empty ? std::vector<DebugChoice>{} : std::vector<DebugChoice>{{7, "Value MM"}, {8, "W"}}; },
        [] { return 7u; }, [](std::uint32_t) { return std::string("applied"); }));
  }
  return menu;
}

struct OverlayFixture {
  fixtures::TempDir dir;
  MenuResources resources;
  std::vector<std::uint32_t> under = std::vector<std::uint32_t>(640 * 480);

  OverlayFixture() {
    fixtures::write_menu_tree(dir.path());
    resources.load(dir.path(), "");
    for (std::uint32_t y = 0; y < 480; ++y)
      for (std::uint32_t x = 0; x < 640; ++x)
        under[y * 640 + x] = 0xFF000000u | ((x * 7u + y * 13u) & 0xFFu) << 16 | ((x ^ y) & 0xFFu) << 8 | (y & 0xFFu);
  }

  // Draws the menu over the picture and asks the judge.
  void judge(DebugMenu& menu, std::uint32_t rows) {
    std::vector<std::uint32_t> over = under;
    MenuCanvas canvas(640, 480, over.data());
    menu.draw(canvas, resources);
    fixtures::write_png(dir / "under.png", 640, 480, under);
    fixtures::write_png(dir / "over.png", 640, 480, over);
    const fixtures::ProgramResult judged = fixtures::run_program(
        "/usr/bin/python3", {std::string(ORVEK_SOURCE_DIR) + "/tests/runtime/debug_overlay_judge.py",
                             (dir / "under.png").string(), (dir / "over.png").string(), std::to_string(menu.selected),
                             std::to_string(rows), "1", "counted"});
    EXPECT_EQ(judged.status, 0) << judged.out << judged.err;
  }
};

TEST(DebugOverlay, TheNinthRowSelectedShowsRowsTwoToNine) {
  OverlayFixture f;
  DebugMenu menu = counted_rows(10);
  menu.toggle();
  menu.selected = 8;
  menu.status = "Error: selection is unavailable";
  f.judge(menu, 10);
}

TEST(DebugOverlay, AShortMenuFillsTheWindowFromTheTop) {
  OverlayFixture f;
  DebugMenu menu = counted_rows(5);
  menu.toggle();
  menu.selected = 4;  // the row with the empty list: "-"
  f.judge(menu, 5);
}

TEST(DebugOverlay, AClosedMenuDrawsNothing) {
  OverlayFixture f;
  DebugMenu menu = counted_rows(3);
  std::vector<std::uint32_t> over = f.under;
  MenuCanvas canvas(640, 480, over.data());
  menu.draw(canvas, f.resources);
  EXPECT_EQ(over, f.under);
}

}  // namespace
