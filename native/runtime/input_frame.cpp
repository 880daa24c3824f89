/*
 * Folds the held actions of one input frame into a pad mask; new presses and menu repeats play no
 * part.
 */
#include "runtime/input_frame.h"

namespace orvek {

std::uint32_t input_frame_pad_bits(const InputFrame& frame) {
  namespace a = input_action;
  const auto& held = frame.held;
  std::uint32_t bits = 0;
  if (held[a::up]) bits |= 0x1;
  if (held[a::down]) bits |= 0x2;
  if (held[a::left] || held[a::turn_left]) bits |= 0x4;
  if (held[a::right] || held[a::turn_right]) bits |= 0x8;
  if (held[a::aim]) bits |= 0x10;
  if (held[a::next_target]) bits |= 0x80;
  if (held[a::run]) bits |= 0x400;
  if (held[a::confirm]) bits |= 0xA00;
  if (held[a::cancel]) bits |= 0x1000;
  if (held[a::inventory]) bits |= 0x4000;
  // Sets two bits, 0x10000 and 0x8000, just as confirm sets 0x800 and 0x200.
  if (held[a::select]) bits |= 0x18000;
  if (held[a::skip]) bits |= 0x20000;
  return bits;
}

}  // namespace orvek
