// Spark streaks (308) and the particle pool's emitters, every point of every
// frame, written out and recomputed by a Python replica of the console's
// generator, its float arithmetic and its integer colour steps.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "assets/console_rand.h"
#include "effects/effect_native_records.h"
#include "effects/effect_particles.h"
#include "effects/effect_wind.h"
#include "effects/native_effect_routines.h"
#include "effects/native_effects.h"
#include "fixtures/bytes.h"
#include "fixtures/run_program.h"

namespace {

using namespace orvek;

// Nine significant digits are enough to tell any two floats apart, so the reader of the file gets
// back the exact value and not a rounded one. The longest form, such as -1.17549435e-38, takes 15
// characters and fits the buffer.
std::string replica_g(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}

// Writes one streak as a header line with its inputs, then an f line for a frame and an l line for
// each line drawn in it. The generator and the wind are global, so both are set before the set-up
// call. The ASSERT needs a void return type and leaves this helper alone, not the calling test.
void replica_spark(std::ofstream& out, std::uint32_t seed, std::int32_t typ, float wind_strength,
                   std::int32_t wind_direction) {
  console_srand(seed);
  effect_wind_state() = EffectWind{};
  effect_wind_state().strength = wind_strength;
  effect_wind_state().direction = wind_direction;
  EffectSprite w;
  const NJS_VECTOR origin{1.5f, 2.0f, -3.0f}, direction{0.3f, 0.2f, -1.0f};
  ASSERT_TRUE(gkSetEffGunSpark(w, origin, direction, 0xfff8f8a0u, 0x4ce04010u, typ));
  out << "spark " << seed << ' ' << typ << ' ' << replica_g(wind_strength) << ' ' << wind_direction << '\n';
  for (int frame = 1; w.flg != 0 && frame < 40; ++frame) {
    // Emptied before the call so that the lines under an f header belong to that frame.
    w.lines.clear();
    const bool shown = gkEff308(w);
    out << "f " << frame << ' ' << (shown ? 1 : 0) << ' ' << w.spark308->live << '\n';
    for (const SceneLine& l : w.lines)
      out << "l " << replica_g(l.x0) << ' ' << replica_g(l.y0) << ' ' << replica_g(l.z0) << ' ' << replica_g(l.x1)
          << ' ' << replica_g(l.y1) << ' ' << replica_g(l.z1) << ' ' << l.start_color << ' ' << l.end_color << '\n';
  }
  effect_wind_state() = EffectWind{};
}

void replica_particles(std::ofstream& out, std::uint32_t seed, std::uint32_t type) {
  console_srand(seed);
  auto pool = make_effect_particles();
  const NJS_VECTOR at{4.0f, 1.0f, -2.0f}, along{0.0f, 0.5f, -1.0f};
  ASSERT_GE(pool->set_particle_mk2(type, {}, at, along, 0xff8040c0u, 0x10204080u), 0);
  out << "ptcl " << seed << ' ' << type << '\n';
  for (int frame = 1; frame <= 60; ++frame) {
    // First the live emitters advance in index order, then a second pass writes where they stand
    // at the end of the frame. The replica has to step them in the same order wherever they draw
    // from the one seeded generator.
    for (std::uint32_t i = 0; i < kParticleIndices; ++i)
      if (pool->particle(i).live) pool->dispatch(i, {}, {}, 0);
    out << "f " << frame << '\n';
    for (std::uint32_t i = 0; i < kParticleIndices; ++i) {
      const ParticleSlot& s = pool->particle(i);
      if (!s.live) continue;
      out << "e " << i << ' ' << s.ptcl_no << ' ' << s.stage_cursor << ' ' << s.live_stages << ' ' << s.live_points
          << ' ' << int(s.visible) << ' ' << s.colour_add << ' ' << s.colour_sub << '\n';
      // Stages outside the window that starts at stage_cursor are left out. With cursor 5 and one
      // live stage, just stage 5 is written; the second test stops at kParticleStages.
      for (std::int32_t k = s.stage_cursor; k < s.stage_cursor + s.live_stages && k < kParticleStages; ++k) {
        out << "s " << k << ' ' << s.stage_timer[k] << ' ' << s.stage_colour[k] << ' ' << replica_g(s.stage_size[k])
            << '\n';
        for (std::int32_t j = 0; j < kStagePoints; ++j)
          out << "p " << replica_g(s.point_pos[k][j].x) << ' ' << replica_g(s.point_pos[k][j].y) << ' '
              << replica_g(s.point_pos[k][j].z) << ' ' << replica_g(s.point_speed[k][j]) << '\n';
      }
    }
  }
}

TEST(ParticleReplica, StreaksAndEveryProgramMatchThePythonReplica) {
  fixtures::TempDir dir;
  const std::string path = (dir.path() / "frames.txt").string();
  {
    // The inner block closes and flushes the file before Python opens it.
    std::ofstream out(path);
    for (std::int32_t typ = 0; typ < 4; ++typ) replica_spark(out, 1234u + static_cast<std::uint32_t>(typ), typ, 0, 0);
    replica_spark(out, 99u, 3, 0.8f, 0x2000);  // blown by the wind
    // Every type, so that each of the twenty programs runs at least once.
    for (std::uint32_t type = 0; type <= kLastParticleType; ++type) replica_particles(out, 777u + type, type);
  }
  const fixtures::ProgramResult run = fixtures::run_program(
      "/usr/bin/python3", {std::string(ORVEK_SOURCE_DIR) + "/tests/effects/particle_replica.py", path});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  // Exit status 0 alone would not show that all twenty programs were covered.
  EXPECT_NE(run.out.find("programs 20"), std::string::npos) << run.out;
}

}  // namespace
