// Family 12's per-tick routine, start-up, death, sounds and the small
// routines of joints, node chains and root travel.
#include "enemies/en12.h"

#include "enemies/en12_support.h"

using orvek::NJS_VECTOR;
using en12::report;

namespace {

// Picks the foot that stays planted and moves the body by its drift.
void en12_fix_foot(ORVEK_ENEMY_WORK* w, ORVEK_EN12_EXP* e) {
  const bool mirrored = en12::mtn_flags(w) & en12::kMirrored;
  const std::int32_t f = en12::whole_frame(w);
  // Comparing mirrored with the frame test swaps the feet for a mirrored motion: motion 1 at frame
  // 20 gives en12_foot_b unmirrored and en12_foot_a mirrored. Motions outside these two branches
  // keep the list chosen last, which is null on a fresh record.
  if (w->mtn_no == 1 || (w->mtn_no >= 4 && w->mtn_no <= 6))
    e->foot_nodes = mirrored != (f >= 17 && f < 48) ? en12_foot_b : en12_foot_a;
  else if (w->mtn_no == 12)
    e->foot_nodes = mirrored != (f > 12) ? en12_foot_b : en12_foot_a;
  if (!e->foot_nodes) return;
  const auto fix = en12::module_slot<en12::En12FixOffset>(w, 4);
  if (!fix) {
    report(w, "gkCalcFixOffset(en12)");
    return;
  }
  NJS_VECTOR d{};
  if (!fix(w, e->foot_nodes, &d)) {
    report(w, "gkCalcFixOffset(en12): pose");
    return;
  }
  // The drift is taken off so the planted foot stays where it was. Height is left alone.
  w->px -= d.x;
  w->pz -= d.z;
}

// The head's wall push carries the body: the position moves on to the head,
// the walls push it, and it moves back by the same offset.
void en12_head_walls(ORVEK_ENEMY_WORK* w) {
  NJS_VECTOR head{};
  // gkEne12_GetJointPos has already reported its failure, so the return is silent.
  if (!gkEne12_GetJointPos(w, 5, &head)) return;
  const auto walls = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::work_check_walls);
  if (!walls) {
    report(w, "gkCheckWall(en12)");
    return;
  }
  // Measured before the move, so only the push is left after the way back: body at x 10 and head
  // at 12 give dx 2, a push to 11 leaves the body at 9.
  const float dx = head.x - w->px, dy = head.y - w->py, dz = head.z - w->pz;
  w->px = head.x, w->py = head.y, w->pz = head.z;
  walls(w);
  w->px -= dx, w->py -= dy, w->pz -= dz;
}

}  // namespace

// Runs one tick. The mode handler comes first, so the footstep sounds and gkSetMotion work with
// the motion number it chose; root corrections, the wall push and head turning follow before
// gkCalcModel. A work without a record gets one here with a null service table.
void gkEne12(ORVEK_ENEMY_WORK* w) {
  if (!w) return;
  if (!w->exp0 && !orvek_en12_alloc_exp(w, nullptr)) return;
  ORVEK_EN12_EXP* e = en12::ext(w);
  if (!en12::has_random(w)) {
    report(w, "rand(en12)");
    return;
  }
  // The flags are forced on each tick outside event mode. gkEne12_Init writes 0x20 later in the
  // tick, so that value still reaches gkSetMotion once before the next tick turns it into 0x10.
  if (w->mode0 != 5) {
    w->flg &= ~en12::kEventRun;
    en12::mtn_flags(w) = (en12::mtn_flags(w) & ~0x20u) | 0x10u;
  }
  if (w->type == 1 && (w->flg & en12::kHit)) {
    // A dormant work wakes at its first hit and rises.
    w->flg &= ~en12::kHit;
    // Called while type is still 1, so gkEne12_HitMark makes the burst but no blood drops. The new
    // modes are set before the switch, so the rise starts in this same tick.
    gkEne12_HitMark(w);
    en12::set_modes(w, 1, 0, 7, 0);
    w->type = 0;
  }
  switch (w->mode0) {
    case 0:
      gkEne12_Init(w);
      break;
    case 1:
      gkEne12_Move(w);
      break;
    case 2:
      gkEne12_NG00(w);
      break;
    case 3:
      gkEne12_Damage(w);
      break;
    case 4:
      gkEne12_Die(w);
      break;
    case 5:
      if (const auto event = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_Event))
        event(w);
      else
        report(w, "gkEne_Event(en12)");
      // An event has full control of the work: footsteps, motion, pushes and the model step below
      // are all skipped.
      return;
    default:
      report(w, "gkEne12_Mode0");
      return;
  }
  gkEne12_FootSE(w);
  if (const auto motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion))
    motion(w, w->mtn_add, static_cast<std::int32_t>(en12::mtn_flags(w)));
  else
    report(w, "gkSetMotion(en12)");
  if ((w->flg & en12::kFixFoot) && en12::event_byte(w) == 0) en12_fix_foot(w, e);
  if (const auto weapon = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetWeponAtr))
    weapon(w, 5, 21, 4.0f);
  else
    report(w, "gkEne_SetWeponAtr(en12)");
  if (const auto push = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_player_push))
    push(w);
  else
    report(w, "gkCheckPlayer(en12)");
  if (w->flg & en12::kHeadWalls) en12_head_walls(w);
  gkEne12_LookPlayaer(w);
  // Mode 3 only records where the hand is. It follows the mode handler, so a spray started by the
  // handler on the next tick measures from this tick's point.
  gkEne12_SetFireBintaEffect(w, 3);
  if (const auto model = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel))
    model(w);
  else
    report(w, "gkCalcModel(en12)");
  gkEne12_PlayerControl(w);
}

