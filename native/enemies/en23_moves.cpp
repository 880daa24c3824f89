// Family 23's brain, its walks on the floor and on the ceiling, the climb at
// a climb edge and the drop from the ceiling, the re-seat after an event,
// the wall pushes, the acid spit and the bite.
#include <cstdlib>

#include "assets/wrapping.h"
#include "enemies/en23_support.h"
#include "enemies/zonzon_blood.h"
#include "enemies/zonzon_hits.h"

namespace en23 {
namespace {

// Two part lists for gkEne03_GetPartsPos, each closed by 255. They end in parts 6 and 27, the same
// two parts from which the bite takes its other two test points.
constexpr std::uint8_t kEn23LeftJaw[] = {0, 1, 4, 5, 6, 255};
constexpr std::uint8_t kEn23RightJaw[] = {0, 1, 25, 26, 27, 255};
constexpr std::int32_t kEn23SlowWalk = 56;

// Refreshes the floor cache and takes the record count from that same call, so it has to run
// before en23_floor_record reads by index. False means nothing was counted, and both callers stop
// there.
bool en23_floor_records(ORVEK_ENEMY_WORK* w, std::int32_t& count) {
  const auto refresh = orvek_shared_service(&ORVEK_ZONZON_SERVICES::floor_cache_refresh);
  if (!refresh) {
    report(w, "rom->flr_n + sys->mflr_n (en23)");
    return false;
  }
  count = refresh();
  return true;
}

// A record that can't be read is reported and gives false; both callers then skip that index and
// go on with the next.
bool en23_floor_record(ORVEK_ENEMY_WORK* w, std::int32_t i, ORVEK_WALL& out) {
  const auto read = orvek_shared_service(&ORVEK_ZONZON_SERVICES::floor_cache_read);
  if (!read || !read(i, &out)) {
    report(w, "rom->flrp/sys->mflrp (en23)");
    return false;
  }
  return true;
}

// group1 then tells the edges apart: 0 to 3 name the side of a floor edge, and 4 marks those
// looked for from the ceiling.
bool en23_is_climb_edge(const ORVEK_WALL& r) { return (r.flags & 1) && r.shape == 2 && r.kind == 23; }

NJS_VECTOR en23_target(const ORVEK_ENEMY_WORK& w) {
  return {family_work::tgt(w, 0), family_work::tgt(w, 1), family_work::tgt(w, 2)};
}
// Leaves the target's height as it was; en23_set_target replaces all three parts.
void en23_set_target_xz(ORVEK_ENEMY_WORK& w, float x, float z) {
  family_work::set_tgt(w, 0, x);
  family_work::set_tgt(w, 2, z);
}
void en23_set_target(ORVEK_ENEMY_WORK& w, const NJS_VECTOR& v) {
  family_work::set_tgt(w, 0, v.x);
  family_work::set_tgt(w, 1, v.y);
  family_work::set_tgt(w, 2, v.z);
}

// Asks the route for a way from `from` to `to`; the answer, or false after
// a report. A low byte of 0xFF is a free line.
bool en23_route(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& from, const NJS_VECTOR& to, NJS_VECTOR& waypoint,
                std::int32_t& answer) {
  const auto route = module_slot<En23Route>(1);
  if (!route) {
    report(w, "gkCheckRoute (en23)");
    return false;
  }
  // A negative answer is a failure and ends here, so callers only test the low byte of a valid
  // one.
  answer = route(&from, &to, &waypoint);
  if (answer < 0) {
    report(w, "gkCheckRoute (en23): rom->rutp");
    return false;
  }
  return true;
}

// Turns the orientation toward the route target by at most `limit`.
void en23_turn_to_target(ORVEK_ENEMY_WORK* w, ORVEK_EN23_EXP* e, std::int32_t limit) {
  const NJS_VECTOR target = en23_target(*w);
  const std::int32_t turn = gkEne03_GetTurnAngle(w, e->matrix, &target, limit);
  // The turn is kept as well as applied: on the next tick gkEne23_FindClimb reads it to decide
  // which way to round the heading.
  family_work::turn_add(*w) = static_cast<std::int16_t>(turn);
  orvek::matrix_rotate_y(e->matrix, turn);
}

// v turned about the vertical by a.
NJS_VECTOR en23_turned(const NJS_VECTOR& v, std::int32_t a) {
  float m[16];
  orvek::matrix_unit(m);
  orvek::matrix_rotate_y(m, a);
  NJS_VECTOR out{};
  orvek::transform_vector(m, v, out);
  return out;
}

// Whether a body at the point touches a wall (slot 2); -1 after a report.
std::int32_t en23_wall_at(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& at) {
  const auto wall = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::wall_in_way);
  if (!wall) {
    report(w, "gkCheckWallType (en23)");
    return -1;
  }
  return wall(&at, 0, 14.0f, 20.0f) ? 1 : 0;
}

}  // namespace
}  // namespace en23

// Sets the pause that gkEne23_Brain counts down before the next attack. With range 20 and base 10,
// a draw of 0.5 gives 20 ticks. If the draw fails the old pause stays.
void gkEne23_SetWait(ORVEK_ENEMY_WORK* w, float range, std::int32_t base) {
  using namespace en23;
  float u = 0;
  if (!w || !w->exp0 || !draw(w, u)) return;
  ext(w)->wait = base + static_cast<std::int32_t>(range * u);
}

