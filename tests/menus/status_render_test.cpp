// The status screen's picture on the sample menu data: each state drawn by
// the screen and again by status_check.py from status_sprites.json, the menu
// textures, the font pages and the blend rule; the closed screen, the file
// page view, missing textures, the grid's units, the command menus, the item
// box's gate, and frames that allocate nothing once the caches are filled.
#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/allocation_count.h"
#include "fixtures/bytes.h"
#include "fixtures/find_program.h"
#include "fixtures/menu_data.h"
#include "fixtures/png.h"
#include "fixtures/run_program.h"
#include "menus/file_tables.h"
#include "menus/item_box_status.h"
#include "menus/item_tables.h"
#include "menus/status_panels.h"
#include "menus/status_screen.h"

namespace {

using namespace orvek;

constexpr std::uint32_t kDrawUntouched = 0xFF123456u;
constexpr std::uint32_t kDrawBank10Ink = 0xFFE0E060u;

// A cell of the fixture bag: its word and what the drawing shows of it.
struct DrawCell {
  std::uint32_t word = 0;
  bool wide = false;
  const char* digits = nullptr;  // the count's glyphs, or none
  bool percent = false;
};

// The bag: cell 1 the two-cell item 1 (7 rounds), cell 2 the handgun with 15
// (equipped), cell 3 a recovery item (no count), cell 4 the two-cell item 2
// at 50 %, cell 5 item 12 with 30, cell 6 empty, cell 7 item 10 with 20,
// cells 8..11 recovery items.
const DrawCell kDrawBag[12] = {
    {},
    {1u << 16 | 7, true, "[0, 0, 7]"},
    {5u << 16 | 15, false, "[0, 1, 5]"},
    {21u << 16 | 1},
    {2u << 16 | 150, true, "[0, 5, 0, 10]", true},
    {12u << 16 | 30, false, "[0, 3, 0]"},
    {},
    {10u << 16 | 20, false, "[0, 2, 0]"},
    {22u << 16 | 1},
    {23u << 16 | 1},
    {24u << 16 | 1},
    {25u << 16 | 1},
};

struct StatusDrawRig {
  fixtures::TempDir dir;
  MenuResources resources;
  ItemWork items;
  StatusScreen screen;
  MessageWindow world;
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(640 * 480, kDrawUntouched);
  MenuCanvas canvas{640, 480, pixels.data()};
  bool burst = false;

  StatusDrawRig() {
    fixtures::write_menu_tree(dir.path());
    resources.load(dir.path(), "");
    item_work_init(items, 0);
    std::uint32_t* bank = items.current_bank();
    bank[0] = 2;
    for (std::size_t n = 1; n < 12; ++n) bank[n] = kDrawBag[n].word;
    items.hp = 160;
    screen.message_source = [this](std::uint32_t n) { return resources.message(n); };
    screen.fire_mode = [this] { return burst; };
  }
  void ticks(int n) {
    for (int k = 0; k < n; ++k) screen.update_input(items);
  }
  void open() {
    screen.press(MenuInput::Inventory, items);
    ticks(16);
  }
  void render() {
    std::fill(pixels.begin(), pixels.end(), kDrawUntouched);
    screen.render(resources, canvas, items, world);
  }
  bool untouched() const {
    return std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p == kDrawUntouched; });
  }
};

std::string draw_codes_json(const GameMessage& m) {
  std::string out = "[";
  for (std::size_t i = 0; i < m.size(); ++i) out += (i ? ", " : "") + std::to_string(m[i]);
  return out + "]";
}

std::string draw_window_json(const MessageWindow& w) {
  return "{\"codes\": " + draw_codes_json(w.visible) + ", \"cursor_at\": " + std::to_string(w.cursor_at) +
         ", \"page_mark\": " + (w.page_mark_shown ? "true" : "false") + "}";
}

std::string draw_bag_json(const ItemWork& items) {
  const std::uint32_t* bank = items.current_bank();
  std::ostringstream out;
  out << "[" << bank[0];
  for (std::size_t n = 1; n < 12; ++n) {
    const DrawCell& c = kDrawBag[n];
    const bool present = bank[n] == c.word;
    out << ", {\"id\": " << item_word_id(bank[n]) << ", \"wide\": " << (c.wide && present ? "true" : "false");
    if (present && c.digits)
      out << ", \"digits\": " << c.digits << ", \"ink\": " << kDrawBank10Ink
          << ", \"percent\": " << (c.percent ? "true" : "false");
    out << "}";
  }
  return out.str() + "]";
}

