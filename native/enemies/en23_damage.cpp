// Family 23's hits: the damage taken in the move and damage states, the
// flinches, the back that bursts, the falls from the ceiling and out of a
// climb, death with its blood pool, the hit marks and the body pieces that
// break off.
#include "enemies/en23_support.h"
#include "assets/wrapping.h"
#include "enemies/zonzon_blood.h"
#include "enemies/zonzon_hits.h"
#include "enemies/zonzon_sound.h"

namespace en23 {
namespace {

// The combination tables by wpnr_no 0 to 20 and model object 0 to 36.
constexpr ORVEK_COMBAT_WEAPON_ROW kEn23Weapons[21] = {
    {0, {0, 0, 0}, 0, 0},     {0, {0, 0, 0}, 0, 0},    {4, {1, 0, 0}, 30, 20},  {10, {4, 3, 1}, 20, 10},
    {10, {4, 3, 1}, 20, 10},  {10, {4, 3, 1}, 10, 0},  {0, {0, 0, 0}, 25, 0},   {0, {0, 0, 0}, 25, 0},
    {25, {5, 3, 1}, 5, 0},    {0, {0, 0, 0}, 0, 0},    {0, {0, 0, 0}, 10, 0},   {0, {0, 0, 0}, 30, 0},
    {25, {5, 4, 2}, 10, 0},   {0, {0, 0, 0}, 60, 0},   {0, {0, 0, 0}, 0, 0},    {0, {0, 0, 0}, 0, 0},
    {15, {1, 1, 1}, 0, 0},    {0, {0, 0, 0}, 0, 0},    {0, {0, 0, 0}, 0, 0},    {0, {0, 0, 0}, 0, 0},
    {0, {0, 0, 0}, 0, 0}};
constexpr ORVEK_COMBAT_OBJECT_ROW kEn23Objects[37] = {};

// How a weapon's hit shows, by hit quality (0, 0x20, 0x40): the blood burst
// type (-1 none), the blood flag, and the effect bits (0x1 fire, 0x2 acid,
// 0x4 darken the model).
struct En23Reaction {
  // The index is 0 for a plain hit, 1 when dmflg has 0x20 and 2 when it has 0x40. The blood flag
  // is read only when the burst type of the same index is not negative.
  std::int8_t burst[3];
  std::int8_t blood[3];
  std::int8_t bits;
};
// Indexed straight by wpnr_no, so the row order is fixed. Row 18, for example, bursts with type 2
// at every quality, adds blood, and sets fire and darkening (0x5), while row 15 shows nothing but
// acid.
constexpr En23Reaction kEn23Reactions[21] = {
    {{0, 1, 0}, {0, 0, 0}, 0},    {{0, 1, 0}, {0, 0, 0}, 0},    {{0, 0, 0}, {0, 0, 0}, 0},
    {{1, 1, 0}, {0, 0, 0}, 0},    {{1, 1, 0}, {0, 0, 0}, 0},    {{1, 1, 0}, {0, 0, 0}, 0},
    {{1, 1, 0}, {0, 0, 0}, 0},    {{1, 1, 0}, {0, 0, 0}, 0},    {{0, 0, 0}, {0, 0, 0}, 0},
    {{1, 1, 0}, {0, 0, 0}, 0},    {{0, 0, 0}, {0, 0, 0}, 0},    {{2, 1, 0}, {1, 0, 0}, 0},
    {{0, 0, 0}, {0, 0, 0}, 0},    {{1, 1, 0}, {0, 0, 0}, 0},    {{2, 1, 0}, {1, 1, 1}, 0x1},
    {{-1, -1, -1}, {0, 0, 0}, 0x2}, {{-1, -1, -1}, {0, 0, 0}, 0x1}, {{-1, -1, -1}, {0, 0, 0}, 0},
    {{2, 2, 2}, {1, 1, 1}, 0x5},  {{2, 2, 2}, {0, 0, 0}, 0x1},  {{2, 2, 2}, {1, 1, 1}, 0x5}};

// The box on each model object in which hit marks are drawn; flag 1 keeps
// fire and acid off the object.
struct En23MarkBox {
  std::int32_t flag;
  // The extent is the full width of the box, not half of it: along z the head box runs from 2.5 to
  // 7.5, which is 5 plus or minus half of 5.
  float centre[3];
  float extent[3];
};
constexpr En23MarkBox kEn23Head{1, {0, 3, 5}, {3, 2, 5}};
constexpr En23MarkBox kEn23LeftLeg{0, {-3, 1, 0}, {3, 0, 1}};
constexpr En23MarkBox kEn23RightLeg{0, {3, 1, 0}, {3, 0, 1}};
constexpr En23MarkBox kEn23Tail{1, {0, 5, -8}, {4, 3, 6}};
// Indexed by djnt_no, one row for each model object. Row 0 has a zero extent, so its marks always
// land on the object's origin. Row 8 is the back, the object gkEne23_DG04 hides.
constexpr En23MarkBox kEn23MarkBoxes[37] = {
    {1, {0, 0, 0}, {0, 0, 0}}, {0, {0, 3, -5}, {3, 0, 4}}, kEn23Head, kEn23Head, kEn23LeftLeg, kEn23LeftLeg,
    kEn23LeftLeg, kEn23Head, {1, {0, 5, 8}, {4, 3, 6}}, kEn23Tail, kEn23Tail, kEn23Tail, kEn23Tail,
    kEn23LeftLeg, kEn23LeftLeg, kEn23LeftLeg, kEn23LeftLeg, kEn23LeftLeg, kEn23LeftLeg, kEn23LeftLeg,
    kEn23LeftLeg, kEn23LeftLeg, kEn23Head, kEn23Head, kEn23Head, kEn23RightLeg, kEn23RightLeg, kEn23RightLeg,
    kEn23RightLeg, kEn23RightLeg, kEn23RightLeg, kEn23RightLeg, kEn23RightLeg, kEn23RightLeg, kEn23RightLeg,
    kEn23RightLeg, kEn23RightLeg};

// The blood pool's parameters as the pool service reads them.
struct En23PoolRecord {
  float values[11];
  std::int32_t steps[5];
};
constexpr En23PoolRecord kEn23Pool = {{0.0f, 0.1f, 0.0f, 0.0f, 0.0f, 0.2f, 0.5f, 0.1f, 0.6f, 0.3f, 0.5f},
                                      {0, 3, 6, 9, 12}};
// The pool service is handed only the record's address, so the eleven floats and five integers
// must stay packed in this order: 16 values of 4 bytes.
static_assert(sizeof(En23PoolRecord) == 64);

// The landing's root translation of type 1 (x by frame); type 0's is zero.
constexpr float kEn23LandingX[21] = {0.0f,     0.3231f,  0.8627f,  1.1703f,  1.1211f,  0.6806f,  0.0106f,
                                     -0.5896f, -0.8684f, -0.7543f, -0.4884f, -0.4079f, -0.3299f, -0.2556f,
                                     -0.1887f, -0.1312f, -0.0837f, -0.0467f, -0.0203f, -0.0044f, 0.0009f};
struct En23Landing {
  float rows[80][3];
};
constexpr En23Landing en23_landing_type1() {
  En23Landing t{};
  // Only x of the first 21 rows is filled; the value initialisation above leaves y, z and rows 21
  // to 79 at zero.
  for (int i = 0; i < 21; ++i) t.rows[i][0] = kEn23LandingX[i];
  return t;
}
constexpr En23Landing kEn23LandingType0{};
constexpr En23Landing kEn23LandingType1 = en23_landing_type1();

std::int32_t by_type(const ORVEK_ENEMY_WORK* w, std::int32_t type0, std::int32_t type1) {
  return w->type == 1 ? type1 : type0;
}

// This tick's damage and the family's own hit side (0x8 from behind).
std::int32_t en23_take_damage(ORVEK_ENEMY_WORK* w, ORVEK_EN23_EXP* e) {
  orvek_enemy_calc_damage(w, kEn23Weapons, 21, kEn23Objects, 37);
  // Both side bits are cleared first, so exactly one of 0x4 and 0x8 is set afterwards and a side
  // left from an earlier hit cannot linger.
  w->dmflg &= ~0xCu;
  w->dmflg |= gkEne03_CheckHitSide(w, e->matrix) == 1 ? 0x8u : 0x4u;
  return family_work::dmg(*w);
}

// A weapon-16 hit without flg2 0x4 counts only on a combination count of 1.
bool en23_ignored_hit(const ORVEK_ENEMY_WORK* w) {
  return w->wpnr_no == 16 && !(w->flg2 & 0x4) && w->dm_acc != 1;
}
// A weapon-17 hit without flg2 0x4 costs hit points and nothing more.
bool en23_silent_hit(const ORVEK_ENEMY_WORK* w) { return w->wpnr_no == 17 && !(w->flg2 & 0x4); }

// Whether model object 0 hangs upside down; false after the report.
bool en23_upside_down(ORVEK_ENEMY_WORK* w, bool& down) {
  float m[16];
  if (!object_matrix(w, 0, m)) return false;
  // Element 5 is the y part of the matrix's row 1, the object's up direction, so a negative value
  // means it points down. The return value only says whether the matrix could be read.
  down = m[5] < 0.0f;
  return true;
}

// The back bursts only on type 0, and gkEne23_DG04 turns the work into type 1, so it bursts once.
// back_hp must be below zero, not merely zero. Weapons 8, 9 and 12 also need dm_acc of at least 6:
// weapon 8 with a count of 5 does not burst it, weapon 10 does at any count.
bool en23_bursts(const ORVEK_ENEMY_WORK* w, const ORVEK_EN23_EXP* e) {
  const std::int32_t k = w->wpnr_no;
  if (w->type != 0 || e->back_hp >= 0 || k < 5 || k > 20) return false;
  if (k == 7 || k == 17 || k == 18 || k == 19) return false;
  return !(k == 8 || k == 9 || k == 12) || w->dm_acc >= 6;
}

// The last ticks of a fall: when ct0 runs out, the return to move at the
// full body radius.
void en23_settle(ORVEK_ENEMY_WORK* w) {
  if (!count_down(w)) return;
  return_to_move(w);
  w->wall_r = 14.0f;
}

// The hit fall out of a climb (damage mode2 7).
void en23_hit_fall(ORVEK_ENEMY_WORK* w, ORVEK_EN23_EXP* e) {
  switch (w->mode3) {
    case 0:
      // StartFall raises mode3 to 1 only when it succeeds, and the first fall tick then runs in
      // the same call. After a failure mode3 is still 0 and the start is tried again on the next
      // tick.
      if (gkEne23_StartFall(w, by_type(w, 54, 55), 0, 3, 0)) {
        w->wall_r = 14.0f;
        gkEne23_Fall(w, 0, 0, 1);
      }
      break;
    case 1: gkEne23_Fall(w, 0, 0, 1); break;
    case 2: en23_settle(w); break;
    default: break;
  }
  e->slide = 0.0f;
}

// A death fall (mode2 1 from the ceiling, 3 out of a climb) to its still end.
void en23_death_fall(ORVEK_ENEMY_WORK* w, ORVEK_EN23_EXP* e) {
  const bool ceiling = w->mode2 == 1;
  // mode3 runs from the start (0) through the fall (1), the landing motion (2) and the closing
  // motion (3) to rest (4). gkEne23_Fall makes the step from 1 to 2 itself when the body reaches a
  // surface.
  switch (w->mode3) {
    case 0:
      if (!(ceiling ? gkEne23_StartFall(w, by_type(w, 40, 45), 1, 1, 1)
                    : gkEne23_StartFall(w, by_type(w, 54, 55), 0, 2, 0)))
        return;
      w->wall_r = 14.0f;
      // The landing motion begins at frame 1, since frames are kept in 1/65536 steps. The final 0
      // leaves bit 0 of flg2 alone, where the falls that are survived clear it.
      gkEne23_Fall(w, 0, 0x10000, 0);
      break;
    case 1: gkEne23_Fall(w, 0, 0x10000, 0); break;
    case 2: {
      if (!count_down(w)) break;
      w->mtn_no = ceiling ? by_type(w, 47, 49) : by_type(w, 48, 50);
      w->frm_no = 0;
      // Out of a climb the closing motion starts without blending and at one frame per tick. From
      // the ceiling the blend and the speed already running are kept.
      if (!ceiling) {
        w->hokan_count = 0;
        w->mtn_add = 0x10000;
      }
      const std::int32_t n = gkEne23_FrameCount(w, w->mtn_no);
      if (n == 0) return;
      w->ct0 = n - (ceiling ? 2 : 1);
      w->mode3 = 3;
      break;
    }
    case 3: {
      if (!count_down(w)) break;
      const std::int32_t n = gkEne23_FrameCount(w, w->mtn_no);
      if (n == 0) return;
      w->mode3 = 4;
      w->flg &= ~0x48u;
      w->hokan_count = 0;
      // Holds the body on its last frame: with n = 40 that is frame 39, and the zero mtn_add below
      // stops the motion from moving on. The pool is made once, because mode3 4 does nothing more.
      w->frm_no = (n - 1) * 65536;
      w->flg2 |= 1;
      w->mtn_add = 0;
      gkEne23_BloodPool(w);
      break;
    }
    default: return;
  }
  e->slide = 0.0f;
}

}  // namespace
}  // namespace en23

