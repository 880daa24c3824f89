// Family 04 taking hits: the damage check with its recovery immunity and the
// release of a held player, the damage itself with its blood, flesh, fire
// and acid, the knock-back, the fall from the stairs and death.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "enemies/en04_support.h"

namespace en04 {
namespace {

// The combat tables handed to the damage routine: no extra damage anywhere.
constexpr std::uint8_t kEn04NoWeaponRows[512] = {};
constexpr std::uint8_t kEn04NoObjectRows[160] = {};

// Guards the index into kWeaponDamage, rows 0 to 21. gkEne04_DamageCheck applies it to wpnr_no and
// gkEne04_Damage to dm_wpn, which are separate fields.
inline bool en04_weapon_row(std::int32_t n) { return n >= 0 && n < 22; }

// Step 8 of the check: a hit makes a grabbing work let go of the player.
void en04_release(ORVEK_ENEMY_WORK* w, ORVEK_EN04* e, Player& p) {
  e->state &= ~(kGrabbing | kHolding | kPlayerSide);
  p.ply_flags |= 4;
  const auto pad = module(&ORVEK_EN04_SERVICES::game_hook);
  if (!pad) {
    report(w, "sys->pad_on");
    return;
  }
  pad(15, 0, 0);
  p.stflg &= ~0x50000u;
  p.flg = (p.flg & ~0x10000u) | 8;
  p.hold_word = 0;
  p.link_flag = 0;
  p.link_work = nullptr;
  // Without bit 0x200 the player goes back to mode0 1 and can be attacked at once. With it, the
  // player enters the hit state, and bit 4 of flg keeps new attacks off.
  if (!(p.word_36 & 0x200)) {
    p.flg &= ~4u;
    p.mode0 = 1;
    p.mode1 = p.mode2 = p.mode3 = 0;
  } else {
    p.flg |= 4;
    const auto direction = module(&ORVEK_EN04_SERVICES::subevent_get);
    std::int32_t word = 0;
    NJS_VECTOR dir{};
    if (!direction || !direction(&word, &dir, nullptr)) {
      report(w, "plp->dvx");
      return;
    }
    p.mode0 = 2;
    p.mode1 = gkEne_IsInFront(&dir, p.ay) ? 1 : 0;
    p.mode2 = 1;
    p.mode3 = 0;
  }
  write_player(w, p);
}

// Step 4 of the damage: the hit sound and the blood at every object hit.
void en04_hit_blood(ORVEK_ENEMY_WORK* w, const WeaponRow& row) {
  // Runs after the damage has been taken off, so hp 0 still plays the first sound and only a
  // negative value the second.
  gkEne04_PlaySE(w, w->hp >= 0 ? 0x1011307 : 0x1002309);
  const auto objects = work_slot(w, &ORVEK_ENEMY_SERVICES::object_count);
  if (!objects) {
    report(w, "mlwP->obj_num");
    return;
  }
  const std::int32_t n = objects(w);
  if (n > 64) {
    report(w, "dam/object count (EN04)");
    return;
  }
  const auto blood = module(&ORVEK_EN04_SERVICES::gkEne_SetBlood);
  // Object 0 is skipped, so a count of 0 or 1 draws no blood. The limit of 64 above bounds the
  // index into w->dam.
  for (std::int32_t i = 1; i < n; ++i) {
    if (w->dam[i] <= 0) continue;
    // Set before the bit 8 test, so even a row without blood leaves the last object hit here for
    // the flesh, fire and acid effects.
    w->djnt_no = i;
    if (row.effects & 8) continue;
    if (!blood) {
      report(w, "gkEne_SetBlood");
      return;
    }
    const bool alive = !(w->dmflg & 1) && w->hp >= 0;
    blood(w, alive ? row.alive_blood : row.strong_blood, kHitJoints);
  }
}

// The end of a fall or knock-back: dead, or up again and recovering.
void en04_after_fall(ORVEK_ENEMY_WORK* w) {
  // Death needs hp below zero; a body with exactly 0 gets up again. mode0 4 with mode3 0 begins
  // the dead state.
  w->mtn_add = 0;
  w->mode1 = 0;
  w->mode3 = 0;
  if (w->hp < 0) {
    w->mode0 = 4;
    w->mode2 = 0;
  } else {
    w->mode0 = 1;
    w->mode2 = 5;
    ext(w)->state |= kRecovering | kJustUp;
  }
}

}  // namespace
}  // namespace en04