// What the reference reads of the screen: the layout as it stands, the
// trace's quads, the bag and the rest of the state as given.
std::string draw_screen_json(const StatusDrawRig& rig) {
  const StatusScreen& s = rig.screen;
  std::ostringstream out;
  out << std::setprecision(9) << "\"kind\": \"screen\", \"panels\": [";
  for (std::size_t p = 0; p < 12; ++p)
    out << (p ? ", " : "") << "[" << std::lround(s.layout.panels[p].x) << ", " << std::lround(s.layout.panels[p].y)
        << "]";
  out << "], \"bar_a\": " << s.layout.bar_a << ", \"bar_b\": " << s.layout.bar_b << ", \"fade\": " << s.layout.fade
      << ", \"side_pack\": " << (rig.items.side_pack ? "true" : "false") << ", \"player\": " << rig.items.player
      << ", \"quads\": [";
  for (std::size_t q = 0; q < s.monitor.quads.size(); ++q) {
    out << (q ? ", " : "") << "[";
    for (std::size_t v = 0; v < 4; ++v) {
      const QuadVertex& x = s.monitor.quads[q][v];
      out << (v ? ", " : "") << "[" << x.x << ", " << x.y << ", " << x.u << ", " << x.v << ", " << x.colour << ", "
          << x.offset << ", " << x.depth << "]";
    }
    out << "]";
  }
  out << "], \"bank\": " << draw_bag_json(rig.items);
  return out.str();
}

// Draws the state, writes its picture and its case.
struct StatusDrawCases {
  std::ostringstream cases;
  int n = 0;
  void add(const fixtures::TempDir& dir, const std::vector<std::uint32_t>& pixels, const std::string& name,
           const std::string& fields) {
    const std::string png = (dir / ("case" + std::to_string(n) + ".png")).string();
    fixtures::write_png(png, 640, 480, pixels);
    cases << (n++ ? ",\n" : "") << "{\"name\": \"" << name << "\", \"png\": \"" << png << "\", " << fields << "}";
  }
};

