// The severed parts of an enemy-01 body: the head (id 31) flies off in an arc,
// bounces and vanishes; an arm (id 32) falls to the floor, or first clings to
// the player's back and drops off; a leg (id 33) topples over. The parts own
// no model: they write the world matrices of their owner's joints (the part's
// joint is joint ow_no of ow_work, its chain the joints after it).
#include <cmath>
#include <cstdint>
#include <cstring>

#include "assets/angles.h"
#include "enemies/en01_checks.h"
#include "enemies/en01_search.h"
#include "enemies/en01_subpart_support.h"

using namespace en01_sub;

namespace {

constexpr const char* kJointRead = "mlwP->owP[joint].mtx";

// The part's first joint, and its last (ow_no + jnt_n - 1).
bool part_joint(ORVEK_ENEMY_WORK* w, const EN01_SUBPART* r, std::int32_t k, float* m) {
  return read_joint(w, r->ow_work, r->ow_no + k, m, kJointRead);
}
// A chain of one joint or none yields 0, so its first and last joint are the same and callers need
// no special case.
std::int32_t last(const EN01_SUBPART* r) { return r->jnt_n > 1 ? r->jnt_n - 1 : 0; }

// Re-poses the chain forward from the part's first joint.
void chain_from_first(ORVEK_ENEMY_WORK* w, EN01_SUBPART* r) {
  float m[16];
  if (part_joint(w, r, 0, m)) gkEne01_PartChainUp(w, r, 0, 1, m);
}

// The end of an arm: the point (arm length, 0, 0) in the last joint's frame.
bool hand_end(ORVEK_ENEMY_WORK* w, EN01_SUBPART* r, NJS_VECTOR& out) {
  float m[16];
  if (!part_joint(w, r, last(r), m)) return false;
  // An arm part keeps its length in py, so that field must not be read as a height here.
  out = through(m, {w->py, 0.0f, 0.0f});
  return true;
}

// A node angle of the part's chain; a record without its model, or a node
// before the model's first, is reported and reads 0, as the angle writes do.
std::int32_t node_angle(ORVEK_ENEMY_WORK* w, EN01_SUBPART* r, std::int32_t n, std::int32_t axis) {
  if (!r->obj_work) {
    report(w, "NJS_CNK_OBJECT* exp0+0 NULL (en01sub)");
    return 0;
  }
  // The sum is taken in 64 bits so that a large obj_no cannot overflow before the range check.
  const std::int64_t at = std::int64_t{r->obj_no} + n;
  if (at < 0 || at > INT32_MAX) {
    report(w, "NJS_CNK_OBJECT* vor objP[0]");
    return 0;
  }
  if (const auto get = en01_callback(&ORVEK_EN01_CALLBACKS::node_angle))
    return get(r->obj_work, static_cast<std::int32_t>(at), axis);
  report(w, "mlwP->objP[n].ang");
  return 0;
}

// The head's stump bleeds on the owner: one drop straight out and four
// around the neck.
bool neck_stump(ORVEK_ENEMY_WORK* w) {
  // Only a missing owner returns false and stops the head's frame; a missing blood routine is
  // reported and the flight goes on.
  ORVEK_ENEMY_WORK* owner = w->lkwkp;
  if (!owner) {
    report(w, "lkwkp NULL (en01sub:853)");
    return false;
  }
  owner->djnt_no = 11;
  const auto blood = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetBlood3);
  if (!blood) {
    report(w, "gkEne_SetBlood3 (zonzon:634)");
    return true;
  }
  const std::int32_t type = gkEne01_SkinKind(owner, 6);
  const NJS_VECTOR up{0.0f, 1.0f, 0.0f};
  const NJS_VECTOR none{};
  blood(owner, 11, &up, &none, 1, type, 2, 0);
  // The four drops share one tilt of 0x3400, about 73 degrees, and are a quarter turn apart: 0,
  // 0x4000, 0x8000 and 0xC000.
  for (std::int32_t k = 0; k < 4; ++k) {
    float m[16];
    orvek::matrix_unit(m);
    orvek::matrix_rotate_y(m, 0x4000 * k);
    orvek::matrix_rotate_x(m, -0x3400);
    NJS_VECTOR dir{};
    orvek::transform_vector(m, {0.0f, 0.0f, -1.0f}, dir);
    blood(owner, 11, &up, &dir, 1, type, 5, k);
  }
  return true;
}

