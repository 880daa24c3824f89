// The effect routines' shared draw tools: each emitter's part field by
// field, the particle work's quads, the UV table, the falling piece in slow
// motion, the special draw's gate, the 3D sprite without its node matrix,
// and the screen ray test and facing brightness against a numpy judge.
#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "assets/console_rand.h"
#include "assets/matrix.h"
#include "effects/effect_draw_tools.h"
#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/effect_request.h"
#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "fixtures/run_program.h"

namespace {

using namespace orvek;

// Floats go through EXPECT_FLOAT_EQ, which leaves 4 ULPs for rounding in the matrix and division
// work; the colour is a packed word and must match exactly. The tag in where names the failing
// corner, since many calls share these lines.
void expect_draw_vertex(const EffectVertex& v, float x, float y, float z, float u, float vv, std::uint32_t colour,
                        const char* where) {
  EXPECT_FLOAT_EQ(v.x, x) << where;
  EXPECT_FLOAT_EQ(v.y, y) << where;
  EXPECT_FLOAT_EQ(v.z, z) << where;
  EXPECT_FLOAT_EQ(v.u, u) << where;
  EXPECT_FLOAT_EQ(v.v, vv) << where;
  EXPECT_EQ(v.colour, colour) << where;
}

// The flags in which the emitters differ. Calls give them by position, so {1, 0, 1, 1, 0} means
// textured, fogged and point filtered, but neither in world space nor sized by the screen.
struct DrawPartFlags {
  int textured, world_space, fogged, point_filter, screen_size;
};

// Besides the five given flags this checks what the tested emitters have in common: four corners,
// no fog colour and no spin.
void expect_draw_flags(const CustomEffectPart& p, DrawPartFlags f, const char* where) {
  EXPECT_EQ(p.textured, f.textured) << where;
  EXPECT_EQ(p.world_space, f.world_space) << where;
  EXPECT_EQ(p.fogged, f.fogged) << where;
  EXPECT_EQ(p.point_filter, f.point_filter) << where;
  EXPECT_EQ(p.screen_size, f.screen_size) << where;
  EXPECT_EQ(p.vtx_n, 4) << where;
  // One sum stands for five flags: with values of 0 or 1 it is zero just when none of them is set.
  EXPECT_EQ(p.vtx_color + p.own_fog + p.inherit_blend + p.face_dir + p.mirror_flip, 0) << where;
  EXPECT_EQ(p.fog_rgb, 0u) << where;
  EXPECT_EQ(p.spin, 0) << where;
}

// Each push appends to op.parts and the checks read the newest part through back(). A reference
// taken that way is finished with before the next push, because a growing list can move its parts.
TEST(EffectDrawTools, EachEmitterFillsItsPartFieldByField) {
  EffectSprite op;
  const EffectVertex quad[4] = {{-1, -2, 0, 0, 0, 0xff102030}, {1, -2, 0, 1, 0, 0xff102030},
                                {-1, 2, 0, 0, 1, 0xff102030}, {1, 2, 0, 1, 1, 0xff102030}};
  // The position goes into pos and the corners stay offsets from it: corner 3 is still (1, 2, 0)
  // below, not (6, 8, 7).
  push_effect_sprite_record(op, {5, 6, 7}, quad, 4, 2, 8, 10, true);
  const CustomEffectPart& sprite = op.parts.back();
  EXPECT_EQ(sprite.pos[0], 5.0f);
  EXPECT_EQ(sprite.pos[2], 7.0f);
  EXPECT_EQ(sprite.category, 4);
  EXPECT_EQ(sprite.frame, 2);
  EXPECT_EQ(sprite.blend_src, 8);
  EXPECT_EQ(sprite.blend_dst, 10);
  expect_draw_vertex(sprite.vtx[3], 1, 2, 0, 1, 1, 0xff102030, "sprite corner 3");
  expect_draw_flags(sprite, {1, 0, 1, 1, 0}, "sprite");

  // A quad through a matrix moved to (10, 0, 0) and turned a quarter about Z.
  float m[16];
  matrix_unit(m);
  matrix_translate(m, 10, 0, 0);
  // A full turn is 0x10000, so 0x4000 is a quarter. Although called after the translation, the
  // turn acts on the point first: corner 0 at (-1, -2) becomes (2, -1) and then moves by 10 to
  // (12, -1).
  matrix_rotate_z(m, 0x4000);
  EffectVertex moved[4];
  // The push writes the transformed corners back into the array it is given, so it gets a copy and
  // quad keeps its values.
  for (int k = 0; k < 4; ++k) moved[k] = quad[k];
  push_effect_quad_record(op, m, moved, 7, 1, 8, 6, false, true);
  const CustomEffectPart& world = op.parts.back();
  // The corners already hold world coordinates, so the part's own position stays at zero; a
  // position as well would move the quad twice.
  EXPECT_EQ(world.pos[0], 0.0f);
  expect_draw_vertex(world.vtx[0], 12, -1, 0, 0, 0, 0xff102030, "quad corner 0");
  EXPECT_FLOAT_EQ(moved[0].x, 12.0f) << "the caller's quad takes the result";
  expect_draw_flags(world, {0, 1, 1, 0, 0}, "quad");

  const NJS_VECTOR corners[4] = {{-1, 0, 0}, {1, 0, 0}, {-1, 1, 0}, {1, 1, 0}};
  const float u[4] = {0, 0.5f, 0, 0.5f}, v[4] = {0, 0, 0.25f, 0.25f};
  push_linked_corner_quad(op, m, 0x4000, corners, u, v, 3, 8, 3);
  const CustomEffectPart& linked = op.parts.back();
  EXPECT_EQ(linked.category, 3);
  EXPECT_EQ(linked.frame, 3);
  // (1, 0) turned a quarter about Z is (0, 1); through m it lands at (9, 0).
  expect_draw_vertex(linked.vtx[1], 9, 0, 0, 0.5f, 0, 0xffffffff, "linked corner 1");
  expect_draw_flags(linked, {1, 1, 1, 0, 0}, "linked");

  P_WRK pw;
  pw.colour = 0x80ffffff;
  pw.w = 2.0f, pw.h = 3.0f;
  // Two units of count make one quad, so 4 gives two quads. The second takes pos[1], and that is
  // the part back() returns below.
  pw.count = 4;
  pw.pos[1] = {1, 2, 3};
  // The aspect is a global that scales the particle's width. Setting it to 1 makes width 2 come
  // out as 2 / 1.174, about 1.70, whatever value it held before.
  projection_aspect = 1.0f;
  EXPECT_EQ(push_particle_work_quads(op, pw, 0, 5, 8, 6, true, false), 2);
  const CustomEffectPart& particle = op.parts.back();
  EXPECT_EQ(particle.pos[1], 2.0f);
  expect_draw_vertex(particle.vtx[1], 2.0f / 1.174f, -3, 0, 1, 0, 0x80ffffff, "particle corner 1");
  expect_draw_flags(particle, {1, 0, 1, 0, 0}, "textured particle");
  // Sized by the screen, the corner keeps the full width of 2 without the division by 1.174 seen
  // above.
  push_particle_work_quads(op, pw, 0, 5, 8, 6, false, true);
  expect_draw_vertex(op.parts.back().vtx[2], -2, 3, 0, 0, 1, 0x80ffffff, "screen particle corner 2");
  expect_draw_flags(op.parts.back(), {0, 0, 1, 1, 1}, "screen particle");
}

TEST(EffectDrawTools, ParticleWorksGiveHalfTheirCountInQuads) {
  struct Case {
    std::int32_t count, quads;
  };
  // Half is rounded down and nothing below zero comes out: 1 and -3 both give no quad. 48 is still
  // accepted, which places the limit just under the 49 tried next.
  for (const Case c : {Case{16, 8}, Case{1, 0}, Case{0, 0}, Case{48, 24}, Case{-3, 0}}) {
    EffectSprite op;
    P_WRK pw;
    pw.count = c.count;
    EXPECT_EQ(push_particle_work_quads(op, pw, 0, 0, 8, 6, true, false), c.quads) << c.count;
    EXPECT_EQ(op.parts.size(), static_cast<std::size_t>(c.quads)) << c.count;
  }
  EffectSprite op;
  P_WRK pw;
  pw.count = 49;
  EXPECT_EQ(fixtures::error_of([&] { push_particle_work_quads(op, pw, 0, 0, 8, 6, true, false); }),
            "particle work count outside P_WRK");
  // The count is checked before the first quad is pushed, so a refused work leaves no partial set
  // behind.
  EXPECT_TRUE(op.parts.empty());
  // Kept in an extra work, and missing without one.
  op.exp0_work = std::make_shared<EffectExtraWork>();
  // The count is written through the particle view and read back at index 12 of the payload, which
  // shows that both look at the same storage.
  effect_particle_work(op, "test").count = 7;
  EXPECT_EQ(extra_effect_payload(op, "test")[12], 7);
  op.exp0_work.reset();
  EXPECT_EQ(fixtures::error_of([&] { extra_effect_work(op, "gkEff_E12_FireSpark"); }),
            "gkEff_E12_FireSpark without its extra effect work");
}

TEST(EffectDrawTools, TheUvTableStepsThroughItsRowsAndLoops) {
  std::array<EffectUvRow, 10> table{};
  // Row k starts at u = 0.1 * k, so the u read back tells which row was shown. The tenth row holds
  // the end mark, which leaves nine to cycle through.
  for (std::size_t k = 0; k < 9; ++k) table[k] = {0.1f * static_cast<float>(k), 0.5f, 0.125f, 0.25f};
  table[9] = kEffectUvEnd;
  EffectSprite op;
  op.bsx = 2.0f, op.bsy = 4.0f;
  // Twenty steps make two full loops of nine and two more, so the return from row 8 to row 0 is
  // crossed twice.
  for (int frame = 0; frame < 20; ++frame) {
    // The frame is read before the call, because the step shows the current row and then advances
    // frm_no.
    const std::int32_t shown = op.frm_no;
    EXPECT_EQ(shown, frame % 9);
    step_uv_table_frame(op, table, 10, 2.0f, "gkEff_E12_Fire");
    EXPECT_FLOAT_EQ(op.vtx[0].u, 0.1f * static_cast<float>(shown));
    EXPECT_FLOAT_EQ(op.vtx[3].v, 0.75f);
    // The sizes agree with the row's size times the base size over 2: 0.125 * 2 / 2 = 0.125 and
    // 0.25 * 4 / 2 = 0.5.
    EXPECT_FLOAT_EQ(op.sx, 0.125f);
    EXPECT_FLOAT_EQ(op.sy, 0.5f);
  }
  // Index 9 lies inside the array but is the end mark, not a picture, so it is refused just like
  // -1 below.
  op.frm_no = 9;
  EXPECT_EQ(fixtures::error_of([&] { step_uv_table_frame(op, table, 10, 2.0f, "gkEff_E12_Fire"); }),
            "gkEff_E12_Fire frame outside its UV table");
  op.frm_no = -1;
  EXPECT_THROW(step_uv_table_frame(op, table, 10, 2.0f, "x"), std::runtime_error);
  // A packed word: u 64, v 32, w 16, h 8 texels.
  set_packed_uv_frame(op, 64ull | 32ull << 16 | 16ull << 32 | 8ull << 48);
  EXPECT_FLOAT_EQ(op.vtx[0].u, 0.25f);
  // The far corner stops on the last texel: 64 + 16 - 1 = 79 and 32 + 8 - 1 = 39. The size below
  // still uses the full 16 texels, giving 16 / 256 * 2 * 4 = 0.5.
  EXPECT_FLOAT_EQ(op.vtx[3].u, 79.0f / 256.0f);
  EXPECT_FLOAT_EQ(op.vtx[3].v, 39.0f / 256.0f);
  EXPECT_FLOAT_EQ(op.sx, 16.0f / 256.0f * 2.0f * 4.0f);
}

TEST(EffectDrawTools, AFallingPieceStepsByTheSlowMotionDivisor) {
  EffectSprite normal;
  normal.wk0 = 100, normal.dir = -60;
  normal.lox = 1.0f, normal.loz = -2.0f, normal.vy = 0.5f;
  // Copied before the first step, so both pieces start from the same state and differ just by the
  // divisor.
  EffectSprite slow = normal;
  PlayerView view;
  step_falling_piece(normal, view, "gkEff114");
  EXPECT_EQ(normal.ax, 100);
  EXPECT_EQ(normal.ay, -60);
  // Position takes the old speed and the speed changes afterwards: px gains the full 1.0 while lox
  // drops to 0.94, and py gains 0.5 before vy falls to 0.45.
  EXPECT_FLOAT_EQ(normal.px, 1.0f);
  EXPECT_FLOAT_EQ(normal.lox, 0.94f);
  EXPECT_FLOAT_EQ(normal.py, 0.5f);
  EXPECT_FLOAT_EQ(normal.vy, 0.45f);
  view.st_flg = 0x2000000;
  // A divisor of 2 halves the turns, the moves and also the speed changes: lox loses 0.03 instead
  // of 0.06, and vy 0.025 instead of 0.05.
  view.ef_slow = 2;
  step_falling_piece(slow, view, "gkEff114");
  EXPECT_EQ(slow.ax, 50);
  EXPECT_EQ(slow.ay, -30);
  EXPECT_FLOAT_EQ(slow.px, 0.5f);
  EXPECT_FLOAT_EQ(slow.pz, -1.0f);
  EXPECT_FLOAT_EQ(slow.lox, 0.97f);
  EXPECT_FLOAT_EQ(slow.py, 0.25f);
  EXPECT_FLOAT_EQ(slow.vy, 0.475f);
  // The fall speed stops growing once past -1.
  slow.vy = -1.0f;
  step_falling_piece(slow, view, "gkEff114");
  EXPECT_EQ(slow.vy, -1.0f);
  // st_flg still asks for slow motion, so a zero divisor has to end in an error naming the caller
  // rather than in a division.
  view.ef_slow = 0;
  EXPECT_EQ(fixtures::error_of([&] { step_falling_piece(slow, view, "gkEff114"); }),
            "gkEff114 in slow motion without sys->ef_slow (event:836 gkSysSet 19) bound");
}

TEST(EffectDrawTools, TheSpecialDrawAndTheSpriteDrawKeepToTheirGates) {
  EffectSprite op;
  op.id = 23;
  op.special_draw = 1;
  op.parts.resize(2);
  PlayerView view;
  view.world_flg = 0x10;
  EXPECT_FALSE(effect_special_draw(op, view)) << "23 keeps no special geometry";
  // A refusal by id leaves the list as it was; the two parts put in above are still there.
  EXPECT_EQ(op.parts.size(), 2u);
  for (std::int32_t id : {22, 24, 25, 27, 100, 107}) EXPECT_TRUE(effect_id_has_extra_work(id)) << id;
  for (std::int32_t id : {0, 23, 26, 101, 108}) EXPECT_FALSE(effect_id_has_extra_work(id)) << id;
  op.id = 22;
  view.world_flg = 0;
  EXPECT_FALSE(effect_special_draw(op, view)) << "the view lets no effect draw";
  view.world_flg = 0x10;
  // The trail's geometry needs the points of its extra work; the lists are
  // emptied first.
  try {
    effect_special_draw(op, view);
    ADD_FAILURE() << "no extra work, no trail";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "gkEff022 without its extra effect work");
  }
  EXPECT_TRUE(op.parts.empty());

