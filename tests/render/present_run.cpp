// present-run <frames> <width>x<height> <settings> <out-dir>: feeds the
// presentation stage a test picture (a sky, a checkered floor, discs, hair
// lines and a status box, the box moving frame by frame) through the
// scripted presentation binding, and writes every presented back buffer as
// <out-dir>/present_<n>.png and the picture itself as <out-dir>/frame.png.
// <settings> are video.ini lines joined by commas ("upscaler=fsr1,
// sharpness=medium,post_process=crt-full,widescreen=on,frame_rate=60");
// "-" keeps the defaults. Prints the stage's description and its exit line.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/fake_present.h"
#include "fixtures/png.h"
#include "render/fsr_presenter.h"
#include "runtime/video_settings.h"

namespace {

using namespace orvek;

std::uint32_t rgb(int r, int g, int b) {
  auto c = [](int v) { return static_cast<std::uint32_t>(std::min(255, std::max(0, v))); };
  return 0xff000000u | c(r) << 16 | c(g) << 8 | c(b);
}

// The test picture of frame n.
std::vector<std::uint32_t> test_picture(int n) {
  std::vector<std::uint32_t> p(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      std::uint32_t c;
      if (y < 200) {
        c = rgb(40 + y / 4, 70 + y / 3, 150 + y / 4);  // sky
      } else {
        // A floor of squares shrinking towards the horizon.
        const double depth = 200.0 / (y - 199);
        const int u = static_cast<int>(std::floor((x - 320) * depth / 40.0));
        const int v = static_cast<int>(std::floor(depth * 8));
        c = ((u + v) & 1) ? rgb(150, 120, 80) : rgb(70, 50, 35);
      }
      const double dx = x - 200, dy = y - 150;
      if (dx * dx + dy * dy < 60 * 60) c = rgb(230, 60, 50);  // a red disc
      const double ex = x - 470, ey = y - 260;
      if (ex * ex + ey * ey < 45 * 45) c = rgb(60, 200, 90);  // a green disc
      if (x % 64 == 0 || y == 100) c = rgb(255, 255, 255);    // hair lines
      p[std::size_t(y) * 640 + x] = c;
    }
  // A status box that moves with the frame.
  const int bx = 40 + 12 * n, by = 400;
  for (int y = by; y < by + 50 && y < 480; ++y)
    for (int x = bx; x < bx + 160 && x < 640; ++x)
      p[std::size_t(y) * 640 + x] = (y == by || y == by + 49 || x == bx || x == bx + 159) ? rgb(250, 230, 120)
                                                                                         : rgb(20, 20, 30);
  return p;
}

int usage() {
  std::cerr << "usage: present-run <frames> <width>x<height> <settings> <out-dir>\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return usage();
  const int frames = std::atoi(argv[1]);
  int width = 0, height = 0;
  if (frames < 1 || std::sscanf(argv[2], "%dx%d", &width, &height) != 2 || width < 0 || height < 0) return usage();
  std::string lines = argv[3];
  if (lines == "-") lines.clear();
  for (char& c : lines)
    if (c == ',') c = '\n';
  const std::filesystem::path out = argv[4];
  try {
    const VideoSettings settings = parse_video_settings(lines);
    std::filesystem::create_directories(out);
    fixtures::FakePresent fake;
    fake.keep_pixels = true;
    fake.set_client_size(width, height);
    int window = 0;
    std::string error;
    std::unique_ptr<MetalFxPresenter> stage = make_fsr_presenter(fake, &window, "", settings, error);
    if (!stage) {
      std::cerr << "present-run: " << error << '\n';
      return 1;
    }
    std::vector<float> depth(640 * 480, 0.0f);
    std::size_t expected = 0;
    const std::int32_t per_tick =
        settings.frame_rate == 1 ? 2 : settings.frame_rate == 2 ? 4 : settings.frame_rate == 3 ? 0 : 1;
    for (int n = 0; n < frames; ++n) {
      const std::vector<std::uint32_t> picture = test_picture(n);
      if (n == 0) fixtures::write_png(out / "frame.png", 640, 480, picture);
      PresentFrame frame;
      frame.colour = picture.data();
      frame.depth = depth.data();
      frame.interval = 1.0 / 30.0;
      frame.presentations = per_tick == 0 ? 1 : per_tick;
      if (!stage->submit(frame)) {
        std::cerr << "present-run: the stage refused a frame: " << stage->description() << '\n';
        return 1;
      }
      expected += static_cast<std::size_t>(frame.presentations);
      if (!fake.wait_for_presents(expected, 120)) {
        std::cerr << "present-run: no presentation: " << stage->description() << '\n';
        return 1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::string description = stage->description();
    const PresentStats stats = stage->stats();
    stage.reset();
    const std::vector<fixtures::FakePresentRecord> presents = fake.presents();
    for (std::size_t i = 0; i < presents.size(); ++i) {
      const fixtures::FakePresentRecord& p = presents[i];
      const std::filesystem::path file = out / ("present_" + std::to_string(i) + ".png");
      fixtures::write_png(file, static_cast<std::uint32_t>(p.width), static_cast<std::uint32_t>(p.height), p.pixels);
    }
    std::cout << "Description: " << description << '\n' << presentation_stage_line(description, stats) << '\n';
  } catch (const std::exception& e) {
    std::cerr << "present-run: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
