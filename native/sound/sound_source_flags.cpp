// The positional flags of the sound sources (which sources take their level
// and pan from the scripts instead of from where they are), the room's list
// of object sound requests, and the scripts' level and pan ramps on the
// sources whose flags give them up.
#include <algorithm>
#include <stdexcept>

#include "sound/fixed_index.h"
#include "sound/game_sound.h"

namespace orvek {

namespace {

// Bits of a source's flag word. Bits 2 and 4 take the level or pan away from positioning, and the
// script ramps below act only on sources that have the matching bit set.
constexpr std::int32_t kFlagLevelFixed = 2;  // the level is not positional
constexpr std::int32_t kFlagPanFixed = 4;    // the pan is not positional
// The two waiting bits are set in this file only on object requests, whose ramps are stored in the
// request instead of being started on a voice.
constexpr std::int32_t kFlagLevelRampWaits = 8;
constexpr std::int32_t kFlagPanRampWaits = 16;
// Types run from 0 to 10; type 9 has neither slots nor a handle here.
constexpr std::int32_t kSourceTypes = 11;
constexpr std::uint32_t kFirstObjectVoice = 8;

[[noreturn]] void flags_slot_outside() { throw std::runtime_error("Set3dSoundFlag slot outside original table"); }

// The SE slots a source type (1, 5: of index i) stands for; empty for the
// handle, object and stream types.
struct FlagsSeSlots {
  std::uint32_t slots[3] = {};
  std::uint32_t count = 0;
};

// False for an index outside the type's range.
bool flags_se_slots(std::int32_t type, std::int32_t index, FlagsSeSlots& out) {
  const auto i = static_cast<std::uint32_t>(index);
  switch (type) {
    case 0: out = {{7}, 1}; return true;
    case 1:
      if (index < 0 || index > 2) return false;
      out = {{11 + 2 * i, 12 + 2 * i}, 2};
      return true;
    case 2: out = {{6}, 1}; return true;
    case 3: out = {{8, 9, 19}, 3}; return true;
    case 4: out = {{10}, 1}; return true;
    case 5:
      if (index < 0 || index > 5) return false;
      out = {{i}, 1};
      return true;
    default: return true;
  }
}

// The handle of a handle type (6: background slot i, 7: room sound i), -1
// for an index outside the type's range.
std::int32_t flags_handle(std::int32_t type, std::int32_t index) {
  if (type == 6) return index >= 0 && index <= 2 ? index : -1;
  // Room sounds count down from the top handle: index 0 is handle 7 and index 4 is handle 3. The
  // object window counts up from handle 3 over the same range.
  return index >= 0 && index <= 4 ? 7 - index : -1;
}

}  // namespace

// Replaces the whole flag word. Setting a fixed bit also puts level or pan to 0 at once, so that
// the last positional value does not linger, but a level ramp already falling keeps its own level.
void sound_set_se_slot_3d_flag(GameSound& sound, std::uint32_t slot, std::int32_t value) {
  fixed_at(sound.se_3d_flags, slot) = value;
  const auto voice = static_cast<std::uint32_t>(se_slot_voice(slot));
  if (value & kFlagLevelFixed) sound_set_voice_level(sound, voice, 0);
  // The voice's pan to 0 and the pan byte of its SE slot to the centre.
  if (value & kFlagPanFixed) sound_set_voice_pan(sound, voice, 0);
}

void Set3dSoundFlag(GameSound& sound, std::int32_t type, std::int32_t index, std::int32_t value) {
  // A slot outside its type's range is refused before anything happens.
  FlagsSeSlots se;
  const bool known = type >= 0 && type < kSourceTypes;
  // A known type with a bad index throws before the request is logged, while an unknown type is
  // logged and then ignored.
  if (known && (!flags_se_slots(type, index, se) || ((type == 6 || type == 7) && flags_handle(type, index) < 0) ||
                (type == 8 && (index < 0 || index >= static_cast<std::int32_t>(kObjectRequests)))))
    flags_slot_outside();
  const auto scope = sound.request("Set3dSoundFlag", {type, index, value});
  if (!known) return;
  // The count is 0 for the handle, object and stream types, so this loop does nothing for them.
  for (std::uint32_t k = 0; k < se.count; ++k) sound_set_se_slot_3d_flag(sound, se.slots[k], value);
  if (type == 6 || type == 7) {
    const auto handle = static_cast<std::uint32_t>(flags_handle(type, index));
    sound.midi_3d_flags[handle] = value;
    if (value & kFlagLevelFixed) sound_set_midi_level(sound, handle, 0);
    // Only room sounds have their pan centred; a background slot stores the bit and nothing more.
    if (type == 7 && (value & kFlagPanFixed)) sound_set_midi_pan(sound, handle, 0);
  } else if (type == 8) {
    // Kept on the request as well as applied below, because the entry may not hold an object voice
    // yet.
    sound.object_requests[static_cast<std::size_t>(index)].flags_3d = value;
    // The first object window slot that plays the entry takes the flags at once.
    for (std::uint32_t k = 0; k < kObjectVoices; ++k) {
      const ObjectVoice& voice = sound.object_voices[k];
      if (!voice.active || voice.request != index) continue;
      // Window slot k plays on handle k + 3, so slot 0 is handle 3.
      if (value & kFlagLevelFixed) sound_set_midi_level(sound, k + 3, 0);
      if (value & kFlagPanFixed) sound_set_midi_pan(sound, k + 3, 0);
      break;
    }
  } else if (type == 10) {
    sound.stream_3d_flag = value;
    // The level is applied again whatever the new value is, which brings the stream back to
    // bgm_level when the flag is cleared too.
    sound_set_stream_level(sound, 0, static_cast<float>(sound.bgm_level));
  }
}

void sound_clear_3d_sound_flags(GameSound& sound) {
  const std::int32_t first = sound.voice_window[0];
  // Checked before the first write, so a refused call leaves the flags as they were. The bound of
  // 5 keeps 7 - k at handle 3 or above in the loop below.
  if (first < 0 || first > 5 || sound.object_request_count < 0 ||
      sound.object_request_count > static_cast<std::int32_t>(kObjectRequests))
    flags_slot_outside();
  const auto scope = sound.request("sound_clear_3d_sound_flags");
  // Every source's SE slot; the system sounds' slots 17 and 18 have no flags.
  for (const std::uint32_t slot : {7u, 11u, 12u, 13u, 14u, 15u, 16u, 6u, 8u, 9u, 19u, 10u, 0u, 1u, 2u, 3u, 4u, 5u})
    sound.se_3d_flags[slot] = 0;
  for (std::uint32_t h = 0; h < 3; ++h) sound.midi_3d_flags[h] = 0;
  for (std::int32_t k = 0; k < first; ++k) sound.midi_3d_flags[static_cast<std::size_t>(7 - k)] = 0;
  for (std::int32_t e = 0; e < sound.object_request_count; ++e) sound.object_requests[static_cast<std::size_t>(e)].flags_3d = 0;
  sound.stream_3d_flag = 0;
  sound_set_stream_level(sound, 0, static_cast<float>(sound.bgm_level));
}

// Fills in the request and lists it for sound_update_object_requests. An entry already listed is
// updated in place and keeps its position, which matters because the scheduler serves the list
// from the front, up to the number of window voices.
std::int32_t sound_request_object_se(GameSound& sound, std::int32_t entry, const NJS_VECTOR& position,
                                     std::int32_t code, std::int32_t value) {
  ObjectRequest& request = fixed_at(sound.object_requests, static_cast<std::size_t>(entry));
  std::int32_t place = -1;
  for (std::int32_t k = 0; k < sound.object_request_count; ++k)
    if (sound.object_request_order[static_cast<std::size_t>(k)] == entry) place = k;
  // A full list is refused only for a new entry, and before the request is touched.
  if (place < 0 && sound.object_request_count >= static_cast<std::int32_t>(kObjectRequests))
    throw std::runtime_error("ObjectReqList overflow");
  const auto scope = sound.request_at("sound_request_object_se", position, {entry, code, value});
  request.x = position.x;
  request.y = position.y;
  request.z = position.z;
  // Bits 8 to 15 of the code are replaced by 0x02 and the rest stays: 0x1205A becomes 0x1025A.
  request.code = (code & ~0xFF00) | 0x200;
  request.window_slot = -1;
  request.value = value;
  // Kind 0 makes the scheduler add the room environment's level byte to the positional level.
  request.kind = 0;
  request.fresh = 1;
  if (place >= 0) return place;
  sound.object_request_order[static_cast<std::size_t>(sound.object_request_count++)] = entry;
  return sound.object_request_count;
}

void sound_clear_object_request(GameSound& sound, std::int32_t entry) {
  ObjectRequest& request = fixed_at(sound.object_requests, static_cast<std::size_t>(entry));
  const auto scope = sound.request("sound_clear_object_request", {entry});
  request.window_slot = -1;
  request.fresh = 0;
  auto& order = sound.object_request_order;
  for (std::size_t k = 0; k < order.size(); ++k) {
    // Places past the count hold 0 after a removal, which would read as entry 0, so the count has
    // to be checked along with the value.
    if (order[k] != entry || static_cast<std::int32_t>(k) >= sound.object_request_count) continue;
    // Shifts the later entries down instead of swapping in the last one, since their order decides
    // who is served.
    for (std::size_t j = k; j + 1 < order.size(); ++j) order[j] = order[j + 1];
    order.back() = 0;
    --sound.object_request_count;
    break;
  }
  const std::int32_t window = std::min<std::int32_t>(sound.voice_window[0], kObjectVoices);
  for (std::int32_t k = 0; k < window; ++k) {
    const ObjectVoice& voice = sound.object_voices[static_cast<std::size_t>(k)];
    // A voice still playing the entry is faded through the host; its window record stays active
    // here.
    if (voice.active && voice.request == entry) sound_host_fade(sound, kFirstObjectVoice + static_cast<std::uint32_t>(k), 0);
  }
}

// Ramps the level of a source whose level is fixed. False means an invalid type or index. A source
// that is still positional returns true with nothing changed, so true does not prove that a ramp
// began.
bool sound_voice_slot_command(GameSound& sound, std::int32_t type, std::int32_t index, std::int32_t from,
                              std::int32_t to, std::int32_t ticks) {
  const auto scope = sound.request("sound_voice_slot_command", {type, index, from, to, ticks});
  const auto level_from = static_cast<float>(from), level_to = static_cast<float>(to);
  if (type < 0 || type == 9 || type >= kSourceTypes) return false;
  if (type <= 5) {
    FlagsSeSlots se;
    if (!flags_se_slots(type, index, se)) return false;
    // The first slot's flag decides for the whole group; Set3dSoundFlag gives the slots of a group
    // the same value.
    if (!(sound.se_3d_flags[se.slots[0]] & kFlagLevelFixed)) return true;
    // The voices of the source's slots: an object pair's two, the weapon's three.
    for (std::uint32_t k = 0; k < se.count; ++k)
      sound_voice_ramp(sound, static_cast<std::uint32_t>(se_slot_voice(se.slots[k])), level_from, level_to, ticks);
    return true;
  }
  if (type == 6 || type == 7) {
    const std::int32_t h = flags_handle(type, index);
    if (h < 0) return false;
    if (!(sound.midi_3d_flags[static_cast<std::size_t>(h)] & kFlagLevelFixed)) return true;
    sound_midi_ramp(sound, static_cast<std::uint32_t>(h), level_from, level_to, ticks);
    return true;
  }
  if (type == 8) {
    if (index < 0 || index >= static_cast<std::int32_t>(kObjectRequests)) return false;
    ObjectRequest& request = sound.object_requests[static_cast<std::size_t>(index)];
    if (!(request.flags_3d & kFlagLevelFixed)) return true;
    // The ramp is parked in the request, as the entry may have no voice at this moment, and the
    // waiting bit marks it as pending.
    request.level_from = from;
    request.level_to = to;
    request.level_ticks = ticks;
    request.flags_3d |= kFlagLevelRampWaits;
    return true;
  }
  // Type 10: the music stream.
  if (!(sound.stream_3d_flag & kFlagLevelFixed)) return true;
  LevelRamp& ramp = sound.ramps[kFirstStreamRamp];
  // As with the other ramps, -1 keeps the current level, and zero ticks leave the old step in
  // place instead of dividing by zero.
  if (from != -1) ramp.level = level_from;
  ramp.level_target = level_to;
  ramp.level_ticks = ticks;
  if (ticks != 0) ramp.level_step = (ramp.level - level_to) / static_cast<float>(ticks);
  ramp.level_state = kRampRising;
  return true;
}

// The pan counterpart of sound_voice_slot_command, gated by the pan bit. It differs for types
// without a pan here, which it accepts and ignores where the level command may refuse them.
bool sound_se_slot_command(GameSound& sound, std::int32_t type, std::int32_t index, std::int32_t from,
                           std::int32_t to, std::int32_t ticks) {
  const auto scope = sound.request("sound_se_slot_command", {type, index, from, to, ticks});
  const auto pan_from = static_cast<float>(from), pan_to = static_cast<float>(to);
  if (type <= 5 && type >= 0) {
    FlagsSeSlots se;
    if (!flags_se_slots(type, index, se)) return false;
    if (!(sound.se_3d_flags[se.slots[0]] & kFlagPanFixed)) return true;
    for (std::uint32_t k = 0; k < se.count; ++k)
      sound_pan_ramp(sound.ramps[static_cast<std::size_t>(se_slot_voice(se.slots[k]))], pan_from, pan_to, ticks);
    return true;
  }
  if (type == 7) {
    const std::int32_t h = flags_handle(type, index);
    if (h < 0) return false;
    // Starts the ramp directly on the handle's entry in the shared ramp array, which lies
    // kFirstMidiRamp places in.
    if (sound.midi_3d_flags[static_cast<std::size_t>(h)] & kFlagPanFixed)
      sound_pan_ramp(sound.ramps[kFirstMidiRamp + static_cast<std::uint32_t>(h)], pan_from, pan_to, ticks);
    return true;
  }
  if (type == 8) {
    if (index < 0 || index >= static_cast<std::int32_t>(kObjectRequests)) return false;
    ObjectRequest& request = sound.object_requests[static_cast<std::size_t>(index)];
    if (!(request.flags_3d & kFlagPanFixed)) return true;
    request.pan_from = from;
    request.pan_to = to;
    request.pan_ticks = ticks;
    request.flags_3d |= kFlagPanRampWaits;
    return true;
  }
  return true;  // types 6, 9, 10 and beyond have no pan of their own here
}

}  // namespace orvek
