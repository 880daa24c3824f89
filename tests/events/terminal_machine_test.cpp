// The terminal script machine: the keypad script end to end, cancel, the
// first and the finished steps, scrolling, the soft keyboard, the typed
// buffers and a full draw list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "assets/console_rand.h"
#include "events/terminal_machine.h"
#include "terminal_driver.h"

namespace {

using orvek::TerminalInput;
using orvek::TerminalOutput;

constexpr std::uint32_t kConfirm = orvek::kTerminalConfirm;
constexpr std::uint32_t kCancel = orvek::kTerminalCancel;

// A machine run with its output record and every step's sounds and flags.
struct MachineRun {
  std::unique_ptr<TerminalOutput> out = std::make_unique<TerminalOutput>();
  std::vector<std::uint32_t> sounds;
  std::vector<std::uint32_t> flags;
  int steps = 0;
  int last = 1;

  explicit MachineRun(std::uint32_t script, const orvek::TerminalSavedFlags* saved = nullptr) {
    orvek::console_srand(7);
    orvek::terminal_start(script, saved);
  }
  int step(const TerminalInput& in = {}) {
    last = orvek::terminal_step(&in, out.get());
    ++steps;
    sounds.insert(sounds.end(), out->sounds.begin(), out->sounds.begin() + out->sound_count);
    flags.insert(flags.end(), out->flag_requests.begin(), out->flag_requests.begin() + out->flag_count);
    return last;
  }
  // Steps with no input until the predicate holds (at most `limit` steps).
  template <typename F>
  bool until(F done, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      if (done(*out)) return true;
      step();
    }
    return done(*out);
  }
  // Steps with the driver's inputs until the script has finished.
  void drive(terminal_test::TerminalDriver& driver, int limit = 5000) {
    for (int i = 0; i < limit && last != 0; ++i) step(driver.next(*out));
  }
  std::size_t count_sound(std::uint32_t word) const { return std::count(sounds.begin(), sounds.end(), word); }
  const orvek::TerminalState& state() const { return orvek::terminal_machine().state; }
  std::uint32_t cell(int row, int column) const {
    return out->grid[static_cast<std::size_t>(row * orvek::kTerminalColumns + column)];
  }
};

bool input_pending(const TerminalOutput& o) {
  return o.md1 == 10 && (o.flg & orvek::kTerminalInputWindow) && (o.txflg & orvek::kTerminalWaitInput);
}

// Confirms the script's pages until its keyboard takes input.
bool to_input(MachineRun& run) {
  terminal_test::TerminalDriver pages({});
  for (int i = 0; i < 3000 && !input_pending(*run.out); ++i) run.step(pages.next(*run.out));
  return input_pending(*run.out);
}

TEST(TerminalMachine, KeypadRequestsOneFlagByTheCodeAndThenClosesAndFades) {
  struct Case {
    const char* answer;
    std::uint32_t flag;
  };
  for (const Case& c : {Case{"6258", 61}, Case{"6259", 62}, Case{"", 62}}) {
    SCOPED_TRACE(c.answer);
    MachineRun run(7);
    terminal_test::TerminalDriver driver({c.answer});
    run.drive(driver);
    ASSERT_EQ(run.last, 0);
    EXPECT_EQ(run.flags, std::vector<std::uint32_t>{c.flag});
    EXPECT_EQ(std::string(run.state().words[0]), c.answer);
    // The windows closed in order and the screen faded to black.
    EXPECT_EQ(run.out->finished, 1u);
    EXPECT_EQ(run.out->active, 0u);
    EXPECT_EQ(run.out->md1, 30u);
    EXPECT_FLOAT_EQ(run.state().fade_level, 1.0f);
    EXPECT_EQ(run.state().main_alpha, 0);
    EXPECT_EQ(run.state().input_alpha, 0);
    // Every typed character and new line sounded; the keypad's keys as well.
    EXPECT_EQ(run.count_sound(orvek::kTerminalSoundKey), std::strlen(c.answer));
    EXPECT_EQ(run.count_sound(orvek::kTerminalSoundEnter), 1u);
  }
}