// Works out the damage, lets recovery refuse it, applies it through gkEne04_Damage, and then picks
// the reaction from the weapon row. Each early return before gkEne04_Damage leaves hp as it was.
void gkEne04_DamageCheck(ORVEK_ENEMY_WORK* w) {
  using namespace en04;
  if (!w || (w->flg & (kDead | kHit)) != kHit) return;
  ORVEK_EN04* e = ext(w);
  if (!e) {
    report(w, "EN04 exp0 before damage");
    return;
  }
  const auto calc = module(&ORVEK_EN04_SERVICES::gkEne_CalcDamage);
  if (!calc) {
    report(w, "gkEne_CalcDamage");
    return;
  }
  calc(w, kEn04NoWeaponRows, kEn04NoObjectRows);
  if (w->dm_sum == 0) return;
  Player p{};
  if (!read_player(w, p)) return;
  // A recovering body ignores the hit only when it is not on a higher floor than the player, the
  // weapon has neither bit of 0x20000020, and bit 2 of hold_word is set. With the body on floor 2
  // and the player on floor 1, the hit counts.
  if ((e->state & kRecovering) && w->flr_no <= p.flr_no) {
    const auto weapon = module(&ORVEK_EN04_SERVICES::weapon_word);
    std::uint32_t flags = 0;
    if (!weapon || !weapon(w->wpnr_no, &flags)) {
      report(w, "WpnTab[].flg");
      return;
    }
    if (!(flags & 0x20000020u) && (p.hold_word & 2)) return;
  }
  gkEne04_Damage(w);
  // Types 1 and 2 wait for the player to come near, so a hit also wakes such a body into the
  // ordinary type 0.
  w->type = 0;
  // In mode0 3 or 4 the hit has cost hp, but the reaction already running is not restarted.
  if (w->mode0 > 2) return;
  w->flg |= 0x40;
  e->state = (e->state & ~kStrongHit) | ((w->dmflg & 4) ? kStrongHit : 0);
  if (!en04_weapon_row(w->wpnr_no)) {
    report(w, "En04_WpnDamageTbl wpnr_no");
  } else {
    const WeaponRow& row = kWeaponDamage[w->wpnr_no];
    std::int32_t t = row.normal_type;
    // A body just up, or one killed by this hit, is forced onto the strong reaction, and its
    // accumulated damage starts again from zero.
    if ((e->state & kJustUp) || w->hp < 0) {
      w->dmflg |= 1;
      w->dm_acc = 0;
      w->dm_time = 0;
    }
    bool knocked_down = false;
    if (w->dmflg & 1) {
      if (e->state & kJustUp) {
        // Enters gkEne04_DG00 at mode3 2, past the knock-back, as the body only has to play motion
        // 14 again.
        set_modes(w, 3, 0, 0, 2);
        start_motion(w, 14, 10);
        e->state &= ~kJustUp;
        knocked_down = true;
      } else {
        t = row.strong_type;
      }
    }
    // A reaction type of 4 or more leaves the current action running; the hit then costs only hp
    // and effects.
    if (!knocked_down && t < 4) {
      w->mode0 = 3;
      w->mode1 = 0;
      w->mode3 = 0;
      w->mode2 = (e->state & kStairInUse) ? 1 : 0;
    }
  }
  // Placed outside the weapon row test, so a held player is let go whichever reaction was chosen.
  if (e->state & kGrabbing) en04_release(w, e, p);
}

