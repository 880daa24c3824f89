#pragma once
// The world's callbacks for the weapon routines' function table and the
// fillers that build the table each caller hands over. Every callback is a
// plain function that takes slot 0 (the World, or a WeaponRequestContext) as
// its first argument and forwards to a world service; none holds state.
#include <cstdint>

#include "bridge/weapon_host_records.h"
#include "effects/effect_request.h"
#include "world/collision_wall.h"

namespace orvek {

// The EF a weapon request stands for: the EF defaults, then the request's
// fields (id, type, mdlver and the link node widened, flr_no sign-extended,
// the angles sign-extended, the offset switch as 0 or 1).
EF weapon_request_ef(const WeaponEffectRequest& request);

// Copies the request into the global EF when its global mode asks for it:
// mode 2 with ax, mode 1 without (which writes the global ax back into the
// request's EF), mode 0 not at all.
void apply_weapon_global_mode(const WeaponEffectRequest& request, EF& ef);

// The hit record of a sweep that hit wall `index` at `point`.
void fill_wall_hit(const CollisionWall& wall, std::int32_t index, const NJS_VECTOR& point, WeaponWallHit& hit);

// Request-context callbacks (slot 0 points at a WeaponRequestContext).
// Slot 1: adds the text to the world's gap set.
void report_world_text(void* context, const char* text);
// Slot 10: the wall sweep (see WeaponHostTable).
std::uint32_t adapt_line_query(void* context, const float* segment, std::uint32_t flags, float* distance,
                               WeaponWallHit* hit);
// Slot 17: sets the request at once. Id 3 goes to the linked weapon effect
// with the context's link; any other id becomes an EF set with the
// context's link when the request's link flag is set, else unlinked. The
// effect slot or a negative failure.
std::int32_t adapt_world_request(void* context, const WeaponEffectRequest* request);
// Slot 19: a gun spark at a towards b (World::spawn_gun_spark); the slot or
// a negative failure.
std::int32_t adapt_point_query(void* context, const NJS_VECTOR* a, const NJS_VECTOR* b, std::int32_t p,
                               std::int32_t q, std::int32_t r);
// Slot 23: the world's scratch model work refilled from the request
// (World::model_work_of).
void* adapt_object_lookup(void* context, const void* request);

// World-context callbacks (slot 0 is the World).
void world_report(void* world, const char* text);
ORVEK_ENEMY_TABLE* world_enemy_table(void* world);
std::uint32_t world_sweep_walls(void* world, const float* segment, std::uint32_t flags, float* distance,
                                WeaponWallHit* hit);
std::int32_t world_check_wall_sphere(void* world, const float* segment, std::int32_t flags);
std::int32_t world_line_round_walls(void* world, const float* segment, float* out);
std::int32_t world_check_water(void* world, const NJS_VECTOR* point);
// Slot 17: queues the request's EF for the drain (its link word -1, or 0
// when the request's link flag is set); 0.
std::int32_t world_queue_effect(void* world, const WeaponEffectRequest* request);
void world_gun_splash(void* world, const NJS_VECTOR* a, const NJS_VECTOR* b, std::int32_t p, std::int32_t q,
                      std::int32_t r);
// Slot 21: the water ring pair with angle a, type b and the scale whose
// float bits c, d and e carry; both rings are queued.
void world_effect_011_pair(void* world, const NJS_VECTOR* position, std::uint32_t a, std::uint32_t b,
                           std::uint32_t c, std::int32_t d, std::int32_t e);
void world_weapon_se(void* world, const NJS_VECTOR* position, std::int32_t a, std::int32_t b);

// Gun fire's table: request context with slots 1, 10, 17, 19 and 23.
WeaponHostTable request_context_table(WeaponRequestContext& context);
// A shell casing's table: request context with slots 1 and 17.
WeaponHostTable shell_casing_table(WeaponRequestContext& context);
// The bullet hit check's and the near-enemy search's table: world context
// with slots 1, 9 to 13, 17, 20, 21 and 24.
WeaponHostTable world_context_table(World& world);

}  // namespace orvek
