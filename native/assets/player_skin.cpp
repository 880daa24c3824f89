// The skin of a player asset: one record per skinned node, whose vertices are
// moved from the node's frame into the frame of the bone each one follows.
#include <cstring>
#include <stdexcept>

#include "assets/asset_vector.h"
#include "assets/player_asset.h"
#include "assets/player_node_table.h"
#include "assets/player_record_layout.h"

namespace orvek {

namespace {

constexpr std::uint8_t kSkinnedChunkKind = 0x33;
constexpr std::uint64_t kSkinnedVertexStart = 64;
// Each vertex holds its position at byte 0 and its normal at byte 16, three floats each; the other
// bytes are left alone.
constexpr std::uint64_t kSkinnedVertexBytes = 32;
constexpr std::uint32_t kMaxSkinGroup = 255;
constexpr std::uint32_t kMaxSkinVertices = 65535;
constexpr std::uint32_t kMaxSkinWeight = 9;

[[noreturn]] void skin_fail(const char* text) { throw std::runtime_error(text); }


void write_vector(Bytes& bytes, std::uint64_t at, const NJS_VECTOR& v) {
  // The raw copy below has no bounds of its own, so the 12 bytes are checked first.
  AssetView(bytes).check(at, 12);
  const float xyz[3] = {v.x, v.y, v.z};
  std::memcpy(bytes.data() + at, xyz, sizeof xyz);
}

// The nodes that own a skin record: a depth-first walk from node 0 that lists
// every node without the no-skin flag and still descends through the others.
std::vector<std::uint32_t> skin_order(const PlayerAsset& asset, AssetView model, const PlayerNodeTable& table) {
  std::vector<std::uint32_t> order;
  // Skin records carry no node number, so this visiting order alone pairs them with nodes. A
  // change to the walk would assign records to the wrong bones.
  walk_nodes_depth_first(
      0, static_cast<std::uint32_t>(asset.rest_poses.size()), [&](std::uint32_t n) { return asset.child[n]; },
      [&](std::uint32_t n) { return asset.sibling[n]; },
      [&](std::uint32_t n) {
        if ((model.u32(table.record(n)) & kNodeWithoutSkin) == 0) order.push_back(n);
      },
      "cyclic bone hierarchy");
  return order;
}

}  // namespace

// Follows two offsets, both counted from the table's base: the node record's word at 4 leads to
// the model record, whose first word leads to the chunk. read_skin and patched_model_bytes both
// come through here, so they address the same vertices.
std::uint64_t skinned_vertex_chunk(AssetView model, std::uint64_t node) {
  const PlayerNodeTable table = read_player_node_table(model);
  if (node >= table.count) skin_fail("skin does not match PS2 vertex chunk");
  const std::uint32_t model_offset = model.u32(table.record(static_cast<std::uint32_t>(node)) + 4);
  if (model_offset == kNoLink) skin_fail("skin does not match PS2 vertex chunk");
  const std::uint64_t model_record = model.relative(table.base, model_offset, 24);
  return model.relative(table.base, model.u32(model_record), 8);
}

// Needs the model and skin bytes, rest poses and links to be filled in already, and one rest
// matrix per node. Records are appended to asset.skin, which is not cleared first.
void read_skin(PlayerAsset& asset, const std::vector<BoneMatrix>& rest) {
  const AssetView model(asset.model_bytes);
  const AssetView skin(asset.skin_bytes);
  const PlayerNodeTable table = read_player_node_table(model);
  const std::uint64_t nodes = asset.rest_poses.size();
  std::uint64_t pos = 0;
  for (std::uint32_t node : skin_order(asset, model, table)) {
    const std::uint32_t flags = skin.u32(pos);
    pos += 4;
    // Only bits 0 and 1 are known. Any set bit adds a group word, and bit 1 adds a count and that
    // many skin words: flags 0 take 4 bytes, flags 1 take 8, and flags 2 with 10 vertices take 4 +
    // 4 + 4 + 40 = 52.
    if (flags & ~3u) skin_fail("unsupported skin flags");
    if (flags != 0) {
      // The group is checked and dropped; nothing downstream uses it.
      if (skin.u32(pos) > kMaxSkinGroup) skin_fail("skin group outside bounds");
      pos += 4;
    }
    // Such a node still used up its flag word, so the position stays in step with the walk, but it
    // gets no PlayerSkinRecord.
    if ((flags & 2) == 0) continue;
    const std::uint32_t count = skin.u32(pos);
    pos += 4;
    if (count < 1 || count > kMaxSkinVertices) skin_fail("invalid skin vertex count");
    const std::uint64_t chunk = skinned_vertex_chunk(model, node);
    // Skin word j belongs to vertex j of the chunk, so the two counts must agree.
    if (model.u8(chunk) != kSkinnedChunkKind || model.u16(chunk + 6) != count)
      skin_fail("skin does not match PS2 vertex chunk");
    skin.check(pos, 4 * std::uint64_t(count));

    PlayerSkinRecord record;
    record.node = node;
    record.positions.resize(count);
    record.normals.resize(count);
    record.words.resize(count);
    // Elements 12 to 14 are the translation row, here the node's rest position in model space.
    const float* own = rest[node].m + 12;
    for (std::uint32_t j = 0; j < count; ++j) {
      const std::uint32_t word = skin.u32(pos + 4 * std::uint64_t(j));
      const std::uint32_t bone = skin_word_bone(word);
      // The bone indexes the rest matrices below, so it is checked first. Word 0x05090000 means
      // bone 5 with weight 9, the highest allowed.
      if (bone >= nodes || skin_word_weight(word) > kMaxSkinWeight) skin_fail("invalid skin bone/weight");
      const std::uint64_t vertex = chunk + kSkinnedVertexStart + kSkinnedVertexBytes * j;
      const NJS_VECTOR p = read_vector(model, vertex);
      const float* bone_at = rest[bone].m + 12;
      // Adding the node's position gives model space, and subtracting the bone's gives the bone's
      // frame: x 2 on a node at 5, following a bone at 4, becomes 3. No rotation takes part, so
      // the normals are kept as stored.
      record.positions[j] = {(p.x + own[0]) - bone_at[0], (p.y + own[1]) - bone_at[1], (p.z + own[2]) - bone_at[2]};
      record.normals[j] = read_vector(model, vertex + 16);
      record.words[j] = word;
    }
    pos += 4 * std::uint64_t(count);
    asset.skin.push_back(std::move(record));
  }
  // After the last record the data ends, or goes on with an end word.
  const std::uint64_t left = skin.size - pos;
  // Bytes after an end word are not looked at, while one to three stray bytes are an error.
  if (left != 0 && (left < 4 || skin.u32(pos) != 0xFFFFFFFFu)) skin_fail("skin records do not match skeleton");
}

Bytes PlayerAsset::patched_model_bytes() const {
  Bytes patched = model_bytes;
  const AssetView model(model_bytes);
  for (const PlayerSkinRecord& record : skin) {
    // Chunks are located in the untouched model_bytes, and only the copy is written.
    const std::uint64_t chunk = skinned_vertex_chunk(model, record.node);
    for (std::size_t i = 0; i < record.positions.size(); ++i) {
      const std::uint64_t vertex = chunk + kSkinnedVertexStart + kSkinnedVertexBytes * i;
      write_vector(patched, vertex, record.positions[i]);
      if (i < record.normals.size()) write_vector(patched, vertex + 16, record.normals[i]);
    }
  }
  return patched;
}

}  // namespace orvek