void gkEne12_Init(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN12_EXP* e = en12::ext(w);
  w->flg = (w->flg & ~0x6u) | 0x78u;
  w->mdflg &= ~0x20u;
  w->mtn_tp = en12_swap_tbl;
  std::copy(std::begin(en12_joint_list), std::end(en12_joint_list), w->lgt);
  en12::body_r(w) = 3.5f;
  w->family_196 = 1.0f;
  w->wall_h = 3.0f;
  w->hp = 300;
  // Set before the steps that can return early, so mode 0 is left even when one of them does.
  en12::set_modes(w, 1, 1, 1, 0);
  en12::set_motion(w, 0);
  en12::mtn_flags(w) = 0x20;
  w->hokan_rate = 0;
  w->hokan_count = 0;
  // eff_made keeps a repeated start-up on the same record from making a second ground effect.
  if (e->eff_made == 0) {
    const auto effect = en12::module_slot<en12::En12Effect>(w, 8);
    if (!effect) {
      report(w, "gkSetEffectTb(en12 Init)");
      return;
    }
    const ORVEK_EN12_EFFECT_REQUEST r = en12::effect_request(262, 1, 0, {}, 0, 0, 0);
    e->eff = effect(&r, kEn12MaskIdKind, nullptr, nullptr, 0);
    // A failed start is stored as -2, apart from the -1 of a record whose effect was not tried
    // yet. gkEne12_Blood and gkEne12_FlameLiquid test for -2 and make nothing then.
    if (e->eff < 0) {
      e->eff = -2;
      report(w, "gkEne12_Init: eff[-1] original out-of-bounds");
    }
    e->eff_made = 1;
  }
  const std::int32_t timers[5] = {30, 120, 0, 0, 60};
  std::copy(std::begin(timers), std::end(timers), e->timer);
  // The flag is set only after the call, so a missing service does not count as a shadow made.
  if (!(w->flg & en12::kShadowMade)) {
    const auto shadow = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::effect_slot_start);
    if (!shadow) {
      report(w, "gkSetShadow(en12)");
      return;
    }
    shadow(en12_shadow_nodes, w, 2, 6.0f, 6.0f, 4.0f);
    w->flg |= en12::kShadowMade;
  }
  w->stflg &= ~0x8u;
  w->cap_list = en12_part_tbl;
  w->flg &= ~en12::kTrack;
  w->family_232 = 5;
  e->look_count = 16;
  if (const auto clear = en12::module_slot<en12::En12FlagsClear>(w, 7))
    clear(1, 0x1);
  else
    report(w, "gkEne12_Init: rm_flg clear");
}

