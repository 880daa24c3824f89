// Family 26's contact side: the grab and the bite, throwing the player off
// or finishing and feeding on a dead one, placing and driving the held
// player, and damage: hit points and head damage, acid, fire and charring,
// blood and flesh, the head-kill, hit reactions and the dying twitches.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "assets/matrix.h"
#include "enemies/en01_binding.h"
#include "enemies/en01_grab.h"
#include "enemies/en26_support.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_hits.h"

namespace en26 {
namespace {

// Indexed by weapon number 0..21. In the light, heavy and fatal columns 0 means a twitch, 2 the
// flinch of gkEne26_DG02, 5 the fall of mode2 3, and 3 lets gkEne26_SetDamageMode choose. A blood
// value of 9 selects the directional blood. Flag bits read here: 0x1 flesh on a kill, 0x10
// head-kill possible, 0x200 a random fall, 0x1000 fire, 0x2000 fire with instant blackening,
// 0x4000 no blood, 0x8000 acid.
constexpr ORVEK_EN26_WPN_ROW kWeaponRows[22] = {
    {0, 0, 0, 0, 0, 0, 0},          {0, 0, 0, 0, 0, 0, 0},          {0xC02, 0, 3, 2, 3, 5, 3},
    {0xFC2, 0, 7, 2, 3, 3, 3},      {0xFC2, 0, 7, 2, 3, 3, 3},      {0xFC2, 0, 7, 2, 3, 3, 3},
    {0x112, 2, 7, 2, 3, 3, 3},      {0x112, 0, 1, 2, 3, 3, 3},      {0xEC2, 0, 7, 2, 3, 5, 3},
    {0xFC2, 0, 7, 2, 3, 3, 3},      {0xFC2, 4, 7, 2, 3, 3, 3},      {0x39, 2, 9, 2, 9, 3, 9},
    {0xEC2, 0, 7, 2, 3, 5, 3},      {0x11D, 2, 3, 2, 3, 3, 3},      {0x111C, 2, 1, 2, 3, 3, 3},
    {0xC100, 0, 1, 2, 3, 3, 3},     {0x511C, 0, 1, 2, 3, 3, 3},     {0x4000, 0, 1, 2, 3, 3, 3},
    {0x6000, 2, 1, 2, 3, 3, 3},     {0x111C, 2, 1, 2, 3, 3, 3},     {0x6000, 2, 1, 2, 3, 3, 3},
    {0xFC2, 0, 1, 2, 3, 3, 3}};

// Handed to the blood and acid callbacks as an untyped pointer, so the order and size of the
// members are a contract with them: one 32-bit joint, then seven floats.
struct BloodRow {
  std::int32_t joint;
  float words[7];
};
// Rows 0 and 10 and words[0] of every row keep the zeros from the value initialisation. Rows 1 to
// 9 take their joint from kBodyJoints[i - 1], so two rows can share one: rows 3 and 5 both give
// joint 3, rows 7 and 9 joint 7.
constexpr std::array<BloodRow, 20> make_blood() {
  std::array<BloodRow, 20> rows{};
  constexpr std::int32_t kBodyJoints[9] = {11, 2, 3, 4, 3, 6, 7, 8, 7};
  for (std::int32_t i = 1; i <= 9; ++i) {
    rows[i].joint = kBodyJoints[i - 1];
    const bool trunk = i == 1;
    rows[i].words[1] = trunk ? 2.0f : 0.0f;
    rows[i].words[2] = trunk ? 1.8f : 1.0f;
    rows[i].words[3] = trunk ? 2.0f : 1.0f;
    rows[i].words[4] = 2.0f;
    rows[i].words[5] = 5.0f;
    rows[i].words[6] = 1.5f;
  }
  for (std::int32_t i = 11; i <= 13; ++i) {
    rows[i].joint = 11;
    rows[i].words[1] = i == 11 ? 3.0f : 3.5f;
    rows[i].words[2] = 1.8f;
    rows[i].words[3] = 2.0f;
    rows[i].words[4] = i == 11 ? 2.0f : 1.0f;
    rows[i].words[5] = 5.0f;
    rows[i].words[6] = 1.5f;
  }
  // From 14 on the row number is the joint number itself, so row 17 belongs to joint 17.
  for (std::int32_t i = 14; i <= 19; ++i) {
    const bool upper = i == 14 || i == 17;
    rows[i].joint = i;
    rows[i].words[1] = upper ? 0.0f : 1.0f;
    rows[i].words[2] = upper ? 0.5f : 0.3f;
    rows[i].words[3] = 0.2f;
    rows[i].words[4] = upper ? 0.5f : 1.0f;
    rows[i].words[5] = 5.0f;
    rows[i].words[6] = 1.5f;
  }
  return rows;
}
constexpr std::array<BloodRow, 20> kBlood = make_blood();

// A point's index in kFirePoints is also its bit in the record's 32-bit fire_mask, so the table
// can't grow past 32 points, and reordering it means renumbering kFireLists.
struct FirePoint {
  std::int32_t joint;
  float scale, parameter, x, y, z;
};
constexpr FirePoint kFirePoints[14] = {
    {11, 2.5f, 1.0f, 0.5f, 3.0f, -1.0f}, {11, 1.5f, 1.0f, -0.5f, 1.0f, -1.0f}, {11, 4.0f, 1.0f, 0.5f, 2.5f, 1.0f},
    {11, 2.0f, 1.0f, -0.5f, 1.0f, 1.0f}, {14, 2.5f, 1.0f, 0, 0, 0},             {15, 2.0f, 1.0f, 0, 0, 0},
    {17, 2.0f, 1.0f, 0.5f, -0.5f, 0},    {17, 2.5f, 1.0f, -1.0f, 0, 0},         {2, 1.5f, 2.0f, 0, -0.5f, 0},
    {3, 2.5f, 1.5f, 0, 0, 0},            {4, 2.0f, 1.5f, 0, 0, 0},              {6, 3.0f, 1.0f, 0, -3.0f, -1.0f},
    {8, 2.5f, 1.5f, 0, 0, 0},            {9, 3.0f, 1.0f, 0, -2.0f, 0.5f}};
// Each list names the fire points to light together, with 255 as padding. gkEne26_DamageEffect
// draws from lists 4 to 7 for a general fire and from 8 to 11 for a lower-leg hit.
constexpr std::uint8_t kFireLists[12][7] = {
    {0, 1, 2, 3, 4, 6, 8},         {0, 1, 2, 3, 5, 6, 9},         {0, 1, 2, 3, 4, 7, 11},
    {0, 1, 2, 3, 5, 7, 12},        {0, 1, 2, 3, 4, 6, 255},       {0, 1, 2, 3, 5, 6, 255},
    {0, 1, 2, 3, 4, 7, 255},       {0, 1, 2, 3, 5, 7, 255},       {11, 10, 13, 255, 255, 255, 255},
    {8, 10, 13, 255, 255, 255, 255}, {9, 10, 13, 255, 255, 255, 255}, {10, 12, 13, 255, 255, 255, 255}};

// First motion number of the shared player motions, per player id. gkEne26_PlyDG00 adds 6 to 13 to
// it, and gkEne26_PlayerLink subtracts it again to find the pose table.
constexpr std::int32_t kMotionBase[4] = {100, 100, 100, 100};
// Per player id: grab face to face, grab from behind, lunge face to face,
// lunge from behind.
constexpr float kAnchors[4][4][3] = {
    {{0, 0, -6.326f}, {0, 0, -6.326f}, {0.469f, 0, -5.827f}, {0.469f, 0, -5.499f}},
    {{0, 0, -5.0f}, {0, 0, -6.019f}, {0.2f, 0, -4.5f}, {0.4f, 0, -5.2f}},
    {{0.167f, 0, -5.756f}, {0, 0, -5.921f}, {0.469f, 0, -5.0f}, {0.469f, 0, -4.9f}},
    {{0, 0, -5.0f}, {0, 0, -6.019f}, {0.2f, 0, -4.5f}, {0.4f, 0, -5.2f}}};

// Callers must stop on null: the bad number has been reported by then, and no row stands in for
// it.
const ORVEK_EN26_WPN_ROW* row_or_report(ORVEK_ENEMY_WORK* w, std::int32_t weapon, const char* text) {
  if (weapon < 0 || weapon > 21) {
    report(w, text);
    return nullptr;
  }
  return &kWeaponRows[weapon];
}

const void* blood_table() { return kBlood.data(); }

void sound(ORVEK_ENEMY_WORK* w, std::int32_t code) { gkEne26_PlaySe(w, code); }

void player_voice(ORVEK_ENEMY_WORK* w, std::int32_t code) {
  // A muted work returns before the service is looked up, so a missing voice slot is not reported
  // for it.
  if (w->flg & kMuted) return;
  if (const auto voice = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::voice))
    voice(code);
  else
    report(w, "CallPlayerVoice (zonzon.c:1371)");
}

// The player's hold and link words.
void hold_setup(Player& p) {
  // Bit 0x4 of ply_flags ends up clear, since it is in the cleared mask but not in the set one.
  // The throw-off step of gkEne26_PlyDG00 sets it again.
  p.flg = (p.flg & ~0x40008u) | 0x10000u;
  p.ply_flags = (p.ply_flags & ~0x1E4u) | 0x1E0u;
}

// Prepares the player's turn relative to the work, with d as the starting link turn. wk2 first
// holds the wrapped angle difference, then the step for one frame: with the work at 2000, the
// player at 1000 and d 0 the difference is 1000 and the step (0 - 1000) / 5 = -200. Raising mode3
// here lets the caller fall through into the next state in the same call.
void turn_setup(ORVEK_ENEMY_WORK* w, Player& p, std::int32_t d) {
  p.wk2 = s16(std::int64_t{w->ay} + d - p.ay);
  family_work::link_turn(*w) = static_cast<std::int16_t>(d);
  p.wk2 = (family_work::link_turn(*w) - s16(p.wk2)) / 5;
  p.wk0 = 0;
  ++p.mode3;
}

// wk0 counts the calls: 0 to 4 add the step, 5 sets the exact final angle, half a turn face to
// face or zero from behind, and later calls leave the angle alone. The divisor 5 in turn_setup
// must match this count.
void turn_step(ORVEK_ENEMY_WORK* w, ORVEK_EN26_EXP0* e, Player& p) {
  if (p.wk0 < 5)
    family_work::link_turn(*w) = static_cast<std::int16_t>(family_work::link_turn(*w) + p.wk2);
  else if (p.wk0 == 5)
    family_work::link_turn(*w) = static_cast<std::int16_t>((e->flag & kEn26FaceToFace) ? -0x8000 : 0);
  (p.wk0 = wrap_add(p.wk0, 1));
}

// Ties the player to the work and starts his motion at frame 0; the caller must have set mtn_no
// already. While kEn26GrabLink is set, gkEne26_DmgCheck still takes hit points but starts no hit
// reaction. anchor_kind is the column of kAnchors and isn't checked.
void link_setup(ORVEK_ENEMY_WORK* w, ORVEK_EN26_EXP0* e, Player& p, std::int32_t anchor_kind) {
  p.link_flag = 1;
  p.link_no = w->id;
  p.link_work = w;
  p.hokan_rate = 42598;
  p.frm_no = 0;
  p.hokan_count = 5;
  p.mtn_add = 0x10000;
  p.mtn_md = 0;
  e->flag |= kEn26GrabLink;
  // A player id outside 0..3 uses the anchors of player 0 instead of reading past the table.
  const std::int32_t id = p.ply_id >= 0 && p.ply_id <= 3 ? p.ply_id : 0;
  for (int k = 0; k < 3; ++k) e->anchor[k] = kAnchors[id][anchor_kind][k];
  e->flag |= kEn26PlayerLink;
}

// frm_no is 16.16 fixed point, so mtn_add 0x10000 advances one whole frame per step.
void play(Player& p, std::int32_t motion) {
  p.hokan_rate = 0x8000;
  p.frm_no = 0;
  p.hokan_count = 0;
  p.mtn_add = 0x10000;
  p.mtn_no = motion;
}

// True from the last frame on: a 60-frame motion answers true at frame 59. Without the frame-count
// service it stays false, so the state that waits on it doesn't finish.
bool last_frame(ORVEK_ENEMY_WORK* w, const Player& p, const char* text) {
  const auto frames = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frame_count);
  if (!frames) {
    report(w, text);
    return false;
  }
  return p.frm_no / 65536 >= frames(p.mtn_no, p.link_flag) - 1;
}

