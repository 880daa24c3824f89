#include "runtime/host_callbacks.h"

#include "runtime/host.h"

namespace orvek {

void back_color_countdown_hook(Host& host) {
  host.not_built.note("back_color_countdown_hook");
}

void examine_check(Host& host) {
  host.not_built.note("examine_check");
}

}  // namespace orvek
