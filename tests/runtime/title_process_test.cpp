// orvek-runtime as a process on the sample tree, starting on the title: the
// title screens of headless runs driven by replay menu lines match the
// pictures title_check.py draws again from the fixture's title pictures and
// the font pages (the fade-in half way, the press-start row, the menu on NEW
// GAME, OPTION waiting for a key, MULTIPLAYER and the lobby as it first
// opens), and two confirms start the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/png.h"
#include "fixtures/sample_title.h"
#include "menus/title_menu.h"
#include "player/third_person_camera.h"
#include "runtime/audio_settings.h"
#include "process_support.h"
#include "runtime/controls_file.h"
#include "runtime/title_options.h"
#include "runtime/video_settings.h"
#include "session/peer_address.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

class TitleProcess : public processtest::SampleTreeSuite<> {
 protected:
  // A headless run from the title with the replay's lines.
  static ProgramResult run_title(const std::string& name, const std::string& replay, const std::vector<std::string>& args) {
    const fs::path lines = dir_->path() / (name + ".txt");
    fixtures::write_text_file(lines, replay);
    std::vector<std::string> all{"--data", tree().string(), "--user-dir", (dir_->path() / "user").string(),
                                 "--headless", "--replay", lines.string()};
    all.insert(all.end(), args.begin(), args.end());
    return fixtures::run_program(processtest::kRuntime, all);
  }
};

TEST_F(TitleProcess, TheTitleScreensMatchTheirReferences) {
  const fs::path d = dir_->path();
  const std::vector<fixtures::BundleImage> images = fixtures::sample_title_images();
  for (std::size_t i = 0; i < images.size(); ++i)
    fixtures::write_png(d / ("title" + std::to_string(i) + ".png"), images[i].width, images[i].height, images[i].argb);

  // What the OPTION screen shows of the default bindings and settings of a
  // fresh user directory, for the judge.
  orvek::InputConfig config = orvek::default_input_config();
  orvek::TitleMenu menu(config, "");
  orvek::ThirdPersonCamera camera(d / "fresh" / "third_person.ini");
  orvek::VideoSettingsStore video(d / "fresh" / "video.ini");
  orvek::AudioSettingsStore audio(d / "fresh" / "audio.ini");
  menu.camera = &camera;
  menu.video = &video;
  menu.audio = &audio;
  std::string rows = "{\"cursor\": 0, \"view\": \"Keyboard\", \"controllers\": \"0 controllers connected\", "
                     "\"prompt\": \"Press a new keyboard key\", "
                     "\"help\": \"OK: rebind; Left/Right: keyboard/controller\", \"back\": \"Back: " +
                     orvek::binding_display_name(config, orvek::input_action::cancel, false) + " / " +
                     orvek::binding_display_name(config, orvek::input_action::cancel, true) + "\", \"labels\": [";
  std::string values = "\"values\": [";
  for (std::int32_t row = 0; row < orvek::kOptionRows; ++row) {
    rows += std::string(row ? ", " : "") + "\"" + std::string(orvek::option_row_label(row)) + "\"";
    values += std::string(row ? ", " : "") + "\"" + menu.option_value(row) + "\"";
  }
  fixtures::write_text_file(d / "option.json", rows + "], " + values + "]}\n");
  // The lobby's first address is this machine's.
  const std::string address = orvek::local_ipv4_addresses() + ":57341";
  fixtures::write_text_file(d / "lobby.json", "{\"address\": \"" + address + "\", \"phrase\": \"" +
                                                  orvek::address_phrase(address) + "\"}\n");

  const struct {
    const char* name;
    const char* replay;
    const char* frames;
  } cases[] = {
      {"fade_in", "", "19"},
      {"press_start", "", "50"},
      {"menu", "40 confirm\n", "90"},
      {"option", "40 confirm\n70 down\n80 confirm\n130 confirm\n", "140"},
      {"multiplayer", "40 confirm\n70 down\n76 down\n84 confirm\n", "100"},
      {"lobby", "40 confirm\n70 down\n76 down\n84 confirm\n100 down\n106 confirm\n", "120"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path shot = d / (std::string(c.name) + ".bmp");
    const ProgramResult run = run_title(c.name, c.replay, {"--frames", c.frames, "--screenshot", shot.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> judge{std::string(ORVEK_SOURCE_DIR) + "/tests/runtime/title_check.py", tree().string(),
                                   d.string(), c.name, shot.string()};
    if (std::string(c.name) == "option") judge.push_back((d / "option.json").string());
    if (std::string(c.name) == "lobby") judge.push_back((d / "lobby.json").string());
    const ProgramResult judged = fixtures::run_program(processtest::kPython, judge);
    EXPECT_EQ(judged.status, 0) << judged.out << judged.err;
  }
}

TEST_F(TitleProcess, TwoConfirmsStartTheGameAfterTheLeavingFade) {
  const fs::path d = dir_->path();
  const std::string replay = "60 confirm\n120 confirm\n";
  const struct {
    const char* frames;
    const char* expected;
  } rows[] = {
      {"200", "True 17 fade_out NEW GAME\n"},
      {"320", "False RM_0000.RDX\n"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.frames);
    const fs::path state = d / (std::string("start-") + r.frames + ".json");
    const ProgramResult run = run_title(std::string("start-") + r.frames, replay,
                                        {"--frames", r.frames, "--state", state.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const ProgramResult json = processtest::read_state(
        "import json, sys\n"
        "s = json.load(open(sys.argv[1]))\n"
        "print(s['title_active'], *([s['title_mode'], s['title_stage'], s['title_entry']] if s['title_active']"
        " else [s['room']]))",
        state);
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out, r.expected);
  }
}

}  // namespace