// The three words go together, so that no pointer to the work is left in the player once the link
// flag is down.
void unlink(Player& p) {
  p.link_flag = 0;
  p.link_no = 0;
  p.link_work = nullptr;
}

}  // namespace
}  // namespace en26

const ORVEK_EN26_WPN_ROW* orvek_en26_weapon_rows() { return en26::kWeaponRows; }

// Called when the player's throw-off or death motion has reached its last frame, before his hold
// words are cleared.
void gkEne26_PadClear(ORVEK_ENEMY_WORK* work) {
  if (const auto pad = en01_callback(&ORVEK_EN01_CALLBACKS::game_hook))
    pad(15, 0, 0);
  else
    en26::report(work, "sys->pad_on &= ~0xF (en26)");
}

// A standing grab only marks the player and enters mode0 2 at step 0, where gkEne26_NG00 places
// both and sets the player's modes. A lunge has made contact already, so it does that setup here
// and enters at step 2, the biting step.
void gkEne26_Grab(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player, bool lunge) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e || !player) return;
  Player& p = *player;
  p.flg |= 0x10004u;
  if (!lunge) {
    work->flg &= ~kLetGo;
    set_modes(work, 2, 0, 0, 0);
    if (const auto set = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::player_set))
      set(&p);
    else
      report(work, "plp->flg (en26.c:2035)");
    return;
  }
  // Player mode3 4 is the lunge entry of gkEne26_PlyDG00; the standing grab enters at 0.
  p.mode0 = 4;
  p.mode1 = p.mode2 = 0;
  p.mode3 = 4;
  work->flg &= ~(kLetGo | kNotHolding);
  e->flag |= kEn26Held;
  // gkEne26_Nage tests the facing only at step 0, which a lunge skips, so the flag has to be
  // decided here.
  if (gkEne_InFrontArc(work->ay, p.ay) == 0)
    e->flag |= kEn26FaceToFace;
  else
    e->flag &= ~kEn26FaceToFace;
  write_player(work, p);
  start_motion(work, 12, 0, 0);
  set_posture(e, 5);
  set_modes(work, 2, 0, 0, 2);
  // The hold count that gkEne26_NG00 runs down, against 60 for a standing grab: 75 frames if the
  // player does not struggle.
  work->ct0 = 75;
}

