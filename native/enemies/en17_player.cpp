// Family 17's axe against the player: the hit test of the trail's newest
// segments with the damage each attack does, and the player-side handlers
// of the knock-back and the throw with the thrown motions' displacements.
#include <cmath>

#include "assets/matrix.h"
#include "assets/wrapping.h"
#include "bridge/zonzon_services.h"
#include "enemies/en17_support.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_hits.h"
#include "enemies/zonzon_sound.h"

namespace en17 {
namespace {

// The thrown player's displacement (x, z) per frame of motions 20 to 23.
struct Step {
  // One tick's move in the player's own axes, not a position: gkEne17_ThrownStep turns it by the
  // player's angles and adds it.
  float x, z;
};
constexpr Step kMotion20[20] = {{0, 0},      {0, -2.125f}, {0, -2.188f}, {0, -2.073f}, {0, -1.78f},
                                {0, -1.311f}, {0, -1.029f}, {0, -1.017f}, {0, -1.008f}, {0, -1.004f},
                                {0, -1.003f}, {0, -1.006f}, {0, -1.013f}, {0, -0.807f}, {0, -0.421f},
                                {0, -0.268f}, {0, -0.218f}, {0, -0.17f},  {0, -0.121f}, {0, -0.072f}};
constexpr Step kMotion21[20] = {{0, 5.579f}, {0, 1.894f}, {0, 1.896f}, {0, 1.891f}, {0, 1.877f},
                                {0, 1.856f}, {0, 1.827f}, {0, 1.791f}, {0, 1.459f}, {0, 0.9f},
                                {0, 0.492f}, {0, 0.235f}, {0, 0.128f}, {0, 0.172f}, {0, 0.34f},
                                {0, 0.408f}, {0, 0.416f}, {0, 0.387f}, {0, 0.322f}, {0, 0.22f}};
// Motions 22 and 23: the getting-up corrections; the frames between the
// known ones ease toward rest.
constexpr Step kMotion22[51] = {{0, -2.606f}, {-0.001f, -0.055f}, {0, -0.04f}, {0, -0.03f}, {0, -0.02f},
                                {0, -0.01f}};
constexpr Step kMotion23[51] = {
    {0, 0.082f}, {0, 0.06f}, {0, 0.04f}, {0, 0.02f}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    {-0.022f, -0.244f}};
struct StepTable {
  const Step* steps;
  std::int32_t frames;
};
// Indexed by mtn_no - 20, so motion 22 takes entry 2 with its 51 frames. The count has to match
// the array's length, since the pointer no longer carries it.
constexpr StepTable kSteps[4] = {{kMotion20, 20}, {kMotion21, 20}, {kMotion22, 51}, {kMotion23, 51}};

// Guards the three player handlers below: gkEne17_HitPlayer sets the mark for a blow that leaves
// the player held, and release clears it.
bool holding(ORVEK_ENEMY_WORK* w) { return w->exp0 && ext(w)->spare_44[kHoldMark]; }
void hold(ORVEK_ENEMY_WORK* w, bool on) {
  if (w->exp0) ext(w)->spare_44[kHoldMark] = on ? 1 : 0;
}

std::int32_t heading_to(float x, float z) { return angle_units(std::atan2(x, z)); }

// Takes half of the remaining turn per call: from 0 toward 1000 it goes 500, 750, 875. The
// division drops the remainder, so a last unit stays.
void ease_to(Player& p, std::int32_t goal) { p.ay = wrap(std::int64_t{p.ay} + s16(std::int64_t{goal} - p.ay) / 2); }

void start_down(Player& p) {
  p.flg = (p.flg & ~0x40000u) | 0x210000u;
  p.mtn_md = 0;
  p.hokan_count = 0;
  p.wk0 = 0;
  p.wk1 = 0;
  // Starts at frame 1, because the handlers read frame 0 as the end of the motion and would finish
  // on their next call.
  p.frm_no = 0x10000;
  p.hokan_rate = 0xC000;
  p.mtn_add = 0x10000;
}

bool pad_on(ORVEK_ENEMY_WORK* w, const char* text) {
  const auto hook = orvek_shared_service(&ORVEK_ZONZON_SERVICES::game_hook);
  if (!hook) {
    en17_report(w, text);
    return false;
  }
  hook(15, 0, 0);
  return true;
}

// The player back on its feet and its own motion set.
void release(Player& p, ORVEK_ENEMY_WORK* w) {
  p.flg = (p.flg & ~0x10000u) | 0x8u;
  p.stflg &= ~0x10000u;
  p.hold_word = 0;
  p.link_flag = 0;
  p.link_work = nullptr;
  if (const auto grab = module_slot<GrabWork>(19))
    grab(w, 0);
  else
    en17_report(w, "plp->mnwP = plp->mnwPb (en17.c:1432)");
  hold(w, false);
}

void player_puff(ORVEK_ENEMY_WORK* w, std::int32_t joint, std::int32_t angle) {
  NJS_VECTOR at{};
  if (player_joint_point(w, joint, at)) dust_puff(w, {at.x, 1.0f, at.z}, angle);
}

}  // namespace
}  // namespace en17


