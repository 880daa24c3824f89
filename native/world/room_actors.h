#pragma once
// Room actors: the characters, objects and items a room file places. Each
// chosen row of the three tables becomes a World entity with its placement
// and, when the room holds a model for it, a RoomActor with the decoded
// model, its textures and the rest poses of a plain model's nodes.
//
// Rows do not name their models or textures: the room's model table and
// texture-bundle table are handed out in the order actors are built, one
// model entry per actor and one texture entry per distinct (kind, identity,
// texture variant, part) that has textures. The texture counter is shared
// with the room effects, which take their entries from the same table.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "assets/asset_view.h"

namespace orvek {

class World;

// Bytes of one row of the NPC, object and item tables.
inline constexpr std::uint64_t kRoomActorRowBytes = 36;
// Most chunk headers an actor's chunk list is walked for.
inline constexpr std::uint32_t kMaxActorChunks = 64;

// The hit points of an identity-1 character by its row number modulo 16.
std::int32_t npc_row_hit_points(std::uint32_t row);

// Where the next model and texture-table entries come from. Both counters
// start at 1: entry 0 of the model table is the room's own model, and the
// texture table's first entry after its leading word is the room's bundle.
struct RoomTableCursor {
  std::uint64_t model_table = 0;    // u32 at file offset 20
  std::uint64_t texture_table = 0;  // u32 at file offset 32
  std::uint32_t model_counter = 1;
  std::uint32_t texture_counter = 1;

  // The u32 of the next model entry; the counter moves on.
  std::uint64_t take_model(AssetView room);
  // The u32 of the next texture-table entry; the counter moves on.
  std::uint64_t take_texture(AssetView room);
};

class RoomActorBuilder {
 public:
  // `room_name` names the room in texture set paths; it must already be the
  // checked "RM_" and four digits.
  RoomActorBuilder(World& world, RoomTableCursor& cursor, std::string room_name);

  // Fills World::entity(kind, index) from the 36-byte row at `row` and, when
  // a model is found, appends a RoomActor to the World's room_actors.
  void build(std::uint32_t kind, std::uint32_t index, std::uint64_t row, bool is_npc);

 private:
  struct TextureKey {
    std::uint32_t kind, identity, variant, part;
    friend auto operator<=>(const TextureKey&, const TextureKey&) = default;
  };
  // The cached bundle offset of the key, or a new texture-table entry.
  std::uint64_t texture_for(const TextureKey& key);
  void build_npc_model(std::uint32_t index, std::uint64_t model, std::uint32_t identity, std::uint32_t texture_variant);
  void build_object_model(std::uint32_t kind, std::uint32_t index, std::uint64_t model, std::uint32_t identity);

  World& world_;
  AssetView room_;
  RoomTableCursor& cursor_;
  std::string room_name_;
  std::map<TextureKey, std::uint64_t> texture_cache_;
};

// The chunk list of a character at `offset` gathered into the block of a
// room actor record: MASK chunks always, SKIN and model ("MDL") chunks while
// `has_textures` is set or no model chunk was kept yet; each kept chunk as
// its u32 length and its bytes. Zero lengths are skipped, 0xFFFFFFFF ends
// the list, at most 64 headers are read. The record is built with the first
// kept model chunk's object count and the texture offsets (none without
// `has_textures`). Throws "binary field outside asset: offset ..." for a
// chunk longer than the room bytes and "room actor has no model" when no
// model chunk is kept.
Bytes collect_room_actor_chunks(AssetView room, std::uint64_t offset, const std::vector<std::uint64_t>& texture_offsets,
                                bool has_textures);

}  // namespace orvek
