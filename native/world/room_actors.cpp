/*
 * Turns rows of a room's actor tables into world entities and decoded models. build fills the
 * entity from the row, takes the next model entry and passes it to the character path or the
 * object path; either one appends a RoomActor or sets no_model. Texture entries come from a cursor
 * shared with the room effects, through a cache in the builder. Since rows do not name their
 * entries, the order of builds, and every step that moves a counter, decides which model and
 * bundle each later actor gets.
 */
#include "world/room_actors.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "assets/mdl_decode.h"
#include "assets/player_asset.h"
#include "assets/texture_overrides.h"
#include "world/room_actor_record.h"
#include "world/room_model_block.h"
#include "world/world.h"

namespace orvek {
namespace {

// Ends a chunk list when it stands in place of a length, and marks an absent field inside a model
// header.
constexpr std::uint32_t kActorsEnd = 0xFFFFFFFFu;
constexpr std::uint64_t kNodeBytes = 52;

// The first character lands in the lowest byte, so 'S','K','I','N' gives 0x4E494B53. The casts to
// an unsigned byte keep a negative char from spreading its sign into the higher bytes.
constexpr std::uint32_t tag(char a, char b, char c, char d) {
  return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 | std::uint32_t(std::uint8_t(c)) << 16 |
         std::uint32_t(std::uint8_t(d)) << 24;
}
constexpr std::uint32_t kSkinTag = tag('S', 'K', 'I', 'N');
constexpr std::uint32_t kMaskTag = tag('M', 'A', 'S', 'K');
constexpr std::uint32_t kModelTag = tag('M', 'D', 'L', 0);

// The fourth byte is masked off, so any value may follow "MDL".
bool is_model_tag(std::uint32_t word) { return (word & 0x00FFFFFFu) == kModelTag; }

// Identities above this one are characters whose records lack a face: their
// asset leaves the face's object slots out of the body.
constexpr std::uint32_t kLastFacedIdentity = 90;

}  // namespace

const char* room_actor_set_folder(std::uint32_t kind) {
  switch (kind) {
    case kEntityCharacter:
      return "npcs";
    case kEntityObject:
      return "objects";
    default:
      return "room-items";
  }
}

// The mask wraps the row: row 5 gives 90, row 15 gives 120 and row 16 gives 60 again.
std::int32_t npc_row_hit_points(std::uint32_t row) {
  static constexpr std::int32_t kHitPoints[16] = {60, 60, 60, 60, 60, 90, 90, 90, 90, 90, 120, 120, 120, 120, 120, 120};
  return kHitPoints[row & 15];
}

std::uint64_t RoomTableCursor::take_model(AssetView room) {
  const std::uint64_t entry = room.u32(model_table + 4 * std::uint64_t(model_counter));
  ++model_counter;
  return entry;
}

// The extra 4 skips the table's leading word: a counter of 1 reads the u32 at texture_table + 8.
std::uint64_t RoomTableCursor::take_texture(AssetView room) {
  const std::uint64_t entry = room.u32(texture_table + 4 + 4 * std::uint64_t(texture_counter));
  ++texture_counter;
  return entry;
}

// The world and the cursor are held by reference and must outlive the builder; the room bytes must
// stay in place while it is used.
RoomActorBuilder::RoomActorBuilder(World& world, RoomTableCursor& cursor, std::string room_name)
    : world_(world), room_(world.room_bytes), cursor_(cursor), room_name_(std::move(room_name)) {}

// Only a miss moves the texture counter. An offset of 0 is cached like any other, so a repeated
// key does not take a second entry.
std::uint64_t RoomActorBuilder::texture_for(const TextureKey& key) {
  const auto found = texture_cache_.find(key);
  if (found != texture_cache_.end()) return found->second;
  const std::uint64_t offset = cursor_.take_texture(room_);
  texture_cache_.emplace(key, offset);
  return offset;
}

void RoomActorBuilder::build(std::uint32_t kind, std::uint32_t index, std::uint64_t row, bool is_npc) {
  WorldEntity& e = world_.entity(kind, index);
  const NJS_VECTOR position{room_.f32(row + 12), room_.f32(row + 16), room_.f32(row + 20)};
  e.position = position;
  e.angle[0] = room_.u16(row + 24);
  // The row's second angle goes to slot 2 and its third to slot 1, the yaw, which also starts
  // draw_yaw.
  e.angle[2] = room_.u16(row + 26);
  e.angle[1] = room_.u16(row + 28);
  e.draw_yaw = e.angle[1];
  e.yaw_aux[0] = 0;
  e.yaw_aux[1] = 0;
  const std::uint32_t identity = room_.u16(row + 4);
  e.identity = static_cast<std::int32_t>(identity);
  e.variant = room_.u16(row + 6);
  // A variant of 0x0203 gives 2 here; the full value stays in variant.
  e.variant_high = e.variant >> 8;
  e.object_flags = room_.u32(row);
  e.floor_level = room_.s8(row + 8);
  if (kind == kEntityObject || kind == kEntityItem) {
    e.aspd = room_.s16(row + 30);
    e.room_byte = room_.s8(row + 11);
    for (std::uint64_t k = 0; k < 4; ++k) e.parameter_bytes[k] = room_.u8(row + 32 + k);
    if (kind == kEntityObject) {
      e.wall_origin = position;
      // The console object's id word, after its two flag words: what
      // carried-over code reads as the object's kind (52 a wire fence).
      e.object_words.word_at_8 = static_cast<std::uint16_t>(identity);
    }
  }
  if (kind == kEntityCharacter && identity == 1) e.hp = npc_row_hit_points(index);
  const std::uint32_t texture_variant = room_.u8(row + 9);

  // Every built actor takes its model entry, whether it finds a model or not.
  const std::uint64_t model = cursor_.take_model(room_);
  // is_npc picks the path, not kind: the character path works on kEntityCharacter whatever kind
  // was passed, and is the one that uses the texture variant.
  if (is_npc) {
    build_npc_model(index, model, identity, texture_variant);
  } else {
    build_object_model(kind, index, model, identity);
  }
}

void RoomActorBuilder::build_npc_model(std::uint32_t index, std::uint64_t model, std::uint32_t identity,
                                       std::uint32_t texture_variant) {
  // One texture entry per textured model chunk (part), shared by every
  // character of the same identity and texture variant.
  std::vector<std::uint64_t> textures;
  std::uint64_t at = model;
  // This walk finishes before the model is judged usable, so even a character that ends with
  // no_model takes its texture entries and later actors stay in step. part counts textured model
  // chunks alone: MASK, textured MDL, plain MDL, textured MDL gives parts 0 and 1.
  for (std::uint32_t chunk = 0, part = 0; chunk < kMaxActorChunks; ++chunk) {
    const std::uint32_t length = room_.u32(at);
    if (length == kActorsEnd) break;
    // The chunk's data starts at at + 4, so at + 12 is the model header's field at 8, the one the
    // object path reads as block + 8.
    if (length != 0 && is_model_tag(room_.u32(at + 4)) && room_.u32(at + 12) != kActorsEnd)
      textures.push_back(texture_for({kEntityCharacter, identity, texture_variant, part++}));
    at += 4 + std::uint64_t(length);
  }

  at = model;
  bool usable = false;
  // The first model chunk alone decides; later ones are not looked at.
  for (std::uint32_t chunk = 0; chunk < kMaxActorChunks; ++chunk) {
    const std::uint32_t length = room_.u32(at);
    if (length == kActorsEnd) break;
    if (length != 0 && is_model_tag(room_.u32(at + 4))) {
      usable = room_.u32(at + 16) != kActorsEnd;  // a model without an object table is no model
      break;
    }
    at += 4 + std::uint64_t(length);
  }
  if (!usable) {
    world_.entity(kEntityCharacter, index).no_model = 1;
    return;
  }

  RoomActor actor;
  actor.kind = kEntityCharacter;
  actor.index = index;
  // With no textured chunk, the flag makes the collector stop keeping models after the first.
  const Bytes record = collect_room_actor_chunks(room_, model, textures, !textures.empty());
  actor.asset = std::make_unique<PlayerAsset>(record, identity > kLastFacedIdentity);
  actor.scene.textures = actor.asset->textures;
  actor.texture_offset = textures.empty() ? 0 : textures.front();
  if (!world_.data_root.empty())
    apply_texture_overrides(actor.scene, world_.data_root, world_.mods_root,
                            std::filesystem::path(room_actor_set_folder(kEntityCharacter)) / room_name_ / archive_entry_name(index));
  world_.room_actors.push_back(std::move(actor));
}

void RoomActorBuilder::build_object_model(std::uint32_t kind, std::uint32_t index, std::uint64_t model,
                                          std::uint32_t identity) {
  // A row whose model entry is 0 has no model in the room.
  if (model == 0) {
    world_.entity(kind, index).no_model = 1;
    return;
  }
  // A SKIN block followed by its MDL is a skinned model; anything else is a
  // plain MDL at the entry itself.
  std::uint64_t block = model;
  bool skinned = false;
  if (room_.u32(model + 4) == kSkinTag) {
    // Skips the SKIN length word, its data and the length word of the next chunk. A SKIN of 100
    // bytes with model at 1000 puts the MDL tag at 1108.
    const std::uint64_t behind = model + 8 + std::uint64_t(room_.u32(model));
    if (is_model_tag(room_.u32(behind))) {
      block = behind;
      skinned = true;
    }
  }
  std::uint64_t texture = 0;
  const TextureKey key{kind, identity, 0, 0};
  // The cache is asked before the model's own texture field, so a model without that field still
  // shares a bundle an earlier actor of the same kind and identity took. With neither, the counter
  // stays and texture is 0.
  const auto cached = texture_cache_.find(key);
  if (cached != texture_cache_.end()) {
    texture = cached->second;
  } else if (room_.u32(block + 8) != kActorsEnd) {
    texture = texture_for(key);
  }

  RoomActor actor;
  actor.kind = kind;
  actor.index = index;
  actor.texture_offset = texture;
  if (skinned) {
    actor.asset = std::make_unique<PlayerAsset>(extract_room_model_block(room_, model, 0, texture), false);
    actor.scene.textures = actor.asset->textures;
  } else {
    actor.model_offset = model;
    // The table offset counts from the base, not from the model: model 0x1000, base 16 and offset
    // 0x40 put the nodes at 0x1050.
    const std::uint64_t base = model + room_.u16(model + 4);
    const std::uint64_t count = room_.u16(model + 6);
    const std::uint64_t table = base + room_.u32(model + 12);
    // The whole table is checked before memory is reserved for a count read from the file.
    room_.check(table, count * kNodeBytes);
    actor.node_poses.reserve(count);
    for (std::uint64_t n = 0; n < count; ++n) {
      const std::uint64_t node = table + kNodeBytes * n;
      ModelPose pose;
      for (std::uint64_t k = 0; k < 3; ++k) {
        pose.position[k] = room_.f32(node + 8 + 4 * k);
        pose.angle[k] = room_.s32(node + 20 + 4 * k);
      }
      actor.node_poses.push_back(pose);
    }
    // Replaces the whole scene, so texture overrides have to come after it.
    actor.scene = decode_model_scene(world_.room_bytes, model, texture, nullptr);
  }
  if (!world_.data_root.empty())
    apply_texture_overrides(actor.scene, world_.data_root, world_.mods_root,
                            std::filesystem::path(room_actor_set_folder(kind)) / room_name_ / archive_entry_name(index));
  world_.room_actors.push_back(std::move(actor));
}

Bytes collect_room_actor_chunks(AssetView room, std::uint64_t offset, const std::vector<std::uint64_t>& texture_offsets,
                                bool has_textures) {
  Bytes block;
  bool found = false;
  std::uint16_t objects = 0;
  std::uint64_t at = offset;
  for (std::uint32_t chunk = 0; chunk < kMaxActorChunks; ++chunk) {
    const std::uint32_t length = room.u32(at);
    if (length == kActorsEnd) break;
    const std::uint64_t data = at + 4;
    // Moved on before the tests below, so that each continue already stands at the next header.
    at = data + length;
    if (length == 0) continue;
    // Comparing size with data first keeps the unsigned subtraction from wrapping. Chunks that
    // will be dropped must fit too.
    if (room.size < data || room.size - data < length) throw_field_outside(data, length, room.size);
    const std::uint32_t word = room.u32(data);
    const bool model = is_model_tag(word);
    // Without textures, SKIN chunks up to the first model and that model are kept; later SKIN and
    // model chunks are dropped, while a later MASK still goes in.
    const bool keep = word == kMaskTag || ((word == kSkinTag || model) && (has_textures || !found));
    if (!keep) continue;
    for (int k = 0; k < 4; ++k) block.push_back(static_cast<std::uint8_t>(length >> (8 * k)));
    block.insert(block.end(), room.data + data, room.data + data + length);
    if (model && !found) {
      found = true;
      objects = room.u16(data + 6);
    }
  }
  if (!found) throw std::runtime_error("room actor has no model");
  std::vector<std::uint64_t> offsets = texture_offsets;
  if (!has_textures) offsets.clear();
  return build_room_actor_record(room, std::move(block), objects, offsets);
}

}  // namespace orvek
