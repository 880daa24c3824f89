// orvek-runtime as a process on the sample disc's exported tree: headless runs
// with their summary lines, statistics, report, screenshot and state dump;
// the side modes; the fatal errors with their texts and status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/find_program.h"
#include "fixtures/sample_furnished_rooms.h"
#include "fixtures/scoped_env.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;
using fixtures::run_program;

using processtest::kPython;
using processtest::kRuntime;

std::uint32_t u16_at(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 1])) << 8;
}

// Whether text matches a shape in whole: "#" stands for one or more digits,
// "~" for a printed number (digits, ".", "e", "+", "-"), "*" for one or more
// characters of a line; everything else stands for itself.
bool matches_shape(std::string_view text, std::string_view shape) {
  if (shape.empty()) return text.empty();
  const char c = shape.front();
  auto run_of = [&](auto in_run) {
    for (std::size_t n = 0; n < text.size() && in_run(text[n]); ++n)
      if (matches_shape(text.substr(n + 1), shape.substr(1))) return true;
    return false;
  };
  if (c == '#') return run_of([](char t) { return t >= '0' && t <= '9'; });
  if (c == '~') return run_of([](char t) { return (t >= '0' && t <= '9') || t == '.' || t == 'e' || t == '+' || t == '-'; });
  if (c == '*') return run_of([](char t) { return t != '\n'; });
  return !text.empty() && text.front() == c && matches_shape(text.substr(1), shape.substr(1));
}

// Whether some run of whole lines of text matches the shape.
bool contains_shape(std::string_view text, std::string_view shape) {
  std::size_t at = 0;
  while (at < text.size()) {
    for (std::size_t end = text.find('\n', at); end != std::string_view::npos; end = text.find('\n', end + 1))
      if (matches_shape(text.substr(at, end + 1 - at), shape)) return true;
    const std::size_t next = text.find('\n', at);
    if (next == std::string_view::npos) break;
    at = next + 1;
  }
  return false;
}

class RuntimeProcess : public processtest::SampleTreeSuite<> {
 protected:
  fixtures::TempDir run_dir;

  // The runtime on the sample tree with a user directory of this test.
  ProgramResult runtime(std::vector<std::string> args, const fs::path& data = tree()) {
    std::vector<std::string> all{"--data", data.string(), "--user-dir", (run_dir / "user").string()};
    all.insert(all.end(), args.begin(), args.end());
    return run_program(kRuntime, all);
  }
};

