// Family 05's init, its per-tick routine with everything around the state
// routines (water, footsteps, the fix offset, the body centre, the pushes,
// the airborne floor check, the wall pushes, the motion pause, the attack
// spheres) and the child work it leaves on the player's side.
#include <algorithm>
#include <cstring>

#include "bridge/zonzon_services.h"
#include "enemies/en03.h"
#include "enemies/en05_support.h"
#include "enemies/enemy_state.h"
#include "enemies/zonzon_sound.h"

namespace en05 {

// An index outside kChains gives false without a report, so a caller that needs a text must report
// it itself. The position is usable only when the result is true.
bool chain_end(ORVEK_ENEMY_WORK* w, std::int32_t i, NJS_VECTOR& out) {
  if (i < 0 || i >= kChainCount) return false;
  return gkEne_CalcChainPos(w, kChains[i], &out) != 0;
}

// A missing slot and a failed call both report the caller's text, which therefore has to name the
// place that asked.
bool root_position(ORVEK_ENEMY_WORK* w, NJS_VECTOR& out, const char* text) {
  const auto root = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::window_node_position);
  if (!root || !root(w, &out)) {
    report(w, text);
    return false;
  }
  return true;
}

// Three results: -1 when the check itself fails, otherwise the found value, which starts at 0.
// Test the sign first, since -1 also counts as true in a plain condition.
std::int32_t ledge_record(ORVEK_ENEMY_WORK* w, float x, float z, std::int32_t low, std::int32_t high,
                          ORVEK_WALL& out) {
  std::int32_t found = 0;
  if (!gkEne_CheckEventAtr(w, w->flr_no, x, z, 5, low, high, &out, &found)) return -1;
  return found;
}

namespace {

using SetSplash = std::uint8_t (*)(ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t, float, float, float);
using SetEffect = std::int32_t (*)(std::int32_t, std::int32_t, std::uint32_t, const NJS_VECTOR*, const NJS_VECTOR*,
                                   std::int32_t, std::int32_t);
using GameMode = std::int32_t (*)(std::int32_t*);
using SpawnChild = ORVEK_ENEMY_WORK* (*)(ORVEK_ENEMY_WORK*, const ORVEK_ENEMY_SPAWN*);
using PlayerJointFlag = std::int32_t (*)(std::int32_t, std::uint32_t);
using CheckWater = std::uint8_t (*)(const NJS_VECTOR*);
using FixOffset = std::int32_t (*)(ORVEK_ENEMY_WORK*, const std::uint8_t*, NJS_VECTOR*);
using NodeAngles = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t*, std::int32_t);
using NodeFlags = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::uint32_t, std::uint32_t);
using RoomHeight = float (*)();

// Both services are looked up before any memory is taken, so a missing one leaves exp0 null and
// spends nothing from the budget.
bool en05_make_child(ORVEK_ENEMY_WORK* w) {
  const auto alloc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::world_alloc);
  if (!alloc) {
    report(w, "gkEne_CallocWork (en05)");
    return false;
  }
  const auto spawn_child = module_slot<SpawnChild>(0);
  if (!spawn_child) {
    report(w, "gkEne05_Init: eneset.c:170 Kindwork");
    return false;
  }
  w->exp0 = alloc(kEn05RecordSize);
  if (!w->exp0) {
    report(w, "gkEne05_Init: EXP-Budget erschoepft");
    return false;
  }
  ORVEK_EN05* e = ext(w);
  ORVEK_ENEMY_SPAWN spawn{};
  spawn.flg = 0x8001;
  // The id has to match the slot number given to set_dispatch_slot below, which ties 31 to
  // gkEne05s.
  spawn.id = 31;
  ORVEK_ENEMY_WORK* child = spawn_child(w, &spawn);
  // Stored before the null test, so a failed spawn leaves a null child in the record.
  e->child = child;
  if (!child) {
    report(w, "gkEne05_Init: ene[] voll");
    return false;
  }
  child->mdflg |= 0x21;
  // The child's way back to its parent; the parent holds the other direction in e->child.
  child->lkwkp = w;
  child->lkono = 0;
  child->lk_pl = 0;
  std::memset(child->family_92, 0, sizeof child->family_92[0] * 2);
  const auto set_call = orvek_shared_service(&ORVEK_ZONZON_SERVICES::set_dispatch_slot);
  if (!set_call) {
    report(w, "gkEne_SetCallFunc(gkEne05s, 31)");
    return false;
  }
  set_call(31, &gkEne05s);
  return true;
}

