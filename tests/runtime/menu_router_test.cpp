/*
 * Feeds a MenuRouter one hand-written input frame at a time and checks what it calls, what it
 * leaves open and whether it reports quit. Rig ties the router to real records, a message window,
 * a status screen and an interpreter, and its hooks append to one log, so the order of calls can
 * be compared as text. A table covers single frames from a prepared state; the tests after it
 * follow cooldowns, repeats, pickups and file requests over several frames or calls. State has to
 * be prepared before on_frame runs, and take_log empties the log between checks.
 */
#include "runtime/menu_router.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "assets/console_rand.h"
#include "events/event_vm.h"
#include "fixtures/event_script.h"
#include "fixtures/expect.h"
#include "menus/item_operations.h"

namespace {

using fixtures::EventScript;
using orvek::InputFrame;
using orvek::MenuInput;
namespace action = orvek::input_action;

// The enumerator's integer value is the index, so the list has to keep the order of MenuInput; a
// value past the seventh name would read outside the array.
const char* key_name(MenuInput input) {
  static const char* const names[] = {"Inventory", "Cancel", "Confirm", "Up", "Down", "Left", "Right"};
  return names[static_cast<int>(input)];
}

// A frame from "P:pressed,... H:held,... R:repeat,..." (action names).
InputFrame frame_of(const std::string& text) {
  InputFrame frame;
  std::istringstream parts(text);
  // Extraction splits at white space, so an empty text runs the loop zero times and gives a frame
  // with nothing set. "P:down H:right,down" makes two parts, one for each byte array.
  for (std::string part; parts >> part;) {
    // The first letter picks the array: P for pressed, H for held, and whatever else for repeat,
    // so a mistyped letter silently counts as a repeat.
    auto& bytes = part[0] == 'P' ? frame.pressed : part[0] == 'H' ? frame.held : frame.repeat;
    // Two characters are dropped, the letter and the colon, before the rest is split at commas.
    std::istringstream names(part.substr(2));
    for (std::string name; std::getline(names, name, ',');) {
      const auto* it = std::find(orvek::input_action_names.begin(), orvek::input_action_names.end(), name);
      EXPECT_NE(it, orvek::input_action_names.end()) << name;
      // A name's position in input_action_names is also its index in the frame's arrays, which is
      // the numbering that action::left stands for further down.
      bytes[it - orvek::input_action_names.begin()] = 1;
    }
  }
  return frame;
}

// Item rules for the router's item use: the item is never usable, or usable
// and refused with a message.
struct RefusingItems final : orvek::ItemOperations {
  bool usable = false;
  // Travels to the router as the second member of UseResult. In the refused-use test 9 ends up as
  // the screen's message number, while 0 leaves that number at -1, meaning none is shown.
  std::uint32_t refusal_message = 0;
  orvek::PickupResult item_pickup(orvek::ItemWork&, std::uint32_t, std::uint32_t&, std::uint32_t, std::uint32_t,
                                  std::uint32_t, std::int32_t, bool) override {
    return {};
  }
  orvek::UseResult ItemUse(orvek::ItemWork&, std::uint32_t, const std::array<std::uint32_t, 4>*, std::uint32_t,
                           std::uint32_t, std::uint32_t) override {
    return {0, refusal_message, 0, 0, 0};
  }
  bool item_usable(const orvek::ItemWork&, std::uint32_t) override { return usable; }
  std::int32_t file_for_room_item(std::uint32_t, std::uint32_t, std::uint32_t) override { return 12; }
  // This override and the empty ones after it leave ItemWork untouched, so a change a test sees in
  // the game records did not come about through them.
  void item_remove(orvek::ItemWork&, std::uint32_t) override {}
  void item_select(orvek::ItemWork&, std::uint32_t) override {}
  void item_set_count(orvek::ItemWork&, std::uint32_t, std::uint32_t) override {}
  void item_change_code(orvek::ItemWork&, std::uint32_t, std::uint32_t) override {}
  void item_script_gift(orvek::ItemWork&, std::uint32_t, std::uint32_t, std::uint32_t) override {}
  void item_script_add(orvek::ItemWork&, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {}
  void item_move_to_box(orvek::ItemWork&, std::uint32_t, std::uint32_t) override {}
  void ExtraGameItemInit(orvek::ItemWork&, std::uint32_t, std::uint32_t, bool) override {}
  std::int32_t item_box_exchange_entry(orvek::ItemWork&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                       std::int32_t, std::int32_t&, std::int32_t) override {
    return 0;
  }
  std::uint32_t item_attributes(std::uint32_t) override { return 0; }
};

// The host's records, a real interpreter over a room whose event 0 shows
// message 0 ("HELLO"), and a router whose hooks record what they are asked.
struct Rig {
  // The order of these members matters. The router is built from game, screen and window, which
  // must exist by then, and since members are destroyed in reverse, the router and the interpreter
  // go before the records they were given.
  orvek::ItemWork game;
  orvek::MessageWindow window;
  orvek::StatusScreen screen;
  RefusingItems items;
  std::unique_ptr<orvek::EventVm> vm;
  orvek::MenuRouter router{game, screen, window};
  std::vector<std::string> log;
  // The four switches are read when a hook is called, not when it is bound, so a test can flip
  // them after the Rig is built.
  bool door = false;
  bool movie = false;
  bool hook_takes_frame = false;
  bool intercepting = false;