// Runs the damage calculation and then the answer to it in a fixed order: hit points and effects,
// hit direction, reaction, sound, blood. It works only while bit 0x4 of flg is set and bit 0x2 is
// clear.
void gkEne26_DmgCheck(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  if (!work || (work->flg & 6u) != 4u) return;
  static ORVEK_COMBAT_WEAPON_ROW weapons[22];
  static const ORVEK_COMBAT_OBJECT_ROW objects[20] = {};
  // The initialiser runs once, on the first call that gets this far. Weapons without an assignment
  // keep the zero row of static storage.
  static const bool filled = [] {
    weapons[2] = {90, {10, 0, 0}, 90, 5};
    for (int r : {3, 4, 5, 7}) weapons[r] = {25, {9, 5, 4}, 60, 0};
    weapons[8] = {180, {0, 0, 0}, 0, 0};
    weapons[9] = {25, {9, 5, 4}, 0, 0};
    weapons[10] = {40, {8, 5, 4}, 40, 0};
    weapons[12] = {100, {0, 0, 0}, 0, 0};
    return true;
  }();
  (void)filled;
  orvek_enemy_calc_damage(work, weapons, 22, objects, 20);
  if (family_work::dmg(*work) == 0) return;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e) {
    report(work, "gkEne26_DmgCheck: exp0");
    return;
  }
  gkEne26_DamageEffect(work);
  // Works already in damage or a later mode, and works linked to the player, have lost their hit
  // points by now but keep their current action, so a hit can't break off a grab or restart a
  // fall.
  if (work->mode0 > 2 || (e->flag & kEn26GrabLink)) return;
  e->flag |= kEn26Aware;
  // gkEne26_DG02 reads this to choose between its front and back flinch motions.
  if (family_work::comb_flg(*work) & 0x4u)
    e->flag |= kEn26HitFront;
  else
    e->flag &= ~kEn26HitFront;
  const std::int32_t d = turn_from(gkEne_GetVectorAngle(work->dvx, work->dvz), work->ay);
  if (d <= 0x8000)
    e->flag2 |= 0x20u;
  else
    e->flag2 &= ~0x20u;
  // Must come before the sound and the blood: a head-kill sets hp and head_damage to -1 in here.
  // The sound line then stays silent, since kill_by_head has played its own, and gkEne26_HitBlood
  // leaves out the heavy blood.
  gkEne26_SetDamageMode(work);
  if (e->head_damage != -1) sound(work, work->hp < 0 ? 0x1002315 : 0x1002314);
  gkEne26_HitBlood(work);
}

void gkEne26_DamageEffect(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e) return;
  // Death is hp below zero, so 0 is still alive. Once negative the value stays: 20 hit points and
  // 25 damage give -5, and a further hit does not lower it.
  if (work->hp >= 0) work->hp = wrap_add(work->hp, -std::int64_t{family_work::dmg(*work)});
  // This function looks the row up by comb_wep, while the reaction and the blood use wpnr_no.
  const ORVEK_EN26_WPN_ROW* row =
      row_or_report(work, family_work::comb_wep(*work), "En26_WpnDamageTbl[comb_wep] ausserhalb (en26.c:744)");
  if (!row) return;
  const auto objects = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::object_count);
  if (!objects) {
    report(work, "mlwP->obj_num (en26.c:746)");
    return;
  }
  // Caps the walk at 64 entries of dam whatever the object count says; entry 0 is not looked at.
  const std::int32_t count = std::min(objects(work), 64);
  bool lower_leg = false;
  for (std::int32_t i = 1; i < count; ++i) {
    if (work->dam[i] <= 0) continue;
    const std::int32_t j = work->djnt_no;
    if (j == 3 || j == 4 || j == 7 || j == 8) lower_leg = true;
    // Head damage is added up only while it is not negative, which keeps the -1 left by a
    // head-kill. A positive sum is what head_kill looks for.
    if (j == 13 && e->head_damage >= 0) e->head_damage = wrap_add(e->head_damage, work->dam[i]);
  }
  // A non-zero acid_count means the effect was started already, so another acid hit does not start
  // it again until the count is back at 0.
  if ((row->flags & 0x8000u) && e->acid_count == 0) {
    if (const auto acid = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetSanEffect))
      acid(work, work->djnt_no, blood_table());
    else
      report(work, "gkEne_SetSanEffect (en26.c:764)");
    e->acid_count = 10;
  }
  // Bit 0x1000 is tested first and wins over 0x2000. Weapon 14 has flags 0x111C, so a hit on joint
  // 7 lights one of lists 8 to 11 and a hit on joint 11 one of lists 4 to 7.
  if (row->flags & 0x1000u) {
    gkEne26_LinkFireEffect(work, lower_leg ? 8 + rand_int(work) % 4 : 4 + rand_int(work) % 4);
    e->flag |= kEn26Burning;
  } else if (row->flags & 0x2000u) {
    gkEne26_LinkFireEffect(work, 4 + rand_int(work) % 4);
    e->flag |= kEn26Burning;
    // Opaque black at once. The gradual blackening in gkEne26_Die then has nothing left to do, as
    // it runs only while some colour is left.
    e->colour = 0xFF000000u;
    work->mdflg |= 0x400u;
    set_colour(work, e->colour);
  }
}

