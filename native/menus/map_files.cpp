// The map screen's two file kinds in the MPAC chunk container: the character
// map file (marker models, their textures, the floor table) and the floor
// file (floor code, object tree, textures); the floor-table search, the
// object-tree parser and its flattening to world space.
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "assets/matrix.h"
#include "menus/map_screen.h"

namespace orvek {

namespace {

// As a length word this value marks the last chunk, which has no length of its own and runs to the
// end of the file.
constexpr std::uint32_t kMapLastChunk = 0xFFFFFFFFu;
constexpr std::uint32_t kMapNoOffset = 0xFFFFFFFFu;
// Both the stride of the node array and the span checked for each node: the last field read starts
// at byte 48 and is four bytes wide.
constexpr std::uint64_t kMapNodeBytes = 52;

// Asking for 8 bytes, not 4, also lets the callers read the word at offset 4 right after this
// test.
bool map_files_has_magic(const Bytes& b) {
  return b.size() >= 8 && std::memcmp(b.data(), "MPAC", 4) == 0;
}

bool map_files_is_mdl(const Bytes& b, std::uint64_t offset) {
  return offset + 3 <= b.size() && std::memcmp(b.data() + offset, "MDL", 3) == 0;
}

[[noreturn]] void map_files_chunk_outside() { throw std::runtime_error("map chunk outside the loaded file"); }

// A float of the floor table as stored: the search compares whatever is there.
float map_files_raw_float(const std::uint8_t* p) {
  float value;
  // Copied bytewise because an entry can start at an address that is not aligned for a float.
  std::memcpy(&value, p, sizeof value);
  return value;
}

}  // namespace

// Binary search over 8-byte entries sorted by rising key, a key being room_key * 100 plus a
// height. With room_key 3 and height 12.5 the target is 312.5; among the keys 0, 300, 310, 320,
// 400 the bounds go from (0, 4) to (2, 4) to (2, 3), and entry 3 is the result. All ones means no
// entry.
std::uint32_t map_floor_lookup(const std::uint8_t* table, std::uint64_t size, std::int32_t room_key, float height) {
  if (size < 8) throw std::runtime_error("map floor table outside the loaded file");
  const AssetView view(table, size);
  const std::uint64_t entries = view.u16(4);
  const std::int32_t count = view.s16(6);
  // The count is signed, so a negative one ends here too. Entry 0 only serves as the lower bound,
  // so a result needs at least two entries.
  if (count < 2) return 0xFFFFFFFFu;
  const float base = static_cast<float>(room_key * 100);
  const float target = base + height;
  const auto entry = [&](std::int32_t i) {
    const std::uint64_t at = entries + 8 * static_cast<std::uint64_t>(i);
    // Testing at > size first keeps the unsigned subtraction from wrapping.
    if (at > size || size - at < 8) throw std::runtime_error("map floor entry outside the loaded file");
    return at;
  };
  std::int32_t lo = 0, hi = count - 1;
  do {
    const std::int32_t mid = (lo + hi) / 2;
    if (map_files_raw_float(table + entry(mid)) >= target) {
      hi = mid;
    } else {
      lo = mid;
    }
    // Every key at or above the target from the sentinel on: no entry.
    if (hi <= lo) return 0xFFFFFFFFu;
  } while (hi - lo != 1);
  const std::uint64_t at = entry(hi);
  // A negative height can lead to a key below this room key's range, and the last entry is reached
  // without being compared to the target; such a key belongs to another room key.
  if (map_files_raw_float(table + at) < base) return 0xFFFFFFFFu;
  // The map goes in the high half and the floor in the low half: map 3, floor 1 gives 0x00030001.
  return static_cast<std::uint32_t>(view.u16(at + 4)) << 16 | view.u16(at + 6);
}

void MapScreenState::parse_map_file() {
  const Bytes& b = stage_data;
  if (!map_files_has_magic(b)) return;
  const AssetView view(b);
  const std::uint64_t size = b.size();
  // The word at offset 4 leads to the first length word: 12 puts that at 16 and its data at 20.
  // The sums are 64-bit so that large lengths cannot wrap past the size checks.
  std::uint64_t word = std::uint64_t(view.u32(4)) + 4;
  if (size < word + 4) map_files_chunk_outside();
  std::uint32_t length = view.u32(word);
  std::uint64_t data = word + 4;
  std::vector<std::uint64_t> models, model_lengths;
  while (data + 4 <= size) {
    if (!map_files_is_mdl(b, data)) break;
    models.push_back(data);
    model_lengths.push_back(length);
    word = data + length;
    if (size < word + 4) return;  // the file ends inside its model chunks: not parsed
    length = view.u32(word);
    data = word + 4;
  }
  const std::uint64_t texture = data;
  // Ten chunks that are walked but not used, then the floor table's chunk,
  // whose own length word is not read. A last chunk ends the walk there.
  std::uint64_t at = data;
  // Eleven steps: k = 0 passes over the texture chunk, k = 1 to 10 the ten chunks behind it.
  for (int k = 0; k <= 10 && length != kMapLastChunk; ++k) {
    const std::uint64_t next = at + length;
    // A file that ends inside the chain counts as not parsed.
    if (size < next + 4) return;
    if (k < 10) length = view.u32(next);
    at = next + 4;
  }
  floor_table = at;
  const std::uint32_t found = map_floor_lookup(b.data() + at, size - at, player_room_key, request.y);
  if (found == 0xFFFFFFFFu) {
    player_map = player_floor = -1;
  } else {
    player_map = static_cast<std::int16_t>(found >> 16);
    player_floor = static_cast<std::int32_t>(found & 0xFFFF);
  }
  flags |= kMapFileParsed;
  marker_models = std::move(models);
  marker_model_lengths = std::move(model_lengths);
  has_map_textures = texture < size;
  map_textures = texture;
  // The values kept above are offsets, not pointers, so they hold for the buffer under its new
  // owner. From here on b refers to the emptied stage_data.
  map_data = std::move(stage_data);
  stage_data.clear();
  ++map_generation;
}

// Clears the previous floor's results before any check, so a failed file leaves no stale offsets.
// The buffer stays in stage_data, since stream is an offset into it that the floor code reads
// from.
void MapScreenState::parse_floor_file() {
  stream = 0;
  has_stage_model = has_stage_textures = false;
  stage_model = stage_model_length = stage_textures = stage_texture_length = 0;
  const Bytes& b = stage_data;
  const std::uint64_t size = b.size();
  const auto fail = [this] {
    ++object_generation;
    status = kMapNoMap;
  };
  if (!map_files_has_magic(b)) return fail();
  const AssetView view(b);
  const std::uint64_t word = std::uint64_t(view.u32(4)) + 4;
  if (word + 4 > size) return fail();
  const std::uint32_t code_length = view.u32(word);
  if (code_length != kMapLastChunk) {
    // Skips the code's length word, the code and the tree's length word: with word 16 and 100
    // bytes of code, the code starts at 20 and the tree at 124.
    const std::uint64_t tree = word + 8 + code_length;
    if (size < tree) return fail();
    const std::uint32_t tree_length = view.u32(tree - 4);
    stage_model = tree;
    if (tree_length == kMapLastChunk) {
      stage_model_length = size - tree;
    } else {
      stage_model_length = tree_length;
      stage_textures = tree + tree_length + 4;
      stage_texture_length = stage_textures < size ? size - stage_textures : 0;
      flags |= kMapFloorTextures;
      has_stage_textures = stage_texture_length > 0;
    }
    has_stage_model = stage_model_length > 15 && map_files_is_mdl(b, tree);
  }
  stream = word + 4;
  spawn_task(3, 0);
  room_points.clear();
  room_points.reserve(kMapMaxRoomPoints);
  // Both are indices into room_points and mean nothing once that list is emptied.
  player_point = cursor_point = -1;
  ++object_generation;
  status = 5;
}

void parse_map_object_tree(std::vector<MapNode>& out, const Bytes& buffer, std::uint64_t offset,
                           std::uint64_t length) {
  out.clear();
  if (length <= 15) return;
  const AssetView view(buffer);
  view.check(offset, 16);
  if (std::memcmp(buffer.data() + offset, "MDL", 3) != 0) return;
  const std::uint32_t root = view.u32(offset + 12);
  if (root == kMapNoOffset) return;
  const std::uint64_t base = offset + 16;
  // Pre-order without recursion: a node, its first child's subtree, then its
  // next sibling. Each entry names the node that links to it (-1 the root).
  struct Pending {
    std::uint32_t relative;
    std::int32_t parent;
    bool as_child;
  };
  std::vector<Pending> pending{{root, -1, false}};
  while (!pending.empty()) {
    const Pending p = pending.back();
    pending.pop_back();
    if (p.relative == kMapNoOffset) continue;
    // The limit also ends a walk whose links lead back to an earlier node.
    if (out.size() >= static_cast<std::size_t>(kMapMaxNodes)) throw std::runtime_error("map object tree too long");
    const std::uint64_t at = view.relative(base, p.relative, kMapNodeBytes);
    MapNode node;
    node.x = view.f32(at + 8);
    node.y = view.f32(at + 12);
    node.z = view.f32(at + 16);
    node.rx = view.s32(at + 20);
    node.ry = view.s32(at + 24);
    node.rz = view.s32(at + 28);
    node.has_model = view.u32(at + 4) != kMapNoOffset;
    if (p.relative < root || (p.relative - root) % kMapNodeBytes != 0)
      throw std::runtime_error("map object outside the node array");
    // The position in the file's node array, counted from the root: root 64 and offset 168 give 2.
    // It can differ from the node's place in out, which follows the walk.
    node.index = static_cast<std::int32_t>((p.relative - root) / kMapNodeBytes);
    const std::int32_t index = static_cast<std::int32_t>(out.size());
    out.push_back(node);
    if (p.parent >= 0) {
      MapNode& parent = out[static_cast<std::size_t>(p.parent)];
      (p.as_child ? parent.child : parent.sibling) = index;
    }
    // The sibling is pushed first so that the child comes off first, with its whole subtree;
    // flatten_nodes depends on this order.
    pending.push_back({view.u32(at + 48), index, false});
    pending.push_back({view.u32(at + 44), index, true});
  }
}

// Turns parent-relative placements into world ones in place, so it must run just once for each
// parsed tree. The stack's top is the frame the next node builds on.
void MapScreenState::flatten_nodes() {
  std::vector<std::array<float, 16>> stack(1);
  matrix_unit(stack.back().data());
  for (MapNode& n : nodes) {
    if (stack.empty()) {
      stack.emplace_back();
      matrix_unit(stack.back().data());
    }
    // Saves the parent's frame for the sibling. For A with children B and C, B works on a copy of
    // A's frame, the leaf B pops it, and C starts from A's frame again.
    if (n.sibling != -1) stack.push_back(stack.back());
    float* m = stack.back().data();
    matrix_translate(m, n.x, n.y, n.z);
    matrix_rotate_zxy(m, n.rx, n.ry, n.rz);
    n.x = m[12];
    n.y = m[13];
    n.z = m[14];
    n.rx = radians_to_angle(std::atan2(m[6], m[10]));
    n.ry = radians_to_angle(std::asin(-m[2]));
    n.rz = radians_to_angle(std::atan2(m[1], m[0]));
    if (n.child == -1 && !stack.empty()) stack.pop_back();
    n.child = n.sibling = -1;
  }
}

void MapScreenState::load_objects(std::vector<MapNode> parsed) {
  nodes = std::move(parsed);
  flatten_nodes();
  // An index into the old nodes must not outlive them; the floor code selects a node anew.
  node = -1;
  objects.assign(nodes.size(), MapObjectRecord{});
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    const auto index = static_cast<std::uint32_t>(nodes[k].index);
    // Stored low byte first whatever the host's byte order: index 258 becomes 2, 1, 0, 0.
    for (int b = 0; b < 4; ++b) objects[k][36 + b] = static_cast<std::uint8_t>(index >> (8 * b));
  }
}

}  // namespace orvek
