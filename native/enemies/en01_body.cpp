/*
 * Settles where an enemy-01 body stands each tick: pushes against the player and other bodies,
 * wall sweeps, then the posed model with its hit capsule. gkEne01_CollCheck picks the body to
 * handle, since an upper body linked by bit 0x80 acts for its main body, and passes it to
 * gkEne01_CollCheckSub or gkEne01_CollCheckWall. Most sweeps run from a joint of the last pose to
 * the place computed from the current position, so gkEne01_CalcEnemy has to pose the model after
 * them. The other routines give the family's states their stair, wall, turn and distance tests.
 */
#include "enemies/en01_body.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "enemies/en01_binding.h"
#include "enemies/en01_callback_slots.h"
#include "enemies/en01_checks.h"
#include "enemies/en01_data.h"
#include "enemies/enemy_player.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_report.h"

using orvek::NJS_VECTOR;

namespace {

using en01::kJointText;
using en01::report;

// The world position of a joint of the work's model; false when it cannot
// be read.
bool joint_position(ORVEK_ENEMY_WORK* work, std::int32_t joint, NJS_VECTOR& out, float* matrix = nullptr) {
  const auto read = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::control_matrix);
  float m[16];
  // A caller that passes a matrix gets the joint's full pose as well; entries 12 to 14 hold the
  // translation. On failure `out` keeps its old value.
  float* target = matrix ? matrix : m;
  if (!read || !read(work, joint, target)) return false;
  out = {target[12], target[13], target[14]};
  return true;
}

bool joint_or_report(ORVEK_ENEMY_WORK* work, std::int32_t joint, NJS_VECTOR& out, float* matrix = nullptr) {
  if (joint_position(work, joint, out, matrix)) return true;
  report(work, kJointText);
  return false;
}

void pose_model(ORVEK_ENEMY_WORK* caller, ORVEK_ENEMY_WORK* model_owner) {
  if (const auto pose = orvek_work_service(caller, &ORVEK_ENEMY_SERVICES::gkCalcModel))
    pose(model_owner);
  else
    report(caller, "gkCalcModel");
}

void set3(float* out, const NJS_VECTOR& v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

NJS_VECTOR midpoint(const NJS_VECTOR& a, const NJS_VECTOR& b) {
  return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}

bool trace_on() { return orvek_en01_position_trace(); }

// The line of a push that moved the body in x or z.
void trace_push(const char* what, const ORVEK_ENEMY_WORK* b, bool joint_read, const NJS_VECTOR& joint,
                const NJS_VECTOR& before) {
  if (b->px == before.x && b->pz == before.z) return;
  std::fprintf(stderr,
               "SUB %s ep=%u flg=%x aox=%.4g aoz=%.4g j0=%d j0xz=%.4g,%.4g before=%.5g,%.5g,%.5g "
               "after=%.5g,%.5g,%.5g\n",
               what, static_cast<unsigned>(b->set_index), b->flg, static_cast<double>(b->aox),
               static_cast<double>(b->aoz), joint_read ? 1 : 0, static_cast<double>(joint_read ? joint.x : 0.0f),
               static_cast<double>(joint_read ? joint.z : 0.0f), static_cast<double>(before.x),
               static_cast<double>(before.y), static_cast<double>(before.z), static_cast<double>(b->px),
               static_cast<double>(b->py), static_cast<double>(b->pz));
}

void check_player(ORVEK_ENEMY_WORK* b) {
  if (const auto push = orvek_work_service(b, &ORVEK_ENEMY_SERVICES::enemy_player_push))
    push(b);
  else
    report(b, "gkCheckPlayer (hitchk)");
}

void check_enemies(ORVEK_ENEMY_WORK* b) {
  if (const auto push = orvek_work_service(b, &ORVEK_ENEMY_SERVICES::enemy_push_apart))
    push(b);
  else
    report(b, "gkCheckEnemies (weapon)");
}

// A body that can be knocked back: a live unlinked enemy-01 or -26 body that
// walks (mode0 1), is not of a crawling or fixed type and is in no stair
// fall, grab return or wall slide.
bool knockable(ORVEK_ENEMY_WORK* q, const ORVEK_ENEMY_WORK* except) {
  // The mask wants bit 0x1 set and bits 0x2 and 0x80 clear: flg 0x09 passes, 0x03 and 0x81 do not.
  if (!q || q == except || (q->id != 1 && q->id != 26) || (q->flg & 0x83u) != 1 || q->mode0 != 1) return false;
  switch (q->type) {
    case 2: case 3: case 6: case 7: case 9: case 10:
      return false;
    default:
      break;
  }
  // Because a missing record also fails here, callers may use the record of an accepted body
  // without a null test.
  const EN01_EXP0* e = gkEne01_GetExp0(q);
  return e && !(e->flag & (kEn01FlagStairFall | kEn01FlagBackToMove | kEn01FlagWallSlide));
}

void knock_back(ORVEK_ENEMY_WORK* q, bool aimed, std::uint8_t aimed_mode2) {
  // An aimed knock takes its direction from the body's own ay, the way gkEne01_CheckWallAt probes
  // for angle 0. Otherwise the direction fields stay as they are and mode2 2 is used.
  if (aimed) {
    q->dvx = -orvek::angle_sin(q->ay);
    q->dvy = 0.0f;
    q->dvz = -orvek::angle_cos(q->ay);
    q->mode2 = aimed_mode2;
  } else {
    q->mode2 = 2;
  }
  // mode0 3 makes the body's next mode routine enter its damage states, and mode3 0 starts the
  // chosen state from its first step.
  q->mode0 = 3;
  q->mode1 = 0;
  q->mode3 = 0;
}

void upper_body_hurt(ORVEK_ENEMY_WORK* work) {
  if (auto* upper = static_cast<ORVEK_ENEMY_WORK*>(work->exp1)) upper->mode0 = 3;
}

bool body_read_player(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER& player) {
  const auto get = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::player_get);
  return get && get(&player);
}

