// The model and node services of the enemy modules (module_model_services.h).
// Model bytes are read through AssetView over the model record's private
// copy, so a walk over hostile bytes ends in a refusal, never in a read or
// write outside the copy.
#include "bridge/module_model_services.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "assets/asset_view.h"
#include "assets/model_part.h"
#include "assets/player_asset.h"
#include "assets/player_node_table.h"
#include "bridge/en01_callbacks.h"
#include "bridge/enemy_model_record.h"
#include "enemies/en53.h"

namespace orvek {
namespace {

constexpr std::uint32_t kModelHideNode = 0x8;           // evaluation flag: the node is not drawn
constexpr std::uint64_t kObjectRecordBytes = 52;
constexpr std::uint64_t kPartRecordBytes = 24;
constexpr std::uint64_t kMeshHeaderBytes = 64;
constexpr std::uint64_t kVertexBytes = 32;
// ScaleModel multiplies two float triples in each 32-byte vertex, at bytes 0 to 11 and 16 to 27.
// Bytes 12 to 15 and 28 to 31 stay as they are.
constexpr std::uint64_t kSecondTriple = 16;

// Node window + n of a list, or null.
template <typename T>
T* windowed_at(const Model& m, std::vector<T>& list, std::int32_t n) {
  // The size test turns an index outside the list into null, so callers need to test only the
  // pointer. That pointer goes straight into the vector and ends with the next resize or
  // assignment of the list, as in take_model.
  const std::size_t i = windowed(*m.record, n, list.size());
  return i < list.size() ? &list[i] : nullptr;
}

bool has_model(const WorldEntity& record) { return asset_of(record) != nullptr; }

// The texture list the world loaded with the asset, or null.
const std::vector<SceneTexture>* loaded_texture_list(const World& world, const PlayerAsset* asset) {
  // The match is by address, not by content, so an asset that no room actor itself holds answers
  // null.
  for (const RoomActor& actor : world.room_actors)
    if (actor.asset && actor.asset.get() == asset) return &actor.asset->textures;
  return nullptr;
}

// Model `number` of the record: 0 the model the record shows (its part
// source's when it is bound to another model row), the others its parts.
const PlayerAsset* model_of_number(const WorldEntity& record, std::int32_t number) {
  if (number < 0) return nullptr;
  if (number == 0 && !record.model_part_source) return asset_of(record);
  return record.part_model(number);
}

// The record's private bytes of model `number`, copied from the model on
// first use; null when the copy cannot be made.
std::vector<std::uint8_t>* private_bytes(World& world, WorldEntity& record, std::int32_t number) {
  const PlayerAsset* model = model_of_number(record, number);
  if (!model) return nullptr;
  // Number 0 has its own field because retire_model_bytes can drop that copy alone. For the
  // others, the lookup creates an empty entry on first use.
  std::vector<std::uint8_t>& copy = number == 0 ? record.model_bytes_copy
                                                : record.model_number_bytes[static_cast<std::uint32_t>(number)];
  // Empty means not copied yet. When the copy throws, the entry stays empty, so the next call
  // tries again and reports again.
  if (copy.empty()) {
    try {
      copy = model->patched_model_bytes();
    } catch (const std::exception& e) {
      world.report(e.what());
      return nullptr;
    }
  }
  return &copy;
}

// The first part record of an object, or none when the object has none;
// throws the bounded reader's error for bytes that do not hold it.
std::optional<std::uint64_t> first_part(AssetView v, std::uint32_t object) {
  // Links in these bytes count from the base in the u16 at 4; the u16 at 6 is the object count and
  // the u32 at 12 links to the object table. For object 3 the record starts 156 bytes into the
  // table and its part link is read at 160.
  const std::uint64_t base = v.u16(4);
  const std::uint32_t count = v.u16(6);
  if (object >= count) return std::nullopt;
  const std::uint64_t table = v.relative(base, v.u32(12), kObjectRecordBytes * count);
  const std::uint32_t part = v.u32(table + kObjectRecordBytes * object + 4);
  if (part == kNoLink) return std::nullopt;
  return v.relative(base, part, kPartRecordBytes);
}

// The data block of an object's first part: its offset in the bytes.
std::optional<std::uint64_t> data_block(AssetView v, std::uint32_t object) {
  const std::optional<std::uint64_t> part = first_part(v, object);
  if (!part) return std::nullopt;
  // The part record starts with two links: the mesh at byte 0, which ScaleModel follows, and the
  // data block at byte 4, which is read here.
  const std::uint32_t block = v.u32(*part + 4);
  if (block == kNoLink) return std::nullopt;
  // Zero bytes are asked for because the block's own length is not read here; model_block measures
  // it to the end of the copy instead.
  return v.relative(v.u16(4), block, 0);
}

// The data block of model `model`, object `object`, in the record's private bytes.
bool model_block(World& world, WorldEntity& record, std::int32_t model, std::int32_t object, std::uint8_t*& at,
                 std::uint64_t& size) {
  // Negative numbers must go before the cast below, which would turn them into large unsigned
  // ones.
  if (model < 0 || object < 0) return false;
  std::vector<std::uint8_t>* bytes = private_bytes(world, record, model);
  if (!bytes) return false;
  try {
    const std::optional<std::uint64_t> block = data_block(AssetView(*bytes), static_cast<std::uint32_t>(object));
    if (!block) return false;
    at = bytes->data() + *block;
    // The size runs to the end of the copy and is not the block's own length: a block at 400 in a
    // copy of 1000 bytes gives 600.
    size = bytes->size() - *block;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The floats go through memcpy because the vertex address is a plain byte offset, which need not
// be aligned for float.
void scale_triple(std::uint8_t* at, const NJS_VECTOR& scale) {
  float v[3];
  std::memcpy(v, at, sizeof v);
  v[0] *= scale.x;
  v[1] *= scale.y;
  v[2] *= scale.z;
  std::memcpy(at, v, sizeof v);
}

// Writes the angles of node window + n. A null `report` makes a node outside the model a silent 0;
// otherwise that text goes to the world first.
std::int32_t set_angles(const Model& m, std::int32_t n, const std::int32_t* angles, const char* report) {
  if (!m || !angles) return 0;
  ModelPose* node = windowed_at(m, m.record->node_poses, n);
  if (!node) {
    if (report) m.world->report(report);
    return 0;
  }
  std::memcpy(node->angle, angles, sizeof node->angle);
  return 1;
}

// Shared by the flag services: `change` receives the node's old word and returns the new one, so
// each service supplies only its bit rule. It works on node_words, not on the evaluation flags in
// node_flags that enemy_hide_node_tree changes.
template <typename Change>
std::int32_t change_flags(const Model& m, std::int32_t n, const char* report, Change change) {
  if (!m) return 0;
  std::uint32_t* flags = windowed_at(m, m.record->node_words, n);
  if (!flags) {
    if (report) m.world->report(report);
    return 0;
  }
  *flags = change(*flags);
  return 1;
}

// Reads one key of row `row` of a motion's position track. A frame past the end is reported with
// `late` and answered with the last key: with 20 keys, frame 25 gives key 19. A missing motion,
// row or key list answers 0 without a report.
std::int32_t angle_frame(ORVEK_ENEMY_WORK* work, std::int32_t motion, std::int32_t row, std::int32_t frame,
                         NJS_VECTOR* out, const char* late) {
  const Model m = model_of_work(work);
  if (!m || !out || motion < 0 || row < 0) return 0;
  const DecodedMotion* clip = m.world->enemy_motion_record(*m.record, static_cast<std::uint32_t>(motion));
  if (!clip || static_cast<std::size_t>(row) >= clip->positions.size()) return 0;
  const std::vector<NJS_VECTOR>& keys = clip->positions[static_cast<std::size_t>(row)];
  if (keys.empty()) return 0;
  // The cast makes a negative frame a very large one, so -1 also ends at the last key, with the
  // report.
  std::size_t f = static_cast<std::uint32_t>(frame);
  if (f >= keys.size()) {
    m.world->report(late);
    f = keys.size() - 1;
  }
  *out = keys[f];
  return 1;
}

void set_parts(WorldEntity* e, std::int32_t current, std::int32_t second) {
  e->current_part = static_cast<std::uint32_t>(current);
  e->second_part = static_cast<std::uint32_t>(second);
}

}  // namespace

// Moves the private copies into the world's retired list instead of freeing them.
// enemy_model_block hands out raw pointers into these buffers, and moving a vector keeps its
// buffer at the same address, so such a pointer still reads valid memory afterwards. It no longer
// reaches the bytes that private_bytes copies next.
void World::retire_model_bytes(WorldEntity& entity, bool other_models) {
  if (!entity.model_bytes_copy.empty()) retired_model_bytes.push_back(std::move(entity.model_bytes_copy));
  entity.model_bytes_copy.clear();
  // Without `other_models` just the copy of number 0 goes, and changes made to the other numbers'
  // bytes survive.
  if (!other_models) return;
  for (auto& [number, bytes] : entity.model_number_bytes)
    if (!bytes.empty()) retired_model_bytes.push_back(std::move(bytes));
  entity.model_number_bytes.clear();
}

}  // namespace orvek

using orvek::BoneMatrix;
using orvek::Model;
using orvek::ModelPose;
using orvek::NJS_VECTOR;
using orvek::model_of_work;
using orvek::windowed_at;

// Copies the whole matrix out, so `out` needs room for all of it; on 0 it is not written.
std::int32_t enemy_node_matrix(ORVEK_ENEMY_WORK* work, std::int32_t n, float* out) {
  const Model m = model_of_work(work);
  const BoneMatrix* joint = m && out ? windowed_at(m, m.record->node_matrices, n) : nullptr;
  if (!joint) return 0;
  std::memcpy(out, joint->m, sizeof joint->m);
  return 1;
}

std::int32_t enemy_set_node_matrix(ORVEK_ENEMY_WORK* work, std::int32_t n, const float* in) {
  const Model m = model_of_work(work);
  BoneMatrix* joint = m && in ? windowed_at(m, m.record->node_matrices, n) : nullptr;
  if (!joint) return 0;
  std::memcpy(joint->m, in, sizeof joint->m);
  return 1;
}

// Node 0 here is the first node of the current window, not of the model: after a window shift of 4
// it is another node than before.
std::int32_t enemy_window_node_angle_set(ORVEK_ENEMY_WORK* work, const std::int32_t* angles) {
  return orvek::set_angles(model_of_work(work), 0, angles, nullptr);
}

std::int32_t enemy_node_angle_get(ORVEK_ENEMY_WORK* work, std::int32_t n, std::int32_t* angles) {
  const Model m = model_of_work(work);
  const ModelPose* node = m && angles ? windowed_at(m, m.record->node_poses, n) : nullptr;
  if (!node) return 0;
  std::memcpy(angles, node->angle, sizeof node->angle);
  return 1;
}

std::int32_t enemy_node_angle_access(ORVEK_ENEMY_WORK* work, std::int32_t n, std::int32_t* angles, std::int32_t set) {
  return set ? orvek::set_angles(model_of_work(work), n, angles, nullptr) : enemy_node_angle_get(work, n, angles);
}

std::int32_t enemy_node_angle_set_en11(ORVEK_ENEMY_WORK* work, std::int32_t n, const std::int32_t* angles) {
  return orvek::set_angles(model_of_work(work), n, angles, "EN11 objP[node].ang ausserhalb des Modells");
}

std::int32_t enemy_node_angle_set_en14(ORVEK_ENEMY_WORK* work, std::int32_t n, const std::int32_t* angles) {
  return orvek::set_angles(model_of_work(work), n, angles,
                           "gkEne14_LookPlayaer: objP[node].ang ausserhalb des Modells");
}

std::int32_t enemy_node_angle_matrix_set(ORVEK_ENEMY_WORK* work, std::int32_t n, const std::int32_t* angles,
                                         const float* matrix) {
  const Model m = model_of_work(work);
  if (!m || !angles || !matrix) return 0;
  ModelPose* node = windowed_at(m, m.record->node_poses, n);
  BoneMatrix* joint = windowed_at(m, m.record->node_matrices, n);
  // Both places are looked up before either is written, so a refused call never leaves a new angle
  // beside an old matrix.
  if (!node || !joint) {
    m.world->report("en12 objP/owP[node] ausserhalb des Modells");
    return 0;
  }
  std::memcpy(node->angle, angles, sizeof node->angle);
  std::memcpy(joint->m, matrix, sizeof joint->m);
  return 1;
}

std::int32_t enemy_node_flags_or(ORVEK_ENEMY_WORK* work, std::int32_t n, std::uint32_t bits) {
  return orvek::change_flags(model_of_work(work), n, nullptr, [&](std::uint32_t f) { return f | bits; });
}

// `keep` is applied before `set`, so a bit in `set` ends up on even when `keep` lacks it: word
// 0x32F with keep 0xFF and set 0x100 becomes 0x12F.
std::int32_t enemy_node_flags_mask_or(ORVEK_ENEMY_WORK* work, std::int32_t n, std::uint32_t keep, std::uint32_t set) {
  return orvek::change_flags(model_of_work(work), n, nullptr, [&](std::uint32_t f) { return set | (keep & f); });
}

// Replaces just the bits under `mask`: word 0xA2 with mask 0x0F and value 0x35 becomes 0xA5, since
// the 0x30 of the value lies outside the mask.
std::int32_t enemy_node_flags_merge_en14(ORVEK_ENEMY_WORK* work, std::int32_t n, std::uint32_t mask,
                                         std::uint32_t value) {
  return orvek::change_flags(model_of_work(work), n, "gkEne14_LookPlayaer: owP[joint].flg ausserhalb des Modells",
                             [&](std::uint32_t f) { return (f & ~mask) | (value & mask); });
}

// Clearing comes last, so a bit in both arguments ends up off: word 0 with set 3 and clear 1
// becomes 2.
std::int32_t enemy_node_flags_en11(ORVEK_ENEMY_WORK* work, std::int32_t n, std::uint32_t set, std::uint32_t clear) {
  return orvek::change_flags(model_of_work(work), n, "EN11 owP[node].flg ausserhalb des Modells",
                             [&](std::uint32_t f) { return (f | set) & ~clear; });
}

std::int32_t enemy_all_node_flags(ORVEK_ENEMY_WORK* work, std::uint32_t keep, std::uint32_t set) {
  const Model m = model_of_work(work);
  if (!m || !m.world->enemy_services.motion_channels) return 0;
  // The number of nodes to change comes from the motion channel service, not from the size of
  // node_words, so each index is still checked below. If one falls outside, the answer is 0 and
  // the nodes before it keep their new words.
  const std::int32_t count = m.world->enemy_services.motion_channels(work, 0);
  if (count <= 0) return 0;
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint32_t* flags = windowed_at(m, m.record->node_words, i);
    if (!flags) return 0;
    *flags = set | (keep & *flags);
  }
  return 1;
}

// Sets or clears the hide bit on node window + n and everything below it. Other evaluation flags
// are kept. Showing a tree again clears the bit on the whole subtree, including nodes that had
// been hidden on their own.
std::int32_t enemy_hide_node_tree(ORVEK_ENEMY_WORK* work, std::int32_t n, std::int32_t hide) {
  const Model m = model_of_work(work);
  const orvek::PlayerAsset* asset = m ? orvek::asset_of(*m.record) : nullptr;
  if (!asset) return 0;
  std::vector<std::uint32_t>& flags = m.record->node_flags;
  const std::size_t first = orvek::windowed(*m.record, n, flags.size());
  if (first >= flags.size()) return 0;
  auto mark = [&](std::size_t i) { flags[i] = hide ? flags[i] | orvek::kModelHideNode : flags[i] & ~orvek::kModelHideNode; };
  mark(first);
  // The subtree: the first child, then each visited node's child and next
  // sibling; an index outside the flags ends its branch, and no node is
  // visited twice, so a looping table ends too.
  auto link = [&](const std::vector<std::int32_t>& table, std::size_t i) -> std::int64_t {
    return i < table.size() ? table[i] : -1;
  };
  std::vector<bool> seen(flags.size(), false);
  seen[first] = true;
  // Only the child of the first node is queued, never its sibling, so neighbours of n keep their
  // state. If node 0 has child 1 and sibling 3, and node 1 has sibling 2, then hiding node 0 marks
  // 0, 1 and 2 but not 3.
  std::vector<std::int64_t> pending{link(asset->child, first)};
  while (!pending.empty()) {
    const std::int64_t i = pending.back();
    pending.pop_back();
    // Child and sibling links are node numbers of the whole model, so they are used without the
    // window. The sign test comes first because -1 means no link.
    if (i < 0 || static_cast<std::uint64_t>(i) >= flags.size() || seen[static_cast<std::size_t>(i)]) continue;
    const auto at = static_cast<std::size_t>(i);
    seen[at] = true;
    mark(at);
    pending.push_back(link(asset->sibling, at));
    pending.push_back(link(asset->child, at));
  }
  return 1;
}

// Moves the window that the node services add to their n. A shift below node 0 is reported and
// changes nothing: window 4 with shift -5 is refused, with shift -4 it returns to 0.
std::int32_t enemy_node_window_shift(ORVEK_ENEMY_WORK* work, std::int32_t shift) {
  const Model m = model_of_work(work);
  if (!m) return 0;
  const std::int64_t window = static_cast<std::uint32_t>(m.record->node_base);
  // The shift is widened before it is negated, since the negative of the lowest 32-bit value does
  // not fit in 32 bits.
  if (shift < 0 && window < -std::int64_t{shift}) {
    m.world->report("objP -= n ohne vorheriges += n (en26)");
    return 0;
  }
  m.record->node_base = static_cast<std::int32_t>(window + shift);
  return 1;
}

std::int32_t enemy_node_point(ORVEK_ENEMY_WORK* work, std::int32_t n, NJS_VECTOR* out) {
  const Model m = model_of_work(work);
  if (!m || !out || !m.world->enemy_services.control_matrix) return 0;
  float matrix[16];
  // Elements 12 to 14 hold the translation of the 4 by 4 matrix, which is the node's position.
  if (!m.world->enemy_services.control_matrix(work, n, matrix)) return 0;
  *out = NJS_VECTOR{matrix[12], matrix[13], matrix[14]};
  return 1;
}

std::int32_t gkEne14_LookPlayaer_frame(ORVEK_ENEMY_WORK* work, std::int32_t motion, std::int32_t row,
                                       std::int32_t frame, NJS_VECTOR* out) {
  return orvek::angle_frame(work, motion, row, frame, out, "gkEne14_LookPlayaer: frm_no hinter frm_num");
}

std::int32_t en12_head_angle_frame(ORVEK_ENEMY_WORK* work, std::int32_t motion, std::int32_t row, std::int32_t frame,
                                   NJS_VECTOR* out) {
  return orvek::angle_frame(work, motion, row, frame, out, "en12 Kopfwinkel: frm_no hinter frm_num");
}

// Zeroes x and z of the model's first node and leaves its y alone. Index 0 is meant without the
// window, so a shift does not move the target.
std::int32_t enemy_model_origin_reset(ORVEK_ENEMY_WORK* work) {
  const Model m = model_of_work(work);
  if (!m) return 0;
  if (m.record->node_poses.empty()) {
    m.world->report("mlwP->objP[0] ohne Objektbaum (en17)");
    return 0;
  }
  m.record->node_poses[0].position[0] = 0.0f;
  m.record->node_poses[0].position[2] = 0.0f;
  return 1;
}

// The part numbers belong to the work's own entity, even when its nodes come from another record
// through model_owner. RestoreObject and ScaleModel read them from the same place.
void enemy_model_number_set(ORVEK_ENEMY_WORK* work, std::int32_t current, std::int32_t second) {
  if (orvek::WorldEntity* e = orvek::entity_of(work)) orvek::set_parts(e, current, second);
}

std::int32_t enemy_model_number_set_ok(ORVEK_ENEMY_WORK* work, std::int32_t current, std::int32_t second) {
  enemy_model_number_set(work, current, second);
  return 1;
}

void enemy_model_number_reset2(ORVEK_ENEMY_WORK* work) { enemy_model_number_set(work, 0, 1); }

// Unlike enemy_model_number_reset2, this answers whether there was anything to reset: a model, an
// override or the explicit no_model mark all count.
std::int32_t enemy_model_number_reset(ORVEK_ENEMY_WORK* work) {
  orvek::WorldEntity* e = orvek::entity_of(work);
  if (!e || !(e->model || e->override_asset || e->no_model)) return 0;
  orvek::set_parts(e, 0, 1);
  return 1;
}

// Either output may be null when the caller wants just one number.
std::int32_t enemy_model_number_get(ORVEK_ENEMY_WORK* work, std::int32_t* current, std::int32_t* second) {
  const orvek::WorldEntity* e = orvek::entity_of(work);
  if (!e) return 0;
  if (current) *current = static_cast<std::int32_t>(e->current_part);
  if (second) *second = static_cast<std::int32_t>(e->second_part);
  return 1;
}

// Undoes gkEne13_ScaleModel: node positions return to the rest pose and the scaled private bytes
// of model 0 are dropped, so the next use copies them afresh. Node angles are not touched.
std::int32_t gkEne13_RestoreObject(ORVEK_ENEMY_WORK* work) {
  const Model m = model_of_work(work);
  if (!m) return 0;
  // A record marked as having no model has nothing to restore, which counts as done.
  if (m.record->no_model) return 1;
  const orvek::PlayerAsset* asset = orvek::asset_of(*m.record);
  if (!asset) return 0;
  // Both this service and ScaleModel work on the nodes and bytes of number 0, so they refuse while
  // another part is current.
  if (orvek::entity_of(work)->current_part != 0) {
    m.world->report("gkEne13_RestoreObject: mlwP->objP ist nicht mdl[0]");
    return 0;
  }
  std::vector<ModelPose>& nodes = m.record->node_poses;
  // The two lists can differ in length, so just the nodes present in both are restored.
  const std::size_t n = std::min(nodes.size(), asset->rest_poses.size());
  for (std::size_t i = 0; i < n; ++i)
    std::memcpy(nodes[i].position, asset->rest_poses[i].position, sizeof nodes[i].position);
  m.world->retire_model_bytes(*m.record, false);
  return 1;
}

// Scales one node's position and the vertices of its object's mesh in the private copy. The
// factors build up: two calls with 2 give 4, until gkEne13_RestoreObject resets them. Here n
// counts from the model's first node, without the window.
std::int32_t gkEne13_ScaleModel(ORVEK_ENEMY_WORK* work, std::int32_t n, const NJS_VECTOR* node_scale,
                                const NJS_VECTOR* vertex_scale) {
  const Model m = model_of_work(work);
  if (!m || !node_scale || !vertex_scale || !orvek::has_model(*m.record)) return 0;
  std::vector<ModelPose>& nodes = m.record->node_poses;
  if (n < 0 || static_cast<std::size_t>(n) >= nodes.size()) return 0;
  if (orvek::entity_of(work)->current_part != 0) {
    m.world->report("gkEne13_ScaleModel: mlwP->objP ist nicht mdl[0]");
    return 0;
  }
  // The position is scaled before the mesh is looked up, so a node whose object has no part or no
  // mesh still moves and answers 1.
  float* p = nodes[static_cast<std::size_t>(n)].position;
  p[0] *= node_scale->x;
  p[1] *= node_scale->y;
  p[2] *= node_scale->z;
  std::vector<std::uint8_t>* bytes = orvek::private_bytes(*m.world, *m.record, 0);
  if (!bytes) return 0;
  try {
    const orvek::AssetView v(*bytes);
    const std::optional<std::uint64_t> part = orvek::first_part(v, static_cast<std::uint32_t>(n));
    if (!part) return 1;
    const std::uint32_t mesh_link = v.u32(*part);
    if (mesh_link == orvek::kNoLink) return 1;
    const std::uint64_t mesh = v.relative(v.u16(4), mesh_link, orvek::kMeshHeaderBytes);
    // The vertex count is the u16 at byte 6 of the mesh header, and the vertices follow right
    // after its 64 bytes.
    const std::uint64_t count = v.u16(mesh + 6);
    const std::uint64_t first = mesh + orvek::kMeshHeaderBytes;
    // The loop below writes through raw pointers, so the whole vertex range is checked first: 3
    // vertices need 96 bytes. A count that does not fit throws here, before any vertex has
    // changed.
    v.check(first, orvek::kVertexBytes * count);
    for (std::uint64_t i = 0; i < count; ++i) {
      std::uint8_t* vertex = bytes->data() + first + orvek::kVertexBytes * i;
      orvek::scale_triple(vertex, *vertex_scale);
      orvek::scale_triple(vertex + orvek::kSecondTriple, *vertex_scale);
    }
  } catch (const std::exception& e) {
    m.world->report(e.what());
    return 0;
  }
  return 1;
}

// Hands out a writable pointer into the record's private copy, so writes do not reach the shared
// asset. The size is what remains of the copy after the block starts, capped to fit the 32-bit
// output.
std::int32_t enemy_model_block(ORVEK_ENEMY_WORK* work, std::int32_t model, std::int32_t object, void** out,
                               std::int32_t* size) {
  const Model m = model_of_work(work);
  std::uint8_t* at = nullptr;
  std::uint64_t length = 0;
  if (!m || !out || !size || !orvek::model_block(*m.world, *m.record, model, object, at, length)) return 0;
  *out = at;
  *size = static_cast<std::int32_t>(std::min<std::uint64_t>(length, INT32_MAX));
  return 1;
}

std::int32_t en53_patch_model_ambient(ORVEK_ENEMY_WORK* work, std::int32_t model, std::int32_t value) {
  const Model m = model_of_work(work);
  const orvek::PlayerAsset* asset = m ? orvek::model_of_number(*m.record, model) : nullptr;
  // The block to patch belongs to the first child of object 0, so a model whose root has no child
  // is refused.
  if (!asset || asset->child.empty() || asset->child[0] < 0) return 0;
  std::uint8_t* at = nullptr;
  std::uint64_t length = 0;
  if (!orvek::model_block(*m.world, *m.record, model, asset->child[0], at, length)) return 0;
  return orvek_en53_patch_ambient(at, static_cast<std::uint32_t>(std::min<std::uint64_t>(length, UINT32_MAX)), value);
}

namespace orvek {
namespace {

// The entity shows `model` with nodes built from it: node records, evaluation
// flags, zeroed joint flags and matrices, part 0, and no private bytes.
void take_model(World& world, WorldEntity& e, const PlayerAsset& model, bool own_record) {
  e.model = &model;
  // With `own_record` the entity already shows this model through its own nodes, and their current
  // pose is kept. In the other case the poses start again from the rest pose.
  if (!own_record) e.node_poses = model.rest_poses;
  e.node_flags = model.node_eval_flags();
  // Words and matrices get one entry per rest pose, so the window lookups accept the same indexes
  // in each list.
  e.node_words.assign(model.rest_poses.size(), 0);
  e.node_matrices.assign(model.rest_poses.size(), BoneMatrix{});
  e.current_part = 0;
  // All private copies were made for the former model, so the numbered ones go too.
  world.retire_model_bytes(e, true);
}

// Part `number` of a model row: 0 the row's model, n its variant n; null
// past the row.
const PlayerAsset* row_part(const PlayerAsset& row, std::int32_t number) {
  if (number == 0) return &row;
  // Numbers run up to and including the variant count, because 0 is the row itself: with 3
  // variants, 0 to 3 are valid.
  if (number < 0 || static_cast<std::size_t>(number) > row.variant_assets.size()) return nullptr;
  return model_part(row, static_cast<std::uint32_t>(number));
}

}  // namespace
}  // namespace orvek

std::int32_t enemy_has_model(ORVEK_ENEMY_WORK* work, std::int32_t n) {
  const orvek::WorldEntity* e = orvek::entity_of(work);
  if (!e || n < 0) return 0;
  if (n == 0) return orvek::asset_of(*e) ? 1 : 0;
  return e->part_model(n) ? 1 : 0;
}

std::int32_t enemy_record_u16(ORVEK_ENEMY_WORK* work, std::int32_t motion, std::int32_t entry, std::int32_t* out) {
  const Model m = model_of_work(work);
  if (!m || !out || motion < 0) return 0;
  const orvek::DecodedMotion* clip = m.world->enemy_motion_record(*m.record, static_cast<std::uint32_t>(motion));
  if (!clip) return 0;
  const std::vector<std::int16_t>& list = clip->frame_track;
  // A motion without a frame track answers 0 as its value and counts as done, whatever `entry` is.
  if (list.empty()) {
    *out = 0;
    return 1;
  }
  // The signed entry is handed out as an unsigned 16-bit value, so a stored -1 arrives as 65535.
  if (entry < 0 || static_cast<std::size_t>(entry) >= list.size()) return 0;
  *out = static_cast<std::uint16_t>(list[static_cast<std::size_t>(entry)]);
  return 1;
}

std::int32_t enemy_share_model_owner(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_WORK* other) {
  orvek::WorldEntity* host = orvek::entity_of(work);
  orvek::WorldEntity* source = orvek::entity_of(other);
  if (!host || !source) return 0;
  // The link goes to the record behind `other`, not to `other` itself, so sharing from a work that
  // already shares does not build a chain.
  orvek::WorldEntity& record = orvek::record_of(*source);
  // When `other` already uses this work's own record, linking would make the entity its own owner,
  // so it is refused.
  if (&record == host) return 0;
  host->model_owner = &record;
  host->model_part_source = record.model_part_source;
  host->model_part = record.model_part;
  host->no_model = 0;
  return 1;
}

// Shows the player's model, or variant `number` of it, on this work's own entity. Any shared
// record is given up and the node window returns to 0.
std::int32_t enemy_bind_player_model(ORVEK_ENEMY_WORK* work, std::int32_t number) {
  const Model m = model_of_work(work);
  orvek::WorldEntity* host = orvek::entity_of(work);
  if (!m || !m.world->player_asset || number < 0) return 0;
  const orvek::PlayerAsset* part = orvek::row_part(*m.world->player_asset, number);
  if (!part) return 0;
  const orvek::PlayerAsset& chosen = *part;
  // This must be read before model_owner is cleared below: an entity that showed the same model
  // through another record has no current pose of its own to keep.
  const bool own_record = host->model == &chosen && !host->model_owner;
  host->model_owner = nullptr;
  host->node_base = 0;
  host->model_part_source = m.world->player_asset;
  host->model_part = number;
  host->no_model = 0;
  orvek::take_model(*m.world, *host, chosen, own_record);
  return 1;
}

std::int32_t enemy_link_model(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_WORK* other, std::int32_t number) {
  orvek::World* world = orvek::served_world();
  orvek::WorldEntity* host = orvek::entity_of(work);
  orvek::WorldEntity* source = orvek::entity_of(other);
  if (!world || !host || !source || number < 0) return 0;
  const orvek::WorldEntity& record = orvek::record_of(*source);
  // An override takes the place of the record's model as the row whose parts are counted.
  const orvek::PlayerAsset* row = record.override_asset ? record.override_asset : record.model;
  const orvek::PlayerAsset* part = row ? orvek::row_part(*row, number) : nullptr;
  if (!part) return 0;
  host->model_owner = nullptr;
  host->model_part_source = row;
  host->model_part = number;
  host->no_model = 0;
  // If the entity already holds this part, the binding fields above are renewed but its nodes,
  // flags and private bytes stay as they are.
  if (host->model == part) return 1;
  orvek::take_model(*world, *host, *part, false);
  return 1;
}

const void* enemy_model_texture_list(ORVEK_ENEMY_WORK* work) {
  orvek::World* world = orvek::served_world();
  const orvek::WorldEntity* host = orvek::entity_of(work);
  if (!world || !host || !host->model) return nullptr;
  return orvek::loaded_texture_list(*world, host->model);
}

const void* enemy_model_texture_ref(ORVEK_ENEMY_WORK* work, std::int32_t n) {
  orvek::World* world = orvek::served_world();
  orvek::WorldEntity* host = orvek::entity_of(work);
  if (!world || !host) return nullptr;
  const orvek::WorldEntity& r = orvek::record_of(*host);
  const orvek::PlayerAsset* row = r.model_part_source;
  // A record bound to a part of a row counts n from that part: part 2 with n = 1 starts at entry
  // 3, and if that has no textures the walk tries 2, 1 and 0.
  std::int64_t start = r.model_part;
  if (!row) {
    row = r.override_asset ? r.override_asset : r.model;
    start = 0;
  }
  if (!row) return nullptr;
  // Entry 0 is the row's own model, entry i its variant i; entries past the
  // variants have no textures, so the walk starts at the last variant.
  const std::int64_t variants =
      static_cast<std::int64_t>(std::max(row->variant_assets.size(), row->variant_textures.size()));
  // The sum is made in 64 bits so that it cannot overflow. A negative start skips the loop and
  // leaves the row's loaded list as the answer.
  for (std::int64_t i = std::min(std::int64_t{n} + start, variants); i >= 0; --i) {
    const std::vector<orvek::SceneTexture>& list = row->texture_set(static_cast<std::uint32_t>(i));
    if (!list.empty()) return &list;
  }
  return orvek::loaded_texture_list(*world, row);
}

void enemy_copy_asset_type(ORVEK_ENEMY_WORK* destination, ORVEK_ENEMY_WORK* source) {
  if (!destination || !source) return;
  orvek::WorldEntity* to = orvek::entity_of(destination);
  const orvek::WorldEntity* from = orvek::entity_of(source);
  if (to && from) {
    // A negative source type means the source uses its own identity. A type the source itself took
    // over is passed on, so a child of a child still names the first one: identity 17 with -1 in
    // both fields gives 17 for both.
    to->model_source_type = from->model_source_type < 0 ? from->identity : from->model_source_type;
    to->library_identity = from->library_identity >= 0 ? from->library_identity : from->identity;
  }
  destination->mtn_grp = source->mtn_grp;
}

std::int32_t enemy_request_mdl_reload(ORVEK_ENEMY_WORK* work) {
  orvek::World* world = orvek::served_world();
  orvek::WorldEntity* host = orvek::entity_of(work);
  if (!world || !world->player_asset || !host) return 0;
  // This just marks the request and resets the motion group; the model itself is not changed in
  // this call.
  host->model_reload = 1;
  work->mtn_grp = 0;
  return 1;
}

namespace {

ORVEK_ENEMY_WORK* spawn_child(ORVEK_ENEMY_WORK* work, const ORVEK_ENEMY_SPAWN* spawn, std::int32_t part,
                              ORVEK_ENEMY_WORK* linked) {
  orvek::World* world = orvek::served_world();
  if (!world || !work || !spawn) return nullptr;
  orvek::WorldEntity* child = world->create_child_enemy(work, *spawn, part, linked);
  // The returned work lives inside the child's entity, so it is not the caller's to free.
  return child ? &child->enemy_work : nullptr;
}

}  // namespace

ORVEK_ENEMY_WORK* enemy_spawn_child(ORVEK_ENEMY_WORK* work, const ORVEK_ENEMY_SPAWN* spawn) {
  ORVEK_ENEMY_WORK* child = spawn_child(work, spawn, -1, nullptr);
  // The model variants below do not do this: here the child's identity is set to the spawn type
  // after creation.
  if (child) orvek::entity_of(child)->identity = spawn->type;
  return child;
}

ORVEK_ENEMY_WORK* enemy_spawn_child_model(ORVEK_ENEMY_WORK* work, const ORVEK_ENEMY_SPAWN* spawn, std::int32_t part) {
  return spawn_child(work, spawn, part, nullptr);
}

ORVEK_ENEMY_WORK* enemy_spawn_child_model_linked(ORVEK_ENEMY_WORK* work, const ORVEK_ENEMY_SPAWN* spawn,
                                                 std::int32_t part, ORVEK_ENEMY_WORK* linked) {
  return spawn_child(work, spawn, part, linked);
}

ORVEK_ENEMY_WORK* enemy_spawn_child_en17(ORVEK_ENEMY_WORK* work, std::int32_t value, std::int32_t part,
                                         std::int32_t child_type) {
  constexpr std::uint32_t kEn17ChildFlags = 0x80A1;
  ORVEK_ENEMY_SPAWN spawn{};
  spawn.flg = kEn17ChildFlags;
  // The type is cut to 16 bits, here and for the child's id below: 0x10011 becomes 0x11.
  spawn.type = static_cast<std::uint16_t>(child_type);
  ORVEK_ENEMY_WORK* child = spawn_child(work, &spawn, part, nullptr);
  if (!child) return nullptr;
  orvek::WorldEntity* e = orvek::entity_of(child);
  // The parent is recorded twice, on the entity as owner and on the work as link, and `value`
  // serves both as owner value and as link joint number.
  e->owner_work = work;
  e->owner_value = value;
  // The child runs as its child routine, hung on the parent's link joint.
  child->id = static_cast<std::uint16_t>(child_type);
  child->lkono = value;
  child->lkwkp = work;
  // The child takes its model source, library and motion group from the parent, since its own type
  // names just the routine it runs.
  enemy_copy_asset_type(child, work);
  return child;
}

std::int32_t enemy_reset_model_grey(ORVEK_ENEMY_WORK* work) {
  orvek::WorldEntity* e = orvek::entity_of(work);
  if (!e) return 0;
  orvek::set_parts(e, 0, 1);
  // The colour callback is optional; without it the part numbers are still reset and the answer is
  // still 1.
  if (orvek_en01_callbacks.model_colour) orvek_en01_callbacks.model_colour(work, 0xFFB2B2B2u);
  return 1;
}

std::int32_t gkCalcFixOffset_adapter(ORVEK_ENEMY_WORK* work, const std::uint8_t* chain, NJS_VECTOR* out) {
  // Without the callback `out` is left unwritten although the answer is 1, so the caller should
  // set it beforehand.
  if (orvek_en01_callbacks.gkCalcFixOffset) orvek_en01_callbacks.gkCalcFixOffset(work, chain, nullptr, out);
  return 1;
}

std::int32_t enemy_player_bearing(ORVEK_ENEMY_WORK* work, std::int32_t half_width, std::int32_t* out) {
  if (!work || !orvek_en01_callbacks.view_cone_angle) return 0;
  // The bearing is taken from the work's own position and its heading ay; the callback's answer is
  // passed on unchanged.
  const NJS_VECTOR position{work->px, work->py, work->pz};
  return orvek_en01_callbacks.view_cone_angle(work, &position, work->ay, half_width, out);
}

// Tests in two stages: the sphere against the work's capsule first, then the distance to each
// joint. The nearest joint inside the radius is stored as the hit. A sphere that touches the
// capsule but has no joint within reach answers 0.
std::int32_t gkEne_AttackHitCheck(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, float radius) {
  const Model m = model_of_work(work);
  if (!m || !point) return 0;
  const ORVEK_ENEMY_SERVICES& svc = m.world->enemy_services;
  if (!svc.sphere_hits_capsule || !svc.object_count || !svc.control_matrix) return 0;
  const NJS_VECTOR p0{work->cap_p0[0], work->cap_p0[1], work->cap_p0[2]};
  const NJS_VECTOR p1{work->cap_p1[0], work->cap_p1[1], work->cap_p1[2]};
  if (!svc.sphere_hits_capsule(point, radius, &p0, &p1, work->cap_r)) return 0;
  const std::int32_t count = svc.object_count(work);
  // Squared distances are compared, which saves the root: radius 5 gives 25, so a joint 3 away (9)
  // counts and one exactly 5 away does not.
  const float limit = radius * radius;
  std::int32_t best = -1;
  float best_distance = 0;
  NJS_VECTOR best_position{};
  for (std::int32_t i = 0; i < count; ++i) {
    float matrix[16];
    if (!svc.control_matrix(work, i, matrix)) {
      m.world->report("gkEne_AttackHitCheck: pl->mlwP->owP[i]");
      return 0;
    }
    const float dx = matrix[12] - point->x, dy = matrix[13] - point->y, dz = matrix[14] - point->z;
    const float d = dx * dx + dy * dy + dz * dz;
    // Only a strictly smaller distance replaces the best, so of two equally near joints the lower
    // number stays.
    if (d >= limit || (best >= 0 && !(d < best_distance))) continue;
    best = i;
    best_distance = d;
    best_position = NJS_VECTOR{matrix[12], matrix[13], matrix[14]};
  }
  if (best < 0) return 0;
  // The hit fields are written only once a joint is chosen, so an answer of 0 leaves the previous
  // hit in place. The vector points from the hit point to the joint: point x 1 and joint x 4 give
  // dvx 3.
  work->djnt_no = best;
  work->dpx = point->x, work->dpy = point->y, work->dpz = point->z;
  work->dvx = best_position.x - point->x;
  work->dvy = best_position.y - point->y;
  work->dvz = best_position.z - point->z;
  return 1;
}
