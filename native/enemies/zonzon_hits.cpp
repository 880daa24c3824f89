/*
 * Adds up hit values into damage, finds the joint nearest to a blow, pushes overlapping bodies
 * apart and condenses pad bits into a small code. The blow direction links the parts:
 * gkEne_HitPlayerJoint stores the vector from the point to the nearest joint in the work's dvx,
 * dvy and dvz, and orvek_enemy_calc_damage reads it to tell front from behind, so a blow must be
 * recorded before its damage is worked out. The player's matching fields are not touched directly
 * but go through subevent_get and subevent_set.
 */
#include "enemies/zonzon_hits.h"

#include <cstring>

#include "assets/angles.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_report.h"

using orvek::NJS_VECTOR;

namespace {

// With these rows a threshold of 0 rules out the bonus and a percent of 0 adds nothing, so the
// plain hit value still counts.
constexpr ORVEK_COMBAT_WEAPON_ROW kZeroWeaponRow{};
constexpr ORVEK_COMBAT_OBJECT_ROW kZeroObjectRow{};

// Adds modulo 2^32 through unsigned arithmetic, because signed overflow would be undefined:
// 0x7FFFFFFF plus 1 gives -2147483648. Only the low 32 bits of `b` take part.
std::int32_t hits_wrap_add(std::int32_t a, std::int64_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

NJS_VECTOR translation_of(const float* m) { return {m[12], m[13], m[14]}; }

NJS_VECTOR minus(const NJS_VECTOR& a, const NJS_VECTOR& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

float length_squared(const NJS_VECTOR& v) { return (v.x * v.x + v.y * v.y) + v.z * v.z; }

// The player's push view as the shared table hands it over: position, body
// centre offset, body radius, flg and the status word.
struct PlayerPushView {
  float position[3];
  float offset[3];
  float radius;
  std::uint32_t flg;
  std::uint32_t stflg;
};
// Nine four-byte fields without padding. The service fills this layout in place, so fields must
// not be added or reordered on this side alone.
static_assert(sizeof(PlayerPushView) == 36);

}  // namespace

void orvek_enemy_calc_damage(ORVEK_ENEMY_WORK* work, const ORVEK_COMBAT_WEAPON_ROW* rows, std::int32_t row_count,
                             const ORVEK_COMBAT_OBJECT_ROW* objects, std::int32_t object_count) {
  if (!work) return;
  if (!rows || !objects) {
    orvek_enemy_report(work, "zonzon1:725 Kampftabellen");
    return;
  }
  // Clears only the result bits 0x1, 0x4 and 0x8. Bit 0x2 and the band bits 0x10 to 0x40 are
  // inputs read further down and must survive.
  work->dmflg &= ~0xDu;
  work->dm_sum = 0;
  const ORVEK_COMBAT_WEAPON_ROW& row =
      work->wpnr_no >= 0 && work->wpnr_no < row_count ? rows[work->wpnr_no] : kZeroWeaponRow;

  std::int32_t n = 0;
  // Without the count n stays 0: the loop is skipped and dm_sum stays 0, yet the front or behind
  // bit is still set at the end.
  if (const auto count = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::object_count)) {
    n = count(work);
    if (n > 64) {
      orvek_enemy_report(work, "zonzon1:725 mlwP->obj_num > dam[64]");
      n = 64;
    }
  } else {
    orvek_enemy_report(work, "mlwP->obj_num (zonzon1:725)");
  }

  // Starts at 1, so dam[0] never adds damage.
  for (std::int32_t i = 1; i < n; ++i) {
    const std::int32_t c = work->dam[i];
    if (c == 0) continue;
    const ORVEK_COMBAT_OBJECT_ROW& object = i < object_count ? objects[i] : kZeroObjectRow;
    if (!(object.flags & 0x1u)) {
      // Another weapon or a dm_time of 0 starts the accumulation afresh; otherwise strength from
      // earlier calls is kept. dm_time is refreshed only after this test, so later objects in the
      // same call add to the same total unless row.time is 0.
      if (work->dm_wpn != work->wpnr_no || work->dm_time == 0) {
        work->dm_wpn = work->wpnr_no;
        work->dm_acc = 0;
      }
      work->dm_time = row.time;
      // Bits 0x10, 0x20 and 0x40 select strength[0], [1] and [2]; if several are set, their
      // strengths add up.
      for (int band = 0; band < 3; ++band)
        if (work->dmflg & (0x10u << band)) work->dm_acc = hits_wrap_add(work->dm_acc, row.strength[band]);
    }
    std::int64_t d;
    // Tested for objects that do not accumulate too, against what dm_acc already holds. With bit
    // 0x2 clear the total is spent here, so a later object must build it up again; with 0x2 set it
    // stays and later objects get the bonus as well.
    if (row.threshold != 0 && work->dm_acc >= row.threshold) {
      work->dmflg |= 0x1u;
      if (!(work->dmflg & 0x2u)) work->dm_acc = 0;
      // The product is formed in 64 bits so that it cannot overflow before the division. With c =
      // 50, percent 20 and bonus 30, d is 2500 and the object adds 50 + 25 = 75; below the
      // threshold it adds 50 + 10 = 60.
      d = std::int64_t{c} * (std::int64_t{object.percent} + row.bonus);
    } else {
      d = std::int64_t{c} * object.percent;
    }
    work->dm_sum = hits_wrap_add(work->dm_sum, std::int64_t{c} + d / 100);
  }

  const NJS_VECTOR hit{work->dvx, work->dvy, work->dvz};
  work->dmflg |= gkEne_IsBehind(work->ay, &hit) ? 0x8u : 0x4u;
}

void gkEne_CalcDamage(ORVEK_ENEMY_WORK* work, const void* weapon_rows, const void* object_rows) {
  // The bounds checks rely on these constants, so the caller must pass tables with at least that
  // many rows.
  orvek_enemy_calc_damage(work, static_cast<const ORVEK_COMBAT_WEAPON_ROW*>(weapon_rows), kCombatWeaponRows,
                          static_cast<const ORVEK_COMBAT_OBJECT_ROW*>(object_rows), kCombatObjectRows);
}

std::int32_t gkEne_HitCheckPlayer(const NJS_VECTOR* centre, float radius) {
  const auto capsule_of = orvek_shared_service(&ORVEK_ZONZON_SERVICES::player_joint_pair);
  ORVEK_ENEMY_CAPSULE capsule{};
  if (!centre || !capsule_of || !capsule_of(&capsule)) {
    orvek_enemy_report(nullptr, "zonzon1:611 plp->watr");
    return 0;
  }
  const auto touches = orvek_shared_service(&ORVEK_ZONZON_SERVICES::sphere_hits_capsule);
  if (!touches) {
    orvek_enemy_report(nullptr, "zonzon1:611 njplus npCollisionCheckSC");
    return 0;
  }
  // The capsule test comes first and spares the joint loop when the sphere misses the body.
  if (!touches(centre, radius, &capsule.p0, &capsule.p1, capsule.r)) return 0;

  const auto joint_count = orvek_shared_service(&ORVEK_ZONZON_SERVICES::player_joint_count);
  const std::int32_t n = joint_count ? joint_count() : 0;
  if (n == 0 || !joint_count) {
    orvek_enemy_report(nullptr, "zonzon1:611 plp->mlwP->obj_num");
    if (n == 0) return 0;
  }
  const auto joint_matrix = orvek_shared_service(&ORVEK_ZONZON_SERVICES::player_node_matrix);
  std::int32_t best = -1;
  // Serves as both the reach and the best distance so far. With radius 5 and joints at distances
  // 6, 4 and 3, 36 fails against 25, then 16 and 9 are taken and joint 2 wins. On a tie the lower
  // joint stays.
  float limit = radius * radius;
  NJS_VECTOR direction{};
  for (std::int32_t j = 0; j < n; ++j) {
    float m[16];
    // One unreadable joint abandons the whole check, so a nearest joint chosen from partial data
    // is never recorded.
    if (!joint_matrix || !joint_matrix(j, m)) {
      orvek_enemy_report(nullptr, "plp->mlwP->owP[joint].mtx (zonzon1:611)");
      return 0;
    }
    const NJS_VECTOR d = minus(*centre, translation_of(m));
    const float squared = length_squared(d);
    if (squared < limit) {
      best = j;
      limit = squared;
      // Points from the sphere's centre to the joint and is not normalised.
      direction = {-d.x, -d.y, -d.z};
    }
  }
  if (best < 0) return 0;
  if (const auto put = orvek_shared_service(&ORVEK_ZONZON_SERVICES::subevent_set))
    put(best, &direction, centre);
  else
    orvek_enemy_report(nullptr, "zonzon1:611 plp->djnt_no/dvx/dpx");
  return 1;
}

void gkEne_HitPlayerJoint(ORVEK_ENEMY_REF owner, const NJS_VECTOR* point) {
  ORVEK_ENEMY_WORK* work = owner.work;
  if (!point || (!owner.player && !work)) {
    orvek_enemy_report(work, "zonzon1:201 Work fehlt");
    return;
  }
  std::int32_t n = 0;
  if (owner.player) {
    if (const auto count = orvek_shared_service(&ORVEK_ZONZON_SERVICES::player_joint_count))
      n = count();
    else
      orvek_enemy_report(nullptr, "plp->mlwP->obj_num (zonzon:1376)");
  } else {
    if (const auto count = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::object_count))
      n = count(work);
    else
      orvek_enemy_report(work, "mlwP->obj_num (zonzon1:725)");
  }

