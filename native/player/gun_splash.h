#pragma once
// The water splash of a shot, gkSetGunSplash: fills the global effect
// request for a hit on a surface kind and sets it once or twice through the
// caller's hook (the effect and enemy code call it too).
#include <cstdint>
#include <functional>

#include "assets/vector.h"

namespace orvek {

// set_effect(int, direction or null) sets the global request with the int
// argument and the direction; report keeps a text.
using GunSplashSet = std::function<void(std::int32_t, const float* direction)>;
using GunSplashReport = std::function<void(const char* text)>;

// dir: the shot's direction; pos: where it met the surface; type: the
// surface kind (above 5: nothing set); weapon: its effect scale; angle: the
// shot's yaw.
void gkSetGunSplash(const NJS_VECTOR& dir, const NJS_VECTOR& pos, std::int32_t type, std::int32_t weapon,
                    std::int32_t angle, const GunSplashSet& set_effect, const GunSplashReport& report);

}  // namespace orvek
