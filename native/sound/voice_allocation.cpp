/*
 * Manages the hardware voices of both cores and decides which one a note gets. A voice normally
 * goes from the free list to pending, is started by synth_apply_keys into playing, and returns to
 * free through synth_reclaim_voices once it is silent; stealing and releasing take shortcuts.
 * list_state names its per-core list and channel_list its channel queue, and both must match the
 * real membership. Steal keys are a separate copy of the ranking values and must be rewritten when
 * those change. Key offs are gathered in a mask per core and reach the envelopes in
 * synth_apply_keys.
 */
#include "sound/voice_allocation.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "sound/sound_driver.h"

namespace orvek {

namespace {

// The render record's level must fall below this before its hardware voice
// starts a new note: the previous sound has faded.
constexpr std::int32_t kVoiceKeyOnLevel = 1000;
// An exponential release at shift 1: a stolen voice falls silent at once.
constexpr std::uint16_t kVoiceQuickRelease = 0xC021;

// Any value other than sounding or sustained selects released, so the caller has to rule out
// kChannelNone first.
VoiceQueue& voice_channel_queue(SynthChannel& channel, std::int32_t list) {
  return list == kChannelSounding ? channel.sounding : list == kChannelSustained ? channel.sustained : channel.released;
}

// The cores a steal looks at, core 1 first: not core 1 for preference 1,
// core 0 for preferences 0, 1 and 3.
bool voice_steal_core_allowed(std::uint32_t core, std::uint32_t preference) {
  return core == 1 ? preference != 1 : preference != 2;
}

// The voices of one kind of per-core list that a steal may take: core 1
// then core 0 as the preference allows, each list from the back, with
// their steal keys (a voice of no note has bit 40 set, above every bound).
// A steal takes the first of them whose rank (`rank` of its key) is the
// least of all and below `bound`: the least rank is found first, in two
// interleaved minimums (no chain through a winner from voice to voice),
// then the first voice that has it. Returns the voice or -1.
template <typename Rank>
std::int32_t voice_first_least(const SoundDriver& driver, const VoiceQueue (&lists)[2], std::uint32_t preference,
                               std::uint64_t bound, Rank&& rank) {
  // Both minimums start at the bound, so a rank that is not below it can never win.
  std::uint64_t even = bound, odd = bound;
  for (const std::uint32_t core : {1u, 0u}) {
    if (!voice_steal_core_allowed(core, preference)) continue;
    const VoiceQueue& list = lists[core];
    std::size_t k = 0;
    for (; k + 2 <= list.size(); k += 2) {
      even = std::min(even, rank(driver.steal_keys[static_cast<std::size_t>(list[k])]));
      odd = std::min(odd, rank(driver.steal_keys[static_cast<std::size_t>(list[k + 1])]));
    }
    // The last voice of a list of odd length has no partner in the loop above.
    if (k < list.size()) even = std::min(even, rank(driver.steal_keys[static_cast<std::size_t>(list[k])]));
  }
  // With ranks 5, 3, 7, 3 from front to back and a bound of 10, even ends at 5 and odd at 3. The
  // least is 3, and the walk from the back returns the fourth voice, not the second. The rank must
  // give the same result in both passes.
  const std::uint64_t least = std::min(even, odd);
  if (least >= bound) return -1;
  for (const std::uint32_t core : {1u, 0u}) {
    if (!voice_steal_core_allowed(core, preference)) continue;
    for (auto it = lists[core].rbegin(); it != lists[core].rend(); ++it)
      if (rank(driver.steal_keys[static_cast<std::size_t>(*it)]) == least) return *it;
  }
  return -1;
}

// Only sets a bit; the envelope is keyed off by the next synth_apply_keys.
void voice_mark_key_off(SoundDriver& driver, std::int32_t voice) {
  const SynthVoice& s = driver.synth_voices[static_cast<std::size_t>(voice)];
  driver.key_off_mask[s.core] |= 1u << s.index;
}

// Must run after synth_detach_voice, which needs the unit and channel to find the queue and the
// voice count. The clip, priority and envx are left as they were.
void voice_clear_owner(SoundDriver& driver, std::int32_t voice) {
  SynthVoice& s = driver.synth_voices[static_cast<std::size_t>(voice)];
  s.flags = 0;
  s.tag = 255;
  s.free_mark = 255;
  s.unit = -1;
  s.channel = -1;
  // The key from the values just stored: reading them back would wait on the stores.
  driver.steal_keys[static_cast<std::size_t>(voice)] = synth_steal_key(255, 0, s.priority, s.envx);
}

}  // namespace

// Needed after a change to a voice's flags, free_mark, priority or envx, because the steals read
// the stored key and not the voice.
void synth_refresh_steal_key(SoundDriver& driver, std::int32_t voice) {
  driver.steal_keys[static_cast<std::size_t>(voice)] = synth_steal_key(driver.synth_voices[static_cast<std::size_t>(voice)]);
}

void voice_list_remove(VoiceQueue& queue, std::int32_t voice) {
  const auto it = std::find(queue.begin(), queue.end(), voice);
  // A missing voice means that its state and the lists disagree, so this throws instead of
  // carrying on with a wrong list.
  if (it == queue.end()) throw std::logic_error("MODHSYN voice list out of step");
  queue.erase(it);
}

// Preferences 1 and 2 are strict: an empty core gives -1 even when the other has free voices.
// Other values take the core with more free voices, core 0 on a tie, so they fail only when both
// are empty.
std::int32_t synth_alloc_voice(SoundDriver& driver, std::uint32_t preference) {
  std::uint32_t core = 0;
  if (preference == 1)
    core = 0;
  else if (preference == 2)
    core = 1;
  else
    core = driver.free_voices[0].size() < driver.free_voices[1].size() ? 1 : 0;
  VoiceQueue& free = driver.free_voices[core];
  if (free.empty()) return -1;
  // Freed voices enter at the front, so the back has generally been free longest and has had the
  // most time to fade.
  const std::int32_t voice = free.back();
  free.pop_back();
  // From here the caller must put the voice into a list; synth_note_on makes it pending.
  driver.synth_voices[static_cast<std::size_t>(voice)].list_state = kVoiceInNoList;
  return voice;
}

// Takes the voice out of its channel queue and its per-core list and lowers the unit's count. The
// unit number stays set, so voice_clear_owner has to follow: a second detach before it would count
// the same voice twice.
void synth_detach_voice(SoundDriver& driver, std::int32_t voice) {
  SynthVoice& s = driver.synth_voices[static_cast<std::size_t>(voice)];
  if (s.channel_list >= kChannelSounding && s.channel_list <= kChannelReleased && s.unit >= 0 && s.channel >= 0) {
    SynthChannel& channel =
        driver.units[static_cast<std::size_t>(s.unit)].channels[static_cast<std::size_t>(s.channel) & 15];
    voice_list_remove(voice_channel_queue(channel, s.channel_list), voice);
    s.channel_list = kChannelNone;
  }
  if (s.list_state == kVoicePending) voice_list_remove(driver.pending_voices[s.core], voice);
  if (s.list_state == kVoicePlaying) voice_list_remove(driver.playing_voices[s.core], voice);
  if (s.list_state == kVoiceFree) voice_list_remove(driver.free_voices[s.core], voice);
  s.list_state = kVoiceInNoList;
  if (s.unit >= 0 && static_cast<std::uint32_t>(s.unit) < kSynthUnits) {
    SynthUnit& unit = driver.units[static_cast<std::size_t>(s.unit)];
    if (unit.voice_count > 0) --unit.voice_count;
  }
}

void synth_free_voice(SoundDriver& driver, std::int32_t voice) {
  synth_detach_voice(driver, voice);
  voice_clear_owner(driver, voice);
  SynthVoice& s = driver.synth_voices[static_cast<std::size_t>(voice)];
  driver.free_voices[s.core].push_front(voice);
  s.list_state = kVoiceFree;
}

// The caller must already have removed the voice from its channel queue, since the mark is reset
// here without a search.
void synth_release_voice(SoundDriver& driver, std::int32_t voice) {
  SynthVoice& s = driver.synth_voices[static_cast<std::size_t>(voice)];
  s.channel_list = kChannelNone;
  const auto flags = static_cast<std::uint16_t>(s.flags & ~(kVoiceSustained | kVoiceKeyHeld));
  s.flags = flags;
  driver.steal_keys[static_cast<std::size_t>(voice)] = synth_steal_key(s.free_mark, flags, s.priority, s.envx);
  // A note that was never started has nothing to fade, so it goes straight back to the free list
  // without a key off.
  if (flags & kVoiceKeyOnPending) {
    synth_free_voice(driver, voice);
    return;
  }
  voice_mark_key_off(driver, voice);
  SynthChannel& channel =
      driver.units[static_cast<std::size_t>(s.unit)].channels[static_cast<std::size_t>(s.channel) & 15];
  // The voice also stays in its playing list, and keeps counting towards the unit's limit, until
  // it is reclaimed or stolen.
  channel.released.push_front(voice);
  s.channel_list = kChannelReleased;
}

bool synth_steal_unit_voice(SoundDriver& driver, std::uint32_t unit, std::uint32_t priority) {
  SynthUnit& u = driver.units[unit];
  std::uint32_t bound = priority;
  std::int32_t candidate = -1;
  auto scan = [&](const VoiceQueue& queue) {
    for (const std::int32_t voice : queue) {
      const std::uint32_t p = driver.synth_voices[static_cast<std::size_t>(voice)].priority;
      // With <= a later voice replaces an equal one: for priority 5 and voices of 4, 3 and 3 in
      // scan order, the last one is taken. Within a queue that favours the older note.
      if (p <= bound) {
        candidate = voice;
        bound = p;
      }
    }
  };
  // Voices in release go first, even when a held voice has a lower priority.
  for (const SynthChannel& channel : u.channels) scan(channel.released);
  if (candidate < 0) {
    for (const SynthChannel& channel : u.channels) {
      scan(channel.sounding);
      scan(channel.sustained);
    }
  }
  if (candidate < 0) return false;
  voice_mark_key_off(driver, candidate);
  // Written before the voice is freed, so that it fades quickly and its next note does not wait
  // long for the level to drop.
  driver.spu_voices[static_cast<std::size_t>(candidate)].envelope.adsr2 = kVoiceQuickRelease;
  synth_free_voice(driver, candidate);
  return true;
}

std::int32_t synth_steal_playing_voice(SoundDriver& driver, std::uint32_t priority, std::uint32_t preference) {
  // The lowest (class, priority, envx) of the note voices whose priority is
  // at most the new note's; the first met wins a tie. A key-up voice of the
  // note's own priority and envx 0xffff is not lower than where the search
  // starts, and is kept.
  const std::uint64_t bound = priority > 0xffff ? std::uint64_t{4} << 32  // above every note voice
                                                : std::uint64_t{3} << 32 | std::uint64_t{priority} << 16 | 0xffff;
  // The key holds envx in its low 16 bits, the priority in the next 16 and the class above them.
  // For a note of priority 5, a voice of priority 7 ranks as the bound and so is never chosen,
  // however quiet it is.
  const std::int32_t winner = voice_first_least(driver, driver.playing_voices, preference, bound, [&](std::uint64_t key) {
    return ((key >> 16) & 0xffff) <= priority ? key : bound;
  });
  if (winner < 0) return -1;
  // This voice is sounding, so it needs a key off; the new note stays pending until the level has
  // fallen far enough.
  voice_mark_key_off(driver, winner);
  synth_detach_voice(driver, winner);
  voice_clear_owner(driver, winner);
  return winner;
}

std::int32_t synth_steal_pending_voice(SoundDriver& driver, std::uint32_t priority, std::uint32_t preference) {
  // The first note voice of the lowest priority, at most the new note's.
  const std::uint64_t bound = std::uint64_t{std::min<std::uint32_t>(priority, 0xffff)} + 1;
  // Adding 1 to the bound lets equal priorities through: for a note of priority 5 the bound is 6,
  // and a voice of 5 can be taken. The envelope level plays no part, and no key off is marked
  // because the pending note has not started.
  const std::int32_t winner = voice_first_least(driver, driver.pending_voices, preference, bound, [](std::uint64_t key) {
    return key & kStealKeyNotNote ? kStealKeyNotNote : (key >> 16) & 0xffff;
  });
  if (winner < 0) return -1;
  synth_detach_voice(driver, winner);
  voice_clear_owner(driver, winner);
  return winner;
}

void synth_apply_keys(SoundDriver& driver) {
  // Key offs come before key ons, so a voice stolen for a new note starts to fade in the same call
  // that checks whether that note can begin.
  for (std::uint32_t core = 0; core < 2; ++core) {
    std::uint32_t mask = driver.key_off_mask[core];
    for (std::uint32_t i = 0; mask != 0; ++i, mask >>= 1)
      if (mask & 1) spu_envelope_key_off(driver.spu_voices[core * kSpuVoicesPerCore + i].envelope);
    driver.key_off_mask[core] = 0;
  }
  for (std::uint32_t core = 0; core < 2; ++core) {
    VoiceQueue& pending = driver.pending_voices[core];
    // Oldest first, and by index, because started voices are erased during the walk.
    for (std::size_t k = pending.size(); k-- > 0;) {
      const std::int32_t voice = pending[k];
      SpuVoice& render = driver.spu_voices[static_cast<std::size_t>(voice)];
      // Still too loud: the note stays pending and is tried again on the next call.
      if (render.envelope.level >= kVoiceKeyOnLevel) continue;
      SynthVoice& s = driver.synth_voices[static_cast<std::size_t>(voice)];
      render.clip = s.clip;
      render.position = 0;
      render.ended = 0;
      render.stopped = 0;
      spu_envelope_key_on(render.envelope, s.clip ? s.clip->adsr1 : 0, s.clip ? s.clip->adsr2 : 0);
      // Pan and bend may have changed while the note waited, so the channel's current values
      // replace those copied at note on.
      if (s.unit >= 0 && s.channel >= 0) {
        const SynthChannel& channel =
            driver.units[static_cast<std::size_t>(s.unit)].channels[static_cast<std::size_t>(s.channel) & 15];
        s.pan = channel.pan;
        s.bend = channel.bend;
      }
      // From now on synth_release_voice marks a key off for this voice instead of freeing it at
      // once.
      const auto flags = static_cast<std::uint16_t>(s.flags & ~kVoiceKeyOnPending);
      s.flags = flags;
      driver.steal_keys[static_cast<std::size_t>(voice)] = synth_steal_key(s.free_mark, flags, s.priority, s.envx);
      s.countdown = 3;
      // Sets volume and step before the voice counts as playing. If the pitch fails there, the
      // voice still enters the playing list, silent and with no key down, and a later reclaim
      // frees it.
      synth_update_voice_params(driver, voice);
      pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(k));
      driver.playing_voices[core].push_front(voice);
      s.list_state = kVoicePlaying;
    }
  }
}

