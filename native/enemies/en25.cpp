// Family 25's per-tick routine, its init with the mobile wall, the armed,
// drop, rise and rest states and the crushed player's control.
#include "enemies/en25.h"

#include <cmath>
#include <cstring>

#include "bridge/enemy_services.h"
#include "bridge/module_service_tables.h"
#include "bridge/orvek_wall.h"
#include "enemies/event_step.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_report.h"

namespace en25 {
namespace {

using orvek::NJS_VECTOR;

// Runs a block that hangs above its spot, drops when the player enters the square below, crushes,
// rises and arms itself again. gkEne25_Move measures the player first and then steps mode2 through
// 0, 1, 2, 3 and back to 0. A mobile wall record, taken once at init, is moved with the block's
// root joint while it drops and rises. The record's killed flag links the drop to
// gkEne25_PlayerControl, which takes over the player at the end of the same tick.
constexpr float kArea = 6.9f;
// Slightly smaller than the trigger square: a player 6.85 off centre sets the block off but is not
// crushed.
constexpr float kUnder = 6.8f;
constexpr float kHang = 30.0f;
// One whole frame in 16.16, the format that frame() cuts down: 0x68000 is frame 6.
constexpr std::int32_t kPlaying = 0x10000;

using En25FlagsGet = std::uint32_t (*)(std::int32_t);
using En25FlagsSet = std::int32_t (*)(std::int32_t, std::uint32_t, std::uint32_t);

// The blood pool under the crushed player: 16 words, word 1 0.2, word 5 0.3.
constexpr float kPool[16] = {0, 0.2f, 0, 0, 0, 0.3f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

void report(ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report_own(w, text); }
ORVEK_EN25* ext(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN25*>(w->exp0); }
std::int32_t frame(const ORVEK_ENEMY_WORK* w) { return w->frm_no >> 16; }

template <typename F>
F module_slot(int n) {
  return family_steps::module_slot<F>(orvek_en25_get_services(), n);
}

// Counters step as the console's registers do, whatever value they hold.
bool countdown(ORVEK_ENEMY_WORK* w) {
  // A count of 12 gives twelve false results and true on the thirteenth call. Only exactly 0 ends
  // it.
  if (w->ct0 == 0) return true;
  w->ct0 = static_cast<std::int32_t>(static_cast<std::uint32_t>(w->ct0) - 1u);
  return false;
}

// Reads the mobile wall, lets `change` edit it and writes it back.
template <typename Change>
void edit_wall(ORVEK_ENEMY_WORK* w, Change change) {
  // A negative index means no wall was obtained; take_wall has reported that already, so every
  // later edit passes quietly.
  const std::int32_t index = ext(w)->wall;
  if (index < 0) return;
  const auto read = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::mwal_read);
  ORVEK_WALL wall{};
  if (!read || !read(index, &wall)) {
    report(w, "mobile_wall_get (sys->mwalp)");
    return;
  }
  // The edit works on a local copy, so returning false leaves the stored wall as it was.
  if (!change(wall)) return;
  if (const auto write = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::mwal_write))
    write(index, &wall);
  else
    report(w, "mobile_wall_set (sys->mwalp)");
}

// The wall's corner follows the block's root joint.
void follow_block(ORVEK_ENEMY_WORK* w) {
  // Only the height follows; x and z keep the values from init. Without a joint matrix the wall
  // stays at its last height.
  edit_wall(w, [w](ORVEK_WALL& wall) {
    const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
    float m[16];
    if (!matrix || !matrix(w, 0, m)) {
      report(w, "joint_matrix(owP[0])");
      return false;
    }
    wall.y = m[13];
    return true;
  });
}

void vibrate(ORVEK_ENEMY_WORK* w) {
  if (const auto shake = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::vibration))
    shake(1, 11);
  else
    report(w, "StartVibrationEx(1,0xB)");
}

void system_se(ORVEK_ENEMY_WORK* w, std::uint32_t code, const char* text) {
  if (const auto se = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::CallSystemSeBasic))
    se(code);
  else
    report(w, text);
}

