// The menu resources' text and item drawing over a fixture tree: text widths,
// new lines, spaces and question marks, colour codes, choice marks, item
// names nested in item names, messages and their plain text, item pictures
// and counts.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/find_program.h"
#include "fixtures/menu_data.h"
#include "fixtures/png.h"
#include "fixtures/run_program.h"
#include "menus/item_tables.h"
#include "menus/menu_canvas.h"
#include "menus/menu_resources.h"

namespace {

using namespace orvek;
using fixtures::ByteWriter;

constexpr std::uint32_t kTextBack = 0xFF000000u;

// The message file: item names 0 (which names itself) and 1 ("AB"), and
// system message 0 ("A").
fixtures::Bytes message_file() {
  ByteWriter w;
  w.u32(24);                          // the system table lies at 24 + 8
  w.u32(2).u32(12).u32(18);           // item names at 4: two, relative to 4
  w.u16(0xFF03).u16(0).u16(0xFFFF);   // 16: name 0
  w.u16(0x21).u16(0x22).u16(0xFFFF);  // 22: name 1
  w.pad_to(32);
  w.u32(1).u32(8);                    // system table at 32
  w.u16(0x21).u16(0xFFFF);            // 40: message 0
  return w.take();
}

struct Fixture {
  fixtures::TempDir dir;
  MenuResources resources;
  std::vector<std::uint32_t> px = std::vector<std::uint32_t>(640 * 480, kTextBack);
  MenuCanvas canvas{640, 480, px.data()};

  Fixture() {
    fixtures::write_menu_tree(dir.path());
    fixtures::write_file(dir.path() / "files/SYSMES.ALD", message_file());
    resources.load(dir.path(), "");
  }
  std::uint32_t at(int x, int y) const { return px[std::size_t(y) * 640 + std::size_t(x)]; }
  // The columns of row y in [x0, x1) holding colour.
  std::set<int> inked(int y, int x0, int x1, std::uint32_t colour = 0xFFFFFFFFu) const {
    std::set<int> out;
    for (int x = x0; x < x1; ++x)
      if (at(x, y) == colour) out.insert(x);
    return out;
  }
};

std::set<int> span(int from, int to) {
  std::set<int> out;
  for (int x = from; x <= to; ++x) out.insert(x);
  return out;
}

TEST(MenuText, Widths) {
  const struct {
    const char* text;
    std::int32_t width;
  } rows[] = {{"ABC", 72}, {"A B", 62}, {"\n", 20}, {"\xC8", 20}, {"", 0}};
  for (const auto& r : rows) EXPECT_EQ(ascii_text_width(r.text, 1.0f), r.width) << r.text;
  EXPECT_EQ(ascii_text_width("ABC", 0.5f), 36);
}

TEST(MenuText, GlyphsNewLinesSpacesAndQuestionMarks) {
  Fixture f;
  // At scale 1 a glyph's 14-texel cell is 28 pixels; ink rows 3..10 become rows 6..21.
  draw_text(f.resources, f.canvas, "A\nB C\x8C\xC8", 10, 20, 1.0f, 0xFFFFFFFFu);
  EXPECT_EQ(f.inked(26, 0, 200), span(10, 29));  // A: 24 wide, ink 10 texels
  EXPECT_EQ(f.inked(20 + 30 + 6, 0, 200),
            [] {
              std::set<int> s = span(10, 29);                 // B at 10
              for (int x : span(48, 67)) s.insert(x);         // C after B and a space of 14
              for (int x : span(72, 87)) s.insert(x);         // byte 140: a question mark (20)
              for (int x : span(92, 107)) s.insert(x);        // byte 200 too
              return s;
            }());
  EXPECT_EQ(f.at(10, 25), kTextBack);  // ink starts at row 6 of the cell
}

TEST(MenuText, ColourCodesAndChoiceMarks) {
  Fixture f;
  // A white, B red after 0xFE03, C white again after 0xFE00.
  draw_message(f.resources, f.canvas, {0x21, 0xFE03, 0x22, 0xFE00, 0x23, 0xFFFF}, 0, 0, 1.0f, 0xFFFFFFFFu, false,
               -1, 1.0f);
  EXPECT_EQ(f.inked(8, 0, 100), [] {
    std::set<int> s = span(0, 19);
    for (int x : span(48, 67)) s.insert(x);
    return s;
  }());
  EXPECT_EQ(f.inked(8, 0, 100, 0xFFFF2020u), span(24, 43));
  // Marks move 28 each; only the selected choice's mark draws the cursor.
  const GameMessage choices{0xFF04, 0x21, 0xFF04, 0x22, 0xFFFF};
  for (const std::int32_t selection : {1, -1}) {
    Fixture g;
    draw_message(g.resources, g.canvas, choices, 0, 0, 1.0f, 0xFFFFFFFFu, false, selection, 1.0f);
    EXPECT_TRUE(g.inked(8, 0, 28).empty());
    EXPECT_EQ(g.inked(8, 52, 80), selection == 1 ? span(52, 75) : std::set<int>{}) << selection;
  }
}

TEST(MenuText, MessagesItemNamesAndPlainText) {
  Fixture f;
  EXPECT_EQ(f.resources.message(0), (GameMessage{0x21, 0xFFFF}));
  EXPECT_THROW(f.resources.message(1), std::runtime_error);
  EXPECT_EQ(message_text({0xFF03, 1, 0xFF01, 0x41, 0xFF00, 0x21, 0xFFFF}), "AB a\nA");
  // A name that names itself ends in plain text, and the drawing refuses its fifth level.
  EXPECT_EQ(message_text({0xFF03, 0, 0xFFFF}), "");
  try {
    draw_message(f.resources, f.canvas, {0xFF03, 0, 0xFFFF}, 0, 0, 1.0f, 0xFFFFFFFFu, false, -1, 1.0f);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "recursive item-name message");
  }
  // An item name inside a message draws in its place.
  draw_message(f.resources, f.canvas, {0xFF03, 1, 0x21, 0xFFFF}, 0, 100, 1.0f, 0xFFFFFFFFu, false, -1, 1.0f);
  EXPECT_EQ(f.inked(108, 0, 100), [] {
    std::set<int> s = span(0, 19);
    for (int x : span(24, 43)) s.insert(x);
    for (int x : span(48, 67)) s.insert(x);
    return s;
  }());
}

