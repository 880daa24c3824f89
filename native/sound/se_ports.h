#pragma once
// The six sound-effect ports: each has a TQ table derived from the TSNDDRV
// sound-effect table loaded into it and sixteen slots. Requests start,
// change and stop effects on slots; once per driver update the slot pass
// turns slot state into commands for synth unit 10 + port (channel = slot)
// and times each effect out after the length of its sample.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "sound/pcm_clip.h"

namespace orvek {

struct SoundDriver;
struct SoundDriverRequest;

inline constexpr std::uint32_t kSePorts = 6;
inline constexpr std::uint32_t kSeSlotsPerPort = 16;
inline constexpr std::uint32_t kMaxSyntheticSeEntry = 127;

inline constexpr std::uint32_t kSeSlotActive = 0x01;
inline constexpr std::uint32_t kSeSlotStop = 0x02;
inline constexpr std::uint32_t kSeSlotStart = 0x04;
inline constexpr std::uint32_t kSeSlotSendVolume = 0x20;
inline constexpr std::uint32_t kSeSlotSendPan = 0x40;
inline constexpr std::uint32_t kSeSlotSendPitch = 0x80;
inline constexpr std::uint16_t kSeEndless = 0xFFFF;

struct TqEntry {
  std::uint32_t waveform_offset = 0;
  std::uint32_t duration = 0;  // driver updates (1/240 s)
  std::uint16_t sample_rate = 0;
  std::uint8_t looping = 0;
  std::uint8_t key = 0;
  std::shared_ptr<const PcmClip> clip;  // synthetic entries only
};

struct SeSlot {
  std::uint32_t flags = 0;
  std::uint16_t remaining = 0;  // 1/16 update units at normal pitch; 0xFFFF endless
  std::uint16_t pitch = 8192;
  std::uint16_t base_pitch = 8192;
  std::uint16_t key = 0;
  std::uint8_t tq_index = 0;
  std::uint8_t slot_number = 0;
  std::uint8_t level = 127;
  std::uint8_t pan = 64;
  std::uint8_t volume = 127;
  std::uint8_t pan_offset = 64;
};

struct SePort {
  std::array<SeSlot, kSeSlotsPerPort> slots;
  std::uint16_t active_mask = 0;
  std::uint8_t loaded = 0;
  std::vector<TqEntry> tq;
};

// The TQ entries of a TSNDDRV table, read whole. Throws the bounded-read
// errors, "TSNDDRV SE table: Vagi rate 0 (divu break)", or for an empty
// table returns no entries.
std::vector<TqEntry> read_tq_table(const std::vector<std::uint8_t>& table);

// Loads a TSNDDRV table into a port (an empty or null table unloads it).
// Throws "SE bank outside the six TQ ports" for a port above 5 and the table
// errors of read_tq_table; a table that throws changes nothing.
void sound_load_se_bank(SoundDriver& driver, std::uint32_t port, std::shared_ptr<const std::vector<std::uint8_t>> table);
// Makes TQ entry `index` of the port play the clip. Throws "synthetic SE
// entry outside the TQ table" for a port above 5, an index above 127 or no clip.
void sound_set_synthetic_se(SoundDriver& driver, std::uint32_t port, std::uint32_t index,
                            std::shared_ptr<const PcmClip> clip);

// Requests 0..3: start, change, stop a slot, stop every slot.
void se_ports_handle_request(SoundDriver& driver, const SoundDriverRequest& request);
// The slot pass of one driver update.
void se_ports_update(SoundDriver& driver);

}  // namespace orvek
