// Family 12's move states, its brain, its way around walls and its hit
// reaction.
#include <algorithm>

#include "enemies/en12.h"
#include "enemies/en12_support.h"

using orvek::NJS_VECTOR;
using en12::Player;
using en12::report;

namespace {

// The planar distance from the work to the player.
float en12_flat_distance(const ORVEK_ENEMY_WORK* w, const Player& p) {
  return family_steps::hdist(w->px, w->pz, p.px, p.pz);
}

NJS_VECTOR en12_player_pos(const Player& p) { return {p.px, p.py, p.pz}; }

// Damage and marks of this tick's hit; false when it stops before the
// marks (no damage, or a flame or spray weapon without its conditions).
bool en12_apply_hit(ORVEK_ENEMY_WORK* w) {
  if (!gkEne12_CalcDamage(w)) return false;
  // The two weapon tests differ in place: weapon 16 can leave before hp is lowered, weapon 17
  // after it, so the latter still costs hp and just skips the marks. Either false makes
  // gkEne12_Move end its tick without a reaction.
  if (w->wpnr_no == 16 && !(w->flg2 & 0x4) && en12::combo_count(w) != 1) return false;
  w->hp = en12::wrap(std::int64_t{w->hp} - en12::damage(w));
  if (w->wpnr_no == 17 && !(w->flg2 & 0x4)) return false;
  gkEne12_HitMark(w);
  return true;
}

// Waits a few ticks looking at the player, then walks unless the player
// stands close and in front (the wait state and the dormant brain). The
// dormant brain runs beside the walk state, which shares mode3: a walk
// already under way keeps its step, so that it turns after the player.
bool en12_wait(ORVEK_ENEMY_WORK* w) {
  if (w->mode2 == 1 && w->mode3 != 0) {
    if (w->ct0 > 0) --w->ct0;
    return true;
  }
  if (w->mode3 == 0) {
    w->flg = (w->flg & ~en12::kLook) | en12::kTrack;
    en12::set_motion(w, 0);
    w->mode3 = 1;
    // The next call already lowers this to 9, so the tenth call after the set-up reaches 0 and
    // decides on that same tick.
    w->ct0 = 10;
    return true;
  }
  if (w->ct0 > 0) --w->ct0;
  if (w->ct0 != 0) return true;
  w->mode1 = 1;
  Player p{};
  if (!en12::read_player(w, p)) return false;
  // 7281 units are about 40 degrees. The walk ends nearer than 5 while the wait gives way beyond
  // 9; the gap keeps the creature from flipping between the two at one distance.
  if (en12_flat_distance(w, p) > 9.0f || !en12::within(w, p.px, p.pz, 7281)) en12::set_modes(w, 1, 1, 1, 0);
  return true;
}

bool en12_walk(ORVEK_ENEMY_WORK* w) {
  if (w->mode3 == 0) {
    w->flg |= 0x1C0000u;
    // A walk motion already set, as en12_back_to_walk leaves it, goes on from its current frame;
    // only its speed is put back.
    if (w->mtn_no != 1)
      en12::set_motion(w, 1);
    else
      w->mtn_add = 0x10000;
    w->mode3 = 1;
    return true;
  }
  Player p{};
  if (!en12::read_player(w, p)) return false;
  const NJS_VECTOR at = en12_player_pos(p);
  gkEne12_AvoidWall(w, &at);
  if (en12_flat_distance(w, p) < 5.0f && en12::within(w, p.px, p.pz, 5461)) en12::set_modes(w, 1, 1, 0, 0);
  return true;
}

// Back to the walk once a motion wrapped.
void en12_back_to_walk(ORVEK_ENEMY_WORK* w) {
  w->mode1 = 1;
  w->mode2 = 1;
  w->mode3 = 0;
  w->mtn_no = 1;
}

bool en12_acid_spray(ORVEK_ENEMY_WORK* w) {
  if (w->mode3 == 0) {
    // Everything that can fail is fetched before the work is changed, so a failed start leaves
    // mode3 at 0 and is repeated.
    const std::int32_t n = en12::frame_count(w, 6);
    if (n == 0) return false;
    const auto shape = en12::module_slot<en12::En12ShapePair>(w, 5);
    if (!shape) {
      report(w, "gkEne12_MV02: obj_a/obj_b");
      return false;
    }
    w->flg = (w->flg & ~en12::kTrack) | 0xC0000u;
    w->ct0 = en12::wrap(std::int64_t{n} - 2);
    en12::set_motion(w, 6);
    shape(w, 0, 1);
    w->mdflg |= 0x2;
    family_work::motion_word(*w) = 0;
    w->mode3 = 1;
    return true;
  }
  // The limit is 1000 * 65536 - 1, so frame 999 is the last one accepted.
  if (w->frm_no > 65535999) {
    report(w, "gkEne_GetShapeCnt(en12): key");
    return false;
  }
  w->shp_ct = en12_shape_weight(en12::whole_frame(w));
  // The motion has wrapped. The rest of the tick still runs, but at frame 0 neither frame test
  // below passes; only the turn is left.
  if (w->frm_no == 0) {
    w->mdflg &= ~0x2u;
    en12_back_to_walk(w);
  }
  const std::int32_t f = en12::whole_frame(w);
  if (f >= 30 && f <= 40) gkEne12_Acid(w);
  // From frame 40 a strong hit can again break into a reaction in gkEne12_Move.
  if (f > 39) w->flg &= ~en12::kProtected;
  Player p{};
  if (!en12::read_player(w, p)) return false;
  const NJS_VECTOR at = en12_player_pos(p);
  gkEne12_AvoidWall(w, &at);
  return true;
}

// Where the long spit aims: ahead of a player on the move, by its state.
void en12_aim_long_spit(ORVEK_ENEMY_WORK* w, const Player& p) {
  if (p.mode2 < 3 || p.mode2 > 12) return;
  // The point lies 15 units from the player for mode2 3 to 5, 25 for 6 to 8, and 10 the other way
  // for 9 to 12. Only its distance is stored as the reach; the direction of the spit comes from
  // the creature's own ay.
  const float k = p.mode2 <= 5 ? -15.0f : p.mode2 <= 8 ? -25.0f : 10.0f;
  const float x = p.px + k * en12::sin_a(p.ay), z = p.pz + k * en12::cos_a(p.ay);
  en12::set_reach(w, family_steps::hdist(x, z, w->px, w->pz));
}

// The puddles of one tick of the spit.
void en12_spit_puddles(ORVEK_ENEMY_WORK* w, bool long_spit) {
  if (long_spit) {
    const float reach = en12::reach(w);
    // The caller clamps the reach to 20 to 45, which gives 6 to 11 puddles a tick.
    const std::int32_t k = orvek::saturate_cast<std::int32_t>((reach - 20.0f) * 0.2f + 6.0f);
    if (k <= 0) return;  // a reach that was never a number
    // The step between puddles in angle units, 182.04445 being one degree. The division is a whole
    // one: k = 6 gives 5 degrees, k = 11 gives 2.
    const std::int32_t m = static_cast<std::int32_t>(static_cast<float>(30 / k) * 182.04445f);
    const NJS_VECTOR origin{en12::origin(w, 0), en12::origin(w, 1), en12::origin(w, 2)};
    for (std::int32_t i = 0; i < k; ++i) {
      // ct1 runs on across the ticks, so each tick continues the sweep from 60 degrees to one
      // side. At k = 6, the four ticks of frames 14 to 17 lay 24 puddles 5 degrees apart, 120
      // degrees in all.
      const std::int32_t o = en12::wrap(std::int64_t{w->ay} - std::int64_t{m} * w->ct1 + 10922);
      const std::int32_t t = static_cast<std::int32_t>(en12::unit(w) * static_cast<float>(m));
      const NJS_VECTOR offset{0.0f, -1.0f, -(reach + 2.0f * en12::unit(w))};
      NJS_VECTOR target{};
      gkEne12_RotateY(&target, &offset, en12::wrap(std::int64_t{o} - t));
      // Measured from the position saved when the spit began, so the arc keeps its centre if the
      // creature moves; its angle still follows ay.
      target = {target.x + origin.x, target.y + origin.y, target.z + origin.z};
      gkEne12_FlameLiquid(w, &target, static_cast<float>(w->ct1) * 1.5f / static_cast<float>(k) + 40.0f);
      w->ct1 = en12::wrap(std::int64_t{w->ct1} + 1);
    }
    return;
  }
  for (int i = 0; i < 8; ++i) {
    const float x = 4.0f - 2.0f * en12::unit(w);
    // The short spit runs outward in a line instead of a sweep: each puddle starts 2.2 further off
    // than the last. Three ticks of eight take ct1 from 0 to 23, so the last starts at -70.6.
    const float z = -20.0f - 2.2f * static_cast<float>(w->ct1) - 2.2f * en12::unit(w);
    const NJS_VECTOR offset{x, -1.0f, z};
    NJS_VECTOR target{};
    gkEne12_RotateY(&target, &offset, w->ay);
    target = {target.x + w->px, target.y + w->py, target.z + w->pz};
    gkEne12_FlameLiquid(w, &target, static_cast<float>(w->ct1) / 2.5f + 40.0f);
    w->ct1 = en12::wrap(std::int64_t{w->ct1} + 1);
  }
}

// The short (state 3, motion 4) and the long (state 4, motion 5) spit.
bool en12_flame_spit(ORVEK_ENEMY_WORK* w) {
  const bool long_spit = w->mode2 == 4;
  if (w->mode3 == 0) {
    const std::int32_t motion = long_spit ? 5 : 4;
    const std::int32_t n = en12::frame_count(w, motion);
    if (n == 0) return false;
    w->flg |= 0x1C0000u;
    en12::set_motion(w, motion);
    w->ct1 = 0;
    if (!long_spit) {
      w->mode3 = 1;
      w->ct0 = en12::wrap(std::int64_t{n} - 2);
      return true;
    }
    for (int a = 0; a < 3; ++a) en12::set_origin(w, a, a == 0 ? w->px : a == 1 ? w->py : w->pz);
    Player p{};
    // mode3 is still 0 here, so without a player the whole set-up runs again next tick.
    if (!en12::read_player(w, p)) return false;
    en12_aim_long_spit(w, p);
    en12::set_reach(w, std::clamp(en12::reach(w), 20.0f, 45.0f));
    w->mode3 = 1;
    return true;
  }
  // The long spit has one step more than the short one, which went straight to mode3 1. Its
  // puddles therefore wait for mode3 2.
  if (long_spit && w->mode3 == 1) {
    const std::int32_t n = en12::frame_count(w, w->mtn_no);
    if (n == 0) return false;
    w->ct0 = en12::wrap(std::int64_t{n} - 2);
    w->mtn_add = 0x10000;
    w->mode3 = 2;
    return true;
  }
  const std::int32_t first = en12::frame(long_spit ? 14 : 15);
  if (w->frm_no >= first && w->frm_no <= en12::frame(17)) en12_spit_puddles(w, long_spit);
  const std::int32_t f = en12::whole_frame(w);
  const bool wrapped = w->frm_no == 0;
  if (w->frm_no > en12::frame(16)) w->flg &= ~en12::kProtected;
  // The return to the walk takes effect on the next call; this tick still turns the creature and
  // sends effect 1 below.
  if (wrapped) en12_back_to_walk(w);
  Player p{};
  if (!en12::read_player(w, p)) return false;
  const NJS_VECTOR at = en12_player_pos(p);
  gkEne12_AvoidWall(w, &at);
  if (w->frm_no == en12::frame(5)) gkEne12_SetFireBintaEffect(w, 0);
  if (wrapped) gkEne12_SetFireBintaEffect(w, 1);
  if (f >= 10 && f <= 20) gkEne12_SetFireBintaEffect(w, 2);
  return true;
}

bool en12_rise(ORVEK_ENEMY_WORK* w) {
  // All the work is done on one tick; later calls do nothing until another state is set.
  if (w->mode3 != 0) return true;
  const auto ground = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::ground_position);
  if (!ground) {
    report(w, "gkGetGroundPosition(en12 MV07)");
    return false;
  }
  const auto key = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_second_key);
  if (!key) {
    report(w, "MN_WORK angle(en12 MV07)");
    return false;
  }
  NJS_VECTOR root{};
  if (!gkEne12_GetPartsPos(w, en12_root_nodes, &root)) return false;
  // The ground is looked up from 5 above the root, and the height found then replaces py.
  root.y += 5.0f;
  w->px = root.x, w->py = root.y, w->pz = root.z;
  w->py = ground(&root);
  en12::mtn_flags(w) |= 0x100u;
  NJS_VECTOR angles{};
  // The angles belong to the motion and frame still playing, so they must be read before
  // set_motion(w, 0) replaces them.
  if (!key(w, w->mtn_no, en12::whole_frame(w), &angles)) {
    report(w, "MN_WORK angle(en12 MV07)");
    return false;
  }
  w->flg = (w->flg & ~en12::kLook) | 0x140000u;
  w->mode3 = 1;
  // The y field carries the bits of an integer angle, not a float value. A plain cast would lose
  // it: the bits 0x4000 read as a float are about 2.3e-41 and would convert to 0.
  w->ay = std::bit_cast<std::int32_t>(angles.y);
  en12::event_byte(w) = 0;
  en12::set_motion(w, 0);
  w->hokan_count = 10;
  if (const auto flags = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::system_flags_or))
    flags(1, 0x1);
  else
    report(w, "rm_flg(en12 MV07)");
  return true;
}

}  // namespace

