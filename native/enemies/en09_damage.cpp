// Family 09's intake of hits: the damage check with its blood and weapon
// reaction, the release of a held player, the death-reaction lookup, the
// damage states DG00 to DG10 and the death.
#include <cstring>

#include "enemies/en09_support.h"
#include "enemies/zonzon_blood.h"
#include "enemies/zonzon_hits.h"

namespace en09 {
namespace {

// The motion a damage state starts, its arm variant (+30) and its mirrored one (+1).
std::int32_t en09_damage_motion(const ORVEK_EN09_WORK* e, std::int32_t base) {
  // Base 34 gives 34 or 35 without the arm and 64 or 65 with it, which are the numbers DG00 tests
  // for.
  return base + ((e->state & st::kArmSet) ? 30 : 0) + ((e->state & st::kOtherWay) ? 1 : 0);
}

// A damage state's end: back to walking, or on toward the player's back.
void en09_back_to_move(ORVEK_ENEMY_WORK* w, ORVEK_EN09_WORK* e) {
  Player p{};
  // Without kHoldArm the wall test in CollCheckWall runs again.
  e->state &= ~(st::kHoldArm | st::kArmSet);
  const auto get = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_get);
  // Modes 1, 0, 8 need a readable player on the same floor, more than 15 away and outside the
  // 0x6000 angle test. In all other cases, a failed read included, the second set is taken.
  if (get && get(&p) && p.flr_no == w->flr_no && e->player_dist > 15.0f && !within(w, p.px, p.pz, 0x6000))
    set_modes(w, 1, 0, 8, 0);
  else
    set_modes(w, 1, 1, 1, 0);
}

// The end of a knock-down state: normal again, then the lookup.
void en09_recover(ORVEK_ENEMY_WORK* w, ORVEK_EN09_WORK* e) {
  // Clears the collision mode, kHoldArm, kRise and kArmSet. kRise must go before the lookup,
  // because DeathReaction would otherwise send the work back into a damage state.
  e->state = (e->state & ~0xC08Eu) | st::kMayHit;
  if (!gkEne09_DeathReaction(w)) {
    // 0x2040 is kLying with kDamageTest. From now on a hit counts as a finishing one unless the
    // weapon's row has flag 0x8, and DamageCheck may ignore some hits.
    e->state |= 0x2040;
    en09_back_to_move(w, e);
  }
}

// Released from the arm: the player falls or is thrown clear.
void en09_release_player(ORVEK_ENEMY_WORK* w, ORVEK_EN09_WORK* e) {
  Player p{};
  if (!read_player(w, p)) return;
  // Done after the read succeeded, so with an unreadable player the link and the release request
  // both stay.
  e->state &= ~(st::kRelease | st::kHolding | st::kLinked1 | st::kLinked0);
  p.flg |= 0x4;
  if (const auto hook = orvek_shared_service(&ORVEK_ZONZON_SERVICES::game_hook)) hook(15, 0, 0);
  p.word_36 &= ~0x50000u;
  p.link_flag = 0;
  p.link_no = 0;
  p.link_work = nullptr;
  p.mode0 = p.mode1 = p.mode2 = p.mode3 = 0;
  p.flg = (p.flg | 0x8) & ~0x10000u;
  // Bit 0x200 picks the player's damage mode 2, with a side taken from the hit's direction.
  // Without it mode 1 follows, and the 0x4 set above is taken back.
  if (!(p.stflg & 0x200)) {
    p.mode0 = 1;
    p.flg &= ~0x10004u;
  } else {
    p.mode0 = 2;
    p.mode2 = 1;
    const auto direction = orvek_shared_service(&ORVEK_ZONZON_SERVICES::subevent_get);
    NJS_VECTOR d{};
    if (!direction || !direction(nullptr, &d, nullptr)) {
      report(w, "EN09 Player damage direction");
      return;
    }
    p.hit_direction = gkEne_IsInFront(&d, p.ay) ? 1 : 0;
    p.mode1 = p.hit_direction;
    p.flg |= 0x4;
  }
  write_player(w, p);
}

}  // namespace
}  // namespace en09

