/*
 * Checks how controls files are read, refused and written, and how bindings are named for display.
 * Most tests start from the default text or configuration, change one thing and compare the
 * result, or the whole error message, with a fixed value; golden files pin the exact texts.
 * Parsing is tested on strings in memory, while the load, write and save functions mostly work in
 * temporary directories. Writing the defaults refuses an existing target, whereas saving replaces
 * it once the new text is known to read back.
 */
#include "runtime/controls_file.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"

namespace {

namespace fs = std::filesystem;
using fixtures::error_of;
using orvek::InputBinding;
using orvek::InputConfig;
namespace action = orvek::input_action;

// ORVEK_SOURCE_DIR is fixed at build time, so the source tree must still be there when the tests
// run.
std::string golden(const char* name) {
  return fixtures::read_text_file(fs::path(ORVEK_SOURCE_DIR) / "tests/runtime/golden" / name);
}

InputConfig parse(const std::string& text) {
  std::istringstream stream(text);
  return orvek::parse_controls(stream);
}

// The text with the first occurrence of one piece replaced.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // A piece that is not found fails the test and leaves the text as it was; without the check, a
  // case would quietly test the default text. Only the first match is replaced, and the keyboard
  // section comes first, so a line that stands in both sections is changed for the keyboard.
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The default text with one piece of it replaced.
std::string edited(const std::string& from, const std::string& to) {
  return replaced(std::string(orvek::default_controls_text()), from, to);
}

// The fields are kind, code, direction and modifier. A modifier of -1 means no chord; direction is
// 1 for keys and buttons and picks the half of an axis, -1 or 1.
InputBinding key(SDL_Scancode code, int modifier = -1) { return {orvek::binding_key, code, 1, modifier}; }
InputBinding button(SDL_GameControllerButton code, int modifier = -1) { return {orvek::binding_button, code, 1, modifier}; }
InputBinding axis(SDL_GameControllerAxis code, int direction) { return {orvek::binding_axis, code, direction, -1}; }

TEST(ControlsFile, DefaultTextIsTheGoldenFile) {
  // The errors expected in ParserCases name line numbers of this text, so adding or removing a
  // line in it moves them as well.
  EXPECT_EQ(orvek::default_controls_text(), golden("controls.ini"));
}

TEST(ControlsFile, DefaultConfiguration) {
  const InputConfig config = orvek::default_input_config();
  // Order counts: the keyboard alternatives come first, as in the file, then those of the gamepad.
  // Later checks rely on this when they read an entry by its index.
  EXPECT_EQ(config.bindings[action::forward],
            (std::vector<InputBinding>{key(SDL_SCANCODE_I), key(SDL_SCANCODE_W), key(SDL_SCANCODE_UP),
                                       axis(SDL_CONTROLLER_AXIS_LEFTY, -1), button(SDL_CONTROLLER_BUTTON_DPAD_UP)}));
  EXPECT_EQ(config.bindings[action::run],
            (std::vector<InputBinding>{key(SDL_SCANCODE_LSHIFT), key(SDL_SCANCODE_RSHIFT), button(SDL_CONTROLLER_BUTTON_B),
                                       axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1)}));
  // In a chord the last key is the code and the one held with it the modifier. Left and right
  // shift are separate scancodes, so the keyboard needs two alternatives.
  EXPECT_EQ(config.bindings[action::trade],
            (std::vector<InputBinding>{key(SDL_SCANCODE_TAB, SDL_SCANCODE_LSHIFT), key(SDL_SCANCODE_TAB, SDL_SCANCODE_RSHIFT),
                                       button(SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_LEFTSHOULDER)}));
  EXPECT_EQ(config.bindings[action::quit], (std::vector<InputBinding>{key(SDL_SCANCODE_F10)}));
  EXPECT_EQ(config.bindings[action::wireframe], (std::vector<InputBinding>{key(SDL_SCANCODE_F3)}));
  EXPECT_EQ(config.deadzone, 0.25f);
  EXPECT_EQ(config.menu_threshold, 0.55f);
  EXPECT_EQ(config.repeat_delay_ticks, 18);
  EXPECT_EQ(config.repeat_interval_ticks, 5);
}