std::int32_t gkEne17_HitPlayer(ORVEK_ENEMY_WORK* w) {
  using namespace en17;
  Player p{};
  if (!w || !read_player(w, p)) return 0;
  // The blows below that set bit 0x4 block further hits until a handler clears it, so one swing
  // does not take health twice.
  if ((p.flg & 0x6) || (p.stflg & 0x81000000u)) return 0;
  ORVEK_EN17_TRAIL* t = trail(w);
  if (!arm(w) || !t) {
    en17_report(w, "gkEne17: exp2 (linker Arm) NULL (en17.c:569)");
    return 0;
  }
  const auto body = orvek_shared_service(&ORVEK_ZONZON_SERVICES::player_joint_pair);
  ORVEK_ENEMY_CAPSULE player{};
  if (!body || !body(&player)) {
    en17_report(w, "plp->watr (en17.c:1593)");
    return 0;
  }
  const auto check = module_slot<CapsuleCheck>(18);
  if (!check) {
    en17_report(w, "npCollisionCheckCC (en17.c:1593)");
    return 0;
  }
  ORVEK_ENEMY_CAPSULE axe{};
  bool touched = false;
  // Curve point 0 is the newest, and points 0 to 4 reach t = 0.2, so the stretch just swept is
  // tested rather than one pose. Stopping at the first touch leaves that tip point in axe.p0 for
  // gkEne_PutPlayerHit.
  for (int i = 0; i < 5 && !touched; ++i) {
    axe.p0 = {t->tip_curve[i][0], t->tip_curve[i][1], t->tip_curve[i][2]};
    axe.p1 = {t->handle_curve[i][0], t->handle_curve[i][1], t->handle_curve[i][2]};
    axe.r = 1.0f;
    touched = check(&axe, &player) != 0;
  }
  if (!touched) return 0;
  if (!gkEne_PutPlayerHit(2, nullptr, &axe.p0)) {
    en17_report(w, "plp->djnt_no/dpx (en17.c:1594)");
    return 0;
  }
  gkEne_CallSE(w, nullptr, 0x1002308);
  const auto vibration = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::vibration);
  if (!vibration) {
    en17_report(w, "gkEne_SetVibration (en17.c:1599)");
    return 0;
  }
  vibration(1, 10);
  // p was copied before the calls above; a fresh read keeps the write below from putting older
  // values back.
  if (!read_player(w, p)) return 0;
  if (w->mtn_no == 11) {
    p.flg |= 0x4;
    p.mode0 = 4;
    p.mode1 = 0;
    p.mode2 = 1;
    p.mode3 = 0;
    p.hp = std::max(orvek::wrap_sub(p.hp, 30), 0);
    hold(w, true);
  } else if (w->mtn_no == 2) {
    p.hp = -1;
  } else {
    // With exactly 120 the player is left with 0 and held; with 119 it gets -1 and is not held, so
    // the handlers below do not run for it.
    if (p.hp >= 120) {
      p.mode0 = 4;
      p.mode1 = p.mode2 = p.mode3 = 0;
      p.hp = orvek::wrap_sub(p.hp, 120);
      hold(w, true);
    } else {
      p.hp = -1;
    }
    p.flg |= 0x4;
  }
  NJS_VECTOR chest{};
  if (w->mtn_no != 11 && orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_node_matrix) &&
      player_joint_point(w, 3, chest)) {
    const auto spray = module_slot<Ptcl2V>(13);
    for (std::int32_t k = 0; k < 8; ++k) {
      if (!spray) {
        en17_report(w, "gkEff_SetPtcl2V (en17.c:1644)");
        break;
      }
      NJS_VECTOR direction{w->px - p.px, 15.0f, w->pz - p.pz};
      spray(&chest, &direction, k / 2);
    }
    gkEne_PutPlayerHit(3, nullptr, nullptr);
    write_player(w, p);
    if (const auto blood = module_slot<Blood2>(10))
      blood(2, &chest, 0);
    else
      en17_report(w, "gkEne_SetBlood2 (en17.c:1654)");
  } else {
    write_player(w, p);
  }
  return 1;
}

