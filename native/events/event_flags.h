#pragma once
// The event flag matrix: 17 banks of 32 words, 1024 flag bits per bank.
//
// Bit n of a bank is word (n >> 5) & 31, mask 0x80000000 >> (n & 31): bit 0
// is the most significant bit of word 0. Word 0 of several banks is one of the
// console game's named flag words. This file depends on nothing else of the
// interpreter, so that tools can test flags without it.
#include <array>
#include <cstdint>

namespace orvek {

inline constexpr std::uint32_t kEventFlagBanks = 17;
inline constexpr std::uint32_t kEventFlagWords = 32;

// Banks whose word 0 is a named flag word.
inline constexpr std::uint32_t kEvFlg = 1;   // event flags of the whole game
inline constexpr std::uint32_t kRmFlg = 4;   // room flags
inline constexpr std::uint32_t kStFlg = 5;   // state flags
inline constexpr std::uint32_t kSpFlg = 6;   // 0x10 lets the task slots run
inline constexpr std::uint32_t kCbFlg = 10;  // examine, message and pickup control
inline constexpr std::uint32_t kGmFlg = 11;  // game flags; 0x08000000 the character flag
inline constexpr std::uint32_t kTsFlg = 12;
inline constexpr std::uint32_t kPlayerFlg = 13;     // the player's flg
inline constexpr std::uint32_t kPlayerStFlg = 14;   // the player's stflg, door and item-box word
inline constexpr std::uint32_t kPlayerFlg2 = 15;

struct EventFlags {
  std::array<std::uint32_t, kEventFlagBanks * kEventFlagWords> words{};

  std::uint32_t& word(std::uint32_t bank, std::uint32_t index) { return words[bank * kEventFlagWords + index]; }
  std::uint32_t word(std::uint32_t bank, std::uint32_t index) const { return words[bank * kEventFlagWords + index]; }
  // Word 0 of a bank: the named flag word.
  std::uint32_t& word0(std::uint32_t bank) { return words[bank * kEventFlagWords]; }
  std::uint32_t word0(std::uint32_t bank) const { return words[bank * kEventFlagWords]; }
};

// The word index and mask of flag n (taken modulo 1024).
inline constexpr std::uint32_t event_flag_word(std::uint32_t n) { return (n >> 5) & 31; }
inline constexpr std::uint32_t event_flag_mask(std::uint32_t n) { return 0x80000000u >> (n & 31); }

// Whether flag n of bank (1..16) is set; another bank throws "event flag
// outside matrix".
bool event_flag_test(const EventFlags& flags, std::uint32_t bank, std::uint32_t n);

// Operation op on flag n of bank (1..16): op % 3 selects set, clear or toggle;
// ops 0..2 change bit n, ops 3..5 bit n and every later bit of its word.
// Another bank or op throws "invalid event flag operation" and changes nothing.
void event_flag_apply(EventFlags& flags, std::uint32_t bank, std::uint32_t n, std::uint32_t op);

}  // namespace orvek