// Zero stands for every failure here, including a motion with no frames, so callers must stop on 0
// before they subtract from the count or use it as a frame index.
std::int32_t gkEne23_FrameCount(ORVEK_ENEMY_WORK* w, std::int32_t motion) {
  using namespace en23;
  const auto frames = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frames);
  if (!frames) {
    report(w, "epw->mnwP[mtn_no].frm_num (en23)");
    return 0;
  }
  const std::int32_t n = frames(w, motion);
  if (n <= 0) {
    report(w, "epw->mnwP[mtn_no] fehlt (en23)");
    return 0;
  }
  return n;
}

std::int32_t gkEne23_SetCount(ORVEK_ENEMY_WORK* w, std::int32_t k, std::int32_t* out) {
  const std::int32_t n = gkEne23_FrameCount(w, w ? w->mtn_no : 0);
  if (n == 0 || !out) return 0;
  *out = n - k;
  return 1;
}

// Reads the root position a motion has at a given frame without starting that motion. The climb
// and the drop use its last frame to foresee where the body will land, and the landing uses frame
// 0 to line up with the pose before it.
std::int32_t gkEne23_GetRootOffset(ORVEK_ENEMY_WORK* w, std::int32_t motion, std::int32_t frame,
                                   orvek::NJS_VECTOR* out) {
  using namespace en23;
  const auto key = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_root_key);
  if (!out || !key || !key(w, motion, frame, out)) {
    report(w, "mnwP[mtn].md2P->p[0] (en23)");
    return 0;
  }
  return 1;
}

std::int32_t gkEne23_InSight(ORVEK_ENEMY_WORK* w, const orvek::NJS_VECTOR* point, std::int32_t half_angle) {
  using namespace en23;
  if (!w || !w->exp0 || !point) return 0;
  ORVEK_EN23_EXP* e = ext(w);
  float inverse[16];
  orvek::matrix_copy(inverse, e->matrix);
  orvek::matrix_invert(inverse);
  // The vector runs from the point back to the enemy and is then brought into the enemy's own
  // axes. The angle is stored in e->angle whether or not it lies inside the cone.
  const NJS_VECTOR v{w->px - point->x, w->py - point->y, w->pz - point->z};
  NJS_VECTOR local{};
  orvek::njCalcPoint(inverse, v, local);
  e->angle = gkEne_GetVectorAngle(local.x, local.z);
  return std::abs(e->angle) < half_angle ? 1 : 0;
}

// Updates distance and angle first, then picks the next move by setting modes. On the floor (face
// 0) a change of floor comes before any attack; on the ceiling a player on floor 0 does. With a of
// 1 only the bite is open, and with a of 0 a slow enemy decides nothing.
void gkEne23_Brain(ORVEK_ENEMY_WORK* w, std::int32_t a) {
  using namespace en23;
  if (!w || !w->exp0) return;
  ORVEK_EN23_EXP* e = ext(w);
  Player p{};
  if (!read_player(w, p)) return;
  e->dist = hdist(w->px, w->pz, p.px, p.pz);
  const NJS_VECTOR at{p.px, p.py, p.pz};
  // The result is dropped; the call is made for the angle it leaves in e->angle.
  gkEne23_InSight(w, &at, 0x2000);
  if (a == 0 && (w->flg & kSlow)) return;
  if (!(w->flg & kSlow) && e->wait > 0) --e->wait;
  if (e->face == 0) {
    // Checked before the pause, so a running wait does not delay the walk to a climb edge.
    if (w->flr_no != p.flr_no && !(p.stflg & 0x20)) {
      w->mode1 = 0, w->mode2 = 2, w->mode3 = 0;
      return;
    }
    // The cast to signed tests the top bit of stflg.
    if (static_cast<std::int32_t>(p.stflg) < 0 || (w->flg & kHit) || e->wait != 0) return;
    // Angles count 65536 to the full turn, so 3640 is about 20 degrees and 5461 about 30. The bite
    // needs less than 30 units and the spit more than 35, so at 32 units neither starts.
    if (e->dist < 30.0f && facing(w, p, a == 1 ? 3640 : 5461) && std::abs(w->py - p.py) < 5.0f) {
      set_modes(w, 1, 0, 10, 0);
      gkEne23_SetWait(w, 20.0f, 10);
    } else if (a == 0 && e->dist > 35.0f && facing(w, p, 5461)) {
      set_modes(w, 1, 0, 9, 0);
      gkEne23_SetWait(w, 20.0f, 10);
    }
    return;
  }
  if (p.flr_no == 0 && !(p.stflg & 0x20)) {
    set_modes(w, 1, 0, 3, 0);
    return;
  }
  if (e->wait != 0) return;
  // From the ceiling the height gap may reach 45 instead of 5. The bite is tried first, so the
  // spit takes what is left within 35 units: a player between 28 and 35, or one outside the
  // narrower bite angle.
  if (e->dist < 28.0f && std::abs(p.py - w->py) < 45.0f && facing(w, p, 3640)) {
    set_modes(w, 1, 0, 10, 0);
    gkEne23_SetWait(w, 20.0f, 40);
  } else if (a == 0 && e->dist < 35.0f && facing(w, p, 10922)) {
    set_modes(w, 1, 0, 9, 0);
    gkEne23_SetWait(w, 20.0f, 20);
  }
}

