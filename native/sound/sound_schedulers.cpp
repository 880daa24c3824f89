// The per-frame sharing of the positional voices: the enemies' pending
// sound requests become starts and moves of the six enemy voices (18..23)
// by priority and distance, and the listed object requests take the object
// window's sequence handles.
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "sound/game_sound.h"

namespace orvek {

namespace {

constexpr std::uint32_t kSchedulerFirstEnemyVoice = 18;
constexpr std::uint8_t kSchedulerHandledPriority = 3;
constexpr std::size_t kSchedulerObjectLevelOffset = 7;  // room environment byte

std::int32_t scheduler_instance_limit(std::int32_t code) { return (code >> 12) & 15; }
std::int32_t scheduler_request_kind(std::int32_t code) { return (code >> 24) & 15; }

// One of an enemy's two requests (kind 0: A, 1: B) onto an enemy voice.
void scheduler_place_request(GameSound& sound, std::uint32_t enemy, std::int32_t kind) {
  EnemyInfo& info = sound.enemy_info[enemy];
  std::uint8_t& pending = kind == 0 ? info.a_pending : info.b_pending;
  const std::int32_t code = kind == 0 ? info.code_a : info.code_b;
  const bool start = (kind == 0 ? info.start_a : info.start_b) != 0;
  pending = 0;
  const auto number = static_cast<std::int32_t>(enemy & 0xFFFF);
  auto& records = sound.enemy_voice_requests;
  if (start) {
    // Other enemies already playing the code up to its limit block a start.
    std::int32_t others = 0;
    for (const EnemyVoiceRequest& r : records) others += r.active && r.code == code && r.enemy != number;
    if (others != 0 && others >= scheduler_instance_limit(code)) return;
  }
  std::int32_t chosen = -1;
  for (std::size_t k = 0; k < records.size() && chosen < 0; ++k)
    if (records[k].active && records[k].enemy == number && records[k].kind == kind) chosen = static_cast<std::int32_t>(k);
  for (std::size_t k = 0; k < records.size() && chosen < 0; ++k)
    if (!records[k].active) chosen = static_cast<std::int32_t>(k);
  if (chosen < 0) return;
  records[static_cast<std::size_t>(chosen)] = {1, number, code, scheduler_request_kind(code)};
  sound_enemy_voice_step(sound, static_cast<std::uint32_t>(chosen), code, info.pan, info.volume, start, info.fade_in);
}

}  // namespace

void GameSound::sound_update_positional_voices(const OcclusionProbe& occlusion) {
  const auto scope = request("sound_update_positional_voices");
  if (room_load_hold) return;
  for (std::uint32_t k = 0; k < kEnemyVoices; ++k)
    if (!sound_slot_playing(*this, kSchedulerFirstEnemyVoice + k)) enemy_voice_requests[k] = {};
  std::array<std::uint32_t, kEnemySoundEntries> listed{};
  std::size_t n = 0;
  for (std::uint32_t e = 0; e < kEnemySoundEntries; ++e)
    if (enemy_info[e].a_pending || enemy_info[e].b_pending) listed[n++] = e;
  // The exchange sort exactly as the console game runs it: each pair in
  // turn swaps when the first has the greater priority (signed) or lies
  // farther off, which is neither stable nor a strict order.
  for (std::size_t i = 0; i + 1 < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j) {
      const EnemyInfo& a = enemy_info[listed[i]];
      const EnemyInfo& b = enemy_info[listed[j]];
      if (static_cast<std::int8_t>(a.priority) > static_cast<std::int8_t>(b.priority) || a.distance > b.distance)
        std::swap(listed[i], listed[j]);
    }
  const NJS_VECTOR ear{listener.eye_x, listener.eye_y, listener.eye_z};
  for (std::size_t i = 0; i < n; ++i) {
    EnemyInfo& info = enemy_info[listed[i]];
    if (occlusion) info.volume = static_cast<std::int8_t>(info.volume + occlusion(ear, {info.x, info.y, info.z}));
    if (info.a_pending) scheduler_place_request(*this, listed[i], 0);
    if (info.b_pending) scheduler_place_request(*this, listed[i], 1);
    info.priority = kSchedulerHandledPriority;
  }
}

void GameSound::sound_update_object_requests(const OcclusionProbe& occlusion) {
  const auto scope = request("sound_update_object_requests");
  if (room_load_hold) return;
  const std::int32_t count = std::clamp(object_request_count, 0, static_cast<std::int32_t>(kObjectRequests));
  for (std::int32_t k = 0; k < count; ++k) {
    ObjectRequest& r = object_requests[static_cast<std::size_t>(object_request_order[static_cast<std::size_t>(k)]) %
                                       kObjectRequests];
    const SoundPlacement placement = sound_position_level(*this, {r.x, r.y, r.z}, r.kind != 0);
    std::int32_t level = placement.level;
    if (r.kind == 0) level += static_cast<std::int8_t>(room_environment[kSchedulerObjectLevelOffset]);
    r.pan = placement.pan;
    r.level = static_cast<std::int8_t>(level);
    r.distance = placement.distance;
    r.window_slot = -1;
    r.fresh = 1;
  }
  const std::int32_t voices = std::clamp(voice_window[0], 0, static_cast<std::int32_t>(kObjectVoices));
  const std::int32_t served = std::min(voices, count);
  // An entry keeps the object voice that already plays it.
  for (std::int32_t p = 0; p < served; ++p) {
    const std::int32_t entry = object_request_order[static_cast<std::size_t>(p)];
    ObjectRequest& r = object_requests[static_cast<std::size_t>(entry) % kObjectRequests];
    for (std::int32_t k = 0; k < voices; ++k) {
      const ObjectVoice& voice = object_voices[static_cast<std::size_t>(k)];
      if (!voice.active || voice.request != entry) continue;
      r.window_slot = k;
      break;
    }
  }
  for (std::int32_t p = 0; p < served; ++p) {
    const std::int32_t entry = object_request_order[static_cast<std::size_t>(p)];
    ObjectRequest& r = object_requests[static_cast<std::size_t>(entry) % kObjectRequests];
    if (!r.fresh) continue;
    if (r.window_slot >= 0) {
      sound_object_request_step(*this, static_cast<std::uint32_t>(r.window_slot), static_cast<std::uint32_t>(entry),
                                false, occlusion);
    } else {
      for (std::int32_t k = 0; k < voices; ++k) {
        ObjectVoice& voice = object_voices[static_cast<std::size_t>(k)];
        if (voice.active) continue;
        sound_object_request_step(*this, static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(entry), true,
                                  occlusion);
        voice = {r.code, 1, entry};
        break;
      }
    }
    r.fresh = 0;
  }
}

}  // namespace orvek
