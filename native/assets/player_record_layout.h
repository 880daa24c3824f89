#pragma once
// Helpers over a player model record that the asset constructor, the skin,
// the object slots and the texture variants share.
#include <cstdint>

#include "assets/asset_view.h"
#include "assets/pose.h"

namespace orvek {

struct PlayerAsset;

// "MDL" in the low 24 bits; the fourth byte holds model flags.
inline bool is_mdl_magic(std::uint32_t magic) { return (magic & 0xFFFFFFu) == 0x4C444Du; }

// Offsets of the headers of sections 2, 3 and 4 (motions, translation curves,
// textures). Each header must lie inside the record.
struct PlayerRecordSections {
  std::uint64_t motions = 0;
  std::uint64_t curves = 0;
  std::uint64_t textures = 0;
};
PlayerRecordSections player_record_sections(AssetView record);

// A texture block: a u32 header whose bit 31 places the data at the first
// multiple of 32 at or after the end of the header, and whose low 31 bits are
// the length.
struct PlayerTextureBlock {
  std::uint64_t data = 0;
  std::uint64_t length = 0;
};
PlayerTextureBlock read_player_texture_block(AssetView record, std::uint64_t header);

// object_slots, body_slots and node_first_slot from the model bytes and the
// MASK block (null without one).
void build_object_slots(PlayerAsset& asset, const Bytes* mask, bool omit_face_slots);

// Reads the skin records of skin_bytes in skin order, rebasing each vertex to
// its bone with the rest matrices (translation only).
void read_skin(PlayerAsset& asset, const std::vector<BoneMatrix>& rest);

// Where a node's skinned vertex chunk starts in the model bytes (its type
// byte, vertex count at +6, vertices at +64), found through the node's model
// record. Bounded reads throw for offsets outside the model.
std::uint64_t skinned_vertex_chunk(AssetView model, std::uint64_t node);

}  // namespace orvek