  // A linked sprite without its node matrix reports and draws nothing.
  EffectSprite sprite;
  // Without 0x200000 in flg the missing matrix stops the draw. Adding that bit below lets the same
  // sprite use its own px, py and pz.
  sprite.flg = 0x81;
  EXPECT_FALSE(gkEff_Draw3DSprite(sprite, 0, 0, 8, 6));
  EXPECT_TRUE(sprite.parts.empty());
  sprite.flg = 0x200081;  // linked without a node matrix: drawn at its position
  sprite.px = 3.0f;
  sprite.flg |= 0x100000;
  EXPECT_TRUE(gkEff_Draw3DSprite(sprite, 0, 0, 8, 6));
  ASSERT_EQ(sprite.parts.size(), 1u);
  EXPECT_EQ(sprite.parts[0].pos[0], 3.0f);
  EXPECT_EQ(sprite.parts[0].mirror_flip, 1);
  EXPECT_EQ(sprite.parts[0].fogged, 0);
  sprite.flg2 = 0x20;
  EXPECT_FALSE(gkEff_Draw3DSprite(sprite, 0, 0, 8, 6));
  // The refusal through flg2 adds no part and also keeps the one from the draw before.
  EXPECT_EQ(sprite.parts.size(), 1u);
}

// The numpy judge's cases: cameras turned and moved at random, rays from
// random points, a tenth of them grazing the screen plane.
TEST(EffectDrawTools, TheScreenRayAndFacingBrightnessMatchNumpy) {
  // The fixed seed repeats the same cases on each run with the same standard library, so a failing
  // case can be found again.
  std::mt19937 gen(72);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_int_distribution<std::int32_t> angle(0, 0xffff);
  fixtures::TempDir dir;
  const std::string path = (dir.path() / "tools.txt").string();
  // Floats travel as their raw 32 bits, because decimal text could round them and the judge would
  // then work on slightly different input.
  const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  std::int32_t hits = 0, grazing = 0;
  {
    std::ofstream out(path);
    for (int i = 0; i < 1000; ++i) {
      float camera[16];
      matrix_unit(camera);
      // Every tenth case keeps the unit camera, so ray.z alone decides how steeply the ray meets
      // the plane.
      const bool graze = i % 10 == 0;
      const std::int32_t a[3] = {angle(gen), angle(gen), angle(gen)};
      if (!graze) {
        matrix_rotate_xyz(camera, a[0], a[1], a[2]);
        matrix_translate(camera, 20 * unit(gen), 20 * unit(gen), 20 * unit(gen));
      }
      NJS_VECTOR point{30 * unit(gen), 30 * unit(gen), 30 * unit(gen)};
      NJS_VECTOR ray{unit(gen), unit(gen), unit(gen)};
      if (graze) {
        // The ray's z stays within about 0.02 of zero. Half of the grazing cases are shifted by
        // 0.0004, and every fortieth case also starts on the plane itself.
        ray.z = 0.02f * unit(gen) + (i % 20 == 0 ? 0.0f : 0.0004f);
        if (i % 40 == 0) point.z = 0.0f;
      }
      // Zeroed because the hit is written out even when the ray misses.
      NJS_VECTOR hit{};
      const bool found = ray_screen_hit(camera, point, ray, hit, 40.0f, 30.0f);
      hits += found;
      grazing += graze;
      EffectSprite op;
      op.ax = a[0], op.ay = a[1];
      PlayerView view;
      NJS_VECTOR toward{unit(gen), unit(gen), unit(gen)};
      vector_normalize(toward);
      view.view_dir[0] = toward.x, view.view_dir[1] = toward.y, view.view_dir[2] = toward.z;
      const std::int32_t bright = facing_brightness(op, view, 100);
      // One case is one line of 32 fields: 16 of camera, 6 of point and ray, 4 of result, 2
      // angles, 3 of view direction and the brightness. The judge depends on this order.
      for (float f : camera) out << bits(f) << ' ';
      for (float f : {point.x, point.y, point.z, ray.x, ray.y, ray.z}) out << bits(f) << ' ';
      out << (found ? 1 : 0) << ' ' << bits(hit.x) << ' ' << bits(hit.y) << ' ' << bits(hit.z) << ' ';
      out << a[0] << ' ' << a[1] << ' ' << bits(toward.x) << ' ' << bits(toward.y) << ' ' << bits(toward.z) << ' '
          << bright << '\n';
    }
  }
  // A guard against an empty comparison: if nearly every ray missed, agreement on the hit points
  // would prove little.
  EXPECT_GT(hits, 50);
  EXPECT_EQ(grazing, 100);
  // The stream's block has ended by now, so the file is flushed and closed before the judge opens
  // it.
  const fixtures::ProgramResult run = fixtures::run_program(
      "/usr/bin/python3", {std::string(ORVEK_SOURCE_DIR) + "/tests/effects/effect_draw_tools_judge.py", path});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  // A zero status alone could come from a judge that read too few lines, so it must also report
  // the full number of cases.
  EXPECT_NE(run.out.find("cases 1000"), std::string::npos) << run.out;
}

