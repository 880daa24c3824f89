#pragma once
// Host callbacks for the screens, automation and carried-over routines.
//
// Not built yet: each step notes "<step>: not built yet" once among the
// host's gaps and does nothing (answering false or the value it was given).
#include <cstdint>

namespace orvek {

struct Host;

// The per-tick countdown of the world's delayed back colour.
void back_color_countdown_hook(Host& host);

// The examine action in front of the player (the menu router's examine hook).
void examine_check(Host& host);

}  // namespace orvek
