#include "runtime/title_choices.h"

#include "runtime/host.h"

namespace orvek {

void apply_title_choice(Host& host, std::int32_t) {
  host.not_built.note("apply_title_choice");
}

void status_map_step(Host& host, bool) {
  host.not_built.note("status_map_step");
}

}  // namespace orvek
