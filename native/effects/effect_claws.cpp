// The claw attack's effects: 312 keeps the matrix of one part of an enemy's
// model (the claw) for the scene build's model draw, 307 leaves a trail
// behind the claw tip, sampled along the claw, drifting, blowing in the
// wind and fading, drawn as a Catmull-Rom ribbon.
#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "effects/effect_claw.h"
#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/effect_wind.h"
#include "effects/native_effect_routines.h"
#include "effects/native_effects.h"

namespace orvek {
namespace {

// The setters write these ids into the work, and claw_source compares with kClaw before it trusts
// a followed work's record.
constexpr std::int32_t kClaw = 312, kClawPlane = 307;
// One less than kClawSamples, because each sample is also copied into the entry after it. The last
// sample has index 16 and its copy index 17, the final entry of the arrays.
constexpr int kClawMostSamples = 17;

// The source's matrix: a node of an entity, or the matrix of a running 312.
bool claw_source(std::int32_t kind, std::int32_t entity_kind, std::int32_t entity_index, std::int32_t node,
                 std::int32_t source, float* out, std::string_view text) {
  if (kind == 0) {
    BoneMatrix m;
    if (effect_node_matrix_found(static_cast<std::uint32_t>(entity_kind), static_cast<std::uint32_t>(entity_index),
                                 static_cast<std::uint32_t>(node), m)) {
      matrix_copy(out, m.m);
      return true;
    }
  } else if (kind == 1) {
    const EffectSprite* claw = effect_work_by_index(source);
    // The slot may have been reused, so the id and the record are checked as well as the flag. A
    // state other than 0 means that gkEff30c has built the matrix at least once; before that it is
    // still the identity.
    if (claw && (claw->flg & 0x2) && claw->id == kClaw && claw->claw30c && claw->claw30c->state != 0) {
      matrix_copy(out, claw->claw30c->matrix);
      return true;
    }
  }
  // Also reached by a kind other than 0 and 1. `out` is left unwritten, so callers must stop on
  // false.
  effect_report(text);
  return false;
}

// Blends the four bytes one by one, alpha included; t256 = 0 gives `a`, 256 gives `b`. With bytes
// 200 and 100 and t256 = 64 the result is 200 + (-100 * 64) / 256 = 175.
std::uint32_t mix_colour(std::uint32_t a, std::uint32_t b, std::int32_t t256) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::int32_t ca = std::int32_t((a >> shift) & 0xFF), cb = std::int32_t((b >> shift) & 0xFF);
    out |= std::uint32_t((ca + (cb - ca) * t256 / 256) & 0xFF) << shift;
  }
  return out;
}

// Reads samples[i] to samples[i + 3], so the caller must keep i + 3 below kClawSamples.
NJS_VECTOR ribbon_point(const NJS_VECTOR* samples, int i, float t) {
  float points[12];
  for (int k = 0; k < 4; ++k) points[3 * k] = samples[i + k].x, points[3 * k + 1] = samples[i + k].y, points[3 * k + 2] = samples[i + k].z;
  NJS_VECTOR out;
  catmull_rom_point(points, out, t);
  return out;
}

