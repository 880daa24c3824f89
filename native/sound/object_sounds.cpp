// Object and footstep sound effects: each object slot alternates between two
// SE slots so that a step can ring out while the next one starts.
#include <cmath>
#include <stdexcept>

#include "assets/console_rand.h"
#include "sound/game_sound.h"

namespace orvek {

namespace {

// Starts object, enemy and room-object sounds at a position in the room. Each entry point picks
// its voice from a slot number, gets level and pan from sound_position_level, and lets the 3D
// flags override what the position gave. Object and enemy sounds start first and then receive
// their level and pan, whereas a room object's sequence handle is set before its sequence starts.
constexpr std::int32_t kObjectSeBank = 2;
constexpr std::uint32_t kObjectFixedSlot = 6;  // kinds 2 and 3
constexpr std::int32_t kObjectKind2Program = 5;
constexpr std::int32_t kObjectLevelFixed = 2;   // 3D flag: the level is not positional
constexpr std::int32_t kObjectPanFixed = 4;     // 3D flag: the pan is not positional
constexpr std::size_t kObjectLevelOffset = 1;   // room environment byte
constexpr std::size_t kEnemyLevelOffset = 4;    // room environment byte
constexpr std::int32_t kEnemySeBank = 3;
constexpr std::uint32_t kFirstEnemyVoice = 18;
constexpr std::int32_t kRoomObjectSequenceFile = 2;

// A footstep's pitch offset, one of four by the console's random generator.
std::int32_t object_pitch_offset(std::int32_t kind) {
  static constexpr std::int32_t kSteps[2][4] = {{0, 256, 256, 0}, {512, 768, 768, 512}};
  if (kind != 0 && kind != 1) return 0;
  // Kinds other than 0 and 1 have returned by now, so they draw no random number. A draw of
  // 1073741824 gives 0.5, index 2 and, for kind 0, an offset of 256. Draws close to 2147483648
  // round up to 1.0 as floats and give 4, which the mask wraps to 0.
  const float unit = static_cast<float>(console_rand()) / 2147483648.0f;
  const std::int32_t index = static_cast<std::int32_t>(std::floor(unit * 4.0f)) & 3;
  return kSteps[kind][index];
}

}  // namespace

bool sound_play_object_se(GameSound& sound, std::int32_t program, std::int32_t kind, std::uint32_t object_slot,
                          bool play, const NJS_VECTOR& position, bool centred) {
  const auto scope =
      sound.request_at("sound_play_object_se", position, {program, kind, object_slot, play ? 1 : 0, centred ? 1 : 0});

  std::uint32_t se_slot = kObjectFixedSlot;
  if (kind == 0 || kind == 1 || kind == 4 || kind == 5) {
    if (object_slot > 2) return false;
    std::uint8_t& toggle = sound.object_se_toggles[object_slot];
    // Object slot 0 alternates between SE slots 12 and 11, slot 1 between 14 and 13, slot 2
    // between 16 and 15, starting with the even one when the toggle is 0.
    se_slot = (toggle ? 11 : 12) + 2 * object_slot;
    toggle ^= 1;
  }
  // The toggle has already flipped here, so a call with play false still moves the slot on to its
  // other SE slot. Kinds 4 and 5 get through only this way, as the next check rejects them.
  if (!play) return true;
  if (kind < 0 || kind > 3 || (kind <= 1 && (program < 0 || program > 4))) return false;
  SoundPlacement placement = sound_position_level(sound, position, false);
  if (centred) placement.level = placement.pan = 0;
  const std::uint32_t voice = static_cast<std::uint32_t>(se_slot_voice(se_slot));
  // Kind 2 ignores the caller's program, and kind 3 passes it on unchecked.
  if (!sound_play_se(sound, kObjectSeBank, kind == 2 ? kObjectKind2Program : program, static_cast<std::int32_t>(voice)))
    return false;
  const std::int32_t flags = sound.se_3d_flags[se_slot];
  // The room byte is read as signed, so 0xF6 lowers the level by 10. It applies to a centred sound
  // too, whose own level is 0.
  if (!(flags & kObjectLevelFixed))
    sound_set_voice_level(sound, voice,
                          static_cast<float>(placement.level +
                                             static_cast<std::int8_t>(sound.room_environment[kObjectLevelOffset])));
  // With a fixed pan the voice is given its ramp's current pan again, not the centre.
  sound_set_voice_pan(sound, voice, (flags & kObjectPanFixed) ? sound.ramps[voice].pan : static_cast<float>(placement.pan));
  sound_set_voice_pitch(sound, voice, object_pitch_offset(kind));
  return true;
}

bool sound_play_enemy_slot(GameSound& sound, std::int32_t slot, std::int32_t program, const NJS_VECTOR& position) {
  const auto scope = sound.request_at("sound_play_enemy_slot", position, {slot, program});
  if (slot < 0 || slot >= static_cast<std::int32_t>(kEnemyVoices))
    throw std::runtime_error("enemy sound slot outside original six voices");
  // The flags are looked up by enemy slot, 0 to 5, while the sound plays on voices 18 to 23.
  const std::int32_t flags = sound.se_3d_flags[static_cast<std::size_t>(slot)];
  SoundPlacement placement = sound_position_level(sound, position, false);
  if (!(flags & kObjectLevelFixed)) placement.level += static_cast<std::int8_t>(sound.room_environment[kEnemyLevelOffset]);
  const std::uint32_t voice = kFirstEnemyVoice + static_cast<std::uint32_t>(slot);
  if (!sound_play_se(sound, kEnemySeBank, program & 0xFF, static_cast<std::int32_t>(voice))) return false;
  sound_set_voice_pan(sound, voice, (flags & kObjectPanFixed) ? 0.0f : static_cast<float>(placement.pan));
  // A fixed level means 0, full volume, and leaves out the room byte as well.
  sound_set_voice_level(sound, voice, (flags & kObjectLevelFixed) ? 0.0f : static_cast<float>(placement.level));
  return true;
}

bool sound_play_room_object_se(GameSound& sound, std::int32_t n, std::int32_t sequence, const NJS_VECTOR& position,
                               std::int32_t fixed) {
  const auto scope = sound.request_at("sound_play_room_object_se", position, {n, sequence, fixed});
  // An n outside the window counts as handled: nothing plays and the result is true.
  if (n < 0 || n > 4 || n > sound.voice_window[1]) return true;
  // n counts down from the top on both sides: n = 0 is handle 7 on voice 12, n = 4 is handle 3 on
  // voice 8.
  const auto handle = static_cast<std::uint32_t>(7 - n);
  SoundPlacement placement;
  // With fixed set, the placement keeps its default values and the position is not used for level
  // or pan.
  if (!fixed) placement = sound_position_level(sound, position, false);
  sound_set_midi_pan(sound, handle, static_cast<float>(placement.pan));
  if (!(sound.midi_3d_flags[handle] & kObjectLevelFixed)) sound_set_midi_level(sound, handle, static_cast<float>(placement.level));
  return sound_play_sequence(sound, kRoomObjectSequenceFile, sequence & 0xFF, 12 - n);
}

}  // namespace orvek
