// Family 27: the parasite egg on the player's joint 3. It waits for a free
// egg area of the room (or its timer), incubates holding the player, bursts
// unless the player struggles free, lets the player go, clears the egg bit
// and drops off as a larva that splashes on the floor.
#include <cmath>
#include <cstring>

#include "bridge/orvek_wall.h"
#include "enemies/en06.h"
#include "enemies/en06_support.h"
#include "enemies/zonzon_blood.h"

namespace en27 {
namespace {

using en06::count_down;
using en06::Player;
using en06::read_player;
using en06::report;
using orvek::NJS_VECTOR;

// Set by drop when the larva hits something, or past tick 60 while the player is still held. Once
// set, drop stops moving the larva and only waits for release to end the work.
constexpr std::uint32_t kSplashed = 0x2;
// Set by gkEne27_Init before the link to the player is made, and cleared on drop's tenth call,
// when the larva takes its own position from the player's.
constexpr std::uint32_t kLinked = 0x80;
constexpr std::uint32_t kMuted = 0x10000;
// Set when gkEne27_MV02 starts and cleared by release. While it is set the work must not end,
// because release is what hands control back to the player.
constexpr std::uint32_t kHolds = 0x80000;

using FloorCount = std::int32_t (*)();
using FloorRead = std::int32_t (*)(std::int32_t, ORVEK_WALL*);
using FloorPrm2 = void (*)(std::int32_t, std::int32_t);
using UseMotions = std::int32_t (*)(ORVEK_ENEMY_WORK*);
using UseModel = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t);
using UseSkeleton = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t);
using LinkPlayer = void (*)(ORVEK_ENEMY_WORK*);
using PlayerBlood = std::int32_t (*)(std::int32_t, std::int32_t, const NJS_VECTOR*, std::int32_t, const NJS_VECTOR*);

template <typename F>
F slot(int n) {
  // F must be the signature that belongs to slot n. As used below: 0 area count, 1 area read, 2
  // area prm2 write, 3 motions, 4 model, 5 skeleton, 6 link to the player, 7 blood on the player.
  return family_steps::module_slot<F>(orvek_en27_get_services(), n);
}

// The model code's step word.
std::int32_t& mdl_step(ORVEK_ENEMY_WORK& w) { return reinterpret_cast<std::int32_t&>(w.family_312); }

// An egg area: active, kind 2 and marked for family 27.
bool egg_area(const ORVEK_WALL& r) { return (r.flags & 0x1) && r.shape == 2 && r.kind == 27; }

// Reads the player for a write back: false (after the text) without either slot.
bool player_for_write(ORVEK_ENEMY_WORK* w, Player& p) {
  // The setter is checked before anything is read, so a caller that gets true may call write at
  // once. Reading first matters too: the whole record is handed back, so the fields a caller
  // leaves alone must hold the current values.
  if (!orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_set)) {
    report(w, "gkEne27_MV02: plp");
    return false;
  }
  return read_player(w, p, "gkEne27_MV02: plp");
}
// Calls player_set unchecked, so it may only follow a player_for_write that returned true.
void write(ORVEK_ENEMY_WORK* w, const Player& p) { w->svc->player_set(&p); }

constexpr family_steps::FamilyTexts kTexts{&orvek_enemy_report, "rand (en27)", "gkEne27_MV02: plp",
                                           "gkEne27_MV02: plp"};
bool draw(ORVEK_ENEMY_WORK* w, float& r) { return family_steps::draw(w, r, kTexts); }

// Gives 0 when the service is absent, which callers treat like an empty motion: they report it and
// return.
std::int32_t frames(ORVEK_ENEMY_WORK* w, std::int32_t motion) {
  const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frames);
  return count ? count(w, motion) : 0;
}

// The player's motion with the egg's blend; false after "gkEne27_MV02: plp".
bool set_player_motion(ORVEK_ENEMY_WORK* w, std::int32_t motion, std::int32_t rate) {
  Player p{};
  if (!player_for_write(w, p)) return false;
  p.mtn_no = motion;
  // Rates and frames are 16.16 fixed point, so 0xB333 is about 0.7 and a rate of 0x10000 is one
  // whole frame per step.
  p.hokan_rate = 0xB333;
  p.frm_no = 0;
  p.mtn_add = rate;
  p.hokan_count = 10;
  write(w, p);
  return true;
}

