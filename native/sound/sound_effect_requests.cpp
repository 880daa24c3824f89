// The sound-effect requests of the game, its screens and its enemies: the
// system sounds on voices 2 and 3 in turn, the player's and the partner's
// voice lines, the weapons' sounds, the enemy requests and the per-step
// bodies that start or move enemy voices and object sequences. Each resolves
// its voice, sets level and pan, and leaves the key-on to the next flush.
#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "assets/texture_overrides.h"
#include "sound/fixed_index.h"
#include "sound/game_sound.h"

namespace orvek {

namespace {

constexpr std::uint32_t kRequestsSystemSlotFirst = 17;  // voice 2; slot 18 is voice 3
constexpr std::uint32_t kRequestsVoiceLineVoice = 7;
constexpr std::uint32_t kRequestsVoiceLineSlot = 7;
constexpr std::int32_t kRequestsCompanionBank = 5;
// The second kind of weapon sound has this slot to itself; the first kind uses the two below in
// turn.
constexpr std::uint32_t kRequestsArmsSlotSecond = 19;
constexpr std::uint32_t kRequestsArmsSlotFirst = 8;  // 8 and 9 alternate
constexpr std::uint32_t kRequestsArmsSlot10 = 10;
constexpr std::int32_t kRequestsArmsBank = 1;
constexpr std::uint32_t kRequestsFirstEnemyVoice = 18;

// Level offsets of the room environment record.
constexpr std::size_t kRequestsEnvironmentVoices = 0;
constexpr std::size_t kRequestsEnvironmentWeapons = 2;
constexpr std::size_t kRequestsEnvironmentWeaponSlot10 = 3;
constexpr std::size_t kRequestsEnvironmentEnemies = 4;

// The 3D flags: bit 1 keeps the level at 0 (or asks for a stored level
// ramp), bit 2 the pan centred (or a stored pan ramp); bits 3 and 4 mark
// the stored ramps as asked for.
constexpr std::int32_t kRequestsFlagFixedLevel = 2;
constexpr std::int32_t kRequestsFlagFixedPan = 4;
constexpr std::int32_t kRequestsFlagLevelRamp = 8;
constexpr std::int32_t kRequestsFlagPanRamp = 16;

// Level offsets for enemy sounds, picked by bits 20..22 of the SE code: index 3 lowers the level
// by 6. The table has eight entries, so an index needs the mask 7.
constexpr std::array<std::int32_t, 8> kVolDownTbl = {0, -2, -4, -6, -8, -9, -10, -11};

// Environment bytes are signed: 0xFA is read as -6 and lowers the level it is added to, where an
// unsigned reading would raise it by 250.
std::int32_t requests_environment(const GameSound& sound, std::size_t byte) {
  return static_cast<std::int8_t>(sound.room_environment[byte]);
}

// A code packs the program in bits 0..7 and the bank in bits 8..11, so 0x105 splits into program 5
// and bank 1. Higher bits, which enemy codes use for other values, are dropped by both masks.
std::int32_t requests_program(std::int32_t code) { return code & 0xFF; }
std::int32_t requests_bank(std::int32_t code) { return (code >> 8) & 0xF; }

// sound_play_se for a request that reports what cannot play as `text` (and
// an error as `text` + ": " + its message) instead of failing; whether it played.
bool requests_try_play_se(GameSound& sound, std::int32_t bank, std::int32_t program, std::uint32_t voice,
                          const std::string& text) {
  // A refusal and an exception both end in the report list and false. For a program outside its
  // table sound_play_se has already added its own line, so that case leaves two entries.
  try {
    if (sound_play_se(sound, bank, program, static_cast<std::int32_t>(voice))) return true;
    sound.audio_unavailable.push_back(text);
  } catch (const std::exception& e) {
    sound.audio_unavailable.push_back(text + ": " + e.what());
  }
  return false;
}

// sound_load_weapon_pack for a weapon sound: a pack set that cannot be read
// (a stage whose pack index is missing or broken) is reported as `routine`
// + ": " + its message and the sound stays silent; sound data never stops
// the game.
bool requests_weapon_pack(GameSound& sound, std::int32_t weapon, const char* routine) {
  // Only an exception is reported here. When the loader itself returns false, that is passed on
  // without an entry.
  try {
    return sound_load_weapon_pack(sound, weapon);
  } catch (const std::exception& e) {
    sound.audio_unavailable.push_back(std::string(routine) + ": " + e.what());
  }
  return false;
}

// A voice line of the player (bank of the code) or of the partner (bank 5),
// placed at the player: reported as `what` + the code when it cannot play.
void requests_voice_line(GameSound& sound, std::int32_t bank, std::int32_t code, const std::string& what) {
  const SoundListener& l = sound.listener;
  const SoundPlacement placement = sound_position_level(sound, {l.player_x, l.player_y, l.player_z}, false);
  // The fixed bits replace the computed value with 0 altogether, so with a fixed level the room's
  // voice offset is left out too.
  const std::int32_t flags = sound.se_3d_flags[kRequestsVoiceLineSlot];
  const std::int32_t pan = (flags & kRequestsFlagFixedPan) ? 0 : placement.pan;
  const std::int32_t level =
      (flags & kRequestsFlagFixedLevel) ? 0 : placement.level + requests_environment(sound, kRequestsEnvironmentVoices);
  // Pan and level are written only after the line was accepted, so one that cannot play leaves the
  // voice's former values alone. Setting them afterwards is still in time, because the key-on
  // waits for the next flush.
  if (!requests_try_play_se(sound, bank, requests_program(code), kRequestsVoiceLineVoice, what + std::to_string(code)))
    return;
  sound_set_voice_pan(sound, kRequestsVoiceLineVoice, static_cast<float>(pan));
  sound_set_voice_level(sound, kRequestsVoiceLineVoice, static_cast<float>(level));
}

// A weapon's sound comes as the weapon table's SE code (bank 1 in bits
// 8..11, as 0x105): its program byte is what the weapon's table plays, the
// whole code would lie past the end of every table.
std::string requests_arms_name(std::int32_t weapon, std::int32_t program, std::uint32_t slot) {
  // Builds the name under which a weapon sound is listed in audio_played, for example ending in
  // "/slot8". The caller passes the program already cut down to its low byte.
  return "ARMS/" + archive_entry_name(static_cast<std::uint32_t>(weapon)) + "/" +
         archive_entry_name(static_cast<std::uint32_t>(program)) + "/slot" + std::to_string(slot);
}

}  // namespace

void GameSound::sound_play_system_se(std::int32_t code) {
  // The scope has to be a named local: it then lives until the method returns and covers the calls
  // made below, while an unnamed temporary would end on this very line.
  const auto scope = request("sound_play_system_se", {code});
  // With an empty data root the method ends before a table is loaded or the toggle moves.
  if (data_root().empty()) return;
  // Negative codes are not SE codes but go to the system MIDI path, with the bit pattern kept by
  // the cast: -1 arrives as 0xFFFFFFFF.
  if (code < 0) {
    sound_play_system_midi(static_cast<std::uint32_t>(code));
    return;
  }
  sound_load_common_se_table(*this);
  // With the toggle at 2 this sound takes slot 17 and the toggle becomes 3; the next takes slot 18
  // and sets it back to 2. Two system sounds in quick succession therefore do not cut each other
  // off. Every value other than 2 counts as 3.
  const std::uint32_t slot = system_se_toggle == 2 ? kRequestsSystemSlotFirst : kRequestsSystemSlotFirst + 1;
  system_se_toggle = system_se_toggle == 2 ? 3 : 2;
  const std::uint32_t voice = static_cast<std::uint32_t>(se_slot_voice(slot));
  // The slot keeps its values between sounds, so pan, level and pitch are set back to 0 before the
  // start; otherwise a system sound would inherit what an earlier one left there.
  sound_set_voice_pan(*this, voice, 0);
  sound_set_voice_level(*this, voice, 0);
  sound_set_voice_pitch(*this, voice, 0);
  if (sound_se_slot_start(*this, slot, requests_bank(code), requests_program(code)))
    audio_played.push_back("COMMON/" + archive_entry_name(static_cast<std::uint32_t>(code)));
}

void sound_play_system_se(GameSound& sound, std::int32_t code) { sound.sound_play_system_se(code); }

void GameSound::sound_play_player_voice(std::int32_t code) {
  const auto scope = request("sound_play_player_voice", {code});
  // The bank comes from the code itself here: 0x203 plays program 3 of bank 2.
  requests_voice_line(*this, requests_bank(code), code, "player voice ");
}

void sound_play_companion_voice(GameSound& sound, std::int32_t code) {
  const auto scope = sound.request("sound_play_companion_voice", {code});
  // The partner's line needs both a partner voice and a loaded bank 5. On this path the bank bits
  // of the code are ignored and just its low byte counts.
  if (sound.companion_voice >= 0 && sound.driver.se_ports[kRequestsCompanionBank].loaded) {
    requests_voice_line(sound, kRequestsCompanionBank, code, "companion voice ");
    return;
  }
  // Without a partner bank the same code is played as a player's line, and its own bank bits
  // decide again.
  sound.sound_play_player_voice(code);
}

// Plays a weapon sound of bank 1. `fixed` leaves the position out, giving pan 0 and the room's
// weapon offset as the level; otherwise both follow `position`. False means that the weapon's pack
// could not be provided, and then no voice has been changed.
bool sound_play_arms_se(GameSound& sound, std::int32_t weapon, std::int32_t program, const NJS_VECTOR& position,
                        bool second_kind, bool fixed) {
  const auto scope = sound.request({SoundRequestRecord::Kind::host,
                                    {weapon, program, second_kind ? 1 : 0, fixed ? 1 : 0},
                                    position,
                                    {}},
                                   "sound_play_arms_se");
  std::uint32_t slot = kRequestsArmsSlotSecond;
  if (!second_kind) {
    // The toggle must be 0 or 1: 0 gives slot 8, 1 gives slot 9. It moves on before the pack is
    // loaded, so a shot that stays silent also uses up its turn.
    slot = kRequestsArmsSlotFirst + sound.arms_se_toggle;
    sound.arms_se_toggle ^= 1;
  }
  const std::int32_t flags = sound.se_3d_flags[slot];
  const std::int32_t environment = requests_environment(sound, kRequestsEnvironmentWeapons);
  std::int32_t pan = 0;
  // This is the level for a fixed sound; a placed one overwrites it below. A placement level of
  // -20 with a room offset of -6 gives -26, but a set fixed-level bit keeps 0 in both cases.
  std::int32_t level = (flags & kRequestsFlagFixedLevel) ? 0 : environment;
  if (!fixed) {
    const SoundPlacement placement = sound_position_level(sound, position, false);
    if (!(flags & kRequestsFlagFixedPan)) pan = placement.pan;
    if (!(flags & kRequestsFlagFixedLevel)) level = placement.level + environment;
  }
  // The pack comes before any change to the voice, so a failed load does not alter a sound that is
  // still running there.
  if (!requests_weapon_pack(sound, weapon, "sound_play_arms_se")) return false;
  const std::uint32_t voice = static_cast<std::uint32_t>(se_slot_voice(slot));
  sound_set_voice_pitch(sound, voice, 0);
  sound_set_voice_pan(sound, voice, static_cast<float>(pan));
  sound_set_voice_level(sound, voice, static_cast<float>(level));
  sound_se_slot_start(sound, slot, kRequestsArmsBank, requests_program(program));
  sound.audio_played.push_back(requests_arms_name(weapon, requests_program(program), slot));
  return true;
}

bool sound_play_arms_slot10_se(GameSound& sound, std::int32_t weapon, const NJS_VECTOR& position,
                               std::int32_t program) {
  const auto scope = sound.request({SoundRequestRecord::Kind::arms_slot10_se, {weapon, program, 0, 0}, position, {}},
                                   "sound_play_arms_slot10_se");
  const std::int32_t flags = sound.se_3d_flags[kRequestsArmsSlot10];
  // The level below is placement level minus a twelfth of the reverb depth plus the room's offset
  // for this slot: -10 with a depth of 36 and an offset of -2 gives -10 - 3 - 2 = -15.
  const SoundPlacement placement = sound_position_level(sound, position, false);
  // The depth term counts twice for the continuous sound.
  const std::int32_t level =
      (flags & kRequestsFlagFixedLevel)
          ? 0
          : placement.level - sound.room_reverb_depth / 12 + requests_environment(sound, kRequestsEnvironmentWeaponSlot10);
  const std::int32_t pan = (flags & kRequestsFlagFixedPan) ? 0 : placement.pan;
  if (!requests_weapon_pack(sound, weapon, "sound_play_arms_slot10_se")) return false;
  // Slot 10 is fixed and has no partner to alternate with, so a new request takes over the same
  // voice each time.
  const std::uint32_t voice = static_cast<std::uint32_t>(se_slot_voice(kRequestsArmsSlot10));
  sound_set_voice_pan(sound, voice, static_cast<float>(pan));
  sound_set_voice_level(sound, voice, static_cast<float>(level));
  sound_se_slot_start(sound, kRequestsArmsSlot10, kRequestsArmsBank, requests_program(program));
  sound.audio_played.push_back(requests_arms_name(weapon, requests_program(program), kRequestsArmsSlot10));
  return true;
}

// Only records the request in the enemy's entry; no voice is touched here. Besides bank and
// program the code carries priority in bits 16..19, the volume step in bits 20..22 and the choice
// of the A or B request in bits 24..27. For 0x01340105 that is priority 4, step 3 (-6), request B,
// bank 1, program 5.
void RequestEnemySeBasic(GameSound& sound, std::int32_t enemy, const NJS_VECTOR& position, std::int32_t code,
                         std::int32_t start, std::int32_t fade_in) {
  const auto scope = sound.request({SoundRequestRecord::Kind::host, {enemy, code, start, fade_in}, position, {}},
                                   "RequestEnemySeBasic");
  // The number indexes enemy_info directly, so it is checked before the entry is formed.
  if (enemy < 0 || enemy >= static_cast<std::int32_t>(kEnemySoundEntries))
    throw std::runtime_error("RequestEnemySeBasic: EnemyNo outside EnemyInfo[128]");
  // The fields are taken from an unsigned copy, so the shifts bring in zeros even when the code is
  // negative.
  const std::uint32_t bits = static_cast<std::uint32_t>(code);
  // With bit 23 set the four-bit index would be 8..15, past the eight entries of kVolDownTbl. Such
  // a request is reported and leaves the entry unchanged.
  if (bits & 0x800000) {
    sound.audio_unavailable.push_back("RequestEnemySeBasic VolDownTbl[" + std::to_string((bits >> 20) & 0xF) +
                                      "] SE " + std::to_string(code));
    return;
  }
  EnemyInfo& entry = sound.enemy_info[static_cast<std::size_t>(enemy)];
  // Position, pan, volume and fade-in are shared by the A and B requests of an enemy. A later
  // request of either kind overwrites them, even while the other one is still pending.
  const SoundPlacement placement = sound_position_level(sound, position, false);
  entry.x = position.x;
  entry.y = position.y;
  entry.z = position.z;
  entry.pan = static_cast<std::int8_t>(placement.pan);
  entry.distance = placement.distance;
  // Three offsets are summed and then narrowed to a signed byte, so the sum must stay within
  // -128..127. A placement level of -12, a room offset of -3 and step 3 give -12 - 3 - 6 = -21.
  entry.volume = static_cast<std::int8_t>(placement.level + requests_environment(sound, kRequestsEnvironmentEnemies) +
                                          kVolDownTbl[(bits >> 20) & 7]);
  entry.fade_in = fade_in;
  // The smallest priority number is kept: an entry at 15 drops to 4 for a request of 4, and a
  // following request of 9 leaves it at 4.
  entry.priority = static_cast<std::uint8_t>(std::min<std::uint32_t>(entry.priority, (bits >> 16) & 0xF));
  // Any nonzero value in bits 24..27 selects the B request. Each kind has its own code, pending
  // flag and start value, so one of each can wait at the same time.
  if ((bits >> 24) & 0xF) {
    entry.code_b = code;
    entry.b_pending = 1;
    entry.start_b = start;
  } else {
    entry.code_a = code;
    entry.a_pending = 1;
    entry.start_a = start;
  }
}

bool sound_se_active(const GameSound& sound, std::int32_t enemy, std::int32_t code) {
  for (const EnemyVoiceRequest& r : sound.enemy_voice_requests) {
    if (!r.active || r.enemy != enemy) continue;
    if (code > 0 || r.code == code) return true;
  }
  return false;
}

// With `start` set, begins an enemy sound on its voice; without it, only carries the level and pan
// of a running one along.
void sound_enemy_voice_step(GameSound& sound, std::uint32_t enemy_voice, std::int32_t code, std::int32_t pan,
                            std::int32_t volume, bool start, std::int32_t fade_in) {
  // Checked before the first voice number is added, since the sum is used to index the ramps
  // below.
  if (enemy_voice >= kEnemyVoices) throw_fixed_index();
  const std::uint32_t voice = kRequestsFirstEnemyVoice + enemy_voice;
  if (start) {
    // Whatever the voice still carries is stopped first. For an SE voice this queues the stop now,
    // while the new start is queued by the flush, so the stop stands ahead of it in the batch.
    sound_host_fade(sound, voice, 0);
    if (!requests_try_play_se(sound, requests_bank(code), requests_program(code), voice,
                              "enemy SE " + std::to_string(code)))
      return;
    sound_set_voice_pan(sound, voice, static_cast<float>(pan));
    // A fade-in climbs from -127 to the volume in `fade_in` steps. Without one, a ramp left over
    // from the previous sound must be set idle, or the next step would overwrite the level set
    // here.
    if (fade_in) {
      sound_voice_ramp(sound, voice, -127, static_cast<float>(volume), fade_in);
    } else {
      sound.ramps[voice].level_state = kRampIdle;
      sound_set_voice_level(sound, voice, static_cast<float>(volume));
    }
    return;
  }
  // While a fade runs, the ramp owns the level; writing the volume here would make the sound jump.
  // The pan has no such guard and follows on every call.
  if (sound.ramps[voice].level_state == kRampIdle) sound_set_voice_level(sound, voice, static_cast<float>(volume));
  sound_set_voice_pan(sound, voice, static_cast<float>(pan));
}

void sound_object_request_step(GameSound& sound, std::uint32_t window_slot, std::uint32_t entry, bool start,
                               const GameSound::OcclusionProbe& level_between) {
  if (window_slot > 4 || entry >= kObjectRequests) throw_fixed_index();
  ObjectRequest& request = sound.object_requests[entry];
  const std::uint32_t handle = window_slot + 3;
  if (request.kind != 0) {
    if (start) sound.audio_unavailable.push_back("CallObjectSe2 type != 0 (unreachable in the original)");
    return;
  }
  if (start) {
    const std::int32_t voice = midi_slot_voice(sound, handle);
    // A sequence that cannot be played is reported and the step ends, so the handle's level and
    // pan and the request's ramp bits stay as they were.
    if (!sound_play_sequence(sound, requests_bank(request.code), requests_program(request.code), voice)) {
      sound.audio_unavailable.push_back("object SE " + std::to_string(request.code));
      return;
    }
  }
  LevelRamp& ramp = sound.ramps[kFirstMidiRamp + handle];
  // Three cases: without the fixed bit the level is worked out anew on each call; with it and the
  // ramp bit a stored ramp begins; with the fixed bit alone the level is left as it stands.
  if (!(request.flags_3d & kRequestsFlagFixedLevel)) {
    const SoundListener& l = sound.listener;
    // The probe is optional. An empty one gives an offset of 0, so the request's own level is used
    // unchanged.
    const std::int32_t offset =
        level_between ? level_between({request.x, request.y, request.z}, {l.eye_x, l.eye_y, l.eye_z}) : 0;
    sound_set_midi_level(sound, handle, static_cast<float>(offset + request.level));
  } else if (request.flags_3d & kRequestsFlagLevelRamp) {
    sound_midi_ramp(sound, handle, static_cast<float>(request.level_from), static_cast<float>(request.level_to),
                    request.level_ticks);
    // Clearing the bit makes the ramp begin once. If it stayed set, each step would start again
    // from level_from and the fade would never get anywhere.
    request.flags_3d &= ~kRequestsFlagLevelRamp;
  }
  // Pan follows the same three cases as the level, with its own pair of bits, so one can be ramped
  // while the other follows the request.
  if (!(request.flags_3d & kRequestsFlagFixedPan)) {
    sound_set_midi_pan(sound, handle, static_cast<float>(request.pan));
  } else if (request.flags_3d & kRequestsFlagPanRamp) {
    sound_pan_ramp(ramp, static_cast<float>(request.pan_from), static_cast<float>(request.pan_to), request.pan_ticks);
    request.flags_3d &= ~kRequestsFlagPanRamp;
  }
}

}  // namespace orvek