TEST(TerminalMachine, FirstStepOnlyInitialisesAndTheFadeInTakesTenTicks) {
  MachineRun run(7);
  EXPECT_EQ(run.step(), 1);
  EXPECT_EQ(run.out->active, 1u);
  EXPECT_EQ(run.out->draw_count, 0u);
  EXPECT_EQ(run.out->sound_count, 0u);
  EXPECT_EQ(run.out->md0, 1u);
  EXPECT_EQ(run.state().labels[0], 34u);  // 235 0 at 32: the byte after its operand
  EXPECT_EQ(run.state().labels[1], 39u);
  // The second step shows the screen under the fade and starts the main window.
  run.step();
  EXPECT_GT(run.out->draw_count, 0u);
  EXPECT_EQ(run.out->sounds[0], orvek::kTerminalSoundWindow);
  EXPECT_EQ(run.out->md1, 1u);
  int fading = 1;
  while (run.out->flg & orvek::kTerminalFading) {
    run.step();
    ++fading;
  }
  EXPECT_EQ(fading, 10);
  EXPECT_EQ(run.state().fade_color, 0u);
}

TEST(TerminalMachine, FinishedStepsKeepReturningZero) {
  orvek::TerminalSavedFlags saved{0x4000000u, 0x400000u, 48, 0, 0x80u};
  MachineRun run(6, &saved);
  terminal_test::TerminalDriver driver({});
  run.drive(driver);
  ASSERT_EQ(run.last, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(run.step(), 0);
    EXPECT_EQ(run.out->finished, 1u);
    EXPECT_EQ(run.out->active, 0u);
    EXPECT_EQ(run.out->md0, 2u);
    EXPECT_EQ(run.out->draw_count, 0u);
  }
  EXPECT_EQ(orvek::terminal_machine().md0, 3u);
  const orvek::TerminalSavedFlags& after = orvek::terminal_machine().saved_flags;
  EXPECT_EQ(after.st_flg, 0u);
  EXPECT_EQ(after.cb_flg, 0u);
  EXPECT_EQ(after.sp_flg, 0xFFFFFFFFu);
  EXPECT_EQ(after.gm_flg, 0x8004u);
  EXPECT_EQ(after.ts_flg, 0x20000u);
  // Without an output record nothing happens.
  EXPECT_EQ(orvek::terminal_step(nullptr, nullptr), 0);
}

TEST(TerminalMachine, CancelClosesUnlessDisabled) {
  // The keypad leaves cancel enabled while it takes the code.
  MachineRun open(7);
  ASSERT_TRUE(to_input(open));
  open.step({0, kCancel});
  EXPECT_EQ(open.out->md1, 20u);
  open.step();
  EXPECT_EQ(open.out->md1, 21u);  // the input window closes first
  terminal_test::TerminalDriver idle({});
  open.drive(idle);
  EXPECT_EQ(open.last, 0);
  EXPECT_TRUE(open.flags.empty());

  // The notice disables cancel from its first byte.
  MachineRun notice(4);
  ASSERT_TRUE(notice.until([](const TerminalOutput& o) { return o.md1 == 10; }));
  for (int i = 0; i < 5; ++i) {
    notice.step({0, kCancel});
    EXPECT_EQ(notice.out->md1, 10u);
  }
  EXPECT_TRUE(notice.out->flg & orvek::kTerminalCancelDisabled);
}

TEST(TerminalMachine, ExitKeyClosesLikeCancel) {
  MachineRun run(7);
  ASSERT_TRUE(to_input(run));
  // From (1, 1) one step left reaches the exit key.
  run.step({4, 0});
  run.step({0, kConfirm});
  EXPECT_EQ(run.out->md1, 20u);
}

