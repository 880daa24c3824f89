// Frame composition: which screen has precedence, the render warnings on the
// error stream and in runtime-warnings.log once per (room, warning) and run,
// and the warning marker as a BMP reader sees it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/run_program.h"
#include "host_support.h"
#include "runtime/frame_composition.h"

namespace {

using namespace orvek;

// A running game in a room with a world, nothing else open.
std::unique_ptr<Host> game_host() {
  auto host = hosttest::records_host();
  host->main_menu->screen = kGameStateRunning;
  host->world = std::make_unique<World>(&host->player_spawn, &host->motion_index, &host->animation_frame,
                                        host->game_sound.get(), "", "", 0);
  return host;
}

// The stand-in screens a frame asked for.
std::vector<std::string> screens_drawn(const Host& host) {
  static const char* const screens[] = {"ItemExchangeScreen::draw", "render_ranking_screen",  "TitleMenu::render",
                                        "render_typewriter_screen"};
  std::vector<std::string> out;
  for (const char* s : screens)
    if (host.not_built.names().contains(s)) out.push_back(s);
  return out;
}

TEST(FrameScreens, TheFirstScreenThatAppliesWins) {
  const struct {
    const char* row;
    std::function<void(Host&)> switch_on;
    std::vector<std::string> drawn;
  } rows[] = {
      {"exchange", [](Host& h) { h.exchange_screen.trade_open = true; }, {}},
      {"ranking", [](Host& h) { h.system_save_flow.start(); }, {}},
      {"game over", [](Host& h) { h.game_over->state().active = true; h.game_over->state().phase = 1; }, {}},
      {"title", [](Host& h) { h.main_menu->screen = 0; }, {}},
      // Its error note over the paper (pictures of one texel, no message text).
      {"typewriter",
       [](Host& h) {
         h.typewriter.active = true;
         h.typewriter.phase = kTypewriterError;
         SceneTexture paper;
         paper.width = paper.height = 1;
         paper.pixels = std::make_shared<TexturePixels>(1, 0xFFFFFFFFu);
         h.menu_resources->screen_textures.assign(3, paper);
       },
       {}},
      {"map", [](Host& h) { h.map_open = h.map_view_built = true; }, {}},
      {"status screen", [](Host& h) { h.status_screen.open = 1; }, {}},
      // With the status screen closed only the room's message window is drawn.
      {"in game", [](Host&) {}, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    auto host = game_host();
    r.switch_on(*host);
    compose_frame_screens(*host, 1, 0);
    EXPECT_EQ(screens_drawn(*host), r.drawn);
  }
}

// The open status screen covers the game view with its background; a
// drawing error of it is a render warning of the room, and the frame goes on.
TEST(FrameScreens, TheStatusScreenDrawsOverTheGameAndItsErrorsAreWarnings) {
  auto host = game_host();
  host->status_screen.open = 1;
  compose_frame_screens(*host, 1, 0);
  EXPECT_EQ(host->raster->color.front(), 0xFF101010u);
  EXPECT_EQ(host->raster->color.back(), 0xFF101010u);
  EXPECT_TRUE(host->world->render_warnings.empty());
  // A counted item with a menu texture but none of the digits' palette banks.
  host->menu_resources->menu_textures.resize(1);
  host->item_work.current_bank()[2] = 5u << 16 | 15;  // the handgun, three digits
  compose_frame_screens(*host, 2, 0);
  compose_frame_screens(*host, 3, 0);
  EXPECT_EQ(host->world->render_warnings,
            (std::set<std::string>{"StatusScreen::render: missing original UI palette bank"}));
}

// A tree without the typewriter's pictures: the frame is black, the screen
// closes with its message and the player is given back.
TEST(FrameScreens, ATypewriterThatCannotBeDrawnCloses) {
  auto host = game_host();
  host->typewriter.active = true;
  testing::internal::CaptureStderr();
  compose_frame_screens(*host, 1, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("Typewriter: ", 0), 0u) << err;
  EXPECT_NE(err.find("archives/ITEM1/0144.bin"), std::string::npos) << err;
  EXPECT_FALSE(host->typewriter.active);
  EXPECT_TRUE(std::all_of(host->raster->color.begin(), host->raster->color.end(),
                          [](std::uint32_t c) { return c == 0xFF000000u; }));
}

TEST(FrameScreens, NoWorldOutsideThePreviewIsOpaqueBlack) {
  auto host = game_host();
  host->world.reset();
  std::fill(host->raster->color.begin(), host->raster->color.end(), 0x12345678u);
  compose_frame_screens(*host, 1, 0);
  EXPECT_TRUE(std::all_of(host->raster->color.begin(), host->raster->color.end(),
                          [](std::uint32_t c) { return c == 0xFF000000u; }));
  // The world view's passes did not run either.
  EXPECT_FALSE(host->not_built.names().contains("World::draw_effects_2d"));
}

class RenderWarnings : public ::testing::Test {
 protected:
  fixtures::TempDir dir;
  std::unique_ptr<Host> host = game_host();
  void SetUp() override {
    host->user_data.directory = dir.path();
    host->room_index = 3;
  }
  std::filesystem::path log() const { return dir / "runtime-warnings.log"; }
  // The error stream of one frame.
  std::string frame(std::uint32_t tick) {
    testing::internal::CaptureStderr();
    run_frame(*host, tick, 0);
    return testing::internal::GetCapturedStderr();
  }
  std::vector<std::string> log_lines() const {
    std::istringstream in(fixtures::read_text_file(log()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(RenderWarnings, EachRoomAndWarningIsReportedOncePerRun) {
  const std::string room = room_file_name(3);
  EXPECT_EQ(frame(0), "");
  host->world->render_warnings = {"Custom effect draw omitted: b", "Custom effect draw omitted: a"};
  const std::string first = frame(7);
  std::string quoted_log;
  {
    std::ostringstream q;
    q << std::quoted(log().string());
    quoted_log = q.str();
  }
  EXPECT_EQ(first, "Render warning: " + room + ": Custom effect draw omitted: a; log: " + quoted_log + "\n" +
                       "Render warning: " + room + ": Custom effect draw omitted: b; log: " + quoted_log + "\n");
  std::vector<std::string> lines = log_lines();
  ASSERT_EQ(lines.size(), 2u);
  // Whole seconds since 1970, the tick and the key.
  const std::string tail = " frame=7 " + room + ": Custom effect draw omitted: a";
  const std::size_t digits = lines[0].find_first_not_of("0123456789");
  EXPECT_GT(digits, 0u) << lines[0];
  EXPECT_EQ(lines[0].substr(digits), tail);
  EXPECT_EQ(frame(8), "");

  // Leaving and re-entering the room reports nothing new.
  host->world = std::make_unique<World>(&host->player_spawn, &host->motion_index, &host->animation_frame,
                                        host->game_sound.get(), "", "", 0);
  host->world->render_warnings = {"Custom effect draw omitted: a"};
  EXPECT_EQ(frame(9), "");
  // The same text in another room is a new pair.
  host->room_index = 4;
  EXPECT_NE(frame(10), "");
  lines = log_lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[2].find(room_file_name(4) + ": Custom effect draw omitted: a"), std::string::npos);
}

TEST_F(RenderWarnings, NoWarningNoMarkerNoLog) {
  frame(1);
  EXPECT_FALSE(std::filesystem::exists(log()));
  EXPECT_FALSE(host->frame.warnings_seen);
  EXPECT_NE(host->raster->color[std::size_t(10) * 640 + 626], 0xFFFF3030u);
}

TEST_F(RenderWarnings, SkippedFramesLogButDrawNoMarker) {
  host->world->render_warnings = {"w"};
  host->raster->set_frame_skip(true);
  frame(1);
  EXPECT_EQ(log_lines().size(), 1u);
  EXPECT_NE(host->raster->color[std::size_t(10) * 640 + 626], 0xFFFF3030u);
  host->raster->set_frame_skip(false);
  host->world->render_warnings.clear();
  frame(2);  // the marker stays for the rest of the run
  EXPECT_EQ(host->raster->color[std::size_t(10) * 640 + 626], 0xFFFF3030u);
}

TEST_F(RenderWarnings, AnUnwritableLogCostsOneLinePerWarning) {
  std::filesystem::create_directory(log());
  host->world->render_warnings = {"w"};
  std::ostringstream q;
  q << std::quoted(log().string());
  const std::string err = frame(1);
  EXPECT_NE(err.find("Could not write render warning log: " + q.str() + "\n"), std::string::npos) << err;
  EXPECT_EQ(frame(2), "");
}

TEST_F(RenderWarnings, MarkerAsABmpReaderSeesIt) {
  host->world->render_warnings = {"w"};
  frame(1);
  const std::filesystem::path shot = dir / "shot.bmp";
  write_screenshot(*host->raster, shot);
  // Columns 624..631 of rows 7..25 dark, 626..629 of rows 9..18 and 21..23
  // light, nothing of the marker one pixel around the box.
  const fixtures::ProgramResult check = fixtures::run_program(
      "/usr/bin/python3",
      {"-c",
       "import sys\n"
       "from PIL import Image\n"
       "im = Image.open(sys.argv[1]).convert('RGB')\n"
       "assert im.size == (640, 480), im.size\n"
       "bad = []\n"
       "for y in range(5, 28):\n"
       "  for x in range(622, 634):\n"
       "    box = 624 <= x <= 631 and 7 <= y <= 25\n"
       "    sign = 626 <= x <= 629 and (9 <= y <= 18 or 21 <= y <= 23)\n"
       "    want = (255, 48, 48) if sign else (24, 0, 0) if box else None\n"
       "    got = im.getpixel((x, y))\n"
       "    if (want is not None and got != want) or (want is None and got in ((255, 48, 48), (24, 0, 0))):\n"
       "      bad.append((x, y, got))\n"
       "print(len(bad), bad[:3])\n",
       shot.string()});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out.substr(0, 2), "0 ") << check.out;
}

TEST(WarningMarker, PixelsOutsideANarrowImageAreSkipped) {
  SceneRaster raster(10, 12);
  draw_warning_marker(raster);
  // The box's columns -6..1 keep 0 and 1; the sign's columns -4..-1 are all outside.
  EXPECT_EQ(raster.color[7 * 10 + 0], 0xFF180000u);
  EXPECT_EQ(raster.color[11 * 10 + 1], 0xFF180000u);
  EXPECT_EQ(raster.color[9 * 10 + 0], 0xFF180000u);
  EXPECT_EQ(raster.color[7 * 10 + 2], 0u);
  EXPECT_EQ(raster.color[6 * 10 + 0], 0u);
}

}  // namespace