// Takes one hit outside the damage state and decides what follows. The damage goes to hp, back_hp
// or both, then the work is left alone, sent to death (mode0 4) or sent to a reaction (mode0 3)
// whose mode2 gkEne23_Damage dispatches.
void gkEne23_DamageCheck(ORVEK_ENEMY_WORK* w) {
  using namespace en23;
  if (!w || !w->exp0) return;
  ORVEK_EN23_EXP* e = ext(w);
  // Cleared before anything can return, so a hit is never taken twice.
  w->flg &= ~kHit;
  const std::int32_t d = en23_take_damage(w, e);
  if (en23_ignored_hit(w)) return;
  if (d != 0) {
    // Type 1 has no back left, so all damage goes to hp. On type 0 a hit from behind costs only
    // back_hp. One from the front costs hp and, on the floor while hold_word lacks 0x8, back_hp as
    // well: 25 points then come off both.
    if (w->type == 1) {
      w->hp = orvek::wrap_sub(w->hp, d);
    } else if (w->dmflg & 0x8) {
      e->back_hp = orvek::wrap_sub(e->back_hp, d);
    } else {
      Player p{};
      if (!read_player(w, p)) return;
      if (e->face == 0 && !(p.hold_word & 0x8)) e->back_hp = orvek::wrap_sub(e->back_hp, d);
      w->hp = orvek::wrap_sub(w->hp, d);
    }
  }
  if (en23_silent_hit(w)) return;
  gkEne23_HitMark(w);
  const bool climbing = (w->flg & kClimbing) != 0;
  float u = 0;
  // Only damage above 50 on the floor can break a piece off, with a chance of 0.3. The random
  // number is drawn only when the other conditions hold.
  if (e->face == 0 && !climbing && d > 50) {
    if (!draw(w, u)) return;
    if (u < 0.3f) gkEne23_DropPiece(w);
  }
  // Death needs hp below zero; a creature left with exactly 0 goes on living.
  if (w->hp < 0) {
    w->mode0 = 4, w->mode1 = 0, w->mode3 = 0;
    // The death state follows the face: 0 dies where it stands, 1 falls from the ceiling. A climb
    // overrides this below, with 1 if the body hangs upside down and 3 if not.
    if (e->face <= 1) w->mode2 = e->face;
    if (climbing) {
      bool down = false;
      if (!en23_upside_down(w, down)) return;
      w->mode2 = down ? 1 : 3;
    }
    w->flg = (w->flg | kDead) & ~0x20u;
    return;
  }
  // A climbing creature shrugs off damage below 40, and also about half of the heavier hits, so it
  // is not knocked down each time. The damage is already booked by then.
  if (climbing) {
    if (d < 40) return;
    if (!draw(w, u)) return;
    if (u > 0.5f) return;
  }
  // The burst is tested first, so even a weak hit can set it off. Otherwise damage up to 20 gives
  // no reaction, 21 to 40 the light flinch (1) and more the heavy one (3).
  std::uint8_t state = 0;
  if (en23_bursts(w, e))
    state = 4;
  else if (d <= 20)
    return;
  else
    state = d <= 40 ? 1 : 3;
  // On the ceiling half of the reactions become a fall, a burst included. back_hp stays below zero
  // in that case, so a later suitable hit can still burst the back.
  if (e->face == 1) {
    if (!draw(w, u)) return;
    if (u > 0.5f) state = 6;
  }
  if (climbing) {
    bool down = false;
    if (!en23_upside_down(w, down)) return;
    state = down ? 6 : 7;
  }
  w->mode2 = state;
  // The reaction routines do their setup at mode3 0, so it has to be reset along with the new
  // state.
  w->mode0 = 3, w->mode1 = 0, w->mode3 = 0;
}

