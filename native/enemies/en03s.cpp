// The body piece child: its init, the launch, tumble, settle and drop
// states of its one move mode, and its two collision passes (the three
// corners while it tumbles, the centroid while it slides down).
#include "enemies/en03s.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "bridge/enemy_services.h"
#include "bridge/module_service_tables.h"
#include "enemies/en03.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_blood.h"
#include "enemies/zonzon_report.h"

namespace {

using orvek::NJS_VECTOR;

// Written by piece_init into all four size words of the work.
constexpr float kPieceSize = 0.3f;
// Taken off the y velocity each tick in the tumble and the drop; the settle state uses the same
// number as a plain distance.
constexpr float kPieceGravity = 0.2f;
// Negative, so a bounce reverses the velocity component and keeps three tenths of it: -1.0 becomes
// 0.3.
constexpr float kPieceBounce = -0.3f;
// A unit normal with y above this is within about 8 degrees of straight up, so slopes and walls
// never count as a floor to rest on.
constexpr float kPieceFloorNormal = 0.99f;
// With 65536 units to a turn this is about 3 degrees per tick.
constexpr std::int32_t kPieceRestStep = 546;  // the tumble step below which a floor hit rests the piece
// Loaded into ct3, which divides the remaining tilt in piece_settle.
constexpr std::int32_t kPieceSettleTicks = 8;
constexpr const char* kPieceReadText = "gkEne03s: *epw->mtx (owP des Elternworks)";
constexpr const char* kPieceRandomText = "njRandom (en03)";

ORVEK_EN03S_PIECE* piece_of(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN03S_PIECE*>(w->exp0); }
// May be null; the matrix read and write both test it before use.
const ORVEK_EN03S_LINK* piece_link(const ORVEK_ENEMY_WORK* w) { return static_cast<const ORVEK_EN03S_LINK*>(w->exp1); }

template <typename F>
F piece_slot(int n) {
  // Looked up again on every call, and a missing table gives a null pointer, so callers must test
  // the result before calling it.
  const ORVEK_EN03S_SERVICES* table = orvek_en03s_get_services();
  return table ? reinterpret_cast<F>(table->slot[n]) : nullptr;
}

// Object `offset` past the link's first object of the parent's model, through
// the module's slot 3.
bool piece_read_matrix(const ORVEK_ENEMY_WORK* w, std::int32_t offset, float* m) {
  // Fails silently: the caller reports, each with its own text.
  const ORVEK_EN03S_LINK* link = piece_link(w);
  const auto read = piece_slot<std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, float*)>(3);
  return link && read && read(link->parent, link->object + offset, m) != 0;
}

bool piece_write_matrix(ORVEK_ENEMY_WORK* w, const float* m) {
  // Always writes the link's first object, the one whose matrix steers the whole piece. It reports
  // its own failure, so callers just return.
  const ORVEK_EN03S_LINK* link = piece_link(w);
  const auto write = piece_slot<std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, const float*)>(4);
  if (!link || !write || !write(link->parent, link->object, m)) {
    orvek_enemy_report(w, "gkEne03s: *epw->mtx schreiben");
    return false;
  }
  return true;
}

// u = njRandom / 2^31; false after the report.
bool piece_draw(ORVEK_ENEMY_WORK* w, float& u) {
  const auto random = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::random);
  if (!random) {
    orvek_enemy_report(w, kPieceRandomText);
    return false;
  }
  // Below 1 also where the nearest float of a number close to 2^31 would be 1.
  u = std::min(static_cast<float>(static_cast<double>(random()) / 2147483648.0), 0x1.fffffep-1f);
  return true;
}

// A counter less one, wrapping as the console's does (a word written by
// something else may hold any value).
std::int32_t piece_less_one(std::int32_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) - 1u); }

NJS_VECTOR piece_vec(const float* v) { return {v[0], v[1], v[2]}; }
void piece_store(float* v, const NJS_VECTOR& p) { v[0] = p.x, v[1] = p.y, v[2] = p.z; }
NJS_VECTOR piece_translation(const float* m) { return {m[12], m[13], m[14]}; }
void piece_set_translation(float* m, const NJS_VECTOR& p) { m[12] = p.x, m[13] = p.y, m[14] = p.z; }
// Turns a vector without moving it, unlike njCalcPoint; callers that need a world point add m[12]
// to m[14] themselves.
NJS_VECTOR piece_rotated(const float* m, const float* v) {
  NJS_VECTOR out;
  orvek::transform_vector(m, piece_vec(v), out);
  return out;
}

