#pragma once
// The world-side entries through which carried-over code and the world start
// effect works: an effect linked to the player, a character or an enemy, the
// water splash, the enemy-17 axe afterimage, the enemy effect controls, the
// effect callable of the enemy services and the frame need of a weapon flash.
// The World members among them are declared in world.h.
#include <cstdint>

#include "assets/pose.h"
#include "assets/vector.h"
#include "world/effect_slot.h"

namespace orvek {

class World;

// An effect with its link: to the player when player_link is set (the link
// work is then ignored), else to the character or enemy-table work that
// link_work is, or to nothing without one. The slot, or 0xFFFFFFFF with the
// report "gkSetEffectTb: Linkwork ohne ene[]-Platz" for a work that is
// neither.
std::uint32_t gkSetEffectTb(World& world, std::uint32_t flg, std::int32_t id, std::int32_t type, std::int32_t word3,
                            const NJS_VECTOR& position, const NJS_VECTOR& scale, std::int32_t ax, std::int32_t ay,
                            const NJS_VECTOR* extra_position, void* link_work, bool player_link,
                            std::int32_t extra_word);

// The afterimage (effect 364) of the enemy-17 axe at `point` moved by
// `matrix`, turned as the matrix is.
void gkEne17_AfterimageAxEffect(World& world, void* enemy_work, const BoneMatrix& matrix, const NJS_VECTOR& point,
                                std::int32_t value);

// The x, y and z angles (65536 units per turn) of a rotation matrix, rows
// first; a y angle whose sine lies outside [-1, 1] is 0.
void matrix_angles(const BoneMatrix& matrix, std::int32_t& x, std::int32_t& y, std::int32_t& z);

// The enemy-12 slap effect on the link work, with the shared enemy routines bound.
void gkEff_E12_BintaEffControl(World& world, void* link_work, std::int32_t value);

// The effect callable the enemy services hand to carried-over code: the
// global EF with `value` as its extra word, at `position` when given, set on
// the current world.
void ef_request_callable(std::int32_t value, const NJS_VECTOR* position);

// How many texture frames the weapon flash of a slot needs for its step.
std::uint32_t weapon_flash_frames(const EffectWeaponFlash& flash);

}  // namespace orvek
