// Family 02's children, all of id 31: the mouth that rises out of the sand
// and sinks back by a morph, the ring that rolls back through the sand when
// a bite begins, and the rocks the rock variant brings down. The parent
// drives them only through their mode2 and mode3.
#include "enemies/en02.h"

#include <algorithm>

#include "enemies/en02_support.h"

namespace en02 {
namespace {

// The pairs are a frame and a morph weight. The last key at 999 lies far past the highest count
// used, so the weight holds at 1000 once frame 10 is passed.
constexpr P_WORK kRise[] = {{0, 0.0f}, {6, 900.0f}, {10, 1000.0f}, {999, 1000.0f}};
constexpr P_WORK kSink[] = {{0, 1000.0f}, {10, 0.0f}, {999, 0.0f}};

float& morph(ORVEK_ENEMY_WORK* w) { return w->shp_ct; }

// The mouth rises.
void mouth_rise(ORVEK_ENEMY_WORK* w) {
  ORVEK_ENEMY_WORK* parent = w->lkwkp;
  if (!parent) return en02_report(w, "gkEne02sub_MV01: lkwkp NULL");
  // mode3 0 is the one-time set-up. The routines here end by clearing mode2 alone, so whoever
  // starts one must also put mode3 back to 0, or the set-up is skipped.
  if (w->mode3 == 0) {
    w->flg |= 0x48;
    w->mdflg = (w->mdflg | kMorph) & ~kHidden;
    w->ct0 = 0;
    w->px = parent->px;
    w->py = parent->py;
    w->pz = parent->pz;
    // Half a turn from the parent's heading, wrapped to 16 bits: 0x4000 becomes -0x4000.
    w->ay = s16(std::int64_t{parent->ay} + 0x8000);
    w->car = 0.1f;
    w->mode3 = 1;
  }
  morph(w) = gkEne_InterpKey(kRise, 4, w->ct0);
  // The morph is full by count 10, but the mode runs on to count 31 so that car can close in on
  // 10. The mouth then stays visible with its 0x48 bits set until mouth_sink ends.
  if (w->ct0 > 30) w->mode2 = 0;
  ++w->ct0;
  // A sixteenth of the remaining gap each tick: 0.1 becomes about 0.72 after the first.
  w->car += (10.0f - w->car) * 0.0625f;
}

// The mouth sinks.
void mouth_sink(ORVEK_ENEMY_WORK* w) {
  if (w->mode3 == 0) {
    w->mdflg = (w->mdflg | kMorph) & ~kHidden;
    w->ct0 = 0;
    w->car = 10.0f;
    w->mode3 = 1;
  }
  morph(w) = gkEne_InterpKey(kSink, 3, w->ct0);
  if (w->ct0 > 10) {
    w->mdflg |= kHidden;
    w->flg &= ~0x48u;
    w->mode2 = 0;
  }
  ++w->ct0;
  w->car -= w->car * 0.0625f;
}

// A rock falls, lands in a burst of sand and sinks.
void rock_fall(ORVEK_ENEMY_WORK* w) {
  ORVEK_ENEMY_WORK* parent = w->lkwkp;
  if (!parent) return en02_report(w, "gkEne02sub_MV03: lkwkp NULL");
  switch (w->mode3) {
    case 0: {
      w->mdflg &= ~kHidden;
      // For a rock, tgt_y holds the fall speed per tick, not a height.
      set_tgt_y(w, -2.0f);
      float u = 0.0f;
      // A failed draw leaves mode3 at 0, so the whole step is tried again next tick.
      if (!en02_draw(w, u)) return;
      w->ct0 = static_cast<std::int32_t>(60.0f * u);
      w->mode3 = 1;
      return;
    }
    case 1:
      if (en02_count_down(w->ct0)) w->mode3 = 2;
      return;
    case 2: {
      Player p{};
      if (!en02_read_player(w, p)) return;
      const NJS_VECTOR at = pos(w);
      // Flag 0x4 is set by the hit itself, so while it stays set no further rock can hurt the
      // player.
      if (!(p.flg & 0x4) && gkEne_HitCheckPlayer(&at, 5.0f)) {
        p.flg |= 0x10004u;
        p.stflg |= 0x10000u;
        p.mode0 = 2;
        p.mode1 = p.mode2 = p.mode3 = 0;
        // Takes 20 points with a floor of zero: 50 becomes 30, 12 becomes 0.
        p.hp = std::max(wrap(std::int64_t{p.hp} - 20), 0);
        en02_write_player(w, p);
      }
      // The speed grows before the move, so the first steps are 2.4, then 2.8.
      set_tgt_y(w, tgt_y(w) - 0.4f);
      w->py += tgt_y(w);
      if (w->py < parent->py) {
        // Snapped to the parent's height, since a fast rock would otherwise overshoot it by up to
        // a whole step.
        w->py = parent->py;
        const NJS_VECTOR ground{w->px, parent->py, w->pz};
        gkEne02_SetSand(parent, colour(parent), &ground, 7);
        w->mode3 = 3;
        w->ct0 = 30;
      }
      return;
    }
    case 3:
      w->py -= 0.1f;
      if (en02_count_down(w->ct0)) {
        w->mdflg |= kHidden;
        w->mode2 = 0;
      }
      return;
    default: return;
  }
}

// The ring rolls back through the sand behind the parent.
void ring_roll(ORVEK_ENEMY_WORK* w) {
  ORVEK_ENEMY_WORK* parent = w->lkwkp;
  if (!parent) return en02_report(w, "gkEne02sub_MV04: lkwkp NULL");
  if (w->mode3 == 0) {
    w->flg |= 0x48;
    w->mdflg &= ~kHidden;
    w->ct0 = 0;
    const NJS_VECTOR behind = ahead(parent, -20.0f);
    w->px = behind.x;
    w->pz = behind.z;
    w->ax = 0;
    w->ay = parent->ay;
    w->spd = 1.0f;
    set_tgt_y(w, parent->py - 5.0f);
    w->mode3 = 1;
  }
  // 2184 of 65536 is a thirtieth of a turn.
  w->ax = s16(std::int64_t{w->ax} + 2184);
  const auto speed = en02_slot<AddSpeed>(10);
  // Without slot 10 the tick ends before ct0 advances, so the ring stays in this mode.
  if (!speed) return en02_report(w, "gkAddSpeed (en02sub MV04)");
  speed(w, 0);
  // Starts at the low point, 2 under the base height, and peaks 2 above it near count 15.
  w->py = tgt_y(w) + 2.0f * sin_a(s16(std::int64_t{w->ct0} * 2184 - 0x4000));
  const NJS_VECTOR at = pos(w);
  gkEne02_SetSand(parent, colour(parent), &at, 8);
  if (w->ct0++ >= 31) {
    w->mdflg |= kHidden;
    w->flg &= ~0x40u;
    w->mode2 = 0;
  }
}

}  // namespace
}  // namespace en02


void gkEne02sub(ORVEK_ENEMY_WORK* w) {
  using namespace en02;
  if (!w) return;
  switch (w->mode0) {
    case 0:
      w->mdflg |= 0x5;
      w->flg2 |= 0x1;
      if (w->type == 0) {
        w->car = 10.0f;
        family_work::car_h(*w) = 20.0f;
      }
      en02_modes(w, 1, 0, 0, 0);
      return;
    case 1:
      // mode2 0 is the idle state to which each routine returns its child.
      switch (w->mode2) {
        case 0: return;
        case 1: mouth_rise(w); return;
        case 2: mouth_sink(w); return;
        case 3: rock_fall(w); return;
        case 4: ring_roll(w); return;
        default: en02_report(w, "gkEne02sub_MoveMode2 index"); return;
      }
    default: en02_report(w, "gkEne02sub_Mode0 index"); return;
  }
}
