// The enemy-01 family's body effects (see en01_effects.h).
#include "enemies/en01_effects.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "enemies/en01_checks.h"
#include "enemies/en01_damage_support.h"
#include "enemies/en01_search.h"

using orvek::NJS_VECTOR;
using namespace en01_damage;

// Turns events on the body into effect starts: a routine finds its point, mostly in a joint's
// frame, works out directions and sends a request, then uses the returned slot index to write the
// extra fields its mask selects. A negative index means nothing started and skips that write.
// Little state stays behind: fire_mask remembers the burning parts, djnt_no names the joint to
// bleed, and the cap's work takes its flight values. The stair test starts nothing and only
// answers 1 or 0.
const EN01_FIRE_ROW en01_fire_tbl[14] = {
    {9, 2.5f, 1.0f, 0.5f, 3.0f, -1.0f},  {9, 1.5f, 1.0f, -0.5f, 1.0f, -1.0f}, {9, 4.0f, 1.0f, 0.5f, 2.5f, 1.0f},
    {9, 2.0f, 1.0f, -0.5f, 1.0f, 1.0f},  {12, 2.5f, 1.0f, 0.0f, 0.0f, 0.0f},  {13, 2.0f, 1.0f, 0.0f, 0.0f, 0.0f},
    {15, 2.0f, 1.0f, 0.5f, -0.5f, 0.0f}, {15, 2.5f, 1.0f, -1.0f, 0.0f, 0.0f}, {2, 1.5f, 1.5f, 0.0f, -0.5f, 0.0f},
    {3, 2.5f, 1.5f, 0.0f, 0.0f, 0.0f},   {4, 2.0f, 1.0f, 0.0f, 0.0f, 0.0f},   {5, 3.0f, 1.5f, 0.0f, -1.0f, 0.0f},
    {6, 2.0f, 1.5f, 0.0f, 0.0f, 0.0f},   {7, 2.0f, 1.0f, 0.0f, 0.0f, 0.0f},
};

// The column matters as well as the frame: gkEne01_MouthBlood adds a second blood effect for
// column 0. Motion 111 has -1 there, so its frames 9 and 30 get the single one.
const EN01_KEFF_ROW en01_keff_tbl[11] = {
    {8, {28, 38, 62, -1}},  {85, {24, 38, 60, -1}}, {120, {28, 38, 62, -1}}, {121, {24, 38, 60, -1}},
    {9, {27, 45, 63, -1}},  {43, {27, 45, 63, -1}}, {86, {27, 45, 63, -1}},  {34, {25, 47, 66, -1}},
    {46, {9, 32, -1, -1}},  {111, {-1, 9, 30, -1}}, {-1, {-1, -1, -1, -1}},
};

