// MDL models and item files from arbitrary bytes, with and without a caller's
// pose, plus the object accessors and npSetOffsetUV: whole results or a
// std::runtime_error. The first input byte picks the entry point.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "assets/mdl_decode.h"
#include "assets/mesh_decode.h"
#include "assets/model_objects.h"

namespace {

void check(const orvek::Scene& scene) {
  if (scene.triangles.size() > orvek::kMaxSceneTriangles) std::abort();
  if (scene.object_count == 0 || scene.object_count > orvek::kMaxModelObjects) std::abort();
  for (const auto& t : scene.triangles)
    if (t.object >= scene.object_count) std::abort();
}

// An instance that poses every object of the model the bytes claim to hold,
// with edits and a UV offset taken from the bytes themselves.
orvek::ModelInstance instance_for(const orvek::Bytes& bytes, std::uint8_t mode) {
  orvek::ModelInstance instance;
  const std::uint32_t count = bytes.size() >= 8 ? (bytes[6] | bytes[7] << 8) : 1;
  if (count == 0 || count > orvek::kMaxModelObjects) return instance;
  instance.poses.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    instance.poses[i].position[0] = float(i);
    instance.poses[i].angle[1] = static_cast<std::int32_t>(i * 0x1234);
  }
  if (mode & 1) instance.direct_object = static_cast<std::int32_t>(mode >> 1) % static_cast<std::int32_t>(count + 1);
  if (mode & 2) instance.skin_positions.assign(count, std::vector<orvek::NJS_VECTOR>(mode % 7, {1, 2, 3}));
  if (mode & 4) instance.edit_positions.assign(count, std::vector<orvek::NJS_VECTOR>(mode % 5, {4, 5, 6}));
  if (mode & 8) instance.edit_normals.assign(count, std::vector<orvek::NJS_VECTOR>(mode % 5, {0, 1, 0}));
  if (mode & 16) instance.node_flags.assign(count, mode);
  instance.uv_object = mode % 3;
  instance.uv_chunk = mode % 64;
  instance.uv_offset_u = mode;
  return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t select = data[0];
  const std::uint8_t mode = data[1];
  orvek::Bytes bytes(data + 2, data + size);
  try {
    switch (select % 5) {
      case 0:
        check(orvek::decode_model_scene(bytes, 0, 0, nullptr));
        break;
      case 1: {
        const orvek::ModelInstance instance = instance_for(bytes, mode);
        check(orvek::decode_model_scene(bytes, 0, 0, &instance));
        break;
      }
      case 2:
        orvek::decode_item_asset(bytes, nullptr);
        break;
      case 3: {
        const std::uint32_t object = mode;
        orvek::model_object_model(bytes, 0, object);
        orvek::model_object_vlist(bytes, 0, object);
        orvek::decode_vertex_chunks(bytes, 0, object);
        orvek::find_uv_strip(bytes, 0, object);
        break;
      }
      case 4: {
        const std::size_t before = bytes.size();
        orvek::npSetOffsetUV(bytes, 0, mode % 8, mode, -mode);
        if (bytes.size() != before) std::abort();
        break;
      }
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
