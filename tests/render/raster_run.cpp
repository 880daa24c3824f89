// raster-run: draws a scene written as text (scene_text.h) with the frame
// raster and writes the picture as a BMP; or runs a room of a data tree for
// some headless ticks and writes its last frame.
//   raster-run <scene.txt> <out.bmp> [options]
//   raster-run --room <tree> <room> <ticks> <out.bmp> [--dump <f>] [options]
//   raster-run --batch <list> [options]
// Options: --threads N, --ss S (default 1), --nearest, --depth <f> (the depth
// picture as little-endian float32 rows), --setups <f> (the frame's setups and
// textures for a GPU peer, setup_file.h), --repeat N (draws the scene N more
// times and prints the wall and processor time per frame, and the time of
// the shadow masks and composites), --fine-shadows (shadow masks at the
// supersampling scale, soft-edged), --renderer software|opengl|opengl-copy|vulkan
// (the raster backend; opengl-copy forces the OpenGL copy path). A bad scene
// line prints
// "raster-run: line N: ..." and ends with status 1 without writing anything.
// --batch draws the scenes of a list, a line "<scene.txt> <out.bmp> <depth> <ss>"
// each, in turn with one backend: a cross-check of many small scenes makes its
// GPU context and programs once instead of once a scene. The scene's screen
// lines (fill, canvas, rect, quad, coverage) are drawn over the rendered frame.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "assets/matrix.h"
#include "render/opengl_raster.h"
#include "render/scene_raster.h"
#include "render/vulkan_raster.h"
#include "render/scene_text.h"
#include "render/setup_file.h"
#include "runtime/frame_composition.h"
#include "runtime/game_tick.h"
#include "runtime/host.h"
#include "runtime/runtime_main.h"
#include "scene_build/scene_lighting.h"

namespace {

using namespace orvek;

struct Options {
  std::string scene, out, tree, room, dump, depth, setups, batch, renderer = "software";
  std::uint32_t ticks = 0;
  std::int32_t threads = 0, ss = 1, repeat = 0;
  bool nearest = false, room_mode = false, fine_shadows = false;
};

[[noreturn]] void usage() {
  std::cerr << "usage: raster-run <scene.txt> <out.bmp> [--threads N] [--ss S] [--nearest] [--fine-shadows] [--depth f]\n"
               "       [--setups f]\n"
               "       [--renderer software|opengl|opengl-copy|vulkan]\n"
               "       raster-run --room <tree> <room> <ticks> <out.bmp> [--dump f] [options]\n"
               "       raster-run --batch <list> [options]\n";
  std::exit(2);
}

std::int32_t option_number(const char* text, std::int32_t low, std::int32_t high) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || v < low || v > high) usage();
  return static_cast<std::int32_t>(v);
}

Options parse_options(int argc, char** argv) {
  Options o;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) usage();
      return argv[++i];
    };
    if (a == "--threads") o.threads = option_number(value(), 0, 64);
    else if (a == "--ss") o.ss = option_number(value(), 1, 4);
    else if (a == "--nearest") o.nearest = true;
    else if (a == "--fine-shadows") o.fine_shadows = true;
    else if (a == "--depth") o.depth = value();
    else if (a == "--setups") o.setups = value();
    else if (a == "--dump") o.dump = value();
    else if (a == "--repeat") o.repeat = option_number(value(), 1, 100000);
    else if (a == "--room") o.room_mode = true;
    else if (a == "--renderer") o.renderer = value();
    else if (a == "--batch") o.batch = value();
    else if (a.rfind("--", 0) == 0) usage();
    else positional.push_back(a);
  }
  if (!o.batch.empty()) {
    if (o.room_mode || !positional.empty() || !o.dump.empty() || !o.setups.empty() || o.repeat) usage();
  } else if (o.room_mode) {
    if (positional.size() != 4) usage();
    o.tree = positional[0];
    o.room = positional[1];
    o.ticks = static_cast<std::uint32_t>(option_number(positional[2].c_str(), 1, 1000000));
    o.out = positional[3];
  } else {
    if (positional.size() != 2 || !o.dump.empty()) usage();
    o.scene = positional[0];
    o.out = positional[1];
  }
  return o;
}

// The processor time of every thread of the process, in milliseconds: on a
// loaded machine a steadier measure of the work than the wall clock.
double process_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

void write_depth(const SceneRaster& raster, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(raster.depth.data()),
            static_cast<std::streamsize>(raster.depth.size() * sizeof(float)));
  if (!out) throw std::runtime_error("cannot write depth picture");
}

void write_outputs(const Options& o, const SceneRaster& raster, const Scene& scene) {
  write_screenshot(raster, o.out);
  if (!o.depth.empty()) write_depth(raster, o.depth);
  if (!o.setups.empty()) setupfile::write_setup_file(o.setups, raster, scene);
}

// The backend the options name; none for the software raster.
std::shared_ptr<GpuRaster> make_backend(const Options& o) {
  if (o.renderer == "software") return nullptr;
  std::string error;
  std::shared_ptr<GpuRaster> gpu;
  if (o.renderer == "vulkan")
    gpu = make_vulkan_raster(error);
  else if (o.renderer == "opengl" || o.renderer == "opengl-copy")
    gpu = make_opengl_raster(error, o.renderer == "opengl-copy");
  else
    usage();
  if (!gpu) throw std::runtime_error("no GPU raster: " + error);
  std::printf("raster-run: %s\n", gpu->description().c_str());
  return gpu;
}

void configure(SceneRaster& raster, const Options& o, std::shared_ptr<GpuRaster> backend) {
  raster.render_threads = o.threads;
  raster.supersampling = o.ss;
  raster.filtering = !o.nearest;
  raster.fine_shadows = o.fine_shadows;
  raster.gpu = std::move(backend);
}