void owner_sound(ORVEK_ENEMY_WORK* w, std::int32_t sound, const char* text) {
  if (w->lkwkp)
    gkEne01_SePlay(w->lkwkp, sound);
  else
    report(w, text);
}

// The head after a contact: a floor takes speed off the bounce; the third
// contact hides it.
void head_contact(ORVEK_ENEMY_WORK* w, EN01_SUBPART* r, float* m, const NJS_VECTOR& p, const ORVEK_WALL& hit) {
  m[12] = p.x;
  m[14] = p.z;
  if (!write_joint(w, r->ow_work, r->ow_no, m)) return;
  owner_sound(w, 0x1306, "lkwkp NULL (en01sub:942)");
  // ct2 holds the contacts before this one, so 2 means the third. Walls count as well as floors,
  // though only a floor changes the speed.
  if (w->ct2 >= 2) {
    hide_part(w, r, m);
    w->mode3 = 2;
    return;
  }
  if (hit.attribute == 7) {
    m[13] = p.y + 1.0f;
    write_joint(w, r->ow_work, r->ow_no, m);
    // Splits the speed into level and upward parts, damps them by 0.7 and 0.6, and joins them
    // again. Speed 2 at about 41 degrees becomes about 1.32 at 36 degrees. Since acos gives no
    // negative angle, the head leaves the floor upward; clearing ct1 restarts the pull of gravity
    // and halving ax slows the spin.
    const float s = w->px;
    const float along = 0.7f * orvek::angle_cos(w->az) * s;
    const float up = 0.6f * orvek::angle_sin(w->az) * s;
    const float next = std::sqrt(along * along + up * up);
    w->px = next;
    w->az = orvek::radians_to_angle(std::acos(along / next));
    w->ct1 = 0;
    w->ax /= 2;
  }
  w->ct2 = wrap_add(w->ct2, 1);
}

void head_flight(ORVEK_ENEMY_WORK* w, EN01_SUBPART* r) {
  // Bleeds every fourth frame. Without an owner the frame ends before ct0 moves, so the next call
  // tries again.
  if (w->ct0 % 4 == 0 && !neck_stump(w)) return;
  w->ct0 = wrap_add(w->ct0, 1);
  float m[16];
  if (!part_joint(w, r, 0, m)) return;
  const float s = w->px;
  const float h = orvek::angle_cos(w->az) * s;
  // Gravity takes 0.2 more off the rise each frame. At the starting speed of 2 the head climbs
  // about 1.31 in the first frame and begins to sink when ct1 reaches 7. The matrix is read back
  // from the owner's joint each frame, so both the moves and the spin add up.
  const float rise = orvek::angle_sin(w->az) * s - 0.2f * static_cast<float>(w->ct1);
  w->ct1 = wrap_add(w->ct1, 1);
  orvek::matrix_rotate_x(m, w->ax);
  m[12] += -orvek::angle_sin(w->ay) * h;
  m[13] += rise;
  m[14] += -orvek::angle_cos(w->ay) * h;
  if (!write_joint(w, r->ow_work, r->ow_no, m)) return;
  bool failed = false;
  if (enters_water(w, {m[12], m[13] - 1.0f, m[14]}, failed)) {
    splash(w, {m[12], m[13] - 1.0f, m[14]});
    owner_sound(w, 0x1307, "lkwkp NULL (en01sub:932)");
  }
  if (failed) return;
  // Contacts are tested 1 unit below the joint, which is why head_contact adds 1 to p.y when it
  // puts the head back on a floor.
  NJS_VECTOR p{m[12], m[13] - 1.0f, m[14]};
  std::int32_t heading = w->ay;
  ORVEK_WALL hit{};
  const std::int32_t contact = wall_contact(w, p, 0, 1.5f, 2.0f, heading, hit);
  if (contact < 0) return;
  if (contact) {
    w->ay = heading;
    head_contact(w, r, m, p, hit);
  }
  // gkEne01Head_DG00 does nothing for a mode3 above 1, so falling below -10 ends the flight.
  if (m[13] < -10.0f) ++w->mode3;
}