void gkEne09_DamageCheck(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  if (!(w->flg & kHit) || (w->flg & kDead)) return;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e || !bound(w)) return;
  const auto* combat = table<CombatTables>(6);
  // This fills dm_sum from the marked hits; a sum of 0 ends the check with no blood, sound or
  // reaction.
  orvek_enemy_calc_damage(w, combat->weapons, 21, combat->objects, 24);
  if (w->dm_sum == 0) return;
  Player p{};
  if (!read_player(w, p)) return;
  if ((e->state & st::kDamageTest) && p.flr_no >= w->flr_no) {
    const auto weapon = module_slot<WeaponWord>(1);
    std::uint32_t flags = 0;
    if (!weapon || !weapon(w->wpnr_no, &flags)) {
      report(w, "EN09 WpnTab");
      return;
    }
    // The hit is dropped before Blood takes hit points, so it costs nothing. This needs the
    // weapon's flag 0x2 with neither bit of 0x20000020, and bit 0x2 in the player's word_36.
    if (!(flags & 0x20000020u) && (flags & 0x2) && (p.word_36 & 0x2)) return;
  }
  // Blood must run before the reaction, since it lowers hp and the reaction decides on hp below 0.
  gkEne09_Blood(w);
  // A work already in a damage, death or event mode loses hit points and bleeds, but its running
  // state isn't restarted.
  if (w->mode0 > 2) {
    gkEne09_PlaySE(w, 0x100230E);
    return;
  }
  w->flg |= 0x40;
  e->state = (e->state | st::kHitNow) & ~st::kChainB;
  // The side has to be settled before the reaction, which picks its death variant by kOtherWay;
  // the damage states use it for their motion too.
  if (hit_flags(w) & 0x4)
    e->state |= st::kOtherWay;
  else
    e->state &= ~st::kOtherWay;
  gkEne09_DamageReaction(w);
  if (e->state & st::kRelease) en09_release_player(w, e);
}

void gkEne09_Blood(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e) return;
  // Death needs hp below 0: 10 points less 10 leaves 0 and the work lives, one more point gives
  // -1. Once negative, the value isn't lowered further.
  if (w->hp >= 0) w->hp = wrap(std::int64_t{w->hp} - w->dm_sum);
  if (w->dm_wpn < 0 || w->dm_wpn > 21) {
    report(w, "EN09 comb_wep index");
    return;
  }
  const WeaponReaction& row = table<WeaponReaction>(5)[w->dm_wpn];
  const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::object_count);
  const std::int32_t n = count ? count(w) : 0;
  if (n > 64) {
    report(w, "EN09 obj_num > dam[64]");
    return;
  }
  const bool dying = (hit_flags(w) & 0x1) || w->hp < 0;
  // Part 0 is left out. djnt_no ends up as the last part hit, and the drips below start from it;
  // flag 0x40 stops the blood of a part but not this note.
  for (std::int32_t i = 1; i < n; ++i) {
    if (w->dam[i] == 0) continue;
    w->djnt_no = i;
    if (row.flags & 0x40) continue;
    if (dying || row.blood == 9) {
      if (dying) e->bleed_wait = 10;
      NJS_VECTOR at{}, dir{w->dvx, w->dvy, w->dvz};
      if (!joint(w, i, at, "EN09 plp->way")) return;
      if (row.blood == 9 || (dying && row.extra == 9)) gkEne_SetBloodEffect4(&at, &dir, 2, 4, 0);
      gkEne_SetBloodEffectBurst({w, 0, 0}, i < 18 ? 3 : 1, i, &at, dying ? 1 : -2);
    } else {
      gkEne_SetBlood(w, static_cast<std::uint8_t>(row.blood), table<void>(11));
    }
  }
  // drip_wait goes down by one in each tick of gkEne09 and so spaces the drips. As it is set to 10
  // here, the 0x80 case below can't add a second drip in the same call.
  if ((row.flags & 0x30) && e->drip_wait == 0) {
    e->drip_wait = 10;
    gkEne_SetBloodDrip(w, w->djnt_no, table<void>(11), (row.flags & 0x20) ? 2 : 1);
    if ((row.flags & 0x20) && w->hp < 0) {
      w->mdflg |= kBurnt;
      if (const auto colour = module_slot<ModelColour>(2)) colour(w, 0xFF000000u);
    }
  }
  if ((row.flags & 0x80) && e->drip_wait == 0) {
    e->drip_wait = 10;
    gkEne_SetBloodDrip(w, w->djnt_no, table<void>(11), 1);
  }
}