// One sweep: the step test from `from` to `to`, and the body moves by its
// answer.
void sweep(ORVEK_ENEMY_WORK* b, const NJS_VECTOR& to, const NJS_VECTOR& from, float radius, float height) {
  // delta starts at zero, so the body stays put if the test returns early.
  NJS_VECTOR delta{};
  gkEne01_CheckDansa(b, &to, &from, &delta, radius, height);
  b->px += delta.x;
  b->py += delta.y;
  b->pz += delta.z;
}

// The body centre moved from last frame's centre against the walls.
void centre_sweep(ORVEK_ENEMY_WORK* b) {
  if (const auto raise = orvek_work_service(b, &ORVEK_ENEMY_SERVICES::floor_trigger_check)) raise(b);
  const auto extended = orvek_work_service(b, &ORVEK_ENEMY_SERVICES::work_move_to);
  if (!extended) {
    report(b, "gkCheckWallEx (hitchk)");
    return;
  }
  // The offsets aox, aoy and aoz move the test from the work's position to the body centre and are
  // taken off again afterwards. With px 10 and aox 2 the centre is 12; if the walls move it to
  // 11.5, px becomes 9.5.
  const NJS_VECTOR old_centre{b->opx + b->aox, b->opy + b->aoy, b->opz + b->aoz};
  NJS_VECTOR centre{b->px + b->aox, b->py + b->aoy, b->pz + b->aoz};
  extended(b, &centre, &old_centre, b->wall_r, b->wall_h, static_cast<std::int32_t>(b->flg));
  b->px = centre.x - b->aox;
  b->py = centre.y - b->aoy;
  b->pz = centre.z - b->aoz;
}

// The end of the first n nodes of list H walked from the body's pose; false
// (silently) when the walk fails.
bool head_chain(ORVEK_ENEMY_WORK* b, std::int32_t n, NJS_VECTOR& out, float* matrix = nullptr) {
  float m[16];
  return gkEne01_CalcNodePos(b, matrix ? matrix : m, &out, en01_nodes_h, n, 1) != 0;
}

}  // namespace