TEST(TerminalMachine, NewLineOnTheLastRowScrollsOverFourTicks) {
  MachineRun run(3);
  terminal_test::TerminalDriver driver({});
  // MachineRun until the first scroll starts.
  for (int i = 0; i < 3000 && !(run.out->txflg & orvek::kTerminalScrolling); ++i) run.step(driver.next(*run.out));
  ASSERT_TRUE(run.out->txflg & orvek::kTerminalScrolling);
  const std::uint32_t pc = run.state().pc;
  const std::uint32_t second_row = run.cell(1, 0) & 0x00FFFFFFu;
  // The text cell at the top left moves up by 5 on this tick, then 10, 15.
  auto top_left_y = [&]() {
    for (std::uint32_t i = 0; i < run.out->draw_count; ++i) {
      const orvek::TerminalDrawItem& item = run.out->items[i];
      if (item.texture == 1 && item.layer == 0.21f && item.x0 == 56.0f) return item.y0;
    }
    return -1000.0f;
  };
  EXPECT_EQ(top_left_y(), 45.0f);
  for (float expected : {40.0f, 35.0f}) {
    run.step();
    EXPECT_EQ(top_left_y(), expected);
    EXPECT_EQ(run.state().pc, pc);  // the script waits while the rows move
  }
  run.step();
  EXPECT_FALSE(run.out->txflg & orvek::kTerminalScrolling);
  EXPECT_EQ(run.cell(0, 0) & 0x00FFFFFFu, second_row);
  EXPECT_EQ(top_left_y(), 50.0f);
  EXPECT_EQ(run.out->cursor_row, 10);
}

TEST(TerminalMachine, HeldDirectionMovesAtOnceThenEveryTickFromTheTenth) {
  MachineRun run(7);
  ASSERT_TRUE(to_input(run));
  run.sounds.clear();
  for (int i = 0; i < 20; ++i) run.step({8, 0});
  EXPECT_EQ(run.count_sound(orvek::kTerminalSoundKeyMove), 12u);
  EXPECT_EQ(run.out->key_column, (1 + 12) % 10);
  EXPECT_EQ(run.out->key_row, 1);
}

TEST(TerminalMachine, KeyCursorWrapsAndSkipsTheEnterKey) {
  struct Move {
    std::int32_t column, row;
    std::uint32_t dir;
    std::int32_t to_column, to_row;
  };
  const Move moves[] = {
      {9, 1, 8, 0, 1},  // right from the last column: the first of the same row
      {0, 1, 4, 9, 1},  // left from the first: the last
      {3, 0, 1, 3, 3},  // up from the top row: the bottom row
      {3, 3, 2, 3, 0},  // down from the bottom row: the top row
      {9, 3, 1, 9, 1},  // up from the enter key's lower half skips its upper half
      {9, 2, 2, 9, 0},  // down from its upper half leaves the keyboard and wraps
      {8, 0, 9, 9, 3},  // up-right: both moves
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(std::to_string(m.column) + "," + std::to_string(m.row) + " dir " + std::to_string(m.dir));
    MachineRun run(7);
    ASSERT_TRUE(to_input(run));
    orvek::TerminalState& s = orvek::terminal_machine_mut().state;
    s.key_column = static_cast<std::int16_t>(m.column);
    s.key_row = static_cast<std::int16_t>(m.row);
    run.step({m.dir, 0});
    EXPECT_EQ(run.out->key_column, m.to_column);
    EXPECT_EQ(run.out->key_row, m.to_row);
  }
}

// Types text on the keyboard through the driver, walking the key cursor to
// each character and striking it.
void type(MachineRun& run, const std::string& text) {
  terminal_test::TerminalDriver driver({text});
  const std::size_t target = run.state().typed + text.size();
  for (int i = 0; i < 2000 && static_cast<std::size_t>(run.state().typed) < target; ++i)
    run.step(driver.next(*run.out));
}

