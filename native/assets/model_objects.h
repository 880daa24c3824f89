#pragma once
// Object accessors on raw MDL bytes, for code that reaches into a model
// without decoding it (room objects, enemy parts, UV-scrolling effects), and
// the console library's npSetOffsetUV, which scrolls a strip's texture
// coordinates in place.
#include <cstdint>
#include <optional>
#include <vector>

#include "assets/asset_view.h"
#include "assets/vector.h"

namespace orvek {

// The file offset of object `index`'s chunk model, or nothing when it has none.
std::optional<std::uint64_t> model_object_model(const Bytes& bytes, std::uint64_t model, std::uint32_t index);

// The vertex count of the first vertex chunk of the object's chunk model (0
// for an empty list), or nothing when the object has no model.
std::optional<std::uint32_t> model_object_vlist(const Bytes& bytes, std::uint64_t model, std::uint32_t index);

// The first vertex chunk of an object's chunk model, untransformed.
struct VertexChunkData {
  std::uint8_t type = 255;  // 255: the list is empty
  std::vector<NJS_VECTOR> positions;
  std::vector<NJS_VECTOR> normals;  // types 41 and 51 only
};
std::optional<VertexChunkData> decode_vertex_chunks(const Bytes& bytes, std::uint64_t model, std::uint32_t index);

// Where the object's first UV-scrollable strip chunk (type 66) lies.
struct UvStrip {
  bool found = false;
  bool first = false;            // the chunk found by the scan is the first strip chunk of the list
  std::uint32_t user_words = 0;  // user words per triangle of that chunk
  std::uint64_t position = 0;    // its position from the start of the polygon list
};
std::optional<UvStrip> find_uv_strip(const Bytes& bytes, std::uint64_t model, std::uint32_t index);

// Adds the offsets to the texture coordinates of the object's strips in place.
// False when the object has no model or the model has no polygon list; true
// once the polygon list's end was reached.
bool npSetOffsetUV(Bytes& bytes, std::uint64_t model, std::uint32_t index, std::int32_t u_offset,
                   std::int32_t v_offset);

}  // namespace orvek