// Walks the samples in steps of r.step and makes one quad per step. `a` and `b` take turns: the
// older pair is overwritten and the other still holds the last edge, so neighbouring quads share
// an edge.
void draw_ribbon(EffectSprite& w, const EffectClawPlane307& r) {
  struct Pair {
    NJS_VECTOR inner, outer;
    float t;
  } a{ribbon_point(r.inner_at, 0, 0), ribbon_point(r.outer_at, 0, 0), 0}, b = a;
  bool next_is_b = true;
  float t = 0;
  int i = 0;
  for (;;) {
    // The step must be above 0, since the loop ends only when `i` has moved far enough.
    t += r.step;
    // The remainder is carried into the next segment: at a step of 0.125, 1.0 still belongs to
    // segment i and 1.125 becomes 0.125 of segment i + 1.
    if (t > 1.0f) t -= 1.0f, i += 1;
    // A segment needs four points, and the fourth may be the copy behind the last sample. With a
    // count of 3 just segment 0 is drawn, from samples 0 to 2 and the copy at 3.
    if (i > r.count - 3 || i + 3 >= kClawSamples) break;
    Pair& fresh = next_is_b ? b : a;
    // The other pair's t is then restated relative to the present segment. After a wrap to 0.125
    // it becomes 0, so its colour is mixed from this segment's samples.
    fresh = {ribbon_point(r.inner_at, i, t), ribbon_point(r.outer_at, i, t), t};
    (next_is_b ? a : b).t = t - r.step;
    next_is_b = !next_is_b;
    CustomEffectPart part;
    if (r.smooth) {
      const std::uint32_t ca = mix_colour(r.sample_colour[i], r.sample_colour[i + 1], static_cast<std::int32_t>(a.t * 256.0f));
      const std::uint32_t cb = mix_colour(r.sample_colour[i], r.sample_colour[i + 1], static_cast<std::int32_t>(b.t * 256.0f));
      part.vtx[0] = {a.inner.x, a.inner.y, a.inner.z, b.t, 0, ca};
      part.vtx[1] = {a.outer.x, a.outer.y, a.outer.z, b.t, 1, ca};
      part.vtx[2] = {b.inner.x, b.inner.y, b.inner.z, a.t, 0, cb};
      part.vtx[3] = {b.outer.x, b.outer.y, b.outer.z, a.t, 1, cb};
      part.textured = 1;
      part.vtx_color = 1;
    } else {
      std::uint32_t c = mix_colour(r.sample_colour[i], r.sample_colour[i + 1], static_cast<std::int32_t>(t * 256.0f));
      if (c == 0) c = 0x80808080u;
      part.vtx[0] = {a.outer.x, a.outer.y, a.outer.z, 0, 0, c};
      part.vtx[1] = {b.outer.x, b.outer.y, b.outer.z, 0, 0, c};
      part.vtx[2] = {a.inner.x, a.inner.y, a.inner.z, 0, 0, c};
      part.vtx[3] = {b.inner.x, b.inner.y, b.inner.z, 0, 0, c};
    }
    part.world_space = 1;
    part.category = r.texture_group;
    part.frame = r.frame;
    part.blend_src = 8, part.blend_dst = 10;
    part.vtx_n = 4;
    append_effect_part(w.parts, part);
  }
}

}  // namespace

bool set_native_effect_312(EffectSprite& w, std::int32_t entity, std::int32_t node, std::int32_t part,
                           const NJS_VECTOR& offset, const std::int32_t (&angles)[3]) {
  auto r = std::make_shared<EffectClaw30c>();
  r->source_kind = 0;
  r->entity_kind = 1;
  r->entity_index = r->enemy_index = entity;
  r->node = node;
  r->model_part = part;
  r->offset = offset;
  for (int k = 0; k < 3; ++k) r->angles[k] = angles[k];
  w.flg = 1;
  w.id = kClaw;
  w.claw30c = std::move(r);
  return true;
}

bool set_native_effect_307(EffectSprite& w, const std::int32_t (&link)[5], std::int32_t colour, std::int32_t samples,
                           std::int32_t inner_length, std::int32_t outer_length) {
  auto r = std::make_shared<EffectClawPlane307>();
  r->source_kind = link[0], r->entity_kind = link[1], r->entity_index = link[2], r->node = link[3];
  r->source_effect = link[4];
  // The lengths arrive as the bit pattern of a float inside an integer, so they are reinterpreted,
  // not converted: 0x3F800000 means 1.0. Both points lie on the node's x axis.
  r->inner = {std::bit_cast<float>(inner_length), 0, 0};
  r->outer = {std::bit_cast<float>(outer_length), 0, 0};
  r->colour = static_cast<std::uint32_t>(colour);
  r->samples_left = samples;
  w.flg = 1;
  w.id = kClawPlane;
  w.claw_plane307 = std::move(r);
  return true;
}

bool gkEff30c(EffectSprite& w) {
  // Cleared ahead of the early returns, so a step that fails leaves nothing of the last frame to
  // be drawn.
  w.special_draw = 0;
  w.parts.clear();
  w.lines.clear();
  if (!w.claw30c) {
    effect_report("gkEff30c ohne R0_WK");
    w.flg = 0;
    return false;
  }
  EffectClaw30c& r = *w.claw30c;
  float j[16];
  // Without a source the work stays alive and tries again next step; its matrix keeps the last
  // value.
  if (!claw_source(r.source_kind, r.entity_kind, r.entity_index, r.node, r.source_effect, j,
                   "gkEff30c: PRM_WRK.mtxP ohne Besitzer"))
    return false;
  if (r.state == 0) {
    r.shown = -1;
    r.state = 1;
  } else if (r.state != 1) {
    return false;
  }
  // Starts from the fresh source matrix each step, so offset and angles don't add up over the
  // frames.
  matrix_copy(r.matrix, j);
  matrix_translate(r.matrix, r.offset.x, r.offset.y, r.offset.z);
  matrix_rotate_xyz(r.matrix, r.angles[0], r.angles[1], r.angles[2]);
  if (r.shown != 0) {
    w.special_draw = 1;
    return true;
  }
  return false;
}

