#pragma once
// A room character as a player model record: the character's MASK, SKIN and
// MDL blocks (each behind its u32 length), one empty motion for its nodes, no
// translation curves, and its texture bundles copied out of the room bytes,
// so that a PlayerAsset can be built from it like from a player body.
#include <cstdint>
#include <vector>

#include "assets/asset_view.h"

namespace orvek {

// Most bundle records one texture section copies; a longer bundle is cut
// after them and has no end tag.
inline constexpr std::uint32_t kMaxActorBundleRecords = 4096;

// model_blocks is consumed (it becomes section 1). Each texture offset gives
// one texture section: the stage texture bundle at that offset up to and
// including its end record (offset 0: an empty section); no offsets at all
// give one empty section. Bundle records that leave the room bytes throw
// the bounded-read errors.
Bytes build_room_actor_record(AssetView room_bytes, Bytes model_blocks, std::uint16_t node_count,
                              const std::vector<std::uint64_t>& texture_offsets);

// The one motion such a record gets: a clip of one frame whose nodes have no
// keys, so that the asset keeps its rest pose (16 + 8n + 12 bytes).
Bytes empty_motion_block(std::uint16_t node_count);

// The texture sections of such a record, appended to it: per offset the
// bundle copied as above behind its u32 length; no offsets at all give one
// empty section.
void append_texture_sections(Bytes& record, AssetView room_bytes, const std::vector<std::uint64_t>& texture_offsets);

}  // namespace orvek
