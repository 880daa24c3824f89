/*
 * Answers questions about single objects of a chunk-format MDL straight from its bytes, without
 * decoding a scene: where the model record lies, how many vertices it has, what they are, and
 * where its UV strip is. The accessors go through one lookup that validates the header and the
 * object index and throws if either is bad, whereas an object with no model gives an empty result.
 * npSetOffsetUV is the one function that writes, shifting texture coordinates in place.
 */
#include "assets/asset_vector.h"
#include "assets/model_objects.h"

#include <stdexcept>
#include <string>

#include "assets/mdl_decode.h"
#include "assets/vertex_chunks.h"

namespace orvek {
namespace {

constexpr std::uint32_t kObjectsNoOffset = 0xFFFFFFFFu;
constexpr std::uint32_t kObjectsMaxPolygonChunks = 65535;
constexpr std::uint32_t kUvScanSteps = 65536;

// Where an object's chunk model lies, as the accessors find it.
struct ObjectModel {
  std::uint64_t base = 0;                 // where relative offsets count from
  std::optional<std::uint64_t> record;    // the chunk model record, or none
};

// Reads the base at byte 4, the object count at 6 and the table offset at 12, then the link at
// byte 4 of the 52-byte object record; for index 2 that is table + 108. The whole table is checked
// before the link is read. An all-ones link leaves record empty, which is not an error.
ObjectModel find_object_model(const AssetView& view, std::uint64_t model, std::uint32_t index,
                              const char* basic_model_error) {
  view.check(model, 16);
  if (view.u8(model) != 'M' || view.u8(model + 1) != 'D' || view.u8(model + 2) != 'L')
    throw std::runtime_error("unsupported model format (expected MDL)");
  // Bit 7 of the fourth byte marks chunk models. The message comes from the caller so that the
  // error names the access that was attempted.
  if (!(view.u8(model + 3) & 0x80)) throw std::runtime_error(basic_model_error);
  ObjectModel found;
  found.base = view.relative(model, view.u16(model + 4), 0);
  const std::uint32_t count = view.u16(model + 6);
  if (index >= count) throw std::runtime_error("objP index outside the model's object table");
  const std::uint64_t table =
      view.relative(found.base, view.u32(model + 12), std::uint64_t(count) * kModelObjectSize);
  const std::uint32_t link = view.u32(table + std::uint64_t(kModelObjectSize) * index + 4);
  if (link != kObjectsNoOffset) found.record = view.relative(found.base, link, 0);
  return found;
}

// The polygon list of an object's chunk model, or nothing.
std::optional<std::uint64_t> polygon_list(const AssetView& view, std::uint64_t model, std::uint32_t index) {
  const ObjectModel found = find_object_model(view, model, index, "objP[n].model on a Basic model");
  if (!found.record) return std::nullopt;
  const std::uint32_t list = view.u32(*found.record + 4);
  if (list == kObjectsNoOffset) return std::nullopt;
  return view.relative(found.base, list, 0);
}

// Length of a polygon chunk that carries no strips, by the chunk table.
std::uint64_t plain_chunk_length(const AssetView& view, std::uint64_t at, std::uint8_t type) {
  if (type < 8) return 2;
  if (type < 16) return 4;
  if (type < 56) return 4 + 2ull * view.u16(at + 2);
  throw std::runtime_error("unsupported polygon chunk " + std::to_string(type));
}

// Stores the low byte first. The indexing is unchecked, so the caller must have verified both
// bytes.
void put_u16(Bytes& bytes, std::uint64_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

std::optional<std::uint64_t> model_object_model(const Bytes& bytes, std::uint64_t model, std::uint32_t index) {
  return find_object_model(AssetView(bytes), model, index, "objP[n].model on a Basic model").record;
}

// Three cases differ here: no model gives an empty result, a model without a vertex list throws,
// and a list that starts with the terminator gives 0. Otherwise the count is that of the first
// vertex chunk alone.
std::optional<std::uint32_t> model_object_vlist(const Bytes& bytes, std::uint64_t model, std::uint32_t index) {
  const AssetView view(bytes);
  const ObjectModel found = find_object_model(view, model, index, "objP[n].model->vlist on a Basic model");
  if (!found.record) return std::nullopt;
  const std::uint32_t list = view.u32(*found.record);
  if (list == kObjectsNoOffset) throw std::runtime_error("objP[n].model->vlist is NULL");
  const std::uint64_t first = view.relative(found.base, list, 0);
  if (view.u8(first) == 255) return 0;
  return view.u16(first + 6);
}

std::optional<VertexChunkData> decode_vertex_chunks(const Bytes& bytes, std::uint64_t model, std::uint32_t index) {
  const AssetView view(bytes);
  const ObjectModel found = find_object_model(view, model, index, "objP[n].model on a Basic model");
  if (!found.record) return std::nullopt;
  const std::uint32_t list = view.u32(*found.record);
  if (list == kObjectsNoOffset) return std::nullopt;
  const VertexChunk chunk = read_vertex_chunk(view, view.relative(found.base, list, 0), false);
  VertexChunkData data;
  data.type = chunk.type;
  // An empty list still returns data, with type 255 and no positions, unlike a missing list, which
  // returns nothing.
  if (chunk.type == 255) return data;
  data.positions.reserve(chunk.count);
  for (std::uint32_t q = 0; q < chunk.count; ++q) {
    const std::uint64_t at = chunk.data + std::uint64_t(q) * chunk.stride;
    data.positions.push_back(read_vector(view, at));
    // A negative normal_at means the format has no normals, leaving that vector empty; otherwise
    // normals and positions have equal length and share indices.
    if (chunk.normal_at >= 0) {
      const std::uint64_t n = at + chunk.normal_at;
      data.normals.push_back(read_vector(view, n));
    }
  }
  return data;
}

std::optional<UvStrip> find_uv_strip(const Bytes& bytes, std::uint64_t model, std::uint32_t index) {
  const AssetView view(bytes);
  const std::optional<std::uint64_t> list = polygon_list(view, model, index);
  if (!list) return std::nullopt;
  UvStrip result;
  std::uint64_t p = 0;
  // This scan looks at every fourth byte without regard to chunk boundaries, so a 66 it meets may
  // be data inside another chunk. The walk by real chunk lengths further down settles that.
  for (std::uint32_t step = 0; step < kUvScanSteps; ++step) {
    const std::uint8_t byte = view.u8(*list + 4ull * step);
    if (byte == 255) break;
    if (byte == 66) {
      result.found = true;
      p = *list + 4ull * step;
      break;
    }
  }
  // Here found is false, which tells a list without a match from an object without a list.
  if (!result.found) return result;
  result.user_words = view.u16(p + 4) >> 14;
  // The walk ends at a chunk of type 56 or more at the latest (255 included);
  // every chunk before it advances at least two bytes.
  std::uint64_t q = *list;
  for (;;) {
    const std::uint8_t type = view.u8(q);
    if (type == 66 || type >= 56) {
      // True only when the first chunk of type 56 or more is a type 66 chunk at the very place the
      // scan stopped.
      result.first = type == 66 && q == p;
      break;
    }
    q += plain_chunk_length(view, q, type);
  }
  result.position = p - *list;
  return result;
}

// Returns false when the object has no model or polygon list, and true once the terminator is
// reached. Offsets are added to the stored values, so repeated calls accumulate, and strips
// shifted before a throw stay shifted.
bool npSetOffsetUV(Bytes& bytes, std::uint64_t model, std::uint32_t index, std::int32_t u_offset,
                   std::int32_t v_offset) {
  const AssetView view(bytes);
  const ObjectModel found = find_object_model(view, model, index, "objP[n].model on a Basic model");
  if (!found.record) return false;
  const std::uint32_t list = view.u32(*found.record + 4);
  if (list == kObjectsNoOffset) return false;
  std::uint64_t pos = view.relative(found.base, list, 0);

  // Signed because some chunk lengths are read as signed words and can step backwards. A step to
  // before the model throws, and the chunk cap ends a walk that circles without leaving the model.
  auto advance = [&pos, model](std::int64_t by) {
    const std::int64_t next = static_cast<std::int64_t>(pos) + by;
    if (next < static_cast<std::int64_t>(model)) throw std::runtime_error("npSetOffsetUV: polygon offset before model");
    pos = static_cast<std::uint64_t>(next);
  };

  for (std::uint32_t n = 0;; ++n) {
    const std::uint8_t type = view.u8(pos);
    if (type == 255) return true;
    if (n == kObjectsMaxPolygonChunks) throw std::runtime_error("npSetOffsetUV: unterminated polygon list");
    if (type == 8) {
      advance(4);
    } else if ((type >= 17 && type <= 23) || (type >= 56 && type <= 58)) {
      advance(4 + 2 * static_cast<std::int64_t>(view.s16(pos + 2)));
    } else if (type == 64) {
      advance(6 + 2 * static_cast<std::int64_t>(view.s16(pos + 2)));
    } else if (type == 65 || type == 66) {
      const std::uint16_t word = view.u16(pos + 4);
      std::uint32_t strips = 1;
      if (!(word & 0x8000)) strips = std::max<std::uint32_t>(1, word & 0x3FFF);
      const std::uint64_t user_bytes = 2ull * (word >> 14);
      std::uint64_t cursor = pos + 6;
      for (std::uint32_t s = 0; s < strips; ++s) {
        const std::int32_t length = view.s16(cursor);
        cursor += 2;
        const std::uint32_t vertices = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(length < 0 ? -length : length));
        for (std::uint32_t k = 0; k < vertices; ++k) {
          // A vertex is an index, u and v of two bytes each. All six are checked first because
          // put_u16 does not check. The sums wrap at 16 bits: u = 65530 with an offset of 10 is
          // stored as 4.
          view.check(cursor, 6);
          put_u16(bytes, cursor + 2, static_cast<std::uint16_t>(view.u16(cursor + 2) + static_cast<std::uint32_t>(u_offset)));
          put_u16(bytes, cursor + 4, static_cast<std::uint16_t>(view.u16(cursor + 4) + static_cast<std::uint32_t>(v_offset)));
          cursor += 6;
        }
        view.check(cursor, user_bytes);
        cursor += user_bytes;
      }
      pos = cursor;
    } else {
      // Every other chunk is stepped over by its length, so that null, blend,
      // texture and sized chunks before a strip do not stall the walk.
      advance(static_cast<std::int64_t>(plain_chunk_length(view, pos, type)));
    }
  }
}

}  // namespace orvek