// mode3 carries the death through three stages: 0 starts motion 14, 1 moves the root along
// en12_death_trans while ct0 runs down, and 2 does nothing more.
void gkEne12_Die(ORVEK_ENEMY_WORK* w) {
  if (w->mode2 != 0) {
    report(w, "gkEne12_DieMode2");
    return;
  }
  if (w->mode3 == 0) {
    const std::int32_t n = en12::frame_count(w, 14);
    // Without a frame count mode3 stays 0, so the start is tried again on the next tick.
    if (n == 0) return;
    w->flg &= ~0x1C0060u;
    en12::set_motion(w, 14);
    w->ct0 = en12::wrap(std::int64_t{n} - 1);
    w->hokan_count = 10;
    w->mode3 = 1;
  } else if (w->mode3 == 1) {
    gkEne12_AddNullTrans(w, en12_death_trans.data(), kEn12DeathPoints);
    // The old value is tested, not the lowered one, so the stage lasts as many ticks as the motion
    // has frames: 150 frames start ct0 at 149, and the tick that finds 0 is the 150th.
    const std::int32_t was = w->ct0;
    w->ct0 = en12::wrap(std::int64_t{was} - 1);
    if (was == 0) {
      w->mode3 = 2;
      w->flg |= en12::kDead;
      // A step of zero is what gkSetMotion gets from now on, which holds the body in its last
      // pose.
      w->mtn_add = 0;
    }
  }
}

// Takes the translation out of the joint's control matrix. On 0 the output is untouched and the
// report already made, so callers just return.
std::int32_t gkEne12_GetJointPos(ORVEK_ENEMY_WORK* w, std::int32_t joint, NJS_VECTOR* out) {
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
  float m[16];
  if (!matrix || !matrix(w, joint, m)) {
    report(w, "gkEne12: owP joint");
    return 0;
  }
  *out = {m[12], m[13], m[14]};
  return 1;
}

// Builds the position by walking a node chain from the body's root, for nodes that
// gkEne12_GetJointPos is not used for. The list must run from parent to child and end in 255; an
// empty one gives the body's own position.
std::int32_t gkEne12_GetPartsPos(ORVEK_ENEMY_WORK* w, const std::uint8_t* nodes, NJS_VECTOR* out) {
  const auto pose = en12::module_slot<en12::En12NodePose>(w, 1);
  if (!pose) {
    report(w, "gkEne_GetPartsPos: objP");
    return 0;
  }
  float m[16];
  orvek::matrix_unit(m);
  orvek::matrix_translate(m, w->px, w->py, w->pz);
  orvek::matrix_rotate_z(m, w->az);
  orvek::matrix_rotate_y(m, w->ay);
  orvek::matrix_rotate_x(m, w->ax);
  for (const std::uint8_t* n = nodes; *n != 255; ++n) {
    NJS_VECTOR p{};
    std::int32_t a[3] = {};
    if (!pose(w, *n, &p, a)) {
      report(w, "gkEne_GetPartsPos: node");
      return 0;
    }
    // Each node is moved in its parent's turned frame before its own turn is added, z then y then
    // x as for the root. Another order would put the end of the chain elsewhere.
    orvek::matrix_translate(m, p.x, p.y, p.z);
    orvek::matrix_rotate_z(m, a[2]);
    orvek::matrix_rotate_y(m, a[1]);
    orvek::matrix_rotate_x(m, a[0]);
  }
  *out = {m[12], m[13], m[14]};
  return 1;
}

void gkEne12_AddNullTrans(ORVEK_ENEMY_WORK* w, const NJS_VECTOR* table, std::int32_t count) {
  // frm_no holds the frame in its upper 16 bits and a fraction below: 196608 is frame 3, and
  // 229376, halfway to frame 4, still reads row 3.
  const std::int32_t i = w->frm_no / 65536;
  if ((i & 0x8000) || i < 0 || i >= count) {
    report(w, "gkEne_AddNullTrans(en12): table bounds");
    return;
  }
  NJS_VECTOR step{};
  gkEne12_RotateY(&step, &table[i], w->ay);
  // Table steps are in model space and were turned by the facing above. Only x and z are applied,
  // so the root's height does not change here.
  w->px += step.x;
  w->pz += step.z;
}

// The point's height is ignored: only x and z are compared with the facing.
std::int32_t gkEne12_InSight(const ORVEK_ENEMY_WORK* w, const NJS_VECTOR* point, std::int32_t half) {
  return en12::within(w, point->x, point->z, half) ? 1 : 0;
}

