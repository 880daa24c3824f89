#pragma once
// The runtime host: every object the runtime builds from its first argument
// to its exit, in one record. Members are declared in the order start-up
// creates them, so that they are destroyed in the reverse order (users before
// what they use): the world goes while the sound, the screens and the combat
// controller still exist, the interpreter after the world, the SDL objects
// first of all. The hooks the host binds capture this record and reach the
// current World and EventVm through their holders at each call.
#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "assets/not_built_set.h"
#include "assets/pose.h"
#include "assets/room_source.h"
#include "assets/scene.h"
#include "assets/scene_camera.h"
#include "events/computer_terminal.h"
#include "events/door_request.h"
#include "events/door_transition.h"
#include "events/item_box_screen.h"
#include "events/map_scene.h"
#include "events/event_vm.h"
#include "events/game_over_screen.h"
#include "events/result_screen.h"
#include "menus/item_operations.h"
#include "menus/item_work.h"
#include "menus/map_screen.h"
#include "menus/menu_resources.h"
#include "menus/message_drawing.h"
#include "menus/message_window.h"
#include "menus/movie_player.h"
#include "menus/status_screen.h"
#include "menus/title_menu.h"
#include "player/combat_controller.h"
#include "player/item_exchange_screen.h"
#include "player/partner.h"
#include "player/player_ai.h"
#include "player/player_records.h"
#include "player/third_person_camera.h"
#include "render/scene_raster.h"
#include "runtime/audio_settings.h"
#include "runtime/control_script.h"
#include "runtime/debug_config.h"
#include "runtime/debug_menu.h"
#include "runtime/frame_composition.h"
#include "runtime/host_steps.h"
#include "runtime/input_config.h"
#include "runtime/input_frame.h"
#include "runtime/menu_router.h"
#include "runtime/player_control.h"
#include "runtime/player_input.h"
#include "runtime/renderer_selection.h"
#include "runtime/replay_lines.h"
#include "runtime/runtime_options.h"
#include "runtime/scene_render.h"
#include "runtime/vibration.h"
#include "runtime/video_settings.h"
#include "runtime/netplay_tasks.h"
#include "session/netplay.h"
#include "session/snapshot.h"
#include "session/system_file.h"
#include "session/system_save.h"
#include "session/typewriter.h"
#include "session/user_data.h"
#include "sound/game_sound.h"
#include "world/world.h"