void gkEne01_CalcEnemy(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_CalcEnemy: exp0");
    return;
  }
  // A work linked by bit 0x80 has its results written to the main body: the main model is posed
  // and the main body's capsule is set, not its own.
  if (work->flg & 0x80u) {
    ORVEK_ENEMY_WORK* main = work->lkwkp;
    if (!main) {
      report(work, "en01:lkwkp fehlt bei flg 0x80 (en01:3108)");
      return;
    }
    EN01_EXP0* me = gkEne01_GetExp0(main);
    if (!me) {
      report(work, "gkEne01_CalcEnemy: lkwkp exp0");
      return;
    }
    pose_model(work, main);
    // With either leg at -1 the capsule no longer reaches to the feet. It runs through joint 9
    // instead, from 3.5 above to 6 below in that joint's own frame.
    if (me->leg_dam[0] == -1 || me->leg_dam[1] == -1) {
      const auto through = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::control_point);
      NJS_VECTOR p0{}, p1{};
      const NJS_VECTOR top{0, 3.5f, 0}, bottom{0, -6.0f, 0};
      if (!through || !through(main, 9, &top, &p0)) {
        report(work, "njCalcPoint(owP[joint].mtx)");
      } else {
        set3(main->cap_p0, p0);
        if (!through(main, 9, &bottom, &p1)) {
          report(work, "njCalcPoint(owP[joint].mtx)");
        } else {
          set3(main->cap_p1, p1);
          main->cap_r = 2.0f;
        }
      }
    } else {
      NJS_VECTOR neck{}, foot_a{}, foot_b{};
      if (joint_or_report(main, 10, neck)) {
        set3(main->cap_p0, neck);
        if (joint_or_report(main, 4, foot_a)) {
          // The first foot alone serves as the lower end until the second is read; then the point
          // halfway between joints 4 and 7 replaces it. If joint 7 cannot be read, the single foot
          // and the old radius remain.
          set3(main->cap_p1, foot_a);
          if (joint_or_report(main, 7, foot_b)) {
            set3(main->cap_p1, midpoint(foot_a, foot_b));
            main->cap_r = 2.0f;
          }
        }
      }
    }
  } else if (e->flag & kEn01FlagUpperBody) {
    ORVEK_ENEMY_WORK* main = work->lkwkp;
    if (!main) {
      report(work, "en01:lkwkp fehlt bei flags 0x80000000 (en01:3108)");
      return;
    }
    pose_model(work, main);
    // The main model is posed first, then the window is shifted for exactly one pose of the upper
    // body and shifted back at once, so later calls find it in its usual place.
    if (const auto shift = en01_callback(&ORVEK_EN01_CALLBACKS::object_window_shift)) {
      shift(work, 1);
      pose_model(work, work);
      shift(work, 0);
    } else {
      report(work, "gkEne01_CalcEnemy: objP/owP += 8 (en01:3148)");
    }
    const auto through = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::control_point);
    // This upper body has a capsule of its own, but both ends come from the main body's joints: 3
    // above joint 10 down to joint 9.
    const NJS_VECTOR top{0, 3.0f, 0};
    NJS_VECTOR p0{}, p1{};
    if (!through || !through(main, 10, &top, &p0)) {
      report(work, "njCalcPoint(owP[joint].mtx)");
    } else {
      set3(work->cap_p0, p0);
    }
    if (joint_or_report(main, 9, p1)) {
      set3(work->cap_p1, p1);
      work->cap_r = 2.5f;
    }
  } else if (!work->exp1) {
    pose_model(work, work);
  }
  // The radius grows back by 0.2 a tick and the bit goes off at 2.5. From 1.0 that takes eight
  // ticks: the seventh gives about 2.4, the eighth passes 2.5 and is cut to it.
  if (e->flag2 & 0x200u) {
    work->car += 0.2f;
    if (work->car >= 2.5f) {
      work->car = 2.5f;
      e->flag2 &= ~0x200u;
    }
  }
  NJS_VECTOR neck{};
  if (joint_or_report(work, 10, neck)) {
    // The wall tests use the height of joint 10 above the work's position, so it follows the pose
    // and shrinks when the body is low. An unreadable joint leaves the last height in force.
    work->wall_h = neck.y - work->py;
    work->family_212 = work->wall_h;
  }
}