// Frees the playing voices that are no longer held and whose envelope is at 0. With note_start it
// also refreshes envx and the steal keys for the steal that may follow.
void synth_reclaim_voices(SoundDriver& driver, bool note_start) {
  for (std::uint32_t core = 0; core < 2; ++core) {
    VoiceQueue& playing = driver.playing_voices[core];
    for (std::size_t k = playing.size(); k-- > 0;) {
      const std::int32_t voice = playing[k];
      SynthVoice& s = driver.synth_voices[static_cast<std::size_t>(voice)];
      const SpuVoice& render = driver.spu_voices[static_cast<std::size_t>(voice)];
      const std::int32_t level = std::clamp(render.envelope.level, 0, 0x7fff);
      const bool key_down = (s.flags & (kVoiceSustained | kVoiceKeyHeld)) != 0;
      const bool counting = key_down && s.countdown > 0;
      if (note_start) {
        // A voice that has just started may have a level near 0; the full value keeps it from
        // ranking as nearly silent.
        s.envx = static_cast<std::uint16_t>(counting ? 0x7fff : level);
        synth_refresh_steal_key(driver, voice);
      }
      bool held = false;
      if (counting) {
        held = true;
        // If the render already reports its end, the voice is held for three calls as the
        // countdown goes 3, 2, 1, 0. If it does not, the countdown drops to 0 and later calls go
        // by ended alone.
        s.countdown = render.ended ? static_cast<std::uint8_t>(s.countdown - 1) : 0;
      } else if (key_down) {
        held = !render.ended;
      }
      // A voice whose data has ended still stays while its level is above 0.
      if (held || level != 0) continue;
      synth_detach_voice(driver, voice);
      voice_clear_owner(driver, voice);
      driver.free_voices[core].push_front(voice);
      s.list_state = kVoiceFree;
    }
  }
}

