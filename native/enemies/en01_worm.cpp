// The worm (id 35) of the enemy-01 family: it rides inside its carrier until
// the carrier's burst sets it moving, crawls to the player, leaps onto the
// player's back and bites, then rides there and bites whenever its count
// runs out, until the player's struggling or the fourth bite throws it off.
// It drives the player through the player record like the grabs do.
#include <cmath>
#include <cstring>

#include "enemies/en01_body.h"
#include "enemies/en01_checks.h"
#include "enemies/en01_effects.h"
#include "enemies/en01_grab.h"
#include "enemies/en01_grab_support.h"
#include "enemies/en01_subpart_support.h"

using namespace en01_sub;
using en01_grab::motion_base;
using en01_grab::set_player_modes;

namespace {

constexpr const char* kPlayer = "plp (Spielerwork)";
constexpr const char* kPad = "sys->pad_on &= ~0xF";

// exp1 holds the carrying work as an untyped pointer. It may be null, so a caller that needs a
// carrier has to test for it.
ORVEK_ENEMY_WORK* carrier(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_ENEMY_WORK*>(w->exp1); }

void carrier_sound(ORVEK_ENEMY_WORK* w, std::int32_t sound) {
  if (ORVEK_ENEMY_WORK* c = carrier(w))
    gkEne01_SePlay(c, sound);
  else
    report(w, "exp1 NULL (en01:2633)");
}

// The worm's place on the player's back (family words at 104 to 112).
void set_back_offset(ORVEK_ENEMY_WORK* w, float x, float y, float z) {
  // The three floats are copied as raw bytes, so they keep their bit patterns in the family words.
  // Index 3 of the 4-byte words that start at byte 92 gives byte 104.
  const float v[3] = {x, y, z};
  std::memcpy(&w->family_92[3], v, sizeof v);
}

// Riding again: the worm sits on the player's back, its own model step
// skipped.
void ride(ORVEK_ENEMY_WORK* w, std::int32_t motion) {
  gkEne01_ChangeMotion(w, motion, 0, 0);
  w->mdflg |= 0x4u;
  w->flg |= 0x80u;
  w->lkono = 3;
  set_back_offset(w, 0.0f, 1.0351f, 1.8701f);
  w->ay = 0;
}

// The contents of m count only after a true result, so callers stop on false before they place
// anything with it.
bool player_matrix(ORVEK_ENEMY_WORK* w, float* m) {
  const auto read = en01_callback(&ORVEK_EN01_CALLBACKS::player_matrix);
  if (!read || !read(m)) {
    report(w, "plp->mtx");
    return false;
  }
  return true;
}

// The worm shows on the player's back, unlinked, at the point (0, 0, 1.6)
// of the player's root.
bool stand_behind(ORVEK_ENEMY_WORK* w, const ORVEK_ENEMY_PLAYER& p) {
  // These are the two bits that ride() and leap() set. With 0x4 clear, worm_set_motion computes
  // the worm's own model again.
  w->mdflg &= ~0x4u;
  w->flg &= ~0x80u;
  float m[16];
  if (!player_matrix(w, m)) return false;
  const NJS_VECTOR at = through(m, {0.0f, 0.0f, 1.599416f});
  w->px = at.x;
  w->py = at.y;
  w->pz = at.z;
  w->ay = p.ay;
  return true;
}

// The player takes worm motion base + o from the worm's library.
void bind_motion(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER& p, std::int32_t base, std::int32_t o) {
  p.link_no = w->slot;
  p.link_work = w;
  p.mtn_no = base + o;
  p.frm_no = 0;
  p.mtn_md = 0;
}

// The player free of the worm again.
void let_go(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER& p) {
  // Every way out of a bite comes through here. The caller still has to write p back, since these
  // lines change only its local copy of the player, apart from the pad mask.
  en01_grab::unmask_pad(w, kPad);
  p.stflg &= ~0x10000u;
  p.hold_word = 0;
  p.flg = (p.flg & ~0x10004u) | 0x8u;
  p.link_flag = 0;
  p.link_work = nullptr;
  set_player_modes(p, 1);
}

std::int32_t worm_frame(const ORVEK_ENEMY_WORK* w) { return en01_grab::frame(w); }

void bite_blood(ORVEK_ENEMY_WORK* w, const ORVEK_ENEMY_PLAYER& p) {
  w->djnt_no = 1;
  NJS_VECTOR at{0.0f, -0.8f, 0.0f};
  if (const auto blood = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetBlood2))
    blood(w, 6, &at, wrap_add(p.ay, -0x8000));
  else
    report(w, "gkEne_SetBlood2 (zonzon:466)");
  carrier_sound(w, 0x1002342);
}

