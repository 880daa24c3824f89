/*
 * Turns synthesiser commands into voices. A note on finds its clips, takes a hardware voice for
 * each playable one and leaves it in a pending list; synth_apply_keys starts it later. After that
 * the voice moves from the channel's sounding queue to sustained or released, and its queue,
 * channel_list, flags and steal key have to change together. Pan and bend are copied into the
 * voices, while volume and expression stay on the channel and are read when voice parameters are
 * updated. The host functions at the end push commands or inspect state, so what they ask for
 * happens when the queue is executed.
 */
#include "sound/synth.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "sound/fixed_index.h"
#include "sound/sony_bank.h"
#include "sound/sound_driver.h"

namespace orvek {

namespace {

// The pending bit lasts until synth_apply_keys starts the voice; the held bit lasts until the note
// is let go.
constexpr std::uint16_t kNoteStartFlags = kVoiceKeyOnPending | kVoiceKeyHeld;
constexpr std::uint16_t kSynthQuickRelease = 0xC021;

// The channel wraps to its low 4 bits, so 17 means channel 1. The unit is used as given and must
// already be below 16.
SynthChannel& synth_channel(SoundDriver& driver, std::uint32_t unit, std::uint32_t channel) {
  return driver.units[unit].channels[channel & 15];
}

// fn must not move a voice between the queues, since they are being iterated here.
template <typename Fn>
void synth_each_channel_voice(SynthChannel& channel, Fn&& fn) {
  for (const std::int32_t voice : channel.sounding) fn(voice);
  for (const std::int32_t voice : channel.sustained) fn(voice);
  for (const std::int32_t voice : channel.released) fn(voice);
}

// Writes the voices and leaves channel.pan alone. A voice that is still pending reads the
// channel's pan again when synth_apply_keys starts it.
void synth_set_channel_pan(SoundDriver& driver, SynthChannel& channel, std::int32_t pan) {
  synth_each_channel_voice(channel, [&](std::int32_t voice) {
    SynthVoice& s = driver.synth_voices[static_cast<std::size_t>(voice)];
    s.pan = pan;
    s.mono = driver.mono;
  });
}

void synth_set_channel_bend(SoundDriver& driver, SynthChannel& channel, std::int32_t bend) {
  synth_each_channel_voice(channel,
                           [&](std::int32_t voice) { driver.synth_voices[static_cast<std::size_t>(voice)].bend = bend; });
}

// Takes a voice for a new note on the clip's preferred core; -1 when none
// can be had.
std::int32_t synth_take_voice(SoundDriver& driver, std::uint32_t priority, std::uint32_t preference) {
  std::int32_t voice = synth_alloc_voice(driver, preference);
  // rescan is set again by synth_reclaim_and_update, so just the first note that finds no free
  // voice between two updates pays for this scan. Passing true also refreshes the envelope levels
  // by which the steal below ranks its victims.
  if (voice < 0 && driver.rescan) {
    driver.rescan = 0;
    synth_reclaim_voices(driver, true);
    voice = synth_alloc_voice(driver, preference);
  }
  // A playing voice goes before a pending one. Either way the voice comes back in no list and
  // without an owner, as it does from synth_alloc_voice.
  if (voice < 0) voice = synth_steal_playing_voice(driver, priority, preference);
  if (voice < 0) voice = synth_steal_pending_voice(driver, priority, preference);
  return voice;
}

}  // namespace

void synth_execute_command(SoundDriver& driver, std::uint32_t unit, const SynthCommand& command) {
  const std::uint32_t c = command.channel & 15;
  SynthChannel& channel = synth_channel(driver, unit, c);
  switch (command.kind) {
    case SynthCommand::note_on: {
      // Velocity 0 is a note off, and it ignores the command's own tag.
      if (command.value2 == 0) {
        synth_note_off(driver, unit, c, command.value1, kAnyNoteTag);
        break;
      }
      if (channel.program < 0) break;  // a note without a program plays nothing
      // The reference may point at driver.single_clip or into the cache; synth_note_on does no
      // lookup of its own, so it stays valid throughout the call.
      const ClipList& clips = synth_note_clips(driver, unit, channel.program, command.value1, command.value2);
      synth_note_on(driver, unit, c, command.value1, command.value2, command.tag, clips);
      break;
    }
    case SynthCommand::note_off:
      synth_note_off(driver, unit, c, command.value1, command.tag);
      break;
    case SynthCommand::control:
      synth_control_change(driver, unit, c, command.value1, command.value2);
      break;
    case SynthCommand::program:
      channel.program = static_cast<std::int32_t>(command.value1);
      break;
    case SynthCommand::pitch_bend: {
      // Two 7-bit halves centred on 0: LSB 0 and MSB 64 give 8192 - 8192 = 0, and 127 with 127
      // gives 16383 - 8192 = 8191.
      const std::int32_t bend = static_cast<std::int32_t>(command.value2 << 7 | command.value1) - 8192;
      if (bend != channel.bend) {
        channel.bend = bend;
        synth_set_channel_bend(driver, channel, bend);
      }
      break;
    }
    case SynthCommand::voice_pan:
      // 64 is the centre. 0 would give -64 and is raised to -63, so both sides reach equally far:
      // 127 gives 63.
      synth_set_channel_pan(driver, channel, std::max(static_cast<std::int32_t>(command.value1) - 64, -63));
      break;
    case SynthCommand::voice_bend:
      synth_set_channel_bend(driver, channel, static_cast<std::int32_t>(command.value1 + command.value2 * 128) - 8192);
      break;
    case SynthCommand::play_clip:
      // Needs neither a program nor a bank. single_clip is shared with synth_note_clips, so its
      // content lasts until the next such note.
      driver.single_clip.assign(1, command.clip);
      synth_note_on(driver, unit, c, command.value1, command.value2, command.tag, driver.single_clip);
      break;
    default:
      break;
  }
}

// Starts one voice per playable clip, so a layered note can hold several voices with the same key
// and tag.
void synth_note_on(SoundDriver& driver, std::uint32_t unit, std::uint32_t channel, std::uint32_t key,
                   std::uint32_t velocity, std::uint32_t tag, const ClipList& clips) {
  SynthUnit& u = driver.units[unit];
  SynthChannel& ch = synth_channel(driver, unit, channel);
  for (const std::shared_ptr<const PcmClip>& clip : clips) {
    if (!clip || clip->channels == 0 || clip->frames() == 0 || !clip->synth_voice) continue;
    const std::uint32_t priority = clip->priority + u.priority_offset;
    // A unit at its limit must give up one of its own voices first. If none has a low enough
    // priority, the remaining clips of the note are dropped as well.
    if (u.voice_count >= u.voice_limit && !synth_steal_unit_voice(driver, unit, priority)) return;
    const std::int32_t voice = synth_take_voice(driver, priority, voice_core_preference(clip->spu_attribute));
    // The next clip is still tried, because its priority or preferred core may differ.
    if (voice < 0) continue;
    SynthVoice& s = driver.synth_voices[static_cast<std::size_t>(voice)];
    s.key = static_cast<std::int32_t>(key);
    s.velocity = static_cast<std::int32_t>(velocity);
    s.tag = tag;
    s.flags = kNoteStartFlags;
    s.unit = static_cast<std::int32_t>(unit);
    s.channel = static_cast<std::int32_t>(channel & 15);
    s.priority = static_cast<std::uint16_t>(priority);
    // 0 marks a voice that belongs to a note; voice_clear_owner sets 255, which keeps the voice
    // out of the steals.
    s.free_mark = 0;
    s.countdown = 0;
    s.clip = clip;
    s.pan = ch.pan;
    s.bend = ch.bend;
    s.mono = driver.mono;
    // The key from the values just stored: reading them back would wait on the stores.
    driver.steal_keys[static_cast<std::size_t>(voice)] =
        synth_steal_key(0, kNoteStartFlags, static_cast<std::uint16_t>(priority), s.envx);
    // Balanced by the decrement in synth_detach_voice, which relies on s.unit being set.
    ++u.voice_count;
    // New voices go to the front, so the back of a queue holds the oldest. Walks from the back
    // therefore meet older notes first.
    ch.sounding.push_front(voice);
    s.channel_list = kChannelSounding;
    // The hardware voice may still be fading from its last sound; synth_apply_keys waits for that
    // before starting this one.
    driver.pending_voices[s.core].push_front(voice);
    s.list_state = kVoicePending;
    const std::uint32_t in_use = kSpuVoicesPerCore - static_cast<std::uint32_t>(driver.free_voices[s.core].size());
    driver.spu_voice_peak[s.core] = std::max(driver.spu_voice_peak[s.core], in_use);
  }
}

void synth_note_off(SoundDriver& driver, std::uint32_t unit, std::uint32_t channel, std::uint32_t key,
                    std::uint32_t tag) {
  SynthChannel& ch = synth_channel(driver, unit, channel);
  // Runs on past the first match, since a layered or repeated note has several voices. Going down
  // by index keeps the remaining positions valid after an erase, and synth_release_voice does not
  // touch this queue.
  for (std::size_t k = ch.sounding.size(); k-- > 0;) {
    const std::int32_t voice = ch.sounding[k];
    SynthVoice& s = driver.synth_voices[static_cast<std::size_t>(voice)];
    if (s.key != static_cast<std::int32_t>(key) || (tag != kAnyNoteTag && s.tag != tag)) continue;
    ch.sounding.erase(ch.sounding.begin() + static_cast<std::ptrdiff_t>(k));
    // The voice has left its queue, so the mark has to go too: synth_detach_voice would otherwise
    // search for it there and throw.
    s.channel_list = kChannelNone;
    s.flags &= static_cast<std::uint16_t>(~(kVoiceSustained | kVoiceKeyHeld));
    if (ch.sustain) {
      s.flags |= kVoiceSustained;
      // The flags changed here directly, so the steal key must follow; on the other path
      // synth_release_voice recomputes it.
      synth_refresh_steal_key(driver, voice);
      ch.sustained.push_front(voice);
      s.channel_list = kChannelSustained;
    } else {
      synth_release_voice(driver, voice);
    }
  }
}

void synth_sustain(SoundDriver& driver, std::uint32_t unit, std::uint32_t channel, std::uint32_t value) {
  SynthChannel& ch = synth_channel(driver, unit, channel);
  // Any value but 0 presses the pedal, so 1 works like 127.
  if (value != 0) {
    ch.sustain = 1;
    return;
  }
  if (!ch.sustain) return;
  ch.sustain = 0;
  while (!ch.sustained.empty()) {
    const std::int32_t voice = ch.sustained.front();
    // Taken out first, because synth_release_voice expects a voice that is no longer in a channel
    // queue.
    ch.sustained.pop_front();
    synth_release_voice(driver, voice);
  }
}

// Sustained voices are released as well, even with the pedal down, and the pedal state itself is
// left unchanged.
void synth_all_notes_off(SoundDriver& driver, std::uint32_t unit, std::uint32_t channel) {
  SynthChannel& ch = synth_channel(driver, unit, channel);
  for (VoiceQueue* queue : {&ch.sounding, &ch.sustained}) {
    while (!queue->empty()) {
      const std::int32_t voice = queue->back();
      queue->pop_back();
      synth_release_voice(driver, voice);
    }
  }
}

void synth_all_sound_off(SoundDriver& driver, std::uint32_t unit, std::uint32_t channel) {
  SynthChannel& ch = synth_channel(driver, unit, channel);
  for (VoiceQueue* queue : {&ch.sounding, &ch.sustained, &ch.released}) {
    while (!queue->empty()) {
      const std::int32_t voice = queue->back();
      const SynthVoice& s = driver.synth_voices[static_cast<std::size_t>(voice)];
      // The bit is acted on by the next synth_apply_keys. The voice is already in the free list by
      // then and fades with the quick release written here.
      driver.key_off_mask[s.core] |= 1u << s.index;
      driver.spu_voices[static_cast<std::size_t>(voice)].envelope.adsr2 = kSynthQuickRelease;
      synth_free_voice(driver, voice);  // takes it out of the queue
    }
  }
}

void synth_control_change(SoundDriver& driver, std::uint32_t unit, std::uint32_t channel, std::uint32_t controller,
                          std::uint32_t value) {
  SynthChannel& ch = synth_channel(driver, unit, channel);
  switch (controller) {
    case 0:
    case 1:
    case 2:
    case 5:
    case 65:
    case 84:
    case 121:
      // These controllers change nothing on the channel; they just leave a diagnostic.
      driver.diagnostics.push_back("MODHSYN CC" + std::to_string(controller) + " not ported");
      break;
    case 6:
      if (ch.nrpn_lsb != 255 && (ch.nrpn_msb == 2 || ch.nrpn_msb == 3))
        driver.diagnostics.push_back("MODHSYN NRPN " + std::to_string(ch.nrpn_msb) + "/" + std::to_string(ch.nrpn_lsb) +
                                     " not ported");
      // The selection is used up by one data entry, whether or not it was reported.
      ch.nrpn_msb = ch.nrpn_lsb = 255;
      break;
    case 7:
      // No voice is touched: synth_update_voice_params reads the channel's volume, and likewise
      // its expression, when it next runs.
      ch.volume = static_cast<std::uint8_t>(midi_to_unit_level(value));
      break;
    case 10: {
      const std::int32_t pan = std::max(static_cast<std::int32_t>(value) - 64, -63);
      if (pan != ch.pan) {
        ch.pan = pan;
        synth_set_channel_pan(driver, ch, pan);
      }
      break;
    }
    case 11:
      ch.expression = static_cast<std::uint8_t>(midi_to_unit_level(value));
      break;
    case 64:
      synth_sustain(driver, unit, channel, value);
      break;
    case 98:
      ch.nrpn_lsb = static_cast<std::uint8_t>(value);
      break;
    case 99:
      ch.nrpn_msb = static_cast<std::uint8_t>(value);
      // A new MSB cancels the old LSB, so controller 99 has to come before 98 for the pair to
      // count.
      ch.nrpn_lsb = 255;
      break;
    case 120:
      synth_all_sound_off(driver, unit, channel);
      break;
    case 123:
      synth_all_notes_off(driver, unit, channel);
      break;
    default:
      break;
  }
}

namespace {

// The unit's bank as held by the driver, without taking a share of it.
const SharedSoundBytes* synth_unit_bank_entry(const SoundDriver& driver, std::uint32_t unit) {
  // The pointer refers to an entry of the driver's map and holds only while that entry stays. Unit
  // 12, for example, looks up port 2.
  const SynthUnit& u = driver.units[unit];
  if (u.se_unit) {
    const auto it = driver.se_banks.find(unit - kFirstSeUnit);
    return it == driver.se_banks.end() ? nullptr : &it->second;
  }
  if (u.sequence_id < 0) return nullptr;
  const auto it = driver.sequence_banks.find(static_cast<std::uint32_t>(u.sequence_id));
  return it == driver.sequence_banks.end() ? nullptr : &it->second;
}

}  // namespace

// Copies the shared pointer, so the caller keeps the bank alive even if the driver lets go of it.
std::shared_ptr<const std::vector<std::uint8_t>> synth_unit_bank(const SoundDriver& driver, std::uint32_t unit) {
  const SharedSoundBytes* bank = synth_unit_bank_entry(driver, unit);
  return bank ? *bank : nullptr;
}

const ClipList& synth_note_clips(SoundDriver& driver, std::uint32_t unit, std::int32_t program, std::uint32_t key,
                                 std::uint32_t velocity) {
  static const ClipList kNoClips;
  // The port's own entry comes before the bank: unit 11 with program 3 looks at se_ports[1].tq[3].
  // An index past the table or an entry without a clip falls through to the bank.
  if (unit >= kFirstSeUnit && program >= 0) {
    const std::vector<TqEntry>& tq = driver.se_ports[unit - kFirstSeUnit].tq;
    if (static_cast<std::size_t>(program) < tq.size() && tq[static_cast<std::size_t>(program)].clip) {
      driver.single_clip.assign(1, tq[static_cast<std::size_t>(program)].clip);
      return driver.single_clip;
    }
  }
  const SharedSoundBytes* entry = synth_unit_bank_entry(driver, unit);
  if (!entry || !*entry) return kNoClips;
  const SoundBytes* bank = entry->get();
  // The bank is identified by its address, so a cached list is meaningful only while that bank
  // stays loaded.
  const ClipCacheKey cache_key{bank, program, key, velocity};
  const auto hit = driver.clip_cache.find(cache_key);
  if (hit != driver.clip_cache.end()) return hit->second;
  ClipList clips;
  try {
    for (PcmClip& clip : sound_bank_note_clips(*bank, program, key, velocity))
      clips.push_back(std::make_shared<const PcmClip>(std::move(clip)));
  } catch (const std::exception& e) {
    // The empty list is cached below like any other result, so the same note neither searches the
    // bank nor reports again.
    clips.clear();
    driver.diagnostics.push_back("MODHSYN note-on port " + std::to_string(unit) + " program " +
                                 std::to_string(program) + " key " + std::to_string(key) + ": " + e.what());
  }
  return driver.clip_cache.emplace(cache_key, std::move(clips)).first->second;
}

bool synth_channel_busy(const SoundDriver& driver, std::uint32_t unit, std::uint32_t channel) {
  const SynthUnit& u = fixed_at(driver.units, unit);
  // A queued clip has no voice yet, so without this check the channel would look idle until the
  // command is executed.
  for (const SynthCommand& command : u.commands)
    if (command.kind == SynthCommand::play_clip && (command.channel & 15) == (channel & 15)) return true;
  const SynthChannel& ch = u.channels[channel & 15];
  return !ch.sounding.empty() || !ch.sustained.empty() || !ch.released.empty();
}

void synth_play_clip(SoundDriver& driver, std::uint32_t unit, std::uint32_t channel,
                     std::shared_ptr<const PcmClip> clip, std::uint32_t velocity) {
  SynthCommand command;
  command.kind = SynthCommand::play_clip;
  command.channel = channel;
  // The tag keeps its default of 255, so a note off with a specific tag other than that does not
  // end this note.
  command.value1 = 60;
  command.value2 = velocity;
  command.clip = std::move(clip);
  fixed_at(driver.units, unit).commands.push_back(std::move(command));
}

// Queued behind earlier commands, so a clip queued before it is started and then cut, not left
// playing.
void synth_sound_off(SoundDriver& driver, std::uint32_t unit, std::uint32_t channel) {
  SynthCommand command;
  command.kind = SynthCommand::control;
  command.channel = channel;
  command.value1 = 120;
  fixed_at(driver.units, unit).commands.push_back(std::move(command));
}

}  // namespace orvek