// Each case: a file text, the error it gives ("(no error)" when it parses)
// and, for the texts that parse, what the configuration must show.
TEST(ControlsFile, ParserCases) {
  using Check = std::function<void(const InputConfig&)>;
  const InputConfig defaults = orvek::default_input_config();
  const Check same_as_defaults = [&](const InputConfig& c) { EXPECT_TRUE(c == defaults); };
  struct Case {
    const char* what;
    std::string text;
    // The whole message, compared exactly. A bad binding or setting gives its line number, counted
    // from 1; a missing binding, or a dead zone above the menu threshold, concerns the text as a
    // whole and gives none.
    std::string error;
    // Left empty where it is enough that the text parses; the loop tests it before the call, since
    // calling an empty std::function throws.
    Check check = nullptr;
  };
  const std::string settings =
      "[settings]\ndeadzone = 0.25\nmenu_threshold = 0.55\nrepeat_delay_ticks = 18\nrepeat_interval_ticks = 5\n";
  // These six actions may be absent from both sections and then get their default bindings, while
  // a missing forward is an error in either section. A line that is not found makes erase() throw
  // std::out_of_range, so a changed default text shows up here.
  std::string older(orvek::default_controls_text());
  for (const char* line : {"pause = P, Escape\n", "aim = R\n", "attack = Left Ctrl, Return\n", "next_target = Q\n",
                           "select = P\n", "trade = Left Shift + Tab, Right Shift + Tab\n", "pause = button:back\n",
                           "aim = button:rightshoulder\n", "attack = button:a\n", "next_target = button:leftshoulder\n",
                           "select = button:back\n", "trade = button:leftshoulder + button:y\n"})
    older.erase(older.find(line), std::string(line).size());
  // The limit is 4096 characters without the newline: one # and 4095 x just fit, and the case that
  // puts another # in front has 4097.
  std::string long_comment = "#" + std::string(4095, 'x') + "\n";
  std::string crlf;
  for (char c : orvek::default_controls_text()) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);

  const Case cases[] = {
      {"the default text", std::string(orvek::default_controls_text()), "(no error)", same_as_defaults},
      {"no settings section", edited(settings, ""), "(no error)", same_as_defaults},
      {"carriage returns", crlf, "(no error)", same_as_defaults},
      {"lines of an older version missing", older, "(no error)", same_as_defaults},
      {"forward missing", edited("forward = I, W, Up\n", ""), "missing controls binding: keyboard/forward"},
      {"gamepad forward missing", edited("forward = axis:lefty-, button:dpup\n", ""),
       "missing controls binding: gamepad/forward"},
      {"forward none on both devices",
       replaced(edited("forward = I, W, Up", "forward = none"), "forward = axis:lefty-, button:dpup", "forward = none"),
       "(no error)", [](const InputConfig& c) { EXPECT_TRUE(c.bindings[action::forward].empty()); }},
      {"trailing comma", edited("skip = Space", "skip = W, S,"), "controls line 19: empty trailing alternative"},
      {"two commas", edited("skip = Space", "skip = W,, S"), "controls line 19: unknown keyboard scancode: "},
      {"chord without spaces", edited("skip = Space", "skip = Left Shift+Tab"),
       "controls line 19: unknown keyboard scancode: Left Shift+Tab"},
      {"chord", edited("skip = Space", "skip = Left Ctrl + K , Q"), "(no error)",
       [](const InputConfig& c) {
         // A plus sign with blanks around it makes a chord; without them, Left Shift+Tab is looked
         // up as a single key name and fails. A blank before the comma does no harm.
         EXPECT_EQ(c.bindings[action::skip][0], key(SDL_SCANCODE_K, SDL_SCANCODE_LCTRL));
         EXPECT_EQ(c.bindings[action::skip][1], key(SDL_SCANCODE_Q));
       }},
      {"names in any case", edited("skip = Space", "skip = left shift + space"), "(no error)",
       [](const InputConfig& c) { EXPECT_EQ(c.bindings[action::skip][0], key(SDL_SCANCODE_SPACE, SDL_SCANCODE_LSHIFT)); }},
      {"unknown chord modifier", edited("skip = Space", "skip = Hyper + Space"),
       "controls line 19: unknown keyboard chord modifier"},
      {"gamepad chord on an axis", edited("skip = button:start", "skip = button:leftshoulder + axis:lefty-"),
       "controls line 46: gamepad chords require two buttons"},
      {"gamepad chord with an unknown modifier", edited("skip = button:start", "skip = button:shoulder + button:a"),
       "controls line 46: unknown controller chord modifier"},
      {"gamepad chord with an unknown button", edited("skip = button:start", "skip = button:back + button:z"),
       "controls line 46: unknown gamepad button: button:z"},
      {"unknown button", edited("skip = button:start", "skip = button:select"),
       "controls line 46: unknown gamepad button: button:select"},
      {"unknown axis", edited("skip = button:start", "skip = axis:leftz+"),
       "controls line 46: unknown gamepad axis: axis:leftz+"},
      {"axis without a half", edited("skip = button:start", "skip = axis:leftx"),
       "controls line 46: expected button:name or axis:name+/-"},
      {"key name on the gamepad", edited("skip = button:start", "skip = Space"),
       "controls line 46: expected button:name or axis:name+/-"},
      {"axis halves", edited("skip = button:start", "skip = axis:righty+, axis:lefttrigger-"), "(no error)",
       [](const InputConfig& c) {
         // Entry 0 is still the keyboard's Space, so the two axis halves of the gamepad line are
         // entries 1 and 2.
         EXPECT_EQ(c.bindings[action::skip][1], axis(SDL_CONTROLLER_AXIS_RIGHTY, 1));
         EXPECT_EQ(c.bindings[action::skip][2], axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -1));
       }},
      {"sixteen alternatives", edited("skip = Space", "skip = A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P"), "(no error)",
       [](const InputConfig& c) {
         // The limit of 16 applies to one line, not to the action: skip also has button:start, 17
         // entries in all, so the count takes keys alone.
         EXPECT_EQ(std::count_if(c.bindings[action::skip].begin(), c.bindings[action::skip].end(),
                                 [](const InputBinding& b) { return b.kind == orvek::binding_key; }),
                   16);
       }},
      {"seventeen alternatives", edited("skip = Space", "skip = A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q"),
       "controls line 19: too many alternatives"},
      {"empty value", edited("skip = Space", "skip ="), "controls line 19: empty binding; use none"},
      {"unknown action", edited("skip = Space", "jump = Space"), "controls line 19: unknown input action: jump"},
      {"duplicate action", edited("skip = Space", "forward = Space"), "controls line 19: duplicate binding/setting"},
      {"the same action on both devices is no duplicate", edited("quit = none", "quit = button:guide"), "(no error)",
       [](const InputConfig& c) { EXPECT_EQ(c.bindings[action::quit].back(), button(SDL_CONTROLLER_BUTTON_GUIDE)); }},
      {"comments cut off values", edited("skip = Space", "skip = Space # , W ; Q"), "(no error)",
       [](const InputConfig& c) { EXPECT_EQ(c.bindings[action::skip].size(), 2u); }},
      {"unknown section", edited("[gamepad]", "[Gamepad]"), "controls line 33: unknown section"},
      {"section with blanks inside", edited("[gamepad]", "[ gamepad ]"), "controls line 33: unknown section"},
      {"pair before a section", "forward = W\n" + std::string(orvek::default_controls_text()),
       "controls line 1: expected section and key = value"},
      {"line without equals", edited("skip = Space", "skip Space"), "controls line 19: expected section and key = value"},
      {"4096 characters", long_comment + std::string(orvek::default_controls_text()), "(no error)"},
      {"4097 characters", "#" + long_comment + std::string(orvek::default_controls_text()), "controls line too long"},
      {"quit shares Escape with cancel", edited("quit = F10", "quit = Escape, F10"), "(no error)",
       [](const InputConfig& c) { EXPECT_EQ(c.bindings[action::quit], (std::vector<InputBinding>{key(SDL_SCANCODE_F10)})); }},
      {"quit keeps a chord on Escape", edited("quit = F10", "quit = Left Ctrl + Escape"), "(no error)",
       [](const InputConfig& c) { EXPECT_EQ(c.bindings[action::quit].size(), 1u); }},
      // Settings.
      {"deadzone 0.04", edited("deadzone = 0.25", "deadzone = 0.04"),
       "controls line 57: axis threshold must be 0.05..0.95"},
      {"deadzone 0.96", edited("deadzone = 0.25", "deadzone = 0.96"),
       "controls line 57: axis threshold must be 0.05..0.95"},
      {"deadzone 0.05", edited("deadzone = 0.25", "deadzone = 0.05"), "(no error)",
       [](const InputConfig& c) { EXPECT_EQ(c.deadzone, 0.05f); }},
      {"menu threshold 0.95", edited("menu_threshold = 0.55", "menu_threshold = 0.95"), "(no error)",
       [](const InputConfig& c) { EXPECT_EQ(c.menu_threshold, 0.95f); }},
      {"deadzone above the menu threshold", edited("deadzone = 0.25", "deadzone = 0.6"),
       "menu_threshold must be at least deadzone"},
      {"threshold with trailing text", edited("deadzone = 0.25", "deadzone = 0.25f"),
       "controls line 57: axis threshold must be 0.05..0.95"},
      {"threshold not a number", edited("deadzone = 0.25", "deadzone = low"),
       "controls line 57: invalid stof argument"},
      {"empty threshold", edited("deadzone = 0.25", "deadzone ="), "controls line 57: invalid stof argument"},
      {"threshold out of float range", edited("deadzone = 0.25", "deadzone = 1e39"),
       "controls line 57: stof argument out of range"},
      {"threshold not a finite number", edited("deadzone = 0.25", "deadzone = nan"),
       "controls line 57: axis threshold must be 0.05..0.95"},
      {"threshold infinite", edited("deadzone = 0.25", "deadzone = inf"),
       "controls line 57: axis threshold must be 0.05..0.95"},
      {"repeat 0", edited("repeat_delay_ticks = 18", "repeat_delay_ticks = 0"),
       "controls line 59: repeat ticks must be 1..600"},
      {"repeat -1", edited("repeat_delay_ticks = 18", "repeat_delay_ticks = -1"),
       "controls line 59: repeat ticks must be integers"},
      {"repeat 1.5", edited("repeat_delay_ticks = 18", "repeat_delay_ticks = 1.5"),
       "controls line 59: repeat ticks must be integers"},
      {"repeat 600", edited("repeat_interval_ticks = 5", "repeat_interval_ticks = 600"), "(no error)",
       [](const InputConfig& c) { EXPECT_EQ(c.repeat_interval_ticks, 600); }},
      {"repeat 601", edited("repeat_interval_ticks = 5", "repeat_interval_ticks = 601"),
       "controls line 60: repeat ticks must be 1..600"},
      {"repeat 2^32 - 1", edited("repeat_interval_ticks = 5", "repeat_interval_ticks = 4294967295"),
       "controls line 60: repeat ticks must be 1..600"},
      {"repeat 2^32", edited("repeat_interval_ticks = 5", "repeat_interval_ticks = 4294967296"),
       "controls line 60: stoul argument out of range"},
      {"repeat beyond 64 bits", edited("repeat_interval_ticks = 5", "repeat_interval_ticks = 99999999999999999999"),
       "controls line 60: stoul argument out of range"},
      {"unknown setting", edited("deadzone = 0.25", "dead_zone = 0.25"), "controls line 57: unknown setting"},
      {"duplicate setting", edited("menu_threshold = 0.55", "deadzone = 0.3"),
       "controls line 58: duplicate binding/setting"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputConfig config;
    // On an error the assignment does not happen and config stays as constructed, so the check
    // runs just for texts that should parse.
    EXPECT_EQ(error_of([&] { config = parse(c.text); }), c.error);
    if (c.check && c.error == "(no error)") c.check(config);
  }
}