// The quad and colour operations the sprites start from.
TEST(EffectDrawTools, TheUnitQuadTheSmokeColoursAndTheViewTurn) {
  EffectSprite w;
  w.flg = 1;
  w.sx = 3.0f, w.sy = 5.0f;
  // The counters and speeds start out nonzero so that the zero sums below prove the reset cleared
  // them.
  w.ct0 = w.ct1 = w.ani_ct = 9;
  w.vx = w.vy = w.vz = w.fparam = 2.0f;
  set_effect_blend(w, 8, 10);
  reset_effect_quad(w);
  EXPECT_EQ(w.flg, 0x4100001u);
  expect_draw_vertex(w.vtx[1], 1, -1, 0, 0, 0, 0xffffffff, "reset corner 1");
  expect_draw_vertex(w.vtx[2], -1, 1, 0, 0, 0, 0xffffffff, "reset corner 2");
  EXPECT_EQ(w.bsx, 3.0f);
  EXPECT_EQ(w.bsy, 5.0f);
  // The reset replaces the blend set just before it: the target factor 10 becomes 6.
  EXPECT_EQ(w.blend_dst, 6);
  EXPECT_EQ(w.ct0 + w.ct1 + w.ani_ct, 0);
  EXPECT_EQ(w.vx + w.vy + w.vz + w.fparam, 0.0f);
  set_smoke_uv_colour(w, {0.25f, 0.5f, 0.125f, 0.25f}, 3);
  // The row's size is scaled by 4 and the base size: 0.125 * 4 * 3 = 1.5 and 0.25 * 4 * 5 = 5.
  EXPECT_FLOAT_EQ(w.sx, 1.5f);
  EXPECT_FLOAT_EQ(w.sy, 5.0f);
  EXPECT_EQ(w.vtx[0].colour, 0xffc01000u);
  EXPECT_EQ(w.vtx[3].colour, 0xff600000u);
  EXPECT_FLOAT_EQ(w.vtx[3].u, 0.375f);
  EXPECT_EQ(fixtures::error_of([&] { set_smoke_uv_colour(w, {}, 10); }),
            "gkEff182 smoke colour outside the original kcol table");
  mark_special_draw(w);
  mark_std_blend(w);
  mark_draw2d_tex(w);
  EXPECT_EQ(w.special_draw + w.std_blend + w.draw2d_tex, 3);
  std::vector<CustomEffectPart> list;
  append_effect_part(list, w.parts.empty() ? CustomEffectPart{} : w.parts[0]);
  EXPECT_EQ(list.size(), 1u);

  // The view turn: a camera turned a quarter about Y and moved; its inverse
  // rotation undoes the turn and has no translation.
  PlayerView view;
  float out[16] = {};
  EXPECT_FALSE(effect_inverse_view_rotation(view, out));
  view.view_ok = 1;
  matrix_unit(view.view_mtx);
  matrix_rotate_y(view.view_mtx, 0x4000);
  // Index 12 is the x translation. A value of 50 would show up in the product below if the inverse
  // carried any of it along.
  view.view_mtx[12] = 50.0f;
  ASSERT_TRUE(effect_inverse_view_rotation(view, out));
  float back[16];
  matrix_copy(back, view.view_mtx);
  matrix_clear_translation(back);
  matrix_multiply(back, out);
  // In a 4 by 4 matrix the indices divisible by 5 are the diagonal, so this compares with the unit
  // matrix, leaving room for rounding in the sine and cosine.
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(back[k], k % 5 == 0 ? 1.0f : 0.0f, 1e-6f) << k;
  for (float& f : view.view_mtx) f = 0.0f;
  EXPECT_FALSE(effect_inverse_view_rotation(view, out)) << "a singular camera";
}