TEST(MenuItems, PicturesByItem) {
  const std::vector<fixtures::BundleImage> menu = fixtures::sample_menu_images();
  const fixtures::BundleImage& sheet = menu[4];
  const struct {
    std::uint32_t item, picture;
  } rows[] = {{1, 1}, {2, 3}, {3, 5}, {4, 8}, {33, 37}, {34, 39}, {35, 41}};
  for (const auto& r : rows) {
    Fixture f;
    f.resources.draw_icon(f.canvas, r.item, 0, 0, 48, 68);
    // Pixel (20, 20) samples texel (10, 10) of the picture, also for a two-cell item drawn 136 wide.
    const std::uint32_t e = r.picture;
    const std::uint32_t texel = sheet.argb[((e / 7) * 24 + 10) * sheet.width + (e % 7) * 34 + 10];
    EXPECT_EQ(f.at(20, 20), texel) << r.item;
  }
}

TEST(MenuItems, CountsSkipLeadingZeros) {
  constexpr std::uint32_t kHandgun = 5;  // three digits, bank 10
  const std::uint32_t ink = 0xFFE0E060u;
  const struct {
    const char* name;
    std::uint32_t word;
    std::set<int> columns;  // of row y + 32 + 6
  } rows[] = {
      {"infinite: the mark alone", kHandgun << 16 | 0x08000000u | 15, span(2, 17)},
      {"7: one digit", kHandgun << 16 | 7, span(2, 9)},
      {"0: one zero", kHandgun << 16, span(2, 9)},
      {"105: three digits", kHandgun << 16 | 105, [] {
         std::set<int> s = span(2, 9);
         for (int x : span(12, 19)) s.insert(x);
         for (int x : span(22, 29)) s.insert(x);
         return s;
       }()},
  };
  for (const auto& r : rows) {
    Fixture f;
    f.resources.draw_item_count(f.canvas, r.word, 0, 0, false);
    EXPECT_EQ(f.inked(38, 0, 60, ink), r.columns) << r.name;
    EXPECT_TRUE(f.inked(38 - 13, 0, 60, ink).empty()) << r.name;  // the low row is not used
  }
  Fixture bare;
  bare.resources.palette_banks.clear();
  EXPECT_THROW(bare.resources.draw_item_count(bare.canvas, kHandgun << 16 | 7, 0, 0, false), std::runtime_error);
}