// M turned by angle about the axis through the pivot.
void piece_rotate_about(float* m, const NJS_VECTOR& axis, std::int32_t angle, const NJS_VECTOR& pivot) {
  // The pivot is shifted to the origin first and back at the end, so the point at the pivot stays
  // where it is while the rest turns around it.
  m[12] -= pivot.x, m[13] -= pivot.y, m[14] -= pivot.z;
  float r[16];
  orvek::matrix_unit(r);
  orvek::matrix_rotate_axis(r, axis, static_cast<orvek::Angle>(angle));
  orvek::matrix_multiply(r, m);  // m acts first, then the rotation
  std::memcpy(m, r, sizeof r);
  m[12] += pivot.x, m[13] += pivot.y, m[14] += pivot.z;
}

// The piece's corners from the parent's three objects, its centroid, and a
// random tumble axis and step.
void piece_init_collision(ORVEK_ENEMY_WORK* w, ORVEK_EN03S_PIECE& p) {
  float m0[16], m1[16], m2[16];
  if (!piece_read_matrix(w, 0, m0) || !piece_read_matrix(w, 1, m1) || !piece_read_matrix(w, 2, m2)) {
    orvek_enemy_report(w, "gkEne03s_InitCollision: owk[k].mtx");
    return;
  }
  // The side mirrors the third corner: type 0 uses 2.5 or -2.5 along the third object's x, the
  // other types -5 or 5.
  const bool other_side = family_work::piece_side(*w) != 0;
  const float s = w->type == 0 ? (other_side ? 2.5f : -2.5f) : (other_side ? -5.0f : 5.0f);
  NJS_VECTOR c;
  orvek::njCalcPoint(m2, {s, -1.0f, 0.0f}, c);
  // Corner 0 is the origin of the first object, so its local position is zero by definition.
  std::fill(&p.local[0][0], &p.local[0][0] + 3, 0.0f);
  piece_store(p.world[0], piece_translation(m0));
  // Corner 1 lies halfway between the origins of the second and third objects.
  piece_store(p.world[1], {(m1[12] + m2[12]) / 2, (m1[13] + m2[13]) / 2, (m1[14] + m2[14]) / 2});
  piece_store(p.world[2], c);
  if (!piece_read_matrix(w, 0, m0)) {
    orvek_enemy_report(w, kPieceReadText);
    return;
  }
  // The inverse takes the world corners into the first object's space, where they stay fixed
  // however the piece later moves.
  orvek::matrix_invert(m0);
  for (int k = 1; k < 3; ++k) {
    NJS_VECTOR local;
    orvek::njCalcPoint(m0, piece_vec(p.world[k]), local);
    piece_store(p.local[k], local);
  }
  for (int a = 0; a < 3; ++a) p.centre[a] = (p.local[0][a] + p.local[1][a] + p.local[2][a]) / 3;
  // Without this the first segment test would start from whatever prev held before.
  std::memcpy(p.prev, p.world, sizeof p.prev);

  // The corners are already stored here, so a failed draw loses only the new axis and step.
  float t = 0, u = 0, q = 0;
  if (!piece_draw(w, t) || !piece_draw(w, u) || !piece_draw(w, q)) return;
  float r[16];
  orvek::matrix_unit(r);
  orvek::matrix_rotate_x(r, static_cast<orvek::Angle>(t * 65536.0f));
  orvek::matrix_rotate_z(r, static_cast<orvek::Angle>(u * 65536.0f));
  NJS_VECTOR axis;
  // Turning the unit y axis by two random angles gives a tumble axis of length 1.
  orvek::transform_vector(r, {0.0f, 1.0f, 0.0f}, axis);
  piece_store(p.axis, axis);
  // Between 5 and 13 degrees per tick; q = 0.5 gives 9.
  family_work::piece_turn(*w) = static_cast<std::int32_t>((8.0f * q + 5.0f) * orvek::kDegreesToAngle);
}

