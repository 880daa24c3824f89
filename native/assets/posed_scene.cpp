/*
 * Poses every skinned vertex on the CPU and hands the results, inside the ModelInstance, to the
 * model decoder that fills the Scene. The source bytes are the replacement or else the asset's
 * model, and a facial expression goes onto a scratch copy so that the asset stays untouched.
 * Skinned vertices collect their face, slot and morph offsets before a bone is applied, while
 * nodes without skin receive blended vertices through the edit vectors. Bones, poses, skin records
 * and the node table share one node index. A PosingScratch lends its buffers for the length of a
 * call, so two calls must not use one at the same time.
 */
#include "assets/asset_vector.h"
#include "assets/posed_scene.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "assets/face_asset.h"
#include "assets/mdl_decode.h"
#include "assets/model_node_table.h"
#include "assets/morph_object.h"
#include "assets/player_asset.h"
#include "assets/skin_blend.h"

namespace orvek {

namespace {

// Slots from 11 on are addressed four places further in the slot list: the
// four face slots 11 to 14 lie between the body slots.
constexpr std::uint32_t kSceneFirstFaceSlot = 11;
constexpr std::uint32_t kLastFaceSlot = 14;
// Influence 10 stays slot 10, but 11 becomes slot 15, the first one behind the face slots.
constexpr std::uint32_t kFaceSlotSkip = 4;

// Where vertex j of a node's vertex chunk lies in a model's bytes.
class NodeVertices {
 public:
  // Follows the model link at offset 4 of the node's record to its vertex chunk once, so that
  // vertex() is plain arithmetic. A node without a chunk throws.
  NodeVertices(AssetView model, const ModelNodeTable& table, std::uint64_t node) : model_(model) {
    const std::uint32_t link = model.u32(table.record(node) + 4);
    const std::int64_t chunk = model_vertex_chunk(model, table, link, false);
    if (chunk < 0) throw_relative_outside(table.base, kNoModelLink, model.size);
    chunk_ = static_cast<std::uint64_t>(chunk);
  }
  // Gives an offset rather than a pointer, so that one result can be read from the source, the
  // face copy and the stored model alike.
  std::uint64_t vertex(std::uint64_t j) const { return chunk_ + kVertexChunkHeaderBytes + kVertexChunkStride * j; }
  NJS_VECTOR read(std::uint64_t at) const { return read_vector(model_, at); }