// A bite takes 10 hit points but leaves at least 1 (and never raises them).
std::int32_t bitten(std::int32_t hp) {
  // Worked in 64 bits so that a very low value cannot overflow. 25 gives 15, 7 gives 1, and 0 or a
  // negative value comes back unchanged, so a bite never revives the player.
  const std::int64_t left = std::int64_t{hp} - 10;
  if (left >= 1) return static_cast<std::int32_t>(left);
  return hp < 1 ? hp : 1;
}

// Asks for the write service before reading, so that a state does not change the worm and then
// find no way to store the player. p is a copy: its changes are lost on any path that returns
// before write().
bool read_and_writable(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER& p) {
  if (orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_set) && en01_grab::read_player(w, p)) return true;
  report(w, kPlayer);
  return false;
}

void write(ORVEK_ENEMY_WORK* w, const ORVEK_ENEMY_PLAYER& p) { en01_grab::write_player(w, p, kPlayer); }

void add_speed(ORVEK_ENEMY_WORK* w) {
  if (const auto add = en01_callback(&ORVEK_EN01_CALLBACKS::gkAddSpeed))
    add(w, 0);
  else
    report(w, "gkAddSpeed");
}

void crawl_toward(ORVEK_ENEMY_WORK* w, const ORVEK_ENEMY_PLAYER& p) {
  const NJS_VECTOR at{p.px, p.py, p.pz};
  gkEne01_TurnToward(w, &at, 0x400);
  w->spd = 3.0f;
  add_speed(w);
}

// The leap onto the player's back.
void leap(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER& p) {
  gkEne01_ChangeMotion(w, 159, 0, 0);
  w->mdflg |= 0x4u;
  w->flg |= 0x80u;
  // A null lkwkp marks the worm as bound to the player. gkEne01_WormUnlinkPlayer tests for just
  // that, so it is cleared only when the bind succeeded.
  const auto bind = en01_callback(&ORVEK_EN01_CALLBACKS::link_to_player);
  if (bind && bind(w, 1))
    w->lkwkp = nullptr;
  else
    report(w, "lkwkp = plp (en01sub:1417)");
  w->mode3 = 3;
  w->lkono = 0;
  set_back_offset(w, 0.0f, 0.0f, 1.8701f);
  // From here the worm's place is given by the back offset, so the angles left over from the crawl
  // are dropped.
  w->ax = w->ay = w->az = 0;
  p.flg &= ~0x40000u;
  p.mtn_no = 42;
  p.frm_no = 0;
  p.mtn_md = 0;
  p.hokan_count = 5;
  p.hokan_rate = 0xC000;
  p.mtn_add = 0x10000;
  set_player_modes(p, 4);
  write(w, p);
}

