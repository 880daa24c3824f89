// Sequence starts of the request layer: the check that a sequence file holds
// a sequence that plays notes with programs, the start on a MIDI handle, the
// short system pieces and the door sounds on the BGM handle. Refusals are
// reported, never raised.
#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "assets/texture_overrides.h"
#include "sound/driver_requests.h"
#include "sound/game_sound.h"
#include "sound/sound_packs.h"
#include "sound/sq_sequence.h"

namespace orvek {

namespace {

constexpr std::uint32_t kStartsBgmHandle = 2;
// Index of the status word that holds one bit per driver voice.
constexpr std::uint32_t kStartsSequenceStatus = 6;
constexpr std::int32_t kStartsDoorBank = 1;
// A sequence number that sound_play_sequence declines to start even if the check passes.
constexpr std::int32_t kStartsNoSequence = 255;

// The program suffix of a sequence's notes, or the reason it is refused.
struct StartsCheck {
  bool ok = false;
  std::string text;
};

// Keeps the current program of each channel and notes it when a note sounds. Program 3 on one
// channel and then 5 on another, each with a note, give "/prog3/prog5". The verdict falls at the
// end event, so anything after it is not looked at.
StartsCheck starts_walk(const std::vector<SqEvent>& events) {
  std::array<std::int32_t, 16> programs;
  programs.fill(-1);
  std::vector<std::int32_t> used;  // each program once, in the order of first use
  std::string suffix;
  for (const SqEvent& e : events) {
    if (e.status == kSqMetaStatus) {
      if (e.data1 != kSqMetaEnd) continue;
      // A sequence that ends without one sounding note is refused.
      if (suffix.empty()) return {false, "no program/note"};
      return {true, suffix};
    }
    const std::uint32_t channel = e.status & 15u;
    if ((e.status & 0xF0) == 0xC0) programs[channel] = e.data1;
    // A note-on with velocity 0 is a note-off, so it neither needs a program nor counts as a note.
    if ((e.status & 0xF0) != 0x90 || e.data2 == 0) continue;
    if (programs[channel] < 0) return {false, "note without program"};
    if (std::find(used.begin(), used.end(), programs[channel]) != used.end()) continue;
    used.push_back(programs[channel]);
    suffix += "/prog" + std::to_string(programs[channel]);
  }
  // The events ran out before an end event.
  return {false, "SQ has no end"};
}

StartsCheck starts_check(GameSound& sound, std::int32_t bank, std::int32_t sequence) {
  const auto file = sound.sequence_records.find(static_cast<std::uint32_t>(bank));
  const auto instruments = sound.sound_bank_records.find(static_cast<std::uint32_t>(bank));
  // Both the sequence file and the instrument bank are needed; a null pointer in either map counts
  // as missing.
  if (file == sound.sequence_records.end() || !file->second || instruments == sound.sound_bank_records.end() ||
      !instruments->second)
    return {false, "bank missing"};
  try {
    return starts_walk(locate_sq_sequence(*file->second, static_cast<std::uint32_t>(sequence)).events);
  } catch (const std::runtime_error& error) {
    // Parse errors become the refusal text; exceptions of other kinds pass through.
    return {false, error.what()};
  }
}

std::string starts_name(const GameSound& sound, std::int32_t bank, std::int32_t sequence) {
  return sound_pack_set_name(sound) + "/" + archive_entry_name(static_cast<std::uint64_t>(sound.room_pack_member)) +
         "/" + std::to_string(bank) + "/seq" + std::to_string(sequence);
}

// The BGM handle back to a plain start: centred, full level, no bend.
void starts_reset_bgm_handle(GameSound& sound) {
  // The two records use different scales: the centre is 0 in the ramp and 64 in the handle.
  LevelRamp& ramp = sound.ramps[kFirstMidiRamp + kStartsBgmHandle];
  ramp.pan = 0;
  ramp.pan_state = kRampIdle;
  ramp.level = 0;
  MidiHandle& handle = sound.midi_handles[kStartsBgmHandle];
  handle.volume = 127;
  handle.pan = 64;
  handle.pitch = 8192;
}

bool starts_handle_sounding(const GameSound& sound, const MidiHandle& handle) {
  // The mask keeps the shift within 0..15.
  return (sound.voice_status[kStartsSequenceStatus] & (1u << (handle.driver_voice & 15))) != 0;
}

std::string starts_door_name(const GameSound& sound, std::int32_t door) {
  return "DOOR/" + archive_entry_name(static_cast<std::uint64_t>(sound.stage_sound_set)) + "/" +
         archive_entry_name(static_cast<std::uint64_t>(door & 0xFF));
}

}  // namespace

// A refusal is added to sequence_unavailable with its reason; the suffix is written on success
// only.
bool sound_check_sequence(GameSound& sound, std::int32_t bank, std::int32_t sequence, std::string* suffix) {
  const StartsCheck check = starts_check(sound, bank, sequence);
  if (!check.ok) {
    sound.sequence_unavailable.push_back(starts_name(sound, bank, sequence) + ": " + check.text);
    return false;
  }
  if (suffix) *suffix = check.text;
  return true;
}

bool sound_play_sequence(GameSound& sound, std::int32_t bank, std::int32_t sequence, std::int32_t voice) {
  const std::int32_t h = voice < 0 ? -1 : sound_voice_midi_handle(static_cast<std::uint32_t>(voice));
  // A voice without a MIDI handle is a caller's error and throws, unlike a sequence that cannot be
  // played, which returns false.
  if (h < 0) throw std::runtime_error("sequence on a host voice without MIDI handle");
  std::string suffix;
  // Checked before the handle is touched, so a refusal leaves the sequence already playing alone.
  if (!sound_check_sequence(sound, bank, sequence, &suffix) || sequence == kStartsNoSequence) return false;
  MidiHandle& handle = sound.midi_handles[static_cast<std::size_t>(h)];
  // Must run before the voice is changed below, since the stop is meant for the old one.
  if (starts_handle_sounding(sound, handle)) sound_queue_request(sound.driver, player_stop_request(handle.driver_voice));
  // The BGM handle rotates through voices 2, 8, 9 and back to 2, so the new piece gets a different
  // voice from the one just told to stop.
  if (h == static_cast<std::int32_t>(kStartsBgmHandle))
    handle.driver_voice = handle.driver_voice == 2 ? 8 : handle.driver_voice == 8 ? 9 : 2;
  handle.bank = bank;
  handle.sequence = sequence;
  // The start is only recorded in the handle; no start request is queued here.
  handle.state = kSlotStartRequested;
  handle.live = 0;
  sound.audio_played.push_back(starts_name(sound, bank, sequence) + suffix);
  return true;
}

void GameSound::sound_play_system_midi(std::uint32_t code) {
  const auto scope = request("sound_play_system_midi", {code});
  // Happens before the check, so the handle is reset even when the piece is then refused.
  starts_reset_bgm_handle(*this);
  // Bits 8..11 are the bank and the low byte is the sequence: 0x0312 asks for bank 3, sequence 18.
  const auto bank = static_cast<std::int32_t>((code >> 8) & 15);
  const auto sequence = static_cast<std::int32_t>(code & 0xFF);
  if (!sound_play_sequence(*this, bank, sequence, midi_slot_voice(*this, kStartsBgmHandle))) {
    audio_unavailable.push_back("SYSTEM/MIDI/0x" + std::to_string(code));
    return;
  }
  audio_played.push_back("SYSTEM/MIDI/" + std::to_string(bank) + "/" + std::to_string(sequence));
}

bool sound_prepare_door(GameSound& sound, std::int32_t door) {
  const auto scope = sound.request("sound_prepare_door", {door});
  const std::string name = starts_door_name(sound, door);
  const auto bank = sound.sound_bank_records.find(kStartsDoorBank);
  bool played = false;
  // Without the door bank the BGM handle keeps its pan, level and pitch.
  if (bank != sound.sound_bank_records.end() && bank->second) {
    sound_set_midi_pan(sound, kStartsBgmHandle, 0);
    sound_set_midi_level(sound, kStartsBgmHandle, 0);
    sound.midi_handles[kStartsBgmHandle].pitch = 8192;
    played = sound_play_sequence(sound, kStartsDoorBank, door & 0xFF, midi_slot_voice(sound, kStartsBgmHandle));
  }
  // A missing bank and a refused sequence end in the same report.
  if (!played) {
    sound.audio_unavailable.push_back(name);
    return false;
  }
  sound.audio_played.push_back(name);
  // Set after a successful start; sound_door_notify_stream relies on it to tell a door sound from
  // other music on this handle.
  sound.door_sound_started = 1;
  return true;
}

void sound_door_notify_stream(GameSound& sound) {
  const auto scope = sound.request("sound_door_notify_stream");
  const MidiHandle& handle = sound.midi_handles[kStartsBgmHandle];
  // The status bit is checked too, so a door sound that has already ended gets no stop request.
  if (sound.door_sound_started && starts_handle_sounding(sound, handle))
    sound_queue_request(sound.driver, player_stop_request(handle.driver_voice));
}

}  // namespace orvek
