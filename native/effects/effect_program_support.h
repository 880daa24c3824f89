#pragma once
// What the world-side effect programs (110, 111, 133, 134, 137, 138) share:
// their work and slot, the flag banks of the room's interpreter, the pad
// words, the system sounds and the shown byte.
#include <cstdint>
#include <string_view>

#include "events/event_flags.h"
#include "events/event_vm.h"
#include "world/world.h"

namespace orvek {

// The program's work is never drawn itself: what it shows goes through
// world state (all but the monitor screen set this first).
inline constexpr std::uint32_t kProgramHidden = 0x1000000;

// Pad bits as the programs read them.
inline constexpr std::uint32_t kProgramPadUp = 0x1;
inline constexpr std::uint32_t kProgramPadDown = 0x2;
inline constexpr std::uint32_t kProgramPadLeft = 0x4;
inline constexpr std::uint32_t kProgramPadRight = 0x8;
inline constexpr std::uint32_t kProgramPadConfirm = 0x800;
inline constexpr std::uint32_t kProgramPadCancel = 0x1000;

// Flag numbers of ev_flg the programs set.
inline constexpr std::uint32_t kDialOpenedFlag = 58;
inline constexpr std::uint32_t kGrabberCaughtFlag = 59;
inline constexpr std::uint32_t kPourSolvedFlag = 64;

// The slot of effect `index`; std::out_of_range outside the table.
inline EffectSlot& program_slot(World& world, std::uint32_t index) { return world.eff.at(index); }

inline void program_mark_shown(EffectSlot& slot) { slot.slot_bytes[kSlotRanThisTick] = 1; }
inline void program_clear_shown(EffectSlot& slot) { slot.slot_bytes[kSlotRanThisTick] = 0; }

// Word 0 of a flag bank of the room's interpreter (there must be one).
inline std::uint32_t& program_bank(World& world, std::uint32_t bank) { return world.event_vm->flags.word0(bank); }
inline void program_set_flag(World& world, std::uint32_t bank, std::uint32_t n) { world.event_vm->apply_flag(bank, n, 0); }
inline void program_clear_flag(World& world, std::uint32_t bank, std::uint32_t n) {
  world.event_vm->apply_flag(bank, n, 1);
}
inline bool program_flag(const World& world, std::uint32_t bank, std::uint32_t n) {
  return world.event_vm->test_flag(bank, n);
}

// Reports the program's text and answers false without an interpreter.
inline bool program_has_vm(World& world, std::string_view text) {
  if (world.event_vm) return true;
  world.report(text);
  return false;
}

// The start of a frame of a program the room's events command (134, 137,
// 138): its work hidden and not shown; without a command (mode1 0) nothing
// runs, and with `idle_resets` its state goes back to 0; without an
// interpreter `text` is reported. Else st_flg 0x4 (a program runs) is set
// and the work is returned.
EffectSprite* program_begin(World& world, std::uint32_t index, bool idle_resets, std::string_view text);

// A system sound: a common sound effect, or with the top bit a MIDI piece
// (0x80000000 | bank << 8 | program). Nothing sounds without a sound context.
void program_sound(World& world, std::uint32_t code);
// Stops the voice of MIDI slot 2, the programs' sequence slot.
void program_stop_sequence(World& world);

// The fade back after a program: the world's fade hook to the colour its
// fade-back hook gives, over `frames`; `text` when either hook is missing.
void program_fade_back(World& world, std::int32_t frames, std::string_view text);

}  // namespace orvek