// A new mobile wall record of the trap: flags 0x81, attribute 2.
void take_wall(ORVEK_ENEMY_WORK* w, ORVEK_EN25* e) {
  const auto add = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::mwal_add);
  if (!add) {
    report(w, "mobile_wall_alloc (sys->mwalp)");
    return;
  }
  e->wall = add();
  // Any failure is stored as -1, the value edit_wall skips, so the trap still runs without a wall.
  if (e->wall < 0) {
    e->wall = -1;
    report(w, "sys->mwalp erschoepft (en25.c:58)");
    return;
  }
  const auto read = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::mwal_read);
  const auto write = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::mwal_write);
  if (!read || !write) {
    report(w, "mobile_wall_get/set (en25.c:58)");
    return;
  }
  ORVEK_WALL wall{};
  if (!read(e->wall, &wall)) {
    report(w, "mobile_wall_get (en25.c:58)");
    return;
  }
  wall.flags |= 0x81u;
  wall.shape = 0;
  wall.attribute = 2;
  wall.floor = 0;
  wall.kind = wall.group1 = wall.group2 = wall.group3 = 0;
  write(e->wall, &wall);
}

// The flag words at the crush; false when the record is not bound.
bool crush_flags(ORVEK_ENEMY_WORK* w) {
  // True means both slots are bound, not that the flags matched. crush relies on this to call slot
  // 1 without testing it again.
  const auto get = module_slot<En25FlagsGet>(0);
  const auto set = module_slot<En25FlagsSet>(1);
  if (!get || !set) {
    report(w, "sys->gm_flg/st_flg/pt_flg (en25.c:192-207)");
    return false;
  }
  if ((get(0) & 0x40u) && (get(1) & 0x800000u)) {
    if (!(get(0) & 0x1000000u)) set(0, 0x800u, 0xC0u);
    set(1, 0, 0x800000u);
    set(0, 0, 0x80000u);
  }
  return true;
}

// Sets the work's own flag before the player is fetched. If the player cannot be read, killed
// stays 0 and gkEne25_PlayerControl does not start.
void crush(ORVEK_ENEMY_WORK* w, ORVEK_EN25* e) {
  const bool flags = crush_flags(w);
  w->flg |= 0x2u;
  if (flags) module_slot<En25FlagsSet>(1)(2, 0, 1u);
  const auto get = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_get);
  const auto set = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_set);
  ORVEK_ENEMY_PLAYER p{};
  if (!get || !set || !get(&p)) {
    report(w, "plp (en25.c:208-212)");
    return;
  }
  // Stops a second crush and opens the player control at the end of gkEne25. Only init clears it.
  e->killed = 1;
  p.flg &= ~0x18u;
  // Mode 6 with step 0 is the entry that gkEne25_PlayerControl looks for.
  p.mode0 = 6;
  p.mode3 = 0;
  p.hp = -1;
  set(&p);
}

}  // namespace
}  // namespace en25


// A count of 30 gives 29. Failure gives -1, which a running frame number from 0 up never equals,
// so the calling state waits instead of ending its motion.
std::int32_t gkEne25_LastFrame(ORVEK_ENEMY_WORK* work, std::int32_t motion) {
  using namespace en25;
  const auto frames = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::motion_frames);
  if (!frames) {
    report(work, "motion_frames (mnwP[mtn_no].frm_num)");
    return -1;
  }
  const std::int32_t count = frames(work, motion);
  if (count == 0) {
    report(work, "mnwP[mtn_no].frm_num (Motion fehlt)");
    return -1;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(count) - 1u);
}

// On a failed allocation it returns before mode0 is written, so a work in mode0 0 tries again next
// tick.
void gkEne25_Init(ORVEK_ENEMY_WORK* work) {
  using namespace en25;
  // Record and wall are taken once; a repeated init reuses both and only resets their contents.
  if (!work->exp0) {
    const auto alloc = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::world_alloc);
    if (!alloc) {
      report(work, "gkEne_CallocWork(0xC)");
      return;
    }
    work->exp0 = alloc(sizeof(ORVEK_EN25));
    if (!work->exp0) {
      report(work, "gkEne_CallocWork(0xC): Budget erschoepft");
      return;
    }
    std::memset(work->exp0, 0, sizeof(ORVEK_EN25));
    // Zero would pass as a wall index, so the cleared record needs -1 before the wall is
    // requested.
    ext(work)->wall = -1;
    take_wall(work, ext(work));
  }
  ORVEK_EN25* e = ext(work);
  edit_wall(work, [work](ORVEK_WALL& wall) {
    // The corner lies half the 14-unit width from the centre, so the wall spans 7 units each way.
    // It starts 30 above the work and is 4 high.
    wall.x = work->px - 7.0f;
    wall.y = work->py + kHang;
    wall.z = work->pz - 7.0f;
    wall.width = 14.0f;
    wall.height = 4.0f;
    wall.depth = 14.0f;
    return true;
  });
  // Drops bit 0x2, which crush sets, together with 0x4.
  work->flg = (work->flg | 0x8001u) & ~0x6u;
  family_work::ar(*work) = 0;
  work->family_196 = 0;
  family_work::ar_h(*work) = 0;
  work->family_204 = 0;
  work->hp = 100;
  e->in_area = e->under = e->killed = 0;
  work->mtn_no = work->frm_no = work->mtn_add = 0;
  work->hokan_rate = work->hokan_count = 0;
  if (work->type == 0) {
    work->mode0 = 1;
    work->mode1 = 1;
    work->mode2 = 0;
    work->mode3 = 0;
  } else if (work->type == 1) {
    // The dispatcher does nothing for mode0 4, so this type never arms; only its motion and model
    // are still served.
    work->mode0 = 4;
    work->mode1 = work->mode2 = work->mode3 = 0;
  }
  work->mdflg |= 0x20u;
}

