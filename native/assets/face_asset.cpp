/*
 * Builds a player model's facial rig from its MASK block and bends the model's vertices to an
 * expression. The FaceAsset constructor finds the rig's meshes through the node table and turns
 * the block's tables into influences, weights and keys. It checks vertex and muscle indices as it
 * reads them, and apply uses them without testing again. Meshes are held as byte offsets, so apply
 * needs a buffer laid out like the one the rig was built from. It writes in place and later steps
 * read what earlier ones wrote, so each expression needs a fresh copy.
 */
#include "assets/asset_vector.h"
#include "assets/face_asset.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "assets/player_asset.h"
#include "assets/player_node_table.h"
#include "assets/saturate.h"

namespace orvek {

namespace {

// Index byte for a role without a mesh; lookup_mesh then returns a FaceMesh whose found stays 0.
constexpr std::uint8_t kNoMesh = 255;
constexpr std::uint32_t kMuscles = 32;
constexpr std::uint64_t kMaskHeaderBytes = 64;
constexpr std::uint64_t kConnectionBytes = 20;
constexpr std::uint64_t kWeightBytes = 8;
// Radians to angle units (65536 / 2 pi) as the rig's jaw axis rounds it.
constexpr float kJawRadiansToAngle = 10430.378f;

[[noreturn]] void fail(const char* text) { throw std::runtime_error(text); }

// A normal_offset of 0 can stand for "no float normal" because the position always fills bytes 0
// to 11 of a vertex.
struct ChunkLayout {
  std::uint64_t header;
  std::uint32_t stride;
  std::uint32_t normal_offset;
};

// Kinds are grouped by vertex layout: for kind 41 a vertex takes 24 bytes, with the position at 0
// and the normal at 12. An unlisted kind throws, since a wrong stride would make apply write over
// unrelated data.
ChunkLayout chunk_layout(std::uint8_t kind) {
  if (kind == 32 || kind == 48 || (kind >= 35 && kind <= 40)) return {8, 16, 0};
  if (kind == 33) return {8, 32, 16};
  if (kind == 34) return {8, 12, 0};
  if (kind == 41) return {8, 24, 12};
  if (kind >= 42 && kind <= 47) return {8, 28, 12};
  if (kind == 49 || kind == 50) return {8, 20, 0};
  if (kind == 51) return {64, 32, 16};
  fail("unsupported MASK vertex chunk");
}

// The angle a float truncates to, as the console stores it into a halfword;
// a NaN (a zero gaze, coincident jaw-axis vertices) gives 0.
Angle angle16(float value) { return saturate_cast<std::int32_t>(value) & 0xFFFF; }

// Subtracts in unsigned arithmetic, because negating the smallest 32-bit integer directly would
// overflow.
Angle negated(std::int32_t angle) { return static_cast<Angle>(0u - static_cast<std::uint32_t>(angle)); }


// The range check has to come first, as memcpy itself does not test that the 12 bytes lie inside
// the buffer.
void write_point(Bytes& bytes, std::uint64_t at, const NJS_VECTOR& p) {
  AssetView(bytes).check(at, 12);
  const float xyz[3] = {p.x, p.y, p.z};
  std::memcpy(bytes.data() + at, xyz, sizeof xyz);
}

// The model's node table and the order the rig counts its meshes in.
struct ModelHierarchy {
  AssetView model;
  PlayerNodeTable table;
  std::vector<std::uint32_t> model_nodes;  // nodes with a model, depth first from node 0

