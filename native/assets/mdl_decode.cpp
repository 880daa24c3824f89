/*
 * Decodes MDL models into a Scene. decode_mdl reads the header into the shared AssetReader, then
 * either decodes one object directly or walks the object tree, accumulating a matrix per object
 * and handing each visible model record to the chunk or basic mesh decoder. The entry functions
 * around it create the reader, add an optional texture bundle after the model and resolve the
 * ambient light last. A ModelInstance can replace the file's flags, poses and matrices.
 */
#include "assets/mdl_decode.h"

#include <array>
#include <cstring>
#include <stdexcept>

#include "assets/matrix.h"
#include "assets/mesh_decode.h"
#include "assets/texture_bundle.h"

namespace orvek {
namespace {

// Marks an absent link; it has to be tested before the link is added to a base offset.
constexpr std::uint32_t kNoOffset = 0xFFFFFFFFu;

using Matrix = std::array<float, 16>;

// An empty list means the instance does not override that property; a filled one needs one entry
// per object. The walk relies on this when it indexes the lists without a check of its own.
void check_instance_sizes(const ModelInstance& instance, std::uint32_t count) {
  auto fits = [count](const auto& per_object) { return per_object.empty() || per_object.size() == count; };
  if (!fits(instance.poses)) throw std::runtime_error("pose does not match model object count");
  if (!fits(instance.node_flags)) throw std::runtime_error("flags do not match model object count");
  if (!fits(instance.work_matrices)) throw std::runtime_error("work matrices do not match model object count");
  if (!fits(instance.skin_positions)) throw std::runtime_error("skin does not match model object count");
  if (!fits(instance.skin_normals)) throw std::runtime_error("normal skin does not match model object count");
  if (!fits(instance.edit_positions))
    throw std::runtime_error("local vertex edit does not match model object count");
  if (!fits(instance.edit_normals)) throw std::runtime_error("local normal edit does not match model object count");
}

Matrix to_matrix(const BoneMatrix& bone) {
  Matrix m;
  std::memcpy(m.data(), bone.m, sizeof bone.m);
  return m;
}

// Each matrix call acts on a point before the ones made earlier, so the flagged order turns a
// point about Z, then X, then Y, and the default about X, then Y, then Z.
void rotate(float* m, std::uint32_t flags, Angle ax, Angle ay, Angle az) {
  if (flags & kObjectRotateYXZ) {
    matrix_rotate_y(m, ay);
    matrix_rotate_x(m, ax);
    matrix_rotate_z(m, az);
  } else {
    matrix_rotate_zyx(m, ax, ay, az);
  }
}

// Depth-first walk over the object table. Children are handled by recursion, which enter() limits
// by depth; siblings are handled in a loop, so a long chain of them uses no extra stack. It keeps
// references to the reader and its view, so the reader must outlive it.
class ObjectTreeWalk {
 public:
  ObjectTreeWalk(AssetReader& reader, std::uint32_t count) : reader_(reader), view_(reader.view), count_(count) {}

  // Walks the object at relative link `link`, its children and its siblings.
  void walk(std::uint32_t link, const Matrix& parent, std::uint32_t depth) {
    for (;;) {
      // Comes before any read of the object: the index it returns is below count_ and so fits the
      // table and the instance lists.
      const std::uint32_t index = enter(link, depth);
      const std::uint64_t object = reader_.object_table + std::uint64_t(kModelObjectSize) * index;
      Matrix m = parent;
      const ModelInstance* instance = reader_.instance;
      // Instance flags replace the stored word as a whole, the hide and rotation order bits
      // included.
      const std::uint32_t flags =
          instance && !instance->node_flags.empty() ? instance->node_flags[index] : view_.u32(object);
      const bool posed = instance && !instance->poses.empty();
      // A pose applies even where the flags switch off the stored translation or rotation; the
      // rotation order bit still counts.
      if (posed) {
        const ModelPose& pose = instance->poses[index];
        matrix_translate(m.data(), pose.position[0], pose.position[1], pose.position[2]);
        rotate(m.data(), flags, pose.angle[0], pose.angle[1], pose.angle[2]);
      } else {
        if (!(flags & kObjectNoTranslate))
          matrix_translate(m.data(), view_.f32(object + 8), view_.f32(object + 12), view_.f32(object + 16));
        if (!(flags & kObjectNoRotate))
          rotate(m.data(), flags, view_.s32(object + 20), view_.s32(object + 24), view_.s32(object + 28));
      }
      // A work matrix replaces everything gathered so far, parent transform included, and takes no
      // scale from the file. Children inherit it through m.
      if (instance && !instance->work_matrices.empty()) {
        m = to_matrix(instance->work_matrices[index]);
      } else if (!(flags & kObjectNoScale)) {
        matrix_scale(m.data(), view_.f32(object + 32), view_.f32(object + 36), view_.f32(object + 40));
      }
      const std::uint32_t model = view_.u32(object + 4);
      // Hiding drops this object's own mesh; its children are still walked.
      if (model != kNoOffset && !(flags & kObjectHide)) {
        // The cast loses nothing, as the object count comes from a 16-bit field.
        reader_.current_object = static_cast<std::uint16_t>(index);
        decode_object_model(reader_, model, m.data());
      }
      const std::uint32_t child = view_.u32(object + 44);
      // The child starts from m with this object's scale in it. A posed instance visits children
      // even if the skip bit is set.
      if (child != kNoOffset && (posed || !(flags & kObjectSkipChildren))) walk(child, m, depth + 1);
      const std::uint32_t sibling = view_.u32(object + 48);
      if (sibling == kNoOffset) return;
      link = sibling;  // siblings share the parent's matrix and depth
    }
  }

