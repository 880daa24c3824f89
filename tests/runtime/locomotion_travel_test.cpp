// Every moving motion of the player, on each of the sample disc's five
// bodies, through the host's control step: where 30 ticks of walking,
// running, backing away, turning while walking or backing and a quick turn
// carry the body, judged by an independent Python reader of the body's
// record (its clips and translation curves) that integrates the travel
// itself and knows which way each move must go.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "assets/player_loader.h"
#include "fixtures/bytes.h"
#include "fixtures/run_program.h"
#include "fixtures/sample_body22.h"
#include "host_support.h"
#include "runtime/player_control.h"

namespace {

using namespace orvek;

// One move: the inputs held for the warm-up ticks, then those held during
// the 30 measured ticks.
struct LocomotionMove {
  const char* name;
  std::int32_t warm_forward;
  bool warm_run;
  std::int32_t warm_turn;
  int warm_ticks;
  std::int32_t forward;
  bool run;
  std::int32_t turn;
  int ticks;
};

constexpr LocomotionMove kLocomotionMoves[] = {
    {"walk", 1, false, 0, 2, 1, false, 0, 30},
    {"run", 1, true, 0, 3, 1, true, 0, 30},
    {"back", -1, false, 0, 2, -1, false, 0, 30},
    {"walk turning", 1, false, 0, 2, 1, false, 1, 30},
    {"back turning", -1, false, 0, 2, -1, false, 1, 30},
    // Run pressed while backing: the half turn of 8 ticks, the body
    // stepping sideways meanwhile.
    {"quick turn", -1, false, 0, 4, -1, true, 0, 8},
};

constexpr std::uint16_t kLocomotionStartAngle = 0x2000;

}  // namespace

TEST(LocomotionTravel, EveryMoveGoesItsWayByItsCurveOnEverySampleBody) {
  fixtures::TempDir dir;
  std::ostringstream runs;
  runs << "[";
  bool first = true;
  for (std::uint32_t body = 0; body < 5; ++body) {
    const Bytes record = fixtures::sample_body22_record(body);
    fixtures::write_file(dir / ("body" + std::to_string(body) + ".bin"), record);
    for (const LocomotionMove& move : kLocomotionMoves) {
      auto host = hosttest::playing_host(SceneSpawn{0.0f, 0.0f, 0.0f, kLocomotionStartAngle});
      Host& h = *host;
      h.player_asset = make_shared_player_asset(record);
      h.world->bind_player_asset(h.player_asset.get());
      for (int t = 0; t < move.warm_ticks; ++t) player_control_step(h, move.warm_forward, move.warm_run, move.warm_turn);
      const float x0 = h.player_spawn.x, z0 = h.player_spawn.z;
      const std::uint16_t angle0 = spawn_angle(h.player_spawn);
      const std::uint64_t motion = h.motion_index;
      const std::int64_t frame = h.animation_frame >> 16;
      for (int t = 0; t < move.ticks; ++t) player_control_step(h, move.forward, move.run, move.turn);
      runs << (first ? "" : ",") << "\n {\"body\": " << body << ", \"move\": \"" << move.name
           << "\", \"ticks\": " << move.ticks << ", \"motion\": " << motion << ", \"frame\": " << frame
           << ", \"angle\": " << angle0 << ", \"end_angle\": " << spawn_angle(h.player_spawn)
           << ", \"dx\": " << h.player_spawn.x - x0 << ", \"dz\": " << h.player_spawn.z - z0 << "}";
      first = false;
    }
  }
  runs << "\n]\n";
  fixtures::write_text_file(dir / "runs.json", runs.str());
  const fixtures::ProgramResult judged = fixtures::run_program(
      "/usr/bin/python3", {std::string(ORVEK_SOURCE_DIR) + "/tests/runtime/locomotion_check.py", dir.path().string()});
  EXPECT_EQ(judged.status, 0) << judged.out << judged.err;
  EXPECT_EQ(judged.out, "locomotion: 30 moves ok\n") << judged.err;
}
