#pragma once
// The runtime's command line: one record filled once at start-up, read by
// every later step. Options are long names matched exactly; an option that
// takes a value takes the next argument, whatever it looks like.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvek {

// `renderer` numbering of the command line (not the backend numbering of the
// video settings): -1 not given.
inline constexpr std::int32_t kRendererOptionSoftware = 0;
inline constexpr std::int32_t kRendererOptionGpu = 1;
inline constexpr std::int32_t kRendererOptionOpenGl = 2;
inline constexpr std::int32_t kRendererOptionVulkan = 3;
inline constexpr std::int32_t kRendererOptionD3d12 = 4;

struct RuntimeOptions {
  std::filesystem::path data{"data"};   // the native data tree, relative to the working directory
  std::filesystem::path mods;           // empty: "mods" beside the data tree
  std::filesystem::path screenshot;
  std::filesystem::path replay;
  std::filesystem::path control;
  std::filesystem::path state;
  std::filesystem::path controls;
  std::filesystem::path write_controls;
  std::filesystem::path controller_mappings;
  std::filesystem::path debug_config;
  std::filesystem::path video_config;
  std::filesystem::path audio_config;
  std::filesystem::path third_person_config;
  std::filesystem::path snapshots;
  std::filesystem::path user_dir;
  std::filesystem::path saves;
  std::string room{"RM_0000.RDX"};
  std::uint32_t frames = 0;             // 0: one tick headless, no limit windowed
  std::int32_t enemy_grab = -1;         // -1 not given, 0 off, 1 on
  std::int32_t enemy_ai = -1;
  std::int32_t enemy_attacks = -1;
  std::int32_t player_ai = -1;
  std::int32_t player = 10;             // player archive entry 10..14
  std::int32_t player2 = 0;             // 0 off, 1 local, 2 npc
  std::int32_t player2_model = 11;
  std::int32_t netplay_port = -1;       // -1: no listening port
  std::string netplay_address;
  std::int32_t netplay_delay = 2;       // ticks
  double netplay_timeout = 120.0;       // seconds
  std::optional<std::uint64_t> player2_spawn;
  std::filesystem::path player2_controls;
  std::int32_t disc = 1;
  std::uint64_t camera = 0;             // zero-based
  std::uint64_t spawn = 0;
  std::uint64_t motion = 42;
  std::int64_t frame = 0;
  bool data_given = false;
  bool in_game = false;
  bool preview = false;
  bool inventory = false;
  bool headless = false;
  bool verify_scenes = false;
  bool verify_players = false;
  bool no_player = false;
  bool validate_poses = false;
  bool camera_given = false;
  bool list_controllers = false;
  bool third_person = false;
  bool nearest = false;
  bool raster_quality_given = false;    // --nearest, --ss or --fine-shadows was given
  std::int32_t widescreen = -1;         // -1 not given, 0 off, 1 on
  std::int32_t fullscreen = -1;         // -1 not given, 0 window, 1 fullscreen
  std::int32_t ss = 2;                  // supersampling factor per axis
  bool fine_shadows = false;
  std::int32_t renderer = -1;           // kRendererOption*, -1 not given
  std::int32_t render_threads = 0;      // 0: the default count

  RuntimeOptions() = default;
};

// The 38-line text that --help prints.
extern const std::string_view kRuntimeUsage;

// Parses argv[1..argc); argument 0 is the program. Throws std::runtime_error
// with the option's message (std::invalid_argument / std::out_of_range for the
// number conversions); --help prints kRuntimeUsage on standard output and ends
// the process with status 0.
RuntimeOptions parse_runtime_options(int argc, const char* const* argv);

// The argument after `index`, which becomes the current one; "missing value
// for " and the option when the command line ends first.
std::string next_option_value(int argc, const char* const* argv, int& index, std::string_view option);

// The next argument as an unsigned decimal: digits only, else "invalid
// integer for " and the option; beyond 64 bits "stoull argument out of range".
std::uint64_t parse_option_integer(int argc, const char* const* argv, int& index, std::string_view option);

}  // namespace orvek
