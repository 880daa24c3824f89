// Family 19's contact with the player and with the player's weapons: the
// attack routines of its actions, the reach test against the player's body,
// the catch and the held, thrown and put-down player, the damage check with
// its damage levels, the hit effects, the sounds and effects the motions
// name, and the ground dust of type 1.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "enemies/en19_support.h"
#include "enemies/zonzon_hits.h"

namespace en19 {

// Parts 1 and 2 carry the same two number groups in opposite order. Callers pick a part by index:
// the special attack asks for part 1, and a type 1 throw that meets a wall asks for part 2.
const ORVEK_EN19_RAP kRapA = {{{1, 0, 0, 0, 0, 0, 0, 0},
                               {2, 16384, 728, 2.0f, 0.98f, 1456, 4.0f, 0.99f},
                               {2, 0, 1456, 4.0f, 0.99f, 728, 2.0f, 0.98f}}};
const ORVEK_EN19_RAP kRapB = {{{1, 0, 0, 0, 0, 0, 0, 0},
                               {2, 16384, 8192, 1.0f, 0.9f, 8192, 2.0f, 0.94f},
                               {2, 0, 8192, 2.0f, 0.94f, 8192, 1.0f, 0.9f}}};

namespace {

// Indexed by the damage mode of gkEne19_DamagePlayer, which checks the range 0 to 3 first. Mode 0
// costs 30, modes 1 and 2 cost 40, and mode 3 costs 50.
constexpr std::int32_t kPlyDmg[4] = {30, 40, 40, 50};

// Fills in what the rows share. An end of 255 stands for the motion's last frame, resolved when
// the row starts, and a next of -1 means that no row follows on its own.
constexpr ORVEK_EN19_PLAYER_ROW row(std::int16_t motion, std::uint8_t interp, std::uint8_t routine) {
  return {motion, 0, 0, interp, 255, -1, 0x20, routine};
}
// The row numbers are fixed by the arithmetic in gkEne_PlyActionMain, such as 1 + b or 14 - b, so
// reordering the table changes which motion is picked. Neighbouring rows form pairs for the two
// ways the player can be facing. The last value indexes kPlayerRoutines, and 255 leaves the row
// without a routine.
constexpr ORVEK_EN19_PLAYER_ROW kPlayerRows[17] = {
    row(35, 16, 0), row(30, 8, 1), row(31, 8, 2), row(32, 8, 3), row(33, 8, 4), row(34, 8, 5),
    row(35, 8, 5),  row(36, 8, 255), row(37, 8, 255), row(38, 8, 6), row(39, 8, 6), row(40, 8, 7),
    row(41, 8, 7),  row(42, 8, 8), row(43, 8, 8), row(44, 16, 0), row(45, 16, 0)};

struct Fall {
  float velocity[3], acceleration[3];
  float decay, reserved;
  std::int32_t rotate;
};
// Indexed by the enemy's type, 0 to 2. For type 1 the vertical acceleration opposes the starting
// velocity: 1.0453334 / 0.0653333 is 16, so after about 16 steps the y speed reaches zero and then
// turns positive. The other two types keep gaining speed downwards.
constexpr Fall kPlyFal[3] = {{{0, -1.0453334f, 0}, {0, -0.0653333f, 0}, 0.98f, 50.0f, 0},
                             {{0, -1.0453334f, 0}, {0.3f, 0.0653333f, 0}, 0.75f, 50.0f, 1},
                             {{0, -1.0453334f, 0}, {0, -0.0653333f, 0}, 0.98f, 25.0f, 0}};

// One row per weapon number, 0 to 20. The literal 21 in the damage calculation and the range
// checks against 20 have to change together with this table.
constexpr ORVEK_COMBAT_WEAPON_ROW kDmgDat[21] = {
    {0, {0, 0, 0}, 0, 0},         {0, {0, 0, 0}, 0, 0},          {90, {10, 0, 0}, 999, 100},
    {100, {12, 10, 6}, 210, 200}, {100, {12, 10, 6}, 210, 200},  {190, {8, 6, 4}, 300, 0},
    {500, {10, 10, 10}, 600, 0},  {520, {10, 10, 10}, 600, 0},   {560, {6, 3, 1}, 600, 0},
    {520, {10, 10, 10}, 600, 0},  {300, {8, 6, 2}, 400, 200},    {56, {10, 8, 4}, 80, 0},
    {560, {6, 3, 1}, 600, 0},     {10, {10, 10, 10}, 60, 0},     {60, {10, 10, 0}, 120, 0},
    {20, {10, 10, 0}, 120, 0},    {20, {10, 10, 0}, 120, 0},     {20, {10, 10, 0}, 120, 0},
    {0, {0, 0, 0}, 0, 0},         {40, {10, 10, 10}, 60, 0},     {0, {0, 0, 0}, 0, 0}};
constexpr ORVEK_COMBAT_OBJECT_ROW kObjects[26] = {};

// The arrays are indexed by the hit kind 0 to 2 that gkEne19_DmgCheck derives from the combat
// flags. Their values are rows of kEffTbl, with -1 for no effect. The mask is tested against the
// player's weapon while the enemy is in posture 1.
struct HitEffects {
  std::int8_t effect[3], critical[3];
  std::uint32_t mask;
};
// Indexed by weapon number. For weapon 3 and flag 0x40 the kind is 2, which gives effect 0, and a
// critical hit adds effect 9.
constexpr HitEffects kHitEffects[21] = {
    {{-1, -1, -1}, {-1, -1, -1}, 0},  {{-1, -1, -1}, {-1, -1, -1}, 0}, {{0, -1, -1}, {10, -1, -1}, 14},
    {{0, 0, 0}, {11, 10, 9}, 8},      {{0, 0, 0}, {11, 10, 9}, 8},     {{0, 0, 0}, {11, 10, 9}, 8},
    {{2, 2, 1}, {-1, -1, -1}, 8},     {{0, 0, 0}, {11, 10, 9}, 8},     {{0, 0, 0}, {11, 10, 9}, 8},
    {{0, 0, 0}, {11, 10, 9}, 8},      {{6, 6, 6}, {11, 10, 9}, 14},    {{1, 0, 0}, {-1, -1, -1}, 8},
    {{0, 0, 0}, {11, 10, 9}, 8},      {{8, 8, 8}, {-1, -1, -1}, 14},   {{1, 1, -1}, {-1, -1, -1}, 14},
    {{5, 5, 5}, {-1, -1, -1}, 14},    {{3, 3, 3}, {-1, -1, -1}, 14},   {{1, 1, -1}, {-1, -1, -1}, 14},
    {{11, 11, 11}, {-1, -1, -1}, 14}, {{7, 7, 1}, {-1, -1, -1}, 14},   {{11, 11, 11}, {-1, -1, -1}, 14}};

// The meaning of p1 to p3 depends on kind. Kind 1 reads them as value, count and effect id, kind 2
// takes p1 as a 16.16 scale and p3 as the id, kinds 3 and 4 use p1 as the count and p2 as the
// type, and kind 0 hands the three on to the particle service.
struct EffRow {
  std::int32_t kind;
  std::uint32_t p1, p2, p3;
};
// Row 3 makes five effects of id 306. Row 5 makes one of id 298 at scale 131072 / 65536 = 2.
constexpr EffRow kEffTbl[12] = {
    {0, 0xFF800000u, 0x401000u, 14}, {0, 0xFF800000u, 0x401000u, 15}, {0, 0xFF800000u, 0x401000u, 16},
    {1, 1, 5, 306},                  {1, 0, 1, 305},                  {2, 131072, 32, 298},
    {3, 1, 0, 0},                    {3, 1, 1, 0},                    {3, 1, 2, 0},
    {4, 1, 0x80000000u, 0},          {4, 1, 0x80000001u, 0},          {4, 1, 0x80000002u, 0}};

// x and y are the centre of the scatter, sx and sy its full widths. With y 1 and sy 5, a random
// fraction of 0 gives 1 - 2.5 = -1.5, and a fraction of 0.5 gives the centre.
struct Offset {
  float x, y, sx, sy;
};
// Indexed by the hit part, 0 to 25. A row of zeros puts the effect on the centre without scatter.
constexpr Offset kOffTbl[26] = {
    {0, 0, 0, 0},       {0, 1.0f, 5.0f, 5.0f}, {0, 0, 5.0f, 5.0f},    {0, 0, 5.0f, 5.0f},    {0, 0, 6.0f, 3.0f},
    {0, 0, 2.0f, 2.0f}, {0, 0, 4.0f, 4.0f},    {1.5f, 0, 3.0f, 3.0f}, {1.5f, 0, 3.0f, 3.0f}, {1.0f, 0, 2.0f, 2.0f},
    {0, 0, 0, 0},       {0, 0, 0, 0},          {0, 0, 0, 0},          {0, 0, 0, 0},          {0, 0, 4.0f, 4.0f},
    {-1.5f, 0, 3.0f, 3.0f}, {-1.5f, 0, 3.0f, 3.0f}, {-1.0f, 0, 2.0f, 2.0f}, {0, -2.0f, 2.0f, 6.0f},
    {0, -2.0f, 2.0f, 6.0f}, {0, 0, 1.0f, 2.0f}, {0, 0, 1.0f, 2.0f},   {0, -2.0f, 2.0f, 6.0f}, {0, -2.0f, 2.0f, 6.0f},
    {0, 0, 1.0f, 2.0f},     {0, 0, 1.0f, 2.0f}};

// Indexed by snd_no, where 0 means that nothing is waiting to be played. gkEne19_PlaySound also
// switches on the values of entries 1, 6 and 7 to add effects, so those values must match its case
// labels.
constexpr std::int32_t kSndTbl[20] = {0,     74496, 8961,  16786178, 16851715, 16851716, 74501,
                                      74502, 74503, 74504, 74505,    74506,    74507,    74508,
                                      74509, 74510, 74511, 74512,    74513,    74514};
constexpr std::int32_t kBurstJoints[15] = {4, 17, 16, 15, 14, 23, 24, 1, 19, 20, 6, 7, 8, 9, 2};

// Clearing the three lower modes makes the new mode start at its first step instead of carrying on
// from a step of the old one.
void e19_set_player_modes(Player& p, std::uint8_t m0) {
  p.mode0 = m0;
  p.mode1 = p.mode2 = p.mode3 = 0;
}

// A table effect: `bits` chooses the request words the record replaces (the
// others keep what the last request left), then the effect id, its sub-kind,
// count, position, y angle and scale.
void e19_table_effect(ORVEK_ENEMY_WORK* w, std::uint32_t bits, std::int32_t id, std::int32_t type, std::int32_t count,
                      const NJS_VECTOR& at, std::int32_t ay, float scale, std::int32_t value, std::int32_t ax = 0) {
  TableEffect r;
  r.id = id;
  r.type = type;
  r.word = count;
  r.floor = w->flr_no;
  r.px = at.x, r.py = at.y, r.pz = at.z;
  r.sx = r.sy = r.sz = scale;
  r.ax = ax;
  r.ay = ay;
  gkEne19_SetEffectTb(w, bits, &r, nullptr, nullptr, value);
}

void e19_flash(ORVEK_ENEMY_WORK* w, std::int32_t handle, std::int32_t part, std::int32_t colour, std::int32_t n) {
  const auto f = module_slot<Flash>(22);
  if (!f) {
    e19_report(w, "gkSetRapEff(307) gkEff307 (en19.c:4822)");
    return;
  }
  // The two floats travel as raw bit patterns through integer parameters, so a plain conversion to
  // int would hand over different values. A negative result means the effect could not be created.
  if (f(w, handle, part, colour, n, std::bit_cast<std::int32_t>(-2.0f), std::bit_cast<std::int32_t>(3.0f)) < 0)
    e19_report(w, "gkSetRapEff(307): OR_WORK-Pool voll (en19.c:4822)");
}

// Sends two requests from the same point in the same direction. They differ in the word a or b and
// in the final index, 0 or 1.
void e19_sparks(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& from, const NJS_VECTOR& direction, std::uint32_t a,
            std::uint32_t b, const char* missing) {
  const auto f = e19_slot_or_report<Spark>(w, 23, missing);
  if (!f) return;
  f(&from, &direction, -1, static_cast<std::int32_t>(a), 0);
  f(&from, &direction, -1, static_cast<std::int32_t>(b), 1);
}

void e19_rap(ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e, int part, const char* missing) {
  if (const auto f = e19_slot_or_report<Rap>(w, 18, missing))
    f(&static_cast<const ORVEK_EN19_RAP*>(e->rap_rec)->part[part]);
}

// The second axis sits in elements 4 to 6 of the matrix. An identity matrix gives (0, -1, 0).
NJS_VECTOR negated_second_axis(const float* m) { return {-m[4], -m[5], -m[6]}; }

// ---- Player sequence pieces ----
void e19_push(Player& p, ORVEK_EN19_EXP0* e, float step) {
  // The push moves the player against push_ang and loses step after each move. From speed 2 with
  // step 0.075 it makes 27 moves, and the next call stops here because the speed is no longer
  // above zero. A step of 0 leaves the slowing down to the caller.
  if (!(e->push_spd > 0)) return;
  p.px -= sin_a(e->push_ang) * e->push_spd;
  p.pz -= cos_a(e->push_ang) * e->push_spd;
  e->push_spd -= step;
}

void e19_turn(Player& p, ORVEK_EN19_EXP0* e, std::int32_t limit, std::int32_t divisor) {
  // The limit is a share of the motion in 65536ths: 49152 stops the turning after three quarters
  // of it.
  if (e->ply_rate > limit) return;
  // Wrapping to 16 bits gives the shorter way round. If that is still more than a quarter turn,
  // the opposite heading is used, so the player lines up with or against the push, whichever is
  // nearer. For push_ang 30000 and ay 0, d becomes -2768 and a divisor of 16 turns by -173. A
  // remainder smaller than the divisor gives no turn.
  std::int32_t d = s16(std::int64_t{e->push_ang} - p.ay);
  if (cos_a(d) < 0) d = s16(std::int64_t{d} + 32768);
  p.ay = s16(std::int64_t{p.ay} + d / divisor);
}

// Undoes the claim made by gkEne19_SetPlyAction and hands the motion back to the player. Clearing
// bit 0x1 of ply_flg lets gkEne19_DamagePlayer catch the player again. If the motion switch is not
// installed, that is reported and the rest still happens.
void e19_release(Player& p, ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e) {
  family_work::enemy_motion(p) = 0;
  family_work::enemy_motion_work(p) = nullptr;
  if (const auto sw = e19_slot_or_report<MotionSwitch>(w, 15, "plp->mnwP = plp->mnwPb (en19.c:4449)")) sw(w, 0);
  p.flg &= ~0x14004u;
  family_work::flg2(p) &= ~0x54000u;
  e19_set_player_modes(p, 1);
  e->ply_flg &= ~0x1u;
}

void e19_voice(ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e, std::int32_t n) {
  // ply_rate is 0 at the start of a row, which keeps a routine that runs each frame from asking
  // for the voice throughout the motion.
  if (e->ply_rate != 0) return;
  if (const auto v = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::voice))
    v(n);
  else
    e19_report(w, "CallPlayerVoice (en19)");
}

// frm_no is 16.16 fixed point, so 1179648 is frame 18.
std::int32_t player_frame(const Player& p) { return p.frm_no / 65536; }

// A player row is done at its last frame, or once it has ended without
// reaching it (its motion stepped over the last frame).
bool row_done(const ORVEK_EN19_EXP0* e) { return e->ply_rate >= 65536 || !(e->ply_run & 0x1); }

// Works through fall_state: 0 sets up the velocity, 1 waits until the player is more than 32 from
// the enemy, and 2 is the free fall. The movement below runs in all of these states.
void ply_fall(Player* pp, ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e) {
  Player& p = *pp;
  if (w->type > 2) {
    e19_report(w, "PlyFal[type] ausserhalb (en19.c:4499)");
    return;
  }
  const Fall& f = kPlyFal[w->type];
  // Later tests use the state from the start of the call. The first call can therefore set up the
  // fall and go straight on to state 2, while the change to player mode 6 still happens once.
  const std::int32_t before = e->fall_state;
  if (before == 0) {
    family_work::flg2(p) |= 0x8;
    p.flg = (p.flg & ~0x11Au) | 0x2u;
    std::memcpy(e->fall_vel, f.velocity, sizeof e->fall_vel);
    e->fall_state = 1;
  }
  if ((before == 0 || before == 1) && e->target_dist > 32.0f) {
    p.flg &= ~0x10004u;
    family_work::flg2(p) &= ~0x10000u;
    e19_set_player_modes(p, 6);
    ++e->fall_state;
  }
  if (e->fall_state <= 2) {
    e19_turn(p, e, 49152, 16);
    // The player tips over by 1820 or -910 a call, depending on the facing bit 0x2. With 65536 to
    // a turn, 1820 takes about 36 calls for a full one.
    if (f.rotate) p.ax = s16(std::int64_t{p.ax} + ((e->ply_flg & 0x2) ? 1820 : -910));
    if (e->target_dist < 500.0f) {
      e19_push(p, e, 0);
      // The position moves by the old velocity before the acceleration is added, so the first step
      // down is 1.0453334. The sideways push shrinks by the decay factor instead of a fixed step.
      p.px += e->fall_vel[0], p.py += e->fall_vel[1], p.pz += e->fall_vel[2];
      e->push_spd *= f.decay;
      for (int i = 0; i < 3; ++i) e->fall_vel[i] += f.acceleration[i];
    } else {
      // Beyond a distance of 500 the fall is over: the catch bit is dropped and the tilt reset,
      // while the player stays in mode 6.
      e->ply_flg &= ~0x1u;
      p.ax = 0;
    }
  }
  // Stops the motion at its last frame, which keeps that pose for the rest of the fall.
  if (e->ply_rate > 65535) p.mtn_add = 0;
}

// Runs while the enemy holds the player. After two fifths of the motion (26214 of 65536) one of
// four joints gets a hit effect, chosen by the low two bits of the frame. With more set, odd
// frames add joint 1.
void ply_held(Player* pp, ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e, bool more) {
  Player& p = *pp;
  p.flg |= 0x200000u;
  e19_voice(w, e, 1026);
  e19_push(p, e, 0.075f);
  e19_turn(p, e, 49152, 16);
  const std::int32_t frame = player_frame(p);
  if (e->ply_rate > 26214) {
    static constexpr std::int32_t kJoints[4] = {20, 9, 16, 13};
    gkEne19_SetPlyHitEffect(w, e, kJoints[frame & 3], frame & 1);
    if (more && (frame & 1)) gkEne19_SetPlyHitEffect(w, e, 1, frame & 1);
  }
}
void ply_held1(Player* p, ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e) { ply_held(p, w, e, false); }
void ply_held2(Player* p, ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e) { ply_held(p, w, e, true); }

void ply_release3(Player* pp, ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e) {
  Player& p = *pp;
  const std::int32_t frame = player_frame(p);
  // Frames 18 to 40 clear 0x80000 and leave 0x40000 as it was. Outside that span both bits are
  // set.
  if (frame < 18 || frame > 40)
    p.flg |= 0xC0000u;
  else
    p.flg &= ~0x80000u;
  if (row_done(e)) e19_release(p, w, e);
}
void ply_release4(Player* pp, ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e) {
  Player& p = *pp;
  if (player_frame(p) > 10) p.flg = (p.flg & ~0xC0000u) | 0x40000u;
  if (row_done(e)) e19_release(p, w, e);
}

// Leaves the player lying down. Unlike the release routines, its end drops the catch bit without
// giving back the motion, and the zero mtn_add keeps the last pose.
void ply_down(Player* pp, ORVEK_ENEMY_WORK*, ORVEK_EN19_EXP0* e) {
  Player& p = *pp;
  // Flag 0x2 doubles as a latch: the block sets it, so the switch to mode 6 happens once in the
  // second half of the motion.
  if (e->ply_rate > 32768 && !(p.flg & 0x2)) {
    e19_set_player_modes(p, 6);
    family_work::flg2(p) &= ~0x10000u;
    p.flg = (p.flg & ~0x10006u) | 0x2u;
  }
  if (row_done(e)) {
    e->ply_flg &= ~0x1u;
    p.mtn_add = 0;
  }
}
void ply_down_voice(Player* p, ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e) {
  e19_voice(w, e, 1025);
  ply_down(p, w, e);
}

// Carries the thrown player along until a wall is met. The wall is looked for after the push, so
// the test uses the position just reached.
void ply_throw(Player* pp, ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e) {
  Player& p = *pp;
  p.flg |= 0x200000u;
  if (e->ply_rate == 0) {
    e19_voice(w, e, 1026);
    // Must be cleared at the start of the row, since a wall hit left from an earlier throw would
    // switch off the wall test for this one.
    e->wall_hit = 0;
  }
  e19_push(p, e, 0.07f);
  const std::int32_t frame = player_frame(p);
  if (e->wall_hit == 0) {
    const auto reflect = module_slot<WallReflect>(12);
    if (!reflect) {
      e19_report(w, "gkCheckWallRefAngle (en19.c:4284)");
      return;
    }
    NJS_VECTOR at{p.px, p.py, p.pz};
    // The service receives the address of push_ang and can change the direction of the remaining
    // push. The hit cuts the speed to a quarter, for example from 2 to 0.5, and wall_hit stops
    // further tests during this throw.
    if (reflect(&at, 0, p.reach[0] + 1.0f, p.reach[1] + 1.0f, &e->push_ang)) {
      e->wall_hit = 1;
      e->push_spd *= 0.25f;
      for (const std::int32_t j : {2, 1, 18, 14}) gkEne19_SetPlyHitEffect(w, e, j, frame & 1);
      if (w->type == 1) e19_rap(w, e, 2, "gkSetRapEff(310) gkEff30a (en19.c:4309)");
      e->snd_no = 9;
    }
  }
  e19_turn(p, e, 58982, 8);
  if (frame == 18)
    for (const std::int32_t j : {20, 9, 16, 13}) gkEne19_SetPlyHitEffect(w, e, j, frame & 1);
}

void ply_shaken(Player* pp, ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e) {
  Player& p = *pp;
  p.flg |= 0x200000u;
  e19_voice(w, e, 1026);
  e19_push(p, e, 0.1f);
  e19_turn(p, e, 49152, 32);
  const std::int32_t frame = player_frame(p);
  // Odd frames in the first half alternate between two joints: frame 1 uses joint 20, frame 3
  // joint 16, frame 5 joint 20 again.
  if (e->ply_rate < 32768 && (frame & 1)) gkEne19_SetPlyHitEffect(w, e, (frame & 2) ? 16 : 20, frame & 1);
  if (row_done(e)) e19_release(p, w, e);
}

// The order has to match the routine numbers in kPlayerRows, and the 9 is repeated in the check of
// gkEne19_SetPlyAction.
constexpr ORVEK_EN19_PLAYER_ROUTINE kPlayerRoutines[9] = {&ply_fall,    &ply_held1,      &ply_held2,
                                                          &ply_release3, &ply_release4,  &ply_down,
                                                          &ply_down_voice, &ply_throw,   &ply_shaken};

// The weapon's critical fill of 16: accumulated × 16 / threshold, at most 15.
std::int32_t e19_fill_of(ORVEK_ENEMY_WORK* w) {
  if (w->wpnr_no < 0 || w->wpnr_no > 20) {
    e19_report(w, "En19CombWepTbl[wpnr_no] ausserhalb (en19.c:4635)");
    return 0;
  }
  const std::int32_t threshold = kDmgDat[w->wpnr_no].threshold;
  // A threshold of zero means the weapon has no fill, and returning here also avoids a division by
  // zero.
  if (threshold == 0) return 0;
  // The product is formed in 64 bits so that a large counter cannot overflow. A counter of 150
  // with a threshold of 200 gives 12, and the cap of 15 holds even when the counter passes the
  // threshold.
  return static_cast<std::int32_t>(std::min<std::int64_t>(15, std::int64_t{family_work::comb_cnt(*w)} * 16 / threshold));
}
bool e19_critical(ORVEK_ENEMY_WORK* w) { return (family_work::comb_flg(*w) & 0x1) != 0; }
// True the first time a latch is asked for, then false until something clears its bit. Call it
// last in a condition, because asking already uses it up.
bool e19_once(ORVEK_EN19_EXP0* e, std::uint32_t latch) {
  if (e->dmg_flags & latch) return false;
  e->dmg_flags |= latch;
  return true;
}

std::int32_t e19_level_routine(ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e) {
  if (w->type > 2) return 0;
  return kLevelRoutines[w->type](w, e);
}

}  // namespace

