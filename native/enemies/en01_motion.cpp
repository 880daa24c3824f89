/*
 * Turns the current frame of a motion into its side effects and supplies motion steps that the
 * states share. gkEne01_CheckMtnTbl looks up mtn_no in row tables: planted points go through
 * gkEne01_FixOffset, which shifts px and pz, sounds go to gkEne01_SePlay and vibrations to a
 * service. gkEne01_GetWalkMotion stores walk_index, which gkEne01_ChgWalkMtn later reads to pick
 * the clips of both body halves. Frame positions are 16.16 fixed point: frm_no / 65536 is the
 * whole frame, and an mtn_add of 0x10000 advances one frame per step.
 */
#include "enemies/en01_motion.h"

#include "assets/matrix.h"
#include "bridge/en01_callbacks.h"
#include "enemies/en01_binding.h"
#include "enemies/en01_callback_slots.h"
#include "enemies/en01_checks.h"
#include "enemies/zonzon_report.h"

using orvek::NJS_VECTOR;

namespace {

using en01::report;

// Slot 1 holds the planted points, 2 the sounds and 3 the vibrations; slot 0 is the hit point
// table of the initialisation. Null means no data, and the callers report it.
const std::int32_t* data_rows(std::int32_t slot) {
  const ORVEK_EN01_DATA* data = orvek_en01_get_data();
  return data ? static_cast<const std::int32_t*>(data->table[slot]) : nullptr;
}

// Each table ends with a row of motion -1, at the latest after its known
// length.
constexpr std::int32_t kFixRows = sizeof en01_mtn_tbl / sizeof en01_mtn_tbl[0];
constexpr std::int32_t kSoundRows = sizeof en01_mtn_tbl2 / sizeof en01_mtn_tbl2[0];
constexpr std::int32_t kVibrationRows = sizeof en01_mtn_tbl3 / sizeof en01_mtn_tbl3[0];

void motion_add_speed(ORVEK_ENEMY_WORK* work, std::int32_t angle) {
  if (const auto add = en01_callback(&ORVEK_EN01_CALLBACKS::gkAddSpeed))
    add(work, angle);
  else
    report(work, "gkAddSpeed (zonzon)");
}

// 0 stands for an unknown length, so callers must check it before using it as a clip length.
std::int32_t frames_or_report(ORVEK_ENEMY_WORK* work, std::int32_t motion) {
  if (!orvek_work_service(work, &ORVEK_ENEMY_SERVICES::motion_frames)) {
    report(work, "mnwP[mtn_no].frm_num");
    return 0;
  }
  return en01::frame_count(work, motion);
}

// Planted points of the motion in the frame window of their triple.
void fixed_points(ORVEK_ENEMY_WORK* work, EN01_EXP0* e, std::int32_t frame) {
  const std::int32_t* rows = data_rows(1);
  if (!rows) {
    report(work, "en01_mtn_tbl (en01:30)");
    return;
  }
  // Motion 2 needs no table row: one foot stays planted throughout. Bit 0x80000 names it, and
  // gkEne01_MV01 sets or clears that bit according to the step in which the walk stopped.
  if (work->mtn_no == 2) {
    const auto fix = en01_callback(&ORVEK_EN01_CALLBACKS::gkCalcFixOffset);
    if (!fix) {
      report(work, "gkCalcFixOffset");
      return;
    }
    const NJS_VECTOR none{};
    NJS_VECTOR out{};
    fix(work, (work->flg & 0x80000u) ? en01_nodes_a : en01_nodes_b, &none, &out);
    work->px -= out.x;
    work->pz -= out.z;
    return;
  }
  // A row is the motion and three triples of kind, first and last frame; the second triple sits in
  // words 4, 5 and 6. Both frames are inclusive.
  for (std::int32_t i = 0; i < kFixRows && rows[i * 10] != -1; ++i) {
    const std::int32_t* row = rows + 10 * i;
    if (row[0] != work->mtn_no) continue;
    for (std::int32_t t = 0; t < 3; ++t) {
      const std::int32_t kind = row[1 + 3 * t];
      if (kind == -1 || frame < row[2 + 3 * t] || frame > row[3 + 3 * t]) continue;
      // A result of 0 means the arm is lost, so the next triple gets its chance. 1 ends this row,
      // but later rows for the same motion are still tried.
      if (gkEne01_FixOffset(work, e, work->lkwkp, kind) == 1) break;
    }
  }
}

void sounds(ORVEK_ENEMY_WORK* work, std::int32_t frame) {
  const std::int32_t* rows = data_rows(2);
  if (!rows) {
    report(work, "en01_mtn_tbl2 (en01:242)");
    return;
  }
  // A row is the motion and up to four pairs of frame and sound, cut short by a frame of -1. The
  // frame must match exactly, so a frame that is never passed in stays silent.
  for (std::int32_t i = 0; i < kSoundRows && rows[i * 9] != -1; ++i) {
    const std::int32_t* row = rows + 9 * i;
    if (row[0] != work->mtn_no) continue;
    for (std::int32_t p = 0; p < 4 && row[1 + 2 * p] != -1; ++p)
      if (row[1 + 2 * p] == frame) gkEne01_SePlay(work, row[2 + 2 * p]);
  }
}

void vibrations(ORVEK_ENEMY_WORK* work, std::int32_t frame) {
  const std::int32_t* rows = data_rows(3);
  if (!rows) {
    report(work, "en01_mtn_tbl3 (en01:786)");
    return;
  }
  for (std::int32_t i = 0; i < kVibrationRows && rows[i * 9] != -1; ++i) {
    const std::int32_t* row = rows + 9 * i;
    if (row[0] != work->mtn_no) continue;
    for (std::int32_t p = 0; p < 4 && row[1 + 2 * p] != -1; ++p) {
      if (row[1 + 2 * p] != frame) continue;
      const std::int32_t kind = row[2 + 2 * p];
      // Kinds 0 to 2 become effects 9 to 11; others are skipped.
      if (kind < 0 || kind > 2) continue;
      if (const auto start = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::vibration))
        start(1, 9 + kind);
      else
        report(work, "StartVibrationEx (vibman)");
    }
  }
}