void gkEne01_CollCheck(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_CollCheck: exp0");
    return;
  }
  const auto system_flags = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::system_flags);
  if (e->flag & kEn01FlagUpperBody) {
    // A linked upper body resolves collisions for its main body, so from here on the position,
    // flags and record that count are those of b.
    ORVEK_ENEMY_WORK* b = (work->flg & 0x80u) ? work->lkwkp : work;
    if (!b) {
      report(work, "en01:lkwkp fehlt bei flg 0x80 (en01:4005)");
      return;
    }
    EN01_EXP0* be = gkEne01_GetExp0(b);
    if (!be) {
      report(work, "gkEne01_CollCheck: ep exp0");
      return;
    }
    if (!(b->flg & 0x2u)) {
      const bool trace = trace_on();
      NJS_VECTOR joint{};
      bool joint_read = false;
      // Bit 0x8 switches the pushes on. Without it, as after lay_body_dead, only the wall check
      // could follow, and bit 0x2 rules that out too.
      if (b->flg & 0x8u) {
        if (be->flag & kEn01FlagPushesFirm) {
          gkEne01_CollCheckSub(b, 0);
        } else {
          if (work->flg & 0x80u) {
            if (!joint_or_report(b, 0, joint)) return;
            joint_read = true;
            // The offset centres the pushes on joint 0 instead of the work's position: px 100 with
            // the joint at 103 gives aox 3. The later centre_sweep uses the same offsets, so they
            // are set before the wall check.
            b->aox = joint.x - b->px;
            b->aoz = joint.z - b->pz;
          } else {
            b->aox = 0;
            b->aoz = 0;
          }
          b->aoy = 0;
          NJS_VECTOR before{b->px, b->py, b->pz};
          if (!(be->flag & 0x40u)) {
            if (be->flag & kEn01FlagBackToMove) {
              // Bit 0x1 of flg2 is off only for this push and is on afterwards, even if it was
              // clear before.
              b->flg2 &= ~0x1u;
              check_player(b);
              b->flg2 |= 0x1u;
            } else {
              check_player(b);
              if (trace) trace_push("PLY", b, joint_read, joint, before);
            }
          }
          // Taken anew so that the ENE line shows only what the enemy push moved, without the
          // player push before it.
          before = {b->px, b->py, b->pz};
          check_enemies(b);
          if (trace) trace_push("ENE", b, joint_read, joint, before);
        }
      }
      // This joint is read for the trace line alone; if it fails, the wall check still runs.
      joint_read = joint_or_report(b, 0, joint);
      const NJS_VECTOR before{b->px, b->py, b->pz};
      gkEne01_CollCheckWall(b);
      if (trace) trace_push("WALL", b, joint_read, joint, before);
    }
  } else if ((work->flg & 0x2u) || !(e->flag & kEn01FlagDamage0509)) {
    if (!system_flags) {
      report(work, "sys->st_flg (en01:4059)");
    } else if (system_flags(2) & 0x100u) {
      // Bit 0x40 is rebuilt each time: cleared first, then set only if the floor record found has
      // kind 2. Otherwise it would outlast the floor that caused it.
      work->mdflg &= ~0x40u;
      if (const auto floor = en01_callback(&ORVEK_EN01_CALLBACKS::floor_find_shape3)) {
        ORVEK_WALL record{};
        if (floor(work->flr_no, work->px, work->pz, &record) && record.kind == 2) work->mdflg |= 0x40u;
      } else {
        report(work, "gkCheckFloorEffect (hitchk:5503)");
      }
    }
  } else {
    gkEne01_CollCheckWall(work);
  }
  if (!system_flags) {
    report(work, "sys->st_flg (en01:4072)");
    return;
  }
  // The water bit is never cleared here, and once it is set the test is skipped. gkEne01_DD01
  // reads it to leave out the blood pool.
  if ((system_flags(2) & 0x40u) && !(work->stflg & 0x100000u)) {
    const auto water = en01_callback(&ORVEK_EN01_CALLBACKS::gkCheckWater);
    const NJS_VECTOR at{work->px, work->py, work->pz};
    if (!water)
      report(work, "gkCheckWater (hitchk:5532)");
    else if (water(&at))
      work->stflg |= 0x100000u;
  }
}

