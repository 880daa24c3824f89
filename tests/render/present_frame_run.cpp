// Feeds the presentation stage one frame through the fake presentation
// device (whose dispatches run on the processor kernels) and writes the
// back buffer it presented, for present_frame_check.py.
//
//   present-frame-run <upscaler> <sharpness> <post_process> <widescreen> <w>x<h> <colour> <out>
//
// <colour> holds the 640x480 frame as 32-bit 0xAARRGGBB words; <out>
// receives the presented back buffer the same way, w x h words. The frame
// has no camera and no depth. Prints the stage's description.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "fixtures/fake_present.h"
#include "render/fsr_presenter.h"

int main(int argc, char** argv) {
  if (argc != 8) {
    std::cerr << "usage: present-frame-run <upscaler> <sharpness> <post_process> <widescreen> <w>x<h> <colour> <out>\n";
    return 2;
  }
  orvek::VideoSettings settings;
  settings.upscaler = std::stoi(argv[1]);
  settings.sharpness = std::stoi(argv[2]);
  settings.post_process = std::stoi(argv[3]);
  settings.widescreen = static_cast<std::uint8_t>(std::stoi(argv[4]));
  int width = 0, height = 0;
  if (std::sscanf(argv[5], "%dx%d", &width, &height) != 2 || width < 1 || height < 1) {
    std::cerr << "bad size " << argv[5] << "\n";
    return 2;
  }
  std::vector<std::uint32_t> colour(640 * 480);
  std::vector<float> depth(640 * 480, 0.0f);
  {
    std::ifstream in(argv[6], std::ios::binary);
    in.read(reinterpret_cast<char*>(colour.data()), static_cast<std::streamsize>(colour.size() * 4));
    if (!in) {
      std::cerr << "cannot read " << argv[6] << "\n";
      return 1;
    }
  }

  fixtures::FakePresent fake;
  fake.keep_pixels = true;
  fake.set_client_size(width, height);
  std::string error;
  int window = 0;  // any handle that is not null
  std::unique_ptr<orvek::MetalFxPresenter> stage =
      orvek::make_fsr_presenter(fake, &window, std::string(), settings, error);
  if (!stage) {
    std::cerr << "no stage: " << error << "\n";
    return 1;
  }
  stage->set_settings(settings);
  orvek::PresentFrame frame;
  frame.colour = colour.data();
  frame.depth = depth.data();
  frame.interval = 1.0 / 30.0;
  frame.presentations = 1;
  if (!stage->submit(frame)) {
    std::cerr << "frame refused\n";
    return 1;
  }
  if (!fake.wait_for_presents(1, 60.0)) {
    std::cerr << "nothing presented: " << stage->description() << "\n";
    return 1;
  }
  const std::string description = stage->description();
  stage.reset();
  for (const std::string& e : fake.d3d.errors) std::cerr << "device misuse: " << e << "\n";
  const std::vector<fixtures::FakePresentRecord> presents = fake.presents();
  const fixtures::FakePresentRecord& shown = presents.front();
  if (shown.width != width || shown.height != height ||
      shown.pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    std::cerr << "presented " << shown.width << "x" << shown.height << " with " << shown.pixels.size()
              << " pixels\n";
    return 1;
  }
  std::ofstream out(argv[7], std::ios::binary);
  out.write(reinterpret_cast<const char*>(shown.pixels.data()), static_cast<std::streamsize>(shown.pixels.size() * 4));
  std::cout << description << "\n";
  return out && fake.d3d.errors.empty() ? 0 : 1;
}