// Indexed by the enemy's type. The three entries are why types above 2 are turned away before the
// lookup.
const LevelRoutine kLevelRoutines[3] = {&gkEne19_CheckDmgLvl0, &gkEne19_CheckDmgLvl1, &gkEne19_CheckDmgLvl2};


// Tests the point first against the endless line through the capsule, then against the segment
// itself. The line is never farther away than the segment, so the first test can only rule points
// out. With p0 at the origin, p1 at (0, 10, 0) and a total radius of 5, the point (3, 12, 0) is
// 3.6 from the end and counts, while (3, 15, 0) passes the line test but is 5.8 away and does not.
std::int32_t gkEne19_CheckCapsule(const NJS_VECTOR* point, float margin, const ORVEK_EN19_CAPSULE* c) {
  if (!point || !c) return 0;
  const float r = margin + c->r;
  const float dx = c->p1.x - c->p0.x, dy = c->p1.y - c->p0.y, dz = c->p1.z - c->p0.z;
  const float px = point->x - c->p0.x, py = point->y - c->p0.y, pz = point->z - c->p0.z;
  const float len2 = dx * dx + dy * dy + dz * dz;
  // When both ends coincide t stays 0, which avoids the division and turns the test into a sphere
  // around p0.
  const float t = len2 > 0 ? (px * dx + py * dy + pz * dz) / len2 : 0.0f;
  const float fx = px - t * dx, fy = py - t * dy, fz = pz - t * dz;
  if (!(std::sqrt(fx * fx + fy * fy + fz * fz) < r)) return 0;
  const float u = std::clamp(t, 0.0f, 1.0f);
  const float nx = px - u * dx, ny = py - u * dy, nz = pz - u * dz;
  return std::sqrt(nx * nx + ny * ny + nz * nz) < r ? 1 : 0;
}