// Lets b push others without giving way itself: the pushes run, marked bodies are knocked back,
// and b returns to where it stood unless a knockable body carries bit 0x1 of stflg.
void gkEne01_CollCheckSub(ORVEK_ENEMY_WORK* b, std::int32_t) {
  if (!b) return;
  const auto count = orvek_work_service(b, &ORVEK_ENEMY_SERVICES::table_count);
  const auto work_at = orvek_work_service(b, &ORVEK_ENEMY_SERVICES::table_work);
  if (!count || !work_at) {
    report(b, "ene / sys->ewk_n (en01:4088)");
    return;
  }
  const std::int32_t n = count();
  for (std::int32_t i = 0; i < n; ++i) {
    ORVEK_ENEMY_WORK* q = work_at(i);
    // Old marks are wiped first, so a bit 0x2 found in the second loop was set during the pushes
    // in between.
    if (q && (q->flg & 0x1u) && !(q->flg & 0x80u)) q->stflg &= ~0x2u;
  }
  check_player(b);
  // Saved after the player push and before the enemy push, so restoring it undoes only the latter.
  const NJS_VECTOR saved{b->px, b->py, b->pz};
  check_enemies(b);
  bool gave_way = false;
  for (std::int32_t i = 0; i < n; ++i) {
    ORVEK_ENEMY_WORK* q = work_at(i);
    if (!knockable(q, b)) continue;
    EN01_EXP0* qe = gkEne01_GetExp0(q);
    if (q->stflg & 0x2u) {
      // side is non-zero when the two ay values lie within about a quarter turn of each other.
      // Equal angles give 0xC000, which has bit 0x8000; opposite ones give 0x4000 after wrapping,
      // which has not.
      const std::uint32_t side = (static_cast<std::uint32_t>(b->ay) - static_cast<std::uint32_t>(q->ay) + 0xC000u) & 0x8000u;
      qe->flag |= kEn01FlagWallSlide;
      if (side)
        qe->flag |= kEn01FlagHitFront;
      else
        qe->flag &= ~kEn01FlagHitFront;
      const std::int32_t toward = orvek::saturate_cast<std::int32_t>(
          static_cast<float>(std::atan2(q->px - b->px, q->pz - b->pz)) * orvek::kRadiansToAngle);
      const std::uint32_t c = (static_cast<std::uint32_t>(toward) + static_cast<std::uint32_t>(q->ay)) & 0xFFFFu;
      const std::uint32_t upper = (static_cast<std::uint32_t>(q->ay) + 5461u) & 0xFFFFu;
      const std::uint32_t lower = (static_cast<std::uint32_t>(q->ay) - 5461u) & 0xFFFFu;
      const bool ahead = c <= upper || c >= lower;
      // An id 26 body gets mode2 2 whether aimed or not. An aimed enemy-01 body gets 3 when side
      // is 0 and 4 otherwise.
      knock_back(q, ahead, q->id == 26 ? 2 : side == 0 ? 3 : 4);
      upper_body_hurt(b);
    }
    if (q->stflg & 0x1u) gave_way = true;
  }
  if (!gave_way) {
    b->px = saved.x;
    b->py = saved.y;
    b->pz = saved.z;
  }
}

void gkEne01_CollCheckWall(ORVEK_ENEMY_WORK* b) {
  if (!b) return;
  EN01_EXP0* e = gkEne01_GetExp0(b);
  if (!e) {
    report(b, "gkEne01_CollCheckWall: exp0");
    return;
  }
  ORVEK_ENEMY_PLAYER player{};
  if (!body_read_player(b, player)) {
    report(b, "plp (en01:4218)");
    return;
  }
  if (const auto line = orvek_work_service(b, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine)) {
    const NJS_VECTOR from{b->px, b->py, b->pz};
    NJS_VECTOR to{player.px, player.py + 0.5f, player.pz}, hit{};
    ORVEK_WALL wall{};
    std::int32_t number = 0;
    // Holds the attribute of the wall between the body and the player, or 0 with a clear line. The
    // line is tested before the sweeps, from the position the body has on entry.
    e->sight_wall = line(1, &from, &to, &hit, b->flg, b->flr_no, &wall, &number)
                        ? static_cast<std::int32_t>(wall.attribute)
                        : 0;
  } else {
    report(b, "gkCollisionCheckLine (hitchkl:12)");
  }
  float body[16], joint[16];
  NJS_VECTOR to{}, from{}, a{}, c{};
  // The low four bits of the flag word choose which part of the body is swept; 0 and 7 to 15 sweep
  // nothing. A joint that cannot be read ends the routine, but moves already made stay.
  switch (e->flag & 0xFu) {
    case 1:
      if (!(b->flg & 0x10u)) return;
      if (b->type == 2 || b->type == 3 || b->type == 9) {
        orvek_enemy_pose_matrix(b, body);
        if (!joint_or_report(b, 0, a, joint)) return;
        // These types are tested at two points along the body, at -2.5 and 2.4 on its z axis.
        // While kEn01FlagPlayerGrab is set, only the first is used.
        for (const float z : {-2.5f, 2.4f}) {
          if (z > 0 && (e->flag & kEn01FlagPlayerGrab)) break;
          orvek::njCalcPoint(body, {0, 0, z}, to);
          orvek::njCalcPoint(joint, {0, 0, z}, from);
          from.y = b->opy;
          sweep(b, to, from, b->wall_r, b->wall_h);
        }
      } else {
        centre_sweep(b);
      }
      if (!(e->flag & kEn01FlagNoReaction)) {
        if (!joint_or_report(b, 10, a)) return;
        if (!head_chain(b, 5, c)) return;
        // The node chain is walked after the first sweep, so it starts from the corrected
        // position. Both points take the body's height, now and last tick, and only x and z come
        // from the joints.
        sweep(b, {c.x, b->py, c.z}, {a.x, b->opy, a.z}, 2.0f, 2.0f);
      }
      return;
    case 2: {
      centre_sweep(b);
      // The sweep of the hands needs both arms; with either at -1 only the centre sweep counts.
      if (e->arm_dam[0] == -1 || e->arm_dam[1] == -1) return;
      NJS_VECTOR h14{}, h17{}, end_c{}, end_d{};
      if (!joint_or_report(b, 14, h14) || !joint_or_report(b, 17, h17)) return;
      float m[16];
      if (!gkEne01_CalcNodePos(b, m, &end_c, en01_nodes_c, 7, 1)) return;
      if (!gkEne01_CalcNodePos(b, m, &end_d, en01_nodes_d, 7, 1)) return;
      // Both hands are swept as one round body of radius 3 around their midpoint, from joints 14
      // and 17 of the last pose to the ends of chains C and D.
      const NJS_VECTOR hands = midpoint(h14, h17), ends = midpoint(end_c, end_d);
      sweep(b, {ends.x, b->py, ends.z}, {hands.x, b->opy, hands.z}, 3.0f, 2.0f);
      return;
    }
    case 3:
      if (!joint_or_report(b, 1, a)) return;
      if (!head_chain(b, 2, c)) return;
      sweep(b, {c.x, b->py, c.z}, {a.x, b->opy, a.z}, 1.5f, 2.0f);
      return;
    case 4:
      orvek_enemy_pose_matrix(b, body);
      if (!joint_or_report(b, 8, a, joint)) return;
      orvek::njCalcPoint(body, {0, 0, -3.0f}, to);
      orvek::njCalcPoint(joint, {0, 0, -3.0f}, from);
      sweep(b, to, from, b->wall_r, b->wall_h);
      return;
    case 5:
      if (!joint_or_report(b, 0, a)) return;
      if (!head_chain(b, 1, c)) return;
      sweep(b, {c.x, b->py, c.z}, {a.x, b->opy, a.z}, b->wall_r, b->wall_h);
      return;
    case 6: {
      float node[16];
      if (!head_chain(b, 2, c, node)) return;
      if (!joint_or_report(b, 1, a, joint)) return;
      for (const float y : {-2.5f, 2.4f}) {
        orvek::njCalcPoint(node, {0, y, 0}, to);
        orvek::njCalcPoint(joint, {0, y, 0}, from);
        // The heights are replaced by the body's own, so the two points differ only by what the
        // joint's tilt gives them in x and z.
        to.y = b->py;
        from.y = b->opy;
        sweep(b, to, from, b->wall_r, b->wall_h);
      }
      return;
    }
    default:
      return;
  }
}