namespace {

// The parts each fire kind sets burning, in order, ended by 255.
constexpr std::uint8_t kFireKinds[12][8] = {
    {0, 1, 2, 3, 4, 6, 8, 255}, {0, 1, 2, 3, 5, 6, 9, 255}, {0, 1, 2, 3, 4, 7, 11, 255}, {0, 1, 2, 3, 5, 7, 12, 255},
    {0, 1, 2, 3, 4, 6, 255},    {0, 1, 2, 3, 5, 6, 255},    {0, 1, 2, 3, 4, 7, 255},     {0, 1, 2, 3, 5, 7, 255},
    {11, 10, 13, 255},          {8, 10, 13, 255},           {9, 10, 13, 255},            {10, 12, 13, 255},
};

// The cap's flight rows: yaw offset, the words at 656 and 652, its speed and
// the word at 658.
struct CapRow {
  // Wider than the other words because 32768, half a turn, does not fit a signed 16-bit value.
  std::int32_t yaw;
  std::int16_t w656;
  std::int16_t w652;
  float speed;
  std::int16_t w658;
};
// Row 4 is the one the grab states use when the player shakes the enemy off.
constexpr CapRow kCapRows[5] = {
    {0, 0, -2048, 0.1f, 1},
    {32768, 7168, 2048, 0.5f, 0},
    {0, 4096, -2048, 0.4f, 1},
    {32768, 7168, 2048, 0.5f, 0},
    {32768, 6144, 2048, 0.6f, 0},
};

using en01::kJointText;
constexpr const char* kEffectText = "gkSetEffectTb (effect:436)";
constexpr const char* kFieldsText = "eff[eno] (effect)";
constexpr const char* kFleshText = "gkEne_SetNikuhenEffect (zonzon:768)";
constexpr const char* kBlood2Text = "gkEne_SetBlood2 (zonzon:466)";

// The extra fields are raw 32-bit words, so floats travel by bit pattern: 1.0f goes as 0x3F800000.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

EN01_EFFECT_REQUEST request(std::int32_t id, std::int32_t kind, const NJS_VECTOR& at, float sx, float sy,
                            float sz = 1.0f, std::int32_t ay = 0) {
  EN01_EFFECT_REQUEST r{};
  r.group = 1;
  r.id = id;
  r.kind = kind;
  r.position[0] = at.x;
  r.position[1] = at.y;
  r.position[2] = at.z;
  r.scale[0] = sx;
  r.scale[1] = sy;
  r.scale[2] = sz;
  r.ay = ay;
  return r;
}

// Starts a request; -1 (and a report) without the start callback.
std::int32_t start(ORVEK_ENEMY_WORK* reporter, const EN01_EFFECT_REQUEST& r, const NJS_VECTOR* offset,
                   ORVEK_ENEMY_WORK* link, std::int32_t joint) {
  const auto effect = en01_callback(&ORVEK_EN01_CALLBACKS::gkSetEffectTb);
  if (!effect) {
    report(reporter, kEffectText);
    return -1;
  }
  return effect(&r, offset, link, joint);
}

void write_fields(ORVEK_ENEMY_WORK* reporter, std::int32_t index, std::uint32_t mask, const EN01_EFFECT_FIELDS& f) {
  // Nothing started, so there is no slot to write; start() has already reported a missing start
  // callback.
  if (index < 0) return;
  if (const auto write = en01_callback(&ORVEK_EN01_CALLBACKS::effect_slot_write2))
    write(index, mask, &f);
  else
    report(reporter, kFieldsText);
}

// The point `local` in joint n's frame, in the world; false after a report.
bool joint_point(ORVEK_ENEMY_WORK* work, std::int32_t joint, const NJS_VECTOR& local, NJS_VECTOR& out) {
  const auto read = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::control_matrix);
  float m[16];
  if (!read || !read(work, joint, m)) {
    report(work, kJointText);
    return false;
  }
  orvek::njCalcPoint(m, local, out);
  return true;
}

// A direction at yaw b and elevation e: (-sin b cos e, sin e, -cos b cos e).
NJS_VECTOR direction(std::int32_t b, std::int32_t e) {
  // Yaw 0 looks along -z. For b = 0 and e = 0x1000 (22.5 degrees) the result is about (0, 0.383,
  // -0.924), of length 1. Elevations between 0x4000 and 0xC000 make the cosine negative and turn
  // the horizontal part round.
  const float c = orvek::angle_cos(e);
  return {-orvek::angle_sin(b) * c, orvek::angle_sin(e), -orvek::angle_cos(b) * c};
}

void flesh(ORVEK_ENEMY_WORK* reporter, ORVEK_ENEMY_WORK* owner, std::int32_t kind, const NJS_VECTOR& at,
           const NJS_VECTOR& dir, std::int32_t skin) {
  if (const auto set = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetNikuhenEffect))
    set(owner, kind, &at, &dir, skin);
  else
    report(reporter, kFleshText);
}

// Meat chunks flying out of p: 8 directions at each elevation.
void chunks(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_WORK* owner, const NJS_VECTOR& p, std::int32_t kind,
            const std::int32_t* elevations, std::int32_t count, bool body) {
  // The skin comes from the owner, which in a body burst is another work than the one whose joint
  // gives the point.
  const std::int32_t skin = gkEne01_SkinKind(owner, 7);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t e = elevations[i];
    // Steps of 45 degrees, so three elevations ask for 24 chunks and two for 16.
    for (std::int32_t d = 0; d < 0x10000; d += 0x2000) {
      // A draw of 0.5 gives a size of 2.5 for a body and 2.0 for a limb.
      const float s = body ? 2.0f + unit(work) : 1.0f + 2.0f * unit(work);
      const EN01_EFFECT_REQUEST r = request(363, kind, p, s, s, 1.0f, body ? work->ay : 0);
      const std::int32_t index = start(work, r, nullptr, nullptr, 0);
      if (index < 0) continue;
      const NJS_VECTOR v = direction(d, e);
      EN01_EFFECT_FIELDS f{};
      f.vec[0] = bits(v.x);
      f.vec[1] = bits(v.y);
      f.vec[2] = bits(v.z);
      f.flag_bits = 32;
      f.work = owner;
      f.kind = skin;
      f.word_36 = bits(2.0f + 2.0f * unit(work));
      f.angle[0] = e;
      f.angle[1] = d;
      // 126 is 0x7E: vector, flag bits, work with kind, word_36, both angles and the three words,
      // which stay zero here. The owner field is not selected.
      write_fields(work, index, 126, f);
    }
  }
}

}  // namespace