void gkEne12_Move(ORVEK_ENEMY_WORK* w) {
  bool go_on = true;
  switch (w->mode2) {
    case 0:
      go_on = en12_wait(w);
      break;
    case 1:
      go_on = en12_walk(w);
      break;
    case 2:
      go_on = en12_acid_spray(w);
      break;
    case 3:
    case 4:
      go_on = en12_flame_spit(w);
      break;
    case 5:
      break;
    case 6:
      if (w->mode3 == 0) {
        w->flg = (w->flg & ~en12::kLook) | en12::kTrack;
        en12::set_motion(w, 0);
        w->hokan_count = 20;
        w->mode3 = 1;
      }
      break;
    case 7:
      go_on = en12_rise(w);
      break;
    default:
      report(w, "gkEne12_MoveMode2");
      return;
  }
  // A state that failed ends the tick before the hit is looked at, so kHit stays set for the next
  // call.
  if (!go_on) return;
  if (w->flg & en12::kHit) {
    w->flg &= ~en12::kHit;
    if (!en12_apply_hit(w)) return;
    // Death needs hp below 0. With hp 30, a hit of 30 leaves 0 and goes to the reaction test
    // instead, where a damage of exactly 20 is still too little without the combo flag.
    if (w->hp < 0) {
      en12::set_modes(w, 4, 0, 0, 0);
    } else if (!(w->flg & en12::kProtected) && (en12::damage(w) > 20 || (en12::dmg_flags(w) & en12::kCombo))) {
      // The reaction starts from its first step, whatever the action was.
      en12::set_modes(w, 3, 0, 0, 0);
    }
    return;
  }
  // mode1 is 0 while a chosen attack runs, which keeps the brain from picking another.
  // en12_back_to_walk and the end of the wait set it to 1 again.
  if (w->mode1 == 0) return;
  if (w->type == 0)
    gkEne12_BR00(w);
  else if (w->type == 1)
    en12_wait(w);
  else
    report(w, "gkEne12_BrainType");
}