// Answers 1 when the work may take the stair ahead, and then has stored the stair's number and
// record and requested its reservation. Each refusal before that leaves the record untouched.
std::int32_t gkEne01_KaidanCheck(ORVEK_ENEMY_WORK* work) {
  if (!work) return 0;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_KaidanCheck: exp0");
    return 0;
  }
  ORVEK_ENEMY_PLAYER player{};
  if (!body_read_player(work, player)) {
    report(work, "plp (en01:11807)");
    return 0;
  }
  if ((player.stflg & 0x80000000u) || (player.flg & 0x4u)) return 0;
  const auto count = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::table_count);
  const auto work_at = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::table_work);
  if (!count || !work_at) {
    report(work, "ene / sys->ewk_n");
    return 0;
  }
  // One live, unlinked enemy-01 body in a stair fall is enough to keep the others off, whichever
  // stair it is on.
  for (std::int32_t i = 0, n = count(); i < n; ++i) {
    ORVEK_ENEMY_WORK* q = work_at(i);
    if (!q || q == work || (q->flg & 0x83u) != 1 || q->id != 1) continue;
    const EN01_EXP0* qe = gkEne01_GetExp0(q);
    if (qe && (qe->flag & kEn01FlagStairFall)) return 0;
  }
  const auto stair = en01_callback(&ORVEK_EN01_CALLBACKS::stair_area_ahead);
  if (!stair) {
    report(work, "gkKaidanAtrCheck (zonzon:310)");
    return 0;
  }
  ORVEK_WALL record{};
  std::int32_t number = -1;
  if (!stair(work, 1.0f, &record, &number) || record.group2 < 4) return 0;
  // The stair must lead toward the player: kind 0 needs the player on a higher floor, other kinds
  // on a lower one. A work on floor 1 takes a kind 0 stair for a player on floor 2, and none for
  // one on floor 1.
  const bool up = record.kind == 0;
  if (up ? !(player.flr_no > work->flr_no) : !(player.flr_no < work->flr_no)) return 0;
  e->kaidan_no = number;
  // Copies as many bytes as the kaidan field holds, so that field must not grow larger than
  // ORVEK_WALL.
  std::memcpy(e->kaidan, &record, sizeof e->kaidan);
  if (const auto reserve = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkSetUseKaidanFlag))
    reserve(number, 1);
  else
    report(work, "gkSetUseKaidanFlag (hitchk:4965)");
  return 1;
}

