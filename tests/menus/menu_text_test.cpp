// The menu resources' text and item drawing over a fixture tree: text widths,
// new lines, spaces and question marks, colour codes, choice marks, item
// names nested in item names, messages and their plain text, item pictures
// and counts.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/menu_data.h"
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
  MenuResources resources{dir.path(), ""};
  std::vector<std::uint32_t> px = std::vector<std::uint32_t>(640 * 480, kTextBack);
  MenuCanvas canvas{640, 480, px.data()};

  Fixture() {
    fixtures::write_menu_tree(dir.path());
    fixtures::write_file(dir.path() / "files/SYSMES.ALD", message_file());
    resources.load();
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
  EXPECT_TRUE(f.resources.missing.empty());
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
  EXPECT_EQ(f.resources.message_text({0xFF03, 1, 0xFF01, 0x41, 0xFF00, 0x21, 0xFFFF}), "AB a\nA");
  // A name that names itself ends in plain text, and the drawing refuses its fifth level.
  EXPECT_EQ(f.resources.message_text({0xFF03, 0, 0xFFFF}), "");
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

}  // namespace
