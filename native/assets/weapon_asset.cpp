/*
 * Turns one weapon member into two hand scenes, a node table and motion clips, and later serves
 * node matrices and frame drawing from the result. The member is a chain of length-prefixed
 * sections: right model, right bundle, left model, left bundle, motions. Each header is found only
 * from the end of the section before it, so the reading order is fixed. Loading picks the path,
 * decodes the bytes and then applies the texture overrides. Node lookups and scene building take
 * the finished asset as const and transform copies.
 */
#include "assets/weapon_asset.h"

#include <stdexcept>

#include "assets/fs_error.h"
#include "assets/matrix.h"
#include "assets/mdl_decode.h"
#include "assets/texture_overrides.h"

namespace orvek {

namespace {

constexpr std::uint32_t kLengthMask = 0x7FFFFFFFu;
constexpr std::uint32_t kAssetAlignedBit = 0x80000000u;
constexpr std::uint32_t kEndOfList = 0xFFFFFFFFu;
// The end word has to turn up while fewer than 64 entries are stored, so a list that is accepted
// holds at most 63.
constexpr std::size_t kMaxWeaponClipEntries = 64;
// Node 0 has depth 0. Sibling steps count as well as child steps, so a long row of siblings uses
// up the limit just as a deep branch does.
constexpr std::uint32_t kMaxNodeWalkDepth = 64;
constexpr std::uint64_t kNodeBytes = 52;

// A value that is already a multiple stays as it is: with a = 4, 5 becomes 8 and 8 stays 8. `a`
// must not be 0.
std::uint64_t align_up(std::uint64_t n, std::uint64_t a) { return (n + a - 1) / a * a; }

// A u32 length header (bit 31: the data starts at the next multiple of
// `alignment`) and where its data lies.
struct Section {
  std::uint64_t start = 0;
  std::uint64_t length = 0;
  std::uint64_t end() const { return start + length; }
};

// The alignment counts from the start of the member, not from the header. With the header at 100
// and an alignment of 64, the data starts at 128 when bit 31 is set and at 104 when it is clear.
Section read_section(AssetView view, std::uint64_t header, std::uint64_t alignment) {
  const std::uint32_t word = view.u32(header);
  Section s;
  s.start = header + 4;
  if (word & kAssetAlignedBit) s.start = align_up(s.start, alignment);
  s.length = word & kLengthMask;
  // The range is checked here because callers use end() as the position of the next header.
  view.check(s.start, s.length);
  return s;
}

struct HandEntry {
  Section model;
  Section bundle;
};

// The bundle header directly follows the model data. It is read even when the model is empty,
// since the following sections are located through it.
HandEntry read_hand(AssetView view, std::uint64_t at) {
  HandEntry hand;
  hand.model = read_section(view, at, 4);
  hand.bundle = read_section(view, hand.model.end(), 64);
  return hand;
}

// An empty model gives an empty scene, whatever its bundle holds. The offsets count from the start
// of the member, so the whole member is passed on, with bundle offset 0 standing for no bundle.
Scene decode_hand(const Bytes& member, const HandEntry& hand) {
  if (hand.model.length == 0) return {};
  const ModelInstance pose;
  return decode_model_scene(member, hand.model.start, hand.bundle.length ? hand.bundle.start : 0, &pose);
}

// Turns a link, a byte offset from `base`, into a node index. With the table at base + 16, link
// 120 lies 104 bytes into it and gives node 2; link 121 is no record start and throws.
std::int32_t node_link(std::uint64_t base, std::uint64_t table, std::uint32_t count, std::uint32_t link) {
  if (link == kEndOfList) return -1;
  const std::uint64_t at = base + link;
  // The test against `table` comes first because the unsigned subtraction after it would wrap for
  // a smaller `at`.
  if (at < table || (at - table) % kNodeBytes != 0 || (at - table) / kNodeBytes >= count)
    throw std::runtime_error("weapon object link outside node table");
  return static_cast<std::int32_t>((at - table) / kNodeBytes);
}

// The table offset counts from `base`, which itself lies a u16 distance behind the model start. A
// node's index is its record's position in the table, so links can be resolved before the record
// they name has been read.
std::vector<WeaponNode> read_node_tree(AssetView view, std::uint64_t model) {
  view.check(model, 16);
  const std::uint64_t base = model + view.u16(model + 4);
  const std::uint32_t count = view.u16(model + 6);
  const std::uint64_t table = view.relative(base, view.u32(model + 12), kNodeBytes * count);
  std::vector<WeaponNode> nodes(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t record = table + kNodeBytes * i;
    WeaponNode& n = nodes[i];
    for (int k = 0; k < 3; ++k) n.position[k] = view.f32(record + 8 + 4 * k);
    for (int k = 0; k < 3; ++k) n.angle[k] = view.s32(record + 20 + 4 * k);
    n.child = node_link(base, table, count, view.u32(record + 44));
    n.sibling = node_link(base, table, count, view.u32(record + 48));
  }
  return nodes;
}

// An entry of length 0 becomes an empty optional instead of being dropped, so later clips keep
// their index: lengths 0, 400, end give two entries, the first empty. A section of length 0 is a
// valid empty list; any other needs its end word.
std::vector<std::optional<DecodedMotion>> read_motions(AssetView view, const Section& section) {
  std::vector<std::optional<DecodedMotion>> clips;
  if (section.length == 0) return clips;
  std::uint64_t pos = section.start;
  const std::uint64_t end = section.end();
  std::uint64_t decoded_bytes = 0;
  while (clips.size() < kMaxWeaponClipEntries) {
    const std::uint32_t length = view.u32(pos);
    // Tested before the bounds, because the end word taken as a length would exceed every section.
    if (length == kEndOfList) return clips;
    pos += 4;
    // `pos > end` must come first, or the unsigned `end - pos` would wrap to a huge room.
    if (pos > end || length > end - pos) throw std::runtime_error("weapon motion exceeds section");
    if (length == 0) {
      clips.emplace_back();
    } else {
      clips.emplace_back(decode_player_motion(view.sub(pos, length), decoded_bytes));
    }
    pos += length;
    // Running out of data without an end word leaves the loop and throws below.
    if (pos >= end) break;
  }
  throw std::runtime_error("unterminated weapon motion list");
}

// The walk from node 0 towards one target. Every node is entered at most
// once: in a proper tree each node has one way in, so this changes nothing,
// while a member whose links lead back into the tree (which would make the
// walk branch twice per level, about 2^65 visits) ends after one visit per
// node and answers as for a missing node.
struct NodeSearch {
  const WeaponAsset& weapon;
  const std::map<std::uint32_t, ModelPose>& poses;
  std::uint32_t target;
  std::vector<bool> entered;  // one mark per node
  // Once set, it makes all pending visits return at once.
  std::optional<std::array<float, 16>> found;