void gkEne23_Damage(ORVEK_ENEMY_WORK* w) {
  using namespace en23;
  if (!w || !w->exp0) return;
  ORVEK_EN23_EXP* e = ext(w);
  // A hit during a reaction still costs points and leaves marks, but does not restart or replace
  // the reaction.
  if (w->flg & kHit) {
    w->flg &= ~kHit;
    const std::int32_t d = en23_take_damage(w, e);
    if (!en23_ignored_hit(w)) {
      if (d != 0) {
        // Unlike in gkEne23_DamageCheck, a hit from behind costs type 0 both pools here: 30 points
        // come off back_hp and off hp.
        if (w->type == 0 && (w->dmflg & 0x8)) e->back_hp = orvek::wrap_sub(e->back_hp, d);
        w->hp = orvek::wrap_sub(w->hp, d);
      }
      if (!en23_silent_hit(w)) gkEne23_HitMark(w);
    }
  }
  switch (w->mode2) {
    case 1: gkEne23_DG01(w, 0); break;
    case 3: gkEne23_DG01(w, 1); break;
    case 4: gkEne23_DG04(w); break;
    case 6: gkEne23_DG06(w); break;
    case 7: en23_hit_fall(w, e); break;
    // These states have no routine; they are listed so that only a mode2 outside 0 to 7 is
    // reported.
    case 0:
    case 2:
    case 5: break;
    default: report(w, "gkEne23_DamageMode2[mode2]"); break;
  }
}

