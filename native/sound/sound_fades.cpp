// Stopping and fading voices, the output mode, the reverb and the voice window.
#include <cmath>
#include <stdexcept>

#include "sound/driver_requests.h"
#include "sound/game_sound.h"

namespace orvek {

namespace {

constexpr std::int32_t kMaxHostFadeTicks = 18000;
constexpr std::int32_t kFadesBgmHandle = 2;

// Stops a music stream: at once for a time of 0, otherwise by a ramp down to -127 that
// sound_ramp_step carries out and ends with a stop.
void fades_stop_music(GameSound& sound, std::uint32_t channel, std::int32_t time) {
  if (time == 0) {
    sound_host_fade(sound, channel, 0);
    return;
  }
  LevelRamp& ramp = sound.ramps[kFirstStreamRamp + channel];
  ramp.level_target = -127;
  ramp.level_ticks = sound_packed_steps(time);
  // The step is subtracted later, so a positive one lowers the level: from -7 in 60 steps it is
  // (-7 + 127) / 60 = 2. The step count is the divisor and must not be 0.
  ramp.level_step = (ramp.level + 127) / static_cast<float>(ramp.level_ticks);
  ramp.level_state = kRampFalling;
}

}  // namespace

// Silences whatever the voice carries, trying a decoded clip, then a synthesizer clip, an SE slot
// and a MIDI handle; the first that applies is handled. Only a decoded clip can fade over `ticks`;
// the other three accept 0 alone and throw otherwise. A voice that is none of these is left as it
// is.
void sound_host_fade(GameSound& sound, std::uint32_t voice, std::int32_t ticks) {
  const auto scope = sound.request("sound_host_fade", {voice, ticks});
  if (voice >= kSoundVoices || ticks < 0 || ticks > kMaxHostFadeTicks) throw std::runtime_error("invalid audio slot");
  AudioSlot& slot = sound.audio_slots[voice];
  if (slot.clip) {
    if (ticks == 0) {
      sound_reset_audio_slot(sound, voice);
    } else {
      // The fade only sets a target of 0 and a length in frames; the clip stays in its slot
      // meanwhile.
      slot.gain_target = 0;
      slot.gain_frames = static_cast<std::uint32_t>(ticks) * kFramesPerGameTick;
    }
    return;
  }
  if (sound.spu_clip_voices[voice]) {
    if (ticks) throw std::runtime_error("host fade on an SPU voice");
    const std::int32_t player = sound_voice_sequence_player(voice);
    if (player >= 0) synth_sound_off(sound.driver, static_cast<std::uint32_t>(player), 0);
    // Without clearing the mark, a later call would take this branch again and never reach the
    // voice's SE slot or MIDI handle.
    sound.spu_clip_voices[voice] = 0;
    return;
  }
  if (const std::int32_t s = sound_voice_se_slot(voice); s >= 0) {
    if (ticks) throw std::runtime_error("host fade on an SE voice (use RequestSeFadeFunction)");
    const GsSlotInfoSe& se = sound.se_slots[static_cast<std::size_t>(s)];
    // A negative driver voice means that the slot holds none, so there is nothing to stop.
    if (se.driver_voice >= 0) sound_queue_request(sound.driver, se_stop_request(se));
    return;
  }
  if (const std::int32_t h = sound_voice_midi_handle(voice); h >= 0) {
    if (ticks) throw std::runtime_error("host fade on a MIDI voice (use RequestMidiFadeFunction)");
    // The BGM handle can have moved to another player since. Stopping through the handle would
    // then end the current music, so the player behind the named voice is stopped directly and the
    // handle is kept.
    if (h == kFadesBgmHandle && midi_slot_voice(sound, kFadesBgmHandle) != static_cast<std::int32_t>(voice)) {
      // An earlier BGM sequence on the player the voice names.
      sound_queue_request(sound.driver, player_stop_request(sound_voice_sequence_player(voice)));
      return;
    }
    sound_stop_midi_handle(sound, static_cast<std::uint32_t>(h));
  }
}

void sound_fade_music_a(GameSound& sound, std::int32_t time) {
  const auto scope = sound.request("sound_fade_music_a", {time});
  fades_stop_music(sound, 0, time);
  // Level and number are reset at once, even though the stream may still be ramping down.
  sound.bgm_level = -127;
  sound.bgm_number = -1;
}

// `music` and `all` are independent: the first ends both streams, the second ends object sounds,
// SE slots and MIDI handles. A step count of 0 or less cuts, a positive one fades.
void GameSound::sound_fade_out_all(bool music, bool all, std::int32_t steps) {
  const auto scope = request("sound_fade_out_all", {music, all, steps});
  if (music) {
    for (std::uint32_t channel = 0; channel < 2; ++channel) {
      if (steps <= 0) {
        sound_host_fade(*this, channel, 0);
        continue;
      }
      LevelRamp& ramp = ramps[kFirstStreamRamp + channel];
      // The ramp starts from a whole level: -7.5 becomes -7, and over 60 steps that gives a step
      // of 2.
      ramp.level = std::trunc(ramp.level);
      ramp.level_target = -127;
      ramp.level_ticks = steps;
      ramp.level_step = (ramp.level + 127) / static_cast<float>(steps);
      ramp.level_state = kRampRising;  // the streams' fade runs under state 1 whichever way it goes
    }
    music_change_flags = 0;
    bgm_number = -1;
    bgm_level = -127;
  }
  if (!all) return;
  // Object requests are dropped before the voices fade, so none of them remains in the tables to
  // be carried on.
  sound_reset_object_requests(*this);
  for (std::uint32_t slot = 0; slot < kSeSlots; ++slot) {
    const auto voice = static_cast<std::uint32_t>(se_slot_voice(slot));
    if (steps > 0)
      sound_voice_ramp(*this, voice, -1, -127, steps);
    else
      sound_host_fade(*this, voice, 0);
  }
  for (std::uint32_t handle = 0; handle < kMidiHandles; ++handle) {
    // Ramps are addressed by handle, but sound_host_fade takes a voice, so a cut first looks up
    // the voice the handle uses at present.
    if (steps > 0)
      sound_midi_ramp(*this, handle, -1, -127, steps);
    else
      sound_host_fade(*this, static_cast<std::uint32_t>(midi_slot_voice(*this, handle)), 0);
  }
  background_programs[0] = background_programs[1] = -1;
  background_flags[0] = 0;
}

// Voices, requests, order list and count are cleared together, as the order and the count would
// otherwise still refer to requests that are gone.
void sound_reset_object_requests(GameSound& sound) {
  sound.object_voices.fill(ObjectVoice{});
  sound.object_requests.fill(ObjectRequest{});
  sound.object_request_order.fill(0);
  sound.object_request_count = 0;
}

void sound_fade_music_b(GameSound& sound, std::int32_t time) {
  const auto scope = sound.request("sound_fade_music_b", {time});
  fades_stop_music(sound, 1, time);
}

void sound_set_mode(GameSound& sound, std::uint32_t mode) {
  const auto scope = sound.request("sound_set_mode", {mode});
  if (mode > 1) throw std::runtime_error("invalid sound mode");
  SoundDriverRequest request;
  request.type = 9;
  request.d = request.e = request.f = -1;
  // The driver's value is the reverse of the mode: mode 0 sends 1 and mode 1 sends 0.
  request.h = mode == 0 ? 1 : 0;
  sound_queue_request(sound.driver, request);
  // The mode is also kept here because flush_se_slots reads it: in mode 1 its updates carry the
  // pan 64 instead of the slot's own.
  sound.sound_mode = static_cast<std::int32_t>(mode);
}

// `units` is a bit mask with bit 0 for the first unit, so 3 reaches the first two. An invalid mode
// throws before any unit is changed.
void SdrSetRev(GameSound& sound, std::int32_t units, std::int32_t mode, std::int32_t depth) {
  if (mode < 0 || mode > 9) throw std::runtime_error("SdrSetRev: mode invalid");
  for (std::size_t u = 0; u < sound.reverb_units.size(); ++u) {
    if (!(units & (1 << u))) continue;
    // When the unit already runs in this mode only its depth is changed; setting the mode again is
    // kept for a real change, and the new mode is then remembered for this comparison.
    if (sound.reverb_modes[u] == mode) {
      sound.reverb_units[u].depth = static_cast<std::int16_t>(depth);
    } else {
      spu_reverb_set_mode(sound.reverb_units[u], static_cast<std::uint32_t>(mode), static_cast<std::int16_t>(depth), false);
      sound.reverb_modes[u] = mode;
    }
  }
}

void sound_set_voice_window(GameSound& sound, std::uint32_t first, std::uint32_t count) {
  // A window may start at 0..3 and must end by 5. Anything else is replaced as a whole by first 1
  // and count 4: a first of 2 with a count of 4 would end at 6 and is replaced.
  if (first > 3 || first + count > 5) {
    first = 1;
    count = 4;
  }
  sound.voice_window = {static_cast<std::int32_t>(first), static_cast<std::int32_t>(count)};
}

}  // namespace orvek