namespace orvek {

class MetalFxPresenter;

// The paths of the settings files and directories, each the option's value
// when given, else the user-data directory joined with its name.
struct SettingsPaths {
  std::filesystem::path controls;
  std::filesystem::path debug_config;
  std::filesystem::path video_config;
  std::filesystem::path audio_config;
  std::filesystem::path third_person_config;
  std::filesystem::path snapshots;
  std::filesystem::path saves;
};

// The four debug switches, from the options and debug.ini.
struct DebugSwitches {
  bool enemy_ai = true;
  bool enemy_grab = true;
  bool enemy_attacks = true;
  bool player_ai = false;
};

// The per-tick state of the game tick.
struct TickState {
  InputFrame player1_frame;
  InputFrame player2_frame;
  InputFrame player2_frame_copy;  // read by the item-exchange screen's input hook
  std::uint32_t pad_mask = 0;
  std::uint32_t pad_trigger = 0;
  std::uint32_t previous_pad_mask = 0;
  bool deferred_cut = false;
  bool tick_end_armed = false;   // the run-once tick-end step may still run this tick
  bool pause = false;
  bool exchange_frame_only = false;
  bool fresh_room = false;
  bool door_tick = false;
  bool status_seen_open = false;
  bool free_play = false;
  bool input_reset_pending = false;
  bool terminal_ran = false;
  bool debug_opened = false;     // the debug menu was opened during this tick
  bool leave_tick_loop = false;  // the tick asks the loop to stop running ticks in this pass
  std::uint32_t next_tick = 0;
  std::uint32_t typewriter_inputs[2] = {};
  bool kept_save_bit = false;    // bank 12 bit 0x8000 after the previous tick
  // The player's per-tick control inputs.
  using PlayerInputRecord = PlayerButtons;
  PlayerInputRecord player_input, saved_script_input;
};

// The interactive loop's state.
struct LoopState {
  bool running = true;
  bool background_pause = false;
  bool space_pause = false;
  bool dirty = true;
  double accumulator = 0;
  std::uint64_t last_clock_ns = 0;
  std::uint32_t session_base_tick = 0;
  std::uint32_t last_presented_tick = 0;
  std::int32_t repeats = 0;       // repeat presentations of the current frame
  bool presented_by_stage = false;  // the stage took the current frame and paces it itself
  bool handed_over = false;         // a frame went to the presentation stage
  std::uint32_t handover_tick = 0;  // the tick of the last hand-over
  bool waiting_for_peer = false;
  std::uint64_t wait_start_ns = 0;
  bool snapshot_due = false;       // a rejoined guest waits for the host's snapshot
  bool netplay_requested = false;  // --netplay-host or --netplay-join
  bool netplay_active = false;     // a session is or was set up: Player 2 is the peer's
  NetplaySetup netplay_setup;
  std::unique_ptr<LobbyTask> lobby_task;
  std::unique_ptr<ReconnectTask> reconnect_task;
  std::optional<SDL_Event> kept_event;
  std::string status_line;  // the last netplay event shown without a session
  std::string window_title;
  // Counters of the run statistics.
  std::uint32_t presents = 0, repeated_presents = 0, renders = 0, passes = 0, events = 0, waits = 0,
                immediate_waits = 0;
  double render_seconds = 0;
  double cpu_start = 0;
  std::uint64_t wall_start_ns = 0;
};

// Timing accumulators of the frame composition and the scene build, read by
// the "Draw:" lines.
struct FrameTimings {
  double content = 0, compose = 0, ntx2d = 0, trs2d = 0, fnc = 0;
};

// SDL objects of an interactive run, each destroyed by its own SDL call.
struct SdlWindowHandles {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_AudioDeviceID audio_device = 0;
  ~SdlWindowHandles();
  // Destroys the texture, the renderer and the window, each when it exists.
  void destroy_video();
};

struct Host {
  // ---- Start-up, in order of creation ----
  RuntimeOptions options;
  bool mods_given = false;            // --mods itself was on the command line
  UserDataPaths user_data;
  SettingsPaths paths;
  CONFIGFILE system_setup;
  std::uint32_t system_word = 0;      // flag word of the system setup record
  InputConfig input_config;
  std::unique_ptr<ThirdPersonCamera> third_person;
  std::filesystem::path mods;         // --mods, else "mods" beside the data tree
  std::optional<RoomSource> room_source;
  DebugConfig debug_config;
  DebugSwitches switches;
  std::unique_ptr<MenuResources> menu_resources;  // none: the archive preview
  ItemWork item_work;
  ItemRules item_operations;
  MessageWindow message_window;
  StatusScreen status_screen;
  std::shared_ptr<Player2Progress> partner_progress;
  std::shared_ptr<PlayerAsset> partner_asset;
  std::shared_ptr<PlayerAsset> player_asset;      // none with --no-player
  std::uint64_t motion_index = 42;
  std::int64_t animation_frame = 0;               // 16.16
  std::uint32_t room_index = 0;
  std::uint64_t camera_index = 0;
  Scene room_scene;
  CameraState camera_state;
  SceneCamera current_camera;
  std::unique_ptr<CombatController> combat;
  ResultScreen result_screen;
  std::unique_ptr<ComputerTerminal> terminal;
  MapScreenState map_screen;
  MapRenderer map_renderer;  // the map screen's frames as scenes
  ItemBoxScreen item_box;
  std::unique_ptr<GameOverScreen> game_over;
  FontMessageDrawing message_drawing;  // the game font of menu_resources
  std::unique_ptr<GameSound> game_sound;
  std::unique_ptr<MoviePlayer> movie;
  std::unique_ptr<AudioSettingsStore> audio_settings;
  std::mt19937 random{12345};
  std::unique_ptr<TitleMenu> main_menu;
  std::unique_ptr<VideoSettingsStore> video_settings;
  std::shared_ptr<MetalFxPresenter> presenter;  // the presentation stage; none: the SDL copy
  ReplayLines replay_lines;
  ControlState control;
  std::unique_ptr<DebugMenu> debug_menu;
  std::unique_ptr<SceneRaster> raster;
  RendererHolder* renderers = nullptr;  // bound with the raster; the renderer row waits for it
  std::uint32_t give_count = 1;         // the quantity the give row hands out
  TypewriterState typewriter;
  VibrationState vibration;
  PlayerAiDecision ai_decision;
  PlayerAiOutput ai_output;
  ItemExchangeScreen exchange_screen;
  std::unique_ptr<MenuRouter> router;
  std::function<bool()> examine_override;  // runs before the examine check; true ends it

