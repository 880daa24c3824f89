// What the creatures spit, bleed and drip: the acid and fire spit with its
// splash, the splash emitter, the poison puffs, clouds and drops, flying
// gobbets of fluid and flesh, a falling blood drop, a growing blood plume and
// the mucus strand hanging from a joint.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "assets/vector.h"
#include "effects/effect_creature_support.h"
#include "effects/effect_draw_tools.h"
#include "effects/effect_quad.h"
#include "effects/effect_request.h"
#include "effects/effect_table_routines.h"
#include "effects/effect_wind.h"
#include "enemies/enemy_work.h"
#include "world/collision_primitives.h"

namespace orvek {
namespace {

// Runs the per-call step of creature fluids as small state machines held in an EffectSprite: mode0
// 0 sets the work up, later modes fly, animate, fade or end it, and clearing flg ends the work.
// Sprites drawn by the caller report it through shown, while the mucus adds its own draw record.
// Further effects are requested through the one shared global_ef record, which is filled and then
// queued, so each request must be complete before the next is begun. An index outside its table is
// reported and ends the work before the table is read. The gobbets of fluid and flesh share their
// flight, ageing and cell helpers, and differ in setup, gravity and texture strip.
constexpr std::uint32_t kWallFilter = 0x4400;

// ---- Acid spit ----
struct AcidParam {
  std::int32_t damage;
  // The chance that a hit on the player also sets 0x80000 in stflg, compared with a fresh random
  // number: 0.25 means about one hit in four.
  float chance;
  // Played at the hit through play_once, where 0 means silence. Type 6 doesn't use this entry on a
  // wall hit, as it has a branch of its own.
  std::int32_t sound;
};
constexpr AcidParam kAcidParams[7] = {{0, 0.0f, 0},       {10, 0.25f, 74504}, {20, 0.4f, 74504}, {20, 0.0f, 74501},
                                      {20, 0.15f, 74500}, {10, 0.25f, 74504}, {20, 0.0f, 74501}};

constexpr std::array<EffectUvRow, 7> kAcidFlight = {{{0.15625f, 0, 0.15625f, 0.15625f},
                                                     {0.3125f, 0, 0.15625f, 0.15625f},
                                                     {0.46875f, 0, 0.15625f, 0.15625f},
                                                     {0.15625f, 0.15625f, 0.15625f, 0.15625f},
                                                     {0.3125f, 0.15625f, 0.15625f, 0.15625f},
                                                     {0.46875f, 0.15625f, 0.15625f, 0.15625f},
                                                     kEffectUvEnd}};
constexpr std::array<EffectUvRow, 9> kAcidSplat = [] {
  std::array<EffectUvRow, 9> rows{};
  // Two columns by four rows: k = 5 gives u 0.8125 and v 0.25. The last cell starts at v 0.375 and
  // is then cut to a height of 0.125, so it stops at 0.5.
  for (int k = 0; k < 8; ++k) rows[k] = {0.625f + 0.1875f * float(k % 2), 0.125f * float(k / 2), 0.1875f, 0.1875f};
  rows[7].h = 0.125f;
  rows[8] = kEffectUvEnd;
  return rows;
}();
// Indexed by mtn_no: the flight uses entry 1, and a landing adds one to reach the splat in entry
// 2. kAcidRows must list the row counts in the same order, end row included.
const std::array<std::span<const EffectUvRow>, 3> kAcidTables = {kAcidFlight, kAcidFlight, kAcidSplat};
constexpr std::int32_t kAcidRows[3] = {7, 7, 9};

// ---- Splash ----
constexpr std::array<EffectUvRow, 8> kSplashTable = {{{0.25f, 0, 0.125f, 0.125f},
                                                      {0.5f, 0, 0.125f, 0.125f},
                                                      {0.75f, 0, 0.125f, 0.125f},
                                                      {0, 0.125f, 0.1875f, 0.1875f},
                                                      {0.1875f, 0.125f, 0.1875f, 0.1875f},
                                                      {0.375f, 0.125f, 0.1875f, 0.1875f},
                                                      {0, 0.3125f, 0.1875f, 0.1875f},
                                                      kEffectUvEnd}};

// ---- Poison ----
struct PoisonRow {
  // The cell is in 256ths of the texture. hold is the value ct1 must reach before the row is left,
  // so a row is drawn hold + 1 times, and scale is the sprite's size in tenths. A u of -1 marks
  // the end row.
  std::int16_t u, v, w, h, hold, scale;
};
template <std::size_t N>
constexpr std::array<PoisonRow, N + 1> poison_rows(PoisonRow first, PoisonRow last, bool grow_hold, bool grow_scale) {
  // Builds N evenly spaced rows and one end row. N must be at least 2, since the steps are divided
  // by N - 1.
  std::array<PoisonRow, N + 1> rows{};
  for (std::size_t k = 0; k < N; ++k) {
    const auto lerp = [&](std::int16_t a, std::int16_t b) {
      // Integer division drops the fraction, and the multiplication has to come first to keep the
      // steps. In kPoison0, row 7 of 15 gets w = 16 + 40 * 7 / 14 = 36 and hold = 1 + 4 * 7 / 14 =
      // 3.
      return static_cast<std::int16_t>(a + (b - a) * static_cast<int>(k) / static_cast<int>(N - 1));
    };
    rows[k] = {lerp(first.u, last.u), lerp(first.v, last.v), lerp(first.w, last.w), lerp(first.h, last.h),
               grow_hold ? lerp(first.hold, last.hold) : first.hold,
               grow_scale ? lerp(first.scale, last.scale) : first.scale};
  }
  rows[N] = {-1, 0, 0, 0, 0, 0};
  return rows;
}
constexpr auto kPoison0 = poison_rows<15>({104, 0, 16, 16, 1, 10}, {112, 200, 56, 56, 5, 10}, true, false);
constexpr auto kPoison1 = poison_rows<15>({24, 0, 16, 16, 1, 10}, {168, 160, 56, 56, 5, 10}, true, false);
// A rise, a middle stretch played three times, and the fade.
constexpr std::array<PoisonRow, 23> kPoison2 = [] {
  // 4 + 3 * 5 + 3 = 22 cells and the end row make 23. A change to any of the loops needs the array
  // size changed with it, because the routine takes its last valid cell from the table's size.
  std::array<PoisonRow, 23> rows{};
  std::size_t k = 0;
  for (int i = 0; i < 4; ++i) rows[k++] = {std::int16_t(24 + 16 * i), 0, 16, 16, std::int16_t(1 + i / 2), 10};
  for (int rep = 0; rep < 3; ++rep)
    for (int i = 0; i < 5; ++i) rows[k++] = {std::int16_t(56 * i), 96, 56, 56, 3, 10};
  for (int i = 0; i < 3; ++i) rows[k++] = {std::int16_t(56 * i), 160, 56, 56, std::int16_t(4 + i / 2), 10};
  rows[k] = {-1, 0, 0, 0, 0, 0};
  return rows;
}();
// Here the hold stays at 1 and the scale grows instead, from 10 to 38, so the sprite swells from
// 1.0 to 3.8 while its cells stay 32 wide.
constexpr auto kPoison3 = poison_rows<29>({0, 0, 32, 32, 1, 10}, {224, 224, 32, 32, 1, 38}, false, true);
constexpr std::array<PoisonRow, 5> kPoison4 = {
    {{0, 0, 24, 24, 3, 20}, {0, 24, 24, 24, 2, 20}, {0, 48, 24, 24, 5, 20}, {0, 24, 24, 24, 3, 20}, {-1, 0, 0, 0, 0, 0}}};
const std::array<std::span<const PoisonRow>, 5> kPoisonInfo = {kPoison0, kPoison1, kPoison2, kPoison3, kPoison4};

// ---- Gobbets ----
constexpr float kGobbetColumns[8] = {0.875f, 0.75f, 0.625f, 0, 0.125f, 0.25f, 0.375f, 0.5f};
constexpr float kFluidStrips[4] = {0.25f, 0.375f, 0, 0.125f};
constexpr float kMinceStrips[4] = {0, 0.125f, 0.25f, 0.375f};

// ---- Blood drop and plume ----
constexpr std::array<EffectUvRow, 6> kDropFall = {{{0.84375f, 0.15625f, 0.0625f, 0.0625f},
                                                   {0.90625f, 0.15625f, 0.0625f, 0.0625f},
                                                   {0.53125f, 0.21875f, 0.0625f, 0.0625f},
                                                   {0.59375f, 0.21875f, 0.0625f, 0.0625f},
                                                   {0.65625f, 0.21875f, 0.0625f, 0.0625f},
                                                   kEffectUvEnd}};
constexpr std::array<EffectUvRow, 6> kDropSplat = {{{0.71875f, 0.21875f, 0.0625f, 0.0625f},
                                                    {0.78125f, 0.21875f, 0.09375f, 0.09375f},
                                                    {0.875f, 0.21875f, 0.09375f, 0.09375f},
                                                    {0.9375f, 0.3125f, 0.0625f, 0.0625f},
                                                    {0.9375f, 0.375f, 0.0625f, 0.0625f},
                                                    kEffectUvEnd}};

constexpr auto kPlume0 = creature_uv_ramp<17>({0, 0, 0.03125f, 0.03125f}, {0.4375f, 0.40625f, 0.21875f, 0.21875f});
constexpr auto kPlume1 = creature_uv_ramp<5>({0.15625f, 0.125f, 0.03125f, 0.03125f},
                                             {0.3125f, 0.125f, 0.0625f, 0.0625f});

// ---- Mucus ----
constexpr auto kMucusHang = effect_uv_grid<8>(0, 0, 0.125f, 0.1875f);
constexpr auto kMucus2 = effect_uv_grid<12>(0, 0.1875f, 0.125f, 0.1875f);
constexpr auto kMucus3 = effect_uv_grid<20>(0.5f, 0.375f, 0.125f, 0.1875f);
const std::array<std::span<const EffectUvRow>, 3> kMucusTables = {kMucusHang, kMucus2, kMucus3};

NJS_VECTOR old_position(const EffectSprite& w) { return {w.opx, w.opy, w.opz}; }

// A splash (257) at the work's place and scale.
void queue_splash(const EffectSprite& w) {
  EF& ef = global_ef();
  init_ef(ef);
  ef.id = 257;
  ef.type = 0;
  ef.px = w.px, ef.py = w.py, ef.pz = w.pz;
  ef.sx = w.sx, ef.sy = w.sy, ef.sz = w.sz;
  queue_global_ef(0);
}

// Skips the sound when the check says it is already playing, so several spits landing together
// don't stack the same sound.
void play_once(const EffectSprite& w, std::int32_t sound) {
  if (sound == 0) return;
  if (!effect_check_play_enemy_se(sound)) effect_call_enemy_se(effect_position(w), sound);
}

// The segment's wall hit: the point and its unit normal.
bool line_hit(const NJS_VECTOR& from, const NJS_VECTOR& to, std::string_view text, NJS_VECTOR& point,
              NJS_VECTOR& normal) {
  const EffectLineHit hit = effect_collision_line(from, to, kWallFilter, -1, text);
  if (!hit.hit) return false;
  point = hit.point;
  normal = hit.normal;
  // Callers compare normal.y with 0.9 and the acid moves out by the whole normal, so both depend
  // on its length being 1. Above 0.9 the surface is within about 26 degrees of level and counts as
  // floor.
  vector_normalize(normal);
  return true;
}

// The gobbets' strip cell: sx, sy from the cell's size times 16.
void gobbet_cell(EffectSprite& w, float strip_v) {
  // frm_no indexes an eight-entry array without a check here, so the caller must have tested it
  // for 0 to 7. With cells of 0.125, the size comes to twice the base size.
  const EffectUvRow row{kGobbetColumns[w.frm_no], strip_v, 0.125f, 0.125f};
  set_quad_uv(w, row);
  w.sx = w.bsx * row.w * 16.0f;
  w.sy = w.bsy * row.h * 16.0f;
}

// The gobbets' flight while they still fly: gravity, drag and the landing.
void gobbet_flight(EffectSprite& w, float gravity, std::string_view text) {
  // The height moves by the old speed before gravity is taken off, so the first step uses the
  // launch speed unchanged.
  w.py += w.vy;
  w.vy -= gravity;
  w.px += w.vx, w.pz += w.vz;
  w.vx *= 0.97f, w.vz *= 0.97f;
  NJS_VECTOR point, normal;
  // The line runs half a unit below the gobbet's path, and a hit puts the gobbet half a unit above
  // the point found. The two offsets must stay equal, or the gobbet would jump in height when it
  // lands.
  if (line_hit({w.opx, w.opy - 0.5f, w.opz}, {w.px, w.py - 0.5f, w.pz}, text, point, normal)) {
    // On a floor, clearing ct2 stops the flight and makes gobbet_age start the fade. On a steeper
    // surface only the speed is cleared and ct2 stays set, so gravity pulls the gobbet down from
    // the next call on.
    if (normal.y > 0.9f) w.ct2 = 0;
    else w.vx = w.vz = w.vy = 0;
    w.px = point.x, w.py = point.y + 0.5f, w.pz = point.z;
  }
}

// The gobbets' frames: frames 3 to 7 repeat while they fly their life, then
// they fade in seven frames. False when the work has ended.
bool gobbet_age(EffectSprite& w, bool mince) {
  if (w.mode0 == 1) {
    // ct3 is the life in calls and ct2 says the gobbet hasn't landed; whichever runs out first
    // starts the fade. ct0 is reset there because the fade counts with it too.
    if (w.ct0 != w.ct3 && w.ct2) {
      if (++w.frm_no > 7) w.frm_no = 3;
      ++w.ct0;
    } else {
      w.mode0 = 2;
      w.ct0 = 0;
    }
    return true;
  }
  // Fade steps 1 to 7 are drawn and the eighth call ends the work. The caller must return on false
  // without touching the sprite again.
  if (++w.ct0 > 7) {
    w.flg = 0;
    return false;
  }
  // Both formulas give the same colours: alpha 0xDF at step 1, then 0x20 less each step down to
  // 0x1F at step 7, with the colour channels left at full.
  set_quad_colour(w, mince ? ~(static_cast<std::uint32_t>(w.ct0) << 29)
                           : 0xDFFFFFFFu - static_cast<std::uint32_t>(w.ct0 - 1) * 0x20000000u);
  return true;
}

// Types 0 and 2 live 30 to 49 calls. Any other bit in the type, including the flesh's 0x100,
// shortens that to 10 to 14.
std::int32_t gobbet_life(std::int32_t type) {
  return (type & ~0x2) != 0 ? static_cast<std::int32_t>(5.0f * original_rand_unit() + 10.0f)
                            : static_cast<std::int32_t>(20.0f * original_rand_unit() + 30.0f);
}

}  // namespace

// Mode 1 launches, mode 2 flies and mode 3 plays the impact. Setup leaves mode0 at 1 and frm_no at
// 0, so the first call already launches and moves the spit. Types 1 to 5 can hit the player, and
// flag 0x10 decides whether walls are tested.
void gkEff_E03_Acid(EffectSprite& op, const PlayerView&, std::uint8_t& shown) {
  if (static_cast<std::uint32_t>(op.type) >= 7u) {
    effect_report("gkEff_E03_Acid: type ausserhalb param[7]");
    op.flg = 0;
    return;
  }
  const AcidParam& row = kAcidParams[op.type];
  bool flight = false;
  if (op.mode0 == 0) {
    creature_quad(op, kCreatureHangingQuad);
    set_quad_colour(op, op.type == 6 ? 0xFFFF3E00u : 0xFF80A880u);
    if (op.type == 6) set_effect_blend(op, 8, 10);
    else set_effect_blend(op, 8, 6);
    op.flg2 |= 0x20u;
    op.bsx = op.sx, op.bsy = op.sy;
    op.ct0 = 100;
    op.ct1 = 0;
    op.mtn_no = op.frm_no = 0;
    // Type 5 flies without the wall flag, so it bursts in the air as soon as its vertical speed
    // turns negative.
    if (op.type == 5) op.flg = (op.flg | 0x4180000u) & ~0x10u;
    else op.flg |= 0x4180010u;
    op.mode0 = 1;
  }
  if (op.mode0 == 1) {
    if (op.frm_no == 0) {
      op.mtn_no = 1;
      // Starts on a random flight cell, so spits launched together don't animate in step. The
      // launch call doesn't count down ct0; mode 2 then allows 100 more steps before the work
      // ends.
      op.frm_no = creature_rand_int(6.0f);
      op.mode0 = 2;
      flight = true;
    }
  } else if (op.mode0 == 2) {
    if (op.ct0-- == 0) {
      op.flg = 0;
      return;
    }
    flight = true;
  }
  if (flight) {
    op.px += op.vx, op.py += op.vy, op.pz += op.vz;
    op.vx *= 0.97f, op.vz *= 0.97f;
    // Drag and gravity balance at -10, since -10 * 0.97 - 0.3 is -10 again; the fall speed
    // approaches that value.
    op.vy = op.vy * 0.97f - 0.3f;
    if (op.type >= 1 && op.type <= 5) {
      ORVEK_ENEMY_CAPSULE body{};
      // The test sweeps a capsule of radius 2 from the last position to the new one, so a fast
      // spit can't step over the body between two calls.
      if (effect_player_water(body, "gkEff_E03_Acid: plp->watr") &&
          capsules_overlap(Capsule{old_position(op), effect_position(op), 2.0f}, Capsule{body.p0, body.p1, body.r})) {
        ORVEK_ENEMY_PLAYER p{};
        // The record is read into a local copy, changed and written back, so every change has to
        // come before effect_write_player. When the player can't be hurt, the spit still splashes
        // and ends, without sound or damage.
        if (effect_read_player(p, "gkEff_E03_Acid: plp") && creature_player_hurtable(p)) {
          play_once(op, row.sound);
          creature_mark_hit(p);
          effect_player_damage_dir({op.vx, op.vy, op.vz});
          p.hp -= row.damage;
          creature_damage_kind(p, 2);
          if (original_rand_unit() < row.chance) p.stflg |= 0x80000u;
          effect_write_player(p);
        }
        queue_splash(op);
        op.flg = 0;
        return;
      }
    }
    if (op.flg & 0x10u) {
      NJS_VECTOR point, normal;
      if (line_hit(old_position(op), effect_position(op), "gkEff_E03_Acid: gkCollisionCheckLine2 ohne Wandsatz",
                   point, normal)) {
        set_effect_position(op, point);
        // A floor hit moves on to the splat table. Any other surface keeps the flight cells,
        // restarted from 0, with the sprite moved one unit out along the normal so that it doesn't
        // sit in the wall.
        if (normal.y > 0.9f) ++op.mtn_no;
        else op.px += normal.x, op.py += normal.y, op.pz += normal.z;
        op.frm_no = 0;
        op.mode0 = 3;
        if (op.type == 6) {
          // Type 6 requests effect 269 in place of the splash, and only mdlver 0 makes the sound.
          if (op.mdlver == 0) effect_call_enemy_se(effect_position(op), 74501);
          EF& ef = global_ef();
          init_ef(ef);
          ef.id = 269;
          ef.type = 1;
          ef.px = op.px, ef.py = op.py, ef.pz = op.pz;
          ef.sx = 1.5f, ef.sy = 2.0f, ef.sz = 1.0f;
          queue_global_ef(0);
        } else {
          play_once(op, row.sound);
          queue_splash(op);
        }
      }
    } else if (op.vy < 0.0f) {
      ++op.mtn_no;
      op.frm_no = 0;
      op.mode0 = 3;
      queue_splash(op);
      play_once(op, row.sound);
    }
  } else if (op.mode0 == 3) {
    // The impact plays once: frm_no is set to 0 at the hit and the table step at the end of that
    // same call moves it on, so finding 0 here means the table has come round.
    if (op.frm_no == 0) {
      op.flg = 0;
      return;
    }
  }
  if (op.mtn_no > 2 || op.mtn_no < 0) {
    effect_report("gkEff_E03_Acid: mtn_no ausserhalb uvtble[3]");
    op.flg = 0;
    return;
  }
  step_uv_table_frame(op, kAcidTables[op.mtn_no], kAcidRows[op.mtn_no], 0.125f, "gkEff_E03_Acid");
  shown = 1;
}

// Drifts and fades for 10 to 19 calls, set by the random ct0. The request's vy is replaced by a
// random rise of 0.2 to 0.6, while vx and vz are kept and jittered a little each call.
void gkEff_E00_Acid(EffectSprite& op, const PlayerView&, std::uint8_t& shown) {
  if (op.mode0 == 0) {
    op.flg |= 0x180000u;
    op.flg2 &= ~0x20u;
    op.bsx = op.sx, op.bsy = op.sy;
    op.tex_id = 2;
    set_effect_blend(op, 8, 6);
    op.vy = 0.4f * original_rand_unit() + 0.2f;
    op.ct2 = 64;
    op.ct0 = 10 + creature_rand_int(10.0f);
    op.mode0 = 1;
  }
  if (op.ct0-- == 0) {
    op.flg = 0;
    return;
  }
  if (op.ct1 > 7 || op.ct1 < 0) {
    effect_report("gkEff_E00_Acid: ct1 ausserhalb GK_UVTAB0[8]");
    op.flg = 0;
    return;
  }
  std::int32_t used = op.ct1;
  if (effect_uv_end(kSplashTable[static_cast<std::size_t>(used)])) {
    // After the seven cells the last one is held, and each further call takes 8 from the alpha in
    // ct2, which starts at 64. The clamp to 0 matters because a negative value shifted into the
    // top byte would come out nearly opaque.
    op.ct2 -= 8;
    if (op.ct2 < 5) op.ct2 = 0;
    used = std::max(used - 1, 0);
  }
  op.ct1 = used + 1;
  const EffectUvRow& row = kSplashTable[static_cast<std::size_t>(used)];
  set_quad_colour(op, (static_cast<std::uint32_t>(op.ct2) << 24) | 0xD2CDC8u);
  set_quad_uv(op, row);
  // The size follows the cell: widths of 0.125 give 4/3 of the base size and 0.1875 gives twice
  // the base.
  op.sx = op.bsx * row.w / 0.09375f;
  op.sy = op.bsy * row.h / 0.09375f;
  op.px += op.vx, op.py += op.vy, op.pz += op.vz;
  op.vx *= 0.9f, op.vy *= 0.9f, op.vz *= 0.9f;
  op.vx += 0.2f * original_rand_unit() - 0.1f;
  op.vz += 0.2f * original_rand_unit() - 0.1f;
  shown = 1;
}

void gkEff298(EffectSprite& op, const PlayerView&, std::uint8_t&) {
  // A hidden owner pauses the emitter: the return comes before any counter moves, so the delay and
  // the remaining splashes are kept.
  if (op.lkwkp && creature_owner_hidden(op.lkwkp)) return;
  if (op.mode0 == 0) {
    op.ct0 = 5;
    op.mode0 = 1;
    return;
  }
  if (op.mode0 == 1) {
    // Six calls pass here, with ct0 from 5 down to 0, before the first splash comes on the call
    // after them.
    if (op.ct0-- == 0) op.mode0 = 2;
    return;
  }
  queue_splash(op);
  EF& ef = global_ef();
  // There is no init_ef, so the second splash takes its id and type from the request queue_splash
  // has just filled. It is 0.4 times the size and lies within a quarter of the emitter's size on
  // each axis.
  ef.px = op.px + (original_rand_unit() - 0.5f) * op.sx * 0.5f;
  ef.py = op.py + (original_rand_unit() - 0.5f) * op.sy * 0.5f;
  ef.pz = op.pz + (original_rand_unit() - 0.5f) * op.sz * 0.5f;
  ef.sx = 0.4f * op.sx, ef.sy = 0.4f * op.sy, ef.sz = 0.4f * op.sz;
  ef.ax = ef.ay = 0;
  queue_global_ef(0);
  // type is the number of calls that still splash: 3 splashes at 3, 2 and 1 and then ends, and 0
  // splashes once like 1.
  if (op.type == 0 || op.type == 1) op.flg = 0;
  else --op.type;
}

// Mode 1 plays the type's table and mode 2 fades. Types 1 and 2 stay in place and send out type 3
// requests, types 3 and 4 move, and a type 4 that hits something is replaced by a type 2 request.
void gkEff_E15_Poison(EffectSprite& op, const PlayerView&, std::uint8_t& shown) {
  if (static_cast<std::uint32_t>(op.type) >= 5u) {
    effect_report("gkEff_E15_Poison: type ausserhalb eff_info[5]");
    op.flg = 0;
    return;
  }
  std::int32_t& emissions = op.wk0;
  if (op.mode0 == 0) {
    set_quad_colour(op, 0xFFFFFFFFu);
    set_effect_blend(op, 8, 3);
    op.flg |= op.type <= 2 ? 0x80000u : 0x180000u;
    op.flg2 |= 0x20u;
    op.bsx = op.sx, op.bsy = op.sy;
    // The number of extra passes through the table: type 4 plays it up to 100 times, the others
    // once.
    op.ct3 = op.type == 4 ? 99 : 0;
    op.ct0 = op.ct1 = 0;
    if (op.type == 1 || op.type == 2) effect_request_enemy_se(op.exp0, effect_position(op), 74505);
    emissions = 0;
    op.mode0 = 1;
  }
  if (op.mode0 == 2) {
    if (op.ct0 > 14) {
      op.flg = 0;
      return;
    }
    ++op.ct0;
    // Alpha drops by 0x11 a call, from 0xEE at ct0 1 to 0 at ct0 15, and the next call ends the
    // work. ct0 starts from 0 because the end of the table reset it.
    set_quad_colour(op, 0xFFFFFFFFu - static_cast<std::uint32_t>(op.ct0) * 0x11000000u);
    return;
  }
  if (op.mode0 != 1) return;
  gkEff_E15_Poison_hit(op);
  if (op.type == 3) op.vy -= 0.044f;
  if (op.type == 4) {
    // The fall speed settles towards -11.7, where (-11.7 - 1.3) * 0.9 gives -11.7 again.
    op.vy = (op.vy - 1.3f) * 0.9f;
    op.vx *= 0.9f, op.vz *= 0.9f;
  }
  const EffectWind& wind = effect_wind_state();
  if (op.type == 3 || op.type == 4) {
    op.vx += (original_rand_unit() - 0.5f) / 20.0f;
    op.vy += (original_rand_unit() - 0.5f) / 20.0f;
    op.vz += (original_rand_unit() - 0.5f) / 20.0f;
    // Adds only the change in wind since the last state: the old push is taken out as the new one
    // goes in. A steady wind therefore adds nothing, and a puff launched with the wind's push
    // keeps it without building up speed.
    op.vx += -angle_sin(wind.direction) * wind.strength * 0.03f +
             angle_sin(wind.last_direction) * wind.last_strength * 0.03f;
    op.vz += -angle_cos(wind.direction) * wind.strength * 0.03f +
             angle_cos(wind.last_direction) * wind.last_strength * 0.03f;
    op.px += op.vx, op.py += op.vy, op.pz += op.vz;
    if (op.py < -90.0f) {
      op.flg = 0;
      return;
    }
  }
  if (op.type == 1 || op.type == 2) {
    // Puffs come in bursts. A burst starts with a chance of 0.1 a call, goes on at 0.6 while the
    // count isn't 0, and resets after the eleventh puff.
    if (original_rand_unit() < (emissions != 0 ? 0.6f : 0.1f)) {
      const float a = original_rand_unit(), b = original_rand_unit(), c = original_rand_unit();
      const NJS_VECTOR carry{-angle_sin(wind.direction) * wind.strength * 0.03f, op.type == 1 ? 0.0f : 1.2f,
                             -angle_cos(wind.direction) * wind.strength * 0.03f};
      op.vx = carry.x, op.vy = carry.y, op.vz = carry.z;
      EF& ef = global_ef();
      init_ef(ef);
      ef.id = 397;
      ef.type = 3;
      ef.px = op.px + 2.0f * a, ef.py = op.py + 2.0f * b, ef.pz = op.pz + 2.0f * c;
      ef.sx = 2.0f, ef.sy = 2.0f, ef.sz = 0.0f;
      queue_global_ef(0);
      // These fields are set on the queued request itself, so last_effect_request must be called
      // after queue_global_ef and before anything else is queued. v_set goes with the velocity
      // handed over here.
      EF& last = last_effect_request();
      last.flg2 = 0x20;
      last.link_from = op.own_slot;
      last.tex_id = 7;
      last.exp0 = op.exp0;
      last.v_set = 1;
      last.vx = op.vx, last.vy = op.vy, last.vz = op.vz;
      if (++emissions > 10) emissions = 0;
    }
  }
  if (op.type == 4) {
    NJS_VECTOR point, normal;
    if (line_hit(old_position(op), effect_position(op), "gkEff_E15_Poison: gkCollisionCheckLine2 ohne Wandsatz",
                 point, normal)) {
      // The puddle lies on what the drop hit, just above it.
      op.py = point.y;
      EF& ef = global_ef();
      init_ef(ef);
      ef.id = 397;
      ef.type = 2;
      ef.px = op.px, ef.py = point.y + 0.01f, ef.pz = op.pz;
      ef.sx = 2.0f, ef.sy = 2.0f, ef.sz = 0.0f;
      ef.ax = 0x4000;
      queue_global_ef(0);
      EF& last = last_effect_request();
      last.flg2 = 0x20;
      last.link_from = op.own_slot;
      last.tex_id = 6;
      last.exp0 = op.exp0;
      last.v_set = 1;
      last.vx = op.vx, last.vy = op.vy, last.vz = op.vz;
      op.flg = 0;
      return;
    }
  }
  const std::span<const PoisonRow> table = kPoisonInfo[op.type];
  // The end row is left out of the valid range, so ct0 can step forward once below and the row it
  // reaches can still be read.
  if (op.ct0 < 0 || op.ct0 >= static_cast<std::int32_t>(table.size()) - 1) {
    effect_report("gkEff_E15_Poison: ct0 ausserhalb der UV-Tabelle");
    op.flg = 0;
    return;
  }
  const PoisonRow& row = table[static_cast<std::size_t>(op.ct0)];
  op.vtx[0].u = op.vtx[2].u = float(row.u) / 256.0f;
  // The right and lower edges use the cell's last texel: u 104 with w 16 ends at 119 / 256, which
  // keeps the neighbouring cell out.
  op.vtx[1].u = op.vtx[3].u = float(row.u + row.w - 1) / 256.0f;
  op.vtx[0].v = op.vtx[1].v = float(row.v) / 256.0f;
  op.vtx[2].v = op.vtx[3].v = float(row.v + row.h - 1) / 256.0f;
  // The table's scale replaces the requested size outright; a scale of 10 gives 1.0.
  op.sx = op.sy = op.sz = float(row.scale) / 10.0f;
  shown = 1;
  if (op.ct1 < row.hold) {
    ++op.ct1;
  } else {
    ++op.ct0;
    op.ct1 = 0;
  }
  if (table[static_cast<std::size_t>(op.ct0)].u == -1) {
    op.ct0 = 0;
    if (op.ct3 != 0) {
      op.ct1 = 0;
      --op.ct3;
    } else {
      op.mode0 = 2;
    }
  }
}

// The launch speed comes from the request, as setup leaves it alone. Ageing runs before the
// flight, so once the life is over a gobbet still in the air goes on falling while it fades.
void gkEff_E13_Fluid(EffectSprite& op, const PlayerView&, std::uint8_t& shown) {
  if (op.mode0 == 0) {
    op.flg |= 0x180000u;
    op.tex_id = 81;
    op.ani_ct = 0;
    set_quad_colour(op, 0xFFFFFFFFu);
    op.mtn_no = op.type;
    set_effect_blend(op, 8, 3);
    op.ct0 = 0;
    op.ct2 = 1;
    op.frm_no = creature_rand_int(4.0f);
    op.bsx = op.sx, op.bsy = op.sy;
    op.ct3 = gobbet_life(op.type);
    op.mode0 = 1;
  }
  if (!gobbet_age(op, false)) return;
  if (op.ct2) gobbet_flight(op, 0.15f, "gkEff_E13_Fluid: gkCollisionCheckLine2 ohne Wandsatz");
  if (op.mtn_no < 0 || op.mtn_no > 3) {
    effect_report("gkEff_E13_Fluid: type ausserhalb uvtble[4]");
    op.flg = 0;
    return;
  }
  if (op.frm_no < 0 || op.frm_no > 7) {
    effect_report("gkEff_E13_Fluid: frm_no ausserhalb GK_UVTAB[9]");
    op.flg = 0;
    return;
  }
  gobbet_cell(op, kFluidStrips[op.mtn_no]);
  shown = 1;
}

void gkEff_E00_Mince(EffectSprite& op, const PlayerView&, std::uint8_t& shown) {
  if (op.mode0 == 0) {
    op.flg |= 0x4180000u;
    op.flg2 |= 0x20u;
    set_quad_colour(op, 0xFFFFFFFFu);
    set_effect_blend(op, 8, 3);
    op.mtn_no = op.type & 3;
    op.frm_no = creature_rand_int(4.0f);
    const float s = 0.6f * original_rand_unit() + 0.5f;
    // Setup replaces the requested velocity: the angle ay gives the heading, with a level speed of
    // 0.5 to 1.1 and a vertical speed of -0.6 to 0.8.
    op.vx = -angle_sin(op.ay) * s;
    op.vz = -angle_cos(op.ay) * s;
    op.vy = 1.4f * original_rand_unit() - 0.6f;
    op.ct0 = 0;
    op.ct2 = 1;
    op.ct3 = gobbet_life(op.type);
    op.bsx = op.sx, op.bsy = op.sy;
    op.mode0 = 1;
  }
  // Taken before gobbet_age, which may change mode0. Flight calls with ct0 1 to 9 each queue a
  // trail request, and the call that switches to the fade queues one more, since ct0 is back at 0.
  // Type bit 0x100 turns the trail off.
  const bool flying = op.mode0 == 1;
  if (!gobbet_age(op, true)) return;
  if (flying && !(op.type & 0x100) && op.ct0 < 10) {
    EF& ef = global_ef();
    init_ef(ef);
    ef.id = 296;
    ef.type = 1;
    ef.mdlver = op.mdlver;
    ef.px = op.px, ef.py = op.py, ef.pz = op.pz;
    const float c = 0.3f * original_rand_unit() + 0.1f;
    ef.sx = ef.sy = ef.sz = c;
    queue_global_ef(0);
  }
  if (op.ct2) gobbet_flight(op, 0.06f, "gkEff_E00_Mince: gkCollisionCheckLine2 ohne Wandsatz");
  if (op.frm_no < 0 || op.frm_no > 7) {
    effect_report("gkEff_E00_Mince: frm_no ausserhalb GK_UVTAB[9]");
    op.flg = 0;
    return;
  }
  gobbet_cell(op, kMinceStrips[op.mtn_no & 3]);
  shown = 1;
}

void gkEff_E00_DropBlood(EffectSprite& op, const PlayerView&, std::uint8_t& shown) {
  float& fall = op.goal;  // the fall speed; vy holds the floor level
  if (op.mode0 == 0) {
    op.tex_id = 5;
    set_quad_colour(op, 0xFFFFFFFFu);
    op.flg |= 0x180000u;
    op.bsx = op.sx, op.bsy = op.sy;
    set_effect_blend(op, 8, 3);
    op.ct0 = op.ct1 = 0;
    fall = -0.71f;
    // The floor is looked up once, at the start, and raised by 0.2. The fall then only compares
    // heights, without a collision test on each call.
    op.vy = effect_ground_position(effect_position(op), "gkEff_E00_DropBlood: gkGetGroundPosition") + 0.2f;
    op.mode0 = 1;
  }
  if (op.mode0 == 1) {
    if (op.ct1 > 5 || op.ct1 < 0) {
      effect_report("gkEff_E00_DropBlood: ct1 ausserhalb GK_UVTAB0[6]");
      op.flg = 0;
      return;
    }
    std::int32_t used = op.ct1;
    // Cell 0 shows once, at the start of the fall; after that cells 1 to 4 repeat until the drop
    // lands.
    if (effect_uv_end(kDropFall[static_cast<std::size_t>(used)])) used = 1;
    op.ct1 = used + 1;
    const float before = fall;
    op.py += fall;
    // The speed grows by 0.15 a call until it is past -2: from -0.71, nine steps bring it to
    // -2.06, where it stays.
    if (before > -2.0f) fall -= 0.15f;
    if (op.py < op.vy) op.py = op.vy, op.mode0 = 2;
    set_uv_table_frame(op, kDropFall[static_cast<std::size_t>(used)], 0.0625f);
    shown = 1;
    return;
  }
  if (op.mode0 == 2) {
    if (op.ct1 > 5 || op.ct1 < 0) {
      effect_report("gkEff_E00_DropBlood: ct1 ausserhalb GK_UVTAB1[6]");
      op.flg = 0;
      return;
    }
    const EffectUvRow& row = kDropSplat[static_cast<std::size_t>(op.ct1)];
    if (effect_uv_end(row)) {
      op.flg = 0;
      return;
    }
    ++op.ct1;
    set_uv_table_frame(op, row, 0.0625f);
    shown = 1;
    return;
  }
  effect_report("gkEff_E00_DropBlood: mode0 ausserhalb 0..2 (uvp unbestimmt)");
}

void gkEff_E05_Blood(EffectSprite& op, const PlayerView&, std::uint8_t& shown) {
  if (op.mode0 == 0) {
    set_quad_colour(op, 0xFFFFFFFFu);
    op.flg |= 0x4180000u;
    op.flg2 |= 0x20u;
    op.bsx = op.sx, op.bsy = op.sy;
    // vy holds the starting height here, not a speed, because py is worked out afresh from it on
    // each call.
    op.vy = op.py;
    set_effect_blend(op, 8, 3);
    op.ct0 = op.ct1 = 0;
    op.mode0 = 1;
  }
  if (static_cast<std::uint32_t>(op.type) >= 2u) {
    effect_report("gkEff_E05_Blood: type ausserhalb uvtble[2]");
    op.flg = 0;
    return;
  }
  const std::span<const EffectUvRow> table = op.type == 0 ? std::span<const EffectUvRow>(kPlume0)
                                                          : std::span<const EffectUvRow>(kPlume1);
  if (op.ct1 < 0 || op.ct1 >= static_cast<std::int32_t>(table.size())) {
    effect_report("gkEff_E05_Blood: ct1 ausserhalb");
    op.flg = 0;
    return;
  }
  const EffectUvRow& row = table[static_cast<std::size_t>(op.ct1)];
  // A negative u is the end row. One cell is shown per call, so type 0 lasts 17 drawn calls and
  // type 1 lasts 5.
  if (row.u < 0.0f) {
    op.flg = 0;
    return;
  }
  ++op.ct1;
  set_quad_uv(op, row);
  op.sx = row.w * op.bsx * 16.0f;
  op.sy = row.h * op.bsy * 16.0f;
  // Raising the sprite by its own sy keeps its foot in place while it grows. For type 0, sy goes
  // from 0.5 to 3.5 times the base height.
  op.py = op.vy + op.sy;
  shown = 1;
}

// A strip whose upper edge follows a joint and whose lower edge stays at the work's position. sx
// and sy are an offset in the joint's space and sz is half the width. Mode 1 hangs until mode1 is
// set from elsewhere, mode 2 plays the table mode1 picks, and mode 3 draws nothing but leaves the
// work alive.
void gkEff_E14_Mucus(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  if (op.mode0 == 0) {
    op.tex_id = 81;
    op.ani_ct = 1;
    set_quad_colour(op, 0xFFFFFFFFu);
    op.flg |= 0x24080000u;
    set_effect_blend(op, 8, 10);
    op.mtn_no = op.frm_no = 0;
    const auto& find = projectile_hooks().enemy_work;
    if (!find) {
      effect_report("gkEff_E14_Mucus: ene[]/sys->ewk_n ohne Gegnerbesitzer");
    } else {
      for (int i = 0; i < 128; ++i) {
        ORVEK_ENEMY_WORK* e = find(i);
        // The first work in use with id 14 becomes the owner. If there is none, lkwkp keeps its
        // earlier value, and a null one stops the drawing further down.
        if (e && (e->flg & 0x1u) && e->id == 14) {
          op.lkwkp = e;
          break;
        }
      }
    }
    op.mode0 = 1;
  }
  const EffectUvRow* row = nullptr;
  switch (op.mode0) {
    case 1:
      if (op.frm_no < 0 || op.frm_no > 7) {
        effect_report("gkEff_E14_Mucus: frm_no ausserhalb GK_UVTAB0[9]");
        op.flg = 0;
        return;
      }
      row = &kMucusHang[static_cast<std::size_t>(op.frm_no)];
      // The hanging cell is still drawn on this call; the chosen table starts on the next one.
      if (op.mode1 != 0) op.mode0 = 2;
      break;
    case 2: {
      if (op.mode1 < 1 || op.mode1 > 3) {
        effect_report("gkEff_E14_Mucus: mode1 - 1 ausserhalb uvtble[3]");
        op.flg = 0;
        return;
      }
      const std::span<const EffectUvRow> table = kMucusTables[static_cast<std::size_t>(op.mode1 - 1)];
      if (op.frm_no < 0 || op.frm_no >= static_cast<std::int32_t>(table.size()) - 1) {
        effect_report("gkEff_E14_Mucus: frm_no ausserhalb uvtble[mode1 - 1]");
        op.flg = 0;
        return;
      }
      row = &table[static_cast<std::size_t>(op.frm_no)];
      ++op.frm_no;
      // row already points at the cell to draw, so looking ahead to the end row lets the last cell
      // show before mode 3 takes over.
      if (effect_uv_end(table[static_cast<std::size_t>(op.frm_no)])) op.mode0 = 3;
      break;
    }
    case 3:
      return;
    default:
      effect_report("gkEff_E14_Mucus: mode0 ausserhalb 0..3 (uvp unbestimmt)");
      return;
  }
  if (!op.lkwkp) return;
  const NJS_VECTOR d{angle_cos(op.ay) * op.sz, 0.0f, -angle_sin(op.ay) * op.sz};
  op.vtx[2].x = op.px + d.x, op.vtx[2].y = op.py + d.y, op.vtx[2].z = op.pz + d.z;
  op.vtx[3].x = op.px - d.x, op.vtx[3].y = op.py - d.y, op.vtx[3].z = op.pz - d.z;
  BoneMatrix joint{};
  if (op.lkono < 0) {
    effect_report("gkEff_E14_Mucus: opp->mlwP->owP[op->lkono] ohne Gelenk");
    set_uv_table_frame(op, *row, 0.125f);
    return;
  }
  if (!effect_work_joint_matrix(op.lkwkp, static_cast<std::uint32_t>(op.lkono), joint,
                                "gkEff_E14_Mucus: opp->mlwP->owP[op->lkono].mtx ohne Raumbesitzer")) {
    set_uv_table_frame(op, *row, 0.125f);
    return;
  }
  float j[16];
  std::memcpy(j, joint.m, sizeof j);
  // The offset is applied before the turn, so ax rolls the upper edge about the offset point and
  // not about the joint itself.
  matrix_translate(j, op.sx, op.sy, 0.0f);
  matrix_rotate_z(j, op.ax);
  NJS_VECTOR c0, c1;
  njCalcPoint(j, {op.sz, 0, 0}, c0);
  njCalcPoint(j, {-op.sz, 0, 0}, c1);
  op.vtx[0].x = c0.x, op.vtx[0].y = c0.y, op.vtx[0].z = c0.z;
  op.vtx[1].x = c1.x, op.vtx[1].y = c1.y, op.vtx[1].z = c1.z;
  set_uv_table_frame(op, *row, 0.125f);
  mark_special_draw(op);
  const bool hidden = ((op.flg | op.flg2) & kEffectHiddenFlag) != 0;
  // A hidden strip gets -1 for both blend modes and no draw record.
  op.next_blend_src = hidden ? -1 : 8;
  op.next_blend_dst = hidden ? -1 : 6;
  if ((view.world_flg & kCreatureEffectsDraw) && !hidden) {
    float unit[16];
    // The corners are already in world space, so the record gets a unit matrix; the joint's matrix
    // would move them a second time.
    matrix_unit(unit);
    EffectVertex quad[4];
    for (int k = 0; k < 4; ++k) quad[k] = op.vtx[k];
    push_effect_quad_record(op, unit, quad, op.tex_id, op.ani_ct, op.blend_src, op.blend_dst, true, true);
  }
}

}  // namespace orvek
