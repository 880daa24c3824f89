// The blood that enemies spill, as animated sprites: the blob thrown from a
// wound that trails drops (362), the drop spat at the player (350) and its
// splash (351), the pool spreading on the floor (353), the spurts at a wound
// (354) with their 3D-sprite draw, the neck blood of a beheaded enemy (356),
// the tumbling clot (363), the one-frame flash (364) and the emitter of drops
// and particles along a wound (370).
#include <array>
#include <bit>
#include <cstring>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "effects/effect_blood_sprites.h"
#include "effects/effect_draw_tools.h"
#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/effect_table_routines.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_records.h"
#include "enemies/zonzon_geometry.h"
#include "world/collision_primitives.h"

namespace orvek {
namespace {

// Steps blood sprites through small state machines: mode0 is the phase, and ct3 usually holds the
// wait before a sprite starts. A typical step sets colour, blend and flags once, waits, moves the
// sprite with its own fall and damping, then hands an animation row and a rectangle table to a
// shared stepper, which reports through shown. Sprites that produce others fill the one shared
// request record, queue it and then patch the queued copy, so that order matters. A step ends its
// sprite by clearing flg, and values outside a table are reported and end it too.
constexpr std::uint32_t kBloodQuad = 0x4180000;   // a drawn billboard
constexpr std::uint32_t kFlatQuad = 0x4080000;    // a drawn quad that turns with its angles
constexpr std::uint32_t kBloodHidden = 0x1000000;

// Clearing flg along with the report keeps a bad sprite from reporting again on every frame.
void sprite_end(EffectSprite& w, std::string_view text) {
  effect_report(text);
  w.flg = 0;
}

// A row of `count` entries of hold 1 from `first`, then the entry `tail`.
template <std::size_t N>
constexpr std::array<BloodAnimEntry, N> anim_run(std::int16_t first, std::size_t count, BloodAnimEntry tail) {
  // For example, 6 places from frame 20 with a count of 5 give frames 20 to 24 and then the tail,
  // which fills whatever places are left.
  std::array<BloodAnimEntry, N> row{};
  for (std::size_t k = 0; k < count; ++k) row[k] = {static_cast<std::int16_t>(first + std::int16_t(k)), 1};
  for (std::size_t k = count; k < N; ++k) row[k] = tail;
  return row;
}

// ---- 362 ----
constexpr std::array<std::array<BloodAnimEntry, 6>, 5> k362Anim = {
    anim_run<6>(20, 5, {kBloodAnimJump, 0}), anim_run<6>(30, 5, {kBloodAnimJump, 0}),
    anim_run<6>(0, 5, {kBloodAnimJump, 0}), anim_run<6>(10, 5, {kBloodAnimJump, 0}),
    anim_run<6>(40, 5, {kBloodAnimJump, 0})};
// Each group takes ten rows but fills five, matching the animations' starts at 0, 10, 20, 30 and
// 40. Type 0 starts at frame 20, which is group 2, the strip at v = 64.
constexpr std::array<EffectUvRow, 48> k362Uv = [] {
  std::array<EffectUvRow, 48> r{};
  constexpr float kGroupV[5] = {0, 32, 64, 96, 224};
  for (int g = 0; g < 5; ++g)
    for (int k = 0; k < 5; ++k) r[std::size_t(10 * g + k)] = {32.0f * float(k), kGroupV[g], 32, 32};
  return r;
}();

// ---- 350 ----
constexpr std::array<BloodAnimEntry, 9> k350Row0 = anim_run<9>(0, 8, {kBloodAnimJump, 6});
constexpr std::array<BloodAnimEntry, 4> k350Row1 = anim_run<4>(8, 3, {kBloodAnimEnd, 0});
constexpr EffectUvRow k350Uv[11] = {{0, 96, 16, 16},  {0, 112, 16, 16}, {0, 128, 16, 16}, {0, 144, 16, 16},
                                    {16, 96, 24, 24}, {16, 120, 24, 24}, {40, 96, 32, 32}, {72, 96, 32, 32},
                                    {104, 96, 32, 32}, {40, 128, 32, 32}, {72, 128, 32, 32}};

// ---- 351 ----
constexpr std::array<BloodAnimEntry, 15> k351Anim = anim_run<15>(0, 14, {kBloodAnimEnd, 0});
constexpr EffectUvRow k351Uv[14] = {{24, 80, 16, 16},   {0, 48, 24, 24},    {0, 72, 24, 24},   {24, 48, 32, 32},
                                    {56, 48, 32, 32},   {88, 48, 40, 40},   {128, 48, 40, 40}, {0, 0, 48, 48},
                                    {48, 0, 48, 48},    {96, 0, 48, 48},    {144, 0, 48, 48},  {192, 0, 48, 48},
                                    {168, 48, 40, 40},  {208, 48, 40, 40}};

// ---- 354 ----
constexpr std::array<BloodAnimEntry, 17> k354Row0 = [] {
  // The run's tail repeats frame 11 in entries 12 to 16, and the last of those is then overwritten
  // by the end mark. The final picture thus stands for five entries in all.
  std::array<BloodAnimEntry, 17> r = anim_run<17>(0, 12, {11, 1});
  r[16] = {kBloodAnimEnd, 0};
  return r;
}();
constexpr std::array<BloodAnimEntry, 7> k354Row1 = anim_run<7>(12, 6, {kBloodAnimEnd, 0});
constexpr std::array<BloodAnimEntry, 7> k354Row2 = anim_run<7>(18, 6, {kBloodAnimEnd, 0});
constexpr std::array<BloodAnimEntry, 6> k354Row3 = anim_run<6>(24, 5, {kBloodAnimEnd, 0});
constexpr std::array<EffectUvRow, 29> k354Uv = [] {
  std::array<EffectUvRow, 29> r{};
  // k / 6 is meant as an integer division, giving the line of the sheet: frame 7 lies at u 40, v
  // 40.
  for (int k = 0; k < 12; ++k) r[std::size_t(k)] = {40.0f * float(k % 6), 40.0f * float(k / 6), 40, 40};
  for (int k = 0; k < 6; ++k) r[std::size_t(12 + k)] = {40.0f * float(k), 96, 40, 24};
  for (int k = 0; k < 6; ++k) r[std::size_t(18 + k)] = {40.0f * float(k), 128, 40, 40};
  for (int k = 0; k < 5; ++k) r[std::size_t(24 + k)] = {48.0f * float(k), 176, 48, 48};
  return r;
}();

// ---- 363 ----
constexpr std::array<EffectUvRow, 12> k363Uv = [] {
  std::array<EffectUvRow, 12> r{};
  // Four pictures to a line: picture 5 lies at u 32, v 192. gkEff_Sub363 picks within groups of
  // four, so one line is one group.
  for (int k = 0; k < 12; ++k) r[std::size_t(k)] = {32.0f * float(k % 4), 160.0f + 32.0f * float(k / 4), 32, 32};
  return r;
}();

// ---- 370 ----
struct Eff370Row {
  float size, damping, gravity;
  std::int16_t child, mdlver, interval, link_mode;
};
constexpr Eff370Row kEff370[11] = {
    {0.5f, 0.98f, -0.02f, 371, 0, 4, 0},  {0.3f, 0.98f, -0.02f, 371, 0, 4, 0}, {0.2f, 0.98f, -0.04f, 371, 0, 4, 0},
    {0.7f, 0.98f, -0.04f, 371, 0, 4, 1},  {0.25f, 0.98f, -0.03f, 371, 0, 2, 0}, {0.5f, 0.98f, -0.03f, 371, 0, 3, 1},
    {0.7f, 0.98f, -0.04f, 373, 1, 4, 1},  {0.5f, 0.98f, -0.03f, 373, 1, 3, 1}, {0.5f, 0.97f, -0.05f, 373, 3, 2, 0},
    {0.0f, 0.0f, 0.0f, 0, 3, 3, 2},       {0.5f, 0.98f, -0.03f, 373, 0, 3, 2}};
constexpr std::uint32_t k370Colours[4] = {0xff5f0000u, 0xff400000u, 0xff400000u, 0xff400000u};

std::uint32_t blood_owner_flags(const void* work) {
  // Reads the first four bytes of the owner's work by copying, which needs no knowledge of its
  // type. The pointer must not be null; the caller tests it first.
  std::uint32_t word = 0;
  std::memcpy(&word, work, sizeof word);
  return word;
}

// The position moved by the segment test of a flying sprite: both ends
// lowered by 0.5; a hit puts the sprite at the hit point raised by 0.5.
EffectLineHit lowered_segment_hit(EffectSprite& w, const NJS_VECTOR& from, std::uint32_t mask, std::string_view text) {
  // The caller must have moved the sprite already and pass the place it came from. Without a hit
  // the sprite keeps its new place.
  const NJS_VECTOR a{from.x, from.y - 0.5f, from.z}, b{w.px, w.py - 0.5f, w.pz};
  EffectLineHit hit = effect_collision_line(a, b, mask, -1, text);
  if (hit.hit) w.px = hit.point.x, w.py = hit.point.y + 0.5f, w.pz = hit.point.z;
  return hit;
}

}  // namespace

void gkEff362(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    set_blood_colour(w, 0xff808080u);
    w.flg |= 0x4180000;
    w.flg2 |= 0x20;
    set_effect_blend(w, 8, 3);
    w.ct1 = w.ct2 = w.ct0 = 0;
    w.frm_no = 0;
    w.mode1 = w.type;
    w.mode2 = 0;
    // A random wait of 0 to 2 frames. The phases are tested one after the other, so a wait of 0
    // goes from set-up to flight within one call.
    w.ct3 = console_rand() % 3;
    w.fparam = original_rand_unit() + 2.0f;
    w.mode0 = 1;
  }
  if (w.mode0 == 1) {
    w.ct3 -= 1;
    if (w.ct3 >= 0) return;
    // The wait is over and ct3 changes its role: in flight it counts hits on steep surfaces, so it
    // must start from 0.
    w.ct3 = 0;
    w.mode0 = 2;
    w.mode2 = 1;
  }
  bool trail = false;
  if (w.mode0 == 2) {
    const float f = w.fparam * 0.97f;
    w.fparam = f;
    const std::int32_t n = w.ct2;
    const NJS_VECTOR from = effect_position(w);
    w.px += f * w.vx;
    w.pz += f * w.vz;
    // The drop per frame grows by 0.05 with each frame flown, so by n = 10 the sprite sinks an
    // extra 0.5. The horizontal part only loses speed through the factor 0.97.
    w.py += f * w.vy - float(n) * 0.05f;
    w.ct2 = n + 1;
    if (w.ct2 > 150) {
      w.mode0 = 3;
    } else {
      trail = true;
      const EffectLineHit hit = lowered_segment_hit(w, from, 0x4400, "gkEff362: gkCollisionCheckLine2");
      if (hit.hit) {
        NJS_VECTOR normal = hit.normal;
        vector_normalize(normal);
        // A nearly level surface, within about 26 degrees, ends the flight. On anything steeper
        // the blob loses its horizontal motion and runs down, until a fifth hit ends it as well.
        if (normal.y > 0.9f || w.ct3 > 3) {
          w.mode0 = 3;
          w.vx = w.vz = w.vy = 0;
          w.frm_no = 0;
          trail = false;
        } else {
          w.ct3 += 1;
          w.vx = w.vz = 0;
        }
      }
    }
  } else if (w.mode0 == 3) {
    // Adding 0xe0000000 wraps round and so takes 0x20 off the alpha. From 0xff the seventh step
    // leaves 0x1f, the top three bits are clear and the sprite ends.
    const std::uint32_t colour = w.vtx[0].colour + 0xe0000000u;
    if ((colour >> 29) == 0) {
      w.flg = 0;
    } else {
      set_blood_colour(w, colour);
      w.bsx *= 0.9f;
      w.bsy *= 0.9f;
      trail = true;
    }
  }
  if (trail) {
    // frm_no counts trail frames, so a drop falls on the first and then on every third one.
    // Landing resets it, which starts the rhythm anew for the fade.
    if (w.frm_no % 3 == 0) spawn_blood_drop(w);
    w.frm_no += 1;
  }
  if (w.flg == 0) return;
  if (w.mode1 < 0 || w.mode1 >= 5) return sprite_end(w, "gkEff362: type outside anim_tbl[5]");
  // Both numbers are last indexes, not sizes: 5 for the six animation entries, 47 for the
  // forty-eight rectangles. The other callers follow the same convention.
  blood_sprite_step(w, k362Anim[std::size_t(w.mode1)], 5, k362Uv, 47, shown);
}