// Starts a motion as the walk switch does: a new motion keeps the step phase.
void switch_motion(ORVEK_ENEMY_WORK* w, std::int32_t m, std::int32_t frame, std::int32_t blend) {
  // Set before the early return, so a held clip runs again even when the motion stays the same.
  w->mtn_add = 0x10000;
  if (m == w->mtn_no) return;
  // Bit 0x40000 lets fixed_points run. It goes off with the old clip, and the caller has to set it
  // again.
  w->flg &= ~0x2040000u;
  w->frm_no = frame;
  w->mtn_no = m;
  w->hokan_count = blend;
  w->hokan_rate = 0;
  w->mtn_md = 0x20;
}

}  // namespace

void gkEne01_CheckMtnTbl(ORVEK_ENEMY_WORK* work, std::int32_t frame) {
  if (!work) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_CheckMtnTbl: exp0");
    return;
  }
  if (work->mtn_grp != 0) return;
  if (work->flg & 0x40000u) fixed_points(work, e, frame);
  sounds(work, frame);
  if (work->mode0 < 5) vibrations(work, frame);
}

// Each kind names a node chain. The service computes how far its end has drifted, and subtracting
// that from px and pz holds it in place; height is untouched. A mirrored clip swaps chains a and b
// for kinds 0, 1, 7 and 8.
std::int32_t gkEne01_FixOffset(ORVEK_ENEMY_WORK* work, EN01_EXP0* record, ORVEK_ENEMY_WORK* other,
                               std::int32_t kind) {
  if (!work || !record) return 1;
  const bool mirrored = (work->mtn_md & 0x2) != 0;
  const std::uint8_t* nodes = nullptr;
  ORVEK_ENEMY_WORK* body = work;
  NJS_VECTOR offset{};
  float gain = 1.0f;
  switch (kind) {
    case 0: nodes = mirrored ? en01_nodes_b : en01_nodes_a; break;
    case 1: nodes = mirrored ? en01_nodes_a : en01_nodes_b; break;
    case 2: nodes = en01_nodes_c; break;
    case 3: nodes = en01_nodes_d; break;
    case 6: nodes = en01_nodes_g; break;
    case 7:
    case 8:
      // Kind 7 takes chain a unmirrored and b mirrored; kind 8 does the opposite.
      nodes = (kind == 7) == !mirrored ? en01_nodes_a : en01_nodes_b;
      offset = {0.0f, -1.0f, -1.9f};
      if (work->mtn_no == 125) gain = 1.2f;
      break;
    case 10:
      if (record->arm_dam[0] < 0) return 0;
      nodes = en01_nodes_e;
      break;
    case 11:
      if (record->arm_dam[1] < 0) return 0;
      nodes = en01_nodes_f;
      break;
    case 12:
    case 13:
      // These kinds test the arm in the work's own record but move the other body, which
      // fixed_points passes as the owner.
      if (record->arm_dam[kind - 12] < 0) return 0;
      if (!other) {
        report(work, kind == 12 ? "en01:lkwkp fehlt (en01:10657)" : "en01:lkwkp fehlt (en01:10670)");
        return 1;
      }
      nodes = kind == 12 ? en01_nodes_c : en01_nodes_d;
      body = other;
      break;
    default:
      return 1;
  }
  const auto fix = en01_callback(&ORVEK_EN01_CALLBACKS::gkCalcFixOffset);
  if (!fix) {
    report(work, "gkCalcFixOffset");
    return 1;
  }
  NJS_VECTOR out{};
  fix(body, nodes, &offset, &out);
  body->px -= out.x * gain;
  body->pz -= out.z * gain;
  return 1;
}

