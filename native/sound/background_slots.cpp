// The three background sound slots: room sequences on MIDI handles 0, 1 and
// the BGM handle, started at once or, while a room loads, when the room's
// sound resumes; requests that wait for the next room; stops and fades.
#include <stdexcept>

#include "sound/game_sound.h"

namespace orvek {

namespace {

constexpr std::int32_t kBackgroundBank = 3;

std::uint32_t background_slot(std::int32_t slot, const char* error) {
  if (slot < 0 || slot >= static_cast<std::int32_t>(kBackgroundSlots)) throw std::runtime_error(error);
  return static_cast<std::uint32_t>(slot);
}

}  // namespace

bool sound_background_play(GameSound& sound, std::int32_t slot, std::int32_t program, std::int32_t fade) {
  const auto scope = sound.request({SoundRequestRecord::Kind::background, {slot, program, fade, 0}, {}, {}},
                                   "sound_background_play");
  const std::uint32_t s = background_slot(slot, "background sound slot outside original three");
  if (sound.room_load_hold) {
    // True here means only that the start was noted, as the sequence has not been checked yet; a
    // second start for the slot replaces the first.
    sound.deferred_background[s] = {1, program, fade};
    return true;
  }
  if (fade != 0) {
    sound_midi_fade(sound, s, kRampRising, fade);
    sound.midi_handles[s].volume = 1;
  } else {
    sound_set_midi_level(sound, s, 0);
  }
  sound_set_midi_pan(sound, s, 0);
  sound.midi_handles[s].pitch = 8192;
  // A refused sequence leaves the slot's program and live flag as they were, although level, pan
  // and pitch have been set by then.
  if (!sound_play_sequence(sound, kBackgroundBank, program & 0xFF, midi_slot_voice(sound, s))) return false;
  // Stored with the bank in bits 8 and 9, so program 5 becomes 0x305. sound_background_request
  // compares against this form: asking for 0x305 then changes nothing, while plain 5 counts as a
  // new program.
  sound.background_programs[s] = (program & 0x3FF) | 0x300;
  sound.midi_handles[s].live = 1;
  return true;
}

void sound_background_request(GameSound& sound, std::int32_t slot, std::int32_t program) {
  const auto scope = sound.request("sound_background_request", {slot, program});
  const std::uint32_t s = background_slot(slot, "background sound request outside original slots");
  if (program < 0) {
    // Plain assignment drops a change still pending from an earlier request, so the resume finds
    // no bit 2.
    sound.background_flags[s] = 1;
    sound.background_programs[s] = -1;
  } else if (program != sound.background_programs[s]) {
    sound.background_flags[s] |= 2;
    sound.background_programs[s] = program;
  }
}

void sound_background_stop(GameSound& sound, std::int32_t slot, std::int32_t time) {
  const auto scope = sound.request("sound_background_stop", {slot, time});
  const std::uint32_t s = background_slot(slot, "background sound slot outside original three");
  if (time != 0)
    sound_midi_fade(sound, s, kRampFalling, time);
  else
    sound_host_fade(sound, static_cast<std::uint32_t>(midi_slot_voice(sound, s)), 0);
  // With the program forgotten, a later request for the same one counts as a change.
  sound.background_programs[s] = -1;
}

bool sound_background_active(const GameSound& sound, std::uint32_t slot) {
  if (slot >= kBackgroundSlots) return false;
  return sound_slot_playing(sound, static_cast<std::uint32_t>(midi_slot_voice(sound, slot))) &&
         sound.midi_handles[slot].live != 0;
}

// Needs room_load_hold cleared beforehand: with it set, sound_background_play would only refill
// the deferred entry, which the end of the loop then empties.
void sound_resume_background(GameSound& sound, std::int32_t fade) {
  for (std::uint32_t s = 0; s < 2; ++s) {
    DeferredBackgroundStart& deferred = sound.deferred_background[s];
    // A changed program wins over a deferred start and takes the caller's fade, not the deferred
    // one.
    if (sound.background_flags[s] & 2)
      sound_background_play(sound, static_cast<std::int32_t>(s), sound.background_programs[s], fade);
    else if (deferred.pending)
      sound_background_play(sound, static_cast<std::int32_t>(s), deferred.program, deferred.fade);
    sound.background_flags[s] = 0;
    deferred = {};
  }
}

void reset_room_sound_state(GameSound& sound) {
  const auto scope = sound.request("reset_room_sound_state");
  sound.room_load_hold = 1;
  // By midi_slot_voice these are handles 3 to 7; background voices 24 and 25 are not stopped here.
  for (std::uint32_t voice = 8; voice <= 12; ++voice) sound_host_fade(sound, voice, 0);
  sound_set_voice_window(sound, 1, 4);
  sound_reset_object_requests(sound);
  sound.se_3d_flags.fill(0);
  sound.midi_3d_flags.fill(0);
  sound.stream_3d_flag = 0;
}

}  // namespace orvek