  void visit(std::int32_t node, const float* parent, std::uint32_t depth) {
    if (node < 0 || depth > kMaxNodeWalkDepth || found) return;
    const auto n = static_cast<std::uint32_t>(node);
    if (n >= weapon.nodes.size() || entered[n]) return;
    // Marked before the links are followed, so a node that links to itself is stopped on the
    // second entry.
    entered[n] = true;
    const WeaponNode& own = weapon.nodes[n];
    // A listed pose replaces both the position and the angles of the node; it is not added to
    // them.
    const auto listed = poses.find(n);
    const float* position = listed != poses.end() ? listed->second.position : own.position;
    const std::int32_t* angle = listed != poses.end() ? listed->second.angle : own.angle;
    std::array<float, 16> m;
    matrix_copy(m.data(), parent);
    matrix_translate(m.data(), position[0], position[1], position[2]);
    matrix_rotate_zyx(m.data(), angle[0], angle[1], angle[2]);
    // Tested after the node's own pose went in, so the result includes the target's own
    // translation and rotation.
    if (n == target) {
      found = m;
      return;
    }
    // Children build on this node's matrix, while a sibling starts again from the parent's.
    visit(own.child, m.data(), depth + 1);
    visit(own.sibling, parent, depth + 1);
  }
};

// A copy of one hand's model moved onto the hand node.
Scene hand_at(const Scene& model, const float* hand, bool strip_object_2) {
  Scene copy = model;
  // Ambient runs and triangles each carry an object number, so object 2 has to leave both lists.
  if (strip_object_2) {
    std::erase_if(copy.ambient_runs, [](const SceneAmbientRun& run) { return run.object == 2; });
    copy.erase_triangles_if([](const SceneTriangle& t) { return t.object == 2; });
  }
  for (SceneTriangle& t : copy.triangles) {
    for (SceneVertex& v : t.v) {
      NJS_VECTOR p{v.x, v.y, v.z}, n{v.nx, v.ny, v.nz};
      njCalcPoint(hand, p, p);
      transform_vector(hand, n, n);
      // A hand matrix that scales would change the length of the normals, so they are brought back
      // to unit length.
      vector_normalize(n);
      v.x = p.x, v.y = p.y, v.z = p.z;
      v.nx = n.x, v.ny = n.y, v.nz = n.z;
    }
  }
  return copy;
}

}  // namespace

WeaponAsset decode_weapon_asset(const Bytes& member) {
  const AssetView view(member);
  // Each hand is decoded before the next header is read, so a member with
  // several faults reports the first one in member order.
  WeaponAsset weapon;
  const HandEntry right = read_hand(view, 0);
  weapon.right = decode_hand(member, right);
  const HandEntry left = read_hand(view, right.bundle.end());
  weapon.left = decode_hand(member, left);
  // Without a right model the node list stays empty, and weapon_node_matrix then answers nothing
  // for any index.
  if (right.model.length != 0) weapon.nodes = read_node_tree(view, right.model.start);
  weapon.motions = read_motions(view, read_section(view, left.bundle.end(), 4));
  return weapon;
}

WeaponAsset load_weapon_asset(const std::filesystem::path& data_root, std::uint32_t row, std::uint32_t weapon,
                              const std::filesystem::path& mods_root) {
  // Both bounds matter: a row spans 30 members but has only 21 weapons, so weapon 21 would name a
  // member that is no weapon of the row.
  if (row >= kWeaponRows || weapon >= kWeaponsPerRow)
    throw std::runtime_error("weapon archive identity outside table");
  // Row 2, weapon 5 gives member 2 * 30 + 5 + 20 = 85.
  const std::string entry = archive_entry_name(row * kWeaponRowStride + weapon + kFirstWeaponMember);
  const std::string file = entry + ".bin";
  std::filesystem::path path = data_root / "archives" / "SYSTEM" / file;
  if (!mods_root.empty()) {
    const std::filesystem::path replacement = mods_root / "weapons" / file;
    if (std::filesystem::is_regular_file(fs_status(replacement))) path = replacement;
  }
  WeaponAsset asset = decode_weapon_asset(read_asset(path, kMaxWeaponBytes));
  // The overrides work on the decoded scenes, so they also apply to a weapon taken from the mods
  // directory.
  apply_texture_overrides(asset.right, data_root, mods_root, std::filesystem::path("weapons") / entry / "right");
  apply_texture_overrides(asset.left, data_root, mods_root, std::filesystem::path("weapons") / entry / "left");
  return asset;
}

std::optional<std::array<float, 16>> weapon_node_matrix(const WeaponAsset& weapon, const float* base,
                                                        std::int32_t angle_x, std::int32_t angle_y,
                                                        std::int32_t angle_z, std::uint32_t node,
                                                        const std::map<std::uint32_t, ModelPose>& poses) {
  // Also catches an empty tree, so the walk below always has a node 0 to start from.
  if (node >= weapon.nodes.size()) return std::nullopt;
  std::array<float, 16> root;
  matrix_copy(root.data(), base);
  matrix_rotate_zyx(root.data(), angle_x, angle_y, angle_z);
  // The marks belong to a single search; reusing them would block nodes that an earlier search had
  // entered.
  NodeSearch search{weapon, poses, node, std::vector<bool>(weapon.nodes.size(), false), std::nullopt};
  search.visit(0, root.data(), 0);
  return search.found;
}

void build_weapon_scene(const WeaponAsset& weapon, Scene& frame, const std::vector<BoneMatrix>& holder,
                        bool strip_object_2, bool hidden) {
  if (hidden) return;
  struct Hand {
    const Scene& model;
    std::uint32_t node;
    bool strip;
  };
  const Hand hands[] = {{weapon.right, kRightHandNode, strip_object_2}, {weapon.left, kLeftHandNode, false}};
  // Both hands go in or neither: a hand that fails takes the one appended
  // before it out again.
  const std::size_t textures = frame.textures.size();
  const std::size_t triangles = frame.triangles.size();
  const std::size_t runs = frame.ambient_runs.size();
  try {
    for (const Hand& h : hands) {
      // A holder with 13 bones has index 9 but not 13, so only the right hand is drawn.
      if (h.model.triangles.empty() || holder.size() <= h.node) continue;
      Scene copy = hand_at(h.model, holder[h.node].m, h.strip);
      // Taken before the insert: it is the index at which this hand's textures begin in the
      // frame's list.
      const std::size_t base = frame.textures.size();
      frame.textures.insert(frame.textures.end(), copy.textures.begin(), copy.textures.end());
      frame.append_actor(copy, base);
    }
  } catch (...) {
    // The frame may already hold other models, so the lists are cut back to the noted sizes, not
    // cleared. This holds only as long as everything is appended at their ends.
    frame.textures.erase(frame.textures.begin() + static_cast<std::ptrdiff_t>(textures), frame.textures.end());
    frame.triangles.erase(frame.triangles.begin() + static_cast<std::ptrdiff_t>(triangles), frame.triangles.end());
    frame.ambient_runs.erase(frame.ambient_runs.begin() + static_cast<std::ptrdiff_t>(runs), frame.ambient_runs.end());
    throw;
  }
}

}  // namespace orvek
