#pragma once
// The debug menu: rows of host actions (character, room, items, switches,
// video settings) opened by the debug.ini hotkey.
//
// Stand-in: the menu's screen comes with the debug subsystem. Until then the
// rows are registered but the menu never opens: it takes no event and no
// input, and draws nothing. A press of its hotkey notes "DebugMenu::open" for
// the report at exit.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "assets/not_built_set.h"
#include "runtime/debug_config.h"
#include "runtime/input_frame.h"

union SDL_Event;

namespace orvek {

class MenuResources;
class SceneRaster;

struct DebugAction {
  std::string id;
  std::string title;
  std::string help;
  std::function<std::vector<std::string>()> choices;
  std::function<std::int32_t()> selection;
  std::function<void(std::int32_t choice)> action;
};

class DebugMenu {
 public:
  explicit DebugMenu(const DebugConfig& config) : config(config) {}

  void add_action(DebugAction action) { rows.push_back(std::move(action)); }
  // Whether the menu took the event: never, it does not open yet.
  bool handle_event(const SDL_Event& event);
  void handle_input(const InputFrame&) {}
  void draw(SceneRaster&, MenuResources*) {}

  DebugConfig config;
  std::vector<DebugAction> rows;
  std::uint8_t open = 0;
  NotBuiltSet not_built;
};

}  // namespace orvek