TEST(ControlsFile, ReadsUpTo65536Bytes) {
  fixtures::TempDir dir;
  // The default text, padded with comment lines to the size asked for.
  auto padded = [](std::size_t size) {
    std::string text(orvek::default_controls_text());
    while (text.size() + 4001 < size) text += "#" + std::string(3999, 'x') + "\n";
    // The loop stops with at most 4001 bytes to go. The last line uses them up, 2 of them for the
    // # and the newline, so it has at most 4000 characters and stays below the line limit of 4096;
    // a longer one would fail for its length and not for the size of the file.
    text += "#" + std::string(size - text.size() - 2, 'x') + "\n";
    EXPECT_EQ(text.size(), size);
    return text;
  };
  fixtures::write_text_file(dir / "exact.ini", padded(65536));
  fixtures::write_text_file(dir / "over.ini", padded(65537));
  EXPECT_TRUE(orvek::load_controls_file(dir / "exact.ini") == orvek::default_input_config());
  EXPECT_EQ(error_of([&] { orvek::load_controls_file(dir / "over.ini"); }), "controls file too large");
  EXPECT_EQ(error_of([&] { orvek::load_controls_file(dir / "missing.ini"); }),
            "cannot read controls: " + (dir / "missing.ini").string());
  try {
    orvek::load_controls_file(dir.path());
    ADD_FAILURE() << "a directory was read";
  } catch (const fs::filesystem_error& error) {
    // The rest of the message is the standard library's wording, so just the name of the failing
    // call is looked for. It is the size query that stops a directory.
    EXPECT_NE(std::string(error.what()).find("file_size"), std::string::npos) << error.what();
  }
}

