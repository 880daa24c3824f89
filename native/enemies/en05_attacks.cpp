// Family 05's attacks on the player: the lunge, the two swipes, the leap and
// the strike, each a claw sphere against the player's body, then blood, the
// hit-point loss, the poison roll and the player's hit reaction; and the
// blood that keeps running at the player's body after a kill.
#include <cmath>
#include <cstdlib>

#include "assets/wrapping.h"
#include "enemies/en05_support.h"
#include "enemies/zonzon_blood.h"
#include "enemies/zonzon_hits.h"
#include "enemies/zonzon_sound.h"

namespace en05 {
namespace {

using Poison = void (*)();
using PlayerTexture = std::int32_t (*)(std::int32_t);
using SetEffect = std::int32_t (*)(std::int32_t, std::int32_t, std::uint32_t, const NJS_VECTOR*, const NJS_VECTOR*,
                                   std::int32_t, std::int32_t);
using EffectTexture = void (*)(std::int32_t, ORVEK_ENEMY_WORK*, std::int32_t);
using AddSpeed = void (*)(ORVEK_ENEMY_WORK*, std::int32_t);

// All five attacks test with this radius, because they all go through en05_claw_hits; a change
// here widens the lunge, both swipes, the leap and the strike together.
constexpr float kClawRadius = 5.0f;

// The preconditions of every hit test and the claw sphere against the player.
bool en05_claw_hits(ORVEK_ENEMY_WORK* w) {
  Player p{};
  if (!read_player(w, p)) return false;
  // Bit 0x4 of flg is one of the bits en05_player_taking_hit sets, so while it stays set the
  // player can't be hit again. The leap keeps no hit flag of its own and relies on this.
  if ((p.flg & 0x4) || (p.stflg & 0x30) || (p.stflg & 0x80000000u)) return false;
  NJS_VECTOR claw{};
  if (!chain_end(w, 3, claw)) return false;
  return gkEne_HitCheckPlayer(&claw, kClawRadius) != 0;
}

// Angles count 65536 to a turn, so 16384 is a quarter turn: true when work and player look the
// same way to within 90 degrees. The strike uses the answer the other way round from the other
// attacks.
bool en05_facings_close(const ORVEK_ENEMY_WORK* w, const Player& p) {
  return std::abs(angle_diff(w->ay, p.ay)) <= 16384;
}

// Changes the caller's copy only; nothing reaches the player until write_player runs.
void en05_player_taking_hit(Player& p) {
  p.flg |= 0x10004;
  p.stflg |= 0x10000;
}

void en05_kill_texture(ORVEK_ENEMY_WORK* w) {
  if (const auto texture = module_slot<PlayerTexture>(13))
    texture(2);
  else
    report(w, "plp->mlwP->texP = plp->txp[2] (en05)");
}

void en05_turn_to_player(ORVEK_ENEMY_WORK* w, const Player& p, std::int32_t limit) {
  w->ay = s16(std::int64_t{w->ay} + gkEne_GetTurnToward(w, p.px, p.pz, limit));
}

// Both swipes share this body. ct1 becomes 1 once the claw has landed, which closes the hit
// window; ct2 counts the turning ticks left, used only when from_wait is false. Those five ticks
// of at most 273 units turn the work by up to 1365, about 7.5 degrees.
void en05_swipe(ORVEK_ENEMY_WORK* w, bool from_wait) {
  ORVEK_EN05* e = ext(w);
  if (w->mode3 == 0) {
    if (!start_timed(w, from_wait ? 10 : 2, 0, 10, k05, 1)) return;
    w->flg |= kFixOffset;
    w->ct1 = 0;
    if (!from_wait) w->ct2 = 5;
    w->mode3 = 1;
    return;
  }
  Player p{};
  if (!read_player(w, p)) return;
  if (!from_wait && w->ct2 > 0) {
    en05_turn_to_player(w, p, 273);
    --w->ct2;
  }
  const std::int32_t f = whole_frame(w);
  if (f >= 12 && f <= 15 && w->ct1 == 0) gkEne05_ClawHit(w, from_wait ? 15 : 20);
  if (f == 26) {
    const bool facing = within(w, p, 3640);
    // At frame 26 the swipe can break off into state 16. From the wait it needs a landed hit and a
    // player within 3640 units (20 degrees) of the heading; otherwise a player closer than 16 is
    // enough in place of the hit. If neither holds, the motion plays out and the brain takes over.
    const bool follow = from_wait ? (w->ct1 && facing) : (facing && (w->ct1 || e->pl_dist < 16.0f));
    if (follow) {
      w->flg &= ~kCommitted;
      w->mode1 = 1;
      w->mode2 = 16;
      w->mode3 = 0;
      start_motion(w, 7, 0, 20, k08);
      return;
    }
  }
  if (run_out(w)) {
    w->flg &= ~kCommitted;
    to_brain(w);
    start_motion(w, 0, 0, from_wait ? 30 : 10, k08);
  }
}

}  // namespace
}  // namespace en05

