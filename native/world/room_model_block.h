#pragma once
// Skinned models inside room files. A room stores a skinned character,
// object or item as a length-prefixed block starting with "SKIN", one more
// word, and a model chunk with "MDL" in its first three bytes. These calls
// turn such a model into a player model record, so that it is decoded like
// a player body: section 1 holds the SKIN block (with the word behind it) and
// the model chunk with the rest of the room file, section 2 the model's own
// motions from the room's motion chunk lists, then no translation curves and
// the model's texture bundle.
#include <cstdint>
#include <vector>

#include "assets/asset_view.h"

namespace orvek {

// Most motions one record takes from its chunk lists; the rest are left out.
inline constexpr std::uint32_t kMaxLibraryMotions = 1023;

// Appends value as four bytes, lowest first; returns it.
std::uint32_t append_u32_le(Bytes& bytes, std::uint32_t value);

// A copy of bytes [offset, offset + length); a range outside the bytes
// throws the bounded read's error.
Bytes asset_byte_slice(const Bytes& bytes, std::uint64_t offset, std::uint64_t length);

// True for a blob that starts with "MTN", after checking that its motion
// header (the u32 at 8, from the base, the u16 at 4) lies inside it; false
// for any other blob. The bounded reads throw for a header outside the blob.
bool read_mtn_header(AssetView blob);

// The player model record of `image` (the record's model blocks, each behind
// its u32 length): section 1 is the image and the terminator; section 2 the
// motions of the chunk lists at `chunk_lists` in list order (per clip a u32
// length and the clip, 0xFFFFFFFF ending the list; an empty clip or one that
// is not "MTN" stays as an absent motion), or, when they give none, one
// empty motion for `node_count` nodes; then no translation curves and the
// texture sections of the bundles at `texture_offsets` (none: one empty
// section). A list or clip outside the room bytes throws "binary relative
// offset outside asset: ...".
Bytes build_motion_library(AssetView room, Bytes image, std::uint16_t node_count,
                           const std::vector<std::uint64_t>& chunk_lists,
                           const std::vector<std::uint64_t>& texture_offsets = {});

// The record image of the SKIN block at `block` (u32 length L, the block,
// one word, then the model chunk and the rest of the room): u32 L + 4, the
// block and the word, u32 R, then the R bytes from the model chunk to the end
// of the room. A block or word outside the room bytes throws the bounded
// read's error.
Bytes room_model_image(AssetView room, std::uint64_t block);

// The player model record of that image (the node count is the u16 at byte
// 6 of the model chunk), with the motions of the chunk list at `motion_chunks` (0: none) and the texture
// bundle at `texture_bundle` (0: none). The bounded reads throw for a block,
// word or node count outside the room bytes.
Bytes extract_room_model_block(AssetView room, std::uint64_t block, std::uint64_t motion_chunks,
                               std::uint64_t texture_bundle = 0);

}  // namespace orvek
