// Effect 0, the shell casing a gun throws out: ejected, it flies, bounces
// off walls and floors with a click each time, slides, rolls down a ramp and
// comes to rest; and effect 7, the dropped clip that falls, bounces once and
// sinks out of sight.
#include <cmath>
#include <stdexcept>

#include "assets/angles.h"
#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/effect_request.h"
#include "effects/native_effect_routines.h"

namespace orvek {
namespace {

// Both routines advance one object a frame, with mode0 as its state and flg = 0 as its end. The
// casing moves first, then is tested for water and last for contact, because the contact test
// works on the new position and may choose the next mode. Horizontal travel is a heading with
// speed vz, while vy is the height change per frame. Entering water sets a bit in flg2 that slows
// later falling and keeps the splash to one. The clip needs no wall test: it measures its resting
// height once and falls to it.
constexpr std::uint32_t kCasingInWater = 0x100000;     // flg2
constexpr std::uint32_t kCasingWaterRoom = 0x40;       // st_flg
constexpr std::uint32_t kCasingSound = 262;
constexpr std::uint32_t kClipSound = 259;
constexpr std::int32_t kSplashEffect = 15;

// Flight turns into a slide on flat ground or into kSlope on a ramp once the bounce is weak. A
// slide returns to flight when it loses contact, and a casing that has left a ramp slows down to
// kRest, which removes it on the next call.
enum CasingMode : std::int32_t { kEject = 0, kFlight = 1, kSlide = 2, kSlope = 3, kLeaveSlope = 4, kRest = 5 };

void casing_queue_splash(std::int32_t type, const NJS_VECTOR& at, float sx, float sy, float sz) {
  EF r;
  init_ef(r);
  r.id = kSplashEffect;
  r.type = type;
  r.px = at.x, r.py = at.y, r.pz = at.z;
  r.sx = sx, r.sy = sy, r.sz = sz;
  queue_effect_request(r);
}

// Heading 0 moves towards negative z and 0x4000 towards negative x; height is left to the caller.
void casing_move_along(EffectSprite& w, std::int32_t heading, float speed) {
  w.px -= angle_sin(heading) * speed;
  w.pz -= angle_cos(heading) * speed;
}

// Step 2: the ejection's speeds and heading.
void casing_eject(EffectSprite& w) {
  w.flg &= ~kEffectLinked;
  w.tex_id = 5;
  w.ani_ct = 0;
  float e = 0, d = 0, c = 0;
  // A nonzero mdlver overrides the type: e is the width of the random spread in degrees, d its
  // middle and c the forward speed.
  if (w.mdlver != 0) {
    w.vy = original_rand_unit() * 0.1f;
    e = 12, d = 105;
    c = original_rand_unit() * 0.1f + 0.3f;
  } else {
    switch (w.type) {
      case 0: w.vy = original_rand_unit() * 0.2f, e = 16, d = 110, c = original_rand_unit() * 0.1f + 0.65f; break;
      case 1: w.vy = 0, e = 16, d = 110, c = original_rand_unit() * 0.1f + 0.3f; break;
      case 2: w.vy = original_rand_unit() * 0.1f, e = 16, d = 100, c = original_rand_unit() * 0.1f + 0.7f; break;
      case 3: w.vy = original_rand_unit() * 0.1f + 0.2f, e = 16, d = 90, c = original_rand_unit() * 0.1f + 1.0f; break;
      // Type 10 drops instead of being thrown: it is scattered a little around its start, has no
      // forward speed and already falls. It returns early so that its heading isn't turned; the
      // first contact picks a random one.
      case 10: {
        const float dx = original_rand_unit() * 0.2f - 0.1f;
        const float dy = -original_rand_unit() * 0.2f;
        const float dz = original_rand_unit() * 0.2f - 0.1f;
        w.px += dx, w.py += dy, w.pz += dz;
        w.vz = 0;
        w.ax = 0x4000;
        w.dir = w.ay;
        w.vy = -(original_rand_unit() * 0.2f + 0.1f);
        w.ct0 = w.ct1 = 0;
        w.mode0 = kFlight;
        return;
      }
      // An unlisted type keeps the speeds and heading it arrived with.
      default:
        w.ct0 = w.ct1 = 0;
        w.mode0 = kFlight;
        return;
    }
  }
  w.vz = c;
  // With a random value from 0 to 1, type 0 turns 102 to 118 degrees from ay: 110 plus or minus
  // half of 16. The mask keeps the heading within one turn.
  w.dir = (w.ay - effect_degrees(original_rand_unit() * e - e / 2 + d)) & 0xffff;
  w.ct0 = w.ct1 = 0;
  w.mode0 = kFlight;
}

// Step 8: a casing that falls into water slows down and splashes.
void casing_water(EffectSprite& w, const PlayerView& view) {
  if (!(view.st_flg & kCasingWaterRoom) || (w.flg2 & kCasingInWater)) return;
  float h = 0;
  if (!effect_water_surface(effect_position(w), h)) return;
  w.flg2 |= kCasingInWater;
  w.vz *= 0.25f;
  w.vy *= 0.25f;
  // The splash sits at the water's height h, not at the casing, which may already be below the
  // surface.
  casing_queue_splash(2, {w.px, h, w.pz}, 0.25f, 0.25f, 0.25f);
}

// Steps 9 to 11: walls and floors turn the casing; each of its first two
// contacts clicks.
void casing_contact(EffectSprite& w) {
  NJS_VECTOR at = effect_position(w);
  const float old_y = at.y;
  std::uint32_t shape = 0;
  if (!effect_wall_reflect(at, w.flg, 0.1f, 0.1f, w.dir, "gkEff000", &shape)) {
    // A sliding casing without contact has run over an edge and falls again. With no speed left it
    // stays in the slide, whose next step removes it.
    if (w.mode0 == kSlide && w.vz > 0) w.mode0 = kFlight;
    return;
  }
  set_effect_position(w, at);
  // A changed height together with a downward speed marks a floor; a contact that leaves the
  // height alone is a wall and skips the bounce.
  if (at.y != old_y && w.vy < 0) {
    if (w.flg2 & kCasingInWater) {
      // On the bottom of the water there is no bounce or click: zero speed makes the next slide
      // step end the casing.
      w.vz = 0;
      w.mode0 = kSlide;
      return;
    }
    w.py += 0.1f;
    const bool ramp = shape == kWallRamp;
    const float old_vz = w.vz;
    w.vz *= ramp ? 0.1f : 0.5f;
    // On the flat, vy = -0.5 comes back as 0.175 and bounces again, while -0.2 comes back as 0.07,
    // below the 0.1 limit, and starts the slide. A ramp turns half the forward speed into lift, so
    // old_vz must be saved before vz is cut.
    w.vy = ramp ? old_vz * 0.5f : -w.vy * 0.35f;
    if (std::fabs(w.vy) < 0.1f) {
      w.ax = 0;
      w.vy = 0;
      if (ramp) {
        w.mode0 = kSlope;
        w.vz = 0;
      } else {
        w.mode0 = kSlide;
      }
    }
  }
  if (w.ct0 == 0 && w.type == 10) {
    w.vz = original_rand_unit() * 0.1f + 0.1f;
    w.dir = effect_degrees(original_rand_unit() * 360.0f);
  }
  // ct0 counts contacts, those of a slide included. The first two click, later ones are silent,
  // and a type 1 casing ends at its third.
  if (w.ct0 > 1) {
    if (w.type == 1) w.flg = 0;
    return;
  }
  w.ct0 += 1;
  effect_outbox().weapon_sounds.push_back({w.px, w.py, w.pz, kCasingSound});
}

// Step 5: true when the casing rolls on a ramp this frame.
bool casing_slope(EffectSprite& w) {
  // The ground query must come first: shape and direction are then asked for without a position,
  // so they belong to the wall this query selected.
  const float g = effect_ground_position(effect_position(w), "gkEff000");
  std::uint32_t shape = 0, direction = 0;
  if (!effect_ground_selected_wall(shape, direction) || shape != kWallRamp) return false;
  static constexpr std::int32_t kDownhill[4] = {0, 0x4000, 0xc000, 0x8000};
  if (direction < 4) w.dir = kDownhill[direction];
  // The casing turns half of the remaining way each frame, for example 0x4000, then 0x2000, then
  // 0x1000 left. It rolls a quarter turn away from ay, across its own axis.
  w.ay += (w.dir - w.ay) >> 1;
  casing_move_along(w, w.ay + 0x4000, w.vz);
  if (w.vz < 0.5f) w.vz += 0.01f;
  w.py += w.vy;
  if (w.vy > -1.0f) w.vy -= 0.04f;
  // vy keeps growing downwards while the ramp carries the casing; this clamp holds it 0.1 above
  // the ground.
  if (g + 0.1f > w.py) w.py = g + 0.1f;
  return true;
}

}  // namespace

// Gravity alone, without moving anything: callers add vy to the height themselves. The limit is
// tested before the step, so vy can end slightly past -1.0, or past -0.25 in water, where vz also
// drains to 0.
void effect_fall_step(EffectSprite& w) {
  if (w.flg2 & kCasingInWater) {
    w.vz -= 0.005f;
    if (w.vz < 0) w.vz = 0;
    if (w.vy > -0.25f) w.vy -= 0.01f;
  } else if (w.vy > -1.0f) {
    w.vy -= 0.04f;
  }
}

void gkEff000(EffectSprite& w, const PlayerView& view) {
  w.disp = 0;
  if (w.flr_no == view.pl_word7 || w.py < -100.0f) {
    w.flg = 0;
    return;
  }
  if (!effect_wall_set_bound()) throw std::runtime_error("gkEff000 without the room's gkCheckWallType provider");
  if (!effect_ground_bound()) throw std::runtime_error("gkEff000 without the room's gkGetGroundPosition provider");
  w.disp = 1;
  // No else here: a casing just ejected makes its first flight step in the same call.
  if (w.mode0 == kEject) casing_eject(w);
  switch (w.mode0) {
    case kFlight:
      casing_move_along(w, w.dir, w.vz);
      w.py += w.vy;
      // The tumbling follows the forward speed, so it dies down with it: vz = 0.7 turns 28 degrees
      // about one axis and 14 about the other.
      w.ay -= effect_degrees(w.vz * 40.0f);
      w.ax -= effect_degrees(w.vz * 20.0f);
      effect_fall_step(w);
      break;
    case kSlide:
      if (w.vz <= 0) {
        w.disp = 0;
        w.flg = 0;
        return;
      }
      w.ay -= effect_degrees(w.vz * 10.0f);
      casing_move_along(w, w.dir, w.vz);
      w.vz -= 0.01f;
      break;
    case kSlope:
      // Rolling returns before the water and contact steps. Once the ramp is gone, the same call
      // goes on with the next mode, so no frame is lost.
      if (casing_slope(w)) return;
      w.mode0 = kLeaveSlope;
      [[fallthrough]];
    case kLeaveSlope:
      casing_move_along(w, w.ay + 0x4000, w.vz);
      // The probe looks 0.1 below the casing: with support it brakes by 0.01 a frame, without it
      // the casing falls.
      if (effect_wall_hit({w.px, w.py - 0.1f, w.pz}, 1024, 0.1f, 0.1f, "gkEff000")) {
        w.vz -= 0.01f;
        if (w.vz < 0) {
          w.vz = 0;
          w.mode0 = kRest;
        }
      } else {
        w.py += w.vy;
        effect_fall_step(w);
      }
      break;
    case kRest:
      w.disp = 0;
      w.flg = 0;
      return;
    default:
      return;
  }
  casing_water(w, view);
  casing_contact(w);
}

void gkEff007(EffectSprite& w, const PlayerView& view) {
  w.disp = 0;
  if (!effect_ground_bound()) throw std::runtime_error("gkEff007 without the room's gkGetGroundPosition provider");
  if (w.mode0 == 0) {
    w.tex_id = 7;
    w.ani_ct = 0;
    w.flg &= ~kEffectLinked;
    w.vy = -0.3f;
    w.ct0 = 0;
    // The resting height is taken once, 0.6 above the ground under the start point. The setup then
    // runs on into the first falling step below.
    w.bpy = effect_ground_position(effect_position(w), "gkEff007") + 0.6f;
    if (w.mdlver != 0) effect_weapon_object_flag();
    w.mode0 = 1;
  } else if (w.mode0 == 2) {
    w.py += w.vy;
    if (w.vy > -1.0f) w.vy -= 0.05f;
    if (w.ax < 0x4000) w.ax += 1024;
    // By now bpy is 0.5 lower than at the bounce, so the clip tips over and sinks to 0.1 above the
    // ground before it ends, undrawn on that last call.
    if (w.py < w.bpy) {
      w.py = w.bpy;
      w.vy = 0;
      w.flg = 0;
      return;
    }
    w.disp = 1;
    return;
  } else if (w.mode0 > 2) {
    w.disp = 1;
    return;
  }
  if (w.mode0 != 1) return;
  if ((view.st_flg & kCasingWaterRoom) && !(w.flg2 & kCasingInWater)) {
    float h = 0;
    if (effect_water_surface(effect_position(w), h)) {
      w.flg2 |= kCasingInWater;
      w.vy *= 0.25f;
      casing_queue_splash(1, {w.px, w.py + 1.0f, w.pz}, 0.8f, 1.5f, 0.8f);
    }
  }
  // Read after the water test, so the frame of entry already uses the slower fall.
  const bool in_water = (w.flg2 & kCasingInWater) != 0;
  w.py += w.vy;
  if (in_water) {
    if (w.vy > -0.3f) w.vy -= 0.01f;
  } else if (w.vy > -1.0f) {
    w.vy -= 0.05f;
  }
  if (w.py < w.bpy) {
    if (in_water) {
      w.vy = 0;
    } else {
      // The bounce keeps 30 percent, with this frame's gravity already in vy: -0.5 becomes 0.15.
      // In water the clip neither bounces nor sounds.
      w.vy = -w.vy * 0.3f;
      effect_player_weapon_se(effect_position(w), kClipSound, 0);
    }
    w.py = w.bpy;
    w.mode0 = 2;
    w.bpy -= 0.5f;
  }
  w.disp = 1;
}

}  // namespace orvek