// Callers run this right after en05_claw_hits has succeeded, since the joint and position come
// from that hit test. With no hit to report it draws nothing.
void gkEne05_PlayerBlood(ORVEK_ENEMY_WORK* w, std::int32_t type) {
  using namespace en05;
  std::int32_t joint = 0;
  NJS_VECTOR direction{}, position{};
  if (!gkEne_GetPlayerHit(&joint, &direction, &position)) return;
  (void)w;
  gkEne_SetBloodEffectBurst(ORVEK_ENEMY_REF{nullptr, 1, 0}, type, joint, &position, 1);
}

// Returns 0 only when the random draw fails, which makes the callers stop. Works whose spawn
// parameter isn't 1 return 1 without drawing; for the others a draw below 0.4 poisons, so about
// two hits in five.
std::int32_t gkEne05_Poison(ORVEK_ENEMY_WORK* w) {
  using namespace en05;
  if (family_work::spawn_prm(*w) != 1) return 1;
  float r = 0;
  if (!draw(w, r)) return 0;
  if (r < 0.4f) {
    if (const auto poison = module_slot<Poison>(14))
      poison();
    else
      report(w, "plp->stflg |= 0x80000 (Gift, en05)");
  }
  return 1;
}

void gkEne05_ClawHit(ORVEK_ENEMY_WORK* w, std::int32_t damage) {
  using namespace en05;
  if (!en05_claw_hits(w)) return;
  gkEne05_PlayerBlood(w, 1);
  Player p{};
  if (!read_player(w, p)) return;
  p.hp = orvek::wrap_sub(p.hp, damage);
  // The loss is stored before the poison roll and the player is read again after it. The poison
  // routine changes the player's record itself, so writing back the older copy would undo its
  // change.
  write_player(w, p);
  if (!gkEne05_Poison(w)) return;
  if (!read_player(w, p)) return;
  // Zero hit points still count as alive: 20 less 20 leaves 0 and starts the hit reaction, while
  // 15 less 20 leaves -5 and sets no reaction here. ct1 is set in both cases.
  if (p.hp >= 0) {
    en05_player_taking_hit(p);
    p.mode0 = 2;
    p.mode1 = en05_facings_close(w, p) ? 1 : 0;
    p.mode2 = p.mode3 = 0;
  }
  write_player(w, p);
  w->ct1 = 1;
}

