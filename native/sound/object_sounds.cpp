// Object and footstep sound effects: each object slot alternates between two
// SE slots so that a step can ring out while the next one starts.
#include <cmath>

#include "assets/console_rand.h"
#include "sound/game_sound.h"

namespace orvek {

namespace {

constexpr std::int32_t kObjectSeBank = 2;
constexpr std::uint32_t kObjectFixedSlot = 6;  // kinds 2 and 3
constexpr std::int32_t kObjectKind2Program = 5;
constexpr std::int32_t kObjectLevelFixed = 2;   // 3D flag: the level is not positional
constexpr std::int32_t kObjectPanFixed = 4;     // 3D flag: the pan is not positional
constexpr std::size_t kObjectLevelOffset = 1;   // room environment byte

// A footstep's pitch offset, one of four by the console's random generator.
std::int32_t object_pitch_offset(std::int32_t kind) {
  static constexpr std::int32_t kSteps[2][4] = {{0, 256, 256, 0}, {512, 768, 768, 512}};
  if (kind != 0 && kind != 1) return 0;
  const float unit = static_cast<float>(console_rand()) / 2147483648.0f;
  const std::int32_t index = static_cast<std::int32_t>(std::floor(unit * 4.0f)) & 3;
  return kSteps[kind][index];
}

}  // namespace

bool sound_play_object_se(GameSound& sound, std::int32_t program, std::int32_t kind, std::uint32_t object_slot,
                          bool play, const NJS_VECTOR& position, bool centred) {
  SoundRequestRecord request;
  request.kind = SoundRequestRecord::Kind::host;
  request.args[0] = program;
  request.args[1] = kind;
  request.args[2] = static_cast<std::int32_t>(object_slot);
  request.args[3] = play ? 1 : 0;
  request.args[4] = centred ? 1 : 0;
  request.position = position;
  const auto scope = sound.request(std::move(request), "sound_play_object_se");

  std::uint32_t se_slot = kObjectFixedSlot;
  if (kind == 0 || kind == 1 || kind == 4 || kind == 5) {
    if (object_slot > 2) return false;
    std::uint8_t& toggle = sound.object_se_toggles[object_slot];
    se_slot = (toggle ? 11 : 12) + 2 * object_slot;
    toggle ^= 1;
  }
  if (!play) return true;
  if (kind < 0 || kind > 3 || (kind <= 1 && (program < 0 || program > 4))) return false;
  SoundPlacement placement = sound_position_level(sound, position, false);
  if (centred) placement.level = placement.pan = 0;
  const std::uint32_t voice = static_cast<std::uint32_t>(se_slot_voice(se_slot));
  if (!sound_play_se(sound, kObjectSeBank, kind == 2 ? kObjectKind2Program : program, static_cast<std::int32_t>(voice)))
    return false;
  const std::int32_t flags = sound.se_3d_flags[se_slot];
  if (!(flags & kObjectLevelFixed))
    sound_set_voice_level(sound, voice,
                          static_cast<float>(placement.level +
                                             static_cast<std::int8_t>(sound.room_environment[kObjectLevelOffset])));
  sound_set_voice_pan(sound, voice, (flags & kObjectPanFixed) ? sound.ramps[voice].pan : static_cast<float>(placement.pan));
  sound_set_voice_pitch(sound, voice, object_pitch_offset(kind));
  return true;
}

}  // namespace orvek
