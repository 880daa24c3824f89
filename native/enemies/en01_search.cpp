/*
 * Turns what an enemy-01 body senses of the player into a heading and a next action. Brain00 first
 * runs EneSearch, whose view-cone result lands in the record's noticed flag, then uses that flag
 * to set the target point, either straight at the player or through a route zone. ActionModeCheck
 * tries its conditions in a fixed order and writes the mode bytes of the first that holds, leaning
 * on EatCheck for reach. AreaCheck feeds both through the in-area flag. A missing service or
 * failed read is reported and ends the routine early, leaving state from earlier calls in place.
 */
#include "enemies/en01_search.h"

#include "assets/angles.h"
#include "assets/matrix.h"
#include "bridge/en01_callbacks.h"
#include "enemies/en01.h"
#include "enemies/en01_body.h"
#include "enemies/en01_callback_slots.h"
#include "enemies/en01_checks.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_report.h"

using orvek::NJS_VECTOR;

namespace {

using en01::report;

using en01::kJointText;
constexpr const char* kSearchText = "gkSearchPlayer (pwksub:664)";

using en01::low16;

// The view-cone search of the bridge: false after a report when it is
// missing or did not run; `seen` tells whether the player was in the cone.
bool search_player(ORVEK_ENEMY_WORK* work, const NJS_VECTOR& eye, std::int32_t angle, std::int32_t half,
                   bool& seen) {
  const auto search = en01_callback(&ORVEK_EN01_CALLBACKS::view_cone_angle);
  // The callback's return value tells only that the search ran; the answer comes back through out.
  // Starting at -1 makes a search that writes nothing count as not seen.
  std::int32_t out = -1;
  if (!search || !search(work, &eye, angle, half, &out)) {
    report(work, kSearchText);
    return false;
  }
  seen = out != -1;
  return true;
}

// Marks the player held by this enemy and writes the record back.
void hold_player(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER& player, std::uint32_t bits, const char* text) {
  // player is the caller's local copy, so the bits take hold only through write_player. A failed
  // write is reported, but the modes the caller has already set stay set.
  player.flg |= bits;
  if (!en01::write_player(work, player)) report(work, text);
}

void set_mode_word(ORVEK_ENEMY_WORK* work, std::uint8_t mode0, std::uint8_t mode2) {
  work->mode0 = mode0;
  work->mode1 = 0;
  work->mode2 = mode2;
  work->mode3 = 0;
}

}  // namespace

// On a failed read or missing test the flag keeps its last value instead of being cleared. While
// it is set, EatCheck refuses every grab and ActionModeCheck skips its mode2 3 choice.
void gkEne01_AreaCheck(ORVEK_ENEMY_WORK* work, EN01_EXP0* record) {
  if (!work || !record) return;
  ORVEK_ENEMY_PLAYER player{};
  if (!en01::read_player(work, player)) {
    report(work, "plp (en01:4864)");
    return;
  }
  const auto inside = en01_callback(&ORVEK_EN01_CALLBACKS::floor_find_shape2_test);
  if (!inside) {
    report(work, "gkEne_EnemyAtariCheck (zonzon:373)");
    return;
  }
  const NJS_VECTOR at{player.px, player.py, player.pz};
  if (inside(&at, player.flr_no, work->id, 0))
    record->flag |= kEn01FlagInArea;
  else
    record->flag &= ~kEn01FlagInArea;
}