// A frame the backend dropped was drawn in software: not what was asked for.
void check_backend(const SceneRaster& raster, const Options& o) {
  if (o.renderer != "software" && !raster.last_scene_gpu)
    throw std::runtime_error("the GPU raster did not draw the frame: " + raster.fallback_reason);
}

int run_scene(const Options& o, std::shared_ptr<GpuRaster> backend) {
  std::ifstream in(o.scene);
  if (!in) throw std::runtime_error("cannot read " + o.scene);
  scenetext::SceneText text;
  try {
    text = scenetext::parse_scene_text(in);
  } catch (const scenetext::ParseError& e) {
    std::cerr << "raster-run: " << e.what() << '\n';
    return 1;
  }
  projection_aspect = text.aspect;
  SceneRaster raster(text.width, text.height);
  configure(raster, o, std::move(backend));
  auto draw = [&] {
    if (text.camera) {
      raster.render_camera(text.scene, *text.camera, false);
    } else {
      const scenetext::View v = text.view.value_or(scenetext::View{kIdentityMatrix16});
      raster.render_view(text.scene, v.matrix, v.scale_x, v.scale_y, false, {}, v.near_clip, v.far_clip, v.clip_x,
                         v.clip_y);
    }
    draw_screen_lines(text, raster);
  };
  draw();
  if (o.repeat > 0) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = process_cpu_ms();
    const double shadow_start = raster.shadow_seconds;
    for (std::int32_t k = 0; k < o.repeat; ++k) draw();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("raster-run: %d frames, %.3f ms per frame, %.3f ms processor per frame, %zu setups\n", o.repeat,
                ms / o.repeat, (process_cpu_ms() - cpu_start) / o.repeat, raster.setups().setups.size());
    // The shadow masks and their composites on their own (the raster's
    // shadow timer), as the GPU peer times its stencil volumes.
    if (!text.scene.shadow_casters.empty())
      std::printf("raster-run: shadow masks and composites per frame: wall %.4f ms, %zu casters\n",
                  (raster.shadow_seconds - shadow_start) * 1000.0 / o.repeat, text.scene.shadow_casters.size());
  }
  check_backend(raster, o);
  write_outputs(o, raster, text.scene);
  return 0;
}

// The room's frame Scene as text, with the camera, the frame's light list
// and the ambient colours of the light classes.
void write_room_dump(Host& host, const std::string& path) {
  scenetext::SceneText text;
  text.width = host.raster->width;
  text.height = host.raster->height;
  text.aspect = projection_aspect;
  text.scene = host.scene_render.frame;
  text.camera = frame_render_camera(host);
  if (World* world = host.world.get()) {
    for (const SceneLight& l : frame_light_list(*world)) {
      scenetext::Light light;
      light.type = l.type;
      for (int k = 0; k < 3; ++k) {
        light.position[k] = l.position[k];
        light.color[k] = l.color[k];
        light.direction[k] = l.direction[k];
      }
      light.inner = l.inner_radius;
      light.outer = l.outer_radius;
      text.lights.push_back(light);
    }
    for (int k = 0; k < 4; ++k) {
      const auto c = ambient_of_class(*world, static_cast<std::uint32_t>(k));
      text.ambient.push_back({static_cast<float>(k), c[0], c[1], c[2]});
    }
  }
  std::ofstream out(path);
  scenetext::write_scene_text(out, text);
  if (!out) throw std::runtime_error("cannot write " + path);
}

int run_room(const Options& o) {
  const std::filesystem::path user = std::filesystem::temp_directory_path() /
                                     ("raster-run-" + std::to_string(static_cast<long>(::getpid())));
  std::filesystem::create_directories(user);
  struct Cleanup {
    std::filesystem::path dir;
    ~Cleanup() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  } cleanup{user};
  std::vector<std::string> args = {"raster-run", "--data", o.tree, "--room", o.room, "--headless", "--in-game",
                                   "--frames", std::to_string(o.ticks), "--user-dir", user.string(),
                                   "--render-threads", std::to_string(o.threads), "--ss", std::to_string(o.ss)};
  if (o.nearest) args.push_back("--nearest");
  if (o.renderer != "software") {
    args.push_back("--renderer");
    args.push_back(o.renderer);
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  auto host = std::make_unique<Host>();
  if (start_up(*host, static_cast<int>(argv.size()), argv.data()).finished) return 1;
  for (std::uint32_t t = 0; t < o.ticks; ++t)
    if (!headless_tick(*host, t, t + 1 == o.ticks)) break;
  check_backend(*host->raster, o);
  write_outputs(o, *host->raster, host->scene_render.frame);
  if (!o.dump.empty()) write_room_dump(*host, o.dump);
  return 0;
}

// The scenes of the batch list, each with its own outputs and scale, on one
// backend; the first that fails ends the batch with its status.
int run_batch(const Options& o) {
  std::ifstream list(o.batch);
  if (!list) throw std::runtime_error("cannot read " + o.batch);
  const std::shared_ptr<GpuRaster> backend = make_backend(o);
  std::string line;
  while (std::getline(list, line)) {
    if (line.empty()) continue;
    std::istringstream words(line);
    Options scene = o;
    std::string ss;
    if (!(words >> scene.scene >> scene.out >> scene.depth >> ss)) throw std::runtime_error("bad batch line: " + line);
    scene.ss = option_number(ss.c_str(), 1, 4);
    if (const int status = run_scene(scene, backend)) return status;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse_options(argc, argv);
  try {
    if (!o.batch.empty()) return run_batch(o);
    return o.room_mode ? run_room(o) : run_scene(o, make_backend(o));
  } catch (const std::exception& e) {
    std::cerr << "raster-run: " << e.what() << '\n';
    return 1;
  }
}
