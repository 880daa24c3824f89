// The en11 search light (effect 261): a cone of sixteen triangles from the
// lamp to a rim clipped by the walls, brighter where it faces the viewer,
// with two sweep lines turning round it, red once the player is spotted;
// and the en16 laser sight (effect 270): the beam from the muzzle to the
// first wall and a thin glowing tube around it.
#include <cmath>
#include <cstring>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/native_effect_routines.h"
#include "enemies/en16_laser_points.h"
#include "render/chunk_blend.h"

namespace orvek {
namespace {

// Two draw routines build their glow afresh on a call that gets as far as drawing: they look up a
// bone matrix, find where the light ends, then append triangles and lines to the effect's lists.
// Both wait in an idle mode that they enter but don't leave themselves, so mode0 must be set
// elsewhere before anything shows. Collision is tested only when draw_st carries the draw-record
// bit; on other frames the end points kept in the work are drawn again. The view matrix serves
// only the shading, which compares a rim direction with the viewer's z axis.
constexpr std::int32_t kRimPoints = 16;
constexpr std::size_t kRimOffset = 4;          // after the extra work's kind word
constexpr std::uint32_t kLightDrawRecords = 0x8;    // draw_st: the routines may add draw records
constexpr std::uint32_t kConeWalls = 0x4400;
constexpr std::uint32_t kLaserHidden = 0x1000000;

// Rim points live as raw bytes behind the 4-byte kind word, 12 bytes each, so sixteen of them end
// at byte 196. Copying with memcpy avoids reading floats through a byte pointer; i must stay
// within 0 to 15.
NJS_VECTOR light_rim(const EffectSprite& w, std::int32_t i) {
  NJS_VECTOR p;
  std::memcpy(&p, w.exp0_work->data() + kRimOffset + sizeof(NJS_VECTOR) * static_cast<std::size_t>(i), sizeof p);
  return p;
}

void light_set_rim(EffectSprite& w, std::int32_t i, const NJS_VECTOR& p) {
  std::memcpy(w.exp0_work->data() + kRimOffset + sizeof(NJS_VECTOR) * static_cast<std::size_t>(i), &p, sizeof p);
}

// The viewer's rotation: the camera's angles turned into its frame.
void light_view_matrix(const PlayerView& view, float* v) {
  matrix_unit(v);
  // Without a camera aim the unit matrix stays, so facing is then measured along the world's z
  // axis.
  if (!view.aim_set) return;
  // The y and z flip must come before the turns, and the turns keep the order z, x, y; matrix
  // products don't commute, so another order gives another facing.
  matrix_scale(v, 1, -1, -1);
  matrix_rotate_z(v, view.aim_az);
  matrix_rotate_x(v, view.aim_ax);
  matrix_rotate_y(v, view.aim_ay);
}

// How much rim direction (c, s) of the lamp's frame faces the viewer.
float light_facing(const float* view, const float* lamp, float c, float s) {
  // Normalising takes the cone's opening out of the result: only the direction counts. A closed
  // cone gives c = s = 0, and the zero vector then avoids a division by zero and yields a facing
  // of 0.
  const float n = std::sqrt(c * c + s * s);
  const NJS_VECTOR d = n != 0 ? NJS_VECTOR{c / n, s / n, 0} : NJS_VECTOR{0, 0, 0};
  NJS_VECTOR world, seen;
  transform_vector(lamp, d, world);
  transform_vector(view, world, seen);
  return seen.z;
}

// The division is done in integers, so odd points lose half a degree: i = 1 gives 22 degrees and
// angle 4004, while i = 2 gives 45 degrees and 8192. The result is a 16-bit style angle with 65536
// to the turn.
std::int32_t light_rim_angle(std::int32_t i) { return static_cast<std::int32_t>(static_cast<float>((i * 360) / 16) * 182.04445f); }

std::uint32_t light_rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return ((r & 0xff) << 16) | ((g & 0xff) << 8) | (b & 0xff);
}

// Only the low eight bits of a survive the shift into the top byte, so callers keep a within 0 to
// 255.
std::uint32_t light_alpha(std::int32_t a) { return static_cast<std::uint32_t>(a) << 24; }

SceneLine light_line(const NJS_VECTOR& from, const NJS_VECTOR& to, std::uint32_t start, std::uint32_t end) {
  SceneLine line;
  line.x0 = from.x, line.y0 = from.y, line.z0 = from.z;
  line.x1 = to.x, line.y1 = to.y, line.z1 = to.z;
  line.start_color = start;
  line.end_color = end;
  line.gs_alpha = gs_alpha_for_pair(8, 10);
  return line;
}

NJS_VECTOR light_mix(const NJS_VECTOR& a, const NJS_VECTOR& b, float t) {
  return {a.x * (1 - t) + b.x * t, a.y * (1 - t) + b.y * t, a.z * (1 - t) + b.z * t};
}

// Step 3 of the search light: how its cone opens, stays and closes.
void light_phase(EffectSprite& w) {
  // ct0 is the brightness, 0 to 32; ax the half angle of the cone; ct1 the position of the sweep
  // lines. Opening takes 32 steps from 0, and closing from 32 takes 11.
  switch (w.mode0) {
    case 1:
      w.ct0 += 1;
      if (w.ct0 > 31) w.mode0 = 2;
      // The cast reads the difference as a signed 16-bit turn, so the angle goes the short way
      // round: 0xf000 counts as -4096 and moves ax by -256. Differences below 16 divide to 0,
      // which is why mode 2 sets ax to wk3 outright.
      w.ax += static_cast<std::int16_t>(static_cast<std::uint32_t>(w.wk3 - w.ax)) / 16;
      w.ct1 += 10;
      break;
    case 2:
      w.ct0 = 32;
      w.ax = w.wk3;
      w.ct1 += w.ct2 ? 14 : 6;
      break;
    case 3:
      w.ct0 -= 3;
      if (w.ct0 < 1) {
        w.ct0 = 0;
        // Mode 0 makes the next call reset the counters and go idle again; the present call still
        // draws, with ct0 at 0.
        w.mode0 = 0;
      }
      w.ax -= w.ax / 8;
      w.ct1 += 2;
      break;
    default:
      break;
  }
}

}  // namespace

