#include "runtime/object_link_step.h"

#include "runtime/host.h"

namespace orvek {

void object_link_step(Host& host) {
  host.not_built.note("object_link_step");
}

}  // namespace orvek