void gkEne01_EneSearch(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_EneSearch: exp0");
    return;
  }
  NJS_VECTOR head{};
  if (!en01::joint_position(work, 11, head)) {
    report(work, kJointText);
    return;
  }
  std::int32_t angles[3] = {};
  const auto pose = en01_callback(&ORVEK_EN01_CALLBACKS::node_pose);
  if (!pose || !pose(work, 11, nullptr, angles)) {
    report(work, "mlwP->objP[11].ang (en01:4566)");
    return;
  }
  // The eye takes the head's x and z but height 0, and looks along the body's heading plus the
  // head node's own turn.
  const NJS_VECTOR eye{head.x, 0.0f, head.z};
  std::uint32_t s = e->srch_flg;
  if ((s & 0x1Fu) < 31) {
    if (e->personal_type < 0 || e->personal_type > 26) {
      report(work, "en01_PersonalType[personal_type] ausserhalb (en01:4566)");
      return;
    }
    bool seen = false;
    if (!search_player(work, eye, en01::wrap_add(work->ay, angles[1]), en01_PersonalType[e->personal_type].half_angle, seen))
      return;
    if (seen) e->srch_flg |= 0x20u;
    s = e->srch_flg;
    // The low five bits count calls and 0x40 holds the result. A sighting sets 0x40 at once, but
    // it is dropped only when the call at count 30 sees nothing. So 0x5E unseen becomes 0x1E and
    // then 0x00, while 0x5E seen stays 0x5E and then wraps to 0x40.
    if (s & 0x20u)
      s = (s & 0x9Fu) | 0x40u;
    else if ((s & 0x1Fu) == 30)
      s &= ~0x40u;
  }
  // The cycle counter runs 0 to 30 and wraps.
  std::uint32_t next = s + 1;
  if ((s & 0x1Fu) == 30) next &= ~0x1Fu;
  e->srch_flg = static_cast<std::uint8_t>(next);
  if (e->srch_flg & 0x40u) {
    // The count is refilled to 15 as long as 0x40 stands and runs down afterwards; the noticed
    // flag itself is not cleared in this routine.
    e->srch_ct = 15;
    e->flag |= kEn01FlagNoticed;
  } else if (e->flag & kEn01FlagNoticed) {
    --e->srch_ct;
  }
}

void gkEne01_Brain00(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_Brain00: exp0");
    return;
  }
  gkEne01_EneSearch(work);
  ORVEK_ENEMY_PLAYER player{};
  if (!en01::read_player(work, player)) {
    report(work, "plp (en01:4613)");
    return;
  }
  const auto zone_of = en01_callback(&ORVEK_EN01_CALLBACKS::zone_of_point);
  const auto next_zone = en01_callback(&ORVEK_EN01_CALLBACKS::route_next_zone);
  if (!zone_of || !next_zone) {
    report(work, "gkCheckRouteID / gkCheckRoute (rutchk:5/47)");
    return;
  }
  const NJS_VECTOR body{work->px, work->py, work->pz}, target{player.px, player.py, player.pz};
  const auto plan = [&] {
    // A route query that finds no zone writes no waypoint: the body then
    // keeps heading for the player instead of the room's origin.
    NJS_VECTOR way = target;
    const std::int32_t zone = next_zone(&body, &target, &way);
    e->tgt[0] = way.x;
    e->tgt[2] = way.z;
    e->route_zone = static_cast<std::uint8_t>(zone);
    e->route_ct = 0;
  };
  if (work->type == 5) {
    plan();
  } else if (e->flag & kEn01FlagNoticed) {
    // Near, in plain sight and on the same floor, the body heads straight for the player. Storing
    // its own zone as route_zone makes the first call after this state ends match below and plan a
    // route at once.
    if (e->pl_dist < 50.0f && e->sight_wall == 0 && work->flr_no == player.flr_no) {
      e->tgt[0] = player.px;
      e->tgt[2] = player.pz;
      e->route_zone = static_cast<std::uint8_t>(zone_of(&body));
      e->route_ct = 0;
    } else {
      const std::int32_t zone = zone_of(&body);
      ++e->route_ct;
      // After a plan, route_zone is the zone to reach, so the next plan waits until the body
      // stands in it or 255 calls have passed. Both zones are cut to a byte before comparing, so
      // -1 matches a stored 255.
      if (e->route_zone == static_cast<std::uint8_t>(zone) || e->route_ct == 255) plan();
    }
  }
  if (gkEne01_KaidanCheck(work) != 1) return;
  // Without bit 0x200000 the body goes to mode2 8 with mode0 unchanged. With it, the body forgets
  // the player and releases the use flag of kaidan_no, where a negative number means there is none
  // to release.
  if (!(work->flg & 0x200000u)) {
    work->mode1 = 0;
    work->mode2 = 8;
    work->mode3 = 0;
    e->flag |= kEn01FlagStairFall;
    return;
  }
  e->flag &= ~kEn01FlagNoticed;
  if (e->kaidan_no < 0) return;
  if (const auto release = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkSetUseKaidanFlag))
    release(e->kaidan_no, 0);
  else
    report(work, "gkClrUseKaidanFlag (hitchk:5005)");
}