// Tests the two claw joints of one side, 16 and 17 for side 0 or 8 and 9 otherwise, and stops at
// the first that lies within the margin of the player's capsule. The angle is written only on
// success, so the caller's old value survives a miss.
std::int32_t gkEne19_CheckClawReach(ORVEK_ENEMY_WORK* w, std::int32_t side, float margin, std::int32_t* angle) {
  ORVEK_EN19_EXP0* e = e19_ext(w);
  Player p{};
  e19_read_player(w, p);
  if (family_work::attacks_off(p)) return 0;
  const auto capsule_of = orvek_shared_service(&ORVEK_ZONZON_SERVICES::player_joint_pair);
  ORVEK_EN19_CAPSULE capsule{};
  if (!capsule_of || !capsule_of(&capsule)) {
    e19_report(w, "plp->watr (en19.c:3119)");
    return 0;
  }
  const std::int32_t joints[2] = {side == 0 ? 16 : 8, side == 0 ? 17 : 9};
  // The point is given in joint space, with y mirrored between the two sides.
  const NJS_VECTOR claw{1.0f, side == 0 ? -1.0f : 1.0f, 1.0f};
  bool reached = false;
  for (const std::int32_t j : joints) {
    float m[16];
    if (!e19_joint_matrix(w, j, m)) return 0;
    const NJS_VECTOR at = apply(m, claw);
    if (gkEne19_CheckCapsule(&at, margin, &capsule)) {
      reached = true;
      break;
    }
  }
  if (!reached) return 0;
  // A quarter of the bearing's distance from 16384 bends the push away from the enemy's heading. A
  // bearing of 20480 gives 1024, added for side 0 and subtracted for the other.
  const std::int32_t f = (e->bearing - 16384) / 4;
  if (angle) *angle = side == 0 ? s16(std::int64_t{w->ay} + f) : s16(std::int64_t{w->ay} - f);
  return 1;
}