// The part holds four vertices, so the third point and its colour are stored twice while vtx_n
// says three. The points are already in world space, and with texturing off the zero UVs don't
// matter.
void push_effect_triangle(EffectSprite& w, const NJS_VECTOR& a, const NJS_VECTOR& b, const NJS_VECTOR& c,
                          std::uint32_t colour_a, std::uint32_t colour_b, std::uint32_t colour_c) {
  CustomEffectPart part;
  const NJS_VECTOR points[4] = {a, b, c, c};
  const std::uint32_t colours[4] = {colour_a, colour_b, colour_c, colour_c};
  for (int k = 0; k < 4; ++k) part.vtx[k] = {points[k].x, points[k].y, points[k].z, 0, 0, colours[k]};
  part.category = 0;
  part.frame = 0;
  part.blend_src = 8;
  part.blend_dst = 10;
  part.vtx_n = 3;
  part.textured = 0;
  part.world_space = 1;
  part.fogged = 0;
  part.vtx_color = 1;
  w.parts.push_back(part);
}

bool gkEff_E11_SearchLightDraw(EffectSprite& w, const PlayerView& view) {
  if (w.mode0 == 0) {
    w.ct0 = w.ct1 = w.ct2 = w.ax = 0;
    w.mode0 = 255;
    // The extra work outlives a close and is used again at the next setup, so a slot is claimed
    // only once. If none is free the light still goes idle, and a later draw stops at the
    // exp0_work test below.
    if (!w.exp0_work) {
      const std::int32_t index = effect_alloc_extra_slot();
      if (index < 0) {
        effect_report("gkEff_E11_SearchLight: gkSetExtraEffectWork ohne freien eff[512]-Platz");
      } else {
        w.exp0_work = std::make_shared<EffectExtraWork>();
        w.exp0_work->fill(0);
        (*w.exp0_work)[0] = 2;
        w.exp0_slot = index;
      }
    }
    return false;
  }
  if (w.mode0 == 255) return false;
  light_phase(w);
  // These three are flicker values here, not a scale: sx drives the cone, sy and sz the two ends
  // of the sweep lines. They are drawn before the lamp lookup, so the random sequence advances
  // even when that lookup fails.
  w.sx = original_rand_unit();
  w.sy = original_rand_unit();
  w.sz = original_rand_unit();
  BoneMatrix lamp;
  if (!w.lkwkp || !effect_node_matrix_found(1, static_cast<std::uint32_t>(w.link_index), 4, lamp)) {
    effect_report("gkEff_E11_SearchLightDraw: lkwkp->mlwP->owP[4]");
    return false;
  }
  if (!w.exp0_work) {
    effect_report("gkEff_E11_SearchLightDraw: op->exp0 fehlt");
    return false;
  }
  const NJS_VECTOR l{lamp.m[12], lamp.m[13], lamp.m[14]};
  float v[16];
  light_view_matrix(view, v);
  // At depth 100 the rim's radius is 100 * t: ax = 0x2000 is 45 degrees and gives a radius of 100.
  const float t = std::tan(static_cast<float>(w.ax) * 6.2831855f / 65536.0f);
  float brightness[kRimPoints];
  for (std::int32_t i = 0; i < kRimPoints; ++i) {
    const std::int32_t a = light_rim_angle(i);
    const float c = angle_cos(a) * 100.0f * t, s = angle_sin(a) * 100.0f * t;
    const float g = light_facing(v, lamp.m, c, s);
    // Directions within 0.3 of edge-on stay dark. A facing of 0.7 gives 0.4 and the positive side
    // stops at 0.5, while -0.8 gives 0.8 and the negative side can reach 1.
    brightness[i] = g > 0 ? std::min(0.5f, std::max(0.0f, g - 0.3f)) : std::min(1.0f, std::max(0.0f, (-g - 0.3f) * 1.6f));
    // Brightness is needed on all frames, but the rim is refreshed only with the draw-record bit;
    // otherwise the points stored earlier remain in use.
    if (!(view.draw_st & kLightDrawRecords)) continue;
    NJS_VECTOR rim;
    njCalcPoint(lamp.m, {c, s, -100.0f}, rim);
    const EffectLineHit hit =
        effect_collision_line(l, rim, kConeWalls, -1, "gkEff_E11_SearchLightDraw: gkCollisionCheckLine2 ohne Wandsatz");
    if (hit.hit) rim = hit.point;
    // The player test gets a copy, so the stored rim stays the one clipped by the wall.
    NJS_VECTOR io = rim;
    // The test runs in all drawing modes, but its result counts only when the cone is fully open.
    // ct2 then stays set until the next setup, which keeps the light red even if the player steps
    // out.
    if (effect_player_hit_models(l, io, "gkEff_E11_CheckCollisionPlayer") >= 0 && w.mode0 == 2) w.ct2 = 1;
    light_set_rim(w, i, rim);
  }
  const std::int32_t c = w.ct0;
  const float f = w.sx;
  const std::uint32_t alpha = light_alpha(static_cast<std::int32_t>(f * 55 + 150));
  std::uint32_t cone, rim_rgb;
  // At full brightness, c = 32, the spotted cone has red 96 at the lamp and 64 at the rim.
  // Otherwise the lamp colour is 25, 25, 32 and the rim 12, 12, 32.
  if (w.ct2) {
    cone = alpha | light_rgb(static_cast<std::uint32_t>(c * 3), 0, 0);
    rim_rgb = light_rgb(static_cast<std::uint32_t>(c * 2), 0, 0);
  } else {
    const auto gr = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<float>(c) * 0.8f));
    cone = alpha | light_rgb(gr, gr, static_cast<std::uint32_t>(c));
    const auto gr2 = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<float>(c) * 0.4f));
    rim_rgb = light_rgb(gr2, gr2, static_cast<std::uint32_t>(c));
  }
  std::uint32_t rim_colour[kRimPoints];
  for (std::int32_t i = 0; i < kRimPoints; ++i)
    rim_colour[i] = rim_rgb | light_alpha(static_cast<std::int32_t>((f * 15 + 30) * brightness[i]));
  for (std::int32_t i = 0; i < kRimPoints; ++i) {
    const std::int32_t j = (i + 1) % kRimPoints;
    push_effect_triangle(w, l, light_rim(w, i), light_rim(w, j), cone, rim_colour[i], rim_colour[j]);
  }
  // The upper part of ct1 picks a rim segment and its low four bits the place within it: ct1 = 40
  // gives segment 2, halfway along. A full turn is 256 counts, about 43 frames at 6 a frame and 18
  // at 14.
  const std::int32_t s = (w.ct1 / 16) & 15;
  const float blend = static_cast<float>(w.ct1 & 15) * 0.0625f;
  const std::uint32_t hue = w.ct2 ? 0x400000u : 0x004000u;
  const std::uint32_t start = light_alpha(static_cast<std::int32_t>(w.sy * 64)) | hue;
  const std::uint32_t end = light_alpha(static_cast<std::int32_t>(w.sz * 128)) | hue;
  // The second line is eight segments on, opposite the first. Both end on the straight edge
  // between two clipped rim points, so they stay on the drawn cone.
  for (const std::int32_t k : {s, (s + 8) & 15})
    w.lines.push_back(light_line(l, light_mix(light_rim(w, k), light_rim(w, (k + 1) & 15), blend), start, end));
  w.next_blend_src = 8;
  w.next_blend_dst = 6;
  w.special_draw = 1;
  return true;
}

