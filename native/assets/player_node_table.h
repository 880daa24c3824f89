#pragma once
// The node table of a player model's MDL block, as the player asset, its skin
// and its face rig read it: the header's base and node count, 52-byte node
// records, and child and sibling links that must name records of the table.
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "assets/asset_view.h"

namespace orvek {

inline constexpr std::uint32_t kNoLink = 0xFFFFFFFFu;
inline constexpr std::uint64_t kNodeRecordBytes = 52;
inline constexpr std::uint32_t kMaxPlayerNodes = 256;
// Evaluation flag of a node that has no skin record.
inline constexpr std::uint32_t kNodeWithoutSkin = 0x20000000u;

struct PlayerNodeTable {
  std::uint64_t base = 0;   // model offsets count from here
  std::uint32_t count = 0;  // N
  std::uint64_t table = 0;  // byte offset of node record 0

  std::uint64_t record(std::uint32_t node) const { return table + kNodeRecordBytes * node; }
};

// Reads the header: base at 4, node count at 6, node table offset at 12. The
// count is not judged here; the table must hold count records.
inline PlayerNodeTable read_player_node_table(AssetView model) {
  PlayerNodeTable t;
  t.base = model.u16(4);
  t.count = model.u16(6);
  t.table = model.relative(t.base, model.u32(12), kNodeRecordBytes * t.count);
  return t;
}

// The node a child or sibling link names, -1 for none; a link that misses a
// record boundary of the table or names a node at or above the count throws
// `error`.
inline std::int32_t read_node_link(const PlayerNodeTable& t, std::uint32_t link, const char* error) {
  if (link == kNoLink) return -1;
  const std::uint64_t at = t.base + link;
  if (at < t.table || (at - t.table) % kNodeRecordBytes != 0 || (at - t.table) / kNodeRecordBytes >= t.count)
    throw std::runtime_error(error);
  return static_cast<std::int32_t>((at - t.table) / kNodeRecordBytes);
}

// Visits the nodes reachable from root depth first: a node, then its child
// subtree, then its next sibling. child_of and sibling_of give -1 for none. A
// node reached twice, or a chain deeper than kMaxPlayerNodes, throws `error`,
// so the walk ends on any table.
template <class Child, class Sibling, class Visit>
void walk_nodes_depth_first(std::int32_t root, std::uint32_t count, Child child_of, Sibling sibling_of,
                            Visit visit, const char* error) {
  std::vector<bool> reached(count, false);
  struct Pending {
    std::int32_t node;
    std::uint32_t depth;
  };
  std::vector<Pending> pending{{root, 0}};
  while (!pending.empty()) {
    Pending p = pending.back();
    pending.pop_back();
    while (p.node >= 0) {
      if (static_cast<std::uint32_t>(p.node) >= count || reached[p.node] || p.depth > kMaxPlayerNodes)
        throw std::runtime_error(error);
      reached[p.node] = true;
      visit(static_cast<std::uint32_t>(p.node));
      pending.push_back({sibling_of(static_cast<std::uint32_t>(p.node)), p.depth});
      p = {child_of(static_cast<std::uint32_t>(p.node)), p.depth + 1};
    }
  }
}

}  // namespace orvek