// Hurts and catches the player in the caller's copy, so the caller has to write that copy back
// when this returns 1. The result is 0, with nothing changed, if the player is already caught or
// down or the mode is out of range. The values set here make gkEne_PlyActionMain start the
// sequence.
std::int32_t gkEne19_DamagePlayer(ORVEK_ENEMY_WORK* w, Player* p, ORVEK_EN19_EXP0* e, std::int32_t mode) {
  if ((e->ply_flg & 0x1) || (e->flags & kEn19PlayerDown)) return 0;
  if (mode < 0 || mode > 3) {
    e19_report(w, "PlyDmgTbl[dmg_mod] ausserhalb (en19.c:3832)");
    return 0;
  }
  e19_set_player_modes(*p, 5);
  p->flg = (p->flg | 0x10004u) & ~0x40000u;
  p->hp = orvek::wrap_sub(p->hp, kPlyDmg[mode]);
  family_work::flg2(*p) |= 0x44000u;
  // Mode 0 would lead to the shaken row, which ends by letting the player go. If the hit takes hp
  // below zero, phase 1 is used instead: 20 - 30 = -10 leads to the held rows, whose follow-up
  // looks at hp.
  e->ply_phase = (mode == 0 && p->hp < 0) ? 1 : mode;
  e->ply_run = 0;
  e->ply_flg = 1;
  // Row -1 and an empty ply_run are needed because gkEne19_SetPlyAction refuses a row that equals
  // the current one or that comes while another runs.
  e->ply_row = -1;
  e->fall_state = 0;
  // An odd quarter sets facing bit 0x2 as well, which later picks the other row of each pair. A
  // difference of 20000 gives 1 and sets it, 10000 gives 0. Comparing with 0 also covers a
  // remainder of -1 from negative differences.
  if ((e->face_diff / 16384) % 2 != 0) e->ply_flg = 3;
  // The catch stands even without a vibration: the player is hurt and held,
  // and the caller writes it back.
  if (const auto vibrate = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::vibration))
    vibrate(1, 11);
  else
    e19_report(w, "StartVibrationEx (en19.c:3854)");
  return 1;
}

namespace {

// A claw on `side` that reaches the player within `margin` hurts it at
// level 1, writes it back and pushes it at `push_speed`; false when it does
// not reach or the player is not hurt.
bool e19_strike(ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e, std::int32_t side, float margin, float push_speed) {
  if (!gkEne19_CheckClawReach(w, side, margin, &e->push_ang)) return false;
  Player p{};
  if (!e19_read_player(w, p)) return false;
  if (!gkEne19_DamagePlayer(w, &p, e, 1)) return false;
  // The push speed is set only once the player has really been hurt, so a failed strike leaves the
  // speed of a push in progress alone.
  e19_write_player(w, p);
  e->push_spd = push_speed;
  return true;
}

}  // namespace

