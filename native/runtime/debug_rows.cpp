// The thirty rows of the debug menu, registered at start-up in their screen
// order: character, equipment, room, spawn, terminal, items, health, bag,
// the enemy and player switches, snapshots, the video options, the renderer
// and Player 2. The item and video rows are bound in their own files.
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/room_source.h"
#include "assets/texture_overrides.h"
#include "runtime/debug_rows.h"
#include "runtime/door_steps.h"
#include "runtime/host.h"
#include "runtime/partner_host.h"
#include "runtime/quick_save.h"
#include "runtime/runtime_main.h"
#include "runtime/third_person_row.h"

namespace orvek {

namespace {

// One row as fixed text, held as pointers to string literals. The behaviour is not here:
// register_debug_rows copies the three texts into a DebugAction, and a binder then adds the
// callbacks that fit the id.
struct DebugRowText {
  // The key the binders compare with. It must match an id that one of them handles, or
  // registration throws.
  const char* id;
  const char* title;
  const char* help;
};

// Array order is registration order, so moving an entry moves its row on screen. A new entry also
// needs a branch in one of the binders.
constexpr DebugRowText kDebugRowTexts[] = {
    {"character", "Character", "OK: switch model and reload the current room; global flags stay."},
    {"equip", "Equip / weapon", "OK: equip; a missing weapon is added with its original quantity."},
    {"room", "Room / teleport", "OK: load the room at spawn 0; inventory and global flags stay."},
    {"spawn", "Spawn / Position", "OK: original spawn in the current room; running events stay active."},
    {"computer", "Computer terminal", "OK: gkEvtComSet with this com_num; the task runs as from the room script."},
    {"give_count", "Item quantity", "Left/Right: set the quantity. OK takes it for Give item."},
    {"give", "Give item / file", "OK: item into the inventory or file into FILE; original types and file titles."},
    {"hp", "Health / HP", "OK: set HP to the chosen value."},
    {"side_pack", "Bag / slots", "OK: 8 or 10 slots; a bag with occupied extra slots is not removed."},
    {"enemy_ai", "Enemy AI", "OK: enemy AI on/off. Off: enemies stand still (hit reactions keep running)."},
    {"enemy_attacks", "Enemy attacks",
     "OK: host switch. Off: enemies and enemy effects deal no HP loss, poison, grab/throw or kill to the player; "
     "enemy AI keeps running. Default: on."},
    {"player_ai", "Player AI",
     "OK: host auto-fight for Player 1 (companion decision: nearest visible enemy, native weapon input). Control "
     "lines and the keyboard take precedence. Default on for AI play."},
    {"wireframe", "Wireframe", "OK: toggle wireframe rendering."},
    {"third_person", "3rd Person", "OK: toggle the host camera mod; saved in third_person.ini."},
    {"texture_mods", "Texture mods (HD)",
     "OK: HD/texture mods on/off; reloads inventory/menu atlases and the room at the same spot (compare PS2 and "
     "HD)."},
    {"snapshot_save", "Save snapshot", "OK: save the game at this position; no typewriter, save ribbon or save counter."},
    {"snapshot_load", "Load snapshot", "OK: reload the room with the saved progress at the saved position."},
    {"video", "Graphics quality", "OK: host render quality; saved in video.ini."},
    {"framerate", "Frame rate",
     "OK: presentations per game tick (the tick stays 30 Hz); unlimited without VSync; saved in video.ini."},
    {"upscaler", "Upscaler",
     "OK: upscaler of the final image; lists only what this presentation stage runs on this device (MetalFX on "
     "macOS/iOS, FSR 4/FSR 1 on Windows, FSR 1 on Android/Linux); saved in video.ini."},
    {"framegen", "Frame generation",
     "OK: interpolated frame per game tick; lists only what this stage runs (MetalFX on macOS/iOS 26+, AMD FSR on "
     "Windows); saved in video.ini."},
    {"sharpness", "Sharpen", "OK: contrast-adaptive sharpening of the display (presentation stage); saved in video.ini."},
    {"postfx", "CRT filter", "OK: CRT light (scanlines) or CRT full (slot mask, bloom, gamma-correct); saved in video.ini."},
    {"widescreen", "Widescreen",
     "OK: 16:9 widescreen mod like the console widescreen patches (wider 3D view, HUD stretched, movies 4:3); "
     "saved in video.ini."},
    {"fullscreen", "Fullscreen", "OK: borderless fullscreen on the current display or a resizable window; saved in video.ini."},
    {"renderer", "Renderer", "OK: platform GPU, software, OpenGL, Vulkan or Direct3D 12 (Windows); saved in video.ini."},
    {"player2", "Player 2", "NPC: follow/fight; 1 HP = down. Local: can die. Enabling loads the model and reloads the room."},
    {"player2_door", "NPC door", "Order the NPC through an enabled door; no keys or story triggers."},
    {"player2_model", "Player 2 model",
     "OK: switch the companion's player model and reload the room; its session equipment/HP restart (knife, full "
     "HP)."},
    {"resume", "Resume", "OK or debug hotkey: close the menu."},
};

// Marks "no door" among choice values that are otherwise area indices. With all bits set it cannot
// meet a real index, and the cast to a signed number in the player2_door row turns it into -1.
constexpr std::uint32_t kFollowPlayer1 = 0xFFFFFFFFu;
constexpr std::size_t kDoorListVariantValue = 21;  // the interpreter value holding the room variant

// Shared by the character and player2_model rows. The values are the model numbers handed on to
// the change functions, not list positions: picking the second entry passes 11, not 1.
std::vector<DebugChoice> debug_model_choices() {
  return {{10, "Maren / SYSTEM 0010"}, {11, "Tobin / SYSTEM 0011"},   {12, "Ansel / SYSTEM 0012"},
          {13, "Draven / SYSTEM 0013"}, {14, "Maren costume 1 / SYSTEM 0014"}};
}

// The choice value is the room table index, the same number that debug_room_row passes to
// teleport_to_room and that host.room_index holds.
std::vector<DebugChoice> debug_room_choices() {
  std::vector<DebugChoice> list;
  list.reserve(room_count());
  for (std::uint32_t i = 0; i < room_count(); ++i) list.push_back({i, room_file_name(i)});
  return list;
}

// Numbers the spawns of the room now loaded. The index goes back into room_scene.spawns.at() in
// debug_position_row, so a number left over from a room with more spawns throws instead of reading
// past the table. A room without spawns gives an empty list.
std::vector<DebugChoice> debug_spawn_choices(const Host& host) {
  std::vector<DebugChoice> list;
  for (std::uint32_t i = 0; i < host.room_scene.spawns.size(); ++i) list.push_back({i, "Spawn " + std::to_string(i)});
  return list;
}

// "Follow Player 1", then every enabled door of the room's interaction table.
std::vector<DebugChoice> debug_door_choices(const Host& host) {
  std::vector<DebugChoice> list{{kFollowPlayer1, "Follow Player 1"}};
  // Without an interpreter there is no interaction table, and the follow entry alone remains.
  if (!host.event_vm) return list;
  const EventVm& vm = *host.event_vm;
  for (std::uint32_t i = 0; i < vm.areas.size(); ++i) {
    const EventArea& e = vm.areas[i];
    // An area counts as a door when its kind is 0, and as enabled when bit 0 of its flags is set.
    // Areas failing either test are left out of the list but keep their index.
    if (e.kind != 0 || !(e.flags & 0x1)) continue;
    // Built just to form the destination's file name for the label; no door is started here. The
    // variant comes from the interpreter's current values because the area's own fields do not
    // supply it.
    const DoorRequest door{e.attr,
                           static_cast<std::int32_t>(e.param[0]),
                           static_cast<std::int32_t>(e.param[1]),
                           static_cast<std::int32_t>(e.param[2]),
                           static_cast<std::int32_t>(e.param[3]),
                           static_cast<std::int32_t>(vm.values[kDoorListVariantValue]),
                           0};
    std::string label = "Door " + std::to_string(i);
    // room_file_name() throws for fields it cannot turn into a name. Catching that per door keeps
    // one such entry from losing the whole list.
    try {
      label += " to " + door.room_file_name();
    } catch (const std::runtime_error&) {
      // A door whose fields name no room file is listed by its index only.
    }
    // The value is the area index, not the position in the list. With doors at areas 0 and 2 and
    // something else at area 1, the values are follow, 0 and 2, and the labels read "Door 0" and
    // "Door 2".
    list.push_back({i, std::move(label)});
  }
  return list;
}

constexpr std::uint32_t kTerminalRequest = 0x400000;  // bank 10 word 0: a terminal script is asked for

std::vector<DebugChoice> debug_off_on_choices() { return {{0, "Off"}, {1, "On"}}; }

// The menu offers a toggle, which would open a closed menu. Testing for open first makes this call
// harmless when the menu is missing or already shut.
void close_debug_menu(Host& host) {
  if (host.debug_menu && host.debug_menu->open) host.debug_menu->toggle();
}

// Posts a request and does not run the terminal itself: it sets the request bit and leaves the
// script number in com_num. The interpreter is checked first, so without a room nothing changes
// and the menu stays open.
std::string debug_computer_row(Host& host, std::uint32_t n) {
  if (!host.event_vm) throw std::runtime_error("No room loaded");
  // Or-ing sets this one bit and keeps the other flags of the word.
  host.event_vm->flags.word0(10) |= kTerminalRequest;
  host.event_vm->com_num = n;
  close_debug_menu(host);
  return "Terminal requested: com_num " + std::to_string(n);
}

// The switch is set before anything is loaded again, so that the font atlas and the room are
// reloaded under the new setting. Clearing the scene's texture sets drops those gathered under the
// old one. The room reload comes last and its text ends the message.
std::string debug_texture_mods_row(Host& host, std::uint32_t v) {
  set_texture_mods_enabled(v != 0 ? 1 : 0);
  host.scene_render.texture_sets.clear();
  if (host.menu_resources) host.menu_resources->load_font_atlas();
  return std::string("Texture mods ") + (v != 0 ? "an" : "aus") + ": " + reload_room_in_place(host);
}

// Binds the switch rows, the terminal and the resume row; false for others.
bool bind_debug_switch_row(Host& host, DebugAction& row) {
  // The callbacks outlive this call, so they capture this pointer by value and read the host when
  // they are called. The menu that holds them belongs to the host, which must therefore stay at
  // its address while the menu exists.
  Host* const h = &host;
  const std::string& id = row.id;
  if (id == "computer") {
    row.choices = [] {
      return std::vector<DebugChoice>{{0, "0 Test script"}, {1, "1 Self-destruct"},      {2, "2 Security Lock"},
                                      {3, "3 Pallidon database"}, {4, "4 Scanner"}, {5, "5 Scanner transfer"},
                                      {6, "6 Duplicate finished"}, {7, "7 Password"}};
    };
    // Shows the last requested script; without an interpreter it falls back to entry 0, while the
    // action throws in that case.
    row.selection = [h] { return h->event_vm ? h->event_vm->com_num : 0u; };
    row.action = [h](std::uint32_t n) { return debug_computer_row(*h, n); };
  } else if (id == "enemy_ai") {
    row.choices = debug_off_on_choices;
    row.selection = [h] { return h->switches.enemy_ai ? 1u : 0u; };
    row.action = [h](std::uint32_t v) {
      // The choice is kept in the host's switches and copied to the world if there is one. Setting
      // it without a world is therefore valid, and the row still shows it, since the selection
      // reads the host's copy.
      h->switches.enemy_ai = v != 0;
      if (h->world) h->world->enemy_ai = v != 0 ? 1 : 0;
      return std::string("Enemy AI: ") + (v != 0 ? "an" : "aus");
    };
  } else if (id == "enemy_attacks") {
    row.choices = debug_off_on_choices;
    row.selection = [h] { return h->switches.enemy_attacks ? 1u : 0u; };
    row.action = [h](std::uint32_t v) {
      // Same pair of writes as for enemy_ai: the host's copy feeds the row, the world's copy
      // reaches a world already running.
      h->switches.enemy_attacks = v != 0;
      if (h->world) h->world->enemy_attacks = v != 0 ? 1 : 0;
      return std::string("Enemy attacks: ") + (v != 0 ? "on" : "off");
    };
  } else if (id == "player_ai") {
    row.choices = debug_off_on_choices;
    row.selection = [h] { return h->switches.player_ai ? 1u : 0u; };
    row.action = [h](std::uint32_t v) {
      h->switches.player_ai = v != 0;
      // Switching off also resets the last decision and the engaged mark, so that nothing decided
      // earlier lingers. Switching on needs no reset.
      if (v == 0) {
        h->ai_decision = PlayerAiDecision{};
        h->ai_output.engaged = 0;
      }
      return std::string("Player AI: ") + (v != 0 ? "on" : "off");
    };
  } else if (id == "wireframe") {
    row.choices = debug_off_on_choices;
    row.selection = [h] { return h->wireframe ? 1u : 0u; };
    row.action = [h](std::uint32_t v) {
      h->wireframe = v != 0;
      return std::string("Rendering set");
    };
  } else if (id == "texture_mods") {
    row.choices = [] { return std::vector<DebugChoice>{{0, "Off (PS2)"}, {1, "On"}}; };
    row.selection = [] { return texture_mods_enabled() != 0 ? 1u : 0u; };
    row.action = [h](std::uint32_t v) { return debug_texture_mods_row(*h, v); };
  } else if (id == "resume") {
    row.choices = [] { return std::vector<DebugChoice>{{0, "Close"}}; };
    row.selection = [] { return 0u; };
    // The list has one entry, so its value is ignored. The empty text means there is no result to
    // report.
    row.action = [h](std::uint32_t) {
      close_debug_menu(*h);
      return std::string();
    };
  } else {
    return false;
  }
  return true;
}

// Binds the rows of the room, the camera, snapshots and Player 2; false for others.
bool bind_debug_row(Host& host, DebugAction& row) {
  Host* const h = &host;
  const std::string& id = row.id;
  // The group binders are asked in turn, and the first that knows the id fills the row and ends
  // the search. Each leaves a foreign row untouched, so the branches below see it as it was
  // registered.
  if (bind_debug_item_row(host, row) || bind_debug_video_row(host, row) || bind_debug_switch_row(host, row))
    return true;
  if (id == "character") {
    row.choices = debug_model_choices;
    row.selection = [h] { return static_cast<std::uint32_t>(h->options.player); };
    row.action = [h](std::uint32_t model) { return change_character(*h, static_cast<std::int32_t>(model)); };
  } else if (id == "room") {
    row.choices = debug_room_choices;
    row.selection = [h] { return h->room_index; };
    row.action = [h](std::uint32_t n) { return debug_room_row(*h, n); };
  } else if (id == "spawn") {
    // Captures the host instead of a finished list, so the spawns are those of the room loaded
    // when the list is asked for, not of the one at start-up.
    row.choices = [h] { return debug_spawn_choices(*h); };
    row.selection = [h] { return static_cast<std::uint32_t>(h->options.spawn); };
    row.action = [h](std::uint32_t n) { return debug_position_row(*h, n); };
  } else if (id == "third_person") {
    row.choices = third_person_row_choices;
    // Missing camera settings show as entry 0 here, but the action below throws, since it has
    // nothing to change.
    row.selection = [h] { return h->third_person ? third_person_row_selection(*h->third_person) : 0u; };
    row.action = [h](std::uint32_t n) {
      if (!h->third_person) throw std::runtime_error("third_person: no camera settings");
      return third_person_row_action(*h->third_person, n);
    };
  } else if (id == "snapshot_save" || id == "snapshot_load") {
    // Slot values count from 0 and labels from 1: "Slot 3" passes 2. Saving and loading share this
    // list and differ in their action.
    row.choices = [] { return std::vector<DebugChoice>{{0, "Slot 1 (F5/F9)"}, {1, "Slot 2"}, {2, "Slot 3"}}; };
    row.selection = [] { return 0u; };
    if (id == "snapshot_save") {
      row.action = [h](std::uint32_t slot) { return snapshot_save_slot(*h, slot); };
    } else {
      // A load closes the menu: the game goes on at the loaded place.
      row.action = [h](std::uint32_t slot) {
        // The load runs before the menu is closed, so if it throws, the menu is still open.
        std::string text = snapshot_load_slot(*h, slot);
        close_debug_menu(*h);
        return text;
      };
    }
  } else if (id == "player2") {
    row.choices = [] { return std::vector<DebugChoice>{{0, "Off"}, {1, "Local player"}, {2, "NPC follow + fight"}}; };
    row.selection = [h] { return static_cast<std::uint32_t>(h->options.player2); };
    row.action = [h](std::uint32_t mode) { return change_player2_mode(*h, static_cast<std::int32_t>(mode)); };
  } else if (id == "player2_door") {
    row.choices = [h] { return debug_door_choices(*h); };
    // Starts on the follow entry each time, whatever door was ordered before; the value equals
    // that of the first entry in debug_door_choices.
    row.selection = [] { return kFollowPlayer1; };
    row.action = [h](std::uint32_t index) { return partner_door_row(*h, static_cast<std::int32_t>(index)); };
  } else if (id == "player2_model") {
    row.choices = debug_model_choices;
    row.selection = [h] { return static_cast<std::uint32_t>(h->options.player2_model); };
    row.action = [h](std::uint32_t model) { return change_player2_model(*h, static_cast<std::int32_t>(model)); };
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Builds a fresh menu, replacing any the host already had, then binds and adds one row per text.
// An id that no binder knows throws std::logic_error, so a mismatch between table and binders
// shows at start-up and not when the row is used.
void register_debug_rows(Host& host) {
  host.debug_menu = std::make_unique<DebugMenu>(host.debug_config);
  for (const DebugRowText& text : kDebugRowTexts) {
    // The three empty arguments are the choices, selection and action that the binder has to fill.
    DebugAction row(text.id, text.title, text.help, {}, {}, {});
    if (!bind_debug_row(host, row)) throw std::logic_error("debug row without binding: " + row.id);
    // Moved only after binding, because both the binders and the error text above still read
    // row.id.
    host.debug_menu->add_action(std::move(row));
  }
}

}  // namespace orvek