  std::int32_t best = -1;
  float best_squared = 0.0f;
  NJS_VECTOR direction{};
  // With n = 5 this visits joints 1, 2 and 3; with n of 2 or less it visits none and best stays
  // -1.
  for (std::int32_t j = 1; j <= n - 2; ++j) {
    float m[16];
    if (owner.player) {
      const auto matrix = orvek_shared_service(&ORVEK_ZONZON_SERVICES::player_node_matrix);
      if (!matrix) {
        orvek_enemy_report(nullptr, "plp->mlwP->owP[joint].mtx (zonzon1:201)");
        return;
      }
      if (!matrix(j, m)) return;
    } else {
      const auto matrix = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::control_matrix);
      if (!matrix) {
        orvek_enemy_report(work, "mlwP->owP[joint].mtx (zonzon1:201)");
        return;
      }
      if (!matrix(work, j, m)) return;
    }
    const NJS_VECTOR d = minus(*point, translation_of(m));
    const float squared = length_squared(d);
    // The first joint is taken at any distance, as there is no radius to respect here, unlike in
    // gkEne_HitCheckPlayer.
    if (best < 0 || squared < best_squared) {
      best = j;
      best_squared = squared;
      direction = {-d.x, -d.y, -d.z};
    }
  }

  if (owner.player) {
    const auto put = orvek_shared_service(&ORVEK_ZONZON_SERVICES::subevent_set);
    if (!put) {
      orvek_enemy_report(nullptr, "zonzon:1376 plp->djnt_no/dvx/dpx");
      return;
    }
    if (best >= 0) {
      put(best, &direction, point);
      return;
    }
    // subevent_set takes all three values at once, so the old joint and direction are read back to
    // change only the position.
    const auto get = orvek_shared_service(&ORVEK_ZONZON_SERVICES::subevent_get);
    std::int32_t joint = 0;
    NJS_VECTOR old_direction{}, old_position{};
    if (!get || !get(&joint, &old_direction, &old_position)) {
      orvek_enemy_report(nullptr, "zonzon:1376 plp->dpx ohne Gelenktreffer");
      return;
    }
    put(joint, &old_direction, point);
    return;
  }
  // Without a candidate joint the work keeps its former djnt_no and direction, while the position
  // is updated regardless.
  if (best >= 0) {
    work->djnt_no = best;
    work->dvx = direction.x;
    work->dvy = direction.y;
    work->dvz = direction.z;
  }
  work->dpx = point->x;
  work->dpy = point->y;
  work->dpz = point->z;
}