void gkEne19_ClawAttack(ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e, std::int32_t s) {
  if (!(e->flags & kEn19AttackWindow)) return;
  // For s = 0 this gives side 1, for s = 1 side 0, and a mirrored motion swaps the two.
  const std::int32_t side = (1 - s) ^ ((e->flags & kEn19Mirrored) ? 1 : 0);
  if (!e19_strike(w, e, side, 4.0f, 2.0f)) return;
  // Each side has its own flag that decides whether the strike draws blood. Without it the hit
  // makes sound 9 and no blood.
  const bool draws = side == 0 ? (e->flags & kEn19Claws) != 0 : (e->flags & kEn19BloodRight) != 0;
  if (!draws) {
    e->snd_no = 9;
    return;
  }
  float mine[16], theirs[16];
  if (e19_joint_matrix(w, 9, mine) && e19_player_joint_matrix(w, 2, theirs)) {
    // The blood starts halfway between the enemy's joint 9 and the player's joint 2. If either
    // matrix is unavailable the blood is left out, but the sound still follows.
    const NJS_VECTOR mid{(mine[12] + theirs[12]) * 0.5f, (mine[13] + theirs[13]) * 0.5f,
                         (mine[14] + theirs[14]) * 0.5f};
    e19_blood(w, 2, mid, negated_second_axis(mine), "wnSetEffBlood gkEff309 (en19.c:2184)");
  }
  e->snd_no = 11;
}

void gkEne19_LowAttack(ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e, std::int32_t second) {
  if (!(e->flags & kEn19AttackWindow)) return;
  const bool mirrored = (e->flags & kEn19Mirrored) != 0;
  // The first strike uses side 1 and the second side 0, swapped when the motion is mirrored. The
  // catch itself is left to e19_strike.
  const std::int32_t side = second ? (mirrored ? 1 : 0) : (mirrored ? 0 : 1);
  e19_strike(w, e, side, 4.0f, 2.0f);
}

void gkEne19_SpecialAttack(ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e, std::uint32_t count) {
  if (count == 0) {
    // The routine works with joints 10 and 12 and with side 1 whatever the motion, so mirroring is
    // switched off when the action begins.
    e->flags &= ~kEn19Mirrored;
    e->action.aflags |= 0x8;
    e->turn_step = 182;
  }
  float j10[16], j12[16];
  if (!e19_joint_matrix(w, 10, j10) || !e19_joint_matrix(w, 12, j12)) return;
  if (e->action.act.act_frame == 50) {
    e19_flash(w, -1, 10, static_cast<std::int32_t>(0xF0808080u), 11);
    e19_flash(w, -1, 12, -1, 11);
  }
  if (e->action.act.act_frame == 60) {
    const NJS_VECTOR at = apply(j10, {2.5f, 0, 0}), along = rotate(j10, {-1.0f, 0, 0});
    e19_sparks(w, at, along, 0x40F08000u, 0x40F04000u, "gkSetEffSpark gkEff308 (en19.c:2275)");
    e19_rap(w, e, 1, "gkSetRapEff(310) gkEff30a (en19.c:2280)");
    e->snd_no = 19;
  }
  if (!(e->flags & kEn19AttackWindow)) return;
  // Reaches a little farther than the claw attack, 5 instead of 4, but pushes at 0.5 instead of 2.
  if (!e19_strike(w, e, 1, 5.0f, 0.5f)) return;
  e->snd_no = 15;
  float m[16];
  if (!e19_player_joint_matrix(w, 2, m)) return;
  // The blood flies along the second axis minus the third axis of the player's joint.
  e19_blood(w, 2, {m[12], m[13], m[14]}, {m[4] - m[8], m[5] - m[9], m[6] - m[10]},
        "wnSetEffBlood gkEff309 (en19.c:2302)");
}

// Handles both strikes of the rush, r being 0 or 1. Effects come from the claw that strikes, and
// the hit then depends on how much room there is behind the player.
void gkEne19_RushAttack(ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e, std::int32_t r, std::uint32_t count) {
  if (count == 0) {
    e->action.aflags |= 0x8;
    e->turn_step = 546;
  }
  const bool mirrored = (e->flags & kEn19Mirrored) != 0;
  // True when the strike falls on the side whose claw is part of the body, read from joints 10 and
  // 12. The other side takes its matrices from the claw effects, which requires the claws flag and
  // two valid handles.
  const bool own = (r == 0 && !mirrored) || (r == 1 && mirrored);
  float f1[16], f2[16];
  bool frames = false;
  std::int32_t handles[2] = {-1, -1};
  if (own) {
    frames = e19_joint_matrix(w, 10, f1) && e19_joint_matrix(w, 12, f2);
  } else if (e->flags & kEn19Claws) {
    const auto claw = module_slot<ClawMatrix>(21);
    if (e->claw_eff[0] >= 0 && e->claw_eff[1] >= 0 && claw && claw(e->claw_eff[0], f1) && claw(e->claw_eff[1], f2)) {
      frames = true;
      handles[0] = e->claw_eff[0], handles[1] = e->claw_eff[1];
    } else {
      e19_report(w, "fwP->clw0P->mtxP (gkEff30c, en19.c:2354)");
    }
  }
  const std::uint32_t frame = e->action.act.act_frame;
  // Without matrices only the flashes and sparks are skipped. The reach test further down does not
  // depend on them.
  if (frames) {
    if (frame == 8) {
      e19_flash(w, handles[0], 10, static_cast<std::int32_t>(0xF0808080u), 16);
      e19_flash(w, handles[1], 12, -1, 16);
    }
    const NJS_VECTOR at = apply(f1, {3.0f, 0, 0});
    if (r == 0 && frame == 18) {
      e19_sparks(w, at, rotate(f1, {-1.0f, -1.0f, -1.0f}), 0x80F02000u, 0x80F05000u,
             "gkSetEffSpark gkEff308 (en19.c:2369)");
    } else if (r == 1 && frame >= 16 && frame <= 22) {
      // The second strike makes sparks on each of the frames 16 to 22 in which the claw point
      // meets a wall.
      const auto wall = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::wall_in_way);
      if (!wall) {
        e19_report(w, "gkCheckWallType (en19.c:2499)");
      } else if (wall(&at, 0, 0.1f, 0.0f)) {
        e19_sparks(w, at, rotate(f1, {1.0f, -1.0f, 1.0f}), 0x80F06000u, 0x80F02000u,
               "gkSetEffSpark gkEff308 (en19.c:2501)");
      }
    }
  }
  if (!(e->flags & kEn19AttackWindow)) return;
  const std::int32_t side = own ? 1 : 0;
  if (!gkEne19_CheckClawReach(w, side, 3.5f, &e->push_ang)) return;
  Player p{};
  if (!e19_read_player(w, p)) return;
  const auto line = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine);
  if (!line) {
    e19_report(w, "gkCollisionCheckLine2 (en19.c:2400)");
    return;
  }
  const NJS_VECTOR from{p.px, p.py, p.pz};
  // Looks 25 units along the path the push will take, which is why the sine and cosine are
  // subtracted here just as in e19_push.
  NJS_VECTOR to{p.px - sin_a(e->push_ang) * 25.0f, p.py, p.pz - cos_a(e->push_ang) * 25.0f}, normal{};
  ORVEK_WALL wall{};
  std::int32_t number = 0;
  const bool hit = line(2, &from, &to, &normal, static_cast<std::uint32_t>(p.flr_no), 0x4000, &wall, &number) != 0;
  const float gap = std::hypot(to.x - from.x, to.z - from.z);
  // A hit farther than 10 units away leaves room for a throw: mode 3, 50 damage and speed 2.5.
  // With a nearer hit or none at all the player is held with mode 1 at speed 2.
  const bool heavy = hit && gap > 10.0f;
  if (!gkEne19_DamagePlayer(w, &p, e, heavy ? 3 : 1)) return;
  e19_write_player(w, p);
  if (own || (e->flags & kEn19Claws)) {
    float m[16];
    if (e19_joint_matrix(w, side == 0 ? 17 : 9, m))
      e19_blood(w, 2, {m[12], m[13], m[14]}, negated_second_axis(m), "wnSetEffBlood gkEff309 (en19.c:2430)");
    e->snd_no = 11;
  } else {
    e->snd_no = 9;
  }
  e->push_spd = heavy ? 2.5f : 2.0f;
}

