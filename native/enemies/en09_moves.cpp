// Family 09 while it is not hurt: the move state with its decision step,
// the route to the player across floors, the leap test and the attack
// tests.
#include <cstdio>
#include <cstring>

#include "enemies/en09_support.h"
#include "enemies/zonzon_walls.h"

namespace en09 {
namespace {

}  // namespace
}  // namespace en09

namespace en09 {

// A hit needs both a nonzero result and a heading written by the search. The heading starts at -1,
// so one left untouched counts as not seen, as does a missing service.
bool en09_sees_player(ORVEK_ENEMY_WORK* w) {
  const auto search = module_slot<SearchPlayer>(9);
  if (!search) {
    report(w, "gkSearchPlayer: Anbieter fehlt");
    return false;
  }
  std::int32_t heading = -1;
  const NJS_VECTOR at = pos(w);
  return search(w, &at, w->ay, 18204, &heading) && heading != -1;
}

namespace {

// The sight window of the decision step.
void en09_sight(ORVEK_ENEMY_WORK* w, ORVEK_EN09_WORK* e) {
  // search packs three things: bits 0 to 4 count ticks, 0x20 marks a sighting in the current
  // window, and 0x40 is the memory that outlives it.
  std::uint8_t count = e->search & 0x1F;
  if (en09_sees_player(w)) e->search |= 0x20;
  // A sighting in this window counts as seen at once; a window without one
  // forgets the player.
  if (e->search & 0x20) e->search |= 0x40;
  // The count runs from 0 to 30, so a window closes on every 31st call. Only a window that closes
  // without 0x20 drops 0x40, so one sighting is remembered until the end of the following window.
  if (count >= 30) {
    if (!(e->search & 0x20)) e->search &= ~0x40;
    e->search &= ~0x20;
    count = 0;
  } else {
    ++count;
  }
  e->search = static_cast<std::uint8_t>((e->search & 0xE0) | count);
  // The memory keeps alert at 15. Once it is gone, alert runs down and kAlerted drops on the
  // fifteenth call, counting the one that closed the window.
  if (e->search & 0x40) {
    e->alert = 15;
    e->state |= st::kAlerted;
  } else if ((e->state & st::kAlerted) && e->alert > 0) {
    if (--e->alert == 0) e->state &= ~st::kAlerted;
  }
}

void en09_set_target(ORVEK_EN09_WORK* e, const NJS_VECTOR& t) {
  e->target[0] = t.x;
  e->target[1] = t.y;
  e->target[2] = t.z;
}

// The next route point toward `to`; the point itself when the route answers 255.
bool en09_route(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& to, NJS_VECTOR& out, bool& direct) {
  const auto route = module_slot<CheckRoute>(10);
  if (!route) {
    report(w, "gkCheckRoute");
    return false;
  }
  const NJS_VECTOR from = pos(w);
  direct = route(&from, &to, &out) == 255;
  if (direct) out = to;
  return true;
}

// Another live enemy ahead within +-arc and closer than reach.
bool en09_enemy_ahead(ORVEK_ENEMY_WORK* w, std::int32_t arc, float reach, bool& ok) {
  const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_count);
  const auto work_at = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_work);
  // Both a clear view and missing table services return false, so callers need ok to tell them
  // apart.
  ok = count && work_at;
  if (!ok) return false;
  const std::int32_t n = std::min(count(), 128);
  for (std::int32_t i = 0; i < n; ++i) {
    const ORVEK_ENEMY_WORK* o = work_at(i);
    if (!o || o == w || !(o->flg & 1) || (o->flg & kDead)) continue;
    if (hdist(w->px, w->pz, o->px, o->pz) < reach && within(w, o->px, o->pz, arc)) return true;
  }
  return false;
}