void gkEff_Sub350(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    set_blood_colour(w, 0xc0c0c0c0u);
    w.flg |= kBloodQuad;
    w.flg2 |= 0x20;
    set_effect_blend(w, 8, 3);
    w.ani_ct = 0;
    w.ct0 = w.ct1 = 0;
    w.fparam = 1;
    w.mode1 = w.mode2 = 0;
    // With a full turn of 0x10000 this is about 28 degrees below level. At speed 0.4 that gives
    // roughly 0.35 along the ground, opposite to the direction of ay, and 0.19 downward.
    const Angle a = 0xEC00;
    w.vx = -(0.4f * angle_cos(a)) * angle_sin(w.ay);
    w.vy = 0.4f * angle_sin(a);
    w.vz = -(0.4f * angle_cos(a)) * angle_cos(w.ay);
    w.mode0 = 1;
  } else if (w.mode0 == 1) {
    w.ct3 -= 1;
    if (w.ct3 < 0) {
      w.mode2 = 1;
      w.mode0 = 2;
    }
  }
  // Tested apart from the phases above, so the drop already moves on the frame its wait runs out.
  if (w.mode0 == 2) {
    const std::int32_t n = w.ct2;
    w.ct2 = n + 1;
    const NJS_VECTOR from = effect_position(w);
    w.px += w.vx;
    w.pz += w.vz;
    w.py += w.vy - float(n) * 0.08f;
    enum { kNone, kWall, kPlayer } kind = kNone;
    ORVEK_ENEMY_CAPSULE capsule{};
    bool ended = false;
    // The player is tested before the age limit and the wall, so a drop that reaches both on one
    // frame counts as a hit on the player.
    if (effect_player_water(capsule, "gkEff_Sub350: plp->watr") &&
        sphere_hits_capsule(Sphere{effect_position(w), w.sy * 0.5f}, Capsule{capsule.p0, capsule.p1, capsule.r})) {
      kind = kPlayer;
      ORVEK_ENEMY_PLAYER player{};
      // Damage needs both bits clear. The hit sets 0x4 itself, so while that bit stands further
      // drops still splash but take no health. The player is a local copy, and nothing takes
      // effect until it is written back at the end.
      if (effect_read_player(player, "gkEff_Sub350: plp") && !(player.flg & 0x4u) && !(player.stflg & 0x80000000u)) {
        player.hp -= 10;
        player.flg |= 0x4u;
        const NJS_VECTOR d{w.px - player.px, 0, w.pz - player.pz};
        effect_player_damage_dir(d);
        player.word_104 = (player.word_104 & 0xFFFF0000u) | 2u;  // damage kind 2
        player.hit_direction = gkEne_IsInFront(&d, player.ay) ? 0 : 1;
        effect_write_player(player);
      }
    } else if (w.ct2 > 150) {
      ended = true;
    } else if (lowered_segment_hit(w, from, 1024, "gkEff_Sub350: gkCollisionCheckLine2").hit) {
      kind = kWall;
    }
    if (kind != kNone) {
      // The request record is shared, so whatever is not set here would carry over from its last
      // user.
      EF& g = global_ef();
      g.flg = 1;
      g.id = 351;
      g.type = 0;
      g.mdlver = 0;
      g.flr_no = 0;
      g.sx = 4.5f, g.sy = 4.5f, g.sz = 0;
      g.ax = 0;
      g.ay = 0;
      if (!w.lkwkp) effect_report("gkEff_Sub350: gkEne01_SePlay ohne lkwkp");
      else if (!(blood_owner_flags(w.lkwkp) & 0x10000u)) effect_request_enemy_se(w.lkwkp, effect_position(w), 8961);
      if (kind == kWall) {
        g.px = w.px, g.py = w.py, g.pz = w.pz;
        spawn_scatter_child(w, 0, nullptr, false, 0);
      } else {
        // The splash will hang on a body part, so the request's own position is zero.
        g.px = g.py = g.pz = 0;
        const int part = effect_hit_check_parts(effect_position(w), "gkEff_Sub350: gkEne_HitCheckParts(plp)");
        if (part >= 0) {
          const float zero[3] = {0, 0, 0};
          // Three splashes on the same part, staggered through ct3, which gkEff351 counts down
          // before showing them. The room test must come before each queueing, since the lines
          // after it patch the request just queued.
          for (const std::int32_t d : {0, 3, 6}) {
            if (!effect_pool_has_room()) continue;
            queue_global_ef(part, zero);
            EF& r = last_effect_request();
            r.flg2 |= 0x20;
            r.link_slot = 0;
            r.link_node = 0;
            r.link_from = w.own_slot;
            r.tex_id = w.tex_id;
            r.ct3 = d;
            r.v_set = 1;
            r.vx = original_rand_unit() * 0.1f - 0.05f;
            // Mostly upward: 0.4 to 0.6 a frame, against at most 0.05 sideways.
            r.vy = original_rand_unit() * 0.2f - 0.1f + 0.5f;
            r.vz = original_rand_unit() * 0.1f - 0.05f;
          }
        }
      }
      ended = true;
    }
    // Phase 3 has no movement code, so the drop stays put while the second animation row plays.
    if (ended) {
      w.mode0 = 3;
      w.ct0 = w.ct1 = 0;
      w.mode1 = 1;
    }
  }
  if (w.mode1 == 0) return blood_sprite_step(w, k350Row0, 8, k350Uv, 10, shown);
  if (w.mode1 == 1) return blood_sprite_step(w, k350Row1, 3, k350Uv, 10, shown);
  sprite_end(w, "gkEff_Sub350: mode1 ausserhalb anim_tbl[2]");
}

