// A change of the game mode while a room runs: the room's enemy records are
// read again for the new mode and the identity-4 characters' native blocks
// are reset for the room where they stand, as their motion has them.
#include <bit>
#include <cstring>

#include "bridge/en01_header.h"
#include "world/world.h"

namespace orvek {

namespace {

constexpr std::int32_t kEn01ModeBlockIdentity = 4;
constexpr std::int32_t kEn01ModeSpecial = 2;  // the game mode of the special enemy variant

}  // namespace

void World::set_en01_mode(std::uint32_t game_mode) {
  const auto mode = static_cast<std::int32_t>(game_mode);
  if (mode == world_mode) return;
  world_mode = mode;
  // A world without a room (the pre-room world) keeps only the mode.
  if (room_bytes.empty()) return;
  setup_room_tables(mode == kEn01ModeSpecial ? 1 : 0);
  for (auto& [key, e] : entities) {
    if (key.kind != kEntityCharacter || e.identity != kEn01ModeBlockIdentity || !e.work) continue;
    if (e.idle_timer_on || e.event_motion) continue;
    auto* block = static_cast<ORVEK_EN01*>(e.work.get());
    orvek_en01_reset_for_room(block, static_cast<std::uint32_t>(e.variant), std::bit_cast<std::uint32_t>(e.position.x),
                              std::bit_cast<std::uint32_t>(e.position.y), std::bit_cast<std::uint32_t>(e.position.z),
                              e.draw_yaw);
    orvek_en01_set_motion(block, static_cast<std::uint32_t>(e.motion), static_cast<std::int32_t>(e.motion_clock),
                          0x10000);
    ORVEK_EN01_STATE state{};
    orvek_en01_read_state(block, &state);
    std::memcpy(&e.hp, &state, sizeof e.hp);
  }
}

}  // namespace orvek
