#pragma once
// The room event interpreter.
//
// Every room carries an event program: a table of event entry points, a
// room-start script, a main script run every tick, and the tables of
// interaction areas, floor triggers, positions and items the scripts work on.
// An EventVm runs that program for the room that is loaded. It never touches
// the world, the sound, the player or the host's screens itself: it reaches
// them through its hooks (an unbound hook is a normal state, see each one's
// line) and hands every instruction that acts on the world out as an
// EventCommand. It knows nothing of the World; the world keeps a pointer to it.
//
// The host owns one per room: it constructs it from the room file, carries the
// persistent state of the previous room's interpreter over, binds the hooks,
// runs the room-start pass, then per game tick tick_clocks(2),
// check_floor_triggers, latch_frame_flags and tick.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "assets/asset_view.h"
#include "assets/vector.h"
#include "events/door_request.h"
#include "events/env_entry.h"
#include "events/event_flags.h"
#include "events/event_records.h"
#include "menus/game_message.h"
#include "menus/item_operations.h"
#include "menus/item_work.h"
#include "menus/message_window.h"

namespace orvek {

inline constexpr std::uint32_t kEventValues = 256;
inline constexpr std::uint32_t kMaxEventTableBytes = 4096;
inline constexpr std::uint32_t kMaxRoomEventRecords = 4096;
inline constexpr std::uint32_t kEventItemSlots = 32;
inline constexpr std::uint32_t kEventRunBudget = 10000;
inline constexpr std::uint32_t kClockCap = 216000000;  // 1000 hours in sixtieths of a second

// The values the host writes at every room load: the stage and room numbers
// of the room's file name, the spawn the player entered by, the camera cut it
// starts in and the room's variant (the variant value doubles as the door
// extra word of door calls).
inline constexpr std::uint32_t kEventStageValue = 0;
inline constexpr std::uint32_t kEventRoomValue = 1;
inline constexpr std::uint32_t kEventSpawnValue = 2;
inline constexpr std::uint32_t kEventCameraValue = 15;
inline constexpr std::uint32_t kEventVariantValue = 21;

class EventVm {
 public:
  // Builds the interpreter for one room from the whole room file. game and
  // window are not owned and must outlive the interpreter. Throws a
  // std::runtime_error naming what is wrong with the room's event data.
  EventVm(Bytes room_bytes, ItemWork* game, MessageWindow* window);

  // ---- Room data and reports ----

  // Copies the persistent state of the previous room's interpreter.
  void carry_over_from(const EventVm& previous);
  // Refills the 32 item slots from this room's items (new game or load);
  // returns the number copied.
  std::uint32_t load_item_slots();
  // Mirrors the game record's two status bytes into flag bank 14 word 0.
  void sync_game_record_bits();
  // Message index of the room's message table.
  GameMessage room_message(std::uint32_t index) const;
  // Hands the world instruction of length bytes at pc to on_command; pc
  // advances by length whether or not it was handled.
  void dispatch_command(EventTask& task, std::size_t& pc, std::uint32_t code, std::size_t length);
  // Hides the model of room item `item` through keep_item_model, or records
  // the instruction as a pending binding.
  void record_pickup_model(EventTask& task, std::uint32_t code, std::size_t pc, std::uint32_t item);
  // Every running slot, in slot order.
  std::vector<EventTaskState> task_states() const;
  // "Event VM: N dispatches, M pending world bindings, K blocked commands." on
  // out, then each blocked text on its own line on err.
  void write_exit_report(std::ostream& out, std::ostream& err) const;

  // ---- Flag banks ----

  bool test_flag(std::uint32_t bank, std::uint32_t n) const;
  // After any operation on bank 11 the game record's character flag byte
  // follows bit 4 of its word 0.
  void apply_flag(std::uint32_t bank, std::uint32_t n, std::uint32_t op);

  // ---- Instructions, scheduler and runner ----

  // Executes one instruction at pc; true: go on with the next instruction.
  bool step(EventTask& task, std::size_t& pc);
  // Starts event in slot (above 15: the first free slot of 0..14, else 15).
  void start_task(std::uint32_t slot, std::uint32_t event);
  // Runs one script until it stops: a task from its saved position, or the
  // main script from start. An error ends the run and is recorded once.
  void run_task(EventTask& task, bool main, std::size_t start);
  // Runs every task slot that holds a task, in slot order; the first one run
  // counts one task run.
  void run_active_tasks();
  void run_room_start();
  void latch_frame_flags();
  void tick();
  void tick_if_pending();

  // ---- Messages, pickup, item use ----

  void open_message(GameMessage message, std::int32_t index);
  void end_message();
  void poll_message_end();
  void confirm_message();
  void advance_message_window(std::int32_t n);
  void advance_message(bool page_end);
  void check_message_page();
  void finish_message();
  void reset_message_window();
  void pickup_step();
  void continue_pickup_message();
  void apply_pickup_result(const PickupResult& result);
  bool use_item(std::uint32_t item, std::uint32_t& code, std::int32_t cell);

  // ---- Examine check, floor triggers, doors ----

