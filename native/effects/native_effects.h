#pragma once
// The effects the world runs natively instead of through a numbered routine:
// their initialisers, which set up a fresh slot's effect work from their
// arguments, and the dispatch that runs one of them once.
//
// Stand-in: the native effect code comes later. Until then every initialiser
// and the dispatch report "<routine>: not built yet" and answer false. A
// test may bind a double that answers for every initialiser instead.
#include <cstdint>
#include <functional>
#include <string_view>

#include "assets/vector.h"
#include "world/effect_slot.h"

namespace orvek {

// The callback effect 349 hands its ground points to.
using NativeEffectCallback = std::int32_t (*)(void* argument, NJS_VECTOR* point);

bool set_native_effect_349(EffectSprite& sprite, void* argument, NativeEffectCallback callback);
bool set_native_effect_310(EffectSprite& sprite, const std::uint8_t (&record)[32]);
bool set_native_effect_312(EffectSprite& sprite, std::int32_t entity, std::int32_t value, std::int32_t node,
                           const NJS_VECTOR& position, const std::int32_t (&angles)[3]);
bool set_native_effect_307(EffectSprite& sprite, const std::int32_t (&link)[5], std::int32_t c, std::int32_t d,
                           std::int32_t e, std::int32_t f);
bool gkSetEffSpark(EffectSprite& sprite, const NJS_VECTOR& a, const NJS_VECTOR& b, std::int32_t x, std::int32_t y,
                   std::int32_t z);
bool wnSetEffBlood(EffectSprite& sprite, std::int32_t link_kind, std::int32_t link_index, std::int32_t type,
                   const NJS_VECTOR& p, const NJS_VECTOR& q, std::int32_t value);
bool wnSetEffBlood2(EffectSprite& sprite, std::int32_t link_kind, std::int32_t link_index, std::int32_t type,
                    const NJS_VECTOR& p, const NJS_VECTOR& q, std::int32_t value);
// Runs the sprite's native effect once with the player snapshot the caller
// took; false when there is none.
bool dispatch_native_effect(EffectSprite& sprite, const void* player_snapshot, std::uint8_t& ran_this_tick);

// The double that answers for every initialiser (null: the stand-ins); it
// receives the sprite and the initialiser's name.
using NativeEffectDouble = std::function<bool(EffectSprite& sprite, std::string_view routine)>;
void bind_native_effect_double(NativeEffectDouble answer);

}  // namespace orvek