// The arm's fall: its joint drops along the owner's last hit.
void arm_fall(ORVEK_ENEMY_WORK* w, EN01_SUBPART* r) {
  if (w->ct0 % 8 == 0 && !gkEne01_PartBlood(w, w->lkwkp, r, w->ct3)) return;
  float m[16];
  if (!part_joint(w, r, 0, m)) return;
  const ORVEK_ENEMY_WORK* owner = w->lkwkp;
  m[12] += owner->dvx / 10.0f;
  // The drop per frame grows by 0.1 from zero, which makes 4.5 units after ten frames.
  m[13] += -0.1f * static_cast<float>(w->ct0);
  m[14] += owner->dvz / 10.0f;
  if (!write_joint(w, r->ow_work, r->ow_no, m)) return;
  gkEne01_PartChainUp(w, r, 0, 1, m);
  w->ct0 = wrap_add(w->ct0, 1);
  float g = 0.0f;
  NJS_VECTOR hand{};
  if (!ground(w, g) || !hand_end(w, r, hand)) return;
  // The fall ends when the hand, not the joint, passes the floor. The pose is then kept in
  // base_mtx at floor height as the start of the bounce, and ct0 restarts because it drives that
  // arc too.
  if (!(hand.y < g)) return;
  if (!part_joint(w, r, 0, r->base_mtx)) return;
  r->base_mtx[13] = g;
  w->mode3 = 2;
  w->ct0 = 0;
}

// The arm lying on the floor bounces and turns once about its length.
void arm_bounce(ORVEK_ENEMY_WORK* w, EN01_SUBPART* r) {
  float g = 0.0f;
  if (!ground(w, g)) return;
  // From the floor the steps are 0.2, 0.12, 0.04 and then downward, so the arm peaks 0.36 up in
  // the third frame and is back down in the sixth.
  r->base_mtx[13] += 0.2f - 0.08f * static_cast<float>(w->ct0);
  if (r->base_mtx[13] < g) r->base_mtx[13] = g;
  w->ct0 = wrap_add(w->ct0, 1);
  float m[16];
  // base_mtx stays unturned. The whole angle in az is applied to a copy each frame; turning
  // base_mtx itself would add the earlier turns again.
  std::memcpy(m, r->base_mtx, sizeof m);
  orvek::matrix_rotate_z(m, w->az);
  w->az = wrap_add(w->az, w->ay);
  if (!write_joint(w, r->ow_work, r->ow_no, m)) return;
  gkEne01_PartChainUp(w, r, 0, 1, m);
  NJS_VECTOR hand{};
  if (!hand_end(w, r, hand)) return;
  if (hand.y < g + 1.0f) {
    w->mode3 = 3;
    w->ct0 = 0;
  }
}

void arm_rest(ORVEK_ENEMY_WORK* w, EN01_SUBPART* r) {
  float m[16];
  if (!part_joint(w, r, 0, m)) return;
  if (m[13] > -4.0f) hide_part(w, r, m);
  w->ct0 = wrap_add(w->ct0, 1);
  // Reads the first joint again, so the rest of the chain follows it to wherever it now is. With
  // mode3 at 4 gkEne01Arm_DG00 leaves the arm alone.
  chain_from_first(w, r);
  w->mode3 = 4;
}

// The last joint held at the player's joint 11.
bool cling_pose(ORVEK_ENEMY_WORK* w, EN01_SUBPART* r, float* m, const char* text) {
  const auto joint = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_node_matrix);
  float p11[16];
  if (!joint || !joint(11, p11)) {
    report(w, text);
    return false;
  }
  std::memcpy(m, p11, sizeof p11);
  orvek::matrix_multiply(m, r->base_mtx);
  return true;
}

void chain_from_last(ORVEK_ENEMY_WORK* w, EN01_SUBPART* r, float* m) {
  if (!write_joint(w, r->ow_work, r->ow_no + last(r), m)) return;
  gkEne01_PartChainDown(w, r, last(r), last(r), m);
}

void cling_bleed(ORVEK_ENEMY_WORK* w, EN01_SUBPART* r) {
  // ct3 runs on through the clinging steps while ct0 restarts with them, so the bleeding keeps its
  // eight-frame rhythm across a change of step.
  if (w->ct3 % 8 == 0) gkEne01_PartBlood(w, w->lkwkp, r, 9);
}