// The order of the tests is their precedence. Each choice except the grab at mtn_no 15 needs mode2
// below 3, so an action with a higher mode2 is not replaced by the others. The poison test comes
// before the sight_wall exit because it does not depend on the player.
std::int32_t gkEne01_ActionModeCheck(ORVEK_ENEMY_WORK* work) {
  if (!work) return 0;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_ActionModeCheck: exp0");
    return 0;
  }
  const bool early = work->mode2 < 3;
  if (early && gkEne01_PoisonCheck(work)) {
    en01::set_modes(work, 0, 9);
    return 1;
  }
  if (e->sight_wall != 0) return 0;
  ORVEK_ENEMY_PLAYER player{};
  if (!en01::read_player(work, player)) {
    report(work, "plp (en01:4710)");
    return 0;
  }
  NJS_VECTOR root{};
  if (!gkEne01_PlayerRootPos(work, &root)) return 0;
  const std::int32_t a = gkEne_Atan2(work->px, work->pz, root.x, root.z);
  const bool linked = (work->flg & 0x80u) != 0;
  auto* upper = static_cast<ORVEK_ENEMY_WORK*>(work->exp1);

  if (player.mode0 == 6 && player.hp < 0) {
    if (!early) return 0;
    // Passes when the player lies within 0x1000, or 22.5 degrees, of the heading. A difference of
    // 0x0800 gives 0x1800, which has no bit of 0xE000; 0x1800 gives 0x2800 and fails. Linked
    // bodies skip the test.
    if (!linked && (low16(std::int64_t{a} - work->ay + 0x1000) & 0xE000u) != 0) return 0;
    if (!(e->pl_dist < 10.0f)) return 0;
    en01::set_modes(work, 0, 16);
    return 1;
  }
  // This branch returns either way, so none of the grabs below can start on a player who is
  // already held or cannot be grabbed.
  if ((player.flg & 0x6u) || player.not_grabbable != 0 || (player.stflg & 0x80000000u)) {
    bool seen = false;
    const NJS_VECTOR body{work->px, work->py, work->pz};
    if (!search_player(work, body, work->ay, 5461, seen)) return 0;
    if (!seen || !(e->pl_dist < 7.0f) || work->flr_no != player.flr_no || !early) return 0;
    en01::set_modes(work, 0, 6);
    return 1;
  }
  if (early && gkEne01_WormCheck(work)) {
    set_mode_word(work, 3, 2);
    e->flag |= kEn01FlagHitFront;
    work->dvx = orvek::angle_sin(work->ay);
    work->dvy = 0.0f;
    work->dvz = orvek::angle_cos(work->ay);
    en01::worm_burst_effects(work, 0.0f, 0.0f);
    if (upper) upper->mode0 = 3;
    hold_player(work, player, 0x4u, "plp->flg |= 4 (en01:4768)");
    if (e->worm)
      gkEne01_WormStart(work, e, 0);
    else
      report(work, "en01:Wurm-Kindwork fehlt (en01:4770)");
    return 1;
  }
  // The narrow half angle of 2730 is 15 degrees, against 45 for the 8192 of the next grab.
  if (work->mtn_no == 15 && work->frm_no < 0x10000 && work->type != 12 && gkEne01_EatCheck(work, 2730, 5.5f, 0)) {
    set_mode_word(work, 2, 2);
    en01::mirror_modes(work);
    hold_player(work, player, 0x10004u, "plp->flg |= 0x10004 (en01:4796)");
    e->flag |= kEn01FlagHoldsPlayer;
    return 1;
  }
  if (!early) return 0;
  if (gkEne01_EatCheck(work, 8192, 5.5f, 0) && e->lunge_ct == 0 && (work->mtn_no == 117 || work->mtn_no == 125)) {
    set_mode_word(work, 2, 0);
    en01::mirror_modes(work);
    hold_player(work, player, 0x10004u, "plp->flg |= 0x10004 (en01:4817)");
    e->flag |= kEn01FlagHoldsPlayer;
    return 1;
  }
  // True when the two headings differ by more than a quarter turn: opposite headings give 0x8000 +
  // 0x4000 = 0xC000, with the top bit set. The random draw happens only after this passes and then
  // lets about half the calls through.
  if ((low16(std::int64_t{work->ay} - player.ay + 0x4000) & 0x8000u) != 0 && player.mode2 == 6) {
    const bool even = !(en01::random(work) & 1);
    if (even && gkEne01_EatCheck(work, 5461, 11.0f, 0)) {
      en01::set_modes(work, 0, 5);
      return 1;
    }
  }
  // The angle test holds when the player is in the half circle behind the body: a difference of
  // 0x5000 gives 0x9000, while straight ahead gives 0x4000.
  if (e->pl_dist < 11.0f && work->flr_no == player.flr_no && player.hp >= 0 && !linked &&
      (low16(std::int64_t{a} - work->ay + 0x4000) & 0x8000u) != 0 && !(e->flag & kEn01FlagInArea)) {
    en01::set_modes(work, 0, 3);
    return 1;
  }
  // Here the player must be within 45 degrees of straight behind: differences from 0x6000 to
  // 0x9FFF map to 0xC000 through 0xFFFF.
  if ((work->flg & 0x4u) && work->flr_no == player.flr_no && e->pl_dist > 15.0f && !linked &&
      low16(0x6000 + std::int64_t{a} - work->ay) >= 0xC000u) {
    en01::set_modes(work, 0, 7);
    return 1;
  }
  return 0;
}