void gkEne01_LinkFireEffect(ORVEK_ENEMY_WORK* work, std::int32_t kind) {
  if (!work) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_LinkFireEffect: exp0");
    return;
  }
  const auto* table = static_cast<const EN01_FIRE_ROW*>(data_table(7));
  if (!table) {
    report(work, "en01_fire_tbl (en01:1007)");
    return;
  }
  if (kind < 0 || kind > 11) {
    report(work, "gkEne01_LinkFireEffect: type ausserhalb (en01:11265)");
    return;
  }
  // Stands for no water: it is kept when the flag below is clear or the probe finds no surface.
  float water = -500.0f;
  if (work->stflg & 0x100000u) {
    const auto check = en01_callback(&ORVEK_EN01_CALLBACKS::line_hits_round_walls);
    if (!check) {
      report(work, "gkCheckL2Water (hitchk:5561)");
      return;
    }
    const NJS_VECTOR at{work->px, work->py, work->pz};
    const NJS_VECTOR up{0.0f, 18.2f, 0.0f};
    NJS_VECTOR out{};
    if (check(&at, &up, &out)) water = out.y;
  }
  for (const std::uint8_t part : kFireKinds[kind]) {
    if (part == 255) break;
    if (part > 13) {
      report(work, "en01_fire_tbl[idx] ausserhalb (en01:11278)");
      continue;
    }
    // Kinds share parts, so only new ones start: kind 1 after kind 0 lights just parts 5 and 9.
    // The bit is set before the start and covers both effects of the part.
    if (e->fire_mask & (1u << part)) continue;
    e->fire_mask |= 1u << part;
    // Drawn once per part, so that both of its effects get the same remainder.
    const std::int32_t r = draw(work);
    const EN01_FIRE_ROW& row = table[part];
    const NJS_VECTOR offset{row.x, row.y, row.z};
    for (std::int32_t sub = 0; sub < 2; ++sub) {
      const EN01_EFFECT_REQUEST q = request(352, sub, NJS_VECTOR{}, row.size, row.size);
      // The request's own position is zero; the place comes from the offset and the joint of the
      // linked work.
      const std::int32_t index = start(work, q, &offset, work, row.joint);
      EN01_EFFECT_FIELDS f{};
      f.vec[0] = bits(row.third);
      f.words[0] = static_cast<std::uint32_t>(r % 5);
      f.word_60 = bits(water);
      // 194 is 0xC2: the vector, the three words and word_60, which carries the water height.
      write_fields(work, index, 194, f);
    }
  }
}

void gkEne01_MouthBlood(ORVEK_ENEMY_WORK* work, std::int32_t frame) {
  if (!work) return;
  const auto* table = static_cast<const EN01_KEFF_ROW*>(data_table(10));
  if (!table) {
    report(work, "en01_keff_tbl (en01:2044)");
    return;
  }
  std::int32_t column = -1;
  for (const EN01_KEFF_ROW* row = table; row->motion != -1 && column < 0; ++row) {
    if (row->motion != work->mtn_no) continue;
    // The test against -1 keeps unused columns from matching a frame of -1. Motion 8 at frame 28
    // gives column 0, at frame 38 column 1.
    for (std::int32_t c = 0; c < 4; ++c)
      if (row->frame[c] != -1 && row->frame[c] == frame) {
        column = c;
        break;
      }
  }
  if (column < 0) return;
  const auto blood = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetBlood2);
  if (!blood) {
    report(work, kBlood2Text);
    return;
  }
  const NJS_VECTOR offset{0.0f, 0.0f, -1.8f};
  // The joint is passed through the work, not as an argument, so it is set before each call.
  work->djnt_no = 11;
  blood(work, 1, &offset, 0);
  if (column == 0) {
    work->djnt_no = 11;
    blood(work, 4, &offset, work->ay & 0xFFFF);
  }
}