  // Static so that decode_mdl can decode a single object without a walk. The reader's model_base
  // and chunk_model must be set by then.
  static void decode_object_model(AssetReader& reader, std::uint32_t model, const float* matrix) {
    const std::uint64_t record = reader.view.relative(reader.model_base, model, 0);
    if (reader.chunk_model)
      decode_chunk_model(reader, record, matrix);
    else
      decode_basic_mesh(reader, record, matrix);
  }

 private:
  // Validates an object link and marks the object entered; returns its index.
  std::uint32_t enter(std::uint32_t link, std::uint32_t depth) {
    if (depth > kMaxModelDepth) throw std::runtime_error("model hierarchy too deep");
    const std::uint64_t at = reader_.model_base + link;
    const std::uint64_t table = reader_.object_table;
    // The first test guards the unsigned subtractions behind it. An offset two object sizes past
    // the table start gives index 2; one byte further fails the remainder test.
    if (at < table || (at - table) % kModelObjectSize != 0 || (at - table) / kModelObjectSize >= count_)
      throw std::runtime_error("object link outside model table");
    const std::uint32_t index = static_cast<std::uint32_t>((at - table) / kModelObjectSize);
    // One visit per object ends any loop of links after at most count_ objects. It also refuses a
    // subtree reached from two parents.
    if (reader_.visited[index]) throw std::runtime_error("cyclic or repeated object link");
    reader_.visited[index] = true;
    return index;
  }

