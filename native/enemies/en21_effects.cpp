// Family 21's marks and sparks: the two starters, the quad setter and the
// per-tick steps of effects 396 and 399.
#include <cmath>

#include "effects/effect_hooks.h"
#include "enemies/en21.h"
#include "enemies/en21_effect_steps.h"
#include "enemies/en21_support.h"

// Cells advance by 55 texels, row by row. The last entry has no width or height, so
// gkEne21_SetEffectRect gives the quad size zero.
const En21Rect En21MarkRect[12] = {
    {0, 0, 55, 55},   {55, 0, 55, 55},   {110, 0, 55, 55},   {165, 0, 55, 55},
    {0, 55, 55, 55},  {55, 55, 55, 55},  {110, 55, 55, 55},  {165, 55, 55, 55},
    {0, 110, 55, 55}, {55, 110, 55, 55}, {110, 110, 55, 55}, {-1, 0, 0, 0},
};
const En21Rect En21SparkRect1[8] = {
    {0, 0, 80, 80},  {80, 0, 80, 80},   {160, 0, 80, 80}, {0, 80, 80, 80},
    {80, 80, 80, 80}, {160, 80, 80, 80}, {0, 160, 80, 80}, {-1, 0, 0, 0},
};
// These 40-texel cells and the 80-texel ones above do not overlap, so both sets fit one sheet. The
// closing entry of each is never drawn by the burst step, whose random index stays below 8 or 7.
const En21Rect En21SparkRect[9] = {
    {80, 160, 40, 40},  {120, 160, 40, 40}, {160, 160, 40, 40}, {200, 160, 40, 40},
    {80, 200, 40, 40},  {120, 200, 40, 40}, {160, 200, 40, 40}, {200, 200, 40, 40},
    {-1, 0, 0, 0},
};

namespace en21 {
namespace {

constexpr std::int32_t kMark = 396;
constexpr std::int32_t kSpark = 399;
constexpr std::uint32_t kMarkColour = 0x40808080u;
constexpr std::uint32_t kSparkColour = 0xFFA0A0FFu;

// The record's random source: the console generator it points to.
std::int32_t step_rand(orvek::EffectCompactWork& r) {
  if (!r.rand_state) return orvek::console_rand();
  *r.rand_state = *r.rand_state * 1103515245u + 12345u;
  // The mask drops the top bit, so the result is never negative and its remainder can serve as a
  // cell index. The state itself keeps all 32 bits and wraps.
  return static_cast<std::int32_t>(*r.rand_state & 0x7FFFFFFFu);
}

// A signed step: a sign draw (lowest bit set: plus), then the size's draw.
float signed_step(ORVEK_ENEMY_WORK* w, std::int32_t n, std::int32_t add, float unit) {
  // Two draws per call, sign first. A size draw of 2 with add 0 and unit 0.2 moves 0.4 either way;
  // an add of 1 keeps the step from being zero.
  const bool plus = (rnd(w) & 1) != 0;
  const float size = static_cast<float>(rnd_mod(w, n) + add) * unit;
  return plus ? size : -size;
}

void start(ORVEK_ENEMY_WORK* w, std::int32_t id, std::int32_t type, const NJS_VECTOR& at, const std::int32_t* a,
           const std::int32_t* b, std::int32_t link, const char* text) {
  if (const auto effect = module_slot<EffectStart>(3))
    effect(w, id, type, &at, a, b, link);
  else
    report(w, text);
}

}  // namespace
}  // namespace en21

void gkEne21_SetMarkEff(ORVEK_ENEMY_WORK* w) {
  using namespace en21;
  if (!w) return;
  NJS_VECTOR at{};
  if (!joint_at(w, 0, at, "gkEne21_SetMarkEff:mlwP->owP[0].mtx")) return;
  at.y += 0.1f;
  // Handed over by address, so both values have to live until the start call returns.
  const std::int32_t spread = 0x4000, angle = w->ay;
  start(w, kMark, 0, at, &spread, &angle, 6, "gkEne21_SetMarkEff: sys->ef/txp[0]");
}

void gkEne21_SetSparkEff(ORVEK_ENEMY_WORK* w, std::int32_t count, std::int32_t kind, std::int32_t index) {
  using namespace en21;
  if (!w) return;
  for (std::int32_t i = 0; i < count; ++i) {
    NJS_VECTOR at{};
    std::int32_t angle = 0;
    switch (kind) {
      case 0:
        at = {w->px - 0.5f, w->py + 0.7f, w->pz - 0.5f};
        angle = w->ay;
        break;
      case 1: {
        // Checked before the table is read. A failure here returns from the whole function, so the
        // remaining sparks of count are dropped too.
        if (index < 0 || index >= kEn21SparkCount) return report(w, "En21SparkTbl[ofy] ausserhalb");
        const auto node = orvek_shared_service(&ORVEK_ZONZON_SERVICES::player_node_matrix);
        float m[16];
        if (!node || !node(En21SparkTbl[index], m)) return report(w, "plp->mlwP->owP[En21SparkTbl[ofy]].mtx");
        at = {m[12], m[13], m[14]};
        at.x += signed_step(w, 3, 0, 0.2f);
        at.z += signed_step(w, 3, 0, 0.1f);
        at.y += signed_step(w, 3, 0, 0.1f);
        break;
      }
      case 2: {
        Player p{};
        if (!read_player(w, p)) return;
        at = {p.px, p.py, p.pz};
        at.x += signed_step(w, 6, 1, 0.5f);
        at.z += signed_step(w, 5, 1, 0.4f);
        // Upward only, unlike x and z: a draw of 0 lifts the spark by 3, a draw of 4 by 15.
        at.y += static_cast<float>(rnd_mod(w, 5) + 1) * 3.0f;
        break;
      }
      case 3:
        if (!joint_at(w, 1, at, "gkEne21_SetSparkEff:mlwP->owP[1].mtx")) return;
        at.y += 0.7f;
        angle = add_angle(w->ay, 0x8000);
        break;
      default:
        return report(w, "gkEne21_SetSparkEff: flg ausserhalb 0..3");
    }
    // Kinds 0 and 3 are also the two that en21_effect_burst_step drifts along an angle; the others
    // pass null.
    const bool angled = kind == 0 || kind == 3;
    start(w, kSpark, kind, at, nullptr, angled ? &angle : nullptr, 5, "gkEne21_SetSparkEff: sys->ef/txp[0]");
  }
}

