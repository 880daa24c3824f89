#pragma once
// The title menu: one record behind the title screen, its OPTION screen and
// its MULTIPLAYER and LOBBY screens. It advances once per game tick from the
// tick's input frame, draws itself whole on the menu canvas and tells the host
// what to do through a result per tick and the hooks the host binds.
//
// The title sequence and the drawing of the title screen live here
// (title_menu.cpp, title_drawing.cpp). The OPTION screen edits the host's
// settings files (controls.ini, video.ini, audio.ini), and the window events
// are SDL's: those parts, and the dispatch of frames, commands and events by
// screen, are built with the host (native/runtime/title_screens.cpp,
// title_options.cpp), so that the menus library needs neither.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "assets/not_built_set.h"
#include "menus/menu_input.h"
#include "runtime/input_config.h"
#include "runtime/input_frame.h"

union SDL_Event;

namespace orvek {

class MenuResources;
class ThirdPersonCamera;
struct MenuCanvas;
struct AudioSettingsStore;
struct VideoSettings;
struct VideoSettingsStore;

// Screens of the record.
inline constexpr std::int32_t kTitleScreen = 0;
inline constexpr std::int32_t kOptionScreen = 1;
inline constexpr std::int32_t kMultiplayerScreen = 2;
inline constexpr std::int32_t kLobbyScreen = 3;
inline constexpr std::int32_t kGameStateRunning = 4;  // no title screen: a game runs

// Results of a tick for the host (apply_title_choice).
inline constexpr std::int32_t kTitleGameChosen = 1;  // the host plays the leaving stream
inline constexpr std::int32_t kTitleNewGame = 2;
inline constexpr std::int32_t kTitleLoadGame = 3;
inline constexpr std::int32_t kTitleQuit = 4;

// Pending choices of the leaving fade.
inline constexpr std::int32_t kChoiceAttract = 1;
inline constexpr std::int32_t kChoiceNewGame = 2;
inline constexpr std::int32_t kChoiceLoad = 3;
inline constexpr std::int32_t kChoiceOption = 4;
inline constexpr std::int32_t kChoiceQuit = 100;

// Menu sounds the title asks for.
inline constexpr std::int32_t kTitleSoundBack = 0;
inline constexpr std::int32_t kTitleSoundMove = 2;
inline constexpr std::int32_t kTitleSoundDecide = 3;

inline constexpr std::int32_t kOptionRows = 34;

// What one tick of the title screen asks the drawing to show.
struct TitleDrawState {
  std::int32_t mode = 0;  // 0 black, 1 background, 2 press-start, 3 menu
  bool menu_fading = false;
  float blink = 0;         // alpha of the press-start row and of the shadows
  float item_alpha = 255;  // alpha of the menu items while the menu fades
  std::uint32_t flash = 0;  // white flash amount 0..255
  bool black = false;       // the black fade shows
  float black_level = 0;    // 0..1
  float dimming = 0;        // 0..0.5
  std::uint32_t item_colour = 0xFFFFFF;  // the selected item's colour
};

class TitleMenu {
 public:
  // The running configuration the OPTION screen edits (the host's, which
  // outlives the menu) and the controls.ini it saves to.
  TitleMenu(InputConfig& config, std::filesystem::path controls);

  // ---- Hooks and the host's components; each may be empty ----
  std::function<void(bool is_host, bool host_is_player2, const std::string& address)> lobby_hook;  // CONNECT
  std::function<void()> cancel_lobby_hook;
  std::function<void()> solo_hook;
  // The system clipboard; empty: SDL's.
  std::function<std::optional<std::string>()> clipboard_read;
  std::function<bool(const std::string&)> clipboard_write;

  // ---- Lobby ----
  bool busy = false;  // a lobby connection runs
  bool host = true;   // CREATE LOBBY rather than JOIN LOBBY
  bool host_is_player2 = false;
  std::string address = "127.0.0.1:57341";
  std::string status;  // the lobby message

  std::function<void(const InputConfig&)> controls_changed;
  std::function<bool()> load_available;           // whether LOAD GAME can be chosen
  std::function<void(std::int32_t)> menu_sound;   // 0 back, 2 move, 3 decide
  std::function<void(std::int32_t)> start_rumble;  // vibration pattern request
  ThirdPersonCamera* camera = nullptr;
  VideoSettingsStore* video = nullptr;
  std::function<void(const VideoSettings&)> video_changed;
  AudioSettingsStore* audio = nullptr;
  std::function<void(std::uint32_t)> sound_mode_hook;
  // The largest deflection of controller axis 0..5 over the connected
  // controllers now; empty: none connected.
  std::function<std::int32_t(std::int32_t axis)> axis_now;