// Lights the points of one list that are not burning yet. After list 4 (points 0, 1, 2, 3, 4, 6),
// list 5 adds just point 5.
void gkEne26_LinkFireEffect(ORVEK_ENEMY_WORK* work, std::int32_t list) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e) return;
  if (list < 0 || list > 11) {
    report(work, "gkEne26_LinkFireEffect: type ausserhalb (en26.c:825)");
    return;
  }
  // Both slots are checked before any mask bit is set; otherwise points would count as burning
  // with no effect started for them.
  const auto start = module_slot<EffectStart>(0);
  const auto words = module_slot<EffectWords>(1);
  if (!start || !words) {
    report(work, "gkSetEffectTb (en26.c:837)");
    return;
  }
  for (const std::uint8_t n : kFireLists[list]) {
    // The 255 test has to come first, because shifting by 255 is undefined.
    if (n == 255 || (e->fire_mask & (1u << n))) continue;
    e->fire_mask |= 1u << n;
    // One random number per point, so that its two effect variants get the same value, 0 to 4, in
    // words().
    const std::int32_t r = rand_int(work);
    const FirePoint& fp = kFirePoints[n];
    const NJS_VECTOR offset{fp.x, fp.y, fp.z};
    for (std::int32_t variant = 0; variant < 2; ++variant) {
      Request q;
      q.id = 352;
      q.type = variant;
      q.sx = q.sy = fp.scale;
      // A negative slot means no effect was started, so there is nothing to give the words to.
      const std::int32_t slot = start(&q, &offset, work, fp.joint);
      if (slot >= 0) words(slot, fp.parameter, r % 5);
    }
  }
}

// Throws flesh from a point in joint 12's space in four directions a quarter turn apart, starting
// 45 degrees off the work's heading and rising 22.5 degrees. Angles are 65536 to the turn: with ay
// 0 and k 0, h is 8192 and the direction about (-0.65, 0.38, -0.65).
void gkEne26_SetNikuhen(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  float m[16];
  if (!joint_matrix(work, 12, m)) return;
  NJS_VECTOR point{};
  orvek::njCalcPoint(m, NJS_VECTOR{0.0f, 0.5f, -1.0f}, point);
  const auto flesh = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetNikuhenEffect);
  for (std::int32_t k = 0; k < 4; ++k) {
    const std::int32_t h = s16(std::int64_t{work->ay} + 8192 + 16384 * k);
    const NJS_VECTOR dir{-sin_a(h) * cos_a(4096), sin_a(4096), -cos_a(h) * cos_a(4096)};
    if (flesh)
      flesh(work, 0, &point, &dir, 7);
    else
      report(work, "gkEne_SetNikuhenEffect (zonzon.c:768)");
  }
}

namespace {

// Decides whether this hit destroys the head. The weapon row must allow it with bit 0x10; then
// collected head damage is enough by itself. Without any, weapons 6, 11, 14 and 19 have conditions
// of their own, while 7, 13 and 16 end in the default and fail.
bool head_kill(ORVEK_ENEMY_WORK* w, ORVEK_EN26_EXP0* e, const ORVEK_EN26_WPN_ROW& row) {
  using namespace en26;
  if (!(row.flags & 0x10u)) return false;
  if (e->head_damage > 0) return true;
  const std::int32_t j = w->djnt_no;
  Player p{};
  switch (w->wpnr_no) {
    case 6:
      // An unreadable player means no head-kill; the hit then counts as an ordinary one.
      if (!read_player(w, p, "plp (en26.c:972)")) return false;
      return p.flr_no == w->flr_no && (family_work::comb_flg(*w) & 0x10u) && (p.hold_word & 0x6u) &&
             (j == 1 || (j >= 10 && j <= 13));
    case 11:
    case 14:
      if (!read_player(w, p, "plp (en26.c:965)")) return false;
      // These two weapons need the player on the same floor and less than 10 units away on the
      // ground plane, but the joint that was hit doesn't matter.
      return p.flr_no == w->flr_no && family_steps::hdist(w->px, w->pz, p.px, p.pz) < 10.0f && (p.hold_word & 0x4u);
    case 19: return j == 1 || (j >= 10 && j <= 19);
    default: return false;
  }
}

// Setting hp to -1 is what makes gkEne26_SetDamageMode go on to the fatal column, whatever hit
// points were left.
void kill_by_head(ORVEK_ENEMY_WORK* w, ORVEK_EN26_EXP0* e) {
  using namespace en26;
  w->hp = -1;
  gkEne26_SetNikuhen(w);
  const auto spray = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetBlood3);
  NJS_VECTOR at{};
  const bool have = joint_at(w, 12, at);
  for (std::int32_t k = 0; k < 4; ++k) {
    const std::int32_t h = 8192 + 16384 * k;
    // Two sprays for each of the four headings, eight in all: a steep one at 56.25 degrees with
    // size 6 and a flatter one at 22.5 degrees with size 3.
    for (const auto& [elevation, size, type] : {std::array<std::int32_t, 3>{10240, 6, 1}, {4096, 3, 3}}) {
      const NJS_VECTOR dir{-sin_a(h) * cos_a(elevation), sin_a(elevation), -cos_a(h) * cos_a(elevation)};
      if (spray && have)
        spray(w, 12, &at, &dir, size, 8, type, k);
      else
        report(w, "gkEne_SetBlood3 (zonzon.c:634)");
    }
  }
  // The mark that the head is gone. It silences the hit sound, suppresses further head damage and
  // stops the heavy blood and flesh in gkEne26_HitBlood.
  e->head_damage = -1;
  sound(w, 0x1305);
}

}  // namespace

