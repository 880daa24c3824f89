#pragma once
// Carried-over enemy code numbers the 32-bit words of an effect work as the
// console work lays them out (word n at byte 4n); EffectSprite keeps those
// fields under their own names and types. These accessors are the one place
// where a word number meets its EffectSprite field, so the services that
// edit effect slots by number never touch the sprite's owning members. The
// mode word (word 2) is the four mode bytes, mode0 lowest; word 9 the display
// bytes disp, draw2d_poly and draw2d_tex; word 10 draw_flg. The pointers
// (uvp at 32, lkwkp at 54, parent at 74, exp0 at 76) have no word storage.
// Words the sprite has no field for (3 to 5, and the high words of the claw,
// link and laser records) live in the slot's spare bytes.
#include <cstdint>

#include "world/effect_slot.h"

namespace orvek {

// Whether word n has storage here.
bool has_effect_word(std::uint32_t n);
// Word n of the slot's work; 0 for a word without storage.
std::uint32_t effect_word(const EffectSlot& slot, std::uint32_t n);
float effect_float(const EffectSlot& slot, std::uint32_t n);
// Writes word n; a word without storage is left alone.
void set_effect_word(EffectSlot& slot, std::uint32_t n, std::uint32_t value);
void set_effect_float(EffectSlot& slot, std::uint32_t n, float value);

std::uint32_t effect_mode_word(const EffectSprite& sprite);
void set_effect_mode_word(EffectSprite& sprite, std::uint32_t word);

// The 64-bit pointers at words 194 and 198 (the native extra records of the
// claw-plane and claw effects).
void* effect_pointer(const EffectSlot& slot, std::uint32_t n);
void set_effect_pointer(EffectSlot& slot, std::uint32_t n, void* pointer);
// The block at word 211: the last collision-line result of the work (the
// laser sight's wall hit), valid while its hit flag is set.
EffectLineHit& effect_line_hit(EffectSlot& slot);

}  // namespace orvek
