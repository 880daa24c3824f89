// Menu text and sprites on the 640 x 480 canvas: draw_message of a full page
// (22 lines of 40 glyphs) and of a short line, to show the cost per glyph; a
// full-screen blit_rotated of a half-transparent picture at angle 0, beside
// ImageMagick's convert compositing the same two pictures (the whole command,
// and the command that only reads them, whose difference is the compositing);
// MessageWindow::step on a long message, with the allocations it makes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/allocation_count.h"
#include "fixtures/bytes.h"
#include "fixtures/find_program.h"
#include "fixtures/menu_data.h"
#include "fixtures/run_program.h"
#include "menus/menu_canvas.h"
#include "menus/menu_resources.h"
#include "menus/message_window.h"

namespace {

using namespace orvek;

struct TextBench {
  fixtures::TempDir dir;
  MenuResources resources;
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(640 * 480, 0xFF102030u);
  MenuCanvas canvas{640, 480, pixels.data()};
  TextBench() {
    fixtures::write_menu_tree(dir.path());
    resources.load(dir.path(), "");
  }
};

TextBench& text_bench() {
  static TextBench bench;
  return bench;
}

// `lines` lines of `glyphs` letters and digits each.
GameMessage page(int lines, int glyphs) {
  GameMessage codes;
  for (int l = 0; l < lines; ++l) {
    if (l) codes.push_back(kMessageNewLine);
    for (int g = 0; g < glyphs; ++g) codes.push_back(std::uint16_t(g % 7 == 6 ? kMessageSpace : 16 + (l * 7 + g) % 75));
  }
  codes.push_back(kMessageEnd);
  return codes;
}

void DrawMessage(benchmark::State& state) {
  TextBench& b = text_bench();
  const int glyphs = int(state.range(0));
  const GameMessage text = glyphs >= 40 ? page(glyphs / 40, 40) : page(1, glyphs);
  for (auto _ : state) {
    draw_message(b.resources, b.canvas, text, 20, 10, 1.0f, 0xFFFFFFFFu, true, -1, 0.7f);
    benchmark::DoNotOptimize(b.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * glyphs);
}
BENCHMARK(DrawMessage)->Arg(10)->Arg(880)->Unit(benchmark::kMicrosecond);

SceneTexture half_transparent_picture() {
  SceneTexture t;
  t.width = 640;
  t.height = 480;
  TexturePixels px(640 * 480);
  for (std::uint32_t i = 0; i < px.size(); ++i) px[i] = 0x80000000u | (i * 2654435761u & 0xFFFFFFu);
  t.pixels = make_texture_pixels(std::move(px));
  return t;
}

void BlitFullScreen(benchmark::State& state) {
  TextBench& b = text_bench();
  const SceneTexture picture = half_transparent_picture();
  for (auto _ : state) {
    b.canvas.blit_rotated(picture, 0, 0, 640, 480, 0, 0, 640, 480, 0xFFFFFFFFu, false, 0);
    benchmark::DoNotOptimize(b.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BlitFullScreen)->Unit(benchmark::kMillisecond);

// The two pictures as ImageMagick files, written once.
struct MagickFiles {
  fixtures::TempDir dir;
  std::string convert, canvas = (dir / "canvas.miff").string(), picture = (dir / "picture.miff").string();
  std::string error;
};

MagickFiles& magick_files() {
  static const std::unique_ptr<MagickFiles> files = [] {
    auto f = std::make_unique<MagickFiles>();
    const auto convert = fixtures::find_program("convert");
    if (!convert) {
      f->error = "ImageMagick is not installed";
      return f;
    }
    f->convert = *convert;
    // The canvas opaque, the picture as the blit's texture (BGRA bytes).
    const SceneTexture picture = half_transparent_picture();
    fixtures::Bytes canvas_bytes, picture_bytes;
    for (std::uint32_t i = 0; i < 640 * 480; ++i) {
      const std::uint32_t p = texture_pixels(picture)[i];
      for (std::uint32_t v : {0x10u, 0x20u, 0x30u, 0xFFu}) canvas_bytes.push_back(std::uint8_t(v));
      for (int s : {0, 8, 16, 24}) picture_bytes.push_back(std::uint8_t(p >> s));
    }
    fixtures::write_file(f->dir / "canvas.bgra", canvas_bytes);
    fixtures::write_file(f->dir / "picture.bgra", picture_bytes);
    for (const char* name : {"canvas", "picture"}) {
      const auto r = fixtures::run_program(f->convert, {"-size", "640x480", "-depth", "8",
                                                        "bgra:" + (f->dir / (std::string(name) + ".bgra")).string(),
                                                        (f->dir / (std::string(name) + ".miff")).string()});
      if (r.status != 0) f->error = "convert failed: " + r.err;
    }
    return f;
  }();
  return *files;
}

// One thread, as the blit: convert reads both pictures, composites the
// picture over the canvas and writes nothing.
void MagickComposite(benchmark::State& state) {
  MagickFiles& f = magick_files();
  if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
  for (auto _ : state)
    if (fixtures::run_program(f.convert, {"-limit", "thread", "1", f.canvas, f.picture, "-compose", "over",
                                          "-composite", "null:"}).status != 0)
      return state.SkipWithError("convert failed");
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(MagickComposite)->Unit(benchmark::kMillisecond)->UseRealTime();

void MagickReadOnly(benchmark::State& state) {
  MagickFiles& f = magick_files();
  if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
  for (auto _ : state)
    if (fixtures::run_program(f.convert, {"-limit", "thread", "1", f.canvas, f.picture, "null:"}).status != 0)
      return state.SkipWithError("convert failed");
}
BENCHMARK(MagickReadOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// A message of 16 pages with choices at the end, stepped fast; the window
// is restarted (set_message, outside the timing) whenever it closes.
void WindowStep(benchmark::State& state) {
  GameMessage codes;
  for (int p = 0; p < 16; ++p) {
    const GameMessage part = page(3, 30);
    codes.insert(codes.end(), part.begin(), part.end() - 1);
    codes.push_back(kMessagePause);
    codes.push_back(0);
  }
  for (int c = 0; c < 3; ++c) {
    codes.push_back(kMessageChoice);
    codes.push_back(33 + c);
  }
  codes.push_back(kMessageEnd);
  MessageWindow window;
  window.fast = 1;
  window.set_message(codes, 1);
  std::uint64_t allocations = 0, tick = 0;
  for (auto _ : state) {
    window.confirm = ++tick % 3 == 0;
    window.move = tick % 5 == 0 ? 1 : 0;
    const std::uint64_t before = fixtures::allocation_count();
    const int result = window.step();
    allocations += fixtures::allocation_count() - before;
    if (result == 2 || !window.open) {
      state.PauseTiming();
      window.set_message(codes, 1);
      state.ResumeTiming();
    }
  }
  state.counters["allocations_per_step"] = double(allocations) / double(state.iterations());
}
BENCHMARK(WindowStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