void gkEne17_PlayerKnockBack(ORVEK_ENEMY_PLAYER* pp, ORVEK_ENEMY_WORK* w) {
  using namespace en17;
  if (!pp || !w || !holding(w)) return;
  Player& p = *pp;
  const NJS_VECTOR d{w->px - p.px, w->py - p.py, w->pz - p.pz};
  if (p.mode3 == 0) {
    start_down(p);
    // d points from the player to the work, and both cases slide away from it. In front, the goal
    // heading is opposite to d and the half turn passed as axp cancels the minus signs below; from
    // behind, the heading is along d and axp is 0.
    const bool front = gkEne_IsInFront(&d, p.ay) != 0;
    p.mtn_no = front ? 75 : 76;
    p.wk2 = front ? heading_to(-d.x, -d.z) : heading_to(d.x, d.z);
    if (const auto set = module_slot<SharedSet>(8))
      set(front ? 32768 : 0, 2.0f);
    else
      en17_report(w, "plp->axp / plp->spd (en17.c:1388)");
    gkEne_PlayerVoice(w, 0x402);
    p.mode3 = 1;
    return;
  }
  if (p.frm_no / 65536 < 10) ease_to(p, p.wk2);
  if (w->mtn_no != 16) {
    const auto get = module_slot<SharedGet>(7);
    const auto set = module_slot<SharedSet>(8);
    if (!get || !set) return en17_report(w, "plp->axp / plp->spd (en17.c:1411)");
    std::int32_t axp = 0;
    std::uint32_t bits = 0;
    get(&axp, &bits);
    // The speed is kept between ticks in the shared pair, as raw float bits. From 2.0 the slide
    // goes 1.6, 1.28, 1.024 per tick, adding up to less than 8 units.
    float spd = family_work::word_float(bits) * 0.8f;
    set(axp, spd);
    const std::int32_t a = wrap(std::int64_t{p.ay} + axp);
    p.px -= sin_a(a) * spd;
    p.pz -= cos_a(a) * spd;
    player_puff(w, 17, p.wk2);
    player_puff(w, 21, p.wk2);
  }
  if (p.frm_no / 65536 == 0) {
    p.flg &= ~0x200004u;
    if (!pad_on(w, "sys->pad_on (en17.c:1427)")) return;
    release(p, w);
    p.mode0 = 1;
    p.mode1 = p.mode2 = p.mode3 = 0;
  }
}