void gkEne23_DG01(ORVEK_ENEMY_WORK* w, std::int32_t k) {
  using namespace en23;
  ORVEK_EN23_EXP* e = ext(w);
  if (w->mode3 == 0) {
    const std::int32_t side = gkEne03_CheckHitSide(w, e->matrix);
    // The motions lie in pairs, one for each side of the hit, so the side is added to the base.
    // Type 0 flinching lightly on the ceiling, hit on side 1, plays 18 + 1 = 19. The heavy flinch
    // does not look at the face.
    const std::int32_t base = k == 1 ? by_type(w, 16, 31) : (e->face == 0 ? by_type(w, 14, 29) : by_type(w, 18, 33));
    w->flg |= kRootTravel;
    restart_motion(w, base + side);
    const std::int32_t n = gkEne23_FrameCount(w, w->mtn_no);
    // Without a frame count mode3 stays 0, and the setup is repeated on the next tick.
    if (n == 0) return;
    w->mode3 = 1;
    w->ct0 = n - 1;
  }
  if (w->mode3 == 1 && count_down(w)) return_to_move(w);
  e->slide = 0.0f;
}

void gkEne23_DG04(ORVEK_ENEMY_WORK* w) {
  using namespace en23;
  ORVEK_EN23_EXP* e = ext(w);
  if (w->mode3 == 0) {
    w->flg |= kRootTravel;
    restart_motion(w, 17);
    const std::int32_t n = gkEne23_FrameCount(w, 17);
    if (n == 0) return;
    w->mode3 = 1;
    w->ct0 = n - 1;
    w->ct1 = 0;
    gkEne03_HideParts(w, 8, 1);
    gkEne_EraseArrow(w, 8);
    // From here on by_type picks the second set of motions and en23_bursts is always false. The
    // capsule table changes in the same step, so the hit shapes match the body without its back.
    w->type = 1;
    family_work::capsule_tbl(*w) = part_table(1);
    float m[16];
    if (!object_matrix(w, 8, m)) return;
    NJS_VECTOR p{};
    orvek::njCalcPoint(m, NJS_VECTOR{0, 6, 8}, p);
    gkEne_SetBloodEffect4(&p, &p, 1, 9, 2);
    gkEne_SetBloodEffect4(&p, &p, 1, 9, 1);
    for (int i = 0; i < 3; ++i) gkEne_SetBloodEffect(w, 0, 8, nullptr);
    for (int i = 0; i < 6; ++i) {
      NJS_VECTOR at{};
      // The effect gets its place through dpx, dpy and dpz, so these are overwritten for each of
      // the six points.
      if (!gkEne23_RandomPartPoint(w, &at)) return;
      w->dpx = at.x, w->dpy = at.y, w->dpz = at.z;
      gkEne_SetMinceEffect2(w, 258, 0.5f, 1);
      gkEne_SetMinceEffect2(w, 259, 0.5f, 1);
    }
    gkEne23_ReleaseBrood(w);
    const auto room_flag = module_slot<En23RoomFlag>(8);
    if (!room_flag) {
      report(w, "sys->rm_flg (en23)");
      return;
    }
    room_flag(0x1, 0);
    gkEne21_PlaySE(w, 0x12314);
  }
  if (w->mode3 == 1) {
    // Blood sprays on every fourth tick: ct1 starts at 0, is set to 3 after a spray and has to
    // count back to 0 first. The first spray falls on the tick of the burst.
    if (w->ct1 > 0) {
      --w->ct1;
    } else {
      NJS_VECTOR q{};
      if (gkEne23_RandomPartPoint(w, &q)) gkEne_SetBloodEffect4(&q, &q, 1, 9, 2);
      float m[16];
      float u[3] = {};
      if (draw(w, u[0]) && draw(w, u[1]) && draw(w, u[2]) && object_matrix(w, 8, m)) {
        // The point lies in object 8's own space, with x from -6 to 6, y from 0 to 12 and z from 0
        // to 16, and is then carried into the world.
        orvek::njCalcPoint(m, NJS_VECTOR{12.0f * u[0] - 6.0f, 12.0f * u[1], 16.0f * u[2]}, q);
        gkEne_SetBloodEffect4(&q, &q, 1, 9, 2);
      }
      w->ct1 = 3;
    }
    if (count_down(w)) return_to_move(w);
  }
  e->slide = 0.0f;
}