void en05_find_partner(ORVEK_ENEMY_WORK* w, ORVEK_EN05* e) {
  const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_count);
  if (!count) {
    report(w, "sys->ewk_n (en05)");
    return;
  }
  const auto at = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_work);
  if (!at) {
    report(w, "ene[] (en05)");
    return;
  }
  // Takes the first other work of id 5 whose flg bit 0x1 is set, in table order. The link is
  // one-way: q's own record is not touched. With no match partner keeps its value, which is why
  // the init clears it before calling.
  for (std::int32_t i = 0, n = count(); i < n; ++i) {
    ORVEK_ENEMY_WORK* q = at(i);
    if (q && q != w && (q->flg & 0x1) && q->id == 5) {
      e->partner = q;
      return;
    }
  }
}

}  // namespace
}  // namespace en05

// Runs while mode0 is 0. A failure before mode0 becomes 1 (the game mode or the first random draw)
// leaves the work in mode 0, so gkEne05 calls this again next tick. A later failure does not
// repeat the init, and without exp0 gkEne05 then reports and stops.
void gkEne05_Init(ORVEK_ENEMY_WORK* w) {
  using namespace en05;
  if (!w) return;
  // The mask keeps bit 0 and bits 7 to 15 and drops the rest. The new bits include 0x80000,
  // 0x100000 and 0x200000, so those groups of wall pushes in gkEne05_CheckWall start switched on,
  // while the extra ones under 0x400000 and 0x800000 start off.
  w->flg = (w->flg & 0xff81u) | 0x2380078u;
  w->wall_r = 5.0f;
  w->wall_h = 15.0f;
  w->car = 4.0f;
  family_work::car_h(*w) = 15.0f;
  std::int32_t mode = 0;
  const auto game_mode = module_slot<GameMode>(2);
  if (!game_mode || !game_mode(&mode)) {
    report(w, "gkEne05_Init: sys->gm_mode");
    return;
  }
  float r = 0;
  if (!draw(w, r)) return;
  w->mtn_add = w->frm_no = 0x10000;
  w->mode0 = w->mode1 = w->mode2 = 1;
  w->mode3 = 0;
  w->mtn_no = 0;
  mtn_flg(w) = 0;
  w->hokan_count = 0;
  // Sixteen equal steps of the draw: 0.53 * 16 = 8.48 picks entry 8. The limits keep a draw of
  // exactly 1, which would give 16, and a negative one inside the row. Game mode 2 reads the
  // second row.
  const std::int32_t index = std::min(static_cast<std::int32_t>(r * 16.0f), 15);
  w->hp = kHitPoints[mode == 2 ? 1 : 0][std::max(index, 0)];
  family_work::mirror_tbl(*w) = kJointOrder;
  // A work that already has its record keeps it and makes no second child; the fields below are
  // reset either way.
  if (!w->exp0 && !en05_make_child(w)) return;
  ORVEK_EN05* e = ext(w);
  e->found = 0;
  float r2 = 0;
  if (!draw(w, r2)) return;
  // -1 means no chain yet: en05_fix_offset leaves the position alone until a motion picks one.
  e->fix_chain = -1;
  e->pause_state = 0;
  // 25 to 34 for a draw below 1; 0.47 gives 25 + 4 = 29.
  e->brain_wait = 25 + static_cast<std::int32_t>(r2 * 10.0f);
  // The flag guards against starting a second shadow if the init runs again on the same work.
  if (!(w->flg & kShadowMade)) {
    const auto shadow = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::effect_slot_start);
    if (!shadow) {
      report(w, "gkSetShadow (en05)");
      return;
    }
    shadow(kShadowJoints, w, 1, 6.0f, 5.0f, 6.0f);
    w->flg |= kShadowMade;
  }
  family_work::capsule_tbl(*w) = kCapsules;
  std::memcpy(family_work::joint_list(*w), kJointBytes, sizeof kJointBytes);
  family_work::joint_count(*w) = 4;
  e->partner = nullptr;
  en05_find_partner(w, e);
  // The player is read whole, changed in two places and written back whole, so nothing else that
  // changes the player may come between the read and the write.
  Player p{};
  if (!read_player(w, p)) return;
  p.flg &= ~0x10004u;
  family_work::action_flags(p) |= 0x1;
  write_player(w, p);
  // Each radius starts equal to its goal, so the easing in gkEne05_CheckWall stands still until a
  // goal changes.
  e->body_r = 5.0f;
  e->limb_r = 2.0f;
  e->body_r_goal = 5.0f;
  e->limb_r_goal = 2.0f;
  e->car_goal = 4.0f;
  const auto joint_flag = module_slot<PlayerJointFlag>(12);
  if (!joint_flag) {
    report(w, "plp->mlwP[mdl_no].owP[n].flg (en05)");
    return;
  }
  joint_flag(4, 3);
  joint_flag(5, 2);
}

