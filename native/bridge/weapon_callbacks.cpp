#include "bridge/weapon_callbacks.h"

#include "world/world.h"

namespace orvek {

namespace {

World* world_of(void* context) {
  return context ? static_cast<WeaponRequestContext*>(context)->world : nullptr;
}

void report_unbuilt_slot(void* context, const char* routine) {
  if (World* world = world_of(context)) world->report(std::string(routine) + ": not built yet");
}

}  // namespace

void report_world_text(void* context, const char* text) {
  if (World* world = world_of(context); world && text) world->report(text);
}

std::uint32_t adapt_line_query(void* context, const float*, std::uint32_t, float*, WeaponWallHit*) {
  report_unbuilt_slot(context, "adapt_line_query");
  return 0;
}

std::int32_t adapt_world_request(void* context, const void*) {
  report_unbuilt_slot(context, "adapt_world_request");
  return -1;
}

std::int32_t adapt_point_query(void* context, const NJS_VECTOR* a, const NJS_VECTOR* b, std::int32_t p,
                               std::int32_t q, std::int32_t r) {
  World* world = world_of(context);
  if (!world || !a || !b) return -1;
  return world->spawn_gun_spark(*a, *b, p, q, r);
}

void* adapt_object_lookup(void* context, const void*) {
  report_unbuilt_slot(context, "adapt_object_lookup");
  return nullptr;
}

WeaponHostTable request_context_table(WeaponRequestContext& context) {
  WeaponHostTable table;
  table.context = &context;
  table.report = report_world_text;
  table.sweep_walls = adapt_line_query;
  table.set_effect = adapt_world_request;
  table.set_gun_spark = adapt_point_query;
  table.model_work = adapt_object_lookup;
  return table;
}

}  // namespace orvek