void gkEne23_DG06(ORVEK_ENEMY_WORK* w) {
  using namespace en23;
  ORVEK_EN23_EXP* e = ext(w);
  switch (w->mode3) {
    case 0:
      if (!gkEne23_StartFall(w, by_type(w, 40, 45), 1, 1, 1)) return;
      // The body radius is cut down for the flipping fall; en23_settle brings it back to 14 when
      // the landing is over.
      w->wall_r = 1.0f;
      gkEne23_Fall(w, 1, 0, 1);
      break;
    case 1: gkEne23_Fall(w, 1, 0, 1); break;
    case 2: {
      if (!count_down(w)) break;
      w->frm_no = 0;
      w->mtn_no = by_type(w, 51, 52);
      const std::int32_t n = gkEne23_FrameCount(w, w->mtn_no);
      if (n == 0) return;
      w->mode3 = 3;
      w->ct0 = n - 2;
      // Type 1's motion 52 needs the heading turned by half a circle (0x8000 of 65536). The root
      // angles are then taken anew from its frame 0.
      if (w->type == 1) {
        orvek::matrix_rotate_y(e->matrix, 0x8000);
        std::int32_t a[3];
        if (!root_angles(w, w->mtn_no, 0, a)) return;
        gkEne03_SetRootAngle(w, a[0], a[1], a[2]);
      }
      break;
    }
    case 3: {
      const En23Landing& table = w->type == 1 ? kEn23LandingType1 : kEn23LandingType0;
      gkEne03_AddNullTrans(w, e->matrix, table.rows, w->type == 1 ? 21 : 80);
      en23_settle(w);
      break;
    }
    default: break;
  }
  e->slide = 0.0f;
}

