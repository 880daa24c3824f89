// The computer terminal as the host sees it: opening on the room's request,
// the monitor phases, the ticks with their sounds and flags, the close, the
// clock, the pictures and the drawing of sprites, fills, the character view
// and the room message.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "assets/texture_overrides.h"
#include "bridge/back_color.h"
#include "events/computer_terminal.h"
#include "events/event_vm.h"
#include "events/screen_fade.h"
#include "fixtures/bytes.h"
#include "fixtures/event_script.h"
#include "fixtures/expect.h"
#include "fixtures/export_sample.h"
#include "fixtures/terminal_textures.h"
#include "fixtures/tga.h"
#include "menus/message_drawing.h"
#include "render/scene_raster.h"
#include "screen_doubles.h"
#include "terminal_driver.h"

namespace {

namespace fs = std::filesystem;
using namespace orvek;

using screen_test::RecordingMessages;

// A room with seven messages (the keypad shows message 6).
fixtures::EventRoomDesc terminal_room() {
  fixtures::EventRoomDesc desc;
  desc.program.start.yield();
  for (int i = 0; i < 7; ++i) desc.messages.push_back(fixtures::text_message("MESSAGE " + std::to_string(i)));
  return desc;
}

struct TerminalHost : ::testing::Test {
  ItemWork game;
  MessageWindow window;
  EventVm events{fixtures::event_room(terminal_room()), &game, &window};
  fixtures::TempDir dir;
  ComputerTerminal terminal{dir / "data", dir / "mods"};
  screen_test::SoundLog sound;
  RecordingMessages messages;
  SceneRaster frame{640, 480};
  int closes = 0;

