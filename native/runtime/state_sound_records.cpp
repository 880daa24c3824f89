// Where the sound context hears from: the listener and the enemy voices
// with the places their enemies' last requests gave, so that a recording
// of the run can be judged against the positional law.
#include "runtime/state_records.h"
#include "sound/game_sound.h"

namespace orvek {

namespace {
constexpr std::uint32_t kStateFirstEnemyVoice = 18;
}  // namespace

void write_sound_listener(JsonWriter& w, const GameSound* sound) {
  if (!sound) {
    w.null();
    return;
  }
  const SoundListener& l = sound->listener;
  w.begin_object(JsonStyle::compact);
  const float eye[3] = {l.eye_x, l.eye_y, l.eye_z};
  const float player[3] = {l.player_x, l.player_y, l.player_z};
  w.key("eye").floats(eye, 3).key("player").floats(player, 3);
  w.key("camera_angle").u(l.camera_angle & 0xFFFF).end_object();
}

void write_enemy_voices(JsonWriter& w, const GameSound* sound) {
  w.begin_array();
  if (sound) {
    for (std::uint32_t k = 0; k < kEnemyVoices; ++k) {
      const EnemyVoiceRequest& r = sound->enemy_voice_requests[k];
      if (!r.active || r.enemy < 0 || static_cast<std::uint32_t>(r.enemy) >= kEnemySoundEntries) continue;
      const EnemyInfo& info = sound->enemy_info[static_cast<std::size_t>(r.enemy)];
      const float place[3] = {info.x, info.y, info.z};
      w.begin_object(JsonStyle::compact);
      w.key("voice").u(kStateFirstEnemyVoice + k).key("enemy").i(r.enemy).key("code").i(r.code).key("place").floats(place, 3);
      w.end_object();
    }
  }
  w.end_array();
}

}  // namespace orvek