// The translation of the egg's joint 0.
bool joint0(ORVEK_ENEMY_WORK* w, NJS_VECTOR& out) {
  float m[16];
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
  if (!matrix || !matrix(w, 0, m)) {
    report(w, "gkEne27_MV02: mlwP->owP[0].mtx");
    return false;
  }
  out = {m[12], m[13], m[14]};
  return true;
}

// A muted work returns before the services are looked up, so it reports nothing either.
void sound(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& at, std::int32_t code) {
  if (w->flg & kMuted) return;
  const auto se = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_se);
  const auto now = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_current);
  if (!se || !now) {
    report(w, "gkEne_CallSE");
    return;
  }
  se(now(), &at, code);
}

void incubate_effect(ORVEK_ENEMY_WORK* w) {
  const auto start = orvek_shared_service(&ORVEK_ZONZON_SERVICES::gkSetEffectTb);
  if (!start) {
    report(w, "gkEne27_IncubateEffect: gkSetEffectTb");
    return;
  }
  ORVEK_EFFECT_SET set{};
  set.flags = 1;
  set.id = 5;
  set.scale[0] = set.scale[1] = set.scale[2] = 1.0f;
  // The position comes from the link offsets that gkEne27_Init stored, so this has to run before
  // gkEne27_MV01 sets them to zero.
  const NJS_VECTOR at{family_work::lk_ofs(*w, 0), family_work::lk_ofs(*w, 1), family_work::lk_ofs(*w, 2)};
  start(&set, &at, ORVEK_ENEMY_REF{nullptr, 1, 0}, w->lkono);
}

// The release: the player let go with the egg bit cleared; true when the
// work ended.
bool release(ORVEK_ENEMY_WORK* w) {
  Player p{};
  // True here also stops drop for this tick: without access to the player the egg neither counts
  // on nor moves.
  if (!player_for_write(w, p)) return true;
  // Acts only on a tick that finds the player's motion at frame 0. Both ways into drop rewind
  // player motion 92 to frame 0; on any other frame this returns false and drop carries on with
  // kHolds still set.
  if (p.frm_no == 0) {
    w->flg &= ~kHolds;
    family_work::flg2(p) &= ~0x1u;
    // Undoes the hold from gkEne27_MV01: 0x10004 in flg, bit 0 of flg2, 0x10000 in stflg and mode0
    // 4. The egg bit is picked by type modulo 3, so type 1 clears kEggBits[1].
    p.flg = (p.flg & ~0x10004u) | 0x8u;
    p.hold_word = 0;
    p.stflg &= ~(0x10000u | en06::kEggBits[w->type % 3]);
    p.mode0 = 1;
    p.mode1 = p.mode2 = p.mode3 = 0;
    write(w, p);
    // The larva has already landed or timed out and was kept alive just for this release, so the
    // work can end now.
    if (w->flg & kSplashed) {
      w->flg = 0;
      return true;
    }
  }
  return false;
}

