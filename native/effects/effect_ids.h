#pragma once
// What the world needs to know of the effect numbering: which effect ids are
// the room's own effects (they bring their textures in the room file), the
// model groups of the effect code with the ranges of their textures, and the
// layout of the common effect file, whose first four groups hold the models
// shared by every room.
#include <array>
#include <cstdint>
#include <utility>

#include "assets/asset_view.h"

namespace orvek {

// Effects a room file carries textures for: 30..36, 38..44, 50..83, 85,
// 90..99, 400..431, 440 and 441.
bool is_room_effect_id(std::uint32_t id);

// The twenty effect model groups as (first texture, texture count): the
// counts 9, 0, 2, 4, 4, 4, 2, 0, 1, 2, 3, 5, 0, 0, 0, 0, 0, 2, 1, 1, each
// group's first texture the running sum of the counts before it.
inline constexpr std::uint32_t kEffectModelGroups = 20;
const std::array<std::pair<std::uint32_t, std::uint32_t>, kEffectModelGroups>& effect_model_group_ranges();

// The groups whose models the common effect file holds, in file order.
inline constexpr std::array<std::uint32_t, 4> kCommonEffectGroups = {0, 1, 7, 13};

// Where the texture bundle of the common effect file starts: -1 for an empty
// file; else after the four length-prefixed group blocks from offset 0 (each
// a u32 length and its bytes), the end of the fourth block + 4 rounded up to
// a multiple of 32. A length with its top bit set throws "common effect model
// chain ends before ef_info"; a block or bundle start outside the file throws
// the bounded-read errors.
std::int64_t common_effect_model_chain_end(AssetView file);

}  // namespace orvek