  AssetReader& reader_;
  const AssetView& view_;
  std::uint32_t count_;
};

}  // namespace

// Fills the reader's per-model state in the order it is needed: base, count, object table, visit
// marks and limits, all before the first object is decoded. Triangles are added to what
// reader.scene already holds.
void decode_mdl(AssetReader& reader, std::uint64_t model) {
  const AssetView& view = reader.view;
  // Covers all header fields read below; the last is the 32-bit table link at offset 12.
  view.check(model, 16);
  if (view.u8(model) != 'M' || view.u8(model + 1) != 'D' || view.u8(model + 2) != 'L')
    throw std::runtime_error("unsupported room model format (expected MDL)");
  reader.chunk_model = (view.u8(model + 3) & 0x80) ? 1 : 0;
  reader.model_base = view.relative(model, view.u16(model + 4), 0);
  const std::uint32_t count = view.u16(model + 6);
  reader.scene.object_count = count;
  if (count == 0 || count > kMaxModelObjects) throw std::runtime_error("invalid model object count");
  const ModelInstance* instance = reader.instance;
  if (instance) check_instance_sizes(*instance, count);
  reader.object_table =
      view.relative(reader.model_base, view.u32(model + 12), std::uint64_t(count) * kModelObjectSize);
  reader.visited.assign(count, false);
  // An absolute end mark: the triangles already in the scene are added in, so this model gets its
  // full allowance. Both limits grow with the file's size.
  reader.triangle_end = reader.scene.triangles.size() + kMaxModelTrianglesPerByte * view.size;
  reader.walk_left = kMaxModelWalksPerByte * view.size;

  Matrix start = kIdentityMatrix16;
  if (instance) start = instance->world;

  // A direct object skips the hierarchy: its stored transform and flags are not applied, and its
  // matrix is the instance's world or, if given, its work matrix. A negative index selects the
  // tree walk.
  if (instance && instance->direct_object >= 0) {
    const std::uint32_t index = static_cast<std::uint32_t>(instance->direct_object);
    if (index >= count) throw std::runtime_error("direct model object outside table");
    reader.current_object = static_cast<std::uint16_t>(index);
    const std::uint64_t object = reader.object_table + std::uint64_t(kModelObjectSize) * index;
    const std::uint32_t link = view.u32(object + 4);
    // An object without a mesh adds nothing and is not an error.
    if (link == kNoOffset) return;
    if (!instance->work_matrices.empty()) start = to_matrix(instance->work_matrices[index]);
    ObjectTreeWalk::decode_object_model(reader, link, start.data());
    return;
  }
  // Turned back into a link so that the root, entry 0 of the table, passes the same checks in
  // enter() as the others.
  const std::uint32_t first = static_cast<std::uint32_t>(reader.object_table - reader.model_base);
  ObjectTreeWalk(reader, count).walk(first, start, 0);
}

namespace {

// The instance must be set before decode_mdl, which reads it. A bundle offset of 0 means there are
// no textures to decode.
Scene decode_with(AssetReader& reader, std::uint64_t model, std::uint64_t bundle, const ModelInstance* instance) {
  reader.room = 0;
  reader.instance = instance;
  decode_mdl(reader, model);
  if (bundle != 0) decode_stage_texture_bundle(reader, bundle);
  // The explicit move is needed because a member of reader would otherwise be copied.
  return std::move(reader.scene);
}

}  // namespace

Scene decode_model_scene(const Bytes& bytes, std::uint64_t model, std::uint64_t bundle,
                         const ModelInstance* instance) {
  Scene scene;
  {
    AssetReader reader(bytes);
    scene = decode_with(reader, model, bundle, instance);
  }
  scene.resolve_ambient({1.0f, 1.0f, 1.0f}, nullptr, nullptr);
  return scene;
}

// Decodes into a local scene first, so out keeps its old contents if anything throws. The buffers
// of out and store trade places on success, which lets repeated decodes reuse their memory.
Scene& decode_model_scene_into(Scene& out, const Bytes& bytes, std::uint64_t model, std::uint64_t bundle,
                               const ModelInstance* instance, ModelDecodeStore& store) {
  Scene scene;
  {
    AssetReader reader(bytes, store.vertex_cache);
    // The reader's scene starts empty, as a new one, but builds in the
    // store's storage; on a throw the storage goes back to the store.
    reader.scene.triangles = std::move(store.triangles);
    // Drops old elements but keeps the capacity, which is the point of borrowing the storage.
    reader.scene.triangles.clear();
    reader.scene.ambient_runs = std::move(store.ambient_runs);
    reader.scene.ambient_runs.clear();
    try {
      scene = decode_with(reader, model, bundle, instance);
    } catch (...) {
      // The reader is about to be destroyed, so the borrowed buffers are handed back before the
      // exception goes on.
      store.triangles = std::move(reader.scene.triangles);
      store.ambient_runs = std::move(reader.scene.ambient_runs);
      throw;
    }
  }
  scene.resolve_ambient({1.0f, 1.0f, 1.0f}, nullptr, nullptr);
  // The previous scene's storage serves the next decode.
  store.triangles = std::move(out.triangles);
  store.ambient_runs = std::move(out.ambient_runs);
  // Must come last: assigning earlier would release the old buffers before the store could take
  // them.
  out = std::move(scene);
  return out;
}

// The asset is a 32-bit length, the model at offset 4, four more bytes and then the texture
// bundle.
Scene decode_item_asset(const Bytes& bytes, const ModelInstance* instance) {
  const AssetView view(bytes);
  const std::uint32_t length = view.u32(0);
  // Called for its range check alone; the result is not used.
  view.relative(4, length, 0);
  // The size test comes first because bytes is indexed directly here, not through the view.
  if (view.size - 4 < 3 || bytes[4] != 'M' || bytes[5] != 'D' || bytes[6] != 'L')
    throw std::runtime_error("item asset contains no MDL");
  std::uint64_t bundle = std::uint64_t(length) + 8;
  // The top bit of the last byte before the bundle asks for 32-byte alignment. A length of 100
  // gives 108, rounded up to 128; a length of 120 gives 128, which stays.
  if (view.u8(std::uint64_t(length) + 7) & 0x80) bundle = (bundle + 31) & ~std::uint64_t(31);
  return decode_model_scene(bytes, 4, bundle, instance);
}

}  // namespace orvek
