/*
 * Plays cooked movies from one file held in memory. open() reads and checks the file, resets the
 * playback state and starts the soundtrack; each tick() counts time and picks the picture due, and
 * draw_frame() decodes that picture only when it has changed. A cancel either stops at once or
 * starts a screen fade, which tick() steps until the running bit in the flag owner's word clears.
 * Every ending goes through stop(), which frees the buffers and gives up the sound stream.
 */
#include "menus/movie_player.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include <stb_image.h>

#include "assets/matrix.h"
#include "bridge/back_color.h"
#include "events/screen_fade.h"
#include "render/scene_raster.h"
#include "sound/game_sound.h"

namespace orvek {

namespace {

constexpr std::uint32_t kMovieMagic = 0x31565652;  // "RVV1"
// Nine 32-bit words. The sound samples start right after them, and open() reads them from the same
// offset, so both places must change together.
constexpr std::uint64_t kMovieHeaderBytes = 36;
// Thirty ticks of fade_step 33.3 take audio_level from 0 to about -999, so sound and picture fade
// out together.
constexpr std::int32_t kMovieCancelFadeTicks = 30;

// Rounds up, so a started tick counts as a whole one; b must not be 0.
std::uint64_t movie_ceil_div(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

// The movie's file: the mods' copy when it is a regular file.
std::filesystem::path movie_path(const std::filesystem::path& data, const std::filesystem::path& mods,
                                 std::int32_t n) {
  // Pads the number to four digits, so 7 becomes 0007.rvv. The min keeps the unsigned subtraction
  // from wrapping for a longer number.
  std::string name = std::to_string(n);
  name.insert(0, 4 - std::min<std::size_t>(4, name.size()), '0');
  const std::filesystem::path relative = std::filesystem::path("movies") / (name + ".rvv");
  // With an error code the test does not throw: a mods path that can't be examined falls back to
  // the data folder.
  std::error_code error;
  if (!mods.empty() && std::filesystem::is_regular_file(mods / relative, error)) return mods / relative;
  return data / relative;
}

}  // namespace

// Needs a parsed movie, since rate_num is a divisor and only the parser holds it to at least 1.
// For 100 pictures at 30000/1001 per second the result is 100 * 1001 * 30 / 30000 = 100.1, rounded
// up to 101 ticks.
std::uint64_t CookedMovie::duration_ticks() const {
  const std::uint64_t pictures_ticks =
      movie_ceil_div(std::uint64_t(pictures.size()) * rate_den * 30, rate_num);
  const std::uint64_t sound_ticks = audio_frames == 0 ? 0 : movie_ceil_div(std::uint64_t(audio_frames) * 30, audio_rate);
  return std::max(pictures_ticks, sound_ticks);
}

// Walks the file from front to back with `at` as the end of what has been accepted so far. Packets
// are stored as offsets into these bytes, so the caller must keep the same bytes beside the
// result.
CookedMovie parse_cooked_movie(const Bytes& bytes) {
  const AssetView view(bytes);
  view.check(0, kMovieHeaderBytes);
  if (view.u32(0) != kMovieMagic) throw std::runtime_error("invalid cooked movie magic");
  CookedMovie m;
  m.width = view.u32(4);
  m.height = view.u32(8);
  m.rate_num = view.u32(12);
  m.rate_den = view.u32(16);
  const std::uint32_t count = view.u32(20);
  m.audio_rate = view.u32(24);
  const std::uint32_t channels = view.u32(28);
  m.audio_frames = view.u32(32);
  const bool sizes = m.width >= 1 && m.width <= 4096 && m.height >= 1 && m.height <= 4096;
  const bool timebase = m.rate_num >= 1 && m.rate_num <= 120000 && m.rate_den >= 1 && m.rate_den <= 10000 &&
                        count >= 1 && count <= 100000;
  // The rate and the two channels are checked even when there are no audio frames, so a silent
  // movie still needs valid values. The sound may last 600 seconds at most.
  const bool audio = m.audio_rate >= 8000 && m.audio_rate <= 96000 && channels == 2 &&
                     std::uint64_t(m.audio_frames) <= std::uint64_t(m.audio_rate) * 600;
  if (!sizes || !timebase || !audio) throw std::runtime_error("invalid cooked movie dimensions/timebase/audio");
  std::uint64_t at = kMovieHeaderBytes;
  // A stereo frame is two 16-bit samples, hence four bytes.
  view.check(at, std::uint64_t(m.audio_frames) * 4);
  at += std::uint64_t(m.audio_frames) * 4;
  // The count was limited to 100000 above, so a damaged header can't ask for a huge reservation.
  m.pictures.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t length = view.u32(at);
    // Four bytes are the least that hold both JPEG markers, which keeps p[length - 2] below inside
    // the packet.
    if (length < 4 || length > kMaxMoviePacketBytes) throw std::runtime_error("invalid cooked movie frame length");
    at += 4;
    view.check(at, length);
    const std::uint8_t* p = bytes.data() + at;
    // FF D8 opens a JPEG stream and FF D9 closes it. Only these ends are checked here; damage
    // between them shows up when the picture is decoded.
    if (p[0] != 0xFF || p[1] != 0xD8 || p[length - 2] != 0xFF || p[length - 1] != 0xD9)
      throw std::runtime_error("invalid movie JPEG packet");
    m.pictures.push_back({at, length});
    at += length;
  }
  if (at != bytes.size()) throw std::runtime_error("trailing cooked movie data");
  return m;
}

std::vector<std::uint32_t> decode_movie_picture(const std::uint8_t* data, std::uint32_t size, std::uint32_t width,
                                                std::uint32_t height) {
  int w = 0, h = 0, components = 0;
  const int length = static_cast<int>(size);
  if (!stbi_info_from_memory(data, length, &w, &h, &components))
    throw std::runtime_error("movie JPEG decoding failed");
  if (std::uint32_t(w) != width || std::uint32_t(h) != height)
    throw std::runtime_error("movie JPEG dimensions disagree with header");
  // The 3 asks for RGB whatever the JPEG holds, and the unique_ptr frees the pixels also when a
  // check below throws.
  std::unique_ptr<stbi_uc, void (*)(void*)> rgb(stbi_load_from_memory(data, length, &w, &h, &components, 3),
                                               stbi_image_free);
  if (!rgb) throw std::runtime_error("movie JPEG decoding failed");
  if (std::uint32_t(w) != width || std::uint32_t(h) != height)
    throw std::runtime_error("movie JPEG dimensions disagree with header");
  std::vector<std::uint32_t> pixels(std::size_t(width) * height);
  const stbi_uc* p = rgb.get();
  for (std::uint32_t& out : pixels) {
    out = 0xFF000000u | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    p += 3;
  }
  return pixels;
}

MoviePlayer::MoviePlayer(std::filesystem::path data, std::filesystem::path mods, GameSound* game_sound)
    : data_root(std::move(data)), mods_root(std::move(mods)), sound(game_sound) {}

void MoviePlayer::open(std::int32_t n, std::int32_t flags) {
  if (playing) return;
  if (n < 0 || std::size_t(n) >= kMovieTypes) throw std::runtime_error("movie outside MovieTypeDef");
  // Reading and parsing go into locals, so an exception leaves the player as it was.
  Bytes bytes = read_asset(movie_path(data_root, mods_root, n), kMaxMovieFileBytes);
  CookedMovie parsed = parse_cooked_movie(bytes);

  // No movie plays here, so this only resets the voice and the buffers; the stream is not closed.
  stop();
  if (sound) {
    sound_fade_music_a(*sound, 0);
    sound_fade_music_b(*sound, 0);
    sound_open_movie_stream(*sound);
  }
  file = std::move(bytes);
  movie = std::move(parsed);
  frame_counter = 0;
  decoded = -1;
  elapsed = 0;
  duration = movie.duration_ticks();
  playing = 1;
  set_back_color(0);
  // The table is signed, so the cast brings back the bit pattern: -126 becomes 0x82, whose bit 7
  // forbids cancelling unless bit 0 of flags is set.
  const auto type = static_cast<std::uint8_t>(kMovieTypeDef[n]);
  cancellable = !(type & 0x80) || (flags & 1);
  fade_on_cancel = (flags & 2) || (type & 0x40);
  cancelling = 0;
  audio_level = 0.0f;
  fade_step = 33.3f;
  if (sound && movie.audio_frames > 0) {
    auto clip = std::make_shared<PcmClip>();
    clip->sample_rate = movie.audio_rate;
    clip->channels = 2;
    clip->samples.resize(std::size_t(movie.audio_frames) * 2);
    // Reads from `file`, because `bytes` has been moved from by now.
    const AssetView view(file);
    for (std::size_t i = 0; i < clip->samples.size(); ++i) clip->samples[i] = view.s16(36 + 2 * i);
    sound_play_clip(*sound, kHostMovieVoice, std::move(clip), 32767.0f / 32768.0f, false);
  }
}

void MoviePlayer::tick() {
  if (!playing) return;
  if (cancelling) {
    std::uint32_t* word = flag_owner ? flag_owner() : nullptr;
    // The movie ends on the first tick that finds the fade's bit clear, or at once when the flag
    // word is gone.
    if (!word || !(*word & kScreenFadeRunning)) {
      stop();
      return;
    }
    screen_fade_step(*word);
    audio_level -= fade_step;
    if (sound) sound_set_movie_gain(*sound, static_cast<std::int32_t>(std::trunc(audio_level)));
  }
  if (++elapsed >= duration) {
    stop();
    return;
  }
  // At 15 pictures per second, tick 7 gives 7 * 15 / 30 = picture 3. The min holds the last
  // picture while a longer soundtrack plays out.
  const std::uint64_t due = elapsed * movie.rate_num / (std::uint64_t(movie.rate_den) * 30);
  frame_counter = static_cast<std::uint32_t>(std::min<std::uint64_t>(movie.pictures.size() - 1, due));
}

void MoviePlayer::draw_frame(SceneRaster& frame) {
  if (!playing) return;
  // Several draws within one tick reuse the decoded picture.
  if (decoded != std::int64_t(frame_counter)) {
    const CookedMovie::Packet& packet = movie.pictures.at(frame_counter);
    try {
      picture = decode_movie_picture(file.data() + packet.offset, packet.size, movie.width, movie.height);
    } catch (const std::exception& e) {
      if (reported.insert(e.what()).second) std::cerr << "Movie: " << e.what() << '\n';
      stop();
      return;
    }
    decoded = frame_counter;
  }
  const std::int64_t w = frame.width, h = frame.height;
  // The 0.5 rounds to the nearest pixel and the clamp keeps the picture within the frame. At an
  // aspect of 0.75 a frame 1920 wide shows 1440 columns between bars of 240.
  const std::int64_t visible = std::clamp<std::int64_t>(
      static_cast<std::int64_t>(float(w) * projection_aspect + 0.5f), 0, w);
  const std::int64_t bar = (w - visible) / 2;
  // The source column of each visible column, worked out once a frame; a row
  // whose source row repeats the one above is copied.
  columns.resize(std::size_t(visible));
  // Nearest-neighbour scaling: a picture 320 wide over 640 columns takes column 5 from source
  // column 2.
  for (std::int64_t j = 0; j < visible; ++j) columns[std::size_t(j)] = std::uint32_t(j * movie.width / visible);
  std::int64_t last_source = -1;
  for (std::int64_t i = 0; i < h; ++i) {
    std::uint32_t* row = frame.color.data() + i * w;
    const std::int64_t source_row = i * movie.height / h;
    if (source_row == last_source) {
      // The row above is complete, bars included, so nothing else is needed for this one.
      std::copy(row - w, row, row);
      continue;
    }
    last_source = source_row;
    const std::uint32_t* source = picture.data() + std::size_t(source_row) * movie.width;
    std::fill(row, row + bar, 0xFF000000u);
    for (std::int64_t j = 0; j < visible; ++j) row[bar + j] = source[columns[std::size_t(j)]];
    // Fills to the end of the row, so the right bar takes the extra pixel when the bars can't be
    // equal.
    std::fill(row + bar + visible, row + w, 0xFF000000u);
  }
  if (cancelling && screen_fade().current[0] > 0.0f)
    screen_fade().apply(frame.color.data(), frame.width, frame.height);
}

bool MoviePlayer::cancel() {
  if (!playing || !cancellable) return false;
  if (!fade_on_cancel) {
    stop();
    return true;
  }
  // A second cancel is accepted but does not restart the fade.
  if (cancelling) return true;
  std::uint32_t* word = flag_owner ? flag_owner() : nullptr;
  // Thrown before `cancelling` is set, so the movie plays on unchanged.
  if (!word) throw std::runtime_error("movie cancel fade without sys->cb_flg owner");
  cancelling = 1;
  screen_fade_start(*word, 0xFF000000u, kMovieCancelFadeTicks);
  return true;
}

void MoviePlayer::stop() {
  // Taken before the flag is cleared, because stop() also runs on an idle player. Only a movie
  // that was playing may close the stream and clear the fade bit; otherwise a fade belonging to
  // something else would be cut off.
  const bool was_playing = playing != 0;
  cancelling = 0;
  playing = 0;
  if (sound) sound_reset_audio_slot(*sound, kHostMovieVoice);
  file.clear();
  file.shrink_to_fit();
  movie = CookedMovie{};
  picture.clear();
  picture.shrink_to_fit();
  decoded = -1;
  if (!was_playing) return;
  if (sound) sound_close_movie_stream(*sound);
  if (std::uint32_t* word = flag_owner ? flag_owner() : nullptr) *word &= ~kScreenFadeRunning;
}

}  // namespace orvek
