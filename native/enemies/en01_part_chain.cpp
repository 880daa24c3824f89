// The joint chain of a severed part (see en01_subparts.h): the part takes
// over joints of its owner's model and re-poses them from the model's nodes,
// toward its end or back toward the owner, and bleeds from its stump.
#include <cstring>

#include "enemies/en01_subpart_support.h"

using namespace en01_sub;

namespace {

// No chain walks more links than a part has joints in the family's body.
constexpr std::int32_t kMostLinks = 18;

// The checks every chain routine starts with.
bool chain_ready(ORVEK_ENEMY_WORK* w, const EN01_SUBPART* r, bool joints) {
  if (!r || !r->obj_work) {
    report(w, "NJS_CNK_OBJECT* exp0+0 NULL (en01sub)");
    return false;
  }
  if (r->obj_no < 0) {
    report(w, "NJS_CNK_OBJECT* vor objP[0]");
    return false;
  }
  // PartLocalMatrices and PartSetAngle touch only model nodes, so they pass false and work for a
  // record without an O_WORK.
  if (!joints) return true;
  if (!r->ow_work) {
    report(w, "O_WORK* exp0+4 NULL (en01sub)");
    return false;
  }
  if (r->ow_no < 0) {
    report(w, "O_WORK* vor owP[0]");
    return false;
  }
  return true;
}

// Reads the position and angles of node n through the node_pose callback. Callers add obj_no and
// their offset in 64 bits, so the sum cannot wrap before the test for a negative index. On false,
// the outputs must not be used.
bool node(ORVEK_ENEMY_WORK* w, const EN01_SUBPART* r, std::int64_t n, NJS_VECTOR& position, std::int32_t* angles) {
  if (n < 0) {
    report(w, "NJS_CNK_OBJECT* vor objP[0]");
    return false;
  }
  const auto pose = en01_callback(&ORVEK_EN01_CALLBACKS::node_pose);
  if (!pose || !pose(r->obj_work, static_cast<std::int32_t>(n), &position, angles)) {
    report(w, "mlwP->objP[n].pos/ang");
    return false;
  }
  return true;
}

bool joint_out(ORVEK_ENEMY_WORK* w, const EN01_SUBPART* r, std::int64_t j, const float* m) {
  if (j < 0) {
    report(w, "O_WORK* vor owP[0]");
    return false;
  }
  return write_joint(w, r->ow_work, static_cast<std::int32_t>(j), m);
}

// This counts joints, while the loops take one step fewer: jnt_n 5 gives i = 0 to 3, and the cap
// of 18 gives at most 17 steps.
std::int32_t links(const EN01_SUBPART* r) { return r->jnt_n < kMostLinks ? r->jnt_n : kMostLinks; }

}  // namespace

// The matrix comes in as the starting pose and gathers each node's transform, so it leaves as the
// pose of the last joint written. With jnt_n 3, a = 0 and b = 1, nodes obj_no+1 and +2 pose joints
// ow_no+1 and +2; joint a itself is not written. A failure midway returns 0 but keeps the joints
// and matrix changes made so far.
std::int32_t gkEne01_PartChainUp(ORVEK_ENEMY_WORK* work, const EN01_SUBPART* record, std::int32_t a, std::int32_t b,
                                 float* matrix) {
  if (!work || !record || !matrix) return 0;
  // A single joint has no link to pose, which counts as success even if the record's pointers are
  // null.
  if (record->jnt_n < 2) return 1;
  if (!chain_ready(work, record, true)) return 0;
  for (std::int32_t i = 0; i <= links(record) - 2; ++i) {
    NJS_VECTOR p{};
    std::int32_t angles[3] = {};
    if (!node(work, record, std::int64_t{record->obj_no} + b + i, p, angles)) return 0;
    orvek::matrix_translate(matrix, p.x, p.y, p.z);
    orvek::matrix_rotate_zxy(matrix, angles[0], angles[1], angles[2]);
    if (!joint_out(work, record, std::int64_t{record->ow_no} + a + i + 1, matrix)) return 0;
  }
  return 1;
}

