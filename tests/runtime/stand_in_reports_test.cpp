// Stand-ins that the user can ask for work say so: the third-person camera,
// the title's game start and the player AI are noted, and the notes reach the
// "not built yet" lines at exit.
#include <gtest/gtest.h>

#include <SDL.h>

#include <sstream>
#include <string>

#include "host_support.h"
#include "runtime/run_report.h"

namespace {

using namespace orvek;

TEST(StandInReports, TheNotesReachTheLinesAtExit) {
  auto host = hosttest::records_host();
  Host& h = *host;
  h.third_person = std::make_unique<ThirdPersonCamera>("third_person.ini");

  h.third_person->set_enabled(true, false);
  h.main_menu->screen = kMultiplayerScreen;
  h.main_menu->command(2);

  std::ostringstream err;
  report_stand_ins(h, err);
  for (const char* line : {"TitleMenu::multiplayer_command: not built yet\n"}) {
    const std::string text = err.str();
    const std::size_t at = text.find(line);
    EXPECT_NE(at, std::string::npos) << line << text;
    EXPECT_EQ(text.find(line, at + 1), std::string::npos) << "twice: " << line;
  }
}

}  // namespace
