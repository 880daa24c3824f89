// The enemy side of a room's set-up from its room header:
// World::setup_room_tables and World::setup_character_blocks.
#include <bit>
#include <memory>
#include <vector>

#include "bridge/en01_header.h"
#include "bridge/report_sink.h"
#include "world/room_tables.h"
#include "world/world.h"

namespace orvek {

namespace {

// The characters of kind 1 whose index is below the room's enemy count, in
// index order. Only entities that exist are visited: a hostile count costs
// nothing beyond the map's own size.
template <typename Visit>
void for_each_listed_character(World& world, std::uint32_t count, Visit visit) {
  auto it = world.entities.lower_bound(EntityKey{kEntityCharacter, 0});
  const auto end = world.entities.lower_bound(EntityKey{kEntityCharacter, count});
  for (; it != end; ++it) visit(it->first.index, it->second);
}

// The entity's en01 block, made zero-filled when it has none.
ORVEK_EN01* en01_block_of(WorldEntity& entity) {
  if (!entity.work) entity.work = make_en01_block();
  return static_cast<ORVEK_EN01*>(entity.work.get());
}

// Identity 0 marks a character that is not an enemy; 1 the first enemy family.
constexpr std::int32_t kCharacterFamily = 0;
constexpr std::int32_t kFirstEnemyFamily = 1;

}  // namespace

void World::setup_room_tables(std::int32_t mode) {
  // Reports of carried-over code during the set-up land in this world.
  current_report_sink = &diagnostics;
  en01_mode = mode;

  const AssetView room(room_bytes);
  const std::uint64_t header = room_header_offset;
  const std::uint32_t enemy_count = room.u32(header + kEnemyCountField);
  const std::uint64_t enemy_table = room.u32(header + kEnemyTableField);

  RouteTables routes = read_route_tables(room, header);
  zone_list = std::move(routes.zones);
  route_table = std::move(routes.next_zone);

  // The characters' motion blobs are the clips of the enemy motion libraries.
  std::vector<EnemyClip> blobs;
  for (const auto& [identity, library] : enemy_motion_library)
    blobs.insert(blobs.end(), library.clips.begin(), library.clips.end());
  check_motion_blobs(room, blobs);

  check_area_tables(room, header);

  for_each_listed_character(*this, enemy_count, [&](std::uint32_t i, WorldEntity& e) {
    if (e.identity != kFirstEnemyFamily || e.idle_timer_on || e.event_motion) return;
    const std::uint8_t variant_byte = room.u8(enemy_table + kRoomRecordBytes * i + kEnemyVariantByte);
    ORVEK_EN01* block = en01_block_of(e);
    // The type number goes to the header's mode word, the variant byte to its
    // sub-mode; the en01 mode and the floor level are not kept in the header.
    orvek_en01_set_header(block, static_cast<std::uint32_t>(e.variant), variant_byte,
                          std::bit_cast<std::uint32_t>(e.position.x), std::bit_cast<std::uint32_t>(e.position.y),
                          std::bit_cast<std::uint32_t>(e.position.z), e.draw_yaw);
    ORVEK_EN01_STATE state;
    orvek_en01_read_state(block, &state);
    e.state_word = static_cast<std::int32_t>(state.state);
    e.motion = static_cast<std::int32_t>(state.mtn_no);
    e.motion_clock = state.frame;
    e.tail_word_a = static_cast<std::uint64_t>(std::int64_t{state.start_frame});
    e.draw_yaw = state.ang;
    e.motion_on = 1;
    e.motion_source = 0;  // the enemy motion library
    segmented_entity_motion(e, state.mtn_no, false);
  });

  setup_character_blocks();
}

void World::setup_character_blocks() {
  if (character_blocks_done) return;
  character_blocks_done = 1;
  const std::uint32_t enemy_count = AssetView(room_bytes).u32(room_header_offset + kEnemyCountField);
  for_each_listed_character(*this, enemy_count, [](std::uint32_t, WorldEntity& e) {
    if (e.identity != kCharacterFamily || e.library_flag) return;
    orvek_en01_reset(en01_block_of(e), e.position.x, e.position.y, e.position.z, e.draw_yaw);
  });
}

}  // namespace orvek