void gkEne09_DamageReaction(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e) return;
  if (w->wpnr_no < 0 || w->wpnr_no > 21) {
    report(w, "En09_WpnDamageTbl index");
    return;
  }
  // The row here goes by wpnr_no, while Blood looks up its row by dm_wpn.
  const WeaponReaction& row = table<WeaponReaction>(5)[w->wpnr_no];
  std::int32_t reaction = row.reaction;
  // The mask covers kLying, kRise, kStandUp and the bits 0x40000 and 0x80000.
  constexpr std::uint32_t kDown = 0xD6000;
  // A deadly hit on an upright work with hit points left has a one in ten chance of being turned
  // into reaction 2.
  if ((row.flags & 0x2) && (hit_flags(w) & 0x1) && !(e->state & kDown)) {
    if (w->hp > 0 && gkEne_Rand(10) == 0) {
      hit_flags(w) &= ~1u;
      gkEne09_PlaySE(w, 0x100230F);
      reaction = 2;
    }
  }
  // Bit 0x1 marks the hit as deadly. It is set for spent hit points, and for a work that is down
  // unless the row has flag 0x8.
  if (w->hp < 0 || ((e->state & kDown) && !(row.flags & 0x8))) {
    hit_flags(w) |= 0x1;
    w->dm_wpn = 0;
  }
  if (hit_flags(w) & 0x1) {
    // A matching lookup has already set motion and modes, so the reaction from the weapon's row
    // would overwrite them.
    if (gkEne09_DeathReaction(w)) return;
    gkEne09_PlaySE(w, 0x100230F);
    reaction = row.dying;
  } else {
    gkEne09_PlaySE(w, 0x100230E);
  }
  switch (reaction) {
    case 0:
      // The shake runs beside the current state and changes no mode; one already under way keeps
      // its counter.
      if (!(e->state & st::kHeadShake)) {
        e->state |= st::kHeadShake;
        w->ct3 = 0;
      }
      break;
    case 1:
    case 2:
    case 3:
    case 5: {
      // The reaction becomes mode2, which Mode0 uses to choose the damage state: 1 and 2 pass
      // through, 5 becomes 0, and 3 becomes 3 or 4.
      std::uint8_t m2 = static_cast<std::uint8_t>(reaction);
      if (reaction == 5) m2 = 0;
      // Without hit flag 0x4 it is 4. With it, it is 3, except that row flag 0x4 turns one in
      // three into 4.
      if (reaction == 3) m2 = (!(hit_flags(w) & 0x4) || ((row.flags & 0x4) && gkEne_Rand(3) == 0)) ? 4 : 3;
      set_modes(w, 3, 0, m2, 0);
      break;
    }
    default:
      break;
  }
}

// Looks for the row whose motion and frame span fit the current pose. True means that a row fitted
// or the rise or stand-up case set modes, so the caller must not choose a reaction of its own.
bool gkEne09_DeathReaction(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e || !bound(w)) return false;
  const DeathRow* rows = table<DeathRow>(4);
  const std::int32_t f = whole_frame(w);
  bool matched = false;
  for (std::int32_t i = 0; i <= kDeathRows && rows[i].motion != -1; ++i) {
    const DeathRow& r = rows[i];
    if (r.motion != w->mtn_no || f < r.first || f > r.last) continue;
    // Four variants: hp of 0 or more adds 2, a clear kOtherWay adds 1. With hp -3 and the bit
    // clear it is variant 1, with hp 20 and the bit set variant 2.
    const DeathVariant& v = r.variant[2 * (w->hp >= 0 ? 1 : 0) + ((e->state & st::kOtherWay) ? 0 : 1)];
    if (v.motion != -1) {
      gkEne_ChangeMotion(w, v.motion, v.start_frame, v.hokan);
      if (v.root_flag) e->state |= st::kRootFlat;
    }
    if (v.modes != -1) {
      set_packed_modes(w, v.modes);
      // Taking the current angle as the target drops a turn left over from the state before.
      target_angle(w) = w->ay;
    }
    matched = true;
    break;
  }
  // kRise and kStandUp are tested after the table and replace modes a row has just set, though a
  // motion the row started stays.
  if (e->state & st::kRise) {
    set_packed_modes(w, 0x50003);
    return true;
  }
  if (e->state & st::kStandUp) {
    set_modes(w, 3, w->mode1, (e->state & st::kOtherWay) ? 6 : 7, 0);
    target_angle(w) = w->ay;
    return true;
  }
  return matched;
}

