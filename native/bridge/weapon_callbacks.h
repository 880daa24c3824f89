#pragma once
// The world's standard callbacks for the weapon routines' function table in
// its request-context form (slot 0 points at a WeaponRequestContext). Each is
// a plain function that forwards to the world of its context.
#include <cstdint>

#include "assets/vector.h"
#include "bridge/weapon_host_records.h"

namespace orvek {

// Slot 1: adds the text to the world's gap set.
void report_world_text(void* context, const char* text);
// Slot 10: the segment query against the room's walls. Stand-in: reported as
// not built yet; answers no hit and touches neither output.
std::uint32_t adapt_line_query(void* context, const float* segment, std::uint32_t flags, float* distance,
                               WeaponWallHit* hit);
// Slot 17: an effect request of the weapon code. Stand-in: reported as not
// built yet; answers -1, the effect that did not start.
std::int32_t adapt_world_request(void* context, const void* request);
// Slot 19: a gun spark at point a towards b (World::spawn_gun_spark); the
// slot or -1.
std::int32_t adapt_point_query(void* context, const NJS_VECTOR* a, const NJS_VECTOR* b, std::int32_t p,
                               std::int32_t q, std::int32_t r);
// Slot 23: the model work of a request. Stand-in: reported as not built yet;
// answers none.
void* adapt_object_lookup(void* context, const void* request);

// A table in request-context form with those five callbacks, the rest null.
WeaponHostTable request_context_table(WeaponRequestContext& context);

}  // namespace orvek
