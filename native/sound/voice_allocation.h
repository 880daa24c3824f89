#pragma once
// How the 48 hardware voices are shared by the sixteen synth units: the
// allocation record of each voice, the per-core free, pending and playing
// lists, stealing when no voice is free, the key-off and key-on that reach
// the render records once per driver update, and the return of finished
// voices to their free list.
#include <cstdint>
#include <memory>

#include "sound/pcm_clip.h"
#include "sound/voice_queue.h"

namespace orvek {

struct SoundDriver;

inline constexpr std::uint16_t kVoiceKeyOnPending = 0x008;
inline constexpr std::uint16_t kVoiceSustained = 0x100;
inline constexpr std::uint16_t kVoiceKeyHeld = 0x200;

// Which per-core list holds a voice.
inline constexpr std::int32_t kVoiceInNoList = -1;
inline constexpr std::int32_t kVoiceFree = 0;
inline constexpr std::int32_t kVoicePending = 1;
inline constexpr std::int32_t kVoicePlaying = 2;

// Which queue of its channel holds a voice.
inline constexpr std::int32_t kChannelNone = -1;
inline constexpr std::int32_t kChannelSounding = 0;
inline constexpr std::int32_t kChannelSustained = 1;
inline constexpr std::int32_t kChannelReleased = 2;

struct SynthVoice {
  std::uint32_t core = 0;   // voice = core * 24 + index
  std::uint32_t index = 0;
  std::uint16_t flags = 0;  // 0x8 key-on pending, 0x100 sustained, 0x200 key held
  std::uint16_t envx = 0;   // envelope level seen by the last reclaim of a note start (ties of a steal)
  std::uint16_t priority = 0;
  std::uint8_t free_mark = 255;  // 255 while the voice belongs to no note
  std::uint8_t countdown = 0;
  std::int32_t unit = -1;
  std::int32_t channel = -1;
  std::uint32_t tag = 255;
  std::int32_t pan = 0;   // -63..63
  std::int32_t bend = 0;  // -8192..8191
  std::int32_t list_state = kVoiceFree;
  std::int32_t channel_list = kChannelNone;
  std::int32_t key = 0;
  std::int32_t velocity = 0;
  std::uint8_t mono = 0;
  std::shared_ptr<const PcmClip> clip;
};

// A voice's steal key: bit 40 set while it belongs to no note (free mark
// not 0), bits 32..33 its class (flags 0x300: key up 0, sustained 1, held
// 2), bits 16..31 its priority, bits 0..15 its envx. Written by
// synth_refresh_steal_key after every change of those fields.
inline constexpr std::uint64_t kStealKeyNotNote = std::uint64_t{1} << 40;
inline std::uint64_t synth_steal_key(std::uint8_t free_mark, std::uint16_t flags, std::uint16_t priority,
                                     std::uint16_t envx) {
  return (free_mark != 0 ? kStealKeyNotNote : 0) | std::uint64_t{(flags & 0x300u) >> 8} << 32 |
         std::uint64_t{priority} << 16 | envx;
}
inline std::uint64_t synth_steal_key(const SynthVoice& s) {
  return synth_steal_key(s.free_mark, s.flags, s.priority, s.envx);
}
// Brings voice v's steal key in step with its fields.
void synth_refresh_steal_key(SoundDriver& driver, std::int32_t voice);

// Bits 4..5 of a clip's SPU attribute: 1 core 0 only, 2 core 1 only, else either.
inline std::uint32_t voice_core_preference(std::uint8_t spu_attribute) { return (spu_attribute >> 4) & 3u; }

// A voice number from the preferred core's free list, or -1.
std::int32_t synth_alloc_voice(SoundDriver& driver, std::uint32_t preference);
// Frees one voice of a unit that holds as many as its limit; whether it did.
bool synth_steal_unit_voice(SoundDriver& driver, std::uint32_t unit, std::uint32_t priority);
// A voice taken from another note, ready for reuse, or -1.
std::int32_t synth_steal_playing_voice(SoundDriver& driver, std::uint32_t priority, std::uint32_t preference);
std::int32_t synth_steal_pending_voice(SoundDriver& driver, std::uint32_t priority, std::uint32_t preference);
void synth_detach_voice(SoundDriver& driver, std::int32_t voice);
void synth_free_voice(SoundDriver& driver, std::int32_t voice);
void synth_release_voice(SoundDriver& driver, std::int32_t voice);
void synth_apply_keys(SoundDriver& driver);
// The reclaim pass; `note_start` also stores each voice's envelope level in envx.
void synth_reclaim_voices(SoundDriver& driver, bool note_start = false);
void synth_reclaim_and_update(SoundDriver& driver);
// Recomputes the render volumes and step of voice v from its synth state.
void synth_update_voice_params(SoundDriver& driver, std::int32_t voice);
// Removes one occurrence; throws std::logic_error "MODHSYN voice list out of
// step" when the voice is not in the queue.
void voice_list_remove(VoiceQueue& queue, std::int32_t voice);

}  // namespace orvek