TEST(ControlsFile, WriteDefaultCreatesTheFileOnceAndNeverOverwrites) {
  fixtures::TempDir dir;
  const fs::path target = dir / "config/user/controls.ini";
  orvek::write_default_controls(target);
  EXPECT_EQ(fixtures::read_text_file(target), golden("controls.ini"));

  fixtures::write_text_file(target, "[keyboard]\nmine\n");
  EXPECT_EQ(error_of([&] { orvek::write_default_controls(target); }), "controls output already exists");
  EXPECT_EQ(fixtures::read_text_file(target), "[keyboard]\nmine\n");
  // No temporary is left beside it.
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(target.parent_path())) entries += entry.exists();
  EXPECT_EQ(entries, 1);

  // A dangling link is something that exists too: it is not followed.
  fs::create_symlink(dir / "nowhere.ini", dir / "link.ini");
  // fs::exists() follows links and answers false for a dangling one, so on that answer alone the
  // write would go ahead. The link itself has to be looked at.
  EXPECT_EQ(error_of([&] { orvek::write_default_controls(dir / "link.ini"); }), "controls output already exists");
  EXPECT_FALSE(fs::exists(dir / "nowhere.ini"));
}

TEST(ControlsFile, WriteDefaultReportsFileSystemFailures) {
  fixtures::TempDir dir;
  // The status query of a link to itself fails.
  fs::create_symlink(dir / "loop.ini", dir / "loop.ini");
  try {
    // A link loop is an error of the query and not an answer of false, so it must come out as an
    // exception and not be taken for a free name.
    orvek::write_default_controls(dir / "loop.ini");
    ADD_FAILURE() << "written through a link loop";
  } catch (const fs::filesystem_error& error) {
    EXPECT_EQ(error.code(), std::errc::too_many_symbolic_link_levels);
    EXPECT_NE(std::string(error.what()).find("exists"), std::string::npos) << error.what();
  }
  // A parent directory that cannot be created.
  fixtures::write_text_file(dir / "plain", "x");
  try {
    // Below a plain file the existence test simply says no, since not-a-directory counts as not
    // found. The failure therefore comes one step later, when the parent is to be created.
    orvek::write_default_controls(dir / "plain/controls.ini");
    ADD_FAILURE() << "written below a file";
  } catch (const fs::filesystem_error& error) {
    EXPECT_EQ(error.code(), std::errc::not_a_directory);
    EXPECT_NE(std::string(error.what()).find("create_directories"), std::string::npos) << error.what();
  }
  // A directory no file can be made in (sysfs, which refuses even root): the
  // write fails at its open, and nothing is left.
  const fs::path target = "/sys/controls.ini";
  EXPECT_EQ(error_of([&] { orvek::write_default_controls(target); }), "cannot write controls: " + target.string());
  EXPECT_FALSE(fs::exists(target));
  // A name as long as a name may be needs no longer one for its temporary.
  const fs::path long_name = dir / (std::string(251, 'c') + ".ini");
  // The name has 251 + 4 = 255 bytes, the longest that Linux file systems commonly allow. A
  // temporary with a suffix added to it would be too long to create.
  orvek::write_default_controls(long_name);
  EXPECT_EQ(fixtures::read_text_file(long_name), std::string(orvek::default_controls_text()));
}

