// Family 14, the tail creature: its tables, the tick, the init with the link
// to its family-13 creature, the tail, the head that follows the player, the
// states, the floor-area targets, the acid, the hit handling and the hold.
#include "enemies/en14.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "assets/saturate.h"
#include "assets/vector.h"
#include "assets/wrapping.h"
#include "bridge/enemy_services.h"
#include "bridge/orvek_wall.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_report.h"

using orvek::NJS_VECTOR;

namespace en14 {

// Indexed by weapon number 0 to 20. An empty row has threshold 0, which gkEne14_HitMarkWith takes
// as no bonus, and time 0, which makes the following hit start a new chain.
constexpr CombRow kComb[21] = {
    {}, {}, {4, 1, 0, 0, 120, 800}, {20, 6, 4, 2, 60, 0}, {20, 6, 4, 2, 60, 0}, {20, 6, 4, 2, 60, 0},
    {0, 0, 0, 0, 60, 0}, {0, 0, 0, 0, 60, 0}, {25, 5, 3, 1, 30, 0}, {}, {0, 0, 0, 0, 60, 0},
    {1, 1, 1, 1, 60, 0}, {25, 5, 4, 2, 30, 0}, {0, 0, 0, 0, 60, 0}, {}, {}, {}, {}, {}, {}, {}};

// Indexed by weapon number. A kind of -1 draws no blood.
constexpr HitEffectRow kHitEffects[22] = {
    {0, 1, 0, {}, 0},    {0, 1, 0, {}, 0},    {0, 1, 0, {}, 0},    {1, 1, 0, {}, 0},    {1, 1, 0, {}, 0},
    {0, 0, 0, {}, 0},    {1, 1, 0, {}, 0},    {0, 0, 0, {}, 0},    {0, 0, 0, {}, 0},    {0, 0, 0, {}, 0},
    {0, 0, 0, {}, 0},    {2, 1, 0, {}, 0},    {0, 0, 0, {}, 0},    {1, 1, 0, {}, 0},    {2, 1, 0, {}, 1},
    {-1, -1, -1, {}, 2}, {-1, -1, -1, {}, 1}, {-1, -1, -1, {}, 0}, {2, 2, 2, {}, 0},    {2, 2, 2, {}, 1},
    {2, 2, 2, {}, 0},    {0, 0, 0, {}, 0}};

// Shared by the joints 11 to 21, the whole tail; the joints 0 to 10 have boxes of their own in the
// table below.
constexpr HitBox en14_kTailBox{0, {0, -1, 0}, {1, 2, 1}};
constexpr HitBox kHitBoxes[22] = {
    {1, {0, 0, 0}, {0, 0, 0}},  {0, {0, 2, -2}, {5, 3, 1}}, {0, {0, 2, -2}, {5, 3, 1}}, {0, {0, 1, -2}, {5, 3, 1}},
    {1, {0, 0, -1}, {2, 2, 1}}, {1, {0, 0, -1}, {2, 1, 1}}, {1, {0, 0, -1}, {2, 1, 1}}, {1, {0, 0, -1}, {1, 1, 1}},
    {1, {0, 0, -1}, {1, 1, 1}}, {1, {0, 0, -1}, {1, 1, 1}}, {1, {0, 0, -1}, {1, 1, 1}}, en14_kTailBox,
    en14_kTailBox,                   en14_kTailBox,                   en14_kTailBox,                   en14_kTailBox,
    en14_kTailBox,                   en14_kTailBox,                   en14_kTailBox,                   en14_kTailBox,
    en14_kTailBox,                   en14_kTailBox};

// Keys of frame and weight for the morph of gkEne14_MV02. The last key at 999 holds the weight at
// 0 after the movement, so later frames still fall inside the table.
constexpr ShapeKey kShapeStraight[5] = {{0, 0}, {5, 1000}, {12, 1000}, {20, 0}, {999, 0}};
constexpr ShapeKey kShapeTurned[6] = {{0, 0}, {6, 1000}, {10, 300}, {16, 1000}, {25, 0}, {999, 0}};
// Indexed by node less 7: it swaps the arm nodes 7 and 8 with 9 and 10, so node 7 takes the angles
// of node 9 while the motion is mirrored.
constexpr std::int32_t kMirrorNodes[4] = {9, 10, 7, 8};

// Interpolates in whole numbers between the two keys around the frame, both ends included. In
// kShapeStraight frame 3 gives 1000 * 3 / 5 = 600 and frame 16 gives 1000 - 1000 * 4 / 8 = 500.
// Outside the keys it returns false and leaves value alone.
bool shape_value(const ShapeKey* keys, std::size_t count, std::int32_t frame, std::int32_t& value) {
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (frame >= keys[i].frame && frame <= keys[i + 1].frame) {
      const std::int32_t span = keys[i + 1].frame - keys[i].frame;
      value = span == 0 ? keys[i].value
                        : keys[i].value + (keys[i + 1].value - keys[i].value) * (frame - keys[i].frame) / span;
      return true;
    }
  }
  return false;
}

namespace {

using Player = ORVEK_ENEMY_PLAYER;
using family_steps::cos_a;
using family_steps::s16;
using family_steps::sin_a;

// flg bits.
constexpr std::uint32_t en14_kDead = 0x2;
constexpr std::uint32_t en14_kHit = 0x4;
// Switches on the collision pass at three heights in gkEne14_Main; gkEne14_Init sets it and takes
// it away again from a creature linked to family 13.
constexpr std::uint32_t en14_kWallsOn = 0x10;
constexpr std::uint32_t en14_kLinked = 0x80;
constexpr std::uint32_t en14_kShadowMade = 0x800;
constexpr std::uint32_t en14_kMuted = 0x10000;
constexpr std::uint32_t en14_kTailSwings = 0x20000;
constexpr std::uint32_t en14_kFlag80000 = 0x80000;
// Chooses the head's target in gkEne14_LookPlayaer: the player while set, the motion's own angles
// while clear. Places that change it mostly set look_blend too, so the head turns over several
// ticks instead of jumping.
constexpr std::uint32_t en14_kHeadFollows = 0x100000;
// Has the same value as en14_kDead but belongs to mtn_md; testing it in flg would read the dead
// bit.
constexpr std::uint32_t en14_kMirrored = 0x2;  // mtn_md
constexpr std::int32_t en14_kRate = 0xB333;
// The distance gkEne14_TailSwing keeps between neighbouring tail joints.
constexpr float en14_kSegment = 2.5f;

// The body, the shadow nodes and the joint order (console game data; this
// family's model holds 22 nodes: root 0, body 1 to 4, neck 5, head 6, the arm
// nodes 7 to 10 and the tail 11 to 21).
constexpr std::uint16_t en14_kBody[24] = {0, 1, 8, 1, 4, 8, 4, 5, 6, 5, 6, 5, 11, 16, 3, 16, 21, 2, 0, 0, 0, 0, 0, 0};
constexpr std::uint8_t en14_kShadowNodes[8] = {1, 4, 6, 11, 16, 21, 255, 0};
// The nodes in order except that places 7 to 10 hold 9, 10, 7 and 8, the same arm swap as
// kMirrorNodes.
constexpr std::uint8_t en14_kJointOrder[24] = {0, 1, 2, 3, 4, 5, 6, 9, 10, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                          255, 0};
constexpr std::uint8_t en14_kJointList[8] = {6, 1, 7, 9, 11, 15, 18, 21};

void en14_report(const ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report_own(w, text); }
constexpr family_steps::FamilyTexts en14_kTexts{&orvek_enemy_report_own, "gkEne14: gemeinsamer rand",
                                           "gkEne14: Spielerbesitzer", "gkEne14: Spielerbesitzer"};

ORVEK_EN14_WORK* en14_ext(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN14_WORK*>(w->exp0); }
std::uint8_t& en14_event_byte(ORVEK_ENEMY_WORK* w) { return family_work::calc_flg(*w); }
// Frames are 16.16 fixed point; the division drops the fraction, so 0x78000, frame 7.5, gives 7.
std::int32_t en14_whole_frame(const ORVEK_ENEMY_WORK* w) { return w->frm_no / 65536; }

template <typename F>
F en14_slot(const ORVEK_EN14_SERVICES* t, int n) {
  return family_steps::module_slot<F>(t, n);
}
using NodePose = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, NJS_VECTOR*, std::int32_t*);
using NodeAngles = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, const std::int32_t*);
using AngleKey = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, std::int32_t, NJS_VECTOR*);
using NodeFlags = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::uint32_t, std::uint32_t);
using NodeMatrix = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, const float*);
using Morph = void (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t);
using FloorArea = std::int32_t (*)(std::int32_t, float, float, ORVEK_WALL*);
using FindEffect = std::int32_t (*)(std::int32_t*);
using EffectLine = std::int32_t (*)(std::int32_t, NJS_VECTOR*, NJS_VECTOR*);
using AcidAlloc = std::int32_t (*)(std::int32_t, std::int32_t, const NJS_VECTOR*, float);
using AcidLaunch = void (*)(ORVEK_ENEMY_WORK*, std::int32_t, const NJS_VECTOR*, const std::int32_t*, std::int32_t);
using GameMode = std::int32_t (*)(std::int32_t*);

