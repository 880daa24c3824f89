// Fades of voice groups at doors and room changes, the enemy voices' fade
// and the stops of single enemy and room-object voices.
#include <cmath>
#include <stdexcept>

#include "sound/game_sound.h"

namespace orvek {

namespace {

// Turns a mask of voice groups into level ramps, and fades or stops single enemy and room-object
// voices, all on the shared GameSound. sound_group_fade converts the packed time to steps once,
// then hands each chosen group to the routine that suits it: voice ramps, sequence handles, window
// handles or streams. sound_door_fade_out builds such a mask from the music and background flags
// and runs it as a fall.
constexpr std::uint32_t kGroupObjectPair[] = {5, 4};  // the voices of SE slots 11 and 12
constexpr std::uint32_t kGroupFirstEnemyVoice = 18;
constexpr std::int32_t kGroupDoorTime = 400;          // 60 steps: one second
constexpr std::int32_t kGroupEnemyFadeSteps = 30;
constexpr std::int32_t kGroupObjectWindowLevel = -64;

void group_stream_fade(LevelRamp& ramp, std::int32_t kind, std::int32_t steps, float peak) {
  if (kind == kRampRising) ramp.level_target = peak;
  if (kind == kRampFalling) ramp.level_target = -127;
  ramp.level_ticks = steps;
  // The step is level minus target, so a rise has a negative step: -127 to 0 over 60 steps gives
  // about -2.12.
  ramp.level_step = (ramp.level - ramp.level_target) / static_cast<float>(steps);
  ramp.level_state = kind;
}

// The object and room window handles: 3 .. 3 + first - 1, then 7, 6, ...
void group_fade_windows(GameSound& sound, std::int32_t kind, std::int32_t time) {
  const std::int32_t first = sound.voice_window[0];
  const std::int32_t count = sound.voice_window[1];
  for (std::int32_t h = 3; h < 3 + first && h < static_cast<std::int32_t>(kMidiHandles); ++h) {
    if (kind != kRampRising) {
      sound_midi_fade(sound, static_cast<std::uint32_t>(h), kind, time);
      continue;
    }
    // An object window handle fades in to -64 over the unhalved steps.
    LevelRamp& ramp = sound.ramps[kFirstMidiRamp + static_cast<std::uint32_t>(h)];
    // A time of 400 gives 0 + 4 * 30 = 120 steps here, against the 60 of sound_packed_steps; the
    // level step is then (-127 + 64) / 120 = -0.525.
    const std::int32_t steps = (time % 100) * 6 / 10 + (time / 100) * 30;
    ramp.level = -127;
    ramp.level_target = kGroupObjectWindowLevel;
    ramp.level_ticks = steps;
    if (steps != 0) ramp.level_step = (ramp.level - ramp.level_target) / static_cast<float>(steps);
    ramp.level_state = ramp.level_step < 0 ? kRampRising : kRampFalling;
  }
  for (std::int32_t k = 0; k < count; ++k) {
    // Counts down from handle 7 and stops before handle 3, since handles 0 to 2 lie outside the
    // windows. With a window of {2, 2} the two loops cover 3, 4 and then 7, 6.
    const std::int32_t h = 7 - k;
    if (h < 3) break;
    sound_midi_fade(sound, static_cast<std::uint32_t>(h), kind, time);
  }
}

}  // namespace

void sound_group_fade(GameSound& sound, std::int32_t kind, std::int32_t groups, std::int32_t time) {
  const auto scope = sound.request("sound_group_fade", {kind, groups, time});
  // The voice and stream ramps take steps, while the sequence handles are given the packed time
  // itself. Bit 4 of the mask selects nothing.
  const std::int32_t steps = sound_packed_steps(time);
  if (groups & 1)
    for (const std::uint32_t voice : kGroupObjectPair) sound_fade_ramp(sound.ramps[voice], kind, steps);
  if (groups & 2)
    for (std::uint32_t v = 0; v < kEnemyVoices; ++v) sound_fade_ramp(sound.ramps[kGroupFirstEnemyVoice + v], kind, steps);
  if (groups & 8) sound_midi_fade(sound, 0, kind, time);
  if (groups & 16) sound_midi_fade(sound, 1, kind, time);
  if (groups & 32) group_fade_windows(sound, kind, time);
  // The streams fade from where they are: in to the music's remembered level
  // (channel 0) or to 0 (channel 1), or out.
  if (groups & 64) group_stream_fade(sound.ramps[kFirstStreamRamp], kind, steps, sound.saved_music_levels[0]);
  if (groups & 128) group_stream_fade(sound.ramps[kFirstStreamRamp + 1], kind, steps, 0);
}

void sound_door_fade_out(GameSound& sound) {
  const auto scope = sound.request("sound_door_fade_out");
  // 0xA3 is 1 + 2 + 32 + 128: the object pair, the enemy voices, the window handles and stream
  // channel 1.
  std::int32_t groups = 0xA3;
  if (sound.music_change_flags != 0) groups |= 0x40;
  if (sound.background_flags[0] & 1) groups |= 8;
  if (sound.background_flags[1] & 1) groups |= 16;
  // Cleared only after the test above has put channel 0 into the mask.
  sound.music_change_flags = 0;
  sound_group_fade(sound, kRampFalling, groups, kGroupDoorTime);
}

void sound_fade_enemy_voices(GameSound& sound) {
  const auto scope = sound.request("sound_fade_enemy_voices");
  for (std::uint32_t i = 0; i < kEnemyVoices; ++i) {
    const std::uint32_t voice = kGroupFirstEnemyVoice + i;
    // An active voice falls from its present level, cut to a whole number (-12.7 becomes -12),
    // over 30 steps, or half a second.
    if (sound.enemy_voice_requests[i].active)
      sound_voice_ramp(sound, voice, std::trunc(sound.ramps[voice].level), -127, kGroupEnemyFadeSteps);
    else
      sound_host_fade(sound, voice, 0);
    // Both branches clear the request, so an immediate second call takes the sound_host_fade
    // branch for all six voices.
    sound.enemy_voice_requests[i] = {};
  }
}

void sound_stop_enemy_slot(GameSound& sound, std::int32_t slot) {
  const auto scope = sound.request("sound_stop_enemy_slot", {slot});
  if (slot < 0 || slot >= static_cast<std::int32_t>(kEnemyVoices))
    throw std::runtime_error("enemy sound slot outside original six voices");
  sound_host_fade(sound, kGroupFirstEnemyVoice + static_cast<std::uint32_t>(slot), 0);
}

bool sound_stop_room_object_se(GameSound& sound, std::int32_t n) {
  const auto scope = sound.request("sound_stop_room_object_se", {n});
  // Voice 12 - n is the one sound_play_room_object_se starts for the same n, so the two must
  // change together. An n out of range does nothing and still returns true.
  if (n >= 0 && n <= 4 && n <= sound.voice_window[1]) sound_host_fade(sound, static_cast<std::uint32_t>(12 - n), 0);
  return true;
}

}  // namespace orvek