TEST(TerminalMachine, ANinthCharacterIntoAnEightFieldOnlySounds) {
  MachineRun run(1);
  ASSERT_TRUE(to_input(run));
  type(run, "LANTERNS");
  EXPECT_EQ(std::string(run.state().words[0]), "LANTERNS");
  const std::int16_t column = run.state().cursor_column;
  run.sounds.clear();
  // Strike one more key where the cursor stands.
  run.step({0, 0});
  run.step({0, kConfirm});
  EXPECT_EQ(run.count_sound(orvek::kTerminalSoundKey), 1u);
  EXPECT_EQ(std::string(run.state().words[0]), "LANTERNS");
  EXPECT_EQ(run.state().cursor_column, column);
  EXPECT_EQ(run.state().typed, 8);
}

TEST(TerminalMachine, LongWordsKeepFifteenCharactersAndNoWriteLeavesTheGrid) {
  MachineRun run(7);
  ASSERT_TRUE(to_input(run));
  orvek::TerminalState& s = orvek::terminal_machine_mut().state;
  s.max_length = 40;
  s.cursor_column = 20;
  const std::int16_t row = s.cursor_row;
  const std::uint32_t below = run.cell(row + 1, 0);
  type(run, "ABCDEFGHIJKLMNOPQ");  // 17 characters from column 20: nine fit on the row
  EXPECT_EQ(std::string(run.state().words[0]), "ABCDEFGHIJKLMNO");
  EXPECT_EQ(run.state().cursor_column, 37);
  EXPECT_EQ(run.state().typed, 17);
  EXPECT_EQ(run.cell(row, 28) & 0xFFu, std::uint32_t('I' - 32));
  EXPECT_EQ(run.cell(row + 1, 0), below);
  // Backspace from beyond the grid moves the cursor back and writes nothing.
  s.key_column = 9;
  s.key_row = 1;
  run.step({0, 0});
  run.step({0, kConfirm});
  EXPECT_EQ(run.state().typed, 16);
  EXPECT_EQ(run.state().cursor_column, 36);
  EXPECT_EQ(run.cell(row + 1, 0), below);
  EXPECT_EQ(run.count_sound(orvek::kTerminalSoundBackspace), 1u);
}

TEST(TerminalMachine, PlaceholderMarksTheEmptyFieldAndBackspaceRestoresIt) {
  MachineRun run(7);  // its input opens in placeholder mode, four cells wide
  ASSERT_TRUE(to_input(run));
  run.step();
  const std::int16_t column = run.state().field_column, row = run.state().field_row;
  for (int k = 0; k < 4; ++k) EXPECT_EQ(run.cell(row, column + k) & 0xFFu, 60u);
  type(run, "6");
  EXPECT_EQ(run.cell(row, column) & 0xFFu, std::uint32_t('6' - 32));
  orvek::TerminalState& s = orvek::terminal_machine_mut().state;
  s.key_column = 9;
  s.key_row = 1;
  run.step({0, 0});
  run.step({0, kConfirm});
  EXPECT_EQ(run.cell(row, column) & 0xFFu, 60u);
  EXPECT_EQ(run.state().words[0][0], '\0');
}

TEST(TerminalMachine, FullDrawListCountsOverflowWhileCellsStillFadeIn) {
  MachineRun run(7);
  run.step();
  orvek::TerminalMachine& m = orvek::terminal_machine_mut();
  for (std::uint32_t& cell : m.state.grid) cell = 33u | 0xFFFF00u;  // "A", alpha 0
  TerminalOutput& out = *run.out;
  out = TerminalOutput{};
  out.draw_count = orvek::kTerminalMaxItems - 10;
  m.output = &out;
  orvek::terminal_build_screen();
  m.output = nullptr;
  EXPECT_EQ(out.draw_count, orvek::kTerminalMaxItems);
  // Background, window frame and backing took three; every later item was
  // counted: no window is open, so the cells, the cursor, the bottom bar and
  // the keypad's six decorations.
  const std::uint32_t items = 3 + 319 + 1 + 2 + 6;
  EXPECT_EQ(out.draw_overflow, items - 10);
  for (std::uint32_t cell : m.state.grid) EXPECT_EQ(cell >> 24, 64u);
}