void gkEne01_EnemyPushChk(ORVEK_ENEMY_WORK* work, std::int32_t mode) {
  if (!work) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_EnemyPushChk: exp0");
    return;
  }
  ORVEK_ENEMY_PLAYER player{};
  if (!body_read_player(work, player)) {
    report(work, "plp (en01:8016)");
    return;
  }
  const auto count = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::table_count);
  const auto work_at = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::table_work);
  if (!count || !work_at) {
    report(work, "ene / sys->ewk_n (en01:8019)");
    return;
  }
  const auto random = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::random);
  for (std::int32_t i = 0, n = count(); i < n; ++i) {
    ORVEK_ENEMY_WORK* r = work_at(i);
    if (!knockable(r, work)) continue;
    if (mode == 1) {
      std::int32_t draw = 0;
      if (random)
        draw = random();
      else
        report(work, "rand");
      // In mode 1 each candidate needs a draw divisible by 3, and a failed draw ends the whole
      // scan, not just this body: 6 goes on, 4 returns. Without a random slot the draw is 0 and
      // passes.
      if (draw % 3 != 0) return;
    }
    const NJS_VECTOR at{player.px, player.py, player.pz};
    if (gkEne01_Distance(&at, r->px, r->py, r->pz) >= 10.0f) continue;
    // Height is left out, so the front tests compare headings on the floor plane only, whereas the
    // distance above includes it.
    const NJS_VECTOR v{r->px - player.px, 0.0f, r->pz - player.pz};
    const std::int32_t h = gkEne01_IsInFront(&v, r->ay);
    EN01_EXP0* re = gkEne01_GetExp0(r);
    if (h)
      re->flag &= ~kEn01FlagHitFront;
    else
      re->flag |= kEn01FlagHitFront;
    const bool m = gkEne01_IsInFront(&v, player.ay) != 0;
    const bool f = (e->flag & kEn01FlagFaceToFace) != 0;
    // The knock is aimed when the test against the player's angle and kEn01FlagFaceToFace
    // disagree. An id 26 body is never aimed and so gets mode2 2.
    knock_back(r, m != f && r->id != 26, h ? 3 : 4);
    upper_body_hurt(work);
    re->flag |= kEn01FlagWallSlide;
  }
}

std::int32_t gkEne01_CalcNodePos(ORVEK_ENEMY_WORK* work, float* matrix, NJS_VECTOR* out, const std::uint8_t* nodes,
                                 std::int32_t n, std::int32_t from_work) {
  if (!work || !matrix || !out || !nodes) return 0;
  const auto node_pose = en01_callback(&ORVEK_EN01_CALLBACKS::node_pose);
  if (!node_pose) {
    report(work, "mlwP->objP[n].pos/ang (zonzon:286)");
    return 0;
  }
  // With from_work 0 the caller's matrix is the starting pose and has to be filled in beforehand.
  if (from_work) orvek_enemy_pose_matrix(work, matrix);
  for (std::int32_t i = 0; i < n; ++i) {
    NJS_VECTOR position{};
    std::int32_t angles[3] = {0, 0, 0};
    if (!node_pose(work, nodes[i], &position, angles)) {
      report(work, "mlwP->objP[n].pos/ang (zonzon:301)");
      return 0;
    }
    // Each node's offset is given in its parent's frame, so the translation has to come before the
    // node's own rotation. The matrix ends as the pose of the last node; after a failed read it is
    // left part way and `out` is not written.
    orvek::matrix_translate(matrix, position.x, position.y, position.z);
    orvek::matrix_rotate_zxy(matrix, angles[0], angles[1], angles[2]);
  }
  orvek::matrix_translation(matrix, *out);
  return 1;
}

std::int32_t gkEne01_CheckWallAt(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, std::int32_t a, float d) {
  const auto wall_type = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::wall_in_way);
  if (!wall_type || !point) {
    report(work, "gkCheckWallType (hitchk)");
    return 0;
  }
  // The sum is wrapped to 16 bits, so negative offsets work: ay 0 with -0x4000 gives 0xC000. The
  // probe lies d away against the sine and cosine; with ay 0, an offset of 0x4000 and d 5 it is at
  // x - 5.
  const std::int32_t t =
      static_cast<std::int32_t>((static_cast<std::uint32_t>(work->ay) + static_cast<std::uint32_t>(a)) & 0xFFFFu);
  const NJS_VECTOR probe{point->x - orvek::angle_sin(t) * d, point->y, point->z - orvek::angle_cos(t) * d};
  return wall_type(&probe, work->flg, work->wall_r, work->wall_h);
}

