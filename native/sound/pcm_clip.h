#pragma once
// A decoded sound clip: 16-bit PCM with its rate, channel count, loop points
// and the playing parameters a sound bank attaches. Built once by a decoder and
// then shared, unchanged, by everything that plays it.
#include <cstdint>
#include <vector>

namespace orvek {

struct PcmClip {
  std::uint32_t sample_rate = 0;  // Hz; the decoders produce 8000..96000
  std::uint32_t channels = 0;     // 1 or 2

  // Bank clips only (0 otherwise).
  std::int32_t base_note = 0;       // note at which the samples play at their own rate
  std::int32_t note = 0;            // played key plus program and split transposition
  std::int32_t detune = 0;          // sample, program and split fine tuning added up
  std::int32_t bend_range_down = 0; // applied to negative pitch bend
  std::int32_t bend_range_up = 0;   // applied to positive pitch bend

  // Set: the pitch follows note, base note, bend and detune; clear: own rate.
  std::uint8_t key_tracked_pitch = 0;
  // Set: played on a synthesiser voice with its envelope; clear: on a host voice.
  std::uint8_t synth_voice = 0;
  std::uint16_t adsr1 = 0;  // envelope words in the SPU register layout
  std::uint16_t adsr2 = 0;
  std::uint8_t spu_attribute = 0;
  std::uint8_t priority = 0;

  // Loop points in frames (one value per channel makes a frame). loop_end is
  // the frame after the loop's last one; 0 means the clip does not loop.
  std::uint64_t loop_start = 0;
  std::uint64_t loop_end = 0;

  std::vector<std::int16_t> samples;  // interleaved by channel

  float volume = 1.0f;     // gain factor
  std::int32_t pan = 64;   // 0..127, 64 is the centre
  std::int32_t level = 0;  // program, split and sample volume bytes multiplied (bank clips)

  std::uint64_t frames() const { return channels == 0 ? 0 : samples.size() / channels; }
};

}  // namespace orvek
