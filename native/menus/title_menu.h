#pragma once
// The title menu: its state record, which also carries the game state (state
// word 4 while a game runs), and the operations the host calls with input
// frames and window events.
//
// Stand-in: the title, OPTION and MULTIPLAYER screens come with the menus
// subsystem. Until then the title answers a confirm press with choice 2 (a
// new game) and does nothing else, a script's start is that confirm, and
// drawing it draws nothing (noted once).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "assets/not_built_set.h"
#include "menus/menu_input.h"
#include "runtime/input_config.h"
#include "runtime/input_frame.h"

union SDL_Event;

namespace orvek {

class MenuResources;
class SceneRaster;

inline constexpr std::int32_t kGameStateRunning = 4;

struct MainMenuState {
  std::int32_t state = 0;         // 0 title, 4 a game runs
  std::int32_t state_after = 0;   // the word after it
  std::uint8_t netplay_game = 0;  // the game was started by a netplay session
  std::string lobby_status;
  std::uint8_t connecting = 0;
  std::function<void()> lobby_hook;
  std::function<void(std::uint32_t)> sound_mode_hook;
  InputConfig input_config;
  std::filesystem::path controls_path;
  NotBuiltSet not_built;

  MainMenuState(InputConfig config, std::filesystem::path controls);
  bool game_running() const { return state == kGameStateRunning; }
};

// Title choices: 1 title music, 2 new game, 3 stop the music, 4 quit; 0 none.
struct TitleMenu {
  // The choice of one input frame: 2 on a confirm press, else 0.
  static std::int32_t on_input_frame(MainMenuState& menu, const InputFrame& frame);
  // The choice of one menu command: 2 on confirm, else 0.
  static std::int32_t command(MainMenuState& menu, MenuInput input);
  // The title's start sequence run to its menu and confirmed, for scripts:
  // the choices it produced (a new game).
  static std::vector<std::int32_t> script_start(MainMenuState& menu);
  static void on_event(MainMenuState& menu, const SDL_Event& event);
  // Whether the lobby address entry took the event: never, there is none yet.
  static bool on_address_event(MainMenuState& menu, const SDL_Event& event);
  // Starts leaving the title for a game in `mode`.
  static void begin_game(MainMenuState& menu, std::int32_t mode);
  static void render(MainMenuState& menu, SceneRaster& frame, MenuResources* resources, std::int32_t controllers);
};

}  // namespace orvek