  void check_floor_triggers(const NJS_VECTOR& position, std::int32_t angle, std::int32_t match);
  bool gkCheckExmAtari(const NJS_VECTOR& body, std::int32_t angle, std::int32_t match, const NJS_VECTOR& probe,
                       float reach);
  bool gkCheckExmAtari_point(const NJS_VECTOR& position, std::int32_t angle, std::int32_t match);
  bool door_call(const DoorRequest& request, bool from_script);

  // ---- Clocks, deadline, character flag, skip ----

  void tick_clocks(std::uint32_t n);
  bool deadline_visible() const;
  void refresh_character_flag();
  bool request_skip();

  // ---- The record ----

  EventFlags flags;
  std::array<std::uint32_t, kEventValues> values{};
  std::vector<EventArea> areas;                      // interaction areas
  std::vector<EventCommand> pending_world_bindings;  // commands no hook handled, once per site
  std::vector<std::string> blocked_commands;         // texts of errors that halted a task, once each
  std::int32_t matched_env_entry = -1;               // the entry the last action check stood at
  std::vector<EventCommand> deferred_commands;       // environment actions handed back by the host
  std::int32_t if_depth = 0;
  std::int64_t g_sp = 0;                             // block-end register of IF blocks
  std::vector<std::uint32_t> dispatches;             // event number of every task start
  std::uint8_t status_open = 0;
  std::uint8_t status_request = 0;
  std::uint8_t deadline_expired = 0;
  std::uint32_t change_player = 0;
  std::uint32_t change_index = 0;
  std::uint8_t system_data_request = 0;  // set by 0xD3: the game is cleared, the host runs the clear
  std::uint8_t game_end = 0;             // the game ends: the host asks for game over
  std::array<std::uint32_t, 4> screen_params{};
  std::uint32_t game_mode = 0;  // the game's mode word, handed to the host when a new game starts
  std::uint32_t tick_count = 0;
  std::uint32_t task_run_count = 0;
  std::uint32_t com_num = 0;
  std::uint32_t deadline_mode = 0;
  std::uint32_t deadline_ticks = 0;
  std::uint32_t deadline_warn = 0;
  std::uint32_t deadline_beep_wait = 0;
  std::uint32_t deadline_beep_count = 0;
  std::uint32_t bank13_copy = 0;
  std::int32_t vm_word_a = 0;      // two words of the scripts' state the world's frame snapshot copies
  std::int32_t vm_word_b = 0;
  std::uint32_t retry_state = 0;
  std::array<std::uint32_t, 5> scene_params{};
  std::array<std::array<std::uint32_t, 6>, 2> channel_params{};

  // Hooks, first group. Unless a line says otherwise, an instruction that
  // needs an unbound hook halts its task with a named error.
  std::function<bool(const EventCommand&)> on_command;  // world instruction; false/unbound: recorded once as pending
  std::function<void(std::uint32_t slot)> on_task_started;                    // task start; skipped when unbound
  std::function<bool(std::uint32_t enemy)> enemy_marked;                      // 0x0D; unbound: nothing happens
  std::function<std::optional<std::int32_t>(std::uint32_t enemy)> enemy_hp;   // HP of an enemy, empty: none
  std::function<void(std::uint32_t enemy, std::int32_t hp)> set_enemy_hp;
  std::function<void(std::uint32_t enemy)> keep_enemy;                        // 0x22
  std::function<void(std::uint32_t item)> keep_item_model;                    // unbound: recorded as pending
  std::function<bool(std::uint32_t item, std::uint32_t& word, std::uint32_t& id)> room_item_state;  // unbound: room lists
  std::function<void(std::uint32_t code)> player_action;                      // crouch pickup, item box
  std::function<bool(std::uint32_t& cut, std::uint32_t& key)> current_camera; // false: 0x62 is true
  std::function<std::uint32_t(std::uint32_t kind, std::uint32_t index)> motion_frame;  // 16.16 frame
  std::function<std::optional<NJS_VECTOR>(std::uint32_t kind, std::uint32_t index)> entity_position;
  std::function<std::optional<NJS_VECTOR>(std::uint32_t enemy, std::uint32_t node)> enemy_node_position;
  std::function<void(std::uint32_t item, NJS_VECTOR position)> place_item;

  std::array<std::uint8_t, 4> enemy_position_slots{};  // position chosen by 0xB3 per slot

