// Family 21's bite, the player it holds and its death.
#include <cstdlib>

#include "enemies/en21.h"
#include "enemies/en21_support.h"
#include "enemies/zonzon_sound.h"

namespace en21 {
namespace {

// The struggle motion by the player's hit points.
std::int32_t struggle_motion(std::int32_t hp) { return hp >= 120 ? 42 : hp >= 30 ? 43 : 44; }

// The turn counter and the turn divisor of the held player.
std::int32_t& turn_counter(Player& p) { return p.wk0; }
std::int32_t& turn_divisor(Player& p) { return p.wk1; }

// The player's hit joint 4 at this work's joint 0.
void set_player_hit(ORVEK_ENEMY_WORK* w) {
  const auto put = orvek_shared_service(&ORVEK_ZONZON_SERVICES::subevent_set);
  if (!put) return report(w, "plp->djnt_no/dpx (player_hit_set)");
  NJS_VECTOR at{};
  if (!joint_at(w, 0, at, "gkEne21_NG00:mlwP->owP[0].mtx")) return;
  put(4, nullptr, &at);
}

// The bite itself, on the fourth tick of the grab.
void bite(ORVEK_ENEMY_WORK* w) {
  gkEne21_PlaySE(w, kChirpSound);
  Player p{};
  if (!read_player(w, p)) return;
  // Zero still counts as alive: 9 hit points become 0 and the bite goes on, while 8 become -1 and
  // take the early exit, where mode3 3 makes gkEne21_NG00 end the grab without reaction, voice or
  // vibration.
  p.hp = wrap32(std::int64_t{p.hp} - 9);
  if (p.hp < 0) {
    write_player(w, p);
    w->mode3 = 3;
    return;
  }
  // Modes 4 and 1 select the timed turn in gkEne21_PlayerControl, and mode3 at 0 makes that turn
  // set itself up; mode2 keeps the side chosen when the grab began.
  p.mode0 = 4;
  p.mode1 = 1;
  p.mode3 = 0;
  write_player(w, p);
  set_player_hit(w);
  if (const auto way = module_slot<SetWay>(2))
    way(w->ay);
  else
    report(w, "plp->way (en21.c:796)");
  gkEne_CallPlayerVoice(0x402);
  if (const auto shake = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::vibration))
    shake(1, 10);
  else
    report(w, "StartVibrationEx(1, 10)");
}

// The grab's end: the biter turns away, the family keeps off, the player is let go.
void release(ORVEK_ENEMY_WORK* w) {
  set_modes(w, 1, 1, 6, 0);
  // Runs before the player is read, so a failed read below still leaves the pause on the listed
  // biters.
  for_each_biter(w, "ene-Liste/sys->ewk_n (en21.c:815)", [](ORVEK_ENEMY_WORK* o) {
    if (ORVEK_EN21* e = ext(o))
      e->keep_off = 35;
    else
      report(o, "EXP0-Block (en21.c:820)");
  });
  Player p{};
  if (!read_player(w, p)) return;
  p.mode0 = 4;
  // Value 2 leads gkEne21_PlayerControl to its last case, which drops the hold flags and clears
  // biting.
  p.mode1 = 2;
  p.mode2 = p.mode3 = 0;
  write_player(w, p);
}

}  // namespace
}  // namespace en21

void gkEne21_NG00(ORVEK_ENEMY_WORK* w) {
  using namespace en21;
  // Counted before the switch, and zeroed by the setup, so the first tick of case 1 sees 1. The
  // bite falls on 4; 15 only changes mode3, and the release runs one call later.
  w->ct0 = wrap32(std::int64_t{w->ct0} + 1);
  switch (w->mode3) {
    case 0: {
      ORVEK_EN21* e = ext(w);
      if (!e) return report(w, "EXP0-Block (en21.c:754)");
      Player p{};
      if (!read_player(w, p)) return;
      e->biting = 1;
      p.flg |= 0x10004u;
      p.stflg |= 0x10000u;
      p.mode0 = 4;
      p.mode1 = 0;
      // Compares the two facings as a signed 16-bit difference. With the player at 0, a biter at
      // 0x5000 is over a quarter turn off, so mode2 is 0 and the way is the biter's angle turned
      // by half; at 0x2000 mode2 is 1 and the way is 0x2000. The side later picks motion 74 or 73.
      if (std::abs(s16(std::int64_t{w->ay} - p.ay)) > 0x3FFF) {
        p.mode2 = 0;
        family_work::way(p) = add_angle(w->ay, -0x8000);
      } else {
        p.mode2 = 1;
        family_work::way(p) = w->ay;
      }
      p.mode3 = 0;
      write_player(w, p);
      w->mtn_no = 7;
      w->frm_no = 0;
      w->ct0 = 0;
      w->hokan_count = 3;
      w->hokan_rate = kHalf;
      gkEne21_PlaySE(w, kChirpSound);
      w->mode3 = 1;
      return;
    }
    case 1:
      // frm_no is 16.16, so the division gives the whole frame and sparks start on even ones. ct0
      // runs from 1 to 15 here and stays inside the 16 entries of En21SparkTbl.
      if (((w->frm_no / 65536) & 1) == 0) gkEne21_SetSparkEff(w, 1, 1, w->ct0);
      if (w->ct0 == 4) bite(w);
      if (w->ct0 == 15) w->mode3 = 2;
      return;
    case 2:
      release(w);
      return;
    case 3:
      set_modes(w, 1, 0, 0, 0);
      w->ct0 = 0;
      return;
    default:
      return;
  }
}

