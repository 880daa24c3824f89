// The fog a camera cut carries in, and the per-frame fog refresh with its
// countdown.
#include <algorithm>
#include <cstring>

#include "world/world_flags.h"

namespace orvek {
namespace {

constexpr std::uint16_t kCutFogOn = 0x8;        // the cut's flags: the cut has fog
constexpr std::uint16_t kCutFogClip = 0x200;
constexpr std::uint16_t kCutFogBytes = 0x8000;
constexpr std::uint32_t kFogFrozen = 0x200000;     // gm_flg: the fog table is off
constexpr std::uint32_t kCountdownShortened = 0x10;  // the bridge's room word: the next cut fog starts a frame early

std::uint32_t room_word(const World& world) {
  std::uint32_t word;
  std::memcpy(&word, world.room_words.data(), sizeof word);
  return word;
}

void set_room_word(World& world, std::uint32_t word) { std::memcpy(world.room_words.data(), &word, sizeof word); }

}  // namespace

void World::set_cut_fog(const SceneCamera& cut, bool apply_countdown) {
  fog_state.fog_color = cut.fog_color & 0xFFFFFFu;
  fog_state.fog_value_a = cut.fog_param_a;
  fog_state.fog_value_b = cut.fog_param_b;
  fog_state.fog_flags = cut.flags;
  fog_state.fog_bytes_valid = (cut.flags & kCutFogBytes) != 0;
  fog_state.fog_byte_a = fog_state.fog_bytes_valid ? static_cast<std::int8_t>(cut.fog_byte_a) : 0;
  fog_state.fog_byte_b = fog_state.fog_bytes_valid ? static_cast<std::int8_t>(cut.fog_byte_b) : 0;
  fog_state.cut_fog_flag = (cut.flags & kCutFogClip) != 0;
  if (!event_vm) return;

  if ((vm_word(*this, kStFlg) & kFogOn) && (cut.flags & kCutFogOn)) {
    fog_state.fog_countdown = std::max(cut_fog_mode - 3, 0);
    if (apply_countdown && (room_word(*this) & kCountdownShortened)) {
      fog_state.fog_countdown -= 1;
      set_room_word(*this, room_word(*this) & ~kCountdownShortened);
    }
  } else {
    fog_state.fog_countdown = 0;
  }
  vm_set(*this, kGmFlg, kFogRefresh);
}

void World::update_fog() {
  if (!event_vm) return;
  std::uint32_t& w = event_vm->flags.word0(kGmFlg);
  if (w & kFogFrozen) {
    fog_table.in_use = 0;
    return;
  }
  if (!(w & kFogRefresh)) return;
  std::int32_t& countdown = fog_state.fog_countdown;

  if (w & kEyeView) {
    if (countdown != 0) {
      --countdown;
      return;
    }
    w &= ~kFogRefresh;
  } else {
    std::uint32_t flags = 0;
    if (!event_camera_on) {
      if (countdown != 0 && --countdown > 0) return;
      w &= ~kFogRefresh;
      flags = fog_state.fog_flags;
    } else {
      // While an event camera plays the request stays, so the table follows
      // the flight's fog every frame.
      if (countdown != 0) {
        --countdown;
        return;
      }
      const EventCamera& camera = event_cameras.at(static_cast<std::size_t>(event_camera_index));
      flags = camera.keys.at(cut_state.keyframe).key_word_a;
    }
    if (!(flags & kCutFogOn)) {
      fog_table.in_use = 0;
      vm_clear(*this, kStFlg, kFogOn);
      return;
    }
  }
  update_fog_table();
  vm_set(*this, kStFlg, kFogOn);
}

}  // namespace orvek