// Turns a vector about the vertical axis. At a quarter turn, s is 1 and c is 0, so (0, 0, -1)
// becomes (-1, 0, 0). A negated facing turns world directions back into the body's frame, as
// gkEne12_CalcDamage does.
void gkEne12_RotateY(NJS_VECTOR* out, const NJS_VECTOR* in, std::int32_t angle) {
  // The facing's frame: model-space -z turns into the facing
  // (-sin ay, 0, -cos ay).
  const float s = en12::sin_a(angle), c = en12::cos_a(angle);
  // The copy lets out and in be the same vector.
  const NJS_VECTOR v = *in;
  *out = {v.x * c + v.z * s, v.y, v.z * c - v.x * s};
}

void gkEne12_CallSE(ORVEK_ENEMY_WORK* w, std::int32_t sound) {
  if (w->flg & en12::kMuted) return;
  const auto current = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_current);
  if (!current) {
    report(w, "RequestEnemySe(en12): sys->enow");
    return;
  }
  const auto se = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_se);
  if (!se) {
    report(w, "RequestEnemySe(en12)");
    return;
  }
  // The sound is placed at the body, also for footsteps, whose foot position only picks the floor.
  const NJS_VECTOR at = en12::pos(w);
  se(current(), &at, sound);
}

void gkEne12_FootStep(ORVEK_ENEMY_WORK* w, std::int32_t foot) {
  const bool mirrored = en12::mtn_flags(w) & en12::kMirrored;
  // Foot 0 is en12_foot_b and foot 1 is en12_foot_a; mirroring swaps them, matching the choice in
  // en12_fix_foot.
  const bool a = mirrored ? foot == 0 : foot != 0;
  NJS_VECTOR at{};
  if (!gkEne12_GetPartsPos(w, a ? en12_foot_a : en12_foot_b, &at)) return;
  const auto floor = en12::module_slot<en12::En12FloorFind>(w, 6);
  if (!floor) {
    report(w, "gkCheckFloorEnemy(en12 FootSE)");
    return;
  }
  ORVEK_WALL area{};
  const bool found = floor(w->flr_no, at.x, at.z, &area) != 0;
  // Without a floor area, the plain step sounds; kind is read only when one was found.
  gkEne12_CallSE(w, found && area.kind == 12 ? 0x1230C : 0x12300);
}

void gkEne12_FootSE(ORVEK_ENEMY_WORK* w) {
  if (en12::event_byte(w) != 0 || w->mtn_no < 1 || w->mtn_no > 14) return;
  // A frame may last several ticks when the motion advances by fractions. Only its exact start
  // passes, so 18.0 sounds and 18.5 does not repeat it.
  if (w->frm_no % 65536 != 0) return;
  const std::int32_t f = en12::whole_frame(w);
  switch (w->mtn_no) {
    case 1:
      // The steps fall beside the foot changes of en12_fix_foot at frames 17 and 48, and name the
      // foot that has just become the planted one.
      if (f == 18) gkEne12_FootStep(w, 0);
      if (f == 48) gkEne12_FootStep(w, 1);
      break;
    case 4:
    case 5:
      if (f == 18) gkEne12_FootStep(w, 0);
      if (f == 48) gkEne12_FootStep(w, 1);
      if (f == 15) {
        gkEne12_CallSE(w, 0x12301);
        if (const auto se = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_se)) {
          const NJS_VECTOR at = en12::pos(w);
          // Goes straight to the service, because gkEne12_CallSE would pass the table_current
          // value where 127 is wanted here.
          se(127, &at, 0x12302);
        } else {
          report(w, "gkEne_CallEffectSE(en12)");
        }
      }
      break;
    case 6:
      if (f == 18) gkEne12_FootStep(w, 0);
      if (f == 30) gkEne12_CallSE(w, 0x12304);
      break;
    case 8:
      if (f == 8) gkEne12_FootStep(w, 1);
      if (f == 64) gkEne12_CallSE(w, 0x12306);
      break;
    case 12:
      if (f == 0) gkEne12_CallSE(w, 0x1002307);
      if (f == 9) gkEne12_FootStep(w, 0);
      break;
    case 13:
      if (f == 0) gkEne12_CallSE(w, 0x1002308);
      if (f == 12) gkEne12_FootStep(w, 0);
      if (f == 22) gkEne12_FootStep(w, 1);
      break;
    case 14:
      if (f == 0) gkEne12_CallSE(w, 0x1002309);
      if (f == 25) gkEne12_CallSE(w, 0x230A);
      if (f == 128) gkEne12_CallSE(w, 0x230B);
      break;
    default:
      break;
  }
}
