#pragma once
// One hardware voice of the sound processor as the mixer renders it: the clip
// it plays, its read position and step, its ADSR envelope and its left and
// right volume; and the laws that turn a key, a bend, a velocity, channel
// volumes and pans into a step and two volumes.
#include <array>
#include <cstdint>
#include <memory>

#include "sound/pcm_clip.h"

namespace orvek {

inline constexpr std::uint32_t kSpuVoices = 48;       // two cores of 24
inline constexpr std::uint32_t kSpuVoicesPerCore = 24;
inline constexpr std::uint32_t kSpuOutputRate = 48000;

// The envelope generator in the console's register layout. adsr1: bit 15
// attack exponential, 14..10 attack shift, 9..8 attack step, 7..4 decay
// shift, 3..0 sustain level. adsr2: bit 15 sustain exponential, 14 sustain
// decreasing, 12..8 sustain shift, 7..6 sustain step, 5 release exponential,
// 4..0 release shift.
struct SpuEnvelope {
  std::uint16_t adsr1 = 0;
  std::uint16_t adsr2 = 0;
  std::uint8_t phase = 4;  // 0 attack, 1 decay, 2 sustain, 3 release, 4 off
  std::int32_t level = 0;  // 0..0x7fff
  std::int32_t counter = 0;
};

inline constexpr std::uint8_t kEnvelopeAttack = 0;
inline constexpr std::uint8_t kEnvelopeDecay = 1;
inline constexpr std::uint8_t kEnvelopeSustain = 2;
inline constexpr std::uint8_t kEnvelopeRelease = 3;
inline constexpr std::uint8_t kEnvelopeOff = 4;

struct SpuVoice {
  std::shared_ptr<const PcmClip> clip;
  double position = 0;  // source frames
  double step = 1.0;    // source frames per output frame
  SpuEnvelope envelope;
  std::uint8_t ended = 0;    // the end of the sounding range was reached (and wrapped, when looping)
  std::uint8_t stopped = 0;  // a one-shot clip ran out: silent and still
  std::uint16_t volume_left = 0;  // 0..0x3fff, 0x3fff about unity
  std::uint16_t volume_right = 0;
};

void spu_envelope_key_on(SpuEnvelope& envelope, std::uint16_t adsr1, std::uint16_t adsr2);
// Into release, unless the envelope is off.
void spu_envelope_key_off(SpuEnvelope& envelope);
// One output frame; false when the envelope is off (already, or its release
// reached 0 in this frame).
bool spu_envelope_step(SpuEnvelope& envelope);

// The console pitch value (4096 plays a clip of `rate` Hz at its own speed at
// 48000 Hz output) of `note` against `base_note`, `fine` in 1/128 semitone;
// at most 0x3fff. Throws "Sony note pitch outside the original lookup tables".
std::uint16_t spu_note_pitch(std::uint32_t rate, std::int32_t base_note, std::int32_t note, std::int32_t fine);

// A MIDI value 0..127 as a unit level 0..128.
std::uint32_t midi_to_unit_level(std::uint32_t value);
// A MIDI volume scaled by a master volume (128 unity), 0..127.
std::uint32_t scale_midi_volume(std::uint32_t value, std::uint32_t master);

// The pan law for pan 0..127 (64 centre): left in the low byte, right in the
// high byte, each 0..128.
std::uint16_t spu_pan_volumes(std::int32_t pan);
// Program, split and key-follow pans merged: clamp(|a| + |b| + |c| + d - 128, 0, 127).
std::int32_t spu_pan_combine(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);

struct SpuVolumes {
  std::uint16_t left = 0;
  std::uint16_t right = 0;
};
// The volume law: a clip level (up to 127^3), a velocity, the channel's
// volume and expression (0..128 each, 128 unity), the clip's pan and the
// voice's pan offset (-63..63).
SpuVolumes spu_voice_volumes(std::uint32_t level, std::uint32_t velocity, std::uint32_t channel_volume,
                             std::uint32_t channel_expression, std::int32_t clip_pan, std::int32_t voice_pan);

// The dry sums and the reverb inputs of both cores that the voices feed.
struct SpuMixSums {
  float left = 0;
  float right = 0;
  float reverb[2][2] = {};  // [core][0 left, 1 right]
};

// Renders one output frame of every voice into the sums.
void spu_mix_voices(std::array<SpuVoice, kSpuVoices>& voices, SpuMixSums& sums);

// Renders `frames` output frames of one voice alone, adding into per-frame
// dry sums and the reverb inputs of the voice's core: the same arithmetic as
// spu_mix_voices, voice by voice instead of frame by frame, which gives each
// frame's sums the same additions in the same order when the voices are
// rendered 0..47 in turn.
void spu_mix_voice_run(SpuVoice& voice, std::uint32_t frames, float* left, float* right,
                       float* reverb_left, float* reverb_right);

}  // namespace orvek
