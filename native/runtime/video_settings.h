#pragma once
// The presentation settings ("video.ini"): raster quality, renderer, frame
// rate, upscaler, frame generation, sharpening, CRT filter, widescreen and
// fullscreen. The store keeps the record, the file path, the outcome of the
// last load or save, and what the presentation stage can do, which decides
// the values the options screen may select.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvek {

// Backend numbering of the settings (`renderer`).
inline constexpr std::int32_t kRenderBackendGpu = 0;
inline constexpr std::int32_t kRenderBackendSoftware = 1;
inline constexpr std::int32_t kRenderBackendOpenGl = 2;
inline constexpr std::int32_t kRenderBackendVulkan = 3;
inline constexpr std::int32_t kRenderBackendD3d12 = 4;

// The file is read whole up to this size; a larger one is a bad file.
inline constexpr std::uint64_t kMaxVideoSettingsBytes = 65536;

struct VideoSettings {
  std::int32_t quality = 2;           // 0 original, 1 low, 2 high, 3 ultra
  std::int32_t renderer = kRenderBackendGpu;
  std::int32_t frame_rate = 0;        // 0 30, 1 60, 2 120, 3 unlimited
  std::int32_t upscaler = 0;          // 0 off, 1 metalfx-spatial, 2 metalfx-temporal, 3 fsr4, 4 fsr4-int8, 5 fsr1
  std::int32_t frame_generation = 0;  // 0 off, 1 metalfx, 2 fsr
  std::int32_t sharpness = 0;         // 0 off, 1 light, 2 medium, 3 strong
  std::int32_t post_process = 0;      // 0 off, 1 crt-light, 2 crt-full
  std::uint8_t widescreen = 0;
  std::uint8_t fullscreen = 1;

  bool operator==(const VideoSettings&) const = default;
};

// The settings of a file; a missing or unopenable file gives the defaults.
// Throws the text of the first bad line ("unknown video setting: quAlity",
// "invalid video renderer: Vulkan", ...), "video.ini too large" or, for a
// pipe, directory or device in its place, "video.ini is not a regular file".
VideoSettings read_video_settings(const std::filesystem::path& path);

// The settings of a file's text; throws what read_video_settings throws for a
// bad line.
VideoSettings parse_video_settings(std::string_view text);

// The 18-line file text of the settings.
std::string video_settings_text(const VideoSettings& settings);

// Writes the file through a temporary and a durable replace. Throws the
// file-system error of "create_directories" or "rename", "cannot save video
// settings" or "video settings save failed"; the old file then stays.
void write_video_settings(const VideoSettings& settings, const std::filesystem::path& path);

struct VideoSettingsStore {
  std::filesystem::path path;          // empty: never written
  VideoSettings settings;
  std::string status;                  // empty, "Saved" or the error of the last load or save
  std::uint8_t post_supported = 0;     // the stage can sharpen and apply the CRT filters
  std::uint8_t upscaler_supported = 0;
  std::uint8_t frame_generation_available = 0;
  std::int32_t frame_generation_kind = 1;  // the one frame-generation value the stage offers
  std::int32_t upscaler_mask = -1;         // bit v: upscaler v offered (bits 1 to 5 count)
  // Applies new settings to the running host (window, raster, presentation
  // stage); unbound, a change is only stored and saved.
  std::function<void(const VideoSettings&)> apply_hook;

  // Reads the file; a bad one leaves the defaults and the status
  // "video.ini ignoriert: " and its error.
  explicit VideoSettingsStore(std::filesystem::path file);

  // Clears the status, then with save and a path writes the file: status
  // "Saved", or the error's text. Never throws.
  void persist(bool save);

  // Each stores one value of the field's list and persists; a value outside
  // the list throws std::invalid_argument ("invalid video quality: 7").
  void set_quality(std::int32_t value, bool save);
  void set_renderer(std::int32_t value, bool save);
  void set_frame_rate(std::int32_t value, bool save);
  void set_upscaler(std::int32_t value, bool save);
  void set_frame_generation(std::int32_t value, bool save);
  void set_sharpness(std::int32_t value, bool save);
  void set_post_process(std::int32_t value, bool save);
  void set_widescreen(bool value, bool save);
  void set_fullscreen(bool value, bool save);

  // One step backwards for a negative direction, forwards otherwise, then persist.
  void cycle_quality(int direction, bool save);
  void cycle_frame_rate(int direction, bool save);
  void cycle_upscaler(int direction, bool save);
  void cycle_frame_generation(int direction, bool save);
  void cycle_sharpness(int direction, bool save);
  void cycle_post_process(int direction, bool save);

  void set_capabilities(bool post, bool upscaler, bool frame_generation, std::int32_t kind, std::int32_t mask);
};

// Labels of the store's current values; the last four add " (not available)"
// when the stage cannot offer the value.
std::string quality_label(const VideoSettingsStore& store);
std::string frame_rate_label(const VideoSettingsStore& store);
std::string upscaler_label(const VideoSettingsStore& store);
std::string frame_generation_label(const VideoSettingsStore& store);
std::string sharpness_label(const VideoSettingsStore& store);
std::string post_process_label(const VideoSettingsStore& store);

// Plain labels of values ("" outside the field's list).
std::string upscaler_name(std::int32_t value);
std::string frame_generation_name(std::int32_t value);
std::string sharpness_name(std::int32_t value);
std::string post_process_name(std::int32_t value);

// Selectable values in rising order, 0 always first.
std::vector<std::int32_t> available_upscalers(const VideoSettingsStore& store);
std::vector<std::int32_t> available_frame_generation(const VideoSettingsStore& store);
std::vector<std::int32_t> available_sharpness(const VideoSettingsStore& store);
std::vector<std::int32_t> available_post_process(const VideoSettingsStore& store);

// The raster configuration the quality stands for.
struct RasterQuality {
  bool filtering = true;       // texture filtering (off for "original")
  std::int32_t supersampling = 2;
  bool fine_shadows = false;
};
RasterQuality raster_quality_of(std::int32_t quality);

// What applying the settings reaches in the running host; empty hooks are
// skipped (a run without a presentation stage has none for it).
struct VideoApplyHooks {
  std::function<void(const RasterQuality&)> configure_raster;           // software and GPU raster
  std::function<void(std::int32_t backend)> select_renderer;            // its description is not used
  std::function<void(const VideoSettings&)> presentation_settings;      // the upscaling stage, when there is one
  std::function<void(bool)> set_present_vsync;
  std::function<void(bool)> set_widescreen;                             // the host's widescreen hook
  std::function<void(bool)> set_window_fullscreen;
};

// Raster configuration, renderer, presentation stage, vsync (off only for
// unlimited), the projection's aspect, the widescreen hook and fullscreen, in
// that order.
void apply_video_settings(const VideoApplyHooks& hooks, const VideoSettings& settings);

}  // namespace orvek