// Waits for the player inside the square. It uses the in_area value that gkEne25_Move has just
// refreshed.
void gkEne25_MV00(ORVEK_ENEMY_WORK* work) {
  using namespace en25;
  if (work->mode1 == 1 && ext(work)->in_area) {
    work->mode2 = 1;
    work->mode3 = 0;
  }
}

// Goes through a short delay, the fall, the motion after the impact and a hold, then passes to the
// rise.
void gkEne25_MV01(ORVEK_ENEMY_WORK* work) {
  using namespace en25;
  ORVEK_EN25* e = ext(work);
  switch (work->mode3) {
    case 0:
      // Counting begins on this same tick, so the fall starts on the thirteenth tick of the state.
      work->ct0 = 12;
      work->mode3 = 1;
      [[fallthrough]];
    case 1:
      if (countdown(work)) {
        // The motion was already set to 0 at frame 0 by init or by the rest state, so starting it
        // needs only the speed.
        work->mtn_add = kPlaying;
        work->mode3 = 2;
      }
      return;
    case 2: {
      follow_block(work);
      // The crush is tied to this one frame: a player who leaves the inner square before it
      // escapes, and one who enters afterwards is not hit. killed guards against the frame lasting
      // several ticks.
      if (e->under && frame(work) == 6 && !e->killed) crush(work, e);
      if (frame(work) == 9) {
        report(work,
               "gkSetEffectTb(&sys->ef,id 2,flg 0x100001,type 3,mdlver 0,sx=sy=sz 2.0) 40x "
               "(en25.c:338/343/348/353)");
        vibrate(work);
        system_se(work, 0x80000202u, "CallSystemSe(0x80000202)");
      }
      if (frame(work) == gkEne25_LastFrame(work, work->mtn_no)) {
        vibrate(work);
        work->mode3 = 3;
        // The speed is left running, so motion 1 plays on at once.
        work->mtn_no = 1;
        work->frm_no = 0;
      }
      return;
    }
    case 3:
      if (frame(work) == gkEne25_LastFrame(work, 1)) {
        work->mode3 = 4;
        work->mtn_add = 0;
        // Counted from the next tick, so the block lies still for fifteen ticks and starts to rise
        // from the sixteenth.
        work->ct0 = 15;
      }
      return;
    case 4:
      if (countdown(work)) {
        work->mode2 = 2;
        work->mode3 = 0;
      }
      return;
    default:
      report(work, "gkEne25_MV01 (mode3 ausserhalb 0..4)");
      return;
  }
}

// Plays motion 2 and carries the wall up with the block. The sound sits in the entry step, so it
// is heard once per rise.
void gkEne25_MV02(ORVEK_ENEMY_WORK* work) {
  using namespace en25;
  switch (work->mode3) {
    case 0:
      work->mtn_no = 2;
      work->frm_no = 0;
      work->mtn_add = kPlaying;
      system_se(work, 0x80000203u, "CallSystemSe(0x80000203)");
      work->mode3 = 1;
      [[fallthrough]];
    case 1:
      follow_block(work);
      if (frame(work) == gkEne25_LastFrame(work, 2)) {
        edit_wall(work, [work](ORVEK_WALL& wall) {
          // Puts the wall back to the exact height set at init, instead of leaving it where the
          // joint ended.
          wall.y = work->py + kHang;
          return true;
        });
        work->mtn_add = 0;
        work->mode2 = 3;
        work->mode3 = 0;
      }
      return;
    default:
      report(work, "gkEne25_MV02 (mode3 ausserhalb 0..1)");
      return;
  }
}