  // ---- The title sequence ----
  std::int32_t screen = kTitleScreen;
  std::int32_t title_mode = 0;  // 0..10 and 17
  std::int32_t next_mode = 0;
  std::int32_t pending_choice = 0;
  std::int32_t return_hint = 0;  // 0 fresh, 1 load, 2 OPTION or quit
  bool leaving = false;
  std::int32_t fade = 0;  // 0 none, 2 in from black, 3 out to black
  std::int32_t title_cursor = 0;
  std::int32_t max_cursor = 4;
  std::uint32_t pulse_colour = 0xFFFFFF;
  std::int32_t title_attract = 0;
  std::array<std::int32_t, 4> item_ids{0, 1, 2, 3};
  float blink = 0, blink_step = 0;
  float pulse = 0, pulse_step = 0;
  float fade_level = 0, fade_rate = 0;
  float attract_timer = 0;
  float idle_timer = 0;
  float glow = 0;
  bool idle_expired = false;
  // Input of this tick, cleared after every step.
  bool activity = false, decide = false, ok = false, cancel = false;
  std::int32_t move = 0;
  std::uint8_t source = 0;  // byte 0 of the last frame that acted
  std::int32_t result = 0;
  TitleDrawState draw;

  // ---- The OPTION screen ----
  InputConfig* input_config;
  std::filesystem::path controls_path;
  bool controller_view = false;
  bool capturing = false;
  bool skip_frame = false;
  std::int32_t option_cursor = 0;  // also the MULTIPLAYER and LOBBY rows' cursor
  std::array<bool, controller_axis_count> axis_ready{};
  std::string option_message;

  // ---- Lobby address editing ----
  bool editing = false;
  bool address_initialised = false;
  bool select_all = false;
  std::int32_t cursor = 0;
  std::int32_t clipboard_choice = 0;
  std::string address_undo;

  bool keep_session = false;  // the game that starts now keeps the netplay session
  NotBuiltSet not_built;

  bool game_running() const { return screen == kGameStateRunning; }

  // One tick: the result for the host (0 nothing).
  std::int32_t on_input_frame(const InputFrame& frame);
  // A menu command of a control line (1 back, 2 decide, 3 up, 4 down,
  // 5 left, 6 right): the title result of it (on the title screen the
  // command is noted for the next tick and the result is 0).
  std::int32_t command(std::int32_t command, std::uint8_t source = 0);
  // The capture of a new binding while the OPTION screen waits for one.
  void on_event(const SDL_Event& event);
  // The lobby's address entry; whether it took the event.
  bool on_address_event(const SDL_Event& event);
  // The current screen on the canvas; nothing while a game runs.
  void render(MenuCanvas& canvas, MenuResources& resources, std::int32_t controllers);
  // The title run to its menu and NEW GAME chosen at once, for control
  // scripts: the results in order (1, 2); empty off the title screen.
  std::vector<std::int32_t> script_start();
  // Starts leaving the title for choice 2 (new game) or 3 (load).
  void begin_game(std::int32_t choice);
  // The host's return to the title with how the title was left.
  void return_to_title(std::int32_t hint);

  // ---- The title screen's pieces (title_menu.cpp, title_drawing.cpp) ----
  // The title screen's part of on_input_frame.
  std::int32_t title_frame(const InputFrame& frame);
  // The title screen's part of command.
  void title_command(std::int32_t command, std::uint8_t source);
  void step();
  void draw_title(MenuCanvas& canvas, MenuResources& resources) const;

  // ---- The OPTION screen (native/runtime/title_options.cpp) ----
  std::int32_t option_command(std::int32_t command, std::uint8_t source);
  void save_controls(const InputConfig& config);
  void draw_options(MenuCanvas& canvas, MenuResources& resources, std::int32_t controllers) const;
  // The text of row i's value.
  std::string option_value(std::int32_t row) const;

  // ---- MULTIPLAYER and LOBBY (native/runtime/title_lobby.cpp) ----
  // A command on either screen: 1 when SOLO started a game, else 0.
  std::int32_t multiplayer_command(std::int32_t command, std::uint8_t source);
  // The clipboard row: 0 copy the address, 1 copy its phrase, 2 paste, 3
  // clear; the outcome or the error goes to the status.
  void clipboard_command(std::int32_t choice);
  void draw_multiplayer(MenuCanvas& canvas, MenuResources& resources) const;
  void draw_lobby(MenuCanvas& canvas, MenuResources& resources) const;

 private:
  void clear_tick_input();
  void fade_blink();
  void menu_pulse(bool fading);
  void select_step();
  void apply_choice();
  void start_fade(std::int32_t kind, float level, float rate);
  void play(std::int32_t sound) const;
};

}  // namespace orvek