void gkEff351(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    set_blood_colour(w, 0x80808080u);
    w.flg |= kBloodQuad;
    w.flg2 |= 0x20;
    set_effect_blend(w, 8, 10);
    w.ani_ct = 0;
    w.ct0 = w.ct1 = w.ct2 = 0;
    w.fparam = 1;
    w.mode2 = 0;
    w.mode0 = 1;
    return;
  }
  if (w.mode0 == 1) {
    w.ct3 -= 1;
    if (w.ct3 >= 0) return;
    w.ct3 = 0;
    w.mode2 = 1;
    // Until now the splash was held by its link; from here its own velocity carries it.
    w.flg &= ~kEffectLinked;
    w.mode0 = 2;
  }
  if (w.mode0 == 2) {
    w.px += w.vx;
    w.py += w.vy;
    w.pz += w.vz;
    w.ct3 += 1;
    // From the ninth moving frame the alpha loses 0x10 a frame. 0x80 allows eight such steps; a
    // ninth would wrap round to 0xF0, so the animation must not be made longer than that.
    if (w.ct3 >= 9) set_blood_colour(w, w.vtx[0].colour - 0x10000000u);
  }
  blood_sprite_step(w, k351Anim, 14, k351Uv, 13, shown);
}

void gkEff_Sub353(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    set_blood_colour(w, 0x00ffffffu);
    w.flg |= kFlatQuad;
    w.flg2 |= 0x20;
    set_effect_blend(w, 8, 10);
    w.ani_ct = 0;
    w.ct1 = w.ct2 = 0;
    // A quarter turn about x lays the quad flat on the floor.
    w.ax = 0x4000, w.ay = 0, w.az = 0;
    w.mode0 = 1;
  }
  if (w.mode0 == 1) {
    w.ct3 -= 1;
    if (w.ct3 < 0) {
      // Counted down past zero this lasts nineteen frames. At 8 a frame the alpha climbs from 0 to
      // 0x98.
      w.ct0 = 18;
      w.mode0 = 2;
      w.mode2 = 1;
    }
  }
  if (w.mode0 == 2) {
    if ((w.vtx[0].colour >> 24) < 0xc0) set_blood_colour(w, w.vtx[0].colour + 0x8000000u);
    else set_blood_colour(w, 0xc0ffffffu);
    w.ct0 -= 1;
    if (w.ct0 < 0) {
      w.mode0 = 3;
      w.ct0 = 30;
    }
  } else if (w.mode0 == 3) {
    w.ct0 -= 1;
    w.bsx += 8.0f;
    w.bsy += 8.0f;
    // The pool spreads for thirty frames and then fades while still spreading. From an alpha of
    // 0x98 the ninth fading step leaves 0x08 and ends it.
    if (w.ct0 < 0) {
      const std::uint32_t colour = w.vtx[0].colour - 0x10000000u;
      set_blood_colour(w, colour);
      if ((colour >> 28) == 0) {
        w.lkwkp = nullptr;
        w.flg = 0;
      }
    }
  }
  if (!w.mode2) return;
  if (w.ct1 != 0) return sprite_end(w, "gkEff_Sub353: ct1 ausserhalb uvinfo[1]");
  // Derived afresh from bsx and bsy, which hold the real size, so the factor does not build up
  // from frame to frame.
  w.sx = w.bsx * 1.007874f;
  w.sy = w.bsy * 1.007874f;
  w.vtx[0].u = 0, w.vtx[0].v = 0;
  w.vtx[1].u = 1, w.vtx[1].v = 0;
  w.vtx[2].u = 0, w.vtx[2].v = 1;
  w.vtx[3].u = 1, w.vtx[3].v = 1;
  if (w.flg != 0) shown = 1;
}

