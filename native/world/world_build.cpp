// Building the World of a room: the steps that read the room file into a
// pre-room World, in the order the running game relies on.
#include <bit>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "assets/facial_keys.h"
#include "assets/room_source.h"
#include "bridge/en01_header.h"
#include "enemies/enemy_control.h"
#include "world/room_actors.h"
#include "world/room_effects.h"
#include "world/room_objects.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::uint32_t kBuildEnd = 0xFFFFFFFFu;

// Room header fields.
constexpr std::uint64_t kNpcTableField = 8, kNpcCountField = 136;
constexpr std::uint64_t kObjectTableField = 12, kObjectCountField = 140;
constexpr std::uint64_t kItemTableField = 16, kItemCountField = 144;
constexpr std::uint64_t kWallTableField = 24, kWallCountField = 152;
constexpr std::uint64_t kFloorTableField = 32, kFloorCountField = 160;
constexpr std::uint64_t kBackColourField = 260;
constexpr std::uint64_t kViewWordField = 264, kViewValueFields = 268;
constexpr std::uint64_t kRoomHeightField = 280, kFloorHeightsField = 288;
constexpr std::uint64_t kAmbientChannelField = 952, kAmbientColourFields = 956;

constexpr std::uint32_t kMaxCollisionWalls = 4096;
constexpr std::uint32_t kMaxRoomMotions = 256;
constexpr std::uint32_t kMaxRoomChunks = 1024;  // MASK and block lists
constexpr std::uint32_t kMaxLibraryClips = 1023;
constexpr std::uint64_t kMaskHeaderBytes = 8;

// Object rows 0 to 3 belong to the room itself; its routines start at row 4.
constexpr std::uint32_t kFirstBuiltObject = 4;

// Room-motion identities with a native block or split clips.
constexpr std::uint32_t kSplitIdentity = 1;
constexpr std::uint32_t kNativeBlockIdentity = 4;
// The motions an identity-4 character starts with: variant 0, any other.
constexpr std::int32_t kNativeBlockFirstMotion = 47;
constexpr std::int32_t kNativeBlockOtherMotion = 49;

// "RM_" and the four digits of a parsed identity: the only form of the room
// name that goes into texture set paths.
std::string room_set_name(const RoomIdentity& identity) {
  std::string name = identity.file_name();
  return name.substr(0, name.size() - 4);
}

// One chunk of a chunk list: its payload and length; at the end marker,
// `end` is set.
struct Chunk {
  std::uint64_t data = 0;
  std::uint32_t length = 0;
  bool end = false;
};

Chunk next_chunk(AssetView room, std::uint64_t& at) {
  const std::uint32_t length = room.u32(at);
  if (length == kBuildEnd) return {at + 4, 0, true};
  Chunk chunk{at + 4, length, false};
  at = chunk.data + length;
  return chunk;
}

void read_wall_table(AssetView room, std::uint64_t header, std::uint64_t table_field, std::uint64_t count_field,
                     const char* too_many, std::vector<CollisionWall>& out) {
  const std::uint64_t table = room.u32(header + table_field);
  const std::uint32_t count = room.u32(header + count_field);
  if (count > kMaxCollisionWalls) throw std::runtime_error(too_many);
  room.check(table, std::uint64_t(count) * kCompactWallBytes);
  out.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) out.push_back(read_compact_wall(room, table + kCompactWallBytes * i).to_wall());
}

// The motion number and rate an identity-1 character starts with, by its
// status word.
void initial_npc_motion(std::uint32_t status, WorldEntity& e) {
  if (status == 15) {
    e.motion = 13;
  } else if (status >= 10) {
    e.motion = 2;
  } else if (status == 2 || status == 3 || status == 6 || status == 7 || status == 9) {
    e.motion = 3;
  } else {
    e.motion = 2;
  }
  e.motion_rate = status == 15 ? 0 : 0x10000;
  e.motion_source = 0;
  e.motion_on = 1;
}

}  // namespace

