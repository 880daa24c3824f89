// The voice map of the request layer: which SE slot or sequence handle
// serves each of the 33 voices, whether a voice sounds, SE voice allocation
// per bank, and the level, pan and pitch setters every request builds on.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "sound/driver_requests.h"
#include "sound/fixed_index.h"
#include "sound/game_sound.h"

namespace orvek {

namespace {

// GsSlotInfoSe: SE slot index to voice.
constexpr std::array<std::int32_t, kSeSlots> kSlotVoices = {18, 19, 20, 21, 22, 23, 6, 7, 30, 31,
                                                            10, 5,  4,  15, 14, 17, 16, 2, 3,  32};
// The handle that voices 27, 28 and 29 share, so its own driver_voice names just one of the three
// at a time.
constexpr std::int32_t kSlotsBgmHandle = 2;

// floor(256 * 10^(-D(a) / 200)) for the attenuation a = 0..127 (D in tenths
// of a decibel: 2 a up to 32, then 6, 8 and 16 tenths a step, 999 at 127).
constexpr std::array<std::uint16_t, 128> kLevelGain256 = {
    256, 250, 244, 238, 233, 228, 222, 217, 212, 208, 203, 198, 194, 189, 185, 181, 177, 173, 169, 165, 161, 157,
    154, 150, 147, 143, 140, 137, 134, 131, 128, 125, 122, 114, 106, 99,  92,  86,  80,  75,  70,  65,  61,  57,
    53,  49,  46,  43,  40,  37,  35,  32,  30,  28,  26,  25,  23,  21,  20,  18,  17,  16,  15,  14,  13,  12,
    11,  10,  9,   8,   7,   7,   6,   5,   5,   4,   4,   4,   3,   3,   3,   2,   2,   2,   2,   1,   1,   1,
    1,   1,   1,   1,   1,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0};

// Status word 6 holds the sounding sequence players.
constexpr std::size_t kSequenceStatusWord = 6;

// The voice a handle's current player gives: handle 2 names 27, 28 or 29.
bool slots_handle_names_voice(const MidiHandle& handle, std::uint32_t voice, std::int32_t index) {
  // Other handles serve a single voice, so a match on the handle is enough. Handle 2 also has to
  // be compared by player, or a start pending for voice 27 would make 28 and 29 look busy too.
  if (index != kSlotsBgmHandle) return true;
  return sound_voice_sequence_player(voice) == handle.driver_voice;
}

// The level ramp of voice 0..32 (the ramps after them belong to the
// handles and the stream channels).
LevelRamp& slots_voice_ramp(GameSound& sound, std::uint32_t voice) {
  if (voice >= kSoundVoices) throw_fixed_index();
  return sound.ramps[voice];
}

}  // namespace

// Throws on a slot past the table, which lets callers such as sound_se_slot_fade index the ramps
// with the result unchecked.
std::int32_t se_slot_voice(std::uint32_t slot) {
  if (slot >= kSeSlots) throw std::runtime_error("SE slot outside GsSlotInfoSe[20]");
  return kSlotVoices[slot];
}

// Inverse of se_slot_voice by linear search: voice 30 gives slot 8, while voice 8 is not in the
// table and gives -1. Callers take -1 to mean that there are no SE slot bytes to update.
std::int32_t sound_voice_se_slot(std::uint32_t voice) {
  for (std::uint32_t s = 0; s < kSeSlots; ++s)
    if (kSlotVoices[s] == static_cast<std::int32_t>(voice)) return static_cast<std::int32_t>(s);
  return -1;
}

// Asks the possible sources in a fixed order: a loaded clip, a clip on the synth, the SE slot,
// then the sequence handle. The first source that applies decides, so a voice with an SE slot
// never reaches the handle test.
bool sound_slot_playing(const GameSound& sound, std::uint32_t voice) {
  if (voice >= kSoundVoices) return false;
  if (sound.audio_slots[voice].clip) return true;
  if (sound.spu_clip_voices[voice]) {
    const std::int32_t player = sound_voice_sequence_player(voice);
    return player >= 0 && synth_channel_busy(sound.driver, static_cast<std::uint32_t>(player), 0);
  }
  if (const std::int32_t s = sound_voice_se_slot(voice); s >= 0) {
    const GsSlotInfoSe& slot = sound.se_slots[static_cast<std::size_t>(s)];
    // A requested start counts as playing before the driver reports it; otherwise the voice would
    // look free between the request and the sound.
    if (slot.state == kSlotStartRequested) return true;
    if (slot.driver_voice < 0 || slot.bank < 0 || slot.bank >= static_cast<std::int32_t>(kSePorts)) return false;
    // One status word per bank, one bit per driver voice: driver voice 11 of bank 2 is bit 11 of
    // voice_status[2].
    return (sound.voice_status[static_cast<std::size_t>(slot.bank)] >> (slot.driver_voice & 15)) & 1;
  }
  if (const std::int32_t h = sound_voice_midi_handle(voice); h >= 0) {
    const MidiHandle& handle = sound.midi_handles[static_cast<std::size_t>(h)];
    if (handle.state == kSlotStartRequested && slots_handle_names_voice(handle, voice, h)) return true;
    // For the shared handle the player comes from the voice asked about, so 27, 28 and 29 each
    // test their own status bit.
    const std::int32_t player = h == kSlotsBgmHandle ? sound_voice_sequence_player(voice) : handle.driver_voice;
    return player >= 0 && ((sound.voice_status[kSequenceStatusWord] >> (player & 15)) & 1);
  }
  return false;
}

// Gives the slot a driver voice in the bank and marks it as start requested. A slot staying in its
// bank keeps its allocation; one that changes bank frees the old bit and takes a new one. False
// means that nothing was started: no program (low byte 0xFF), bank out of range, voice already
// claimed, or bank full.
bool sound_se_slot_start(GameSound& sound, std::uint32_t slot_index, std::int32_t bank, std::int32_t program) {
  GsSlotInfoSe& slot = fixed_at(sound.se_slots, slot_index);
  if ((program & 0xFF) == 0xFF || bank < 0 || bank >= static_cast<std::int32_t>(kSePorts)) return false;
  const std::size_t b = static_cast<std::size_t>(bank);
  if (sound.se_claims[b] & (1u << (slot.driver_voice & 7))) return false;
  bool same_bank = false;
  if (slot.driver_voice >= 0) {
    const std::size_t old_bank = static_cast<std::size_t>(slot.bank);
    bool sounding = false;
    if ((sound.voice_status[old_bank] >> (slot.driver_voice & 15)) & 1) {
      // The stop request is built from the slot, so it has to be queued before driver_voice and
      // bank change below, or it would name the new voice instead of the sounding one.
      sound_queue_request(sound.driver, se_stop_request(slot));
      sounding = true;
    }
    if (slot.bank == bank) {
      slot.program = program;
      // Driver voices pair up as v and v + 8. A restart over a sounding voice moves to the
      // partner, so the stop just queued does not hit the new sound: 3 becomes 11, and the next
      // restart goes back to 3. The allocation bit is taken from the low three bits and stays
      // valid.
      if (sounding) slot.driver_voice ^= 8;
      same_bank = true;
    } else {
      sound.se_allocation[old_bank] = static_cast<std::uint16_t>(sound.se_allocation[old_bank] & ~(1u << (slot.driver_voice & 7)));
      slot.driver_voice = -1;
    }
  }
  if (!same_bank) {
    std::int32_t free = -1;
    // Takes the lowest clear bit: with se_allocation 0x0B, voices 0, 1 and 3 are taken and 2 is
    // chosen. Only eight bits are searched because the upper eight driver voices are the partners.
    for (std::int32_t v = 0; v < 8 && free < 0; ++v)
      if (!(sound.se_allocation[b] & (1u << v))) free = v;
    // With the bank full the start fails, and a slot that came from another bank has by now given
    // up its voice there.
    if (free < 0) return false;
    sound.se_allocation[b] = static_cast<std::uint16_t>(sound.se_allocation[b] | 1u << free);
    slot.bank = bank;
    slot.program = program;
    slot.driver_voice = free;
  }
  sound.se_claims[b] = static_cast<std::uint16_t>(1u << (slot.driver_voice & 7));
  slot.state = kSlotStartRequested;
  const std::size_t status = static_cast<std::size_t>(slot.bank);
  // Sets the sounding bit ahead of the driver's own report, so that a second start before then
  // finds the voice sounding and queues a stop for it.
  sound.voice_status[status] = static_cast<std::uint16_t>(sound.voice_status[status] | 1u << (slot.driver_voice & 15));
  return true;
}

// Stores the level unconditionally, without the check for a falling ramp that voices and handles
// go through. The gain changes only while a clip is loaded, and the volume test keeps the division
// away from zero.
void sound_set_stream_level(GameSound& sound, std::uint32_t channel, float level) {
  LevelRamp& ramp = fixed_at(sound.ramps, std::size_t{kFirstStreamRamp} + channel);
  ramp.level = level;
  AudioSlot& slot = sound.audio_slots[channel];
  if (slot.clip && slot.volume > 0) slot.gain = sound_level_gain(level) / slot.volume;
}

namespace {

// A level ramp from `from` (-1 keeps the current level) to `to` over `ticks`
// steps; without ticks the old step stays.
void slots_aim_level(LevelRamp& ramp, float from, float to, std::int32_t ticks) {
  // As -1 is the marker for "no start level", a ramp cannot be told to begin at level -1.
  if (from != -1) ramp.level = from;
  ramp.level_target = to;
  ramp.level_ticks = ticks;
  // The step is positive on the way down: 0 to -60 over 30 ticks gives 2, and -60 to 0 gives -2.
  // The state below is read from that sign, and a step of zero counts as falling.
  if (ticks != 0) ramp.level_step = (ramp.level - to) / static_cast<float>(ticks);
  ramp.level_state = ramp.level_step < 0 ? kRampRising : kRampFalling;
}

// A level set on a ramp: a falling ramp keeps its own (false); a rising one
// aiming above the level is re-aimed at it.
bool slots_take_level(LevelRamp& ramp, float level) {
  // Protects a fade-out: a new level arriving in the middle of it would make the sound jump up
  // again.
  if (ramp.level_state == kRampFalling) return false;
  // Re-aiming comes before the level is overwritten, so the step is worked out from the old level:
  // at -40 with 20 ticks left and a new level of -20, it is (-40 + 20) / 20 = -1.
  if (ramp.level_state == kRampRising && ramp.level_target > level)
    slots_aim_level(ramp, -1, std::trunc(level), ramp.level_ticks);
  ramp.level = level;
  return true;
}

LevelRamp& slots_midi_ramp(GameSound& sound, std::uint32_t handle) {
  if (handle >= kMidiHandles) throw_fixed_index();
  return sound.ramps[kFirstMidiRamp + handle];
}

}  // namespace

void sound_voice_ramp(GameSound& sound, std::uint32_t voice, float from, float to, std::int32_t ticks) {
  slots_aim_level(slots_voice_ramp(sound, voice), from, to, ticks);
}

void sound_midi_ramp(GameSound& sound, std::uint32_t handle, float from, float to, std::int32_t ticks) {
  slots_aim_level(slots_midi_ramp(sound, handle), from, to, ticks);
}

void sound_set_midi_level(GameSound& sound, std::uint32_t handle, float level) {
  // When a falling ramp refuses the level, the volume byte has to stay as well, or handle and ramp
  // would disagree.
  if (!slots_take_level(slots_midi_ramp(sound, handle), level)) return;
  sound.midi_handles[handle].volume = sound_handle_volume_byte(level);
}

void sound_set_midi_pan(GameSound& sound, std::uint32_t handle, float pan) {
  LevelRamp& ramp = slots_midi_ramp(sound, handle);
  // A handle that is fading out keeps its pan, unless a pan ramp is under way.
  if (ramp.pan_state == kRampIdle && ramp.level_state == kRampFalling) return;
  ramp.pan = pan;
  sound.midi_handles[handle].pan = sound_pan_byte(pan);
}

// A rising fade runs from -127 to 0 whatever the level was; a falling one starts at the current
// level and ends at -127. The steps must not be zero, since they divide; the callers here pass
// sound_packed_steps, which returns at least 1.
void sound_fade_ramp(LevelRamp& ramp, std::int32_t kind, std::int32_t steps) {
  if (kind == kRampRising) {
    ramp.level = -127;
    ramp.level_target = 0;
  } else if (kind == kRampFalling) {
    ramp.level_target = -127;
  }
  ramp.level_ticks = steps;
  ramp.level_step = (ramp.level - ramp.level_target) / static_cast<float>(steps);
  ramp.level_state = kind;
}

void sound_midi_fade(GameSound& sound, std::uint32_t handle, std::int32_t kind, std::int32_t time) {
  sound_fade_ramp(slots_midi_ramp(sound, handle), kind, sound_packed_steps(time));
}

void sound_se_slot_fade(GameSound& sound, std::uint32_t slot, std::int32_t kind, std::int32_t time) {
  const auto voice = static_cast<std::uint32_t>(se_slot_voice(slot));
  sound_fade_ramp(sound.ramps[voice], kind, sound_packed_steps(time));
}

void sound_pan_ramp(LevelRamp& ramp, float from, float to, std::int32_t ticks) {
  if (from != -1) ramp.pan = from;
  ramp.pan_target = to;
  ramp.pan_ticks = ticks;
  ramp.pan_state = 1;
  if (ticks != 0) ramp.pan_step = (ramp.pan - to) / static_cast<float>(ticks);
}

void sound_set_voice_level(GameSound& sound, std::uint32_t voice, float level) {
  if (!slots_take_level(slots_voice_ramp(sound, voice), level)) return;
  // The byte is the level plus 128, so 0 becomes 128 and -127 becomes 1. Voices without an SE slot
  // change only their ramp.
  if (const std::int32_t s = sound_voice_se_slot(voice); s >= 0)
    sound.se_slots[static_cast<std::size_t>(s)].volume = static_cast<std::uint8_t>(static_cast<std::int32_t>(level) + 128);
}

// Unlike the level, the pan is taken even while the voice fades out.
void sound_set_voice_pan(GameSound& sound, std::uint32_t voice, float pan) {
  LevelRamp& ramp = slots_voice_ramp(sound, voice);
  ramp.pan = pan;
  if (const std::int32_t s = sound_voice_se_slot(voice); s >= 0)
    sound.se_slots[static_cast<std::size_t>(s)].pan = sound_pan_byte(pan);
}

void sound_set_voice_pitch(GameSound& sound, std::uint32_t voice, std::int32_t pitch) {
  LevelRamp& ramp = slots_voice_ramp(sound, voice);
  ramp.pitch = pitch;
  // Pitch 0 maps to 8192 and each unit adds 3, so 100 gives 8492. The clamp sets in below -2560
  // and above 2730; the ramp keeps the unclamped value.
  if (const std::int32_t s = sound_voice_se_slot(voice); s >= 0)
    sound.se_slots[static_cast<std::size_t>(s)].pitch = static_cast<std::uint16_t>(std::clamp(3 * pitch + 8192, 512, 16383));
}

float sound_level_gain(float level) {
  // Fractions are dropped towards zero: level -20.7 reads entry 20, 161 / 256 or about 0.63.
  // Levels of 0 and above give full gain, and from -93 down the table gives 0.
  const float attenuation = std::trunc(-level);
  const std::int32_t a = attenuation <= 0 ? 0 : attenuation >= 127 ? 127 : static_cast<std::int32_t>(attenuation);
  return static_cast<float>(kLevelGain256[static_cast<std::size_t>(a)]) / 256.0f;
}

// Integer arithmetic: 250 gives (50 * 6 / 10 + 2 * 30) / 2 = 45. The lower bound of 1 matters for
// small times, where the division would yield 0 steps.
std::int32_t sound_packed_steps(std::int32_t time) { return std::max(1, ((time % 100) * 6 / 10 + (time / 100) * 30) / 2); }

}  // namespace orvek
