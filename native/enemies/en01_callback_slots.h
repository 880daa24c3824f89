#pragma once
// The family callbacks of the bound enemy-01 context, slot by slot: the
// family's routines reach the bridge through these and treat a null slot as
// a service the bridge does not offer.
#include "bridge/en01_callbacks.h"
#include "enemies/en01_binding.h"

// The bound context's callback table; null while no context is bound.
inline const ORVEK_EN01_CALLBACKS* en01_bound_callbacks() {
  const ORVEK_EN01_CONTEXT* context = orvek_en01_get_context();
  return context ? context->callbacks : nullptr;
}

// One slot of the bound table; null while unbound or when the slot is empty.
template <typename Slot>
Slot en01_callback(Slot ORVEK_EN01_CALLBACKS::*slot) {
  const ORVEK_EN01_CALLBACKS* table = en01_bound_callbacks();
  return table ? table->*slot : nullptr;
}