void gkEne23_MV00(ORVEK_ENEMY_WORK* w) {
  using namespace en23;
  ORVEK_EN23_EXP* e = ext(w);
  if (w->mode3 == 0) {
    set_motion(w, motions_of(w).wait);
    w->flg |= kRootTravel;
    w->mode3 = 1;
    float u = 0;
    if (!draw(w, u)) return;
    w->ct0 = 20 + static_cast<std::int32_t>(30.0f * u);
    return;
  }
  e->slide = 0.0f;
  if (!count_down(w)) return;
  Player p{};
  if (!read_player(w, p)) return;
  // The distance beyond the bite range of gkEne23_Brain, 30 on the floor and 28 on the ceiling.
  // Walking resumes if the player is farther than that or more than about 10 degrees off.
  const float d = hdist(w->px, w->pz, p.px, p.pz) - (e->face == 0 ? 30.0f : 28.0f);
  if (d > 0.0f || !facing(w, p, 1820)) w->mode1 = 1, w->mode2 = 1, w->mode3 = 0;
}

void gkEne23_MV01(ORVEK_ENEMY_WORK* w) {
  using namespace en23;
  ORVEK_EN23_EXP* e = ext(w);
  const bool slow = (w->flg & kSlow) != 0;
  if (w->mode3 == 0) {
    set_walk_motion(w, motions_of(w).walk);
    w->flg |= kRootTravel;
    float u = 0;
    // The second draw overwrites the first and alone decides ct1. Taking only one would shift the
    // values that later draws receive.
    if (!draw(w, u) || !draw(w, u)) return;
    w->ct1 = u < 0.5f ? -1 : 1;
    w->spd = motions_of(w).walk_speed;
    e->radius_target = e->face == 1 ? 20.0f : 14.0f;
    if (slow) {
      w->mtn_no = kEn23SlowWalk;
      w->frm_no = 0;
      w->hokan_count = 10;
      w->hokan_rate = 0x8000;
      w->spd = 0.35f;
    }
    if (!draw(w, u)) return;
    w->ct0 = 20 + static_cast<std::int32_t>(30.0f * u);
    // There is no return after the setup, so the first step is taken on the same tick.
    // gkEne23_MV05 enters with mode3 already 1 to skip this setup.
    w->mode3 = 1;
  }
  gkEne03_MoveAlongMatrix(w, e->matrix);
  e->slide = 0.0f;
  Player p{};
  if (!read_player(w, p)) return;
  // A slow enemy is routed at height 0 at both ends, so its height and the player's play no part
  // in the search.
  const NJS_VECTOR from = slow ? NJS_VECTOR{w->px, 0.0f, w->pz} : NJS_VECTOR{w->px, w->py, w->pz};
  const NJS_VECTOR to = slow ? NJS_VECTOR{p.px, 0.0f, p.pz} : NJS_VECTOR{p.px, p.py, p.pz};
  NJS_VECTOR waypoint{};
  std::int32_t answer = 0;
  if (!en23_route(w, from, to, waypoint, answer)) return;
  if ((answer & 0xff) == 0xff) {
    en23_set_target_xz(*w, p.px, p.pz);
  } else {
    // The target slides toward the waypoint instead of jumping to it, which keeps the turn smooth.
    // A gap of 16 units closes by 1 in a tick, or by half a unit when slow.
    const float share = slow ? 1.0f / 32.0f : 1.0f / 16.0f;
    const NJS_VECTOR t = en23_target(*w);
    en23_set_target_xz(*w, t.x + (waypoint.x - t.x) * share, t.z + (waypoint.z - t.z) * share);
  }
  const NJS_VECTOR t = en23_target(*w);
  // The most it may turn in a tick: about 1.25 degrees when slow, 2.5 with the target beyond 30
  // units, and 4 when nearer, so that it can still come round to a close target.
  const std::int32_t limit = slow ? 227 : (hdist(w->px, w->pz, t.x, t.z) > 30.0f ? 455 : 728);
  en23_turn_to_target(w, e, limit);
  if (!count_down(w)) return;
  w->mode1 = 1;
  // Walking ends 2 units farther out than the distance at which gkEne23_MV00 starts it again, 32
  // against 30 on the floor, so the two moves do not swap back and forth at the limit.
  const float d = hdist(w->px, w->pz, p.px, p.pz) - (e->face == 0 ? 32.0f : 30.0f);
  if (d < 0.0f && facing(w, p, 3640)) w->mode1 = 1, w->mode2 = 0, w->mode3 = 0;
}

