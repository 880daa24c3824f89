#pragma once
// The water ring (effect 108): a circle that grows from where something met
// the water and raises the cells of the room's wave grid it passes over, so
// the water object's vertices rise with it. The ring fades by 0.01 a frame
// and ends when its height is gone or the player's state no longer shows
// water.
#include <cstdint>

#include "world/effect_slot.h"
#include "world/player_view.h"

namespace orvek {

struct WaveGrid;

inline constexpr std::int32_t kWaterRingEffect = 108;

// The words of the frame's view the ring reads: the state flags (0x40: the
// player is in a water room) and the game flags (0x2: the game is paused).
struct WaterRingView {
  std::uint32_t st_flg = 0;
  std::uint32_t gm_flg = 0;
};

// The ring's own words in the effect work: its radius (kept as a float in the
// work's radius word, so that it grows by fractions of a cell) and its growth
// per frame (the work's fparam).
float water_ring_radius(const EffectSprite& op);
void set_water_ring_radius(EffectSprite& op, float radius);
float water_ring_growth(const EffectSprite& op);
void set_water_ring_growth(EffectSprite& op, float growth);

// The effect-id table's routine: one frame of the ring on the room's wave
// grid (eff108_table), never drawn as a quad.
void gkEff108(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
// Its frame on `grid` with the two words of the view it reads. The first
// frame makes the position relative to the grid and sets the radius 1, the
// height lkono / 10 and the growth lkono / 20. Without a built grid the ring
// waits and reports. Rows outside the grid, negative ones too, are left
// alone, and the drawn radius is bounded.
void step_water_ring(EffectSprite& op, const WaterRingView& view, WaveGrid& grid);

}  // namespace orvek
