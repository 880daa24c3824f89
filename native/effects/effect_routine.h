#pragma once
// How the effect code runs one effect work for one frame: an effect routine
// takes the work, the frame's view and the shown byte, which it sets to 1
// when the work's quad is to be drawn this frame. A routine ends its effect
// by setting flg to 0.
#include <cstdint>
#include <string_view>

#include "world/effect_slot.h"
#include "world/player_view.h"

namespace orvek {

using EffectRoutine = void (*)(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);

}  // namespace orvek