void en09_other_floor(ORVEK_ENEMY_WORK* w, ORVEK_EN09_WORK* e, const Player& p) {
  // The area is chosen once and kept while kFloorRoute is set, so the enemy does not waver between
  // two areas. Without a match the search runs again on the next decision.
  if (!(e->state & st::kFloorRoute)) {
    bool chosen = false;
    if (p.mode0 == 1) {
      chosen = gkEne09_GetCloseEnemyAtari(w, p.mode1 == 14 ? 3 : 2, 255) != 0;
    } else {
      // From floor 2 with the player on floor 1 this asks for kind 2, from floor 0 for kind 3.
      // Equal floors, which get here through stflg bit 0x10, also give 2.
      chosen = gkEne09_GetCloseEnemyAtari(w, w->flr_no >= p.flr_no ? 2 : 3, 255) != 0;
    }
    if (chosen) e->state |= st::kFloorRoute;
  }
  if (!(e->state & st::kFloorRoute) || !e->atari_valid) {
    en09_set_target(e, {p.px, p.py, p.pz});
    return;
  }
  const NJS_VECTOR centre{e->atari_target[0], e->atari_target[1], e->atari_target[2]};
  NJS_VECTOR next{};
  bool direct = false;
  if (!en09_route(w, centre, next, direct)) return;
  en09_set_target(e, next);
  // The leap test has already changed the modes when it succeeds. Dropping the flag makes the next
  // floor change pick its area afresh.
  if (gkEne09_JumpCheck(w, &p)) e->state &= ~st::kFloorRoute;
}

void en09_same_floor(ORVEK_ENEMY_WORK* w, ORVEK_EN09_WORK* e, const Player& p) {
  const NJS_VECTOR to{p.px, p.py, p.pz};
  NJS_VECTOR next{};
  bool direct = false;
  if (!en09_route(w, to, next, direct)) return;
  en09_set_target(e, next);
  if (w->mode2 < 2 && within(w, next.x, next.z, 8192)) {
    const auto search = module_slot<AreaSearch>(12);
    ORVEK_WALL area{};
    const NJS_VECTOR here = pos(w);
    if (search && search(&here, w->flr_no, 9, 3, &area)) {
      const float ahead = chk_r(w) + 3.0f;
      // Forward is minus sine and minus cosine of ay, so heading 0 looks toward smaller z. The
      // probe runs level, 2 above py.
      NJS_VECTOR tip{w->px - sin_a(w->ay) * ahead, w->py + 2.0f, w->pz - cos_a(w->ay) * ahead};
      const NJS_VECTOR from{w->px, w->py + 2.0f, w->pz};
      ORVEK_WALL wall{};
      if (line(w, from, tip, &wall) > 0) {
        const float d = hdist(from.x, from.z, tip.x, tip.z);
        if (wall.group1 == 0 && d > 0.0f && d <= 8.0f) {
          // The vault needs this copy: it works out its crossing distance from the area and gets
          // no forward speed while atari_valid is 0.
          e->atari = area;
          e->atari_valid = 1;
          set_modes(w, 1, 0, 4, 0);
          target_angle(w) = gkEne_GetVectorAngle(from.x - tip.x, from.z - tip.z);
          e->state &= ~st::kFloorRoute;
          return;
        }
      }
    }
  }
  if (w->mode2 < 2 && e->player_dist > 30.0f && within(w, p.px, p.pz, 3640)) {
    const auto search = module_slot<AreaSearch>(12);
    const NJS_VECTOR here = pos(w);
    const bool ledge = search && search(&here, w->flr_no, 9, 2, nullptr);
    bool ok = false;
    // An area found underfoot, or another enemy within 50 units and 15 degrees ahead, rules the
    // climb out. ok is checked next so that a missing table is not taken for a free path.
    if (!ledge && !en09_enemy_ahead(w, 2730, 50.0f, ok)) {
      if (!ok) {
        report(w, "EN09 OtherEnemyCheck: Tabelle fehlt");
      } else {
        float len = 0.0f;
        NJS_VECTOR hit{};
        ORVEK_WALL wall{};
        if (gkEne09_ChkArmLen(w, &len, &hit, &wall) && !(wall.attribute & 0x8) && hit.y >= w->py + chk_h(w)) {
          NJS_VECTOR v{hit.x - w->px, 0, hit.z - w->pz};
          if (gkEne_IsInFront(&v, w->ay)) set_modes(w, 1, 0, 5, 0);
        }
      }
    }
  }
  e->state &= ~st::kFloorRoute;
}