// Starts a row of kPlayerRows on the player's copy and returns 1 once it is running. While a row
// runs or waits for its successor, requests return 0, so a caller may ask again each frame and the
// new row begins when the old one has ended.
std::int32_t gkEne19_SetPlyAction(ORVEK_ENEMY_WORK* w, Player* p, ORVEK_EN19_EXP0* e, std::int32_t n) {
  if (n < 0 || n >= e->act_rows || n >= 17) {
    e19_report(w, "act_tblP[act_no] ausserhalb (en19.c:4579)");
    return 0;
  }
  if ((e->ply_run & 0x7) || n == e->ply_row) return 0;
  const ORVEK_EN19_PLAYER_ROW& r = kPlayerRows[n];
  e->ply_func = r.routine < 9 ? kPlayerRoutines[r.routine] : nullptr;
  e->ply_row = n;
  e->ply_run = 1;
  if (r.motion == -1) return 1;
  // Marks the player's motion as driven by this enemy before the library is switched over.
  // e19_release clears these fields again.
  family_work::enemy_motion(*p) = 1;
  family_work::enemy_motion_id(*p) = w->id;
  family_work::enemy_motion_work(*p) = w;
  const auto sw = module_slot<MotionSwitch>(15);
  if (!sw) {
    e19_report(w, "plp->mnwP = ewP->mnwP (en19.c:4591)");
    return 0;
  }
  sw(w, 1);
  p->mtn_no = r.motion;
  // The start frame is turned into 16.16 fixed point, and a mtn_add of 65536 moves on by one frame
  // per step.
  p->frm_no = r.start * 65536;
  p->hokan_count = r.interp;
  p->mtn_add = 65536;
  p->hokan_rate = action_table::blend_rate(r.blend);
  p->mtn_md = static_cast<std::int32_t>(r.flags);
  const auto frames = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frame_count);
  if (!frames) {
    e19_report(w, "plp->mnwP[mtn_no].frm_num (en19.c:4602)");
    return 0;
  }
  const std::int32_t c = frames(r.motion, 1);
  if (c == 0) {
    e19_report(w, "plp->mnwP[mtn_no] fehlt in der Vorgast-Bibliothek (en19.c:4602)");
    return 0;
  }
  e->ply_frames = c;
  e->ply_frame = r.start;
  e->ply_next = r.next;
  if (r.next != -1) e->ply_run |= 0x2;
  // A motion of 40 frames with end 255 ends on frame 39.
  e->ply_end = r.end == 255 ? c - 1 : r.end;
  return 1;
}

// Drives the caught player once per call: read the player, classify the floor, let ply_phase
// choose a row, start it when possible, run its routine and write the player back. The routines
// change only the local copy, so their work takes effect with the final write.
void gkEne_PlyActionMain(ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e) {
  Player p{};
  if (!e19_read_player(w, p)) return;
  std::uint8_t kind = 0, sub = 0;
  const bool floor = e19_floor_kind(w, p.flr_no, p.px, p.pz, "gkCheckFloorEnemy (en19.c:3876)", kind, sub);
  // The three floor bits are rebuilt on each call, so they describe the floor under the player now
  // and not where the catch began.
  e->ply_flg &= ~0x38u;
  if (floor && kind == 19) {
    if (sub == 0) e->ply_flg |= 0x8;
    if (sub == 1) e->ply_flg |= 0x10;
    if (sub == 6) e->ply_flg |= 0x20;
  }
  std::int32_t chosen = -1;
  if (e->ply_flg & 0x1) {
    const std::int32_t b = (e->ply_flg >> 1) & 1;
    const bool drop = (e->ply_flg & 0x20) != 0, slope = (e->ply_flg & 0x10) != 0;
    switch (e->ply_phase) {
      case 0:
        // Phases 0 to 3 choose the opening row and move on at once. Phase 8 chooses nothing more,
        // while phases 4 and 5 keep asking for the follow-up row until the opening one has ended.
        e->ply_phase = 8;
        chosen = 14 - b;
        break;
      case 1:
      case 2:
        e->ply_phase = 4;
        chosen = 1 + b;
        break;
      case 3:
        e->ply_phase = 5;
        chosen = 12 - b;
        break;
      case 4:
      // Phase 4 follows a hold and phase 5 a throw, and they take the rows of a pair in opposite
      // order. With b = 0 and hp left, phase 4 picks row 3 and phase 5 picks row 4.
      case 5: {
        const bool four = e->ply_phase == 4;
        if (drop) {
          // A drop cannot wait for the running row. Clearing the run bits lets
          // gkEne19_SetPlyAction accept the fall row in this same call.
          e->ply_run &= ~0x7u;
          chosen = b ? 16 : 15;
          e->ply_phase = 8;
        } else if (slope) {
          chosen = four ? 5 + b : 6 - b;
        } else if (p.hp < 0) {
          chosen = four ? 9 + b : 10 - b;
        } else {
          chosen = four ? 3 + b : 4 - b;
        }
        if (four) {
          if (e->push_spd > 0.8f)
            p.flg |= 0x4000u;
          else
            p.flg &= ~0x4000u;
        }
        break;
      }
      default:
        break;
    }
  }
  // Bit 0x10 keeps the current row and its routine going on that floor even after the catch bit
  // has been dropped.
  if (e->ply_flg & 0x11) {
    if (chosen >= 0) gkEne19_SetPlyAction(w, &p, e, chosen);
    if ((e->ply_run & 0x2) && !(e->ply_run & 0x1)) {
      e->ply_run &= ~0x2u;
      gkEne19_SetPlyAction(w, &p, e, e->ply_next);
    }
    if (e->ply_frames == 1) {
      e19_report(w, "gkEne_PlyActionMain: p_frm_num - 1 == 0 (en19.c:4556, divbyzerocheck)");
    } else if (e->ply_frames > 1) {
      // The progress has to be known before the routine runs, because the routines time themselves
      // by it. Frame 20 of 41 gives 1310720 / 40 = 32768, and the last frame gives 65536.
      e->ply_rate = static_cast<std::int32_t>(std::int64_t{p.frm_no} / (std::int64_t{e->ply_frames} - 1));
      if (e->ply_func) e->ply_func(&p, w, e);
      // The row ends on its last frame; a motion that steps over it (and
      // wraps) or stops short of it ends the row too, so that the held player
      // is always let go.
      const std::int32_t before = e->ply_frame;
      e->ply_frame = p.frm_no / 65536;
      const bool past = e->ply_frame < before || (e->ply_frame == before && e->ply_frame > 0 && p.mtn_add != 0);
      if (e->ply_frame >= e->ply_end || past) e->ply_run &= ~0x1u;
    }
  }
  e19_write_player(w, p);
}

// Puts an effect on a joint of the player, turned by a sixth of a circle from the enemy's heading.
// The side goes along as the effect's value.
void gkEne19_SetPlyHitEffect(ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0*, std::int32_t joint, std::int32_t side) {
  float m[16];
  if (!e19_player_joint_matrix(w, joint, m)) return;
  e19_table_effect(w, 1775, 305, 0, 1, {m[12], m[13], m[14]}, s16(std::int64_t{w->ay} + 10922), 1.0f, side);
}