// Moves the work from a surface or a climb into free fall without a visible jump: the pose's root
// place and turn go into the position and e->matrix before the motion changes. Returns 1 with
// mode3 advanced, or 0 with mode3 unchanged.
std::int32_t gkEne23_StartFall(ORVEK_ENEMY_WORK* w, std::int32_t motion, std::int32_t flip, std::int32_t kind,
                               std::int32_t keep) {
  using namespace en23;
  if (!w || !w->exp0) return 0;
  ORVEK_EN23_EXP* e = ext(w);
  const bool climbing = (w->flg & kClimbing) != 0;
  NJS_VECTOR root{};
  // Must come before the matrix is turned, as the root's place is worked out with the matrix the
  // current pose was drawn in.
  if (!gkEne03_GetPartsPos(w, e->matrix, kRootList, &root)) return 0;
  w->px = root.x, w->py = root.y, w->pz = root.z;
  std::int32_t a[3];
  if (w->frm_no < 0) {
    report(w, "mnwP[mtn].md2P->p[1] (en23)");
    return 0;
  }
  if (!root_angles(w, w->mtn_no, w->frm_no / 65536, a)) return 0;
  // A mirrored motion swings the other way, so its y and z angles change sign while x stays.
  const bool mirrored = (family_work::mtn_flg(*w) & 0x2) != 0;
  orvek::matrix_rotate_zxy(e->matrix, a[0], mirrored ? -a[1] : a[1], mirrored ? -a[2] : a[2]);
  // The normal is read before the flip, so the push leads away from the surface the body was on.
  // For a normal of (0.6, 0.8, 0), kind 2 gives (1.8, 2.4, 0) and kind 3 gives (1.8, 0, 0); kind 1
  // outside a climb drops straight down.
  const float nx = e->matrix[4], ny = e->matrix[5], nz = e->matrix[6];
  if (kind == 2)
    e->jump_vel[0] = 3 * nx, e->jump_vel[1] = 3 * ny, e->jump_vel[2] = 3 * nz;
  else if ((kind == 1 && climbing) || kind == 3)
    e->jump_vel[0] = 3 * nx, e->jump_vel[1] = 0, e->jump_vel[2] = 3 * nz;
  else
    e->jump_vel[0] = e->jump_vel[1] = e->jump_vel[2] = 0;
  if (flip) orvek::matrix_rotate_x(e->matrix, 0x8000);
  w->frm_no = 0;
  // The fall holds the new motion on its first frame; gkEne23_Fall sets the speed again on
  // landing.
  w->mtn_add = 0;
  family_work::mtn_flg(*w) = (family_work::mtn_flg(*w) & ~0x102u) | 0x100u;
  w->mtn_no = motion;
  w->hokan_count = 30;
  w->hokan_rate = 45875;
  if (!root_angles(w, motion, 0, a)) return 0;
  gkEne03_SetRootAngle(w, a[0], a[1], a[2]);
  NJS_VECTOR o{};
  if (!gkEne23_GetRootOffset(w, motion, 0, &o)) return 0;
  NJS_VECTOR turned{};
  orvek::transform_vector(e->matrix, o, turned);
  // The new motion has its own root offset. Taking it off, turned by the final matrix, keeps the
  // root where it was read above.
  w->px -= turned.x, w->py -= turned.y, w->pz -= turned.z;
  // gkEne23_Fall takes this bit as the landing, so one left from the old surface would end the
  // fall at once.
  w->flg &= ~kOnSurface;
  if (keep && climbing) e->wall = e->climb_wall;
  w->flg = (w->flg & ~(kRootOffsetY | kRootOffset | kClimbing | kRootAngles | kKeepRootHeight)) | 0x10u | 0x20u |
           kRootTravel;
  e->radius_target = 14.0f;
  ++w->mode3;
  // The number of ticks over which gkEne23_Fall turns the body upright.
  w->ct0 = 8;
  return 1;
}