bool en14_draw(ORVEK_ENEMY_WORK* w, float& u) { return family_steps::draw(w, u, en14_kTexts); }
bool en14_read_player(ORVEK_ENEMY_WORK* w, Player& p) { return family_steps::read_player(w, p, en14_kTexts); }

void en14_start_motion(ORVEK_ENEMY_WORK* w, std::int32_t motion, std::int32_t blend) {
  w->mtn_no = motion;
  w->frm_no = 0;
  w->hokan_count = blend;
  w->hokan_rate = en14_kRate;
}

void en14_set_modes(ORVEK_ENEMY_WORK* w, std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  w->mode0 = a, w->mode1 = b, w->mode2 = c, w->mode3 = d;
}

// The frame count of the current motion less one; false after the text.
bool en14_last_frame(ORVEK_ENEMY_WORK* w, std::int32_t& out) {
  // A count of 0 stands for failure, whether the service is missing or the motion has no frames. A
  // motion of 30 frames gives 29, which callers load into a tick counter.
  const auto frames = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frames);
  const std::int32_t n = frames ? frames(w, w->mtn_no) : 0;
  if (n == 0) {
    en14_report(w, "gkEne14: mnwP[mtn_no].frm_num");
    return false;
  }
  out = n - 1;
  return true;
}

bool en14_joint_matrix(ORVEK_ENEMY_WORK* w, std::int32_t n, float* m) {
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
  if (!matrix || !matrix(w, n, m)) {
    en14_report(w, "gkEne14: mlwP->owP Gelenkmatrix");
    return false;
  }
  return true;
}

void en14_call_se(ORVEK_ENEMY_WORK* w, std::int32_t sound) {
  if (w->flg & en14_kMuted) return;
  const auto se = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_se);
  const auto current = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_current);
  if (!se || !current) return en14_report(w, "gkEne_CallSE");
  const NJS_VECTOR at{w->px, w->py, w->pz};
  se(current(), &at, sound);
}

bool en14_calc_model(ORVEK_ENEMY_WORK* w, const char* text) {
  const auto model = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel);
  if (!model) {
    en14_report(w, text);
    return false;
  }
  model(w);
  return true;
}

// Rows lie four floats apart: row 2 is m[8] to m[10], and row 3 holds the position that other code
// reads as m[12] to m[14].
NJS_VECTOR en14_row(const float* m, int r) { return {m[4 * r], m[4 * r + 1], m[4 * r + 2]}; }

// Turns the rows of m about the unit axis by the angle.
void en14_turn_rows(float* m, const NJS_VECTOR& axis, std::int32_t angle) {
  if (angle == 0) return;
  // The product is built in r and copied back, so m is not overwritten while it is still being
  // read.
  float r[16];
  orvek::matrix_unit(r);
  orvek::matrix_rotate_axis(r, axis, angle);
  orvek::matrix_multiply(r, m);
  orvek::matrix_copy(m, r);
}

// Damage state (mode0 3): the short recoil.
void en14_damage_step(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN14_WORK* e = en14_ext(w);
  if (w->mode2 >= 2) return en14_report(w, "gkEne14_DamageMode2");
  if (w->mode3 == 0) {
    w->flg &= ~en14_kHeadFollows;
    e->look_blend = 8;
    en14_start_motion(w, w->mode2 == 0 ? 4 : 22, 8);
    w->mtn_md &= ~en14_kMirrored;
    if (!en14_last_frame(w, w->ct0)) return;
    w->mode3 = 1;
    return;
  }
  // The test uses the value before the decrement: a count of 29 waits 29 ticks and leaves in the
  // thirtieth.
  if (w->ct0-- > 0) return;
  // Clearing the hit bit here drops a hit flagged during the recoil, so the move state does not
  // handle it afterwards.
  w->flg = (w->flg & ~en14_kHit) | en14_kHeadFollows;
  en14_set_modes(w, 1, 0, 0, 0);
  e->look_blend = 8;
}

// Called before the motion step, so a motion started in this tick is still at frame 0 and its
// opening sound is heard. Nothing sounds while the event byte is set.
void en14_motion_sounds(ORVEK_ENEMY_WORK* w) {
  if (en14_event_byte(w) != 0) return;
  const std::int32_t f = w->frm_no;
  if (w->mtn_no == 1 && f == 0) en14_call_se(w, 0x1012300);
  if ((w->mtn_no == 2 || w->mtn_no == 3) && f == 7 * 65536) en14_call_se(w, 0x12303);
  if (w->mtn_no == 4 && f == 0) en14_call_se(w, 0x2302);
  if (w->mtn_no == 22 && f == 0) en14_call_se(w, 0x1002311);
}

// Type 1: the arm nodes take the key angles of the motion (mirrored nodes
// and y, z negated while mirrored); false after a en14_report.
bool en14_arm_angles(ORVEK_ENEMY_WORK* w, const ORVEK_EN14_SERVICES* t) {
  const auto key = en14_slot<AngleKey>(t, 2);
  const auto set = en14_slot<NodeAngles>(t, 1);
  if (!key || !set) {
    en14_report(w, "gkEne14_SetMotion: Motion-/Knotenwinkel");
    return false;
  }
  // Mirroring takes two things together: the angles of the opposite arm node and the negated y and
  // z turns. The x turn stays as it is.
  const bool mirrored = w->mtn_md & en14_kMirrored;
  for (std::int32_t node = 7; node <= 10; ++node) {
    NJS_VECTOR a{};
    if (!key(w, w->mtn_no, mirrored ? kMirrorNodes[node - 7] : node, en14_whole_frame(w), &a)) {
      en14_report(w, "gkEne14_SetMotion: Winkelschlüssel fehlt");
      return false;
    }
    const std::int32_t angles[3] = {orvek::saturate_cast<std::int32_t>(a.x),
                                    orvek::saturate_cast<std::int32_t>(mirrored ? -a.y : a.y),
                                    orvek::saturate_cast<std::int32_t>(mirrored ? -a.z : a.z)};
    set(w, node, angles);
  }
  return true;
}