TEST(TerminalMachine, UnknownOpcodesAndStringsPastTheListAreHarmless) {
  // Script 0's strings end at 26; script 0 types nothing unknown, so poke the
  // state: type string 200 and run byte 0 as an opcode.
  MachineRun run(0);
  run.step();
  ASSERT_TRUE(run.until([](const TerminalOutput& o) { return o.md1 == 10; }));
  orvek::TerminalState& s = orvek::terminal_machine_mut().state;
  s.txflg |= orvek::kTerminalTyping;
  s.string = 200;
  s.position = 0;
  const std::uint32_t pc = s.pc;
  run.step();
  EXPECT_EQ(run.state().string, 0u);  // the next opcode (text 0) ran in the same tick
  EXPECT_EQ(run.state().pc, pc + 2);
  s.pc = 1;                           // byte 1 of script 0 is 0: not an opcode
  s.wait = 0;
  s.txflg = 0;
  run.step();
  EXPECT_EQ(run.out->unknown_opcodes, 1u);
  EXPECT_EQ(run.state().pc, 2u);
}

TEST(TerminalMachine, ScriptTableMatchesItsShape) {
  struct Shape {
    std::uint32_t length, strings;
  };
  const Shape shapes[8] = {{181, 27}, {141, 19}, {140, 17}, {126, 23}, {41, 20}, {83, 20}, {18, 20}, {40, 4}};
  for (std::uint32_t n = 0; n < 8; ++n) {
    const orvek::TerminalScript& script = orvek::terminal_script(n);
    EXPECT_EQ(script.length, shapes[n].length) << n;
    EXPECT_EQ(script.string_count, shapes[n].strings) << n;
    EXPECT_EQ(script.code[script.length - 1], 255) << n;
    for (std::uint32_t i = 0; i < script.string_count; ++i) {
      const std::string text = script.strings[i];
      EXPECT_LE(text.size(), 26u);
      for (char c : text) EXPECT_TRUE(c >= 32 && c <= 122) << n << " " << text;
    }
  }
  EXPECT_EQ(&orvek::terminal_script(15), &orvek::terminal_script(7));
  const std::vector<std::uint8_t> keypad = {241, 6,   2,   224, 0, 254, 224, 1, 254, 224, 2,   226, 242, 229,
                                            4,   1,   245, 230, 254, 254, 234, 0, 3, 0, 237, 0, 0,
                                            240, 62,  0,   236, 1,   235, 0,   240, 61, 0, 235, 1, 255};
  const orvek::TerminalScript& seven = orvek::terminal_script(7);
  EXPECT_EQ(std::vector<std::uint8_t>(seven.code, seven.code + seven.length), keypad);
  EXPECT_STREQ(seven.strings[3], "6258");
  EXPECT_STREQ(orvek::terminal_script(0).strings[22], "QAVU");
  EXPECT_STREQ(orvek::terminal_script(0).strings[23], "KUVEL");
  EXPECT_STREQ(orvek::terminal_script(1).strings[18], "LANTERNS");
  EXPECT_STREQ(orvek::terminal_script(2).strings[16], "KPW7152");
}

TEST(TerminalMachine, PassCodesOfEveryScriptWithInputAreAccepted) {
  struct Case {
    std::uint32_t script;
    std::vector<std::string> answers;
    std::vector<std::uint32_t> flags;
    bool character;  // the script shows the character window at the end
  };
  const Case cases[] = {
      {0, {"QAVU", "KUVEL"}, {}, true},
      {1, {"LANTERNS"}, {5}, false},
      {2, {"KPW7152"}, {4}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    MachineRun run(c.script);
    terminal_test::TerminalDriver driver(c.answers);
    bool seen_character = false;
    for (int i = 0; i < 8000 && run.last != 0; ++i) {
      run.step(driver.next(*run.out));
      seen_character |= run.out->view_on != 0;
    }
    ASSERT_EQ(run.last, 0);
    EXPECT_EQ(run.flags, c.flags);
    EXPECT_EQ(seen_character, c.character);
  }
}

}  // namespace