  // ---- Room-load state (load_room) ----
  SceneSpawn player_spawn;
  SceneSpawn previous_spawn;
  std::uint64_t stage_triangle_count = 0;
  std::uint64_t room_texture_count = 0;
  std::uint64_t player_texture_end = 0;
  std::uint64_t scene_texture_count = 0;
  std::vector<SceneTriangle> base_triangles;  // the room's own triangles; the frame's scene starts from them
  std::optional<Snapshot> pending_snapshot;
  std::optional<Snapshot> checkpoint_snapshot;
  bool snapshot_load_pending = false;  // a snapshot's room loads: its room items come from the record
  bool save_load_pending = false;      // a save slot's room loads: the same, from the typewriter
  bool game_start_pending = false;     // a loaded save starts the game: the room fades in from black
  bool player_motion_live = false;
  bool new_game_pending = false;
  bool item_slots_pending = false;
  bool system_word_pending = false;
  PlayerControlState control_state;
  PlayerControlHost player_control;
  PlayerExtraState extra_state;
  EnvActionState env_action;
  std::int32_t current_env_entry = -1;
  std::vector<EventCommand> deferred_env_commands;
  std::vector<BoneMatrix> env_node_copy;  // the player's node records as the action step began
  ChainWork chain;
  std::int32_t chain_kind = 0;
  bool chain_restart = true;
  bool link_visible = false;
  bool link_listed = false;            // the carried object's link is in use (its follow flag)
  std::vector<std::pair<std::int32_t, std::int32_t>> chain_angles;  // per chain link, the last swing step's two angles
  NJS_VECTOR linked_point{};  // where the carried object hangs this tick
  std::map<std::uint32_t, ModelNodeOverride> head_overrides;
  // Face textures replaced by name, and the face names no texture was bound to.
  std::map<std::string, SceneTexture> face_texture_overrides;
  std::set<std::string> unbound_faces;
  NJS_VECTOR camera_offset{};          // added to the active camera's position (the world's camera_offset)
  std::vector<BoneMatrix> node_matrices;
  std::array<std::uint32_t, 18> head_look{};
  std::vector<ORVEK_LOOK_ENEMY> near_enemies;   // the head look's enemy list, room for 128
  std::set<std::string, std::less<>> head_look_reports;  // texts of the head look's callbacks
  bool alternate_voice = false;       // the player's voices take slots 12 and 11 in turn
  std::pair<std::int32_t, std::int32_t> env_vibration{-1, -1};  // the last (channel, pattern) of an action
  std::uint32_t env_sound_failure = 0;  // 0x1 an action's effect, 0x10 and 0x20 its sounds did not start
  float env_turn_factor = 1.0f;          // the running action's turn factor (0.8 at danger level 2)
  bool combat_started = false;
  bool push_started = false;
  bool control_bypassed = false;
  std::uint32_t control_pad_words[2] = {};
  std::int32_t stand_generation = 0;
  NJS_VECTOR position_probe{};
  std::uint32_t room_loads = 0;       // room loads of the run; all but the first change rooms
  std::map<std::int32_t, std::uint64_t> effect_starts;  // effect works of the rooms left, by id

