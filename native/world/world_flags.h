#pragma once
// The event flag words the World's passes read and write: word 0 of a bank of
// the bound event interpreter. Without an interpreter every bit reads clear
// and changes go nowhere.
#include <cstdint>

#include "events/event_vm.h"
#include "world/world.h"

namespace orvek {

// Bits of word 0 that the camera and fog passes share.
inline constexpr std::uint32_t kFogRefresh = 0x10;   // gm_flg: a fog refresh is requested
inline constexpr std::uint32_t kEyeView = 0x40;      // gm_flg: the eye view is requested
inline constexpr std::uint32_t kCameraLocked = 0x1;  // st_flg
inline constexpr std::uint32_t kFogOn = 0x2;         // st_flg
inline constexpr std::uint32_t kEyeAllowed = 0x40;   // sp_flg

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

// Whether the room asks for the eye view and lets it show: the eye view bit
// in gm_flg, the room's leave in sp_flg and no camera lock in st_flg. False
// without an interpreter.
inline bool eye_view_requested(const World& world) {
  return (vm_word(world, kGmFlg) & kEyeView) && (vm_word(world, kSpFlg) & kEyeAllowed) &&
         !(vm_word(world, kStFlg) & kCameraLocked);
}

}  // namespace orvek
