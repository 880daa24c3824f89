/*
 * Computes one frame of light animation per call, with the caller holding the memory between
 * frames. Spread modes scale a base vector by the sine of a cursor and then advance it. Channels
 * read and update an EffectLightChannel, whose state and counter mean different things to the
 * flickers and the blink, so a record should stay with one channel.
 */
#include "effects/effect_light_channels.h"

#include <cmath>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "effects/effect_quad.h"

namespace orvek {
namespace {

NJS_VECTOR light_channel_scaled(const NJS_VECTOR& v, float f) { return {v.x * f, v.y * f, v.z * f}; }

// A flicker dims half way towards a third of the base colour.
void light_channel_dim(EffectLightChannel& s, const NJS_VECTOR& base) {
  s.value.x = s.value.x + (base.x * 0.333f - s.value.x) * 0.5f;
  s.value.y = s.value.y + (base.y * 0.333f - s.value.y) * 0.5f;
  s.value.z = s.value.z + (base.z * 0.333f - s.value.z) * 0.5f;
}

// A random unit of 0.5 gives 3 + 3 = 6 frames.
std::int32_t light_channel_pause() { return 3 + static_cast<std::int32_t>(original_rand_unit() * 6.0f); }

// State 0 loads the base colour and state 1 waits for a random hit. Channel 10 waits at full
// colour, then dims twice, in states 2 and 3, with a flash of base between. Channel 11 waits
// dimmed, jumps to base on a hit, dims through state 2 and returns to 1.
void light_channel_flicker(std::int32_t channel, std::int32_t amount, const NJS_VECTOR& base, EffectLightChannel& s) {
  switch (s.state) {
    case 0:
      s.value = base;
      s.state = 1;
      break;
    case 1:
      if (channel == 10) s.value = base;
      else light_channel_dim(s, base);
      // The amount is a percentage: 25 hits when the random unit is at most 0.25.
      if (static_cast<float>(amount) * 0.01f >= original_rand_unit()) {
        if (channel == 11) s.value = base;
        s.counter = light_channel_pause();
        s.state = 2;
      }
      break;
    case 2:
    case 3:
      if (s.state == 3 && channel != 10) break;
      light_channel_dim(s, base);
      if (--s.counter < 1) {
        s.value = base;
        if (channel == 10 && s.state == 2) {
          s.counter = light_channel_pause();
          s.state = 3;
        } else {
          s.state = 1;
        }
      }
      break;
    default:
      break;
  }
}

}  // namespace

void effect_random_offset(std::int32_t mode, std::int32_t step, std::uint32_t& cursor, const NJS_VECTOR& base,
                          NJS_VECTOR& out, bool enabled) {
  if (!enabled) return;
  out = base;
  if (mode < 1 || mode > 6) return;
  const float t = angle_sin(static_cast<Angle>(cursor));
  switch ((mode - 1) % 3) {
    case 0: out = light_channel_scaled(base, 0.75f + 0.25f * t); break;
    case 1: out = light_channel_scaled(base, 0.5f + 0.5f * t); break;
    default: out = light_channel_scaled(base, t); break;
  }
  const std::int32_t advance = mode <= 3
                                   ? step * 256
                                   : static_cast<std::int32_t>(original_rand_unit() * static_cast<float>(step) * 256.0f);
  // The mask keeps the cursor within half of a 65536-unit turn, where the sine is not negative, so
  // mode 1 scales between 0.75 and 1 and mode 3 between 0 and 1.
  cursor = (cursor + static_cast<std::uint32_t>(advance)) & 0x7fffu;
}

bool effect_animate_channel(std::int32_t channel, std::int32_t amount, const NJS_VECTOR& base, std::int32_t flash,
                            EffectLightChannel& state, NJS_VECTOR& out, NJS_VECTOR& direction) {
  switch (channel) {
    case 7: {
      // A flash of 255 gives 16320, just under a quarter turn of 16384, so brightness climbs from
      // 0 to nearly 1; the base colour is not used.
      const float v = std::fabs(angle_sin(static_cast<Angle>(flash * 64)));
      out = {v, v, v};
      return true;
    }
    case 8:
    case 9: {
      const std::int32_t turn = effect_degrees(static_cast<float>(amount) * 0.5f);
      // The mask also brings a negative angle back into one turn.
      state.ay = (channel == 8 ? state.ay - turn : state.ay + turn) & 0xffff;
      float r[16];
      matrix_unit(r);
      matrix_rotate_zyx(r, static_cast<Angle>(state.ax), static_cast<Angle>(state.ay), static_cast<Angle>(state.az));
      transform_vector(r, {0.0f, 0.0f, -1.0f}, direction);
      out = base;
      return true;
    }
    case 10:
    case 11:
      light_channel_flicker(channel, amount, base, state);
      out = state.value;
      return true;
    case 12:
      // The colour is picked before the state flips, so a change shows on the next frame.
      out = state.state == 1 ? light_channel_scaled(base, 0.5f) : base;
      if ((state.state == 0 || state.state == 1) && --state.counter < 1) {
        state.counter = static_cast<std::int32_t>(original_rand_unit() * static_cast<float>(amount)) + 1;
        state.state = 1 - state.state;
      }
      return true;
    default:
      return false;
  }
}

}  // namespace orvek