// Remembers the last live main enemy listed before this work and takes the style after it: 0, 2,
// 4, then (4 + 2) % 6 = 0. The first in the list draws at random. Styles are even because the
// table stores pairs, main clip then upper clip.
void gkEne01_GetWalkMotion(ORVEK_ENEMY_WORK* work) {
  if (!work || !work->svc) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_GetWalkMotion: exp0");
    return;
  }
  std::int32_t n = 0;
  ORVEK_ENEMY_WORK* (*at)(std::int32_t) = nullptr;
  if (!en01::enemy_list(work, n, at)) return;
  ORVEK_ENEMY_WORK* before = nullptr;
  for (std::int32_t i = 0; i < n; ++i) {
    ORVEK_ENEMY_WORK* q = at(i);
    if (q == work) break;
    if (q && (q->flg & 0x81u) == 1 && q->id == 1) before = q;
  }
  if (!before) {
    e->walk_index = en01::random_below(work, 3) * 2;
    return;
  }
  const EN01_EXP0* be = gkEne01_GetExp0(before);
  if (!be) {
    report(work, "en01:Nachbar ohne exp0 (en01:11440)");
    return;
  }
  e->walk_index = static_cast<std::int32_t>((std::int64_t{be->walk_index} + 2) % 6);
}

// Each call moves the pair one stage on. From an upper clip of 200, without running, it gives 117
// with 118, then 117 with 317, then the walk clip with 119, then the plain walk pair. gkEne01_MV02
// makes its second call some frames after the first, so that the raising or lowering clip can
// play.
void gkEne01_ChgWalkMtn(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_ChgWalkMtn: exp0");
    return;
  }
  auto* upper = static_cast<ORVEK_ENEMY_WORK*>(work->exp1);
  if (!upper) {
    report(work, "en01:Oberkoerper fehlt (en01:10250)");
    return;
  }
  if (e->walk_index < 0 || e->walk_index > 4) {
    report(work, "en01_walk_mtn[walk_index + 1] ausserhalb (en01:10292)");
    return;
  }
  const std::int32_t walk = en01_walk_mtn[e->walk_index], walk_upper = en01_walk_mtn[e->walk_index + 1];
  std::int32_t m = walk, u = walk_upper;
  if (work->mtn_no == 117) {
    if (upper->mtn_no == 317) u = 119; else m = 117, u = 317;
  } else if (work->mtn_no == 125) {
    if (upper->mtn_no == 325) u = 119; else m = 125, u = 325;
  } else if (upper->mtn_no == 200 || upper->mtn_no == 240 || upper->mtn_no == 241) {
    m = (e->flag2 & kEn01Flag2Running) ? 125 : 117;
    u = 118;
  }
  const auto map = en01_callback(&ORVEK_EN01_CALLBACKS::map_motion_frame);
  if (!map) {
    report(work, "gkGetFrameNum (pwksub:144)");
    return;
  }
  const std::int32_t old_count = frames_or_report(work, work->mtn_no);
  const std::int32_t new_count = frames_or_report(work, m);
  // A clip without a frame count has no phase to keep: start at frame 0.
  const std::int32_t f = old_count == 0 || new_count == 0 ? 0 : map(old_count, new_count, work->frm_no);
  // The main body must switch first: the upper body below copies its new frm_no so that both
  // halves stay in step. Clips 118 and 119 are transitions and start at frame 0.
  switch_motion(work, m, static_cast<std::int32_t>(static_cast<std::uint32_t>(f) << 16), 20);
  e->flag &= ~kEn01FlagRootMove;
  switch_motion(upper, u, u == 118 || u == 119 ? 0 : work->frm_no, 10);
  if (EN01_EXP0* ue = gkEne01_GetExp0(upper))
    ue->flag &= ~kEn01FlagRootMove;
  else
    report(work, "en01:Oberkoerper ohne exp0");
  work->flg |= 0x40000u;
}