void gkEne05_MV03(ORVEK_ENEMY_WORK* w) {
  using namespace en05;
  if (w->mode3 == 0) {
    if (!start_timed(w, 29, 0, 10, k05, 1)) return;
    w->flg &= ~kFixOffset;
    w->ct1 = 0;
    w->spd = 1.2f;
    w->mode3 = 1;
    return;
  }
  Player p{};
  if (!read_player(w, p)) return;
  const std::int32_t f = whole_frame(w);
  // Up to frame 14 the lunge steers hard, at most 1638 units (9 degrees) a tick, and dir_ay
  // follows the heading. From frame 15 dir_ay stays fixed, so the slide keeps its line while the
  // body still turns a little.
  if (f < 15) {
    if (const auto add = module_slot<AddSpeed>(4))
      add(w, 0);
    else
      report(w, "gkAddSpeed (en05)");
    en05_turn_to_player(w, p, 1638);
    dir_ay(w) = w->ay;
  } else if (f <= 24) {
    w->spd *= 0.9f;
    w->px -= sin_a(dir_ay(w)) * w->spd;
    w->pz -= cos_a(dir_ay(w)) * w->spd;
    en05_turn_to_player(w, p, 273);
  }
  if (f >= 14 && f <= 17 && w->ct1 == 0) gkEne05_ClawHit(w, 20);
  if (!run_out(w)) return;
  w->flg &= ~kCommitted;
  w->mode1 = 1;
  w->mode3 = 0;
  // A miss goes back to moving with motion 1; a hit goes to state 16 with a long blend into motion
  // 7.
  if (w->ct1 == 0) {
    w->mode2 = 2;
    start_motion(w, 1, 0, 10, k07);
  } else {
    w->mode2 = 16;
    start_motion(w, 7, 0, 60, k08);
  }
}

void gkEne05_MV15(ORVEK_ENEMY_WORK* w) { en05::en05_swipe(w, false); }
void gkEne05_MV17(ORVEK_ENEMY_WORK* w) { en05::en05_swipe(w, true); }

void gkEne05_MV05(ORVEK_ENEMY_WORK* w) {
  using namespace en05;
  static constexpr LeapSteps kLeapAttack{30, 5, 31, 10, k07, 32, 3.4f, 18.0f};
  // The flight and its landing tick: from frame 12 on the claws may land.
  if (!leap_step(w, kLeapAttack) || whole_frame(w) < 12 || !en05_claw_hits(w)) return;
  gkEne05_PlayerBlood(w, 3);
  Player p{};
  if (!read_player(w, p)) return;
  en05_player_taking_hit(p);
  p.hp = orvek::wrap_sub(p.hp, 50);
  write_player(w, p);
  if (!gkEne05_Poison(w)) return;
  if (!read_player(w, p)) return;
  // A player with 50 points drops to 0 and is knocked down through mode2 2; with 49 he ends at -1
  // and the kill branch runs instead, which leaves his modes alone and turns on the running blood.
  if (p.hp < 0) {
    family_work::action_flags(p) &= ~0x1u;
    write_player(w, p);
    en05_kill_texture(w);
    w->flg |= kKillEffect;
    return;
  }
  p.mode0 = 2;
  p.mode1 = en05_facings_close(w, p) ? 1 : 0;
  p.mode2 = 2;
  p.mode3 = 0;
  write_player(w, p);
}

