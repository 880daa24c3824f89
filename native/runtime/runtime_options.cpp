/*
 * Turns the command line into RuntimeOptions in one pass from left to right. parse_runtime_options
 * compares each argument with the exact option names, and OptionReader fetches values by advancing
 * the same index the loop steps, so a value is not read again as an option. When options set the
 * same field, the later one wins. A bad value or unknown option throws and no options are
 * returned; --help ends the process.
 */
#include "runtime/runtime_options.h"

#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "platform/utf8_path.h"
#include "player/player2_mode.h"
#include "runtime/number_text.h"

namespace orvek {

// The next argument is taken whatever it looks like: in "--data --mods" the text "--mods" becomes
// the data path. On return index stands on the value, not past it.
std::string next_option_value(int argc, const char* const* argv, int& index, std::string_view option) {
  if (index + 1 >= argc) throw std::runtime_error("missing value for " + std::string(option));
  return argv[++index];
}

std::uint64_t parse_option_integer(int argc, const char* const* argv, int& index, std::string_view option) {
  const std::string value = next_option_value(argc, argv, index, option);
  // Only decimal digits pass. The test comes before the conversion because the standard unsigned
  // conversions accept blanks and signs, and would turn "-1" into a huge number; "+5" and "0x10"
  // are refused as well.
  if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
    throw std::runtime_error("invalid integer for " + std::string(option));
  return stoull_text(value);
}

namespace {

// One pass over the arguments; each method consumes the value of the option
// at `index`.
struct OptionReader {
  int argc;
  const char* const* argv;
  // Starts past the program name. It is both the loop counter and the read position, so each value
  // must be fetched exactly once.
  int index = 1;

  std::string value(std::string_view option) { return next_option_value(argc, argv, index, option); }
  std::filesystem::path path(std::string_view option) { return path_from_utf8(value(option)); }

  // An unsigned value within [low, high], else `message`.
  std::uint64_t integer(std::string_view option, std::uint64_t low, std::uint64_t high, const char* message) {
    const std::uint64_t n = parse_option_integer(argc, argv, index, option);
    // Both ends are allowed. For a port, 65535 passes and 65536 gets the range message, while
    // "80a" has already failed as an invalid integer.
    if (n < low || n > high) throw std::runtime_error(message);
    return n;
  }

