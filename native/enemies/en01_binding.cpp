/*
 * Keeps one module-wide copy each of the family's context and data record, with a separate flag
 * that tells a bound copy from a cleared one.
 */
#include "enemies/en01_binding.h"

#include <cstdlib>

namespace {

ORVEK_EN01_CONTEXT bound_context{};
bool context_bound = false;
bool trace_on_bind = false;

bool trace_variable_set() { return std::getenv("ORVEK_POSITION_TRACE") != nullptr; }

ORVEK_EN01_DATA bound_data{};
bool data_bound = false;

}  // namespace

void orvek_en01_set_context(const ORVEK_EN01_CONTEXT* context) {
  bound_context = context ? *context : ORVEK_EN01_CONTEXT{};
  context_bound = context != nullptr;
  trace_on_bind = context_bound && trace_variable_set();
}

bool orvek_en01_position_trace() { return context_bound ? trace_on_bind : trace_variable_set(); }

// The address is the same after every binding, so a kept pointer shows the new contents, or zeros
// once cleared.
const ORVEK_EN01_CONTEXT* orvek_en01_get_context() { return context_bound ? &bound_context : nullptr; }

void orvek_en01_set_data(const ORVEK_EN01_DATA* data) {
  bound_data = data ? *data : ORVEK_EN01_DATA{};
  data_bound = data != nullptr;
}

const ORVEK_EN01_DATA* orvek_en01_get_data() { return data_bound ? &bound_data : nullptr; }
