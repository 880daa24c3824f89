// The weapon flash: its per-tick step, the checks and the triangles of its
// drawing (counts, the trail cut at a wall, every corner and texture row
// against numpy), and the world's flash pass and effect-update step, which
// end a bad flash and keep its text as a render warning.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "assets/console_rand.h"
#include "effects/effect_work_update.h"
#include "fixtures/bytes.h"
#include "fixtures/run_program.h"
#include "player/weapon_flash.h"
#include "render/chunk_blend.h"
#include "world/pre_room_world.h"

namespace {

using namespace orvek;

// A flash as the step leaves it on its first drawn frame.
EffectWeaponFlash drawn_flash(std::uint32_t type, std::uint32_t variant, std::uint32_t frame) {
  // Every field the drawing reads is set by hand, so a draw test needs no earlier step and can ask
  // for frames the step would never leave. Frames count from 1. The blend pair repeats what the
  // start writes for the type: 9 and 10 for type 5, 8 and 6 for type 3, 8 and 10 for the rest.
  EffectWeaponFlash w;
  w.flags = 0x1;
  w.state = 1;
  w.type = type;
  w.variant = variant;
  w.frame = frame;
  w.frames = 4;
  w.drawn = 1;
  w.check = 4;
  w.blend_src = type == 5 ? 9 : 8;
  w.blend_dst = type == 3 ? 6 : 10;
  return w;
}

// A wall probe that hits at a fixed share of the swept vector's length.
WeaponFlashContext probe_at_share(float share) {
  // The share is captured by value because the returned context outlives this call. The distance
  // is in world units, not a fraction: a share of 0.75 on a swept vector 4.8 long reports a hit at
  // 3.6. The mask is checked on each call, so every test using this probe also checks which walls
  // the trails ask for.
  return {[share](const NJS_VECTOR&, const NJS_VECTOR& v, std::uint32_t mask, float& distance) {
    EXPECT_EQ(mask, kFlashWallMask);
    distance = share * std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return true;
  }};
}

// Ticks one flash through its whole life per case. Ending takes a tick of its own: with two frames
// and no delay, ticks 1 and 2 draw and tick 3 clears the flags. Type 0 variant 1 puts one undrawn
// tick in front and still draws both frames, so its life is four ticks.
TEST(WeaponFlash, StepStartsCountsAndEndsTheFlash) {
  struct Case {
    const char* name;
    std::uint32_t type, variant, frames;
    std::vector<std::uint8_t> drawn;  // drawn byte after each tick until the flags clear
  };
  const Case cases[] = {
      {"type 0 variant 0: drawn at once", 0, 0, 2, {1, 1, 0}},
      {"type 0 variant 1: one tick later, as many frames", 0, 1, 2, {0, 1, 1, 0}},
      {"type 5 variant 1 has no delay", 5, 1, 2, {1, 1, 0}},
      {"type 3, four frames", 3, 0, 4, {1, 1, 1, 1, 0}},
      {"type 2, one frame", 2, 0, 1, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EffectWeaponFlash w;
    w.flags = 0x81;
    w.type = c.type;
    w.variant = c.variant;
    w.frames = c.frames;
    w.frame = 9;  // the start resets the counters
    // A leftover delay must not survive the start either, or the cases that draw at once would
    // miss their first tick.
    w.delay = 1;
    std::uint32_t frame = 0;
    for (std::size_t tick = 0; tick < c.drawn.size(); ++tick) {
      init_weapon_flash(w);
      EXPECT_EQ(w.drawn, c.drawn[tick]) << tick;
      if (w.drawn) {
        // The local count moves on drawn ticks only, so the frame word must read 1 on the first
        // drawn tick even when a delay tick came before it.
        EXPECT_EQ(w.frame, ++frame) << tick;
      }
      // Holds in both directions: the flags must still be set on every tick before the last, and
      // must be zero on the last one.
      EXPECT_EQ(w.flags == 0, tick + 1 == c.drawn.size()) << tick;
    }
    EXPECT_EQ(frame, c.frames);
    EXPECT_EQ(w.state, 2u);
    EXPECT_EQ(w.layer, 3u);
  }

  EffectWeaponFlash bad;
  bad.type = 6;
  // Set beforehand so that the check after the throw means something: the step has to clear the
  // drawn byte before it refuses the type, or a refused flash would still count as drawn.
  bad.drawn = 1;
  try {
    init_weapon_flash(bad);
    ADD_FAILURE() << "no throw";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "weapon flash type outside original table");
  }
  EXPECT_EQ(bad.drawn, 0);
}

// Covers what the step writes beyond its counters: the colour and blend pair by type, the eight
// trail rays of type 3 and the blade size of type 4. The generator is shared state, so the ray
// part depends on seeding it just before each use.
TEST(WeaponFlash, TheStartSetsColourBlendAndTheTrailRays) {
  struct Case {
    std::uint32_t type, colour, src, dst;
  };
  const Case cases[] = {{0, 0xffffffff, 8, 10}, {1, 0xffffffff, 8, 10}, {3, 0xffffffff, 8, 6}, {5, 0xffffa060, 9, 10}};
  for (const Case& c : cases) {
    EffectWeaponFlash w;
    w.flags = 1;
    w.type = c.type;
    w.frames = 3;
    init_weapon_flash(w);
    EXPECT_EQ(w.colour, c.colour) << c.type;
    EXPECT_EQ(w.blend_src, c.src) << c.type;
    EXPECT_EQ(w.blend_dst, c.dst) << c.type;
  }

  // The rays take the generator's numbers in order: 45-degree steps about X
  // from 315 down, and 70 to 85 degrees back about Y.
  console_srand(77);
  // Eight numbers are taken ahead as the expected values, one per ray in index order. The
  // generator is then seeded again with the same value, because reading them moved it on and the
  // step must see the same sequence.
  std::vector<double> draws;
  for (int i = 0; i < 8; ++i) draws.push_back(console_rand_unit());
  console_srand(77);
  EffectWeaponFlash w;
  w.flags = 1;
  w.type = 3;
  w.frames = 4;
  init_weapon_flash(w);
  for (int i = 0; i < 8; ++i) {
    // Angles are in units of 65536 to the turn, so 8192 is 45 degrees. Ray 0 gets 7 * 8192 =
    // 57344, which is 315 degrees, and ray 7 gets 0.
    EXPECT_EQ(w.rays[i][0], static_cast<float>((7 - i) * 8192)) << i;
    // A draw of 0.5 gives 77.5 degrees, about -14108.4 in angle units. The tolerance allows for
    // the step's float arithmetic against the doubles used here.
    EXPECT_NEAR(w.rays[i][1], -(70.0 + 15.0 * draws[i]) * 65536.0 / 360.0, 0.02) << i;
    // Rays 0, 3 and 6 take the second set of trail texture rows and the others the first.
    EXPECT_EQ(w.ray_uv[i], i % 3 == 0 ? 1u : 0u) << i;
  }

  // The blade size follows the frame word before the count moves on.
  EffectWeaponFlash blade;
  blade.flags = 1;
  blade.type = 4;
  blade.frames = 3;
  // These belong to frame words 0, 1 and 2 as they stand on entry. After each step the word is one
  // higher, so drawn frame 2 is the one at full size and frames 1 and 3 are at 0.8.
  const float sizes[] = {0.8f, 1.0f, 0.8f};
  for (float size : sizes) {
    init_weapon_flash(blade);
    EXPECT_EQ(blade.frame_scale, size) << blade.frame;
  }
}

// Each case spoils one thing in a work that would otherwise draw, and expects either silence or
// one exact error text. The texts matter beyond this test, since the world pass keeps them as
// render warnings.
TEST(WeaponFlash, DrawingChecksTheWork) {
  const WeaponFlashContext probe = probe_at_share(1.0f);
  const float node[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  struct Case {
    const char* name;
    EffectWeaponFlash work;
    std::uint32_t pass;
    const char* error;  // null: draws nothing
  };
  // Takes the work by value and returns the changed copy, so the shared base flash stays good for
  // the next case.
  auto with = [](EffectWeaponFlash w, auto change) {
    change(w);
    return w;
  };
  const EffectWeaponFlash type0 = drawn_flash(0, 0, 1);
  const Case cases[] = {
      {"not drawn this tick", with(type0, [](auto& w) { w.drawn = 0; }), 0, nullptr},
      {"ended", with(type0, [](auto& w) { w.flags = 0; }), 0, nullptr},
      {"hidden", with(type0, [](auto& w) { w.flags = kFlashHidden | 1; }), 0, nullptr},
      {"hidden by the second word", with(type0, [](auto& w) { w.flags2 = kFlashHidden; }), 0, nullptr},
      {"left out of this pass", with(type0, [](auto& w) { w.pass_flags = 0x40; }), kFlashPassExcludes, nullptr},
      {"type 6", with(type0, [](auto& w) { w.type = 6; }), 0, "invalid original weapon flash draw work"},
      {"variant 2", with(type0, [](auto& w) { w.variant = 2; }), 0, "invalid original weapon flash draw work"},
      {"check 3", with(type0, [](auto& w) { w.check = 3; }), 0, "invalid original weapon flash draw work"},
      {"frame 0", with(type0, [](auto& w) { w.frame = 0; }), 0, "invalid original weapon flash draw work"},
      {"point filter", with(type0, [](auto& w) { w.flags |= kFlashPointFilter; }), 0,
       "weapon flash point-filter binding pending"},
      {"type 0 frame 3", drawn_flash(0, 0, 3), 0, "weapon flash frame outside original UV table"},
      {"type 5 frame 3", drawn_flash(5, 1, 3), 0, "weapon flash frame outside original UV table"},
      {"type 1 frame 4", drawn_flash(1, 0, 4), 0, "weapon flash frame outside original UV table"},
      {"type 3 frame 5", drawn_flash(3, 0, 5), 0, "weapon flash frame outside original UV table"},
      {"linked without a node", with(type0, [](auto& w) { w.flags |= kFlashLinked; }), 0,
       "weapon flash linked node binding pending"},
      {"trails without a probe", drawn_flash(3, 0, 1), 0, "weapon flash gkCheckL2Wall native binding pending"},
      {"trail selector 2", with(drawn_flash(3, 0, 1), [](auto& w) { w.ray_uv[5] = 2; }), 0,
       "weapon trail UV selector outside original table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EffectWeaponFlash w = c.work;
    Scene scene;
    // Only the trail selector case is given a probe, and it is found by its name: renamed, it
    // would run without one, as the case before it does on purpose. That earlier case needs the
    // null probe to get its own error.
    const bool trails = std::string(c.name).starts_with("trail selector");
    try {
      draw_weapon_flash(w, scene, 0, c.pass, trails ? &probe : nullptr, nullptr);
      // Reached only when nothing was thrown, so it fails for a case that expected an error. A
      // silent case must also leave the scene without triangles.
      EXPECT_EQ(c.error, nullptr);
      EXPECT_TRUE(scene.triangles.empty());
    } catch (const std::runtime_error& e) {
      ASSERT_NE(c.error, nullptr) << e.what();
      EXPECT_STREQ(e.what(), c.error);
    }
  }
  // The pass bit alone, or the work's mark alone, leaves the flash in.
  for (const std::uint32_t pass : {0u, kFlashPassExcludes}) {
    // The two rounds are opposites: pass 0 with the work marked 0x40, then the excluding pass with
    // an unmarked work. Leaving a flash out needs both at once, as the case in the table above
    // has.
    EffectWeaponFlash w = drawn_flash(0, 0, 1);
    w.pass_flags = pass ? 0 : 0x40;
    Scene scene;
    draw_weapon_flash(w, scene, 0, pass, nullptr, nullptr);
    EXPECT_EQ(scene.triangles.size(), 6u) << pass;
  }
  // A linked flash takes the caller's node before its own.
  EffectWeaponFlash linked = drawn_flash(0, 0, 1);
  linked.flags |= kFlashLinked;
  // The draw call below passes null for the caller's node, so the flash falls back on this
  // pointer. With neither set, a linked flash throws, as the table above shows.
  linked.node = node;
  Scene scene;
  draw_weapon_flash(linked, scene, 0, 0, nullptr, nullptr);
  EXPECT_EQ(scene.triangles.size(), 6u);
}

TEST(WeaponFlash, TriangleCountsAndTheTriangleRecord) {
  const WeaponFlashContext probe = probe_at_share(2.0f);
  struct Case {
    std::uint32_t type, variant;
    std::size_t triangles;
  };
  // A quad is two triangles. Types 0 and 5 draw three quads, so 6. Types 1, 2 and 4 draw three
  // centre quads plus two per spike: four spikes give 11 quads and 22 triangles, six give 15 and
  // 30. Type 3 draws two crossed quads for each of its eight rays, so 32.
  const Case cases[] = {{0, 0, 6}, {0, 1, 6}, {5, 0, 6}, {2, 0, 22}, {2, 1, 22}, {1, 0, 30},
                        {1, 1, 22}, {4, 0, 30}, {4, 1, 22}, {3, 0, 32}};
  // The blend state outlives a single draw call, so it is reset before the loop to start from a
  // known state and again after it to leave nothing behind for other tests.
  reset_blend_state();
  for (const Case& c : cases) {
    EffectWeaponFlash w = drawn_flash(c.type, c.variant, 1);
    Scene scene;
    scene.textures.resize(3);
    draw_weapon_flash(w, scene, 7, 0, &probe, nullptr);
    // Stops the test on a wrong count, because the checks on the last triangle below need a scene
    // that isn't empty.
    ASSERT_EQ(scene.triangles.size(), c.triangles) << c.type << " " << c.variant;
    for (const SceneTriangle& t : scene.triangles) {
      EXPECT_EQ(t.color, w.colour);
      EXPECT_EQ(t.textured, 1);
      EXPECT_EQ(t.blend_mode, 3u);
      EXPECT_EQ(t.depth_write, 0);
      EXPECT_EQ(t.room, 0);
      // The alpha setting must agree with the triangle's own pair, whichever pair that part of the
      // flash uses.
      EXPECT_EQ(t.gs_alpha, gs_alpha_for_pair(t.blend_src, t.blend_dst));
    }
    // The last quad: a trail or a blade with the work's blend, a spike with 8 and 10.
    EXPECT_EQ(scene.triangles.back().blend_src, c.type == 3 ? 8 : (c.type == 5 ? 9 : 8));
    EXPECT_EQ(scene.triangles.back().blend_dst, c.type == 3 ? 6 : 10);
  }
  reset_blend_state();
}

// A ray whose probe stops at 0.7 is drawn from 0.5 to 0.7 along the ray; the
// probe starts at the flash and sweeps towards the ray's tip.
TEST(WeaponFlash, ATrailEndsAtTheWall) {
  EffectWeaponFlash w = drawn_flash(3, 0, 2);
  w.pos[0] = 3, w.pos[1] = -2, w.pos[2] = 5;
  // The hand-made flash has no rays of its own, so they are given here. The spread is the start's,
  // with one fixed angle about Y in place of the random ones.
  for (int i = 0; i < 8; ++i) w.rays[i][0] = static_cast<float>((7 - i) * 8192), w.rays[i][1] = -13000.0f;
  std::vector<float> swept;
  const WeaponFlashContext probe{[&](const NJS_VECTOR& from, const NJS_VECTOR& v, std::uint32_t, float& distance) {
    EXPECT_EQ(from.x, 3.0f);
    EXPECT_EQ(from.z, 5.0f);
    swept.push_back(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
    distance = 0.7f;
    // The second call reports no hit but has still written 0.7 into the distance. Ray 1 must
    // therefore go by the return value and ignore that number, ending at its full 5.8.
    return swept.size() != 2;  // ray 1 hits nothing: it runs to its length + 1
  }};
  Scene scene;
  draw_weapon_flash(w, scene, 0, 0, &probe, nullptr);
  ASSERT_EQ(scene.triangles.size(), 32u);
  // Averaging the two corners of a quad's short edge cancels its half width of 0.05 and leaves a
  // point on the ray itself. Taking off the flash's position then gives the distance along the
  // ray.
  auto from_flash = [&](const SceneVertex& a, const SceneVertex& b) {
    const float x = (a.x + b.x) / 2 - 3, y = (a.y + b.y) / 2 + 2, z = (a.z + b.z) / 2 - 5;
    return std::sqrt(x * x + y * y + z * z);
  };
  for (int ray = 0; ray < 8; ++ray) {
    // In frame 2 the lengths run 3.8, 4.8, 5.8 and repeat. The swept vector is one longer, since
    // the tip lies at 1 + length from the flash.
    const float length = static_cast<float>(ray % 3) + 1.4f * 2 + 1;
    // Within the console sines' small departure from a pure turn.
    EXPECT_NEAR(swept[ray], 1 + length, (1 + length) * 1e-4) << ray;
    const float end = ray == 1 ? length + 1 : 0.7f;
    for (int quad = 0; quad < 2; ++quad) {
      // Each ray owns four consecutive triangles, two per quad. The first triangle starts with the
      // near edge's corners, and the second ends with the far edge's.
      const SceneTriangle& first = scene.triangles[ray * 4 + quad * 2];
      const SceneTriangle& second = scene.triangles[ray * 4 + quad * 2 + 1];
      EXPECT_NEAR(from_flash(first.v[0], first.v[1]), 0.5f, 0.5f * 1e-4) << ray;
      EXPECT_NEAR(from_flash(second.v[1], second.v[2]), end, end * 1e-4) << ray;
    }
  }
  // Drawing trails writes to the work: every ray stores its length here, and ray 7 (7 % 3 = 1)
  // leaves 4.8 behind.
  EXPECT_EQ(w.frame_scale, 1.0f + 2.8f + 1.0f);  // the last ray's length
}

// Every corner, texture coordinate and texture index of many flashes (free,
// linked to a node, or on a kept matrix), recomputed by numpy from the flash
// words with the matrix library's conventions.
TEST(WeaponFlash, CornersAndTextureRowsMatchNumpy) {
  const fixtures::TempDir dir;
  const std::filesystem::path rows = dir / "flashes.txt";
  std::ofstream out(rows);
  // Nine significant digits are enough for a float to survive the trip through text unchanged, so
  // the comparison sees the drawn values and not print rounding.
  out << std::setprecision(9);
  std::mt19937 random(45);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  const WeaponFlashContext probe = probe_at_share(0.75f);
  std::size_t count = 0;
  for (std::uint32_t type : {0u, 1u, 2u, 3u, 4u, 5u}) {
    // The highest frame each type can draw; one more is refused as outside the UV table. That
    // makes 17 type and frame pairs, and with two variants and three modes 102 flashes.
    const std::uint32_t frames = type == 0 || type == 5 ? 2 : (type == 3 ? 4 : 3);
    for (std::uint32_t variant : {0u, 1u}) {
      for (std::uint32_t frame = 1; frame <= frames; ++frame) {
        for (int mode = 0; mode < 3; ++mode) {  // 0 free, 1 linked, 2 kept matrix
          EffectWeaponFlash w = drawn_flash(type, variant, frame);
          for (float& s : w.scale) s = 1.0f + 0.5f * unit(random);
          w.frame_scale = 0.8f + 0.2f * unit(random);
          for (int k = 0; k < 3; ++k) {
            w.pos[k] = 20 * unit(random);
            w.local[k] = 2 * unit(random);
            w.ang[k] = static_cast<std::int32_t>(32768 * unit(random));
          }
          for (int i = 0; i < 8; ++i) {
            w.rays[i][0] = 30000 * unit(random);
            w.rays[i][1] = 30000 * unit(random);
            w.ray_uv[i] = (i + frame) % 2;
          }
          float node[16], kept[16];
          for (int k = 0; k < 16; ++k) node[k] = unit(random), kept[k] = unit(random);
          node[15] = kept[15] = 1;
          // The last column must be 0, 0, 0, 1 so that the random matrices remain affine: with row
          // vectors the translation sits in elements 12 to 14, and a point's fourth coordinate
          // stays 1.
          node[3] = node[7] = node[11] = kept[3] = kept[7] = kept[11] = 0;
          if (mode == 1) w.flags |= kFlashLinked;
          if (mode == 2) {
            w.flags |= kFlashKeepMatrix;
            std::copy(kept, kept + 16, w.matrix);
          }
          // Copied before the draw, because a type 3 flash overwrites the word with its last ray's
          // length and the reference must be given the input value.
          const float fs = w.frame_scale;
          Scene scene;
          draw_weapon_flash(w, scene, 5, 0, &probe, mode == 1 ? node : nullptr);
          // The order is a contract with the slices in the reference script: 73 numbers before the
          // bar, from the four case words to the eight ray selectors. After it come 16 per
          // triangle, five for each corner and then the texture index. A field added here must be
          // added there too.
          out << type << ' ' << variant << ' ' << frame << ' ' << mode << ' ' << fs;
          for (float v : w.scale) out << ' ' << v;
          for (float v : w.pos) out << ' ' << v;
          for (float v : w.local) out << ' ' << v;
          for (std::int32_t v : w.ang) out << ' ' << v;
          for (float v : node) out << ' ' << v;
          for (float v : kept) out << ' ' << v;
          for (const auto& ray : w.rays) out << ' ' << ray[0] << ' ' << ray[1];
          for (std::uint32_t v : w.ray_uv) out << ' ' << v;
          out << " |";
          for (const SceneTriangle& t : scene.triangles) {
            for (const SceneVertex& v : t.v) out << ' ' << v.x << ' ' << v.y << ' ' << v.z << ' ' << v.u << ' ' << v.v;
            out << ' ' << t.texture;
          }
          out << '\n';
          ++count;
        }
      }
    }
  }
  // Flushes the rows to disk before the other process opens the file.
  out.close();
  // Rebuilds each flash from its words: first the base matrix for the mode, then the type's quads,
  // each as corners (0, 1, 2) and (1, 3, 2). Type 0, variant 1, frame 2 takes crossed row 1 * 4 +
  // 2 * 2 - 2 = 6, a scale of 0.6 and flat quads 1.8 - 0.9 = 0.9 long. Trails are cut at 0.75 of
  // the distance from the position word to the transformed tip, which has to match the probe's
  // share above.
  static const char* const kReference = R"(
import sys, numpy as np
CROSSED = [(0.265625, 0, 0.09375, 0.09375), (0.359375, 0, 0.1875, 0.09375), (0, 0, 0.09375, 0.09375),
           (0.09375, 0, 0.125, 0.09375), (0.265625, 0.109375, 0.0625, 0.0625), (0.34375, 0.109375, 0.0625, 0.0625),
           (0, 0.09375, 0.09375, 0.09375), (0.09375, 0.09375, 0.09375, 0.09375)]
BLADE = [(0.625, 0, 0.0625, 0.0625), (0.796875, 0.0625, 0.09375, 0.0625), (0.96875, 0.125, 0.03125, 0.09375),
         (0.640625, 0.0625, 0.0625, 0.0625), (0.6875, 0, 0.15625, 0.0625), (0.78125, 0.34375, 0.0625, 0.125),
         (0.21875, 0.1875, 0.0625, 0.0625), (0, 0.1875, 0.09375, 0.0625), (0.65625, 0.34375, 0.0625, 0.125),
         (0.546875, 0, 0.0625, 0.0625), (0.90625, 0.0625, 0.09375, 0.0625), (0.921875, 0.125, 0.03125, 0.09375),
         (0.71875, 0.0625, 0.0625, 0.0625), (0.84375, 0, 0.15625, 0.0625), (0.859375, 0.34375, 0.0625, 0.125),
         (0.296875, 0.1875, 0.0625, 0.0625), (0.109375, 0.1875, 0.09375, 0.0625), (0.71875, 0.34375, 0.0625, 0.125),
         (0, 0.3125, 0.03125, 0.03125), (0.046875, 0.3125, 0.03125, 0.03125), (0.09375, 0.3125, 0.03125, 0.03125),
         (0.140625, 0.3125, 0.03125, 0.03125), (0, 0.3125, 0.03125, 0.03125), (0.046875, 0.3125, 0.03125, 0.03125),
         (0.0625, 0.25, 0.0625, 0.0625), (0, 0.25, 0.0625, 0.0625)]

# The console's sines: a quarter-wave table of 16384 entries read backwards in
# the second and fourth quarters (index 16383 - q), so that s*s + c*c is not
# quite 1.
def sin_cos(a):
    a = int(a) & 0xFFFF
    q = a & 0x3FFF
    table = lambda i: np.sin(i * 2 * np.pi / 65536)
    s = table(16383 - q if a & 0x4000 else q) * (-1 if a & 0x8000 else 1)
    c = table(q if a & 0x4000 else 16383 - q) * (-1 if ((a >> 14) ^ (a >> 15)) & 1 else 1)
    return c, s

# Row-vector matrices: a point p maps to p @ M; an operation on M acts on the
# point first, so it multiplies M from the left.
def turn(axis, a):
    c, s = sin_cos(a)
    m = np.eye(4)
    i, j, sign = {'x': (1, 2, 1), 'y': (0, 2, -1), 'z': (0, 1, 1)}[axis]
    m[i, i], m[i, j], m[j, i], m[j, j] = c, sign * s, -sign * s, c
    return m
def move(v):
    m = np.eye(4); m[3, :3] = v; return m
def scale(x, y, z):
    return np.diag([x, y, z, 1.0])

def quad(out, m, corners, uv, texture, flip):
    u, v, w, h = uv
    pts = [np.append(np.array(c, float), 1.0) @ m for c in corners]
    for tri in ((0, 1, 2), (1, 3, 2)):
        for k in tri:
            out += [*pts[k][:3], u + (w if (k & 1) != flip else 0), v + (h if k >= 2 else 0)]
        out.append(texture)

def expected(words):
    t, var, f, mode = (int(x) for x in words[:4])
    fs, s, pos, local = words[4], words[5:8], words[8:11], words[11:14]
    ang = [int(x) for x in words[14:17]]
    node, kept = np.array(words[17:33]).reshape(4, 4), np.array(words[33:49]).reshape(4, 4)
    rays, ray_uv = np.array(words[49:65]).reshape(8, 2), [int(x) for x in words[65:73]]
    if mode == 2:
        m = kept
    else:
        m = move(local) @ node if mode == 1 else move(pos)
        m = turn('z', ang[2]) @ turn('y', ang[1]) @ turn('x', ang[0]) @ m
    base, out = 5, []
    if t in (0, 5):
        cut = 0.0
        if t == 5: m = scale(*s) @ m
        elif var == 0:
            m = scale(s[0], s[0], s[0]) @ m; cut = 0.0 if f == 1 else 0.6
        else:
            k = s[0] * (0.8 if f == 1 else 0.6); m = scale(k, k, k) @ m; cut = 0.9
        row, n = var * 4 + 2 * f - 2, 1.8 - cut
        quad(out, m, [(0.5, -0.45, -0.45), (0.5, 0.45, -0.45), (0.5, -0.45, 0.45), (0.5, 0.45, 0.45)], CROSSED[row], base + f - 1, 0)
        quad(out, m, [(0, 0, -0.45), (n, 0, -0.45), (0, 0, 0.45), (n, 0, 0.45)], CROSSED[row + 1], base + f - 1, 1)
        quad(out, m, [(0, -0.45, 0), (n, -0.45, 0), (0, 0.45, 0), (n, 0.45, 0)], CROSSED[row + 1], base + f - 1, 1)
    elif t == 3:
        m = scale(*s) @ m
        for i in range(8):
            length = i % 3 + 1.4 * f + 1
            r = turn('y', rays[i][1]) @ turn('x', rays[i][0]) @ m
            tip = np.array([0, 0, -1 - length, 1.0]) @ r
            d = 0.75 * np.linalg.norm(tip[:3] - np.array(pos))
            uv = BLADE[18 + f - 1 + 4 * ray_uv[i]]
            quad(out, r, [(-0.05, 0, -0.5), (0.05, 0, -0.5), (-0.05, 0, -d), (0.05, 0, -d)], uv, base + 1, 0)
            quad(out, r, [(0, -0.05, -0.5), (0, 0.05, -0.5), (0, -0.05, -d), (0, 0.05, -d)], uv, base + 1, 0)
    else:
        k = fs * s[0]; m = scale(k, k, k) @ m
        v = 0.2 if var == 1 else 0.0
        r0 = var * 9 + 3 * f - 3
        c, h = 0.25 + v, 0.45 + v
        square = [(0.3, -c, -c), (0.3, c, -c), (0.3, -c, c), (0.3, c, c)]
        flat = [(0, 0, -h), (1.5, 0, -h), (0, 0, h), (1.5, 0, h)]
        upright = [(0, -h, 0), (1.5, -h, 0), (0, h, 0), (1.5, h, 0)]
        a = [(0.3, -(0.2 + v), -1 - v), (0.3, 0.2 + v, -1 - v), (0, -(0.2 + v), 0), (0, 0.2 + v, 0)]
        b = [(0.1 - v, 0, -1 - v), (0.5 + v, 0, -1 - v), (-(0.2 + v), 0, 0), (0.2 + v, 0, 0)]
        if t == 4:
            square, flat, upright, a = ([(z, y, -x) for x, y, z in q] for q in (square, flat, upright, a))
            b = [(-1 - v, 0, -0.1 - v), (-1 - v, 0, v - 0.5), (0, 0, -(0.2 + v)), (0, 0, v - 0.2)]
        centre, blade = base + (0, 0, 1)[f - 1], base + (0, 1, 1)[f - 1]
        quad(out, m, square, BLADE[r0], centre, 0)
        quad(out, m, flat, BLADE[r0 + 1], centre, 1)
        quad(out, m, upright, BLADE[r0 + 1], centre, 1)
        spikes = 4 if t == 2 or var == 1 else 6
        for _ in range(spikes):
            quad(out, m, a, BLADE[r0 + 2], blade, 0)
            quad(out, m, b, BLADE[r0 + 2], blade, 0)
            m = turn('z' if t == 4 else 'x', 0x4000 if spikes == 4 else 10922) @ m
    return np.array(out)

bad = 0
lines = open(sys.argv[1]).read().splitlines()
for n, line in enumerate(lines):
    head, tail = line.split('|')
    want = expected([float(x) for x in head.split()])
    got = np.array([float(x) for x in tail.split()])
    if got.shape != want.shape or not np.allclose(got, want, rtol=1e-5, atol=1e-4):
        bad += 1
        print('case', n, head[:40], got.shape, want.shape)
print(len(lines), 'cases', bad, 'bad')
)";
  const fixtures::ProgramResult py = fixtures::run_program("/usr/bin/python3", {"-c", kReference, rows.string()});
  EXPECT_EQ(py.status, 0) << py.err;
  // The script exits with 0 even when cases differ, so this line is the real verdict. Each
  // mismatch prints a line of its own first, which also shows up here, and the count catches rows
  // that were lost on the way.
  EXPECT_EQ(py.out, std::to_string(count) + " cases 0 bad\n");
}

// A flash slot with its frame textures: the world's flash group.
void add_flash_slot(World& world, EffectWeaponFlash w) {
  EffectSlot& slot = world.eff.emplace_back();
  slot.weapon_flash_slot = 1;
  // The slot holds the flags twice, in the sprite and in the flash. They start equal, and ending a
  // flash has to clear both.
  slot.sprite.flg = w.flags;
  slot.weapon_flash = w;
}

// Six slots go in, and the good ones lie on both sides of the bad one, so the pass must carry on
// after an error instead of giving up on the rest.
TEST(WeaponFlash, TheWorldPassDrawsEveryFlashAndEndsABadOne) {
  world_test::PreRoomWorld world;
  world->effect_textures[3].resize(4);
  add_flash_slot(*world, drawn_flash(0, 0, 2));
  add_flash_slot(*world, drawn_flash(0, 0, 3));  // beyond the UV table
  add_flash_slot(*world, drawn_flash(1, 0, 1));
  EffectWeaponFlash linked = drawn_flash(0, 0, 1);
  linked.flags |= kFlashLinked;  // linked to nothing: not drawn, not an error
  add_flash_slot(*world, linked);
  EffectWeaponFlash idle = drawn_flash(0, 0, 1);
  idle.drawn = 0;
  add_flash_slot(*world, idle);
  add_flash_slot(*world, drawn_flash(3, 0, 1));  // trails against the room's walls (none: full length)

  Scene scene;
  // The scene already has four textures, so the flash group is appended from index 4 and the total
  // becomes 8 however many flashes use it.
  scene.textures.resize(4);
  draw_world_weapon_flashes(*world, scene, 0);
  EXPECT_EQ(scene.textures.size(), 8u);  // the group once
  // Slots 0, 2 and 5 draw, in slot order. The refused, the unlinked and the idle flash add
  // nothing.
  ASSERT_EQ(scene.triangles.size(), 6u + 30u + 32u);
  // Group base 4 plus frame 2 less one.
  EXPECT_EQ(scene.triangles[0].texture, 4 + 1);
  EXPECT_EQ(world->eff[1].weapon_flash.flags, 0u);
  EXPECT_EQ(world->eff[1].sprite.flg, 0u);
  // An exact match on the whole set, so it also shows that the unlinked flash in slot 3 left no
  // warning. Its flags stay set, unlike those of the refused one.
  EXPECT_EQ(world->render_warnings, std::set<std::string>{"weapon flash frame outside original UV table"});
  EXPECT_NE(world->eff[3].weapon_flash.flags, 0u);

  // Without the flash group nothing is drawn.
  world_test::PreRoomWorld bare;
  add_flash_slot(*bare, drawn_flash(0, 0, 1));
  Scene empty;
  draw_world_weapon_flashes(*bare, empty, 0);
  EXPECT_TRUE(empty.triangles.empty());
  EXPECT_TRUE(empty.textures.empty());
}

TEST(WeaponFlash, TheEffectUpdateStepsAFlashSlot) {
  world_test::PreRoomWorld world;
  EffectWeaponFlash w;
  w.flags = 0x81;
  // One frame makes the life two updates long: the first draws it and the second ends it.
  w.frames = 1;
  add_flash_slot(*world, w);
  EffectWeaponFlash bad = w;
  bad.type = 9;
  add_flash_slot(*world, bad);

  std::uint32_t first = 0, second = 1;
  run_effect_work(*world, first);
  EXPECT_EQ(world->eff[0].slot_bytes[kSlotRanThisTick], 1);
  EXPECT_EQ(world->eff[0].sprite.flg, 0x81u);
  run_effect_work(*world, first);
  EXPECT_EQ(world->eff[0].slot_bytes[kSlotRanThisTick], 0);
  EXPECT_EQ(world->eff[0].sprite.flg, 0u);  // the flash ended, and with it the effect

  // The step's exception must not get out of the update. It turns into a cleared effect and a
  // warning, and since the set is compared whole, the good flash must have left none.
  run_effect_work(*world, second);
  EXPECT_EQ(world->eff[1].sprite.flg, 0u);
  EXPECT_EQ(world->render_warnings, std::set<std::string>{"weapon flash type outside original table"});
}

}  // namespace