void gkEne12_BR00(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN12_EXP* e = en12::ext(w);
  Player p{};
  if (!en12::read_player(w, p)) return;
  const float dx = p.px - w->px, dy = p.py - w->py, dz = p.pz - w->pz;
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
  // The cooldowns run down before the tests that can leave early, so they also pass while no
  // decision is made.
  for (std::int32_t& t : e->timer)
    if (t > 0) --t;
  if ((p.stflg & 0x80000000u) || w->mtn_no == 15) return;
  // The grab comes before the frame test below, so it can start on any tick: nearer than 7, within
  // 0x5555 (120 degrees), and with the player's hp not below 0.
  if (d < 7.0f && en12::within(w, p.px, p.pz, 0x5555) && p.hp >= 0) {
    const auto write = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_set);
    if (!write) {
      report(w, "gkEne12_BR00: player flags");
      return;
    }
    p.flg |= 0x10004u;
    p.stflg |= 0x10000u;
    en12::set_modes(w, 2, 0, 0, 0);
    write(&p);
    return;
  }
  // Attacks are chosen on a single frame of motions 1 to 3, so there is at most one choice each
  // time the motion passes frame 59.
  if (w->mtn_no < 1 || w->mtn_no > 3 || w->frm_no != en12::frame(59)) return;
  if (p.hp < 0) {
    en12::set_modes(w, 1, 0, 6, 0);
    return;
  }
  const auto wall = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::wall_in_way);
  if (!wall) {
    report(w, "gkCheckWallType(en12 Brain)");
    return;
  }
  // A point 10 units ahead of the creature, forward being minus sine and cosine. A wall there
  // rules out an attack.
  const NJS_VECTOR probe{w->px - 10.0f * en12::sin_a(w->ay), w->py, w->pz - 10.0f * en12::cos_a(w->ay)};
  if (wall(&probe, 0, 3.0f, 1.0f)) return;
  if (e->timer[0] != 0 || d >= 80.0f || !en12::within(w, p.px, p.pz, 0x5555)) return;
  // This relies on unit staying below 1: 0.5 gives 8, and the highest index is 15.
  const auto k = static_cast<std::size_t>(16.0f * en12::unit(w));
  const std::int32_t a = en12::within(w, p.px, p.pz, 0x2000) ? en12_brain_front[k] : en12_brain_side[k];
  // Action 1 becomes state 2, the acid, which is not used nearer than 15. No timer is touched, so
  // the next choice is not delayed.
  if (a == 1 && d < 15.0f) return;
  // The drawn action is still cooling down: a short pause of 5 and no second draw. A draw of 0
  // passes, since timer[0] is 0 by now, and costs just the pause of 30 below.
  if (e->timer[a] != 0) {
    e->timer[0] = en12::wrap(std::int64_t{e->timer[0]} + 5);
    return;
  }
  e->timer[0] = en12::wrap(std::int64_t{e->timer[0]} + 30);
  if (a > 0) {
    e->timer[a] = en12::wrap(std::int64_t{e->timer[a]} + en12_cooldown[a]);
    w->mode1 = 0;
    // Actions 1, 2 and 3 map to states 2, 3 and 4: the acid, the short spit and the long spit.
    w->mode2 = static_cast<std::uint8_t>(a + 1);
    w->mode3 = 0;
  }
}

