#pragma once
// The compact copy of an effect work that the steps of effects 396 and 399
// work on (the en21 enemy module's own record of its effects): the
// dispatcher copies the work in, runs the step and copies back everything
// but the type and the y angle.
#include <cstdint>

#include "world/effect_slot.h"

namespace orvek {

struct EffectCompactVertex {
  std::uint32_t colour = 0;
  float u = 0, v = 0;
};

struct EffectCompactWork {
  std::uint32_t flg = 0;
  std::uint32_t flg2 = 0;
  std::uint16_t type = 0;
  std::uint8_t mode0 = 0;
  std::uint8_t zero = 0;
  std::int32_t blend_src = 0, blend_dst = 0;
  std::int32_t ct0 = 0, ct1 = 0, ct2 = 0;
  float px = 0, py = 0, pz = 0;
  std::int32_t ay = 0;
  float sx = 0, sy = 0, bsx = 0, bsy = 0, vy = 0;
  EffectCompactVertex vtx[4] = {};
  std::uint32_t zero_word = 0;
  std::uint32_t* rand_state = nullptr;  // the console generator's state
};

EffectCompactWork compact_effect_work(const EffectSprite& w);
// Copies the record back: flg, flg2, mode0, the blend pair, the counters,
// the position, the scales, vy and the vertex colours and UVs; never type
// or ay.
void apply_compact_effect_work(EffectSprite& w, const EffectCompactWork& r);

}  // namespace orvek