void gkEff_3DSpriteDraw(EffectSprite& w) {
  if (w.txp == 0) return effect_report("gkEff_3DSpriteDraw: txp[0] ohne Gegnertexturliste");
  if ((w.flg | w.flg2) & kBloodHidden) return;
  NJS_VECTOR at = effect_position(w);
  // True when 0x80 is set and 0x200000 is clear: the offset is then relative to the node and has
  // to go through its matrix to give a world position.
  if ((w.flg & 0x200080u) == 0x80u) {
    if (!w.node_mtx) return effect_report("gkEff_3DSpriteDraw: lkwkp->mlwP->owP[lkono]");
    njCalcPoint(w.node_mtx->m, {w.lox, w.loy, w.loz}, at);
  }
  EffectVertex quad[4];
  const float s = angle_sin(w.az), c = angle_cos(w.az);
  for (int k = 0; k < 4; ++k) {
    quad[k] = w.vtx[k];
    // Scaling comes before the turn by az, so a quad with unequal sides keeps its shape at any
    // angle. The sprite's own vertices stay unscaled.
    const float x = w.vtx[k].x * w.sx, y = w.vtx[k].y * w.sy;
    quad[k].x = x * c - y * s;
    quad[k].y = x * s + y * c;
    quad[k].z = w.vtx[k].z * w.sz;
  }
  push_effect_sprite_record(w, at, quad, w.txp, w.tex_id + w.ani_ct, w.blend_src, w.blend_dst,
                            (w.flg & 0x20000000u) != 0);
  // Changes the part just appended, so it has to follow the push directly.
  w.parts.back().fogged = 0;
}