void en09_choose_attack(ORVEK_ENEMY_WORK* w, ORVEK_EN09_WORK* e, const Player& p) {
  if (w->mode2 > 1) return;
  const bool down = (p.flg & 0x6) || static_cast<std::int32_t>(p.stflg) < 0;
  if (down) {
    if (e->player_dist < 17.0f && within(w, p.px, p.pz, 0x3000)) set_modes(w, 1, w->mode1, 9, 0);
    return;
  }
  if (e->attack_wait == 0 && !(p.flg & 0x4)) {
    // The first test to pass wins. Test 0 is test 1 with added health limits, so it would never be
    // picked if it came after it.
    for (std::int32_t t = 0; t < 4; ++t) {
      if (gkEne09_AttackCheck(w, &p, t)) {
        set_modes(w, 1, 0, static_cast<std::uint8_t>(kAttackState[t]), 0);
        return;
      }
    }
  }
  // This turns round for a player more than 0x5800 units, about 124 degrees, off the heading.
  // mode1 is kept, so decisions go on during the turn.
  if (p.flr_no == w->flr_no && !within(w, p.px, p.pz, 0x5800) && ((w->flg & kHit) || e->player_dist < 15.0f))
    set_modes(w, 1, w->mode1, 8, 0);
}

}  // namespace
}  // namespace en09

void gkEne09_MoveType(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  if (w->type >= 11) {
    report(w, "gkEne09_MoveType: type ausserhalb der Tabelle");
    return;
  }
  ORVEK_EN09_WORK* e = ext(w);
  if (!e) return;
  Player p{};
  if (!read_player(w, p)) return;
  // The distance is refreshed before any state runs, because the decision step, the attack tests
  // and the arm swipe read it from e.
  e->player_dist = dist3(w, p);
  if (trace_on("EN09_MOVE_DBG"))
    std::fprintf(stderr, "EN09MOVE id=%u type=%u mode=%u,%u,%u flr=%d px=%.2f pz=%.2f\n", unsigned{w->id},
                 unsigned{w->type}, unsigned{w->mode0}, unsigned{w->mode1}, unsigned{w->mode2}, int{w->flr_no},
                 double(w->px), double(w->pz));
  switch (w->type) {
    case 9:
      // The leap copies the target into the position, so the target must first be the enemy's own
      // spot. The leap also changes type 9 to 0; otherwise this case would restart it on every
      // tick.
      en09_set_target(e, pos(w));
      set_modes(w, 1, 0, 10, 0);
      gkEne09_MoveMode2(w);
      return;
    case 10:
      if (w->mode2 == 3)
        gkEne09_MV03(w);
      else
        gkEne09_MV00(w);
      return;
    default:
      // Decisions run before the state, so a newly chosen state takes its first step in the same
      // tick.
      if (w->mode1 == 1) gkEne09_Think(w);
      if (w->mode0 == 1) gkEne09_MoveMode2(w);
      return;
  }
}

// A player on another floor, or with stflg bit 0x10, is followed without being noticed first. On
// the same floor the target is updated only while kAlerted is set.
void gkEne09_Think(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e) return;
  Player p{};
  if (!read_player(w, p)) return;
  en09_sight(w, e);
  if (p.flr_no != w->flr_no || (p.stflg & 0x10))
    en09_other_floor(w, e, p);
  else if (e->state & st::kAlerted)
    en09_same_floor(w, e, p);
  const std::uint8_t before = w->mode2;
  en09_choose_attack(w, e, p);
  if (w->mode2 != before) w->mode3 = 0;
}

