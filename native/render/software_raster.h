#pragma once
// The software rasteriser: draws triangle setups into the colour and depth
// targets with the console's fill rule, depth test (1/z, passing on equal),
// point or filtered texturing, Gouraud light, corner alphas, fog, cut-out
// coverage, additive and ALPHA-register blending, depth-only setups and the
// wireframe view; and hands bands of eight output rows to render threads.
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "render/triangle_setup.h"

namespace orvek {

// What one raster call draws into. The pointers address internal targets of
// stride x (height) pixels; `transported` is null without shadow casters.
struct RasterTargets {
  std::uint32_t* color = nullptr;
  float* depth = nullptr;
  float* transported = nullptr;
  std::int32_t stride = 0;
  std::int32_t height = 0;
  std::uint32_t fog_color = 0xff000000u;  // the scene's, alpha 0xff
  std::uint32_t clear_color = 0;
  bool wireframe = false;
};

// Draws one setup, limited to the internal rows [first_row, end_row).
void raster_setup(const RasterTargets& targets, const TriangleSetup& setup, std::int32_t first_row,
                  std::int32_t end_row);

// Whether the rasteriser may take its fast paths: the AVX2 form of its
// code where the processor has it (which covers eight pixels at once, and
// writes eight opaque ones), each row's covered run found at its ends
// instead of the coverage test at every pixel, the filter's samples of
// eight pixels at once (each with its own footprint), and the writes of
// four pixels at once.
// The pictures are the same either way; tests compare the two.
void set_raster_fast_paths(bool allowed);

// Texel times colour per channel, divided (a divisor of 0 counts as 255);
// alpha 0xff.
std::uint32_t modulate(std::uint32_t texel, std::uint32_t color, std::uint32_t divisor);

// Starts one render thread. The default starts a std::thread; tests replace
// it to see a thread fail to start.
using RasterThreadStarter = std::function<std::thread(std::function<void()>)>;

// One raster range: setups [first, end) of the list over every band of the
// output, and, with `resolve` and a scale above 1, the reduction of each
// band to the output targets.
struct RasterJob {
  const std::vector<TriangleSetup>* setups = nullptr;
  std::uint64_t first = 0, end = 0;
  RasterTargets targets;
  std::int32_t scale = 1;
  std::int32_t output_width = 0, output_height = 0;
  std::uint32_t* output_color = nullptr;  // the resolve's destination when scale > 1
  float* output_depth = nullptr;
  bool resolve = false;
  // Each band first clears its internal rows: colour to the clear colour,
  // depth and transported depth to 0 (the first range of a frame).
  bool clear = false;
  // When set (output-sized), each band copies its output rows here once they
  // are drawn and resolved: the frame's picture while the rows are at hand.
  std::uint32_t* scene_copy = nullptr;
};

// The render-thread count for an output of `height` rows: the setting, or
// for 0 max(4, hardware threads less two, or one on a machine of at most
// two), at most one thread per eight rows.
std::int32_t raster_thread_count(std::int32_t setting, std::int32_t height);

// Draws the job on `threads` threads (the calling one among them); a range of
// fewer than 64 setups, or one thread, runs on the calling thread alone. A
// thread that fails to start leaves its bands to the others and its error is
// rethrown once every band is drawn.
void raster_range(const RasterJob& job, std::int32_t threads, const RasterThreadStarter& start_thread);

// The machine's hardware thread count, at least 1 (asked of the system once).
std::uint32_t hardware_thread_count();

// Runs `worker` on the calling thread and on threads - 1 more at once and
// returns when every one has returned; the worker shares out the work itself.
// Without a starter the threads are the render threads kept from frame to
// frame (one such run at a time). A thread that fails to start leaves its
// share to the others and its error is rethrown once all have returned.
void run_render_workers(const std::function<void()>& worker, std::int32_t threads,
                        const RasterThreadStarter& start_thread);

}  // namespace orvek
