#pragma once
// Fading the whole picture toward a colour. Event commands, door starts, the
// game-over screen, the computer terminal, movies and the host start fades of
// a colour and a length in frames, step them once per game tick and blend
// every finished frame toward the current colour just before presentation.
// One global fade serves the game (screen_fade); callers that keep a fade of
// their own use the same type.
#include <cstdint>

namespace orvek {

struct ScreenFade {
  std::uint32_t target[4] = {};  // A, R, G, B the fade moves to, each 0..255
  float from[4] = {};            // A, R, G, B at the moment the fade started
  float current[4] = {};         // A, R, G, B now; current A 0 shows nothing
  float elapsed = 0;             // frames stepped since the start
  float duration = 0;            // frames + 1, at least 1
  std::uint32_t previous = 0;    // the target before the last start, 0xAARRGGBB

  // Starts a fade from the colour shown now toward argb over `frames` frames
  // (0 or 1 reach it on the first step).
  void start(std::uint32_t argb, std::int32_t frames);

  // One frame; true once the fade has reached its target. The first frame
  // after a start holds the start colour; over f >= 2 frames the colour then
  // moves by 1/f of the way per frame and lands on the target on frame f.
  bool step();

  // Blends a rectangle of 0xAARRGGBB pixels (rows of `width`) toward the
  // current colour; alpha becomes 255. Nothing while current A is below 1.
  void apply(std::uint32_t* pixels, std::int32_t width, std::int32_t height) const;
};

// The running bit of a fade in its caller's flag word (for the game's fades
// the event system's cb_flg).
inline constexpr std::uint32_t kScreenFadeRunning = 0x2;

// The global fade.
ScreenFade& screen_fade();

// Sets the running bit in the flag word and starts the global fade.
void screen_fade_start(std::uint32_t& flag_word, std::uint32_t argb, std::int32_t frames);

// Steps the global fade while the flag word's running bit is set, clearing
// the bit when the fade arrives.
void screen_fade_step(std::uint32_t& flag_word);

}  // namespace orvek