  // Field 44 leads to a node's first child and field 48 to its next sibling. The result of
  // relative is not used: the call only tests that a whole node record fits at the target. A
  // missing link comes back negative, which ends the loop in gaze_signs.
  std::int32_t link(std::uint32_t node, std::uint64_t field) const {
    const std::uint32_t value = model.u32(table.record(node) + field);
    if (value != kNoLink) model.relative(table.base, value, kNodeRecordBytes);
    return read_node_link(table, value, "face hierarchy link outside table");
  }
};

// Mesh indices in the block count only nodes that hold a model, in visiting order. If the walk
// meets nodes 0, 1 and 2 and node 1 has no model, mesh index 1 means node 2.
ModelHierarchy model_hierarchy(AssetView model) {
  ModelHierarchy h{model, read_player_node_table(model), {}};
  walk_nodes_depth_first(
      0, h.table.count, [&](std::uint32_t n) { return h.link(n, 44); }, [&](std::uint32_t n) { return h.link(n, 48); },
      [&](std::uint32_t n) {
        if (model.u32(h.table.record(n) + 4) != kNoLink) h.model_nodes.push_back(n);
      },
      "cyclic face hierarchy");
  return h;
}

// Goes from the node record to its model record and on to the vertex chunk, whose first byte
// selects the layout.
FaceMesh lookup_mesh(const ModelHierarchy& h, std::uint8_t index) {
  FaceMesh mesh;
  if (index == kNoMesh) return mesh;
  if (index >= h.model_nodes.size()) fail("MASK mesh index outside hierarchy");
  const AssetView model = h.model;
  const std::uint32_t node = h.model_nodes[index];
  const std::uint64_t record = h.table.record(node);
  const std::uint64_t model_record = model.relative(h.table.base, model.u32(record + 4), 24);
  const std::uint64_t chunk = model.relative(h.table.base, model.u32(model_record), 8);
  const ChunkLayout layout = chunk_layout(model.u8(chunk));
  mesh.node = node;
  mesh.data = chunk + layout.header;
  mesh.count = model.u16(chunk + 6);
  mesh.stride = layout.stride;
  mesh.normal_offset = layout.normal_offset;
  // Covers the whole vertex array, so any index below count stays inside the model bytes; the
  // index checks in the constructor build on this.
  model.check(mesh.data, std::uint64_t(mesh.count) * mesh.stride);
  for (int k = 0; k < 3; ++k) mesh.angle[k] = model.s32(record + 20 + 4 * k);
  for (int k = 0; k < 3; ++k) mesh.position[k] = model.f32(record + 8 + 4 * k);
  mesh.found = 1;
  return mesh;
}

// Gaze meshes face forwards or backwards depending on how their node ends up
// oriented; the node carrying a gaze mesh leaves its own rotation out.
void gaze_signs(const ModelHierarchy& h, std::array<FaceMesh, 9>& gaze, std::vector<bool>& reached, std::int32_t node,
                const float* parent, std::uint32_t depth) {
  // Siblings share the parent matrix and are handled by the loop, while children recurse with this
  // node's matrix. The reached flags catch links that lead back to a visited node, and the depth
  // limit bounds the recursion.
  for (; node >= 0; node = h.link(static_cast<std::uint32_t>(node), 48)) {
    const auto n = static_cast<std::uint32_t>(node);
    if (depth > kMaxPlayerNodes || n >= reached.size() || reached[n]) fail("cyclic face hierarchy");
    reached[n] = true;
    const std::uint64_t record = h.table.record(n);
    float m[16];
    matrix_copy(m, parent);
    matrix_translate(m, h.model.f32(record + 8), h.model.f32(record + 12), h.model.f32(record + 16));
    bool carries_gaze = false;
    for (const FaceMesh& mesh : gaze) carries_gaze |= mesh.found && mesh.node == n;
    if (!carries_gaze) matrix_rotate_zyx(m, h.model.s32(record + 20), h.model.s32(record + 24), h.model.s32(record + 28));
    // Takes the sign of the z component of the node's z axis; exactly 0 counts as backwards. apply
    // multiplies the gaze pitch by this sign.
    for (FaceMesh& mesh : gaze)
      if (mesh.found && mesh.node == n) mesh.sign = m[10] > 0.0f ? 1 : -1;
    gaze_signs(h, gaze, reached, h.link(n, 44), m, depth + 1);
  }
}

NJS_VECTOR vertex_of(AssetView model, const FaceMesh& mesh, std::uint32_t vertex) {
  return read_vector(model, mesh.data + std::uint64_t(mesh.stride) * vertex);
}

}  // namespace

FaceAsset::FaceAsset(const PlayerAsset& asset, AssetView mask) {
  mask.check(0, kMaskHeaderBytes);
  const AssetView model(asset.model_bytes);
  const ModelHierarchy hierarchy = model_hierarchy(model);

  face_mesh = lookup_mesh(hierarchy, mask.u8(52));
  if (!face_mesh.found) fail("MASK has no face mesh");
  tongue_mesh = lookup_mesh(hierarchy, mask.u8(53));
  jaw_mesh = lookup_mesh(hierarchy, mask.u8(54));
  for (int g = 0; g < 9; ++g) gaze_meshes[g] = lookup_mesh(hierarchy, mask.u8(55 + g));

  float unit[16];
  matrix_unit(unit);
  std::vector<bool> reached(hierarchy.table.count, false);
  // Has to follow the gaze lookups above, because it matches nodes against the meshes they found.
  gaze_signs(hierarchy, gaze_meshes, reached, 0, unit, 0);

  const std::uint32_t entries = mask.u32(16);
  const std::uint32_t connection_count = mask.u32(20);
  const std::uint32_t jaw_count = mask.u32(24);
  const std::uint32_t tongue_count = mask.u32(28);
  const std::uint32_t key_count = mask.u32(32);

  // The X byte of each entry says how many unread words lie between the
  // entries and the connections.
  mask.check(kMaskHeaderBytes, 4 * std::uint64_t(entries));
  // With two entries whose last bytes are 1 and 2, three words are skipped and the connections
  // start at 64 + 8 + 12 = 84.
  std::uint64_t unread_words = 0;
  for (std::uint32_t e = 0; e < entries; ++e) unread_words += mask.u8(kMaskHeaderBytes + 4 * std::uint64_t(e) + 3);
  const std::uint64_t connections_at = kMaskHeaderBytes + 4 * std::uint64_t(entries) + 4 * unread_words;
  const std::uint64_t jaw_at = connections_at + kConnectionBytes * connection_count;
  const std::uint64_t tongue_at = jaw_at + kWeightBytes * jaw_count;
  const std::uint64_t keys_at = tongue_at + kWeightBytes * tongue_count;
  // One check covers the connection, jaw and tongue tables before the vectors are sized by counts
  // from the block. The offsets are 64-bit, so 32-bit counts cannot wrap them.
  mask.check(connections_at, keys_at - connections_at);

  // Runs on across the entries, each taking the next connections in order: counts of 2 and 3 take
  // connections 0 to 1 and 2 to 4. The total must equal connection_count exactly.
  std::uint64_t used = 0;
  influences.reserve(entries);
  for (std::uint32_t e = 0; e < entries; ++e) {
    const std::uint64_t at = kMaskHeaderBytes + 4 * std::uint64_t(e);
    FaceInfluence influence;
    influence.vertex = mask.u16(at);
    if (influence.vertex >= face_mesh.count) fail("MASK vertex outside face");
    const std::uint8_t count = mask.u8(at + 2);
    for (std::uint8_t c = 0; c < count; ++c, ++used) {
      if (used >= connection_count) fail("MASK connection count mismatch");
      const std::uint64_t conn = connections_at + kConnectionBytes * used;
      FaceConnection connection;
      connection.muscle = mask.u32(conn);
      if (connection.muscle >= kMuscles) fail("MASK muscle outside parameters");
      connection.dx = mask.f32(conn + 4);
      connection.dy = mask.f32(conn + 8);
      connection.dz = mask.f32(conn + 12);
      connection.weight = mask.f32(conn + 16);
      influence.connections.push_back(connection);
    }
    influences.push_back(std::move(influence));
  }
  if (used < connection_count) fail("MASK unused connections");

  jaw_vertices.resize(jaw_count);
  for (std::uint32_t j = 0; j < jaw_count; ++j) {
    const std::uint64_t at = jaw_at + kWeightBytes * j;
    jaw_vertices[j].vertex = mask.u32(at);
    if (jaw_vertices[j].vertex >= face_mesh.count) fail("MASK jaw vertex outside face");
    jaw_vertices[j].weight = mask.f32(at + 4);
  }
  tongue_vertices.resize(tongue_count);
  for (std::uint32_t t = 0; t < tongue_count; ++t) {
    const std::uint64_t at = tongue_at + kWeightBytes * t;
    tongue_vertices[t].vertex = mask.u32(at);
    // A rig without a tongue mesh may therefore list no tongue vertices, and apply relies on that
    // when it tests only tongue_vertices.
    if (!tongue_mesh.found || tongue_vertices[t].vertex >= tongue_mesh.count) fail("MASK tongue vertex outside mesh");
    tongue_vertices[t].weight = mask.f32(at + 4);
  }

  // The jaw and tongue angles keep the block's bits unchanged here; convert_facial_key_angles can
  // read such bits as integer units and make them degrees.
  keys = decode_facial_keys(mask, keys_at, key_count, false, true);
  if (keys.empty()) fail("MASK has no parameters");

  // The jaw turns about the axis through two face vertices.
  const std::uint32_t axis_start = mask.u16(8);
  const std::uint32_t axis_end = mask.u16(10);
  if (axis_start >= face_mesh.count || axis_end >= face_mesh.count) fail("MASK jaw axis outside face");
  // Both points come from the undeformed model, so the axis stays the same for all expressions.
  const NJS_VECTOR a = vertex_of(model, face_mesh, axis_start);
  const NJS_VECTOR b = vertex_of(model, face_mesh, axis_end);
  const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  const float yaw = std::atan(dy / dx);
  const float pitch = std::atan(dz / std::sqrt(dy * dy + dx * dx));
  const std::int32_t r = saturate_cast<std::int32_t>(pitch * kJawRadiansToAngle);
  const std::int32_t s = saturate_cast<std::int32_t>(yaw * kJawRadiansToAngle);
  // The two matrices undo each other: the second takes the steps of the first in reverse order
  // with opposite signs. A change to one needs the matching change in the other.
  matrix_unit(jaw_to_local);
  matrix_rotate_y(jaw_to_local, negated(r));
  matrix_rotate_z(jaw_to_local, negated(s));
  matrix_translate(jaw_to_local, -a.x, -a.y, -a.z);
  matrix_unit(jaw_from_local);
  matrix_translate(jaw_from_local, a.x, a.y, a.z);
  matrix_rotate_z(jaw_from_local, s);
  matrix_rotate_y(jaw_from_local, r);
}

void transform_face_mesh(Bytes& model, const FaceMesh& mesh, const float* matrix) {
  float r[16];
  matrix_copy(r, matrix);
  matrix_rotate_zyx(r, mesh.angle[0], mesh.angle[1], mesh.angle[2]);
  float q[16];
  matrix_unit(q);
  matrix_rotate_z(q, negated(mesh.angle[2]));
  matrix_rotate_y(q, negated(mesh.angle[1]));
  matrix_rotate_x(q, negated(mesh.angle[0]));
  // q now undoes the mesh's own rotation after the given matrix has acted on the rotated mesh, so
  // the result is back in the node's axes, where the vertices are stored.
  matrix_multiply(q, r);
  for (std::uint32_t i = 0; i < mesh.count; ++i) {
    const std::uint64_t at = mesh.data + std::uint64_t(mesh.stride) * i;
    NJS_VECTOR p = read_vector(model, at);
    njCalcPoint(q, p, p);
    write_point(model, at, p);
    if (mesh.normal_offset != 0) {
      // Normals are not rescaled afterwards, so a matrix that scales would change their length.
      NJS_VECTOR n = read_vector(model, at + mesh.normal_offset);
      transform_vector(q, n, n);
      write_point(model, at + mesh.normal_offset, n);
    }
  }
}

// Takes the key's jaw and tongue angles in degrees.
void FaceAsset::apply(Bytes& model, const FacialKey& key) const {
  // Muscles: each influenced vertex moves by the weighted mean of its
  // connections' displacements, weighted by |parameter| * weight.
  for (const FaceInfluence& influence : influences) {
    const std::uint64_t at = face_mesh.data + std::uint64_t(face_mesh.stride) * influence.vertex;
    NJS_VECTOR p = read_vector(model, at);
    float sum = 0.0f;
    NJS_VECTOR d{0.0f, 0.0f, 0.0f};
    for (const FaceConnection& c : influence.connections) {
      // A single connection with m = 0.5, dx = 2 and weight 1 gives d.x = 0.5 and sum = 0.5, a
      // move of 1, which is m * dx. A muscle at 0 adds to neither sum, so it does not weaken the
      // others.
      const float m = key.muscle[c.muscle];
      const float pull = std::fabs(m);
      sum += pull * c.weight;
      d.x += m * c.dx * pull * c.weight;
      d.y += m * c.dy * pull * c.weight;
      d.z += m * c.dz * pull * c.weight;
    }
    // The sum is 0 when the vertex has no connections or its muscles are all at rest; dividing
    // would then give NaN.
    if (sum != 0.0f) {
      p.x += d.x / sum;
      p.y += d.y / sum;
      p.z += d.z / sum;
    }
    write_point(model, at, p);
  }

  // Jaw vertices open about the jaw axis by their share of the jaw angle.
  for (const FaceWeight& jaw : jaw_vertices) {
    // Reads positions the muscles may already have moved, so a vertex in both lists gets both
    // effects. A jaw angle of 10 with weight 0.5 turns it by -5 degrees.
    float r[16];
    matrix_copy(r, jaw_from_local);
    matrix_rotate_x(r, angle16(-key.jaw_angle * jaw.weight * kDegreesToAngle));
    // The shift runs along the jaw axis and is not weighted: each jaw vertex gets all of it.
    matrix_translate(r, key.jaw_shift, 0.0f, 0.0f);
    matrix_multiply(r, jaw_to_local);
    const std::uint64_t at = face_mesh.data + std::uint64_t(face_mesh.stride) * jaw.vertex;
    NJS_VECTOR p = read_vector(model, at);
    njCalcPoint(r, p, p);
    write_point(model, at, p);
  }

  for (const FaceWeight& tongue : tongue_vertices) {
    float q[16];
    matrix_unit(q);
    matrix_rotate_x(q, angle16(key.tongue_angle_x * tongue.weight * kDegreesToAngle));
    matrix_rotate_y(q, angle16(key.tongue_angle_y * tongue.weight * kDegreesToAngle));
    const std::uint64_t at = tongue_mesh.data + std::uint64_t(tongue_mesh.stride) * tongue.vertex;
    NJS_VECTOR p = read_vector(model, at);
    // Stretches before turning, so the length acts along the mesh's own z axis; 1 leaves it
    // unchanged.
    p.z *= key.tongue_length;
    njCalcPoint(q, p, p);
    write_point(model, at, p);
  }

  // The jaw and tongue meshes turn with the whole jaw angle, about the jaw's
  // orientation but not its position.
  float j[16];
  matrix_copy(j, jaw_from_local);
  j[12] = j[13] = j[14] = 0.0f;
  matrix_rotate_x(j, angle16(-key.jaw_angle * kDegreesToAngle));
  if (jaw_mesh.found) transform_face_mesh(model, jaw_mesh, j);
  // Comes after the loop over the tongue vertices, so the bent tongue is carried along with the
  // jaw.
  if (!tongue_vertices.empty()) transform_face_mesh(model, tongue_mesh, j);

  // Gaze meshes turn towards the gaze direction; a zero gaze is no turn.
  const float gx = key.gaze[0], gy = key.gaze[1], gz = key.gaze[2];
  // atan covers only half a turn, so the sign of gz chooses the other half below. A gaze of (1, 0,
  // 1) gives a yaw of about 8192 units, and adding 32768 makes about 40960.
  const float yaw = std::atan(gx / gz);
  const float pitch = std::atan(gy / std::sqrt(gz * gz + gx * gx));
  for (const FaceMesh& mesh : gaze_meshes) {
    if (!mesh.found) continue;
    float g[16];
    matrix_unit(g);
    matrix_rotate_zyx(g, saturate_cast<std::int32_t>(pitch * kRadiansToAngle) * mesh.sign,
                      (gz < 0.0f ? 0 : 32768) + saturate_cast<std::int32_t>(yaw * kRadiansToAngle), 0);
    transform_face_mesh(model, mesh, g);
  }
}

}  // namespace orvek
