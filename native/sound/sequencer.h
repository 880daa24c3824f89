#pragma once
// The ten sequence players that play music and scripted MIDI pieces on synth
// units 0..9, and the sequence-file ids 0..3 that name a sequence file and
// the bank it plays with. Player p turns the due events of its sequence into
// commands for unit p, 533376 timing units per driver update against
// tick_length units per tick; controller 99/6/38 marks make loops.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "sound/sq_sequence.h"

namespace orvek {

struct SoundDriver;
struct SoundDriverRequest;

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
  std::vector<SqEvent> events;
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

inline constexpr std::uint32_t kSequenceUnitsPerUpdate = 533376;
// Params flags.
inline constexpr std::uint8_t kPlayerPlaying = 0x01;
inline constexpr std::uint8_t kPlayerStarting = 0x02;
inline constexpr std::uint8_t kPlayerJustStarted = 0x04;
inline constexpr std::uint8_t kPlayerVolumeChanged = 0x20;
inline constexpr std::uint8_t kPlayerPanned = 0x40;
inline constexpr std::uint8_t kPlayerBent = 0x80;

// ((tempo * 128) / ppqn * 256) / speed in 32-bit arithmetic.
std::uint32_t sequence_tick_length(const SequencePlayer& player);

// Runs the events of player p that are due; false when its sequence has ended.
bool sequence_step(SoundDriver& driver, std::uint32_t p);
// Sustain off and all notes off on every channel the player used.
void sequence_stop(SoundDriver& driver, std::uint32_t p);
void sequence_set_volume(SoundDriver& driver, std::uint32_t p, std::int32_t volume);
// The timing loop of every active player (one driver update).
void sequence_update_players(SoundDriver& driver);
// The per-update pass that sends the live volume, pan and pitch.
void sequence_apply_params(SoundDriver& driver);
// Requests 4 (start), 5 (stop) and 6 (parameters); false while a start or
// stop waits for later updates (the driver's hold is then set).
bool sequence_handle_request(SoundDriver& driver, const SoundDriverRequest& request);

// Installs the bank and the sequence-file bytes of sequence-file id `id`
// (either may be null to remove it); the clip cache forgets the bank it replaces.
void sound_install_sequence_bank(SoundDriver& driver, std::uint32_t id,
                                 std::shared_ptr<const std::vector<std::uint8_t>> bank,
                                 std::shared_ptr<const std::vector<std::uint8_t>> file);

}  // namespace orvek
