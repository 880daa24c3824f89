#pragma once
// Effects that work by requesting others or by writing shared state: the
// ring source, the spray source, rising water with its water level, and the
// fan of falling pieces.
#include <cstdint>
#include <string_view>

#include "world/effect_slot.h"

namespace orvek {

// The water level effect 127 raises (one value of the effect code).
float& effect_water_level();

// A piece's texture cell c: 48-texel cells below 15, 32-texel cells up to
// 28, 16-texel cells from 29; its UVs and its drawn scale.
void set_piece_cell(EffectSprite& op, std::int32_t c);

// The fan's spread: n requests of the global EF (its head set by the caller)
// on a grid of sqrt(n) columns around the fan's angles, each d x distance
// from the fan moving d x speed, cells (4m) mod 55; tex_id 0 or more is
// patched into each request.
void run_fan_spread(const EffectSprite& op, std::int32_t n, float distance, float speed, std::int32_t tex_id);

// The generic fan producer of effect 221 (effects 220 and 240): on its
// command (mode1) lkono pieces sy from the fan moving sz, scale sx, their
// texture group tex_id and, for odd types, flr_no; then it waits again.
void run_piece_fan(EffectSprite& op, std::int32_t tex_id, std::int32_t flr_no);

// The body of the hopping emitters 165 and 170: on its command it hops
// type x 2 frames along the ground from where it stands, bouncing off walls
// and the ground, leaving child_id behind every second frame, then returns.
void run_hopping_piece(EffectSprite& op, std::int32_t child_id, bool follow, float gravity, std::string_view name);

}  // namespace orvek