void gkEff_Sub354(EffectSprite& w, const PlayerView& view, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    w.flg |= kBloodQuad;
    set_blood_colour(w, 0xc0ffffffu);
    w.flg2 |= 0x20;
    set_effect_blend(w, 8, 10);
    w.ani_ct = 0;
    // lox, loy and loz are rewritten below on every linked frame. The offset first given is kept
    // here, bit for bit in integer words, so that jitter and shift start from it each time instead
    // of adding up.
    w.words[0] = std::bit_cast<std::int32_t>(w.lox);
    w.words[1] = std::bit_cast<std::int32_t>(w.loy);
    w.words[2] = std::bit_cast<std::int32_t>(w.loz);
    w.fparam = 1;
    w.ct0 = 0;
    w.mode1 = w.type;
    w.mode2 = 0;
    w.mode0 = 1;
  } else if (w.mode0 == 1) {
    w.ct3 -= 1;
    if (w.ct3 < 0) {
      w.mode2 = 1;
      w.mode0 = 2;
      // The next block counts this down on the same frame, so type 0 starts to fade on its twelfth
      // visible frame.
      w.ct3 = 11;
    }
  }
  if (w.mode0 == 2 && w.mode1 == 0) {
    w.ct3 -= 1;
    if (w.ct3 < 0) set_blood_colour(w, w.vtx[0].colour - 0x20000000u);
  }
  // Collected locally rather than in shown, because the placing below runs even while the spurt is
  // still waiting.
  std::uint8_t frame = 0;
  if (w.mode2) {
    switch (w.mode1) {
      case 0: blood_sprite_step(w, k354Row0, 16, k354Uv, 28, frame); break;
      case 1: step_blood_sprite_uv(w, k354Row1, k354Uv, frame); break;
      case 2: step_blood_sprite_uv(w, k354Row2, k354Uv, frame); break;
      case 3: blood_sprite_step(w, k354Row3, 5, k354Uv, 28, frame); break;
      default: return sprite_end(w, "gkEff_Sub354: mode1 ausserhalb anim_tbl[4]");
    }
  }
  if (w.flg & kEffectLinked) {
    if (!w.node_mtx) return sprite_end(w, "gkEff_Sub354: lkwkp->mlwP->owP[lkono] ohne Link");
    const NJS_VECTOR saved{std::bit_cast<float>(w.words[0]), std::bit_cast<float>(w.words[1]),
                           std::bit_cast<float>(w.words[2])};
    const float jx = original_rand_unit() - 0.5f;
    const float jy = original_rand_unit() - 0.5f;
    NJS_VECTOR p;
    njCalcPoint(w.node_mtx->m, saved, p);
    p.x += jx, p.y += jy;
    NJS_VECTOR t;
    matrix_translation(w.node_mtx->m, t);
    // vz is a distance here, not a speed: it shifts the jittered point against the viewing
    // direction. The node's position is subtracted because transform_vector only turns and scales,
    // so the inverse matrix then gives the offset in node space. If there is no inverse, the
    // previous offset stands.
    const NJS_VECTOR q{p.x - w.vz * view.view_dir[0] - t.x, p.y - w.vz * view.view_dir[1] - t.y,
                       p.z - w.vz * view.view_dir[2] - t.z};
    float inverse[16];
    matrix_copy(inverse, w.node_mtx->m);
    if (matrix_invert(inverse)) {
      NJS_VECTOR lo;
      transform_vector(inverse, q, lo);
      w.lox = lo.x, w.loy = lo.y, w.loz = lo.z;
    }
  }
  if (frame && w.flg) {
    w.special_draw = 1;
    shown = 1;
    if (view.world_flg & 0x10) gkEff_3DSpriteDraw(w);
  }
}

