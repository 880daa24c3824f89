#pragma once
// The movie player of the game's full-motion sequences: cooked movie files
// ("RVV1": the whole soundtrack as 16-bit stereo PCM, then every picture as
// a JPEG packet) opened when an event asks, advanced once per game tick,
// drawn into the frame with letterbox bars and the screen fade, and stopped
// at their end, by a stop command or when the player cancels them. While a
// movie plays its soundtrack holds the two music streams.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "assets/asset_view.h"

namespace orvek {

class GameSound;
class SceneRaster;

// Movie numbers 0..21: bit 7 the movie cannot be cancelled (unless the open
// flags allow it), bit 6 a cancel fades out.
inline constexpr std::size_t kMovieTypes = 22;
inline constexpr std::int8_t kMovieTypeDef[kMovieTypes] = {
    2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, -128, 0x42, -126, 0x00, -128, 0x00, -126};

// Limits of a cooked movie file.
inline constexpr std::uint64_t kMaxMovieFileBytes = 512ull << 20;
inline constexpr std::uint32_t kMaxMoviePacketBytes = 16u << 20;
inline constexpr std::uint32_t kHostMovieVoice = 7;

// A cooked movie checked whole: its header and where each picture lies.
struct CookedMovie {
  std::uint32_t width = 0, height = 0;
  std::uint32_t rate_num = 0, rate_den = 0;  // pictures per second = num / den
  std::uint32_t audio_rate = 0;
  std::uint32_t audio_frames = 0;  // stereo frames at byte 36
  struct Packet {
    std::uint64_t offset = 0;  // of its JPEG data in the file
    std::uint32_t size = 0;
  };
  std::vector<Packet> pictures;

  // Ticks of 1/30 s the movie lasts: its pictures or its sound, the longer.
  std::uint64_t duration_ticks() const;
};

// Checks a cooked movie file: the view's bounds error for a header, audio
// block or packet outside the file, "invalid cooked movie magic",
// "invalid cooked movie dimensions/timebase/audio", "invalid cooked movie
// frame length", "invalid movie JPEG packet" and "trailing cooked movie
// data".
CookedMovie parse_cooked_movie(const Bytes& bytes);

// One picture as 0xFFRRGGBB pixels: "movie JPEG decoding failed" when the
// decoder refuses it, "movie JPEG dimensions disagree with header" for
// another size. A packet's header is read before anything is allocated.
std::vector<std::uint32_t> decode_movie_picture(const std::uint8_t* data, std::uint32_t size, std::uint32_t width,
                                                std::uint32_t height);

class MoviePlayer {
 public:
  MoviePlayer(std::filesystem::path data_root, std::filesystem::path mods_root, GameSound* sound);

  // Opens movie n (0..21) with flags (bit 0 any movie may be cancelled, bit 1
  // a cancel fades out); ignored while a movie plays. Throws "movie outside
  // MovieTypeDef", the file's read errors and the parse errors before the
  // running game or its sound is touched.
  void open(std::int32_t n, std::int32_t flags);
  void tick();
  // The current picture scaled into the frame's centred column (the
  // projection's aspect), black bars beside it, under the fade of a cancel.
  // A picture that fails to decode stops the movie; its text is reported once.
  void draw_frame(SceneRaster& frame);
  // False when no movie plays or it cannot be cancelled. Throws "movie cancel
  // fade without sys->cb_flg owner" for a fading cancel without flag owner.
  bool cancel();
  void stop();

  // The event system's cb_flg word (nullptr while there is none); it carries
  // the fade's running bit.
  std::function<std::uint32_t*()> flag_owner;

  std::filesystem::path data_root;
  std::filesystem::path mods_root;
  GameSound* sound = nullptr;
  Bytes file;
  CookedMovie movie;
  std::vector<std::uint32_t> picture;  // the decoded picture
  std::uint32_t frame_counter = 0;     // the picture due now
  std::int64_t decoded = -1;           // the picture in `picture`; -1 none
  std::uint64_t elapsed = 0;           // ticks since the start
  std::uint64_t duration = 0;
  std::uint8_t playing = 0;
  std::uint8_t cancellable = 0;
  std::uint8_t fade_on_cancel = 0;
  std::uint8_t cancelling = 0;  // the fade of a cancelled movie runs
  float audio_level = 0.0f;     // 0 full, falling to -999 as a cancel fades
  float fade_step = 33.3f;
  std::set<std::string> reported;  // the draw's failures, each told once
  std::vector<std::uint32_t> columns;  // the draw's source column per visible column
};

}  // namespace orvek
