#include "menus/menu_resources.h"

#include <utility>

namespace orvek {

MenuResources::MenuResources(std::filesystem::path data, std::filesystem::path mods)
    : data_root(std::move(data)), mods_root(std::move(mods)) {}

GameMessage MenuResources::message(std::uint32_t) {
  not_built.note("MenuResources::message");
  return {kMessageEnd};
}

void draw_text(MenuResources& resources, SceneRaster&, std::string_view, std::int32_t, std::int32_t, float,
               std::uint32_t) {
  resources.not_built.note("draw_text");
}

}  // namespace orvek