// Draws nothing itself and only times calls to the owner's part effects. They come on steps 2, 4,
// 29 and 42, because a counter of 24 takes 25 steps to go below zero and one of 12 takes 13. The
// last call ends the sprite.
void gkEff_Sub356(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  shown = 0;
  const NJS_VECTOR at = effect_position(w);
  switch (w.mode0) {
    case 0: w.mode0 = 1; return;
    case 1:
      effect_enemy_part_effect(w.lkwkp, 0, 4, at, "gkEff_Sub356: gkEne01_NikuhenEffect(lkwkp)");
      w.mode0 = 2;
      return;
    case 2: w.mode0 = 3; return;
    case 3:
      effect_enemy_part_effect(w.lkwkp, 1, 0, at, "gkEff_Sub356: gkEne01_NeckBloodEffect2(lkwkp, 0)");
      w.mode0 = 4;
      w.ct0 = 24;
      return;
    case 4:
      w.ct0 -= 1;
      if (w.ct0 < 0) {
        effect_enemy_part_effect(w.lkwkp, 1, 1, at, "gkEff_Sub356: gkEne01_NeckBloodEffect2(lkwkp, 1)");
        w.mode0 = 5;
        w.ct0 = 12;
      }
      return;
    case 5:
      w.ct0 -= 1;
      if (w.ct0 < 0) {
        effect_enemy_part_effect(w.lkwkp, 1, 2, at, "gkEff_Sub356: gkEne01_NeckBloodEffect2(lkwkp, 2)");
        w.flg = 0;
      }
      return;
    default: return;
  }
}

