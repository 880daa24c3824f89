#pragma once
// The records some effects keep beside their effect work: the sixteen
// streaks of a spark burst (308), the decaying camera shake (310), the owner
// callback (349) and the texture animation with its colour ramp. Each hangs
// on the work through shared ownership (EffectSprite::spark308 and its
// neighbours), is made zero-filled by its setter and dies with the last work
// that shares it.
#include <cstdint>

#include "assets/vector.h"
#include "effects/native_effects.h"
#include "world/effect_slot.h"

namespace orvek {

inline constexpr std::int32_t kSparkStreaks = 16;

// The nine leading words of a spark burst, as the parameter rows give them.
struct EffectSparkParams {
  std::int32_t vtx_num = 0;           // streaks, at most 16
  float speed = 0;                    // mean start speed of a streak
  float damping = 0;                  // applied to every velocity each frame
  float reserved = 0;                 // filled from the rows, read by nobody
  std::int32_t life_base = 0;         // a streak lives life_base + int(life_range x r) frames
  float spread = 0;                   // full width in degrees of the random tilt about Y and X
  float speed_range = 0;              // full width of the random speed deviation
  std::int32_t life_range = 0;
  float gravity = 0;                  // added to the vertical velocity after damping
};

struct EffectSpark308 {
  EffectSparkParams params;
  NJS_VECTOR origin{};
  NJS_VECTOR direction{};             // normalised on the first step
  std::uint32_t start_colour = 0;
  std::uint32_t end_colour = 0;       // its alpha byte is cleared when the streaks are seeded
  float floor = 0;                    // a streak below it lands on it, vertical speed x -0.5
  std::int32_t started = 0;
  std::int32_t live = 0;              // streaks alive this frame
  float drift = 0;                    // wind drift, grown by drift_step every frame
  float drift_step = 0;
  NJS_VECTOR position[kSparkStreaks]{};
  NJS_VECTOR previous[kSparkStreaks]{};
  NJS_VECTOR velocity[kSparkStreaks]{};
  std::uint32_t head_colour[kSparkStreaks]{};
  std::uint32_t tail_colour[kSparkStreaks]{};
  std::int32_t life[kSparkStreaks]{};
  std::uint32_t colour_add[kSparkStreaks]{};
  std::uint32_t colour_sub[kSparkStreaks]{};
};

// Effect 310: the first eight words come from the caller.
struct EffectCameraShake30a {
  std::int32_t kind = 0;              // 1 hold the offset at zero, 2 shake, else nothing
  std::int32_t start_phase = 0;
  std::int32_t step1 = 0;
  float amplitude1 = 0, decay1 = 0;   // horizontal swing
  std::int32_t step2 = 0;
  float amplitude2 = 0, decay2 = 0;   // vertical swing
  std::int32_t state = 0;             // 0 before the first shaking step, 1 while shaking
  std::int32_t phase1 = 0, phase2 = 0;
  NJS_VECTOR offset{};                // the offset last computed
  std::int32_t spare[3] = {};         // cleared when the shake dies out
};

// Effect 349: the owner's function and its datum. The function pointer never
// enters a snapshot: a work restored without its record ends.
struct EffectCallback349 {
  NativeEffectCallback function = nullptr;
  void* datum = nullptr;
};

// A texture animation counting its frame index down through a UV table,
// with a colour that ramps by per-channel steps.
struct EffectRapAnm {
  const EffectUvRow* table = nullptr;
  std::int32_t frame = 0;             // the animation is over when negative
  std::uint32_t colour = 0;
  std::uint32_t add = 0, sub = 0;     // the per-channel steps of the ramp
};

// The colour ramp from start to end over `frames` steps: each channel's
// signed step (alpha with eight more bits of precision) lands in the add or
// the subtract word; one step later adds one and subtracts the other from
// the whole colour word at once. Zero frames give no steps.
void effect_colour_ramp(std::uint32_t start, std::uint32_t end, std::int32_t frames, std::uint32_t& add,
                        std::uint32_t& sub);

void wnRapTexAnmInit(EffectRapAnm& anm, std::uint32_t start, std::uint32_t end, std::int32_t frames);
// Writes frame `frame` of the table into the quad's UVs (vertex 1 takes
// (u, v + h), vertex 2 (u + w, v)) and its colour into all four corners;
// with `advance` the index counts down and the colour takes one ramp step.
// Answers the index used; a negative one is returned untouched, one at or
// past `bound` is reported with `message` and returned.
std::int32_t wnRapTexAnm(EffectRapAnm& anm, EffectVertex (&quad)[4], bool advance, std::int32_t bound,
                         std::string_view message);

}  // namespace orvek