bool gkEff307(EffectSprite& w, const PlayerView& view) {
  w.special_draw = 0;
  w.parts.clear();
  w.lines.clear();
  if (!w.claw_plane307) {
    effect_report("gkEff307 ohne R07_WORK");
    w.flg = 0;
    return false;
  }
  EffectClawPlane307& r = *w.claw_plane307;
  float j[16];
  // The same test as the sampling branch below, made early because `j` is filled only when it
  // holds. If the source is missing, the step ends before anything is counted, moved or faded.
  const bool sampling = r.state == 0 || (r.state == 1 && r.samples_left != 0 && r.count < kClawMostSamples);
  if (sampling && !claw_source(r.source_kind, r.entity_kind, r.entity_index, r.node, r.source_effect, j,
                               "gkEff307: EFFPRM_WORK.mtxP ohne Besitzer"))
    return false;
  if (r.state == 0) {
    r.first_drifting = 0;
    r.state = 1;
    r.wind_step = effect_wind_state().strength * 0.01f;
  }
  if (r.state == 1) {
    // Tested before the decrement, so 5 asks for five samples and the sixth step moves on to state
    // 2. A larger number is cut off at kClawMostSamples.
    const std::int32_t left = r.samples_left;
    r.samples_left -= 1;
    if (left != 0 && r.count < kClawMostSamples) {
      const int d = r.count;
      njCalcPoint(j, r.inner, r.inner_at[d]);
      njCalcPoint(j, r.outer, r.outer_at[d]);
      NJS_VECTOR along{r.outer_at[d].x - r.inner_at[d].x, r.outer_at[d].y - r.inner_at[d].y,
                       r.outer_at[d].z - r.inner_at[d].z};
      vector_normalize(along);
      r.drift[d] = {along.x * 0.1f, along.y * 0.1f, along.z * 0.1f};
      r.alpha[d] = static_cast<std::int32_t>(r.colour >> 24);
      // The copy serves as the ribbon's end point until the next sample overwrites it.
      r.inner_at[d + 1] = r.inner_at[d];
      r.outer_at[d + 1] = r.outer_at[d];
      r.wind[d] = 0;
      r.count += 1;
    } else {
      r.state = 2;
    }
  }
  const int last = std::min(r.count, kClawSamples - 1);
  if (r.count >= 2) {
    const std::int32_t direction = effect_wind_state().direction;
    for (int i = 0; i <= last; ++i) {
      // The drift points from inner to outer and the inner point moves twice as far, so the pair
      // closes up, by 0.1 in the first step. With the 0.98 decay the total approaches 0.1 / 0.02 =
      // 5 units.
      r.inner_at[i].x += 2 * r.drift[i].x, r.inner_at[i].y += 2 * r.drift[i].y, r.inner_at[i].z += 2 * r.drift[i].z;
      r.outer_at[i].x += r.drift[i].x, r.outer_at[i].y += r.drift[i].y, r.outer_at[i].z += r.drift[i].z;
      r.drift[i].x *= 0.98f, r.drift[i].y *= 0.98f, r.drift[i].z *= 0.98f;
      const float a = r.wind[i];
      // The push grows by wind_step each step, so older samples are blown further and the trail
      // bends. Height is not affected.
      const NJS_VECTOR blow{-angle_sin(direction) * a, 0, -angle_cos(direction) * a};
      r.inner_at[i].x += blow.x, r.inner_at[i].z += blow.z;
      r.outer_at[i].x += blow.x, r.outer_at[i].z += blow.z;
      r.wind[i] = a + r.wind_step;
    }
  }
  bool visible = false;
  for (int i = 0; i <= last; ++i) {
    // Odd samples fade twice as fast. From 255 an even one falls below 0 on its 16th step, an odd
    // one on its 8th. An alpha of exactly 0 still counts as visible for that step.
    r.alpha[i] -= (i % 2 == 0) ? 16 : 32;
    if (r.alpha[i] < 0) r.alpha[i] = 0;
    else visible = true;
    r.sample_colour[i] = (r.colour & 0xFFFFFFu) | static_cast<std::uint32_t>(r.alpha[i]) << 24;
  }
  // Three samples and the copy behind them are the fewest that give one segment.
  if (r.count < 3) return false;
  if (!visible) {
    w.flg = 0;
    return false;
  }
  w.special_draw = 1;
  w.next_blend_src = 8;
  w.next_blend_dst = 10;
  // Only the drawing hangs on this bit; movement and fading have already run.
  if (view.world_flg & 0x10) draw_ribbon(w, r);
  return true;
}

}  // namespace orvek