// index must be 0 to 2, as it picks the base motion. The first tick sets the state up, and later
// ones bring the arm home and wait for the end.
void gkEne09_DG00(ORVEK_ENEMY_WORK* w, std::int32_t index) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e) return;
  static constexpr std::int32_t kBase[3] = {36, 34, 32};
  if (w->mode3 == 0) {
    start_motion(w, en09_damage_motion(e, kBase[index]), 0, 5);
    root_bits(e, 0);
    float y = 0.0f;
    // mode3 is still 0 here, so without a floor height the setup runs again on the next tick.
    if (!floor_height(w, w->flr_no, y)) return;
    w->py = y + 0.001f;
    turn_step(w) = 364;
    w->flg2 &= ~kAirborne;
    w->flg |= kRootMotion;
    w->mode3 = 1;
    w->ct0 = 0;
    return;
  }
  arm_home(w, w->ct0++, 6);
  const std::int32_t f = whole_frame(w);
  bool end = false;
  // The variants end at different points: index 0 is cut off at frame 5, index 1 runs out or stops
  // at frame 9 when mirrored, index 2 may stop at frame 22 when mirrored.
  if (index == 0) end = f >= 5;
  if (index == 1) end = motion_done(w) || ((w->mtn_no == 35 || w->mtn_no == 65) && f >= 9);
  if (index == 2) end = ((w->mtn_no == 33 || w->mtn_no == 63) && (f == 22 || f > 25)) || motion_done(w);
  if (end) en09_back_to_move(w, e);
}

void gkEne09_DG03(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e) return;
  if (w->mode3 == 0) {
    start_motion(w, (e->state & st::kArmSet) ? 61 : 23, 0, 10);
    // Clears kAttacking, kHoldArm, both arm exemptions and the collision bits, then sets kMayHit
    // with collision mode 1.
    e->state = (e->state & ~0x1BCu) | 0x3;
    w->flg &= ~0x120u;
    w->flg2 &= ~kAirborne;
    drop_to_floor(w);
    // Measured now, so that the retract steps of arm_home have the arm's current stretch to work
    // from.
    gkEne09_ArmMeasure(w);
    target_angle(w) = gkEne_GetVectorAngle(-w->dvx, -w->dvz);
    w->mode3 = 1;
    w->ct0 = 0;
    return;
  }
  arm_home(w, w->ct0++, 6);
  const std::int32_t f = whole_frame(w);
  // Each tick halves the rest of the turn, the short way round: from 0xF000 to 0x1000 the
  // difference wraps to 0x2000 and the step is 0x1000.
  if (f < 10) w->ay = s16(std::int64_t{w->ay} + s16(std::int64_t{target_angle(w)} - w->ay) / 2);
  if (f < 0 || f >= kSlideFrames) {
    report(w, "EN09 en09_mtn23[frm] outside (original table overread)");
  } else {
    // The slide is an absolute distance from opx and opz for each frame, not a step added to the
    // last position.
    const float d = table<float>(12)[f];
    w->px = w->opx - sin_a(w->ay) * d;
    w->pz = w->opz - cos_a(w->ay) * d;
  }
  if (motion_done(w) && w->hokan_count == 0) en09_recover(w, e);
}