// Walks to the nearest climb edge: k of 0 on the floor, k of 1 on the ceiling. The edge is chosen
// once in the setup tick; after that each tick moves, looks for a climb or a drop, and steers by
// the route.
void gkEne23_MV02(ORVEK_ENEMY_WORK* w, std::int32_t k) {
  using namespace en23;
  ORVEK_EN23_EXP* e = ext(w);
  if (w->mode3 == 0) {
    set_walk_motion(w, motions_of(w).walk);
    w->flg |= kRootTravel;
    float u = 0;
    if (!draw(w, u)) return;
    w->ct0 = 30 + static_cast<std::int32_t>(47.0f * u);
    if (!draw(w, u)) return;
    w->ct1 = u < 0.5f ? -1 : 1;
    w->spd = motions_of(w).walk_speed;
    std::int32_t n = 0;
    if (!en23_floor_records(w, n)) return;
    float best = 0.0f;
    bool found = false;
    for (std::int32_t i = 0; i < n; ++i) {
      ORVEK_WALL r{};
      if (!en23_floor_record(w, i, r)) continue;
      if (!en23_is_climb_edge(r) || (k == 0 ? r.group1 >= 4 : r.group1 != 4)) continue;
      const float cx = r.x + r.width / 2, cz = r.z + r.depth / 2;
      const float d = hdist(w->px, w->pz, cx, cz);
      // Nearest by horizontal distance to the edge's centre; on a tie the earlier record stays. If
      // no record fits, climb_target keeps what it held.
      if (found && d >= best) continue;
      found = true;
      best = d;
      e->climb_target[0] = cx;
      e->climb_target[1] = k == 0 ? w->py : r.y + r.height / 2;
      e->climb_target[2] = cz;
    }
    w->mode3 = 1;
    return;
  }
  gkEne03_MoveAlongMatrix(w, e->matrix);
  if (k == 0) {
    // frm_no holds the frame in its upper 16 bits, so this splits the walk cycle at frame 10. The
    // sign chooses the plain or the mirrored climb.
    const std::int32_t s = w->frm_no > 10 * 65536 ? -1 : 1;
    const std::int32_t c = gkEne23_FindClimb(w, s);
    // Packs variant and mirroring into one number: answer 2 with s of -1 gives -2, which
    // gkEne23_MV05 unpacks as variant 1, mirrored. Zero means no climb.
    e->climb_dir = c * s;
    if (c != 0) {
      w->mode1 = 0, w->mode2 = 6, w->mode3 = 0;
      return;
    }
  }
  Player p{};
  if (k == 1 && !read_player(w, p)) return;
  // From the ceiling the way is searched at the player's height, not at the enemy's own.
  const NJS_VECTOR from = k == 1 ? NJS_VECTOR{w->px, p.py, w->pz} : NJS_VECTOR{w->px, w->py, w->pz};
  const NJS_VECTOR goal{e->climb_target[0], e->climb_target[1], e->climb_target[2]};
  NJS_VECTOR waypoint{};
  std::int32_t answer = 0;
  if (!en23_route(w, from, goal, waypoint, answer)) return;
  if ((answer & 0xff) == 0xff)
    en23_set_target_xz(*w, goal.x, goal.z);
  else
    en23_set_target(*w, waypoint);
  en23_turn_to_target(w, e, 455);
  if (k == 1 && p.flr_no == 0 && !(w->flg & kSlow)) {
    // Foresees the drop: the root offset of motion 37 at its last frame, turned by the orientation
    // and set at the player's height. The drop starts only if that spot touches no wall and lies
    // at least 15 units from the player.
    const std::int32_t n = gkEne23_FrameCount(w, 37);
    NJS_VECTOR root{};
    if (n != 0 && gkEne23_GetRootOffset(w, 37, n - 1, &root)) {
      NJS_VECTOR o{};
      orvek::transform_vector(e->matrix, root, o);
      const NJS_VECTOR landing{w->px + o.x, p.py, w->pz + o.z};
      const std::int32_t wall = en23_wall_at(w, landing);
      if (wall == 0 && hdist(landing.x, landing.z, p.px, p.pz) >= 15.0f) {
        // The drop starts; the rest of the walk waits for the next climb.
        set_modes(w, 1, 0, 11, 0);
        return;
      }
    }
  }
  if (!count_down(w)) return;
  w->mode1 = 1;
  if (!read_player(w, p)) return;
  const bool there = k == 0 ? w->flr_no == p.flr_no : p.flr_no != 0;
  if (there) w->mode1 = 1, w->mode2 = 1, w->mode3 = 0;
}

// Looks for a climb edge straight ahead and returns 0 for none, or the climb variant plus 1. On
// the way it fills climb_valid, climb_floor, the target and climb_wall, which may have changed
// even when the answer is 0.
std::int32_t gkEne23_FindClimb(ORVEK_ENEMY_WORK* w, std::int32_t s) {
  using namespace en23;
  if (!w || !w->exp0) return 0;
  ORVEK_EN23_EXP* e = ext(w);
  if (e->face == 1) return 0;
  const std::int32_t h = heading(*e);
  w->ay = h;
  const std::int32_t t = family_work::turn_add(*w);
  // Rounds the heading to a quarter turn, leaning the way the last turn went. Heading 0x3000 with
  // little turn gives 0x5000, cut to 0x4000, which is near enough to pass. With a strong negative
  // turn it is cut to 0, and the gap of 0x3000 exceeds 5461, so there is no climb.
  const std::int32_t bias = t < -910 ? 0 : (t <= 910 ? 0x2000 : 0x4000);
  const std::int32_t d = (h + bias) & ~0x3fff;
  if (std::abs(s16(h - d)) > 5461) return 0;
  const float probe_x = w->px - 27.0f * sin_a(d), probe_z = w->pz - 27.0f * cos_a(d);
  std::int32_t n = 0;
  if (!en23_floor_records(w, n)) return 0;
  ORVEK_WALL r{};
  bool found = false;
  for (std::int32_t i = 0; i < n && !found; ++i) {
    if (!en23_floor_record(w, i, r)) continue;
    // The search stops at the first record of shape 2 under the probe on this floor, whatever its
    // kind. If that one is not kind 23 there is no climb, even if a later record would fit.
    found = (r.flags & 1) && r.shape == 2 && probe_x >= r.x && probe_x <= r.x + r.width && probe_z >= r.z &&
            probe_z <= r.z + r.depth && r.floor == w->flr_no;
  }
  if (!found || r.kind != 23) return 0;
  const std::int32_t m = r.group1;
  // The edge's side must match the heading. Side 1 needs 0xC000, since adding 0x4000 completes the
  // turn; that heading looks along +x, and the target below lies on the low x side of the record.
  if (m > 3 || s16(d + m * 0x4000) != 0) return 0;
  e->climb_valid = 1;
  e->climb_floor = r;
  NJS_VECTOR target{w->px, w->py, w->pz};
  switch (m) {
    case 0: target.z = r.z + r.depth + 22.4f; break;
    case 1: target.x = r.x - 22.4f; break;
    case 2: target.z = r.z - 22.4f; break;
    default: target.x = r.x + r.width + 22.4f; break;
  }
  en23_set_target(*w, target);
  float u = 0;
  if (!draw(w, u)) return 0;
  std::int32_t variant = static_cast<std::int32_t>(2.0f * u);
  for (int tries = 0; tries < 2; ++tries) {
    const std::int32_t motion = motions_of(w).climb + variant;
    const std::int32_t frames = gkEne23_FrameCount(w, motion);
    if (frames == 0) return 0;
    NJS_VECTOR root{};
    if (!gkEne23_GetRootOffset(w, motion, frames - 1, &root)) return 0;
    // A mirrored climb lands on the other side, so the sideways offset changes sign before it is
    // turned to the heading.
    root.x *= static_cast<float>(s);
    const NJS_VECTOR o = en23_turned(root, d);
    NJS_VECTOR landing{target.x + o.x, target.y + o.y - 23.0f, target.z + o.z};
    const std::int32_t wall = en23_wall_at(w, landing);
    if (wall < 0) return 0;
    if (wall) {
      // The landing touches a wall, so the other variant is tried once. If both are blocked the
      // answer is 0.
      variant = 1 - variant;
      continue;
    }
    e->climb_wall = -1;
    if (const auto line = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine)) {
      NJS_VECTOR up{landing.x, landing.y + 999.0f, landing.z}, normal{};
      std::int32_t index = 0;
      if (line(1, &landing, &up, &normal, 0, 0, nullptr, &index)) e->climb_wall = index - 1;
    } else {
      report(w, "gkCollisionCheckLine (en23)");
    }
    return variant + 1;
  }
  return 0;
}