void gkEne12_AvoidWall(ORVEK_ENEMY_WORK* w, const NJS_VECTOR* target) {
  const auto line = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine);
  const auto wall = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::wall_in_way);
  if (!line || !wall) {
    report(w, "gkEne12_AvoidWall");
    return;
  }
  NJS_VECTOR route = en12::route_target(w);
  route.x = target->x;
  route.z = target->z;
  const NJS_VECTOR from = en12::pos(w);
  NJS_VECTOR to = *target, normal{};
  bool blocked = line(1, &from, &to, &normal, 0, 0, nullptr, nullptr) != 0;
  // A thin line can pass where the body can't, so ten points from a tenth of the way to the target
  // itself are also tested with the body's radius, all at the creature's own height.
  for (int i = 1; i <= 10 && !blocked; ++i) {
    const float t = static_cast<float>(i) / 10.0f;
    const NJS_VECTOR probe{from.x + (target->x - from.x) * t, from.y, from.z + (target->z - from.z) * t};
    blocked = wall(&probe, 0, en12::body_r(w), 1.0f) != 0;
  }
  if (blocked) {
    const auto route_step = en12::module_slot<en12::En12Route>(w, 0);
    if (!route_step) {
      report(w, "gkCheckRoute(en12)");
      return;
    }
    // With the way blocked, the route step may replace the point to head for; otherwise it stays
    // the target's x and z.
    route_step(&from, target, &route);
  }
  en12::set_route_target(w, route);
  std::int32_t limit = 273;
  // The turn per tick is capped at about 1.5, 2.5 or 3.5 degrees, rising as the target leaves the
  // narrow and then the wide sight. Sight is judged on the target, the turn itself on the route
  // point: a route a quarter turn off, at the highest cap, turns 637 of 16384 units.
  if (!gkEne12_InSight(w, target, 10922)) limit = gkEne12_InSight(w, target, 21845) ? 455 : 637;
  const std::int32_t turn = std::clamp(en12::s16(std::int64_t{en12::angle_to(w, route.x, route.z)} - w->ay),
                                       -limit, limit);
  w->ay = en12::wrap(std::int64_t{w->ay} + turn);
  en12::turn_step(w) = turn;
}