  // Hooks, second group.
  std::function<bool(std::uint32_t slot)> sound_playing;
  std::function<std::uint32_t(std::uint32_t stream)> stream_progress;
  std::function<void(std::uint32_t slot)> fade_sound;          // message close; skipped when unbound
  std::function<void(std::uint32_t n)> play_stream;            // deadline beeps; skipped when unbound
  std::function<void(std::uint32_t n)> play_system_se;         // skipped when unbound
  std::function<void(std::uint32_t id)> start_effect;          // deadline expiry; skipped when unbound
  std::function<GameMessage(std::uint32_t index, std::uint32_t value)> message_text;  // unbound: the empty message
  std::function<bool(std::uint32_t object)> examine_object;    // item-box object exists and swings
  std::function<bool()> movie_playing;
  std::function<std::uint32_t()> movie_time;                   // hundredths of a second
  std::function<std::pair<std::uint32_t, std::uint32_t>()> pad_state;  // unbound: 0 outside 0x5D
  std::function<std::uint32_t()> player_yaw;
  std::function<bool(std::uint32_t object, std::int32_t& value)> object_value;
  std::function<void(std::uint32_t object, std::int32_t value)> set_object_value;
  std::function<bool(std::uint32_t npc, std::uint32_t control, std::int32_t& value)> model_control;
  std::function<void(std::uint32_t npc, std::uint32_t control, std::int32_t value)> set_model_control;
  std::function<void(std::uint32_t yaw)> set_player_yaw;
  std::function<void(std::uint32_t floor)> set_player_floor;   // bound by the world
  std::function<void()> on_event_ended;                        // bound by the world; skipped when unbound
  std::function<bool(const DoorRequest&)> on_door_request;     // false/unbound: refused
  std::function<void()> on_room_started;                       // bound by the world; skipped when unbound
  std::function<void(NJS_VECTOR position, std::int32_t angle, std::int32_t match)> probe_floor_triggers;  // world

  std::uint32_t area_attr = 0;   // the examine area accepted last
  std::uint32_t area_value = 0;
  std::uint32_t area_extra = 0;

  // Hooks, third group; all skipped when unbound.
  std::function<void(std::uint32_t clear, std::uint32_t set)> update_pt_flags;
  std::function<void()> release_light;
  std::function<void()> on_area_event;
  std::function<void()> end_camera_override;
  std::function<void(std::uint32_t n)> change_back_color;
  std::function<void(std::uint32_t camera, std::uint32_t key)> set_event_camera;
  std::function<bool()> pickup_message_blocked;                // bound by the menu router; unbound: false

  // The area latch, which asks the player pass to swallow this tick's
  // pressed buttons; reading it clears it.
  std::uint8_t take_input_swallow() { return std::exchange(area_latch, std::uint8_t{0}); }

  std::uint8_t door_pending = 0;
  std::uint8_t area_latch = 0;
  std::uint8_t area_latched = 0;
  std::uint32_t window_flags = 0;  // redraw bits for the host, cleared every frame
  std::uint32_t current_slot = 0;
  Bytes room_bytes;
  std::size_t event_base = 0;
  std::size_t start_pc = 0;
  std::size_t main_pc = 0;
  std::size_t message_table = 0;
  std::vector<std::size_t> event_entries;
  std::vector<EventArea> floor_areas;
  ItemWork* game = nullptr;
  MessageWindow* window = nullptr;
  std::uint8_t message_flag = 0;
  std::uint8_t item_used = 0;
  std::uint8_t close_message = 0;
  std::uint8_t latched = 0;
  std::uint32_t pickup_item = 0;
  std::uint32_t script_item = 0;
  std::uint32_t pickup_state = 0;
  std::uint8_t pickup_message = 0;
  std::int32_t pending_message = -1;
  std::vector<std::uint32_t> room_item_ids;
  std::vector<std::uint32_t> room_item_words;
  std::array<std::uint32_t, kEventItemSlots> item_words{};
  std::array<std::uint32_t, kEventItemSlots> item_ids{};
  std::vector<NJS_VECTOR> positions;
  std::array<EventTask, kEventTaskSlots> tasks{};
  std::set<std::pair<std::uint32_t, std::size_t>> reported_sites;

  // The item rules (not owned). Unset, an instruction that needs them halts its
  // task with "<operation>: not built yet".
  ItemOperations* item_operations = nullptr;

 private:
  AssetView view() const { return AssetView(room_bytes); }
  std::uint32_t& word0(std::uint32_t bank) { return flags.word0(bank); }
  std::uint32_t word0(std::uint32_t bank) const { return flags.word0(bank); }
  ItemOperations& items(const char* operation);
  std::uint32_t selected_cell();
  void record_blocked(std::string text);
  void report_unassigned(const EventTask& task, std::size_t pc, std::uint32_t code);
  void trace(const EventTask& task, std::size_t pc) const;
  std::size_t event_entry(std::uint32_t event) const;
  bool loop_test(EventTask& task, std::size_t& pc, bool yield_when_done);
  bool step_condition(std::size_t pc, std::uint32_t code);
  bool step_turn(std::size_t pc, std::uint32_t code);
  bool step_controll(EventTask& task, std::size_t& pc, std::uint32_t code);
  void pickup_bookkeeping(EventTask& task, std::size_t pc);
  void place_area_at(EventArea& area, const NJS_VECTOR& position);
  void enemy_position_set(std::size_t pc);
  void event_position_set(std::size_t pc);
  void security_deposit(std::uint32_t player);
  void security_transfer();
  void character_flag_from_event_bits(bool with_game_mode);
  void clear_pickup();
  void item_box_step(const EventArea& area, bool& result);

  EventCommand command_;            // reused for every dispatch
  bool in_loop_condition_ = false;  // a loop test is evaluating its condition
};

}  // namespace orvek
