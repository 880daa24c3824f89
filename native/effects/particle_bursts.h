#pragma once
// The particle bursts of the enemy effects: effect works of ids 365 and 366
// whose extra works hold the particles' start positions and speeds, which
// their routines then move and draw.
#include <array>
#include <cstdint>
#include <string_view>

#include "assets/vector.h"

struct ORVEK_ENEMY_WORK;

namespace orvek {

class World;
struct EffectSlot;

// The extra works as the spawners fill them, after the kind word.
struct EffectSub365Work {
  std::int32_t count = 0;
  std::array<NJS_VECTOR, 40> position{};
  std::array<float, 40> size{};
  std::array<NJS_VECTOR, 40> velocity{};
};
struct EffectSub366Work {
  std::int32_t count = 0;
  std::array<NJS_VECTOR, 16> position{};
  std::array<NJS_VECTOR, 16> previous{};
  std::array<NJS_VECTOR, 16> velocity{};
  std::array<float, 16> fall{};       // each particle's own fall speed
};

// An effect work of `id` at the position (flg 1, scale 1) with its extra
// work; none when the table has no room (set_effect has reported) or no
// index is left for the extra work (reported with the caller's name, the
// new work ended).
EffectSlot* gkEff_AllocOwork(World& world, std::int32_t id, const NJS_VECTOR& position, std::string_view caller);

// 40 drops falling from about the point, in texture group `texture_group`
// from `start_frame`; the textures of the owner's model when an actor owns
// the work.
EffectSlot* gkEff_SetPtcl1(World& world, ORVEK_ENEMY_WORK* owner, const NJS_VECTOR& position,
                           std::int32_t texture_group, std::int32_t start_frame);
// 16 pieces thrown up in a cone about the matrix's y axis turned a quarter
// back about z.
EffectSlot* gkEff_SetPtcl2(World& world, const NJS_VECTOR& position, const float* matrix);
// 16 pieces thrown along the direction, each turned by up to about 20 degrees.
EffectSlot* gkEff_SetPtcl2V(World& world, const NJS_VECTOR& position, const NJS_VECTOR& direction,
                            std::int32_t start_frame);

}  // namespace orvek
