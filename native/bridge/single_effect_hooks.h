#pragma once
// The world's single effect hooks: water, the extra works, node and joint
// matrices, the beam test, blood particles, effect works by slot, link
// angles and moving-wall release; the per-work particle hooks; the
// projectiles' wall attribute test; and the push-wall effect a player's wall
// contact starts.
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"
#include "effects/effect_particles.h"

namespace orvek {

class World;

// Installs, for this world, the single hooks the player pass binds before
// the effect callback record (wall set, water, ground, extra works, node
// matrix, work joint, beam test), in that order.
void bind_effect_world_hooks(World& world);
// Installs those it binds after the record: the blood particles and the
// effect-work lookup.
void bind_effect_particle_hooks(World& world);
// Installs the last two: the link angle and the moving-wall release.
void bind_effect_link_hooks(World& world);

// Releases effect slot `slot` when its flag word says extra work (low two
// bits 2); anything else is left alone.
void release_extra_effect_slot(World& world, std::int32_t slot);
// The Y angle of the player (kind 0, always) or of an entity with a model.
bool effect_link_angle(World& world, std::uint32_t kind, std::uint32_t index, std::int32_t& angle);
// Ends the moving wall `wall` and rebuilds the collision walls; reports a
// wall outside the moving-wall list.
void release_moving_wall(World& world, std::int32_t wall);

// Whether a projectile stops at the wall: walls without the switched bit
// 0x100 always stop it, as does every wall while flag 31 of bank 5 is set;
// a switched wall without bit 0x200 never does; else it stops it unless
// event variable 2 names one of its groups. A wall outside the list is
// reported and does not stop it.
bool gkCheckWallAttrB89(World& world, std::int32_t wall);

// The particle work hooks of one dispatch.
bool particle_wall_test(const World& world, const NJS_VECTOR& point);
NJS_VECTOR particle_link_position(World& world, const ParticleLink& link, const NJS_VECTOR& offset);

// The push-wall effect the player's wall contact starts at wall `index`:
// effect 29 at the player, following the wall. Only room walls and the
// routines' own wall list take part: for other walls it reports and starts
// nothing. False when nothing was started.
bool start_push_wall_effect(World& world, std::size_t index);

}  // namespace orvek
