// Sound effects on the SE voices and decoded clips on any voice: the
// requests resolve their voice, set level and pan, and leave the key-on to
// the next flush.
#include <cmath>
#include <stdexcept>

#include "assets/texture_overrides.h"
#include "sound/game_sound.h"

namespace orvek {

namespace {

// Banks that have a driver port are loaded when the port says so; higher numbers count as loaded
// when a table record exists for them. A negative bank never is.
bool effects_bank_loaded(const GameSound& sound, std::int32_t bank) {
  if (bank >= 0 && bank < static_cast<std::int32_t>(kSePorts)) return sound.driver.se_ports[static_cast<std::size_t>(bank)].loaded;
  return bank >= 0 && sound.se_table_records.count(static_cast<std::uint32_t>(bank)) != 0;
}

// Decoded one-voice clips are registered as programs of this bank, so they can start through an
// ordinary SE slot.
constexpr std::int32_t kSyntheticSeBank = 4;

[[noreturn]] void effects_refuse_clip() { throw std::runtime_error("invalid audio channel/clip"); }

// Checks the shape of a clip before it reaches a voice: one or two channels, 8000..96000 Hz and
// whole frames. Seven samples in two channels are refused.
bool effects_clip_playable(const PcmClip& clip) {
  if (clip.channels < 1 || clip.channels > 2) return false;
  if (clip.sample_rate < 8000 || clip.sample_rate > 96000) return false;
  if (clip.samples.empty() || clip.samples.size() % clip.channels != 0) return false;
  // A loop_end of 0 stands for no loop points. Otherwise the start must lie before the end, and
  // the end may equal the frame count: in a clip of 100 frames 100 passes and 101 does not.
  return clip.loop_end == 0 || (clip.loop_start < clip.loop_end && clip.loop_end <= clip.frames());
}

}  // namespace

bool sound_play_se(GameSound& sound, std::int32_t bank, std::int32_t program, std::int32_t voice) {
  const auto scope = sound.request({SoundRequestRecord::Kind::room_se, {bank, program, voice, 0}, {}, {}}, "sound_play_se");
  if (voice < 3 || voice > 32) throw std::runtime_error("invalid room effect channel");
  // Bank 0 is loaded on demand, while the other banks must have been loaded beforehand. An empty
  // table after the load means there is nothing to play.
  if (bank == 0) {
    sound_load_common_se_table(sound);
    if (sound.driver.se_ports[0].tq.empty()) return false;
  } else if (!effects_bank_loaded(sound, bank)) {
    return false;
  }
  // Only banks with a driver port have a table whose size can be checked here. The sign is tested
  // before the cast, as a negative program would turn into a huge unsigned number.
  if (bank >= 0 && bank < static_cast<std::int32_t>(kSePorts)) {
    const std::size_t programs = sound.driver.se_ports[static_cast<std::size_t>(bank)].tq.size();
    if (program < 0 || static_cast<std::size_t>(program) >= programs) {
      sound.audio_unavailable.push_back("SE bank " + std::to_string(bank) + " program " + std::to_string(program) +
                                        " outside the TSNDDRV table");
      return false;
    }
  }
  const std::int32_t slot = sound_voice_se_slot(static_cast<std::uint32_t>(voice));
  if (slot < 0) throw std::runtime_error("room SE on a host voice without SE slot");
  // A start that the slot turns down still counts as handled: the result is true, but no entry is
  // made in audio_played. False is kept for sounds that are not available.
  if (!sound_se_slot_start(sound, static_cast<std::uint32_t>(slot), bank, program)) return true;
  if (bank == 0) {
    sound.audio_played.push_back("COMMON/" + archive_entry_name(program));
  } else {
    // at() throws when the bank has no recorded owner, so every bank other than 0 that gets this
    // far needs an entry in se_bank_owners.
    const std::uint32_t member = sound.se_bank_owners.at(static_cast<std::uint32_t>(bank));
    sound.audio_played.push_back(std::string("MULTSPQ") + sound_pack_digit(sound) + "/" + archive_entry_name(member) +
                                 "/" + std::to_string(bank) + "/" + archive_entry_name(program));
  }
  return true;
}

void sound_play_clip(GameSound& sound, std::uint32_t voice, std::shared_ptr<const PcmClip> clip, float gain, bool loop) {
  // The null test stands before the clip is dereferenced. The gain must be a finite number within
  // 0..8.
  if (voice >= kSoundVoices || !clip || !effects_clip_playable(*clip) || !std::isfinite(gain) || gain < 0 || gain > 8)
    effects_refuse_clip();
  // Clips for the synthesizer take their own path to the driver, on which `gain` and `loop` are
  // not used.
  if (clip->synth_voice) {
    if (clip->channels != 1) throw std::runtime_error("SPU voice clip must be mono");
    if (const std::int32_t slot = sound_voice_se_slot(voice); slot >= 0) {
      // A synthetic SE program of bank 4; numbers are never given back.
      if (sound.next_synthetic_program <= 0) throw std::runtime_error("synthetic SE programs exhausted");
      // Numbers count down and each clip takes a new one: from 3 the clips get 3, 2 and 1, and the
      // next request throws.
      const std::int32_t program = sound.next_synthetic_program--;
      sound_set_synthetic_se(sound.driver, kSyntheticSeBank, static_cast<std::uint32_t>(program), std::move(clip));
      sound_se_slot_start(sound, static_cast<std::uint32_t>(slot), kSyntheticSeBank, program);
      return;
    }
    const std::int32_t unit = sound_voice_sequence_player(voice);
    if (unit < 0) throw std::runtime_error("SPU clip on a host voice without SE slot or MIDI handle");
    // A clip still sounding on this unit is switched off before the new one starts. The mark set
    // next tells sound_host_fade that the voice has to be silenced with a sound-off.
    if (sound.spu_clip_voices[voice]) synth_sound_off(sound.driver, static_cast<std::uint32_t>(unit), 0);
    sound.spu_clip_voices[voice] = 1;
    synth_play_clip(sound.driver, static_cast<std::uint32_t>(unit), 0, std::move(clip), 127);
    return;
  }
  AudioSlot& slot = sound.audio_slots[voice];
  // The result holds the left volume in the low byte and the right one in the high byte, with 128
  // as full gain: 0x4080 gives 1.0 on the left and 0.5 on the right.
  const std::uint16_t pan = spu_pan_volumes(clip->pan);
  slot.stream_rate = clip->sample_rate;
  slot.position = 0;
  slot.elapsed = 0;
  slot.volume = gain * clip->volume;
  // Gain and target are both 1 with no frames left, which ends a fade that the slot's previous
  // clip may have been in.
  slot.gain = 1;
  slot.gain_target = 1;
  slot.gain_frames = 0;
  slot.loop = loop ? 1 : 0;
  slot.left_gain = static_cast<float>(pan & 0xFF) / 128.0f;
  slot.right_gain = static_cast<float>(pan >> 8) / 128.0f;
  // Moved last, because the move empties `clip` and the lines above still read its rate, pan and
  // volume.
  slot.clip = std::move(clip);
}

}  // namespace orvek