  Rig() {
    fixtures::EventRoomDesc desc;
    desc.program.start.yield();
    desc.program.main.yield();
    desc.program.events = {EventScript().message(0, 0, 0).end()};
    desc.messages = {fixtures::text_message("HELLO")};
    // Seeding with a fixed number before the interpreter exists makes whatever draws from this
    // generator repeat from run to run.
    orvek::console_srand(1);
    vm = std::make_unique<orvek::EventVm>(fixtures::event_room(desc), &game, &window);
    vm->item_operations = &items;
    router.enter_room(vm.get());
    // The hooks capture this, so a Rig must stay where it was built; the tests hold it as a local
    // and do not move it.
    router.play_sound = [this](std::uint32_t n) { log.push_back("sound " + std::to_string(n)); };
    // The key is logged before the hook answers, so "key Inventory" in a log means the key was
    // dispatched, even if nothing came of it. An empty log means it was dropped earlier. Returning
    // true ends the key's handling here.
    router.intercept = [this](MenuInput input) {
      log.push_back(std::string("key ") + key_name(input));
      return intercepting;
    };
    router.frame_hook = [this](const InputFrame&) { return hook_takes_frame; };
    router.examine = [this] { log.push_back("examine"); };
    router.door_confirm = [this] { log.push_back("door confirm"); };
    router.door_running = [this] { return door; };
    router.movie_playing = [this] { return movie; };
    router.movie_cancel = [this] { log.push_back("movie cancel"); };
    // Stands in for the texts of the screen's own window, whatever message number is asked for.
    screen.message_source = [](std::uint32_t) { return fixtures::text_message("NO"); };
  }

  // Returns a reference into the interpreter's flags, so tests set bits in place. In the table
  // below 0x4 of this word marks a running event and 0x40000 locks the menus.
  std::uint32_t& st_flg() { return vm->flags.word0(orvek::kStFlg); }
  // The table uses 0x4 of this word for a reduced pad, and state() reads 0x10000000 as the request
  // to skip a scene.
  std::uint32_t& cb_flg() { return vm->flags.word0(orvek::kCbFlg); }

  // The room's event shows its message; `ended`: the window has revealed it
  // all, a glyph a step, and reached its end.
  void show_message(bool ended) {
    // The event is started first, then the flags are latched, then one tick runs it far enough to
    // open the window.
    vm->start_task(0, 0);
    vm->latch_frame_flags();
    vm->tick();
    // Both bits of 0x5000 must be set, hence the comparison with the whole mask. "HELLO" needs
    // five glyph steps, so 16 leaves room and still bounds the loop: a window that does not finish
    // fails the assertion instead of hanging. With ended false no step is made and the text is
    // still being revealed.
    for (int step = 0; ended && step < 16 && (window.window_flags & 0x5000u) != 0x5000u; ++step) window.step();
    if (ended) {
      // A failed ASSERT returns from this helper alone; the calling test goes on with its own
      // checks.
      ASSERT_EQ(window.window_flags & 0x5000u, 0x5000u);
    }
  }

  // Joins the entries with commas and clears them, so the next call reports what has happened
  // since this one.
  std::string take_log() {
    std::string text;
    for (const std::string& entry : log) text += (text.empty() ? "" : ", ") + entry;
    log.clear();
    return text;
  }