// Picks a reaction code from the weapon row and turns it into mode0 3 with a mode2 for
// gkEne26_Damage. The fatal column comes before the heavy one, and the light one is the default. A
// weapon 2 kill has fatal code 5 and so gives mode2 3.
void gkEne26_SetDamageMode(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e) return;
  const ORVEK_EN26_WPN_ROW* row =
      row_or_report(work, work->wpnr_no, "En26_WpnDamageTbl[wpnr_no] ausserhalb (en26.c:863)");
  if (!row) return;
  std::int32_t b = row->light;
  // Has to run before the hp test, since the kill shows only through hp.
  if (head_kill(work, e, *row)) kill_by_head(work, e);
  if (work->hp < 0) {
    work->mode0 = 3, work->mode1 = 0, work->mode3 = 0;
    b = row->fatal;
  } else if (family_work::comb_flg(*work) & 1u) {
    // The heavy reaction uses up the combination, so its count starts again from zero.
    family_work::comb_cnt(*work) = 0;
    work->mode0 = 3, work->mode1 = 0, work->mode3 = 0;
    b = row->heavy;
  }
  // mode3 back at 0 makes the reaction run its start step, which begins the motion.
  const auto set = [&](std::uint8_t m2) {
    work->mode0 = 3;
    work->mode2 = m2;
    work->mode1 = work->mode3 = 0;
  };
  switch (b) {
    case 0:
      // A light hit leaves the modes alone. A twitch that is already running is not restarted from
      // index 0.
      if (!(e->flag & kEn26Twitch)) {
        e->twitch = 0;
        e->flag |= kEn26Twitch;
      }
      break;
    case 2: set(2); break;
    case 5: set(3); break;
    case 3: {
      std::uint8_t m2;
      if ((row->flags & 0x100u) && work->hp > 0 && rand_int(work) % 10 >= 3)
        m2 = 2;
      else if (!(family_work::comb_flg(*work) & 0x4u))
        m2 = 3;
      else if (!(row->flags & 0x200u))
        m2 = 4;
      else
        m2 = rand_int(work) % 3 != 0 ? 4 : 3;
      set(m2);
      break;
    }
    default: break;
  }
}

// Chooses the blood for the hit that gkEne26_SetDamageMode has just judged. A kill counts as a
// heavy hit even when the combination bit is not set.
void gkEne26_HitBlood(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e) return;
  const ORVEK_EN26_WPN_ROW* row =
      row_or_report(work, work->wpnr_no, "En26_WpnDamageTbl[wpnr_no] ausserhalb (en26.c:1000)");
  if (!row || (row->flags & 0x4000u)) return;
  const std::int32_t j = work->djnt_no;
  const bool limb = j >= 2 && j <= 9;
  const std::int32_t kind = limb ? 1 : 11;
  const NJS_VECTOR offset{0.0f, limb ? -2.0f : 2.5f, 0.0f};
  NJS_VECTOR v{};
  const bool heavy_hit = (family_work::comb_flg(*work) & 1u) || work->hp < 0;
  const bool head_gone = e->head_damage == -1;
  const std::int32_t drip = (family_work::comb_flg(*work) & 0x40u) ? 3 : 0;
  // v is the hit direction reversed, so the blood flies back toward where the blow came from. For
  // other joints it stays zero.
  if (j == 1 || j == 10 || j == 11) {
    v = {-work->dvx, -work->dvy, -work->dvz};
    if (const auto link = en01_callback(&ORVEK_EN01_CALLBACKS::link_blood))
      link(work, j, &v, 0.5f);
    else
      report(work, "gkLinkBlood (effect.c:736)");
  }
  // False when the player's weapon status can't be read; the caller then drops the directional
  // blood, but the pattern from blood4 is still made.
  const auto way = [&](std::int32_t& out) {
    const auto get = en01_callback(&ORVEK_EN01_CALLBACKS::player_weapon_status);
    std::uint32_t w = 0;
    if (!get || !get(&w)) {
      report(work, "plp->way (en26)");
      return false;
    }
    out = static_cast<std::int32_t>(w);
    return true;
  };
  const auto blood2 = [&](const NJS_VECTOR& at, std::int32_t angle) {
    if (const auto b2 = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetBlood2))
      b2(work, 9, &at, angle);
    else
      report(work, "gkEne_SetBlood2 (zonzon.c:466)");
  };
  const auto blood4 = [&](std::int32_t pattern) {
    if (const auto b4 = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetBlood4))
      b4(work, kind, &offset, 8, pattern);
    else
      report(work, "gkEne_SetBlood4 (zonzon.c:683)");
  };
  if (!heavy_hit) {
    if (row->light_blood == 9) {
      std::int32_t a = 0;
      if (way(a)) blood2(v, a);
      blood4(drip);
    } else if (const auto blood = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetBlood)) {
      blood(work, row->light_blood, blood_table());
    } else {
      report(work, "gkEne_SetBlood (zonzon.c:415)");
    }
  } else if (e->blood_count == 0 && !head_gone) {
    // Heavy blood starts only with the count at zero, so heavy hits in quick succession don't pile
    // it up. With the head gone it is left out, as kill_by_head has sprayed its own.
    e->blood_count = 20;
    if (row->heavy_blood == 9) {
      blood4(drip ? 3 : 1);
      std::int32_t a = 0;
      if (way(a)) blood2(NJS_VECTOR{0.0f, 2.5f, 0.0f}, a);
    } else {
      blood4(0);
    }
  }
  // Flesh needs a killing hit that left the head on, by a weapon with bit 0x1; in the table those
  // are weapons 11 and 13.
  if ((row->flags & 0x1u) && !(family_work::comb_flg(*work) & 0x40u) && !head_gone && work->hp < 0) {
    NJS_VECTOR at{};
    if (joint_at(work, j, at)) {
      if (const auto flesh = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetNikuhenEffect2))
        flesh(work, 0, &at, 4, 7);
      else
        report(work, "gkEne_SetNikuhenEffect2 (zonzon.c:803)");
    }
  }
}

