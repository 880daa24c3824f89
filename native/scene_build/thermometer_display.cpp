// The dial lock's display: the panel, the pulsing cursor on the confirm
// button, the arrow of the last step and the three digits.
#include <cmath>

#include "assets/angles.h"
#include "render/scene_raster.h"
#include "render/screen_raster.h"
#include "scene_build/screen_passes.h"
#include "world/world.h"
#include "world/world_flags.h"

namespace orvek {
namespace {

constexpr std::uint32_t kDialShown = 0x40000000u;  // st_flg: the dial lock is open
constexpr std::int32_t kDialConfirm = 3;
constexpr std::int32_t kDialPhaseStep = 4096, kDialPhaseMask = 0x7FFF;

// The sine is negative for half of the cycle, and converting a negative float straight to unsigned
// is undefined, so the value passes through a signed integer first. The mask then keeps the low
// byte: -127 becomes 129.
std::uint32_t dial_pulse_alpha(std::int32_t phase) {
  const float v = angle_sin(phase) * 255.0f;
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(v)) & 0xFFu;
}

}  // namespace

void gkDrawThermometer(World& world, SceneRaster& raster) {
  if (!(vm_word(world, kStFlg) & kDialShown)) return;
  Thermometer& dial = world.thermometer;
  const auto group = world.effect_textures.find(static_cast<std::uint32_t>(dial.ond_tnm));
  // Looking up a negative ond_tnm before this test is harmless, since find inserts nothing. The
  // empty check guards the front() below.
  if (dial.ond_tnm < 0 || group == world.effect_textures.end() || group->second.empty()) {
    world.report("gkDrawThermometer: sys->ond_tnm (Texturgruppe 42) nicht geladen");
    return;
  }
  ScreenBatch batch(raster);
  const OverlayCanvas canvas = batch.canvas(&group->second.front(), false);
  draw_canvas_rect(canvas, 216, 100, 216, 144, 0, 0, 216, 144, 0xFFFFFFFFu);
  if (dial.cursor == kDialConfirm)
    draw_canvas_rect(canvas, 392, 204, 16, 16, 176, 104, 16, 16, dial_pulse_alpha(dial.cursor_phase) << 24 | 0xFFFF00u);
  // Eight drawn frames make one cycle: 28672 + 4096 is 32768, which the mask turns into 0. The
  // phase also runs while the cursor is on a digit.
  dial.cursor_phase = (dial.cursor_phase + kDialPhaseStep) & kDialPhaseMask;
  if (dial.last_step != 0) {
    const bool down = dial.last_step < 0;
    draw_canvas_rect(canvas, float(dial.cursor * 48 + 248), down ? 200.0f : 128.0f, 16, 16, down ? 176.0f : 160.0f,
                     168, 16, 16, 0xFFFFFF00u);
  }
  for (std::int32_t i = 0; i < 3; ++i) {
    const std::int32_t d = dial.digits[i];
    if (d < 0 || d > 9) {
      world.report("gkDrawThermoNumber: Ziffer ausserhalb uv_tab[10]");
      continue;
    }
    const std::uint32_t colour = i == dial.cursor ? 0xFFFFC020u : 0xA0808080u;
    // Glyphs lie five to a row: digit 7 is read from column 2 (u 64) of the second row (v 208).
    draw_canvas_rect(canvas, float(240 + 48 * i), 146, 32, 48, float((d % 5) * 32), d < 5 ? 160.0f : 208.0f, 31, 47,
                     colour);
  }
  batch.draw();
}

}  // namespace orvek
