/*
 * Swaps in one world's bindings for the enemy code and puts the previous ones back on scope exit.
 * A BindScope replaces the current world and the service bindings together, while a OneShotEntry
 * switches only the world and adds what its caller asks for. Scopes may nest, so they have to end
 * in reverse order of their start.
 */
#include "bridge/bind_scope.h"

#include <cassert>
#include <string>

#include "bridge/current_world.h"
#include "bridge/en01_callbacks.h"
#include "enemies/module_bindings.h"
#include "events/event_vm.h"
#include "world/world.h"

namespace orvek {

const ORVEK_EN19_SERVICES* last_en19_services = nullptr;

void enemy_report(const char* text) {
  World* world = served_world();
  if (!world || !text) return;
  world->report(text);
}

ORVEK_EN01_CONTEXT en01_context_of(World& world) {
  ORVEK_EN01_CONTEXT context{};
  context.table = &world.enemy_table;
  context.services = &world.enemy_services;
  context.callbacks = &orvek_en01_callbacks;
  context.world_mode = world.world_mode;
  // has_event_vm tells a real stage 0, room 0 from the zeros that stay here without an
  // interpreter.
  if (world.event_vm) {
    context.stage = static_cast<std::int32_t>(world.event_vm->values[0]);
    context.room = static_cast<std::int32_t>(world.event_vm->values[1]);
    context.has_event_vm = 1;
  }
  return context;
}

void restore_current_world(World* saved) { current_world = saved; }

void unbind_zonzon_services() { orvek_zonzon_set_services(nullptr); }

BindScope::BindScope(World& world)
    : saved_world_(current_world),
      saved_en19_(orvek_en19_get_services()),
      saved_zonzon_(orvek_zonzon_get_services()) {
  if (const ORVEK_EN01_CONTEXT* bound = orvek_en01_get_context()) {
    saved_en01_ = *bound;
    saved_en01_bound_ = true;
  }
  current_world = &world;
  orvek_en19_set_services(last_en19_services);
  orvek_zonzon_set_services(&world.zonzon_services);
  // The context lives in the scope, which outlives every call made inside
  // it: binding a pass costs no allocation.
  context_ = en01_context_of(world);
  orvek_en01_set_context(&context_);
}

BindScope::~BindScope() {
  orvek_en01_set_context(saved_en01_bound_ ? &saved_en01_ : nullptr);
  orvek_zonzon_set_services(saved_zonzon_);
  orvek_en19_set_services(saved_en19_);
  restore_current_world(saved_world_);
}

OneShotEntry::OneShotEntry(World& world) : saved_world_(current_world), world_(world) { current_world = &world; }

// With A then B registered, B runs first, then A, both while this entry's world is still current.
OneShotEntry::~OneShotEntry() {
  while (unbind_count_ > 0) unbinds_[--unbind_count_]();
  // Without a bind, saved_zonzon_ is still null, and setting it would unbind a surrounding scope's
  // table.
  if (zonzon_bound_) orvek_zonzon_set_services(saved_zonzon_);
  restore_current_world(saved_world_);
}

void OneShotEntry::bind_shared_routines() {
  // A second call must not save this entry's own table as the previous one.
  if (!zonzon_bound_) saved_zonzon_ = orvek_zonzon_get_services();
  zonzon_bound_ = true;
  orvek_zonzon_set_services(&world_.zonzon_services);
}

void OneShotEntry::unbind_on_exit(void (*unbind)()) {
  assert(unbind_count_ < 4 && "a one-shot entry binds at most four tables");
  // assert vanishes under NDEBUG, so this test keeps the write inside the four slots.
  if (unbind_count_ < 4) unbinds_[unbind_count_++] = unbind;
}

}  // namespace orvek