// The line from an effect's last position to its position comes closer than
// 20 to the point.
bool en14_line_near(const NJS_VECTOR& a, const NJS_VECTOR& b, const NJS_VECTOR& p) {
  const NJS_VECTOR d{b.x - a.x, b.y - a.y, b.z - a.z};
  const float dd = d.x * d.x + d.y * d.y + d.z * d.z;
  // Two equal end points would divide by zero, so t is 0 there and the distance is taken to point
  // a.
  float t = dd > 0 ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y + (p.z - a.z) * d.z) / dd : 0.0f;
  // Keeps the nearest point on the stretch itself. For a stretch from x 0 to 10 and a point at x
  // 40, t falls from 4 to 1 and the distance is 30, not near.
  t = std::clamp(t, 0.0f, 1.0f);
  const NJS_VECTOR c{a.x + d.x * t - p.x, a.y + d.y * t - p.y, a.z + d.z * t - p.z};
  return c.x * c.x + c.y * c.y + c.z * c.z < 400.0f;
}

// A point of the joint's hit box; false after the random text.
bool en14_box_point(ORVEK_ENEMY_WORK* w, const HitBox& box, bool front, NJS_VECTOR& out) {
  float u[3];
  for (float& v : u)
    if (!en14_draw(w, v)) return false;
  // Each draw u from 0 to 1 becomes -1 to 1 and is scaled by the size around the offset: offset 2,
  // size 3 and u 0.75 give 3.5.
  out = {box.offset[0] + box.size[0] * (2.0f * u[0] - 1.0f), box.offset[1] + box.size[1] * (2.0f * u[1] - 1.0f),
         box.offset[2] + box.size[2] * (2.0f * u[2] - 1.0f)};
  // The boxes are given for the front; for a hit from behind z changes its sign.
  if (!front) out.z = -out.z;
  return true;
}

}  // namespace
}  // namespace en14

using namespace en14;

void gkEne14(ORVEK_ENEMY_WORK* work) {
  const ORVEK_EN14_GETTER getter = orvek_en14_get_services();
  gkEne14_Main(work, getter ? getter() : nullptr);
}

// One tick in a fixed order: state, sounds, motion step, tail, collision, arm angles, model, and
// then the head, which needs the finished neck and head matrices. A creature of type 1 also drives
// the player it holds. Without the extension after the state step, the rest is left out.
void gkEne14_Main(ORVEK_ENEMY_WORK* w, const ORVEK_EN14_SERVICES* t) {
  if (!w) return;
  if (w->mode0 != 0 && !w->exp0) return en14_report(w, "gkEne14: EXP0 fehlt");
  switch (w->mode0) {
    case 0: gkEne14_Init(w, t); break;
    case 1: gkEne14_MoveMode(w, t); break;
    case 2:
      if (w->mode2 != 0) en14_report(w, "gkEne14_NageMode2");
      break;
    case 3: en14_damage_step(w); break;
    case 4: break;
    case 5:
      if (const auto event = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_Event))
        event(w);
      else
        en14_report(w, "gkEne_Event EN14");
      break;
    default: en14_report(w, "gkEne14_Mode0"); break;
  }
  if (!w->exp0) return;
  en14_motion_sounds(w);
  if (const auto motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion))
    motion(w, w->mtn_add, w->mtn_md);
  else
    en14_report(w, "gkSetMotion EN14");
  if (w->flg & en14_kTailSwings) gkEne14_TailSwing(w, t);
  if (w->flg & en14_kWallsOn) {
    if (const auto collide = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne03_Collision)) {
      // Collides at the creature's height, 8 below and 8 above. The saved y is put back after the
      // calls, so what they do to the height is dropped, while a change to another field carries
      // over to the next height.
      const float y = w->py;
      collide(w);
      w->py = y - 8.0f;
      collide(w);
      w->py = y + 8.0f;
      collide(w);
      w->py = y;
    } else {
      en14_report(w, "gkEne03_Collision EN14 (drei Höhen)");
    }
  }
  // The angles must be in the nodes before the model is calculated; if they cannot be set, the
  // rest of the tick is left out.
  if (w->type == 1 && !en14_arm_angles(w, t)) return;
  if (!en14_calc_model(w, "gkCalcModel EN14")) return;
  gkEne14_LookPlayaer(w, t);
  if (const auto weapon = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetWeponAtr))
    weapon(w, 6, 1, 5.0f);
  else
    en14_report(w, "gkEne_SetWeponAtr EN14");
  if (w->type == 1) gkEne14_PlayerControl(w);
  const auto find = en14_slot<FindEffect>(t, 7);
  std::int32_t found = 0;
  if (!find || !find(&found)) return en14_report(w, "gkEne14: eff[512] erste Eff130/type4-Suche");
  // Kept for the next tick, in which gkEne14_MV04 tests the effect's path; 0 means there is none
  // to avoid.
  en14_ext(w)->eff130 = found;
}

// Type 1 stands alone and starts in the reposition state (mode2 4); the other types start idle,
// tied to a family-13 creature. A second init keeps an extension and a shadow that already exist.
void gkEne14_Init(ORVEK_ENEMY_WORK* w, const ORVEK_EN14_SERVICES*) {
  w->flg = (w->flg & ~0x6u) | 0x78u;
  w->flg2 |= 0x1u;
  w->wall_r = 8.0f;
  w->wall_h = 25.0f;
  w->car = 25.0f;
  w->hp = 400;
  const bool alone = w->type == 1;
  en14_set_modes(w, 1, alone ? 1 : 0, alone ? 4 : 0, 0);
  w->hokan_rate = 0x10000;
  w->mtn_add = 0x10000;
  w->frm_no = 0;
  w->mtn_no = alone ? 5 : 0;
  w->mtn_md = 0;
  w->mdflg &= ~0x20u;
  std::memcpy(w->lgt, en14_kJointList, sizeof en14_kJointList);
  w->mtn_tp = en14_kJointOrder;
  if (!w->exp0) {
    const auto alloc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::world_alloc);
    if (!alloc) return en14_report(w, "gkEne_CallocWork EN14");
    w->exp0 = alloc(sizeof(ORVEK_EN14_WORK));
    if (!w->exp0) return en14_report(w, "gkEne14: EXP0-Budget erschöpft");
  }
  w->flg &= ~en14_kLinked;
  if (!alone) {
    const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_current);
    const auto at = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_work);
    if (!count || !at) {
      en14_report(w, "gkEne14_Init: EN13-Workliste");
    } else {
      ORVEK_ENEMY_WORK* parent = nullptr;
      const std::int32_t current = count();
      // The first work in the table with flag 0x1 and id 13 becomes the parent; the loop stops
      // there, so later ones are not considered.
      for (std::int32_t i = 0; i < current && !parent; ++i) {
        ORVEK_ENEMY_WORK* o = at(i);
        if (o && (o->flg & 0x1) && o->id == 13) parent = o;
      }
      if (!parent) {
        en14_report(w, "gkEne14_Init: ene-Slot fehlt");
      } else {
        w->lkwkp = parent;
        w->lkono = 0;
        w->px = parent->px, w->py = parent->py, w->pz = parent->pz;
        w->ay = parent->ay;
        // A linked creature takes its parent's place and does without the collision pass of its
        // own.
        w->flg &= ~en14_kWallsOn;
      }
    }
    w->stflg |= 0x8u;
  } else {
    // The flag survives the reset of flg above, so another init does not start a second shadow.
    if (!(w->flg & en14_kShadowMade)) {
      const auto shadow = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::effect_slot_start);
      if (!shadow) return en14_report(w, "gkSetShadow EN14");
      shadow(en14_kShadowNodes, w, 2, 6.0f, 6.0f, 4.0f);
      w->flg |= en14_kShadowMade;
    }
    w->stflg &= ~0x8u;
  }
  w->cap_list = en14_kBody;
  gkEne14_TailInit(w);
}

