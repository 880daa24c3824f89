// The movie player on cooked movies written from the format's table by
// movie_file.py (PIL's JPEG, numpy's tone): every parse error, the picture due
// at each tick, the frame against ffmpeg's decode of the same packet (within 3
// per channel, letterboxed at aspect 0.75), durations, the cancels of the
// movie types, a picture that fails to decode, and the soundtrack on its
// host voice (numpy's FFT).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/matrix.h"
#include "events/screen_fade.h"
#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "fixtures/find_program.h"
#include "fixtures/png.h"
#include "fixtures/run_program.h"
#include "menus/movie_player.h"
#include "render/scene_raster.h"
#include "sound/game_sound.h"

namespace {

using namespace orvek;
namespace fs = std::filesystem;

const std::string kMovieFileScript = std::string(ORVEK_SOURCE_DIR) + "/tests/menus/movie_file.py";
const std::string kMovieCheckScript = std::string(ORVEK_SOURCE_DIR) + "/tests/menus/movie_check.py";

// Members are built in this order and destroyed in reverse, so the directory and the sound outlive
// the player that was given the path and the sound's address.
struct MoviePlayback : ::testing::Test {
  fixtures::TempDir dir;
  GameSound sound{"", ""};
  std::uint32_t cb_flg = 0;
  MoviePlayer player{dir.path(), dir / "mods", &sound};

  void SetUp() override {
    fs::create_directories(dir / "movies");
    // The cancel fade raises and clears kScreenFadeRunning in the word this returns, so a test can
    // watch cb_flg. Taking the address of a member is sound because the player is itself a member
    // of the same fixture.
    player.flag_owner = [this] { return &cb_flg; };
  }
  void TearDown() override {
    // The aspect and the screen fade are global, not part of the fixture. Without this reset, a
    // test that ends wide or in mid-fade would change the next test's picture.
    set_projection_aspect(false);
    screen_fade() = ScreenFade{};
  }

