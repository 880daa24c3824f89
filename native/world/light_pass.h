#pragma once
// The room lights of each frame: the light pass, the control of one light
// with its link to what it follows, and its animation step.
#include "world/room_light.h"

namespace orvek {

class World;

// Whether a light's link target exists and is switched on.
struct LightLinkState {
  bool alive = false;
  bool linked = false;
};

// The light pass of one frame: every room light (only the first four while
// an event camera plays) and, while one plays, every cut light; in the
// simple light mode (gm_flg 0x80) only the first room light's state.
void gkSetEasyDirLight(World& world);
// Steps one light and moves a light that follows an effect onto it.
void gkControlLight(World& world, RoomLight& light, bool enable);
// A link kind outside 0..5 is reset to none; a link to an entity that does
// not exist is reported and counts as no link.
LightLinkState light_link_state(World& world, RoomLight& light);

// Fields of a light's byte-sized state.
inline bool light_finished(const RoomLight& light) { return (light.spare & 0xFFu) != 0; }
inline bool light_placed(const RoomLight& light) { return light.tail != 0; }

}  // namespace orvek