namespace en05 {
namespace {

// ---- Around the state routines ----

void en05_splashes(ORVEK_ENEMY_WORK* w) {
  // A non-zero calc_flg holds back the frame-driven steps: the splashes here, the footsteps and
  // the fix offset.
  if (family_work::calc_flg(*w) != 0) return;
  const std::int32_t f = whole_frame(w);
  for (const SplashMotion& m : kSplashMotions) {
    if (m.motion < 0) break;
    if (m.motion != w->mtn_no) continue;
    // Each motion owns a run of count rows beginning at first in the shared row table; the run is
    // cut off after index 28.
    for (std::int32_t i = m.first; i < m.first + m.count && i < 29; ++i) {
      const SplashRow& row = kSplashRows[i];
      if (row.frame != f) continue;
      const float s = sin_a(w->ay), c = cos_a(w->ay);
      // The row's offset is turned by the facing about the y axis. At ay 0 it adds x and z as they
      // stand; at a quarter turn, where s is 1 and c is 0, it adds z to px and takes x from pz.
      const NJS_VECTOR at{w->px + row.x * c + row.z * s, w->py, w->pz - row.x * s + row.z * c};
      // The kind indexes kSplashSizes, so one outside 0 to 2 makes no splash, but the effect call
      // below still runs.
      if (row.kind >= 0 && row.kind <= 2) {
        if (const auto splash = module_slot<SetSplash>(7)) {
          const float* size = kSplashSizes[row.kind];
          splash(w, &at, 1, size[0], size[1], size[2]);
        } else {
          report(w, "gkSetWaterSplash2 (en05)");
        }
      }
      if (const auto effect = module_slot<SetEffect>(8)) {
        const NJS_VECTOR position{w->px, w->py, w->pz};
        const NJS_VECTOR scale{1, 1, 1};
        // Placed at the work itself and not at the splash point. Kinds 0, 1 and 2 pass 10, 15 and
        // 20.
        effect(108, 0, 1, &position, &scale, (row.kind + 2) * 5, 0);
      } else {
        report(w, "gkSetEffectTb (en05)");
      }
    }
  }
}

void en05_water(ORVEK_ENEMY_WORK* w) {
  // Once kInWater is set the water check is skipped, and nothing in this function clears the flag.
  // The tick that first finds water already plays its splashes.
  if (w->stflg & kInWater) {
    en05_splashes(w);
    return;
  }
  const auto water = module_slot<CheckWater>(6);
  if (!water) {
    report(w, "gkCheckWater (en05)");
    return;
  }
  const NJS_VECTOR p{w->px, w->py, w->pz};
  if (water(&p)) {
    w->stflg |= kInWater;
    en05_splashes(w);
  }
}

void en05_footsteps(ORVEK_ENEMY_WORK* w) {
  if (family_work::calc_flg(*w) != 0 || w->mtn_no > 48) return;
  const std::int32_t f = whole_frame(w);
  const bool wet = (w->stflg & kInWater) != 0;
  for (const FootstepRow& row : kFootsteps) {
    // The loop goes on after a match, so several rows for the same motion and frame all sound.
    if (row.motion != w->mtn_no || row.frame != f) continue;
    if (row.grounded_only && !(w->flg & kGrounded)) continue;
    // A negative water_sound means the row has no wet version, and the dry sound plays in water
    // too.
    gkEne21_PlaySE(w, wet && row.water_sound >= 0 ? row.water_sound : row.sound);
  }
}

// Gives the index in kChains of the chain used for the fix offset. A mirrored motion swaps the two
// sides: motion 8 at frame 12 gives 1, or 2 when mirrored. Motions not listed keep the previous
// chain.
std::int32_t en05_fix_chain_for(ORVEK_ENEMY_WORK* w, std::int32_t previous) {
  const std::int32_t f = whole_frame(w);
  const bool mirrored = (mtn_flg(w) & 0x2) != 0;
  switch (w->mtn_no) {
    case 2: case 34: return 8;
    case 7: case 10: return 9;
    case 8: case 30: return mirrored ? (f < 10 ? 1 : 2) : (f < 10 ? 2 : 1);
    case 18: return f < 15 ? 5 : 8;
    case 19: return f < 15 ? 0 : (f < 42 ? 9 : 8);
    case 22: return f < 17 ? 1 : 2;
    case 29: return mirrored ? (f < 6 ? 9 : 8) : (f > 5 ? 9 : 8);
    case 33: return f >= 16 && f <= 40 ? 9 : 8;
    case 46: return 1;
    default: return previous;
  }
}

void en05_fix_offset(ORVEK_ENEMY_WORK* w) {
  if (!(w->flg & kFixOffset) || family_work::calc_flg(*w) != 0) return;
  ORVEK_EN05* e = ext(w);
  // Outside motions 2 to 46 the chain chosen last stays in force.
  if (w->mtn_no >= 2 && w->mtn_no <= 46) e->fix_chain = en05_fix_chain_for(w, e->fix_chain);
  if (e->fix_chain < 0 || e->fix_chain > 9) return;
  NJS_VECTOR out{};
  const auto fix = module_slot<FixOffset>(5);
  if (!fix || !fix(w, kChains[e->fix_chain], &out)) {
    report(w, "gkCalcFixOffset (en05)");
    return;
  }
  // Only x and z are corrected; the height belongs to the floor check and the state routines.
  w->px -= out.x;
  w->pz -= out.z;
}

bool en05_body_centre(ORVEK_ENEMY_WORK* w) {
  NJS_VECTOR head{}, chest{}, root{};
  if (!chain_end(w, 5, head) || !chain_end(w, 10, chest) || !chain_end(w, 0, root)) return false;
  // aox, aoy and aoz are offsets from the work's position. With the two chain ends at x 12 and 16
  // and px at 10, aox is 14 - 10 = 4. If one chain fails none of them changes, and gkEne05 ends
  // the tick before the pushes.
  w->aox = (head.x + chest.x) * 0.5f - w->px;
  w->aoy = root.y - w->py;
  w->aoz = (head.z + chest.z) * 0.5f - w->pz;
  return true;
}

// A push at a point: the work stands there for gkCheckWall and moves back by
// the same offset, keeping only the wall's correction.
void en05_push_at(ORVEK_ENEMY_WORK* w, float x, float z) {
  // Both offsets are taken before px and pz move, since the way back needs the same values. With
  // px 10 and x 13, a wall that pushes 13 to 12.5 leaves px at 9.5.
  const float dx = x - w->px, dz = z - w->pz;
  w->px += dx;
  w->pz += dz;
  if (const auto walls = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::work_check_walls))
    walls(w);
  else
    report(w, "gkCheckWall (en05)");
  w->px -= dx;
  w->pz -= dz;
}

void en05_push_chain(ORVEK_ENEMY_WORK* w, std::int32_t chain) {
  NJS_VECTOR p{};
  if (chain_end(w, chain, p)) en05_push_at(w, p.x, p.z);
}

// wall_r is the radius the wall check works with, so it is set twice: to the limb radius for the
// chain pushes, then to the body radius for the root, which stays in it afterwards. Each radius
// closes an eighth of the gap per call: from 2 toward 10 it goes to 3, then 3.875.
void gkEne05_CheckWall(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN05* e = ext(w);
  e->limb_r += (e->limb_r_goal - e->limb_r) * 0.125f;
  w->wall_r = e->limb_r;
  // Bits 0x400000 and 0x800000 count only while 0x100000 is set too; chains 6 and 7 need 0x100000
  // alone.
  if (w->flg & 0x100000) {
    if (w->flg & 0x800000) en05_push_chain(w, 3);
    if (w->flg & 0x400000) en05_push_chain(w, 4);
    en05_push_chain(w, 6);
    en05_push_chain(w, 7);
  }
  if (w->flg & 0x80000) en05_push_chain(w, 5);
  if (w->flg & 0x200000) {
    NJS_VECTOR a{}, b{};
    // One push at the midpoint of chains 1 and 2, made only when both positions are known.
    if (chain_end(w, 1, a) && chain_end(w, 2, b)) en05_push_at(w, (a.x + b.x) * 0.5f, (a.z + b.z) * 0.5f);
  }
  e->body_r += (e->body_r_goal - e->body_r) * 0.125f;
  w->wall_r = e->body_r;
  NJS_VECTOR root{};
  if (!root_position(w, root, "gkEne05_CheckWall: objP->pos")) return;
  const float s = sin_a(w->ay), c = cos_a(w->ay);
  // The root position is relative to the work and unturned, so it gets the same turn by ay as the
  // splash offsets before it becomes a world point.
  en05_push_at(w, w->px + root.x * c + root.z * s, w->pz - root.x * s + root.z * c);
}

// A pause takes four calls: the first bends node 2 and sets the state to 1, the next two only
// count to 3, and the fourth restores the node flags and clears kPause. If the draw or the node
// angles fail in state 0, the state does not advance and the next tick tries again.
void gkEne05_SetMotionFlg(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN05* e = ext(w);
  const auto angles = module_slot<NodeAngles>(16);
  const auto flags = module_slot<NodeFlags>(17);
  switch (e->pause_state) {
    case 0: {
      float r = 0;
      if (!draw(w, r)) return;
      std::int32_t a[3] = {};
      if (!angles || !angles(w, 2, a, 0)) {
        report(w, "mlwP->objP[n].ang (en05)");
        return;
      }
      // Subtracting the negative product adds: the bend is 8 to 19 degrees for a draw below 1.
      // 182.04445 is 65536 / 360, so a draw of 0.5 gives 14 degrees, or 2548 angle units.
      const std::int32_t d = 8 - static_cast<std::int32_t>(r * -12.0f);
      a[0] += static_cast<std::int32_t>(static_cast<float>(d) * 182.04445f);
      if (!angles(w, 2, a, 1)) {
        report(w, "mlwP->objP[n].ang (en05)");
        return;
      }
      if (!flags || !flags(w, 3, 0xffffffffu, 2)) report(w, "gkEne05_MotionPause: owP[n].flg");
      e->pause_state = 1;
      return;
    }
    case 1:
    case 2:
      ++e->pause_state;
      return;
    default: {
      // A blend with fewer than three frames left is stretched to three; a longer one keeps its
      // own count and rate.
      if (w->hokan_count < 3) {
        w->hokan_count = 3;
        w->hokan_rate = 0x3333;
      }
      const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::object_count);
      if (!count) {
        report(w, "gkEne05_SetMotionFlg: mlwP->obj_num");
      } else {
        for (std::int32_t n = 0, total = count(w); n < total; ++n) {
          if (!flags || !flags(w, n, ~3u, 0)) {
            report(w, "gkEne05_SetMotionFlg: owP[n].flg");
            break;
          }
        }
      }
      // The pause ends even if a node could not be reset, so a failing slot cannot hold the work
      // in it.
      w->flg &= ~kPause;
      e->pause_state = 0;
      return;
    }
  }
}

