#include "menus/map_screen.h"

namespace orvek {

void MapScreenState::reset(std::int32_t new_mode, const std::vector<std::uint8_t>& new_request) {
  mode = new_mode;
  request = new_request;
}

bool MapScreenState::build_view(const std::vector<std::uint8_t>&) {
  not_built.note("MapScreenState::build_view");
  return false;
}

void MapScreenState::set_options() {}

}  // namespace orvek