TEST(StatusDrawing, PicturesJudgedByTheReference) {
  const auto compare = fixtures::find_program("compare");
  if (!compare) GTEST_SKIP() << "ImageMagick is not installed";
  StatusDrawRig rig;
  StatusDrawCases cases;
  auto screen_case = [&](const std::string& name, const std::string& state) {
    rig.render();
    cases.add(rig.dir, rig.pixels, name, draw_screen_json(rig) + ", " + state);
  };
  const std::string grid_state =
      "\"selected_tab\": 3, \"label_sheet\": 13, \"condition\": 0, \"condition_shown\": true, "
      "\"cursor\": {\"cell\": 2, \"brightness\": 0.6}";

  // Mid-way through the opening: panels on their way, bars half open, the
  // fade rising; the cursor's item named.
  rig.screen.press(MenuInput::Inventory, rig.items);
  rig.ticks(4);
  screen_case("opening", grid_state + ", \"name_item\": 5");
  rig.ticks(12);
  screen_case("grid", grid_state + ", \"name_item\": 5");
  rig.items.side_pack = 1;
  screen_case("grid with the side pack", grid_state + ", \"name_item\": 5");
  rig.items.side_pack = 0;

  // The command menu of the handgun sliding in, tick by tick.
  rig.screen.press(MenuInput::Confirm, rig.items);
  for (int k = 0; k <= 4; ++k) {
    screen_case("handgun menu at slide " + std::to_string(k),
                grid_state + ", \"menu\": {\"class\": \"weapon\", \"command\": 0, \"fire_mode\": false, \"slide\": " +
                    std::to_string(96 - 24 * k) + "}");
    rig.ticks(1);
  }
  rig.screen.press(MenuInput::Down, rig.items);
  screen_case("handgun menu on Examine",
              grid_state + ", \"menu\": {\"class\": \"weapon\", \"command\": 1, \"fire_mode\": false, \"slide\": 0}");
  rig.screen.press(MenuInput::Cancel, rig.items);
  rig.ticks(5);
  // Item 10's five commands in burst mode, and a recovery item's three.
  rig.burst = true;
  rig.screen.cursor = 7;
  rig.screen.press(MenuInput::Confirm, rig.items);
  rig.ticks(4);
  screen_case("item 10 menu", "\"selected_tab\": 3, \"label_sheet\": 13, \"condition\": 0, \"condition_shown\": true, "
                              "\"cursor\": {\"cell\": 7, \"brightness\": 0.6}, \"menu\": {\"class\": \"item10\", "
                              "\"command\": 0, \"fire_mode\": true, \"slide\": 0}");
  rig.screen.press(MenuInput::Cancel, rig.items);
  rig.ticks(5);
  rig.screen.cursor = 3;
  rig.screen.press(MenuInput::Confirm, rig.items);
  rig.ticks(4);
  screen_case("recovery item menu", "\"selected_tab\": 3, \"label_sheet\": 13, \"condition\": 0, "
                                    "\"condition_shown\": true, \"cursor\": {\"cell\": 3, \"brightness\": 0.6}, "
                                    "\"menu\": {\"class\": \"other\", \"command\": 0, \"fire_mode\": false, "
                                    "\"slide\": 0}");
  rig.screen.press(MenuInput::Cancel, rig.items);
  rig.ticks(5);

  // The tab row on FILES: no cursor, no name; the tab's help in the window.
  rig.screen.tab_row = 1;
  rig.screen.tab = 1;
  rig.ticks(2);
  ASSERT_TRUE(rig.screen.window.open && rig.screen.tab_help_shown);
  screen_case("tab row", "\"selected_tab\": 1, \"label_sheet\": 12, \"condition\": 0, \"condition_shown\": true, "
                         "\"window\": " +
                             draw_window_json(rig.screen.window));
  rig.screen.close_help_message();
  rig.screen.tab_row = 0;

  // A hurt player: the label by HP before the trace starts.
  StatusDrawRig hurt;
  hurt.items.hp = 50;
  hurt.screen.open = 1;
  hurt.screen.animated = 1;
  hurt.render();
  cases.add(rig.dir, hurt.pixels, "label by HP",
            draw_screen_json(hurt) + ", \"selected_tab\": 3, \"label_sheet\": 13, \"condition\": 2, "
                                     "\"condition_shown\": true, \"cursor\": {\"cell\": 1, \"brightness\": 0.6}, "
                                     "\"name_item\": 1");

  // Closed: only the world's message, lower down.
  StatusDrawRig closed;
  closed.world.open = 1;
  closed.world.visible = ascii_message("The door is locked.");
  closed.world.visible.pop_back();
  closed.world.page_mark_shown = 1;
  closed.render();
  cases.add(rig.dir, closed.pixels, "closed", "\"kind\": \"world\", \"window\": " + draw_window_json(closed.world));

  // The labels' texture missing: its sprites are left out.
  StatusDrawRig bare;
  bare.resources.menu_textures.resize(6);
  bare.open();
  bare.render();
  std::string bare_json = draw_screen_json(bare);
  cases.add(rig.dir, bare.pixels, "no label texture",
            bare_json + ", \"selected_tab\": 3, \"label_sheet\": 13, \"condition\": 0, \"condition_shown\": true, "
                        "\"cursor\": {\"cell\": 2, \"brightness\": 0.6}, \"name_item\": 5, \"drop_textures\": [6]");

  // The file page view: black, the page's text, no panels and no window.
  StatusDrawRig file;
  file.screen.open_file(file.items, 0);
  file.world.open = 1;
  file.world.visible = ascii_message("Not shown");
  EXPECT_ANY_THROW(file.render()) << "the page pictures are missing";
  file.render();
  cases.add(rig.dir, file.pixels, "file page",
            "\"kind\": \"file\", \"message\": " + std::to_string(file_page_message(0, 0)) + ", \"page_x\": 68");

  // The item box: the large box with the focus on the box list, and a
  // storage with the focus on the bag.
  for (const std::int32_t base : {64, 192}) {
    StatusDrawRig box;
    box.items.itm[std::size_t(base + 0)] = 21u << 16 | 1;
    box.items.itm[std::size_t(base + 1)] = 5u << 16 | 15;
    box.items.itm[std::size_t(base + 30)] = 12u << 16 | 30;
    StatusPanelsRequest request;
    request.box_base = base;
    request.box_index = 1;
    request.selecting = base == 64;
    request.arrow = base == 64 ? 1 : 0;
    request.slot = 3;
    box.screen.cursor = 3;
    std::fill(box.pixels.begin(), box.pixels.end(), kDrawUntouched);
    draw_status_panels(box.resources, box.canvas, box.items, box.screen, request);
    const std::int32_t ring = base == 64 ? 128 : 32, first = base == 64 ? 125 : 29;
    std::ostringstream rows;
    for (int l = 0; l < 7; ++l) {
      const std::int32_t entry = (first + 1 + l) % ring;
      const std::uint32_t word = box.items.itm[std::size_t(base + entry)];
      const char* digits = word == (5u << 16 | 15) ? "[0, 1, 5]" : word == (12u << 16 | 30) ? "[0, 3, 0]" : nullptr;
      rows << (l ? ", " : "") << "{\"l\": " << l << ", \"item\": {\"id\": " << item_word_id(word)
           << ", \"wide\": false";
      if (digits) rows << ", \"digits\": " << digits << ", \"ink\": " << kDrawBank10Ink;
      rows << "}}";
    }
    cases.add(rig.dir, box.pixels, "item box " + std::to_string(base),
              "\"kind\": \"panels\", \"panels\": null, \"box_base\": " + std::to_string(base) +
                  ", \"side_pack\": false, \"player_focus\": " + (base == 64 ? "false" : "true") +
                  ", \"slot\": 3, \"cursor_cell\": 3, \"exit_state\": 0, \"box_has_items\": true, \"arrow\": " +
                  std::to_string(request.arrow) + ", \"box_index\": 1, \"scroll_offset\": 0, \"selecting\": " +
                  (base == 64 ? "true" : "false") + ", \"rows\": [" + rows.str() + "], \"bank\": " +
                  draw_bag_json(box.items) + ", \"name_item\": " + (base == 64 ? "5" : "21"));
  }

  std::ostringstream json;
  json << "{\"sprites\": \"" << ORVEK_SOURCE_DIR << "/native/menus/status_sprites.json\", \"tree\": \""
       << rig.dir.path().string() << "\", \"compare\": \"" << *compare << "\", \"textures\": {";
  const std::vector<fixtures::BundleImage> menu = fixtures::sample_menu_images();
  for (std::size_t k = 0; k < menu.size(); ++k) {
    const fixtures::TempDir& d = rig.dir;
    const std::string png = (d / ("menu" + std::to_string(k) + ".png")).string();
    fixtures::write_png(png, menu[k].width, menu[k].height, menu[k].argb);
    json << (k ? ", " : "") << "\"" << k << "\": \"" << png << "\"";
  }
  json << "}, \"cases\": [" << cases.cases.str() << "]}";
  fixtures::write_text_file(rig.dir / "cases.json", json.str());
  const std::string script = std::string(ORVEK_SOURCE_DIR) + "/tests/menus/status_check.py";
  const fixtures::ProgramResult judged =
      fixtures::run_program("/usr/bin/python3", {script, (rig.dir / "cases.json").string()});
  EXPECT_EQ(judged.status, 0) << judged.out << judged.err;
  EXPECT_NE(judged.out.find(std::to_string(cases.n) + " cases, 0 differ"), std::string::npos) << judged.out;
}