// Lines the body up with the edge over 8 ticks before the climb. Each step covers the remaining
// gap divided by the ticks left, so a gap of 8 units closes by 1 each tick, and the last step,
// divided by 1, takes up any rounding.
void gkEne23_MV06(ORVEK_ENEMY_WORK* w) {
  using namespace en23;
  ORVEK_EN23_EXP* e = ext(w);
  if (w->mode3 == 0) {
    set_motion(w, motions_of(w).walk);
    w->flg |= kRootTravel;
    if (e->climb_valid == 0) {
      report(w, "gkEne23_MV06: EXP0_I(260) NULL");
      return;
    }
    w->ct0 = 8;
    w->mode3 = 1;
    const std::int32_t side = e->climb_floor.group1;
    family_work::turn_word(*w) = static_cast<std::int16_t>(s16(-0x4000 * side));
    return;
  }
  // Has to come before the divisions below, which would otherwise divide by zero.
  if (w->ct0 < 1) {
    w->mode1 = 0, w->mode2 = 5, w->mode3 = 0;
    return;
  }
  const std::int32_t h = heading(*e);
  w->ay = h;
  orvek::matrix_rotate_y(e->matrix, s16(family_work::turn_word(*w) - h) / w->ct0);
  const NJS_VECTOR t = en23_target(*w);
  w->px += (t.x - w->px) / static_cast<float>(w->ct0);
  w->pz += (t.z - w->pz) / static_cast<float>(w->ct0);
  --w->ct0;
}

void gkEne23_MV05(ORVEK_ENEMY_WORK* w) {
  using namespace en23;
  ORVEK_EN23_EXP* e = ext(w);
  if (w->mode3 == 0) {
    w->flg |= kClimbing;
    const std::int32_t c = e->climb_dir;
    // Undoes the packing in climb_dir: 1 and 2 give variants 0 and 1, and so do -1 and -2, with
    // the mirror flag set on the next line.
    w->mtn_no = motions_of(w).climb + (c >= 1 ? c - 1 : -(c + 1));
    if (c < 1) family_work::mtn_flg(*w) |= 0x2u;
    w->flg2 |= 1;
    w->flg = (w->flg & ~0x18u) | 0x11980000u;
    w->frm_no = 0;
    w->hokan_count = 10;
    w->hokan_rate = 0x8000;
    w->mtn_add = 0x10000;
    const std::int32_t n = gkEne23_FrameCount(w, w->mtn_no);
    if (n != 0) {
      w->mode3 = 1;
      w->ct0 = n;
    }
    return;
  }
  // The setup tick has returned by now, so frame 0 here means the climb has run through.
  if (w->mode3 != 1 || w->frm_no != 0) return;
  NJS_VECTOR root{};
  // Root position and object matrix are both fetched before either px or e->matrix is replaced,
  // since the climb's final pose is still described by the old ones.
  if (!gkEne03_GetPartsPos(w, e->matrix, kRootList, &root)) return;
  float m[16];
  if (!object_matrix(w, 0, m)) return;
  w->px = root.x, w->py = root.y, w->pz = root.z;
  orvek::matrix_copy(e->matrix, m);
  e->face = 1;
  gkEne03_SetWallMatrix(e->matrix, e->face);
  w->flg &= ~0x180000u;
  // mode3 of 1 enters gkEne23_MV01 past its setup, which is why motion, count, speed and target
  // radius are set by hand here.
  w->mode1 = 1, w->mode2 = 1, w->mode3 = 1;
  w->mtn_no = w->type == 1 ? 22 : 2;
  w->frm_no = 0;
  w->ct0 = 10;
  w->spd = w->type == 1 ? 1.0f : 0.7f;
  gkEne03_MoveAlongMatrix(w, e->matrix);
  w->flg = (w->flg & ~(0x1800000u | kClimbing)) | 0x18u | kOnSurface;
  e->wall = gkEne03_GetWall(w, e->matrix);
  e->radius_target = 20.0f;
}