void gkEff_Sub363(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  const bool tumbles = w.type == 0 || w.type == 2 || w.type == 4;
  if (w.mode0 == 0) {
    set_blood_colour(w, 0xff808080u);
    w.flg |= kFlatQuad;
    w.flg2 |= 0x20;
    set_effect_blend(w, 8, 3);
    w.ct0 = (tumbles || w.type == 8) ? 16 : 8;
    // Picks one of four pictures from the group for the type: 0 to 3 for types 0 and 1, 4 to 7 for
    // 2 and 3, 8 to 11 from type 4 up.
    w.ct1 = console_rand() % 4 + ((w.type == 2 || w.type == 3) ? 4 : 0) + (w.type >= 4 ? 8 : 0);
    w.mode0 = 1;
  }
  if (w.mode0 == 1) {
    // The wait holds back only the movement; the countdown to the fade below runs from the first
    // frame.
    if (w.ct3 > 0) {
      w.ct3 -= 1;
    } else {
      // The factor shrinks to 0.8 of itself each frame, so the sideways travel adds up to at most
      // four times the starting fparam times the velocity.
      w.fparam = w.fparam * 0.8f;
      if (w.fparam < 0) w.fparam = 0;
      float dy = w.fparam * w.vy;
      if (tumbles) {
        // A sixteenth of a turn a frame. Only the tumbling types also fall; the others just coast
        // to a stop.
        w.ax += 4096;
        dy -= float(w.ct2) * 0.05f;
      }
      w.ct2 += 1;
      w.py += dy;
      w.px += w.fparam * w.vx;
      w.pz += w.fparam * w.vz;
    }
  }
  if (w.ct0 > 0) {
    w.ct0 -= 1;
  } else {
    const std::uint32_t colour = w.vtx[0].colour - 0x10000000u;
    set_blood_colour(w, colour);
    // An alpha of 0xff loses 0x10 a frame and drops below 0x10 on the fifteenth step.
    if (colour < 0x10000000u) w.flg = 0;
  }
  if (w.ct1 < 0 || w.ct1 > 11) return sprite_end(w, "gkEff_Sub363: ct1 ausserhalb eff_uvinfo[12]");
  set_pixel_uv_frame(w, k363Uv[std::size_t(w.ct1)], shown);
}

void gkEff364(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    w.flg |= 0x240000;
    set_effect_blend(w, 8, 10);
    w.ani_ct = 0;
    w.ct0 = 1;
    w.ct1 = w.ct2 = w.ct3 = 0;
    w.mode0 = 1;
  }
  w.ct0 -= 1;
  // Set to 1 and decremented in the same call, ct0 passes the first frame at 0; the second call
  // takes it below zero and ends the flash.
  if (w.ct0 < 0) w.flg = 0;
  if (w.flg != 0) {
    w.special_draw = 1;
    shown = 1;
  }
}

