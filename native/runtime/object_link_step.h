#pragma once
// The player's linked object.
//
// Not built yet: each step notes "<step>: not built yet" once among the
// host's gaps and does nothing (answering false or the value it was given).
#include <cstdint>

namespace orvek {

struct Host;

// One tick of the linked object's chain.
void object_link_step(Host& host);

}  // namespace orvek