// Closed, the screen draws the world's window alone, and nothing while its
// gate holds a closed-but-open state; a window of colour codes draws nothing.
TEST(StatusDrawing, ClosedScreenShowsOnlyTheWorldsMessage) {
  StatusDrawRig rig;
  rig.render();
  EXPECT_TRUE(rig.untouched());
  rig.world.open = 1;
  rig.world.visible = {0xFE03, 0xFF00, 0xFF01};
  rig.render();
  EXPECT_TRUE(rig.untouched()) << "colour and control codes only";
  rig.world.visible = ascii_message("Hi");
  rig.render();
  EXPECT_FALSE(rig.untouched());
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (rig.pixels[std::size_t(y) * 640 + std::size_t(x)] != kDrawUntouched) {
        ASSERT_TRUE(x >= 68 && y >= 374) << x << ", " << y;
      }
    }
  }
  rig.screen.gate_in_use = 1;
  rig.screen.gate.set_open();
  rig.render();
  EXPECT_TRUE(rig.untouched()) << "the gate is open but the screen has not animated";
}

// Without the side pack the grid shows 8 units: cells past them are not
// drawn, and the frame's lower pieces sit a row higher.
TEST(StatusDrawing, TheGridShowsItsUnitsOnly) {
  StatusDrawRig rig;
  std::uint32_t* bank = rig.items.current_bank();
  for (std::size_t n = 1; n < 12; ++n) bank[n] = 21u << 16 | 1;  // one-cell items
  rig.open();
  auto cell_drawn = [&](int unit) {
    // The picture's centre in the grid (panel 5 at 436, 120).
    const int x = 460 + 68 * (unit % 2) + 34, y = 128 + 48 * (unit / 2) + 24;
    return rig.pixels[std::size_t(y) * 640 + std::size_t(x)];
  };
  rig.render();
  const std::uint32_t frame_colour = cell_drawn(9);
  EXPECT_NE(cell_drawn(7), frame_colour);
  rig.items.side_pack = 1;
  rig.render();
  EXPECT_NE(cell_drawn(9), frame_colour);
  EXPECT_EQ(cell_drawn(9), cell_drawn(7));
}

