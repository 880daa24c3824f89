#pragma once
// An entity's motion as its readers see it: once a tick has latched it, the
// latched motion, source, on flag and clock; before that, the running ones.
#include <cstdint>
#include <vector>

#include "assets/motion_clip.h"
#include "assets/pose.h"
#include "world/world_entity.h"

namespace orvek {

inline constexpr std::int64_t kMotionFrameUnit = 0x10000;  // one frame of a 16.16 clock

// The motion number: latched_motion when latched, else motion.
std::uint32_t entity_current_motion(const WorldEntity& entity);
// The source byte (1 the room list, 0 the library), latched or running.
std::uint8_t current_motion_source(const WorldEntity& entity);
// The motion plays: latched_on when latched, else motion_on.
bool current_motion_on(const WorldEntity& entity);
// The clock a pose uses: latched_clock when latched; else the frozen clock
// of an event motion or native enemy when there is one; else motion_clock.
std::int64_t current_motion_clock(const WorldEntity& entity);

// The overrides a clip takes over: for each channel, the node it drives
// (node_map[channel] when the map is not empty, else the channel) loses its
// angle override, and its position override when the channel has position
// keys; an entry left with neither is erased.
void release_motion_driven_overrides(ModelNodeOverrides& overrides, const DecodedMotion& clip,
                                     const std::vector<std::uint32_t>& node_map);

// The model part an entity shows: model_part, unless its part override is on
// (and neither the part lock nor the enemy work's flag 2 holds it), then the
// override part when it is not 0.
std::uint32_t entity_model_part(const WorldEntity& entity);

}  // namespace orvek