// Takes the joints 11 to 21 as they stand in the model and sets their speeds to zero, so the chain
// starts at rest on the current pose. gkEne14_MV04 repeats this when a state starts, or the tail
// would spring from positions of an earlier travel.
void gkEne14_TailInit(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN14_WORK* e = en14_ext(w);
  if (!e) return en14_report(w, "gkEne14_TailInit: EXP0");
  for (int i = 0; i < 11; ++i) {
    float m[16];
    if (!en14_joint_matrix(w, 11 + i, m)) return;
    e->tail_pos[i][0] = m[12], e->tail_pos[i][1] = m[13], e->tail_pos[i][2] = m[14];
    e->tail_vel[i][0] = e->tail_vel[i][1] = e->tail_vel[i][2] = 0.0f;
    e->seg_len[i] = en14_kSegment;
  }
}

// Lets the tail lag behind the body. Joint positions are moved by their speed and pulled toward
// the pose, then drawn back to the fixed segment length, and finally turned into angles for the
// nodes 11 to 20. Those angles take effect in the model calculation that follows in gkEne14_Main.
void gkEne14_TailSwing(ORVEK_ENEMY_WORK* w, const ORVEK_EN14_SERVICES* t) {
  ORVEK_EN14_WORK* e = en14_ext(w);
  const auto model = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel);
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
  const auto pose = en14_slot<NodePose>(t, 0);
  const auto set = en14_slot<NodeAngles>(t, 1);
  if (!e || !model || !matrix || !pose || !set) return en14_report(w, "gkEne14_TailSwing: EXP/Poseanbieter");
  model(w);
  std::memcpy(e->tail_prev, e->tail_pos, sizeof e->tail_pos);
  for (int i = 0; i < 11; ++i) {
    float m[16];
    if (!matrix(w, 11 + i, m)) return en14_report(w, "gkEne14: mlwP->owP Gelenkmatrix");
    float* p = e->tail_pos[i];
    // The first joints are pulled halfway to the pose, the others a fifth of the way. A coordinate
    // of 10 with speed 1 and a pose at 20 goes to 11 and then to 11 + 9 * 0.2 = 12.8.
    const float k = i < 2 ? 0.5f : 0.2f;
    for (int a = 0; a < 3; ++a) {
      p[a] += e->tail_vel[i][a];
      p[a] += (m[12 + a] - p[a]) * k;
    }
    // The chain's root is pinned to the body; without this the tail could come away from it.
    if (i == 0) p[0] = m[12], p[1] = m[13], p[2] = m[14];
  }
  // Has to run from the root outward, because each joint is placed from the already corrected one
  // before it. A joint 5 away from its neighbour is moved to half that distance when the segment
  // is 2.5.
  for (int i = 1; i < 11; ++i) {
    const float* a = e->tail_pos[i - 1];
    float* b = e->tail_pos[i];
    NJS_VECTOR d{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    float l = orvek::vector_length(d);
    // Two joints at the same place or a broken length give no direction; the segment then hangs
    // straight down instead of dividing by zero.
    if (!(l > 0.0f) || !std::isfinite(l)) d = {0.0f, -1.0f, 0.0f}, l = 1.0f;
    const float s = e->seg_len[i] / l;
    b[0] = a[0] + d.x * s, b[1] = a[1] + d.y * s, b[2] = a[2] + d.z * s;
  }
  // The speed is taken after the length correction, so it holds the movement really made. The last
  // two joints keep the zero speed from gkEne14_TailInit and follow by pull and length alone.
  for (int i = 0; i < 9; ++i)
    for (int a = 0; a < 3; ++a) e->tail_vel[i][a] = e->tail_pos[i][a] - e->tail_prev[i][a];
  for (int node = 11; node <= 20; ++node) {
    float m[16];
    if (!matrix(w, node, m)) return en14_report(w, "gkEne14: mlwP->owP Gelenkmatrix");
    NJS_VECTOR at{};
    std::int32_t angles[3] = {};
    if (!pose(w, node, &at, angles)) return en14_report(w, "gkEne14_TailSwing: objP");
    if (!orvek::matrix_invert(m)) return en14_report(w, "gkEne14_TailSwing: singuläre Kettenmatrix");
    // Each node is aimed at the joint after it: node 11 at tail_pos[1], which is joint 12. That is
    // why the loop stops at 20; joint 21 has no successor.
    const float* next = e->tail_pos[node - 10];
    NJS_VECTOR local{};
    orvek::njCalcPoint(m, NJS_VECTOR{next[0], next[1], next[2]}, local);
    // Back from the node's own frame into its parent's: through its local turn.
    float r[16];
    orvek::matrix_unit(r);
    orvek::matrix_rotate_zxy(r, angles[0], angles[1], angles[2]);
    NJS_VECTOR d{};
    orvek::transform_vector(r, local, d);
    // A full turn is 65536, so the bend about x stays between about -10 and 30 degrees. s16 first
    // brings the angle into the signed half turn: 65000 becomes -536 and passes, where unwrapped
    // it would hit the upper limit.
    const std::int32_t ax = std::clamp(s16(gkEne_GetVectorAngle(-d.z, -d.y)), -1820, 5461);
    // The absolute y keeps a segment that points upward from being read as a turn of more than a
    // quarter; the result is held to about 10 degrees either way.
    const std::int32_t az = std::clamp(s16(gkEne_GetVectorAngle(d.x, std::fabs(d.y))), -1820, 1820);
    const std::int32_t out[3] = {ax, 0, az};
    set(w, node, out);
  }
}