void cling_start(ORVEK_ENEMY_WORK* w, EN01_SUBPART* r) {
  const auto joint = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_node_matrix);
  float p11[16];
  if (!joint || !joint(11, p11)) {
    report(w, "plp->mlwP->owP[11].mtx (en01sub:425)");
    return;
  }
  float held[16];
  if (!part_joint(w, r, last(r), held)) return;
  // The hold matrix: the last joint in the frame of the player's joint 11.
  if (!orvek::matrix_invert(p11)) {
    report(w, "plp->mlwP->owP[11].mtx (en01sub:425)");
    return;
  }
  // Inverse of joint 11 times the held joint. cling_pose multiplies joint 11 back in front, so the
  // arm starts exactly where it was and then moves with the player. mode3 advances only at the
  // end, so a failed read repeats the whole start on the next call.
  orvek::matrix_multiply(p11, held);
  std::memcpy(r->base_mtx, p11, sizeof p11);
  const auto pose = en01_callback(&ORVEK_EN01_CALLBACKS::node_pose);
  NJS_VECTOR stump{};
  if (!pose || !w->lkwkp || !pose(w->lkwkp, 12, &stump, nullptr)) {
    report(w, "mlwP->objP[12].pos (en01sub:439)");
    return;
  }
  std::memcpy(w->family_144, &stump, sizeof stump);
  for (std::int32_t axis = 0; axis < 3; ++axis) gkEne01_PartSetAngle(w, r, last(r), axis, 0);
  w->mode3 = 1;
  w->ct0 = w->ct3 = 0;
}

void cling_hold(ORVEK_ENEMY_WORK* w, EN01_SUBPART* r) {
  cling_bleed(w, r);
  float m[16];
  if (!cling_pose(w, r, m, "plp->mlwP->owP[11].mtx (en01sub:465)")) return;
  w->ct0 = wrap_add(w->ct0, 1);
  // The bend grows by 0x40, 0x80, 0xC0 and so on. From 0 the steps add up to 0x8400 after 32
  // frames, past the 0x8000 limit, and the next frame lets go.
  const std::int32_t bend = node_angle(w, r, 1, 1);
  if (bend <= 0x8000) {
    gkEne01_PartSetAngle(w, r, 1, 1, wrap_add(bend, std::int64_t{0x40} * w->ct0));
  } else {
    w->mode3 = 2;
    w->ct0 = 0;
  }
  chain_from_last(w, r, m);
}

void cling_drop(ORVEK_ENEMY_WORK* w, EN01_SUBPART* r) {
  cling_bleed(w, r);
  float g = 0.0f, m[16];
  // The joint is now read from the owner's matrices instead of through cling_pose, so the arm no
  // longer follows the player. It stops 0.5 above the floor.
  if (!ground(w, g) || !part_joint(w, r, last(r), m)) return;
  const float next = m[13] - 0.1f * static_cast<float>(w->ct0);
  if (next < g + 0.5f) {
    m[13] = g + 0.5f;
    w->mode3 = 3;
    w->ct0 = 0;
  } else {
    m[13] = next;
    w->ct0 = wrap_add(w->ct0, 1);
  }
  chain_from_last(w, r, m);
}

// The local matrices of the flop; the entries the console read beyond those
// filled this frame are reported and not used.
void flop_matrices(ORVEK_ENEMY_WORK* w, EN01_SUBPART* r, const float* first, const char* one_text,
                   const char* all_text) {
  EN01_LCMAT list{};
  std::memcpy(list.m[0], first, sizeof list.m[0]);
  if (!gkEne01_PartLocalMatrices(w, r, &list)) return;
  if (!list.filled[1]) report(w, one_text);
  if (!list.filled[0] || !list.filled[1] || !list.filled[2]) report(w, all_text);
  if (list.filled[0]) write_joint(w, r->ow_work, r->ow_no + 1, list.m[4]);
}

