/*
 * Gates an effect program's frame on its command and on the room's interpreter, and passes sound
 * and fade requests on to world hooks that may be absent.
 */
#include "effects/effect_program_support.h"

#include "sound/game_sound.h"

namespace orvek {

EffectSprite* program_begin(World& world, std::uint32_t index, bool idle_resets, std::string_view text) {
  EffectSlot& slot = program_slot(world, index);
  EffectSprite& w = slot.sprite;
  w.flg |= kProgramHidden;
  program_clear_shown(slot);
  if (w.mode1 == 0) {
    if (idle_resets) w.mode0 = 0;
    return nullptr;
  }
  // Has to precede program_bank, which dereferences event_vm; a program without a command never
  // reaches either.
  if (!program_has_vm(world, text)) return nullptr;
  program_bank(world, kStFlg) |= 0x4u;
  return &w;
}

void program_sound(World& world, std::uint32_t code) {
  if (world.sound) world.sound->sound_play_system_se(static_cast<std::int32_t>(code));
}

void program_stop_sequence(World& world) {
  if (world.sound) sound_stop_midi_handle(*world.sound, 2);
}

void program_fade_back(World& world, std::int32_t frames, std::string_view text) {
  if (!world.screen_fade || !world.previous_fade_colour) {
    world.report(text);
    return;
  }
  world.screen_fade(world.previous_fade_colour(), frames);
}

}  // namespace orvek