  // Movie n written by the Python writer; its packets beside it.
  fs::path write_movie(std::int32_t n, std::vector<std::uint32_t> fields, std::uint32_t tail = 0) {
    std::string name = std::to_string(n);
    // Pads the number to four digits, so 1 becomes "0001". The number may have at most four
    // characters, since the count of zeros is unsigned.
    name.insert(0, 4 - name.size(), '0');
    const fs::path out = dir / "movies" / (name + ".rvv");
    std::vector<std::string> args{kMovieFileScript, out.string()};
    for (const std::uint32_t f : fields) args.push_back(std::to_string(f));
    // The tail goes last, after however many fields there are. The tests that pass 1 rely on the
    // parser refusing the file for trailing data.
    args.push_back(std::to_string(tail));
    const fixtures::ProgramResult r = fixtures::run_program("/usr/bin/python3", args);
    // An ASSERT would not compile here, as it returns without a value. When the writer fails, the
    // test is marked failed but still gets the path.
    EXPECT_EQ(r.status, 0) << r.err;
    return out;
  }
};

// A header of the given fields, the audio frames and one packet.
Bytes movie_bytes(std::vector<std::uint32_t> header, std::uint32_t audio_frames, const Bytes& packet) {
  // The audio length is a separate argument from the header's own count, so a test can make the
  // two disagree. Each audio frame takes 4 bytes, and the packet is preceded by its length.
  fixtures::ByteWriter w;
  w.text("RVV1");
  for (const std::uint32_t f : header) w.u32(f);
  w.zeros(std::size_t(audio_frames) * 4);
  if (!packet.empty()) w.u32(static_cast<std::uint32_t>(packet.size())).raw(packet);
  return w.take();
}

TEST(CookedMovie, EveryParseErrorAndTheDuration) {
  const Bytes jpeg{0xFF, 0xD8, 0x00, 0xFF, 0xD9};
  // In order: width, height, rate numerator and denominator, pictures, audio rate, channels, audio
  // frames. With the magic this makes a header of 4 + 8 x 4 = 36 bytes.
  const std::vector<std::uint32_t> good{16, 8, 30, 1, 1, 48000, 2, 3};
  const auto with = [&](std::size_t field, std::uint32_t value) {
    std::vector<std::uint32_t> h = good;
    h[field] = value;
    // Writes the audio only for small counts. The row over ten minutes declares 28800001 frames,
    // which would be over 115 MB of zeros, and the count of 1000 used further down must find its
    // audio missing.
    return movie_bytes(h, h[7] <= 16 ? h[7] : 0, jpeg);
  };
  Bytes bad_magic = movie_bytes(good, 3, jpeg);
  bad_magic[3] = '2';
  Bytes trailing = movie_bytes(good, 3, jpeg);
  trailing.push_back(0);
  Bytes no_end = movie_bytes(good, 3, jpeg);
  no_end.back() = 0xD8;
  Bytes no_start = movie_bytes(good, 3, jpeg);
  // The packet's first byte: 36 of header, 3 x 4 of audio and 4 of packet length put it at offset
  // 52.
  no_start[36 + 12 + 4] = 0x00;
  Bytes cut = movie_bytes(good, 3, jpeg);
  // The length still says 5 while 4 bytes of the packet remain.
  cut.resize(cut.size() - 1);
  const struct {
    const char* row;
    Bytes bytes;
    std::string error;
  } rows[] = {
      {"magic", bad_magic, "invalid cooked movie magic"},
      {"width 0", with(0, 0), "invalid cooked movie dimensions/timebase/audio"},
      {"height 4097", with(1, 4097), "invalid cooked movie dimensions/timebase/audio"},
      {"numerator 120001", with(2, 120001), "invalid cooked movie dimensions/timebase/audio"},
      {"denominator 0", with(3, 0), "invalid cooked movie dimensions/timebase/audio"},
      {"no pictures", with(4, 0), "invalid cooked movie dimensions/timebase/audio"},
      {"rate 7999", with(5, 7999), "invalid cooked movie dimensions/timebase/audio"},
      {"one channel", with(6, 1), "invalid cooked movie dimensions/timebase/audio"},
      {"over ten minutes", with(7, 48000 * 600 + 1), "invalid cooked movie dimensions/timebase/audio"},
      {"packet of 3", movie_bytes(good, 3, {0xFF, 0xD8, 0xD9}), "invalid cooked movie frame length"},
      {"no start marker", no_start, "invalid movie JPEG packet"},
      {"no end marker", no_end, "invalid movie JPEG packet"},
      {"trailing byte", trailing, "trailing cooked movie data"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(fixtures::error_of([&] { parse_cooked_movie(r.bytes); }), r.error);
  }
  // Bytes missing from the header, the audio or a packet: the bounds error.
  for (const Bytes& short_file : {Bytes(35, 0), with(7, 1000), cut})
    EXPECT_NE(fixtures::error_of([&] { parse_cooked_movie(short_file); }), "");
  Bytes long_packet = movie_bytes(good, 3, jpeg);
  // Overwrites the packet length with 0x01000001, which is 2^24 + 1. The expected error is the one
  // for the length and not the bounds error, so the length has to be judged before that many bytes
  // are asked for.
  long_packet[36 + 12] = 0x01, long_packet[36 + 13] = 0x00, long_packet[36 + 14] = 0x00, long_packet[36 + 15] = 0x01;
  EXPECT_EQ(fixtures::error_of([&] { parse_cooked_movie(long_packet); }), "invalid cooked movie frame length");

  // 900 pictures at 30000/1001 and 30 s of 48000 Hz: 901 ticks; no sound:
  // the pictures alone.
  CookedMovie m;
  // A tick is 1/30 s. The pictures last 900 x 1001 / 30000 = 30.03 s, or 900.9 ticks, rounded up
  // to 901; the sound lasts 900 ticks, and the longer of the two counts.
  m.rate_num = 30000, m.rate_den = 1001, m.audio_rate = 48000, m.audio_frames = 48000 * 30;
  m.pictures.resize(900);
  EXPECT_EQ(m.duration_ticks(), 901u);
  m.audio_frames = 0;
  // 45 x 1001 / 1000 = 45.045 ticks, rounded up to 46. With 60 s of sound below, the sound is the
  // longer and gives 1800.
  m.pictures.resize(45);
  EXPECT_EQ(m.duration_ticks(), 46u);
  m.audio_frames = 48000 * 60;
  EXPECT_EQ(m.duration_ticks(), 1800u);
}

TEST_F(MoviePlayback, PicturesFollowTheTicksAndMatchFfmpegsDecode) {
  const auto ffmpeg = fixtures::find_program("ffmpeg");
  if (!ffmpeg) GTEST_SKIP() << "ffmpeg is not installed";
  // 10 pictures of 64 x 48 at 15 per second, half a second of sound: 20 ticks.
  const fs::path file = write_movie(1, {64, 48, 15, 1, 10, 48000, 24000});
  player.open(1, 0);
  ASSERT_TRUE(player.playing);
  EXPECT_EQ(player.duration, 20u);
  EXPECT_TRUE(sound.movie_owns_streams);
  // Must be an ASSERT, because the next line dereferences the clip.
  ASSERT_TRUE(sound.audio_slots[kHostMovieVoice].clip);
  EXPECT_EQ(sound.audio_slots[kHostMovieVoice].clip->frames(), 24000u);

  SceneRaster frame(640, 480);
  std::vector<std::uint32_t> due;
  for (int tick = 1; tick <= 20; ++tick) {
    player.tick();
    // The twentieth tick ends the movie and leaves the loop before the push, so 20 ticks give 19
    // entries.
    if (!player.playing) break;
    due.push_back(player.frame_counter);
    // At 15 pictures per second, tick 7 falls at 3.5 pictures, so picture 3 is due and is compared
    // with the packet saved as ".3.jpg". The wide case expects 640 x 0.75 = 480 columns of
    // picture.
    if (tick == 7) {
      for (const bool wide : {false, true}) {
        set_projection_aspect(wide);
        player.draw_frame(frame);
        const fs::path png = dir / (wide ? "wide.png" : "full.png");
        fixtures::write_png(png, 640, 480, frame.color);
        const fixtures::ProgramResult judged = fixtures::run_program(
            "/usr/bin/python3", {kMovieCheckScript, png.string(), file.string() + ".3.jpg", wide ? "480" : "640",
                                 *ffmpeg});
        EXPECT_EQ(judged.status, 0) << judged.out << judged.err;
      }
    }
  }
  // The picture due is half the tick, rounded down: tick 1 shows picture 0, ticks 2 and 3 show
  // picture 1, and tick 19 shows picture 9.
  EXPECT_EQ(due, (std::vector<std::uint32_t>{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9}));
  EXPECT_FALSE(player.playing);
  EXPECT_FALSE(sound.movie_owns_streams);
  EXPECT_FALSE(sound.audio_slots[kHostMovieVoice].clip);
  EXPECT_TRUE(player.file.empty());
}

TEST_F(MoviePlayback, TheSoundtrackIsATone) {
  write_movie(2, {16, 16, 30, 1, 2, 48000, 48000});
  player.open(2, 0);
  std::vector<std::int16_t> mixed;
  // Mixes straight after open with no tick between, so opening alone must start the voice. It
  // takes half of the one-second track.
  sound_mix_frames(sound, mixed, 24000);
  const fs::path raw = dir / "mix.raw";
  fixtures::write_file(raw, Bytes(reinterpret_cast<const std::uint8_t*>(mixed.data()),
                                  reinterpret_cast<const std::uint8_t*>(mixed.data() + mixed.size())));
  // Over 24000 frames the FFT's bins are 48000 / 24000 = 2 Hz apart, so 440 Hz falls exactly on
  // bin 220. The RMS test is there because a peak says nothing about loudness, and a nearly silent
  // mix could still have one.
  const fixtures::ProgramResult peak = fixtures::run_program(
      "/usr/bin/python3",
      {"-c",
       "import numpy as np,sys\n"
       "s=np.fromfile(sys.argv[1],dtype='<i2').reshape(-1,2)[:,0].astype(float)\n"
       "f=np.abs(np.fft.rfft(s*np.hanning(len(s))))\n"
       "print(round(np.argmax(f)*48000/len(s)), int(np.sqrt(np.mean(s*s))>1000))\n",
       raw.string()});
  EXPECT_EQ(peak.out, "440 1\n") << peak.err;
}

TEST_F(MoviePlayback, TheMovieTypesDecideTheCancel) {
  write_movie(15, {16, 16, 30, 1, 3, 48000, 0});
  // 90 pictures at 30 per second last 90 ticks, well past the fade's 30 and the loop's limit of
  // 60, so a stop seen below comes from the cancel and not from the movie's end.
  write_movie(16, {16, 16, 30, 1, 90, 48000, 0});
  player.open(15, 0);
  EXPECT_FALSE(player.cancel()) << "type 0x80 cannot be cancelled";
  EXPECT_TRUE(player.playing);
  player.stop();
  // The same movie with the other second argument gets a type that can be cancelled, and it stops
  // at once without a fade.
  player.open(15, 1);
  EXPECT_TRUE(player.cancel());
  EXPECT_FALSE(player.playing);

  // Type 0x42 fades picture and sound for 30 ticks, then stops.
  player.open(16, 0);
  ASSERT_TRUE(player.cancel());
  EXPECT_TRUE(player.cancelling);
  EXPECT_TRUE(cb_flg & kScreenFadeRunning);
  EXPECT_TRUE(player.cancel()) << "a second cancel changes nothing";
  int ticks = 0;
  // The limit keeps a fade that never finishes from hanging the test; the range check below then
  // reports it.
  while (player.playing && ticks < 60) {
    player.tick();
    ++ticks;
  }
  EXPECT_GE(ticks, 30);
  EXPECT_LE(ticks, 32);
  EXPECT_FALSE(cb_flg & kScreenFadeRunning);
  EXPECT_LT(player.audio_level, -900.0f);

  // Opening needs no flag owner. The lack of one shows only when a cancel has to start the fade.
  player.flag_owner = nullptr;
  player.open(16, 0);
  EXPECT_EQ(fixtures::error_of([&] { player.cancel(); }), "movie cancel fade without sys->cb_flg owner");
}

TEST_F(MoviePlayback, OpeningErrorsLeaveTheGameAsItWas) {
  EXPECT_EQ(fixtures::error_of([&] { player.open(22, 0); }), "movie outside MovieTypeDef");
  EXPECT_EQ(fixtures::error_of([&] { player.open(-1, 0); }), "movie outside MovieTypeDef");
  // Number 3 is within the table, so this error comes from the file and not from the range check.
  EXPECT_NE(fixtures::error_of([&] { player.open(3, 0); }), "") << "no file";
  write_movie(4, {16, 16, 30, 1, 2, 48000, 100}, 1);
  EXPECT_EQ(fixtures::error_of([&] { player.open(4, 0); }), "trailing cooked movie data");
  EXPECT_FALSE(player.playing);
  EXPECT_FALSE(sound.movie_owns_streams);
  // The mods' movie wins over the tree's.
  write_movie(5, {16, 16, 30, 1, 2, 48000, 0}, 1);
  fs::create_directories(dir / "mods/movies");
  fs::rename(write_movie(6, {16, 16, 30, 1, 2, 48000, 0}), dir / "mods/movies/0005.rvv");
  player.open(5, 0);
  EXPECT_TRUE(player.playing);
}

TEST_F(MoviePlayback, APictureThatDoesNotDecodeStopsTheMovieAndIsToldOnce) {
  // Both JPEG markers are in place, so the parser accepts the packet and the failure waits until
  // the picture is drawn.
  const Bytes garbage{0xFF, 0xD8, 0x12, 0x34, 0x56, 0xFF, 0xD9};
  fixtures::write_file(dir / "movies/0007.rvv", movie_bytes({16, 16, 30, 1, 1, 48000, 2, 0}, 0, garbage));
  SceneRaster frame(64, 48);
  // The same player opens the movie twice. The second failure stops it again but prints nothing,
  // so what has been told outlives the stop and the new open.
  for (int round = 0; round < 2; ++round) {
    player.open(7, 0);
    testing::internal::CaptureStderr();
    player.draw_frame(frame);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(told, round == 0 ? "Movie: movie JPEG decoding failed\n" : "");
    EXPECT_FALSE(player.playing);
  }
  // A JPEG of 16 x 16 in a movie of 32 x 32.
  write_movie(8, {16, 16, 30, 1, 1, 48000, 0});
  Bytes bytes = fixtures::read_file(dir / "movies/0008.rvv");
  // Width starts at byte 4, right after the magic, and height at byte 8. Both are below 256, so
  // changing the low byte turns 16 into 32. The failure of movie 7 must not silence this message.
  bytes[4] = 32, bytes[8] = 32;
  fixtures::write_file(dir / "movies/0008.rvv", bytes);
  player.open(8, 0);
  testing::internal::CaptureStderr();
  player.draw_frame(frame);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Movie: movie JPEG dimensions disagree with header\n");
}

}  // namespace
