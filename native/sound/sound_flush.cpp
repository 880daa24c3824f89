// The 60 Hz step the mixer runs every 800 frames: the slot records become
// driver requests, the batch goes to the driver, every level and pan ramp
// moves one step and voices whose fade reached silence stop.
#include <cmath>

#include "sound/fixed_index.h"
#include "sound/game_sound.h"

namespace orvek {

namespace {

// The sequence players' bits are kept in this entry of voice_status; the SE banks use the entries
// numbered by their port.
constexpr std::size_t kFlushSequenceStatus = 6;

// SE bytes go out as they stand when 0..127, else as -1 (the driver's
// default); the pitch word when 0..32767.
std::int32_t flush_se_byte(std::uint8_t value) { return value <= 127 ? value : -1; }
// Both limits turn a value with its top bit set into -1. A volume byte of 100 goes out as 100,
// while 128, which is what level 0 becomes, selects the driver's default.
std::int32_t flush_se_pitch(std::uint16_t value) { return value <= 32767 ? value : -1; }

SoundDriverRequest flush_se_request(const GsSlotInfoSe& slot, std::uint8_t type, std::int32_t pan) {
  SoundDriverRequest r;
  r.type = type;
  r.a = static_cast<std::uint32_t>(slot.bank);
  r.b = static_cast<std::uint32_t>(slot.driver_voice);
  r.c = static_cast<std::uint32_t>(slot.program);
  r.d = flush_se_byte(slot.volume);
  r.e = pan;
  r.f = flush_se_pitch(slot.pitch);
  return r;
}

// One step of a running level ramp; true when it has just reached a target
// of -127, which stops its voice.
bool flush_level_step(LevelRamp& ramp) {
  if (ramp.level_state == kRampIdle) return false;
  // Steps are subtracted, so falling ramps have positive steps and rising ones negative. The end
  // comes when the count drops below 0: a count of 2 takes two ordinary steps, and the third call
  // puts the level exactly on the target.
  ramp.level -= ramp.level_step;
  --ramp.level_ticks;
  if (ramp.level_ticks >= 0) return false;
  ramp.level = ramp.level_target;
  ramp.level_state = kRampIdle;
  // The fraction is cut off first, so a target of -127.4 also counts as silence. A ramp that ends
  // at any other level returns false and its voice keeps sounding.
  return std::trunc(ramp.level_target) == -127.0f;
}

// Turns slot states into requests. A wanted start goes out as type 0; on later flushes, as long as
// the voice is marked in voice_status, a type 1 update carries the slot's volume, pan and pitch.
void flush_se_slots(GameSound& sound) {
  for (GsSlotInfoSe& slot : sound.se_slots) {
    const std::int32_t v = slot.driver_voice;
    const std::size_t bank = static_cast<std::size_t>(slot.bank);
    // A slot without a driver voice gets an empty mask, so the status test below fails for it and
    // no update is sent.
    const std::uint16_t bit = v < 0 ? 0 : static_cast<std::uint16_t>(1u << (v & 15));
    if (slot.state == kSlotStartRequested) {
      sound_queue_request(sound.driver, flush_se_request(slot, 0, flush_se_byte(slot.pan)));
      sound.voice_status[bank] |= bit;
      slot.state = kSlotStartSent;
    } else if (bit && (sound.voice_status[bank] & bit)) {
      sound_queue_request(sound.driver, flush_se_request(slot, 1, sound.sound_mode == 1 ? 64 : flush_se_byte(slot.pan)));
      slot.state = kSlotIdle;
    } else if (slot.state == kSlotStartSent) {
      // The start was sent but the status taken from the driver does not show the voice yet. It is
      // marked as busy for this flush, and the slot goes back to idle.
      sound.voice_status[bank] |= bit;
      slot.state = kSlotIdle;
    }
  }
}

void flush_midi_handles(GameSound& sound) {
  std::uint16_t& status = sound.voice_status[kFlushSequenceStatus];
  for (MidiHandle& handle : sound.midi_handles) {
    const std::uint16_t bit = static_cast<std::uint16_t>(1u << (handle.driver_voice & 15));
    if (handle.state == kSlotStartRequested) {
      SoundDriverRequest start;
      start.type = 4;
      start.a = static_cast<std::uint32_t>(handle.driver_voice);
      start.b = static_cast<std::uint32_t>(handle.sequence);
      start.c = static_cast<std::uint32_t>(handle.bank);
      start.d = handle.volume;
      // The start leaves these two at -1; the handle's pan and pitch follow in the type 6 request.
      start.e = start.f = -1;
      sound_queue_request(sound.driver, start);
      status |= bit;
      handle.state = kSlotStartSent;
    }
    // This is a separate test and not an else: a start has just set the bit, so its parameters go
    // out behind it in the same batch.
    if (status & bit) {
      SoundDriverRequest params;
      params.type = 6;
      params.a = static_cast<std::uint32_t>(handle.driver_voice);
      params.d = handle.volume;
      params.e = handle.pan;
      params.f = handle.pitch;
      sound_queue_request(sound.driver, params);
      handle.state = kSlotIdle;
    } else if (handle.state == kSlotStartSent) {
      status |= bit;
      handle.state = kSlotIdle;
    }
  }
}

void flush_reverb_depth(GameSound& sound) {
  ReverbDepthRamp& ramp = sound.reverb_depth_ramp;
  if (ramp.steps_left <= 0) return;
  --ramp.steps_left;
  // The last step takes the target itself, so rounding in the steps cannot leave the depth
  // slightly off.
  ramp.current = ramp.steps_left == 0 ? ramp.target : ramp.current + ramp.step;
  for (const std::int32_t units : {1, 2}) {
    SoundDriverRequest reverb;
    reverb.type = 7;
    reverb.d = reverb.e = reverb.f = -1;
    reverb.g = units;
    reverb.h = 5;
    reverb.i = ramp.current;
    sound_queue_request(sound.driver, reverb);
  }
}

// What the driver met since the last flush goes to the report lists.
void flush_driver_reports(GameSound& sound) {
  // The lines are moved out and the list is then cleared, so that each one is reported once.
  for (std::string& line : sound.driver.diagnostics) sound.audio_unavailable.push_back(std::move(line));
  sound.driver.diagnostics.clear();
  for (const std::string& name : sound.driver.not_built.names()) sound.note_not_built(name);
}

}  // namespace

// Only appends to the batch; the driver gets it at sound_driver_submit, in the order in which the
// requests were queued.
void sound_queue_request(SoundDriver& driver, const SoundDriverRequest& request) {
  driver.incoming_requests.push_back(request);
}

void sound_flush_requests(GameSound& sound) {
  // The status words are copied from the driver first, because the slot and handle passes below
  // decide by them between an update and no request.
  for (std::size_t bank = 0; bank < kSePorts; ++bank) sound.voice_status[bank] = sound.driver.se_status[bank];
  sound.voice_status[kFlushSequenceStatus] = sound.driver.player_status;
  flush_reverb_depth(sound);
  flush_se_slots(sound);
  flush_midi_handles(sound);
  // The type 8 request is queued last, so it stands behind all starts and updates of this batch.
  SoundDriverRequest snapshot;
  snapshot.type = 8;
  snapshot.d = snapshot.e = snapshot.f = -1;
  sound_queue_request(sound.driver, snapshot);
  sound_driver_submit(sound.driver);
  // Claims hold for a single batch and are dropped once it has been submitted.
  sound.se_claims = {};
  flush_driver_reports(sound);
}

// Flushes first and moves the ramps afterwards, so levels, pans and stops worked out in this step
// reach the driver with the next flush.
void sound_ramp_step(GameSound& sound) {
  sound_flush_requests(sound);
  for (std::uint32_t h = 0; h < kMidiHandles; ++h) {
    LevelRamp& ramp = sound.ramps[kFirstMidiRamp + h];
    if (ramp.level_state == kRampIdle) continue;
    if (flush_level_step(ramp)) sound_host_fade(sound, static_cast<std::uint32_t>(midi_slot_voice(sound, h)), 0);
    sound.midi_handles[h].volume = sound_handle_volume_byte(ramp.level);
  }
  for (std::uint32_t s = 0; s < kSeSlots; ++s) {
    const std::uint32_t voice = static_cast<std::uint32_t>(se_slot_voice(s));
    LevelRamp& ramp = sound.ramps[voice];
    // Idle ramps are skipped and do not write the volume, which leaves a level set directly on the
    // slot in place.
    if (ramp.level_state == kRampIdle) continue;
    if (flush_level_step(ramp)) sound_host_fade(sound, voice, 0);
    // Levels of -127..0 become the bytes 1..128, with the fraction cut off: -28.5 gives 100. Level
    // 0 gives 128, which the flush sends as the driver's default.
    sound.se_slots[s].volume = static_cast<std::uint8_t>(static_cast<std::int32_t>(ramp.level) + 128);
  }
  for (std::uint32_t h = 0; h < kMidiHandles; ++h) {
    LevelRamp& ramp = sound.ramps[kFirstMidiRamp + h];
    if (ramp.pan_state == kRampIdle) continue;
    MidiHandle& handle = sound.midi_handles[h];
    --ramp.pan_ticks;
    if (ramp.pan_ticks >= 0) {
      ramp.pan -= ramp.pan_step;
      handle.pan = sound_pan_byte(ramp.pan);
    } else {
      ramp.pan = ramp.pan_target;
      ramp.pan_state = kRampIdle;
      // While the level is falling the ramp still ends, but the final pan is not passed to the
      // handle, which keeps the last one it was given.
      if (ramp.level_state != kRampFalling) handle.pan = sound_pan_byte(ramp.pan);
    }
  }
  for (std::uint32_t c = 0; c < kStreamChannels; ++c) {
    LevelRamp& ramp = sound.ramps[kFirstStreamRamp + c];
    if (ramp.level_state == kRampIdle) continue;
    if (flush_level_step(ramp)) sound_host_fade(sound, c, 0);
    AudioSlot& slot = sound.audio_slots[c];
    // The level's gain is divided by the slot's own volume so that the two multiplied give exactly
    // that gain. The tests avoid a division by 0 and skip a slot that the stop above has just
    // emptied.
    if (slot.clip && slot.volume > 0) slot.gain = sound_level_gain(ramp.level) / slot.volume;
  }
  // Pan ramps of the SE slots run apart from the level ramps, so a slot can pan while its level
  // stands still. The final step puts the pan exactly on its target before the byte is written.
  for (std::uint32_t s = 0; s < kSeSlots; ++s) {
    LevelRamp& ramp = sound.ramps[static_cast<std::size_t>(se_slot_voice(s))];
    if (ramp.pan_state == kRampIdle) continue;
    ramp.pan -= ramp.pan_step;
    --ramp.pan_ticks;
    if (ramp.pan_ticks < 0) {
      ramp.pan = ramp.pan_target;
      ramp.pan_state = kRampIdle;
    }
    sound.se_slots[s].pan = sound_pan_byte(ramp.pan);
  }
}

// A fresh record replaces the whole slot, which also gives up its hold on the clip and ends any
// fade. The index goes through fixed_at instead of plain indexing.
void sound_reset_audio_slot(GameSound& sound, std::uint32_t slot) { fixed_at(sound.audio_slots, slot) = AudioSlot{}; }

}  // namespace orvek
