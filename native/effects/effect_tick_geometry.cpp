// The once-per-tick special geometry of the effect works and its lists.
#include "effects/effect_tick_geometry.h"

#include <stdexcept>

#include "effects/effect_draw_tools.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::uint32_t kCacheStepsAnimation = 0x8;  // draw_st: the animation steps in this run

}  // namespace

void gkDrawEffect(World& world, int pass, const PlayerView& view, SpecialGeometryCall call,
                  const EffectSlotSet* slots) {
  if (pass < 0 || pass > 1) throw std::runtime_error("gkDrawEffect has two calls per frame at most");
  // The object link pass makes the lists of the frame its tick is about to
  // start: the counter moves on right after it.
  const bool stepping = call == SpecialGeometryCall::object_link;
  const std::int64_t frame = static_cast<std::int64_t>(world.frame_count) + (stepping ? 1 : 0);
  PlayerView still = view;
  if (!stepping) still.draw_st &= ~kCacheStepsAnimation;
  const auto make = [&](EffectSlot& slot) {
    if (slot.slot_flag || slot.slot_tail[kSlotHiddenByte] || !slot.slot_bytes[kSlotRanThisTick]) return;
    EffectSprite& w = slot.sprite;
    if (!(w.flg & 1) || !w.special_draw || !effect_id_has_extra_work(w.id)) return;
    EffectSlotLists& kept = slot.lists[pass];
    if (kept.frame == frame) {
      w.parts = kept.parts;
      w.lines = kept.lines;
      return;
    }
    if (!effect_special_draw(w, still)) return;
    if (!stepping) return;  // made from the work as it stands: the tick's own lists come next tick
    kept.frame = frame;
    kept.parts = w.parts;
    kept.lines = w.lines;
  };
  if (!slots) {
    for (EffectSlot& slot : world.eff) make(slot);
    return;
  }
  for (std::uint32_t n = slots->next(0); n < world.eff.size(); n = slots->next(n + 1)) make(world.eff[n]);
}

void reserve_kept_special_lists(EffectSlot& slot) {
  const EffectSprite& w = slot.sprite;
  if (!effect_id_has_extra_work(w.id)) return;  // the passes keep no lists of it
  for (EffectSlotLists& kept : slot.lists) {
    if (kept.parts.capacity() < w.parts.capacity()) kept.parts.reserve(w.parts.capacity());
    if (kept.lines.capacity() < w.lines.capacity()) kept.lines.reserve(w.lines.capacity());
  }
}

}  // namespace orvek