// Takes off hp first, as the sound, blood, flesh and burn choices all depend on whether the result
// is negative.
void gkEne04_Damage(ORVEK_ENEMY_WORK* w) {
  using namespace en04;
  // A body already dead takes no more: the effect flags of row 0 are none.
  if (w->hp < 0) return;
  if (std::getenv("EN04_DMG_DBG"))
    std::fprintf(stderr, "EN04DMG id=%u total_dam=%d comb_wep=%d wpnr=%d hp_before=%d\n",
                 static_cast<unsigned>(w->id), w->dm_sum, w->dm_wpn, w->wpnr_no, w->hp);
  // Unsigned subtraction wraps where a signed overflow would be undefined. Ordinary values are
  // unaffected: 30 less 45 gives -15.
  w->hp = static_cast<std::int32_t>(static_cast<std::uint32_t>(w->hp) - static_cast<std::uint32_t>(w->dm_sum));
  if (!en04_weapon_row(w->dm_wpn)) {
    report(w, "En04_WpnDamageTbl comb_wep");
    return;
  }
  const WeaponRow& row = kWeaponDamage[w->dm_wpn];
  // Must come before the effects below, which are placed at the w->djnt_no that this call updates.
  en04_hit_blood(w, row);
  ORVEK_EN04* e = ext(w);
  if ((row.effects & 1) && (w->dmflg & 0x10) && w->hp < 0) {
    NJS_VECTOR at{};
    if (joint(w, w->djnt_no, at)) {
      if (const auto flesh = module(&ORVEK_EN04_SERVICES::gkEne_SetNikuhenEffect2))
        flesh(w, 2, &at, 4, 0);
      else
        report(w, "gkEne_SetNikuhenEffect2");
    }
  }
  if (!e) return;
  // The fire and acid effects share this counter. When fire starts here it is set to 10, so the
  // acid test below fails in the same call.
  if ((row.effects & 6) && e->cool_down < 1) {
    e->cool_down = 10;
    if (const auto fire = module(&ORVEK_EN04_SERVICES::gkEne_SetBloodDrip))
      fire(w, w->djnt_no, kHitJoints, (row.effects & 4) ? 2 : 1);
    else
      report(w, "gkEne_SetDFireEffect");
  }
  if ((row.effects & 4) && w->hp < 0) {
    w->mdflg |= 0x400;
    if (const auto colour = module(&ORVEK_EN04_SERVICES::model_colour))
      colour(w, 0xFF000000u);
    else
      report(w, "npSetAllMatColor");
  }
  if ((row.effects & 0x10) && e->cool_down < 1) {
    e->cool_down = 10;
    if (const auto acid = module(&ORVEK_EN04_SERVICES::gkEne_SetSanEffect))
      acid(w, w->djnt_no, kHitJoints);
    else
      report(w, "gkEne_SetSanEffect");
  }
}

// Runs the knock-back in mode3 0 to 2: choose the motion, move the body, then wait for it to get
// up or die. ct0 counts the movement steps of case 1.
void gkEne04_DG00(ORVEK_ENEMY_WORK* w) {
  using namespace en04;
  ORVEK_EN04* e = ext(w);
  switch (w->mode3) {
    case 0: {
      w->ct0 = 0;
      if (const auto flag = work_slot(w, &ORVEK_ENEMY_SERVICES::gkSetUseKaidanFlag))
        flag(e->stair_index, 0);
      else
        report(w, "gkClrUseKaidanFlag");
      if (e->state & kAirborne) {
        w->flg &= ~kGrounded;
        e->state &= ~(kSecondSet | kAirborne);
        w->py += 3.8f;
        set_vspeed(e, 1.0f);
        start_motion(w, 12, 5);
        w->mode3 = 1;
        break;
      }
      const bool front = e->state & kStrongHit;
      w->spd = 0;
      // Used as the direction of the slide relative to the heading, as case 1 passes it to
      // add_speed.
      turn_spd(w) = static_cast<std::int16_t>(front ? 0x9000 : 0x1000);
      // This set plays its motion in place: it goes straight to mode3 2 with the root locked and
      // never slides.
      if (e->state & kSecondSet) {
        w->mode3 = 2;
        gkEne04_StartMotion(w, front ? 45 : 44, 0, 5);
        e->state |= kRootLock;
      } else {
        gkEne04_StartMotion(w, front ? 10 : 11, 0, 5);
        e->state &= ~kRootLock;
        w->mode3 = 1;
      }
      break;
    }
    case 1: {
      float g = 0;
      if (!ground(w, w->flr_no, g)) return;
      if (w->mtn_no == 12) {
        // A thrown arc. With vspeed 1 the rise is 0.707 at ct0 0 and turns into a fall of 0.093 at
        // ct0 4, since each count takes off another 0.2.
        w->py += std::fabs(vspeed(e)) * sin_a(0x2000) - static_cast<float>(w->ct0) * 0.2f;
        if (w->py >= g) {
          w->spd = vspeed(e) * cos_a(0x2000);
          add_speed(w, 0x8000);
        } else {
          w->py = g;
        }
        step(w->ct0, 1);
      } else if (w->frm_no >= 4 * 65536) {
        // Speed grows, then fades: from 0 it climbs to 0.75 by ct0 4 and is back at 0 at ct0 10,
        // where the fmax keeps it from going negative.
        w->spd = std::fmax(w->spd + 0.25f - static_cast<float>(w->ct0) * 0.05f, 0.0f);
        add_speed(w, turn_spd(w));
        step(w->ct0, 1);
      }
      if (w->flg & kMotionEnded) {
        w->flg |= kGrounded;
        // The heading is turned half round as motion 11 gives way to motion 14; the other motions
        // keep theirs.
        if (w->mtn_no == 11) w->ay = add_angle(w->ay, 0x8000);
        if (w->mtn_no != 14) start_motion(w, 14, w->mtn_no == 12 ? 5 : 0);
        w->mode3 = 2;
        w->py = g;
      }
      break;
    }
    case 2:
      if (gkEne04_MotionEnd(w)) en04_after_fall(w);
      break;
    default:
      report(w, "gkEne04_DG00 mode3");
      break;
  }
}