void gkEne05_SetWeponAtr(ORVEK_ENEMY_WORK* w) {
  const auto point = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_point);
  const NJS_VECTOR zero{0, 0, 0};
  NJS_VECTOR a{}, b{}, c{};
  // A zero local point gives the node's own origin. All three points are needed before anything is
  // written, so a failure leaves the previous positions and radius in place.
  if (!point || !point(w, 4, &zero, &a) || !point(w, 23, &zero, &b) || !point(w, 27, &zero, &c)) {
    report(w, "gkEne05_SetWeponAtr: owP[4/23/27]");
    return;
  }
  float* p0 = family_work::wpn_pos0(*w);
  float* p1 = family_work::wpn_pos1(*w);
  p0[0] = a.x, p0[1] = a.y, p0[2] = a.z;
  p1[0] = (b.x + c.x) * 0.5f, p1[1] = (b.y + c.y) * 0.5f, p1[2] = (b.z + c.z) * 0.5f;
  family_work::wpn_r(*w) = 4.0f;
}

// gkEne05 enters here only in mode 1, but the switch at the end reads mode0 again, so a change
// made on the way takes effect in the same tick. That is how modes 3 and 4 get their first step
// here; from the next tick gkEne05 dispatches them itself.
void en05_normal(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN05* e = ext(w);
  gkEne05_SearchPlayer(w);
  if (w->mode1 == 1) {
    // Types 2 and 3 match no branch and go on with their modes unchanged.
    if (w->type <= 1) {
      gkEne05_BR00(w);
    } else if (w->type >= 4 && w->type <= 7) {
      w->mode0 = 1;
      w->mode1 = w->mode2 = w->mode3 = 0;
    } else if (w->type > 7) {
      report(w, "gkEne05_BrainType[type]");
      return;
    }
  }
  // True only with bit 0x4 set and bit 0x2 clear. A hit also marks the player as found and drops
  // the remaining brain_wait, so the work reacts without waiting.
  if ((w->flg & 6u) == 4u) {
    gkEne05_DamageCheck(w);
    e->found = 1;
    w->flg &= ~(kCommitted | kHitPending);
    e->brain_wait = 0;
  }
  switch (w->mode0) {
    case 1: gkEne05_MoveMode2(w); break;
    case 3: gkEne05_DamageMode2(w); break;
    case 4: gkEne05_DeadMode2(w); break;
    default: break;
  }
}

}  // namespace

