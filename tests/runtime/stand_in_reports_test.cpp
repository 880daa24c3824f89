// Stand-ins that the user can ask for work say so: the small-screen capture
// of the monitor room is noted however often it is asked for, and the note
// reaches the "not built yet" lines at exit once.
#include <gtest/gtest.h>

#include <SDL.h>

#include <sstream>
#include <string>

#include "host_support.h"
#include "runtime/run_report.h"
#include "runtime/small_steps.h"

namespace {

using namespace orvek;

TEST(StandInReports, TheNotesReachTheLinesAtExit) {
  auto host = hosttest::records_host();
  Host& h = *host;
  h.third_person = std::make_unique<ThirdPersonCamera>("third_person.ini");

  h.third_person->set_enabled(true, false);
  hosttest::enter_sample_room(h, 0);
  h.world->stage = 1;
  h.world->room = 5;
  post_status_step(h);
  post_status_step(h);

  std::ostringstream err;
  report_stand_ins(h, err);
  for (const char* line : {"post_status_step: small-screen capture flag: not built yet\n"}) {
    const std::string text = err.str();
    const std::size_t at = text.find(line);
    EXPECT_NE(at, std::string::npos) << line << text;
    EXPECT_EQ(text.find(line, at + 1), std::string::npos) << "twice: " << line;
  }
}

}  // namespace