// Any early return leaves mode3 at 0, so the launch is tried again on the next tick. Until the end
// ct0 still holds the k given to gkEne03s_Start, which selects the throw for type 0.
void piece_launch(ORVEK_ENEMY_WORK* w, ORVEK_EN03S_PIECE& p, const float* m) {
  const ORVEK_ENEMY_WORK* parent = w->lkwkp;
  if (!parent) {
    orvek_enemy_report(w, "gkEne03s: lkwkp");
    return;
  }
  // The throw points from the parent's position to the piece, at unit length before scaling.
  NJS_VECTOR v{m[12] - parent->px, m[13] - parent->py, m[14] - parent->pz};
  orvek::vector_normalize(v);
  float u = 0, u2 = 0;
  if (w->type != 0) {
    if (!piece_draw(w, u)) return;
    const float f = 0.5f + 0.5f * u;
    // Types other than 0 ignore k and leave at a speed from 0.5 to just under 1.
    v = {v.x * f, v.y * f, v.z * f};
  } else if (w->ct0 == 0 || w->ct0 == 1) {
    if (!piece_draw(w, u)) return;
    const float f = 0.5f + u;
    v.x *= f, v.z *= f;
    // k = 0 is thrown upward at 0.5 to 2.5, k = 1 starts level; both scale x and z by 0.5 to 1.5.
    if (w->ct0 == 0) {
      if (!piece_draw(w, u2)) return;
      v.y = 0.5f + 2.0f * u2;
    } else {
      v.y = 0.0f;
    }
  } else if (w->ct0 >= 2 && w->ct0 <= 5) {
    if (!piece_draw(w, u)) return;
    const float f = 0.5f + u;
    v = {v.x * f, v.y * f, v.z * f};
  }
  piece_store(p.vel, v);
  p.flags |= kEn03sTumbling;
  piece_init_collision(w, p);
  if (!piece_draw(w, u)) return;
  // From here on ct0 is the drip timer, first 5 to 10, so it must not be overwritten before the
  // throw has been chosen from it.
  w->ct0 = 5 + static_cast<std::int32_t>(std::floor(6.0f * u));
  w->mode3 = 1;
}

void piece_tumble(ORVEK_ENEMY_WORK* w, ORVEK_EN03S_PIECE& p, float* m) {
  if (p.flags & kEn03sTumbling) {
    // Gravity comes off before the move, so it already acts on the first tumbling tick.
    p.vel[1] -= kPieceGravity;
    m[12] += p.vel[0], m[13] += p.vel[1], m[14] += p.vel[2];
    NJS_VECTOR c;
    orvek::njCalcPoint(m, piece_vec(p.centre), c);
    // The pivot is the centroid after the move, so the spin does not disturb the flight path.
    piece_rotate_about(m, piece_vec(p.axis), family_work::piece_turn(*w), c);
    if (!piece_write_matrix(w, m)) return;
  } else {
    // piece_collision_tumble clears the tumbling flag when a corner comes to rest; the next call
    // arrives here and hands over to piece_settle.
    w->ct3 = kPieceSettleTicks;
    w->mode3 = 2;
  }
  // Blood drips from the piece every 15 to 24 ticks.
  const bool drip = w->ct0 == 0;
  // The test above reads ct0 before this decrement, so a reload of 15 drips again on the sixteenth
  // tick after.
  w->ct0 = piece_less_one(w->ct0);
  if (drip) {
    float u = 0;
    if (!piece_draw(w, u)) return;
    w->ct0 = 15 + static_cast<std::int32_t>(std::floor(10.0f * u));
    const NJS_VECTOR at{w->px, w->py, w->pz};
    gkEne_SetBloodEffect4(&at, &at, 1, 9, 0);
  }
}