TEST(ControlsFile, SavedDefaultsAreTheGoldenTextAndReadBackEqual) {
  fixtures::TempDir dir;
  const InputConfig defaults = orvek::default_input_config();
  const fs::path target = dir / "settings/controls.ini";
  orvek::save_controls_file(defaults, target);
  EXPECT_EQ(fixtures::read_text_file(target), golden("controls_saved.ini"));
  EXPECT_TRUE(orvek::load_controls_file(target) == defaults);

  // Saving again replaces the file; only the target remains.
  InputConfig edited_config = defaults;
  edited_config.bindings[action::wireframe] = {key(SDL_SCANCODE_F4), button(SDL_CONTROLLER_BUTTON_MISC1)};
  edited_config.deadzone = 0.3f;
  edited_config.repeat_delay_ticks = 600;
  orvek::save_controls_file(edited_config, target);
  EXPECT_TRUE(orvek::load_controls_file(target) == edited_config);
  const std::string text = fixtures::read_text_file(target);
  EXPECT_NE(text.find("\nwireframe = F4\n"), std::string::npos);
  EXPECT_NE(text.find("\nwireframe = button:misc1\n"), std::string::npos);
  // 0.3f is about 0.300000012 as a double, so the number has to be written in a short form that
  // still reads back to the same float.
  EXPECT_NE(text.find("\ndeadzone = 0.3\n"), std::string::npos);
  EXPECT_NE(text.find("\nrepeat_delay_ticks = 600\n"), std::string::npos);
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(target.parent_path())) entries += entry.exists();
  EXPECT_EQ(entries, 1);
}