std::int32_t gkEne01_EatCheck(ORVEK_ENEMY_WORK* work, std::int32_t half_angle, float distance, std::int32_t mode) {
  if (!work) return 0;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_EatCheck: exp0");
    return 0;
  }
  ORVEK_ENEMY_PLAYER player{};
  if (!en01::read_player(work, player)) {
    report(work, "plp (en01:11666)");
    return 0;
  }
  if ((e->flag & kEn01FlagInArea) || player.not_grabbable != 0 || (player.flg & 0x2u) ||
      (player.stflg & 0x80000000u))
    return 0;
  const auto player_matrix = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::player_node_matrix);
  float pm[16];
  if (!player_matrix || !player_matrix(3, pm)) {
    report(work, "plp->mlwP->owP[3] (en01:11671)");
    return 0;
  }
  float jm[16];
  NJS_VECTOR mouth{};
  if (!en01::joint_position(work, 10, mouth, jm)) {
    report(work, kJointText);
    return 0;
  }
  const float dx = mouth.x - pm[12], dz = mouth.z - pm[14];
  const float r = orvek::safe_sqrt(dx * dx + dz * dz);
  // Required in all three modes. The heights must be exactly equal, so a player standing even
  // slightly higher or lower is out of reach; hp 0 still passes.
  const bool level = player.py == work->py && player.hp >= 0;
  switch (mode) {
    case 0: {
      bool seen = false;
      // Taking the player's height keeps the cone test level with the player, whatever the height
      // of the mouth.
      const NJS_VECTOR eye{mouth.x, player.py, mouth.z};
      if (!search_player(work, eye, work->ay, half_angle, seen)) return 0;
      return seen && r < distance && level ? 1 : 0;
    }
    case 1:
      return level ? 1 : 0;
    case 2: {
      const auto touches = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::sphere_hits_capsule);
      if (!touches) {
        report(work, "npCollisionCheckSC (njplus)");
        return 0;
      }
      NJS_VECTOR m{};
      // The touching sphere, radius 1, sits 4 units along the joint's negative z. half_angle and
      // distance play no part in this mode or in mode 1.
      orvek::njCalcPoint(jm, NJS_VECTOR{0.0f, 0.0f, -4.0f}, m);
      ORVEK_ENEMY_CAPSULE capsule{};
      const auto body = en01_callback(&ORVEK_EN01_CALLBACKS::player_joint_pair);
      if (!body || !body(&capsule)) {
        report(work, "plp->watr (en01:11711)");
        return 0;
      }
      return touches(&m, 1.0f, &capsule.p0, &capsule.p1, capsule.r) && level ? 1 : 0;
    }
    default:
      return 0;
  }
}