 private:
  AssetView model_;
  std::uint64_t chunk_ = 0;
};

// Adds only the change between two shapes, which lets the face, slot and morph offsets stack on
// the same vertex.
void add_difference(NJS_VECTOR& p, const NJS_VECTOR& to, const NJS_VECTOR& from) {
  p.x += to.x - from.x;
  p.y += to.y - from.y;
  p.z += to.z - from.z;
}

// Shape a comes from the source model and b from the target; a morph_weight of 500 gives t = 0.5.
struct Morph {
  MorphObject a;
  MorphObject b;
  float t = 0;
};

// Prints the flags that took effect: the instance's node_flags when it has them, otherwise the
// word in the node record.
void trace_morph_skip(const Morph& morph, const ModelInstance& instance, AssetView src, const ModelNodeTable& table,
                      std::uint64_t node) {
  const std::uint64_t record = table.record(node);
  const std::uint32_t flags = instance.node_flags.empty() ? src.u32(record) : instance.node_flags.at(node);
  std::fprintf(stderr, "MORPH-SKIP obj %zu a_stream %d b_stream %d evalflags %x mdl %x\n",
               static_cast<std::size_t>(node), morph.a.has_stream(node) ? 1 : 0, morph.b.has_stream(node) ? 1 : 0,
               flags, src.u32(record + 4));
}

}  // namespace

Scene& build_posed_scene(const PlayerAsset& asset, Scene& out, ModelInstance instance, std::vector<BoneMatrix> bones,
                         std::vector<BoneMatrix>* output_bones, const FacialKey* face_pose, const Bytes* replacement) {
  return build_posed_scene(asset, out, std::move(instance), std::move(bones), output_bones, face_pose, replacement,
                           nullptr);
}

Scene& build_posed_scene(const PlayerAsset& asset, Scene& out, ModelInstance instance, std::vector<BoneMatrix> bones,
                         std::vector<BoneMatrix>* output_bones, const FacialKey* face_pose, const Bytes* replacement,
                         PosingScratch* scratch) {
  PosingScratch local;
  PosingScratch& work = scratch ? *scratch : local;
  const Bytes& src = replacement ? *replacement : asset.model_bytes;
  const std::uint64_t node_count = asset.rest_poses.size();

  // 1. The facial expression, on a copy of the model.
  Bytes& face_model = work.face_model;
  // A non-empty face_model is what marks the face as deformed below, so bytes left by an earlier
  // call would be decoded in place of this model.
  face_model.clear();
  if (asset.face && !replacement && instance.direct_object < 0) {
    face_model.assign(asset.model_bytes.begin(), asset.model_bytes.end());
    FacialKey first_key;
    const FacialKey& key = face_pose ? *face_pose : sample_facial_keys(first_key, asset.face->keys, 0);
    asset.face->apply(face_model, key);
  }
  const bool face_deformed = !face_model.empty();
  const Bytes& decoded = face_deformed ? face_model : src;

  // 2. The node table of the source model.
  const AssetView src_view(src);
  const ModelNodeTable table = locate_model_nodes(src_view, node_count);

  // 3. The morph shapes.
  std::optional<Morph> morph;
  if (instance.morph_target) {
    morph.emplace();
    // Both shapes are built with the source's node count, because their nodes are paired by index.
    morph->a = make_morph_object(src, node_count, instance.node_flags.empty() ? nullptr : &instance.node_flags);
    morph->b = make_morph_object(instance.morph_target->model_bytes, node_count, instance.morph_target_flags);
    morph->t = instance.morph_weight * 0.001f;
  }

  // 4. Output matrices, and each bone without its own rotation.
  if (output_bones) *output_bones = bones;
  std::vector<BoneMatrix>& unrotated = work.unrotated;
  // Starts as a full copy, so a bone beyond the poses keeps its own matrix and every index valid
  // for bones is valid here too.
  unrotated.assign(bones.begin(), bones.end());
  for (std::uint64_t i = 0; i < node_count && i < unrotated.size() && i < instance.poses.size(); ++i)
    unrotated[i] = unrotated_bone_matrix(bones[i], instance.poses[i]);

  // 5. Per-node output, and the morph of the nodes without skin.
  const bool recycle_skin = instance.skin_positions.empty() && instance.skin_normals.empty();
  if (recycle_skin) {
    instance.skin_positions.swap(work.skin_positions);
    instance.skin_normals.swap(work.skin_normals);
    for (auto& v : instance.skin_positions) v.clear();
    for (auto& v : instance.skin_normals) v.clear();
  }
  instance.skin_positions.resize(node_count);
  instance.skin_normals.resize(node_count);
  if (morph) {
    instance.edit_positions.resize(node_count);
    instance.edit_normals.resize(node_count);
    // Nodes named by a skin record are left out here because step 7 morphs them vertex by vertex.
    std::vector<bool> skinned(node_count, false);
    for (const PlayerSkinRecord& r : asset.skin) {
      if (r.node < node_count) skinned[r.node] = true;
    }
    for (std::uint64_t i = 0; i < node_count; ++i) {
      if (skinned[i] || !morph->a.has_stream(i) || !morph->b.has_stream(i)) continue;
      const std::uint16_t count = morph->a.vertex_count(i);
      // Vertices are paired by index, so a node whose counts differ gets no edit and keeps its
      // stored shape.
      if (count != morph->b.vertex_count(i)) continue;
      instance.edit_positions[i].reserve(count);
      instance.edit_normals[i].reserve(count);
      for (std::uint64_t j = 0; j < count; ++j) {
        const MorphVertex v = morph->a.blend_vertex(i, morph->b, i, j, morph->t);
        instance.edit_positions[i].push_back(v.position);
        instance.edit_normals[i].push_back(v.normal);
      }
    }
  }

  // 6. Rest matrices for slot-addressed skin.
  std::vector<BoneMatrix> rest;
  if (instance.skin_by_slot) player_bone_matrices(asset, rest, asset.rest_poses, {0, 0, 0}, 0, true);

  // 7. Skin.
  const bool trace = morph && std::getenv("ORVEK_MORPH_TRACE") != nullptr;
  const AssetView original_view(asset.model_bytes);
  const AssetView face_view(face_model);
  for (const PlayerSkinRecord& r : asset.skin) {
    if (instance.skin_by_slot) {
      // In slot mode, a node whose first slot is a face slot gets no posed vertices from this
      // loop.
      const std::uint32_t first_slot = asset.node_first_slot.at(r.node);
      if (first_slot >= kSceneFirstFaceSlot && first_slot <= kLastFaceSlot) continue;
    }
    std::vector<NJS_VECTOR>& positions = instance.skin_positions.at(r.node);
    std::vector<NJS_VECTOR>& normals = instance.skin_normals.at(r.node);
    positions.reserve(positions.size() + r.words.size());
    normals.reserve(normals.size() + r.words.size());
    std::optional<NodeVertices> stored;
    // Without a replacement or a deformed face the record's own positions and normals are enough,
    // and no chunk is looked up.
    if (replacement || face_deformed) stored.emplace(src_view, table, r.node);

    for (std::size_t j = 0; j < r.words.size(); ++j) {
      // The top byte names the influence and the next byte the weight. In slot mode 0x0C050000
      // gives e = 12, slot 16 and weight byte 5, and t is the node stored in object_slots[16].
      const std::uint32_t w = r.words[j];
      const std::uint32_t e = w >> 24;
      std::uint32_t t = e;
      if (instance.skin_by_slot) {
        const std::uint32_t slot = e >= kSceneFirstFaceSlot ? e + kFaceSlotSkip : e;
        if (slot >= asset.object_slots.size() || asset.object_slots[slot] >= node_count)
          throw std::runtime_error("model control addresses a procedural or missing node");
        t = asset.object_slots[slot];
      }
      if (t >= bones.size()) throw std::runtime_error("Skin-FM influence outside committed skeleton");

      NJS_VECTOR p = r.positions.at(j);
      NJS_VECTOR n = r.normals.at(j);
      if (stored) {
        const std::uint64_t at = stored->vertex(j);
        // A replacement supplies the vertex outright, with the normal 16 bytes after the position.
        // A deformed face only moves the position: 2.0 stored and 2.5 deformed adds 0.5, and the
        // normal stays the record's.
        if (replacement) {
          p = stored->read(at);
          n = stored->read(at + 16);
        } else {
          const NJS_VECTOR deformed = read_vector(face_view, at);
          const NJS_VECTOR original = read_vector(original_view, at);
          add_difference(p, deformed, original);
        }
      }
      // Elements 12 to 14 are a matrix's translation. With node e resting at y = 10 and node t at
      // y = 7, p.y grows by 3, which makes up for the different origin of the node that carries
      // the vertex.
      if (instance.skin_by_slot && e != t) {
        const float* re = rest.at(e).m;
        const float* rt = rest.at(t).m;
        add_difference(p, {re[12], re[13], re[14]}, {rt[12], rt[13], rt[14]});
      }
      if (morph) {
        // Adding the difference from the base shape, not the blended vertex itself, preserves the
        // offsets already in p. An empty result leaves the vertex unmorphed and is traced once per
        // record, at its first vertex.
        if (const std::optional<MorphVertex> blended = morph->a.blend_delta(morph->b, r.node, j, morph->t)) {
          const MorphVertex base = morph->a.vertex(r.node, j);
          add_difference(p, blended->position, base.position);
          add_difference(n, blended->normal, base.normal);
        } else if (j == 0 && trace) {
          trace_morph_skip(*morph, instance, src_view, table, r.node);
        }
      }
      NJS_VECTOR posed_position, posed_normal;
      skin_vertex(bones[t].m, unrotated[t].m, p, n, (w >> 16) & 0xFF, posed_position, posed_normal);
      positions.push_back(posed_position);
      normals.push_back(posed_normal);
    }
  }

  // 8. Decode.
  // Recycled vectors were emptied above, so nodes without skin stay empty, as
  // the decoder requires.
  decode_model_scene_into(out, decoded, 0, 0, &instance, work.decode);
  // The decoder reads the vectors through the instance, so they go back only after it returns. If
  // something throws earlier, the scratch merely loses this recycled storage and stays usable.
  if (recycle_skin) {
    work.skin_positions.swap(instance.skin_positions);
    work.skin_normals.swap(instance.skin_normals);
  }
  return out;
}

}  // namespace orvek