std::int32_t gkEne09_GetCloseEnemyAtari(ORVEK_ENEMY_WORK* w, std::int32_t kind, std::int32_t side) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  const auto count = orvek_shared_service(&ORVEK_ZONZON_SERVICES::floor_cache_refresh);
  const auto read = orvek_shared_service(&ORVEK_ZONZON_SERVICES::floor_cache_read);
  if (!e || !count || !read) {
    report(w, "gkEne09_GetCloseEnemyAtari");
    return 0;
  }
  // The refresh returns the number of entries, so it has to come before the reads.
  const std::int32_t n = std::min(count(), 1024);
  float best = 0.0f;
  std::int32_t best_i = -1;
  ORVEK_WALL best_area{};
  for (std::int32_t i = 0; i < n; ++i) {
    ORVEK_WALL a{};
    if (!read(i, &a)) break;
    if (!(a.flags & 1) || a.shape != 2 || a.floor != w->flr_no || a.kind != w->id) continue;
    // kind 2 matches group1 0 and kind 3 matches group1 1. side names a side to leave out, not one
    // to find; 255 leaves out none.
    if (a.group1 != kind - 2 || (side != 255 && a.group2 == side)) continue;
    const float d = hdist(w->px, w->pz, a.x + a.width / 2, a.z + a.depth / 2);
    // best_i shows whether there is a best yet, so the starting 0 cannot win. On a tie the earlier
    // entry stays.
    if (best_i < 0 || d < best) {
      best = d;
      best_i = i;
      best_area = a;
    }
  }
  if (best_i < 0) {
    e->atari_index = 0;
    e->atari_valid = 0;
    return 0;
  }
  e->atari = best_area;
  e->atari_target[0] = best_area.x + best_area.width / 2;
  e->atari_target[1] = best_area.y;
  e->atari_target[2] = best_area.z + best_area.depth / 2;
  // Stored one higher so that 0 can mean none: entry 4 is kept as 5, and gkEne09_JumpCheck
  // subtracts the 1 again.
  e->atari_index = best_i + 1;
  e->atari_valid = 1;
  return 1;
}

bool gkEne09_JumpCheck(ORVEK_ENEMY_WORK* w, const ORVEK_ENEMY_PLAYER* player) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e || !player || e->atari_index == 0) return false;
  const auto count = orvek_shared_service(&ORVEK_ZONZON_SERVICES::floor_cache_refresh);
  const auto read = orvek_shared_service(&ORVEK_ZONZON_SERVICES::floor_cache_read);
  if (!count || !read) {
    report(w, "gkEne09_JumpCheck: flrp");
    return false;
  }
  if (e->atari_index > count()) return false;
  ORVEK_WALL a{};
  if (!read(e->atari_index - 1, &a)) return false;
  if (!(a.flags & 1) || a.shape != 2 || a.floor != w->flr_no) return false;
  if (!gkEne_InRect(w->px, w->pz, a.x, a.z, a.width, a.depth)) return false;
  if (a.group2 > 3) {
    report(w, "EN09 jump_ang[prm2]");
    return false;
  }
  // The edge: along x at mid depth for odd sides, along z at mid width for even ones.
  NJS_VECTOR near{};
  // With z 40 and depth 10 the edge lies at z 45, so the enemy must stand between 43 and 47. Even
  // sides do the same along x.
  if (a.group2 & 1) {
    near = {std::clamp(w->px, a.x, a.x + a.width), w->py, a.z + a.depth / 2};
    if (std::fabs(w->pz - near.z) > 2.0f) return false;
  } else {
    near = {a.x + a.width / 2, w->py, std::clamp(w->pz, a.z, a.z + a.depth)};
    if (std::fabs(w->px - near.x) > 2.0f) return false;
  }
  const Player& p = *player;
  if (a.direction == 0) {
    if (w->py < p.py && p.mode0 == 1 && p.mode1 == 15) return false;
    w->mode2 = 10;
  } else if (a.direction == 1) {
    if (w->py > p.py && p.mode2 == 1 && p.mode1 == 14) return false;
    w->mode2 = 11;
  } else {
    return false;
  }
  // mode1 at 0 stops the decisions during the leap, and mode3 at 0 starts it from its first step.
  w->mode1 = 0;
  w->mode3 = 0;
  en09_set_target(e, near);
  // Wrapping to 16 bits picks the short way: a table angle of 49152 with ay 0 becomes -16384, a
  // quarter turn instead of three.
  turn_left(w) = s16(std::int64_t{kJumpAngle[a.group2]} - w->ay);
  return true;
}