// Tips the piece flat onto its contact corner over the settle ticks, then
// lets it drop.
void piece_settle(ORVEK_ENEMY_WORK* w, ORVEK_EN03S_PIECE& p, float* m) {
  if (w->ct3 != 0) {
    // The contact indexes p.world below, so a value outside 0 to 2 must stop here.
    if (p.contact < 0 || p.contact > 2) {
      orvek_enemy_report(w, "gkEne03s_MV00: EXP0_I(0xC4) ausserhalb");
      return;
    }
    // Swapping y and z maps a floor normal of (0, 1, 0) to (0, 0, 1), the piece's own z axis,
    // which is then turned into the world.
    const float swapped[3] = {p.normal[0], p.normal[2], p.normal[1]};
    NJS_VECTOR up = piece_rotated(m, swapped);
    // Taking the upward one of the two opposite directions keeps the tilt within a quarter turn
    // for a level floor, so the piece may land on either face.
    if (up.y < 0) up = {-up.x, -up.y, -up.z};
    NJS_VECTOR k;
    orvek::vector_cross(up, piece_vec(p.normal), k);
    // For unit vectors the length of the cross product is the sine of the angle between them, and
    // its direction is the axis to turn about.
    const float length = orvek::vector_normalize(k);
    const std::int32_t theta = orvek::angle_asin(length);
    // Dividing what remains by the ticks left gives an even turn: 8000 units go as 8000 / 8, then
    // 7000 / 7, until the last tick takes the rest. Pivoting on the contact corner keeps it in
    // place.
    piece_rotate_about(m, k, theta / w->ct3, piece_vec(p.world[p.contact]));
    w->ct3 = piece_less_one(w->ct3);
  }
  // Tested after the decrement, so the last settle tick itself raises the dropping flag and
  // piece_move already runs the slide pass on it.
  if (w->ct3 == 0) {
    p.flags |= kEn03sDropping;
    std::fill(p.vel, p.vel + 3, 0.0f);
    NJS_VECTOR c;
    orvek::njCalcPoint(m, piece_vec(p.centre), c);
    // Stored before the piece is lowered below, so the first slide segment includes that step.
    piece_store(p.centre_prev, c);
    w->mode3 = 3;
  }
  m[13] -= kPieceGravity;
  piece_write_matrix(w, m);
}

void piece_drop(ORVEK_ENEMY_WORK* w, ORVEK_EN03S_PIECE& p, float* m) {
  // piece_collision_slide clears the flag on a floor hit, and this state sees it on the next tick.
  if (!(p.flags & kEn03sDropping)) {
    w->mode0 = 2;  // the piece lies on the floor for good
    return;
  }
  m[12] += p.vel[0], m[13] += p.vel[1], m[14] += p.vel[2];
  if (!piece_write_matrix(w, m)) return;
  // Applied after the move, and the velocity starts at zero, so the drop steps are 0, then 0.2,
  // then 0.4.
  p.vel[1] -= kPieceGravity;
}

void piece_mv00(ORVEK_ENEMY_WORK* w, ORVEK_EN03S_PIECE& p) {
  if (w->mode3 > 3) return;
  float m[16];
  if (!piece_read_matrix(w, 0, m)) {
    orvek_enemy_report(w, kPieceReadText);
    return;
  }
  // Each state works on this one copy of the matrix and writes it back itself if it moved the
  // piece.
  switch (w->mode3) {
    case 0: piece_launch(w, p, m); break;
    case 1: piece_tumble(w, p, m); break;
    case 2: piece_settle(w, p, m); break;
    default: piece_drop(w, p, m); break;
  }
}

// The segment test of the work's slot 5 from `from` to *to (shortened to the
// hit), with the hit's normal; false without a hit or without the slot.
bool piece_line(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& from, NJS_VECTOR& to, NJS_VECTOR& normal) {
  const auto line = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine);
  if (!line) {
    orvek_enemy_report(w, "gkEne03s: gkCollisionCheckLine");
    return false;
  }
  // Cleared so that a test without a hit never leaves an old normal behind.
  normal = {};
  return line(1, &from, &to, &normal, 0, 0, nullptr, nullptr) != 0;
}

void piece_set_pos(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& p) { w->px = p.x, w->py = p.y, w->pz = p.z; }
NJS_VECTOR piece_pos(const ORVEK_ENEMY_WORK* w) { return {w->px, w->py, w->pz}; }