// Turns the head, node 6, after the model is calculated. It builds a target rotation in the neck's
// frame, from the player or from the motion, moves the present rotation toward it and writes both
// the angles and the world matrix.
void gkEne14_LookPlayaer(ORVEK_ENEMY_WORK* w, const ORVEK_EN14_SERVICES* t) {
  const auto flags = en14_slot<NodeFlags>(t, 3);
  if (!flags) return en14_report(w, "gkEne14_LookPlayaer: owP.flg");
  // During an event the head is left as the model has it, and the follow flag is dropped, so it
  // must be set again before the head follows the player.
  if (en14_event_byte(w) != 0) {
    w->flg &= ~en14_kHeadFollows;
    flags(w, 6, 0x2, 0);
    return;
  }
  flags(w, 6, 0x2, 0x2);
  ORVEK_EN14_WORK* e = en14_ext(w);
  const auto set = en14_slot<NodeAngles>(t, 1);
  const auto put = en14_slot<NodeMatrix>(t, 4);
  if (!e || !set || !put) return en14_report(w, "gkEne14_LookPlayaer: EXP/Knoten-/Matrixschreiben");
  float neck[16], head[16];
  if (!en14_joint_matrix(w, 5, neck) || !en14_joint_matrix(w, 6, head)) return;
  float inverse[16];
  orvek::matrix_copy(inverse, neck);
  if (!orvek::matrix_invert(inverse)) return en14_report(w, "gkEne14_LookPlayaer: singuläre Elternmatrix");
  float target[16];
  orvek::matrix_unit(target);
  if (w->flg & en14_kHeadFollows) {
    const auto point = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_node_point);
    const NJS_VECTOR zero{};
    NJS_VECTOR joint{};
    if (!point || !point(5, &zero, &joint)) return en14_report(w, "gkEne14_LookPlayaer: Spieler-Gelenk5");
    NJS_VECTOR to{joint.x - head[12], joint.y - head[13], joint.z - head[14]};
    const float l = orvek::vector_length(to);
    if (l > 0.0f) to = {to.x / l, to.y / l, to.z / l};
    NJS_VECTOR v{};
    // The inverse neck matrix brings the direction into the neck's frame, so the limits below are
    // relative to the neck and not to the world.
    orvek::transform_vector(inverse, to, v);
    // Pitch is held between about -30 and 60 degrees and yaw within 60 degrees either way. The
    // inner clamp keeps rounding from pushing the value out of the range of asin.
    const std::int32_t pitch = std::clamp(orvek::angle_asin(std::clamp(v.y, -1.0f, 1.0f)), -5461, 10922);
    const std::int32_t yaw = std::clamp(s16(gkEne_GetVectorAngle(-v.x, -v.z)), -10922, 10922);
    float turn[16];
    orvek::matrix_unit(turn);
    orvek::matrix_rotate_zxy(turn, pitch, yaw, 0);
    const NJS_VECTOR forward{0.0f, 0.0f, -1.0f};
    NJS_VECTOR aim{};
    orvek::transform_vector(turn, forward, aim);
    NJS_VECTOR axis{};
    const float s = orvek::vector_cross(forward, aim, axis);
    // The target is the shortest turn from straight ahead to the aim, about the axis at right
    // angles to both, with s as the sine. With the limits above the aim cannot point backward, so
    // s 0 means straight ahead and the unit matrix stays.
    if (s > 0.0f) {
      const float c = orvek::vector_dot(forward, aim);
      en14_turn_rows(target, {axis.x / s, axis.y / s, axis.z / s}, orvek::radians_to_angle(std::atan2(s, c)));
    }
  } else {
    const auto key = en14_slot<AngleKey>(t, 2);
    NJS_VECTOR a{};
    if (!key || !key(w, w->mtn_no, 6, en14_whole_frame(w), &a)) return en14_report(w, "gkEne14_LookPlayaer: Winkelschlüssel 6");
    const bool mirrored = w->mtn_md & en14_kMirrored;
    orvek::matrix_rotate_zxy(target, orvek::saturate_cast<std::int32_t>(a.x),
                             orvek::saturate_cast<std::int32_t>(mirrored ? -a.y : a.y),
                             orvek::saturate_cast<std::int32_t>(mirrored ? -a.z : a.z));
  }
  // The head as it stands, in the neck's frame.
  float c[16];
  orvek::matrix_copy(c, head);
  orvek::matrix_multiply(c, inverse);
  // The work from here on is pure rotation; the head's own position is put back into the world
  // matrix at the end.
  c[12] = c[13] = c[14] = 0.0f;
  // Turns by one nth of the angle that is left, with n falling each tick. For a still target 8000
  // away and n 4 the steps are 8000 / 4, 6000 / 3, 4000 / 2 and 2000 / 1, so 2000 each time, and
  // the head arrives evenly.
  if (e->look_blend > 0) {
    const std::int32_t n = e->look_blend;
    NJS_VECTOR axis{};
    const float s = orvek::vector_cross(en14_row(c, 2), en14_row(target, 2), axis);
    if (s > 0.0f) {
      const float cosine = std::clamp(orvek::vector_dot(en14_row(c, 2), en14_row(target, 2)), -1.0f, 1.0f);
      en14_turn_rows(c, {axis.x / s, axis.y / s, axis.z / s}, orvek::radians_to_angle(std::atan2(s, cosine)) / n);
    }
    // The turn above lines up the z rows but leaves a twist about them, which is taken out in the
    // same nth parts.
    const std::int32_t roll = s16(std::int64_t{orvek::angle_asin(std::clamp(target[1], -1.0f, 1.0f))} -
                                  orvek::angle_asin(std::clamp(c[1], -1.0f, 1.0f)));
    orvek::matrix_rotate_z(c, roll / n);
    --e->look_blend;
  } else {
    orvek::matrix_copy(c, target);
  }
  // Written as a negated comparison so that it also catches a value that is not a number, for
  // which asin has no angle.
  if (!(std::fabs(c[1]) <= 1.0f)) return en14_report(w, "gkEne14: undefinierter asin-Winkel");
  const std::int32_t angles[3] = {gkEne_GetVectorAngle(c[6], c[5]), gkEne_GetVectorAngle(-c[2], c[0]),
                                  orvek::angle_asin(c[1])};
  float world[16];
  // The model is already calculated in this tick, so new angles alone would not move the head now;
  // its world matrix is rebuilt from the neck and written too.
  orvek::matrix_copy(world, c);
  orvek::matrix_multiply(world, neck);
  world[12] = head[12], world[13] = head[13], world[14] = head[14];
  set(w, 6, angles);
  put(w, 6, world);
}

// Runs the state in mode2, with mode3 0 as its starting tick, and then handles a pending hit.
// States that end set mode2 and mode3 to 0, which starts the idle motion in the next tick.
void gkEne14_MoveMode(ORVEK_ENEMY_WORK* w, const ORVEK_EN14_SERVICES* t) {
  ORVEK_EN14_WORK* e = en14_ext(w);
  switch (w->mode2) {
    case 0:
      if (w->mode3 == 0) {
        w->mtn_md &= ~en14_kMirrored;
        w->flg |= en14_kHeadFollows;
        en14_start_motion(w, 0, 18);
        w->mode3 = 1;
      }
      break;
    case 1:
      if (w->mode3 == 0) {
        en14_start_motion(w, 1, 8);
        w->flg &= ~en14_kHeadFollows;
        e->look_blend = 16;
        // Without a frame count mode3 stays 0, so the state does not begin its countdown with a
        // stale ct0.
        if (!en14_last_frame(w, w->ct0)) break;
        w->mode3 = 1;
        break;
      }
      // For the first 45 frames the head plays the motion; from here it turns back to the player
      // over 16 ticks.
      if (w->frm_no == 45 * 65536) {
        w->flg |= en14_kHeadFollows;
        e->look_blend = 16;
      }
      if (w->ct0-- <= 0) w->mode1 = w->mode2 = w->mode3 = 0;
      break;
    case 2: gkEne14_MV02(w, t); break;
    case 4: gkEne14_MV04(w, t, 0); break;
    case 11: gkEne14_MV04(w, t, 1); break;
    case 3: case 5: case 6: case 7: case 8: case 9: case 10: break;
    default: en14_report(w, "gkEne14_MoveMode2"); break;
  }
  if (w->mode1 == 1 && w->type >= 2) en14_report(w, "gkEne14_BrainType");
  // The flag is cleared before the handling so that one hit counts once. This comes after the
  // state step, so a death set by gkEne14_HitMark is not overwritten by the state.
  if (w->type == 1 && (w->flg & en14_kHit)) {
    w->flg &= ~en14_kHit;
    gkEne14_HitMark(w);
  }
}