void gkEne05_MV06(ORVEK_ENEMY_WORK* w) {
  using namespace en05;
  ORVEK_EN05* e = ext(w);
  if (w->mode3 == 0) {
    const std::int32_t from = w->mtn_no;
    if (from == 0) {
      start_motion(w, 33, 7, 5, k06);
      w->flg |= kFixOffset;
      e->vx = 0;
    } else if (from == 1) {
      // Coming from motion 1, the strike carries the walking speed on along the heading, where
      // forward is minus sine and minus cosine. The glide then loses 7 percent a tick up to frame
      // 20.
      start_motion(w, 33, 7, 5, k06);
      w->flg &= ~kFixOffset;
      e->vx = -sin_a(w->ay) * w->spd;
      e->vz = -cos_a(w->ay) * w->spd;
    } else {
      // From motion 7 the strike enters at frame 22, past the glide and the turn that end at frame
      // 20, so it can land sooner.
      start_motion(w, 33, from == 7 ? 22 : 0, 5, k06);
      w->flg |= kFixOffset;
      e->vx = e->vz = 0;
    }
    w->ct1 = 0;
    w->mode3 = 1;
    return;
  }
  if (w->mode3 == 2) {
    if (run_out(w)) to_brain(w);
    return;
  }
  Player p{};
  if (!read_player(w, p)) return;
  const std::int32_t f = whole_frame(w);
  if (f <= 20) {
    step_flat(w);
    e->vx *= 0.93f;
    e->vz *= 0.93f;
    dir_ay(w) = angle_to_point(w, p.px, p.pz);
    ease_to(w, dir_ay(w), 16);
  } else {
    w->flg |= kFixOffset;
  }
  if (f >= 30 && f <= 32 && w->ct1 == 0 && en05_claw_hits(w)) {
    w->ct1 = 1;
    gkEne21_PlaySE(w, 74508);
    gkEne05_PlayerBlood(w, 3);
    if (read_player(w, p)) {
      en05_player_taking_hit(p);
      // This attack kills outright: the hit points are set to -1 whatever they were, with no
      // subtraction and no poison roll.
      p.hp = -1;
      p.mode0 = 3;
      p.mode1 = en05_facings_close(w, p) ? 0 : 1;
      p.mode2 = p.mode3 = 0;
      family_work::action_flags(p) &= ~0x1u;
      write_player(w, p);
      en05_kill_texture(w);
      w->flg |= kKillEffect;
    }
  }
  // Back at frame 0, the motion has come round, and the ending is picked from the player's hit
  // points as they are now: 35 if he is dead, 34 if he lives. State 2 then waits for it to run
  // out.
  if (w->frm_no == 0) {
    if (!read_player(w, p)) return;
    if (p.hp < 0) {
      if (!start_timed(w, 35, 0, 0, 0, 1)) return;
    } else if (!start_timed(w, 34, 0, 0, 0, 2)) {
      return;
    }
    w->mode3 = 2;
  }
}

void gkEne05_KillEffect(ORVEK_ENEMY_WORK* w) {
  using namespace en05;
  float m[16] = {};
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_node_matrix);
  if (!matrix || !matrix(3, m)) {
    report(w, "plp->mlwP->owP[3].mtx (en05)");
    return;
  }
  float r1 = 0, r2 = 0, r3 = 0, r4 = 0;
  if (!draw(w, r1) || !draw(w, r2) || !draw(w, r3)) return;
  // A random point near player node 3, up to 0.5 to either side and 2 to 4 along the node's second
  // axis, then moved to the world by the node's matrix, whose translation sits in elements 12 to
  // 14.
  const NJS_VECTOR local{r1 - 0.5f, 2.0f * r2 + 2.0f, r3 - 0.5f};
  const NJS_VECTOR point{local.x * m[0] + local.y * m[4] + local.z * m[8] + m[12],
                         local.x * m[1] + local.y * m[5] + local.z * m[9] + m[13],
                         local.x * m[2] + local.y * m[6] + local.z * m[10] + m[14]};
  const NJS_VECTOR direction{m[4], m[5], m[6]};
  if (!draw(w, r4)) return;
  // The draw gives k from 0 to 7. Values 0 and 1 make blood, 2 makes effect 259, and the other
  // five make nothing, so blood appears on about a quarter of the calls.
  const std::int32_t k = static_cast<std::int32_t>(r4 * 8.0f);
  if (k == 0 || k == 1) {
    gkEne_SetBloodEffect4(&point, &direction, 0, k, k);
  } else if (k == 2) {
    const auto effect = module_slot<SetEffect>(8);
    if (!effect) {
      report(w, "gkSetEffectTb(259) (en05)");
      return;
    }
    const NJS_VECTOR scale{0.5f, 0.5f, 0.5f};
    const std::int32_t slot = effect(259, 0, 1, &point, &scale, 0, 1);
    if (slot == -1) return;
    if (const auto texture = module_slot<EffectTexture>(9))
      texture(slot, w, 2);
    else
      report(w, "eff[eno].txp[0] = mlwP->texP (en05)");
  }
}