bool gkEff_E16_LaserSightDraw(EffectSprite& w, const PlayerView& view) {
  if (!w.lkwkp) {
    effect_report("gkEff_E16_LaserSight: op->lkwkp fehlt");
    return false;
  }
  // The first word of the linked work decides the sight's life: zero ends the effect, and the
  // hidden bit only skips drawing. It is read before mode0, so an idle sight ends too.
  std::uint32_t word = 0;
  std::memcpy(&word, w.lkwkp, sizeof word);
  if (word == 0) {
    w.flg = 0;
    return false;
  }
  if (w.mode0 == 0) {
    w.mode0 = 1;
    return false;
  }
  if (w.mode0 == 1 || (word & kLaserHidden)) return false;
  BoneMatrix muzzle;
  if (!effect_node_matrix_found(1, static_cast<std::uint32_t>(w.link_index), static_cast<std::uint32_t>(w.lkono),
                                muzzle)) {
    effect_report("gkEff_E16_LaserSightDraw: lkwkp->mlwP->owP[lkono]");
    return false;
  }
  const NJS_VECTOR g{muzzle.m[12], muzzle.m[13], muzzle.m[14]};
  NJS_VECTOR e;
  if (view.draw_st & kLightDrawRecords) {
    NJS_VECTOR far;
    njCalcPoint(muzzle.m, {0, 0, -1500.0f}, far);
    w.line_hit =
        effect_collision_line(g, far, kConeWalls, -1, "gkEff_E16_LaserSightDraw: gkCollisionCheckLine2 ohne Wandsatz");
    // A beam that meets no wall keeps its full 1500 units. The end is saved in bpx, bpy and bpz
    // because frames without the draw-record bit take it from there.
    e = w.line_hit.hit ? w.line_hit.point : far;
    w.lox = w.bpx = e.x, w.loy = w.bpy = e.y, w.loz = w.bpz = e.z;
    NJS_VECTOR io = e;
    w.ct0 = effect_player_hit_models(g, io, "gkEff_E11_CheckCollisionPlayer");
    gkEne16_AddEffPos(w.lkwkp, e);
  } else {
    e = {w.bpx, w.bpy, w.bpz};
  }
  const float dx = e.x - g.x, dy = e.y - g.y, dz = e.z - g.z;
  // The beam's length becomes the ring's depth in the muzzle's frame, so the glow ends where the
  // beam does.
  const float h = std::sqrt(dx * dx + dy * dy + dz * dz);
  float v[16];
  light_view_matrix(view, v);
  w.lines.push_back(light_line(g, e, 0x40400000, 0x80400000));
  std::uint32_t k = 0;
  for (const NJS_VECTOR& point : en16_laser_points(w.lkwkp)) {
    // Alpha starts at 0x28 and drops by 4 per point: 0x28, 0x24, 0x20 and so on, reaching 0 at k =
    // 10.
    const std::uint32_t colour = 0x28400000u - k * 0x4000000u;
    w.lines.push_back(light_line(g, point, colour, colour));
    ++k;
  }
  NJS_VECTOR ring[kRimPoints];
  std::uint32_t colour[kRimPoints];
  for (std::int32_t i = 0; i < kRimPoints; ++i) {
    const std::int32_t a = light_rim_angle(i);
    const float c = angle_cos(a) * 0.07f, s = angle_sin(a) * 0.07f;
    njCalcPoint(muzzle.m, {c, s, -h}, ring[i]);
    const float facing = light_facing(v, muzzle.m, c, s);
    // Only directions with a negative facing glow: -0.6 gives 0.48 and alpha 122, while -0.3 or
    // anything above gives 0.
    const float b = facing > 0 ? 0.0f : std::min(1.0f, std::max(0.0f, (-facing - 0.3f) * 1.6f));
    colour[i] = (static_cast<std::uint32_t>(static_cast<std::int32_t>(b * 255)) << 24) | 0x640000u;
  }
  for (std::int32_t i = 0; i < kRimPoints; ++i) {
    const std::int32_t j = (i + 1) % kRimPoints;
    // The shared tip at the muzzle has colour 0, so the glow grows from nothing towards the far
    // ring.
    push_effect_triangle(w, g, ring[i], ring[j], 0, colour[i], colour[j]);
  }
  w.next_blend_src = 8;
  w.next_blend_dst = 6;
  w.special_draw = 1;
  return true;
}

}  // namespace orvek
