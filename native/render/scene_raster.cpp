/*
 * Draws a Scene into a fixed-size colour and 1/z depth picture. The camera entry points turn a
 * camera into a view matrix, projection scales and a hide mask, and render_frame then builds the
 * triangle setups and passes them to the GPU backend or to software_frame. The software path runs
 * the setups in ranges, with shadow compositing between them when the scene has casters. Setups,
 * targets and the last projection are members that one stage fills and the next reads, so the
 * order inside render_frame matters. The pending GS scales last for one drawn frame.
 */
#include "render/scene_raster.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "assets/scene_camera.h"
#include "assets/widescreen_release.h"
#include "render/shadow_raster.h"

namespace orvek {

namespace {

// The steady clock never runs backwards, so the timing sums built from this cannot shrink when the
// system time is changed.
double raster_seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// tan of half the field of view, the half angle truncated to whole units.
float raster_half_tangent(const SceneCamera& camera) {
  return std::tan(static_cast<float>(camera.fov / 2) * kAngleUnitRadians);
}

// Starts from the camera's own object mask and clears the bits that cull_scene_objects returns;
// render_scene_camera skips this step and uses the camera's mask as it is.
std::array<std::uint32_t, 16> raster_camera_hide_mask(const Scene& scene, const SceneCamera& camera) {
  return clear_mask_bits(camera.object_mask, cull_scene_objects(scene, camera));
}

// The shadow mask's scale: the supersampling scale with fine shadows, else 1;
// its edges are soft only at that scale on a 640 x 480 picture.
std::int32_t raster_mask_scale(bool fine_shadows, std::int32_t s) { return fine_shadows && s >= 2 ? s : 1; }
// With fine shadows and supersampling 3, a 640 x 480 picture gets mask scale 3 and soft edges,
// while a 1280 x 960 one gets the same scale with hard edges.
bool raster_soft_shadows(std::int32_t mask_scale, std::int32_t width, std::int32_t height) {
  return mask_scale > 1 && width == 640 && height == 480;
}

// What the shadow producers of a frame see: its views, the GS scales of a
// 640 x 480 picture from the frame's scales, the depth transport of its clip
// range and the mask settings of its description.
ShadowFrame raster_shadow_frame(const Scene& scene, const float* view, const float* mirror_view, float scale_x,
                                float scale_y, std::int32_t width, std::int32_t height, float near_clip,
                                float far_clip, std::int32_t mask_scale, bool soft) {
  // The result holds plain pointers to the scene and both matrices, so these must outlive it. A
  // null mirror_view stands for a scene without a mirror.
  ShadowFrame f;
  f.scene = &scene;
  f.view = view;
  f.mirror_view = mirror_view;
  // Undoes the output size: a horizontal scale of 1000 on a picture 1280 wide becomes 500.
  f.gs_scale_x = scale_x * 640.0f / static_cast<float>(width);
  f.gs_scale_y = scale_y * 480.0f / static_cast<float>(height);
  f.transport = depth_transport(near_clip, far_clip);
  f.mask_scale = mask_scale;
  f.soft = soft;
  return f;
}

}  // namespace

SceneRaster::SceneRaster(std::int32_t w, std::int32_t h) {
  // Checked before anything is allocated. With supersampling of at most 4 the internal picture
  // stays within 16384 on a side, so its dimensions and their product fit 32 bits.
  if (w < 1 || w > 4096 || h < 1 || h > 4096) throw std::runtime_error("invalid render dimensions");
  width = w;
  height = h;
  color.assign(std::size_t(w) * std::size_t(h), 0);
  depth.assign(std::size_t(w) * std::size_t(h), 0.0f);
}

// The focal length follows the output width, and the vertical scale is corrected for pictures that
// are not 4:3. The GS scales come out the same for every output size: with t the half tangent, 640
// x 480 and 1280 x 960 both give a gs_scale_y of 320 / t, though sy is 320 / t in the first and
// 640 / t in the second.
void SceneRaster::render_camera(const Scene& scene, const SceneCamera& camera, bool wireframe) {
  std::array<float, 16> view;
  scene_camera_view_matrix(camera, view.data());
  const float t = raster_half_tangent(camera);
  const float f = static_cast<float>(width) * 0.5f / t;
  const float sx = projection_aspect * projection_scale_x * f;
  const float sy = (static_cast<float>(height) / 480.0f) * f / (static_cast<float>(width) / 640.0f);
  gs_scale_x = sx * 640.0f / static_cast<float>(width);
  gs_scale_y = sy * 480.0f / static_cast<float>(height);
  render_frame(scene, view, sx, sy, wireframe, raster_camera_hide_mask(scene, camera), camera.projection_a,
               camera.projection_b, camera.center_x / projection_aspect, camera.center_y, gs_scale_y);
}

// Here the GS scales serve as the frame's scales too, since the projection is fixed at 640 x 480.
// The clip scale is f without the vertical factor, so stretching the picture leaves it alone.
void SceneRaster::render_camera_base(const Scene& scene, const SceneCamera& camera, float vertical, bool wireframe) {
  std::array<float, 16> view;
  scene_camera_view_matrix(camera, view.data());
  const float f = 320.0f / raster_half_tangent(camera) * 0.8f;
  gs_scale_x = projection_aspect * projection_scale_x * f;
  gs_scale_y = f * vertical;
  render_frame(scene, view, gs_scale_x, gs_scale_y, wireframe, raster_camera_hide_mask(scene, camera),
               camera.projection_a, camera.projection_b, camera.center_x / projection_aspect, camera.center_y, f);
}

void SceneRaster::render_scene_camera(const Scene& scene, const SceneCamera& camera, float focal, float vertical) {
  std::array<float, 16> view;
  scene_camera_view_matrix(camera, view.data());
  // Zero GS scales keep the screen tests off, and also drop any scales still pending from the
  // host.
  gs_scale_x = gs_scale_y = 0;
  std::array<std::uint32_t, 16> mask;
  std::copy(std::begin(camera.object_mask), std::end(camera.object_mask), mask.begin());
  render_frame(scene, view, focal * projection_scale_x, focal * vertical, false, mask, camera.projection_a,
               camera.projection_b, camera.center_x, camera.center_y, 0.0f);
}

void SceneRaster::render_view(const Scene& scene, const std::array<float, 16>& view, float scale_x, float scale_y,
                              bool wireframe, const std::array<std::uint32_t, 16>& hide_mask, float near_clip,
                              float far_clip, float clip_x, float clip_y) {
  // The GS scales are taken as they stand: a caller that wants the screen tests sets both before
  // each call, because the last drawn frame cleared them.
  render_frame(scene, view, scale_x, scale_y, wireframe, hide_mask, near_clip, far_clip, clip_x, clip_y, gs_scale_y);
}

void SceneRaster::render_frame(const Scene& scene, const std::array<float, 16>& view, float scale_x, float scale_y,
                               bool wireframe, const std::array<std::uint32_t, 16>& hide_mask, float near_clip,
                               float far_clip, float clip_x, float clip_y, float clip_scale) {
  last_scene_gpu = 0;
  // A skipped frame is not counted and leaves the picture, the timings and the pending GS scales
  // as they were; only last_scene_gpu is reset.
  if (frame_skip) return;
  const auto setup_start = std::chrono::steady_clock::now();
  ++frames;
  const std::int32_t s = std::clamp(supersampling, 1, 4);
  // The mirror view is the plain view combined in place with the mirror matrix; without a mirror
  // it stays an unused copy.
  std::array<float, 16> mirror_view = view;
  if (scene.mirror) matrix_multiply(mirror_view.data(), scene.mirror_matrix.data());
  // fmax returns its other operand for a NaN, so a NaN, zero or negative near clip becomes 0.001.
  near = std::fmax(near_clip, 0.001f);
  far = far_clip;
  const bool casters = !scene.shadow_casters.empty();
  SetupFrame frame;
  // Only scenes with shadow casters set the depth transport; others keep SetupFrame's defaults.
  if (casters) {
    const DepthTransport transport = depth_transport(near, far);
    frame.depth_p = transport.p;
    frame.depth_q = transport.q;
  }
  frame.gs_scale_x = gs_scale_x;
  frame.gs_scale_y = gs_scale_y;
  // Cleared once the setup has its copy, so the next frame has no screen tests unless its entry
  // point sets the scales again. The scale arguments came by value and are not affected.
  gs_scale_x = gs_scale_y = 0;
  // A 640 x 480 picture at scale 2 is set up for 1280 x 960 pixels.
  frame.internal_width = s * width;
  frame.internal_height = s * height;
  frame.scale = s;
  frame.scale_x = scale_x;
  frame.scale_y = scale_y;
  frame.near_clip = near;
  frame.far_clip = far;
  frame.clip_scale = clip_scale;
  frame.clip_x = clip_x;
  frame.clip_y = clip_y;
  frame.hide_mask = hide_mask;
  frame.view = view.data();
  frame.mirror_view = scene.mirror ? mirror_view.data() : nullptr;
  frame.filter_textures = filtering;
  frame.shadow_casters = casters;
  setup_triangles(scene, frame, setups_);
  setup_seconds += raster_seconds_since(setup_start);

  GpuFrame description;
  description.width = width;
  description.height = height;
  description.scale = s;
  // Points into setups_, which the next drawn frame refills, so a listener must not keep the
  // pointer for later.
  description.triangles = &setups_.setups;
  description.opaque_count = setups_.opaque_count;
  description.background = scene.clear_color;
  // The fog colour is made opaque here, while the clear colour is passed on with its own alpha.
  description.fog_pixel = scene.fog_color | 0xFF000000u;
  description.wireframe = wireframe;
  description.shadow_split = casters;
  description.split0 = setups_.first_split;
  description.split1 = setups_.second_split;
  // Slot 0 is flagged for ordinary casters and slot 1 for mirror casters; several casters of one
  // kind set the same flag.
  for (const ShadowCaster& caster : scene.shadow_casters) description.shadow_pass[caster.mirror != 0 ? 1 : 0] = 1;
  description.mask_scale = raster_mask_scale(fine_shadows, s);
  description.soft = raster_soft_shadows(description.mask_scale, width, height);
  // Called before the path is chosen, so the listener sees frames that end up in software too.
  if (frame_listener) frame_listener(description);
  const std::int32_t threads = raster_thread_count(render_threads, height);

  const auto raster_start = std::chrono::steady_clock::now();
  bool drawn = false;
  // The software path's shadow pass reads the frame's projection from here.
  last_view = view;
  last_scale_x = scale_x;
  last_scale_y = scale_y;
  last_near = near;
  last_far = far;
  // Whether this frame's bands filled scene_color.
  bool scene_copied = false;
  // Wireframe frames go to the software path even when a backend is present, and without casters
  // the backend gets an empty producer.
  if (gpu && !wireframe) {
    ShadowWorkProducer shadows;
    if (casters) {
      // Captures this call's locals by reference, so it must not be called after render_frame
      // returns. Its time is added to shadow_seconds and also lies within the span measured for
      // the raster.
      shadows = [this, &scene, &view, &mirror_view, scale_x, scale_y, &description](bool mirror_pass) {
        const auto start = std::chrono::steady_clock::now();
        const ShadowFrame f = raster_shadow_frame(scene, view.data(), scene.mirror ? mirror_view.data() : nullptr,
                                                  scale_x, scale_y, width, height, near, far,
                                                  description.mask_scale, description.soft != 0);
        std::vector<raster::ShadowWork> works = shadow_work_list(f, mirror_pass);
        shadow_seconds += raster_seconds_since(start);
        return works;
      };
    }
    try {
      // A false result sends only this frame to the software path and keeps the backend for the
      // next one.
      drawn = gpu->render(description, shadows, color, depth);
    } catch (const std::exception& e) {
      fallback_reason = e.what();
      std::fprintf(stderr, "GPU raster disabled, software from now on: %s\n", e.what());
      // After an exception the backend is dropped from this raster, and the same frame is drawn in
      // software, which clears its targets first.
      gpu.reset();
      drawn = false;
    }
  }
  last_scene_gpu = drawn;
  if (drawn) {
    gpu_seconds += raster_seconds_since(raster_start);
  } else {
    // Without debug lines the picture is done once the bands are: the last
    // range's bands copy their finished rows into scene_color while they are
    // at hand.
    scene_copied = scene.lines.empty();
    if (scene_copied) scene_color.resize(color.size());
    software_frame(scene, s, wireframe, threads, scene_copied ? scene_color.data() : nullptr);
    // Measured from raster_start, so it includes shadow compositing and any backend attempt that
    // came before.
    band_seconds += raster_seconds_since(raster_start);
  }

  last_valid = 1;

  const auto line_start = std::chrono::steady_clock::now();
  // Runs after either path, because the lines are tested against the finished output depth.
  draw_scene_lines(*this, scene, view.data(), scene.mirror ? mirror_view.data() : nullptr, scale_x, scale_y);
  line_seconds += raster_seconds_since(line_start);
  // Frames from the backend and frames with debug lines are copied whole here, so that scene_color
  // includes the lines.
  if (!scene_copied) scene_color = color;
}

void SceneRaster::software_frame(const Scene& scene, std::int32_t s, bool wireframe, std::int32_t threads,
                                 std::uint32_t* scene_copy) {
  // clear_targets: with a scale of 1 the raster draws into the output itself.
  // The first range's bands clear their own rows, on their threads.
  const std::size_t internal = std::size_t(s * width) * std::size_t(s * height);
  // resize does not clear the pixels an earlier frame left; the clear flag of the first range does
  // that.
  if (s > 1) {
    internal_color_.resize(internal);
    internal_depth_.resize(internal);
  }
  targets_.color = s > 1 ? internal_color_.data() : color.data();
  targets_.depth = s > 1 ? internal_depth_.data() : depth.data();
  targets_.stride = s * width;
  targets_.height = s * height;
  targets_.fog_color = scene.fog_color | 0xFF000000u;
  targets_.clear_color = scene.clear_color;
  targets_.wireframe = wireframe;
  // targets_ survives between frames, so the pointer set by an earlier frame with casters has to
  // be removed.
  targets_.transported = nullptr;
  const std::uint64_t count = setups_.setups.size();
  if (scene.shadow_casters.empty()) {
    // Without casters one range does everything: it clears, draws, resolves and copies.
    run_range(0, count, true, s, threads, true, scene_copy);
    return;
  }
  // The first range's bands clear it with the rest of their rows.
  transported_.resize(internal);
  // Taken after the resize, which may move the buffer.
  targets_.transported = transported_.data();
  // Rebuilt from last_view, which render_frame must therefore store before it calls this method.
  std::array<float, 16> mirror_view = last_view;
  if (scene.mirror) matrix_multiply(mirror_view.data(), scene.mirror_matrix.data());
  const std::int32_t mask_scale = raster_mask_scale(fine_shadows, s);
  const ShadowFrame shadows =
      raster_shadow_frame(scene, last_view.data(), scene.mirror ? mirror_view.data() : nullptr, last_scale_x,
                          last_scale_y, width, height, near, far, mask_scale,
                          raster_soft_shadows(mask_scale, width, height));
  const TransportedDepths receiver{transported_.data(), s * width, s * height};
  // Draws one shadow pass over what the ranges so far have left in the colour target, reading the
  // transported depths they wrote.
  const auto composite = [&](bool mirror_pass) {
    const auto start = std::chrono::steady_clock::now();
    composite_shadows(shadows, mirror_pass, receiver, targets_.color);
    shadow_seconds += raster_seconds_since(start);
  };
  // With splits at 10 and 14 of 20 setups, the ranges are 0 to 9, 10 to 13 and 14 to 19, with the
  // ordinary shadows after the first and the mirror shadows after the second. Setups past the
  // second split are drawn over both. All three calls are made even for an empty range, since only
  // the first clears and only the last resolves and copies.
  run_range(0, setups_.first_split, false, s, threads, true);
  composite(false);
  run_range(setups_.first_split, setups_.second_split, false, s, threads);
  composite(true);
  run_range(setups_.second_split, count, true, s, threads, false, scene_copy);
}

void SceneRaster::run_range(std::uint64_t first, std::uint64_t end, bool resolve, std::int32_t s,
                            std::int32_t threads, bool clear, std::uint32_t* scene_copy) {
  // Covers the setups from first up to but not including end. The job takes targets_ by value, so
  // software_frame must have filled it before this call.
  RasterJob job;
  job.setups = &setups_.setups;
  job.first = first;
  job.end = end;
  job.targets = targets_;
  job.scale = s;
  job.output_width = width;
  job.output_height = height;
  job.output_color = color.data();
  job.output_depth = depth.data();
  job.resolve = resolve;
  job.clear = clear;
  job.scene_copy = scene_copy;
  raster_range(job, threads, start_thread);
}

void SceneRaster::set_frame_skip(bool skip) {
  // Only the change from skipping to drawing clears the picture; passing false while not skipping
  // leaves it as it is.
  if (frame_skip && !skip) {
    std::fill(color.begin(), color.end(), 0u);
    std::fill(depth.begin(), depth.end(), 0.0f);
  }
  frame_skip = skip ? 1 : 0;
}

std::uint64_t SceneRaster::visible_pixel_count() const {
  // Empty pixels hold 0 and a NaN fails the comparison, so neither is counted. After skipping is
  // switched off the count is 0 until a frame is drawn.
  return static_cast<std::uint64_t>(std::count_if(depth.begin(), depth.end(), [](float d) { return d > 0.0f; }));
}

}  // namespace orvek
