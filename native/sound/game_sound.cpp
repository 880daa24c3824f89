#include "sound/game_sound.h"

#include <stdexcept>
#include <utility>

namespace orvek {

GameSound::GameSound(std::filesystem::path data_root, std::filesystem::path mods_root, std::int32_t disc)
    : data_root_(std::move(data_root)), mods_root_(std::move(mods_root)), disc_(disc) {}

void GameSound::record(SoundRequestRecord request, std::string_view routine) {
  std::string text(routine);
  text += ": not built yet";
  not_built_.insert(std::move(text));
  request.routine = routine;
  if (requests_.size() == kMaxRecordedSoundRequests) requests_.pop_front();
  requests_.push_back(std::move(request));
}

void GameSound::record(std::string_view routine, std::initializer_list<std::int64_t> arguments) {
  SoundRequestRecord request;
  request.kind = SoundRequestRecord::Kind::host;
  std::size_t k = 0;
  for (const std::int64_t value : arguments)
    if (k < 6) request.args[k++] = static_cast<std::int32_t>(value);
  record(std::move(request), routine);
}

void GameSound::sound_update_positional_voices(const OcclusionProbe&) { record("sound_update_positional_voices"); }
void GameSound::sound_update_object_requests(const OcclusionProbe&) { record("sound_update_object_requests"); }

void GameSound::sound_play_system_se(std::int32_t n) { record("sound_play_system_se", {n}); }
void GameSound::sound_play_player_voice(std::int32_t n) { record("sound_play_player_voice", {n}); }
void GameSound::sound_play_adv_music(std::int32_t n) { record("sound_play_adv_music", {n}); }
void GameSound::sound_fade_out_all(bool music, bool reset, std::int32_t ticks) {
  record("sound_fade_out_all", {music, reset, ticks});
}
void GameSound::sound_play_system_midi(std::uint32_t word) { record("sound_play_system_midi", {word}); }

bool sound_play_se(GameSound& sound, std::int32_t bank, std::int32_t program, std::int32_t channel,
                   std::int32_t flag) {
  sound.record({SoundRequestRecord::Kind::room_se, {bank, program, channel, flag}, {}, {}}, "sound_play_se");
  return false;
}

bool sound_play_arms_slot10_se(GameSound& sound, std::uint32_t attachment, const NJS_VECTOR& position,
                               std::uint32_t parameter) {
  sound.record({SoundRequestRecord::Kind::arms_slot10_se,
                {static_cast<std::int32_t>(attachment), static_cast<std::int32_t>(parameter), 0, 0},
                position,
                {}},
               "sound_play_arms_slot10_se");
  return false;
}

bool sound_play_arms_se(GameSound& sound, std::uint32_t word, std::int32_t a, const NJS_VECTOR& position,
                        std::int32_t b, bool event) {
  sound.record({SoundRequestRecord::Kind::host, {static_cast<std::int32_t>(word), a, b, event ? 1 : 0}, position, {}},
               "sound_play_arms_se");
  return false;
}

bool sound_background_play(GameSound& sound, std::int32_t slot, std::int32_t parameter, std::int32_t fade) {
  sound.record({SoundRequestRecord::Kind::background, {slot, parameter, fade, 0}, {}, {}}, "sound_background_play");
  return false;
}

bool sound_play_object_se(GameSound& sound, std::int32_t number, std::int32_t kind, std::int32_t slot,
                          const NJS_VECTOR& position, std::int32_t extra, bool muffled) {
  sound.record({SoundRequestRecord::Kind::host, {number, kind, slot, extra, muffled ? 1 : 0}, position, {}},
               "sound_play_object_se");
  return false;
}

void RequestEnemySeBasic(GameSound& sound, std::int32_t enemy, const NJS_VECTOR& position, std::int32_t se,
                         std::int32_t priority, std::int32_t extra) {
  sound.record({SoundRequestRecord::Kind::host, {enemy, se, priority, extra}, position, {}}, "RequestEnemySeBasic");
}

bool sound_se_active(const GameSound&, std::int32_t, std::int32_t) { return false; }

void sound_play_companion_voice(GameSound& sound, std::int32_t n) { sound.record("sound_play_companion_voice", {n}); }

void sound_mix_frames(GameSound&, std::vector<std::int16_t>& out, std::uint32_t frames) {
  if (frames > kMaxSoundMixFrames) throw std::runtime_error("audio mix too large");
  out.assign(std::size_t{frames} * 2, 0);
}

void sound_set_mode(GameSound& sound, std::uint32_t mode) {
  if (mode > 1) throw std::runtime_error("invalid sound mode");
  sound.record("sound_set_mode", {mode});
  sound.output_mode = mode;
}

void sound_play_system_se(GameSound& sound, std::int32_t n) { sound.sound_play_system_se(n); }

void sound_load_room_pack(GameSound& sound, std::uint32_t stage, std::uint32_t room, std::uint32_t sound_case) {
  sound.record("sound_load_room_pack", {stage, room, sound_case});
}

void sound_load_player_voice_pack(GameSound& sound, std::int32_t character) {
  sound.record("sound_load_player_voice_pack", {character});
}

void sound_load_companion_voice_pack(GameSound& sound, std::int32_t character) {
  sound.record("sound_load_companion_voice_pack", {character});
  sound.companion_character = character;
}

void sound_load_se_bank(GameSound& sound, std::uint32_t bank, const std::vector<std::uint8_t>& table) {
  sound.record("sound_load_se_bank", {bank, static_cast<std::int64_t>(table.size())});
}

void sound_resume_bgm(GameSound& sound) { sound.record("sound_resume_bgm"); }

void sound_play_bgm(GameSound& sound, std::int32_t n, std::int32_t fade, std::int32_t volume) {
  sound.record("sound_play_bgm", {n, fade, volume});
}

void sound_fade_music_a(GameSound& sound, std::int32_t ticks) { sound.record("sound_fade_music_a", {ticks}); }

void sound_host_fade(GameSound& sound, std::uint32_t slot, std::int32_t ticks) {
  sound.record("sound_host_fade", {slot, ticks});
}

void sound_fade_enemy_voices(GameSound& sound) { sound.record("sound_fade_enemy_voices"); }

void sound_load_common_packs(GameSound& sound, std::uint32_t disc) { sound.record("sound_load_common_packs", {disc}); }

bool sound_prepare_door(GameSound& sound, std::int32_t door) {
  sound.record("sound_prepare_door", {door});
  return false;
}

void sound_door_fade_out(GameSound& sound) { sound.record("sound_door_fade_out"); }

void sound_door_notify_stream(GameSound& sound) { sound.record("sound_door_notify_stream"); }

// The set's name is not kept: the stream sets come with the streams.
void sound_play_adx_stream(GameSound& sound, std::uint32_t slot, std::string_view, std::uint32_t entry, float volume,
                           std::int32_t fade) {
  sound.record("sound_play_adx_stream", {slot, entry, static_cast<std::int64_t>(volume * 100.0f), fade});
}

bool sound_slot_playing(const GameSound&, std::uint32_t) { return false; }

void sound_set_voice_window(GameSound& sound, std::uint32_t first, std::uint32_t count) {
  if (first > 3 || first + count > 5) {
    first = 1;
    count = 4;
  }
  sound.voice_first = first;
  sound.voice_count = count;
}

namespace {

constexpr std::int32_t kObjectSounds = 16;
constexpr std::int32_t kSoundTypes = 11;

void record_at(GameSound& sound, std::string_view routine, std::initializer_list<std::int32_t> values,
               const NJS_VECTOR& position) {
  SoundRequestRecord request;
  request.kind = SoundRequestRecord::Kind::host;
  std::size_t k = 0;
  for (const std::int32_t value : values)
    if (k < 6) request.args[k++] = value;
  request.position = position;
  sound.record(std::move(request), routine);
}

void check_object_sound(std::int32_t object) {
  if (object < 0 || object >= kObjectSounds) throw std::runtime_error("ObjectInfo[16] outside original table");
}

}  // namespace

void sound_fade_music_b(GameSound& sound, std::int32_t ticks) { sound.record("sound_fade_music_b", {ticks}); }

bool sound_play_room_object_se(GameSound& sound, std::int32_t n, std::int32_t program, const NJS_VECTOR& position,
                               std::int32_t mode) {
  record_at(sound, "sound_play_room_object_se", {n, program, mode}, position);
  return false;
}

bool sound_stop_room_object_se(GameSound& sound, std::int32_t n) {
  sound.record("sound_stop_room_object_se", {n});
  return false;
}

void PlayVoiceEx2(GameSound& sound, std::int32_t voice, const NJS_VECTOR& position, std::int32_t mode,
                  std::int32_t time) {
  record_at(sound, "PlayVoiceEx2", {voice, mode, time}, position);
}

void sound_background_stop(GameSound& sound, std::int32_t slot, std::int32_t time) {
  sound.record("sound_background_stop", {slot, time});
}

void sound_background_request(GameSound& sound, std::int32_t slot, std::int32_t program) {
  sound.record("sound_background_request", {slot, program});
}

void sound_clear_object_request(GameSound& sound, std::int32_t object) {
  check_object_sound(object);
  sound.record("sound_clear_object_request", {object});
}

std::int32_t sound_request_object_se(GameSound& sound, std::int32_t object, const NJS_VECTOR& position,
                                     std::int32_t level, std::int32_t flags) {
  check_object_sound(object);
  record_at(sound, "sound_request_object_se", {object, level, flags}, position);
  return 0;
}

void Set3dSoundFlag(GameSound& sound, std::int32_t type, std::int32_t slot, std::int32_t flags) {
  if (type < 0 || type >= kSoundTypes) throw std::runtime_error("Set3dSoundFlag slot outside original table");
  sound.record("Set3dSoundFlag", {type, slot, flags});
}

void sound_clear_3d_sound_flags(GameSound& sound) { sound.record("sound_clear_3d_sound_flags"); }

bool sound_voice_slot_command(GameSound& sound, std::int32_t type, std::int32_t slot, std::int32_t a, std::int32_t b,
                              std::int32_t c) {
  sound.record("sound_voice_slot_command", {type, slot, a, b, c});
  return false;
}

bool sound_se_slot_command(GameSound& sound, std::int32_t type, std::int32_t slot, std::int32_t a, std::int32_t b,
                           std::int32_t c) {
  sound.record("sound_se_slot_command", {type, slot, a, b, c});
  return false;
}

bool sound_play_enemy_slot(GameSound& sound, std::int32_t slot, std::int32_t se, const NJS_VECTOR& position) {
  record_at(sound, "sound_play_enemy_slot", {slot, se}, position);
  return false;
}

void sound_stop_enemy_slot(GameSound& sound, std::int32_t slot) { sound.record("sound_stop_enemy_slot", {slot}); }

void sound_stop_adv_music(GameSound& sound) { sound.record("sound_stop_adv_music"); }

void sound_request_adv_music(GameSound& sound, std::int32_t n, std::int32_t level) {
  sound.record("sound_request_adv_music", {n, level});
}

void reset_room_sound_state(GameSound& sound) {
  sound.record("reset_room_sound_state");
  sound_set_voice_window(sound, 1, 4);
}

}  // namespace orvek
