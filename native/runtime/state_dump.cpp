#include "runtime/state_dump.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "bridge/enemy_dump.h"
#include "bridge/enemy_gaps.h"
#include "platform/create_new_file.h"
#include "assets/room_source.h"
#include "runtime/host.h"

namespace orvek {

namespace {

std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string json_number(float value) {
  if (!std::isfinite(value)) return "null";
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

template <typename Texts>
std::string json_list(const Texts& texts) {
  std::string out = "[";
  bool first = true;
  for (const std::string& text : texts) {
    out += first ? "" : ", ";
    out += json_string(text);
    first = false;
  }
  return out + "]";
}

// The combat controller's keys: its counters, targets and aim diagnostics.
std::string combat_json(const CombatController* combat) {
  const CombatController none("", "");
  const CombatController& c = combat ? *combat : none;
  std::string out;
  out += "  \"combat_attacks\": " + std::to_string(c.attacks) + ",\n";
  out += "  \"combat_shots\": " + std::to_string(c.shots) + ",\n";
  out += "  \"combat_hits\": " + std::to_string(c.hits) + ",\n";
  out += "  \"combat_target\": " + std::to_string(c.target_right) + ",\n";
  out += "  \"combat_target_right\": " + std::to_string(c.target_right) + ",\n";
  out += "  \"combat_target_left\": " + std::to_string(c.target_left) + ",\n";
  out += std::string("  \"combat_aiming\": ") + (c.is_active() ? "true" : "false") + ",\n";
  out += "  \"combat_aim\": {";
  for (std::size_t i = 0; i < kCombatAimKeys.size(); ++i) {
    out += '"';
    out += kCombatAimKeys[i];
    out += "\": " + std::to_string(c.aim_counters[i]) + ", ";
  }
  out += "\"wall_probe\": [";
  for (std::uint32_t i = 0; i < c.wall_probe_count; ++i) {
    out += i ? ", [" : "[";
    for (int k = 0; k < 4; ++k) out += (k ? ", " : "") + json_number(c.wall_probes[i][k]);
    out += "]";
  }
  return out + "]},\n";
}

// The partner: where it stands and how, its progress and its reports.
std::string player2_json(const World& world) {
  const PartnerActor& a = *world.partner;
  const Player2Progress& p = *a.progress;
  const WorldEntity& e = a.entity;
  std::uint64_t targeted = 0;
  for (const auto& [slot, target] : world.partner_map) targeted += target == 1 ? 1 : 0;
  std::string room;
  if (p.room[0] <= 9 && p.room[1] <= 99 && p.room[2] <= 9) room = RoomIdentity{p.room[0], p.room[1], p.room[2]}.file_name();
  std::string items = "[";
  const std::uint32_t* bank = p.bag.current_bank();
  for (std::uint32_t i = 0; i < 12; ++i) items += (i ? ", " : "") + std::to_string(bank[i]);
  items += "]";
  const char* mode = a.mode == 1 ? "local" : a.mode == 2 ? "npc" : "off";
  std::string out = "{\"mode\": " + json_string(mode);
  out += ", \"position\": [" + json_number(e.position.x) + ", " + json_number(e.position.y) + ", " +
         json_number(e.position.z) + "]";
  out += ", \"motion\": " + std::to_string(e.motion) + ", \"frame\": " + std::to_string(e.motion_clock);
  out += ", \"hp\": " + std::to_string(e.hp) + ", \"driven\": " + (a.driven ? "true" : "false");
  out += ", \"floor\": " + std::to_string(a.floor) + ", \"grabs\": " + std::to_string(p.grabs);
  out += ", \"targeted\": " + std::to_string(targeted);
  out += std::string(", \"present\": ") + (world.partner_in_player_room() ? "true" : "false");
  out += ", \"life\": " + std::to_string(p.life) + ", \"room\": " + json_string(room);
  out += ", \"room_distance\": " + std::to_string(p.room_relation()) + ", \"travel\": " + json_string(p.travel);
  out += ", \"teleports\": " + std::to_string(p.teleports) + ", \"decision\": " + json_string(p.decision);
  out += ", \"attacks\": " + std::to_string(p.attacks) + ", \"hits\": " + std::to_string(p.hits);
  out += ", \"items\": " + items + ", \"gaps\": " + json_list(world.partner_notes) + "}";
  return out;
}

// The live effect works, in slot order.
std::string effects_json(const World* world) {
  std::string out = "[";
  if (world) {
    bool first = true;
    for (std::size_t n = 0; n < world->eff.size(); ++n) {
      const EffectSlot& slot = world->eff[n];
      const EffectSprite& w = slot.sprite;
      if (!(w.flg & 1u)) continue;
      out += first ? "" : ", ";
      first = false;
      out += "{\"slot\": " + std::to_string(n) + ", \"id\": " + std::to_string(w.id) +
             ", \"type\": " + std::to_string(w.type) + ", \"mode0\": " + std::to_string(w.mode0) +
             ", \"flg\": " + std::to_string(w.flg) +
             ", \"shown\": " + (slot.slot_bytes[kSlotRanThisTick] ? "true" : "false") + ", \"pos\": [" +
             json_number(w.px) + ", " + json_number(w.py) + ", " + json_number(w.pz) + "]}";
    }
  }
  return out + "]";
}

// The effect works that ran a first frame in the run, by id, in the rooms
// left and in the current one.
std::string effect_starts_json(const Host& host) {
  std::map<std::int32_t, std::uint64_t> starts = host.effect_starts;
  if (host.world)
    for (const auto& [id, count] : host.world->effect_starts) starts[id] += count;
  std::string out = "{";
  for (const auto& [id, count] : starts)
    out += (out.size() > 1 ? ", \"" : "\"") + std::to_string(id) + "\": " + std::to_string(count);
  return out + "}";
}

// The room's message window: what it shows and whether it waits for a key
// (turnable: a page end; closable: the end of the message) or a choice.
std::string dialog_json(const MessageWindow& d) {
  const bool shown = d.open != 0;
  const std::uint32_t flags = d.window_flags;
  auto flag = [](bool b) { return b ? "true" : "false"; };
  std::string out = std::string("  \"dialog_open\": ") + flag(shown);
  out += ", \"dialog_index\": " + std::to_string(static_cast<std::uint32_t>(d.message_no));
  out += ", \"dialog_text\": " + json_string(shown ? message_text(d.page_codes) : std::string());
  out += ", \"dialog_choices\": " + std::to_string(shown ? d.page_count() : 0u);
  out += std::string(", \"dialog_choosing\": ") + flag(shown && (flags & kWindowChoosing));
  out += ", \"dialog_selection\": " + std::to_string(d.selection);
  out += std::string(", \"dialog_closable\": ") + flag(shown && (flags & 0x5000u) == 0x5000u);
  out += std::string(", \"dialog_turnable\": ") + flag(shown && (flags & 0xFFFFu) < 0x4000u && (flags & kWindowWaitKey));
  return out + ",\n";
}

// The title screen's keys: which screen shows, the sequence and its cursor
// and, while a title screen shows, its stage and entries.
std::string title_json(const Host& host) {
  const TitleMenu* t = host.main_menu.get();
  const bool open = t && !t->game_running();
  auto flag = [](bool b) { return b ? "true" : "false"; };
  std::string out = std::string("  \"title_active\": ") + flag(open);
  out += std::string(", \"settings_active\": ") + flag(t && t->screen == kOptionScreen);
  const std::int32_t selected = t ? (t->screen == kTitleScreen ? t->title_cursor : t->option_cursor) : 0;
  out += ", \"settings_selected\": " + std::to_string(static_cast<std::uint32_t>(selected));
  out += ", \"title_mode\": " + std::to_string(t ? t->title_mode : 0);
  out += ", \"title_cursor\": " + std::to_string(static_cast<std::uint32_t>(t ? t->title_cursor : 0));
  out += ", \"title_attract\": " + std::to_string(static_cast<std::uint32_t>(t ? t->title_attract : 0));
  if (open) {
    static constexpr const char* kEntries[] = {"LOAD GAME", "NEW GAME", "OPTION", "EXTRA GAME", "QUIT"};
    const auto name = [t](std::int32_t p) -> std::string {
      if (p == 4) return "QUIT";
      if (p < 0 || p > 2) return "";
      const std::int32_t n = t->item_ids[std::size_t(p)];
      return n >= 0 && n <= 4 ? kEntries[n] : "";
    };
    const std::int32_t m = t->title_mode;
    const char* stage = t->screen == kOptionScreen ? "settings"
                        : m >= 0 && m <= 4         ? "fade_in"
                        : m >= 5 && m <= 7         ? "press_start"
                        : m >= 8 && m <= 10        ? "game_mode"
                        : m == 17                  ? "fade_out"
                                                   : "other";
    out += std::string(", \"title_stage\": \"") + stage + "\"";
    out += ", \"title_entry\": \"" + name(t->title_cursor) + "\"";
    out += ", \"title_entries\": [";
    for (std::int32_t p = 0; p <= t->max_cursor; ++p) out += std::string(p ? "," : "") + "\"" + name(p) + "\"";
    out += std::string("], \"title_load_available\": ") + flag(t->load_available && t->load_available());
  }
  return out + ",\n";
}

}  // namespace

std::string state_dump_json(const Host& host) {
  const SceneSpawn& p = host.player_spawn;
  std::string out = "{\n";
  out += "  \"tick\": " + std::to_string(host.tick) + ",\n";
  out += "  \"room\": " + json_string(room_file_name(host.room_index)) + ",\n";
  out += title_json(host);
  out += "  \"camera\": " + std::to_string(host.camera_index) + ",\n";
  out += "  \"player\": {\"x\": " + json_number(p.x) + ", \"y\": " + json_number(p.y) + ", \"z\": " + json_number(p.z) +
         ", \"angle\": " + std::to_string(p.word & 0xFFFF) + ", \"motion\": " + std::to_string(host.motion_index) +
         ", \"frame\": " + std::to_string(host.animation_frame) + "},\n";
  out += "  \"hp\": " + std::to_string(host.item_work.hp) + ",\n";
  out += "  \"room_changes\": " + std::to_string(host.room_loads > 0 ? host.room_loads - 1 : 0) + ",\n";
  out += std::string("  \"game_over_active\": ") +
         (host.game_over && host.game_over->is_active() ? "true" : "false") + ",\n";
  out += dialog_json(host.message_window);
  out += combat_json(host.combat.get());
  out += "  \"enemy_gaps\": " + (host.world ? enemy_gaps_json(*host.world) : std::string("[]")) + ",\n";
  out += "  \"blocked_commands\": " + (host.event_vm ? json_list(host.event_vm->blocked_commands) : std::string("[]")) +
         ",\n";
  out += "  \"enemies\": " + (host.world ? enemies_json(*host.world) : std::string("[]")) + ",\n";
  out += "  \"enemy_children\": " + (host.world ? enemy_children_json(*host.world) : std::string("[]")) + ",\n";
  out += "  \"effects\": " + effects_json(host.world.get()) + ",\n";
  out += "  \"effect_starts\": " + effect_starts_json(host) + ",\n";
  if (host.world && host.world->partner && host.world->partner->progress)
    out += "  \"player2\": " + player2_json(*host.world) + ",\n";
  out += std::string("  \"player_ai\": {\"on\": ") + (host.switches.player_ai ? "true" : "false") +
         ", \"engaged\": " + (host.ai_output.engaged ? "true" : "false") +
         ", \"decision\": " + json_string(host.ai_decision.text) +
         ", \"target\": " + std::to_string(host.ai_decision.target) + "},\n";
  const ItemExchangeScreen& t = host.exchange_screen;
  out += std::string("  \"trade_open\": ") + (t.trade_open ? "true" : "false") +
         ", \"trade_actions\": " + (t.trade_actions ? "true" : "false") +
         ", \"trade_selecting\": " + (t.trade_selecting ? "true" : "false") +
         ", \"trade_pane\": " + std::to_string(t.trade_pane) + ", \"trade_cells\": [" +
         std::to_string(t.trade_cells[0]) + ", " + std::to_string(t.trade_cells[1]) +
         "], \"trade_note\": " + json_string(t.trade_note) + ",\n";
  out += "  \"vibration_starts\": " + std::to_string(host.vibration.starts) + ",\n";
  out += "  \"vibration_requests\": " + std::to_string(host.vibration.requests);
  if (const GameSound* sound = host.game_sound.get()) {
    out += ",\n  \"spu_voice_peak\": [" + std::to_string(sound->driver.spu_voice_peak[0]) + ", " +
           std::to_string(sound->driver.spu_voice_peak[1]) + "]";
    out += ",\n  \"audio_played\": " + json_list(sound->audio_played);
    out += ",\n  \"audio_unavailable\": " + json_list(sound->audio_unavailable);
    out += ",\n  \"sequence_unavailable\": " + json_list(sound->sequence_unavailable);
  }
  return out + "\n}\n";
}

void write_state_dump(const Host& host, const std::filesystem::path& path) {
  const std::string text = state_dump_json(host);
  try {
    create_new_file(path, text);
  } catch (const FileWriteError& e) {
    if (e.step() == FileWriteStep::exists) throw std::runtime_error("state output already exists");
    throw std::runtime_error("cannot write state output");
  }
}

}  // namespace orvek