void gkEne23_Fall(ORVEK_ENEMY_WORK* w, std::int32_t flip, std::int32_t landing_frame, std::int32_t clear) {
  using namespace en23;
  if (!w || !w->exp0) return;
  ORVEK_EN23_EXP* e = ext(w);
  if (w->ct0 > 0) {
    // The body turns upright over the ticks left.
    const NJS_VECTOR n{e->matrix[4], e->matrix[5], e->matrix[6]};
    NJS_VECTOR axis{};
    const float s = orvek::vector_cross(n, NJS_VECTOR{0, 1, 0}, axis);
    float r[16];
    orvek::matrix_unit(r);
    if (s > 0.0f) {
      orvek::vector_normalize(axis);
      // The factor turns radians into units of 65536 a circle, and the min keeps rounding from
      // pushing asin out of its range. asin reaches only a quarter turn, so a normal pointing down
      // needs the supplement when flip is set: s = 0.5 gives 5461, or 32768 - 5461 = 27307.
      std::int32_t a = static_cast<std::int32_t>(std::asin(std::min(s, 1.0f)) * 10430.381f);
      if (flip && n.y < 0.0f) a = 0x8000 - a;
      // The angle still left is divided by the ticks still left, which spreads the turn evenly:
      // 16384 over 8 ticks is 2048 now, then 14336 over 7 is 2048 again.
      orvek::matrix_rotate_axis(r, axis, a / w->ct0);
    } else {
      orvek::matrix_rotate_x(r, 0x8000 / w->ct0);
    }
    orvek::matrix_multiply(r, e->matrix);
    orvek::matrix_copy(e->matrix, r);
    --w->ct0;
  }
  // On landing the work belongs to the floor again, the matrix is set for that face and the motion
  // runs. ct0 changes its meaning here, from ticks of turning to ticks of the landing motion.
  if (w->flg & kOnSurface) {
    e->face = 0;
    gkEne03_SetWallMatrix(e->matrix, e->face);
    family_work::mtn_flg(*w) &= ~0x100u;
    w->mtn_add = 0x10000;
    w->frm_no = landing_frame;
    const std::int32_t n = gkEne23_FrameCount(w, w->mtn_no);
    if (n == 0) return;
    w->ct0 = n - 2;
    if (clear) w->flg2 &= ~1u;
    ++w->mode3;
    return;
  }
  // The position moves before gravity acts, so a fall from rest covers 0, 0.6, 1.2 and 1.8 in its
  // first four ticks, 3.6 in all.
  w->px += e->jump_vel[0], w->py += e->jump_vel[1], w->pz += e->jump_vel[2];
  e->jump_vel[1] -= 0.6f;
}

void gkEne23_Dead(ORVEK_ENEMY_WORK* w) {
  using namespace en23;
  if (!w || !w->exp0) return;
  ORVEK_EN23_EXP* e = ext(w);
  switch (w->mode2) {
    case 0:
      if (w->mode3 == 0) {
        w->flg |= kRootTravel;
        restart_motion(w, by_type(w, 48, 50));
        if (!gkEne23_SetCount(w, 1, &w->ct0)) return;
        w->mode3 = 1;
      }
      // When the death motion is over the pose is frozen and the pool made; mode3 2 has no branch,
      // so this happens once.
      if (w->mode3 == 1 && count_down(w)) {
        w->flg &= ~0x8u;
        w->mode3 = 2;
        w->flg2 |= 1;
        w->mtn_add = 0;
        gkEne23_BloodPool(w);
      }
      e->slide = 0.0f;
      break;
    case 1:
    case 3: en23_death_fall(w, e); break;
    case 2: break;
    default: report(w, "gkEne23_DeadMode2[mode2]"); break;
  }
}

void gkEne23_BloodPool(ORVEK_ENEMY_WORK* w) {
  using namespace en23;
  if (!w || !w->exp0) return;
  // The heading is stored even when the pool service turns out to be absent.
  w->ay = heading(*ext(w));
  const auto pool = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_BloodPool);
  if (!pool) {
    report(w, "gkEne_BloodPool (en23)");
    return;
  }
  const NJS_VECTOR at{w->px, w->py, w->pz};
  pool(w, &at, w->ay, &kEn23Pool);
}

std::int32_t gkEne23_HitPoint(ORVEK_ENEMY_WORK* w, std::int32_t row, orvek::NJS_VECTOR* out) {
  using namespace en23;
  if (!out || row < 0 || row > 36) return 0;
  const En23MarkBox& b = kEn23MarkBoxes[row];
  float p[3];
  for (int axis = 0; axis < 3; ++axis) {
    float u = 0;
    if (!draw(w, u)) return 0;
    // Spreads the draw evenly around the centre: the tail box's z, centre -8 and extent 6, runs
    // from -11 to -5. The result is in the model object's own space, not the world's.
    p[axis] = b.centre[axis] + b.extent[axis] * u - b.extent[axis] / 2;
  }
  *out = NJS_VECTOR{p[0], p[1], p[2]};
  return 1;
}