void gkEne09_DG04(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e) return;
  if (w->mode3 == 0) {
    const bool arm = (e->state & st::kArmSet) != 0;
    start_motion(w, arm ? 60 : 53, 0, 5);
    e->state = (e->state & ~0x1BCu) | 0x3;
    w->flg &= ~0x120u;
    w->flg2 &= ~kAirborne;
    drop_to_floor(w);
    gkEne09_ArmMeasure(w);
    // With the arm out kRootMotion is set; the other motion gets kRootFlat instead.
    if (arm)
      w->flg |= kRootMotion;
    else
      root_bits(e, st::kRootFlat);
    w->mode3 = 1;
    w->ct0 = 0;
    return;
  }
  arm_home(w, w->ct0++, 6);
  // From frame 24 on, mode 3 makes the wall step test the line from hand to head.
  if (whole_frame(w) == 24) e->state = (e->state & ~st::kCollMask) | (3u << 1);
  if (motion_done(w) && w->hokan_count == 0) en09_recover(w, e);
}

void gkEne09_DG05(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e) return;
  if (w->mode3 == 0) {
    if (!e->atari_valid) {
      report(w, "EN09 DG05: saved ATR");
      return;
    }
    // Must be read before start_motion replaces the motion number.
    const bool away = (w->mtn_no == 9 && whole_frame(w) < 6);
    start_motion(w, 23, 0, 8);
    w->flg2 |= kAirborne;
    e->state = (e->state & ~st::kCollMask) | (2u << 1);
    root_bits(e, st::kRootReset);
    if (away) e->state |= st::kOtherWay;
    const ORVEK_WALL& a = e->atari;
    // The angle's quarter picks the side of the saved area: 16384 lies in the first range and
    // compares a.x with px.
    const std::int32_t q = target_angle(w) & 0xFFFF;
    const float out = (e->state & st::kOtherWay) ? 12.0f : -9.0f;
    float edge = 0.0f, own = 0.0f;
    if (q >= 8193 && q <= 24575) {
      edge = a.x, own = w->px;
    } else if (q >= 24577 && q <= 40959) {
      edge = a.z + a.depth, own = w->pz;
    } else if (q >= 40961 && q <= 57343) {
      edge = a.x + a.width, own = w->px;
    } else {
      edge = a.z, own = w->pz;
    }
    // Spreads the way over 15 ticks. An edge 21 away plus 12 gives 33, or 2.2 a tick; dividing by
    // 0.7071 makes up for the same factor in the movement below.
    e->slide_speed = (std::fabs(edge - own) + out) / 15.0f / 0.70710677f;
    w->mode3 = 1;
    w->ct0 = 0;
    return;
  }
  arm_home(w, w->ct0, 6);
  if (w->ct0 < 15) {
    const float s = e->slide_speed;
    w->px -= sin_a(w->ay) * s * 0.70710677f;
    w->pz -= cos_a(w->ay) * s * 0.70710677f;
    float floor_y = 0.0f;
    floor_height(w, w->flr_no, floor_y);
    w->py = std::max(w->py - (0.70710677f * s - 0.23f * static_cast<float>(w->ct0)), floor_y + 0.001f);
  }
  ++w->ct0;
  // The 15 ticks of movement and the motion must both be over, whichever takes longer.
  if (w->ct0 >= 15 && motion_done(w)) {
    w->flg2 &= ~kAirborne;
    en09_recover(w, e);
  }
}