void gkEne01_FlyingCap(ORVEK_ENEMY_WORK* work, std::int32_t n) {
  if (!work) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_FlyingCap: exp0");
    return;
  }
  ORVEK_ENEMY_WORK* cap = e->cap;
  if (!cap) return;
  if (n < 0 || n > 4) {
    report(work, "gkEne01_FlyingCap: tbl_no ausserhalb (en01:11907)");
    return;
  }
  const auto pose = en01_callback(&ORVEK_EN01_CALLBACKS::node_pose);
  std::int32_t angles[3] = {};
  // The pose is read before the cap is changed, so a failure leaves the cap as it was.
  if (!pose || !pose(work, 10, nullptr, angles)) {
    report(work, "mlwP->objP[10].ang (en01:11912)");
    return;
  }
  cap->flg &= ~0x80u;
  if (const auto flags = en01_callback(&ORVEK_EN01_CALLBACKS::joint_flags_or))
    flags(cap, 0, 0x3);
  else
    report(work, "mlwP->owP[0].flg |= 3 (en01:11910)");
  const CapRow& row = kCapRows[n];
  // Index 0 is the word at 652, 1 at 654, 2 at 656 and 3 at 658. Cutting the yaw sum to 16 bits
  // only drops full turns: 0x9000 + 0x8000 becomes 0x1000.
  cap->family_652[1] = static_cast<std::uint16_t>(wrap_add(wrap_add(work->ay, row.yaw), angles[1]));
  cap->family_652[2] = static_cast<std::uint16_t>(row.w656);
  // A negative entry keeps its bits: -2048 is stored as 0xF800.
  cap->family_652[0] = static_cast<std::uint16_t>(row.w652);
  cap->dpx = row.speed;
  cap->family_652[3] = static_cast<std::uint16_t>(row.w658);
  cap->flr_no = work->flr_no;
  cap->mode0 = 3;
}

std::int32_t gkEne01_StairBehind(ORVEK_ENEMY_WORK* work) {
  if (!work) return 0;
  if (!en01_callback(&ORVEK_EN01_CALLBACKS::floor_find_shape2_test)) {
    report(work, "gkEne_EnemyAtariCheck (zonzon:373)");
    return 0;
  }
  const auto find = en01_callback(&ORVEK_EN01_CALLBACKS::floor_find_shape2);
  if (!find) {
    report(work, "gkEne_EnemyAtariCheck: ATR-Satz (en01:11545)");
    return 0;
  }
  const NJS_VECTOR at{work->px, work->py, work->pz};
  ORVEK_WALL out{};
  if (!find(&at, work->flr_no, work->id, 1, &out)) return 0;
  const std::uint8_t k = out.group2;
  // k picks one of four stair angles, so anything above 3 is refused before the lookup.
  if (k >= 4) {
    report(work, "kaidan_ang[prm2] ausserhalb (en01:11545)");
    return 0;
  }
  float sx = -orvek::angle_sin(kaidan_ang[k]);
  float sz = -orvek::angle_cos(kaidan_ang[k]);
  const float length = std::sqrt(sx * sx + sz * sz);
  if (length > 0.0f) {
    sx /= length;
    sz /= length;
  }
  const std::int32_t back = wrap_add(work->ay, 0x8000);
  const float bx = -orvek::angle_sin(back);
  const float bz = -orvek::angle_cos(back);
  // Both vectors have length 1, so the product is the cosine of the angle between them. 6144 is
  // 33.75 degrees, a limit of about 0.831: a stair direction 45 degrees off the enemy's back gives
  // 0.707 and counts as no.
  return sx * bx + sz * bz > orvek::angle_cos(6144) ? 1 : 0;
}

void gkEne01_NeckFlesh(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  NJS_VECTOR p;
  if (!joint_point(work, 10, {0.0f, 0.5f, -1.0f}, p)) return;
  const std::int32_t skin = gkEne01_SkinKind(work, 5);
  // The added 0x2000 puts the four pieces on the diagonals, 45, 135, 225 and 315 degrees round
  // from the facing.
  for (std::int32_t k = 0; k < 4; ++k) flesh(work, work, 0, p, direction(wrap_add(work->ay, 0x2000 + k * 0x4000), 0x1000), skin);
}

