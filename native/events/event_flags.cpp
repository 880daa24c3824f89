/*
 * Tests and changes flags through the matrix's word and mask helpers. Both functions check their
 * operands before touching a word, so a throw leaves the flags as they were.
 */
#include "events/event_flags.h"

#include <stdexcept>

namespace orvek {

bool event_flag_test(const EventFlags& flags, std::uint32_t bank, std::uint32_t n) {
  if (bank < 1 || bank >= kEventFlagBanks) throw std::runtime_error("event flag outside matrix");
  return (flags.word(bank, event_flag_word(n)) & event_flag_mask(n)) != 0;
}

void event_flag_apply(EventFlags& flags, std::uint32_t bank, std::uint32_t n, std::uint32_t op) {
  if (bank < 1 || bank >= kEventFlagBanks || op > 5) throw std::runtime_error("invalid event flag operation");
  // For ops 3 to 5, n = 30 gives mask 3: bits 30 and 31.
  const std::uint32_t mask = op < 3 ? event_flag_mask(n) : 0xFFFFFFFFu >> (n & 31);
  std::uint32_t& word = flags.word(bank, event_flag_word(n));
  switch (op % 3) {
    case 0: word |= mask; break;
    case 1: word &= ~mask; break;
    default: word ^= mask; break;
  }
}

}  // namespace orvek