void en05_airborne_floor(ORVEK_ENEMY_WORK* w) {
  if (w->flg & kGrounded) return;
  ORVEK_EN05* e = ext(w);
  const NJS_VECTOR here{w->px, w->py, w->pz};
  if (e->vy > 0) {
    // A ceiling above the rising body; the floor it takes off from faces up
    // and is none.
    NJS_VECTOR up{w->px, w->py + 20.0f, w->pz};
    NJS_VECTOR normal{};
    const std::int32_t hit = line(w, 2, here, up, w->flg, w->flr_no, &normal);
    if (hit < 0) return;
    // The check moves the end point to the surface it met, so the body is held 20 below it: a
    // ceiling at 50 gives py 30.
    if (hit && normal.y < 0.5f) w->py = up.y - 20.0f;
  }
  // The line runs from the last position to the present one, so a fast fall cannot pass through a
  // floor between two ticks.
  const NJS_VECTOR from{w->opx, w->opy, w->opz};
  NJS_VECTOR to{w->px, w->py, w->pz};
  NJS_VECTOR normal{};
  ORVEK_WALL face{};
  const std::int32_t hit = line(w, 2, from, to, w->flg, w->flr_no, &normal, &face);
  // A failed check and a clear path both leave the work airborne where it is.
  if (hit <= 0) return;
  w->px = to.x;
  w->py = to.y;
  w->pz = to.z;
  const std::int32_t kind = static_cast<std::int32_t>(face.shape);
  // The work has already moved to the hit point, whatever it struck; only shapes 0 and 7 with a
  // surface within about 26 degrees of level also ground it.
  if ((kind == 0 || kind == 7) && normal.y > 0.9f) {
    w->flg |= kGrounded;
    if (kind == 7) {
      w->py = face.y;
    } else {
      // Shape 7 stands at its y alone, while shape 0 adds its height: y 10 and height 5 give 15. A
      // height of 0 means the room's own height is used. If that is missing, the work stays
      // grounded at the hit point.
      float offset = face.height;
      if (offset == 0.0f) {
        const auto room_h = module_slot<RoomHeight>(18);
        if (!room_h) {
          report(w, "rom->h (en05)");
          return;
        }
        offset = room_h();
      }
      w->py = face.y + offset;
    }
  }
}

}  // namespace en05