// Runs once per tick with ct1 as its clock, which must be 0 on entry. Calls 1 to 9 only count, the
// tenth detaches the larva, the 24th fixes its velocity, and from the 25th on it flies until it
// hits something or ct1 passes 60.
void drop(ORVEK_ENEMY_WORK* w) {
  if ((w->flg & kHolds) && release(w)) return;
  if (w->flg & kSplashed) return;
  const std::int32_t t = w->ct1;
  w->ct1 = en06::wrap32(std::int64_t{w->ct1} + 1);
  // t is the count before this tick, while the tests further down use the count after it. So t ==
  // 9 is the tenth call, and ct1 == 24 is the 24th.
  if (t == 9) {
    w->flg &= ~kLinked;
    Player p{};
    if (!read_player(w, p, "gkEne27_MV02: plp")) return;
    w->px = p.px;
    w->py = p.py;
    w->pz = p.pz;
    w->ay = p.ay;
    w->mtn_no = 97;
    w->frm_no = 0;
    w->mtn_add = 0x10000;
  }
  if (w->ct1 == 24) {
    // A fixed step per tick, turned to the heading copied from the player and kept in tgt. Nothing
    // accelerates it later: y falls by 1.7 each tick. The zero rate then holds motion 97 on its
    // current frame.
    const NJS_VECTOR v = orvek_enemy_turned_y({0.4f, -1.7f, -0.2f}, w->ay);
    family_work::set_tgt(*w, 0, v.x);
    family_work::set_tgt(*w, 1, v.y);
    family_work::set_tgt(*w, 2, v.z);
    w->mtn_add = 0;
  }
  if (w->ct1 <= 24) return;
  NJS_VECTOR a{};
  if (!joint0(w, a)) return;
  const NJS_VECTOR v{family_work::tgt(*w, 0), family_work::tgt(*w, 1), family_work::tgt(*w, 2)};
  // The line runs from joint 0 to where this tick's step would take it, so a surface is found
  // before the position moves. On a hit the step is not added.
  NJS_VECTOR b = en06::add(a, v), n{};
  const auto check = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine);
  if (!check) {
    report(w, "gkCollisionCheckLine2");
    return;
  }
  ORVEK_WALL wall{};
  if (check(2, &a, &b, &n, 0x4400, -1, &wall, nullptr)) {
    n = en06::unit(n);
    b.y += 1.0f;
    if (const auto blood = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetBloodEffect4))
      blood(&b, &n, 1, 0, 1);
    else
      report(w, "gkEne_SetBloodEffect4");
    w->mdflg |= 0x1;
    w->flg |= kSplashed;
    sound(w, b, 9031);
    // If the player is still held, the work has to survive the splash. The next drop call tries
    // release first and ends the work there, since kSplashed is set.
    if (!(w->flg & kHolds)) {
      w->flg = 0;
      return;
    }
  } else {
    w->px += v.x;
    w->py += v.y;
    w->pz += v.z;
  }
  // A larva that hit nothing is removed after tick 60; one whose egg still
  // holds the player waits for the release, which ends it.
  if (w->ct1 > 60) {
    if (w->flg & kHolds)
      w->flg |= kSplashed;
    else
      w->flg = 0;
  }
}

}  // namespace
}  // namespace en27


// Runs the state chosen by mode0, then the motion and its sounds once mode2 has reached 2. An egg
// that starts incubating in gkEne27_Move therefore has its motion driven in the same call. An
// unknown mode0 returns before that.
void gkEne27(ORVEK_ENEMY_WORK* w) {
  using namespace en27;
  if (!w) return;
  switch (w->mode0) {
    case 0: gkEne27_Init(w); break;
    case 1: gkEne27_Move(w); break;
    case 2:
    case 3:
    case 4: break;
    case 5:
      if (const auto event = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_Event))
        event(w);
      else
        report(w, "gkEne_Event");
      break;
    default: report(w, "gkEne27_Mode0"); return;
  }
  if (w->mode2 > 1) {
    if (const auto motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion))
      motion(w, w->mtn_add, static_cast<std::int32_t>(family_work::mtn_flg(*w)));
    else
      report(w, "gkSetMotion");
    gkEne27_MotionSE(w);
  }
}