void gkEne19_SetDamageEffect(ORVEK_ENEMY_WORK* w, std::int32_t part, std::int32_t kind, const NJS_VECTOR* direction) {
  if (kind < 0 || kind > 11) {
    e19_report(w, "EffTbl[eff_typ] ausserhalb (en19.c:3399)");
    return;
  }
  if (part < 0 || part > 25) {
    e19_report(w, "OffTbl[set_obj] ausserhalb (en19.c:3415)");
    return;
  }
  float m[16];
  if (!e19_joint_matrix(w, 0, m)) return;
  // Without a direction a zero vector is used, and the side then comes out as -0.8.
  const NJS_VECTOR d = direction ? *direction : NJS_VECTOR{};
  // The sign shows whether the direction runs with or against the third axis of the enemy's joint
  // 0, which puts the effect on the matching face of the body.
  const float side = (d.x * m[8] + d.y * m[9] + d.z * m[10]) > 0 ? 0.8f : -0.8f;
  const EffRow& row = kEffTbl[kind];
  const Offset& off = kOffTbl[part];
  // Draws two new random numbers on each call, so effects made in a loop spread out instead of
  // piling up on one point.
  const auto offset = [&] {
    const float rx = e19_fraction(w) - 0.5f, ry = e19_fraction(w) - 0.5f;
    return NJS_VECTOR{off.x + rx * off.sx, off.y + ry * off.sy, side};
  };
  switch (row.kind) {
    case 0: {
      const auto particle = orvek_shared_service(&ORVEK_ZONZON_SERVICES::gkSetEffParticleMk2);
      if (!particle) {
        e19_report(w, "gkSetEffParticleMk2 (en19.c:3421)");
        return;
      }
      const NJS_VECTOR at = offset();
      particle(ORVEK_ENEMY_REF{w, 0, 0}, part, &at, &d, row.p1, row.p2, static_cast<std::int32_t>(row.p3));
      return;
    }
    case 1: {
      float j[16];
      if (!e19_joint_matrix(w, part, j)) return;
      const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      // A zero vector gives pitch 0 instead of a division by zero. The clamp below keeps a
      // rounding error just past 1 out of the arcsine.
      const float ny = len > 0 ? d.y / len : 0.0f;
      const std::int32_t pitch = orvek::angle_asin(std::clamp(ny, -1.0f, 1.0f));
      const std::int32_t heading = orvek::radians_to_angle(std::atan2(d.x, d.z));
      for (std::uint32_t i = 0; i < row.p2; ++i) {
        const NJS_VECTOR o = offset();
        e19_table_effect(w, 1775, static_cast<std::int32_t>(row.p3), 0, 1, {j[12] + o.x, j[13] + o.y, j[14] + o.z},
                         heading, 1.0f, static_cast<std::int32_t>(row.p1), pitch);
      }
      return;
    }
    case 2:
      e19_table_effect(w, 2031, static_cast<std::int32_t>(row.p3), 0, 1, {w->dpx, w->dpy, w->dpz}, w->ay,
                       static_cast<float>(row.p1) / 65536.0f, part);
      return;
    case 3: {
      const auto f = e19_slot_or_report<Blood>(w, 25, "wnSetEffBlood2 gkEff30b (en19.c:3511)");
      if (!f) return;
      const BloodLink link{w};
      const NJS_VECTOR at{w->dpx, w->dpy, w->dpz}, along{-w->dvx, -w->dvy, -w->dvz};
      for (std::uint32_t i = 0; i < row.p1; ++i) f(&link, part, &at, &along, static_cast<std::int32_t>(row.p2));
      return;
    }
    default: {
      const auto f = e19_slot_or_report<Blood>(w, 24, "wnSetEffBlood gkEff309 (en19.c:3526)");
      if (!f) return;
      const BloodLink link{w};
      for (std::uint32_t i = 0; i < row.p1; ++i) {
        const NJS_VECTOR o = offset();
        const NJS_VECTOR at{w->dpx + o.x, w->dpy + o.y, w->dpz + o.z};
        f(&link, part, &at, &d, static_cast<std::int32_t>(row.p2));
      }
      return;
    }
  }
}

// Levels for type 0, strongest reason first: 5 when hp is below zero, 3 for a critical hit, 2 from
// a fill of 12, 1 from a fill of 8. The last two are each given once until the counter returns to
// zero and clears their latches.
std::int32_t gkEne19_CheckDmgLvl0(ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e) {
  const std::int32_t fill = e19_fill_of(w);
  if (family_work::comb_cnt(*w) == 0) e->dmg_flags &= ~0x6u;
  if (w->hp < 0) return 5;
  if (e19_critical(w)) return 3;
  if (fill > 11 && e19_once(e, 0x4)) return 2;
  if (fill >= 8) return e19_once(e, 0x2) ? 1 : 0;
  return 0;
}

// Type 1 looks at hp instead of the fill. Falling below half of hp_max gives level 3 once, where
// integer division makes half of 301 come out as 150. Otherwise a critical hit gives 1.
std::int32_t gkEne19_CheckDmgLvl1(ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e) {
  std::int32_t level;
  if (w->hp < 0 && e19_once(e, 0x20))
    level = 5;
  else if (w->hp < 0)
    level = e19_critical(w) ? 1 : 0;
  else if (w->hp < e->hp_max * 50 / 100)
    level = e19_once(e, 0x8) ? 3 : e19_critical(w) ? 1 : 0;
  else
    level = e19_critical(w) ? 1 : 0;
  // Tested last, so once the timer has run out level 6 replaces whatever was found above, a single
  // time.
  if (e->rage_timer == 0 && e19_once(e, 0x40)) level = 6;
  return level;
}

// Type 2 gives 5 below zero hp, 2 for a critical hit, and 1 once when the fill reaches 10.
std::int32_t gkEne19_CheckDmgLvl2(ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e) {
  const std::int32_t fill = e19_fill_of(w);
  if (family_work::comb_cnt(*w) == 0) e->dmg_flags &= ~0x2u;
  if (w->hp < 0) return 5;
  if (e19_critical(w)) return 2;
  if (fill <= 9) return 0;
  return e19_once(e, 0x2) ? 1 : 0;
}