std::int32_t gkEne_GetJointPos(ORVEK_ENEMY_WORK* work, std::int32_t joint, NJS_VECTOR* out) {
  const auto matrix = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::control_matrix);
  float m[16];
  if (!out || !matrix || !matrix(work, joint, m)) {
    orvek_enemy_report(work, "mlwP->owP[joint].mtx (zonzon1:201)");
    return 0;
  }
  *out = translation_of(m);
  return 1;
}

std::int32_t gkEne_GetPlayerHit(std::int32_t* joint, NJS_VECTOR* direction, NJS_VECTOR* position) {
  const auto get = orvek_shared_service(&ORVEK_ZONZON_SERVICES::subevent_get);
  if (!get) {
    orvek_enemy_report(nullptr, "zonzon1:205 plp->djnt_no/dvx/dpx");
    return 0;
  }
  return get(joint, direction, position);
}

std::int32_t gkEne_PutPlayerHit(std::int32_t joint, const NJS_VECTOR* direction, const NJS_VECTOR* position) {
  const auto put = orvek_shared_service(&ORVEK_ZONZON_SERVICES::subevent_set);
  if (!put) {
    orvek_enemy_report(nullptr, "zonzon1:205 plp->djnt_no/dvx/dpx");
    return 0;
  }
  put(joint, direction, position);
  return 1;
}

