// The ITEM EXCHANGE screen's picture, drawn with the menu data of a fixture
// tree and judged from PNG files by exchange_render_check.py (PIL): the
// background, the title centred by the glyph widths, the equipped mark, the
// cursor frames over one- and two-cell items, the action box and the colours
// of its entries. Also: a tree without menu data draws the background alone
// and names what is missing, and a closed screen draws nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/menu_data.h"
#include "fixtures/png.h"
#include "fixtures/run_program.h"
#include "menus/item_work.h"
#include "menus/menu_canvas.h"
#include "menus/menu_resources.h"
#include "partner_test_support.h"
#include "player/item_exchange_drawing.h"
#include "player/item_exchange_screen.h"

namespace {

using namespace orvek;

constexpr std::uint32_t word(std::uint32_t id, std::uint32_t count) { return id << 16 | count; }

constexpr std::uint32_t kTwoCellGun = 3;
constexpr std::uint32_t kHandgun = 5;
constexpr std::uint32_t kRounds = 12;
constexpr std::uint32_t kHerb = 21;
constexpr std::uint32_t kKnife = 8;

ItemWork bag(std::uint32_t player, std::vector<std::uint32_t> slots, std::uint32_t equipped, bool side_pack) {
  ItemWork items;
  items.player = player;
  items.side_pack = side_pack;
  items.hp = 140;
  std::uint32_t* bank = items.current_bank();
  for (std::uint32_t i = 0; i < 12; ++i) bank[i] = 0;
  for (std::size_t k = 0; k < slots.size(); ++k) bank[2 + k] = slots[k];
  bank[0] = equipped;
  return items;
}

struct Canvas {
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(640 * 480, 0xFF777777u);
  MenuCanvas canvas{640, 480, pixels.data()};
};

TEST(ItemExchangeRender, PictureJudgedByPil) {
  fixtures::TempDir dir;
  fixtures::write_menu_tree(dir.path() / "tree");
  MenuResources resources;
  resources.load(dir.path() / "tree", "");

  // Player 1: a two-cell gun on cells 0 and 1, the equipped handgun on 2,
  // rounds and a herb. The partner (side pack): a knife, a herb, rounds.
  const ItemWork mine = bag(0, {word(kTwoCellGun, 7), word(kHandgun, 15), word(kRounds, 30), word(kHerb, 1)}, 3, false);
  ItemWork theirs = bag(1, {word(kKnife, 0), word(kHerb, 2), word(kRounds, 9)}, 2, true);
  theirs.hp = 25;
  theirs.curable_status = 1;

  struct Case {
    const char* name;
    std::uint32_t pane;
    std::array<std::uint32_t, 2> cells;
    bool holding;
    std::uint32_t pick_pane, pick_cell;
    std::vector<std::string> entries;
    std::uint32_t action_cursor;
    bool npc;
  };
  const Case cases[] = {
      {"two-cell", 0, {0, 0}, false, 0, 0, {}, 0, true},
      {"second half", 0, {1, 0}, false, 0, 0, {}, 0, false},
      {"partner herb", 1, {0, 1}, false, 0, 0, {"USE", "BACK"}, 0, true},
      {"holding", 1, {2, 0}, true, 0, 2, {"UNEQUIP", "RELOAD", "BACK"}, 2, true},
  };
  std::ostringstream json;
  json << "{\"cases\": [";
  for (const Case& c : cases) {
    Canvas out;
    ItemExchangeView view;
    view.bags[0] = &mine;
    view.bags[1] = &theirs;
    view.npc_partner = c.npc;
    view.pane = c.pane;
    view.cells = c.cells;
    view.holding = c.holding;
    view.pick_pane = c.pick_pane;
    view.pick_cell = c.pick_cell;
    view.entries = c.entries;
    view.action_cursor = c.action_cursor;
    item_exchange_render(resources, out.canvas, view);
    const std::string png = (dir.path() / (std::string(c.name) + ".png")).string();
    fixtures::write_png(png, 640, 480, out.pixels);
    json << (&c == cases ? "" : ", ") << "{\"name\": \"" << c.name << "\", \"png\": \"" << png
         << "\", \"pane\": " << c.pane << ", \"cells\": [" << c.cells[0] << ", " << c.cells[1]
         << "], \"holding\": " << (c.holding ? "true" : "false") << ", \"pick\": [" << c.pick_pane << ", "
         << c.pick_cell << "], \"entries\": " << c.entries.size() << ", \"action_cursor\": " << c.action_cursor
         << ", \"npc\": " << (c.npc ? "true" : "false") << "}";
  }
  // Slot widths in cells and the equipped slot of each bag, as the fixture bags hold them.
  json << "], \"bags\": [{\"widths\": [2, 1, 1, 1, 1, 1, 1], \"equipped\": 3, \"cells\": 8},"
       << " {\"widths\": [1, 1, 1, 1, 1, 1, 1, 1, 1, 1], \"equipped\": 2, \"cells\": 10}]}";
  const fixtures::ProgramResult check = fixtures::run_program(
      "/usr/bin/python3", {std::string(ORVEK_SOURCE_DIR) + "/tests/player/exchange_render_check.py", json.str()});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
}

TEST(ItemExchangeRender, WithoutMenuDataOnlyTheBackgroundIsDrawn) {
  // Resources that hold nothing (a tree without menu data does not load).
  fixtures::TempDir dir;
  MenuResources resources;
  EXPECT_THROW(resources.load(dir.path(), ""), std::runtime_error);
  const ItemWork mine = bag(0, {word(kHandgun, 15)}, 2, false);
  const ItemWork theirs = bag(1, {word(kHerb, 1)}, 0, false);
  Canvas out;
  ItemExchangeView view;
  view.bags[0] = &mine;
  view.bags[1] = &theirs;
  view.entries = {"USE", "BACK"};
  item_exchange_render(resources, out.canvas, view);
  // The action box is filled straight into the canvas; everything else needs the data.
  std::size_t box = 0, other = 0;
  for (std::uint32_t p : out.pixels) {
    if (p == 0xFF8C8A6Au) ++box;
    else if (p != 0xFF101010u) ++other;
  }
  EXPECT_EQ(box, 156u * 80 - 152u * 76);
  EXPECT_EQ(other, 0u);
}

TEST(ItemExchangeRender, DrawsOnlyWhileOpenWithAPartner) {
  partner_test::PartnerWorld w;
  w.make(2, partner_test::spawn_at(0, 0, 4));
  fixtures::TempDir dir;
  fixtures::write_menu_tree(dir.path());
  MenuResources resources;
  resources.load(dir.path(), "");
  ItemWork mine;
  mine.init();
  ItemExchangeScreen screen;
  Canvas out;
  screen.draw(out.canvas, resources, mine, w.world);
  EXPECT_TRUE(std::all_of(out.pixels.begin(), out.pixels.end(), [](std::uint32_t p) { return p == 0xFF777777u; }));
  ASSERT_TRUE(screen.open(w.world));
  screen.draw(out.canvas, resources, mine, w.world);
  EXPECT_EQ(out.pixels[0], 0xFF101010u);
}

}  // namespace