// Every drawing routine on a tree whose message file and font pages a
// Python script wrote (struct, PIL), each picture compared with the one
// text_check.py draws from the same pages.
TEST(MenuText, PicturesJudgedByPil) {
  const auto compare = fixtures::find_program("compare");
  if (!compare) GTEST_SKIP() << "ImageMagick is not installed";
  const std::string script = std::string(ORVEK_SOURCE_DIR) + "/tests/menus/text_check.py";
  fixtures::TempDir dir;
  fixtures::write_menu_tree(dir.path());
  const fixtures::ProgramResult tree = fixtures::run_program("/usr/bin/python3", {script, "tree", dir.path().string()});
  ASSERT_EQ(tree.status, 0) << tree.err;
  const std::vector<fixtures::BundleImage> menu = fixtures::sample_menu_images();
  for (const int k : {0, 3, 4})
    fixtures::write_png(dir / ("sheet" + std::to_string(k) + ".png"), menu[std::size_t(k)].width,
                        menu[std::size_t(k)].height, menu[std::size_t(k)].argb);
  MenuResources resources;
  resources.load(dir.path(), "");

  constexpr std::uint32_t kBackground = 0xFF203040u;
  std::ostringstream cases;
  int n = 0;
  auto codes_json = [](const GameMessage& m) {
    std::string out = "[";
    for (std::size_t i = 0; i < m.size(); ++i) out += (i ? ", " : "") + std::to_string(m[i]);
    return out + "]";
  };
  // Draws one case into a fresh canvas, writes its PNG and its description.
  auto add = [&](const std::string& name, const std::string& fields, const std::function<void(MenuCanvas&)>& draw) {
    std::vector<std::uint32_t> px(640 * 480, kBackground);
    MenuCanvas canvas(640, 480, px.data());
    std::string error;
    try {
      draw(canvas);
    } catch (const std::runtime_error& e) {
      error = e.what();
    }
    const std::string png = (dir / (std::to_string(n) + ".png")).string();
    fixtures::write_png(png, 640, 480, px);
    cases << (n++ ? ", " : "") << "{\"name\": \"" << name << "\", \"png\": \"" << png << "\", \"error\": \"" << error
          << "\", " << fields << "}";
  };
  auto message_case = [&](const std::string& name, const GameMessage& m, int x, int y, float sx, std::uint32_t colour,
                          bool grey, int selection, float sy) {
    std::ostringstream f;
    f << "\"kind\": \"message\", \"codes\": " << codes_json(m) << ", \"x\": " << x << ", \"y\": " << y
      << ", \"sx\": " << sx << ", \"sy\": " << sy << ", \"colour\": " << colour << ", \"grey\": "
      << (grey ? "true" : "false") << ", \"selection\": " << selection;
    add(name, f.str(), [&](MenuCanvas& c) { draw_message(resources, c, m, x, y, sx, colour, grey, selection, sy); });
  };
  auto run_case = [&](const std::string& name, const GameMessage& m, float x, float y, std::uint32_t colour, float sx,
                      float sy, float line_scale, std::uint32_t count, bool count_spaces) {
    std::ostringstream f;
    f.precision(9);
    f << "\"kind\": \"run\", \"codes\": " << codes_json(m) << ", \"x\": " << x << ", \"y\": " << y
      << ", \"colour\": " << colour << ", \"sx\": " << sx << ", \"sy\": " << sy << ", \"line_scale\": " << line_scale
      << ", \"count\": " << count << ", \"count_spaces\": " << (count_spaces ? "true" : "false");
    add(name, f.str(), [&](MenuCanvas& c) {
      draw_glyph_run(resources, c, m, x, y, colour, sx, sy, line_scale, count, count_spaces);
    });
  };

  // draw_text: a new line 30 down, a space 14 wide, bytes 140..255 and
  // control bytes as question marks; draw_text_scaled tints the grey pages.
  add("text", "\"kind\": \"text\", \"bytes\": [65, 10, 66, 32, 67, 140, 200, 1], \"x\": 10, \"y\": 20, \"sx\": 1, "
      "\"sy\": 1, \"colour\": 4294967295, \"grey\": false",
      [&](MenuCanvas& c) { draw_text(resources, c, "A\nB C\x8C\xC8\x01", 10, 20, 1.0f, 0xFFFFFFFFu); });
  add("scaled text", "\"kind\": \"text\", \"bytes\": [72, 105, 32, 116, 104, 101, 114, 101], \"x\": 30, \"y\": 100, "
      "\"sx\": 0.75, \"sy\": 1.25, \"colour\": " + std::to_string(0xFF40C0FFu) + ", \"grey\": true",
      [&](MenuCanvas& c) { draw_text_scaled(resources, c, "Hi there", 30, 100, 0.75f, 0xFF40C0FFu, 1.25f); });
  message_case("colour codes", {0x21, 0xFE03, 0x22, 0xFE00, 0x23, 0xFE02, 0x24, 0xFE04, 0x25, 0xFE05, 0x26, 0xFFFF}, 16,
               60, 1.0f, 0xFFFFFFFFu, true, -1, 1.0f);
  for (const int selection : {1, -1})
    message_case("choice cursor at " + std::to_string(selection), {0xFF04, 0x21, 0xFF04, 0x22, 0xFFFF}, 40, 140, 1.0f,
                 0xFFFFFFFFu, true, selection, 1.0f);
  message_case("four nested names", {0x41, 0xFF03, 2, 0x42, 0xFFFF}, 20, 200, 1.0f, 0xFFFFFFFFu, false, -1, 1.0f);
  message_case("the fifth name throws", {0xFF03, 1, 0xFFFF}, 20, 240, 1.0f, 0xFFFFFFFFu, false, -1, 1.0f);
  message_case("pages of other sizes and none", {0x21, 324 + 5, 1300, 0x22, 0xFFFF}, 20, 280, 1.0f, 0xFFFFFFFFu, false,
               -1, 1.0f);
  message_case("small with a new line", {0x21, 0x22, 0xFF00, 0x23, 0xFF01, 0x24, 0xFFFF}, 300, 20, 0.6f, 0xFFC08040u,
               true, -1, 0.8f);
  const GameMessage ab_cd = {0x21, 0x22, 0xFF01, 0x23, 0x24, 0xFFFF};
  run_case("run of 3, spaces not counted", ab_cd, 20.5f, 300.25f, 0xFFFFFFFFu, 1.0f, 1.0f, 1.0f, 3, false);
  run_case("run of 3, spaces counted", ab_cd, 20.5f, 340.25f, 0xFFFFFFFFu, 1.0f, 1.0f, 1.0f, 3, true);
  run_case("whole run", {0x21, 0x41, 0xFF00, 0xFF04, 0x22, 0xFF02, 5, 0x23, 0xFFFF}, 300.75f, 300.5f, 0xC0FFD0A0u,
           0.9f, 0.8f, 1.1f, 0, false);
  run_case("a run's glyph without its page", {0x21, 2000, 0xFFFF}, 10, 400, 0xFFFFFFFFu, 1.0f, 1.0f, 1.0f, 0, false);

  // Pictures 1, 3, 5, 8, 37, 39, 41 of items 1, 2, 3, 4, 33, 34, 35.
  for (const std::uint32_t item : {1u, 2u, 3u, 4u, 33u, 34u, 35u}) {
    const bool wide = (item_flags_of(item) & kItemTwoCells) != 0;
    add("icon " + std::to_string(item),
        "\"kind\": \"icon\", \"item\": " + std::to_string(item) + ", \"x\": 100, \"y\": 120, \"height\": 48, "
        "\"width\": 68, \"wide\": " + (wide ? "true" : "false"),
        [&](MenuCanvas& c) { resources.draw_icon(c, item, 100, 120, 48, 68); });
  }
  // The handgun's count (three digits, bank 10): infinity, 7 and 0.
  const struct {
    std::uint32_t word;
    const char* digits;
  } counts[] = {{5u << 16 | 0x08000000u | 15, "[0, 0, 11]"}, {5u << 16 | 7, "[0, 0, 7]"}, {5u << 16, "[0, 0, 0]"}};
  for (const auto& k : counts)
    add(std::string("count ") + k.digits, std::string("\"kind\": \"count\", \"ink\": ") + std::to_string(0xFFE0E060u) +
        ", \"digits\": " + k.digits + ", \"x\": 200, \"y\": 50, \"low_row\": false, \"percent\": false",
        [&](MenuCanvas& c) { resources.draw_item_count(c, k.word, 200, 50, false); });

  std::ostringstream json;
  json << "{\"tree\": \"" << dir.path().string() << "\", \"compare\": \"" << *compare
       << "\", \"background\": " << kBackground << ", \"digits\": \"" << (dir / "sheet0.png").string()
       << "\", \"sheets\": {\"3\": \"" << (dir / "sheet3.png").string() << "\", \"4\": \""
       << (dir / "sheet4.png").string() << "\"}, \"cases\": [" << cases.str() << "]}";
  fixtures::write_text_file(dir / "cases.json", json.str());
  const fixtures::ProgramResult judged =
      fixtures::run_program("/usr/bin/python3", {script, "check", (dir / "cases.json").string()});
  EXPECT_EQ(judged.status, 0) << judged.out << judged.err;
  EXPECT_NE(judged.out.find(std::to_string(n) + " cases, 0 differ"), std::string::npos) << judged.out;
}

}  // namespace
