#pragma once
// Frame composition: the screen that has precedence, overlays and render warnings.
//
// Not built yet: each step notes "<step>: not built yet" once among the
// host's gaps and does nothing (answering false or the value it was given).
#include <cstdint>

namespace orvek {

struct Host;

// Composes one frame into the raster.
void run_frame(Host& host, std::uint32_t tick, std::int32_t controllers);

}  // namespace orvek