// The fall from the stairs: mode3 0 sets up the throw, 1 flies it and 2 waits on the ground.
// kClimbUp is read again on each call, so it must hold steady throughout.
void gkEne04_DG01(ORVEK_ENEMY_WORK* w) {
  using namespace en04;
  ORVEK_EN04* e = ext(w);
  const bool up = e->state & kClimbUp;
  switch (w->mode3) {
    case 0: {
      NJS_VECTOR j{};
      // Read before the stair is given up, so a failure changes nothing and the state can begin
      // again.
      if (!joint(w, 0, j)) return;
      gkEne04_ClrUseKaidan(w);
      e->state &= ~(kRootLock | kStairInUse | kCheckPlayer);
      w->flg2 |= 1;
      const std::uint8_t prm1 = e->stair.group1;
      if (prm1 > 3) {
        report(w, "kaidan_ang[ATR.prm1]");
        return;
      }
      w->ay = kStairAngles[prm1];
      w->py = j.y + 3.8f;
      float dx = 0, dz = 0;
      if (!up) {
        w->flr_no = static_cast<std::int8_t>(gkEne04_CheckFloorNum(w, stair_h(w)));
        start_motion(w, 39, 5);
        float m[16];
        orvek::matrix_unit(m);
        // e->hold is the point saved when the stair move began. A fixed offset turned to the
        // stair's heading gives the landing point for the way down.
        orvek::matrix_translate(m, e->hold[0], e->hold[1], e->hold[2]);
        orvek::matrix_rotate_zxy(m, w->ax, w->ay, w->az);
        NJS_VECTOR at{};
        orvek::njCalcPoint(m, {0, -8.028f, -22.000042f}, at);
        dx = at.x - w->px;
        dz = at.z - w->pz;
      } else {
        start_motion(w, 12, 5);
        dx = w->px - e->hold[0];
        dz = w->pz - e->hold[2];
      }
      // A longer way needs a faster throw: a distance of 15 gives 15 / 30 + 1 = 1.5.
      set_vspeed(e, std::sqrt(dx * dx + dz * dz) * 0.033333335f + 1.0f);
      w->flg &= ~kGrounded;
      w->mode3 = 1;
      w->ct0 = 0;
      break;
    }
    case 1: {
      float g = 0;
      if (!ground(w, w->flr_no, g)) return;
      w->py += std::fabs(vspeed(e)) * sin_a(0x2000) - static_cast<float>(w->ct0) * 0.2f;
      if (w->py >= g) {
        w->spd = vspeed(e) * cos_a(0x2000);
        // A climbing body is thrown backwards, a descending one forwards, so both go down the
        // stairs.
        add_speed(w, up ? 0x8000 : 0);
      } else {
        // Assigning g itself lets the exact comparison with g below succeed.
        w->py = g;
      }
      step(w->ct0, 1);
      if (gkEne04_MotionEnd(w)) w->mtn_add = 0;
      // The body lies down once it is on the ground of its floor (a fall on
      // an upper floor never reaches 0.0).
      if (w->mtn_add == 0 && w->py == g) {
        w->flg |= kGrounded;
        if (!up) w->ay = add_angle(w->ay, 0x8000);
        start_motion(w, 14);
        w->mode3 = 2;
      }
      break;
    }
    case 2:
      if (gkEne04_MotionEnd(w)) {
        // Undoes the bit set when the fall began.
        w->flg2 &= ~1u;
        e->state &= ~(kOnStairs | kCheckPlayer);
        en04_after_fall(w);
      }
      break;
    default:
      report(w, "gkEne04_DG01 mode3");
      break;
  }
}

void gkEne04_DD00(ORVEK_ENEMY_WORK* w) {
  using namespace en04;
  switch (w->mode3) {
    case 0: {
      // kDead makes gkEne04_DamageCheck turn away later hits. mode3 then moves to 1, so the pool
      // is asked for once.
      w->flg = (w->flg & ~0x2Au) | kDead;
      const auto pool = module(&ORVEK_EN04_SERVICES::blood_pool);
      if (pool) {
        const NJS_VECTOR at = pos(w);
        pool(w, &at, w->ay, &kBloodPool, 0);
      } else {
        report(w, "gkSetBloodPoolLnk");
      }
      w->mode3 = 1;
      break;
    }
    case 1:
      break;
    default:
      report(w, "gkEne04_DD00 mode3");
      break;
  }
}