// A return before mode0 becomes 1 leaves the work in state 0, so the next gkEne27 call runs the
// whole setup again, including the random draws.
void gkEne27_Init(ORVEK_ENEMY_WORK* w) {
  using namespace en27;
  if (!w) return;
  const auto motions = slot<UseMotions>(3);
  if (!motions || !motions(w)) {
    report(w, "gkEne27_Init: sys->plmthp");
    return;
  }
  const auto model = slot<UseModel>(4);
  if (!model || !model(w, 6)) {
    report(w, "gkEne27_Init: plp->mdl[6]");
    return;
  }
  mdl_step(*w) = 0;
  const auto skeleton = slot<UseSkeleton>(5);
  if (!skeleton || !skeleton(0, 8, 7)) {
    report(w, "gkEne27_Init: plp->skp[7]");
    return;
  }
  w->flg &= ~0x6u;
  w->mdflg = (w->mdflg | 0x4u) & ~0x1u;
  float r = 0;
  if (!draw(w, r)) return;
  w->ct2 = 0;
  // A draw below 0.3 gives the egg a timer; otherwise ct2 stays 0 and only an egg area can start
  // it. With r = 0.2 and r2 = 0.5, ct2 becomes 30 + 60 = 90 ticks.
  if (r < 0.3f) {
    float r2 = 0;
    if (!draw(w, r2)) return;
    w->ct2 = 30 + static_cast<std::int32_t>(120.0f * r2);
  }
  w->flg |= kLinked;
  const auto link = slot<LinkPlayer>(6);
  if (!link) {
    report(w, "gkEne27_Init: lkwkp = plp");
    return;
  }
  link(w);
  w->lkono = 3;
  // An egg set up with mode2 at 0 puts prm2 of the egg areas back to 0; any other value leaves
  // them as they are. The test must come before mode2 is overwritten below.
  if (w->mode2 == 0) {
    const auto count = slot<FloorCount>(0);
    const auto read = slot<FloorRead>(1);
    const auto prm2 = slot<FloorPrm2>(2);
    if (!count || !read || !prm2) {
      report(w, "gkEne27_Init: rom->flrp/sys->mflrp");
      return;
    }
    const std::int32_t n = count();
    for (std::int32_t i = 0; i < n; ++i) {
      ORVEK_WALL rec{};
      if (!read(i, &rec)) {
        report(w, "gkEne27_Init: rom->flrp/sys->mflrp");
        return;
      }
      if (egg_area(rec)) prm2(i, 0);
    }
  }
  w->mode0 = 1;
  w->mode1 = 1;
  w->mode2 = 0;
  w->mode3 = 0;
  w->hokan_rate = 0x10000;
  w->hokan_count = 0;
  // Types 0 to 2 give motions 93 to 95, the range gkEne27_MotionSE checks for its incubation
  // sounds.
  w->mtn_no = 93 + w->type;
  family_work::mtn_flg(*w) = 0;
  w->mtn_add = 0x10000;
  w->frm_no = 0;
  const auto key = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_root_key);
  NJS_VECTOR k{};
  if (!key || !key(w, 93 + w->type, 0, &k)) {
    report(w, "gkEne27_Init: mnwP[mtn].md2P->p[0]");
    return;
  }
  w->mdflg &= ~0x20u;
  family_work::set_lk_ofs(*w, 0, k.x);
  family_work::set_lk_ofs(*w, 1, k.y);
  family_work::set_lk_ofs(*w, 2, k.z - 0.3f);
  // With 65536 to a full turn, 5461 is about 30 degrees. gkEne27_MV01 sets it back to 0.
  w->ax = 5461;
  std::uint8_t* joints = family_work::joint_list(*w);
  joints[0] = 0;
  joints[1] = 255;
}

void gkEne27_Move(ORVEK_ENEMY_WORK* w) {
  using namespace en27;
  if (!w) return;
  // The trigger check comes before the switch, so when it sets mode2 to 1 gkEne27_MV01 runs in the
  // same tick. If that cannot get its model, mode1 and mode2 stay at 1 and both are tried again
  // next tick.
  if (w->mode1 == 1) gkEne27_BR00(w);
  switch (w->mode2) {
    case 0: break;
    case 1: gkEne27_MV01(w); break;
    case 2: gkEne27_MV02(w); break;
    default: report(w, "gkEne27_MoveMode2"); break;
  }
}