  // ---- Doors and game flow (their steps fill these) ----
  std::optional<DoorRequest> pending_door_request;
  std::int32_t door_state = -1;       // negative: idle
  bool door_event_changed = false;
  bool door_active = false;           // a door was accepted; set until it ends
  bool door_done = false;             // the destination was loaded; the next driver tick ends the door
  bool door_blackout = false;         // the black-out shows; the door driver then takes the tick
  std::uint32_t room_change_count = 0;     // rooms entered through doors
  std::uint32_t door_se_count = 0;         // system sounds the door shakes asked for
  std::uint32_t door_vibration_count = 0;  // vibrations the door shakes asked for
  DoorTransition door_transition;     // the door sequence of the running door
  bool game_over_request = false;
  SystemSaveState system_save_flow;  // the system-data save flow a script asked for
  bool title_request = false;         // an event command asked to return to the title
  bool quit_requested = false;        // the title menu asked to quit
  bool game_started = false;          // a new game was started from the title
  bool typewriter_load_request = false;  // the title's LOAD GAME asks the typewriter for a load
  bool save_slots_in_use = false;        // a save slot is present or damaged: scanned when the title shows and after a save
  std::uint32_t game_mode = 0;        // 4 while a game runs, 0 on the title
  // The name the last save was made under; cleared by a new game.
  struct SaveName {
    std::uint8_t valid = 0;
    std::string name;
  } save_name;
  bool wireframe = false;
  bool menu_lock = false;             // menu commands of control lines stay out of the game's menus
  bool pad_routing = false;           // control lines' menu commands go into the game's pad words
  bool camera_follows = true;         // the preview camera follows the player
  bool auto_camera_cuts = true;
  std::uint32_t camera_changes = 0;   // camera cuts taken by the camera cut check

  // ---- The status and map screens (status_map_step) ----
  bool status_was_open = false;       // the status screen was open on the previous step
  bool reopen_status = false;         // the status screen came back after a map shown from it
  bool map_open = false;              // the map screen shows
  bool map_view_built = false;        // the map screen was reset for this showing
  std::int32_t map_mode = 0;          // 0 the map key, 1 an event's request, 2 from the status screen

  // ---- The running room ----
  std::unique_ptr<World> world;
  std::unique_ptr<EventVm> event_vm;
  std::unique_ptr<EventVm> retired_event_vm;  // the previous room's, until its successor's room start ran
  bool partner_spawn_warned = false;          // --player2-spawn outside a later room was reported

  // ---- Interactive run ----
  std::unique_ptr<Netplay> netplay;
  std::unique_ptr<PlayerInput> player1;
  std::unique_ptr<PlayerInput> player2;
  SdlWindowHandles sdl;

  // ---- Tick and loop ----
  TickState tick_state;
  LoopState loop;
  FrameTimings timings;
  FrameState frame;
  SceneRenderState scene_render;
  std::uint32_t tick = 0;
  HostStepTable steps = default_host_steps();
  // Host steps that were called and are not built yet.
  NotBuiltSet not_built;

  Host() = default;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // A game runs: the title menu's screen is 4.
  bool game_running() const { return main_menu && main_menu->game_running(); }
  // The archive preview has no menu resources.
  bool preview() const { return !menu_resources; }
  // The status screen is open.
  bool status_open() const { return status_screen.open != 0; }
  // A screen the menu router hosts besides the status screen is open: the
  // map screen.
  bool router_screen_open() const { return map_open; }
  // Word 0 of an event flag bank of the running interpreter.
  std::uint32_t* bank(std::uint32_t n) { return event_vm ? &event_vm->flags.word0(n) : nullptr; }
};

}  // namespace orvek
