#include "menus/title_menu.h"

#include <utility>

namespace orvek {

MainMenuState::MainMenuState(InputConfig config, std::filesystem::path controls)
    : input_config(std::move(config)), controls_path(std::move(controls)) {}

std::int32_t TitleMenu::on_input_frame(MainMenuState&, const InputFrame& frame) {
  return frame.pressed[input_action::confirm] ? 2 : 0;
}

std::int32_t TitleMenu::command(MainMenuState&, MenuInput input) { return input == MenuInput::Confirm ? 2 : 0; }

std::vector<std::int32_t> TitleMenu::script_start(MainMenuState&) { return {2}; }

void TitleMenu::on_event(MainMenuState&, const SDL_Event&) {}

bool TitleMenu::on_address_event(MainMenuState&, const SDL_Event&) { return false; }

void TitleMenu::begin_game(MainMenuState& menu, std::int32_t) { menu.not_built.note("TitleMenu::begin_game"); }

void TitleMenu::render(MainMenuState& menu, SceneRaster&, MenuResources*, std::int32_t) {
  menu.not_built.note("TitleMenu::render");
}

}  // namespace orvek