// Plays two motions in a row: mode3 1 is the fall, mode3 2 the getting up, after which the player
// is released.
void gkEne17_PlayerThrow(ORVEK_ENEMY_PLAYER* pp, ORVEK_ENEMY_WORK* w) {
  using namespace en17;
  if (!pp || !w || !holding(w)) return;
  Player& p = *pp;
  const NJS_VECTOR d{w->px - p.px, w->py - p.py, w->pz - p.pz};
  const std::int32_t f = p.frm_no / 65536;
  if (p.mode3 == 0) {
    p.flg = (p.flg & ~0x40000u) | 0x210000u;
    p.link_flag = 1;
    p.link_no = w->id;
    p.link_work = w;
    const auto grab = module_slot<GrabWork>(19);
    if (!grab) return en17_report(w, "plp->mnwP = epw->mnwP (en17.c:1463)");
    grab(w, 1);
    start_down(p);
    if (gkEne_IsInFront(&d, p.ay)) {
      p.mtn_no = 21;
      p.wk2 = heading_to(-d.x, -d.z);
    } else {
      // Has to follow start_down, which zeroes wk0; the dust below reads it to choose its side.
      p.wk0 = 1;
      p.mtn_no = 20;
      p.wk2 = heading_to(d.x, d.z);
    }
    gkEne_PlayerVoice(w, 0x402);
    p.mode3 = 1;
    return;
  }
  if (p.mode3 == 1) {
    if (f < 10) ease_to(p, p.wk2);
    // Five rings fan out over a half circle, in steps of 8192 from -16384 to +16384 around the
    // middle direction, which wk0 turns by half a turn.
    if (f == 7) {
      NJS_VECTOR at{};
      if (player_joint_point(w, 1, at))
        for (std::int32_t k = 0; k < 5; ++k)
          dust_ring(w, {at.x, 1.0f, at.z},
                    wrap(std::int64_t{p.ay} + (p.wk0 == 0 ? 32768 : 0) + k * 8192 - 16384));
    }
    if (f == 0) {
      p.mtn_no = p.mtn_no == 21 ? 23 : 22;
      // The frame is still 0 on this tick, hence the return below: the end test must not run until
      // the new motion has moved on.
      p.mode3 = 2;
    }
    return;
  }
  if (p.mode3 == 2 && f == 0) {
    if (const auto origin = module_slot<PlayerOrigin>(6))
      origin();
    else
      en17_report(w, "plp->mlwP->objP->pos[0/2] = 0 (en17.c:1533)");
    p.flg &= ~0x200000u;
    if (!pad_on(w, "sys->pad_on (en17.c:1427)")) return;
    release(p, w);
    // Cleared after release, so a missing hook leaves further hits blocked as well.
    p.flg &= ~0x4u;
    p.mode0 = 1;
    p.mode1 = p.mode2 = p.mode3 = 0;
  }
}

void gkEne17_ThrownStep(ORVEK_ENEMY_PLAYER* pp, ORVEK_ENEMY_WORK* w) {
  using namespace en17;
  if (!pp || !w || !holding(w)) return;
  Player& p = *pp;
  if (p.mode0 != 4 && p.mode0 != 6) return;
  if (p.mtn_no < 20 || p.mtn_no > 23) return;
  const StepTable& table = kSteps[p.mtn_no - 20];
  const std::int32_t f = p.frm_no / 65536;
  if (f < 0 || f >= table.frames) return en17_report(w, "ply_mtn_pos[frm] ausserhalb (en17.c:1550)");
  float m[16];
  orvek::matrix_unit(m);
  // Translate first, rotate second: with row vectors the step is turned by the player's angles and
  // then moved to its place. With all angles zero, frame 1 of motion 21 adds 1.894 to pz.
  orvek::matrix_translate(m, p.px, p.py, p.pz);
  orvek::matrix_rotate_zxy(m, p.ax, p.ay, p.az);
  const NJS_VECTOR moved = through(m, table.steps[f].x, 0, table.steps[f].z);
  p.px = moved.x;
  p.py = moved.y;
  p.pz = moved.z;
}
