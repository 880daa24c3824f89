// The steps of the records kept beside effect works: the colour ramp and
// texture animation, the camera shake (310) and the owner callback (349).
#include "effects/effect_native_records.h"

#include "assets/angles.h"
#include "assets/matrix.h"
#include "effects/effect_hooks.h"
#include "effects/native_effect_routines.h"

namespace orvek {
namespace {

constexpr std::uint32_t kShakeStopBit = 0x4;   // cb_flg
constexpr std::uint32_t kShakeWorldRunning = 0x1;   // world_flg
constexpr float kShakeEnd = 0.01f;

}  // namespace

void effect_colour_ramp(std::uint32_t start, std::uint32_t end, std::int32_t frames, std::uint32_t& add,
                        std::uint32_t& sub) {
  // Both words are cleared before the frame test, so a caller gets a ramp that stands still when
  // frames is zero and the division below is not reached.
  add = sub = 0;
  if (frames == 0) return;
  // Each mask leaves its channel where it sits in the word, so the quotient carries fraction bits
  // below the channel; masking the result again keeps them out of the neighbouring channel.
  for (const std::uint32_t mask : {0xffu, 0xff00u, 0xff0000u}) {
    const std::int64_t q = (std::int64_t{end & mask} - std::int64_t{start & mask}) / frames;
    if (q < 0) sub |= static_cast<std::uint32_t>(~q) & mask;
    else add |= static_cast<std::uint32_t>(q) & mask;
  }
  const std::int64_t q = ((std::int64_t{end >> 24} - std::int64_t{start >> 24}) * 256) / frames;
  // A falling step is stored as ~q, one less than its size. Alpha 0xC0 to 0 over 16 frames gives q
  // = -3072, ~q = 3071, and 3071 >> 8 = 11, so sixteen steps take off 176 of the 192.
  if (q < 0) sub |= ((static_cast<std::uint32_t>(~q) >> 8) & 0xffu) << 24;
  else add |= ((static_cast<std::uint32_t>(q) >> 8) & 0xffu) << 24;
}

// Sets only the colours and steps; table and frame stay as they are, so the caller has to fill
// them before wnRapTexAnm.
void wnRapTexAnmInit(EffectRapAnm& anm, std::uint32_t start, std::uint32_t end, std::int32_t frames) {
  anm.colour = start;
  effect_colour_ramp(start, end, frames, anm.add, anm.sub);
}

std::int32_t wnRapTexAnm(EffectRapAnm& anm, EffectVertex (&quad)[4], bool advance, std::int32_t bound,
                         std::string_view message) {
  const std::int32_t index = anm.frame;
  if (index < 0) return index;
  if (index >= bound || !anm.table) {
    effect_report(message);
    return index;
  }
  const EffectUvRow& row = anm.table[index];
  quad[0].u = row.u, quad[0].v = row.v;
  quad[1].u = row.u, quad[1].v = row.v + row.h;
  quad[2].u = row.u + row.w, quad[2].v = row.v;
  quad[3].u = row.u + row.w, quad[3].v = row.v + row.h;
  for (EffectVertex& v : quad) v.colour = anm.colour;
  // The step follows the vertex writes, so this call shows the old frame and colour and the next
  // one the new.
  if (advance) {
    anm.frame -= 1;
    anm.colour = anm.colour + anm.add - anm.sub;
  }
  return index;
}

void gkEff30a(EffectSprite& op, const PlayerView& view) {
  if (!op.camera_shake30a) {
    effect_report("gkEff30a ohne R0A_WORK");
    op.flg = 0;
    return;
  }
  EffectCameraShake30a& r = *op.camera_shake30a;
  if (r.kind == 1) return effect_camera_offset_hold({0, 0, 0});
  if (r.kind != 2) return;
  // Tested ahead of the running bit, so a stop also ends a shake whose world stands still.
  if (view.cb_flg & kShakeStopBit) {
    op.flg = 0;
    return;
  }
  if (!(view.world_flg & kShakeWorldRunning)) return;
  if (r.state == 0) {
    r.phase1 = r.phase2 = r.start_phase;
    r.state = 1;
  }
  if (r.state == 1) {
    float m[16];
    matrix_unit(m);
    if (view.aim_set) {
      matrix_scale(m, 1, -1, -1);
      matrix_rotate_z(m, view.aim_az);
      matrix_rotate_x(m, view.aim_ax);
      matrix_rotate_y(m, view.aim_ay);
    }
    // Sampled before phases and amplitudes move on: the first step uses start_phase and the full
    // amplitudes.
    const NJS_VECTOR swing{angle_cos(r.phase1) * r.amplitude1, angle_sin(r.phase2) * r.amplitude2, 0};
    transform_vector(m, swing, r.offset);
    r.phase1 += r.step1;
    r.phase2 += r.step2;
    r.amplitude1 *= r.decay1;
    r.amplitude2 *= r.decay2;
    // With both amplitudes at 1 and both decays at 0.9, the sum drops below 0.01 after 51 steps.
    // The offset of that last step is still handed over below.
    if (r.amplitude1 + r.amplitude2 < kShakeEnd) {
      r.spare[0] = r.spare[1] = r.spare[2] = 0;
      op.flg = 0;
    }
  }
  effect_camera_offset(r.offset);
}

void gkEff349(EffectSprite& op) {
  if (!op.callback349) {
    effect_report("gkEff349 ohne R49_WORK");
    op.flg = 0;
    return;
  }
  if (op.callback349->function) op.callback349->function(op.callback349->datum, nullptr);
}

}  // namespace orvek