void synth_reclaim_and_update(SoundDriver& driver) {
  // Skipped when synth_take_voice has already reclaimed since the last update.
  if (driver.rescan) synth_reclaim_voices(driver);
  for (std::uint32_t core = 0; core < 2; ++core) {
    for (const std::int32_t voice : driver.playing_voices[core]) synth_update_voice_params(driver, voice);
  }
  driver.rescan = 1;
}

void synth_update_voice_params(SoundDriver& driver, std::int32_t voice) {
  SynthVoice& s = driver.synth_voices[static_cast<std::size_t>(voice)];
  if (!s.clip) return;
  SpuVoice& render = driver.spu_voices[static_cast<std::size_t>(voice)];
  const PcmClip& clip = *s.clip;
  std::int32_t voice_pan = s.pan, clip_pan = clip.pan;
  // Mono replaces both pans for this calculation only; s.pan keeps its value.
  if (s.mono) {
    voice_pan = 0;
    clip_pan = 64;
  }
  // Full level, for a voice without a channel.
  std::uint32_t volume = 128, expression = 128;
  if (s.unit >= 0 && s.channel >= 0) {
    const SynthChannel& channel =
        driver.units[static_cast<std::size_t>(s.unit)].channels[static_cast<std::size_t>(s.channel) & 15];
    volume = channel.volume;
    expression = channel.expression;
  }
  const SpuVolumes v = spu_voice_volumes(static_cast<std::uint32_t>(clip.level), static_cast<std::uint32_t>(s.velocity),
                                         volume, expression, clip_pan, voice_pan);
  render.volume_left = v.left;
  render.volume_right = v.right;
  const double rate = clip.sample_rate;
  // This is the final step for a clip whose pitch does not follow the key: one recorded at the
  // output rate advances by 1.0.
  render.step = rate / kSpuOutputRate;
  if (!clip.key_tracked_pitch) return;
  const std::int32_t range = s.bend < 0 ? clip.bend_range_down : clip.bend_range_up;
  // The product is formed in 64 bits and the division rounds towards 0. With a range of 200, a
  // bend of -4096 gives -100 and the full 8191 gives 199, before the detune is added.
  const std::int32_t fine =
      static_cast<std::int32_t>(static_cast<std::int64_t>(s.bend) * range / 8192) + clip.detune;
  try {
    // A pitch of 4096 means a step of 1.0. The note comes from the clip, not from s.key.
    render.step = spu_note_pitch(clip.sample_rate, clip.base_note & 0xFFFF, clip.note, fine) / 4096.0;
  } catch (const std::runtime_error& e) {
    // A bend far outside the tables would end the run through the mixer:
    // this voice alone falls silent, once reported.
    driver.diagnostics.push_back("MODHSYN voice " + std::to_string(voice) + ": " + e.what());
    render.stopped = 1;
    render.envelope.phase = kEnvelopeOff;
    render.envelope.level = 0;
    // With no key down, no countdown and level 0, the next reclaim frees the voice. Dropping the
    // clip makes this function return early until then, which is why the message appears once.
    s.flags &= static_cast<std::uint16_t>(~(kVoiceSustained | kVoiceKeyHeld));
    synth_refresh_steal_key(driver, voice);
    s.countdown = 0;
    s.clip = nullptr;
  }
}

}  // namespace orvek
