// Cooked movies from arbitrary bytes: the file is checked, and when it passes
// its first picture is decoded. Each step returns or throws one of the texts
// of the movie player; anything else aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "menus/movie_player.h"

namespace {

bool movie_fuzz_text(std::string_view what) {
  for (const std::string_view text :
       {"invalid cooked movie magic", "invalid cooked movie dimensions/timebase/audio",
        "invalid cooked movie frame length", "invalid movie JPEG packet", "trailing cooked movie data",
        "movie JPEG decoding failed", "movie JPEG dimensions disagree with header"})
    if (what == text) return true;
  return what.rfind("binary field outside asset: ", 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orvek::Bytes bytes(data, data + size);
  try {
    const orvek::CookedMovie movie = orvek::parse_cooked_movie(bytes);
    const orvek::CookedMovie::Packet& first = movie.pictures.front();
    const std::vector<std::uint32_t> picture =
        orvek::decode_movie_picture(bytes.data() + first.offset, first.size, movie.width, movie.height);
    if (picture.size() != std::size_t(movie.width) * movie.height) std::abort();
  } catch (const std::runtime_error& e) {
    if (!movie_fuzz_text(e.what())) std::abort();
  }
  return 0;
}
