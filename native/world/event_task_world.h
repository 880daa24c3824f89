#pragma once
// What the World remembers for one event task slot between the commands of
// that task: the entity the task acts for, the sign flags and steps of its
// placement commands, and the keys its interpolation commands blend.
#include <array>
#include <cstdint>

#include "assets/vector.h"

namespace orvek {

struct EventTaskWorld {
  std::int32_t owner_kind = 0;   // 0 player, 1 npc or enemy, 2 room object, 3 room item, 4 effect work
  std::int32_t owner_index = 0;
  std::int32_t owner_node = 0;   // model control the node commands act on; 0: the entity itself
  float reset_value = 0;         // cleared on task start and by the owner offset command; nothing reads it
  std::int32_t voice_on = 0;     // a voice started by this task may be playing
  std::int32_t saved_mtn_md = 0;  // the owner work's motion words, captured when the owner was bound
  std::int32_t saved_flags = 0;
  float saved_mtn_aux = 0;
  std::uint8_t owner_bound = 0;  // 1 once an owner was set
  std::int32_t sensya_slot = 0;  // effect slot of the last owner-linked effect
  std::array<std::int32_t, 3> pos_sign{};  // x, y, z: non-zero negates position operands
  std::array<std::int32_t, 3> ang_sign{};  // x, y, z: non-zero negates angle operands
  std::array<float, 3> pos_step{};
  std::array<std::int32_t, 3> ang_step{};
  std::array<NJS_VECTOR, 4> pos_keys{};    // interpolation keys, positions
  std::array<NJS_VECTOR, 4> ang_keys{};    // interpolation keys, angles in degrees
  NJS_VECTOR vec_a{}, vec_b{};             // the two blended wall vectors
  std::array<float, 5> key_a{}, key_b{};   // the two blended five-value key frames
};

}  // namespace orvek