bool gkEne09_AttackCheck(ORVEK_ENEMY_WORK* w, const ORVEK_ENEMY_PLAYER* player, std::int32_t test) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e || !player) return false;
  const Player& p = *player;
  NJS_VECTOR to{p.px, p.py + 5.0f, p.pz};
  const NJS_VECTOR from{w->px, w->py + 5.0f, w->pz};
  const std::int32_t hit = line(w, from, to);
  const float dist = hdist(w->px, w->pz, p.px, p.pz);
  if (trace_on("EN09_ATK_DBG"))
    std::fprintf(stderr, "EN09ATK mode=%d ply_dist=%.3f dist=%.3f hit=%d flr=%d/%d ik2=%d hp=%d plhp=%d flg=%x stflg=%x\n",
                 test, double(e->player_dist), double(dist), hit, int{w->flr_no}, p.flr_no,
                 within(w, p.px, p.pz, 8192) ? 1 : 0, w->hp, p.hp, p.flg, p.stflg);
  if (hit < 0) return false;
  switch (test) {
    case 0:
    case 1:
      if (!(e->player_dist > 17.0f && e->player_dist < 20.0f && hit == 0 && p.flr_no == w->flr_no &&
            within(w, p.px, p.pz, 8192)))
        return false;
      return test == 1 || (w->hp < 75 && p.hp < 80);
    case 2: {
      if (!(dist < 13.0f && within(w, p.px, p.pz, 0x3000))) return false;
      NJS_VECTOR head{};
      // h is the joint's height above py. It is added to both ends, so the line keeps that height
      // over the player's base too.
      if (!joint(w, 4, head, "gkEne09_AttackCheck: owP[4]")) return false;
      const float h = head.y - w->py;
      NJS_VECTOR target{p.px, p.py + h, p.pz};
      return line(w, {w->px, w->py + h, w->pz}, target) == 0;
    }
    case 3: {
      // Only a roll of 1 goes on; stflg bit 0x400 narrows the range from 32 to 8. Rolling first
      // spares the costlier sweep below.
      const std::int32_t roll = (p.stflg & 0x400) ? gkEne_Rand(8) : gkEne_Rand(32);
      if (roll != 1) return false;
      const float rise = p.py - w->py;
      if (rise < 0.0f || rise > 10.0f || !(dist > 14.0f && dist < 50.0f)) return false;
      NJS_VECTOR shoulder{};
      if (!joint(w, 6, shoulder, "gkEne09_AttackCheck: owP[6]")) return false;
      const float h = shoulder.y - w->py;
      NJS_VECTOR target{p.px, p.py + h, p.pz};
      if (line(w, {w->px, w->py + h, w->pz}, target) != 0) return false;
      // The arm's line: nothing in the way of the stretch.
      const auto wall = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::wall_in_way);
      const auto touches = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::sphere_hits_capsule);
      const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_count);
      const auto work_at = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_work);
      if (!wall || !touches || !count || !work_at) {
        report(w, "gkEne09_AramLineCheck: Dienste");
        return false;
      }
      const std::int32_t n = std::min(count(), 128);
      // The ten points end at the player's x and z. dist is below 50, so they lie less than 5
      // apart and the spheres of radius 3 overlap without gaps.
      for (std::int32_t k = 1; k <= 10; ++k) {
        const float t = static_cast<float>(k) / 10.0f;
        const NJS_VECTOR at{w->px + (p.px - w->px) * t, w->py + h, w->pz + (p.pz - w->pz) * t};
        if (wall(&at, w->flg, 2.0f, 2.0f)) return false;
        for (std::int32_t i = 0; i < n; ++i) {
          const ORVEK_ENEMY_WORK* o = work_at(i);
          if (!o || o == w || !(o->flg & 1) || (o->flg & kDead)) continue;
          const NJS_VECTOR a{o->cap_p0[0], o->cap_p0[1], o->cap_p0[2]}, b{o->cap_p1[0], o->cap_p1[1], o->cap_p1[2]};
          if (touches(&at, 3.0f, &a, &b, o->cap_r)) return false;
        }
      }
      return true;
    }
    default:
      return false;
  }
}
