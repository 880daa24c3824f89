// Effects that hang on another work: the afterimage source (135) and its
// afterimages (136), the eye glows (145) and their sprites (146), the red
// glow that follows a node and can drop to the ground (148), the keeper of
// the enemy fire effects' shared extra work (262) and the poison cloud's hit
// on the player.
#include <algorithm>
#include <cmath>

#include "assets/matrix.h"
#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/effect_request.h"
#include "effects/effect_table_routines.h"
#include "enemies/effect_entry_routines.h"
#include "enemies/en15.h"
#include "enemies/enemy_player.h"
#include "world/collision_primitives.h"

namespace orvek {
namespace {

constexpr std::uint32_t kGlowHidden = 0x1000000;
// About 65536 / (2 pi), so a quarter turn in radians becomes 16384.
constexpr float kGlowRadiansToUnits = 10430.381f;

// Returns nothing, so a routine can report, clear its flags and leave in one return statement.
void glow_end(EffectSprite& w, std::string_view text) {
  effect_report(text);
  w.flg = 0;
}

void full_texture_uv(EffectSprite& w) {
  w.vtx[0].u = 0, w.vtx[0].v = 0;
  w.vtx[1].u = 1, w.vtx[1].v = 0;
  w.vtx[2].u = 0, w.vtx[2].v = 1;
  w.vtx[3].u = 1, w.vtx[3].v = 1;
}

// Gives all the corners one colour; gkEff146 relies on this when it fades them from the first
// corner alone.
void glow_colour(EffectSprite& w, std::uint32_t colour) {
  for (EffectVertex& v : w.vtx) v.colour = colour;
}

// The rooms whose afterimages the scene build draws through the special
// draw instead of by their fade index.
bool afterimage_special_room(const PlayerView& view) {
  return (view.stage == 1 && view.room == 0 && view.variant == 2) || (view.stage == 5 && view.room == 82) ||
         (view.stage == 9 && view.room == 32 && view.variant == 1);
}

}  // namespace

// Runs in two stages. While mode0 is 0 it waits for a link and for mode1, sizes the buffer from
// the linked model and reserves it. Once mode0 is 1, each call with mode1 set queues one effect
// 136 at the linked work's position. The hooks are checked before either stage, including the
// afterimage hook that gkEff136 will need.
void gkEff135(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  w.flg |= kGlowHidden;
  const EffectOwnerHooks& h = effect_owner_hooks();
  if (!h.open_afterimage_memory || !h.reserve_afterimage_bytes || !h.model_object_vertices || !h.afterimage)
    return effect_report("gkEff135: sys->zan_memp/zanp ohne Besitzer");
  h.open_afterimage_memory();
  if (w.mode0 == 1 && w.mode1) {
    if (w.link_kind < 0) return effect_report("gkEff135: gkEff136 ohne lkwkp");
    if (!h.entity_position) return effect_report("gkEff135: pp->px ohne Besitzer");
    const std::optional<NJS_VECTOR> at =
        h.entity_position(static_cast<unsigned>(w.link_kind), static_cast<unsigned>(w.link_index));
    if (!at) return effect_report("gkEff135: pp->px des verlinkten Werks unbekannt");
    EF& g = global_ef();
    g.flg = 1;
    g.id = 136;
    g.type = w.own_slot;
    g.flr_no = w.ct0;
    g.mdlver = w.type;
    g.px = at->x, g.py = at->y, g.pz = at->z;
    queue_global_ef(w.lkono);
    // The link fields are written to the queued request, not to the shared global one, so this
    // must follow queue_global_ef.
    EF& r = last_effect_request();
    r.link_slot = w.link_kind;
    r.link_node = w.link_index;
    r.link_clear = 1;
    // Cycles 0 to 5. A gkEff136 work takes six calls to run out, five drawn and one to end, so the
    // numbers come round at the same pace.
    w.ct0 = (w.ct0 + 1) % 6;
    return;
  }
  if (w.mode0 == 0 && (w.flg & kEffectLinked) && w.mode1) {
    if (w.link_kind < 0) return effect_report("gkEff135: flg 0x80 ohne lkwkp");
    const int n = h.model_object_vertices(static_cast<unsigned>(w.link_kind), static_cast<unsigned>(w.link_index),
                                          static_cast<unsigned>(w.type), static_cast<unsigned>(w.lkono));
    if (n == -2) return effect_report("gkEff135: pp->mdl[type].objP[lkono].model ohne nativen Modellbesitzer");
    // Other negative results leave quietly with mode0 still 0, so the next call asks again, as it
    // does after a refused reservation.
    if (n < 0) return;
    // The count is halved with the remainder dropped: 7 vertices give 1024 + 512 * 3 = 2560 bytes.
    if (h.reserve_afterimage_bytes(static_cast<std::size_t>(1024 + 512 * (n / 2)))) {
      w.ct0 = 0;
      w.mode0 = 1;
    }
  }
}

// Takes a snapshot of the linked model on its first call and keeps it, so the image stays as it
// was while the linked work moves on. Without a link, hook or snapshot the work ends at once.
void gkEff136(EffectSprite& w, const PlayerView& view, std::uint8_t&) {
  // Cleared before any return, so a fade index from the previous frame cannot linger.
  w.afterimage_draw = -1;
  if (w.mode0 == 0) {
    if (w.link_kind < 0) return glow_end(w, "gkEff136: lkwkp fehlt");
    const EffectOwnerHooks& h = effect_owner_hooks();
    if (!h.afterimage) return glow_end(w, "gkEff136: npCalcSkin/npCopyVlist ohne Besitzer");
    std::shared_ptr<AfterimageScene> snapshot =
        h.afterimage(static_cast<unsigned>(w.link_kind), static_cast<unsigned>(w.link_index),
                     static_cast<unsigned>(w.mdlver), static_cast<unsigned>(w.lkono));
    if (!snapshot) return glow_end(w, "gkEff136: objP[lkono] des verlinkten Werks ohne native Geometrie");
    w.afterimage = std::move(snapshot);
    w.ct0 = 5;
    w.mode0 = 1;
  }
  if (w.mode0 != 1) return;
  if (w.ct0 == 0) {
    w.flg = 0;
    return;
  }
  if (afterimage_special_room(view)) w.special_draw = 1;
  else w.afterimage_draw = w.ct0;
  // ct0 runs from 5 to 1, giving alphas 200, 160, 120, 80 and 40; the call that finds 0 ends the
  // work.
  w.afterimage_alpha = static_cast<std::uint32_t>(w.ct0 * 40) & 255u;
  w.ct0 -= 1;
  w.next_blend_src = -1;
}

// Queues two fresh effect 146 sprites per call, one on each side of the linked joint, and keeps
// their colour in wk0 between calls. It holds no sprite itself, so the glow goes on just as long
// as this work runs.
void gkEff145(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  auto colour = static_cast<std::uint32_t>(w.wk0);  // the glows' colour word
  if (w.mode0 == 0) {
    w.mode0 = 1;
    w.mode1 = 0;
    w.flg |= 0x8000;
    w.flg2 = 0;
    w.mode2 = 0;
    colour = 0xFFFF0000u;
  }
  if (w.mode0 == 1) {
    // In mode1 2 the top byte drops by 0x10 per call, from 0xFFFF0000 to 0xEFFF0000 and so on. At
    // 0x0FFFFFFF or below the colour becomes 0 instead of wrapping round.
    if (w.mode1 == 2) colour = colour > 0x0FFFFFFFu ? colour - 0x10000000u : 0;
    else colour = 0xFFFF0000u;
  }
  // Stored before the matrix test, so a fade keeps its pace in frames without a joint matrix.
  w.wk0 = static_cast<std::int32_t>(colour);
  if (!w.node_mtx) return effect_report("gkEff145: op->lkwkp ohne aufgeloeste Gelenkmatrix (room:849 gkSetEffectLink)");
  const float* m = w.node_mtx->m;
  // Recovers the three rotation angles from the joint matrix. The clamp below keeps rounding from
  // pushing the sine past 1, where asin gives NaN.
  const auto ax = static_cast<std::int32_t>(std::atan2(m[6], m[10]) * kGlowRadiansToUnits);
  const auto ay = static_cast<std::int32_t>(std::asin(std::clamp(-m[2], -1.0f, 1.0f)) * kGlowRadiansToUnits);
  const auto az = static_cast<std::int32_t>(std::atan2(m[1], m[0]) * kGlowRadiansToUnits);
  for (const float side : {0.28f, -0.28f}) {
    NJS_VECTOR at;
    njCalcPoint(m, {side, 0.82f, -0.9f}, at);
    EF& g = global_ef();
    g.id = 146;
    g.type = w.type;
    g.flg = 1;
    g.mdlver = 0;
    g.flr_no = 0;
    g.sx = g.sy = g.sz = 0.05f;
    g.px = at.x, g.py = at.y, g.pz = at.z;
    queue_global_ef(0);
    EF& r = last_effect_request();
    r.ax = ax, r.ay = ay, r.az = az;
    r.parent_slot = w.own_slot;
    r.mode1 = w.mode1;
    r.col_set = 1;
    r.col = colour;
  }
}

// Stays unshown until ct3 runs below zero, which sets mode2. With mode1 nonzero the sprite is then
// shown for one frame and ended; with mode1 0 it fades over several.
void gkEff146(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    // In mode1 2 the sprite keeps the colour it was created with.
    if (w.mode1 != 2) glow_colour(w, 0x00FF0000u);
    w.flg |= 0x40A0000;
    set_effect_blend(w, 8, 10);
    w.ani_ct = 2;
    w.tex_id = 4;
    w.ct2 = w.type == 0 ? 0x10000000 : w.type == 1 ? 0x20000000 : 0x40000000;
    w.sx = w.bsx, w.sy = w.bsy;
    full_texture_uv(w);
    w.mode0 = 1;
  }
  bool fade = w.mode0 == 2;
  if (w.mode0 == 1) {
    w.ct3 -= 1;
    if (w.ct3 < 0) {
      w.mode2 = 1;
      w.mode0 += 1;
      fade = true;
    }
  }
  if (fade && w.mode1 != 2) {
    // The first step wraps on purpose of the unsigned type: 0x00FF0000 less 0x40000000 is
    // 0xC0FF0000. Type 2 then passes 0x80FF0000 and 0x40FF0000 and ends at 0x00FF0000, below the
    // limit.
    const std::uint32_t colour = w.vtx[0].colour - static_cast<std::uint32_t>(w.ct2);
    glow_colour(w, colour);
    if (colour < 0x10000000u) w.flg = 0;
  }
  if (!w.mode2) return;
  if (w.mode1) {
    shown = 1;
    w.flg = 0;
    return;
  }
  if (w.flg) shown = 1;
}

