#pragma once
// The event flag words the World's passes read and write: word 0 of a bank of
// the bound event interpreter. Without an interpreter every bit reads clear
// and changes go nowhere.
#include <cstdint>

#include "events/event_vm.h"
#include "world/world.h"

namespace orvek {

// Word 0 of the bank, or 0 without an interpreter.
inline std::uint32_t vm_word(const World& world, std::uint32_t bank) {
  return world.event_vm ? world.event_vm->flags.word0(bank) : 0;
}

// Sets and clears bits of word 0 of a bank; nothing without an interpreter.
inline void vm_set(World& world, std::uint32_t bank, std::uint32_t bits) {
  if (world.event_vm) world.event_vm->flags.word0(bank) |= bits;
}
inline void vm_clear(World& world, std::uint32_t bank, std::uint32_t bits) {
  if (world.event_vm) world.event_vm->flags.word0(bank) &= ~bits;
}

}  // namespace orvek
