// Effect 297, an enemy's blood burst: a short script of steps per type, each
// starting a particle burst and a splash sprite (296) at the linked node,
// with pauses between them.
#include <cmath>
#include <cstring>

#include "assets/matrix.h"
#include "effects/effect_hooks.h"
#include "effects/effect_request.h"
#include "effects/native_effect_routines.h"

namespace orvek {
namespace {

constexpr std::uint32_t kBurstHidden = 0x1000000;  // the linked work's flag word, pl_word3

// A row's steps with delay 0 run in the same call as the step after them, so each row has to close
// with a -1 step. For the particle burst only the sign of speed counts, while the sprite is thrown
// at speed times the direction.
struct BurstStep {
  std::int32_t particle;  // particle kind, -1 none
  std::int32_t blood;     // blood sprite type, -1 none
  float scale;
  float speed;
  std::int32_t delay;     // 0 next step now, n pause, -1 the end
};

constexpr BurstStep kBurst0[] = {{17, 1, 1.5f, 0.3f, 4}, {-1, 2, 0.7f, 0.5f, -1}};
// The first two steps go out together, the first with its particles thrown backwards because its
// speed is negative. The third follows five calls later and the last three calls after that.
constexpr BurstStep kBurst1[] = {{17, 1, 1.5f, -0.8f, 0}, {9, 1, 1.5f, 0.3f, 4}, {17, 2, 1.5f, 0.3f, 2},
                                 {-1, 2, 1.0f, 0.5f, -1}};
constexpr BurstStep kBurst2[] = {{17, 1, 1.5f, 0.1f, 0}, {17, 1, 1.5f, -0.8f, 0}, {9, 1, 1.8f, 0.3f, 4},
                                 {17, 2, 2.3f, 0.3f, 2}, {9, 1, 1.7f, 0.5f, -1}};
constexpr BurstStep kBurst3[] = {{9, 2, 1.8f, 0.3f, 3}, {10, 1, 1.7f, 0.5f, -1}};
constexpr BurstStep kBurst4[] = {{17, 1, 1.5f, 0.1f, 0}, {-1, 2, 1.5f, 0.8f, 0}, {10, 2, 1.3f, 0.6f, 6},
                                 {17, 2, 1.5f, 0.4f, 0}, {9, 1, 1.0f, 0.7f, -1}};
constexpr BurstStep kBurst5[] = {{17, 1, 1.5f, 0.8f, 0}, {10, 2, 1.3f, 0.6f, -1}};
constexpr BurstStep kBurst6[] = {{17, 2, 1.5f, 0.8f, -1}};
// Indexed by the work's type. The 7 is repeated in burst_emit's range check, so a new row needs
// both changed.
constexpr std::span<const BurstStep> kBurstTypes[7] = {kBurst0, kBurst1, kBurst2, kBurst3,
                                                       kBurst4, kBurst5, kBurst6};

// The particle colours by mdlver.
constexpr std::uint32_t kBloodColours[4][2] = {
    {0xff5f0000, 0xff4f0000}, {0xff4f3520, 0xff20102f}, {0xff3f3f16, 0xff102f18}, {0xff3f0000, 0xff2f0000}};

// A null text is the normal end of a script; a text marks bad data, which is reported before the
// work is ended.
void burst_end(EffectSprite& w, const char* text) {
  if (text) effect_report(text);
  w.flg = 0;
}

void burst_step(EffectSprite& w, const BurstStep& step) {
  const NJS_VECTOR offset{w.lox, w.loy, w.loz};
  const NJS_VECTOR v{w.vx, w.vy, w.vz};
  if (step.particle >= 0) {
    // A mdlver outside the colour table costs the step only its particles; the sprite below is
    // still queued.
    if (w.mdlver < 0 || w.mdlver >= 4) {
      effect_report("gkEff_E00_BloodBurst: BloodCol[mdlver] ausserhalb");
    } else {
      const NJS_VECTOR direction = step.speed > 0 ? v : NJS_VECTOR{-v.x, -v.y, -v.z};
      effect_set_particle_mk2(w.link_kind, static_cast<std::uint32_t>(w.link_index),
                              static_cast<std::uint32_t>(w.lkono), offset, direction, kBloodColours[w.mdlver][0],
                              kBloodColours[w.mdlver][1], step.particle);
    }
  }
  if (step.blood >= 0) {
    EF& g = global_ef();
    g.flg = 1;
    g.id = 296;
    g.type = step.blood;
    g.mdlver = w.mdlver;
    NJS_VECTOR at;
    // The particle call gets the raw offset along with the link numbers, but the sprite request
    // carries a plain position, so the offset is first put through the node's matrix.
    njCalcPoint(w.node_mtx->m, offset, at);
    g.px = at.x, g.py = at.y, g.pz = at.z;
    g.sx = w.sx * step.scale;
    g.sy = w.sy * step.scale;
    g.sz = 1.0f;
    g.ax = 0;
    g.ay = 0;
    queue_global_ef(0);
    // The velocity goes into the request that has just been queued, so this has to follow
    // queue_global_ef.
    EF& last = last_effect_request();
    last.v_set = 1;
    last.vx = step.speed * v.x, last.vy = step.speed * v.y, last.vz = step.speed * v.z;
  }
}

void burst_emit(EffectSprite& w) {
  if (w.type < 0 || w.type >= 7) return burst_end(w, "gkEff_E00_BloodBurst: type ausserhalb TypeList[7]");
  if (w.link_kind < 0 || !w.node_mtx) return burst_end(w, "gkEff_E00_BloodBurst: lkwkp->mlwP->owP[lkono] ohne Link");
  const std::span<const BurstStep> steps = kBurstTypes[w.type];
  for (;;) {
    // Checked on each pass, because frm_no stays in the work between calls and moves on within
    // this loop.
    if (w.frm_no < 0 || static_cast<std::size_t>(w.frm_no) >= steps.size())
      return burst_end(w, "gkEff_E00_BloodBurst: frm_no hinter der Typliste");
    const BurstStep& step = steps[static_cast<std::size_t>(w.frm_no)];
    burst_step(w, step);
    w.ct0 = step.delay;
    if (step.delay == -1) return burst_end(w, nullptr);
    w.frm_no += 1;
    if (step.delay > 0) {
      w.mode0 = 2;
      // A delay of 4 stores 3: three calls count down to 0, a fourth sets mode0 back to 1, and the
      // fifth emits the next step.
      w.ct0 = step.delay - 1;
      return;
    }
  }
}

}  // namespace

void gkEff_E00_BloodBurst(EffectSprite& w, const PlayerView& view) {
  std::uint32_t word = 0;
  if (w.lkwkp) std::memcpy(&word, w.lkwkp, sizeof word);
  // Leaving before the switch freezes the script: ct0 and frm_no keep their values, and it goes on
  // from the same step once the flag clears.
  if ((word & kBurstHidden) || (w.link_kind == 0 && (view.pl_word3 & kBurstHidden))) return;
  switch (w.mode0) {
    case 0: {
      const float n = std::sqrt(w.vx * w.vx + w.vy * w.vy + w.vz * w.vz);
      // Normalised once, so that a step's speed is the sprite's real speed. A zero vector is left
      // alone to avoid dividing by zero.
      if (n != 0) w.vx /= n, w.vy /= n, w.vz /= n;
      w.mode0 = 1;
      w.frm_no = 0;
      return burst_emit(w);
    }
    case 1: return burst_emit(w);
    case 2:
      if (w.ct0 > 0) w.ct0 -= 1;
      else w.mode0 = 1;
      return;
    default: return;
  }
}

}  // namespace orvek