void gkEne27_BR00(ORVEK_ENEMY_WORK* w) {
  using namespace en27;
  if (!w) return;
  Player p{};
  if (!read_player(w, p, "gkEne27_BR00: plp")) return;
  // In these player states the egg does nothing at all: the timer below does not count down
  // either.
  if ((p.flg & 0x4) || (p.stflg & 0x30)) return;
  const auto count = slot<FloorCount>(0);
  const auto read = slot<FloorRead>(1);
  if (!count || !read) {
    report(w, "gkCheckFloorEnemy");
  } else {
    const std::int32_t n = count();
    for (std::int32_t i = 0; i < n; ++i) {
      ORVEK_WALL r{};
      if (!read(i, &r)) {
        report(w, "gkCheckFloorEnemy: rom->flrp/sys->mflrp");
        break;
      }
      if (!(r.flags & 0x1) || r.shape != 2) continue;
      // The edges count as inside. With x 10 and width 5, a player at 15 still matches.
      if (p.px < r.x || p.px > r.x + r.width || p.pz < r.z || p.pz > r.z + r.depth) continue;
      if (p.flr_no != r.floor) continue;
      // The first area that contains the player on the same floor decides; a refusal ends the
      // search but not the timer below. A group1 of 0 accepts any egg, otherwise it must be type +
      // 1, so type 1 needs group1 2.
      if (r.kind != 27 || r.group2 != 0 || (r.group1 != 0 && r.group1 != w->type + 1)) break;
      w->mode2 = 1;
      if (const auto prm2 = slot<FloorPrm2>(2))
        prm2(i, 1);
      else
        report(w, "gkEne27_BR00: ATR_WORK.prm2");
      return;
    }
  }
  // Zero means no timer. A ct2 of 90 fires on the 90th counted tick, when it goes from 1 to 0, and
  // then stays off.
  if (w->ct2 >= 1) {
    const bool out = w->ct2 == 1;
    --w->ct2;
    if (out) w->mode2 = 1;
  }
}

void gkEne27_MV01(ORVEK_ENEMY_WORK* w) {
  using namespace en27;
  if (!w || w->mode3 != 0) return;
  const auto model = slot<UseModel>(4);
  if (!model || !model(w, 7)) {
    report(w, "gkEne27_MV01: plp->mdl[7]");
    return;
  }
  mdl_step(*w) = 8;
  // Switches the trigger check off and hands over to gkEne27_MV02 from the next gkEne27_Move call.
  w->mode1 = 0;
  w->mode2 = 2;
  w->mode3 = 0;
  incubate_effect(w);
  for (int axis = 0; axis < 3; ++axis) family_work::set_lk_ofs(*w, axis, 0);
  w->ax = w->az = 0;
  Player p{};
  const auto set = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_set);
  if (!set || !read_player(w, p, "gkEne27_MV01: plp")) {
    if (!set) report(w, "gkEne27_MV01: plp");
    return;
  }
  // These bits and mode0 4 are the hold on the player. Any change here needs its counterpart in
  // release, which takes them back.
  p.flg |= 0x10004;
  family_work::flg2(p) |= 0x1;
  p.stflg |= 0x10000;
  p.mode0 = 4;
  p.mode1 = p.mode2 = p.mode3 = 0;
  p.mtn_no = 90;
  p.frm_no = 0;
  p.hokan_count = 10;
  p.hokan_rate = 0xB333;
  set(&p);
}

