// The video rows of the debug menu (quality through fullscreen) and the
// renderer row. Each video row stores its field through the settings store
// with saving, then hands the new settings to the store's apply hook.
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/debug_rows.h"
#include "runtime/host.h"
#include "runtime/renderer_selection.h"

namespace orvek {

namespace {

using VideoSetter = void (VideoSettingsStore::*)(std::int32_t, bool);
using VideoLabel = std::string (*)(const VideoSettingsStore&);
using VideoName = std::string (*)(std::int32_t);
using VideoValues = std::vector<std::int32_t> (*)(const VideoSettingsStore&);

// Used by the actions, which cannot work without a store and so throw. The selections test the
// pointer themselves and show 0 instead, so the menu can be drawn without settings.
VideoSettingsStore& video_store(Host& host) {
  if (!host.video_settings) throw std::runtime_error("video settings not loaded");
  return *host.video_settings;
}

// Called after a setter, so the hook receives settings that already hold the new value. Without a
// hook the value is still stored.
void video_apply(VideoSettingsStore& store) {
  if (store.apply_hook) store.apply_hook(store.settings);
}

// A list of the presentation stage: its selectable values by name, "Not
// available" when there is only one.
std::vector<DebugChoice> video_stage_choices(const Host& host, VideoValues values, VideoName name) {
  std::vector<DebugChoice> list;
  if (!host.video_settings) return {{0, "Not available"}};
  // The value is the stage's own number, not the list position: available values 0 and 2 give two
  // entries whose values are 0 and 2.
  for (const std::int32_t v : values(*host.video_settings)) list.push_back({static_cast<std::uint32_t>(v), name(v)});
  // Changes just the label. The single value stays, so confirming the row passes a number the
  // stage itself listed.
  if (list.size() == 1) list[0].label = "Not available";
  return list;
}

// Here the value is the position, so the labels must stand in the order of the stored numbers. In
// the quality list "High" is third and passes 2 to set_quality; inserting a label before it would
// shift what is stored.
std::vector<DebugChoice> video_fixed_choices(std::vector<const char*> labels) {
  std::vector<DebugChoice> list;
  for (std::uint32_t i = 0; i < labels.size(); ++i) list.push_back({i, labels[i]});
  return list;
}

// Binds selection and action for a field stored as a number: the member pointer reads it, the
// setter writes it and the label function names it. It leaves row.choices alone, so each caller
// sets that itself.
void bind_video_field(Host& host, DebugAction& row, std::int32_t VideoSettings::*field, VideoSetter set,
                      VideoLabel label, std::string prefix) {
  Host* const h = &host;
  row.selection = [h, field] {
    return h->video_settings ? static_cast<std::uint32_t>(h->video_settings->settings.*field) : 0u;
  };
  // The prefix is moved into the callback because the parameter ends with this call, while the
  // callback stays in the menu.
  row.action = [h, set, label, prefix = std::move(prefix)](std::uint32_t v) {
    VideoSettingsStore& store = video_store(*h);
    (store.*set)(static_cast<std::int32_t>(v), true);
    video_apply(store);
    // The label is read from the store after setting, so the message names what the store now
    // holds and not simply the number asked for.
    return prefix + label(store);
  };
}

// Values 1 to 4 pass as they are, and anything else becomes the platform GPU: 3 stays 3, while 0
// or 9 gives kRenderBackendGpu. The switch itself is made before the choice is saved, so a
// selection that throws is not stored.
std::string renderer_row(Host& host, std::uint32_t v) {
  const std::int32_t backend =
      v == 1 || v == 2 || v == 3 || v == 4 ? static_cast<std::int32_t>(v) : kRenderBackendGpu;
  // Without the renderers or the raster nothing can be switched, so this returns before the
  // setting is touched.
  if (!host.renderers || !host.raster) return "Renderer: not ready yet";
  std::string text = "Renderer: " + select_renderer(*host.renderers, *host.raster, backend);
  VideoSettingsStore& store = video_store(host);
  store.set_renderer(backend, true);
  // A status left by the store is added in brackets, so the outcome of saving shows beside that of
  // the switch.
  if (!store.status.empty()) text += " (" + store.status + ")";
  return text;
}

}  // namespace

bool bind_debug_video_row(Host& host, DebugAction& row) {
  Host* const h = &host;
  const std::string& id = row.id;
  if (id == "video") {
    row.choices = [] { return video_fixed_choices({"Original", "Low", "High", "Ultra"}); };
    bind_video_field(host, row, &VideoSettings::quality, &VideoSettingsStore::set_quality, quality_label,
                     "Graphics: ");
  } else if (id == "framerate") {
    row.choices = [] { return video_fixed_choices({"30 (game tick)", "60", "120", "Unlimited (no VSync)"}); };
    bind_video_field(host, row, &VideoSettings::frame_rate, &VideoSettingsStore::set_frame_rate, frame_rate_label,
                     "Frame rate: ");
  } else if (id == "upscaler") {
    // Asked anew at each call through the host pointer, so the list follows the settings store as
    // it is then, including one loaded after registration.
    row.choices = [h] { return video_stage_choices(*h, available_upscalers, upscaler_name); };
    bind_video_field(host, row, &VideoSettings::upscaler, &VideoSettingsStore::set_upscaler, upscaler_label,
                     "Upscaler: ");
  } else if (id == "framegen") {
    row.choices = [h] { return video_stage_choices(*h, available_frame_generation, frame_generation_name); };
    bind_video_field(host, row, &VideoSettings::frame_generation, &VideoSettingsStore::set_frame_generation,
                     frame_generation_label, "Frame generation: ");
  } else if (id == "sharpness") {
    row.choices = [h] { return video_stage_choices(*h, available_sharpness, sharpness_name); };
    bind_video_field(host, row, &VideoSettings::sharpness, &VideoSettingsStore::set_sharpness, sharpness_label,
                     "Sharpen: ");
  } else if (id == "postfx") {
    row.choices = [h] { return video_stage_choices(*h, available_post_process, post_process_name); };
    bind_video_field(host, row, &VideoSettings::post_process, &VideoSettingsStore::set_post_process,
                     post_process_label, "CRT filter: ");
  } else if (id == "widescreen") {
    row.choices = [] { return video_fixed_choices({"Off (4:3)", "16:9"}); };
    // The braces make the conversion to a choice value fail to compile if the field's type could
    // not fit without narrowing.
    row.selection = [h] { return h->video_settings ? std::uint32_t{h->video_settings->settings.widescreen} : 0u; };
    // Written out instead of using bind_video_field, because this setter takes a yes/no value and
    // there is no label function. The order is the same: store with saving, apply, then report
    // from the store.
    row.action = [h](std::uint32_t v) {
      VideoSettingsStore& store = video_store(*h);
      store.set_widescreen(v != 0, true);
      video_apply(store);
      return std::string("Widescreen: ") + (store.settings.widescreen ? "16:9 (widescreen)" : "4:3 (original)");
    };
  } else if (id == "fullscreen") {
    row.choices = [] { return video_fixed_choices({"Window", "Fullscreen"}); };
    row.selection = [h] { return h->video_settings ? std::uint32_t{h->video_settings->settings.fullscreen} : 0u; };
    row.action = [h](std::uint32_t v) {
      VideoSettingsStore& store = video_store(*h);
      store.set_fullscreen(v != 0, true);
      video_apply(store);
      return std::string(v != 0 ? "Fullscreen" : "Window");
    };
  } else if (id == "renderer") {
    // The order must match the numbers in renderer_row, which takes position 1 to 4 as the backend
    // number and 0 as the platform GPU.
    row.choices = [] { return video_fixed_choices({"GPU (platform)", "Software", "OpenGL", "Vulkan", "Direct3D 12"}); };
    row.selection = [h] {
      return h->video_settings ? static_cast<std::uint32_t>(h->video_settings->settings.renderer) : 0u;
    };
    // Does not go through the apply hook: renderer_row switches the renderer directly and then
    // stores the choice.
    row.action = [h](std::uint32_t v) { return renderer_row(*h, v); };
  } else {
    return false;
  }
  return true;
}

}  // namespace orvek
