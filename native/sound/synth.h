#pragma once
// The MIDI-style synthesiser of the sound driver: sixteen units of sixteen
// channels (units 0..9 play the sequence players, units 10..15 the
// sound-effect ports, channel = sound-effect slot). Commands are queued on a
// unit and carried out in order at the driver's update; a note looks its
// clips up in the unit's sound bank through the driver's cache and takes
// hardware voices from the allocator.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "sound/pcm_clip.h"
#include "sound/voice_queue.h"

namespace orvek {

struct SoundDriver;

inline constexpr std::uint32_t kSynthUnits = 16;
inline constexpr std::uint32_t kSynthChannels = 16;
inline constexpr std::uint32_t kFirstSeUnit = 10;  // unit = 10 + sound-effect port
inline constexpr std::uint32_t kAnyNoteTag = 255;

struct SynthChannel {
  std::uint8_t volume = 128;  // 0..128
  std::uint8_t expression = 128;
  std::uint8_t nrpn_msb = 255;  // 255: none
  std::uint8_t nrpn_lsb = 255;
  std::int32_t pan = 0;       // -63..63
  std::int32_t bend = 0;      // -8192..8191
  std::int32_t program = -1;  // -1: none
  std::uint8_t sustain = 0;
  // Voice numbers: keys down, keys up held by sustain, in release.
  VoiceQueue sounding;
  VoiceQueue sustained;
  VoiceQueue released;
};

// What a unit is told to do.
struct SynthCommand {
  enum Kind : std::uint8_t {
    note_on = 0,       // value1 key, value2 velocity (0: note off of any tag), tag
    note_off = 1,      // value1 key, tag to match (255 any)
    control = 2,       // value1 controller, value2 value
    program = 3,       // value1 program
    pitch_bend = 4,    // value1 LSB, value2 MSB: the channel and its voices
    voice_pan = 5,     // value1 pan 0..127 on every voice of the channel
    voice_bend = 6,    // value1 LSB, value2 MSB on every voice of the channel
    play_clip = 7,     // value1 key, value2 velocity, the clip as the note
  };
  std::uint8_t kind = 0;
  std::uint32_t channel = 0;  // low 4 bits used
  std::uint32_t value1 = 0;
  std::uint32_t value2 = 0;
  std::uint32_t tag = kAnyNoteTag;
  std::shared_ptr<const PcmClip> clip;
};

struct SynthUnit {
  std::array<SynthChannel, kSynthChannels> channels;
  std::uint32_t voice_count = 0;
  std::uint32_t voice_limit = 48;
  std::uint32_t priority_offset = 0;
  std::int32_t sequence_id = -1;  // the sequence-file id whose bank a sequence unit plays
  std::uint8_t se_unit = 0;       // 1 for units 10..15
  std::vector<SynthCommand> commands;
};

using ClipList = std::vector<std::shared_ptr<const PcmClip>>;

void synth_execute_command(SoundDriver& driver, std::uint32_t unit, const SynthCommand& command);
void synth_note_on(SoundDriver& driver, std::uint32_t unit, std::uint32_t channel, std::uint32_t key,
                   std::uint32_t velocity, std::uint32_t tag, const ClipList& clips);
void synth_note_off(SoundDriver& driver, std::uint32_t unit, std::uint32_t channel, std::uint32_t key,
                    std::uint32_t tag);
void synth_control_change(SoundDriver& driver, std::uint32_t unit, std::uint32_t channel, std::uint32_t controller,
                          std::uint32_t value);
void synth_sustain(SoundDriver& driver, std::uint32_t unit, std::uint32_t channel, std::uint32_t value);
void synth_all_notes_off(SoundDriver& driver, std::uint32_t unit, std::uint32_t channel);
void synth_all_sound_off(SoundDriver& driver, std::uint32_t unit, std::uint32_t channel);

// The clips a note of `program` plays on the unit: a synthetic sound-effect
// entry's clip, else the bank's through the cache (empty without a bank or
// when the bank refuses the note, which is reported once). The list stays
// valid until the next lookup.
const ClipList& synth_note_clips(SoundDriver& driver, std::uint32_t unit, std::int32_t program, std::uint32_t key,
                          std::uint32_t velocity);
// The bank a unit plays: its port's for a sound-effect unit, its sequence
// file's for a sequence unit; null without one.
std::shared_ptr<const std::vector<std::uint8_t>> synth_unit_bank(const SoundDriver& driver, std::uint32_t unit);

// The host-voice operations of the game side. A unit above 15 throws
// "invalid array<T, N> subscript".
// Whether a clip is queued for the channel or any voice still belongs to it.
bool synth_channel_busy(const SoundDriver& driver, std::uint32_t unit, std::uint32_t channel);
// Queues the clip as a note (key 60) on the channel.
void synth_play_clip(SoundDriver& driver, std::uint32_t unit, std::uint32_t channel,
                     std::shared_ptr<const PcmClip> clip, std::uint32_t velocity);
// Queues all sound off on the channel.
void synth_sound_off(SoundDriver& driver, std::uint32_t unit, std::uint32_t channel);

}  // namespace orvek