World::World(Bytes room_file, const Scene& scene, SceneSpawn* pose, std::uint64_t* motion, std::int64_t* clock,
             GameSound* sound_context, std::filesystem::path data, std::filesystem::path mods,
             const std::string& room_name, std::int32_t game_mode)
    : World(pose, motion, clock, sound_context, std::move(data), std::move(mods), game_mode) {
  // 2. The room bytes and the header summary.
  room_bytes = std::move(room_file);
  const RdtInfo info = parse_rdt_info(room_bytes);
  room_header_offset = info.room_header_offset;
  const AssetView room(room_bytes);
  const std::uint64_t h = room_header_offset;

  // 4. The room's identity; only its checked form names texture sets.
  const RoomIdentity identity = parse_room_identity(room_name);
  stage = static_cast<std::int32_t>(identity.stage);
  this->room = static_cast<std::int32_t>(identity.room);
  variant = static_cast<std::int32_t>(identity.variant);
  const std::string set_name = room_set_name(identity);

  // 5. Background colour and the room with the small monitor screen.
  back_colour[0] = room.u32(h + kBackColourField);
  render_texture_room = identity.stage == 1 && identity.room == 5;

  // 6. The particle pool marks its indices in this World's effect table:
  // its owner callbacks were bound when the World was made.

  // 7, 8. Fixed cameras and the values the host reads.
  room_cameras = scene.cameras;
  room_view_values.word = room.u32(h + kViewWordField);
  room_view_values.values[0] = room.f32(h + kViewValueFields);
  room_view_values.values[1] = room.f32(h + kViewValueFields + 4);

  // 9. Ambient light: the colours are stored planar (reds, greens, blues).
  for (std::uint32_t c = 0; c < 4; ++c) {
    for (std::uint32_t k = 0; k < 3; ++k) ambient_channels.colours[c][k] = room.f32(h + kAmbientColourFields + 16 * k + 4 * c);
    const std::uint8_t channel = room.u8(h + kAmbientChannelField + c);
    if (channel >= 4) throw std::runtime_error("invalid room ambient channel");
    ambient_channels.channel[c] = channel;
  }

  // 10, 11. Walls (the room height and floor heights between the count check
  // and the records) and sound floor areas.
  {
    const std::uint32_t count = room.u32(h + kWallCountField);
    if (count > kMaxCollisionWalls) throw std::runtime_error("too many collision walls");
    room.check(room.u32(h + kWallTableField), std::uint64_t(count) * kCompactWallBytes);
    room_height = room.f32(h + kRoomHeightField);
    for (std::uint64_t k = 0; k < floor_heights.size(); ++k) floor_heights[k] = room.f32(h + kFloorHeightsField + 4 * k);
    read_wall_table(room, h, kWallTableField, kWallCountField, "too many collision walls", room_walls);
  }
  read_wall_table(room, h, kFloorTableField, kFloorCountField, "too many sound floor areas", sound_floors);

  // 12, 13, 14. Event cameras, the spawn points they lock on, lights.
  event_cameras = read_event_cameras(room, h);
  lock_points.reserve(scene.spawns.size());
  for (const SceneSpawn& spawn : scene.spawns) lock_points.push_back({spawn.x, spawn.y, spawn.z});
  read_room_lights(room, h, kRoomLightTable, room_lights);
  read_room_lights(room, h, kCutLightTable, cut_lights);

  // 15. Room actors, taking model and texture entries in build order.
  RoomTableCursor cursor;
  cursor.model_table = room.u32(20);
  cursor.texture_table = room.u32(32);
  {
    RoomActorBuilder actors(*this, cursor, set_name);
    const std::uint64_t npcs = room.u32(h + kNpcTableField);
    const std::uint32_t npc_rows = room.u32(h + kNpcCountField);
    room.check(npcs, std::uint64_t(npc_rows) * kRoomActorRowBytes);
    for (std::uint32_t r = 0; r < npc_rows; ++r)
      if (room.u32(npcs + kRoomActorRowBytes * r) & 1) actors.build(kEntityCharacter, r, npcs + kRoomActorRowBytes * r, true);
    npc_count = static_cast<std::int32_t>(npc_rows);

    const std::uint64_t objects = room.u32(h + kObjectTableField);
    const std::uint32_t object_rows = room.u32(h + kObjectCountField);
    room.check(objects, std::uint64_t(object_rows) * kRoomActorRowBytes);
    for (std::uint32_t r = kFirstBuiltObject; r < object_rows; ++r)
      actors.build(kEntityObject, r, objects + kRoomActorRowBytes * r, false);

    const std::uint64_t items = room.u32(h + kItemTableField);
    const std::uint32_t item_rows = room.u32(h + kItemCountField);
    room.check(items, std::uint64_t(item_rows) * kRoomActorRowBytes);
    for (std::uint32_t r = 0; r < item_rows; ++r) actors.build(kEntityItem, r, items + kRoomActorRowBytes * r, false);
  }

  // 16, 17. Room effects with their links and textures; the common effect file.
  build_room_effects(*this, cursor, set_name);
  load_common_effect_assets(*this);

  // 18, 19. The motion table: room motions, MASK key sequences, blocks, and
  // the enemy motion libraries of the NPC rows.
  const std::uint64_t motion_table = room.u32(24);
  if (motion_table != 0) {
    const std::uint64_t lists = motion_table + 4 * std::uint64_t(npc_count);
    if (const std::uint64_t list = room.u32(lists); list != 0) {
      std::uint64_t at = list;
      for (std::uint32_t n = 0; n < kMaxRoomMotions; ++n) {
        const Chunk chunk = next_chunk(room, at);
        if (chunk.end) break;
        if (chunk.length == 0) {
          room_motions.emplace_back();
          continue;
        }
        std::uint64_t clip_bytes = 0;
        room_motions.push_back(decode_player_motion(room.sub(chunk.data, chunk.length), clip_bytes, motion_budget));
      }
    }
    if (const std::uint64_t list = room.u32(lists + 4); list != 0) {
      std::uint64_t at = list;
      for (std::uint32_t n = 0; n < kMaxRoomChunks; ++n) {
        const Chunk chunk = next_chunk(room, at);
        if (chunk.end) break;
        if (chunk.length < kMaskHeaderBytes) throw std::runtime_error("truncated room MASK sequence");
        room.check(chunk.data, chunk.length);
        const std::uint32_t keys = room.u32(chunk.data + 4);
        if (std::uint64_t(keys) * kFacialKeyBytes + kMaskHeaderBytes > chunk.length)
          throw std::runtime_error("room MASK keys outside record");
        room_mask_keys.push_back(decode_facial_keys(room, chunk.data + kMaskHeaderBytes, keys, false, false));
        room_mask_ids.push_back(room.u8(chunk.data));
      }
    }
    if (const std::uint64_t list = room.u32(lists + 8); list != 0) {
      std::uint64_t at = list;
      for (std::uint32_t n = 0; n < kMaxRoomChunks; ++n) {
        const Chunk chunk = next_chunk(room, at);
        if (chunk.end) break;
        room.check(chunk.data, chunk.length);
        room_blocks.emplace_back(room.data + chunk.data, room.data + chunk.data + chunk.length);
      }
    }

    const std::uint64_t npc_table = room.u32(h + kNpcTableField);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(npc_count); ++r) {
      const std::uint64_t list = room.u32(motion_table + 4 * std::uint64_t(r));
      if (list == 0) continue;
      EnemyMotionLibrary& library = enemy_motion_library[room.u16(npc_table + kRoomActorRowBytes * r + 4)];
      library.budget = &motion_budget;
      if (!library.clips.empty()) continue;
      std::uint64_t at = list;
      for (;;) {
        const std::uint32_t length = room.u32(at);
        if (length == kBuildEnd) break;
        if (library.clips.size() == kMaxLibraryClips) throw std::runtime_error("unterminated enemy motion library");
        room.relative(at + 4, length, 0);
        library.clips.push_back({at + 4, length});
        at += 4 + std::uint64_t(length);
      }
    }
  }

  // 20. Enemy set-up, also for rooms without characters.
  setup_room_enemies();

  // 21. Initial motions of the identity-1 characters.
  if (npc_count > 0 && enemy_motion_library.count(kSplitIdentity)) {
    const std::uint64_t npc_table = room.u32(h + kNpcTableField);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(npc_count); ++r) {
      WorldEntity* e = find_entity(kEntityCharacter, r);
      if (!e || e->identity != static_cast<std::int32_t>(kSplitIdentity)) continue;
      initial_npc_motion(room.u16(npc_table + kRoomActorRowBytes * r + 6), *e);
      entity_motion_of(*e);
    }
  }

  // 22. The game mode and the room tables, told whether the mode is 2.
  world_mode = game_mode;
  setup_room_tables(game_mode == 2 ? 1 : 0);

  // 23. Native blocks of the identity-4 characters: each starts its motion at
  // frame 0 with a block reset for the room, and takes its hit points from
  // the block's state view.
  if (enemy_motion_library.count(kNativeBlockIdentity)) {
    for (auto& [key, e] : entities) {
      if (key.kind != kEntityCharacter || e.identity != static_cast<std::int32_t>(kNativeBlockIdentity)) continue;
      e.motion_on = 1;
      e.motion_source = 0;
      e.motion = e.variant == 0 ? kNativeBlockFirstMotion : kNativeBlockOtherMotion;
      e.motion_rate = 0x10000;
      entity_motion(e, static_cast<std::uint32_t>(e.motion), e.motion_source);
      std::shared_ptr<ORVEK_EN01> block = make_en01_block();
      orvek_en01_reset_for_room(block.get(), static_cast<std::uint32_t>(e.variant),
                                std::bit_cast<std::uint32_t>(e.position.x), std::bit_cast<std::uint32_t>(e.position.y),
                                std::bit_cast<std::uint32_t>(e.position.z), e.draw_yaw);
      orvek_en01_set_motion(block.get(), static_cast<std::uint32_t>(e.motion), 0, 0x10000);
      ORVEK_EN01_STATE state{};
      orvek_en01_read_state(block.get(), &state);
      std::int32_t first_word = 0;
      std::memcpy(&first_word, &state, sizeof first_word);
      e.hp = first_word;
      e.work = std::move(block);
    }
  }

  // 24. The identity-4 library's clips must hold their motion headers.
  if (const auto library = enemy_motion_library.find(kNativeBlockIdentity); library != enemy_motion_library.end())
    for (const EnemyClip& clip : library->second.clips)
      if (clip.length != 0) motion_block_frames(room.sub(clip.offset, clip.length));

  // 25. Sub-player characters are posed by events.
  for (auto& [key, e] : entities)
    if (key.kind == kEntityCharacter && e.identity >= 0 && orvek_is_subpl_id(static_cast<std::uint32_t>(e.identity)))
      e.event_pose = 1;

  // 26. Object fades and draw classes, once.
  control_object_fades();

  // 27. The permanent linked effect work: no program, no link work, node 1
  // and scale (4.5, 4.0, 3.5); its sprite points at the World's link anchor.
  const std::int32_t linked = alloc_linked_effect(std::nullopt, nullptr, 1, {4.5f, 4.0f, 3.5f});
  if (linked >= 0 && std::size_t(linked) < eff.size()) {
    eff[std::size_t(linked)].sprite.lkwkp = &link_anchor;
    eff[std::size_t(linked)].sprite.flg |= kEffectLinked;
  }
}

}  // namespace orvek