// Runs the reaction chosen by gkEne26_SetDamageMode. mode2 3 is simple enough to live here: one
// fall motion, after which the work is held on its final frame and goes to mode0 4.
void gkEne26_Damage(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e) {
    report(work, "gkEne26_Damage: exp0");
    return;
  }
  e->flag &= ~kEn26Neck;
  switch (work->mode2) {
    case 0:
    case 1:
    case 15: break;
    case 2: gkEne26_DG02(work); break;
    case 3:
      if (work->mode3 == 0) {
        set_posture(e, 6);
        work->spd = 0.0f;
        start_motion(work, 3, 0, 10, true);
        work->mode3 = 1;
      } else if (motion_ended(work)) {
        set_posture(e, 6);
        work->mtn_add = 0;
        // gkEne26_DD00 reads this flag to match the dying motion to the way the body lies: clear
        // gives motion 10, set gives motion 11.
        e->flag &= ~kEn26FaceDown;
        set_modes(work, 4, 0, 0, 0);
      }
      break;
    case 4: gkEne26_DG04(work); break;
    default: report(work, "gkEne26_DamageMode2[mode2] NULL/ausserhalb (en26.c:2993)"); break;
  }
}

// The flinch. It ends on an exact frame, 28 for the front motions and 30 for the back ones, so a
// change of motion numbers or playing rate has to keep those frames reachable.
void gkEne26_DG02(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e) return;
  if (work->mode3 == 0) {
    const bool front = (e->flag & kEn26HitFront) != 0;
    // A work that was in motion 16 gets its own pair, 27 and 28, instead of 5 and 6.
    const std::int32_t m = work->mtn_no == 16 ? (front ? 27 : 28) : (front ? 5 : 6);
    start_motion(work, m, 0, 5, true);
    set_posture(e, 1);
    work->mode3 = 1;
    return;
  }
  const std::int32_t f = frame_of(work);
  const bool front = work->mtn_no == 5 || work->mtn_no == 27;
  if (f != (front ? 28 : 30)) return;
  Player p{};
  if (!read_player(work, p, "plp (en26.c:3057)")) return;
  const NJS_VECTOR at{p.px, p.py, p.pz};
  // A player on the same floor, more than 15 units away and outside the turn limit, sends the work
  // into the slow turn, mode2 7. Otherwise it goes to mode1 1, mode2 1.
  if (p.flr_no == work->flr_no && e->dist > 15.0f && gkEne01_GetTurnDir(work, &at, 24576) != 0)
    set_modes(work, 1, 0, 7, 0);
  else
    set_modes(work, 1, 1, 1, 0);
  set_posture(e, 1);
  e->flag &= ~kEn26KnockedAside;
}

// The fall of mode2 4. The body swings round to the line of the blow, slides, and ends face down.
// A work that was knocked aside keeps its heading.
void gkEne26_DG04(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e) return;
  const bool aside = (e->flag & kEn26KnockedAside) != 0;
  if (work->mode3 == 0) {
    set_posture(e, 6);
    start_motion(work, 4, 0, 10, true);
    if (!aside) family_work::dir_ay(*work) = gkEne_GetVectorAngle(work->dvx, work->dvz);
    work->mode3 = 1;
  }
  const std::int32_t f = frame_of(work);
  if (f <= 9 && !aside)
    work->ay = s16(std::int64_t{work->ay} + s16(std::int64_t{family_work::dir_ay(*work)} - work->ay) / 2);
  if (f == 10) e->flag &= ~kEn26EnemyTest;
  // Five frames at about 0.5 units, roughly 2.5 units of slide in all, with half a turn handed to
  // add_speed.
  if (f >= 16 && f <= 20) {
    work->spd = 0.49733332f;
    add_speed(work, 0x8000);
  }
  if (motion_ended(work)) {
    set_posture(e, 6);
    work->mtn_add = 0;
    e->flag |= kEn26FaceDown;
    set_modes(work, 4, 0, 0, 0);
  }
}

// Blackens a burning body little by little and then runs the dying step.
void gkEne26_Die(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e) {
    report(work, "gkEne26_Die: exp0");
    return;
  }
  e->flag &= ~kEn26Neck;
  if (e->fire_mask != 0 && (e->colour & 0xFFFFFFu) != 0) {
    std::uint32_t c = e->colour;
    // Takes one off each colour channel per call and leaves alpha alone. The test for zero keeps a
    // finished channel from borrowing out of the next one: 0xFF020001 becomes 0xFF010000, then
    // 0xFF000000.
    for (int shift : {0, 8, 16})
      if ((c >> shift) & 0xFFu) c -= 1u << shift;
    e->colour = c;
    work->mdflg |= 0x400u;
    set_colour(work, c);
  }
  if (work->mode2 != 0) {
    report(work, "gkEne26_DieMode2[mode2] ausserhalb (en26.c:3212)");
    return;
  }
  gkEne26_DD00(work);
}

// The body lies still and twitches at intervals. Step 0 sets up, step 1 waits, step 2 plays the
// motion, and step 3 leaves the body at rest for good.
void gkEne26_DD00(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e) return;
  if (work->mode3 == 0) {
    start_motion(work, (e->flag & kEn26FaceDown) ? 11 : 10, 0, 0);
    // Stops the motion on its starting frame until the first twitch.
    work->mtn_add = 0;
    work->flg = (work->flg & ~0x12au) | kCollisionOff;
    // With ct0 at 0 the wait below ends in this same call, so the first twitch comes at once. ct1
    // gives the number of twitches, 10 to 14.
    work->ct0 = 0;
    work->ct1 = rand_int(work) % 5 + 10;
    const NJS_VECTOR at{work->px, work->py, work->pz};
    const auto pool = en01_callback(&ORVEK_EN01_CALLBACKS::blood_pool);
    const ORVEK_EN01_DATA* data = orvek_en01_get_data();
    if (pool && data)
      pool(work, &at, work->ay, data->table[15], 0);
    else
      report(work, "gkSetBloodPoolLnk (effsub3.c:145)");
    work->mode3 = 1;
  }
  if (work->mode3 == 1) {
    if ((work->ct0 = wrap_add(work->ct0, -1)) < 0) {
      work->mtn_add = 0x10000;
      work->mode3 = 2;
    }
  } else if (work->mode3 == 2 && motion_ended(work)) {
    work->mtn_add = 0;
    if ((work->ct1 = wrap_add(work->ct1, -1)) < 1) {
      work->mode3 = 3;
    } else {
      work->mode3 = 1;
      // The next pause counts down from 10 to 59 and ends when it goes below zero, so a value of
      // 10 lasts 11 calls.
      work->ct0 = rand_int(work) % 50 + 10;
    }
  }
}

