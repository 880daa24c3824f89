// The sound requests whose routines come with later work: each is recorded
// in the request log, named once as not built yet, and plays nothing; those
// that report whether they played answer that they did not.
#include <stdexcept>
#include <utility>

#include "sound/game_sound.h"

namespace orvek {

namespace {

// The two limits serve only the range checks below, which throw as a real table lookup would have
// to, even though nothing plays.
constexpr std::int32_t kStandInObjectSounds = 16;
constexpr std::int32_t kStandInSoundTypes = 11;

// Builds the record by hand because the position has to go along with the numbers. Requests
// without a position call record directly.
void stand_in_record_at(GameSound& sound, std::string_view routine, std::initializer_list<std::int32_t> values,
                        const NJS_VECTOR& position) {
  SoundRequestRecord request;
  request.kind = SoundRequestRecord::Kind::host;
  std::size_t k = 0;
  // The record takes at most six numbers; further ones are dropped without an error.
  for (const std::int32_t value : values)
    if (k < 6) request.args[k++] = value;
  request.position = position;
  sound.record(std::move(request), routine);
}

// Callers run this before recording, so an object outside 0..15 throws and leaves no entry in the
// log.
void stand_in_check_object_sound(std::int32_t object) {
  if (object < 0 || object >= kStandInObjectSounds) throw std::runtime_error("ObjectInfo[16] outside original table");
}

}  // namespace

// The occlusion probe is left unnamed because it is never called: no voice is placed, so no volume
// needs lowering.
void GameSound::sound_update_positional_voices(const OcclusionProbe&) { record("sound_update_positional_voices"); }
void GameSound::sound_update_object_requests(const OcclusionProbe&) { record("sound_update_object_requests"); }

void GameSound::sound_play_adv_music(std::int32_t n) { record("sound_play_adv_music", {n}); }
void GameSound::sound_fade_out_all(bool music, bool reset, std::int32_t ticks) {
  // The two switches go into the same number list as the ticks, so true, false, 30 is logged as 1,
  // 0, 30.
  record("sound_fade_out_all", {music, reset, ticks});
}












// The constant false tells the caller that no sound started, so it must not wait for one to end.
bool sound_play_room_object_se(GameSound& sound, std::int32_t n, std::int32_t program, const NJS_VECTOR& position,
                               std::int32_t mode) {
  stand_in_record_at(sound, "sound_play_room_object_se", {n, program, mode}, position);
  return false;
}


void PlayVoiceEx2(GameSound& sound, std::int32_t voice, const NJS_VECTOR& position, std::int32_t mode,
                  std::int32_t time) {
  // Returns nothing, so the log entry is the only trace of the call.
  stand_in_record_at(sound, "PlayVoiceEx2", {voice, mode, time}, position);
}

void sound_clear_object_request(GameSound& sound, std::int32_t object) {
  stand_in_check_object_sound(object);
  sound.record("sound_clear_object_request", {object});
}

std::int32_t sound_request_object_se(GameSound& sound, std::int32_t object, const NJS_VECTOR& position,
                                     std::int32_t level, std::int32_t flags) {
  stand_in_check_object_sound(object);
  stand_in_record_at(sound, "sound_request_object_se", {object, level, flags}, position);
  // The result is 0 for every accepted object and says nothing about a place in a list.
  return 0;
}

void Set3dSoundFlag(GameSound& sound, std::int32_t type, std::int32_t slot, std::int32_t flags) {
  // Only the type is checked, 0 to 10; the slot is logged as given.
  if (type < 0 || type >= kStandInSoundTypes) throw std::runtime_error("Set3dSoundFlag slot outside original table");
  sound.record("Set3dSoundFlag", {type, slot, flags});
}

void sound_clear_3d_sound_flags(GameSound& sound) { sound.record("sound_clear_3d_sound_flags"); }

bool sound_voice_slot_command(GameSound& sound, std::int32_t type, std::int32_t slot, std::int32_t a, std::int32_t b,
                              std::int32_t c) {
  sound.record("sound_voice_slot_command", {type, slot, a, b, c});
  // Returns false even for valid sources, since no ramp is started.
  return false;
}

bool sound_se_slot_command(GameSound& sound, std::int32_t type, std::int32_t slot, std::int32_t a, std::int32_t b,
                           std::int32_t c) {
  sound.record("sound_se_slot_command", {type, slot, a, b, c});
  return false;
}

bool sound_play_enemy_slot(GameSound& sound, std::int32_t slot, std::int32_t se, const NJS_VECTOR& position) {
  // The slot and sound numbers are logged unchecked, together with the position.
  stand_in_record_at(sound, "sound_play_enemy_slot", {slot, se}, position);
  return false;
}


void sound_stop_adv_music(GameSound& sound) { sound.record("sound_stop_adv_music"); }

void sound_request_adv_music(GameSound& sound, std::int32_t n, std::int32_t level) {
  // Logs the number and level without keeping either, so a later stop has nothing to undo.
  sound.record("sound_request_adv_music", {n, level});
}


}  // namespace orvek