// Each corner's path since the last tick against the walls and floors: a
// hit corner bounces the piece, turns its tumble axis and slows its spin; a
// floor hit with a slow enough spin brings it to rest on that corner.
void piece_collision_tumble(ORVEK_ENEMY_WORK* w, ORVEK_EN03S_PIECE& p) {
  // Also runs while the piece settles: the line tests are then skipped, but the corners are still
  // pushed by gkEne03_Collision and refreshed in p.world for the next pivot.
  float m[16];
  if (!piece_read_matrix(w, 0, m)) {
    orvek_enemy_report(w, kPieceReadText);
    return;
  }
  piece_set_pos(w, piece_translation(m));
  bool hit[3] = {}, floor = false, hit_x = false, hit_z = false;
  NJS_VECTOR normals[3] = {};
  std::int32_t candidate = -1;
  // Counting down means that when several corners meet a floor, the lowest index ends up as the
  // candidate.
  for (int i = 2; i >= 0; --i) {
    const NJS_VECTOR o = piece_rotated(m, p.local[i]);
    NJS_VECTOR pos = piece_pos(w);
    pos = {pos.x + o.x, pos.y + o.y, pos.z + o.z};
    if (p.flags & kEn03sTumbling) {
      NJS_VECTOR normal;
      if (piece_line(w, piece_vec(p.prev[i]), pos, normal)) {
        orvek::vector_normalize(normal);
        normals[i] = normal;
        hit[i] = true;
        // A surface facing downward stops the rise instead of bouncing it.
        if (normal.y < 0) p.vel[1] = 0;
        // An upright wall reverses one axis only, the one its normal leans to more; an exact tie
        // goes to z.
        if (normal.y == 0) (std::fabs(normal.x) > std::fabs(normal.z) ? hit_x : hit_z) = true;
        if (normal.y > kPieceFloorNormal) {
          floor = true;
          candidate = i;
        }
      }
    }
    // The work's position is lent to the corner for gkEne03_Collision and then moved back by the
    // same offset. Whatever push it received stays in, so it carries over to the next corner and
    // finally into the matrix.
    piece_set_pos(w, pos);
    gkEne03_Collision(w, nullptr);
    piece_set_pos(w, {w->px - o.x, w->py - o.y, w->pz - o.z});
  }
  piece_set_translation(m, piece_pos(w));
  if (!piece_write_matrix(w, m)) return;
  // The flags gather the hits of all corners, so two corners on one wall reverse the velocity once
  // rather than twice.
  if (hit_x) p.vel[0] *= kPieceBounce;
  if (floor) p.vel[1] *= kPieceBounce;
  if (hit_z) p.vel[2] *= kPieceBounce;
  // Copied before the corners are refreshed, so prev holds the previous pass's corners and the
  // next segments overlap the ones just tested.
  std::memcpy(p.prev, p.world, sizeof p.prev);
  for (int i = 0; i < 3; ++i) {
    const NJS_VECTOR o = piece_rotated(m, p.local[i]);
    piece_store(p.world[i], {m[12] + o.x, m[13] + o.y, m[14] + o.z});
  }
  for (int i = 0; i < 3; ++i) {
    if (!hit[i]) continue;
    const NJS_VECTOR centroid{(p.world[0][0] + p.world[1][0] + p.world[2][0]) / 3,
                              (p.world[0][1] + p.world[1][1] + p.world[2][1]) / 3,
                              (p.world[0][2] + p.world[1][2] + p.world[2][2]) / 3};
    const NJS_VECTOR corner = piece_vec(p.world[i]);
    // With the centroid and the corner this point spans a plane holding the lever arm and the wall
    // normal; the plane's normal becomes the new tumble axis.
    const NJS_VECTOR beyond{corner.x + normals[i].x, corner.y + normals[i].y, corner.z + normals[i].z};
    NJS_VECTOR axis;
    orvek::triangle_normal3(centroid, corner, beyond, axis);
    orvek::vector_normalize(axis);
    piece_store(p.axis, axis);
    // Applied per hit corner, so two hits in a tick leave 0.49 of the step. A step of 910 falls to
    // 637 and then 445, below the rest limit.
    family_work::piece_turn(*w) = static_cast<std::int32_t>(static_cast<float>(family_work::piece_turn(*w)) * 0.7f);
  }
  // Compared after the slowdown above, so the hit that slows the spin enough also ends the tumble.
  if (candidate >= 0 && family_work::piece_turn(*w) < kPieceRestStep) {
    p.contact = candidate;
    p.flags &= static_cast<std::uint16_t>(~kEn03sTumbling);
    piece_store(p.normal, normals[candidate]);
    p.vel[0] = p.vel[2] = 0;
  }
}

