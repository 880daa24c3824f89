// The blood splat (301): a ray thrown from the wound in a random direction
// that, when it meets a wall, a floor, water or the camera's screen, flies
// there after a delay and spreads into a stain that grows, runs down, drifts
// or fades; and the particle bursts 365 and 366 whose particles live in
// their extra effect work.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "effects/effect_draw_tools.h"
#include "effects/effect_globals.h"
#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/effect_table_routines.h"
#include "effects/particle_bursts.h"

namespace orvek {
namespace {

constexpr std::uint32_t kSplatStopAll = 0x2000000;  // gm_flg: every splat ends
constexpr std::uint32_t kSplatStopScreen = 0x20;    // gm_flg: screen splats end

// The yaw strays by up to half of spread to either side and the pitch by a quarter: 30 gives 15
// and 7.5 degrees. The distance is the length of the ray and also the farthest depth at which the
// screen can be hit.
struct Eff301Prm {
  std::uint32_t colour;
  float spread;    // degrees
  float distance;  // of the throw
};
constexpr Eff301Prm kEff301Prm[7] = {{0xffc0c0c0u, 30, 90}, {0xffc0c0c0u, 30, 90}, {0xffc0c0c0u, 30, 60},
                                     {0xffc0c0c0u, 50, 60}, {0xffc0c0c0u, 50, 30}, {0xffc0c0c0u, 50, 30},
                                     {0xffc0c0c0u, 50, 270}};
// The rows for walls, floors and water, and for the screen and upright walls.
constexpr std::int32_t kRowPairs[4][2] = {{3, 6}, {4, 7}, {5, 8}, {3, 6}};
// These rows are already fractions of the texture, unlike the pixel rows of the blood drops, and
// must not go through set_pixel_uv_frame.
constexpr EffectUvRow kTex5uv[9] = {
    {0.09375f, 0.15625f, 0.125f, 0.125f},     {0.46875f, 0.0f, 0.15625f, 0.15625f},
    {0.375f, 0.15625f, 0.15625f, 0.15625f},   {0.0f, 0.0f, 0.15625f, 0.15625f},
    {0.0f, 0.15625f, 0.09375f, 0.09375f},     {0.21875f, 0.15625f, 0.15625f, 0.15625f},
    {0.65625f, 0.84375f, 0.125f, 0.15625f},   {0.8125f, 0.59375f, 0.1875f, 0.1875f},
    {0.78125f, 0.78125f, 0.21875f, 0.21875f}};

constexpr float kRadiansToUnits = 10430.381f;

// A full turn is 65536 units, so 90 degrees becomes 16384, or 0x4000.
std::int32_t degrees_to_units(float degrees) { return static_cast<std::int32_t>(degrees * 182.04445f); }

// The colour ct3 as the unsigned word it is.
std::uint32_t splat_colour(const EffectSprite& w) { return static_cast<std::uint32_t>(w.ct3); }
void set_splat_colour(EffectSprite& w, std::uint32_t c) { w.ct3 = static_cast<std::int32_t>(c); }

// The pair of rows is kept in wk0.
std::int32_t pair_row(const EffectSprite& w, int second) { return kRowPairs[w.wk0 & 3][second]; }

bool splat_grow(EffectSprite& w, std::int32_t next, std::uint8_t& shown) {
  w.bsx *= 1.5f;
  w.bsy *= 1.5f;
  if (w.bsx > w.goal) w.mode0 = next;
  shown = 1;
  return true;
}

// Only finds the target and stores it: the point in wx to wz, the normal in vx to vz, the flight
// delay in ct1 and the surface in hit_atr. A ray that meets nothing ends the splat here.
void splat_throw(EffectSprite& w, const PlayerView& view) {
  if (w.type < 0 || w.type > 6) {
    effect_report("gkEff301: type ausserhalb Eff301Prm[7]");
    w.flg = 0;
    return;
  }
  const Eff301Prm& p = kEff301Prm[w.type];
  w.tex_id = 5;
  w.ani_ct = w.mdlver;
  w.flg = 0x200001;
  set_effect_blend(w, 8, 6);
  // Drawn in separate statements so that the order of the two random numbers is fixed.
  const float r1 = original_rand_unit();
  const float r2 = original_rand_unit();
  const Angle x = w.ax + degrees_to_units((r1 - 0.5f) * p.spread * 0.5f);
  const Angle y = w.ay + degrees_to_units((r2 - 0.5f) * p.spread);
  w.dir = y;
  const float k = p.distance;
  const NJS_VECTOR throw_vector{-angle_sin(y) * angle_cos(x) * k, angle_sin(x) * k, -angle_cos(y) * angle_cos(x) * k};
  // The low two bits of the summed angles choose the pair of texture rows. The choice stays in
  // wk0, since ct2 is set again once the kind of surface is known.
  w.wk0 = (x + y) & 3;
  const NJS_VECTOR from = effect_position(w);
  // The view's matrix looks down +z with y downwards, as the raster wants it;
  // the screen ray takes the camera's own, which looks down -z with y up.
  float camera[16];
  matrix_copy(camera, view.view_mtx);
  for (int row = 0; row < 4; ++row) camera[4 * row + 1] = -camera[4 * row + 1], camera[4 * row + 2] = -camera[4 * row + 2];
  NJS_VECTOR screen{};
  // The screen is tried before the world, and only for mdlver 0. The hit has to lie deeper than 10
  // and nearer than the throw's length; otherwise the ray goes on to the collision check.
  if (w.mdlver == 0 && view.view_ok && ray_screen_hit(camera, from, throw_vector, screen, 16, 12) &&
      screen.z > 10.0f && screen.z < k && !view.screen_fx_off) {
    const float d = screen.z;
    w.fparam = d;
    w.wx = screen.x, w.wy = screen.y, w.wz = 0;
    w.vx = 0, w.vy = 0, w.vz = -1;
    w.goal = original_rand_unit() * 2.0f + 1.0f;
    // The negative attribute is how splat_land knows a screen hit, so a screen target must keep
    // it.
    w.hit_atr = -1;
    w.ct0 = 0;
    w.ct1 = (x + y + static_cast<std::int32_t>(d * 0.05f)) & 3;
    w.ct2 = pair_row(w, 1);
    // Lowers the alpha from ff to bf, so screen stains start more transparent than those on
    // surfaces.
    set_splat_colour(w, p.colour - 0x40000000u);
    w.mode0 = 1;
    return;
  }
  const NJS_VECTOR to{from.x + throw_vector.x, from.y + throw_vector.y, from.z + throw_vector.z};
  const EffectLineHit hit = effect_collision_line(from, to, 0x4400, -1, "gkEff301: gkCollisionCheckLine2 ohne Wandsatz");
  if (!hit.hit || (hit.wall_flags & 0x10)) {
    w.flg = 0;
    return;
  }
  w.goal = original_rand_unit() * 2.0f + 1.0f;
  w.wx = hit.point.x, w.wy = hit.point.y, w.wz = hit.point.z;
  const float dx = hit.point.x - from.x, dy = hit.point.y - from.y, dz = hit.point.z - from.z;
  w.fparam = std::sqrt(dx * dx + dy * dy + dz * dz);
  w.vx = hit.normal.x, w.vy = hit.normal.y, w.vz = hit.normal.z;
  w.hit_atr = static_cast<std::int32_t>(hit.attribute);
  w.ct0 = 0;
  // One call of flight for every ten units: a distance of 57.9 is cut to 57 and gives 5 calls.
  w.ct1 = static_cast<std::int32_t>(float(static_cast<std::int32_t>(w.fparam)) * 0.1f);
  w.ct2 = pair_row(w, 0);
  set_splat_colour(w, p.colour);
  w.mode0 = 1;
}

// Lands the splat on its target: the lift off the surface and the surface's
// sequence. False while the flight lasts.
bool splat_land(EffectSprite& w) {
  if (w.ct1 > 0) {
    w.ct1 -= 1;
    return false;
  }
  // The shared counter runs from 0 to 511 and gives each landing its own lift, from 0.01 to 0.521,
  // so that overlapping stains don't lie in the same plane and flicker. After 512 landings the
  // lifts repeat.
  std::uint32_t& counter = effect_blood_pool_counter();
  const std::uint32_t n = counter;
  counter = (n + 1) & 511;
  NJS_VECTOR normal{w.vx, w.vy, w.vz};
  vector_normalize(normal);
  w.vx = normal.x, w.vy = normal.y, w.vz = normal.z;
  const float lift = float(n) * 0.001f + 0.01f;
  w.px = w.wx + normal.x * lift, w.py = w.wy + normal.y * lift, w.pz = w.wz + normal.z * lift;
  // The order matters: the screen and attribute 6 are settled before the normal is looked at, and
  // only a surface that isn't exactly upright is checked for water. The mode0 set here is run by
  // gkEff301's switch in the same call.
  if (w.hit_atr < 0) {
    w.mode0 = 24;
  } else if (w.hit_atr == 6) {
    w.mode0 = 16;
  } else if (normal.y == 0.0f) {
    w.mode0 = 8;
  } else {
    float top = 0, height = 0;
    if (effect_position_check(effect_position(w), top, height, "gkEff301: gkCheckWater ohne Wasserflaechen")) {
      w.hit_atr = 256;
      // Raises the stain by a random amount of up to half the height that the check gave back.
      w.py += original_rand_unit() * height * 0.5f;
      w.mode0 = 12;
    } else {
      w.mode0 = 4;
    }
  }
  return true;
}

// The quad is centred on px but stands on py, so a growing bsy stretches it in one direction only.
// With bsx and bsy at 1 it is 60 wide and 60 high.
void screen_corners(EffectSprite& w) {
  for (int k = 0; k < 4; ++k) {
    w.vtx[k].z = w.pz + 1.0f;
    w.vtx[k].x = (k == 0 || k == 2) ? w.px + 30.0f * w.bsx : w.px - 30.0f * w.bsx;
    w.vtx[k].y = (k < 2) ? w.py + 60.0f * w.bsy : w.py;
  }
}

void show_on_screen(EffectSprite& w, std::uint8_t& shown) {
  w.vtx_n = 4;
  w.draw2d_tex = 1;
  shown = 1;
}

}  // namespace

void gkEff301(EffectSprite& w, const PlayerView& view, std::uint8_t& shown) {
  if (view.gm_flg & kSplatStopAll) {
    w.flg = 0;
    return;
  }
  // A throw leaves mode0 at 1, for which the switch has no case, so landing is first tried on the
  // next call. During the flight shown is not set here.
  if (w.mode0 == 0) {
    splat_throw(w, view);
  } else if (w.mode0 == 1) {
    splat_land(w);
  }
  switch (w.mode0) {
    case 4:
      w.ay = w.dir;
      // A quarter turn lays the quad flat, and dir turns it to the heading of the throw.
      w.ax = -0x4000;
      // Moves the stain along by a twentieth of the distance flown, 3 units for a throw that went
      // 60. This state runs once, so the shift isn't repeated.
      for (EffectVertex& v : w.vtx) v.y += w.fparam * 0.05f;
      w.ct2 = pair_row(w, 0);
      w.mode0 = 5;
      splat_grow(w, 6, shown);
      break;
    case 5: case 17: splat_grow(w, 6, shown); break;
    case 9: splat_grow(w, 10, shown); break;
    case 13: splat_grow(w, 14, shown); break;
    case 6:
      w.bsx += 0.01f;
      w.bsy += 0.01f;
      set_splat_colour(w, splat_colour(w) - 0x2000000u);
      // Ends the stain while the alpha is still too small for another step, so the subtraction
      // can't wrap. From ff it is shown for 126 calls, down to 03, and the next one ends it.
      if (splat_colour(w) >= 0x2000000u) shown = 1;
      else w.flg = 0;
      break;
    case 8:
      // Turns the quad to face along the normal; asin needs the unit length that splat_land gave
      // it.
      w.ax = static_cast<std::int32_t>(std::asin(w.vy) * kRadiansToUnits);
      w.ay = static_cast<std::int32_t>(std::atan2(w.vx, w.vz) * kRadiansToUnits);
      // Puts the quad wholly on one side of its position instead of around it, ready for case 10,
      // which narrows it and stretches its height as it fades.
      w.vtx[0].y = w.vtx[1].y = -2.0f;
      w.vtx[2].y = w.vtx[3].y = 0.0f;
      w.ct2 = pair_row(w, 1);
      w.mode0 = 9;
      splat_grow(w, 10, shown);
      break;
    case 10:
      w.bsx -= 0.005f;
      w.bsy += 0.03f;
      set_splat_colour(w, splat_colour(w) - 0x2000000u);
      if (splat_colour(w) < 0x2000000u) w.flg = 0;
      else shown = 1;
      break;
    case 12: {
      w.flg |= 0x100000;
      set_splat_colour(w, (splat_colour(w) & 0x00ffffffu) | 0xc0000000u);
      const Angle d = w.dir + degrees_to_units((original_rand_unit() - 0.5f) * 240.0f);
      // The target point has been copied to px, py and pz by now, so wx to wz are free to hold the
      // drift: 0.03 sideways, within 120 degrees of the throw's heading, and 0.01 upwards per
      // call.
      w.wx = -angle_sin(d) * 0.03f, w.wy = 0.01f, w.wz = -angle_cos(d) * 0.03f;
      w.mode0 = 13;
      splat_grow(w, 14, shown);
      break;
    }
    case 14:
      w.bsx += 0.02f;
      w.bsy += 0.02f;
      set_splat_colour(w, splat_colour(w) - 0x1000000u);
      if (splat_colour(w) < 0x1000000u) w.flg = 0;
      else shown = 1;
      w.px += w.wx, w.py += w.wy, w.pz += w.wz;
      break;
    case 16:
      // Tilts the opposite way from case 8 for the same normal, then shares the growing and fading
      // states of the floor.
      w.ax = static_cast<std::int32_t>(std::asin(w.vy) * -kRadiansToUnits);
      w.ay = static_cast<std::int32_t>(std::atan2(w.vx, w.vz) * kRadiansToUnits);
      w.ct2 = pair_row(w, 0);
      w.mode0 = 17;
      splat_grow(w, 6, shown);
      break;
    case 24:
      w.bsx *= 1.5f;
      w.bsy *= 1.5f;
      screen_corners(w);
      if (w.bsx > w.goal) w.mode0 = 25;
      // The screen stop flag is looked at only in states 24 and 25, so a splat still in flight
      // towards the screen ends when it lands.
      if (view.gm_flg & kSplatStopScreen) w.flg = 0;
      else show_on_screen(w, shown);
      break;
    case 25:
      set_splat_colour(w, splat_colour(w) - 0x2000000u);
      w.bsy += 0.03f;
      w.bsx -= 0.01f;
      screen_corners(w);
      if ((view.gm_flg & kSplatStopScreen) || splat_colour(w) <= 0x2000000u) w.flg = 0;
      else show_on_screen(w, shown);
      break;
    default: break;
  }
  if (w.ct2 < 0 || w.ct2 > 8) {
    effect_report("gkEff301: ct2 ausserhalb Tex5uv[9]");
    w.flg = 0;
    return;
  }
  const EffectUvRow& row = kTex5uv[w.ct2];
  // The row's size is added to the grown size, not multiplied, so a wider row gives a slightly
  // larger stain.
  w.sx = row.w + w.bsx;
  w.sy = row.h + w.bsy;
  // Corner 0 takes the far edge in both directions, the reverse of the blood drops' frames, where
  // it takes the near one.
  w.vtx[0].u = row.u + row.w, w.vtx[0].v = row.v + row.h;
  w.vtx[1].u = row.u, w.vtx[1].v = row.v + row.h;
  w.vtx[2].u = row.u + row.w, w.vtx[2].v = row.v;
  w.vtx[3].u = row.u, w.vtx[3].v = row.v;
  for (EffectVertex& v : w.vtx) v.colour = splat_colour(w);
  if (w.flg == 0) shown = 0;
}

void gkEff_Sub365(EffectSprite& w, const PlayerView& view, std::uint8_t& shown) {
  if (!w.exp0_work) {
    effect_report("gkEff_Sub365: op->exp0 ohne EFFSUB365_WORK (gkEff_SetPtcl1)");
    w.flg = 0;
    return;
  }
  // The particle data is laid over the extra work from its fifth byte on, so the code that fills
  // the work has to use the same offset and layout.
  auto& burst = *reinterpret_cast<EffectSub365Work*>(w.exp0_work->data() + 4);
  if (w.mode0 == 0) {
    w.vtx[0].colour = 0xff404040u;
    w.sx = w.sy = 1.0f;
    w.ct0 = 3;
    w.ct1 = w.ct2 = 0;
    w.mode2 = 0;
    w.mode0 = 1;
  }
  if (w.mode0 == 1) {
    // Counts the start delay down; the call that ends it also makes the first move.
    w.ct3 -= 1;
    if (w.ct3 >= 0) return;
    w.ct0 = 0;
    w.mode2 = 1;
    w.mode0 = 2;
  }
  // The count comes from the work, so it is clamped before it is used as a loop bound over the
  // particle arrays.
  const std::size_t count = static_cast<std::size_t>(std::clamp(burst.count, 0, 40));
  if (w.mode0 == 2) {
    for (std::size_t i = 0; i < count; ++i) {
      burst.position[i].x += burst.velocity[i].x;
      // The pull grows with ct0 while the stored velocity stays as it is: after nine steps a
      // particle is 36 * 0.02 = 0.72 below its straight path.
      burst.position[i].y += burst.velocity[i].y - float(w.ct0) * 0.02f;
      burst.position[i].z += burst.velocity[i].z;
    }
    w.ct0 += 1;
    if (w.ct0 >= 9) {
      // The fade starts on the ninth step. From ff the alpha reaches 0f on the 23rd, which ends
      // the burst before the subtraction can wrap.
      w.vtx[0].colour -= 0x10000000u;
      if (w.vtx[0].colour < 0x10000000u) {
        w.flg = 0;
        // The burst reference points into this work, so nothing may use it after the release;
        // hence the immediate return.
        release_extra_effect_work(w);
        return;
      }
    }
  }
  if (!w.mode2 || !w.flg) return;
  w.special_draw = 1;
  w.next_blend_src = 8;
  w.next_blend_dst = 6;
  // Nothing else draws the burst's particle work: each particle is a small
  // camera-facing quad of the work's colour at its place.
  if (!(view.world_flg & 0x10)) return;
  for (std::size_t i = 0; i < count; ++i) {
    // A particle without a size of its own falls back on the work's, which was set to 1 at the
    // start.
    const float s = burst.size[i] > 0 ? burst.size[i] : w.sx;
    CustomEffectPart part;
    part.pos[0] = burst.position[i].x, part.pos[1] = burst.position[i].y, part.pos[2] = burst.position[i].z;
    const float corner[4][2] = {{-s, -s}, {s, -s}, {-s, s}, {s, s}};
    for (int k = 0; k < 4; ++k) {
      part.vtx[k].x = corner[k][0], part.vtx[k].y = corner[k][1];
      part.vtx[k].u = float(k & 1), part.vtx[k].v = float(k >> 1);
      part.vtx[k].colour = w.vtx[0].colour;
    }
    part.category = 4;
    part.frame = 0;
    part.blend_src = 8, part.blend_dst = 6;
    part.vtx_n = 4;
    part.textured = 1;
    part.fogged = 1;
    append_effect_part(w.parts, part);
  }
  shown = 1;
}

void gkEff_Sub366(EffectSprite& w, const PlayerView& view, std::uint8_t& shown) {
  if (!w.exp0_work) {
    effect_report("gkEff_Sub366: op->exp0 ohne EFFSUB366_WORK (gkEff_SetPtcl2)");
    w.flg = 0;
    return;
  }
  auto& burst = *reinterpret_cast<EffectSub366Work*>(w.exp0_work->data() + 4);
  if (w.mode0 == 0) {
    if (w.type != 0) {
      // The first colour is for the particle's present place and the second for its previous one,
      // so each streak runs from one to the other.
      w.vtx[0].colour = 0xff600000u;
      w.vtx[1].colour = 0xff100000u;
      set_effect_blend(w, 8, 3);
    } else {
      w.vtx[0].colour = w.vtx[1].colour = 0xffffff40u;
      set_effect_blend(w, 8, 10);
    }
    w.sx = w.sy = 1.0f;
    w.ct0 = 3;
    w.ct1 = w.ct2 = 0;
    w.mode2 = 0;
    w.mode0 = 1;
  }
  if (w.mode0 == 1) {
    w.ct3 -= 1;
    if (w.ct3 >= 0) return;
    w.ct0 = 0;
    w.mode2 = 1;
    w.mode0 = 2;
  }
  const std::size_t count = static_cast<std::size_t>(std::clamp(burst.count, 0, 16));
  if (w.mode0 == 2) {
    w.ct0 += 1;
    w.ct1 += 1;
    for (std::size_t i = 0; i < count; ++i) {
      NJS_VECTOR& p = burst.position[i];
      NJS_VECTOR& v = burst.velocity[i];
      burst.fall[i] -= 0.2f;
      // Saved before the move, because the streak is drawn back to this point.
      burst.previous[i] = p;
      p.x += v.x;
      p.y += burst.fall[i] + v.y;
      p.z += v.z;
      // Height 0 acts as the floor: the particle is set on it, its gathered fall is cleared, and
      // it loses a tenth of its velocity at each contact.
      if (p.y < 0) {
        p.y = 0;
        burst.fall[i] = 0;
        v.x *= 0.9f, v.y *= 0.9f, v.z *= 0.9f;
      }
    }
    if (w.type == 0 && w.ct1 < 5) {
      // For four steps this lowers only the green byte, from ff to df at the head and to 7f at the
      // tail, so no borrow reaches red or alpha.
      w.vtx[0].colour -= 0x800u;
      w.vtx[1].colour -= 0x2000u;
    }
    if (w.ct1 > 4) {
      w.vtx[0].colour -= 0x20000000u;
      w.vtx[1].colour -= 0x20000000u;
    }
    // The alpha is down to 1f after the eleventh step. The twelfth subtraction wraps, but this
    // test ends the burst in the same call, before anything is drawn with it.
    if (w.ct1 > 11) {
      w.flg = 0;
      release_extra_effect_work(w);
      return;
    }
  }
  if (!w.mode2 || !w.flg) return;
  w.special_draw = 1;
  w.next_blend_src = 8;
  w.next_blend_dst = 6;
  if (!(view.world_flg & 0x10)) return;
  for (std::size_t i = 0; i < count; ++i) {
    CustomEffectPart part;
    const NJS_VECTOR& p = burst.position[i];
    const NJS_VECTOR& q = burst.previous[i];
    part.vtx[0] = {p.x, p.y, p.z, 0, 0, w.vtx[0].colour};
    // The small fixed offset gives the streak its width; without it the triangle would collapse
    // into a line.
    part.vtx[1] = {p.x + 0.2f, p.y + 0.3f, p.z + 0.2f, 0, 0, w.vtx[0].colour};
    part.vtx[2] = {q.x, q.y, q.z, 0, 0, w.vtx[1].colour};
    part.vtx[3] = {q.x, q.y, q.z, 0, 0, w.vtx[1].colour};
    part.category = 0;
    part.frame = 0;
    part.blend_src = w.blend_src, part.blend_dst = w.blend_dst;
    part.vtx_n = 3;
    part.world_space = 1;
    part.vtx_color = 1;
    append_effect_part(w.parts, part);
  }
  shown = 1;
}

}  // namespace orvek