void cling_flop(ORVEK_ENEMY_WORK* w, EN01_SUBPART* r) {
  float g = 0.0f, m[16];
  if (!ground(w, g) || !part_joint(w, r, 0, m)) return;
  m[13] += 0.2f - 0.08f * static_cast<float>(w->ct0);
  if (m[13] < g + 0.5f) m[13] = g + 0.5f;
  if (!write_joint(w, r->ow_work, r->ow_no, m)) return;
  // Both turns use ct0 before it is raised: in the first frame the hand turns by 0x100 and node 1
  // not at all, and both speed up from there.
  const std::int32_t hand = last(r);
  gkEne01_PartSetAngle(w, r, hand, 1, wrap_add(node_angle(w, r, hand, 1), -std::int64_t{0x100} * (w->ct0 + 1LL)));
  gkEne01_PartSetAngle(w, r, 1, 1, wrap_add(node_angle(w, r, 1, 1), -std::int64_t{0xC0} * w->ct0));
  w->ct0 = wrap_add(w->ct0, 1);
  flop_matrices(w, r, m, "lcmat[1] Altinhalt (en01sub:568)", "lcmat[0..2] Altinhalt (en01sub:578-580/613-615)");
  NJS_VECTOR end{};
  if (!hand_end(w, r, end) || !(end.y < g + 0.5f)) return;
  w->mode3 = 4;
  // Starting at 8 makes the first turn of cling_close 0x800 rather than 0.
  w->ct0 = 8;
}

void cling_close(ORVEK_ENEMY_WORK* w, EN01_SUBPART* r) {
  float g = 0.0f, m[16];
  if (!ground(w, g) || !part_joint(w, r, 0, m)) return;
  const std::int32_t bend = node_angle(w, r, 1, 1);
  gkEne01_PartSetAngle(w, r, 1, 1, wrap_add(bend, std::int64_t{0x100} * w->ct0));
  w->ct0 = wrap_add(w->ct0, 1);
  flop_matrices(w, r, m, "lcmat[2] Altinhalt (en01sub:603)", "lcmat[0..2] Altinhalt (en01sub:578-580/613-615)");
  NJS_VECTOR end{};
  if (!hand_end(w, r, end) || !(end.y < g + 1.0f)) return;
  // Takes back the turn just made. If ct0 was 8, 0x800 was added and ct0 is now 9, so -0x900 +
  // 0x100 removes exactly 0x800.
  gkEne01_PartSetAngle(w, r, 1, 1, wrap_add(node_angle(w, r, 1, 1), -std::int64_t{0x100} * w->ct0 + 0x100));
  w->mode3 = 5;
  w->ct0 = 0;
}

void cling_sink(ORVEK_ENEMY_WORK* w, EN01_SUBPART* r) {
  float m[16];
  if (!part_joint(w, r, 0, m)) return;
  // Lifts by 0.2 and 0.1, holds for a frame, then sinks ever faster. The limit of 0.5 is an
  // absolute height, not one above the floor.
  const float next = m[13] + 0.2f - 0.1f * static_cast<float>(w->ct0);
  w->ct0 = wrap_add(w->ct0, 1);
  if (next < 0.5f) {
    hide_part(w, r, m);
    w->mode3 = 6;
    return;
  }
  m[13] = next;
  if (write_joint(w, r->ow_work, r->ow_no, m)) gkEne01_PartChainUp(w, r, 0, 1, m);
}

// The leg topples about its foot (the pivot in base_mtx), faster each frame,
// until its thigh meets the floor or has fallen below its knee.
void leg_topple(ORVEK_ENEMY_WORK* w, EN01_SUBPART* r) {
  // A missing owner or blood routine is only reported here; the leg keeps falling, unlike the arm
  // and the head, which stop their frame without an owner.
  if (w->ct0 % 8 == 0) {
    if (ORVEK_ENEMY_WORK* owner = w->lkwkp) {
      owner->djnt_no = r->cut_jnt;
      const NJS_VECTOR zero{};
      if (const auto blood = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetBlood2))
        blood(owner, 1, &zero, 0);
      else
        report(w, "gkEne_SetBlood2 (zonzon:466)");
    } else {
      report(w, "lkwkp NULL (en01sub:713)");
    }
  }
  w->ct0 = wrap_add(w->ct0, 1);
  float first[16], second[16];
  if (!part_joint(w, r, 0, first) || !part_joint(w, r, 1, second)) return;
  const auto wall = en01_callback(&ORVEK_EN01_CALLBACKS::wall_hit_compact);
  if (!wall) {
    report(w, "gkCheckWallType mit ATR (hitchk:1939)");
    return;
  }
  const NJS_VECTOR probe{first[12], first[13] - 1.0f, first[14]};
  ORVEK_WALL hit{};
  const bool floor = wall(&probe, w->flg, 1.0f, 1.0f, &hit) && hit.attribute == 7;
  if (!floor) {
    // The knee as posed about the turned pivot, and the thigh back from it.
    orvek::matrix_rotate_z(r->base_mtx, w->ax);
    // The offset (0, 1, 2.2) undoes the one gkEne01Leg_DG00 used to place the pivot, so an
    // unturned pivot gives back the knee's own place.
    std::memcpy(second, r->base_mtx, sizeof second);
    orvek::matrix_translate(second, 0.0f, 1.0f, 2.2f);
    if (!write_joint(w, r->ow_work, r->ow_no + 1, second)) return;
    // first goes in as the knee's matrix, and the height test below relies on it coming back as
    // the thigh's.
    std::memcpy(first, second, sizeof first);
    if (!gkEne01_PartChainDown(w, r, 1, 1, first)) return;
    // The turn is added to base_mtx every frame and ax itself grows, so the fall speeds up. The
    // signed cast lets the leg topple either way.
    w->ax = wrap_add(w->ax, static_cast<std::int16_t>(w->family_652[0]));
  }
  if (!floor && !(first[13] < second[13])) return;
  // Lowers the thigh by 100 and carries the chain along, which takes the leg out of view; mode3 2
  // then leaves it there.
  first[13] -= 100.0f;
  if (!write_joint(w, r->ow_work, r->ow_no, first)) return;
  gkEne01_PartChainUp(w, r, 0, 1, first);
  w->mode3 = 2;
}

}  // namespace