// The centroid's path down: the piece lands when it meets a floor.
void piece_collision_slide(ORVEK_ENEMY_WORK* w, ORVEK_EN03S_PIECE& p) {
  float m[16];
  if (!piece_read_matrix(w, 0, m)) {
    orvek_enemy_report(w, kPieceReadText);
    return;
  }
  const NJS_VECTOR c = piece_rotated(m, p.centre);
  NJS_VECTOR pos{m[12] + c.x, m[13] + c.y, m[14] + c.z};
  if (p.flags & kEn03sDropping) {
    NJS_VECTOR normal;
    // A hit of any slope shortens pos to the point met, but only a nearly level one ends the drop.
    if (piece_line(w, piece_vec(p.centre_prev), pos, normal)) {
      orvek::vector_normalize(normal);
      if (normal.y > kPieceFloorNormal) p.flags &= static_cast<std::uint16_t>(~kEn03sDropping);
    }
  }
  piece_set_pos(w, pos);
  gkEne03_Collision(w, nullptr);
  // The matrix holds the origin, not the centroid, so the centroid's offset is taken off again
  // after the push.
  piece_set_translation(m, {w->px - c.x, w->py - c.y, w->pz - c.z});
  if (!piece_write_matrix(w, m)) return;
  NJS_VECTOR centre;
  orvek::njCalcPoint(m, piece_vec(p.centre), centre);
  // Taken from the matrix as written, so the next segment starts where the centroid really ended.
  piece_store(p.centre_prev, centre);
}

void piece_init(ORVEK_ENEMY_WORK* w) {
  w->wall_r = w->family_196 = w->wall_h = w->family_204 = kPieceSize;
  // Idle until gkEne03s_Start sets mode 1. It is set before the allocation, so a failed one is not
  // retried on the next tick.
  w->mode0 = 2;
  w->mode1 = w->mode2 = w->mode3 = 0;
  // An existing block is kept, and only its flags are cleared below.
  if (!w->exp0) {
    const auto alloc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::world_alloc);
    if (!alloc) {
      orvek_enemy_report(w, "gkEne_CallocWork (en03s)");
      return;
    }
    w->exp0 = alloc(kEn03sPieceBytes);
    if (!w->exp0) {
      orvek_enemy_report(w, "gkEne03s_Init: EXP-Budget erschoepft");
      return;
    }
  }
  piece_of(w)->flags = 0;
}

void piece_move(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN03S_PIECE* p = piece_of(w);
  // Reached when the piece was started without a successful init.
  if (!p) {
    orvek_enemy_report(w, "gkEne03s: exp0 fehlt");
    return;
  }
  if (w->mode2 != 0) {
    orvek_enemy_report(w, "gkEne03s_MoveMode2[mode2]");
    return;
  }
  piece_mv00(w, *p);
  // piece_drop may just have put the piece to rest; its position must then stay as it is.
  if (w->mode0 != 1) return;
  // Read after the state has run, since the states change the flag.
  if (p->flags & kEn03sDropping)
    piece_collision_slide(w, *p);
  else
    piece_collision_tumble(w, *p);
}

}  // namespace

void gkEne03s(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  switch (work->mode0) {
    case 0: piece_init(work); break;
    case 1: piece_move(work); break;
    case 2: break;
    default: orvek_enemy_report(work, "gkEne03s_Mode0[mode0]"); break;
  }
}

// Must follow the init tick: mode 1 set earlier would skip piece_init and leave exp0 unallocated.
// k travels in ct0 to piece_launch, and clearing mode3 makes the launch the first state.
void gkEne03s_Start(ORVEK_ENEMY_WORK* work, std::int8_t k) {
  if (!work) return;
  work->ct0 = k;
  work->mode0 = 1;
  work->mode2 = work->mode3 = 0;
}
