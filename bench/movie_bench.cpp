// The movie player and the ranking screen: drawing a new 320 x 240 picture of
// a cooked movie into a 640 x 480 frame (JPEG decode and scale) beside ffmpeg
// decoding the same packets to rgb24 (per picture, its start-up spread over
// the whole stream), drawing a picture again, opening a 30-second movie (read,
// check, soundtrack), and drawing the ranking screen's results.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/find_program.h"
#include "fixtures/menu_data.h"
#include "fixtures/run_program.h"
#include "fixtures/sample_movie.h"
#include "menus/menu_resources.h"
#include "menus/movie_player.h"
#include "menus/ranking_screen.h"
#include "render/scene_raster.h"
#include "sound/game_sound.h"

namespace {

constexpr std::uint32_t kBenchPictures = 900;  // 30 s at 30 per second

// A busy picture: gradients and a moving checker, as a movie's picture
// compresses.
std::vector<std::uint8_t> movie_bench_picture(std::uint32_t k, std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* p = rgb.data() + (std::size_t(y) * width + x) * 3;
      // Squares are 16 pixels wide and move 3 pixels per picture. At x = 0, y = 0, picture 5 gives
      // 15 / 16 = 0, unchecked, and picture 6 gives 18 / 16 = 1, checked.
      const bool check = ((x + k * 3) / 16 + y / 16) % 2 != 0;
      p[0] = std::uint8_t(x * 255 / width);
      p[1] = std::uint8_t(check ? 200 : y * 255 / height);
      // The product wraps at 256 and gives fine detail that is costly to compress; k * 7 shifts
      // it, so neighbouring pictures always differ. For x = y = 20 and k = 1 it is 407 % 256 =
      // 151.
      p[2] = std::uint8_t((x * y + k * 7) % 256);
    }
  return rgb;
}

struct MovieBenchFiles {
  // Must stay the first member: members are initialised in declaration order, and packets builds
  // its path from it.
  fixtures::TempDir dir;
  // Sound and pictures have the same length: 1,440,000 audio frames at 48000 per second and 900
  // pictures at 30 per second are both 30 seconds.
  fixtures::CookedMovieContent content{.width = 320, .height = 240, .rate_num = 30, .rate_den = 1, .audio_rate = 48000,
                                 .audio_frames = 48000 * 30, .picture = movie_bench_picture,
                                 .pictures = kBenchPictures};
  std::filesystem::path packets = dir / "packets.mjpeg";
  std::string ffmpeg;
};

// Cooking the movie is slow, so it happens once, on the first call, and the benchmarks share the
// files. They all call this before their timing loop.
MovieBenchFiles& movie_bench_files() {
  static const std::unique_ptr<MovieBenchFiles> files = [] {
    auto f = std::make_unique<MovieBenchFiles>();
    std::filesystem::create_directories(f->dir / "movies");
    fixtures::write_file(f->dir / "movies/0001.rvv", fixtures::cooked_movie(f->content));
    // Written from the same content as the movie, so ffmpeg and the player decode the same
    // pictures.
    fixtures::write_file(f->packets, fixtures::cooked_movie_packets(f->content));
    // Without ffmpeg the path stays empty; only the ffmpeg benchmark is skipped then.
    if (const auto ffmpeg = fixtures::find_program("ffmpeg")) f->ffmpeg = *ffmpeg;
    return f;
  }();
  return *files;
}

void DrawNewMoviePicture(benchmark::State& state) {
  MovieBenchFiles& f = movie_bench_files();
  // Declared before the player, which is given its address, so that it is destroyed after the
  // player.
  orvek::GameSound sound(f.dir.path(), "");
  orvek::MoviePlayer player(f.dir.path(), "", &sound);
  player.open(1, 0);
  orvek::SceneRaster frame(640, 480);
  std::uint32_t k = 0;
  for (auto _ : state) {
    // A different picture each time makes every draw decode; after picture 899 the counter returns
    // to 0.
    player.frame_counter = k++ % kBenchPictures;
    player.draw_frame(frame);
    benchmark::DoNotOptimize(frame.color.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DrawNewMoviePicture)->Unit(benchmark::kMillisecond);

void DrawMoviePictureAgain(benchmark::State& state) {
  MovieBenchFiles& f = movie_bench_files();
  orvek::GameSound sound(f.dir.path(), "");
  orvek::MoviePlayer player(f.dir.path(), "", &sound);
  player.open(1, 0);
  orvek::SceneRaster frame(640, 480);
  // The first draw does the decoding outside the timing. The counter then stays put, so the loop
  // measures only repeated draws of that picture.
  player.draw_frame(frame);
  for (auto _ : state) {
    player.draw_frame(frame);
    benchmark::DoNotOptimize(frame.color.data());
  }
}
BENCHMARK(DrawMoviePictureAgain)->Unit(benchmark::kMillisecond);

// ffmpeg decoding the same 900 packets to rgb24 on /dev/null: the time per
// picture.
void FfmpegDecodesThePackets(benchmark::State& state) {
  MovieBenchFiles& f = movie_bench_files();
  if (f.ffmpeg.empty()) return state.SkipWithError("ffmpeg not installed");
  for (auto _ : state) {
    // One iteration is a whole run of ffmpeg over all 900 packets, start-up included.
    if (!fixtures::run_program_to_null(f.ffmpeg, {"-nostdin", "-loglevel", "error", "-f", "mjpeg", "-i",
                                                  f.packets.string(), "-f", "rawvideo", "-pix_fmt", "rgb24", "-"}))
      return state.SkipWithError("ffmpeg failed");
  }
  // Counting 900 items per iteration turns the rate into pictures: an iteration of 1.8 s would
  // mean 2 ms each.
  state.SetItemsProcessed(state.iterations() * kBenchPictures);
}
// Real time, because the decoding runs in a child process whose processor time is not this
// thread's. Three iterations bound the total run.
BENCHMARK(FfmpegDecodesThePackets)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void OpenThirtySecondMovie(benchmark::State& state) {
  MovieBenchFiles& f = movie_bench_files();
  orvek::GameSound sound(f.dir.path(), "");
  orvek::MoviePlayer player(f.dir.path(), "", &sound);
  for (auto _ : state) {
    player.open(1, 0);
    // Stopping is left out of the timing, yet has to happen so that each open starts from a
    // stopped player.
    state.PauseTiming();
    player.stop();
    state.ResumeTiming();
  }
}
BENCHMARK(OpenThirtySecondMovie)->Unit(benchmark::kMillisecond);

void RenderRankingScreen(benchmark::State& state) {
  fixtures::TempDir dir;
  fixtures::write_menu_tree(dir.path());
  orvek::MenuResources resources;
  resources.load(dir.path(), "");
  orvek::SystemSaveState s;
  s.start();
  // These fields are set after start, so they replace whatever it put there and the results are
  // what gets drawn.
  s.results_shown = true;
  s.results_alpha_copy = 255;
  s.rank = 2;
  s.clear_time = 1234567;
  s.previous_fade_value = 60;
  s.shown_notice_message = 276;
  s.shown_notice_alpha = 255;
  std::vector<std::uint32_t> px(640 * 480);
  // The canvas draws straight into px, which must not be resized while it is in use. Each
  // iteration draws over the pixels of the one before.
  orvek::MenuCanvas canvas(640, 480, px.data());
  for (auto _ : state) {
    orvek::render_ranking_screen(resources, canvas, s);
    benchmark::DoNotOptimize(px.data());
  }
}
BENCHMARK(RenderRankingScreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