void gkEne01_SetMtnPair(ORVEK_ENEMY_WORK* work, EN01_EXP0* record, ORVEK_ENEMY_WORK* upper_body, std::int32_t a,
                        std::int32_t b, std::int32_t blend) {
  if (work) en01::start_motion(work, a, blend);
  if (record) record->flag = (record->flag & ~0x2000000u) | 0x1000000u;
  if (!upper_body) return;
  en01::start_motion(upper_body, b, blend);
  if (EN01_EXP0* ue = gkEne01_GetExp0(upper_body))
    ue->flag = (ue->flag & ~0x2000000u) | 0x1000000u;
  else
    report(work ? work : upper_body, "en01:Oberkoerper ohne exp0 (en01:9277)");
}

// Once the counter drops below zero the sound plays and a new wait of 180 to 299 calls is drawn.
void gkEne01_VoiceTimer(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  if (en01::count_down(work->ct3) >= 0) return;
  gkEne01_SePlay(work, 0x1011317);
  work->ct3 = 180 + en01::random_below(work, 120);
}

// Frames 5 to 31 push the body backwards, 0x8000 being half a turn. On the last frame both halves
// are stopped and get the same modes. Without a frame count the result is -1 and the fall does not
// end.
std::int32_t gkEne01_BackDeathStep(ORVEK_ENEMY_WORK* work, std::int32_t, ORVEK_ENEMY_WORK* upper_body) {
  if (!work) return 0;
  const std::int32_t f = work->frm_no / 65536;
  if (f >= 5 && f <= 31) {
    work->spd = 0.5f;
    motion_add_speed(work, 0x8000);
  }
  const std::int32_t n = frames_or_report(work, work->mtn_no);
  if (f != n - 1) return n - 1;
  work->mtn_add = 0;
  if (upper_body) upper_body->mtn_add = 0;
  work->hp = -1;
  work->mode0 = 4;
  work->mode1 = 0;
  work->mode2 = 3;
  work->mode3 = 0;
  if (upper_body) {
    upper_body->mode0 = 4;
    upper_body->mode1 = work->mode1;
    upper_body->mode2 = work->mode2;
    upper_body->mode3 = work->mode3;
  }
  return work->mode3;
}

void gkEne01_BackSlide(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  // ct0 must be 0 at the start. The speed is 1.5 at first, 0.8 at ct0 5 and 0.1 at 10; from 11 on
  // the formula is negative and 0.05 is used.
  const double speed = 1.5 - work->ct0 * 0.14;
  work->spd = speed < 0.0 ? 0.05f : static_cast<float>(speed);
  motion_add_speed(work, 0x8000);
  work->ct0 = en01::wrap_add(work->ct0, 1);
}

void gkEne01_PlaceAt(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, float distance, std::int32_t angle) {
  if (!work || !point) return;
  float m[16];
  orvek::matrix_unit(m);
  // Translation comes before rotation, so only the distance is turned around the point. With angle
  // 0 the work lands at z + distance.
  orvek::matrix_translate(m, point->x, point->y, point->z);
  orvek::matrix_rotate_y(m, angle);
  NJS_VECTOR out{};
  orvek::njCalcPoint(m, NJS_VECTOR{0.0f, 0.0f, distance}, out);
  work->px = out.x;
  work->py = out.y;
  work->pz = out.z;
}