void gkEne23_MV09(ORVEK_ENEMY_WORK* w) {
  using namespace en23;
  if (w->mode3 == 0) {
    w->flg |= kRootTravel;
    restart_motion(w, 11);
    const std::int32_t n = gkEne23_FrameCount(w, 11);
    if (n == 0) return;
    w->mode3 = 1;
    w->ct0 = n - 1;
  }
  if (count_down(w)) {
    set_modes(w, 1, 1, 1, 0);
    return;
  }
  // One unsigned comparison for both ends: frm_no from 0x1C0001 to 0x2DFFFF, that is after frame
  // 28 and before frame 46. Smaller values wrap to huge ones and fail. The spit is called on each
  // tick in this window.
  if (static_cast<std::uint32_t>(w->frm_no - 0x1C0001) <= 0x11FFFEu) gkEne23_Spit(w);
}

void gkEne23_Spit(ORVEK_ENEMY_WORK* w) {
  using namespace en23;
  if (!w || !w->exp0) return;
  ORVEK_EN23_EXP* e = ext(w);
  float a[16], b[16];
  if (!object_matrix(w, 7, a) || !object_matrix(w, 22, b)) return;
  // The midpoint between the positions of parts 7 and 22, taken from the translation rows of their
  // matrices.
  const NJS_VECTOR mouth{(a[12] + b[12]) * 0.5f, (a[13] + b[13]) * 0.5f, (a[14] + b[14]) * 0.5f};
  const auto effect = module_slot<En23Effect>(9);
  if (!effect) {
    report(w, "gkSetEffectTb(256) (en23)");
    return;
  }
  const auto texture = module_slot<En23ModelTexture>(5);
  if (!texture) {
    report(w, "epw->mdl[6].texP (en23)");
    return;
  }
  const auto position = module_slot<En23EffectPos>(6);
  if (!position) {
    report(w, "eff[eno].px (en23)");
    return;
  }
  const auto fields = orvek_shared_service(&ORVEK_ZONZON_SERVICES::effect_slot_write);
  if (!fields) {
    report(w, "eff[eno]-Nachfelder (en23)");
    return;
  }
  // Negative because the body faces along its own -z axis. From the ceiling the spray is faster
  // and gets an upward part of 1.
  const float c = e->face == 0 ? -3.5f : -4.5f, lift = e->face == 0 ? 0.0f : 1.0f;
  for (int spray = 0; spray < 2; ++spray) {
    float u = 0;
    if (!draw(w, u)) return;
    const float s = 1.5f + u;
    const NJS_VECTOR size{s, s, s};
    const std::int32_t slot = effect(256, 2, 1, &mouth, &size);
    // No free effect slot: this spray is skipped before its direction is drawn, and the loop goes
    // on.
    if (slot == -1) continue;
    float r[16];
    orvek::matrix_unit(r);
    if (!draw(w, u)) return;
    // Scatters the direction by up to about 5 degrees to either side, then tilts it by up to about
    // 10.
    orvek::matrix_rotate_y(r, static_cast<std::int32_t>(1820.0f * u - 910.0f));
    if (!draw(w, u)) return;
    orvek::matrix_rotate_x(r, static_cast<std::int32_t>(1820.0f * u));
    const NJS_VECTOR aim{c * e->matrix[8], lift, c * e->matrix[10]};
    NJS_VECTOR v{};
    orvek::transform_vector(r, aim, v);
    ORVEK_EFFECT_FIELDS f{};
    f.mask = 0xF;
    f.flags = 0x20;
    f.texture_list = texture(w, 6);
    f.variant = 1;
    f.direction[0] = v.x, f.direction[1] = v.y, f.direction[2] = v.z;
    fields(slot, &f);
    NJS_VECTOR at{};
    if (!position(slot, &at, 0)) {
      report(w, "eff[eno].px (en23)");
      continue;
    }
    if (!draw(w, u)) return;
    // Moves the start forward by a random share of one step, so that the two sprays do not begin
    // at the same point.
    at.x += u * v.x, at.y += u * v.y, at.z += u * v.z;
    position(slot, &at, 1);
  }
}