// mode3 walks through the stages: 0 sets up, 1 incubates and sums the player's struggling, 2
// bursts, 3 drops off. A struggle total of 31 or more goes from 1 straight to 3, without the
// damage of stage 2.
void gkEne27_MV02(ORVEK_ENEMY_WORK* w) {
  using namespace en27;
  if (!w) return;
  switch (w->mode3) {
    case 0: {
      w->flg |= kHolds;
      w->mtn_no = 93 + w->type;
      w->frm_no = 0;
      const std::int32_t n = frames(w, w->mtn_no);
      // mode3 is still 0 here, so a missing frame count is tried again on the next tick.
      if (n <= 0) {
        report(w, "gkEne27_MV02: mnwP[mtn].frm_num");
        return;
      }
      w->ct0 = n;
      w->ct1 = 0;
      w->mode3 = 1;
    }
      [[fallthrough]];
    case 1: {
      // During incubation ct1 is the sum of the lever values, not a clock.
      if (const auto lever = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_status_code))
        w->ct1 = en06::wrap32(std::int64_t{w->ct1} + lever());
      else
        report(w, "gkEne_LeverCheck");
      if (count_down(w->ct0)) {
        w->mtn_no = 96;
        // Besides starting motion 96, the rewind keeps the frame 2 test below from putting the
        // player back into motion 90 on the tick that has just given them 91 or 92.
        w->frm_no = 0;
        if (w->ct1 < 31) {
          const std::int32_t n = frames(w, 96);
          if (n <= 0) {
            report(w, "gkEne27_MV02: mnwP[96].frm_num");
            return;
          }
          w->mode3 = 2;
          w->ct0 = n - 1;
          if (!set_player_motion(w, 91, 0x10000)) return;
        } else {
          w->mtn_add = 0;
          // ct1 held the struggle total until now; drop needs it to start from 0 as its tick
          // count.
          w->ct1 = 0;
          if (!set_player_motion(w, 92, 0x10000)) return;
          w->mode3 = 3;
        }
      }
      // Restarts the player's holding motion as the egg's motion passes through frame 2.
      if (w->frm_no >= 0x20000 && w->frm_no < 0x30000) set_player_motion(w, 90, 0x10000);
      return;
    }
    case 2: {
      if (count_down(w->ct0)) {
        Player p{};
        if (!player_for_write(w, p)) return;
        p.stflg |= 0x80000;
        p.mtn_no = 92;
        p.frm_no = 0;
        p.mtn_add = 0x10000;
        p.hokan_count = 10;
        p.hokan_rate = 0xB333;
        // The burst costs 5 hit points and stops at 0, so a player with 3 left ends at 0.
        p.hp = std::max(p.hp - 5, 0);
        write(w, p);
        w->mode3 = 3;
        w->mtn_add = 0;
        w->ct1 = 0;
        return;
      }
      const std::int32_t f = w->frm_no >> 16;
      // Fires on whole frames 9, 19, 29 and so on; the fraction test skips the steps between. The
      // direction points down and along the player's heading.
      if ((w->frm_no & 0xFFFF) == 0 && f % 10 == 9) {
        Player p{};
        if (!read_player(w, p, "gkEne27_MV02: plp")) return;
        const NJS_VECTOR d{family_steps::sin_a(p.ay), -1.0f, family_steps::cos_a(p.ay)};
        NJS_VECTOR at{};
        if (!joint0(w, at)) return;
        if (const auto blood = slot<PlayerBlood>(7))
          blood(6, 4, &at, 1, &d);
        else
          report(w, "gkEne_SetBloodEffectBurst(plp)");
        if (const auto shake = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::vibration))
          shake(1, 9);
        else
          report(w, "StartVibrationEx");
      }
      return;
    }
    case 3: drop(w); return;
    default: report(w, "gkEne27_MV02: mode3"); return;
  }
}

// Called after the motion step. It places the sound at the model's node position, carried through
// the work's rotation and translation, and picks the sound from motion and frame. Motion 97, the
// falling larva, has none here.
void gkEne27_MotionSE(ORVEK_ENEMY_WORK* w) {
  using namespace en27;
  if (!w) return;
  const auto node = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::window_node_position);
  NJS_VECTOR o{};
  if (!node || !node(w, &o)) {
    report(w, "gkEne_GetPartsPos: mlwP->objP[0].pos");
    return;
  }
  float m[16];
  orvek::matrix_unit(m);
  orvek::matrix_translate(m, w->px, w->py, w->pz);
  orvek::matrix_rotate_z(m, static_cast<orvek::Angle>(w->az));
  orvek::matrix_rotate_y(m, static_cast<orvek::Angle>(w->ay));
  orvek::matrix_rotate_x(m, static_cast<orvek::Angle>(w->ax));
  NJS_VECTOR at{};
  orvek::njCalcPoint(m, o, at);
  const std::int32_t f = w->frm_no >> 16;
  if (w->mtn_no >= 93 && w->mtn_no <= 95) {
    if (f == 0) sound(w, at, 74564);
    // Repeats on frames 11, 23, 35 and so on, next to the single start sound at frame 0.
    if (f % 12 == 11) sound(w, at, 74565);
  } else if (w->mtn_no == 96) {
    // The same frames 9, 19, 29 on which gkEne27_MV02 sprays blood and shakes the pad.
    if (f % 10 == 9) sound(w, at, 74566);
  }
}
