#pragma once
// The effects the world runs natively instead of through a numbered routine:
// their initialisers, which set up a fresh slot's effect work from their
// arguments, and the dispatch that runs any effect work once.
//
// The claw setters (307, 312) put a fresh record on the work and answer
// true. The blood sprays' setters do the same: a row above 5 of typ_no's
// low 30 bits is reported and answers false with the work untouched; bit 31
// says the origin is in the joint's space already, bit 30 the direction.
#include <cstdint>
#include <functional>
#include <string_view>

#include "assets/vector.h"
#include "world/effect_slot.h"
#include "world/player_view.h"
#include "effects/effect_id_table.h"

namespace orvek {

// The callback effect 349 hands its ground points to.
using NativeEffectCallback = std::int32_t (*)(void* argument, NJS_VECTOR* point);

// Effect 349: the callback with its datum; always true.
bool set_native_effect_349(EffectSprite& sprite, void* argument, NativeEffectCallback callback);
// Effect 310: the camera shake from the caller's eight words (kind, start
// phase, then step, amplitude and decay of each swing); always true.
bool set_native_effect_310(EffectSprite& sprite, const std::uint8_t (&record)[32]);
bool set_native_effect_312(EffectSprite& sprite, std::int32_t entity, std::int32_t value, std::int32_t node,
                           const NJS_VECTOR& position, const std::int32_t (&angles)[3]);
bool set_native_effect_307(EffectSprite& sprite, const std::int32_t (&link)[5], std::int32_t c, std::int32_t d,
                           std::int32_t e, std::int32_t f);
// Effect 308 of typ_no 0 or 1 at the origin along the direction, its floor
// the ground under the origin, with the room's third light set there; false
// with the work untouched for another typ_no.
bool gkSetEffSpark(EffectSprite& sprite, const NJS_VECTOR& origin, const NJS_VECTOR& direction,
                   std::int32_t start_colour, std::int32_t end_colour, std::int32_t typ_no);
bool wnSetEffBlood(EffectSprite& sprite, std::int32_t link_kind, std::int32_t link_index, std::int32_t type,
                   const NJS_VECTOR& p, const NJS_VECTOR& q, std::int32_t value);
bool wnSetEffBlood2(EffectSprite& sprite, std::int32_t link_kind, std::int32_t link_index, std::int32_t type,
                    const NJS_VECTOR& p, const NJS_VECTOR& q, std::int32_t value);
// Runs the work once by its id (native_effect_dispatch.cpp): the native
// procedures, the enemy effects, the steps carried here and the routines of
// the effect-id table. True when the id was handled, whatever the routine
// did; false for an id the dispatcher does not run (the work is left as it
// was). `shown`, when given, is set to 0 first and then to whether the
// work's quad is drawn this frame.
bool dispatch_native_effect(EffectSprite& w, PlayerView& view, std::uint8_t* shown);

// How the dispatcher runs an entry of the effect-id table: std_blend,
// opaque, special_draw and draw2d_tex cleared, the afterimage draw index -1,
// the special geometry emptied, then the routine; true (shown) when the
// routine set its shown byte or any of those marks, or an afterimage draw
// index of 0 or more.
bool run_effect_table_entry(EffectSprite& w, PlayerView& view, const EffectIdEntry& entry);

// The gun spark's effect number.
inline constexpr std::int32_t kGunSparkEffect = 308;

// Puts a spark burst of typ_no 0 to 3 on the work (effect 308, the floor 100
// below the origin, no room light); false with the work untouched for a
// typ_no outside the gun's rows.
bool gkSetEffGunSpark(EffectSprite& work, const NJS_VECTOR& origin, const NJS_VECTOR& direction,
                      std::uint32_t start_colour, std::uint32_t end_colour, std::int32_t typ_no);

}  // namespace orvek