TEST(ControlsFile, FailedSavesKeepTheTargetAndLeaveNoTemporary) {
  fixtures::TempDir dir;
  const InputConfig defaults = orvek::default_input_config();
  auto entries_in = [](const fs::path& folder) {
    int n = 0;
    // exists() is false for a dangling link, so is_symlink() is asked too and such an entry is
    // counted.
    for (const auto& entry : fs::directory_iterator(folder)) n += entry.exists() || entry.is_symlink();
    return n;
  };

  // A configuration that does not read back is not written.
  InputConfig bad = defaults;
  // 0.9 is a valid threshold by itself but lies above the menu threshold of 0.55. The error is the
  // parser's own: the text is read back before the target is touched.
  bad.deadzone = 0.9f;
  fixtures::write_text_file(dir / "controls.ini", "old\n");
  EXPECT_EQ(error_of([&] { orvek::save_controls_file(bad, dir / "controls.ini"); }),
            "menu_threshold must be at least deadzone");
  InputConfig unnamed = defaults;
  unnamed.bindings[action::skip] = {key(SDL_SCANCODE_COMMA)};  // a key the file cannot name
  // A comma separates alternatives, so it cannot stand for a key. The wording of the error is left
  // open; what counts is that there is one and that the old file stays.
  EXPECT_NE(error_of([&] { orvek::save_controls_file(unnamed, dir / "controls.ini"); }), "(no error)");
  EXPECT_EQ(fixtures::read_text_file(dir / "controls.ini"), "old\n");

  // The target is a directory: the final move fails.
  fs::create_directory(dir / "taken.ini");
  // By now the new text is in a temporary file, and the move onto the target is what fails. The
  // temporary must be removed again, which the count of entries below checks.
  EXPECT_EQ(error_of([&] { orvek::save_controls_file(defaults, dir / "taken.ini"); }), "controls replace failed");
  EXPECT_TRUE(fs::is_directory(dir / "taken.ini"));

  // The temporary's name is too long to create.
  const fs::path long_name = dir / (std::string(250, 's') + ".ini");
  // The name itself, 250 + 4 = 254 bytes, would fit in 255, but saving goes through a longer
  // temporary name. write_default_controls() takes even 255.
  EXPECT_EQ(error_of([&] { orvek::save_controls_file(defaults, long_name); }), "cannot save controls");
  EXPECT_EQ(entries_in(dir.path()), 2);  // controls.ini and taken.ini

  // The parent cannot be created.
  try {
    orvek::save_controls_file(defaults, dir / "controls.ini/inner.ini");
    ADD_FAILURE() << "saved below a file";
  } catch (const fs::filesystem_error& error) {
    EXPECT_NE(std::string(error.what()).find("create_directories"), std::string::npos) << error.what();
  }
}

