/*
 * Clears each binding only while it still names this world's own objects, so bindings that a newer
 * world has since made survive the older one's end.
 */
#include "bridge/world_binding_release.h"

#include "bridge/current_world.h"
#include "enemies/en01_binding.h"
#include "enemies/module_bindings.h"

namespace orvek {

WorldBindingRelease::~WorldBindingRelease() {
  if (current_world == world_) current_world = nullptr;
  if (orvek_zonzon_get_services() == zonzon_) orvek_zonzon_set_services(nullptr);
  const ORVEK_EN01_CONTEXT* context = orvek_en01_get_context();
  if (context && context->table == table_) {
    orvek_en01_set_context(nullptr);
    orvek_en04_set_services(nullptr);
  }
}

}  // namespace orvek
