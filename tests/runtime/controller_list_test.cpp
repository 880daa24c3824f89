// The whole controller listing run, which initialises SDL and shuts it down:
// a program of its own, so that no other test shares its SDL.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "runtime/controls_file.h"
#include "runtime/player_input.h"
#include "sdl_pads.h"

namespace {

class ControllerListRun : public testing::Test {
 protected:
  void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
};

TEST_F(ControllerListRun, NoJoystick) {
  sdl_pads::CaptureStdout out;
  std::ostringstream list;
  EXPECT_EQ(orvek::list_controllers(orvek::default_input_config(), {}, list), 0);
  EXPECT_EQ(list.str(), "0 mapped controller(s), 0 joystick device(s)\n");
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(SDL_WasInit(0), 0u);  // shut down again
}

TEST_F(ControllerListRun, MappingFileMapsAPlainJoystick) {
  // The joysticks are attached before the run initialises SDL again, which
  // keeps them; its shutdown at the end removes them.
  ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  auto pad = std::make_unique<sdl_pads::VirtualPad>("Pad One");
  auto stick = std::make_unique<sdl_pads::VirtualPad>("Plain Stick", false);
  char guid[64];
  SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(1), guid, sizeof guid);
  std::fill(guid + 4, guid + 8, '0');  // mapping files carry no name checksum in the GUID
  fixtures::TempDir dir;
  fixtures::write_text_file(dir / "mappings.txt", std::string(guid) + ",Plain Stick,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,\n");

  sdl_pads::CaptureStdout out;
  std::ostringstream list;
  EXPECT_EQ(orvek::list_controllers(orvek::default_input_config(), dir / "mappings.txt", list), 0);
  EXPECT_EQ(list.str(),
            "2 mapped controller(s), 2 joystick device(s)\n"
            "0: Pad One (gamepad mapped)\n"
            "1: Plain Stick (gamepad mapped)\n");
  EXPECT_EQ(out.text(), "Controller connected: Pad One\nController connected: Plain Stick\n");
  // The joysticks went with SDL: the pads must not detach them again.
  pad->forget();
  stick->forget();
}

TEST_F(ControllerListRun, MissingMappingFileIsFatal) {
  fixtures::TempDir dir;
  std::ostringstream list;
  const std::string error =
      fixtures::error_of([&] { orvek::list_controllers(orvek::default_input_config(), dir / "none.txt", list); });
  EXPECT_NE(error, "(no error)");
  EXPECT_NE(error, "");
  EXPECT_EQ(list.str(), "");
  EXPECT_EQ(SDL_WasInit(0), 0u);
}

}  // namespace
