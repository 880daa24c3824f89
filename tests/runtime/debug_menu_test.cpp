// The debug menu's logic: registration, lists, toggling, per-tick input
// priorities, value steps, apply and select, and the event filter (keys by
// hand-made SDL events, Back+Start chords through SDL's virtual game
// controllers).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/expect.h"
#include "runtime/debug_menu.h"
#include "sdl_pads.h"

namespace {

using namespace orvek;
namespace a = input_action;

// Drives a DebugMenu without a window, through direct calls, input frames and SDL events, and
// reads its public state back. Rows built by row_of call into a RowState, so a test can change a
// row's list, value in force or answer between two calls and see which values were applied. The
// Menu helper supplies an open menu with three such rows. The controller tests send virtual pad
// buttons through SDL's event queue instead, and there the return value of handle_event says
// whether the menu consumed the event or left it to the game.
std::vector<DebugChoice> numbered(std::initializer_list<std::uint32_t> values) {
  std::vector<DebugChoice> out;
  for (const std::uint32_t v : values) out.push_back({v, "v" + std::to_string(v)});
  return out;
}

// A row whose list, value in force and action the test owns.
struct RowState {
  std::vector<DebugChoice> list = numbered({1, 2, 3});
  std::uint32_t in_force = 1;
  std::vector<std::uint32_t> applied;
  std::string answer = "done";
  bool throws = false;
};

// The callbacks hold a reference to s, so s must stay alive and in place for as long as the menu
// calls the row. The list is returned as a copy of what s holds at that moment.
DebugAction row_of(const std::string& id, RowState& s) {
  return DebugAction(
      id, "Title " + id, "Help " + id, [&s] { return s.list; }, [&s] { return s.in_force; },
      [&s](std::uint32_t v) -> std::string {
        // Throwing comes before recording, so a failed action leaves no entry in applied.
        if (s.throws) throw std::runtime_error("row failed");
        s.applied.push_back(v);
        return s.answer;
      });
}

// The rows point into this object's own RowStates, so a copy would still act on the rows of the
// object it was copied from. The menu starts open on row 0, each row listing 1, 2, 3 with 1 in
// force.
struct Menu {
  RowState rows[3];
  DebugMenu menu{DebugConfig{}};
  Menu() {
    for (int i = 0; i < 3; ++i) menu.add_action(row_of("r" + std::to_string(i), rows[i]));
    menu.toggle();
  }
};

InputFrame frame_with(std::initializer_list<int> pressed, std::initializer_list<int> repeating = {}) {
  InputFrame f;
  for (const int p : pressed) f.pressed[static_cast<std::size_t>(p)] = 1;
  for (const int r : repeating) f.repeat[static_cast<std::size_t>(r)] = 1;
  return f;
}

TEST(DebugMenu, RegistrationRefusesIncompleteAndDuplicateRows) {
  RowState s;
  DebugMenu menu{DebugConfig{}};
  const struct {
    const char* name;
    void (*spoil)(DebugAction&);
  } incomplete[] = {
      {"empty id", [](DebugAction& r) { r.id.clear(); }},
      {"no list", [](DebugAction& r) { r.choices = nullptr; }},
      {"no selection", [](DebugAction& r) { r.selection = nullptr; }},
      {"no action", [](DebugAction& r) { r.action = nullptr; }},
  };
  // Each case spoils one field of a fresh, otherwise complete row, so the refusal can only come
  // from that field.
  for (const auto& c : incomplete) {
    DebugAction row = row_of("x", s);
    c.spoil(row);
    EXPECT_EQ(fixtures::error_of([&] { menu.add_action(std::move(row)); }), "incomplete debug action") << c.name;
  }
  // 3 is not the first list entry, so the value shown below must come from the row's selection
  // callback. Registering "x" here also shows that the refused rows above left no id behind.
  s.in_force = 3;
  menu.add_action(row_of("x", s));
  EXPECT_EQ(fixtures::error_of([&] { menu.add_action(row_of("x", s)); }), "duplicate debug action: x");
  ASSERT_EQ(menu.rows.size(), 1u);
  EXPECT_EQ(menu.values, std::vector<std::uint32_t>{3}) << "the value in force is shown from the start";
  EXPECT_FALSE(menu.open);
}

TEST(DebugMenu, ListsRefuseDuplicateValuesAndMayBeEmpty) {
  // The list is changed after registration and choices() must see it, so the menu may not keep an
  // old copy. The repeated value is length / 2, which is 1 for three entries and 499 for 999: far
  // from its twin at the end, so comparing neighbours would miss it.
  for (const std::size_t length : {3u, 999u}) {
    RowState s;
    s.list.clear();
    for (std::uint32_t v = 1; v <= length; ++v) s.list.push_back({v, ""});
    DebugMenu menu{DebugConfig{}};
    menu.add_action(row_of("x", s));
    EXPECT_EQ(menu.choices(0).size(), length);
    s.list.push_back({static_cast<std::uint32_t>(length / 2), "again"});
    EXPECT_EQ(fixtures::error_of([&] { menu.choices(0); }), "duplicate debug choice") << length;
    s.list.clear();
    EXPECT_TRUE(menu.choices(0).empty());
    EXPECT_THROW(menu.choices(1), std::out_of_range);
  }
}

// Row 0 is stepped to 2 and applied, yet shows 1 again after reopening, because RowState records
// an applied value without putting it in force. Row 2 follows its in_force of 2 and drops the 3
// selected while closed.
TEST(DebugMenu, OpeningRereadsTheValuesInForceAndClearsTheStatus) {
  Menu m;
  m.menu.step_value(1);
  m.menu.apply();
  EXPECT_EQ(m.menu.status, "done");
  m.menu.select_value("r2", 3);
  m.menu.toggle();
  EXPECT_FALSE(m.menu.open);
  EXPECT_EQ(m.menu.status, "done") << "closing keeps the status";
  m.rows[2].in_force = 2;
  m.menu.select_value("r2", 3);  // while closed: replaced on opening
  m.menu.toggle();
  EXPECT_TRUE(m.menu.open);
  EXPECT_EQ(m.menu.status, "");
  EXPECT_EQ(m.menu.values, (std::vector<std::uint32_t>{1, 1, 2}));
  EXPECT_EQ(m.menu.selected, 2u) << "the selected row stays";
}

TEST(DebugMenu, TickInputCancelBeatsConfirmBeatsDirections) {
  const struct {
    const char* name;
    InputFrame frame;
    bool open_after;
    std::uint32_t selected;
    std::vector<std::uint32_t> applied;
    std::uint32_t shown;
  } cases[] = {
      {"cancel and confirm only close", frame_with({a::cancel, a::confirm}), false, 0, {}, 1},
      {"confirm and up apply without moving", frame_with({a::confirm, a::up}), true, 0, {1}, 1},
      {"up wraps to the last row", frame_with({a::up}), true, 2, {}, 1},
      {"down by repeat", frame_with({}, {a::down}), true, 1, {}, 1},
      {"right steps the value", frame_with({a::right}), true, 0, {}, 2},
      {"left wraps the value", frame_with({}, {a::left}), true, 0, {}, 3},
      {"left and right in one tick", frame_with({a::left, a::right}), true, 0, {}, 1},
      {"nothing", frame_with({}), true, 0, {}, 1},
  };
  // Every case gets a new menu at row 0 with value 1. With left and right together, the two steps
  // cancel out and 1 remains.
  for (const auto& c : cases) {
    Menu m;
    m.menu.handle_input(c.frame);
    EXPECT_EQ(m.menu.open, c.open_after) << c.name;
    EXPECT_EQ(m.menu.selected, c.selected) << c.name;
    EXPECT_EQ(m.rows[0].applied, c.applied) << c.name;
    EXPECT_EQ(m.menu.values[0], c.shown) << c.name;
  }
  Menu closed;
  closed.menu.toggle();
  closed.menu.handle_input(frame_with({a::confirm}));
  EXPECT_TRUE(closed.rows[0].applied.empty()) << "a closed menu takes no input";
}

// Steps count list positions and wrap by the list's length. From value 1 at position 0, 20 steps
// on three entries land on position 2, value 3; -20 lands on position 1, value 2, so a negative
// remainder has to be brought back into range. A step of 0 moves nothing but still clears the
// status.
TEST(DebugMenu, ValueStepsWrapLikeSingleSteps) {
  const struct {
    std::int32_t step;
    std::uint32_t from, to;
  } cases[] = {{20, 1, 3}, {-20, 1, 2}, {1, 3, 1}, {-1, 1, 3}, {3, 2, 2}, {0, 2, 2}};
  for (const auto& c : cases) {
    Menu m;
    m.menu.values[0] = c.from;
    m.menu.status = "old";
    m.menu.step_value(c.step);
    EXPECT_EQ(m.menu.values[0], c.to) << c.step << " from " << c.from;
    EXPECT_EQ(m.menu.status, "");
    EXPECT_TRUE(m.rows[0].applied.empty()) << "a step does not apply";
  }
  Menu absent;
  absent.menu.values[0] = 7;  // not in the list: counted from the first entry
  absent.menu.step_value(1);
  EXPECT_EQ(absent.menu.values[0], 2u);
}

TEST(DebugMenu, ApplyReportsUnavailableValuesAndErrors) {
  Menu m;
  m.menu.values[0] = 9;
  m.menu.apply();
  EXPECT_EQ(m.menu.status, "Error: selection is unavailable");
  m.rows[0].list.clear();
  // The value is valid again, so this time only the empty list can make the apply fail.
  m.menu.values[0] = 1;
  m.menu.apply();
  EXPECT_EQ(m.menu.status, "Error: selection is unavailable");
  // The shown value 1 is in this list, so the duplicate check must come before the value is looked
  // up.
  m.rows[0].list = numbered({1, 1});
  m.menu.apply();
  EXPECT_EQ(m.menu.status, "Error: duplicate debug choice");
  m.rows[0].list = numbered({1, 2});
  m.rows[0].throws = true;
  m.menu.apply();
  EXPECT_EQ(m.menu.status, "Error: row failed");
  EXPECT_TRUE(m.menu.open);
  m.rows[0].throws = false;
  m.rows[0].answer = "";
  m.menu.apply();
  EXPECT_EQ(m.menu.status, "") << "an empty answer clears the status";
  // Of the five applies only the last reached the row's record; the others failed before it.
  EXPECT_EQ(m.rows[0].applied, std::vector<std::uint32_t>{1});
}

TEST(DebugMenu, SelectByIdShowsAValueWithoutApplying) {
  Menu m;
  m.menu.select_value("r1", 3);
  EXPECT_EQ(m.menu.selected, 1u);
  EXPECT_EQ(m.menu.values[1], 3u);
  EXPECT_TRUE(m.rows[1].applied.empty());
  EXPECT_EQ(fixtures::error_of([&] { m.menu.select_value("R1", 3); }), "unknown debug action: R1");
  EXPECT_EQ(fixtures::error_of([&] { m.menu.select_value("r2", 4); }), "unavailable debug value for r2");
  // Neither failed call moved the selection: "r2" exists, but its value is checked before the row
  // is selected. The Confirm below therefore still applies row 1.
  EXPECT_EQ(m.menu.selected, 1u);
  m.menu.menu_input(MenuInput::Confirm);
  EXPECT_EQ(m.rows[1].applied, std::vector<std::uint32_t>{3});
  m.menu.menu_input(MenuInput::Inventory);
  EXPECT_FALSE(m.menu.open);
}

// With zero rows there is no count to wrap by and no row to apply, so each command has to stop
// before using either; selected stays 0 although no such row exists.
TEST(DebugMenu, NoRowsOpensAndIgnoresCommands) {
  DebugMenu menu{DebugConfig{}};
  menu.toggle();
  EXPECT_TRUE(menu.open);
  for (const MenuInput c : {MenuInput::Confirm, MenuInput::Up, MenuInput::Down, MenuInput::Left, MenuInput::Right})
    menu.menu_input(c);
  menu.step_value(20);
  menu.apply();
  EXPECT_EQ(menu.selected, 0u);
  menu.menu_input(MenuInput::Cancel);
  EXPECT_FALSE(menu.open);
}

// Only the scancode identifies the key, not the keycode, so the menu has to match physical keys,
// as the hotkey number in DebugConfig does.
SDL_Event key_event(std::uint32_t type, SDL_Scancode code, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// The hotkey's key-down, repeat and key-up are all consumed, open or closed, but only a first
// key-down toggles. The page keys are consumed only while the menu is open, and then only on a
// first key-down.
TEST(DebugMenu, TheHotkeyIsSwallowedEvenWhileClosedAndPagesStepTwenty) {
  Menu m;
  m.menu.toggle();  // closed
  EXPECT_TRUE(m.menu.handle_event(key_event(SDL_KEYDOWN, SDL_SCANCODE_F2, true)));
  EXPECT_TRUE(m.menu.handle_event(key_event(SDL_KEYUP, SDL_SCANCODE_F2)));
  EXPECT_FALSE(m.menu.open) << "repeat and key-up do not toggle";
  EXPECT_FALSE(m.menu.handle_event(key_event(SDL_KEYDOWN, SDL_SCANCODE_PAGEDOWN))) << "closed: pages reach the game";
  EXPECT_FALSE(m.menu.handle_event(key_event(SDL_KEYDOWN, SDL_SCANCODE_F3)));
  EXPECT_TRUE(m.menu.handle_event(key_event(SDL_KEYDOWN, SDL_SCANCODE_F2)));
  EXPECT_TRUE(m.menu.open);
  EXPECT_TRUE(m.menu.handle_event(key_event(SDL_KEYDOWN, SDL_SCANCODE_PAGEDOWN)));
  EXPECT_EQ(m.menu.values[0], 3u) << "20 entries on a list of 3 move 2";
  EXPECT_TRUE(m.menu.handle_event(key_event(SDL_KEYDOWN, SDL_SCANCODE_PAGEUP)));
  EXPECT_EQ(m.menu.values[0], 1u);
  EXPECT_FALSE(m.menu.handle_event(key_event(SDL_KEYDOWN, SDL_SCANCODE_PAGEUP, true))) << "a repeat is not a step";
  EXPECT_FALSE(m.menu.handle_event(key_event(SDL_KEYUP, SDL_SCANCODE_PAGEUP)));
}

// SDL's game controller subsystem for one test, with the dummy video driver;
// every test of the program runs in a process of its own.
class DebugMenuPads : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    controllers_.reserve(2);
  }
  void TearDown() override {
    // Controllers are closed and pads destroyed while SDL is still running. Left to the fixture's
    // destructor, the pads would go only after SDL_Quit.
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
    pads_.clear();
    SDL_Quit();
  }
  // The returned reference stays valid when another pad is plugged in, because the vector holds
  // pointers and the pads themselves do not move.
  sdl_pads::VirtualPad& plug(const char* name) {
    pads_.push_back(std::make_unique<sdl_pads::VirtualPad>(name));
    const SDL_JoystickID id = pads_.back()->id();
    // SDL opens a controller by its device index, while a pad knows its instance id, so the index
    // is searched for. A controller must be open to report its button events.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) controllers_.push_back(SDL_GameControllerOpen(i));
    sdl_pads::drop_events();
    return *pads_.back();
  }
  // Sets a button and hands the menu what SDL reports; true when every
  // controller button event of it was consumed.
  bool press(sdl_pads::VirtualPad& pad, SDL_GameControllerButton button, bool down) {
    pad.set_button(button, down);
    SDL_GameControllerUpdate();
    bool seen = false, consumed = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      // SDL may also report the same button as a raw joystick event, which does not count here.
      if (event.type != SDL_CONTROLLERBUTTONDOWN && event.type != SDL_CONTROLLERBUTTONUP) continue;
      seen = true;
      // handle_event stands first so that it runs for every event, even after one was not
      // consumed.
      consumed = menu_.handle_event(event) && consumed;
    }
    // Without this check a press that produced no event would count as consumed.
    EXPECT_TRUE(seen);
    return consumed;
  }
  DebugMenu menu_{DebugConfig{}};
  std::vector<std::unique_ptr<sdl_pads::VirtualPad>> pads_;
  std::vector<SDL_GameController*> controllers_;
};