void first_bite_start(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER& p) {
  // Waits for the leap motion to end; until then the state does nothing.
  if (!en01_grab::last_frame(w)) return;
  carrier_sound(w, 0x1012341);
  if (!stand_behind(w, p)) return;
  gkEne01_ChangeMotion(w, 167, 0, 0);
  w->mode3 = 4;
  // The base depends on the player's id. Worm motions are numbered from it: 20 for the first bite,
  // 21 for a bite while riding and 22 for the throw.
  std::int32_t base = 0;
  if (!motion_base(p.ply_id, base)) {
    report(w, "En01_PlyMtn_OffsetTbl[ply_id] ausserhalb (en01sub:1485)");
    return;
  }
  bind_motion(w, p, base, 20);
  p.flg |= 0x4u;
  p.link_flag = 1;
  p.hokan_rate = 0xCCCC;
  p.hokan_count = 0;
  p.mtn_add = 0x10000;
  set_player_modes(p, 4);
  write(w, p);
}

// Blood comes at frame 19, the damage and the release at the last frame. The player is then moved
// to a point given in its own root matrix, so the matrix has to be read before px, py and pz
// change.
void first_bite(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER& p) {
  if (worm_frame(w) == 19) bite_blood(w, p);
  if (!en01_grab::last_frame(w)) return;
  ride(w, 168);
  float m[16];
  if (!player_matrix(w, m)) return;
  const NJS_VECTOR at = through(m, {0.0657f, 0.0f, -3.911583f});
  p.px = at.x;
  p.py = at.y;
  p.pz = at.z;
  if (const auto queue = en01_callback(&ORVEK_EN01_CALLBACKS::player_extension_float)) {
    queue(0x48, p.px);
    queue(0x50, p.pz);
  } else {
    report(w, "PEXP0_F(72/80) (en01sub:1529)");
  }
  // The position just stored already holds the displacement, so the x and z of the control node
  // are cleared as well.
  if (const auto clear = en01_callback(&ORVEK_EN01_CALLBACKS::player_control_node_clear))
    clear(0);
  else
    report(w, "plp->mlwP->objP[0].pos[0/2] = 0 (en01sub:1534)");
  let_go(w, p);
  p.hp = bitten(p.hp);
  write(w, p);
  // Hands over to gkEne01Worm_MV02, whose step 0 sets the riding counters on the next tick.
  w->mode1 = 0;
  w->mode2 = 2;
  w->mode3 = 0;
}

// The player cannot be bitten or throw the worm off while it is held,
// dead, not a target or dying.
bool player_busy(const ORVEK_ENEMY_PLAYER& p) {
  return (p.flg & 0x6u) || p.not_grabbable || (p.stflg & 0x80000000u) || p.hp < 0;
}

// One tick of riding. The lever value drains ct2, ct0 counts down to the next bite and ct1 holds
// the bites made while riding. The two outcomes, bite or throw, share the player setup at the end.
void riding(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER& p) {
  std::int32_t value = 0;
  if (!en01_grab::lever(w, value)) return;
  // ct2 is not refilled between bites, so the struggling adds up over the whole ride. From 60, a
  // total of 61 brings it below zero.
  w->ct2 = wrap_add(w->ct2, -std::int64_t{value});
  const bool busy = player_busy(p);
  std::int32_t base = 0;
  // A busy player takes this branch even when the worm is due to be thrown off, so the throw waits
  // until the player is free.
  if ((w->ct1 < 4 && w->ct2 >= 0) || busy) {
    w->ct0 = wrap_add(w->ct0, -1);
    // While the player is busy ct0 goes on falling below zero, so the bite comes on the first tick
    // the player is free. Undisturbed, a count of 90 reaches -1 on the 91st tick.
    if (w->ct0 >= 0 || busy) return;
    ride(w, 163);
    w->mode3 = 2;
    if (!motion_base(p.ply_id, base)) {
      report(w, "En01_PlyMtn_OffsetTbl[ply_id] ausserhalb (en01sub:1650)");
      return;
    }
    bind_motion(w, p, base, 21);
    p.hokan_count = 5;
    p.hp = bitten(p.hp);
  } else {
    // Reached when ct1 is 4 or ct2 is negative. The worm leaves its riding pose and is placed in
    // the world behind the player for the throw.
    gkEne01_ChangeMotion(w, 164, 0, 0);
    stand_behind(w, p);
    if (!motion_base(p.ply_id, base)) {
      report(w, "En01_PlyMtn_OffsetTbl[ply_id] ausserhalb (en01sub:1610)");
      return;
    }
    bind_motion(w, p, base, 22);
    p.hokan_count = 0;
    w->mode3 = 3;
  }
  p.flg = (p.flg & ~0x40000u) | 0x4u;
  p.mtn_add = 0x10000;
  p.hokan_rate = 0xC000;
  p.link_flag = 1;
  set_player_modes(p, 4);
  write(w, p);
}