// index runs from 6 to 9. Variant 7 stays on the floor, while the others travel and fall at a
// speed picked by index - 6.
void gkEne09_DG06(ORVEK_ENEMY_WORK* w, std::int32_t index) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e) return;
  if (w->mode3 == 0) {
    start_motion(w, index == 7 ? 25 : 61, 0, 5);
    if (index == 7) {
      w->flg |= 0x100;
      drop_to_floor(w);
    } else {
      static constexpr float kSpeed[4] = {1.0f, 0.0f, 1.5f, 0.8f};
      w->spd = kSpeed[index - 6];
      if (index >= 8) {
        w->flg2 |= kAirborne;
        e->state = (e->state & ~st::kCollMask) | ((index == 8 ? 3u : 2u) << 1);
      }
      if (index == 9) {
        // Variant 9 takes the floor number from the ground below it, so the height limit in later
        // ticks is that floor's.
        if (const auto ground = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::ground_position)) {
          const NJS_VECTOR at = pos(w);
          const float g = ground(&at);
          if (const auto level = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::floor_level))
            w->flr_no = static_cast<std::int8_t>(level(g));
        }
      }
    }
    w->mode3 = 1;
    w->ct0 = 0;
    return;
  }
  arm_home(w, w->ct0++, 6);
  if (index != 7) {
    const float rise = index == 9 ? 0.8314696f : 0.70710677f;
    // ct0 has already been raised, so variant 6 gains 0.29 - 0.23 = 0.06 on its first tick and
    // loses 0.17 on the second.
    w->py += w->spd * (1.0f - rise) - 0.23f * static_cast<float>(w->ct0);
    float floor_y = 0.0f;
    if (floor_height(w, w->flr_no, floor_y)) w->py = std::max(w->py, floor_y + 0.001f);
    // Adding 0x8000 turns the direction round, so variants 6 and 8 travel the opposite way to 9.
    const std::int32_t back = index == 9 ? 0 : 0x8000;
    w->px -= sin_a(w->ay + back) * w->spd * rise;
    w->pz -= cos_a(w->ay + back) * w->spd * rise;
  }
  if (motion_done(w)) {
    w->flg |= 0x100;
    w->flg2 &= ~kAirborne;
    en09_recover(w, e);
  }
}

void gkEne09_DG10(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e) return;
  // Step 0 starts the next motion at once, from a frame that suits the pose: 15 after motion 23,
  // 16 after 53 or 60. Step 2 first waits for the current motion to end and then starts at frame
  // 0.
  if (w->mode3 == 0 || w->mode3 == 2) {
    const std::int32_t m = w->mtn_no;
    std::int32_t next = 48, from = 0;
    if (m == 23) from = 15;
    if (m == 53 || m == 60) next = 55, from = 16;
    if (m == 56) next = 55;
    if (w->mode3 == 2 && !motion_done(w)) return;
    start_motion(w, next, w->mode3 == 2 ? 0 : from, 0);
    w->mode3 = 1;
    w->ct0 = 0;
    return;
  }
  arm_home(w, w->ct0++, 6);
  if (motion_done(w)) {
    w->mtn_add = 0;
    // Clears the same bits as en09_recover and kAttacking too; mode 4 then hands over to
    // gkEne09_Dead on the next tick.
    e->state = (e->state & ~0xC18Eu) | st::kMayHit;
    set_modes(w, 4, 0, 0, 0);
  }
}

void gkEne09_Dead(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e) return;
  if (w->mode1 == 0) {
    start_motion(w, (w->mtn_no == 53 || w->mtn_no == 55) ? 56 : 39, 0, 0);
    // kDead ends the damage check and the pushing in CollCheck, and takes the work out of another
    // arm's sweep.
    w->flg = (w->flg & ~0x28u) | kDead;
    w->mtn_add = 0;
    w->ct0 = 1;
    // ct1 counts the repeats left to the body, ct0 the ticks of stillness before the motion runs.
    w->ct1 = 10 + gkEne_Rand(5);
    const auto pool = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_BloodPool);
    if (!pool) {
      report(w, "gkSetBloodPoolLnk");
    } else {
      const NJS_VECTOR at = pos(w);
      pool(w, &at, w->ay, table<void>(9));
    }
    w->mode1 = 1;
    return;
  }
  if (w->ct0 > 0) {
    if (--w->ct0 == 0) w->mtn_add = 0x10000;
    return;
  }
  if (w->mtn_add != 0 && motion_done(w)) {
    w->mtn_add = 0;
    // After each run the body lies still for at least 10 ticks before the next. When ct1 is used
    // up, ct0 and mtn_add both stay 0 and it no longer moves.
    if (w->ct1 > 0) {
      --w->ct1;
      w->ct0 = 10 + gkEne_Rand(50);
    }
  }
}
