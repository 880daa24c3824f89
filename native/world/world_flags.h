#pragma once
// The event flag words the World's passes read and write: word 0 of a bank of
// the bound event interpreter. Without an interpreter every bit reads clear
// and changes go nowhere, except for the banks the World keeps substitutes of
// (13, 14, 15, 10 and 5), which read the substitutes.
#include <cstdint>

#include "events/event_vm.h"
#include "world/world.h"

namespace orvek {

// Word 0 of the bank, or 0 without an interpreter.
inline std::uint32_t vm_word(const World& world, std::uint32_t bank) {
  return world.event_vm ? world.event_vm->flags.word0(bank) : 0;
}

// Word 0 of bank 13, 14, 15, 10 or 5, or its substitute without an
// interpreter; other banks read as vm_word.
inline std::uint32_t flag_word(const World& world, std::uint32_t bank) {
  if (world.event_vm) return world.event_vm->flags.word0(bank);
  const FlagSubstitutes& s = world.flag_substitutes;
  switch (bank) {
    case kPlayerFlg: return static_cast<std::uint32_t>(s.bank13);
    case kPlayerStFlg: return s.bank14;
    case kPlayerFlg2: return static_cast<std::uint32_t>(s.bank15);
    case kCbFlg: return s.bank10;
    case kStFlg: return s.bank5;
    default: return 0;
  }
}

// Sets and clears bits of word 0 of a bank; nothing without an interpreter.
inline void vm_set(World& world, std::uint32_t bank, std::uint32_t bits) {
  if (world.event_vm) world.event_vm->flags.word0(bank) |= bits;
}
inline void vm_clear(World& world, std::uint32_t bank, std::uint32_t bits) {
  if (world.event_vm) world.event_vm->flags.word0(bank) &= ~bits;
}

}  // namespace orvek