void riding_bite(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER& p) {
  if (worm_frame(w) == 1) bite_blood(w, p);
  if (!en01_grab::last_frame(w)) return;
  ride(w, 168);
  w->ct0 = 90;
  w->mode3 = 1;
  let_go(w, p);
  write(w, p);
  // The bite counts only once its motion has ended. The fourth one makes ct1 4, and the next free
  // riding tick throws the worm off.
  w->ct1 = wrap_add(w->ct1, 1);
}

void thrown_off(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER& p) {
  const std::int32_t f = worm_frame(w);
  // The worm goes back to its carrier and bursts at frame 36, while the player's motion plays on.
  // The player is released only when that motion ends.
  if (f == 36) {
    gkEne01_WormUnlinkPlayer(w);
    gkEne01_BodyBurst(w);
    carrier_sound(w, 0x2343);
  }
  if (f == 40) w->mdflg |= 0x1u;
  if (!en01_grab::player_last_frame(w, p)) return;
  // gkEne01Worm_MV02 has no step 4, so the worm does nothing more; its motion is stopped by the
  // zero mtn_add.
  w->mode3 = 4;
  w->mtn_add = 0;
  w->flg = (w->flg & ~0x100000u) | 0x2u;
  let_go(w, p);
  write(w, p);
}

// Advances the motion, then computes the model unless bit 0x4 is set, as it is during the leap and
// the ride. In motion 159 the x and z of node 0 are cleared after each step.
void worm_set_motion(ORVEK_ENEMY_WORK* w) {
  if (const auto step = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion))
    step(w, w->mtn_add, w->mtn_md);
  else
    report(w, "gkSetMotion");
  if (w->mtn_no == 159) {
    if (const auto clear = en01_callback(&ORVEK_EN01_CALLBACKS::node_clear_xz))
      clear(w, 0);
    else
      report(w, "mlwP->objP[0].pos[0/2] = 0 (en01sub:1272)");
  }
  if (!(w->mdflg & 0x4u)) calc_model(w);
}

void initialise(ORVEK_ENEMY_WORK* w) {
  w->stflg = 0;
  w->hokan_rate = w->hokan_count = 0;
  w->flg = (w->flg & ~0x100000u) | 0x8000u;
  w->frm_no = 0;
  w->mtn_add = 0x10000;
  w->mtn_no = 168;
  w->mtn_md = 0;
  w->mtn_tp = nullptr;
  // On failure mode0 stays 0, so the whole start is tried again on the next tick. A record that
  // already exists is kept.
  if (!allocate(w, kEn01SubpartBytes, "gkEne_CallocWork(112, 8) (en01sub:1302)")) return;
  // Without bit 0x80 the worm is set to a zero position and angle, with bit 0x1 on until the burst
  // clears it. With the bit set, only a link to something other than the carrier is undone.
  if (!(w->flg & 0x80u)) {
    w->px = w->py = w->pz = 0.0f;
    w->ax = w->ay = w->az = 0;
    w->mdflg |= 0x1u;
    w->flg |= 0x80u;
  } else if (w->lkwkp != carrier(w)) {
    w->mdflg |= 0x1u;
    gkEne01_WormUnlinkPlayer(w);
    set_back_offset(w, 0.0f, 1.0f, 0.0f);
  }
  w->flg &= ~0x2u;
  w->mode0 = 1;
}

}  // namespace

