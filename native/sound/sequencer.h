#pragma once
// The ten sequence players that play music and scripted MIDI pieces on synth
// units 0..9, and the sequence-file ids 0..3 that name a sequence file and
// the bank it plays with.
//
// Stand-in: the sequencer comes with the sequence starts. Until then the
// players stay inactive: the driver consumes the start, stop and parameter
// requests (types 4..6) and names each kind once as not built yet, and
// installing a sequence file keeps the file and its bank for the day the
// players read them.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace orvek {

struct SoundDriver;

inline constexpr std::uint32_t kSequencePlayers = 10;

struct SequenceLoop {
  std::uint8_t id = 255;
  std::uint8_t count = 255;
  std::uint32_t tick = 0;
  std::uint64_t index = 0;
};

struct SequencePlayer {
  std::uint8_t active = 0;
  std::uint8_t loaded = 0;
  std::uint64_t next_index = 0;
  std::uint32_t current_tick = 0;
  std::uint32_t next_time = 0;
  std::uint32_t frac = 0;
  std::uint32_t tick_length = 0;
  std::uint32_t ppqn = 480;
  std::uint32_t tempo = 500000;
  std::uint32_t speed = 256;
  std::array<std::uint8_t, 16> channel_volume = {127, 127, 127, 127, 127, 127, 127, 127,
                                                 127, 127, 127, 127, 127, 127, 127, 127};
  std::int32_t master_volume = 128;
  std::uint16_t used_channels = 0;
  std::uint8_t loop_nrpn = 255;
  std::uint8_t loop_data = 255;
  std::array<SequenceLoop, 8> loops{};
  std::int32_t file_id = -1;
  std::uint32_t sequence_number = 0;
};

struct SequencePlayerParams {
  std::uint8_t flags = 0;
  std::uint8_t volume = 0;
  std::uint8_t pan = 64;
  std::uint8_t pitch_msb = 0;
  std::uint8_t pitch_lsb = 0;
  std::int32_t file_id = -1;
};

// Installs the bank and the sequence-file bytes of sequence-file id `id`
// (either may be null to remove it); the clip cache forgets the bank it replaces.
void sound_install_sequence_bank(SoundDriver& driver, std::uint32_t id,
                                 std::shared_ptr<const std::vector<std::uint8_t>> bank,
                                 std::shared_ptr<const std::vector<std::uint8_t>> file);

}  // namespace orvek