// The spitting attack of a linked creature. It picks a straight or a turned motion from where the
// player stands, swells the model through the morph weight and spits acid on the frames 7 to 12.
void gkEne14_MV02(ORVEK_ENEMY_WORK* w, const ORVEK_EN14_SERVICES* t) {
  ORVEK_EN14_WORK* e = en14_ext(w);
  if (w->mode3 == 0) {
    ORVEK_ENEMY_WORK* parent = w->lkwkp;
    if (!parent) return en14_report(w, "gkEne14_MV02: EN13-Verknüpfung");
    Player p{};
    if (!en14_read_player(w, p)) return;
    // The player's bearing relative to the parent's facing, wrapped into the signed half turn: a
    // difference of 60000 becomes -5536, just outside the 30 degrees (5461) of the straight
    // motion, and takes the turned one unmirrored.
    const std::int32_t d = s16(std::int64_t{gkEne_GetVectorAngle(parent->px - p.px, parent->pz - p.pz)} - parent->ay);
    w->mtn_md &= ~en14_kMirrored;
    if (d >= -5461 && d <= 5461) {
      en14_start_motion(w, 2, 8);
    } else {
      en14_start_motion(w, 3, 8);
      if (d > 5461) w->mtn_md |= en14_kMirrored;
    }
    if (!en14_last_frame(w, w->ct0)) return;
    const auto morph = en14_slot<Morph>(t, 5);
    if (!morph) return en14_report(w, "gkEne14_MV02: Morphmodelle0/1");
    morph(w, 0, 1);
    w->mdflg |= 0x2u;
    w->mode3 = 1;
    return;
  }
  // The motion number chosen at the start also tells which morph table belongs to it.
  const bool straight = w->mtn_no == 2;
  std::int32_t value = 0;
  const bool ok = straight ? shape_value(kShapeStraight, 5, en14_whole_frame(w), value)
                           : shape_value(kShapeTurned, 6, en14_whole_frame(w), value);
  if (!ok) return en14_report(w, "gkEne14_MV02: ShapeTbl-Schlüssel außerhalb Tabelle");
  w->shp_ct = static_cast<float>(value);
  const std::int32_t f = en14_whole_frame(w);
  if (f >= 7 && f <= 12) gkEne14_Acid(w, t, 1);
  if (w->frm_no == 15 * 65536) {
    w->flg |= en14_kHeadFollows;
    e->look_blend = 4;
  }
  if (w->ct0-- <= 0) {
    // Ends the morph that the first tick switched on, before the state goes back to idle.
    w->mdflg &= ~0x2u;
    w->mode1 = w->mode2 = w->mode3 = 0;
  }
}

// Flies from goal to goal, as reposition (attack 0) or as attack (1). Mode3 0 prepares, 1 picks a
// goal through gkEne14_CheckFloorEnemy and waits there while that returns 0, and 2 travels. The
// two forms hand over to each other through mode2 4 and 11.
void gkEne14_MV04(ORVEK_ENEMY_WORK* w, const ORVEK_EN14_SERVICES* t, std::int32_t attack) {
  ORVEK_EN14_WORK* e = en14_ext(w);
  if (w->mode3 == 0) {
    w->flg |= en14_kHeadFollows;
    w->mtn_md &= ~en14_kMirrored;
    e->look_blend = 8;
    // The swing is stopped while the chain is taken anew from the model; it starts again with the
    // travel.
    w->flg &= ~en14_kTailSwings;
    gkEne14_TailInit(w);
    w->flg &= ~en14_kFlag80000;
    en14_start_motion(w, attack ? 19 : 6, 8);
    if (attack) en14_call_se(w, 0x12303);
    // Counts the travels. An attack has one, or three once the hit points are below 1. A
    // reposition starts with 4 and turns into the attack when the count falls under 2, so after
    // three travels.
    w->ct3 = attack ? (w->hp < 1 ? 3 : 1) : 4;
    // One early change of goal per reposition; avoiding an effect uses it up.
    w->ct2 = 1;
    w->mode3 = 1;
    return;
  }
  Player p{};
  if (w->mode3 == 1) {
    if (!en14_read_player(w, p)) return;
    if (!gkEne14_CheckFloorEnemy(w, t, &p, attack)) return;
    // The fewer hit points, the longer a reposition travel: 400 give 35, 200 give 45 and 100 give
    // 50. Because the test comes before the decrement, a count of 35 moves the creature in 36
    // ticks.
    w->ct1 = attack ? 30 : (w->hp > 300 ? 35 : w->hp > 150 ? 45 : 50);
    // The tail trails the body while it travels.
    w->flg |= en14_kTailSwings;
    w->mode3 = 2;
    return;
  }
  if (w->mode3 != 2) return;
  if (!en14_read_player(w, p)) return;
  const NJS_VECTOR goal{family_work::tgt(*w, 0), family_work::tgt(*w, 1), family_work::tgt(*w, 2)};
  // Covers a sixteenth of the remaining way, at most 2.5 a tick. From 80 away the step of 5 is cut
  // to 2.5; from 16 away it is 1, so the creature slows down as it arrives.
  NJS_VECTOR step{(goal.x - w->px) / 16.0f, (goal.y - w->py) / 16.0f, (goal.z - w->pz) / 16.0f};
  const float l = orvek::vector_length(step);
  if (l > 2.5f) step = {step.x * 2.5f / l, step.y * 2.5f / l, step.z * 2.5f / l};
  w->px += step.x, w->py += step.y, w->pz += step.z;
  // Turns toward the player by at most 546, about 3 degrees, a tick; the wrap makes it take the
  // shorter way round.
  const std::int32_t turn = std::clamp(s16(std::int64_t{gkEne_GetVectorAngle(w->px - p.px, w->pz - p.pz)} - w->ay),
                                       -546, 546);
  w->ay = s16(std::int64_t{w->ay} + turn);
  if (attack) {
    const std::int32_t f = en14_whole_frame(w);
    if (w->frm_no == 5 * 65536) gkEne14_Acid(w, t, 0);
    if (f >= 6 && f <= 11) gkEne14_Acid(w, t, 1);
  }
  if (w->ct1-- <= 0) {
    --w->ct3;
    // A held player ends an attack at once at the end of its travel and keeps a reposition going,
    // so no new attack starts until he is free.
    const bool held = p.flg & 0x4;
    if (attack) {
      if (w->ct3 <= 0 || held)
        w->mode2 = 4, w->mode3 = 0;
      else
        w->mode3 = 1;
    } else {
      if (w->ct3 >= 2 || held)
        w->mode3 = 1;
      else
        w->mode2 = 11, w->mode3 = 0;
    }
    return;
  }
  // Avoids the effect stored by gkEne14_Main in the tick before. An attack tests the path against
  // its goal, a reposition against the creature itself and only above 300 hit points. The new goal
  // does not lower ct3.
  if (e->eff130 != 0 && (attack || (w->ct2 != 0 && w->hp > 300))) {
    const auto line = en14_slot<EffectLine>(t, 8);
    NJS_VECTOR at{}, last{};
    if (!line || !line(e->eff130, &at, &last)) return en14_report(w, "gkEne14: gespeicherte Eff130-Poolidentität");
    const NJS_VECTOR near = attack ? goal : NJS_VECTOR{w->px, w->py, w->pz};
    if (en14_line_near(last, at, near)) {
      w->mode3 = 1;
      if (!attack) --w->ct2;
    }
  }
}