// In mode1 0 the work follows its node unshown, in 1 it falls, and in 2 it returns to its rest
// height. Nothing here moves mode1 from 0 to 1. Two base fields are reused: bpy holds the ground
// height and bpx the rest height.
void gkEff148(EffectSprite& w, const PlayerView&, std::uint8_t& shown) {
  if (w.mode0 == 0) {
    w.flg |= 0x8000;
    w.flg2 = 0;
    w.mode0 = 1;
    w.mode1 = 0;
    w.mode2 = 0;
    glow_colour(w, 0xFF400000u);
    w.flg |= 0x4120000;
    set_effect_blend(w, 8, 3);
    w.sx = 0.1f * w.bsx, w.sy = 0.1f * w.bsy, w.sz = 0.1f * w.bsz;
    w.ani_ct = 2;
    w.tex_id = 4;
    w.ct1 = 0;
    // The ground is looked up once, at the starting position, and the same height serves later
    // falls.
    w.bpy = effect_ground_position(effect_position(w), "gkEff148");
    full_texture_uv(w);
  }
  switch (w.mode1) {
    case 0:
      w.flg &= ~kEffectLinked;
      if (w.link_kind >= 0) {
        if (w.node_mtx) {
          NJS_VECTOR at;
          njCalcPoint(w.node_mtx->m, {w.lox, w.loy, w.loz}, at);
          set_effect_position(w, at);
        } else {
          effect_report("gkEff148: lkwkp->mlwP->owP[lkono].mtx ohne nativen Knoten");
        }
      }
      w.bpx = w.py;  // the rest height
      break;
    case 1:
      // The speed grows by 0.1 a frame to about 2, so the first two frames drop 0.1 and 0.2, 0.3
      // in all.
      if (w.vy > -2.0f) w.vy -= 0.1f;
      w.py += w.vy;
      // The landing frame is still shown, at ground height; the next call resets the height and
      // speed and shows nothing.
      if (w.py < w.bpy) {
        w.py = w.bpy;
        w.mode1 = 2;
      }
      break;
    case 2:
      w.py = w.bpx;
      w.mode1 = 0;
      w.vy = 0;
      break;
    default: break;
  }
  if (w.mode1 != 0) shown = 1;
}