void gkEne05(ORVEK_ENEMY_WORK* w) {
  using namespace en05;
  if (!w) return;
  // Mode 0 is exempt because the init is what creates exp0.
  if (w->mode0 != 0 && !w->exp0) {
    report(w, "gkEne05: exp0 fehlt");
    return;
  }
  // Cleared before the state routines, which then set the flags afresh for this tick. Mode 5 is
  // handed to gkEne_Event with its flags untouched.
  if (w->mode0 != 5) {
    w->flg &= ~0x100u;
    mtn_flg(w) = (mtn_flg(w) | 0x10u) & ~0x20u;
    if (w->mode0 > 5) {
      report(w, "gkEne05_Mode0[mode0]");
      return;
    }
  }
  switch (w->mode0) {
    case 0: gkEne05_Init(w); break;
    case 1: en05_normal(w); break;
    case 3: gkEne05_DamageHit(w); break;
    case 4: gkEne05_DeadMode2(w); break;
    case 5:
      if (const auto event = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_Event))
        event(w);
      else
        report(w, "gkEne_Event (en05)");
      break;
    default: break;
  }
  // The init may have failed just above, and the steps below read the record through ext.
  if (!w->exp0) return;
  if (w->flg & kPause) gkEne05_SetMotionFlg(w);
  en05_water(w);
  en05_footsteps(w);
  const auto set_motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion);
  if (!set_motion) {
    report(w, "gkSetMotion (en05)");
    return;
  }
  set_motion(w, w->mtn_add, static_cast<std::int32_t>(mtn_flg(w)));
  en05_fix_offset(w);
  if (!en05_body_centre(w)) return;
  ORVEK_EN05* e = ext(w);
  // Closes an eighth of the gap to car_goal per tick, like the radii in gkEne05_CheckWall.
  w->car += (e->car_goal - w->car) * 0.125f;
  if (!(w->flg & kNoPlayerPush)) {
    if (const auto push = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_player_push))
      push(w);
    else
      report(w, "gkCheckPlayer (en05)");
  }
  // Works in mode 4 are not pushed apart from other enemies, though the player push above still
  // applies to them.
  if (w->mode0 != 4) {
    if (const auto push = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_push_apart))
      push(w);
    else
      report(w, "gkCheckEnemies (en05)");
  }
  // The pushes come first so the floor and wall checks see the position they leave; the model is
  // calculated after all of them, and the attack points are then read from its nodes.
  en05_airborne_floor(w);
  if (w->flg & kWallPushes) gkEne05_CheckWall(w);
  const auto calc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel);
  if (!calc) {
    report(w, "gkCalcModel (en05)");
    return;
  }
  calc(w);
  gkEne05_SetWeponAtr(w);
  if (w->flg & kKillEffect) gkEne05_KillEffect(w);
}