  // What is open and pending, "-" for nothing.
  std::string state() const {
    // The parts come out in a fixed order, which the expected strings rely on. A cooldown is
    // written with its value while above zero and vanishes from the text at zero.
    std::string text;
    auto add = [&](bool on, const std::string& what) {
      if (on) text += (text.empty() ? "" : " ") + what;
    };
    add(screen.open, "screen");
    add(window.open, "message");
    add(router.inventory_pending, "pending");
    add(router.cooldown > 0, "cooldown=" + std::to_string(router.cooldown));
    add(vm->flags.word0(orvek::kCbFlg) & 0x10000000, "skip");
    return text.empty() ? "-" : text;
  }
};

TEST(MenuRouter, RoutesOneFrame) {
  enum Screen { closed, grid, requested_item, item_view };
  enum Message { no_message, revealing, ended };
  struct Case {
    const char* what;
    Screen screen;
    Message message;
    const char* frame;
    bool quit;
    const char* calls;  // keys dispatched and hooks called, in order
    const char* state;
    // Runs after the screen and message are prepared, so it can change what they set. Rows that
    // omit it get an empty function, which the loop skips.
    std::function<void(Rig&)> setup = nullptr;
  };
  auto door = [](Rig& r) { r.door = true; };
  auto movie = [](Rig& r) { r.movie = true; };
  auto event = [](Rig& r) { r.st_flg() |= 0x4; };
  // Quit is withheld when a cancel in the same frame has something to act on: "P:cancel,quit"
  // gives false with the grid open and true with everything closed. Keys go out in the router's
  // order, not that of the text: "P:down,right R:up,left" logs Up, Down, Left, Right, which also
  // shows presses and repeats dispatched alike.
  const Case cases[] = {
      {"an empty frame", closed, no_message, "", false, "", "-"},
      {"inventory opens the status screen", closed, no_message, "P:inventory", false, "key Inventory, sound 3", "screen"},
      {"inventory starts its close (shown until the panels are out)", grid, no_message, "P:inventory", false,
       "key Inventory, sound 0", "screen"},
      {"cancel goes to the open screen, quit is not reported", grid, no_message, "P:cancel,quit", false,
       "key Cancel, sound 0", "screen"},
      {"cancel with everything closed does nothing", closed, no_message, "P:cancel", false, "", "-"},
      {"quit with everything closed", closed, no_message, "P:cancel,quit", true, "", "-"},
      {"confirm with nothing open examines", closed, no_message, "P:confirm", false, "key Confirm, examine", "-"},
      {"confirm while aiming is no examine", closed, no_message, "P:confirm H:aim", false, "", "-"},
      {"confirm while aiming during an event is routed", closed, no_message, "P:confirm H:aim", false,
       "key Confirm, examine", "-", event},
      {"confirm while the pad is reduced", closed, no_message, "P:confirm", false, "key Confirm", "-",
       [](Rig& r) { r.cb_flg() |= 0x4; }},
      {"inventory under a scene lock", closed, no_message, "P:inventory", false, "key Inventory", "-",
       [](Rig& r) { r.vm->flags.word0(orvek::kPlayerFlg) |= 0x2; }},
      {"no scene lock while the pad is reduced", closed, no_message, "P:inventory", false, "key Inventory, sound 3",
       "screen", [](Rig& r) { r.vm->flags.word0(orvek::kPlayerFlg) |= 0x4, r.cb_flg() |= 0x4; }},
      {"inventory during an event, no cooldown", closed, no_message, "P:inventory", false, "key Inventory", "-", event},
      {"inventory during an event's cooldown waits", closed, no_message, "P:inventory", false, "key Inventory",
       "pending cooldown=29", [](Rig& r) { r.st_flg() |= 0x4, r.router.cooldown = 30; }},
      {"locked menus ignore everything, even quit", grid, no_message, "P:inventory,quit,cancel", false, "", "screen",
       [](Rig& r) { r.st_flg() |= 0x40000; }},
      {"the frame hook takes the frame", closed, no_message, "P:inventory", false, "", "-",
       [](Rig& r) { r.hook_takes_frame = true; }},
      {"the frame hook takes quit", closed, no_message, "P:quit,cancel", true, "", "-",
       [](Rig& r) { r.hook_takes_frame = true; }},
      {"an intercepted key goes nowhere", closed, no_message, "P:inventory", false, "key Inventory", "-",
       [](Rig& r) { r.intercepting = true; }},
      // The door sequence.
      {"door: inventory, cancel and directions do nothing", closed, no_message, "P:inventory,cancel,down", false, "",
       "-", door},
      {"door: confirm asks to skip", closed, no_message, "P:confirm", false, "door confirm", "-", door},
      {"door: quit still quits", closed, no_message, "P:quit", true, "", "-", door},
      {"door: pending inventory and cooldown are dropped", closed, no_message, "", false, "", "-",
       [](Rig& r) { r.door = true, r.router.inventory_pending = 1, r.router.cooldown = 20; }},
      // A movie.
      {"movie: confirm cancels", closed, no_message, "P:confirm", false, "movie cancel", "-", movie},
      {"movie: skip cancels", closed, no_message, "P:skip", false, "movie cancel", "-", movie},
      {"movie: cancel cancels and quit is swallowed", closed, no_message, "P:cancel,quit", false, "movie cancel", "-",
       movie},
      {"movie: up and inventory do nothing", closed, no_message, "P:up,inventory", false, "", "-", movie},
      {"movie: quit alone quits", closed, no_message, "P:quit", true, "", "-", movie},
      // The event's message window.
      {"message: confirm while revealing asks for the next page", closed, revealing, "P:confirm", false, "key Confirm",
       "message"},
      {"message: confirm on ended text closes it", closed, ended, "P:confirm", false, "key Confirm",
       "cooldown=60"},
      {"message: cancel on ended text closes it", closed, ended, "P:cancel,quit", false, "key Cancel", "cooldown=60"},
      {"message: cancel while revealing does nothing", closed, revealing, "P:cancel", false, "key Cancel", "message"},
      {"message: up is dropped", closed, ended, "P:up", false, "key Up", "message"},
      {"message: inventory is dropped", closed, ended, "P:inventory", false, "key Inventory", "message"},
      {"message over the open screen: keys go to the screen", grid, ended, "P:inventory", false,
       "key Inventory, sound 0", "screen message"},
      // The message's end ends the pickup, and with it the item view.
      {"message over a requested item: confirm closes both", requested_item, ended, "P:confirm", false,
       "key Confirm", "screen cooldown=60"},
      {"message over a requested item while input is blocked", requested_item, ended, "P:confirm", false,
       "key Confirm", "screen message", [](Rig& r) { r.screen.layout.flags = 0x40; }},
      {"a requested item without message takes no keys", requested_item, no_message, "P:inventory,cancel", false,
       "key Cancel, key Inventory", "screen"},
      // The item view and directions.
      {"item view: held directions turn the item, no keys", item_view, no_message, "P:down H:right,down R:left",
       false, "", "screen"},
      {"directions in the open screen", grid, no_message, "P:down,right R:up,left", false,
       "key Up, sound 0, key Down, key Left, sound 2, key Right, sound 2", "screen"},
      {"select asks for a skip", closed, no_message, "P:select", false, "", "skip",
       [](Rig& r) { r.cb_flg() |= 0x4; }},
      {"select without a skippable scene", closed, no_message, "P:select", false, "", "-"},
      // What sync carries over on an empty frame.
      {"an inventory request opens the screen", closed, no_message, "", false, "sound 3", "screen",
       [](Rig& r) { r.vm->status_request = 1; }},
      {"an inventory request waits for the event", closed, no_message, "", false, "", "-",
       [](Rig& r) { r.vm->status_request = 1, r.st_flg() |= 0x4; }},
      {"the screen's cue of its tick is played once", closed, no_message, "", false, "sound 4", "-",
       [](Rig& r) { r.screen.cue = 4; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new Rig for each row keeps flags, cooldown and open windows from leaking into the next
    // one.
    Rig rig;
    if (c.message != no_message) rig.show_message(c.message == ended);
    if (c.screen != closed) rig.screen.open = rig.screen.animated = 1;  // open and settled
    // Screen and interpreter must name the same item. A shown item whose script_item has gone back
    // to 0 is taken as a finished pickup, and its view would be closed.
    if (c.screen == requested_item) rig.screen.shown_item = rig.vm->script_item = 5;
    if (c.screen == item_view) rig.screen.examining = 1;
    if (c.setup) c.setup(rig);
    // Drops whatever the preparation logged, so the calls column covers on_frame alone.
    rig.log.clear();
    EXPECT_EQ(rig.router.on_frame(frame_of(c.frame)), c.quit);
    EXPECT_EQ(rig.take_log(), c.calls);
    EXPECT_EQ(rig.state(), c.state);
    // The router takes the screen's cue and resets it to -1; a cue left standing would sound again
    // on the next frame.
    EXPECT_EQ(rig.screen.cue, -1);
  }
}

TEST(MenuRouter, ItemViewTurnsBy512PerTick) {
  Rig rig;
  rig.screen.open = 1;
  rig.screen.examining = 1;
  rig.screen.angles = {100, 200, 300};
  rig.router.on_frame(frame_of("H:right,up"));
  rig.router.on_frame(frame_of("H:right,down,up"));
  // Right is held in both frames, so the second angle gains 2 * 512: 200 becomes 1224. Up turns
  // the first angle once, from 100 to 612; in the second frame down and up cancel out. The third
  // angle has no key here.
  EXPECT_EQ(rig.screen.angles, (std::array<std::int32_t, 3>{612, 1224, 300}));
  // A message of the screen's own: the directions are menu keys again.
  rig.screen.message_source = [](std::uint32_t) { return fixtures::text_message("A"); };
  rig.screen.show_message(1);
  rig.router.on_frame(frame_of("P:left H:left"));
  EXPECT_EQ(rig.take_log(), "key Left");
  // Left was held as well as pressed, so an unchanged angle shows that the open message stops the
  // turning.
  EXPECT_EQ(rig.screen.angles[1], 1224);
}

TEST(MenuRouter, InventoryPressedInTheCooldownOpensWhenTheEventEnds) {
  Rig rig;
  rig.show_message(true);
  rig.st_flg() |= 0x4;  // the event goes on after its message
  rig.router.on_frame(frame_of("P:confirm"));
  ASSERT_EQ(rig.state(), "cooldown=60");
  // The frame that closes the message leaves the cooldown at its full 60, and each later frame
  // takes one off: ten empty frames give 50, the inventory frame 49, the empty one after it 48,
  // and the frame in which the screen opens 47.
  for (int tick = 0; tick < 10; ++tick) rig.router.on_frame(InputFrame{});
  rig.router.on_frame(frame_of("P:inventory"));
  EXPECT_EQ(rig.state(), "pending cooldown=49");
  rig.router.on_frame(InputFrame{});
  rig.st_flg() &= ~0x4u;  // the event ends
  rig.take_log();
  rig.router.on_frame(InputFrame{});
  // The frame itself is empty: the router dispatches the remembered press on its own once the
  // event's flag is clear, and the press is no longer pending afterwards.
  EXPECT_EQ(rig.take_log(), "key Inventory, sound 3");
  EXPECT_EQ(rig.state(), "screen cooldown=47");
  EXPECT_EQ(rig.vm->status_open, 1);
}

TEST(MenuRouter, InventoryPressedAfterTheCooldownIsLost) {
  Rig rig;
  rig.show_message(true);
  rig.st_flg() |= 0x4;
  rig.router.on_frame(frame_of("P:confirm"));
  // Sixty frames bring the cooldown from 60 to exactly 0, so the press that follows is not
  // remembered, although the event is still running.
  for (int tick = 0; tick < 60; ++tick) rig.router.on_frame(InputFrame{});
  rig.router.on_frame(frame_of("P:inventory"));
  EXPECT_EQ(rig.state(), "-");
  rig.st_flg() &= ~0x4u;
  rig.router.on_frame(InputFrame{});
  EXPECT_EQ(rig.state(), "-");

  // The pending press dies with the cooldown too.
  rig.router.cooldown = 2;
  rig.st_flg() |= 0x4;
  rig.router.on_frame(frame_of("P:inventory"));
  EXPECT_EQ(rig.state(), "pending cooldown=1");
  rig.router.on_frame(InputFrame{});
  EXPECT_EQ(rig.state(), "-");
}

TEST(MenuRouter, HeldDirectionsRepeatButOnlyPressesPageTheMessage) {
  Rig rig;
  rig.show_message(true);
  // Zeroed after the message is up, so the value checked at the end comes from the frames below.
  rig.window.move = 0;
  rig.take_log();
  for (int tick = 0; tick < 24; ++tick) {
    // Left is held in all 24 frames but dispatched three times: for the press at tick 0 and the
    // repeats at ticks 18 and 23. Holding alone sends no key, and the repeats do not page the
    // message further than the press did.
    InputFrame frame = frame_of("H:left");
    frame.pressed[action::left] = tick == 0;
    frame.repeat[action::left] = tick == 18 || tick == 23;
    rig.router.on_frame(frame);
  }
  EXPECT_EQ(rig.take_log(), "key Left, key Left, key Left");
  EXPECT_EQ(rig.window.move, -1);
}

TEST(MenuRouter, StatusScreenQueryIsBoundOnceAndFollowsTheScreen) {
  Rig rig;
  EXPECT_FALSE(rig.vm->pickup_message_blocked);
  rig.router.sync();
  ASSERT_TRUE(rig.vm->pickup_message_blocked);
  struct Case {
    std::uint8_t open;
    std::uint32_t layout_flags;
    bool blocked;
  };
  // Closed, or its layout still moving (busy or closing), the screen holds the dialogue back.
  const Case cases[] = {
      {0, 0, true},
      {1, 0, false},
      {1, orvek::kLayoutBusy, true},
      {1, orvek::kLayoutClosing, true},
      {1, orvek::kLayoutMoving, false},
  };
  // There is no sync between the cases, so the hook bound above has to read the screen anew at
  // each call rather than keep an answer from when it was bound.
  for (const Case& c : cases) {
    rig.screen.open = c.open;
    rig.screen.layout.flags = c.layout_flags;
    EXPECT_EQ(rig.vm->pickup_message_blocked(), c.blocked) << int(c.open) << " " << c.layout_flags;
  }
  // A hook bound already is kept.
  rig.vm->pickup_message_blocked = [] { return true; };
  // The last case left an open screen with a layout that does not block, for which the router's
  // own query answers false. The true below therefore proves that sync kept the test's hook.
  rig.screen.open = 1;
  rig.router.sync();
  EXPECT_TRUE(rig.vm->pickup_message_blocked());
}

TEST(MenuRouter, PickupShowsTheItemThenTheDialogue) {
  Rig rig;
  std::vector<std::uint32_t> texts;
  rig.vm->message_text = [&](std::uint32_t index, std::uint32_t) {
    texts.push_back(index);
    return fixtures::text_message("TAKE");
  };
  // The item number is read from values[8]; it reappears as script_item and as the item the screen
  // shows.
  rig.vm->values[8] = 7;
  rig.cb_flg() |= 0x10;  // a pickup of item 7, as the examine check asks for it
  rig.router.on_frame(InputFrame{});
  // The screen was closed, so the dialogue waits; the item is held up in the screen.
  EXPECT_EQ(rig.take_log(), "sound 3");
  EXPECT_EQ(rig.vm->script_item, 7u);
  EXPECT_EQ(rig.vm->pickup_message, 1);
  EXPECT_EQ(rig.screen.shown_item, 7);
  EXPECT_EQ(rig.screen.open, 1);
  EXPECT_EQ(rig.vm->status_open, 1);
  // The open, settled screen lets the dialogue start at the interpreter's next tick.
  rig.vm->continue_pickup_message();
  EXPECT_EQ(rig.vm->pickup_message, 0);
  // The pickup ends: the item view closes, its panels sliding out while the
  // screen still shows.
  rig.vm->script_item = 0;
  rig.router.on_frame(InputFrame{});
  EXPECT_EQ(rig.screen.shown_item, 0);
  EXPECT_EQ(rig.screen.closing, 1);
  EXPECT_EQ(rig.screen.open, 1);
  // The interpreter's status_open follows the screen's open, not its closing, so the screen counts
  // as shown until the panels are out.
  EXPECT_EQ(rig.vm->status_open, 1);
}

TEST(MenuRouter, BadPickupDataIsReportedOnceAndTheRunGoesOn) {
  Rig rig;
  rig.vm->message_text = [](std::uint32_t, std::uint32_t) { return fixtures::text_message("X"); };
  // 200 lies outside the item table. The error must end up in blocked_commands instead of being
  // thrown out of on_frame, and the second frame must not add it again.
  rig.vm->values[8] = 200;
  rig.cb_flg() |= 0x10;
  EXPECT_EQ(fixtures::error_of([&] {
              rig.router.on_frame(InputFrame{});
              rig.router.on_frame(InputFrame{});
            }),
            "(no error)");
  EXPECT_EQ(rig.vm->blocked_commands, (std::vector<std::string>{"script pickup item outside original table"}));
}

TEST(MenuRouter, FileRequestOpensTheScreenUntilItCloses) {
  Rig rig;
  rig.vm->pending_message = 12;
  // The value combines 0x20000, 0x800 and 0x10. Once the file has been closed, 0x20000 and 0x10
  // are gone and 0x800 remains, so the router clears just the bits of the request.
  rig.cb_flg() |= 0x20810;
  rig.router.on_frame(InputFrame{});
  EXPECT_EQ(rig.take_log(), "sound 3");
  EXPECT_EQ(rig.screen.open, 1);
  EXPECT_EQ(rig.screen.file, 12);
  // Files are recorded as one bit per number, so file 12 sets 1 << 12, or 0x1000.
  EXPECT_EQ(rig.game.file_flags(), 1u << 12);
  EXPECT_EQ(rig.router.file_shown, 1);
  rig.router.on_frame(InputFrame{});
  // The request is still set in this second frame; file_shown marks it as already served, so the
  // screen is not opened with its sound again.
  EXPECT_EQ(rig.take_log(), "");
  for (int frame = 0; frame < 16; ++frame) rig.router.on_frame(InputFrame{});  // the panels settle
  rig.router.on_frame(frame_of("P:inventory"));  // the player closes it
  // Nothing but on_frame moves the panels here. The bound of 40 turns a screen that stays open
  // into failed checks rather than an endless loop, and one more frame after it lets the router
  // finish the request.
  for (int frame = 0; frame < 40 && rig.screen.open; ++frame) rig.router.on_frame(InputFrame{});
  rig.router.on_frame(InputFrame{});
  EXPECT_EQ(rig.vm->pending_message, -1);
  EXPECT_EQ(rig.cb_flg(), 0x800u);
  EXPECT_EQ(rig.router.file_shown, 0);
  EXPECT_EQ(rig.vm->status_open, 0);
}

TEST(MenuRouter, RefusedItemUseKeepsTheScreenOpenWithTheMessage) {
  struct Case {
    bool usable;
    std::uint32_t message;
    std::int32_t message_shown;
  };
  // The rows are an item that cannot be used, one refused without a message, and one refused with
  // message 9. The sound and the open screen are the same in all three; what differs is the
  // message shown.
  for (const Case& c : {Case{false, 0, -1}, Case{true, 0, -1}, Case{true, 9, 9}}) {
    Rig rig;
    rig.items.usable = c.usable;
    rig.items.refusal_message = c.message;
    // The item code sits in the upper 16 bits of the cell. The cursor below points at the same
    // cell, and use_item carries the same code.
    rig.game.itm[3] = 21u << 16;  // cell 3 of bank 0 holds item 21
    rig.screen.open = 1;
    rig.screen.cursor = 3;
    rig.screen.use_item = 21;  // chosen for use in this key's handling
    rig.router.dispatch(MenuInput::Confirm, false);
    // The request is cleared even when the use is refused; left set, it could be acted on again at
    // a later key.
    EXPECT_EQ(rig.screen.use_item, 0);
    EXPECT_EQ(rig.screen.open, 1);
    EXPECT_EQ(rig.screen.window.message_no, c.message_shown);
    EXPECT_EQ(rig.take_log(), "key Confirm, sound 1");
  }
}

TEST(MenuRouter, WithoutAnInterpreterKeysGoNowhere) {
  Rig rig;
  // Without an interpreter the keys still reach the intercept hook and are logged, but no examine,
  // sound or screen follows, while quit is still reported.
  rig.router.enter_room(nullptr);
  rig.router.cooldown = 5;
  EXPECT_FALSE(rig.router.on_frame(frame_of("P:inventory,confirm,down")));
  EXPECT_EQ(rig.take_log(), "key Inventory, key Confirm, key Down");
  EXPECT_EQ(rig.screen.open, 0);
  EXPECT_TRUE(rig.router.on_frame(frame_of("P:quit")));

  // Leftovers of a previous room, set by hand. Entering a room has to reset them together with the
  // cooldown, or an old key press or file request would carry over into the new room.
  rig.router.inventory_pending = 1;
  rig.router.file_shown = 1;
  rig.router.enter_room(rig.vm.get());
  EXPECT_EQ(rig.router.cooldown, 0);
  EXPECT_EQ(rig.router.inventory_pending, 0);
  EXPECT_EQ(rig.router.file_shown, 0);
}

}  // namespace