// The two spawners queue requests made from their work, and the heading
// test tells front from back.
TEST(EffectDrawTools, TheSpawnersQueueRequestsLikeTheirWork) {
  // The outbox is shared, so it is emptied first; otherwise requests from earlier work would still
  // be queued.
  take_effect_outbox();
  EffectSprite op;
  op.px = 1.0f, op.py = 2.0f, op.pz = 3.0f;
  op.sx = 4.0f;
  op.ax = 5, op.ay = 6;
  op.own_slot = 9;
  op.tex_id = 12;
  spawn_effect_like_self(op, 40, 2, 5);
  const EF like = last_effect_request();
  EXPECT_EQ(like.flg, 1u);
  EXPECT_EQ(like.id, 40);
  EXPECT_EQ(like.type, 2);
  EXPECT_EQ(like.pz, 3.0f);
  EXPECT_EQ(like.sx, 4.0f);
  EXPECT_EQ(like.ax + like.ay, 11);
  EXPECT_EQ(like.lkono, 5);
  console_srand(5);
  // These draws foretell the child's speed: seeding again with 5 makes the spawner see the same
  // three numbers. Braces evaluate from left to right, so r[0] is surely the first draw.
  const float r[3] = {original_rand_unit(), original_rand_unit(), original_rand_unit()};
  console_srand(5);
  ASSERT_TRUE(spawn_scatter_child(op, 0, nullptr, true, 7));
  const EF child = last_effect_request();
  EXPECT_EQ(child.flg2 & 0x20u, 0x20u);
  EXPECT_EQ(child.link_from, 9);
  EXPECT_EQ(child.tex_id, 12);
  EXPECT_EQ(child.ct3, 7);
  EXPECT_EQ(child.link_slot, 0);
  EXPECT_EQ(child.v_set, 1);
  // The speed is spread around a centre: a draw of 0.5 gives vx 0 and vy 0.5. The comparison is
  // exact, so the spawner must take its draws in the order x, y, z.
  EXPECT_EQ(child.vx, r[0] * 0.1f - 0.05f);
  EXPECT_EQ(child.vy, r[1] * 0.2f + 0.4f);
  EXPECT_EQ(child.vz, r[2] * 0.1f - 0.05f);
  take_effect_outbox();
  EXPECT_TRUE(point_behind_heading(0, {0.5f, 9.0f, -1.0f}));
  EXPECT_FALSE(point_behind_heading(0, {0.5f, 9.0f, 1.0f}));
  EXPECT_FALSE(point_behind_heading(0x8000, {0.0f, 0.0f, -1.0f}));
  // For a quarter turn just the opposition of the two sides is checked, not which of them counts
  // as behind.
  EXPECT_TRUE(point_behind_heading(0x4000, {1.0f, 0.0f, 0.0f}) != point_behind_heading(0x4000, {-1.0f, 0.0f, 0.0f}));
}

}  // namespace
