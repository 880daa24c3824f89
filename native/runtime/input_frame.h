#pragma once
// One tick of one player's input: the only form in which input reaches the
// game. Menus, the debug menu, the title screen and the world read it, netplay
// sends it to the peer, and control scripts and replays produce it, byte for byte.
#include <array>
#include <cstddef>
#include <cstdint>

#include "runtime/input_config.h"

namespace orvek {

// 64 bytes, every one 0 or 1. A default-constructed frame is all zero.
struct InputFrame {
  std::uint8_t controller_active = 0;  // the last counted input came from a game controller
  std::array<std::uint8_t, input_action_count> held{};     // held at sampling time
  std::array<std::uint8_t, input_action_count> pressed{};  // became held since the previous frame
  std::array<std::uint8_t, input_action_count> repeat{};   // menu auto-repeat fires (up, down, left, right only)

  bool operator==(const InputFrame&) const = default;
};
static_assert(sizeof(InputFrame) == 64);
static_assert(offsetof(InputFrame, held) == 1);
static_assert(offsetof(InputFrame, pressed) == 22);
static_assert(offsetof(InputFrame, repeat) == 43);

// The console pad bit mask of the actions held in the frame, which the
// carried-over game code reads.
std::uint32_t input_frame_pad_bits(const InputFrame& frame);

}  // namespace orvek