void gkEne21_SetEffectRect(orvek::EffectCompactWork& r, const En21Rect& rect, std::uint32_t colour) {
  // The far edge is the cell's last texel, not the next cell's first: x 55 with width 55 runs from
  // 55/256 to 109/256, and the neighbour starting at 110 stays out.
  const float u0 = static_cast<float>(rect.x) / 256.0f, u1 = static_cast<float>(rect.x + rect.w - 1) / 256.0f;
  const float v0 = static_cast<float>(rect.y) / 256.0f, v1 = static_cast<float>(rect.y + rect.h - 1) / 256.0f;
  r.vtx[0] = {colour, u0, v0};
  r.vtx[1] = {colour, u1, v0};
  r.vtx[2] = {colour, u0, v1};
  r.vtx[3] = {colour, u1, v1};
  // Scaled from the base size, not the current one, so calling this every tick does not compound.
  // A width of 80 gives 2.5 times bsx. The steps must therefore store bsx and bsy before the first
  // call.
  r.sx = static_cast<float>(rect.w) * r.bsx / 32.0f;
  r.sy = static_cast<float>(rect.h) * r.bsy / 32.0f;
}

namespace orvek {

// The mark: 33 ticks, a new cell every third, the twelfth cell empty.
bool en21_effect_fade_step(EffectCompactWork& r) {
  if (r.mode0 == 0) {
    r.flg |= 0x80000u;
    r.flg2 |= 0x20u;
    r.bsx = r.sx, r.bsy = r.sy;
    r.blend_src = 11, r.blend_dst = 3;
    r.ct0 = 33;
    r.ct1 = 0;
    r.mode0 = 1;
  }
  r.ct0 = en21::wrap32(std::int64_t{r.ct0} - 1);
  if (r.ct0 < 0) {
    r.flg = 0;
    return false;
  }
  // ct0 runs from 32 down to 0 while drawn. Cell 0 shows for two ticks, 30 brings cell 1, 3 brings
  // cell 10, and 0 brings the empty cell 11 for the last tick; the next call clears flg.
  if (r.ct0 % 3 == 0) r.ct1 = en21::wrap32(std::int64_t{r.ct1} + 1);
  if (r.ct1 < 0 || r.ct1 > 11) {
    effect_report("en21_effect_fade_step: EffTexTbl[frame] ausserhalb");
    return false;
  }
  gkEne21_SetEffectRect(r, En21MarkRect[r.ct1], en21::kMarkColour);
  return true;
}

// The spark of kinds 0 to 3: a short life on random cells, drifting by kind.
bool en21_effect_burst_step(EffectCompactWork& r) {
  static constexpr std::int32_t kFrames[4] = {8, 7, 8, 8};
  static constexpr std::int32_t kLife[4] = {10, 3, 2, 3};
  const std::uint32_t kind = r.type;
  // An unknown kind leaves before the two tables are indexed and keeps its flg.
  if (kind > 3) return false;
  if (r.mode0 == 0) {
    r.flg |= 0x180000u;
    r.flg2 |= 0x20u;
    r.ct1 = kFrames[kind];
    // The count drops before the test, so this is the number of drawn ticks: kind 2 is drawn at 1
    // and 0 and ended on its third call.
    r.ct0 = kLife[kind];
    r.bsx = r.sx, r.bsy = r.sy;
    r.vy = r.py;
    r.blend_src = 8, r.blend_dst = 10;
    r.mode0 = 1;
  }
  r.ct0 = en21::wrap32(std::int64_t{r.ct0} - 1);
  if (r.ct0 < 0) {
    r.flg = 0;
    return false;
  }
  const std::int32_t cells = kind == 1 ? 7 : 8;
  // Guards the remainder below against a zero divisor and keeps the index within the sheet chosen
  // for the kind.
  if (r.ct1 <= 0 || r.ct1 > cells) {
    effect_report("en21_effect_burst_step: EffTexTbl[frame] ausserhalb");
    return false;
  }
  const std::int32_t frame = en21::step_rand(r) % r.ct1;
  const auto angle = static_cast<std::uint16_t>(static_cast<std::uint32_t>(r.ay));
  const float drift = kind == 0 ? 0.4f : kind == 3 ? 0.7f : 0.0f;
  if (drift != 0.0f) {
    // Forward is minus sine and minus cosine, so the spark moves along its facing; kind 0 covers 4
    // units in its 10 ticks.
    r.px -= drift * en21::sin_a(angle);
    r.pz -= drift * en21::cos_a(angle);
  }
  if (kind == 1) r.py += 0.2f;
  gkEne21_SetEffectRect(r, kind == 1 ? En21SparkRect1[frame] : En21SparkRect[frame], en21::kSparkColour);
  return true;
}

}  // namespace orvek