std::int32_t gkEne01_CheckWallDir(ORVEK_ENEMY_WORK* work, std::int32_t a, float d) {
  if (!work) return 0;
  const NJS_VECTOR position{work->px, work->py, work->pz};
  return gkEne01_CheckWallAt(work, &position, a, d);
}

std::int32_t gkEne01_CheckSideWalls(ORVEK_ENEMY_WORK* work, float d, std::int32_t both) {
  if (!work) return 0;
  const std::int32_t left = gkEne01_CheckWallDir(work, -0x4000, d);
  const std::int32_t right = gkEne01_CheckWallDir(work, 0x4000, d);
  // The caller chooses the answer for walls on both sides. Otherwise 1 means only the -0x4000 side
  // is blocked, -1 only the other, and 0 neither.
  if (left && right) return both;
  return left ? 1 : right ? -1 : 0;
}

std::int32_t gkEne01_CheckDansa(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, const NJS_VECTOR* from,
                                NJS_VECTOR* out, float radius, float height) {
  if (!work || !point || !from) return 0;
  NJS_VECTOR probe = *point;
  // The whole flag word is saved, since bit 0x100 is turned off for the test and the trigger check
  // may change others. The move test reads the changed word, and the old one is put back at the
  // end.
  const std::uint32_t flg = work->flg;
  work->flg &= ~0x100u;
  if (const auto raise = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::floor_trigger_check))
    raise(work);
  else
    report(work, "gkCheckDansa (hitchk:5391)");
  std::int32_t result = 0;
  const auto extended = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::work_move_to);
  if (extended && extended(work, &probe, from, radius, height, static_cast<std::int32_t>(work->flg))) {
    if (const auto wall_type = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::wall_in_way))
      result = wall_type(point, work->flg, radius, height);
    else
      report(work, "gkCheckWallType");
  }
  work->flg = flg;
  // Gives the correction, not a position: a point at x 10 moved to 9.4 yields -0.6, which sweep
  // adds to the body.
  if (out) *out = {probe.x - point->x, probe.y - point->y, probe.z - point->z};
  return result;
}

std::int32_t gkEne01_CheckDansaSafe(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, const NJS_VECTOR* from,
                                    NJS_VECTOR* out, float radius, float height) {
  if (!work || !point || !from || !out) return 0;
  return gkEne01_CheckDansa(work, point, from, out, radius, height);
}

void gkEne01_TurnToward(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, std::int32_t step) {
  gkEne_TurnToward(work, point, step);
}

void gkEne01_TurnTowardSafe(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, std::int32_t step) {
  if (work && point) gkEne01_TurnToward(work, point, step);
}

std::int32_t gkEne01_CollCheck_checked(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, const NJS_VECTOR* from,
                                       NJS_VECTOR* out, float radius, float height) {
  return gkEne01_CheckDansaSafe(work, point, from, out, radius, height);
}

void gkEne01_PointCall_checked(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, std::int32_t step) {
  // Linked works are left out, so a turn request reaches only a work that does not hang on
  // another.
  if (work && !(work->flg & 0x80u)) gkEne01_TurnTowardSafe(work, point, step);
}

std::int32_t gkEne01_GetTurnDir(const ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, std::int32_t step) {
  return work && point ? gkEne_GetTurnDir(work, point, step) : 0;
}

std::int32_t gkEne01_GetJointPos(ORVEK_ENEMY_WORK* work, std::int32_t joint, NJS_VECTOR* out) {
  if (!out || !joint_position(work, joint, *out)) {
    report(work, kJointText);
    return 0;
  }
  return 1;
}

std::int32_t gkEne01_IsInFront(const NJS_VECTOR* point, std::int32_t angle) { return gkEne_IsInFront(point, angle); }

float gkEne01_Distance(const NJS_VECTOR* point, float x, float y, float z) {
  // A null point gives 0, which a caller comparing with a range takes for very near.
  if (!point) return 0.0f;
  const float dx = point->x - x, dy = point->y - y, dz = point->z - z;
  return orvek::safe_sqrt((dx * dx + dy * dy) + dz * dz);
}