void gkEne23_MV10(ORVEK_ENEMY_WORK* w) {
  using namespace en23;
  ORVEK_EN23_EXP* e = ext(w);
  const bool ceiling = e->face != 0;
  if (w->mode3 == 0) {
    w->frm_no = 0;
    w->hokan_count = 10;
    w->flg &= ~kRootTravel;
    w->hokan_rate = 0x8000;
    w->mtn_add = 0x10000;
    w->mtn_no = ceiling ? motions_of(w).bite_ceiling : motions_of(w).bite_floor;
    const std::int32_t n = gkEne23_FrameCount(w, w->mtn_no);
    if (n == 0) return;
    w->mode3 = 1;
    w->ct0 = n - 1;
  }
  if (w->mode3 <= 1 && count_down(w)) {
    w->mode0 = 1, w->mode1 = 1, w->mode3 = 0;
    w->mode2 = w->ct1 == 0 ? 1 : 0;
  }
  e->slide = 0.0f;
  Player p{};
  if (!read_player(w, p)) return;
  const std::int32_t frame = w->frm_no / 65536;
  // The jaws can hit only on these frames: 5 to 9 from the ceiling, 9 to 11 on the floor.
  const bool open = ceiling ? frame >= 5 && frame <= 9 : frame >= 9 && frame <= 11;
  // Bit 0x4 is among those set on a hit below, so while it stands on the player the same bite does
  // not hit again.
  if ((p.flg & 0x4) || static_cast<std::int32_t>(p.stflg) < 0 || (p.stflg & 0x30) || !open) return;
  float m[16];
  NJS_VECTOR at{};
  std::int32_t hit = 0;
  if (!object_matrix(w, 6, m)) return;
  orvek::njCalcPoint(m, NJS_VECTOR{-7, 0, 0}, at);
  // All four points are tested and their results joined, with no early exit after the first hit.
  hit |= gkEne_HitCheckPlayer(&at, 5.0f);
  if (!gkEne03_GetPartsPos(w, e->matrix, kEn23LeftJaw, &at)) return;
  hit |= gkEne_HitCheckPlayer(&at, 5.0f);
  if (!object_matrix(w, 27, m)) return;
  orvek::njCalcPoint(m, NJS_VECTOR{7, 0, 0}, at);
  hit |= gkEne_HitCheckPlayer(&at, 5.0f);
  if (!gkEne03_GetPartsPos(w, e->matrix, kEn23RightJaw, &at)) return;
  hit |= gkEne_HitCheckPlayer(&at, 5.0f);
  w->ct1 |= hit;
  if (!hit) return;
  e->wait += 20;
  gkEne_SetHitBloodEffect(ORVEK_ENEMY_REF{w, 1, 0}, 9, 2);
  // Read again after the hit checks and the blood effect, so that the write at the end does not
  // put back older player values.
  if (!read_player(w, p)) return;
  if (!(p.flg & 0x80000000u)) p.hp = orvek::wrap_sub(p.hp, 40);
  p.stflg |= 0x10000;
  p.flg |= 0x10004;
  if (p.hp >= 0) {
    w->ay = heading(*e);
    // 1 when the two headings are within a quarter turn, so the player looks the same way as the
    // enemy and is caught from behind.
    const std::int32_t j = std::abs(s16(w->ay - p.ay)) <= 0x4000 ? 1 : 0;
    if (!ceiling) {
      p.mode0 = 2, p.mode1 = static_cast<std::uint8_t>(j), p.mode2 = 1, p.mode3 = 0;
    } else {
      // mode0 of 4 hands the player to gkEne23_PlayerControl, where mode2 then chooses between its
      // two sets of held motions.
      p.mode0 = 4, p.mode1 = 0, p.mode2 = static_cast<std::uint8_t>(j), p.mode3 = 0;
    }
  }
  write_player(w, p);
}

void gkEne23_MV11(ORVEK_ENEMY_WORK* w) {
  using namespace en23;
  ORVEK_EN23_EXP* e = ext(w);
  if (w->mode3 == 0) {
    w->mtn_add = 0x10000;
    w->frm_no = 0;
    w->mtn_no = motions_of(w).drop;
    e->radius_target = 14.0f;
    // With kOnSurface cleared, gkEne23_CollisionWalls stops holding the height and leaves e->wall
    // out of its check, so the body can come away from the ceiling.
    w->flg = (w->flg & ~(kOnSurface | kRootAngles | 0x20u)) | kRootTravel;
    w->mode3 = 1;
    w->wall_r = 14.0f;
    return;
  }
  if (w->frm_no != 0) return;
  NJS_VECTOR root{};
  if (!gkEne03_GetPartsPos(w, e->matrix, kRootList, &root)) return;
  set_modes(w, 1, 1, 0, 0);
  w->px = root.x, w->py = root.y, w->pz = root.z;
  w->mtn_no = motions_of(w).landing;
  w->frm_no = 0;
  NJS_VECTOR start{};
  if (!gkEne23_GetRootOffset(w, w->mtn_no, 0, &start)) return;
  NJS_VECTOR o{};
  orvek::transform_vector(e->matrix, start, o);
  // Takes off the root offset of the landing motion's first frame, so the body stays where the
  // drop left it when the motion changes. A root at height 10 with an offset of 2 puts py at 8.
  w->px -= o.x, w->py -= o.y, w->pz -= o.z;
  e->face = 0;
  if (w->type == 0) orvek::matrix_rotate_y(e->matrix, 0x8000);
  gkEne03_SetWallMatrix(e->matrix, e->face);
  e->slide = 0.0f;
  w->py += 1.0f;
  e->wall = gkEne03_GetWall(w, e->matrix);
  const auto refresh = orvek_shared_service(&ORVEK_ZONZON_SERVICES::wall_cache_refresh);
  const auto read = orvek_shared_service(&ORVEK_ZONZON_SERVICES::wall_cache_read);
  orvek::CompactWall floor{};
  // The index is compared with the count that refresh returns before the record is read. Only with
  // a valid record is the enemy set on the floor's height and marked as landed.
  if (e->wall >= 0 && refresh && read && e->wall < refresh() && read(e->wall, &floor)) {
    w->py = floor.y;
    w->flg |= 0x4000020u;
    w->flg2 &= ~1u;
  } else {
    report(w, "gkEne23_MV11: ((ATR_WORK*)EXP0_I(96))->py (NULL)");
  }
}

