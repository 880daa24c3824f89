#pragma once
// What the ambient flipbooks and their emitters share: the facing vector,
// the emitters' trigger, strips of growing cells and the packed cells of a
// 256-texel image.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "assets/saturate.h"
#include "assets/vector.h"
#include "effects/effect_quad.h"
#include "world/effect_slot.h"

namespace orvek {

// Markers a UV row's u may hold besides a cell: the end, a restart at row 0,
// a loop back to row v while ct1 lasts, and a hidden frame.
inline constexpr float kStripEnd = -1.0f;
inline constexpr float kStripRestart = -2.0f;
inline constexpr float kStripLoop = -3.0f;
inline constexpr float kStripHidden = -4.0f;

// The unit direction the angles (a about x, b about y) face, times d.
NJS_VECTOR effect_facing(std::int32_t a, std::int32_t b, float d);

// The emitters' trigger: type, else mode1 (a nonzero mode1 is copied into
// type), both through `mask`. Always-hidden emitters keep the hidden bit;
// the others carry it only while idle. 0 when idle.
std::int32_t emitter_trigger(EffectSprite& w, bool always_hidden, std::uint32_t mask = 0xffffffffu);

// A one-shot emitter's end of firing: type and mode1 cleared.
inline void emitter_idle(EffectSprite& w) { w.type = w.mode1 = 0; }

// Counters and angles a request chose may lie anywhere: sums wrap as the
// console's words do, and a count down stops at the type's bound.
inline std::int32_t wrap_add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline void count_down(std::int32_t& c) {
  if (c > INT32_MIN) --c;
}

// Requests beyond the pool's slots would be dropped by the world: a count a
// request chose is held to it.
inline std::int32_t emitter_count(std::int32_t n) {
  return n < 0 ? 0 : n > static_cast<std::int32_t>(kEffectSlots) ? static_cast<std::int32_t>(kEffectSlots) : n;
}

// N cells whose size grows evenly from `first` to `last` (square, or of
// aspect h/w = `aspect`), laid out along u from (u0, v0) and wrapping to a
// new row below the tallest cell of the row; the end row follows.
template <std::size_t N>
constexpr std::array<EffectUvRow, N + 1> effect_uv_growing(float u0, float v0, float first, float last,
                                                           float aspect = 1.0f) {
  std::array<EffectUvRow, N + 1> rows{};
  float u = u0, v = v0, row_h = 0;
  for (std::size_t k = 0; k < N; ++k) {
    const float s = N > 1 ? first + (last - first) * static_cast<float>(k) / static_cast<float>(N - 1) : first;
    if (u + s > 1.0f) u = 0, v += row_h, row_h = 0;
    rows[k] = {u, v, s, s * aspect};
    u += s;
    if (s * aspect > row_h) row_h = s * aspect;
  }
  rows[N] = kEffectUvEnd;
  return rows;
}

// The UVs of an n-texel cell at texel (u, v) of a 256-texel image: u/256 ..
// (u + n - 1)/256, the same for v.
void set_packed_cell(EffectSprite& w, std::uint32_t u, std::uint32_t v, std::uint32_t n);
// The same from a word with u in the low and v in the high 16 bits.
inline void set_packed_cell(EffectSprite& w, std::uint32_t packed, std::uint32_t n) {
  set_packed_cell(w, packed & 0xffffu, packed >> 16, n);
}
inline constexpr std::uint32_t packed_cell(std::uint32_t u, std::uint32_t v) { return u | v << 16; }

// A 64-bit packed rectangle {u, v, w, h} of 16 bits each, u lowest.
inline constexpr std::uint64_t packed_rect(std::uint64_t u, std::uint64_t v, std::uint64_t w, std::uint64_t h) {
  return u | v << 16 | w << 32 | h << 48;
}

}  // namespace orvek
