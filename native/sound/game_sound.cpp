/*
 * Sets up the sound context, keeps its request log and translates between MIDI handles, voices and
 * the driver's sequence players. A routine opens a scope through request, which logs the call and
 * then raises a shared depth counter, so requests nested inside it stay out of the log. The three
 * lookups must agree with each other and with the driver_voice values that sound_init_reverb
 * assigns.
 */
#include "sound/game_sound.h"

#include <stdexcept>
#include <utility>

#include "sound/driver_requests.h"
#include "sound/fixed_index.h"

namespace orvek {

namespace {

// Handle 2 plays the BGM sequence on one of three players in turn.
constexpr std::int32_t kBgmHandle = 2;

// A request of the host kind: up to six arguments and a position.
SoundRequestRecord game_sound_host_record(std::initializer_list<std::int64_t> arguments, const NJS_VECTOR& position) {
  SoundRequestRecord record;
  record.kind = SoundRequestRecord::Kind::host;
  std::size_t k = 0;
  for (const std::int64_t value : arguments)
    if (k < 6) record.args[k++] = static_cast<std::int32_t>(value);
  record.position = position;
  return record;
}

}  // namespace

GameSound::GameSound(std::filesystem::path data_root, std::filesystem::path mods_root)
    : data_root_(std::move(data_root)), mods_root_(std::move(mods_root)) {
  sound_init_reverb(*this);
}

GameSound::~GameSound() = default;

// Logs before the scope exists, because log ignores requests once the depth is above 0. The caller
// must hold the returned scope until its routine ends, or nested requests would be logged too.
GameSound::RequestScope GameSound::request(SoundRequestRecord record, std::string_view routine) {
  log(std::move(record), routine);
  return RequestScope(*this);
}

GameSound::RequestScope GameSound::request(std::string_view routine, std::initializer_list<std::int64_t> arguments) {
  log(routine, arguments);
  return RequestScope(*this);
}

GameSound::RequestScope GameSound::request_at(std::string_view routine, const NJS_VECTOR& position,
                                              std::initializer_list<std::int64_t> arguments) {
  return request(game_sound_host_record(arguments, position), routine);
}

void GameSound::log(SoundRequestRecord request, std::string_view routine) {
  if (request_depth_ > 0) return;
  request.routine = routine;
  // Makes room before the push, so the 4097th request drops the first.
  if (requests_.size() == kMaxRecordedSoundRequests) requests_.pop_front();
  requests_.push_back(std::move(request));
}

void GameSound::log(std::string_view routine, std::initializer_list<std::int64_t> arguments) {
  log(game_sound_host_record(arguments, {}), routine);
}

// The note is made even inside another request, where the log entry is skipped.
void GameSound::record(SoundRequestRecord request, std::string_view routine) {
  note_not_built(routine);
  log(std::move(request), routine);
}

void GameSound::record(std::string_view routine, std::initializer_list<std::int64_t> arguments) {
  note_not_built(routine);
  log(routine, arguments);
}

void GameSound::note_not_built(std::string_view part) {
  std::string text(part);
  text += ": not built yet";
  if (not_built_.find(text) == not_built_.end()) not_built_.insert(std::move(text));
}

void sound_init_reverb(GameSound& sound) {
  for (ReverbUnit& unit : sound.reverb_units) spu_reverb_set_mode(unit, 0, 0, true);
  sound.reverb_modes = {0, 0};
  sound.reverb_depth_ramp = ReverbDepthRamp{};
  for (std::size_t u = 0; u < sound.reverb_units.size(); ++u) {
    spu_reverb_set_mode(sound.reverb_units[u], 5, 0, false);
    sound.reverb_modes[u] = 5;
  }
  GameSound* const context = &sound;
  // The callback keeps a raw pointer, so the context must stay at its address while the driver can
  // call it.
  sound.driver.callback = [context](std::int32_t units, std::int32_t mode, std::int32_t depth) {
    SdrSetRev(*context, units, mode, depth);
  };
  for (std::uint32_t h = 0; h < kMidiHandles; ++h) sound.midi_handles[h].driver_voice = static_cast<std::int32_t>(h);
}

std::int32_t midi_slot_voice(const GameSound& sound, std::uint32_t handle) {
  static constexpr std::array<std::int32_t, kMidiHandles> kVoices = {24, 25, 26, 8, 9, 10, 11, 12};
  if (handle >= kMidiHandles) throw std::runtime_error("MIDI slot outside MidiHandle[8]");
  if (handle != kBgmHandle) return kVoices[handle];
  // The BGM handle's voice follows its current player: 2, 8 and 9 give voices 27, 28 and 29.
  const std::int32_t player = sound.midi_handles[handle].driver_voice;
  return player == 2 ? 27 : player == 8 ? 28 : 29;
}

std::int32_t sound_voice_sequence_player(std::uint32_t voice) {
  switch (voice) {
    case 24: return 0;
    case 25: return 1;
    case 27: return 2;
    case 28: return 8;
    case 29: return 9;
    // Voices 8 to 12 are players 3 to 7; voice 10 gives 10 - 5 = 5.
    default: return voice >= 8 && voice <= 12 ? static_cast<std::int32_t>(voice) - 5 : -1;
  }
}

std::int32_t sound_voice_midi_handle(std::uint32_t voice) {
  if (voice == 24) return 0;
  if (voice == 25) return 1;
  // These voices share one handle though their players differ: voice 28 is handle 2 but player 8.
  if (voice >= 27 && voice <= 29) return kBgmHandle;
  if (voice >= 8 && voice <= 12) return static_cast<std::int32_t>(voice) - 5;
  return -1;
}

void sound_stop_midi_handle(GameSound& sound, std::uint32_t handle) {
  // A handle above 7 throws in fixed_at before anything is queued.
  sound_queue_request(sound.driver, player_stop_request(fixed_at(sound.midi_handles, handle).driver_voice));
}

char sound_pack_digit(const GameSound& sound) { return sound.pack_number == 0 ? '1' : '2'; }

}  // namespace orvek
