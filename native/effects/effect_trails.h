#pragma once
// The short-lived trails and spark bursts (effects 22, 24, 25 and 27): their
// points and sparks live in the works' extra works and become camera-facing
// sprite records in their special geometry.
#include <cstdint>

#include "world/effect_slot.h"
#include "world/player_view.h"

namespace orvek {

// One puff of a trail: kind 0 is free; effect 22 takes any other value as
// live, effect 24 1 for its near and 2 for its far trail.
struct TrailPoint {
  std::int16_t kind, frame;
  float x, y, z;
};

// One spark of a burst.
struct Spark {
  std::int16_t live, frame;
  float size;
  float x, y, z;
  float vx, vy, vz;
};

inline constexpr std::int32_t kTrailPoints = 77;  // 22 uses the first 16, 24 the first 64
inline constexpr std::int32_t kSparks25 = 8, kSparks27 = 16;

TrailPoint* trail_points(EffectSprite& op, const char* name);
Spark* burst_sparks(EffectSprite& op, const char* name);

// The special geometry of each effect; effect_special_draw and the
// routines run them.
void trail_geometry_022(EffectSprite& op, const PlayerView& view);
void trail_geometry_024(EffectSprite& op, const PlayerView& view);
void spark_geometry_025(EffectSprite& op, const PlayerView& view);
void spark_geometry_027(EffectSprite& op, const PlayerView& view);

// A sprite record per live spark; when the view steps the animation each
// spark's cell moves on (0 again after 9), it shrinks by 0.8, moves by its
// speed, slows by 0.8 and falls by `gravity`. A cell above 9 throws "spark
// cursor outside its original uvinfo".
void draw_effect_sparks(EffectSprite& op, const PlayerView& view, Spark* sparks, std::int32_t count, float gravity);

}  // namespace orvek