void gkEne01_HeadBurst(ORVEK_ENEMY_WORK* work, std::int32_t value) {
  if (!work) return;
  NJS_VECTOR p;
  if (!joint_point(work, 10, {0.0f, 0.5f, -1.0f}, p)) return;
  const std::int32_t index = start(work, request(356, value, p, 1.0f, 1.0f), nullptr, nullptr, 0);
  EN01_EFFECT_FIELDS f{};
  f.owner = work;
  f.vec[0] = bits(work->dvx);
  f.vec[1] = bits(work->dvy);
  f.vec[2] = bits(work->dvz);
  // Mask 3 writes the owner and the vector, which here holds the work's dvx, dvy and dvz.
  write_fields(work, index, 3, f);
}

void gkEne01_LimbChunks(ORVEK_ENEMY_WORK* work, std::int32_t joint) {
  if (!work) return;
  NJS_VECTOR p;
  if (!joint_point(work, joint, {0.0f, 1.0f, -1.0f}, p)) return;
  const std::int32_t skin = gkEne01_SkinKind(work, 5);
  for (std::int32_t k = 0; k < 4; ++k) {
    const std::int32_t b = orvek::saturate_cast<std::int32_t>(static_cast<float>(k * 0x4000) + (work->py + 8192.0f));
    flesh(work, work, draw(work) % 2, p, direction(b, 0x1000), skin);
  }
  start(work, request(5, 2, p, 1.5f, 1.5f), nullptr, nullptr, 0);
  // 135, 180 and 225 degrees: one ring of chunks goes up, one level and one down. The reversed
  // horizontal part makes no difference because each ring covers the full circle.
  static constexpr std::int32_t kElevations[3] = {0x6000, 0x8000, 0xA000};
  chunks(work, work, p, 3, kElevations, 3, false);
}

void gkEne01_BodyBurst(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  // The point and the random draws come from this work, but the skin and the pieces' owner from
  // the linked one, so the burst cannot run without the link.
  ORVEK_ENEMY_WORK* owner = work->lkwkp;
  if (!owner) {
    report(work, "en01:lkwkp fehlt (en01:11097)");
    return;
  }
  NJS_VECTOR p;
  if (!joint_point(work, 0, {0.0f, 0.5f, -1.0f}, p)) return;
  // 112.5 and 157.5 degrees both have a positive sine, so both rings rise, the first more steeply.
  static constexpr std::int32_t kElevations[2] = {0x5000, 0x7000};
  chunks(work, owner, p, 5, kElevations, 2, true);
  const std::int32_t skin = gkEne01_SkinKind(owner, 5);
  for (std::int32_t k = 0; k < 4; ++k) {
    const std::int32_t b = orvek::saturate_cast<std::int32_t>(static_cast<float>(k * 0x4000) + (work->py + 8192.0f));
    NJS_VECTOR v = direction(b, 0x1000);
    v = {v.x * 0.8f, v.y * 0.8f, v.z * 0.8f};
    flesh(work, owner, 4, p, v, skin);
  }
  const NJS_VECTOR zero{};
  for (std::int32_t k = 0; k < 4; ++k) {
    const std::int32_t c = k * 0x4000 + 0x2000;
    const std::int32_t elevations[2] = {0x2000, 0x1000};
    const std::int32_t kinds[2] = {7, 6};
    // Each diagonal gets two effects, kind 7 at 45 degrees and kind 6 at 22.5, eight in all.
    for (std::int32_t i = 0; i < 2; ++i) {
      const std::int32_t index = start(work, request(370, kinds[i], p, 5.0f, 5.0f), &zero, work, 0);
      const NJS_VECTOR v = direction(c, elevations[i]);
      EN01_EFFECT_FIELDS f{};
      f.vec[0] = bits(v.x);
      f.vec[1] = bits(v.y);
      f.vec[2] = bits(v.z);
      f.words[0] = static_cast<std::uint32_t>(elevations[i]);
      f.words[1] = static_cast<std::uint32_t>(c);
      // 66 is 0x42: the vector and the words, the first two of which hold elevation and yaw.
      write_fields(work, index, 66, f);
    }
  }
}

void gkEne01_StumpBlood(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_WORK* target, std::int32_t kind) {
  if (!work || !target) return;
  // Used for both joints: a draw of 0.25 shifts the blood by 1.0 along x, one of 0.75 by -1.0.
  const float x = 2.0f - 4.0f * unit(work);
  const auto blood = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetBlood2);
  if (!blood) {
    report(work, kBlood2Text);
    return;
  }
  const NJS_VECTOR offset{x, 0.0f, 0.0f};
  target->djnt_no = 9;
  blood(target, kind, &offset, 0);
  target->djnt_no = 1;
  blood(target, kind, &offset, 0);
}
