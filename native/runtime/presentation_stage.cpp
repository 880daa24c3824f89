/*
 * Creates an optional stage that presents the rendered frames and drops it as soon as it refuses
 * one, after which host.presenter is null and hand_over_frame answers false. The presenter and the
 * capability report in the video settings change together, so the settings do not offer features
 * of a stage that is gone. LoopState remembers the tick of the last accepted frame, from which the
 * next frame's interval is derived.
 */
#include "runtime/presentation_stage.h"

#include <cstring>
#include <ostream>

#include "render/fsr_presenter.h"
#include "render/scene_raster.h"
#include "runtime/host.h"
#include "world/world.h"

namespace orvek {

namespace {

// Each byte is xored in before the multiplication, which wraps modulo 2^32, so the order of the
// calls is part of the result.
struct Fnv1a {
  std::uint32_t value = 2166136261u;
  void bytes(const void* data, std::size_t count) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < count; ++i) value = (value ^ p[i]) * 16777619u;
  }
  template <typename T>
  void add(const T& v) {
    // Hashes the object's raw bytes, padding included, so T should be a plain scalar for equal
    // values to hash alike.
    bytes(&v, sizeof v);
  }
};

}  // namespace

void open_presentation_stage(Host& host, void* window, const std::string& sdk_directory,
                             const PresenterFactory& factory, std::ostream& out) {
  VideoSettingsStore& video = *host.video_settings;
  std::string error;
  std::unique_ptr<MetalFxPresenter> stage = factory(window, sdk_directory, video.settings, error);
  if (!stage) {
    host.presenter.reset();
    video.set_capabilities(false, false, false, 2, 0);
    out << "Presentation: SDL copy (" << error << ")\n";
    return;
  }
  stage->set_settings(video.settings);
  const bool upscaling = stage->offers_upscaling();
  const bool frame_generation = stage->offers_frame_generation();
  out << "Presentation: FSR stage available";
  if (!upscaling) out << ", no FSR upscaling on this device";
  if (!frame_generation) out << ", no frame interpolation on this device/OS";
  out << '\n';
  video.set_capabilities(true, upscaling, frame_generation, 2, stage->upscaler_mask());
  // The move comes last because the queries above still need the stage, and the local pointer is
  // null afterwards.
  host.presenter = std::move(stage);
}

PresenterFactory platform_presenter_factory() {
  return [](void* window, const std::string& sdk_directory, const VideoSettings& settings, std::string& error) {
    return make_fsr_presenter(window, sdk_directory, settings, error);
  };
}

std::uint32_t view_hash(const Host& host) {
  Fnv1a h;
  if (host.raster) {
    const SceneRaster& r = *host.raster;
    h.add(r.last_valid);
    h.bytes(r.last_view.data(), sizeof(float) * r.last_view.size());
    h.add(r.last_scale_x);
    h.add(r.last_scale_y);
    h.add(r.last_near);
    h.add(r.last_far);
  }
  h.add(host.room_index);
  h.add(host.camera_index);
  h.add(static_cast<std::uint8_t>(host.game_running()));
  if (host.main_menu) h.add(host.main_menu->screen);
  h.add(static_cast<std::uint8_t>(host.debug_menu && host.debug_menu->open));
  h.add(static_cast<std::uint8_t>(host.status_open()));
  h.add(static_cast<std::uint8_t>(host.map_open));
  if (host.world) {
    const World& w = *host.world;
    h.add(w.fixed_camera_on);
    h.add(w.fixed_camera_index);
    h.add(w.event_camera_on);
    h.add(w.event_camera_index);
  }
  return h.value;
}

bool hand_over_frame(Host& host, std::int32_t presentations, std::ostream& out) {
  if (!host.presenter || !host.raster) return false;
  const SceneRaster& r = *host.raster;
  LoopState& loop = host.loop;
  PresentFrame frame;
  // The frame points into the raster's buffers instead of copying them, so they must not be
  // resized before submit returns.
  frame.colour = r.color.data();
  frame.depth = r.depth.data();
  frame.width = r.width;
  frame.height = r.height;
  frame.camera_valid = r.last_valid;
  if (r.last_valid && r.scene_color.size() == r.color.size()) frame.scene = r.scene_color.data();
  frame.view = r.last_view;
  frame.focal_x = r.last_scale_x;
  frame.focal_y = r.last_scale_y;
  frame.near = r.last_near;
  frame.far = r.last_far;
  frame.view_hash = view_hash(host);
  // Ticks since the last accepted frame: from tick 100 to 102 the interval is 2/30. A second frame
  // on the same tick gives 0, which is raised to 1 so the interval is not zero.
  const std::uint32_t ticks = loop.handed_over ? host.tick - loop.handover_tick : 1;
  frame.interval = std::max<std::uint32_t>(ticks, 1) * (1.0 / 30.0);
  frame.presentations = presentations;
  if (host.presenter->submit(frame)) {
    loop.handed_over = true;
    loop.handover_tick = host.tick;
    return true;
  }
  // The description has to be printed before the drop, which destroys the presenter.
  out << "Presentation stage failed, falling back to the SDL copy: " << host.presenter->description() << '\n';
  drop_presentation_stage(host);
  return false;
}

void drop_presentation_stage(Host& host) {
  host.presenter.reset();
  if (host.video_settings) host.video_settings->set_capabilities(false, false, false, 1, -1);
}

void print_presentation_stage(Host& host, std::ostream& out) {
  if (!host.presenter) return;
  out << presentation_stage_line(host.presenter->description(), host.presenter->stats()) << '\n';
}

}  // namespace orvek
