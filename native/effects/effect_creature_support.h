#pragma once
// What the creature effects (fires, acid, poison, dust and the rest) share:
// the player's hurtable test, the hit marks they set and their quads.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "enemies/enemy_records.h"
#include "enemies/enemy_player.h"
#include "world/effect_slot.h"

namespace orvek {

// world_flg of the view: effects may add draw records.
inline constexpr std::uint32_t kCreatureEffectsDraw = 0x10;

// int(n x r) of the console generator.
inline std::int32_t creature_rand_int(float n) { return static_cast<std::int32_t>(n * original_rand_unit()); }

// Whether the owning game work's flag word hides it.
inline bool creature_owner_hidden(const void* work) {
  std::uint32_t flags = 0;
  std::memcpy(&flags, work, sizeof flags);
  return (flags & kEffectHiddenFlag) != 0;
}

// The player record's hit marks: 0x4 in the state word stops a new hit, a
// negative status word too.
inline bool creature_player_hurtable(const ORVEK_ENEMY_PLAYER& p) {
  return (p.flg & 0x4u) == 0 && static_cast<std::int32_t>(p.stflg) >= 0;
}

// The damage kind goes into both halves of the kinds word.
inline void creature_damage_kind(ORVEK_ENEMY_PLAYER& p, std::uint32_t kind) { p.word_104 = (kind << 16) | kind; }

inline void creature_mark_hit(ORVEK_ENEMY_PLAYER& p) {
  p.flg |= 0x10004u;
  p.stflg |= 0x10000u;
}

// A UV table of `N` cells growing evenly from the first cell to the last,
// then the end row.
template <std::size_t N>
constexpr std::array<EffectUvRow, N + 1> creature_uv_ramp(EffectUvRow first, EffectUvRow last) {
  std::array<EffectUvRow, N + 1> rows{};
  for (std::size_t k = 0; k < N; ++k) {
    const float t = N > 1 ? static_cast<float>(k) / static_cast<float>(N - 1) : 0.0f;
    rows[k] = {first.u + (last.u - first.u) * t, first.v + (last.v - first.v) * t,
               first.w + (last.w - first.w) * t, first.h + (last.h - first.h) * t};
  }
  rows[N] = kEffectUvEnd;
  return rows;
}

// The four corners of the work's quad, colours and UVs kept.
inline void creature_quad(EffectSprite& w, const float (&c)[4][3]) {
  for (int k = 0; k < 4; ++k) w.vtx[k].x = c[k][0], w.vtx[k].y = c[k][1], w.vtx[k].z = c[k][2];
}
inline constexpr float kCreatureHangingQuad[4][3] = {{-1, -2, 0}, {1, -2, 0}, {-1, 0, 0}, {1, 0, 0}};
inline constexpr float kCreatureStandingQuad[4][3] = {{-1, 2, 0}, {1, 2, 0}, {-1, 0, 0}, {1, 0, 0}};
inline constexpr float kCreatureFlatQuad[4][3] = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, -1}, {1, 0, 1}};

// Four burns on the player's body: gkEne_SetFireEffect(3, offset, size,
// frames) with the burn's random offset and size.
void creature_player_burns(bool behind, float size_spread);

}  // namespace orvek