TEST_F(RuntimeProcess, HeadlessRunWithScreenshotAndState) {
  const fs::path shot = run_dir / "shot.bmp", state = run_dir / "state.json";
  const ProgramResult run =
      runtime({"--headless", "--in-game", "--frames", "60", "--screenshot", shot.string(), "--state", state.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Mods: none\n"), std::string::npos);
  EXPECT_TRUE(contains_shape(run.out, "RM_0000.RDX: # objects, # stage triangles, # cameras, # spawns\n"
                                      "RM_0000.RDX textures: # HD, # mod files, # data, # decoded\n"))
      << run.out;
  EXPECT_NE(run.out.find("Animated SYSTEM/0010.bin: 22 bones, motion 42, 30 frames\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Renderer: software\n"), std::string::npos);
  EXPECT_TRUE(contains_shape(run.out, "Rendered 60 frames, # visible pixels in ~ seconds.\n"
                                      "Draw: content ~ (compose ~, ntx2d ~, trs2d ~, fnc ~); setup ~, gpu ~, bands ~, "
                                      "shadow ~, lines ~ ms/frame\n"
                                      "Raster backend: software, last scene frame software/no scene pass\n"
                                      "Event VM: # dispatches, # pending world bindings, 0 blocked commands.\n"))
      << run.out;
  // What is not built yet says so, once each.
  std::set<std::string> not_built;
  std::size_t not_built_lines = 0;
  for (std::size_t at = 0, end; (end = run.err.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = run.err.substr(at, end - at);
    if (!line.ends_with(": not built yet")) continue;
    not_built.insert(line);
    ++not_built_lines;
  }
  EXPECT_EQ(not_built.size(), not_built_lines) << run.err;
  // The start room reaches no stand-in of the frame's presentation.
  for (const char* drawn : {"World::draw_fullscreen_render_texture", "World::draw_effects_2d", "gkDrawTrsEffect2D",
                            "World::draw_mirror_effects", "gkDrawThermometer", "PS2_Render_Tex_Sub"})
    EXPECT_FALSE(not_built.contains(std::string(drawn) + ": not built yet")) << run.err;
  // The room-load hooks are bound: their binding no longer reports a gap.
  EXPECT_EQ(run.err.find("bind_event_vm_hooks: not built yet\n"), std::string::npos) << run.err;

  // The screenshot: a 640 x 480 BMP of 24 bits per pixel, as ImageMagick reads it.
  const std::string bmp = fixtures::read_text_file(shot);
  ASSERT_GE(bmp.size(), 54u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(u16_at(bmp, 28), 24u);
  EXPECT_EQ(bmp.size(), 54u + 640u * 480u * 3u);
  if (const auto identify = fixtures::find_program("identify")) {
    // BMP3: the Windows 3 form, whose 24-bit pixels the header above names.
    const ProgramResult id = run_program(*identify, {"-format", "%w %h %m %z", shot.string()});
    EXPECT_EQ(id.status, 0) << id.err;
    EXPECT_EQ(id.out, "640 480 BMP3 8");
  }
  // The state dump is JSON of the whole game.
  const ProgramResult json = run_program(
      kPython, {"-c",
                "import json, sys\n"
                "d = json.load(open(sys.argv[1]))\n"
                "print(d['input_tick'], d['room'], d['fixed_camera'], len(d['actor']), d['yaw'], d['hp'], "
                "d['room_changes'], d['gameover_active'], d['blocked_commands'], "
                "d['vibration_starts'], d['vibration_requests'], type(d['enemy_gaps']).__name__, "
                "type(d['enemies']).__name__, type(d['enemy_children']).__name__)",
                state.string()});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "59 RM_0000.RDX -1 3 0 160 0 False 0 0 0 list list list\n");

  // The same run again gives the same files, byte for byte.
  const fs::path shot2 = run_dir / "shot2.bmp", state2 = run_dir / "state2.json";
  const ProgramResult again =
      runtime({"--headless", "--in-game", "--frames", "60", "--screenshot", shot2.string(), "--state", state2.string()});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(fixtures::read_text_file(shot2), bmp);
  EXPECT_EQ(fixtures::read_text_file(state2), fixtures::read_text_file(state));

  // An existing screenshot or state file is never overwritten: it is refused
  // before the run.
  const ProgramResult shot_exists = runtime({"--headless", "--in-game", "--screenshot", shot.string()});
  EXPECT_EQ(shot_exists.status, 1);
  EXPECT_TRUE(shot_exists.err.ends_with("Native runtime error: screenshot already exists\n")) << shot_exists.err;
  const ProgramResult state_exists = runtime({"--headless", "--in-game", "--state", state.string()});
  EXPECT_EQ(state_exists.status, 1);
  EXPECT_EQ(state_exists.out.find("Raster backend: software"), std::string::npos);  // no run, no report
  EXPECT_TRUE(state_exists.err.ends_with("Native runtime error: state output already exists\n")) << state_exists.err;
  EXPECT_EQ(fixtures::read_text_file(state), fixtures::read_text_file(state2));
}

// RM_0010's room start calls door 1 to RM_0040: the door sequence plays from
// the tree's door archive and the game arrives in RM_0040 within 200 ticks.
TEST_F(RuntimeProcess, ARoomScriptsDoorLeadsToTheNextRoom) {
  const fs::path state = run_dir / "state.json";
  const ProgramResult run =
      runtime({"--headless", "--in-game", "--room", "RM_0010.RDX", "--frames", "200", "--state", state.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(contains_shape(run.out, "RM_0010.RDX: # objects, # stage triangles, # cameras, # spawns\n")) << run.out;
  EXPECT_TRUE(contains_shape(run.out, "RM_0040.RDX: # objects, # stage triangles, # cameras, # spawns\n")) << run.out;
  const std::string dump = fixtures::read_text_file(state);
  EXPECT_NE(dump.find("\"room\": \"RM_0040.RDX\", "), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"room_changes\": 1, "), std::string::npos) << dump;
}

// RM_0050 calls a door without a door model to RM_0060 on its second tick:
// a plain black-out, then RM_0060.
TEST_F(RuntimeProcess, ADoorWithoutAModelLeadsToTheNextRoom) {
  const fs::path state = run_dir / "state.json";
  const ProgramResult run =
      runtime({"--headless", "--in-game", "--room", "RM_0050.RDX", "--frames", "120", "--state", state.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(contains_shape(run.out, "RM_0050.RDX: # objects, # stage triangles, # cameras, # spawns\n")) << run.out;
  EXPECT_TRUE(contains_shape(run.out, "RM_0060.RDX: # objects, # stage triangles, # cameras, # spawns\n")) << run.out;
  const std::string dump = fixtures::read_text_file(state);
  EXPECT_NE(dump.find("\"room\": \"RM_0060.RDX\", "), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"room_changes\": 1, "), std::string::npos) << dump;
}

// RM_0070 asks for game over after 30 ticks: the game-over screen is running
// when the run ends.
TEST_F(RuntimeProcess, ARoomScriptsGameOverStartsTheGameOverScreen) {
  const fs::path state = run_dir / "state.json";
  const ProgramResult run =
      runtime({"--headless", "--in-game", "--room", "RM_0070.RDX", "--frames", "60", "--state", state.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string dump = fixtures::read_text_file(state);
  EXPECT_NE(dump.find("\"room\": \"RM_0070.RDX\", "), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"gameover_active\": true, "), std::string::npos) << dump;
}

TEST_F(RuntimeProcess, OneTickWithoutFramesAndTheCameraTrace) {
  ProgramResult run;
  {
    const fixtures::ScopedEnv trace("ORVEK_CAM_TRACE", "1");
    run = runtime({"--headless", "--in-game", "--room", "rm_0010.rdx", "--frames", "3"});
  }
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\nRM_0010.RDX: "), std::string::npos);
  for (int t = 0; t < 3; ++t)
    EXPECT_NE(run.err.find("CAMTICK tick=" + std::to_string(t) + " room=RM_0010.RDX changes=0 third_active=0\n"),
              std::string::npos)
        << run.err;
  // Each tick's camera output names the camera the frame is drawn through.
  EXPECT_TRUE(contains_shape(run.err, "CAMOUTPUT room=RM_0010.RDX third_active=0 pos=~,~,~ ang=~,~,~ pers=#\n"))
      << run.err;
  const ProgramResult one = runtime({"--headless"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_NE(one.out.find("\nRendered 1 frames, "), std::string::npos);
  EXPECT_EQ(one.out.find("RM_0000.RDX: "), std::string::npos);  // the title: no room is loaded
  EXPECT_EQ(one.out.find("Event VM:"), std::string::npos);
}

// Direct3D 12 asked for on a system without it: the frame is drawn in
// software and the start-up line says why.
TEST_F(RuntimeProcess, Direct3D12OnASystemWithoutItDrawsInSoftware) {
  const ProgramResult run = runtime({"--headless", "--renderer", "d3d12"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Renderer: software (d3d12.dll not available)\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Raster backend: software"), std::string::npos) << run.out;
}

// A replay drives player 1 in the start room. It is first placed off the
// floor trigger under its spawn, facing -z; held forward and run then make
// it run (motion 4 at full health) along its facing; a replay that only lets
// time pass leaves it standing where it was placed.
TEST_F(RuntimeProcess, ReplayKeysDrivePlayerOne) {
  const char* const read_player =
      "import json, sys\n"
      "d = json.load(open(sys.argv[1]))\n"
      "x, _, z = d['actor']\n"
      "print(d['motion'], float(x), float(z) < -101.0, float(z) == -100.0)";
  const std::string place = "0 position 0 0 -100 0\n";
  std::map<std::string, std::string> dumps;
  for (const std::string command : {"keys forward run", "tick"}) {
    fixtures::write_text_file(run_dir / "replay.txt", place + "0 " + command + "\n");
    const fs::path state = run_dir / (command.substr(0, 4) + ".json");
    const ProgramResult run = runtime({"--headless", "--in-game", "--frames", "30", "--replay",
                                       (run_dir / "replay.txt").string(), "--state", state.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const ProgramResult json = run_program(kPython, {"-c", read_player, state.string()});
    ASSERT_EQ(json.status, 0) << json.err;
    dumps[command] = json.out;
  }
  EXPECT_EQ(dumps["keys forward run"], "4 0.0 True False\n");
  EXPECT_EQ(dumps["tick"], "42 0.0 False True\n");
}

TEST_F(RuntimeProcess, FatalErrors) {
  fixtures::write_text_file(run_dir / "replay.txt", "5 a\n5 b\n3 c\n");
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--headless", "--in-game", "--room", "RM_0010"}, "unknown room: RM_0010"},
      {{"--headless", "--in-game", "--replay", (run_dir / "replay.txt").string()}, "invalid replay frame order"},
      {{"--headless", "--in-game", "--replay", (run_dir / "none.txt").string()}, "replay input missing"},
      {{"--headless", "--in-game", "--control", (run_dir / "none.txt").string()}, "control input missing"},
      {{"--headless", "--netplay-join", "host:80"}, "netplay needs the interactive runtime without --control"},
      {{"--headless", "--in-game", "--camera", "99"}, "camera index outside room"},
      {{"--headless", "--in-game", "--motion", "5"}, "requested body motion is unavailable"},
      {{"--headless", "--preview", "--player2", "npc"}, "Player 2 requires the gameplay runtime"},
      {{"--headless", "--frames", "0"}, "frames must be 1 through 1000000000"},
  };
  for (const auto& c : cases) {
    const ProgramResult run = runtime(c.args);
    EXPECT_EQ(run.status, 1) << c.error;
    EXPECT_EQ(run.err, "Native runtime error: " + c.error + "\n") << c.error;
  }
  // A replay line's error ends the run: an unknown command, commands that
  // need a control file.
  for (const auto& [line, error] : {std::pair<std::string, std::string>{"2 press confirm", "unknown replay action: press"},
                                    {"2 dump here", "dump needs a name and --control"},
                                    {"2 autodump 5", "autodump needs --control"},
                                    {"2 keys forward 10", "keys duration needs --control"}}) {
    fixtures::write_text_file(run_dir / "replay2.txt", "# a comment\n" + line + "\n");
    const ProgramResult replay =
        runtime({"--headless", "--in-game", "--frames", "5", "--replay", (run_dir / "replay2.txt").string()});
    EXPECT_EQ(replay.status, 1) << line;
    EXPECT_TRUE(replay.err.ends_with("Native runtime error: " + error + "\n")) << replay.err;
  }
  // A tree without its marker is refused before anything is loaded.
  fs::create_directories(run_dir / "empty" / "rooms");
  const ProgramResult empty = runtime({"--headless"}, run_dir / "empty");
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err, "Native runtime error: exported native data missing in " + (run_dir / "empty").string() +
                           ": run orvek-assets on the extracted disc, or use --preview for archive inspection (no "
                           "native-data.version: the export did not finish)\n");
}

TEST_F(RuntimeProcess, ModsRoomsAndBodiesWithinTheirLimits) {
  const fs::path mods = run_dir / "mods";
  fs::create_directories(mods / "rooms");
  // A replacement room of 64 MiB + 1 bytes is refused by the reader.
  const fs::path big = mods / "rooms" / "RM_0000.RDT";
  fixtures::write_text_file(big, "");
  fs::resize_file(big, 0x4000000 + 1);
  const ProgramResult run = runtime({"--headless", "--in-game", "--mods", mods.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Native runtime error: RM_0000.RDT: asset exceeds size limit: " + big.string() + "\n");
  EXPECT_NE(run.out.find("Mods: \"" + mods.string() + "\"; textures/hd: 0 files (no textures/hd folder)\n"),
            std::string::npos)
      << run.out;
  // A replacement room of the right size is read instead of the tree's.
  fs::copy_file(tree() / "rooms" / "RM_0010.RDT", big, fs::copy_options::overwrite_existing);
  const ProgramResult replaced = runtime({"--headless", "--in-game", "--mods", mods.string()});
  ASSERT_EQ(replaced.status, 0) << replaced.err;
  const std::string tree_room = runtime({"--headless", "--room", "RM_0010.RDX", "--in-game"}).out;
  const auto summary = [](const std::string& out) { return out.substr(out.find(": ", out.find("\nRM_00"))); };
  EXPECT_EQ(summary(replaced.out).substr(0, 40), summary(tree_room).substr(0, 40));
}

// Without --mods the directory "mods" beside the data tree is still read
// when it exists, and the banner names it; without it the banner says none.
TEST_F(RuntimeProcess, BannerNamesTheDefaultModsDirectoryItReads) {
  const fs::path beside = run_dir / "beside";
  fs::create_directories(beside);
  fs::create_directory_symlink(tree(), beside / "data");
  const ProgramResult bare = runtime({"--headless", "--frames", "1"}, beside / "data");
  ASSERT_EQ(bare.status, 0) << bare.err;
  EXPECT_NE(bare.out.find("Mods: none\n"), std::string::npos) << bare.out;

  fs::create_directories(beside / "mods");
  const ProgramResult found = runtime({"--headless", "--frames", "1"}, beside / "data");
  ASSERT_EQ(found.status, 0) << found.err;
  EXPECT_NE(found.out.find("Mods: none given; reading \"" + (beside / "mods").string() +
                           "\" beside the data tree (player bodies only with --mods)\n"),
            std::string::npos)
      << found.out;
}

TEST_F(RuntimeProcess, VerifyScenesCountsEveryRoom) {
  const ProgramResult all = runtime({"--verify-scenes"});
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_TRUE(matches_shape(all.out.substr(all.out.rfind('\n', all.out.size() - 2) + 1),
                            "Decoded 205/205 room scenes (# triangles, # active camera targets).\n"))
      << all.out.substr(all.out.size() > 300 ? all.out.size() - 300 : 0);

  // A copy of the tree with one room cut short: 204 rooms, its line, status 1.
  const fs::path copy = run_dir / "tree";
  fs::copy(tree(), copy, fs::copy_options::recursive);
  fs::resize_file(copy / "rooms" / "RM_0020.RDT", 100);
  fs::remove(copy / "native-data.version");  // --verify-scenes does not need the marker
  const ProgramResult cut = runtime({"--verify-scenes"}, copy);
  EXPECT_EQ(cut.status, 1);
  EXPECT_NE(cut.out.find("\nDecoded 204/205 room scenes ("), std::string::npos);
  EXPECT_TRUE(matches_shape(cut.err, "RM_0020.RDX: *\n")) << cut.err;
}

TEST_F(RuntimeProcess, SideModes) {
  const fs::path controls = run_dir / "new-controls.ini";
  const ProgramResult written = runtime({"--write-controls", controls.string(), "--room", "nonsense"});
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.out, "\"" + controls.string() + "\"\n");
  EXPECT_TRUE(fs::is_regular_file(controls));
  EXPECT_FALSE(fs::exists(run_dir / "user"));  // before the user-data directory is resolved

  const ProgramResult players = runtime({"--verify-players"});
  EXPECT_EQ(players.status, 0) << players.err;
  EXPECT_TRUE(players.out.ends_with(" frames).\n")) << players.out;

  const ProgramResult help = runtime({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("orvek-runtime ")) << help.out;
}

// The start room's frame shows the floor and the player body: the start
// camera aims at the spawn, so the pixels that a run without the player lacks
// are the body's (and its shadow's, the floor darkened evenly in every
// channel), standing over the middle of the frame: a figure far taller than
// wide, its head (skin and hair) redder than its blue shirt below it.
// numpy judges the two screenshots.
TEST_F(RuntimeProcess, TheStartRoomFrameShowsThePlayer) {
  const fs::path with = run_dir / "with.bmp", without = run_dir / "without.bmp";
  ASSERT_EQ(runtime({"--headless", "--in-game", "--frames", "3", "--screenshot", with.string()}).status, 0);
  ASSERT_EQ(runtime({"--headless", "--in-game", "--no-player", "--frames", "3", "--screenshot", without.string()}).status,
            0);
  const ProgramResult judged = run_program(
      kPython, {"-c",
                "import sys\n"
                "import numpy as np\n"
                "from PIL import Image\n"
                "a, b = (np.asarray(Image.open(p).convert('RGB')).astype(int) for p in sys.argv[1:3])\n"
                "clear = a == (0x20, 0x30, 0x40)\n"
                "d = b - a\n"
                "shadow = np.all(d >= 0, axis=2) & (d.max(axis=2) - d.min(axis=2) <= 2)\n"
                "body = np.any(a != b, axis=2) & ~shadow\n"
                "ys, xs = np.nonzero(body)\n"
                "height, width = ys.max() - ys.min(), xs.max() - xs.min()\n"
                "def band(lo, hi):\n"
                "    m = body.copy(); m[:ys.min() + int(lo * height)] = False; m[ys.min() + int(hi * height):] = False\n"
                "    return a[m].mean(axis=0)\n"
                "head, shirt = band(0, 0.12), band(0.2, 0.4)\n"
                "print(np.all(clear, axis=2).sum() < 640 * 480 * 0.9, body.sum() >= 1000, ys.mean() < 240,\n"
                "      abs(xs.mean() - 320) < 20, not np.all(clear, axis=2)[body].any(),\n"
                "      height >= 80 and height > 2.5 * width, head[0] > head[2], shirt[2] > shirt[0] + 10)\n",
                with.string(), without.string()});
  EXPECT_EQ(judged.status, 0) << judged.err;
  EXPECT_EQ(judged.out, "True True True True True True True True\n");
}

// A room whose model leaves the view empty shows its back colour: once the
// room's delayed back colour is applied the frame clears to the colour word
// of the room file's header, and the state dump's background pixel is that
// colour too (python reads the room file and the dump, numpy the picture).
TEST_F(RuntimeProcess, ARoomWithNothingInViewShowsItsBackColour) {
  for (const std::uint32_t index : fixtures::kSampleEmptyRooms) {
    const std::string name = orvek::room_file_name(index), room = name.substr(0, name.size() - 4);
    SCOPED_TRACE(room);
    const fs::path shot = run_dir / (std::string(room) + ".bmp"), state = run_dir / (std::string(room) + ".json");
    const ProgramResult run = runtime({"--headless", "--in-game", "--no-player", "--room", std::string(room) + ".RDX",
                                       "--frames", "5", "--screenshot", shot.string(), "--state", state.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const ProgramResult judged = run_program(
        kPython, {"-c",
                  "import json, struct, sys\n"
                  "import numpy as np\n"
                  "from PIL import Image\n"
                  "room = open(sys.argv[1], 'rb').read()\n"
                  "header = struct.unpack_from('<I', room, 16)[0]\n"
                  "word = struct.unpack_from('<I', room, header + 260)[0]\n"
                  "dump = json.load(open(sys.argv[2]))\n"
                  "a = np.asarray(Image.open(sys.argv[3]).convert('RGB')).astype(int)\n"
                  "rgb = (word >> 16 & 255, word >> 8 & 255, word & 255)\n"
                  "print(word & 0xFFFFFF != 0, dump['background_enabled'], dump['background_pixel'] & 0xFFFFFF == word & 0xFFFFFF,\n"
                  "      np.all(a == rgb, axis=2).mean() > 0.9)\n",
                  (tree() / "rooms" / (std::string(room) + ".RDT")).string(), state.string(), shot.string()});
    EXPECT_EQ(judged.status, 0) << judged.err;
    EXPECT_EQ(judged.out, "True True True True\n");
  }
}

// The shoulder camera replaces the room's fixed camera: the same run with
// --third-person shows another picture of the room (numpy compares the two
// screenshots), and leaves the settings file unwritten.
TEST_F(RuntimeProcess, TheShoulderCameraShowsAnotherPicture) {
  const fs::path fixed = run_dir / "fixed.bmp", shoulder = run_dir / "shoulder.bmp";
  ASSERT_EQ(runtime({"--headless", "--in-game", "--frames", "10", "--screenshot", fixed.string()}).status, 0);
  const ProgramResult run =
      runtime({"--headless", "--in-game", "--third-person", "--frames", "10", "--screenshot", shoulder.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(fs::exists(run_dir / "user" / "third_person.ini"));
  const ProgramResult judged = run_program(
      kPython, {"-c",
                "import sys\n"
                "import numpy as np\n"
                "from PIL import Image\n"
                "a, b = (np.asarray(Image.open(p).convert('RGB')).astype(int) for p in sys.argv[1:3])\n"
                "print(a.shape == b.shape, np.any(a != b, axis=2).mean() > 0.05)\n",
                fixed.string(), shoulder.string()});
  EXPECT_EQ(judged.status, 0) << judged.err;
  EXPECT_EQ(judged.out, "True True\n");
}

// The sub-player room with the enemy AI on and off: the state dump's gaps,
// the walking sub-player of id 45 and the six sub-players on their room
// models, as the room start and three ticks of enemy passes leave them (the
// id-6 work runs as family 06, and the id-53 core as family 53, which finds
// no polygon list on the sub-player's model to pulse). With the AI off
// no work runs: nothing is set up and no family is looked up.
TEST_F(RuntimeProcess, SubplayerRoomRunsItsEnemies) {
  const struct {
    const char* ai;
    std::string dump;
  } cases[] = {
      {"on", "True True False True True | 32768 [1, 0, 0, 3] 6\n"},
      {"off", "False False False False False | 65536 [0, 0, 0, 0] 6\n"},
  };
  for (const auto& c : cases) {
    const fs::path state = run_dir / (std::string("state-") + c.ai + ".json");
    const ProgramResult run = runtime({"--headless", "--in-game", "--room", "RM_1080.RDX", "--enemy-ai", c.ai, "--frames",
                                       "3", "--state", state.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const ProgramResult json = run_program(
        kPython, {"-c",
                  "import json, sys\n"
                  "d = json.load(open(sys.argv[1]))\n"
                  "gaps = d['enemy_gaps']\n"
                  "print(*[t in gaps for t in ('init_subpl:recursive-table-alias-32', 'init_subpl:null-table-alias', "
                  "'gkEne06', 'EN53 ChangeAmbient(mbp[].child.model.plist)', 'enemy-dispatch:out-of-range')], "
                  "end=' | ')\n"
                  "walker = [e for e in d['enemies'] if e['identity'] == 45][0]['work']\n"
                  "print(walker['mtn_add'], walker['mode'], sum('nodes' in e and e['nodes'] > 0 for e in d['enemies']))",
                  state.string()});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out, c.dump) << c.ai;
  }
}

}  // namespace
