#pragma once
// The node table of a character model's MDL bytes as the posing code reads
// it: base and table offset from the header, 52-byte node records, and a
// node's vertex chunk found through its 24-byte model record.
#include <cstdint>

#include "assets/asset_view.h"

namespace orvek {

inline constexpr std::uint32_t kNoModelLink = 0xFFFFFFFFu;
inline constexpr std::uint64_t kModelNodeBytes = 52;
inline constexpr std::uint64_t kVertexChunkHeaderBytes = 64;
inline constexpr std::uint64_t kVertexChunkStride = 32;

struct ModelNodeTable {
  std::uint64_t base = 0;   // relative offsets of the model count from here
  std::uint64_t table = 0;  // byte offset of node record 0
  std::uint64_t record(std::uint64_t node) const { return table + kModelNodeBytes * node; }
};

// Base = u16 at 4, table = base + u32 at 12, which must hold node_count records.
inline ModelNodeTable locate_model_nodes(AssetView model, std::uint64_t node_count) {
  ModelNodeTable t;
  t.base = model.u16(4);
  t.table = model.relative(t.base, model.u32(12), kModelNodeBytes * node_count);
  return t;
}

// The byte offset of the vertex chunk named by a node's model record (model
// link relative to the base; the 24-byte record must be there), or -1 when
// the record names no vertex list. The chunk's 64 header bytes must be there
// and, with whole_stream, its count x 32 vertex bytes as well.
inline std::int64_t model_vertex_chunk(AssetView model, const ModelNodeTable& t, std::uint32_t model_link,
                                       bool whole_stream) {
  const std::uint64_t record = model.relative(t.base, model_link, 24);
  const std::uint32_t chunk_link = model.u32(record);
  if (chunk_link == kNoModelLink) return -1;
  const std::uint64_t chunk = model.relative(t.base, chunk_link, kVertexChunkHeaderBytes);
  if (whole_stream) model.check(chunk + kVertexChunkHeaderBytes, kVertexChunkStride * model.u16(chunk + 6));
  return static_cast<std::int64_t>(chunk);
}

}  // namespace orvek
