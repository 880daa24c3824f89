// How a given option, debug.ini and video.ini decide each start-up value.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "runtime/option_precedence.h"

namespace {

namespace fs = std::filesystem;
using orvek::DebugConfig;
using orvek::RuntimeOptions;
using orvek::VideoSettings;

// Runs the real parser on a row's arguments, with the program name in front as in main. The
// pointers refer to the strings in args, which live until the return. No null pointer closes argv,
// so the count alone marks its end.
RuntimeOptions precedence_parse(std::vector<std::string> args) {
  std::vector<const char*> argv{"orvek-runtime"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return orvek::parse_runtime_options(static_cast<int>(argv.size()), argv.data());
}

// The given flag separates a value written in debug.ini from the struct's default. Without it a
// plain headless run (off) and a plain interactive run (on) could not both get their computed
// default.
DebugConfig debug_grab(bool value) {
  DebugConfig d;
  d.enemy_grab = value;
  d.enemy_grab_given = true;
  return d;
}

DebugConfig debug_attacks(bool value) {
  DebugConfig d;
  d.enemy_attacks = value;
  d.enemy_attacks_given = true;
  return d;
}

// Sets the two fields the raster and backend rules read; the others keep their defaults.
VideoSettings video(std::int32_t quality, std::int32_t renderer = 0) {
  VideoSettings v;
  v.quality = quality;
  v.renderer = renderer;
  return v;
}

// Command line, debug.ini and video.ini, and what the rule computes from them
// as text (or the error).
struct Case {
  // Groups the rows and names the rule in a failure; it has no effect on the result.
  const char* rule;
  std::vector<std::string> args;
  DebugConfig debug;
  VideoSettings video;
  // The options are not const because some rules write their result into them. Each rule gives its
  // result as text, so one table can hold switches, paths and errors.
  std::function<std::string(RuntimeOptions&, const DebugConfig&, const VideoSettings&)> decide;
  std::string expected;
};

std::string flag(bool on) { return on ? "on" : "off"; }

// Take enemy grab: --headless alone gives off, debug.ini with true turns it on again, and
// --enemy-grab on beats a debug.ini that says off.
TEST(OptionPrecedence, OptionThenSettingsFileThenComputedDefault) {
  const auto enemy_ai = [](RuntimeOptions& o, auto&, auto&) { return flag(orvek::enemy_ai_enabled(o)); };
  const auto grab = [](RuntimeOptions& o, auto& d, auto&) { return flag(orvek::enemy_grab_enabled(o, d)); };
  const auto attacks = [](RuntimeOptions& o, auto& d, auto&) { return flag(orvek::enemy_attacks_enabled(o, d)); };
  // Unlike the enemy switches this one starts off. A --control script turns it on, and --player-ai
  // off still wins over the script.
  const auto player_ai = [](RuntimeOptions& o, auto&, auto&) { return flag(orvek::player_ai_enabled(o)); };
  // The check also changes the options: a netplay run without --player2 gets player2 1, while npc
  // keeps its 2. The text is therefore the error or the value left behind.
  const auto netplay = [](RuntimeOptions& o, auto&, auto&) {
    const std::string error = fixtures::error_of([&] { orvek::check_netplay_options(o); });
    return error == "(no error)" ? "player2 " + std::to_string(o.player2) : error;
  };
  // The store has no file path and takes the row's settings directly. The two digits are
  // widescreen and fullscreen, so "10" is a wide picture in a window.
  const auto window = [](RuntimeOptions& o, auto&, const VideoSettings& v) {
    orvek::VideoSettingsStore store{fs::path()};
    store.settings = v;
    orvek::apply_window_overrides(o, store);
    return std::to_string(store.settings.widescreen) + std::to_string(store.settings.fullscreen);
  };
  // Giving --nearest or --ss sets the whole quality level aside, not just its own part. Quality 3
  // alone is "0 ss3 1", but with --nearest it is "1 ss2 0", without the level's supersampling and
  // fine shadows.
  const auto raster = [](RuntimeOptions& o, auto&, const VideoSettings& v) {
    orvek::apply_raster_quality(o, v);
    return std::to_string(o.nearest) + " ss" + std::to_string(o.ss) + " " + std::to_string(o.fine_shadows);
  };
  // --renderer comes first, then --headless, which means software (1), and only then video.ini. So
  // gpu with --headless stays 0, while video.ini's 3 becomes 1 in a headless run.
  const auto backend = [](RuntimeOptions& o, auto&, const VideoSettings& v) {
    return std::to_string(orvek::render_backend(o, v));
  };
  // The netplay check has to run first because it sets player2. In the other order --netplay-host
  // with --no-player would still have no second player at the second check and would pass.
  const auto player2 = [](RuntimeOptions& o, auto&, auto&) {
    return fixtures::error_of([&] {
      orvek::check_netplay_options(o);
      orvek::check_player2_options(o);
    });
  };
  // The mods directory lies beside the data directory, and a slash at the end of --data does not
  // move it. With --list-controllers it stays empty, so that row's text begins with a space.
  const auto mods = [](RuntimeOptions& o, auto&, auto&) {
    orvek::fill_default_paths(o, "/user");
    return o.mods.string() + " " + o.saves.string() + " " + o.video_config.string();
  };
  // No given flag is set here, so the rules must fall back to the computed default.
  const DebugConfig none;
  const VideoSettings plain;
  const std::string conflict = "--netplay-host and --netplay-join exclude each other";
  const std::string interactive = "netplay needs the interactive runtime without --control";
  const std::string gameplay = "Player 2 requires the gameplay runtime";
  const Case cases[] = {
      {"1", {}, none, plain, enemy_ai, "on"},
      {"1", {"--headless"}, none, plain, enemy_ai, "off"},
      {"1", {"--replay", "r.txt"}, none, plain, enemy_ai, "off"},
      {"1", {"--headless", "--enemy-ai", "on"}, none, plain, enemy_ai, "on"},
      {"2", {}, none, plain, grab, "on"},
      {"2", {"--headless"}, none, plain, grab, "off"},
      {"2", {"--headless"}, debug_grab(true), plain, grab, "on"},
      {"2", {}, debug_grab(false), plain, grab, "off"},
      {"2", {"--enemy-grab", "on"}, debug_grab(false), plain, grab, "on"},
      {"3", {}, none, plain, attacks, "on"},
      {"3", {"--headless"}, debug_attacks(false), plain, attacks, "off"},
      {"3", {"--enemy-attacks", "on"}, debug_attacks(false), plain, attacks, "on"},
      {"3", {"--enemy-attacks", "off"}, debug_attacks(true), plain, attacks, "off"},
      {"4", {}, none, plain, player_ai, "off"},
      {"4", {"--control", "c.txt"}, none, plain, player_ai, "on"},
      {"4", {"--control", "c.txt", "--player-ai", "off"}, none, plain, player_ai, "off"},
      {"5", {}, none, plain, netplay, "player2 0"},
      {"5", {"--netplay-host", "57341"}, none, plain, netplay, "player2 1"},
      {"5", {"--netplay-join", "peer", "--player2", "npc"}, none, plain, netplay, "player2 2"},
      {"5", {"--netplay-host", "1", "--netplay-join", "peer"}, none, plain, netplay, conflict},
      {"5", {"--netplay-join", "peer", "--headless"}, none, plain, netplay, interactive},
      {"5", {"--netplay-host", "9", "--preview"}, none, plain, netplay, interactive},
      {"5", {"--netplay-host", "9", "--control", "c"}, none, plain, netplay, interactive},
      {"6", {}, none, plain, window, "01"},
      {"6", {"--widescreen", "--windowed"}, none, plain, window, "10"},
      {"6", {"--no-widescreen"}, none, [] { VideoSettings v; v.widescreen = 1; return v; }(), window, "01"},
      {"7", {}, none, video(0), raster, "1 ss1 0"},
      {"7", {}, none, video(1), raster, "0 ss1 0"},
      {"7", {}, none, video(2), raster, "0 ss2 0"},
      {"7", {}, none, video(3), raster, "0 ss3 1"},
      {"7", {"--nearest"}, none, video(3), raster, "1 ss2 0"},
      {"7", {"--ss", "4"}, none, video(0), raster, "0 ss4 0"},
      {"8", {}, none, video(2, 3), backend, "3"},
      {"8", {"--headless"}, none, video(2, 3), backend, "1"},
      {"8", {"--renderer", "software"}, none, video(2, 3), backend, "1"},
      {"8", {"--renderer", "gpu", "--headless"}, none, video(2, 1), backend, "0"},
      {"8", {"--renderer", "opengl"}, none, plain, backend, "2"},
      {"8", {"--renderer", "d3d12"}, none, plain, backend, "4"},
      {"9", {"--player2", "local", "--preview"}, none, plain, player2, gameplay},
      {"9", {"--player2", "npc", "--no-player"}, none, plain, player2, gameplay},
      {"9", {"--netplay-host", "9", "--no-player"}, none, plain, player2, gameplay},
      {"9", {"--no-player", "--preview"}, none, plain, player2, "(no error)"},
      {"10", {}, none, plain, mods, "mods /user/saves /user/video.ini"},
      {"10", {"--data", "/games/tree/data/"}, none, plain, mods, "/games/tree/mods /user/saves /user/video.ini"},
      {"10", {"--mods", "m", "--saves", "s", "--video-config", "v.ini"}, none, plain, mods, "m s v.ini"},
      {"10", {"--list-controllers"}, none, plain, mods, " /user/saves /user/video.ini"},
  };
  for (const Case& c : cases) {
    // Parsed anew for each row, since decide may write to the options.
    RuntimeOptions o = precedence_parse(c.args);
    // The number after # is the count of arguments, not the row's position, so rows of one rule
    // can share a message.
    EXPECT_EQ(c.decide(o, c.debug, c.video), c.expected) << "rule " << c.rule << " #" << c.args.size();
  }
}

// Only the mods path follows --data; the other defaults lie under the user directory passed in.
// Despite the test's name replay gets no default and must stay empty.
TEST(OptionPrecedence, EveryEmptyPathGetsItsUserDataDefault) {
  RuntimeOptions o = precedence_parse({"--data", "/t/data"});
  orvek::fill_default_paths(o, "/u");
  EXPECT_EQ(o.mods, "/t/mods");
  EXPECT_EQ(o.saves, "/u/saves");
  EXPECT_EQ(o.snapshots, "/u/snapshots");
  EXPECT_EQ(o.debug_config, "/u/debug.ini");
  EXPECT_EQ(o.video_config, "/u/video.ini");
  EXPECT_EQ(o.audio_config, "/u/audio.ini");
  EXPECT_EQ(o.third_person_config, "/u/third_person.ini");
  EXPECT_EQ(o.controls, "/u/controls.ini");
  EXPECT_TRUE(o.replay.empty());
}

}  // namespace