TEST_F(DebugMenuPads, BackAndStartToggleOncePerChordOnEachController) {
  sdl_pads::VirtualPad& one = plug("pad one");
  sdl_pads::VirtualPad& two = plug("pad two");
  using B = SDL_GameControllerButton;
  const B back = SDL_CONTROLLER_BUTTON_BACK, start = SDL_CONTROLLER_BUTTON_START;

  EXPECT_FALSE(press(one, start, true)) << "a lone Start reaches the game";
  EXPECT_FALSE(press(one, start, false));
  EXPECT_FALSE(menu_.open);

  EXPECT_FALSE(press(one, back, true));
  // Back alone went to the game; the button that completes the chord is consumed and toggles the
  // menu.
  EXPECT_TRUE(press(one, start, true));
  EXPECT_TRUE(menu_.open);
  // Releasing one and pressing it again while the other is held does not
  // toggle again; the releases that end the chord are swallowed.
  EXPECT_TRUE(press(one, start, false));
  EXPECT_TRUE(press(one, start, true));
  EXPECT_TRUE(menu_.open);
  // The second controller has its own chord.
  EXPECT_FALSE(press(two, start, true));
  // Here Back comes second, so the order of the two buttons does not matter. The menu closes
  // although the first controller still holds its own chord.
  EXPECT_TRUE(press(two, back, true));
  EXPECT_FALSE(menu_.open);
  // The first controller's releases are swallowed even though the second has closed the menu in
  // the meantime.
  EXPECT_TRUE(press(one, back, false));
  EXPECT_TRUE(press(one, start, false));
  EXPECT_FALSE(press(one, start, true)) << "after both were released a new chord may start";
  EXPECT_TRUE(press(one, back, true));
  EXPECT_TRUE(menu_.open);

  // The shoulders step twenty values while open.
  RowState s;
  menu_.add_action(row_of("x", s));
  EXPECT_TRUE(press(two, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true));
  EXPECT_EQ(menu_.values[0], 3u);
  EXPECT_FALSE(press(two, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false));

  // A removed controller's chord is forgotten.
  EXPECT_EQ(menu_.chords.size(), 2u);
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  // For a removal, SDL puts the instance id in which, the same id the chords are kept under. This
  // controller still holds Back and Start, so its entry has to go without any release events.
  removed.cdevice.which = two.id();
  EXPECT_FALSE(menu_.handle_event(removed));
  EXPECT_EQ(menu_.chords.count(two.id()), 0u);
}

}  // namespace
