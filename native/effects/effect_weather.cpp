// Wind, lightning, rain, rain splashes and snow.
#include "effects/effect_weather.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "effects/effect_draw_tools.h"
#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/effect_request.h"
#include "effects/effect_table_routines.h"
#include "effects/effect_wind.h"
#include "render/chunk_blend.h"

namespace orvek {
namespace {

constexpr std::uint32_t kWeatherEffectsDraw = 0x10;  // world_flg: effects may add draw records
constexpr std::uint32_t kWeatherAnimate = 0x8;       // draw_st: the animation steps in this run
constexpr std::uint32_t kRainStop = 0x1000000;       // flg2: the room asks the rain to stop
constexpr std::int32_t kSnowDefaultFlakes = 850;
// An ax of 32760 stands for 850 flakes, and smaller values scale down from there.
constexpr std::int32_t kSnowFullAx = 32760;
constexpr std::int32_t kSnowFadeSteps = 150;

// The records are reached through a plain cast with no bounds check, so their fit in the extra
// work is proved here; a larger streak or splash count has to pass it.
static_assert(4 + sizeof(RainStreak) * kRainStreaks <= kExtraEffectWorkBytes);
static_assert(4 + sizeof(RainSplash) * kRainSplashes <= kExtraEffectWorkBytes);

// A place around the view: r x 80 - 40 + (view_dir x reach + focus) on x and z.
float around_view(const PlayerView& view, int axis, float reach) {
  // Example: focus 100, view_dir 1, reach 30 and a draw of 0.25 give 130 - 20 = 110.
  return original_rand_unit() * 80.0f - 40.0f + (view.view_dir[axis] * reach + view.focus[axis]);
}

// ax x 850 / 32760 toward zero; a negative count or one beyond the record's
// flakes becomes all of them.
std::int32_t snow_count_for(std::int32_t ax, std::int32_t total) {
  // The product is taken in 64 bits because a large ax times 850 would overflow 32. With a total
  // of 850, ax 16380 gives 425, while ax 40000 gives 1037 and is cut to 850.
  const std::int64_t c = static_cast<std::int64_t>(ax) * kSnowDefaultFlakes / kSnowFullAx;
  return c < 0 || c > total ? total : static_cast<std::int32_t>(c);
}

float snow_frac(float v) { return v - std::floor(v); }

// Wraps v into [lo, hi] as the flakes do: what leaves one side comes in on the other.
float snow_wrap(float v, float lo, float hi, float size) {
  // The overshoot is reduced modulo size, so a flake left several box lengths behind still lands
  // inside. In a box from 0 to 65, both -1 and -66 become 64. This needs size to equal hi - lo and
  // not be zero.
  if (v < lo) return hi - snow_frac((lo - v) / size) * size;
  if (v > hi) return lo + snow_frac((v - hi) / size) * size;
  return v;
}

// Has to run after a change of centre or size, since the flake step wraps against box and would
// otherwise use the old place.
void snow_recompute_box(EffectSnow& s) {
  for (int a = 0; a < 3; ++a) {
    s.box[a * 2] = s.centre[a] - s.size[a] / 2.0f;
    s.box[a * 2 + 1] = s.centre[a] + s.size[a] / 2.0f;
  }
}

}  // namespace

// ---- The snow record ----

EffectSnow::~EffectSnow() { release_slots(); }

// May run twice on one record: a failed make_effect_snow calls it and the destructor follows. The
// -1 left in each slot field keeps a slot from being released a second time.
void EffectSnow::release_slots() {
  for (std::int32_t g = 0; g < kSnowGroups; ++g) {
    if (groups[g].slot >= 0) release_effect_slot(groups[g].slot);
    groups[g].slot = -1;
  }
  if (spare_slot >= 0) release_effect_slot(spare_slot);
  if (own_slot >= 0) release_effect_slot(own_slot);
  spare_slot = own_slot = -1;
  kind = 0;
}

// Takes one slot for the record, one per started group of 100 and one spare. 850 flakes make eight
// full groups and one of 50, so 11 slots in total.
std::shared_ptr<EffectSnow> make_effect_snow(std::int32_t count) {
  const std::int32_t own = effect_alloc_extra_slot();
  if (own < 0) return {};
  if (count <= 0) {
    release_effect_slot(own);
    return {};
  }
  auto s = std::make_shared<EffectSnow>();
  s->own_slot = own;
  s->total = std::min(count, kSnowMaxFlakes);
  for (std::int32_t left = s->total; left > 0; left -= kSnowGroupFlakes) {
    SnowGroup& g = s->groups[s->group_n];
    g.slot = effect_alloc_extra_slot();
    if (g.slot < 0) {
      s->release_slots();
      return {};
    }
    g.count = std::min(left, kSnowGroupFlakes);
    // Counted once the group has its slot, so group_n covers just groups that are ready for use.
    ++s->group_n;
  }
  s->spare_slot = effect_alloc_extra_slot();
  if (s->spare_slot < 0) {
    s->release_slots();
    return {};
  }
  // One table of 100 drifts serves the whole record: flake j of each group moves by drift[j]. For
  // draws from 0 to 1 the sideways part stays within 0.05 and the vertical part is downward, at
  // most 0.1.
  for (SnowPoint& d : s->drift) {
    d.x = original_rand_unit() * 0.1f - 0.05f;
    d.y = -(original_rand_unit() * 0.1f);
    d.z = original_rand_unit() * 0.1f - 0.05f;
  }
  // Equal counts mean that no fade is running.
  s->from_count = s->shown_count = s->target_count = s->total;
  return s;
}

void set_effect_snow_box(EffectSnow& s, float x, float y, float z, float size_x, float size_y, float size_z) {
  s.centre[0] = x, s.centre[1] = y, s.centre[2] = z;
  s.size[0] = size_x, s.size[1] = size_y, s.size[2] = size_z;
  snow_recompute_box(s);
}

// Changes corner positions alone; texture coordinates and colours stay. The corner order has to
// match the one in which the record's quad lists its texture coordinates.
void set_effect_snow_flake(EffectSnow& s, float width, float height) {
  const float a = width / 2.0f, b = height / 2.0f;
  const float xs[4] = {-a, a, -a, a}, ys[4] = {-b, -b, b, b};
  for (int k = 0; k < 4; ++k) s.quad[k].x = xs[k], s.quad[k].y = ys[k], s.quad[k].z = 0;
}

// Moves the shown count one step towards its target, then moves that many flakes, taken from the
// first group onward. Flakes past the count stand still and are wrapped into the current box when
// they are shown again.
void ExecEff5SnowRect(EffectSnow& s) {
  if (s.target_count != s.shown_count) {
    ++s.timer;
    // The end is found by equality, so a new fade has to start with timer below lSnowTimerMax.
    // Reaching it sets the target exactly, whatever the division dropped before.
    if (s.timer == s.lSnowTimerMax) {
      s.shown_count = s.target_count;
    } else {
      if (s.lSnowTimerMax == 0) throw std::runtime_error("ExecEff5SnowRect divides by lSnowTimerMax 0");
      // Integer steps: from 850 to 425 in 150 frames, timer 1 gives 850 - 2 = 848 and timer 75
      // gives 850 - 212 = 638.
      s.shown_count = s.from_count + s.timer * (s.target_count - s.from_count) / s.lSnowTimerMax;
    }
  }
  const EffectWind& wind = effect_wind_state();
  const float dx = -wind.strength * angle_sin(wind.direction) / 10.0f;
  const float dz = -wind.strength * angle_cos(wind.direction) / 10.0f;
  std::int32_t n = s.shown_count;
  for (std::int32_t g = 0; g < s.group_n && n > 0; ++g) {
    SnowGroup& group = s.groups[g];
    const std::int32_t used = std::min(group.count, n);
    for (std::int32_t j = 0; j < used; ++j) {
      SnowPoint& p = group.points[j];
      const SnowPoint& d = s.drift[j];
      p.x = snow_wrap(p.x + (dx + d.x), s.box[0], s.box[1], s.size[0]);
      // The fixed 0.33 and the flake's own drift add up to a fall of 0.33 to 0.43 a frame.
      p.y = snow_wrap(p.y + (d.y - 0.33f), s.box[2], s.box[3], s.size[1]);
      p.z = snow_wrap(p.z + (dz + d.z), s.box[4], s.box[5], s.size[2]);
    }
    n -= used;
  }
  if (n > 0) throw std::runtime_error("ExecEff5SnowRect count beyond its point groups");
}

void DrawEff5SnowRect(EffectSprite& op, EffectSnow& s) {
  const EffectWind& wind = effect_wind_state();
  // The direction shared by the parts: the same wind as in the step, and 0.38 as the middle of the
  // flakes' fall speeds.
  const float fall[3] = {-wind.strength * angle_sin(wind.direction) / 10.0f, -0.38f,
                         -wind.strength * angle_cos(wind.direction) / 10.0f};
  // sz is the divisor of the spin below, so it is raised to 1 first; the new value stays in the
  // work.
  if (op.type == 2 && op.sz < 1.0f) op.sz = 1.0f;
  std::int32_t n = s.shown_count;
  // What remains after subtracting the groups' room is the excess. It is checked before a part is
  // added, so a throw leaves op.parts as it was.
  std::int32_t need = n;
  for (std::int32_t g = 0; g < s.group_n; ++g) need -= s.groups[g].count;
  if (n > 0 && need > 0) throw std::runtime_error("DrawEff5SnowRect count beyond its point groups");
  op.parts.reserve(op.parts.size() + static_cast<std::size_t>(std::max(n, 0)));
  for (std::int32_t g = 0; g < s.group_n && n > 0; ++g) {
    const SnowGroup& group = s.groups[g];
    const std::int32_t used = std::min(group.count, n);
    for (std::int32_t j = 0; j < used; ++j) {
      const SnowPoint& p = group.points[j];
      CustomEffectPart& part = op.parts.emplace_back();
      part.pos[0] = p.x, part.pos[1] = p.y, part.pos[2] = p.z;
      std::memcpy(part.vtx, s.quad, sizeof part.vtx);
      part.category = s.category;
      part.frame = s.frame;
      part.blend_src = part.blend_dst = 0;
      part.inherit_blend = 1;
      part.vtx_n = 4;
      part.textured = part.point_filter = part.fogged = 1;
      part.face_dir = 1;
      part.dir[0] = fall[0], part.dir[1] = fall[1], part.dir[2] = fall[2];
      // Quarter turns chosen by position: a sum of 25 with sz 10 gives 2, a half turn. The flake
      // therefore flips as it travels. A negative sum gives a negative remainder and turns the
      // other way.
      if (op.type == 2) part.spin = (effect_truncate((p.x + p.y + p.z) / op.sz) % 4) * 0x4000;
    }
    n -= used;
  }
}

// ---- Rain ----

RainStreak* rain_streaks(EffectSprite& op) {
  // Needs the extra work that gkEff100 takes in its first stage.
  return reinterpret_cast<RainStreak*>(extra_effect_payload(op, "gkEff100"));
}

RainSplash* rain_splashes(EffectSprite& op) {
  return reinterpret_cast<RainSplash*>(extra_effect_payload(op, "gkEff107"));
}

// Moves the streaks as well as drawing them, so rain stands still in a run without the draw flag.
void rain_geometry(EffectSprite& op, const PlayerView& view) {
  if (!(view.world_flg & kWeatherEffectsDraw)) return;
  RainStreak* streaks = rain_streaks(op);
  const EffectWind& wind = effect_wind_state();
  const std::uint64_t alpha = gs_alpha_for_pair(8, 10);
  op.lines.reserve(op.lines.size() + kRainStreaks);
  for (std::int32_t k = 0; k < kRainStreaks; ++k) {
    RainStreak& s = streaks[k];
    if (view.draw_st & kWeatherAnimate) {
      // The tilt follows the wind at once, but the heading is taken over only when a streak
      // restarts, so a drop in flight keeps its course while the wind turns.
      s.tilt = static_cast<std::int16_t>(effect_degrees(wind.strength * 25.0f));
      s.x -= angle_sin(s.heading) * wind.strength;
      s.z -= angle_cos(s.heading) * wind.strength;
      s.y -= 5.0f;
      // From 80 at 5 a frame a streak restarts on its 17th step. The new place is taken around the
      // present view, which makes the rain follow the player.
      if (s.y < 0.0f) {
        s.heading = static_cast<std::int16_t>(wind.direction);
        s.x = around_view(view, 0, 30.0f);
        s.y = 80.0f;
        s.z = around_view(view, 2, 30.0f);
      }
    }
    float m[16];
    matrix_unit(m);
    matrix_translate(m, s.x, s.y, s.z);
    matrix_rotate_zyx(m, s.tilt, s.heading, 0);
    NJS_VECTOR top, bottom;
    // The streak is 14 units long with its stored position in the middle.
    njCalcPoint(m, {0.0f, 7.0f, 0.0f}, top);
    njCalcPoint(m, {0.0f, -7.0f, 0.0f}, bottom);
    SceneLine& line = op.lines.emplace_back();
    line.x0 = top.x, line.y0 = top.y, line.z0 = top.z;
    line.x1 = bottom.x, line.y1 = bottom.y, line.z1 = bottom.z;
    line.start_color = 0x10101010;
    line.end_color = 0x40303030;
    line.gs_alpha = alpha;
    line.resolve_blend = 0;
    line.mirror = 0;
  }
}

void rain_splash_geometry(EffectSprite& op, const PlayerView& view) {
  RainSplash* splashes = rain_splashes(op);
  for (std::int32_t k = 0; k < kRainSplashes; ++k) {
    RainSplash& s = splashes[k];
    EffectVertex quad[4] = {{-0.7f, -1.4f, 0, 0, 0, 0x80808080},
                            {0.7f, -1.4f, 0, 0, 0, 0x80808080},
                            {-0.7f, 0, 0, 0, 0, 0x80808080},
                            {0.7f, 0, 0, 0, 0, 0x80808080}};
    // The frames lie side by side in the texture: frame 3 spans u 0.328125 to 0.4375.
    if (s.frame >= 0 && s.frame <= 4) {
      const float u = 0.109375f * static_cast<float>(s.frame), w = 0.109375f, h = 0.09375f;
      quad[0].u = u, quad[0].v = 0;
      quad[1].u = u + w, quad[1].v = 0;
      quad[2].u = u, quad[2].v = h;
      quad[3].u = u + w, quad[3].v = h;
    }
    // Steps after the texture coordinates are set, so an animated run draws the frame it found,
    // and a splash found at frame 4 is dropped. Inactive splashes count on too.
    if (view.draw_st & kWeatherAnimate) ++s.frame;
    if (s.frame >= 5 || !s.active) continue;
    push_effect_sprite_record(op, {s.x, s.y, s.z}, quad, 32, 0, 8, 10, true);
  }
}

// ---- The routines ----

void gkEff102(EffectSprite& op, const PlayerView&, std::uint8_t&) {
  EffectWind& wind = effect_wind_state();
  op.flg |= kEffectHiddenFlag;
  wind.last_strength = wind.strength;
  wind.last_direction = wind.direction;
  // With lkono set the direction wanders, up to sz / 2 degrees from the last one per frame;
  // otherwise it swings 20 degrees to either side of ay.
  if (op.lkono) {
    wind.direction = effect_add_degrees(wind.direction, original_rand_unit() * op.sz - op.sz * 0.5f);
  } else {
    wind.direction = effect_add_degrees(op.ay, angle_sin(op.ct0) * 20.0f);
  }
  wind.strength = angle_sin(op.ct0) * op.sy + op.sx;
  // ct0 is the phase of the swing, kept within one turn by the mask. Type 4 adds 1024 a frame, a
  // full cycle in 64 frames. Unsigned arithmetic keeps the sum free of signed overflow.
  op.ct0 = static_cast<std::int32_t>((static_cast<std::uint32_t>(op.type) * 256u + static_cast<std::uint32_t>(op.ct0)) &
                                     0xFFFFu);
}

// Runs in stages held by mode0: 0 waits for mode1, 1 is the bright stroke, 2 the flicker and
// thunder. In both active stages ct0 is an angle that runs down to 0 and whose sine is the flash
// brightness.
void gkEff105(EffectSprite& op, const PlayerView&, std::uint8_t&) {
  EffectWind& wind = effect_wind_state();
  op.flg |= kEffectHiddenFlag;
  if (op.mode0 == 0) {
    if (op.mode1) {
      op.mode1 = 0;
      queue_background_sound(1, 770);
      op.ct0 = 0x4000;
      op.mode2 = 0;
      op.mode0 = 1;
    }
  } else if (op.mode0 == 1) {
    if (op.ct0 < 1) {
      op.ct0 = op.ct1 = op.ct2 = 0;
      wind.flash = 0;
      // An undisturbed stroke passes 14848, 13312, 11776 and 10240, so two frames fall in this
      // window. mode2 allows one repeat per lightning.
      op.mode0 = 2;
    } else if (op.ct0 >= 10241 && op.ct0 <= 14335 && op.mode2 == 0 && original_rand_unit() > 0.7f) {
      // A second stroke.
      op.mode2 = 1;
      op.ct0 = 0x4000;
      queue_background_sound(1, 770);
    }
  } else if (op.mode0 == 2) {
    ++op.ct1;
    if (op.ct1 < 120 && op.ct2 < 3 && original_rand_unit() > 0.97f) {
      ++op.ct2;
      // A faint flicker: after the drop of 1536 below, ct0 is 512 to 1535, a flash of roughly 12
      // to 37, and the next frame brings it to 0.
      op.ct0 = 2048 + static_cast<std::int32_t>(original_rand_unit() * 1024.0f);
    }
    if (op.ct1 == 30) queue_background_sound(1, 771);  // the thunder
    // Flickers stop before frame 120, so the flash is already 0 when the stage ends.
    if (op.ct1 > 180) op.mode0 = 0;
  }
  // Tests the stage as just changed, so the frame that starts a stroke already shows it, at ct0
  // 14848.
  if (op.mode0 != 0) {
    op.ct0 = std::max(op.ct0 - 1536, 0);
    wind.flash = static_cast<std::int32_t>(std::fabs(angle_sin(op.ct0) * 255.0f));
  }
}

void gkEff100(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  op.flg |= kEffectHiddenFlag;
  if (op.flg2 & kRainStop) return end_extra_effect_work(op);
  if (op.mode0 == 1) {
    op.special_draw = 1;
    if (!view.update_only) rain_geometry(op, view);
    return;
  }
  if (op.mode0 != 0) return;
  if (!take_extra_effect_work(op)) return;
  // Its lines take their room as it starts, not in the draw pass that first
  // makes them.
  op.lines.reserve(kRainStreaks);
  RainStreak* streaks = rain_streaks(op);
  for (std::int32_t k = 0; k < kRainStreaks; ++k) {
    RainStreak& s = streaks[k];
    s.x = around_view(view, 0, 30.0f);
    // Spread over the full height so that the streaks don't reach the ground together.
    s.y = original_rand_unit() * 80.0f;
    s.z = around_view(view, 2, 30.0f);
    s.tilt = s.heading = 0;
  }
  op.mode0 = 1;
}

void gkEff107(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  if (op.mode0 == 1) {
    // The splashes live four frames after the one that sets them up; the fifth gives the extra
    // work back.
    ++op.ct0;
    if (op.ct0 < 5) {
      op.special_draw = 1;
      op.next_blend_src = 8;
      op.next_blend_dst = 10;
      if (!view.update_only) rain_splash_geometry(op, view);
    } else {
      end_extra_effect_work(op);
    }
    return;
  }
  if (op.mode0 != 0) return;
  if (!take_extra_effect_work(op)) return;
  op.parts.reserve(kRainSplashes);
  RainSplash* splashes = rain_splashes(op);
  for (std::int32_t k = 0; k < kRainSplashes; ++k) {
    RainSplash& s = splashes[k];
    s.x = around_view(view, 0, 40.0f);
    s.z = around_view(view, 2, 40.0f);
    s.y = 0.1f;
    s.frame = 0;
    const EffectFloorEffect area = effect_floor_effect(0, s.x, s.z, "gkEff107");
    // A splash is left out only where a floor area is found and its value is 0; a place without an
    // area keeps it.
    s.active = area.found && area.value == 0 ? 0 : 1;
  }
  op.mode0 = 1;
  op.ct0 = 0;
}

void gkEff219(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  // A work of type 0 waits, without a record, until mode1 names a type.
  if (op.type == 0) {
    op.type = op.mode1;
    if (op.type == 0) return;
  }
  op.flg |= kEffectHiddenFlag;
  // Folds other numbers into 1 to 3: 4 becomes 1 and -1 becomes 2. Types 1 and 2 keep their box
  // around the view, type 3 at the work's own position.
  op.type = ((op.type - 1) % 3 + 3) % 3 + 1;
  float f[3];
  for (int a = 0; a < 3; ++a) f[a] = view.focus[a] + 40.0f * view.view_dir[a];
  if (op.mode0 == 0) {
    std::shared_ptr<EffectSnow> s = make_effect_snow(kSnowDefaultFlakes);
    if (!s) {
      op.flg = 0;
      return;
    }
    if (op.type == 3) set_effect_snow_box(*s, op.px, op.py, op.pz, op.sx, op.sx, op.sx);
    else set_effect_snow_box(*s, f[0], f[1], f[2], 65.0f, 65.0f, 65.0f);
    // Places the whole stock, including flakes beyond the first count, so that a later fade-in
    // finds them spread out.
    for (std::int32_t g = 0; g < s->group_n; ++g)
      for (std::int32_t j = 0; j < s->groups[g].count; ++j) {
        SnowPoint& p = s->groups[g].points[j];
        p.x = original_rand_unit() * s->size[0] + s->box[0];
        p.y = original_rand_unit() * s->size[1] + s->box[2];
        p.z = original_rand_unit() * s->size[2] + s->box[4];
      }
    const std::int32_t c = snow_count_for(op.ax, s->total);
    // The first count applies at once, without a fade.
    s->from_count = s->shown_count = s->target_count = c;
    s->timer = s->lSnowTimerMax = 0;
    op.snow = std::move(s);  // the record held before gives its slots back
    op.next_blend_src = -1;
    op.mode0 = 1;
  }
  if (!op.snow) throw std::runtime_error("gkEff219 without its EFF5SNOWRECT");
  EffectSnow& s = *op.snow;
  if (op.type == 3) {
    set_effect_snow_box(s, op.px, op.py, op.pz, op.sx, op.sx, op.sx);
    // For type 3 sx is the box edge, so the flake is a square sized by sy alone: sy 2 gives 0.15.
    const float half = op.sy * 0.0375f;
    set_effect_snow_flake(s, half * 2.0f, half * 2.0f);
  } else {
    s.centre[0] = f[0], s.centre[1] = f[1], s.centre[2] = f[2];
    snow_recompute_box(s);
    set_effect_snow_flake(s, op.sx * 0.0375f * 2.0f, op.sy * 0.0375f * 2.0f);
  }
  std::int32_t wanted = 0;
  // Cleared before the conversion because snow_count_for turns a negative count into the full
  // stock.
  if (op.ax < 0) op.ax = 0;
  else wanted = snow_count_for(op.ax, s.total);
  if (wanted != s.target_count) {
    // Starts from the count now on screen, so a target changed in mid-fade causes no jump.
    s.from_count = s.shown_count;
    s.target_count = wanted;
    s.timer = 0;
    s.lSnowTimerMax = kSnowFadeSteps;
  }
  ExecEff5SnowRect(s);
  op.special_draw = 1;
  if (view.world_flg & kWeatherEffectsDraw) DrawEff5SnowRect(op, s);
}

}  // namespace orvek