void gkEne26_Nage(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e) {
    report(work, "gkEne26_Nage: exp0");
    return;
  }
  e->flag &= ~kEn26Neck;
  // The facing is settled once, at the first step, because the placement, the anchors and the
  // player's motions all depend on it and must agree for the whole grab.
  if (work->mode3 == 0) {
    Player p{};
    if (read_player(work, p, "plp->ay (en26.c:2527)")) {
      if (gkEne_InFrontArc(work->ay, p.ay) == 0)
        e->flag |= kEn26FaceToFace;
      else
        e->flag &= ~kEn26FaceToFace;
    }
  }
  if (work->mode2 != 0) {
    report(work, "gkEne26_NageMode2[mode2] ausserhalb (en26.c:2536)");
    return;
  }
  gkEne26_NG00(work);
}

// The work's half of the grab, in step with gkEne26_PlyDG00 for the player: 0 places the pair, 1
// waits for the bite, 2 bites, 3 and 4 throw off and recover, 5 and 6 finish and feed. It moves
// the player on by writing his mode3.
void gkEne26_NG00(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e) return;
  Player p{};
  switch (work->mode3) {
    case 0: {
      if (!read_player(work, p, "plp (en26.c:2548)")) return;
      start_motion(work, 2, 0, 0);
      work->ay = gkEne_Atan2(work->px, work->pz, p.px, p.pz);
      work->flg &= ~kNotHolding;
      set_posture(e, 5);
      p.mode0 = 4;
      p.mode1 = p.mode2 = p.mode3 = 0;
      write_player(work, p);
      work->flg2 |= 1u;
      const bool ftf = (e->flag & kEn26FaceToFace) != 0;
      // Both cases put the work behind its own line of sight with the player in front, since
      // forward is minus sine and minus cosine. With ay 0, face to face gives turn 0x8000 and
      // -6.442887 * -1, so pz + 6.44; from behind gives pz + 6.29. This fits the anchors, which
      // lie around z -6.
      const std::int32_t turn = ftf ? s16(std::int64_t{work->ay} + 0x8000) : work->ay;
      const float d = ftf ? -6.442887f : 6.290813f;
      work->px = p.px + d * sin_a(turn);
      work->pz = p.pz + d * cos_a(turn);
      e->flag |= kEn26Held;
      work->mode3 = 1;
      break;
    }
    case 1:
      if (frame_of(work) == 20) {
        work->ct0 = 60;
        work->mode3 = 2;
      }
      break;
    case 2: {
      if (!read_player(work, p, "plp (en26.c:2607)")) return;
      const std::int32_t f = frame_of(work);
      // Two bites of 30. A player with 50 hit points is at 20 after the first and -10 after the
      // second; exactly 0 still lives. He is written back here because the missing-service exit
      // below would lose the damage.
      if (f == 25 || f == 60) {
        p.hp = wrap_add(p.hp, -30);
        if (p.hp < 0) p.stflg |= 0x40000u;
        write_player(work, p);
      }
      const auto lever = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::player_status_code);
      if (!lever) {
        report(work, "gkEne_LeverCheck (zonzon1.c)");
        return;
      }
      // The player's struggling shortens the hold: from 60, a code of 0 lasts 60 calls and a
      // steady 2 lasts 20.
      work->ct0 = wrap_add(work->ct0, -(1 + std::int64_t{lever()}));
      if (work->ct0 < 1 || motion_ended(work)) {
        // Death is acted on only here, when the hold runs out, so a player killed by a bite stays
        // in the bite until then.
        if (p.hp < 0) {
          start_motion(work, 9, 0, 0);
          set_posture(e, 5);
          work->mode3 = 5;
          p.mode0 = 6;
          p.mode3 = 6;
        } else {
          start_motion(work, 1, 0, 5, true);
          work->mode3 = 3;
          p.mode3 = 2;
          p.wk1 = 0;
          set_posture(e, 6);
          work->flg2 &= ~1u;
          // The counter is used again as the slide step of state 3, which must start from 0.
          work->ct0 = 0;
        }
        write_player(work, p);
        work->flg |= kLetGo;
      }
      break;
    }
    case 3: {
      const std::int32_t f = frame_of(work);
      if (f >= 18 && f <= 30) {
        // Fast at first, then slowing: 1.5, 1.36, 1.22 and so on down to 0.1 at count 10. At count
        // 11 the formula gives -0.04, and the floor of 0.05 takes over so the work never slides
        // the other way.
        const float slide = 1.5f - 0.14f * static_cast<float>(work->ct0);
        work->spd = slide < 0.0f ? 0.05f : slide;
        add_speed(work, 0x8000);
        (work->ct0 = wrap_add(work->ct0, 1));
      }
      if (f == 20) e->flag |= kEn26EnemyTest;
      if (motion_ended(work)) {
        start_motion(work, 26, 0, 0, true);
        // From here on hits can change the work's mode again.
        e->flag &= ~kEn26GrabLink;
        work->flg |= kNotHolding;
        set_posture(e, 6);
        work->mode3 = 4;
      }
      break;
    }
    case 4:
      if (frame_of(work) == 10) e->flag &= ~kEn26EnemyTest;
      if (motion_ended(work)) {
        work->flg2 &= ~1u;
        set_posture(e, 1);
        work->mtn_add = 0;
        set_modes(work, 1, 1, 2, 0);
      }
      break;
    case 5:
      if (motion_ended(work)) {
        NJS_VECTOR root{};
        // Takes over the ground position of joint 0 before motion 14 starts, so the feeding begins
        // where the body has got to and doesn't jump back.
        if (joint_at(work, 0, root)) work->px = root.x, work->pz = root.z;
        e->flag &= ~kEn26PlayerLink;
        start_motion(work, 14, 0, 0);
        set_posture(e, 0);
        work->mode3 = 6;
      }
      break;
    default: break;  // 6: feeding, for good
  }
}