// Picks the next goal around the player and returns 1 when the travel may start. A 0 leaves
// gkEne14_MV04 in its choosing step, which asks again in the next tick.
std::int32_t gkEne14_CheckFloorEnemy(ORVEK_ENEMY_WORK* w, const ORVEK_EN14_SERVICES* t, const ORVEK_ENEMY_PLAYER* p,
                                     std::int32_t attack) {
  const auto floor = en14_slot<FloorArea>(t, 6);
  ORVEK_WALL area{};
  const std::int32_t found = floor ? floor(p->flr_no, p->px, p->pz, &area) : -1;
  if (found < 0) {
    en14_report(w, "gkCheckFloorEnemy EN14");
    return 0;
  }
  if (found == 0 || area.kind != 14) {
    // No area to keep to: the reposition plays its travel again where it is.
    if (!attack) en14_start_motion(w, 6, 8);
    return 1;
  }
  float u[4];
  // All four numbers are drawn before the choice below, so each kind of move takes the same amount
  // from the shared random sequence.
  for (float& v : u)
    if (!en14_draw(w, v)) return 0;
  // Turned back by the player's angle, the area's position is seen from him; the sign of x then
  // chooses the side for the sideways moves.
  const NJS_VECTOR rel = orvek_enemy_turned_y(NJS_VECTOR{area.x - p->px, 0.0f, area.z - p->pz}, -p->ay);
  const bool right = rel.x > 0.0f;
  const std::int32_t away = right ? 1 : -1;
  const std::int32_t bearing = gkEne_GetVectorAngle(p->px - w->px, p->pz - w->pz);
  std::int32_t b = 0;
  float distance = 0, height = 0;
  if (attack) {
    // Between about 40 and 50 degrees off the line to the player: u 0.5 gives 7281 + 910 = 8191,
    // close to 45 degrees.
    b = bearing + away * static_cast<std::int32_t>(7281.0f + u[1] * 1820.0f);
    distance = 40.0f + u[2] * 20.0f;
    height = p->py + 25.0f + u[3] * 30.0f;
  } else if (u[0] < 0.5f) {
    b = bearing + away * static_cast<std::int32_t>(5461.0f + u[1] * 3640.0f);
    distance = 40.0f + u[2] * 20.0f;
    height = p->py + 25.0f + u[3] * 30.0f;
    en14_start_motion(w, 13, 8);
    if (right)
      w->mtn_md |= en14_kMirrored;
    else
      w->mtn_md &= ~en14_kMirrored;
  } else if (w->py > p->py + 55.0f) {
    en14_start_motion(w, 15, 8);
    w->mtn_md &= ~en14_kMirrored;
    b = bearing + static_cast<std::int32_t>(u[1] * 3640.0f);
    distance = 50.0f + u[2] * 10.0f;
    height = p->py + 25.0f + u[3] * 20.0f;
  } else {
    en14_start_motion(w, 12, 8);
    b = bearing - static_cast<std::int32_t>(u[1] * 3640.0f);
    distance = 40.0f + u[2] * 20.0f;
    height = p->py + 95.0f - u[3] * 20.0f;
  }
  b = s16(b);
  // The bearing runs from the creature to the player, so subtracting it puts the goal on the
  // creature's side of him, turned by the offset chosen above.
  family_work::set_tgt(*w, 0, p->px - sin_a(b) * distance);
  family_work::set_tgt(*w, 1, height);
  family_work::set_tgt(*w, 2, p->pz - cos_a(b) * distance);
  return 1;
}

// Spits drops from the head that should come down at the player. The fall time follows from the
// height, and the horizontal speed from the distance over that time, with a little spread in
// heading and pitch.
void gkEne14_Acid(ORVEK_ENEMY_WORK* w, const ORVEK_EN14_SERVICES* t, std::int32_t single) {
  Player p{};
  if (!en14_read_player(w, p)) return;
  float m[16];
  if (!en14_joint_matrix(w, 6, m)) return;
  const auto alloc = en14_slot<AcidAlloc>(t, 9);
  const auto launch = en14_slot<AcidLaunch>(t, 10);
  if (!alloc || !launch) return en14_report(w, "gkEne14_Acid: Eff256/SetEffectTb");
  const NJS_VECTOR start{m[12], m[13], m[14]};
  // The time to fall a height h at 0.3 per tick squared: 60 gives sqrt(36) / 0.3 = 20 ticks. With
  // the player above the head the root has no value, and the check below ends the call without a
  // drop.
  const float ticks = std::floor(std::sqrt(-(p.py - start.y) * 0.6f) / 0.3f);
  if (!std::isfinite(ticks)) return en14_report(w, "gkEne14_Acid: nichtendliche Flugzeit");
  // At equal height the time would be 0 and the divisions below would fail, so at least one tick
  // is used.
  const float time = std::max(ticks, 1.0f);
  const int drops = w->type == 1 ? 1 : 4;
  for (int i = 0; i < drops; ++i) {
    float u[4];
    for (float& v : u)
      if (!en14_draw(w, v)) return;
    const std::int32_t slot_no = alloc(0, w->type == 1 ? 6 : 4, &start, 1.0f + u[0] * 0.5f);
    // -2 ends the whole call with a text, while another negative number loses just this drop.
    if (slot_no == -2) return en14_report(w, "gkEne14_Acid: Eff256-Allokator");
    if (slot_no < 0) continue;
    const float vx = (p.px - start.x) / time, vz = (p.pz - start.z) / time;
    const float h = std::sqrt(vx * vx + vz * vz);
    // Spreads the heading by about 3 degrees to either side; the pitch adds up to about 5 degrees
    // upward.
    const std::int32_t heading = gkEne_GetVectorAngle(vx, vz) + static_cast<std::int32_t>(u[1] * 1092.0f) - 546;
    const std::int32_t pitch = static_cast<std::int32_t>(u[2] * 910.0f);
    const NJS_VECTOR v{sin_a(heading) * h * cos_a(pitch), h * sin_a(pitch), cos_a(heading) * h * cos_a(pitch)};
    // Each drop starts a random part of one tick's way ahead, so the drops of a tick do not sit on
    // one point.
    const NJS_VECTOR from{start.x + v.x * u[3], start.y + v.y * u[3], start.z + v.z * u[3]};
    std::int32_t words[3];
    // The launch slot takes the speed as three 32-bit words holding the float bits; a numeric
    // conversion here would destroy the values.
    std::memcpy(words, &v, sizeof words);
    launch(w, slot_no, &from, words, single);
  }
}

std::int32_t gkEne14_HitMark(ORVEK_ENEMY_WORK* work) {
  const ORVEK_EN14_GETTER getter = orvek_en14_get_services();
  return gkEne14_HitMarkWith(work, getter ? getter() : nullptr);
}

