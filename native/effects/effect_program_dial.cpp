// Effect 133, the three-digit dial lock: while it runs (a command from the
// room's events, or st_flg 0x40000000 still set) the pad turns the digit
// under the cursor and moves the cursor; confirming on the button checks the
// combination and opens the lock by ev_flg flag 58.
#include "effects/effect_program_support.h"
#include "effects/world_effect_programs.h"

namespace orvek {
namespace {

constexpr std::uint32_t kDialShown = 0x40000000;  // st_flg: the dial's panel is drawn
constexpr std::uint32_t kDialPadLocks = 0x3;      // sp_flg bits the dial holds off
constexpr std::int32_t kDialConfirmButton = 3;
constexpr std::int32_t kDialDisplayGroup = 42;
constexpr std::int32_t kDialMinimum[3] = {1, 0, 0};
constexpr std::int32_t kDialMaximum[3] = {5, 9, 9};
constexpr std::uint32_t kDialStepSound = 2;
constexpr std::uint32_t kDialConfirmSound = 3;

void dial_input(World& world, EffectSprite& w, Thermometer& d) {
  const std::uint32_t pressed = world.pad_trigger;
  const std::int32_t before[4] = {d.cursor, d.digits[0], d.digits[1], d.digits[2]};
  d.last_step = 0;
  if (d.cursor < kDialConfirmButton) {
    std::int32_t& digit = d.digits[d.cursor];
    if ((pressed & kProgramPadUp) && digit < kDialMaximum[d.cursor]) {
      ++digit;
      d.last_step = 1;
    } else if ((pressed & kProgramPadDown) && digit > kDialMinimum[d.cursor]) {
      --digit;
      d.last_step = -1;
    }
  }
  if ((pressed & kProgramPadLeft) && d.cursor > 0) --d.cursor;
  if ((pressed & kProgramPadRight) && d.cursor < kDialConfirmButton) ++d.cursor;
  const std::int32_t after[4] = {d.cursor, d.digits[0], d.digits[1], d.digits[2]};
  for (int i = 0; i < 4; ++i) {
    if (before[i] == after[i]) continue;
    program_sound(world, kDialStepSound);
    break;
  }
  if ((pressed & kProgramPadConfirm) && d.cursor == kDialConfirmButton) {
    w.mode0 = 2;
    program_sound(world, kDialConfirmSound);
  }
}

}  // namespace

void gkEff133(World& world, std::uint32_t index) {
  EffectSprite& w = program_slot(world, index).sprite;
  w.flg |= kProgramHidden;
  if (!program_has_vm(world, "gkEff133: sys->st_flg/sp_flg/ev_flg ohne EventVm")) return;
  std::uint32_t& st_flg = program_bank(world, kStFlg);
  if (w.mode1 == 0 && !(st_flg & kDialShown)) return;
  st_flg |= kDialShown;
  std::uint32_t& sp_flg = program_bank(world, kSpFlg);
  Thermometer& d = world.thermometer;
  if (w.mode0 == 0) {
    w.ct3 = static_cast<std::int32_t>(sp_flg);
    sp_flg &= ~kDialPadLocks;
    d.ond_tnm = kDialDisplayGroup;
    w.mode0 = 1;
  }
  if (w.mode0 == 1) {
    dial_input(world, w, d);
    return;
  }
  if (w.mode0 != 2) return;
  bool open = true;
  for (int i = 0; i < 3; ++i) open = open && d.digits[i] == kDialCombination[i];
  if (open) program_set_flag(world, kEvFlg, kDialOpenedFlag);
  sp_flg = static_cast<std::uint32_t>(w.ct3);
  program_bank(world, kStFlg) &= ~kDialShown;
  w.mode0 = w.mode1 = w.mode2 = w.mode3 = 0;
}

}  // namespace orvek