void gkEne12_Damage(ORVEK_ENEMY_WORK* w) {
  if (w->flg & en12::kHit) {
    w->flg &= ~en12::kHit;
    // The result is not used: a hit during the reaction can cost hp and leave marks, but does not
    // restart the motion.
    en12_apply_hit(w);
  }
  if (w->mode2 != 0) {
    report(w, "gkEne12_DamageMode2");
    return;
  }
  if (w->mode3 == 0) {
    NJS_VECTOR dir{};
    const NJS_VECTOR hit{w->dvx, w->dvy, w->dvz};
    // Turning the hit vector by -ay brings it into the creature's own frame, so the sign of z
    // alone picks motion 12 or 13. A zero vector takes 12.
    gkEne12_RotateY(&dir, &hit, -w->ay);
    w->flg &= ~0x180000u;
    if (dir.z >= 0) {
      if (w->mtn_no == 1 || (w->mtn_no >= 4 && w->mtn_no <= 6)) {
        // The side is taken from the motion being broken off, mirrored for frames 6 to 35, so it
        // must be read before set_motion. Motions other than 1 and 4 to 6 leave the flag as it
        // was.
        if (w->frm_no >= en12::frame(6) && w->frm_no <= en12::frame(35))
          en12::mtn_flags(w) |= en12::kMirrored;
        else
          en12::mtn_flags(w) &= ~en12::kMirrored;
      }
      en12::set_motion(w, 12);
    } else {
      en12::mtn_flags(w) &= ~en12::kMirrored;
      w->flg &= ~0x1C0000u;
      en12::set_motion(w, 13);
    }
    const std::int32_t n = en12::frame_count(w, w->mtn_no);
    if (n == 0) return;
    w->mode3 = 1;
    w->ct0 = en12::wrap(std::int64_t{n} - 1);
    // Set after set_motion so that these blend values are the ones that stand.
    w->hokan_count = 10;
    w->hokan_rate = 45875;
    return;
  }
  if (w->mode3 != 1) return;
  if (w->mtn_no == 13) gkEne12_AddNullTrans(w, en12_stagger_trans.data(), kEn12StaggerPoints);
  const std::int32_t was = w->ct0;
  w->ct0 = en12::wrap(std::int64_t{was} - 1);
  if (was != 0) return;
  if (!en12::has_random(w)) {
    report(w, "rand(en12)");
    return;
  }
  // The creature answers with an attack: the short or the long spit or the acid.
  const auto r = static_cast<std::int32_t>(3.0f * en12::unit(w));
  w->mode0 = 1;
  w->mode3 = 0;
  static constexpr std::uint8_t kStates[3] = {3, 4, 2};
  static constexpr std::int32_t kMotions[3] = {4, 5, 6};
  // kStates and kMotions are read with the same r and must stay in step: 0 is the short spit, 1
  // the long one, 2 the acid. With mode3 at 0, the chosen state runs its own set-up on the next
  // move.
  w->mode2 = kStates[r];
  w->mtn_no = kMotions[r];
  en12::mtn_flags(w) &= ~en12::kMirrored;
  w->flg &= ~en12::kHit;
  w->frm_no = 0;
  w->hokan_count = 15;
  ORVEK_EN12_EXP* e = en12::ext(w);
  // With the cooldowns cleared, the brain is free to choose again as soon as the answering attack
  // has ended.
  for (int i = 0; i < 4; ++i) e->timer[i] = 0;
  // Keeps another strong hit from breaking off the answer until the attack drops the flag at its
  // later frames.
  w->flg |= en12::kProtected;
}