TEST(StatusDrawing, CommandMenusByItem) {
  const struct {
    std::int32_t item;
    bool burst;
    std::vector<std::int32_t> labels;  // sprite of each enabled label
    float corners;
  } rows[] = {
      {10, false, {7, 9, 10, 8, 11}, 148}, {10, true, {7, 9, 10, 8, 12}, 148},
      {5, false, {7, 9, 10, 8}, 116},      {21, false, {8, 9, 10}, 84},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.item);
    for (std::int32_t command = 0; command < std::int32_t(r.labels.size()); ++command) {
      const std::array<StatusSprite, 18> menu = command_menu_sprites(r.item, command, r.burst);
      std::vector<std::int32_t> labels;
      for (std::size_t k = 13; k < 18; ++k) {
        if (!(menu[k].flags & kStatusSpriteEnabled)) continue;
        labels.push_back(menu[k].sprite);
        const bool lit = std::int32_t(k) - 13 == command;
        EXPECT_EQ(menu[k].colour[1], lit ? 0.125f : 1.0f);
        EXPECT_EQ((menu[k].flags & kStatusSpriteHighlighted) != 0, lit);
      }
      EXPECT_EQ(labels, r.labels);
      EXPECT_EQ(menu[2].y, r.corners);
      EXPECT_EQ(menu[3].y, r.corners);
      EXPECT_EQ((menu[11].flags & kStatusSpriteEnabled) != 0, r.item == 10);
    }
  }
}

// Once its caches hold the page pictures and the draw list its sprites, a
// frame allocates nothing.
TEST(StatusDrawing, FramesAllocateNothingOnceFilled) {
  StatusDrawRig rig;
  rig.open();
  rig.screen.press(MenuInput::Confirm, rig.items);
  rig.ticks(4);
  rig.render();
  const std::uint64_t before = fixtures::allocation_count();
  rig.screen.render(rig.resources, rig.canvas, rig.items, rig.world);
  EXPECT_EQ(fixtures::allocation_count(), before);
}

// The item box takes over the screen's gate: active while the screen uses
// it, its close steps the screen's own, and taking it over confirms it.
TEST(StatusDrawing, TheItemBoxDrivesTheScreensGate) {
  StatusScreen screen;
  StatusScreenItemBox box(screen);
  EXPECT_FALSE(box.gate_active());
  screen.gate_in_use = 1;
  screen.gate.set_open();
  EXPECT_TRUE(box.gate_active());
  EXPECT_EQ(box.gate_close_step(0), 1);
  box.mark_gate();
  EXPECT_EQ(screen.gate_confirmed, 1);
  std::vector<std::int32_t> steps;
  for (int k = 0; k < 5; ++k) steps.push_back(box.gate_close_step(1));
  EXPECT_EQ(steps, (std::vector<std::int32_t>{1, 1, 1, 1, 2}));
  EXPECT_EQ(screen.gate.state, 3);
}

}  // namespace