// The head uses its position and angle fields for the flight: px is the speed, az the climb angle,
// ax the spin per frame and ay the heading. ay is not set here, so it must be in place before the
// first call, which only sets up; movement starts on the second.
void gkEne01Head_DG00(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  EN01_SUBPART* r = record_of(work);
  if (!r) {
    report(work, "gkEne01Head_DG00: exp0");
    return;
  }
  if (work->mode3 == 0) {
    work->px = 2.0f;
    work->ct0 = work->ct1 = work->ct2 = 0;
    work->ax = 0x1000;
    work->az = 0x1D00;
    work->mode3 = 1;
    return;
  }
  if (work->mode3 == 1) head_flight(work, r);
}

void gkEne01Arm_DG00(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  EN01_SUBPART* r = record_of(work);
  if (!r) {
    report(work, "gkEne01Arm_DG00: exp0");
    return;
  }
  switch (work->mode3) {
    case 0:
      work->ct0 = 0;
      work->mode3 = 1;
      return;
    case 1:
      // arm_fall reads the owner's last hit without a check of its own, so the owner must be
      // tested here on each frame of the fall.
      if (!work->lkwkp) {
        report(work, "lkwkp NULL (en01sub:269/420)");
        return;
      }
      arm_fall(work, r);
      return;
    case 2: arm_bounce(work, r); return;
    case 3: arm_rest(work, r); return;
    default: return;
  }
}

void gkEne01Arm_DG01(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  EN01_SUBPART* r = record_of(work);
  if (!r) {
    report(work, "gkEne01Arm_DG01: exp0");
    return;
  }
  if (work->mode3 > 5) return;
  switch (work->mode3) {
    case 0: cling_start(work, r); break;
    case 1: cling_hold(work, r); break;
    case 2: cling_drop(work, r); break;
    case 3: cling_flop(work, r); break;
    case 4: cling_close(work, r); break;
    default: cling_sink(work, r); break;
  }
  // mode3 is tested again because cling_sink may just have set it to 6, after which ct3 stays
  // still.
  if (work->mode3 != 6) work->ct3 = wrap_add(work->ct3, 1);
}

void gkEne01Leg_DG00(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  EN01_SUBPART* r = record_of(work);
  if (!r) {
    report(work, "gkEne01Leg_DG00: exp0");
    return;
  }
  if (work->mode3 == 0) {
    work->ct0 = 0;
    for (std::int32_t n = 0; n < 2; ++n)
      for (std::int32_t axis = 0; axis < 3; ++axis) gkEne01_PartSetAngle(work, r, n, axis, 0);
    // Captures the knee and then moves to the foot in the knee's frame, giving the point
    // leg_topple turns about. If the read fails, mode3 stays 0 and the setup runs again on the
    // next call.
    if (!part_joint(work, r, 1, r->base_mtx)) return;
    orvek::matrix_translate(r->base_mtx, 0.0f, -1.0f, -2.2f);
    work->mode3 = 1;
    return;
  }
  if (work->mode3 == 1) leg_topple(work, r);
}
