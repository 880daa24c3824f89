/*
 * Holds one colour transition as floats and blends finished pixels toward it. A start records the
 * endpoints, steps advance the current colour, and apply reads that colour without changing it.
 * The free functions drive one shared instance, with the caller's flag word deciding whether it
 * steps.
 */
#include "events/screen_fade.h"

#include "assets/saturate.h"

namespace orvek {

void ScreenFade::start(std::uint32_t argb, std::int32_t frames) {
  previous = target[0] << 24 | target[1] << 16 | target[2] << 8 | target[3];
  elapsed = 0.0f;
  // Starting from the displayed colour lets a fade interrupted midway continue without a jump.
  for (int c = 0; c < 4; ++c) from[c] = current[c];
  target[0] = argb >> 24;
  target[1] = argb >> 16 & 0xFF;
  target[2] = argb >> 8 & 0xFF;
  target[3] = argb & 0xFF;
  duration = frames <= 1 ? 1.0f : static_cast<float>(frames) + 1.0f;
}

bool ScreenFade::step() {
  if (duration > 1.0f && elapsed == 0.0f) {
    elapsed = 1.0f;
    return false;
  }
  // With 4 frames, n is 4: call one holds, calls two and three each add a quarter, and call four
  // snaps to the target, discarding accumulated rounding.
  if (duration != 1.0f) {
    const float n = duration - 1.0f;
    for (int c = 0; c < 4; ++c) current[c] += (static_cast<float>(target[c]) - from[c]) / n;
    elapsed += 1.0f;
    if (!(n <= elapsed)) return false;
  }
  for (int c = 0; c < 4; ++c) current[c] = static_cast<float>(target[c]);
  return true;
}

void ScreenFade::apply(std::uint32_t* pixels, std::int32_t width, std::int32_t height) const {
  const std::uint32_t a = static_cast<std::uint32_t>(saturate_cast<std::int32_t>(current[0])) & 0xFF;
  if (a == 0 || !pixels || width <= 0 || height <= 0) return;
  // Alpha 255 gives k = 128 and keep = 0, so the fade colour replaces the pixel completely; alpha
  // 1 gives k = 1.
  const std::uint32_t k = (a + 1) >> 1;  // 1..128
  const std::uint32_t keep = 128 - k;
  std::uint32_t fade[3];
  for (int c = 0; c < 3; ++c)
    fade[c] = (static_cast<std::uint32_t>(saturate_cast<std::int32_t>(current[c + 1])) & 0xFF) * k + 64;
  // (c * (128 - k) + F * k + 64) >> 7 never exceeds 255, so no clamp is needed.
  const std::uint64_t count = std::uint64_t(width) * std::uint64_t(height);
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint32_t p = pixels[i];
    const std::uint32_t r = ((p >> 16 & 0xFF) * keep + fade[0]) >> 7;
    const std::uint32_t g = ((p >> 8 & 0xFF) * keep + fade[1]) >> 7;
    const std::uint32_t b = ((p & 0xFF) * keep + fade[2]) >> 7;
    pixels[i] = 0xFF000000u | r << 16 | g << 8 | b;
  }
}

ScreenFade& screen_fade() {
  static ScreenFade fade;
  return fade;
}

void screen_fade_start(std::uint32_t& flag_word, std::uint32_t argb, std::int32_t frames) {
  flag_word |= kScreenFadeRunning;
  screen_fade().start(argb, frames);
}

void screen_fade_step(std::uint32_t& flag_word) {
  if (!(flag_word & kScreenFadeRunning)) return;
  if (screen_fade().step()) flag_word &= ~kScreenFadeRunning;
}

}  // namespace orvek