// Works out a hit: it sums the joints' damage with the chain bonus, shows blood, fire and acid,
// and returns the sum, or -1 after a text. Hit points fall here for type 1 alone; for a linked
// creature the caller gets just the sum.
std::int32_t gkEne14_HitMarkWith(ORVEK_ENEMY_WORK* w, const ORVEK_EN14_SERVICES* t) {
  if (!w) return -1;
  if (w->wpnr_no < 0 || w->wpnr_no > 20) {
    en14_report(w, "gkEne14_HitMark: Waffenindex");
    return -1;
  }
  const auto objects = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::object_count);
  if (!objects) {
    en14_report(w, "gkEne_CalcDamage: mlwP->obj_num");
    return -1;
  }
  const std::int32_t count = objects(w);
  if (count >= 23) {
    en14_report(w, "gkEne14_HitMark: CombJointTbl-Knotenzahl");
    return -1;
  }
  const CombRow& comb = kComb[w->wpnr_no];
  // Clears the result bits 0x1, 0x4 and 0x8 that are set again below and keeps 0x2 and the bits
  // 0x10 to 0x40, which are inputs to this hit.
  w->dmflg &= ~0xDu;
  w->dm_sum = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    if (w->dam[i] <= 0) continue;
    // A chain lives on one weapon and a running time; a change of weapon or a used-up dm_time
    // starts the count at 0.
    if (w->dm_wpn != w->wpnr_no || w->dm_time <= 0) {
      w->dm_acc = 0;
      w->dm_wpn = w->wpnr_no;
    }
    w->dm_time = comb.time;
    if (w->dmflg & 0x10) w->dm_acc += comb.add10;
    if (w->dmflg & 0x20) w->dm_acc += comb.add20;
    if (w->dmflg & 0x40) w->dm_acc += comb.add40;
    if (comb.threshold != 0 && w->dm_acc >= comb.threshold) {
      w->dmflg |= 0x1;
      if (!(w->dmflg & 0x2)) w->dm_acc = 0;
      // The bonus is a percentage added on top: 30 damage with a bonus of 200 becomes 90. The
      // product is formed in 64 bits so that it cannot overflow before the division.
      w->dam[i] += static_cast<std::int32_t>(std::int64_t{w->dam[i]} * comb.bonus / 100);
    }
    w->dm_sum += w->dam[i];
  }
  // Turning the hit direction back by the creature's angle gives it in the creature's own frame,
  // where z of 0 or more counts as the front.
  const NJS_VECTOR local = orvek_enemy_turned_y(NJS_VECTOR{w->dvx, w->dvy, w->dvz}, -w->ay);
  const bool front = local.z >= 0.0f;
  w->dmflg |= front ? 0x4u : 0x8u;
  const std::int32_t joint = w->djnt_no;
  if (joint < 0 || joint > 21) {
    en14_report(w, "gkEne14_HitMark: BloodTbl-Gelenkindex");
    return -1;
  }
  const HitEffectRow& fx = kHitEffects[w->wpnr_no];
  const HitBox& box = kHitBoxes[joint];
  // If both bits are set, 0x20 wins over 0x40; with neither the plain kind is used.
  const std::int32_t kind = (w->dmflg & 0x20) ? fx.flag20 : (w->dmflg & 0x40) ? fx.flag40 : fx.plain;
  if (kind >= 0) {
    const auto blood = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetBloodEffectBurst);
    if (!blood) {
      en14_report(w, "gkEne_SetBloodEffectBurst EN14");
    } else if (w->wpnr_no == 10 || w->wpnr_no > 12) {
      const NJS_VECTOR at{w->dpx, w->dpy, w->dpz};
      blood(w, kind, joint, &at, 0);
    } else {
      NJS_VECTOR at{};
      if (en14_box_point(w, box, front, at)) blood(w, kind, joint, &at, 1);
    }
  }
  // The effect number is a set of bits, 0x1 for fire and 0x2 for acid, so a row can ask for both.
  // Fire gives up to four flames at separately drawn points and leaves out joints marked no_fire.
  if ((fx.effect & 0x1) && !box.no_fire) {
    const auto fire = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetFireEffect);
    if (!fire) {
      en14_report(w, "gkEne_SetFireEffect EN14");
    } else {
      for (std::int32_t i = 0; i < 4; ++i) {
        NJS_VECTOR at{};
        if (!en14_box_point(w, box, front, at)) break;
        fire(w, joint, &at, 1.0f, i);
      }
    }
  }
  if (fx.effect & 0x2) {
    const auto acid = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetAcidEffect);
    NJS_VECTOR at{};
    if (!acid)
      en14_report(w, "gkEne_SetAcidEffect EN14");
    else if (en14_box_point(w, box, front, at))
      acid(w, joint, &at, 2.0f);
  }
  if (w->type == 1) w->hp = orvek::wrap_sub(w->hp, w->dm_sum);
  const auto mode = en14_slot<GameMode>(t, 11);
  std::int32_t gm_mode = 0;
  if (!mode || !mode(&gm_mode)) {
    en14_report(w, "gkEne14_HitMark: sys->gm_mode");
    return -1;
  }
  // In game mode 3 a creature dies when its hit points fall below zero. In other modes they stop
  // at 0 and it lives on until weapon 18 hits it: 10 points less 30 give -20 and death in the
  // first case, and 0 in the second. gkEne14_MV04 then attacks with three travels.
  if (gm_mode == 3) {
    if (w->hp < 0) w->flg |= en14_kDead;
  } else {
    w->hp = std::max(w->hp, 0);
    if (w->wpnr_no == 18) {
      w->flg |= en14_kDead;
      Player p{};
      if (en14_read_player(w, p)) {
        const auto put = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_set);
        if (!put) {
          en14_report(w, "gkEne14_HitMark: Spieler-Motionquelle zurück");
        } else {
          // The player may still be linked to this creature from gkEne14_PlayerControl, so the
          // link is cut when it dies.
          p.link_flag = 0;
          p.link_work = nullptr;
          put(&p);
        }
      }
    }
  }
  // A creature of its own dies into mode0 4, which it never leaves.
  if (w->type == 1 && (w->flg & en14_kDead)) en14_set_modes(w, 4, 0, 0, 0);
  return w->dm_sum;
}

// Leads a player in mode0 4 through the hold in three steps of his mode3: caught, thrown by a
// motion linked to this creature, and let go. It works on a copy, so a step has no effect until
// put writes it back.
void gkEne14_PlayerControl(ORVEK_ENEMY_WORK* w) {
  Player p{};
  if (!en14_read_player(w, p)) return;
  if (p.mode0 != 4 || (w->flg & en14_kDead) || p.mode2 > 1) return;
  const auto put = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_set);
  if (!put) return en14_report(w, "gkEne14_PlayerControl: Spieler schreiben");
  const std::int32_t grab = p.mode2;
  if (p.mode3 == 0) {
    p.hold_word |= 0x1u;
    p.flg = (p.flg & ~0x40000u) | 0x10000u;
    p.mtn_add = 0x10000;
    p.mode3 = 1;
    p.mtn_no = grab == 0 ? 71 : 72;
    p.hokan_count = 3;
    // Starting half a frame in keeps the next step's test for frame 0 from being met at once; it
    // is met when the motion has come round.
    p.frm_no = 0x8000;
    put(&p);
    if (const auto voice = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::voice))
      voice(0x402);
    else
      en14_report(w, "gkEne_CallPlayerVoice EN14");
    if (const auto vibration = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::vibration))
      vibration(1, 9);
    else
      en14_report(w, "StartVibrationEx EN14");
  } else if (p.mode3 == 1 && p.frm_no == 0) {
    // From here the player's motion is tied to this work through link_work, and the numbers 31 and
    // 32 replace his own 71 and 72.
    p.link_work = w;
    p.mode3 = 2;
    p.mtn_no = grab == 0 ? 31 : 32;
    put(&p);
  } else if (p.mode3 == 2 && p.frm_no == 0) {
    // Takes back the hold bits and the link before he returns to mode0 1; a link left behind would
    // tie him to a creature that no longer holds him.
    p.hold_word &= ~0x1u;
    p.link_work = nullptr;
    p.stflg &= ~0x10000u;
    p.flg = (p.flg & ~0x10004u) | 0x8u;
    p.mode0 = 1;
    p.mode1 = p.mode2 = p.mode3 = 0;
    put(&p);
  }
}
