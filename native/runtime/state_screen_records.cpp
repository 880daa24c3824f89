// The state document's records of the screens a player or a script acts on:
// the title and its lobby, the ranking, the typewriter, the control run, the
// Player AI, the stairs action, the item exchange, the computer terminal, the
// map screen and the screen fade.
#include "events/screen_fade.h"
#include "menus/typewriter_screen.h"
#include "runtime/host.h"
#include "runtime/state_records.h"

namespace orvek {

namespace {

// Writes the title, lobby, ranking, typewriter, control run, Player AI, stairs, item exchange,
// terminal, map and fade records from their live state. Some writers produce a whole JSON value,
// while the title, typewriter and trade keys join an object that is already open. Parts the host
// may lack, such as the main menu, the interpreter, the terminal and the checkpoint, are tested
// first and replaced by nothing, null, false, 0 or -1. The fade values come from screen_fade(),
// not from the host.
constexpr std::int32_t kStateMapNone = 11;
constexpr std::int32_t kStateMapPartition = 5;
constexpr std::uint32_t kStateMapFlagBank = 9;

// The name of entry number 0..4; the empty text for any other number.
const char* state_screen_entry_name(std::int32_t number) {
  static constexpr const char* kNames[] = {"LOAD GAME", "NEW GAME", "OPTION", "EXTRA GAME", "QUIT"};
  return number >= 0 && number <= 4 ? kNames[number] : "";
}

// The name shown at menu position p: 3 has none, 4 is always QUIT, 0..2 name
// the entry the table holds there.
const char* state_screen_position_name(const TitleMenu& menu, std::int32_t p) {
  if (p == 4) return "QUIT";
  // Two steps lead to the name: the position selects an entry number in the menu's table, and that
  // number selects the text. If item_ids[1] holds 2, position 1 reads "OPTION"; a number outside
  // 0..4 gives the empty text.
  if (p >= 0 && p <= 2) return state_screen_entry_name(menu.item_ids[static_cast<std::size_t>(p)]);
  return "";
}

// The option screen is tested first, so it reads "settings" whatever the title mode is. Otherwise
// the mode decides: 9 gives "game_mode", 17 "fade_out", and the modes 11 to 16 between them
// "other".
const char* state_screen_title_stage(const TitleMenu& menu) {
  if (menu.screen == kOptionScreen) return "settings";
  const std::int32_t m = menu.title_mode;
  if (m >= 0 && m <= 4) return "fade_in";
  if (m >= 5 && m <= 7) return "press_start";
  if (m >= 8 && m <= 10) return "game_mode";
  if (m == 17) return "fade_out";
  return "other";
}

// Reads word 0 of the bank. The fallback stands in for it when there is no interpreter, so callers
// can use the result without testing for one.
std::uint32_t state_screen_word(const EventVm* vm, std::uint32_t bank, std::uint32_t fallback = 0) {
  return vm ? vm->flags.word(bank, 0) : fallback;
}

}  // namespace

// Returns the empty string without a main menu or once the game is running, so the document then
// has none of these keys.
std::string title_state_fields(const Host& host) {
  std::string out;
  if (!host.main_menu || host.main_menu->game_running()) return out;
  const TitleMenu& menu = *host.main_menu;
  JsonWriter w(out, JsonStyle::spaced);
  w.key("title_stage").str(state_screen_title_stage(menu));
  w.key("title_entry").str(state_screen_position_name(menu, menu.title_cursor));
  w.key("title_entries").begin_array();
  // The last cursor position is included: a maximum of 4 writes five strings, the one at position
  // 3 empty, so an index in the array equals the cursor value.
  for (std::int32_t p = 0; p <= menu.max_cursor; ++p) w.str(state_screen_position_name(menu, p));
  w.end_array();
  // The callback may be unset, and calling an empty std::function would throw; that case reads as
  // false.
  w.key("title_load_available").b(menu.load_available ? menu.load_available() : false);
  return out;
}

void write_ranking(JsonWriter& w, const Host& host) {
  // The game clear's record under its console names: the game mode it
  // scores, its step, the rank and the score.
  const SystemSaveState& r = host.system_save_flow;
  w.begin_object(JsonStyle::spaced);
  w.key("active").b(r.active).key("typ_md0").u(static_cast<std::uint32_t>(r.game_mode));
  w.key("mode_01").u(static_cast<std::uint32_t>(r.step));
  w.key("ranking").i(r.rank).key("allscore").i(r.score).key("game_time").u(host.item_work.game_time);
  // The flag word comes from bank 16 of the interpreter, or from the host's own system word when
  // there is none.
  w.key("ssd_flg").u(state_screen_word(host.event_vm.get(), 16, host.system_word)).end_object();
}

void write_typewriter(JsonWriter& w, const Host& host) {
  const TypewriterState& t = host.typewriter;
  w.begin_object(JsonStyle::spaced);
  // The message number is asked for only while the typewriter is active; otherwise it is written
  // as 0.
  w.key("active").b(t.active).key("phase").i(t.phase).key("message").u(t.active ? typewriter_message_no(t) : 0);
  w.key("save_count").i(static_cast<std::int32_t>(host.item_work.save_count));
  w.key("checkpoint_save_count")
      .i(host.checkpoint_snapshot ? static_cast<std::int32_t>(host.checkpoint_snapshot->savefile.save_count) : -1);
  // Adds the detailed keys inside this object; with the screen closed the string is empty and the
  // object ends after the counts.
  w.fields(typewriter_state_fields(host));
  w.end_object();
}

std::string typewriter_state_fields(const Host& host) {
  std::string out;
  const TypewriterState& t = host.typewriter;
  if (!t.active) return out;
  static constexpr const char* kPhases[] = {"files",   "confirm", "no_save", "io",          "typing",
                                            "success", "error",   "exit",    "special_save"};
  std::string text;
  const std::uint32_t message = typewriter_message_no(t);
  // Message 0 means no text. The test for menu resources covers both sources, so without them even
  // a text from typewriter_phase_text is left out.
  if (message != 0 && host.menu_resources) {
    GameMessage codes = typewriter_phase_text(message);
    // The resources are asked only when the phase has no text of its own, so the phase's text wins
    // when both exist.
    if (codes.empty()) codes = host.menu_resources->message(message);
    text = message_text(codes);
  }
  JsonWriter w(out, JsonStyle::spaced);
  w.key("mode").str(t.mode == kTypewriterLoadMode ? "load" : "save");
  // The range must match the nine names above: phase 4 gives "typing", and a phase below 0 or
  // above 8 gives the empty text. A new phase needs both its name and a higher limit here.
  w.key("phase_name").str(t.phase >= 0 && t.phase <= 8 ? kPhases[t.phase] : "");
  w.key("text").str(text).key("cursor").u(static_cast<std::uint32_t>(t.cursor));
  w.key("selection").u(static_cast<std::uint32_t>(t.choice));
  w.key("used_slots").begin_array();
  for (const SaveSlotSummary& s : t.slots)
    if (s.present || s.damaged) w.u(s.slot);
  w.end_array();
  // With three slots, cursors 0 to 2 write the `slot` object; a negative cursor or one past the
  // end leaves the key out.
  if (t.cursor >= 0 && static_cast<std::size_t>(t.cursor) < t.slots.size()) {
    const SaveSlotSummary& s = t.slots[static_cast<std::size_t>(t.cursor)];
    w.key("slot").begin_object(JsonStyle::spaced);
    w.key("n").u(s.slot).key("exists").b(s.present).key("damaged").b(s.damaged);
    w.key("save_room").u(s.save_room).key("play_time").u(s.play_time).end_object();
  }
  return out;
}

void write_control(JsonWriter& w, const Host& host) {
  const ControlState& c = host.control;
  w.begin_object(JsonStyle::spaced);
  w.key("steer").b(c.route.active).key("result").str(c.route.status);
  w.key("waypoints_left").u(c.route.queue.size()).key("pending").u(c.deferred.size()).key("held").b(c.held);
  // Automatic running is tested first, so it reads "auto" even when the plain run switch is on as
  // well.
  w.key("run").str(c.run_auto ? "auto" : c.run_on ? "on" : "off").key("auto_dist").f(c.auto_distance);
  w.key("tick").u(c.current_tick).key("heartbeat").u(c.heartbeat).end_object();
}

void write_player_ai(JsonWriter& w, const Host& host) {
  w.begin_object(JsonStyle::spaced);
  // The switch and the engaged state are read from separate records and neither is derived from
  // the other, so a reader should look at both.
  w.key("on").b(host.switches.player_ai).key("engaged").b(host.ai_output.engaged);
  w.key("decision").str(host.ai_decision.text).key("target").i(host.ai_decision.target).end_object();
}

void write_stairs_summary(JsonWriter& w, const Host& host) {
  const EnvActionState& s = host.env_action;
  w.begin_object(JsonStyle::spaced);
  // The key names differ from the fields: `mode2` holds the step and `mode3` the mtn_rev value.
  // Here `active` is a number, while the full record writes it as a boolean.
  w.key("active").i(s.active).key("mode0").i(s.mode).key("mode2").i(s.step).key("mode3").i(s.mtn_rev);
  w.end_object();
}

void write_stairs(JsonWriter& w, const Host& host) {
  const EnvActionState& s = host.env_action;
  // Both values must be 0 for null: an inactive action still at step 2 writes the full record,
  // with `active` false.
  if (s.active == 0 && s.step == 0) {
    w.null();
    return;
  }
  w.begin_object(JsonStyle::compact);
  w.key("active").b(s.active != 0).key("mode0").i(s.mode).key("mode2").i(s.step).key("mode3").i(s.mtn_rev);
  w.key("motion").u(static_cast<std::uint32_t>(s.mtn_no)).key("frame").i(s.frm_no).key("floor").i(s.floor);
  w.key("ay").i(s.angle_y).key("status").u(s.status).key("flg").u(s.flg).key("flg2").u(s.status_flags);
  // The entry index here and `unsupported` below come from the host itself, not from the action's
  // state.
  w.key("st_flg").u(s.stflg).key("etc_idx").i(host.current_env_entry).key("area_type").u(s.area.type);
  w.key("area_valid").i(s.one).key("unsupported").u(host.env_sound_failure).end_object();
}

void write_lobby(JsonWriter& w, const Host& host) {
  const TitleMenu* m = host.main_menu.get();
  w.begin_object(JsonStyle::spaced);
  // Each key is written even without a main menu, as false, 0 or empty text, so the record keeps
  // its shape.
  w.key("open").b(m && m->screen == kLobbyScreen).key("busy").b(m && m->busy);
  w.key("editing").b(m && m->editing).key("cursor").u(static_cast<std::uint32_t>(m ? m->cursor : 0));
  w.key("address").str(m ? m->address : std::string()).key("status").str(m ? m->status : std::string());
  w.end_object();
}

void write_trade_keys(JsonWriter& w, const Host& host) {
  const ItemExchangeScreen& t = host.exchange_screen;
  // No object is opened here; the keys go into whichever object the caller has open.
  w.key("trade_open").b(t.trade_open).key("trade_actions").b(t.trade_actions);
  w.key("trade_selecting").b(t.trade_selecting).key("trade_pane").u(t.trade_pane);
  w.key("trade_cells").begin_array().u(t.trade_cells[0]).u(t.trade_cells[1]).end_array();
  w.key("trade_note").str(t.trade_note);
}

void write_computer(JsonWriter& w, const Host& host) {
  const ComputerTerminal* t = host.terminal.get();
  // The terminal's output is tested as well because it is dereferenced right after; lacking either
  // one gives null.
  if (!t || !t->output) {
    w.null();
    return;
  }
  const TerminalOutput& o = *t->output;
  w.begin_object(JsonStyle::spaced);
  w.key("active").b(t->active).key("monitor").u(static_cast<std::uint32_t>(t->monitor));
  w.key("number").u(o.com_num).key("md0").u(o.md0).key("md1").u(o.md1).key("flg").u(o.flg);
  w.key("txflg").u(o.txflg).key("lcflg").u(o.lcflg).key("draws").u(o.draw_count);
  w.key("draw_overflow").u(o.draw_overflow).key("unknown_opcodes").u(o.unknown_opcodes);
  w.key("character_gaps").u(static_cast<std::uint32_t>(t->character_gaps));
  w.key("message_gaps").u(static_cast<std::uint32_t>(t->message_gaps));
  // -1 marks a character that is not shown, so that 0 can still be reported as a character number.
  // The message below follows the same rule.
  w.key("character").i(o.view_on ? o.character : -1);
  w.key("message").i(o.message_on ? static_cast<std::int32_t>(o.message) : -1);
  w.key("cursor").begin_array(", ").i(o.cursor_column).i(o.cursor_row).end_array();
  w.key("key").begin_array(", ").i(o.key_column).i(o.key_row).end_array();
  w.key("words").begin_array(", ").str(t->words[0]).str(t->words[1]).end_array();
  w.key("text").begin_array(", ");
  for (const std::string& line : t->lines) w.str(line);
  w.end_array().end_object();
}

void write_map(JsonWriter& w, const Host& host) {
  const MapScreenState& m = host.map_screen;
  const EventVm* vm = host.event_vm.get();
  w.begin_object(JsonStyle::spaced);
  w.key("active").b(host.map_open).key("status").i(m.status).key("mode").i(m.mode);
  w.key("no_map").b(m.status == kStateMapNone).key("draws").u(m.draw_list.size());
  // The partition is a constant and does not depend on the map's state; `tags` lists the ids of
  // the room points in their stored order.
  w.key("partition").i(kStateMapPartition).key("tags").begin_array();
  for (const MapRoomPoint& point : m.room_points) w.i(point.id);
  w.end_array().key("requested_files").begin_array();
  for (const std::uint32_t file : m.requested_files) w.u(file);
  w.end_array().key("item_flags").begin_object(JsonStyle::spaced);
  for (const std::uint8_t flag : kMapItemFlags)
    w.key(std::to_string(flag)).b(vm && vm->test_flag(kStateMapFlagBank, flag));
  w.end_object().key("initialized").b(host.map_view_built);
  const MapCounters& c = m.rendered.counters;
  w.key("rendered").begin_object(JsonStyle::spaced);
  w.key("fills").u(static_cast<std::uint32_t>(c.fills)).key("lines").u(static_cast<std::uint32_t>(c.lines));
  w.key("sprites").u(static_cast<std::uint32_t>(c.sprites)).key("markers").u(static_cast<std::uint32_t>(c.markers));
  w.key("objects").u(static_cast<std::uint32_t>(c.objects)).key("compass").u(static_cast<std::uint32_t>(c.compass));
  w.key("triangles").u(static_cast<std::uint32_t>(c.triangles));
  w.key("sprites_without_texture").u(static_cast<std::uint32_t>(c.sprites_without_texture));
  w.key("markers_without_model").u(static_cast<std::uint32_t>(c.markers_without_model));
  w.key("objects_without_model").u(static_cast<std::uint32_t>(c.objects_without_model));
  w.key("draws_below_near").u(static_cast<std::uint32_t>(c.draws_below_near));
  w.key("marker_models").u(m.rendered.marker_models).key("object_geometry").u(m.rendered.object_geometry);
  w.key("map_textures").u(m.rendered.map_textures).key("stage_textures").u(m.rendered.stage_textures);
  w.end_object().end_object();
}

void write_screen_fade(JsonWriter& w, const Host& host) {
  const ScreenFade& f = screen_fade();
  // Packs the four parts into one number, the first in the top byte: 0x80, 0x10, 0x20, 0x30 give
  // 0x80102030, written as 2148540464. Each part must fit in a byte, or it would spill into its
  // neighbour.
  const std::uint32_t target = (f.target[0] << 24) | (f.target[1] << 16) | (f.target[2] << 8) | f.target[3];
  w.begin_object(JsonStyle::spaced);
  w.key("an").f(f.current[0]).key("target").u(target).key("previous").u(f.previous);
  // Whether the fade runs is read from a bit in word 0 of the interpreter's bank 10, not from the
  // fade record. Without an interpreter the word is 0, so this is false.
  w.key("running").b((state_screen_word(host.event_vm.get(), 10) & kScreenFadeRunning) != 0).end_object();
}

}  // namespace orvek