std::int32_t gkEne23_RandomPartPoint(ORVEK_ENEMY_WORK* w, orvek::NJS_VECTOR* out) {
  using namespace en23;
  float u[3] = {};
  if (!out || !draw(w, u[0]) || !draw(w, u[1]) || !draw(w, u[2])) return 0;
  float m[16];
  if (!object_matrix(w, 8, m)) return 0;
  // x runs from -4 to 4, y from 4 to 12 and z from 2 to 14 in the back's space; unlike
  // gkEne23_HitPoint this returns a world point.
  orvek::njCalcPoint(m, NJS_VECTOR{8.0f * u[0] - 4.0f, 8.0f * u[1] + 4.0f, 12.0f * u[2] + 2.0f}, *out);
  return 1;
}

void gkEne23_HitMark(ORVEK_ENEMY_WORK* w) {
  using namespace en23;
  if (!w) return;
  // The cast makes a negative number huge, so one comparison guards both ends of the table.
  if (static_cast<std::uint32_t>(w->djnt_no) > 36u) {
    report(w, "gkEne23_HitMark: BloodTbl[djnt_no] ausserhalb");
    return;
  }
  if (static_cast<std::uint32_t>(w->wpnr_no) > 20u) {
    report(w, "gkEne23_HitMark: DmgReact[wpnr_no] ausserhalb");
    return;
  }
  const En23Reaction& r = kEn23Reactions[w->wpnr_no];
  // 0x40 wins when both quality bits are set.
  const std::int32_t v = (w->dmflg & 0x40) ? 2 : ((w->dmflg & 0x20) ? 1 : 0);
  const En23MarkBox& b = kEn23MarkBoxes[w->djnt_no];
  NJS_VECTOR p{};
  if (r.burst[v] >= 0) {
    if (!gkEne23_HitPoint(w, w->djnt_no, &p)) return;
    gkEne_SetBloodEffectBurst(ORVEK_ENEMY_REF{w, 0, 0}, r.burst[v], w->djnt_no, &p, 0);
    if (r.blood[v]) gkEne_SetBloodEffect(w, 0, w->djnt_no, &p);
  }
  if ((r.bits & 0x1) && b.flag == 0) {
    for (int i = 0; i < 4; ++i) {
      if (!gkEne23_HitPoint(w, w->djnt_no, &p)) return;
      float u = 0, life = 0;
      if (!draw(w, u) || !draw(w, life)) return;
      // Each of the four flames gets its own place, a size from 0.5 to 1 and a life of 20 to 60
      // ticks; draws of 0.5 give 0.75 and 40.
      gkEne_SetFireEffect(w, w->djnt_no, &p, 0.5f + 0.5f * u, 20 + static_cast<std::int32_t>(40.0f * life));
    }
  }
  if ((r.bits & 0x2) && b.flag == 0) {
    if (!gkEne23_HitPoint(w, w->djnt_no, &p)) return;
    gkEne_SetAcidEffect(w, w->djnt_no, &p, 2.0f);
  }
  // Darkening colours the whole model, so the object's flag does not hold it back.
  if (r.bits & 0x4) {
    if (const auto colour = module_slot<En23MatColor>(7))
      colour(w, 0xFF201010u);
    else
      report(w, "npSetAllMatColor (en23)");
  }
}

void gkEne23_DropPiece(ORVEK_ENEMY_WORK* w) {
  using namespace en23;
  if (!w || !w->exp0) return;
  ORVEK_EN23_EXP* e = ext(w);
  float u = 0;
  if (!draw(w, u)) return;
  // Draws below 0.5 choose piece 0 and the rest piece 1; the min keeps a draw of exactly 1 inside
  // the arrays.
  const int k = std::min(static_cast<int>(2.0f * u), 1);
  // If the chosen piece is already gone nothing drops; the other one is not tried instead.
  if (e->dropped[k]) return;
  e->dropped[k] = 1;
  const std::int32_t c = e->piece_obj[k];
  // A piece covers three consecutive model objects starting at piece_obj, and the first gets one
  // flag bit more than the other two.
  if (!gkEne03_OrPartsFlag(w, c, 0x3) || !gkEne03_OrPartsFlag(w, c + 1, 0x2) || !gkEne03_OrPartsFlag(w, c + 2, 0x2))
    return;
  // The piece is a work of its own; resetting its modes hands the drop to its own routine. A
  // missing piece is allowed, and the blood and scraps still appear.
  if (ORVEK_ENEMY_WORK* piece = e->pieces[k]) {
    piece->mode0 = 1;
    piece->mode2 = 0;
    piece->mode3 = 0;
  }
  w->mdflg |= 0x20;
  gkEne_SetBloodEffect(w, 0, c, nullptr);
  gkEne_SetMinceEffect(w, 2, 3);
  gkEne_SetMinceEffect(w, 3, 2);
}
