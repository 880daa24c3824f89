#include "menus/movie_player.h"

#include <utility>

namespace orvek {

MoviePlayer::MoviePlayer(std::filesystem::path data, std::filesystem::path mods, GameSound* game_sound)
    : data_root(std::move(data)), mods_root(std::move(mods)), sound(game_sound) {}

void MoviePlayer::open(std::int32_t, std::int32_t) { not_built.note("MoviePlayer::open"); }

void MoviePlayer::tick() {}

void MoviePlayer::stop() {
  playing = 0;
  movie = -1;
}

void MoviePlayer::cancel() { stop(); }

void MoviePlayer::draw_frame(SceneRaster&) {}

}  // namespace orvek