void gkEne25_MV03(ORVEK_ENEMY_WORK* work) {
  using namespace en25;
  switch (work->mode3) {
    case 0:
      work->ct0 = 20;
      // Returns to the state that MV01 expects: motion 0, frame 0, stopped and without a blend.
      work->mtn_no = work->frm_no = work->mtn_add = 0;
      work->hokan_rate = work->hokan_count = 0;
      work->mode3 = 1;
      [[fallthrough]];
    case 1:
      if (countdown(work)) {
        work->mode2 = 0;
        work->mode3 = 0;
      }
      return;
    default:
      report(work, "gkEne25_MV03 (mode3 ausserhalb 0..1)");
      return;
  }
}

// Measures the player before the state runs, so the trigger and the crush use this tick's
// position. If the read fails, the last results stay in force.
void gkEne25_Move(ORVEK_ENEMY_WORK* work) {
  using namespace en25;
  ORVEK_EN25* e = ext(work);
  if (!e) return;
  const auto get = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::player_get);
  ORVEK_ENEMY_PLAYER p{};
  if (!get || !get(&p)) {
    report(work, "plp (en25.c:126/140)");
  } else {
    const float dx = std::fabs(p.px - work->px), dz = std::fabs(p.pz - work->pz);
    // Both tests are squares on the ground, with strict limits; the player's height plays no part.
    e->in_area = dx < kArea && dz < kArea;
    e->under = dx < kUnder && dz < kUnder;
  }
  if (work->mode0 != 1) return;
  switch (work->mode2) {
    case 0: gkEne25_MV00(work); break;
    case 1: gkEne25_MV01(work); break;
    case 2: gkEne25_MV02(work); break;
    case 3: gkEne25_MV03(work); break;
    default: report(work, "gkEne25_MoveMode2 (mode2 ausserhalb 0..3)"); break;
  }
}

// Works only on a player still in mode 6; once that mode has changed, the record is left alone.
void gkEne25_PlayerControl(ORVEK_ENEMY_WORK* work) {
  using namespace en25;
  const auto get = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::player_get);
  const auto set = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::player_set);
  if (!get || !set) {
    report(work, "plp (en25.c:358)");
    return;
  }
  ORVEK_ENEMY_PLAYER p{};
  if (!get(&p)) {
    report(work, "player_get (en25.c:358)");
    return;
  }
  if (p.mode0 != 6) return;
  switch (p.mode3) {
    case 0: {
      p.flg = (p.flg & ~0x40018u) | 0x10600u;
      family_work::flg2(p) |= 0x2u;
      // The pool lies 5 units to the side of the block, turned with it. It takes the player's
      // height, so it must be placed before py is overwritten below.
      const NJS_VECTOR side = orvek_enemy_turned_y({5.0f, 0, 0}, work->ay);
      const NJS_VECTOR at{work->px + side.x, p.py, work->pz + side.z};
      if (const auto pool = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkEne_BloodPool))
        pool(work, &at, work->ay, kPool);
      else
        report(work, "gkEne_BloodPool (en25.c:374)");
      // A fixed world height, not an offset from the block.
      p.py = -30.0f;
      // Step 2 changes nothing more, so the pool is made once.
      p.mode3 = 2;
      break;
    }
    case 1:
      p.py = -30.0f;
      p.mode3 = 2;
      break;
    case 2:
      break;
    default:
      report(work, "gkEne25_PlayerControl (plp->mode3 ausserhalb 0..2)");
      break;
  }
  set(&p);
}

void gkEne25(ORVEK_ENEMY_WORK* work) {
  using namespace en25;
  if (!work) return;
  switch (work->mode0) {
    case 0: gkEne25_Init(work); break;
    case 1: gkEne25_Move(work); break;
    case 2:
    case 3:
    case 4: break;
    case 5: gkEne_EventStep(work); break;
    default: report(work, "gkEne25_Mode0 (mode0 ausserhalb 0..5)"); break;
  }
  // Motion comes after the state step, so a motion or speed chosen this tick is used at once, and
  // the model is calculated last. follow_block therefore reads the root joint before this tick's
  // calculation.
  if (const auto motion = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkSetMotion))
    motion(work, work->mtn_add, static_cast<std::int32_t>(family_work::mtn_flg(*work)));
  else
    report(work, "gkSetMotion");
  if (const auto calc = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkCalcModel))
    calc(work);
  else
    report(work, "gkCalcModel");
  // Stands outside the mode dispatch, so a crushed player stays under control in any mode. exp0 is
  // tested because init can fail to get a record.
  if (work->exp0 && ext(work)->killed) gkEne25_PlayerControl(work);
}
