/*
 * Converts the presentation settings between file text, numbers and screen labels, and pushes them
 * into the running host. The value tables are the centre: a setting is stored as an index into its
 * table, which supplies both the file keyword and the label. Loading goes from the file text
 * through apply_line into a settings record, and the store's setters and cyclers change that
 * record and then call persist. What the stage reports through set_capabilities limits the cyclers
 * for upscaler, frame generation, sharpness and post-processing, but not the setters.
 * apply_video_settings is a separate step that the setters do not call.
 */
#include "runtime/video_settings.h"

#include <array>
#include <span>
#include <stdexcept>
#include <utility>

#include "assets/matrix.h"
#include "runtime/settings_file.h"
#include "runtime/settings_line.h"

namespace orvek {

namespace {

// An entry's position in its table is the stored number, so reordering a table changes the meaning
// of values held in memory and of the numbers tested elsewhere, while the keywords in existing
// files stay readable.
struct Value {
  const char* keyword;  // in the file
  const char* label;    // on the options screen
};

constexpr std::array<Value, 4> kQuality{{{"original", "Original (sharp, shimmers)"},
                                         {"low", "Low (filter)"},
                                         {"high", "High (filter + 2x SSAA)"},
                                         {"ultra", "Ultra (3x SSAA, soft shadows)"}}};
// The order must match the kRenderBackend constants, since the index is handed to select_renderer
// as the backend number.
constexpr std::array<Value, 5> kRenderer{
    {{"gpu", "gpu"}, {"software", "software"}, {"opengl", "opengl"}, {"vulkan", "vulkan"}, {"d3d12", "d3d12"}}};
// apply_video_settings tests for index 3, "unlimited", to switch vsync off, and step_mod4 relies
// on there being four entries here and in kQuality.
constexpr std::array<Value, 4> kFrameRate{
    {{"30", "30 (game tick)"}, {"60", "60"}, {"120", "120"}, {"unlimited", "Unlimited (no vsync)"}}};
// The index is also the bit position in upscaler_mask, and the availability checks stop at 5, so a
// new entry needs those limits raised too.
constexpr std::array<Value, 6> kUpscaler{{{"off", "Off (nearest)"},
                                          {"metalfx-spatial", "MetalFX spatial"},
                                          {"metalfx-temporal", "MetalFX temporal"},
                                          {"fsr4", "FSR 4 (FP8)"},
                                          {"fsr4-int8", "FSR 4 (INT8)"},
                                          {"fsr1", "FSR 1 (spatial)"}}};
constexpr std::array<Value, 3> kFrameGeneration{
    {{"off", "Off"}, {"metalfx", "MetalFX frame interpolation"}, {"fsr", "FSR frame generation"}}};
constexpr std::array<Value, 4> kSharpness{{{"off", "Off"}, {"light", "Light"}, {"medium", "Medium"}, {"strong", "Strong"}}};
constexpr std::array<Value, 3> kPostProcess{
    {{"off", "Off"}, {"crt-light", "CRT light (scanlines)"}, {"crt-full", "CRT full (mask, bloom)"}}};
constexpr std::array<Value, 2> kOnOff{{{"off", "Off"}, {"on", "On"}}};

constexpr const char* kNotAvailable = " (not available)";

// The sign is tested first, because a negative number cast to size_t would become a huge index.
bool in_list(std::span<const Value> list, std::int32_t value) {
  return value >= 0 && static_cast<std::size_t>(value) < list.size();
}

std::string label_of(std::span<const Value> list, std::int32_t value) {
  return in_list(list, value) ? list[static_cast<std::size_t>(value)].label : "";
}

// A value outside the list is written as the first keyword, so the text can be parsed again:
// quality 7 is saved as "original".
const char* keyword_of(std::span<const Value> list, std::int32_t value) {
  return list[in_list(list, value) ? static_cast<std::size_t>(value) : 0].keyword;
}

// The index of the keyword, or throws "invalid video <key>: <value>".
std::int32_t keyword_value(std::span<const Value> list, const std::string& key, const std::string& value) {
  // The comparison is exact, including case, so "vulkan" matches and "Vulkan" does not.
  for (std::size_t i = 0; i < list.size(); ++i)
    if (value == list[i].keyword) return static_cast<std::int32_t>(i);
  throw std::runtime_error("invalid video " + key + ": " + value);
}

// Lines are applied in file order, so a repeated key takes its last value.
void apply_line(VideoSettings& s, const std::string& key, const std::string& value) {
  if (key == "renderer") {
    s.renderer = keyword_value(kRenderer, key, value);
  } else if (key == "frame_rate") {
    s.frame_rate = keyword_value(kFrameRate, key, value);
  } else if (key == "upscaler") {
    s.upscaler = keyword_value(kUpscaler, key, value);
  } else if (key == "frame_generation") {
    s.frame_generation = keyword_value(kFrameGeneration, key, value);
  } else if (key == "sharpness") {
    s.sharpness = keyword_value(kSharpness, key, value);
  } else if (key == "post_process") {
    // Two keywords of older files: "sharpen" meant medium sharpening, "crt" the light CRT filter.
    if (value == "sharpen") {
      // Sets sharpness and leaves post_process alone; a sharpness line further down the file still
      // overrides it.
      s.sharpness = 2;
    } else if (value == "crt") {
      s.post_process = 1;
    } else {
      s.post_process = keyword_value(kPostProcess, key, value);
    }
  } else if (key == "fullscreen") {
    s.fullscreen = static_cast<std::uint8_t>(keyword_value(kOnOff, key, value));
  } else if (key == "widescreen") {
    s.widescreen = static_cast<std::uint8_t>(keyword_value(kOnOff, key, value));
  } else if (key == "quality") {
    s.quality = keyword_value(kQuality, key, value);
  } else {
    // The exception ends the parse, so one unknown key costs the whole file and not just its line.
    throw std::runtime_error("unknown video setting: " + key);
  }
}

// Stores a value of the field's list; a value outside it is refused and
// leaves the field as it was.
void store_listed(std::span<const Value> list, const char* field, std::int32_t& into, std::int32_t value) {
  if (!in_list(list, value)) throw std::invalid_argument(std::string("invalid video ") + field + ": " + std::to_string(value));
  into = value;
}

// One step through a list of selectable values: a value not in it lands on
// the last entry going backwards and on the first going forwards.
std::int32_t step_in(const std::vector<std::int32_t>& list, std::int32_t value, int direction) {
  // The list must not be empty, since back(), front() and the modulo below depend on it. The
  // available_ functions guarantee this by always including 0.
  const std::size_t n = list.size();
  // n is no valid index and therefore marks "not found".
  std::size_t at = n;
  for (std::size_t i = 0; i < n; ++i)
    if (list[i] == value) at = i;
  if (at == n) return direction < 0 ? list.back() : list.front();
  // Adding n before subtracting 1 keeps the unsigned index from dropping below zero: with 4
  // entries, going back from 0 gives (0 + 4 - 1) % 4 = 3.
  return list[direction < 0 ? (at + n - 1) % n : (at + 1) % n];
}

// The remainder of a negative number is negative in C++, so 4 is added before the second modulo:
// back from 0 gives -1, then 3. Forward from 3 gives 0. A value outside 0..3 is folded into the
// range as well.
std::int32_t step_mod4(std::int32_t value, int direction) { return ((value + (direction < 0 ? -1 : 1)) % 4 + 4) % 4; }

bool upscaler_available(const VideoSettingsStore& s, std::int32_t v) {
  if (v == 0) return true;
  // The range check comes before the shift, as shifting a 32-bit value by 32 or more is undefined.
  // A mask of 8 has only bit 3 set and offers just fsr4; the default of -1 has every bit set.
  return s.upscaler_supported && v >= 1 && v <= 5 && ((static_cast<std::uint32_t>(s.upscaler_mask) >> v) & 1u);
}
bool frame_generation_available(const VideoSettingsStore& s, std::int32_t v) {
  // The stage offers a single kind, so with kind 2 the values 0 and 2 are available and 1 is not.
  return v == 0 || (s.frame_generation_available && v == s.frame_generation_kind);
}
// Shared by sharpness and post-processing, which depend on the same capability. "Off" needs no
// support.
bool post_value_available(const VideoSettingsStore& s, std::int32_t v) { return v == 0 || s.post_supported; }

std::string with_availability(std::string label, bool available) { return available ? label : label + kNotAvailable; }

}  // namespace

VideoSettings read_video_settings(const std::filesystem::path& path) {
  const std::optional<std::string> text =
      read_settings_text(path, kMaxVideoSettingsBytes, "video.ini too large", "video.ini is not a regular file");
  // No text means there was nothing to read, which yields the defaults and no error.
  return text ? parse_video_settings(*text) : VideoSettings{};
}

VideoSettings parse_video_settings(std::string_view text) {
  // Starts from the defaults, so a key absent from the file keeps its default value. If a line
  // throws, the record filled so far is lost with it.
  VideoSettings settings;
  for_each_settings_line(text, [&](std::string_view raw) {
    const std::string_view line = strip_settings_comment(raw);
    const std::size_t eq = line.find('=');
    // A line without "=", such as a blank one or one that held only a comment, is skipped
    // silently.
    if (eq == std::string_view::npos) return;
    // Splits at the first "=", so any further one belongs to the value. Spaces around key and
    // value do not matter.
    apply_line(settings, trim_whitespace(line.substr(0, eq)), trim_whitespace(line.substr(eq + 1)));
  });
  return settings;
}

// The key names must stay the ones apply_line accepts, or the next load would refuse the file. The
// comment lines are rewritten on every save, so notes a user added to the file are not kept.
std::string video_settings_text(const VideoSettings& s) {
  std::string t;
  t += "# ORVEK host render quality: original, low, high, ultra\n";
  t += std::string("quality = ") + keyword_of(kQuality, s.quality) + "\n";
  t += "# Rasterizer: gpu (platform default), opengl, vulkan, d3d12 (Windows) or software\n";
  t += std::string("renderer = ") + keyword_of(kRenderer, s.renderer) + "\n";
  t += "# Presentation frame rate (game tick stays 30 Hz): 30, 60, 120 or unlimited\n";
  t += std::string("frame_rate = ") + keyword_of(kFrameRate, s.frame_rate) + "\n";
  t += "# Presentation upscaler: off, metalfx-spatial, metalfx-temporal (macOS/iOS), fsr4 or fsr4-int8 (Windows), "
       "fsr1 (Android)\n";
  t += std::string("upscaler = ") + keyword_of(kUpscaler, s.upscaler) + "\n";
  t += "# Frame generation: off, metalfx (macOS/iOS 26 or newer) or fsr (Windows, AMD FSR frame generation DLL)\n";
  t += std::string("frame_generation = ") + keyword_of(kFrameGeneration, s.frame_generation) + "\n";
  t += "# Sharpening of the presented image (contrast-adaptive): off, light, medium or strong\n";
  t += std::string("sharpness = ") + keyword_of(kSharpness, s.sharpness) + "\n";
  t += "# CRT post-processing of the presented image: off, crt-light or crt-full\n";
  t += std::string("post_process = ") + keyword_of(kPostProcess, s.post_process) + "\n";
  t += "# Widescreen mod (16:9, like the console widescreen patches; HUD is stretched): off or on\n";
  // Any non-zero value is written as "on", and reading it back gives 1.
  t += std::string("widescreen = ") + (s.widescreen ? "on" : "off") + "\n";
  t += "# Window: off = resizable window, on = borderless fullscreen on the current display\n";
  t += std::string("fullscreen = ") + (s.fullscreen ? "on" : "off") + "\n";
  return t;
}

void write_video_settings(const VideoSettings& settings, const std::filesystem::path& path) {
  write_settings_file(path, video_settings_text(settings),
                      {"cannot save video settings", "video settings save failed", nullptr});
}

VideoSettingsStore::VideoSettingsStore(std::filesystem::path file) : path(std::move(file)) {
  try {
    // Reads through the member, because the parameter has been moved from by now.
    settings = read_video_settings(path);
  } catch (const std::exception& e) {
    // A file that cannot be used must not stop the start, so the error goes into the status and
    // the record is set to the defaults.
    settings = VideoSettings{};
    status = std::string("video.ini ignoriert: ") + e.what();
  }
}

void VideoSettingsStore::persist(bool save) {
  // The old status goes first, so a change made without saving does not leave an earlier "Saved"
  // or error standing.
  status.clear();
  if (!save || path.empty()) return;
  try {
    write_video_settings(settings, path);
    status = "Saved";
  } catch (const std::exception& e) {
    // Only the file failed: the new value stays in the record and is in effect for this store.
    status = e.what();
  }
}

// store_listed throws before persist is reached, so a refused value leaves the record, the status
// and the file untouched. The other list setters work the same way.
void VideoSettingsStore::set_quality(std::int32_t value, bool save) {
  store_listed(kQuality, "quality", settings.quality, value);
  persist(save);
}
void VideoSettingsStore::set_renderer(std::int32_t value, bool save) {
  store_listed(kRenderer, "renderer", settings.renderer, value);
  persist(save);
}
void VideoSettingsStore::set_frame_rate(std::int32_t value, bool save) {
  store_listed(kFrameRate, "frame_rate", settings.frame_rate, value);
  persist(save);
}
// Checks the list and not the availability: fsr4 can be stored on a stage without it, and its
// label then carries the "not available" note.
void VideoSettingsStore::set_upscaler(std::int32_t value, bool save) {
  store_listed(kUpscaler, "upscaler", settings.upscaler, value);
  persist(save);
}
void VideoSettingsStore::set_frame_generation(std::int32_t value, bool save) {
  store_listed(kFrameGeneration, "frame_generation", settings.frame_generation, value);
  persist(save);
}
void VideoSettingsStore::set_sharpness(std::int32_t value, bool save) {
  store_listed(kSharpness, "sharpness", settings.sharpness, value);
  persist(save);
}
void VideoSettingsStore::set_post_process(std::int32_t value, bool save) {
  store_listed(kPostProcess, "post_process", settings.post_process, value);
  persist(save);
}
void VideoSettingsStore::set_widescreen(bool value, bool save) {
  settings.widescreen = value ? 1 : 0;
  persist(save);
}
void VideoSettingsStore::set_fullscreen(bool value, bool save) {
  settings.fullscreen = value ? 1 : 0;
  persist(save);
}

// Steps through all four entries, since quality and frame rate do not depend on the stage's
// capabilities.
void VideoSettingsStore::cycle_quality(int direction, bool save) {
  settings.quality = step_mod4(settings.quality, direction);
  persist(save);
}
void VideoSettingsStore::cycle_frame_rate(int direction, bool save) {
  settings.frame_rate = step_mod4(settings.frame_rate, direction);
  persist(save);
}
// Steps through what the stage offers. With a mask of 10 (bits 1 and 3) the list is {0, 1, 3}:
// forward from 1 gives 3, then 0. A stored 2 is not in the list and goes forward to 0 or backward
// to 3.
void VideoSettingsStore::cycle_upscaler(int direction, bool save) {
  settings.upscaler = step_in(available_upscalers(*this), settings.upscaler, direction);
  persist(save);
}
// The list has at most two entries, so either direction switches between off and the offered kind.
void VideoSettingsStore::cycle_frame_generation(int direction, bool save) {
  settings.frame_generation = step_in(available_frame_generation(*this), settings.frame_generation, direction);
  persist(save);
}
void VideoSettingsStore::cycle_sharpness(int direction, bool save) {
  settings.sharpness = step_in(available_sharpness(*this), settings.sharpness, direction);
  persist(save);
}
void VideoSettingsStore::cycle_post_process(int direction, bool save) {
  settings.post_process = step_in(available_post_process(*this), settings.post_process, direction);
  persist(save);
}

// Records the capabilities and leaves the settings as they are. A chosen value that is no longer
// offered stays stored until it is changed, and the cyclers then treat it as not in the list.
void VideoSettingsStore::set_capabilities(bool post, bool upscaler, bool frame_generation, std::int32_t kind,
                                          std::int32_t mask) {
  post_supported = post ? 1 : 0;
  upscaler_supported = upscaler ? 1 : 0;
  frame_generation_available = frame_generation ? 1 : 0;
  frame_generation_kind = kind;
  upscaler_mask = mask;
}

std::string quality_label(const VideoSettingsStore& s) { return label_of(kQuality, s.settings.quality); }
std::string frame_rate_label(const VideoSettingsStore& s) { return label_of(kFrameRate, s.settings.frame_rate); }
std::string upscaler_label(const VideoSettingsStore& s) {
  return with_availability(upscaler_name(s.settings.upscaler), upscaler_available(s, s.settings.upscaler));
}
std::string frame_generation_label(const VideoSettingsStore& s) {
  return with_availability(frame_generation_name(s.settings.frame_generation),
                           frame_generation_available(s, s.settings.frame_generation));
}
std::string sharpness_label(const VideoSettingsStore& s) {
  return with_availability(sharpness_name(s.settings.sharpness), post_value_available(s, s.settings.sharpness));
}
std::string post_process_label(const VideoSettingsStore& s) {
  return with_availability(post_process_name(s.settings.post_process), post_value_available(s, s.settings.post_process));
}

std::string upscaler_name(std::int32_t value) { return label_of(kUpscaler, value); }
std::string frame_generation_name(std::int32_t value) { return label_of(kFrameGeneration, value); }
std::string sharpness_name(std::int32_t value) { return label_of(kSharpness, value); }
std::string post_process_name(std::int32_t value) { return label_of(kPostProcess, value); }

std::vector<std::int32_t> available_upscalers(const VideoSettingsStore& s) {
  std::vector<std::int32_t> list{0};
  for (std::int32_t v = 1; v <= 5; ++v)
    if (upscaler_available(s, v)) list.push_back(v);
  return list;
}
std::vector<std::int32_t> available_frame_generation(const VideoSettingsStore& s) {
  std::vector<std::int32_t> list{0};
  // A kind of 0 would pass the availability check, so it is excluded here to keep 0 from appearing
  // twice.
  if (s.frame_generation_kind != 0 && frame_generation_available(s, s.frame_generation_kind))
    list.push_back(s.frame_generation_kind);
  return list;
}
std::vector<std::int32_t> available_sharpness(const VideoSettingsStore& s) {
  // Without support only "off" remains, so cycling always lands on 0.
  if (!s.post_supported) return {0};
  return {0, 1, 2, 3};
}
std::vector<std::int32_t> available_post_process(const VideoSettingsStore& s) {
  if (!s.post_supported) return {0};
  return {0, 1, 2};
}

RasterQuality raster_quality_of(std::int32_t quality) {
  // Original gives no filtering at 1x, low filtering at 1x, high filtering at 2x, and ultra
  // filtering at 3x with fine shadows. A number outside 0..3 gets the same result as low.
  return {quality != 0, quality == 3 ? 3 : quality == 2 ? 2 : 1, quality == 3};
}

void apply_video_settings(const VideoApplyHooks& hooks, const VideoSettings& settings) {
  // Calling an empty std::function throws std::bad_function_call, hence the test in front of each
  // hook.
  if (hooks.configure_raster) hooks.configure_raster(raster_quality_of(settings.quality));
  if (hooks.select_renderer) hooks.select_renderer(settings.renderer);
  if (hooks.presentation_settings) hooks.presentation_settings(settings);
  if (hooks.set_present_vsync) hooks.set_present_vsync(settings.frame_rate != 3);
  // The one step without a hook: the projection aspect is set even when the host supplied none,
  // and before the widescreen hook runs.
  set_projection_aspect(settings.widescreen != 0);
  if (hooks.set_widescreen) hooks.set_widescreen(settings.widescreen != 0);
  if (hooks.set_window_fullscreen) hooks.set_window_fullscreen(settings.fullscreen != 0);
}

}  // namespace orvek
