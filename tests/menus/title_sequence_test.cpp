// The title sequence tick by tick: the picture fading in, the press-start row
// blinking until it times out, the menu with its cursor rules and breathing,
// OPTION and back, the new game's flash and fade, Quit game in every state,
// the idle dimming and the start of a game for control scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "menus/title_menu.h"
#include "runtime/input_config.h"

namespace {

using namespace orvek;

InputFrame title_press(int action) {
  InputFrame frame;
  frame.held[std::size_t(action)] = 1;
  frame.pressed[std::size_t(action)] = 1;
  return frame;
}

class TitleSequence : public ::testing::Test {
 protected:
  InputConfig config;
  TitleMenu menu{config, ""};
  std::vector<std::int32_t> sounds, rumbles;
  bool saves = false;

  void SetUp() override {
    menu.menu_sound = [this](std::int32_t n) { sounds.push_back(n); };
    menu.start_rumble = [this](std::int32_t n) { rumbles.push_back(n); };
    menu.load_available = [this] { return saves; };
  }
  // n ticks without input; the results that were not 0.
  std::vector<std::int32_t> idle(int n) {
    std::vector<std::int32_t> results;
    for (int i = 0; i < n; ++i)
      if (const std::int32_t r = menu.on_input_frame(InputFrame{}); r != 0) results.push_back(r);
    return results;
  }
  std::int32_t press(int action) { return menu.on_input_frame(title_press(action)); }
  // From a fresh title to the menu: the picture, the press-start row, OK.
  void to_menu() {
    idle(40);
    ASSERT_EQ(menu.title_mode, 6);
    press(input_action::confirm);
    for (int i = 0; i < 40 && menu.title_mode != 9; ++i) idle(1);
    ASSERT_EQ(menu.title_mode, 9);
    sounds.clear();
  }
};

TEST_F(TitleSequence, ThePictureFadesInAndThePressStartRowTimesOut) {
  // tick: mode after the tick, draw mode, black fade shown.
  struct Row {
    int tick;
    std::int32_t mode, draw;
    bool black;
  };
  const Row rows[] = {
      {1, 1, 0, false},   {3, 3, 0, false},   {4, 4, 0, false},  // the fade starts in state 3
      {5, 4, 1, true},    {19, 4, 1, true},                      // half way: level 1 - 15/30
      {34, 5, 1, true},                                          // the 30th step ends it
      {35, 6, 2, false},  {935, 6, 2, false},                    // 900 ticks of press-start
      {936, 17, 2, false}, {937, 17, 1, true}, {966, 0, 0, true},  // 30 ticks to black, then again
      {967, 1, 0, false},
  };
  int tick = 0;
  for (const Row& r : rows) {
    EXPECT_TRUE(idle(r.tick - tick).empty());
    tick = r.tick;
    EXPECT_EQ(menu.title_mode, r.mode) << r.tick;
    EXPECT_EQ(menu.draw.mode, r.draw) << r.tick;
    EXPECT_EQ(menu.draw.black, r.black) << r.tick;
    if (r.tick == 19) {
      EXPECT_NEAR(menu.draw.black_level, 0.5f, 1e-5f);
    }
    if (r.tick == 935) {
      EXPECT_EQ(menu.title_attract, 0);
    }
  }
  EXPECT_EQ(menu.title_attract, 1);
  EXPECT_EQ(menu.return_hint, 0);
}

TEST_F(TitleSequence, ThePressStartRowBlinksBetweenHalfAndFull) {
  idle(35);
  float low = 255, high = 0;
  for (int i = 0; i < 200; ++i) {
    idle(1);
    if (i >= 8) {
      low = std::min(low, menu.draw.blink);
      high = std::max(high, menu.draw.blink);
    }
  }
  EXPECT_EQ(low, 128);
  EXPECT_EQ(high, 255);
}

TEST_F(TitleSequence, WithoutSavesTheCursorNeverReachesLoadGame) {
  for (const bool with_saves : {false, true}) {
    SCOPED_TRACE(with_saves);
    saves = with_saves;
    menu = TitleMenu(config, "");
    SetUp();
    to_menu();
    EXPECT_EQ(menu.title_cursor, with_saves ? 0 : 1);
    press(input_action::down);
    press(input_action::up);
    press(input_action::up);
    EXPECT_EQ(menu.title_cursor, with_saves ? 0 : 1);
    EXPECT_EQ(sounds, (std::vector<std::int32_t>{2, 2, 2}));
  }
}

TEST_F(TitleSequence, TheCursorStopsAtQuitAndTheSelectedItemBreathes) {
  to_menu();
  for (int i = 0; i < 6; ++i) press(input_action::down);
  EXPECT_EQ(menu.title_cursor, 4);
  std::vector<std::uint32_t> colours;
  for (int i = 0; i < 64; ++i) {
    idle(1);
    colours.push_back(menu.draw.item_colour);
  }
  EXPECT_EQ(*std::max_element(colours.begin(), colours.end()), 0xFFFFFFu);
  EXPECT_EQ(*std::min_element(colours.begin(), colours.end()), 0xBFBFBFu);
  EXPECT_FALSE(menu.draw.menu_fading);
}

TEST_F(TitleSequence, OptionFadesOutAndBackShowsTheMenuOnOption) {
  to_menu();
  press(input_action::down);
  EXPECT_EQ(press(input_action::confirm), 0);
  EXPECT_EQ(sounds, (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(menu.title_mode, 17);
  idle(29);
  EXPECT_EQ(menu.screen, kTitleScreen);
  idle(1);
  EXPECT_EQ(menu.screen, kOptionScreen);
  EXPECT_EQ(menu.option_cursor, 0);
  EXPECT_FALSE(menu.controller_view);

  menu.command(1);  // BACK
  EXPECT_EQ(menu.screen, kTitleScreen);
  EXPECT_EQ(menu.return_hint, 2);
  // The picture fades in and the menu follows at once, on OPTION.
  idle(34);
  EXPECT_EQ(menu.title_mode, 8);
  EXPECT_EQ(menu.title_cursor, 2);
  idle(9);
  EXPECT_EQ(menu.title_mode, 9);
  EXPECT_EQ(menu.title_cursor, 2);
}

TEST_F(TitleSequence, ANewGameFlashesWhiteAndStartsAfter138Ticks) {
  to_menu();
  EXPECT_EQ(menu.title_cursor, 1);
  EXPECT_EQ(press(input_action::confirm), 1);
  EXPECT_EQ(rumbles, (std::vector<std::int32_t>{16}));
  std::vector<std::uint32_t> flash;
  std::int32_t result = 0;
  int ticks = 0;
  while (result == 0 && ticks < 300) {
    result = menu.on_input_frame(InputFrame{});
    flash.push_back(menu.draw.flash);
    ++ticks;
  }
  EXPECT_EQ(result, 2);
  EXPECT_EQ(ticks, 138);
  EXPECT_EQ(flash[0], 180u);
  EXPECT_EQ(flash[59], 3u);
  EXPECT_EQ(flash[60], 0u);
  EXPECT_EQ(menu.screen, kGameStateRunning);
  EXPECT_TRUE(menu.game_running());
  EXPECT_FALSE(menu.keep_session);
  // A running game freezes the title.
  EXPECT_EQ(menu.on_input_frame(title_press(input_action::confirm)), 0);
  EXPECT_EQ(menu.command(2), 0);
}

TEST_F(TitleSequence, QuitGameReturnsFourInEveryState) {
  std::vector<std::int32_t> seen;
  for (int tick = 0; tick < 1100; ++tick) {
    if (seen.empty() || seen.back() != menu.title_mode) {
      seen.push_back(menu.title_mode);
      TitleMenu copy = menu;
      EXPECT_EQ(copy.on_input_frame(title_press(input_action::quit)), 4) << menu.title_mode;
    }
    // Into the menu once, out again with Cancel, then let it time out.
    if (tick == 100) press(input_action::confirm);
    if (tick == 130) press(input_action::cancel);
    idle(1);
  }
  std::sort(seen.begin(), seen.end());
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 17}));
}