void gkEne01_WormBurst(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_WORK* upper_body) {
  if (!work) return;
  // 0xE000 is 45 degrees below level, so the direction keeps unit length while pointing down and
  // forward: heading 0 gives about (0, -0.71, 0.71).
  const float across = orvek::angle_cos(0xE000);
  work->dvx = orvek::angle_sin(work->ay) * across;
  work->dvy = orvek::angle_sin(0xE000);
  work->dvz = orvek::angle_cos(work->ay) * across;
  en01::worm_burst_effects(work, 1.0f, 1.0f);
  if (upper_body) upper_body->mode0 = 3;
  ORVEK_ENEMY_PLAYER player{};
  if (!en01::read_player(work, player)) {
    report(work, "plp (en01:5540)");
    return;
  }
  hold_player(work, player, 0x4u, "plp->flg |= 4 (en01:5540)");
}

void gkEne01_WormStart(ORVEK_ENEMY_WORK* work, EN01_EXP0* record, std::int32_t mode1) {
  if (!work || !record) return;
  ORVEK_ENEMY_WORK* worm = record->worm;
  if (!worm) {
    report(work, "en01:Wurm-Kindwork fehlt (en01:5545)");
    return;
  }
  worm->flg |= 0x100000u;
  worm->px = work->px;
  worm->py = work->py;
  worm->pz = work->pz;
  worm->ay = work->ay;
  worm->mode1 = static_cast<std::uint8_t>(mode1);
  worm->mode2 = 1;
  worm->mode3 = 0;
}

// Without an enemy list the answer is 0, the same as when another body is rising, so a caller that
// waits for 1 holds back.
std::int32_t gkEne01_NoOtherRising(ORVEK_ENEMY_WORK* work) {
  std::int32_t n = 0;
  ORVEK_ENEMY_WORK* (*at)(std::int32_t) = nullptr;
  if (!en01::enemy_list(work, n, at)) return 0;
  for (std::int32_t i = 0; i < n; ++i) {
    ORVEK_ENEMY_WORK* q = at(i);
    if (!q || q == work || q->id != 1 || (q->flg & 0x83u) != 1) continue;
    const EN01_EXP0* qe = gkEne01_GetExp0(q);
    if (qe && qe->rising == 1) return 0;
  }
  return 1;
}

// For example, base 6 gives 7 for stype 21 and 11 for an stype not listed. A null work returns
// base itself.
std::int32_t gkEne01_SkinKind(ORVEK_ENEMY_WORK* work, std::int32_t base) {
  if (!work) return base;
  switch (work->stype) {
    case 2: case 3: case 9: case 10: case 32: case 33: case 39: case 43:
      return base;
    case 4: case 21: case 34:
      return base + 1;
    case 7: case 8: case 31: case 37: case 38: case 42:
      return base + 2;
    case 0: case 1: case 5: case 6: case 22: case 35: case 36:
      return base + 3;
    case 40:
      return base + 4;
    default:
      return base + 5;
  }
}