void gkEff_E12_FireManager(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  if (w.mode0 == 0) {
    // A failure is reported, but mode0 still advances, so the request is made on the first call
    // alone.
    if (!w.exp0_work && !gkSetExtraEffectWork(w)) effect_report("gkEff_E12_FireManager: gkSetExtraEffectWork ohne Platz");
    w.mode0 = 1;
    w.tex_id = 80;
    w.ani_ct = 1;
    set_effect_blend(w, 8, 3);
  }
  if (w.mode0 == 1) w.ct0 = 0;
  w.special_draw = 1;
}

// Cheap refusals come first, then the owner checks, then the sphere test. Changes to the player
// gather in a local copy that reaches the game through effect_write_player, so an early return
// writes none of them back.
void gkEff_E15_Poison_hit(EffectSprite& w) {
  // Byte 0 of the family module's counters is the cloud's cooldown.
  std::uint8_t& countdown = ::orvek_en15_get_counters()[0];
  if (countdown != 0 || w.type == 1 || w.type == 2) return;
  ORVEK_ENEMY_PLAYER player{};
  if (!effect_read_player(player, "gkEff_E15_Poison: plp")) return;
  // The cloud's owner keeps its poison counter and control byte in its
  // family record; a player the owner holds is not poisoned.
  const auto* owner = static_cast<ORVEK_ENEMY_WORK*>(w.exp0);
  // The id test must precede the cast below, since exp0 is read as an ORVEK_EN15 record.
  if (!owner || owner->id != 15 || !owner->exp0) return effect_report("gkEff_E15_Poison: op->exp0 ohne Skarnel-Werk");
  ORVEK_EN15& record = *static_cast<ORVEK_EN15*>(owner->exp0);
  if (record.ctl & 0x1) return;
  float node[16];
  if (!effect_player_node_matrix(5, node, "gkEff_E15_Poison: plp->mlwP->owP[5]")) return;
  const NJS_VECTOR cloud = effect_position(w);
  // The node's position is the matrix translation, elements 12 to 14. Radii 2 and 3 make the reach
  // 5 units between centres.
  if (!spheres_overlap(Sphere{{node[12], node[13], node[14]}, 2.0f}, Sphere{cloud, 3.0f})) return;
  const NJS_VECTOR d{player.px - cloud.x, player.py - cloud.y, player.pz - cloud.z};
  effect_player_damage(static_cast<std::int32_t>(std::atan2(d.y, d.z) * kGlowRadiansToUnits),
                       static_cast<std::int32_t>(std::atan2(d.x, d.z) * kGlowRadiansToUnits), 5, cloud);
  effect_player_damage_dir(d);
  player.flg |= 0x10;
  player.hp -= 3;
  // A reference into the local copy, so setting it to 2 is written back with the rest.
  std::uint8_t& state = player.mode2;  // the player's damage state
  if (state < 2) {
    // The count stops at 6. The hit that reaches 6 already takes the random test, as does each
    // later hit that gets this far.
    if (record.poison_ct < 6) record.poison_ct += 1;
    if (record.poison_ct >= 6 && original_rand_unit() < 0.6f) player.stflg |= 0x200000;
    player.flg |= 0x10;
    state = 2;
    player.hp = std::max(player.hp, 0);
  }
  effect_write_player(player);
  // Writes through the reference into the shared counters, so the pause holds for every cloud that
  // reads them.
  countdown = 20;
}

}  // namespace orvek