// ---- The child ----

void gkEne05s(ORVEK_ENEMY_WORK* w) {
  using namespace en05;
  if (!w) return;
  // The setup falls through to the steps below, so the child already does its collision in its
  // first tick.
  if (w->mode0 == 0) {
    w->wall_r = 1.0f;
    w->wall_h = 1.0f;
    w->mode0 = 1;
    w->mode1 = w->mode2 = w->mode3 = 0;
    if (!w->exp0) {
      const auto alloc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::world_alloc);
      if (!alloc) {
        report(w, "gkEne_CallocWork (en05s)");
        return;
      }
      w->exp0 = alloc(28);
      if (!w->exp0) {
        report(w, "gkEne05s_Init: EXP-Budget erschoepft");
        return;
      }
    }
  }
  if (w->mode0 != 1) {
    report(w, "gkEne05s_Mode0[mode0]");
    return;
  }
  // Only mode2 0 with bit 0x1 of the record's first byte clear goes on to the collision; other
  // states are reported and end the tick.
  if (w->mode2 != 0) {
    report(w, "gkEne05s_MV01/MV02 ohne Aufrufer");
    return;
  }
  if (!w->exp0 || (static_cast<const std::uint8_t*>(w->exp0)[0] & 0x1)) {
    report(w, "gkEne05s_FloorCollision ohne MV01");
    return;
  }
  float m[16] = {};
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_node_matrix);
  if (!matrix || !matrix(4, m)) {
    report(w, "plp->mlwP->owP[4].mtx (en05s)");
    return;
  }
  // (0, 1, 0) through the rotation part: the matrix's second row.
  const NJS_VECTOR up{m[4], m[5], m[6]};
  // The child is shifted along that direction only for the collision call and shifted back by the
  // same amount, so a correction the call makes to its position is kept.
  w->px += up.x;
  w->py += up.y;
  w->pz += up.z;
  gkEne03_Collision(w, nullptr);
  w->px -= up.x;
  w->py -= up.y;
  w->pz -= up.z;
}