void gkEne_PushCheck(ORVEK_ENEMY_WORK* work) {
  if (!work || (work->flg2 & 0x1u)) return;
  const auto count = orvek_shared_service(&ORVEK_ZONZON_SERVICES::table_count);
  const auto work_of = orvek_shared_service(&ORVEK_ZONZON_SERVICES::table_work);
  if (!count || !work_of) {
    orvek_enemy_report(work, "zonzon1:529 ene-Liste/sys->ewk_n");
    return;
  }
  const auto is_player = orvek_shared_service(&ORVEK_ZONZON_SERVICES::answers_zero_40);
  const auto player_view = orvek_shared_service(&ORVEK_ZONZON_SERVICES::player_push_summary);
  // Body centres are position plus offset; the offset is taken off again when the pushed position
  // is stored.
  const NJS_VECTOR c{work->px + work->aox, work->py + work->aoy, work->pz + work->aoz};
  const std::int32_t n = count();
  for (std::int32_t i = 0; i < n; ++i) {
    NJS_VECTOR o{};
    float radius = 0.0f;
    std::uint32_t flg = 0;
    ORVEK_ENEMY_WORK* other = nullptr;
    const bool player = is_player && is_player(i) != 0;
    if (player) {
      PlayerPushView view{};
      if (!player_view || !player_view(&view)) {
        orvek_enemy_report(work, "zonzon1:542 plp->px/aox/car/flg");
        continue;
      }
      o = {view.position[0] + view.offset[0], view.position[1] + view.offset[1], view.position[2] + view.offset[2]};
      radius = view.radius;
      flg = view.flg;
    } else {
      other = work_of(i);
      if (!other || other == work) continue;
      o = {other->px + other->aox, other->py + other->aoy, other->pz + other->aoz};
      radius = other->car;
      flg = other->flg;
    }
    // Both bits, 0x1 and 0x8, must be set for a body to push.
    if ((flg & 0x9u) != 0x9u) continue;
    const float dist = orvek::safe_sqrt(length_squared(minus(c, o)));
    const float reach = radius + work->car;
    // Written as a negated comparison so that a NaN distance is skipped too.
    if (!(dist < reach)) continue;
    // Coincident centres give no direction to push along.
    if (dist == 0.0f) continue;
    // k is above 1 here and stretches the line from the other centre to ours until its length
    // equals reach. With o.x = 0, c.x = 3, equal y and z and reach 5, k is 5/3 and the new centre
    // lies at x = 5.
    const float k = reach / dist;
    work->px = (o.x - (o.x - c.x) * k) - work->aox;
    work->py = (o.y - (o.y - c.y) * k) - work->aoy;
    work->pz = (o.z - (o.z - c.z) * k) - work->aoz;
    if (player) {
      if (const auto mark = orvek_shared_service(&ORVEK_ZONZON_SERVICES::player_flag_or))
        mark(2);
      else
        orvek_enemy_report(work, "zonzon1:582 plp->stflg |= 2");
    } else {
      other->stflg |= 0x2u;
    }
  }
}

std::int32_t gkEne_GetStruggleInput(ORVEK_ENEMY_WORK* work) {
  const auto pad = orvek_shared_service(&ORVEK_ZONZON_SERVICES::player_status_bits);
  if (!pad) {
    orvek_enemy_report(work, "zonzon:82 sys->pad_ps");
    return 0;
  }
  const std::uint32_t bits = pad();
  // One bit out of each group is enough: 0x0101 gives 7, 0x0100 gives 3 and 0x0001 gives 4.
  const bool buttons = (bits & 0x2D00u) != 0, directions = (bits & 0xFu) != 0;
  return buttons && directions ? 7 : buttons ? 3 : directions ? 4 : 0;
}
