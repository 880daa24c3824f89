// Message files whose item names fan out: a name that holds 2000 insertions of
// a name that holds 2000 more (three levels deep), and a name that inserts
// itself 80 times. Plain text, drawing, the window's layout and the drawing of
// what it shows all end at once, within the bound on inserted names, and the
// file is reported once; ordinary nested names still expand whole.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/menu_data.h"
#include "fixtures/sample_messages.h"
#include "menus/game_message.h"
#include "menus/menu_canvas.h"
#include "menus/menu_resources.h"
#include "menus/message_window.h"

namespace {

using namespace orvek;
using Clock = std::chrono::steady_clock;

struct FanOut {
  fixtures::TempDir dir;
  MenuResources resources;
  std::vector<std::uint32_t> px = std::vector<std::uint32_t>(640 * 480, 0xFF000000u);
  MenuCanvas canvas{640, 480, px.data()};
  explicit FanOut(const fixtures::Bytes& file) {
    fixtures::write_menu_tree(dir.path());
    fixtures::write_file(dir / "files/SYSMES.ALD", file);
    resources.load(dir.path(), "");
  }
};

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(MessageFanOut, NamesOfNamesOfNamesStayWithinTheBound) {
  FanOut f(fixtures::fanout_message_file());
  const GameMessage item = {0xFF03, 1, 0xFF01, 0x21, 0xFFFF};  // item 1's name, a space and "A"
  testing::internal::CaptureStderr();
  const Clock::time_point start = Clock::now();
  const std::string text = message_text(item);
  const std::string name = f.resources.item_name_text(1);
  for (int frame = 0; frame < 30; ++frame) draw_message(f.resources, f.canvas, item, 10, 10, 1.0f, 0xFFFFFFFFu, false, -1, 1.0f);
  MessageWindow window;
  window.fast = 1;
  window.set_message(item, 0);
  for (int tick = 0; tick < 60 && window.open; ++tick) {
    window.step();
    draw_message(f.resources, f.canvas, window.visible, 68, 374, 1.0f, 0xFFFFFFFFu, true, window.cursor_at, 1.0f);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_LT(seconds, 2.0);
  // What fits of the names, then the message's own space and "A".
  ASSERT_GE(text.size(), 2u);
  EXPECT_LE(text.size(), kMaxItemNameExpansion + 2);
  EXPECT_EQ(text.substr(text.size() - 2), " A");
  EXPECT_EQ(text.find_first_not_of('A'), text.size() - 2);
  EXPECT_LE(name.size(), kMaxItemNameExpansion);
  EXPECT_LE(window.visible.size(), kMaxItemNameExpansion + 4);
  EXPECT_EQ(occurrences(err, "Message text: item names expand past 1024 codes in one text"), 1u) << err;
}

TEST(MessageFanOut, ANameThatInsertsItselfEnds) {
  FanOut f(fixtures::self_naming_message_file());
  const Clock::time_point start = Clock::now();
  testing::internal::CaptureStderr();
  EXPECT_EQ(message_text({0xFF03, 0, 0xFFFF}), "");
  testing::internal::GetCapturedStderr();
  // Drawn, the fifth level is refused as before.
  EXPECT_THROW(draw_message(f.resources, f.canvas, {0xFF03, 0, 0xFFFF}, 0, 0, 1.0f, 0xFFFFFFFFu, false, -1, 1.0f),
               std::runtime_error);
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 2.0);
}

TEST(MessageFanOut, OrdinaryNamesExpandWhole) {
  FanOut f(fixtures::sample_message_file());
  testing::internal::CaptureStderr();
  EXPECT_EQ(message_text({0xFF03, fixtures::kSampleNestedName, 0xFFFF}), "Empty Lighter");
  EXPECT_EQ(f.resources.item_name_text(5), "Handgun");
  EXPECT_EQ(f.resources.item_name(fixtures::kSampleNestedName), fixtures::sample_item_name_codes(fixtures::kSampleNestedName));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
