#pragma once
// The movie player of the game's full-motion sequences.
//
// Stand-in: movie decoding comes with the menus subsystem. Until then no
// movie ever plays: opening one is noted for the report at exit and leaves the
// player idle, so the game goes on as after a movie.
#include <cstdint>
#include <filesystem>

#include "assets/not_built_set.h"

namespace orvek {

class GameSound;
class SceneRaster;

class MoviePlayer {
 public:
  MoviePlayer(std::filesystem::path data_root, std::filesystem::path mods_root, GameSound* sound);

  void open(std::int32_t n, std::int32_t flags);
  void tick();
  void stop();
  void cancel();
  void draw_frame(SceneRaster& frame);

  std::filesystem::path data_root;
  std::filesystem::path mods_root;
  GameSound* sound = nullptr;
  std::int32_t movie = -1;
  std::uint32_t state_words[2] = {};
  std::uint8_t playing = 0;
  std::uint8_t flag_after = 1;
  std::uint32_t frame_counter = 0;
  std::uint8_t cancelling = 0;  // the fade of a cancelled movie runs
  NotBuiltSet not_built;
};

}  // namespace orvek
