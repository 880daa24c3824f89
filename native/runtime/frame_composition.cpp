#include "runtime/frame_composition.h"

#include "runtime/host.h"

namespace orvek {

void run_frame(Host& host, std::uint32_t, std::int32_t) {
  host.not_built.note("run_frame");
}

}  // namespace orvek
