#pragma once
// The loaded menu assets: the system message file, the item names and the
// font atlas the screens draw with. The host owns one in every run but the
// archive preview, whose absence is how the host recognises preview mode.
//
// Stand-in: the menu assets come with the menus subsystem. Until then a
// MenuResources holds no texts: every message is empty, and drawing text
// draws nothing; both are noted for the report at exit.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "menus/game_message.h"
#include "assets/not_built_set.h"

namespace orvek {

class SceneRaster;

class MenuResources {
 public:
  // Reads nothing yet.
  MenuResources(std::filesystem::path data_root, std::filesystem::path mods_root);

  // Game message n: the empty message (its end code alone) until the
  // message file is read.
  GameMessage message(std::uint32_t n);

  std::filesystem::path data_root;
  std::filesystem::path mods_root;
  NotBuiltSet not_built;
};

// Draws ASCII text as game glyphs into the frame; draws nothing yet.
void draw_text(MenuResources& resources, SceneRaster& frame, std::string_view text, std::int32_t x, std::int32_t y,
               float scale, std::uint32_t color);

}  // namespace orvek