// Puts the held player at the anchor point, turned by link_turn relative to the work. Any failed
// check returns before the placement, so the player keeps his position for that frame.
void gkEne26_PlayerLink(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e) return;
  float m[16];
  orvek::matrix_unit(m);
  orvek::matrix_translate(m, work->px, work->py, work->pz);
  orvek::matrix_rotate_zxy(m, work->ax, work->ay, work->az);
  NJS_VECTOR anchor{};
  orvek::njCalcPoint(m, NJS_VECTOR{e->anchor[0], e->anchor[1], e->anchor[2]}, anchor);
  Player p{};
  if (!read_player(work, p, "plp (en26.c:1708)")) return;
  const float* row = nullptr;
  if (p.flg & 0x1000u) {
    if (p.ply_id < 0 || p.ply_id > 3) {
      report(work, "En26_PlyMtn_OffsetTbl[ply_id] ausserhalb (en26.c:1713)");
      return;
    }
    const std::int64_t o = std::int64_t{p.mtn_no} - kMotionBase[p.ply_id];
    // Motion offsets 1, 2, 4 and 5 map to tables 0 to 3. Player 1 in motion 104 has offset 4, so k
    // is 2 and the data index 17 + 4 + 2 = 23, with frames 0 to 49; the first two tables have 60
    // frames.
    const std::int32_t k = o == 1 ? 0 : o == 2 ? 1 : o == 4 ? 2 : o == 5 ? 3 : -1;
    if (k < 0) {
      report(work, "gkEne26_PlayerLink: mtn_no unbestimmt (en26.c:1730)");
      return;
    }
    const std::int32_t f = p.frm_no / 65536;
    if (f < 0 || f >= (k < 2 ? 60 : 50)) {
      report(work, "ply_pos[...][frm_no / 65536] ausserhalb (en26.c:1731)");
      return;
    }
    const ORVEK_EN01_DATA* data = orvek_en01_get_data();
    const auto* table = data ? static_cast<const EN01_PLY_POS_ROW*>(data->table[17 + p.ply_id * 4 + k]) : nullptr;
    if (!table) {
      report(work, "ply_pos[ply_id * 4 + mtn_no] (en26)");
      return;
    }
    row = &table[f].x;
  }
  const auto place = en01_callback(&ORVEK_EN01_CALLBACKS::player_push_offset);
  if (!place) {
    report(work, "gkEne26_PlayerLink (en26.c:1676)");
    return;
  }
  // A link_turn of half a turn makes the player face the work, and 0 makes both face the same way.
  const std::int32_t heading = s16(std::int64_t{family_work::link_turn(*work)} + work->ay);
  NJS_VECTOR correction{};
  if (!place(work, &anchor, heading, row, &correction)) {
    report(work, "gkEne26_PlayerLink: Spielerposition/-matrix");
    return;
  }
  // The correction goes onto the work, not the player, so the work gives way and the two stay
  // together.
  work->px += correction.x;
  work->py += correction.y;
  work->pz += correction.z;
}

// The player's half of the grab: 0 and 1 for the standing grab, 2 and 3 thrown off, 4 and 5 for
// the lunge, 6 and 7 killed. Changes go straight into the player record passed in; nothing is
// written back from here.
void gkEne26_PlyDG00(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e || !player) return;
  Player& p = *player;
  if (p.mode3 > 7) {
    report(work, "gkEne26_PlyDG00: mode3 ausserhalb (en26.c:2743)");
    return;
  }
  if (p.ply_id < 0 || p.ply_id > 3) {
    report(work, "En26_PlyMtn_OffsetTbl[ply_id] ausserhalb (en26.c:2801)");
    return;
  }
  const std::int32_t base = kMotionBase[p.ply_id];
  const bool ftf = (e->flag & kEn26FaceToFace) != 0;
  switch (p.mode3) {
    case 0:
      hold_setup(p);
      turn_setup(work, p, ftf ? -0x8000 : 0);
      [[fallthrough]];
    case 1:
      turn_step(work, e, p);
      // The link waits for frame 1 of the work's motion, so both motions run in step. The player
      // then gets motion base + 6 or + 7, and the turn is set to its final angle.
      if (frame_of(work) == 1) {
        p.mtn_no = base + (ftf ? 6 : 7);
        family_work::link_turn(*work) = static_cast<std::int16_t>(ftf ? 0x8000 : 0);
        link_setup(work, e, p, ftf ? 0 : 1);
      }
      if (frame_of(work) == 12) player_voice(work, 1026);
      return;
    case 2:
      p.ply_flags |= 4u;
      play(p, base + (ftf ? 10 : 11));
      // The player now moves by his own motion and is no longer carried at the anchor.
      e->flag &= ~kEn26PlayerLink;
      p.mode3 = 3;
      [[fallthrough]];
    case 3: {
      const std::int32_t f = p.frm_no / 65536;
      // The push check is switched on at frame 14 of the player's motion and off again at frame
      // 17.
      if (f == 14) gkEne01_EnemyPushChk(work, 1);
      if (f == 17) gkEne01_EnemyPushChk(work, 0);
      if (last_frame(work, p, "plp->mnwP[mtn_no].frm_num (en26.c:2851)")) {
        gkEne26_PadClear(work);
        p.stflg &= ~0x10000u;
        p.hold_word = 0;
        unlink(p);
        // Undoes the bits set by gkEne26_Grab and hold_setup, then returns the player to mode0 1.
        p.flg = (p.flg & ~0x10004u) | 8u;
        p.mode0 = 1;
        p.mode1 = p.mode2 = p.mode3 = 0;
        e->flag &= ~(kEn26Held | kEn26FaceToFace);
      }
      return;
    }
    case 4:
      // A lunge links the player at once, with no wait for a work frame, and uses anchor columns 2
      // and 3. 0x8000 and -0x8000 are the same angle once stored in 16 bits.
      hold_setup(p);
      p.mtn_no = base + (ftf ? 8 : 9);
      family_work::link_turn(*work) = static_cast<std::int16_t>(ftf ? 0x8000 : 0);
      turn_setup(work, p, ftf ? 0x8000 : 0);
      link_setup(work, e, p, ftf ? 2 : 3);
      player_voice(work, 1026);
      [[fallthrough]];
    case 5: turn_step(work, e, p); return;
    case 6:
      p.flg &= ~0x10u;
      play(p, base + (ftf ? 12 : 13));
      player_voice(work, 1025);
      p.mode3 = 7;
      [[fallthrough]];
    case 7: {
      const std::int32_t f = p.frm_no / 65536;
      // Two sounds per death motion, at frames 22 and 30 face to face and at 16 and 22 from
      // behind.
      if (f == (ftf ? 22 : 16) || f == (ftf ? 30 : 22)) sound(work, 0x2303);
      if (last_frame(work, p, "plp->mnwP[mtn_no].frm_num (en26.c:2966)")) {
        // Holds the player on his last frame. Unlike the throw-off, his modes are left as they
        // are, while the work goes on to feed.
        p.mtn_add = 0;
        gkEne26_PadClear(work);
        p.flg = (p.flg & ~0x10000u) | 2u;
        p.stflg &= ~0x10000u;
        p.hold_word = 0;
        e->flag &= ~(kEn26PlayerLink | kEn26Held | kEn26FaceToFace);
        p.flg &= ~4u;
      }
      return;
    }
    default: return;
  }
}