// Counts down instead: with jnt_n 3 and a = b = 5, nodes obj_no+5 and +4 are read, and joints
// ow_no+4 and +3 written.
std::int32_t gkEne01_PartChainDown(ORVEK_ENEMY_WORK* work, const EN01_SUBPART* record, std::int32_t a,
                                   std::int32_t b, float* matrix) {
  if (!work || !record || !matrix) return 0;
  if (record->jnt_n < 2) return 1;
  if (!chain_ready(work, record, true)) return 0;
  for (std::int32_t i = 0; i <= links(record) - 2; ++i) {
    NJS_VECTOR p{};
    std::int32_t angles[3] = {};
    if (!node(work, record, std::int64_t{record->obj_no} + b - i, p, angles)) return 0;
    orvek::matrix_rotate_zxy(matrix, -angles[0], -angles[1], -angles[2]);
    orvek::matrix_translate(matrix, -p.x, -p.y, -p.z);
    if (!joint_out(work, record, std::int64_t{record->ow_no} + a - i - 1, matrix)) return 0;
  }
  return 1;
}

// Each matrix builds on the one four places before it, so the caller must seed the entries m[0] to
// m[3] that get read; m[8] follows from m[4], which an earlier step wrote.
std::int32_t gkEne01_PartLocalMatrices(ORVEK_ENEMY_WORK* work, const EN01_SUBPART* record, EN01_LCMAT* list) {
  if (!work || !record || !list) return 0;
  if (!chain_ready(work, record, false)) return 0;
  for (std::int32_t i = 0; i <= links(record) - 2; ++i) {
    // A jnt_n of 13 still fits, ending at i = 11 and m[15]; with 14 the call returns 0 after
    // twelve matrices are written.
    if (i > 11) {
      report(work, "lcmat[12] Ueberlauf (en01sub:562)");
      return 0;
    }
    NJS_VECTOR p{};
    std::int32_t angles[3] = {};
    if (!node(work, record, std::int64_t{record->obj_no} + i + 1, p, angles)) return 0;
    float* out = list->m[i + 4];
    std::memcpy(out, list->m[i], sizeof list->m[i]);
    orvek::matrix_translate(out, p.x, p.y, p.z);
    orvek::matrix_rotate_zxy(out, angles[0], angles[1], angles[2]);
    // The flag index trails the matrix index: filled[0] stands for m[4].
    list->filled[i] = true;
  }
  return 1;
}

std::int32_t gkEne01_PartSetAngle(ORVEK_ENEMY_WORK* work, const EN01_SUBPART* record, std::int32_t n,
                                  std::int32_t axis, std::int32_t angle) {
  if (!work || !record) return 0;
  if (!chain_ready(work, record, false)) return 0;
  const std::int64_t at = std::int64_t{record->obj_no} + n;
  if (at < 0) {
    report(work, "NJS_CNK_OBJECT* vor objP[0]");
    return 0;
  }
  const auto set = en01_callback(&ORVEK_EN01_CALLBACKS::node_set_angle);
  if (!set) {
    report(work, "mlwP->objP[n].ang");
    return 0;
  }
  set(record->obj_work, static_cast<std::int32_t>(at), axis, angle);
  return 1;
}

// Bleeds twice on the owner, at the cut joint and then at joint j. The joint is no argument of the
// blood call but is set in owner->djnt_no, so it must be written before each one; it stays at j
// afterwards. A missing callback is reported, yet the result is still 1.
std::int32_t gkEne01_PartBlood(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_WORK* owner, const EN01_SUBPART* record,
                               std::int32_t j) {
  if (!work) return 0;
  if (!owner) {
    report(work, "lkwkp NULL (en01sub:269/420)");
    return 0;
  }
  const auto blood = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetBlood2);
  const NJS_VECTOR cut{};
  owner->djnt_no = record ? record->cut_jnt : 0;
  if (blood)
    blood(owner, 1, &cut, 0);
  else
    report(work, "gkEne_SetBlood2 (zonzon:466)");
  NJS_VECTOR stump{};
  std::memcpy(&stump, work->family_144, sizeof stump);
  owner->djnt_no = j;
  if (blood)
    blood(owner, 1, &stump, 0);
  else
    report(work, "gkEne_SetBlood2 (zonzon:466)");
  return 1;
}

// A null matrix yields the zero vector, not the unchanged point.
NJS_VECTOR gkEne01_TransformPoint(const float* matrix, const NJS_VECTOR& point) {
  NJS_VECTOR out{};
  if (matrix) orvek::njCalcPoint(matrix, point, out);
  return out;
}
