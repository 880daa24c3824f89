#include "menus/map_screen.h"

namespace orvek {

void MapScreenState::reset(std::int32_t new_mode, const MapScreenRequest& new_request) {
  mode = new_mode;
  request = new_request;
}

bool MapScreenState::build_view(const MapScreenRequest&) {
  not_built.note("MapScreenState::build_view");
  return false;
}

void MapScreenState::set_options() {}

}  // namespace orvek
