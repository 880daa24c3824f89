// dispatch_native_effect: how each effect id is run for one frame.
#include "effects/effect_compact_work.h"
#include "effects/effect_id_table.h"
#include "effects/native_effect_routines.h"
#include "effects/native_effects.h"
#include "enemies/en21_effect_steps.h"

namespace orvek {
namespace {

// The routine's special geometry is rebuilt each frame from nothing.
void dispatch_clear_special(EffectSprite& w) {
  w.special_draw = 0;
  w.parts.clear();
  w.lines.clear();
}

// The step works on the compact form r, not on w, so its changes reach the work through
// apply_compact_effect_work. That call is made whatever the step answered, since a frame that
// shows nothing may still have advanced the effect.
bool dispatch_compact_step(EffectSprite& w, bool burst) {
  EffectCompactWork r = compact_effect_work(w);
  const bool shown = burst ? en21_effect_burst_step(r) : en21_effect_fade_step(r);
  apply_compact_effect_work(w, r);
  return shown;
}

}  // namespace

bool run_effect_table_entry(EffectSprite& w, PlayerView& view, const EffectIdEntry& entry) {
  // These marks double as the answer below, so they are reset before the routine runs; a std_blend
  // left from the last frame would otherwise report a quad that this frame never asked for. The
  // afterimage index needs -1 because 0 already counts as a draw.
  w.std_blend = 0;
  w.opaque = 0;
  w.special_draw = 0;
  w.draw2d_tex = 0;
  w.afterimage_draw = -1;
  w.parts.clear();
  w.lines.clear();
  std::uint8_t local = 0;
  entry.routine(w, view, local);
  // parts and lines are not looked at: a routine that only appends geometry must also set its
  // shown byte or one of the marks to be answered as shown.
  return local || w.std_blend || w.opaque || w.special_draw || w.draw2d_tex || w.afterimage_draw >= 0;
}

bool dispatch_native_effect(EffectSprite& w, PlayerView& view, std::uint8_t* shown) {
  std::uint8_t unused = 0;
  // With no shown pointer the result goes to a local, so the paths below can write out without
  // testing for null.
  std::uint8_t& out = shown ? *shown : unused;
  out = 0;
  const auto id = static_cast<std::uint32_t>(w.id);
  if (!effect_id_known(id)) return false;
  // These cases come before the table search, so an id listed here runs its case even if the table
  // also has an entry for it.
  switch (id) {
    case 369: out = gkEff369(w); return true;
    case 308: dispatch_clear_special(w); out = gkEff308(w); return true;
    case 310: gkEff30a(w, view); out = 0; return true;
    case 349: gkEff349(w); out = 0; return true;
    case 309: dispatch_clear_special(w); out = gkEff309(w); return true;
    case 311: dispatch_clear_special(w); out = gkEff30b(w); return true;
    case 307: dispatch_clear_special(w); out = gkEff307(w, view); return true;
    case 312: dispatch_clear_special(w); out = gkEff30c(w); return true;
    case 296: out = gkEff_E00_Blood(w); return true;
    case 297: gkEff_E00_BloodBurst(w, view); out = 0; return true;
    case 261: dispatch_clear_special(w); out = gkEff_E11_SearchLightDraw(w, view); return true;
    case 270: dispatch_clear_special(w); out = gkEff_E16_LaserSightDraw(w, view); return true;
    case 396: out = dispatch_compact_step(w, false); return true;
    case 399: out = dispatch_compact_step(w, true); return true;
    default: break;
  }
  // A table entry likewise wins over id 9 and the switch after it.
  if (const EffectIdEntry* entry = find_effect_routine(id)) {
    out = run_effect_table_entry(w, view, *entry);
    return true;
  }
  if (id == 9) {
    gkEff009(w, view, out);
    return true;
  }
  // Effects 0 and 7 take no shown byte, so for them local stays 0 and the caller is told that no
  // quad is drawn.
  std::uint8_t local = 0;
  switch (id) {
    case 0: gkEff000(w, view); break;
    case 2: gkEff002(w, local); break;
    case 5: gkEff005(w, local); break;
    case 7: gkEff007(w, view); break;
    case 17: gkEff017(w, view, local); break;
    case 120: gkEff120(w, view, local); break;
    case 122: gkEff122(w, view, local); break;
    case 125: gkEff125(w, view, local); break;
    case 181: gkEff181(w, view, local); break;
    case 218: gkEff218(w, view, local); break;
    case 123: gkEff123(w, local); break;
    case 126: gkEff126(w, local); break;
    case 182: gkEff182(w, local); break;
    case 199: gkEff199(w, view, local); break;
    case 230: gkEff230(w, local); break;
    case 357: gkEff357(w, view, local); break;
    case 360: gkEff_Sub360(w, view, local); break;
    case 361: gkEff_Sub361(w, view, local); break;
    case 368: gkEff368(w, view, local); break;
    case 398: gkEff_Sub398(w, view, local); break;
    default: return false;  // 110, 111, 133, 134, 137 and 138: the world runs them
  }
  out = local;
  return true;
}

}  // namespace orvek