// The attack from burst to first bite, stepped by mode3: burst, wait and turn, crawl, leap, bite.
// Nothing runs unless the player can be both read and written.
void gkEne01Worm_MV01(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  ORVEK_ENEMY_PLAYER p{};
  if (!read_and_writable(work, p)) return;
  switch (work->mode3) {
    case 0: {
      work->flg &= ~0x80u;
      work->mdflg &= ~0x1u;
      static constexpr std::int32_t kBursts[4] = {154, 155, 156, 157};
      // mode1 picks the burst motion: 0, 1 and 2 give 154, 155 and 156, and 3 or more gives 157.
      gkEne01_ChangeMotion(work, kBursts[work->mode1 < 3 ? work->mode1 : 3], 0, 0);
      work->ay = en01::angle_to(work, p.px, p.pz);
      carrier_sound(work, 0x12340);
      work->mode3 = 1;
      [[fallthrough]];
    }
    case 1: {
      const NJS_VECTOR at{p.px, p.py, p.pz};
      gkEne01_TurnToward(work, &at, 0x400);
      if (!en01_grab::last_frame(work)) return;
      // The work moves to where the burst motion has carried joint 0 before the crawl motion
      // starts; otherwise the worm would jump back to where it came out.
      NJS_VECTOR joint{};
      if (!gkEne01_GetJointPos(work, 0, &joint)) return;
      work->px = joint.x;
      work->py = joint.y;
      work->pz = joint.z;
      gkEne01_ChangeMotion(work, 158, 0, 0);
      work->spd = 3.0f;
      add_speed(work);
      work->mode3 = 2;
      return;
    }
    case 2: {
      // Only the flat distance counts, not the height. Offsets of 3 and 4 give exactly 5, which
      // still crawls.
      const float dx = p.px - work->px, dz = p.pz - work->pz;
      if (std::sqrt(dx * dx + dz * dz) >= 5.0f)
        crawl_toward(work, p);
      else
        leap(work, p);
      return;
    }
    case 3: first_bite_start(work, p); return;
    case 4: first_bite(work, p); return;
    default: return;
  }
}

// The ride on the back: step 1 waits and counts, step 2 bites and returns to step 1, step 3 is the
// throw.
void gkEne01Worm_MV02(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  ORVEK_ENEMY_PLAYER p{};
  if (!read_and_writable(work, p)) return;
  switch (work->mode3) {
    case 0:
      work->ct0 = 90;
      work->ct1 = 0;
      work->ct2 = 60;
      work->mode3 = 1;
      [[fallthrough]];
    case 1: riding(work, p); return;
    case 2: riding_bite(work, p); return;
    case 3: thrown_off(work, p); return;
    default: return;
  }
}

void gkEne01Worm(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  switch (work->mode0) {
    case 0: initialise(work); break;
    case 1:
      switch (work->mode2) {
        case 0: break;
        case 1: gkEne01Worm_MV01(work); break;
        case 2: gkEne01Worm_MV02(work); break;
        default: report(work, "gkEne01Worm_MoveMode[mode2] ausserhalb (en01sub:74)"); break;
      }
      break;
    default: report(work, "gkEne01Worm_Mode0[mode0] NULL/ausserhalb (en01sub:67)"); break;
  }
  // Runs in every mode, even after a report, so the motion goes on when no move is active.
  worm_set_motion(work);
}

void gkEne01_WormUnlinkPlayer(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  // A null link means bound to the player, so only then is the player binding released. Calling
  // this twice is harmless when there is a carrier, because the first call leaves the link
  // non-null.
  if (!work->lkwkp) {
    if (const auto bind = en01_callback(&ORVEK_EN01_CALLBACKS::link_to_player))
      bind(work, 0);
    else
      report(work, "lkwkp = exp1: Spielerbezug aufheben");
  }
  work->lkwkp = carrier(work);
}