TEST_F(TitleSequence, TheIdleMenuDimsAndOneKeyBrightensIt) {
  to_menu();
  InputFrame key;
  key.held[input_action::run] = 1;
  menu.on_input_frame(key);  // the menu's last input
  idle(9000);
  EXPECT_EQ(menu.draw.dimming, 0);
  EXPECT_FALSE(menu.idle_expired);
  idle(1);
  EXPECT_TRUE(menu.idle_expired);
  idle(49);
  EXPECT_EQ(static_cast<int>(menu.draw.dimming * 255), 127);
  idle(20);
  EXPECT_EQ(static_cast<int>(menu.draw.dimming * 255), 127);
  menu.on_input_frame(key);
  idle(9);
  EXPECT_GT(menu.draw.dimming, 0);
  idle(1);
  EXPECT_EQ(menu.draw.dimming, 0);
}

TEST_F(TitleSequence, ScriptStartGivesTheGameChoiceThenTheNewGame) {
  EXPECT_EQ(menu.script_start(), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(menu.screen, kGameStateRunning);
  EXPECT_EQ(menu.title_mode, 0);
  EXPECT_TRUE(menu.script_start().empty());
  menu.return_to_title(0);
  EXPECT_EQ(menu.screen, kTitleScreen);
  EXPECT_EQ(menu.script_start(), (std::vector<std::int32_t>{1, 2}));
}

TEST_F(TitleSequence, CommandsOfControlLinesActOnTheNextTick) {
  to_menu();
  menu.command(4);
  EXPECT_EQ(menu.title_cursor, 1);
  idle(1);
  EXPECT_EQ(menu.title_cursor, 2);
  menu.command(2);
  idle(1);
  EXPECT_EQ(menu.title_mode, 17);
  EXPECT_EQ(menu.pending_choice, kChoiceOption);
}

}  // namespace