// Works on a local copy of the player that is stored only by the write at the end; the early
// returns leave the player as it was.
void gkEne21_PlayerControl(ORVEK_ENEMY_WORK* w) {
  using namespace en21;
  Player p{};
  if (!read_player(w, p)) return;
  switch (p.mode1) {
    case 0:
      if (p.mode3 != 0) return;
      family_work::flg2(p) |= 0x1u;
      p.stflg |= 0x10000u;
      p.flg = (p.flg & ~0x40000u) | 0x10004u;
      p.mtn_no = struggle_motion(p.hp);
      p.hokan_count = 5;
      p.hokan_rate = kHalf;
      p.mode3 = 1;
      break;
    case 1: {
      if (p.mode3 == 0) {
        p.hokan_rate = kHalf;
        p.hokan_count = 3;
        p.mtn_no = p.mode2 == 0 ? 74 : 73;
        const auto frames = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frame_count);
        const std::int32_t d = frames ? frames(p.mtn_no, 0) : 0;
        if (d == 0) return report(w, "plp->mnwP[plp->mtn_no].frm_num");
        turn_counter(p) = d;
        turn_divisor(p) = wrap32(std::int64_t{d} - 3);
        p.mode3 = 1;
      }
      const std::int32_t c = turn_divisor(p);
      // Divides what is left of the turn by a fixed divisor, so the turn slows as it nears the
      // way: with divisor 8, 0x800 left gives 0x100, then 0x700 gives 0xE0. A motion of three
      // frames or fewer has no positive divisor and skips the turn.
      if (c > 0) p.ay = add_angle(p.ay, s16(std::int64_t{family_work::way(p)} - p.ay) / c);
      const std::int32_t was = turn_counter(p);
      turn_counter(p) = wrap32(std::int64_t{was} - 1);
      // Tests the value from before the decrement, so the struggle motion returns once, after the
      // counter has passed zero; later ticks see negative values.
      if (was == 0) {
        p.mode3 = static_cast<std::uint8_t>(p.mode3 + 1);
        p.mtn_no = struggle_motion(p.hp);
        p.hokan_count = 4;
        p.hokan_rate = kHalf;
      }
      break;
    }
    case 2:
      family_work::flg2(p) &= ~0x1u;
      p.stflg &= ~0x10000u;
      p.flg = (p.flg & ~0x10004u) | 0x8u;
      family_work::fourth_flags(p) = 0;
      p.mode0 = 1;
      p.mode1 = p.mode2 = p.mode3 = 0;
      if (ORVEK_EN21* e = ext(w)) e->biting = 0;
      break;
    default:
      return;
  }
  write_player(w, p);
}

void gkEne21_DD00(ORVEK_ENEMY_WORK* w) {
  using namespace en21;
  if (w->mode3 == 0) {
    ORVEK_EN21* e = ext(w);
    if (!e) return report(w, "EXP0-Block (en21.c:894)");
    w->flg &= ~kCollision;
    w->mtn_no = e->die_mtn;
    w->frm_no = 0;
    w->hokan_count = 3;
    w->hokan_rate = kHalf;
    // A motion without frames ends the death at once instead of never.
    const std::int32_t frames = gkEne21_GetFrameCount(w, w->mtn_no);
    // The setup falls through to the countdown in the same call: 10 frames give 9, and the tenth
    // call finds 0 and leaves the pool.
    w->ct0 = frames > 0 ? frames - 1 : 0;
    const std::uint8_t next = e->die_mtn + 1 > 6 ? 4 : static_cast<std::uint8_t>(e->die_mtn + 1);
    // Stored here first, so this record advances even when the list slots are missing; the order
    // runs 4, 5, 6 and back to 4.
    e->die_mtn = next;
    for_each_biter(w, "ene-Liste/sys->ewk_n (en21.c:905)", [next](ORVEK_ENEMY_WORK* o) {
      if (ORVEK_EN21* r = ext(o))
        r->die_mtn = next;
      else
        report(o, "EXP0-Block (en21.c:909)");
    });
    w->mode3 = 1;
  }
  if (w->mode3 == 1) {
    const bool out = w->ct0 == 0;
    w->ct0 = wrap32(std::int64_t{w->ct0} - 1);
    if (!out) return;
    w->mtn_add = 0;
    static constexpr float kPool[16] = {0, 0.1f, 0, 0, 0, 0.1f};
    const NJS_VECTOR at{w->px, w->py, w->pz};
    if (const auto pool = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_BloodPool))
      pool(w, &at, w->ay, kPool);
    else
      report(w, "gkEne_BloodPool");
    w->mode3 = 2;
    return;
  }
  if (w->mode3 == 2) {
    w->flg |= kDead;
    w->hp = -1;
  }
}