void gkEne23_MV12(ORVEK_ENEMY_WORK* w) {
  using namespace en23;
  ORVEK_EN23_EXP* e = ext(w);
  w->stflg &= ~0x8u;
  w->mdflg |= 0x4;
  w->flg = (w->flg & ~(kSlow | 0x1000u | 0x7Eu)) | 0x1078u | kOnSurface;
  // Resetting the orientation first means the root is measured without rotation, so the first
  // frame's offset can be subtracted below without turning it.
  orvek::matrix_unit(e->matrix);
  NJS_VECTOR root{};
  if (!gkEne03_GetPartsPos(w, e->matrix, kRootList, &root)) return;
  w->px = root.x, w->py = root.y, w->pz = root.z;
  w->type &= 1;
  family_work::mtn_flg(*w) &= ~0x20u;
  w->mtn_no = motions_of(w).wait;
  w->frm_no = 0;
  w->mtn_add = 0x10000;
  NJS_VECTOR start{};
  if (!gkEne23_GetRootOffset(w, w->mtn_no, 0, &start)) return;
  w->px -= start.x, w->py -= start.y, w->pz -= start.z;
  // Old and new position are made equal, so the re-seat does not look like movement.
  w->opx = w->px, w->opy = w->py, w->opz = w->pz;
  float m[16];
  if (!object_matrix(w, 0, m)) return;
  // Element 5 is the vertical part of the object's up axis: positive means upright and so on the
  // floor, otherwise on the ceiling. SetWallMatrix and GetWall depend on this choice and follow
  // it.
  e->face = m[5] > 0.0f ? 0 : 1;
  gkEne03_SetWallMatrix(e->matrix, e->face);
  e->wall = gkEne03_GetWall(w, e->matrix);
  set_modes(w, 1, 1, 1, 0);
  w->flg &= ~kSlow;
  family_work::capsule_tbl(*w) = part_table(w->type);
  gkEne03_HideParts(w, 1, 0);
  if (w->type == 1) gkEne03_HideParts(w, 8, 1);
}

// Moves px, py and pz to where the body is really drawn, lets the wall checks push them, then
// takes the same offsets off again. What remains is the push alone, so each offset added must be
// removed unchanged.
void gkEne23_CollisionWalls(ORVEK_ENEMY_WORK* w) {
  using namespace en23;
  if (!w || !w->exp0) return;
  ORVEK_EN23_EXP* e = ext(w);
  const float saved_y = w->py;
  // Points from the surface to the body's centre, one wall radius long. It follows the root
  // angles, if used, and then the orientation, so on the ceiling it turns with the body.
  NJS_VECTOR up{0.0f, w->wall_r, 0.0f};
  if (w->flg & kRootAngles) {
    std::int32_t a[3];
    if (!root_angles(w, w->mtn_no, w->frm_no / 65536, a)) return;
    float r[16];
    orvek::matrix_unit(r);
    orvek::matrix_rotate_zxy(r, a[0], a[1], a[2]);
    orvek::transform_vector(r, up, up);
  }
  NJS_VECTOR o{};
  orvek::transform_vector(e->matrix, up, o);
  NJS_VECTOR t{};
  if (w->flg & kRootTravel) {
    const auto node = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::window_node_position);
    NJS_VECTOR root{};
    if (!node || !node(w, &root)) {
      report(w, "gkEne23_CollisionWalls: objP->pos");
      return;
    }
    if (!(w->flg & kKeepRootHeight)) root.y = 0.0f;
    orvek::transform_vector(e->matrix, root, t);
    // With root travel the motion's root offset is not part of px, so it is added for the checks
    // and taken off near the end.
    w->px += t.x, w->py += t.y, w->pz += t.z;
  }
  const bool on_surface = (w->flg & kOnSurface) != 0;
  if (e->face == 0 && on_surface) {
    // An extra pass for the floor with a smaller radius, raised by 5 and shifted along the body's
    // axis by the slide. Radius and size are borrowed for the call and put back after it.
    const float radius = w->wall_r, size = w->family_196;
    const float back_x = e->slide * e->matrix[8], back_z = e->slide * e->matrix[10];
    w->py += 5.0f;
    w->family_196 = 20.0f;
    w->wall_r = 12.0f;
    w->px -= back_x, w->pz -= back_z;
    if (const auto check = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::work_check_walls))
      check(w);
    else
      report(w, "gkCheckWall (en23)");
    w->px += back_x, w->pz += back_z;
    w->py -= 5.0f;
    w->wall_r = radius;
    w->family_196 = size;
    // Closes a sixteenth of the gap to 10.4 each tick: from 0 it goes to 0.65. Waiting, walking
    // and biting set it back to 0.
    e->slide += (10.4f - e->slide) / 16.0f;
  }
  if (!on_surface) {
    w->px += o.x, w->py += o.y, w->pz += o.z;
    gkEne03_CollisionExcept(w, e->wall, nullptr);
    w->px -= o.x, w->py -= o.y, w->pz -= o.z;
  } else if (e->face == 0 || (w->flg & kSlow)) {
    w->px += o.x, w->py += o.y, w->pz += o.z;
    gkEne03_Collision(w, nullptr);
    w->px -= o.x, w->py -= o.y, w->pz -= o.z;
  } else {
    // On the ceiling the check runs at the surface point itself, without the offset, and leaves
    // out the wall the enemy hangs on, which would otherwise push it off.
    gkEne03_CollisionExcept(w, e->wall, nullptr);
  }
  w->px -= t.x, w->py -= t.y, w->pz -= t.z;
  // On a surface the checks may push only sideways; any change in height is dropped.
  if (on_surface) w->py = saved_y;
  // The radius eases toward its target so that a change of face does not cause a sudden push: from
  // 14 toward 20 the first step gives 14.75.
  if (!(w->flg & kSlow)) w->wall_r += (e->radius_target - w->wall_r) / 8.0f;
}