TEST(ControlsFile, DisplayNames) {
  const InputConfig defaults = orvek::default_input_config();
  InputConfig custom = defaults;
  // A mixture for both devices: the call must pick out one key chord for the keyboard and five
  // entries for the controller, in this order.
  custom.bindings[action::skip] = {key(SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN),
                                   button(SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER),
                                   button(SDL_CONTROLLER_BUTTON_MISC1), button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
                                   axis(SDL_CONTROLLER_AXIS_RIGHTX, -1), axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1)};
  struct Case {
    const InputConfig& config;
    int action;
    bool controller;
    const char* name;
  };
  // The bindings of the chosen device are joined with a slash in their stored order, and a device
  // without one gives Nicht belegt: quit has F10 but no button. Names can depend on the place in a
  // chord: Return alone is Enter, but as a modifier it stays Return. misc1 appears under its name
  // in the file, and so does rightshoulder as a modifier, although leftshoulder is LB there.
  const Case cases[] = {
      {defaults, action::forward, false, "I / W / Up"},
      {defaults, action::forward, true, "Stick Y - / D-pad hoch"},
      {defaults, action::run, true, "B / RT +"},
      {defaults, action::attack, false, "Left Ctrl / Enter"},
      {defaults, action::skip, false, "Leertaste"},
      {defaults, action::skip, true, "Start/Options"},
      {defaults, action::trade, false, "Left Shift + Tab / Right Shift + Tab"},
      {defaults, action::trade, true, "LB + Y"},
      {defaults, action::quit, true, "Nicht belegt"},
      {defaults, action::pause, true, "Back"},
      {custom, action::skip, false, "Return + Leertaste"},
      {custom, action::skip, true, "rightshoulder + A / misc1 / D-pad rechts / Stick R X - / LT +"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(orvek::binding_display_name(c.config, c.action, c.controller), c.name)
        << orvek::input_action_names[c.action] << (c.controller ? " controller" : " keyboard");
}

}  // namespace
