#pragma once
// The world's callbacks for the combat service block of single weapon calls
// and the fillers that build the block each caller hands over. Every
// callback is a plain function that takes the context (the World, or a
// WeaponRequestContext) as its first argument and forwards to a world
// service; none holds state.
#include <cstdint>

#include "bridge/weapon_host_records.h"
#include "effects/effect_request.h"
#include "world/collision_wall.h"

namespace orvek {

// The EF a weapon request stands for: the EF defaults, then the request's
// fields (id, type, mdlver and the link node widened, flr_no sign-extended,
// the angles sign-extended, the offset switch as 0 or 1).
EF weapon_request_ef(const ORVEK_CB_EFFECT& request);

// Copies the request into the global EF when its global mode asks for it:
// mode 2 with ax, mode 1 without (which writes the global ax back into the
// request's EF), mode 0 not at all.
void apply_weapon_global_mode(const ORVEK_CB_EFFECT& request, EF& ef);

// The hit record of a sweep that hit wall `index` at `point`.
void fill_wall_hit(const CollisionWall& wall, std::int32_t index, const NJS_VECTOR& point, ORVEK_CB_WALL_HIT& hit);

// Request-context callbacks (the context is a WeaponRequestContext).
// Slot 0: adds the text to the world's gap set.
void report_world_text(void* context, const char* text);
// Slot 9: the wall sweep (World::sweep_walls along the line).
std::int32_t adapt_line_query(void* context, const ORVEK_CB_LINE* line, std::uint32_t flags, float* distance,
                              ORVEK_CB_WALL_HIT* hit);
// Slot 16: sets the request at once. Id 3 goes to the linked weapon effect
// with the context's link; any other id becomes an EF set with the
// context's link when the request's link flag is set, else unlinked. The
// effect slot or a negative failure.
std::int32_t adapt_world_request(void* context, const ORVEK_CB_EFFECT* request);
// Slot 18: a gun spark (World::spawn_gun_spark); the slot or a negative failure.
std::int32_t adapt_point_query(void* context, const ORVEK_CB_VEC* point, const ORVEK_CB_VEC* direction,
                               std::uint32_t colour, std::uint32_t colour2, std::int32_t kind);
// Slot 22: the muzzle light (World::set_weapon_light).
void adapt_muzzle_light(void* context, const ORVEK_CB_LIGHT* light);

// World-context callbacks (the context is the World).
void world_report(void* world, const char* text);
ORVEK_ENEMY_TABLE* world_enemy_table(void* world);
std::int32_t world_sweep_walls(void* world, const ORVEK_CB_LINE* line, std::uint32_t flags, float* distance,
                               ORVEK_CB_WALL_HIT* hit);
std::int32_t world_check_wall_capsule(void* world, const ORVEK_CB_CAPSULE* capsule, std::uint32_t flags);
std::int32_t world_line_water(void* world, const ORVEK_CB_LINE* line, ORVEK_CB_VEC* out);
std::int32_t world_point_water(void* world, const ORVEK_CB_VEC* point);
// Slot 16: queues the request's EF for the drain (its link word -1, or 0
// when the request's link flag is set); 0.
std::int32_t world_queue_effect(void* world, const ORVEK_CB_EFFECT* request);
void world_gun_splash(void* world, const ORVEK_CB_VEC* dir, const ORVEK_CB_VEC* pos, std::int32_t type,
                      std::int32_t weapon, std::int32_t angle);
// Slot 20: the water ring pair; both rings are queued.
void world_water_splash(void* world, const ORVEK_CB_VEC* point, std::int32_t angle, std::int32_t size_class,
                        float sx, float sy, float sz);
void world_weapon_se(void* world, const ORVEK_CB_VEC* position, std::int32_t sound, std::int32_t variant);

// Gun fire's block: request context with slots 0, 9, 16, 18 and 22.
ORVEK_COMBAT_SERVICES request_context_table(WeaponRequestContext& context);
// A shell casing's block: request context with slots 0 and 16.
ORVEK_COMBAT_SERVICES shell_casing_table(WeaponRequestContext& context);
// The flying shot's and the nearest-target search's block: world context
// with slots 0, 8 to 12, 16, 19, 20 and 23.
ORVEK_COMBAT_SERVICES world_context_table(World& world);
// The fly test's record: world context, the wall capsule, the reporter and
// the three damage tables.
ORVEK_FLY_SERVICES world_fly_services(World& world);

}  // namespace orvek