  void SetUp() override {
    screen_fade() = ScreenFade{};
    set_back_color(0x80406080u);
    set_texture_mods_enabled(1);
    fixtures::write_file(dir / "data/archives/SYSTEM/0002.bin", fixtures::terminal_texture_bundle());
    terminal.clock = [] { return std::optional<LocalTime>(LocalTime{9, 41, 7}); };
    terminal.close_hook = [this] { ++closes; };
  }
  void TearDown() override {
    screen_fade() = ScreenFade{};
    set_back_color(0);
    set_texture_mods_enabled(1);
  }
  std::uint32_t& word(std::uint32_t bank) { return events.flags.word0(bank); }
  // Asks for script n and opens.
  bool request(std::uint32_t n) {
    word(kCbFlg) |= kTerminalRequest;
    events.com_num = n;
    return terminal.open(events);
  }
  // The host's part of a tick: the global fade, the monitor phase, the
  // terminal's tick while shown.
  void host_tick(const TerminalInput& in = {}) {
    screen_fade_step(word(kCbFlg));
    if (terminal.active && terminal.monitor == kMonitorShown) terminal.tick(in.dir, in.buttons, events, &sound);
    terminal.update_back_color(events);
  }
  // Runs until the terminal shows (monitor 0).
  void until_shown() {
    for (int i = 0; i < 50 && terminal.monitor != kMonitorShown; ++i) host_tick();
    ASSERT_EQ(terminal.monitor, kMonitorShown);
  }
};

TEST_F(TerminalHost, OpensOnRequestOnceAndPassesThroughTheMonitorPhases) {
  EXPECT_FALSE(terminal.open(events));  // not asked
  word(kGmFlg) = 0x10;
  word(kTsFlg) = 0x20000;
  ASSERT_TRUE(request(7));
  EXPECT_TRUE(terminal.active);
  EXPECT_EQ(terminal.monitor, kMonitorOpening);
  EXPECT_EQ(word(kStFlg) & 0x4000000u, 0x4000000u);
  EXPECT_EQ(word(kSpFlg), 48u);
  EXPECT_TRUE(word(kCbFlg) & kScreenFadeRunning);
  EXPECT_EQ(screen_fade().target[0], 255u);
  EXPECT_EQ(terminal_machine().com_num, 7u);
  EXPECT_EQ(terminal_machine().saved_flags.sp_flg, 48u);
  EXPECT_EQ(terminal_machine().saved_flags.gm_flg, 0x10u);
  ASSERT_TRUE(terminal.output);
  EXPECT_EQ(terminal.output->active, 1u);
  // A second request while open does nothing.
  events.com_num = 3;
  EXPECT_FALSE(terminal.open(events));
  EXPECT_EQ(terminal_machine().com_num, 7u);

  // Monitor 2 draws nothing: the world and the fade show.
  std::fill(frame.color.begin(), frame.color.end(), 0xFF123456u);
  terminal.draw(frame, messages, events);
  EXPECT_EQ(frame.color[1000], 0xFF123456u);
  // Until the fade has ended the monitor stays at 2.
  terminal.update_back_color(events);
  EXPECT_EQ(terminal.monitor, kMonitorOpening);
  int ticks = 0;
  while (terminal.monitor == kMonitorOpening && ticks < 20) {
    host_tick();
    ++ticks;
  }
  EXPECT_EQ(ticks, 5);  // the 5-frame fade reaches black on its fifth step
  EXPECT_EQ(terminal.monitor, kMonitorBlack);
  EXPECT_EQ(word(kTsFlg) & 0x80u, 0x80u);
  EXPECT_EQ(back_color(), 0u);
  terminal.draw(frame, messages, events);
  for (std::uint32_t p : frame.color) ASSERT_EQ(p, 0xFF000000u);
  host_tick();
  EXPECT_EQ(terminal.monitor, kMonitorShown);
  EXPECT_EQ(word(kTsFlg) & 0x20000u, 0u);
  // The first tick shown only initialises the machine: the frame stays black.
  host_tick();
  EXPECT_EQ(terminal.output->draw_count, 0u);
  terminal.draw(frame, messages, events);
  for (std::uint32_t p : frame.color) ASSERT_EQ(p, 0xFF000000u);
  EXPECT_EQ(terminal.textures.size(), 3u);
}

TEST_F(TerminalHost, KeypadSetsItsFlagBeforeTheCloseRestoresTheWords) {
  for (const auto& [answer, flag] : {std::pair<std::string, std::uint32_t>{"6258", 61}, {"1111", 62}}) {
    SCOPED_TRACE(answer);
    events.flags = EventFlags{};
    word(kTsFlg) = 0x80u;
    word(kGmFlg) = 0x1u;
    closes = 0;
    sound.words.clear();
    ASSERT_TRUE(request(7));
    until_shown();
    terminal_test::TerminalDriver driver({answer});
    for (int i = 0; i < 2000 && terminal.active; ++i) host_tick(driver.next(*terminal.output));
    ASSERT_FALSE(terminal.active);
    EXPECT_TRUE(events.test_flag(kEvFlg, flag));
    EXPECT_FALSE(events.test_flag(kEvFlg, flag == 61 ? 62 : 61));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(terminal.close_gaps, 0);
    EXPECT_EQ(word(kSpFlg), 0xFFFFFFFFu);
    EXPECT_EQ(word(kGmFlg), 0x8005u);
    EXPECT_EQ(word(kTsFlg) & 0x200A0u, 0x20000u);
    EXPECT_EQ(word(kStFlg) & 0x4000000u, 0u);
    EXPECT_EQ(word(kCbFlg) & kTerminalRequest, 0u);
    // Back to the colour before the terminal over 3 frames.
    EXPECT_TRUE(word(kCbFlg) & kScreenFadeRunning);
    EXPECT_EQ(screen_fade().target[0], 0u);
    EXPECT_EQ(screen_fade().duration, 4.0f);
    // The machine's sounds reached the sound system in order.
    ASSERT_FALSE(sound.words.empty());
    EXPECT_EQ(sound.words.front(), kTerminalSoundWindow);
    EXPECT_NE(std::find(sound.words.begin(), sound.words.end(), kTerminalSoundEnter), sound.words.end());
    EXPECT_EQ(terminal.words[0], answer);
  }
}

TEST_F(TerminalHost, AnEndWithoutCloseHookIsCounted) {
  terminal.close_hook = nullptr;
  ASSERT_TRUE(request(6));
  until_shown();
  terminal_test::TerminalDriver driver({});
  for (int i = 0; i < 2000 && terminal.active; ++i) host_tick(driver.next(*terminal.output));
  EXPECT_FALSE(terminal.active);
  EXPECT_EQ(terminal.close_gaps, 1);
  // Without a sound system the ticks still run.
  ASSERT_TRUE(request(6));
  until_shown();
  terminal.tick(0, 0, events, nullptr);
  EXPECT_TRUE(terminal.active);
}

// The clock's seven glyphs: (x, glyph) from the u, v of the digit items.
std::vector<std::pair<float, int>> clock_glyphs(const TerminalOutput& out) {
  std::vector<std::pair<float, int>> glyphs;
  for (std::uint32_t i = 0; i < out.draw_count; ++i) {
    const TerminalDrawItem& item = out.items[i];
    if (item.texture != 2 || item.y0 != 304.0f) continue;
    const int column = (static_cast<int>(item.u0 * 512.0f) - 204) / 16;
    const int row = (static_cast<int>(item.v0 * 512.0f) - 208) / 24;
    glyphs.emplace_back(item.x0, row * 8 + column);
  }
  return glyphs;
}

TEST_F(TerminalHost, TheClockShowsTheLocalTimeOrItsOwn) {
  using Glyphs = std::vector<std::pair<float, int>>;
  ASSERT_TRUE(request(4));
  until_shown();
  host_tick();
  host_tick();
  EXPECT_EQ(clock_glyphs(*terminal.output),
            (Glyphs{{364, 0}, {380, 9}, {400, 4}, {416, 1}, {432, 11}, {440, 0}, {456, 7}}));

  terminal.clock = [] { return std::optional<LocalTime>(); };
  terminal.active = false;
  ASSERT_TRUE(request(4));
  until_shown();
  host_tick();
  host_tick();
  EXPECT_EQ(clock_glyphs(*terminal.output),
            (Glyphs{{364, 2}, {380, 1}, {400, 3}, {416, 5}, {432, 11}, {440, 1}, {456, 2}}));
}

TEST_F(TerminalHost, ExportTextHoldsTheGridAndTheWords) {
  ASSERT_TRUE(request(7));
  until_shown();
  terminal_test::TerminalDriver driver({"6258"});
  for (int i = 0; i < 2000 && terminal.active && terminal.output->buffer_index == 0; ++i)
    host_tick(driver.next(*terminal.output));
  ASSERT_EQ(terminal.lines.size(), 11u);
  EXPECT_EQ(terminal.lines[0], "KEYPAD LOCK");
  EXPECT_EQ(terminal.lines[1], "FOUR DIGIT CODE");
  EXPECT_EQ(terminal.lines[2], "PRESS CONFIRM TO ENTER6258");
  EXPECT_EQ(terminal.lines[3], "");
  EXPECT_EQ(terminal.words[0], "6258");
  EXPECT_EQ(terminal.words[1], "");
}

TEST_F(TerminalHost, TexturesAreCheckedAndReloadedWhenTextureModsToggle) {
  ASSERT_TRUE(request(7));
  until_shown();
  host_tick();
  host_tick();
  // Texture 0 of the set "computer" has a replacement in the mods directory.
  const std::vector<std::uint32_t> red(4, 0xFFFF0000u);
  fixtures::write_file(dir / "mods/textures/computer/0000.tga", fixtures::tga_exported(2, 2, red));
  terminal.draw(frame, messages, events);
  ASSERT_EQ(terminal.textures.size(), 3u);
  EXPECT_EQ(terminal.textures[0].width, 2u);
  set_texture_mods_enabled(0);
  terminal.draw(frame, messages, events);
  EXPECT_EQ(terminal.textures[0].width, 512u);
  set_texture_mods_enabled(1);
  terminal.draw(frame, messages, events);
  EXPECT_EQ(terminal.textures[0].width, 2u);

  // Two pictures are not enough; no file is the loader's error.
  fixtures::write_file(dir / "data/archives/SYSTEM/0002.bin",
                       fixtures::stage_bundle({fixtures::pattern_image(2, 2, 1), fixtures::pattern_image(2, 2, 2)}));
  set_texture_mods_enabled(0);
  EXPECT_EQ(fixtures::error_of([&] { terminal.draw(frame, messages, events); }),
            "computer terminal textures missing");
  fs::remove(dir / "data/archives/SYSTEM/0002.bin");
  EXPECT_THROW(terminal.draw(frame, messages, events), std::runtime_error);
}

TEST_F(TerminalHost, RoomMessageIsDrawnUnderTheScreenOrCounted) {
  ASSERT_TRUE(request(7));  // the keypad shows message 6 on line 2 from its first byte
  until_shown();
  for (int i = 0; i < 100 && !terminal.output->message_on; ++i) host_tick();
  ASSERT_EQ(terminal.output->message_on, 1u);
  terminal.draw(frame, messages, events);
  ASSERT_EQ(messages.drawn.size(), 1u);
  EXPECT_EQ(messages.drawn[0].message, events.room_message(6));
  EXPECT_EQ(messages.drawn[0].x, 68);
  EXPECT_EQ(messages.drawn[0].y, 434 - 60);
  EXPECT_EQ(messages.drawn[0].scale, 1.0f);
  EXPECT_EQ(messages.drawn[0].color, 0xFFFFFFFFu);
  // A message the room does not have is counted.
  terminal.output->message = 40;
  terminal.draw(frame, messages, events);
  EXPECT_EQ(terminal.message_gaps, 1);
  EXPECT_EQ(messages.drawn.size(), 1u);
}

TEST_F(TerminalHost, CharacterViewAsksTheHookOrCountsAGap) {
  std::vector<std::array<std::int32_t, 3>> asked;
  ASSERT_TRUE(request(0));
  until_shown();
  // Script 0 shows character 0 with parameters (31, 0) once both words match.
  terminal_test::TerminalDriver driver({"QAVU", "KUVEL"});
  for (int i = 0; i < 4000 && terminal.active && !terminal.output->view_on; ++i)
    host_tick(driver.next(*terminal.output));
  ASSERT_EQ(terminal.output->view_on, 1u);
  terminal.character_hook = [&](std::int32_t c, std::int32_t a, std::int32_t b, Scene&) {
    asked.push_back({c, a, b});
    return false;
  };
  terminal.draw(frame, messages, events);
  EXPECT_EQ(asked, (std::vector<std::array<std::int32_t, 3>>{{0, 31, 0}}));
  EXPECT_EQ(terminal.character_gaps, 1);
  terminal.character_hook = [&](std::int32_t, std::int32_t, std::int32_t, Scene& scene) {
    scene.triangles.resize(1);
    return true;
  };
  frame.gaps.clear();
  terminal.draw(frame, messages, events);
  EXPECT_EQ(terminal.character_gaps, 1);
  // What the view's raster could not do is the frame's to report.
  Scene one;
  one.triangles.resize(1);
  SceneRaster alone(160, 160);
  alone.render_view(one, kIdentityMatrix16, 600, 600, false, {}, 0.001f, 0, 320, 240);
  EXPECT_EQ(frame.gaps, alone.gaps);
  terminal.character_hook = nullptr;
  terminal.draw(frame, messages, events);
  EXPECT_EQ(terminal.character_gaps, 1);
}

// --- Painting ----------------------------------------------------------------

SceneTexture texture_of(std::uint32_t width, std::uint32_t height, std::vector<std::uint32_t> texels) {
  SceneTexture t;
  t.width = width;
  t.height = height;
  t.pixels = make_texture_pixels(std::move(texels));
  return t;
}

TEST(TerminalPaint, OpaqueSpritesOverwriteEvenTransparentTexelsAndBlendedOnesMix) {
  const SceneTexture texture = texture_of(2, 1, {0x00FF8040u, 0x80FF8040u});
  struct Case {
    std::uint32_t blend, color;
    std::uint32_t left, right;  // pixels over a background of 0xFF204060
  };
  const Case cases[] = {
      // Opaque: colour times texel, alpha 255, whatever the texel's alpha.
      {0, 0xFF808080u, 0xFF804020u, 0xFF804020u},
      // Blended: the texel's alpha times the colour's; 0 leaves the pixel.
      {1, 0xFFFFFFFFu, 0xFF204060u, 0xFF8F604Fu},
      {1, 0x00FFFFFFu, 0xFF204060u, 0xFF204060u},
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> pixels(4 * 2, 0xFF204060u);
    TerminalDrawItem item{0, c.blend, 0, 0, 0, 4, 2, 0, 0, 1, 1, 0.1f, c.color};
    draw_terminal_sprite(pixels.data(), 4, 2, item, texture);
    EXPECT_EQ(pixels[0], c.left) << c.blend << " " << std::hex << c.color;
    EXPECT_EQ(pixels[1], c.left);
    EXPECT_EQ(pixels[2], c.right);
    EXPECT_EQ(pixels[7], c.right);
  }
}

TEST(TerminalPaint, SpritesAndFillsClipAndSkipEmptyRectangles) {
  const SceneTexture texture = texture_of(1, 1, {0xFFFFFFFFu});
  std::vector<std::uint32_t> pixels(8 * 8, 0xFF000000u);
  const std::vector<std::uint32_t> before = pixels;
  // Empty or inverted rectangles and a texture without pixels draw nothing.
  draw_terminal_sprite(pixels.data(), 8, 8, {0, 0, 0, 4, 0, 4, 8, 0, 0, 1, 1, 0, 0xFFFFFFFFu}, texture);
  draw_terminal_sprite(pixels.data(), 8, 8, {0, 0, 0, 0, 0, 8, 8, 0, 0, 1, 1, 0, 0xFFFFFFFFu}, SceneTexture{});
  draw_terminal_fill(pixels.data(), 8, 8, {1, 1, -1, 0, 0, 8, 8, 0, 0, 0, 0, 0, 0x00FFFFFFu});
  EXPECT_EQ(pixels, before);
  // Partly outside: only the inside pixels change.
  draw_terminal_fill(pixels.data(), 8, 8, {1, 1, -1, -4.5f, 6.9f, 2.5f, 100, 0, 0, 0, 0, 0, 0xFFFF0000u});
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(pixels[std::size_t(y * 8 + x)], (y >= 6 && x < 2) ? 0xFFFF0000u : 0xFF000000u) << x << "," << y;
  // A half-transparent fill: (c * a + d * (255 - a)) / 255.
  draw_terminal_fill(pixels.data(), 8, 8, {1, 1, -1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0x80FFFFFFu});
  EXPECT_EQ(pixels[0], 0xFF808080u);
  draw_terminal_sprite(pixels.data(), 8, 8, {0, 0, 0, -100, -100, 1e30f, 1e30f, 0, 0, 1, 1, 0, 0xFFFFFFFFu}, texture);
  for (std::uint32_t p : pixels) EXPECT_EQ(p, 0xFFFFFFFFu);
}

// The paint's arithmetic, written channel by channel as the formulas read,
// against the painted pixels for random texels, colours and backgrounds
// (with runs of equal texels, and the extremes 0 and 255 of every byte).
TEST(TerminalPaint, EveryChannelFollowsTheIntegerFormulas) {
  std::mt19937 random(11);
  const auto byte = [&] {
    const std::uint32_t pick = random() % 8;
    return pick == 0 ? 0u : pick == 1 ? 255u : random() % 256;
  };
  const auto word = [&] { return byte() << 24 | byte() << 16 | byte() << 8 | byte(); };
  const auto channel = [](std::uint32_t v, int shift) { return v >> shift & 0xFFu; };
  for (int round = 0; round < 3000; ++round) {
    const std::uint32_t a = word(), b = word();
    const SceneTexture texture = texture_of(4, 1, {a, a, b, a});
    const std::uint32_t color = word(), blend = random() % 2;
    std::vector<std::uint32_t> pixels(4), expected(4);
    for (std::uint32_t& p : pixels) p = word();
    for (int x = 0; x < 4; ++x) {
      const std::uint32_t t = x == 2 ? b : a, d = pixels[std::size_t(x)];
      std::uint32_t out = 0xFF000000u;
      const std::uint32_t alpha = channel(t, 24) * channel(color, 24) / 255;
      for (int shift : {16, 8, 0}) {
        const std::uint32_t c = channel(color, shift) * channel(t, shift) / 255;
        out |= (blend == 0 ? c : (c * alpha + channel(d, shift) * (255 - alpha)) / 255) << shift;
      }
      expected[std::size_t(x)] = (blend == 1 && alpha == 0) ? d : out;
    }
    std::vector<std::uint32_t> painted = pixels;
    draw_terminal_sprite(painted.data(), 4, 1, {0, blend, 0, 0, 0, 4, 1, 0, 0, 1, 1, 0, color}, texture);
    ASSERT_EQ(painted, expected) << std::hex << color << " " << a << " " << b << " blend " << blend;
    // A fill of the same colour.
    const std::uint32_t fill_alpha = channel(color, 24);
    for (int x = 0; x < 4; ++x) {
      const std::uint32_t d = pixels[std::size_t(x)];
      std::uint32_t out = 0xFF000000u;
      for (int shift : {16, 8, 0}) {
        out |= (channel(color, shift) * fill_alpha + channel(d, shift) * (255 - fill_alpha)) / 255 << shift;
      }
      expected[std::size_t(x)] = fill_alpha == 0 ? d : out;
    }
    painted = pixels;
    draw_terminal_fill(painted.data(), 4, 1, {1, 1, -1, 0, 0, 4, 1, 0, 0, 0, 0, 0, color});
    ASSERT_EQ(painted, expected) << std::hex << color;
  }
}

}  // namespace
