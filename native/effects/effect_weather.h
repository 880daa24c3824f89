#pragma once
// The weather of outdoor rooms: the wind (effect 102) and lightning (105)
// write the process-wide wind record; rain (100) and its splashes (107) keep
// their streaks in an extra effect work and draw through the special
// geometry; snow (219) keeps up to 2000 flakes in an EffectSnow record that
// its work owns, in groups of 100 that each hold one slot of the effect pool.
#include <cstdint>
#include <memory>

#include "render/custom_effect_part.h"
#include "world/effect_slot.h"
#include "world/player_view.h"

namespace orvek {

inline constexpr std::int32_t kSnowMaxFlakes = 2000;
inline constexpr std::int32_t kSnowGroupFlakes = 100;
inline constexpr std::int32_t kSnowGroups = 20;
inline constexpr std::int32_t kRainStreaks = 77;
inline constexpr std::int32_t kRainSplashes = 8;

struct SnowPoint {
  float x = 0, y = 0, z = 0;
};

struct SnowGroup {
  std::int32_t slot = -1;             // effect-pool slot of the group
  std::int32_t count = 0;             // 0..100
  SnowPoint points[kSnowGroupFlakes] = {};
};

// The snow record (its diagnostics call it EFF5SNOWRECT). It gives back the
// pool slots it still holds when it dies, so a reset or reused snow work
// leaves the pool as it found it.
struct EffectSnow {
  std::int32_t kind = 2;
  std::int32_t own_slot = -1;
  float centre[3] = {0, 0, 0};
  float size[3] = {1, 1, 1};
  float box[6] = {-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f};  // min x, max x, min y, max y, min z, max z
  std::int32_t total = 0;
  SnowGroup groups[kSnowGroups];
  std::int32_t group_n = 0;
  std::int32_t spare_slot = -1;
  SnowPoint drift[kSnowGroupFlakes] = {};
  std::int32_t from_count = 0, shown_count = 0, target_count = 0;
  std::int32_t timer = 0;
  std::int32_t lSnowTimerMax = 0;
  std::int32_t category = 409, frame = 0;
  EffectVertex quad[4] = {{-0.5f, -0.5f, 0, 0, 0, 0xA0FFFFFF},
                          {0.5f, -0.5f, 0, 1, 0, 0xA0FFFFFF},
                          {-0.5f, 0.5f, 0, 0, 1, 0xA0FFFFFF},
                          {0.5f, 0.5f, 0, 1, 1, 0xA0FFFFFF}};

  EffectSnow() = default;
  EffectSnow(const EffectSnow&) = delete;
  EffectSnow& operator=(const EffectSnow&) = delete;
  ~EffectSnow();

  // Gives back every used group's slot, the spare slot and own_slot, sets
  // them to -1 and kind to 0.
  void release_slots();
};

// A record of `count` flakes (at most 2000) with its pool slots, or empty
// when the count is not positive or the pool has no room (every slot taken
// on the way is given back).
std::shared_ptr<EffectSnow> make_effect_snow(std::int32_t count);
void set_effect_snow_box(EffectSnow& snow, float x, float y, float z, float size_x, float size_y, float size_z);
void set_effect_snow_flake(EffectSnow& snow, float width, float height);
// One step of the flakes: the count fade, the wind drift and the fall,
// wrapped into the box.
void ExecEff5SnowRect(EffectSnow& snow);
// One custom-effect part per shown flake, turned along its fall.
void DrawEff5SnowRect(EffectSprite& op, EffectSnow& snow);

// The special geometry of rain (77 streak lines) and of its splashes (8
// sprite records); the routines of effects 100 and 107 run them, and so
// does effect_special_draw.
void rain_geometry(EffectSprite& op, const PlayerView& view);
void rain_splash_geometry(EffectSprite& op, const PlayerView& view);

// The streak and splash records kept in the extra effect works.
struct RainStreak {
  float x, y, z;
  std::int16_t tilt, heading;
};
struct RainSplash {
  float x, y, z;
  std::int16_t active, frame;
};
RainStreak* rain_streaks(EffectSprite& op);
RainSplash* rain_splashes(EffectSprite& op);

}  // namespace orvek