  // "on" 1, "off" 0, else `message`.
  std::int32_t on_off(std::string_view option, const char* message) {
    // The match is exact and case matters, so "On" and "1" are refused.
    const std::string text = value(option);
    if (text == "on") return 1;
    if (text == "off") return 0;
    throw std::runtime_error(message);
  }
};

// An unknown name throws; there is no fallback to a default renderer.
std::int32_t renderer_option(const std::string& name) {
  if (name == "gpu") return kRendererOptionGpu;
  if (name == "software") return kRendererOptionSoftware;
  if (name == "opengl") return kRendererOptionOpenGl;
  if (name == "vulkan") return kRendererOptionVulkan;
  if (name == "d3d12") return kRendererOptionD3d12;
  throw std::runtime_error("--renderer expects gpu, opengl, vulkan, d3d12 or software");
}

// The signed animation frame: what std::stoll reads (leading blanks, a sign),
// nothing left over, within a billion either way.
std::int64_t animation_frame(const std::string& text) {
  std::size_t used = 0;
  // used is the number of characters read: "12x" stops at 2 of 3 and is refused, while "-5"
  // passes. parse_option_integer cannot serve here because it takes no sign.
  const std::int64_t frame = stoll_text(text, &used);
  if (used != text.size() || frame < -1000000000 || frame > 1000000000)
    throw std::runtime_error("animation frame outside range");
  return frame;
}

[[noreturn]] void print_usage_and_exit() {
  std::cout << kRuntimeUsage << std::flush;
  // std::exit does not unwind the stack, so the callers' local objects are not destroyed.
  // Arguments after --help are never looked at, but an error before it is thrown first.
  std::exit(0);
}

}  // namespace

RuntimeOptions parse_runtime_options(int argc, const char* const* argv) {
  RuntimeOptions o;
  // With no arguments every field keeps its default.
  if (argc < 2) return o;
  OptionReader r{argc, argv};
  // The increment steps off an option without a value, or off the value that the reader has just
  // moved to.
  for (; r.index < argc; ++r.index) {
    // The view refers to the argument's text, not to the index, so it still names the option after
    // the reader has moved on.
    const std::string_view a = argv[r.index];
    if (a == "--data") {
      o.data = r.path(a);
      // Lets later code tell a path given on the command line from the default one.
      o.data_given = true;
    } else if (a == "--mods") {
      o.mods = r.path(a);
    } else if (a == "--replay") {
      o.replay = r.path(a);
    } else if (a == "--control") {
      o.control = r.path(a);
    } else if (a == "--state") {
      o.state = r.path(a);
    } else if (a == "--debug-config") {
      o.debug_config = r.path(a);
    } else if (a == "--video-config") {
      o.video_config = r.path(a);
    } else if (a == "--audio-config") {
      o.audio_config = r.path(a);
    } else if (a == "--third-person-config") {
      o.third_person_config = r.path(a);
    } else if (a == "--controls") {
      o.controls = r.path(a);
    } else if (a == "--snapshots") {
      o.snapshots = r.path(a);
    } else if (a == "--user-dir") {
      o.user_dir = r.path(a);
    } else if (a == "--saves") {
      o.saves = r.path(a);
    } else if (a == "--write-controls") {
      o.write_controls = r.path(a);
    } else if (a == "--controller-mappings") {
      o.controller_mappings = r.path(a);
    } else if (a == "--list-controllers") {
      o.list_controllers = true;
    } else if (a == "--player2") {
      o.player2 = parse_player2_mode(r.value(a));
    } else if (a == "--netplay-host") {
      o.netplay_port = static_cast<std::int32_t>(r.integer(a, 1, 65535, "--netplay-host expects a port 1..65535"));
    } else if (a == "--netplay-join") {
      // Kept as text; its form is not checked here.
      o.netplay_address = r.value(a);
    } else if (a == "--netplay-delay") {
      o.netplay_delay = static_cast<std::int32_t>(r.integer(a, 0, 30, "--netplay-delay expects 0..30 ticks"));
    } else if (a == "--netplay-timeout") {
      // With the upper limit at the type's maximum, only 0 is out of range.
      o.netplay_timeout = static_cast<double>(r.integer(a, 1, UINT64_MAX, "--netplay-timeout expects seconds"));
    } else if (a == "--player2-model") {
      o.player2_model = static_cast<std::int32_t>(r.integer(a, 10, 14, "--player2-model expects 10 through 14"));
    } else if (a == "--player2-spawn") {
      // The room's table is not known yet, so this is only an outer limit. partner_spawn compares
      // the index with the actual table at every load and falls back to the player's spawn.
      o.player2_spawn = r.integer(a, 0, 4095, "Player 2 spawn index outside range");
    } else if (a == "--player2-controls") {
      o.player2_controls = r.path(a);
    } else if (a == "--in-game") {
      o.in_game = true;
    } else if (a == "--third-person") {
      o.third_person = true;
    } else if (a == "--nearest") {
      o.nearest = true;
      // Marks that a quality option was given, even when its value equals the default;
      // --fine-shadows and --ss do the same.
      o.raster_quality_given = true;
    } else if (a == "--widescreen") {
      // Stored as a number, as fullscreen is, and not touched when neither form is given, so the
      // default remains.
      o.widescreen = 1;
    } else if (a == "--no-widescreen") {
      o.widescreen = 0;
    } else if (a == "--fullscreen") {
      o.fullscreen = 1;
    } else if (a == "--windowed") {
      o.fullscreen = 0;
    } else if (a == "--fine-shadows") {
      o.fine_shadows = true;
      o.raster_quality_given = true;
    } else if (a == "--ss") {
      o.ss = static_cast<std::int32_t>(r.integer(a, 1, 4, "--ss must be 1 through 4"));
      o.raster_quality_given = true;
    } else if (a == "--renderer") {
      o.renderer = renderer_option(r.value(a));
    } else if (a == "--render-threads") {
      o.render_threads = static_cast<std::int32_t>(r.integer(a, 0, 64, "--render-threads must be 0 through 64"));
    } else if (a == "--preview") {
      o.preview = true;
    } else if (a == "--inventory") {
      o.inventory = true;
    } else if (a == "--room") {
      o.room = r.value(a);
    } else if (a == "--screenshot") {
      o.screenshot = r.path(a);
    } else if (a == "--camera") {
      // Counted from 1 on the command line and from 0 inside: 1 becomes 0 and 4096 becomes 4095.
      o.camera = r.integer(a, 1, 4096, "camera must be 1 through 4096") - 1;
      o.camera_given = true;
    } else if (a == "--frames") {
      o.frames = static_cast<std::uint32_t>(r.integer(a, 1, 1000000000, "frames must be 1 through 1000000000"));
    } else if (a == "--disc") {
      o.disc = static_cast<std::int32_t>(r.integer(a, 1, 2, "disc must be 1 or 2"));
    } else if (a == "--player") {
      // The room load derives both character and costume from this number, so 14 is character 0
      // with costume 1.
      o.player = static_cast<std::int32_t>(r.integer(a, 10, 14, "player archive entry must be 10 through 14"));
    } else if (a == "--spawn") {
      // Another outer limit: load_room throws when a body is loaded and the index is outside a
      // table that is not empty.
      o.spawn = r.integer(a, 0, 4095, "spawn index outside range");
    } else if (a == "--motion") {
      o.motion = r.integer(a, 0, 1023, "motion index outside range");
    } else if (a == "--frame") {
      o.frame = animation_frame(r.value(a));
    } else if (a == "--no-player") {
      o.no_player = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--enemy-grab") {
      o.enemy_grab = r.on_off(a, "--enemy-grab expects on or off");
    } else if (a == "--enemy-attacks") {
      o.enemy_attacks = r.on_off(a, "--enemy-attacks expects on or off");
    } else if (a == "--enemy-ai") {
      o.enemy_ai = r.on_off(a, "--enemy-ai expects on or off");
    } else if (a == "--player-ai") {
      o.player_ai = r.on_off(a, "--player-ai expects on or off");
    } else if (a == "--validate-poses") {
      o.validate_poses = true;
    } else if (a == "--verify-scenes") {
      o.verify_scenes = true;
    } else if (a == "--verify-players") {
      o.verify_players = true;
    } else if (a == "--help") {
      print_usage_and_exit();
    } else {
      // Also reached by a stray value, such as the second word of a path that was not quoted.
      throw std::runtime_error("unknown option: " + std::string(a));
    }
  }
  return o;
}

}  // namespace orvek