void gkEff370(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  if (w.type < 0 || w.type > 10) {
    // The effect would stay and report every frame, holding its slot.
    return sprite_end(w, "gkEff370: type outside eff370_tbl[11]");
  }
  const Eff370Row& r = kEff370[w.type];
  if (w.mode0 == 0) {
    w.ani_ct = 0;
    w.ct2 = 0;
    w.mode0 = 1;
    w.mode1 = 0;
  } else if (w.mode0 != 1) {
    return;
  }
  // A ct0 of 0 fires at once. Reloaded with the interval, it lets that many calls pass before the
  // next firing, so an interval of 4 fires on every fifth call.
  w.ct0 -= 1;
  if (w.ct0 >= 0) return;
  const bool linked = (w.flg & kEffectLinked) != 0;
  EF& g = global_ef();
  g.id = r.child;
  g.mdlver = r.mdlver;
  g.flg = 1;
  g.type = w.mode1 == 5 ? 3 : 0;
  g.flr_no = 0;
  g.sx = w.sx, g.sy = w.sy, g.sz = w.sz;
  g.ax = 0;
  g.ay = 0;
  if (r.child != 0) {
    bool place = true;
    NJS_VECTOR at = effect_position(w);
    if (linked && r.link_mode != 0) {
      if (!w.node_mtx) {
        effect_report("gkEff370: lkwkp->mlwP->owP[lkono].mtx");
        place = false;
      } else {
        njCalcPoint(w.node_mtx->m, {w.lox, w.loy, w.loz}, at);
      }
    } else if (linked) {
      // A child hung on the node gets its place from the offset passed when it is queued, so its
      // own position stays zero.
      at = {0, 0, 0};
      if (w.link_kind < 0) {
        effect_report("gkEff370: linked child without work owner");
        place = false;
      }
    }
    // With no room, or no usable link, this firing is lost but still counts towards ct1 below, so
    // a crowded pool thins the blood without prolonging the emitter.
    if (place && effect_pool_has_room()) {
      g.px = at.x, g.py = at.y, g.pz = at.z;
      if (linked && r.link_mode == 0) {
        const float lo[3] = {w.lox, w.loy, w.loz};
        queue_global_ef(w.lkono, lo);
        EF& q = last_effect_request();
        q.link_slot = w.link_kind;
        q.link_node = w.link_index;
        q.lkwkp = w.lkwkp;
      } else {
        queue_global_ef(0);
      }
      // Must be fetched after the queueing, whichever branch did it, as it refers to the newest
      // request.
      EF& q = last_effect_request();
      if (r.child == 371) {
        q.flg2 |= 0x20;
        q.link_from = w.own_slot;
        q.tex_id = w.tex_id;
      }
      NJS_VECTOR v{w.vx, w.vy, w.vz};
      if (r.link_mode == 1) {
        if (w.node_mtx) transform_vector(w.node_mtx->m, {w.vx, w.vy, w.vz}, v);
        else effect_report("gkEff370: lmode 1 direction without lkwkp matrix");
      }
      q.v_set = 1;
      q.vx = v.x, q.vy = v.y, q.vz = v.z;
      q.ct3 = 0;
      q.goal_set = 1;
      // The table's size plus up to 0.3 at random: row 0 gives 0.5 to 0.8.
      q.goal = original_rand_unit() * 0.3f + r.size;
      q.w_set = 1;
      // The three floats carry the row's damping and gravity over to the child.
      q.wx = r.damping, q.wy = r.gravity, q.wz = 0;
    }
  } else {
    const std::uint32_t c = k370Colours[r.mdlver];
    if (linked && w.link_kind < 0) {
      effect_report("gkEff370: gkSetEffParticle link owner");
    } else {
      // A linked particle is given its offset on the node, a free one its world position with -1
      // for owner and node.
      const NJS_VECTOR at = linked ? NJS_VECTOR{w.lox, w.loy, w.loz} : effect_position(w);
      effect_set_particle(linked ? w.link_kind : -1, static_cast<unsigned>(w.link_index), linked ? w.lkono : -1, at,
                          {w.vx, w.vy, w.vz}, c, 3, "gkEff370: gkSetEffParticle");
    }
  }
  w.ct0 = r.interval;
  w.ct2 += 1;
  if (w.ct2 >= w.ct1) w.flg = 0;  // a creator that left ct1 at 0 gets one firing
}

}  // namespace orvek