// Turns a reported hit into lost hp, a damage level, effects and a change of the enemy's state. A
// strong hit during an uninterruptible action is kept and takes effect after that action.
void gkEne19_DmgCheck(ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e) {
  if ((e->dmg_flags & 0x80) && !(e->flags & kEn19Uninterruptible)) {
    // Clears the mark of the kept hit together with latch 0x20, so the type 1 routine can give
    // level 5 again. With hp below zero, flag 0x4 is raised again, and the block below handles the
    // hit as if it had just come in.
    e->dmg_flags &= ~0xA0u;
    if (w->hp < 0) {
      w->flg |= 0x4;
      family_work::comb_flg(*w) = e->held_comb_flg;
    }
  }
  if (w->flg & 0x4) {
    w->flg &= ~0x4u;
    orvek_enemy_calc_damage(w, kDmgDat, 21, kObjects, 26);
    const std::int32_t weapon = family_work::comb_wep(*w);
    if (weapon < 0 || weapon > 20) {
      e19_report(w, "DmgDat[comb_wep] ausserhalb (en19.c:3246)");
      return;
    }
    Player p{};
    if (!e19_read_player(w, p)) return;
    const HitEffects& hits = kHitEffects[weapon];
    // In posture 1 a hit counts only if the weapon's mask shares a bit with the player's current
    // weapon.
    const bool masked = (e->flags & kEn19Posture1) && !(hits.mask & family_work::player_weapon(p));
    const bool gated = weapon == 16 && !(w->flg2 & 0x4);
    if (!masked && !gated) {
      // Once hp is below zero nothing more is taken off, so handling a kept hit again does not
      // lower it further.
      if (w->hp >= 0) w->hp = orvek::wrap_sub(w->hp, family_work::dmg(*w));
      e->hit_part = family_work::hit_part(*w);
      if (w->type > 2) {
        e19_report(w, "gkEne19_CheckDmgLvl[type] ausserhalb (en19.c:3258)");
        return;
      }
      std::int32_t level = e19_level_routine(w, e);
      // A kept level wins over a weaker new one and is then used up: with level 1 now and 5
      // waiting, the result is 5.
      if (level < e->dmg_lvl_pending) {
        level = e->dmg_lvl_pending;
        e->dmg_lvl_pending = 0;
      }
      e->dmg_lvl = level;
      const std::uint32_t comb = family_work::comb_flg(*w);
      std::int32_t kind = (comb & 0x10) ? 0 : (comb & 0x20) ? 1 : (comb & 0x40) ? 2 : -1;
      if (weapon == 17 && !(w->flg2 & 0x4)) {
        kind = -1;
      } else if (kind < 0) {
        e19_report(w, "en19.c:3257 dst uninitialisiert (gkEne19_DmgCheck, comb_flg ohne 0x10/0x20/0x40)");
      }
      if (e->hit_wait == 0 && kind >= 0) {
        const NJS_VECTOR along{-w->dvx, -w->dvy, -w->dvz};
        if (hits.effect[kind] >= 0) gkEne19_SetDamageEffect(w, e->hit_part, hits.effect[kind], &along);
        if ((comb & 0x1) && hits.critical[kind] != -1)
          gkEne19_SetDamageEffect(w, e->hit_part, hits.critical[kind], &along);
        // The wait is also counted down at the end of this call, so the next effect can appear 32
        // calls later. Until then hits by other weapons show none either.
        if (weapon == 16) e->hit_wait = 32;
      }
      if ((e->flags & kEn19Uninterruptible) && level > 2) {
        e->dmg_flags |= 0x80;
        e->held_comb_flg = comb;
        e->dmg_lvl_pending = std::max(e->dmg_lvl_pending, level);
      } else if (!(e->flags & kEn19Uninterruptible) && level > 0 && e->brain_state != 6) {
        e->brain_state = 6;
        e->brain_step = 0;
      }
    }
  }
  if (e->hit_wait > 0) --e->hit_wait;
}

// Plays the sound left in snd_no and clears it, so a request sounds once. If a service is not
// available the request stays and is tried again on the next call. Some sounds also bring effects.
void gkEne19_PlaySound(ORVEK_ENEMY_WORK* w, ORVEK_EN19_EXP0* e) {
  const std::int32_t index = e->snd_no;
  if (index < 0 || index > 19) {
    e19_report(w, "SndTbl[snd_no] ausserhalb (en19.c:3697)");
    e->snd_no = 0;
    return;
  }
  if (index == 0) return;
  const auto current = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_current);
  if (!current) {
    e19_report(w, "sys->enow (en19.c:3697)");
    return;
  }
  const auto se = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_se);
  if (!se) {
    e19_report(w, "RequestEnemySe (en19.c:3697)");
    return;
  }
  const NJS_VECTOR at{w->px, w->py, w->pz};
  se(current(), &at, kSndTbl[index]);
  e->snd_no = 0;
  const bool mirrored = (e->flags & kEn19Mirrored) != 0;
  const std::int32_t ay = s16(std::int64_t{w->ay} + 10922);
  switch (kSndTbl[index]) {
    case 74496: {
      std::uint32_t contact = e->flags & (kEn19Foot1 | kEn19Foot2);
      // In a mirrored motion the two feet swap roles, so the contact flags are exchanged before
      // the joint is chosen.
      if (mirrored) contact = ((contact & kEn19Foot1) ? kEn19Foot2 : 0u) | ((contact & kEn19Foot2) ? kEn19Foot1 : 0u);
      const std::int32_t joint = (contact & kEn19Foot1) ? 24 : (contact & kEn19Foot2) ? 20 : -1;
      float m[16];
      if (joint < 0 || !e19_joint_matrix(w, joint, m)) return;
      e19_table_effect(w, 2047, 305, 0, 1, apply(m, {0, -1.5f, 0}), ay, 1.0f, 0x4000);
      return;
    }
    case 74501:
      for (std::int32_t i = 0; i < 15; ++i) {
        NJS_VECTOR at{};
        if (!gkEne19_GetJointPos(w, kBurstJoints[i], &at)) return;
        // The 15 effects are fanned out evenly, since 4369 * 15 is 65535, and their type cycles
        // through 0 to 3.
        e19_table_effect(w, 2023, 305, i & 3, 1, at, s16(std::int64_t{w->ay} + i * 4369), 1.0f, 0);
      }
      return;
    case 74502: {
      NJS_VECTOR a{}, b{};
      if (!gkEne19_GetJointPos(w, mirrored ? 19 : 23, &a)) return;
      e19_table_effect(w, 2039, 305, 2, 1, a, ay, 1.0f, 0);
      if (!gkEne19_GetJointPos(w, mirrored ? 9 : 17, &b)) return;
      // The small mask replaces only a few request words, so this effect takes the rest from the
      // one just above. The two requests have to stay in this order with no other between them.
      e19_table_effect(w, 36, 305, 1, 1, b, ay, 1.0f, 0);
      return;
    }
    default:
      return;
  }
}

std::int32_t gkEne19_SetEffectTb(ORVEK_ENEMY_WORK* w, std::uint32_t id, const void* record, const NJS_VECTOR* position,
                                 ORVEK_ENEMY_WORK* link, std::int32_t value) {
  const auto f = e19_slot_or_report<EffectTb>(w, 16, "gkSetEffectTb (en19)");
  return f ? f(id, record, position, link, value) : 0;
}

// Called repeatedly to make ground dust. It returns 0 once the enemy is gone or in mode 3 or 5,
// and otherwise 1, also on calls that make no dust.
std::int32_t gkEne19_RandomGroundPoint(void* argument, NJS_VECTOR*) {
  auto* w = static_cast<ORVEK_ENEMY_WORK*>(argument);
  if (!w || !w->exp0 || w->mode0 == 3 || w->mode0 == 5) return 0;
  ORVEK_EN19_EXP0* e = e19_ext(w);
  if (e->dust_wait > 0) {
    --e->dust_wait;
    return 1;
  }
  const bool enraged = e->brain_mode == 4;
  const std::int32_t r = static_cast<std::int32_t>(e19_fraction(w) * 16.0f);
  // Sets the pause to 18 to 33 calls, or 4 to 19 when enraged. It is set before the joint lookup,
  // so a failed lookup also waits that long. The same r later gives type and angle: 13 means a
  // pause of 31, type 5 and a turn of 13312.
  e->dust_wait = (r & 15) + (enraged ? 4 : 18);
  NJS_VECTOR at{};
  if (!gkEne19_GetJointPos(w, 18, &at)) return 1;
  // Without the ground service the dust keeps the height of the joint.
  if (const auto ground = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::ground_position))
    at.y = ground(&at);
  else
    e19_report(w, "gkGetGroundPosition (en19.c:3644)");
  const float spread = enraged ? 1.0f : 0.5f, factor = enraged ? 2.0f : 1.0f;
  at.x += (e19_fraction(w) - 0.5f) * spread;
  at.z += (e19_fraction(w) - 0.5f) * spread;
  const float scale = e19_fraction(w) * factor + 0.5f;
  TableEffect t;
  t.id = 303;
  t.type = (r & 3) + 4;
  t.word = 1;
  t.floor = w->flr_no;
  t.px = at.x, t.py = at.y, t.pz = at.z;
  t.sx = t.sz = scale;
  // Only the width and depth vary, and the height stays at 1.
  t.sy = 1.0f;
  t.ay = s16(std::int64_t{(r & 15) * 1024} + w->ay);
  gkEne19_SetEffectTb(w, 1903, &t, nullptr, nullptr, 0);
  return 1;
}

// Gives other code access to the table, which is private to this namespace. It has 17 rows and
// lives as long as the program.
const ORVEK_EN19_PLAYER_ROW* orvek_en19_player_rows() { return en19::kPlayerRows; }

}  // namespace en19
