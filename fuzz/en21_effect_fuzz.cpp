// The steps of family 21's mark (effect 396) and spark (effect 399) on
// compact effect records from bytes: each record takes its flag words, kind,
// step state, mode words, counters, position, angle and sizes from the
// input (any value, NaN and infinities included), then both steps run on it
// up to 40 times, or until they end it. Only the steps' own reports may come
// out: no crash, no undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "effects/effect_compact_work.h"
#include "enemies/en21_effect_steps.h"

namespace {

constexpr std::size_t kRecordBytes = 60;
constexpr int kSteps = 40;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint32_t seed = 1;
  for (std::size_t at = 0; at + kRecordBytes <= size; at += kRecordBytes) {
    const std::uint8_t* b = data + at;
    orvek::EffectCompactWork r;
    std::memcpy(&r.flg, b, 4);
    std::memcpy(&r.flg2, b + 4, 4);
    std::memcpy(&r.type, b + 8, 2);
    r.mode0 = b[10] & 1 ? 0 : b[11];
    std::memcpy(&r.blend_src, b + 12, 4);
    std::memcpy(&r.ct0, b + 16, 4);
    std::memcpy(&r.ct1, b + 20, 4);
    std::memcpy(&r.ct2, b + 24, 4);
    std::memcpy(&r.px, b + 28, 4);
    std::memcpy(&r.py, b + 32, 4);
    std::memcpy(&r.pz, b + 36, 4);
    std::memcpy(&r.ay, b + 40, 4);
    std::memcpy(&r.sx, b + 44, 4);
    std::memcpy(&r.sy, b + 48, 4);
    std::memcpy(&r.bsx, b + 52, 4);
    std::memcpy(&r.vy, b + 56, 4);
    r.rand_state = (b[10] & 2) ? &seed : nullptr;
    const bool burst = b[10] & 4;
    for (int k = 0; k < kSteps; ++k) {
      const bool shown = burst ? orvek::en21_effect_burst_step(r) : orvek::en21_effect_fade_step(r);
      if (!shown && r.flg == 0) break;
    }
  }
  return 0;
}
