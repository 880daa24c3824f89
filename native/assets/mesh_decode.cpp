/*
 * Turns one object's Basic or chunk model into triangles appended to the reader's scene. The Basic
 * path transforms points as it meets them in the mesh sets. The chunk path first runs the vertex
 * list, which leaves transformed vertices in the reader's cache, then walks the polygon list,
 * where blend, texture and material chunks change a running state that later strip chunks stamp on
 * their triangles. Both paths draw on the reader's walk budget and test the triangle limits before
 * each append. Malformed data throws, and triangles appended before the throw stay in the reader's
 * scene.
 */
#include "assets/mesh_decode.h"

#include <atomic>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/matrix.h"
#include "assets/pose.h"
#include "assets/vertex_chunks.h"
#include "render/chunk_blend.h"

namespace orvek {
namespace {

// An offset with all bits set marks an absent table or list. Offset 0 is a real offset unless the
// reader's offset_zero_is_null says otherwise.
constexpr std::uint32_t kDecodeNoOffset = 0xFFFFFFFFu;
constexpr std::uint32_t kMaxPolygonChunks = 65535;

// Starts at 1 because untextured strips carry id 0. Being atomic, it gives decodes on different
// threads blocks of ids that do not overlap.
std::atomic<std::uint32_t> strip_id_counter{1};

// Basic polygon types (bits 14 and 15 of a mesh set's type word).
constexpr std::uint16_t kBasicTriangles = 0x0000;
constexpr std::uint16_t kBasicQuads = 0x4000;
constexpr std::uint16_t kBasicStrips = 0xC000;

// Points and normals are packed as three floats, 12 bytes each, so index 3 reads from byte 36. The
// caller must have checked the index against the point count. A normal is normalized after the
// matrix is applied, so scaling in the matrix does not change its length; without a normal table
// the vertex keeps its default normal.
SceneVertex basic_vertex(const AssetView& view, std::uint64_t points, std::optional<std::uint64_t> normals,
                         std::uint16_t index, const float* matrix) {
  SceneVertex v;
  NJS_VECTOR p{view.f32(points + 12ull * index), view.f32(points + 12ull * index + 4),
               view.f32(points + 12ull * index + 8)};
  NJS_VECTOR out;
  njCalcPoint(matrix, p, out);
  v.x = out.x;
  v.y = out.y;
  v.z = out.z;
  if (normals) {
    NJS_VECTOR n{view.f32(*normals + 12ull * index), view.f32(*normals + 12ull * index + 4),
                 view.f32(*normals + 12ull * index + 8)};
    NJS_VECTOR r = rotate_direction(matrix, n);
    vector_normalize(r);
    v.nx = r.x;
    v.ny = r.y;
    v.nz = r.z;
  }
  return v;
}

}  // namespace

std::uint32_t reserve_strip_ids(std::uint32_t count) { return strip_id_counter.fetch_add(count); }

// Tests the scene limit again only to choose the message, so when both limits are reached the
// scene limit is the one reported.
void throw_triangle_limit(const AssetReader& reader) {
  if (reader.scene.triangles.size() >= kMaxSceneTriangles) throw std::runtime_error("room triangle limit exceeded");
  throw std::runtime_error("model triangle count exceeds limit for model size");
}

void throw_walk_limit() { throw std::runtime_error("model chunk data exceeds limit for model size"); }

void decode_basic_mesh(AssetReader& reader, std::uint64_t model, const float* matrix) {
  const AssetView& view = reader.view;
  const std::uint64_t base = reader.model_base;
  const std::uint32_t points_rel = view.u32(model);
  const std::uint32_t normals_rel = view.u32(model + 4);
  const std::uint32_t point_count = view.u32(model + 8) & 0x7FFFFFFFu;
  const std::uint32_t meshsets_rel = view.u32(model + 12);
  const std::uint32_t materials_rel = view.u32(model + 16);
  const std::uint16_t meshset_count = view.u16(model + 20);
  const std::uint16_t material_count = view.u16(model + 22);

  // The whole point table is checked once here, which is why the later test of each index against
  // point_count is enough to keep point reads inside it.
  const std::uint64_t points = view.relative(base, points_rel, 12ull * point_count);
  const std::uint64_t meshsets = view.relative(base, meshsets_rel, 24ull * meshset_count);
  std::optional<std::uint64_t> normals;
  if (normals_rel != kDecodeNoOffset) normals = view.relative(base, normals_rel, 0);

  std::vector<SceneVertex> polygon;
  for (std::uint32_t s = 0; s < meshset_count; ++s) {
    charge_model_walk(reader, 24);
    const std::uint64_t set = meshsets + 24ull * s;
    const std::uint16_t type_material = view.u16(set);
    const std::uint16_t type = type_material & 0xC000;
    const std::uint16_t material_index = type_material & 0x3FFF;
    const std::uint16_t polygon_count = view.u16(set + 2);
    if (material_index >= material_count) throw std::runtime_error("Basic mesh material outside table");
    // Resolved inside the loop, after the index test, so a model with no mesh sets never has its
    // material offset looked at.
    const std::uint64_t materials = view.relative(base, materials_rel, 0);
    const std::uint64_t material = materials + 20ull * material_index;
    view.check(material, 20);
    std::uint64_t cursor = view.relative(base, view.u32(set + 4), 0);
    std::optional<std::uint64_t> uv;
    const std::uint32_t uv_rel = view.u32(set + 20);
    if (uv_rel != kDecodeNoOffset) uv = view.relative(base, uv_rel, 4);

    const std::uint32_t diffuse = view.u32(material);
    const std::uint16_t texture = view.u16(material + 12);
    const std::uint32_t attributes = view.u32(material + 16);

    for (std::uint32_t p = 0; p < polygon_count; ++p) {
      std::uint32_t count = 3;
      bool reversed = false;
      if (type == kBasicQuads) {
        count = 4;
      } else if (type != kBasicTriangles) {
        // In the types other than triangles and quads, each polygon begins with its own length
        // word. With the top bit set it is a negative 16-bit count that also flips the winding:
        // 0xFFFB gives 0x10000 - 0xFFFB = 5 vertices, reversed.
        const std::uint16_t length = view.u16(cursor);
        cursor += 2;
        reversed = (length & 0x8000) != 0;
        count = reversed ? 0x10000u - length : length;
      }
      if (count < 3) throw std::runtime_error("invalid Basic polygon length");
      // A corner costs 2 bytes for its index and 4 more for its UV pair when there is one.
      // Charging before the loop keeps a long polygon from being built once the budget is spent.
      charge_model_walk(reader, std::uint64_t(count) * (uv ? 6 : 2));
      polygon.clear();
      for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint16_t index = view.u16(cursor);
        cursor += 2;
        if (index >= point_count) throw std::runtime_error("Basic polygon vertex outside table");
        SceneVertex v = basic_vertex(view, points, normals, index, matrix);
        // UVs are stored in corner order, not by point index, so this cursor advances once per
        // corner and runs on through all polygons of the mesh set.
        if (uv) {
          v.u = static_cast<float>(view.s16(*uv)) / 255.0f;
          v.v = static_cast<float>(view.s16(*uv + 2)) / 255.0f;
          *uv += 4;
        }
        polygon.push_back(v);
      }
      for (std::uint32_t j = 2; j < count; ++j) {
        // Basic triangles share the limit of strip triangles: a few bytes of
        // mesh sets that all name one long polygon must not demand billions.
        check_triangle_room(reader);
        SceneTriangle t;
        if (type == kBasicStrips) {
          // Every second strip triangle has its first two corners exchanged to keep one winding.
          // Unreversed, j = 2 gives corners 0, 1, 2 and j = 3 gives 2, 1, 3; a reversed strip
          // exchanges on the even j instead.
          const bool swap = (j & 1u) != (reversed ? 1u : 0u);
          t.v[0] = polygon[swap ? j - 1 : j - 2];
          t.v[1] = polygon[swap ? j - 2 : j - 1];
        } else {
          // Everything but a strip is drawn as a fan around corner 0, so a quad becomes 0, 1, 2
          // and 0, 2, 3, and a triangle passes through once.
          t.v[0] = polygon[0];
          t.v[1] = polygon[j - 1];
        }
        t.v[2] = polygon[j];
        t.color = diffuse;
        t.texture = texture;
        t.textured = (attributes >> 21) & 1;
        if (attributes & (1u << 20)) t.blend_mode = 2;
        t.object = reader.current_object;
        t.room = reader.room;
        reader.scene.triangles.push_back(t);
      }
    }
  }
}

namespace {

// State a polygon chunk list carries from chunk to chunk.
struct PolygonListState {
  // These defaults hold until a chunk replaces them. The state is created anew for each polygon
  // list, so no colour, texture or blend setting passes from one object's list to the next.
  std::uint32_t color = 0xffb2b2b2;
  std::uint8_t material_color = 0;
  std::uint16_t texture = 0;
  std::uint32_t source_index = 4;
  std::uint32_t destination_index = 5;
};

// One strip chunk (types 64, 65, 66) at `chunk`, `size` bytes long.
class StripChunkDecoder {
 public:
  // Keeps references to the reader and the list state, so it must not outlive either; it is used
  // as a temporary within one step of the list walk.
  StripChunkDecoder(AssetReader& reader, const PolygonListState& state, std::uint64_t list, std::uint64_t chunk,
                    std::uint64_t size)
      : reader_(reader), state_(state), list_(list), chunk_(chunk), end_(chunk + size) {}

  void run() {
    const AssetView& view = reader_.view;
    type_ = view.u8(chunk_);
    flags_ = view.u8(chunk_ + 1);
    cursor_ = chunk_ + 4;
    // The low 14 bits count strips and the top two give user words per triangle: 0x4003 means
    // three strips with one user word each triangle.
    const std::uint16_t count_word = read_u16();
    const std::uint32_t strip_count = count_word & 0x3FFF;
    user_words_ = count_word >> 14;
    textured_ = type_ != 64;
    divisor_ = type_ == 65 ? 255.0f : 1023.0f;
    const ModelInstance* instance = reader_.instance;
    // The instance's UV offset applies to a single type 66 chunk, picked by object index and by
    // its byte distance from the start of the polygon list, the same measure find_uv_strip reports
    // as position.
    uv_offset_ = type_ == 66 && instance && instance->uv_object == static_cast<std::int32_t>(reader_.current_object) &&
                 chunk_ - list_ == instance->uv_chunk;
    for (std::uint32_t s = 0; s < strip_count; ++s) strip();
  }

 private:
  std::uint16_t read_u16() {
    // Bounded by the chunk's own end rather than the file's, so a wrong strip length cannot make
    // the decoder read the next chunk as vertices.
    if (cursor_ + 2 > end_) throw std::runtime_error("strip data outside polygon chunk");
    const std::uint16_t value = reader_.view.u16(cursor_);
    cursor_ += 2;
    return value;
  }

  void strip() {
    const std::int16_t length = static_cast<std::int16_t>(read_u16());
    // Widened to 32 bits before negation, so that a length of -32768 becomes 32768 instead of
    // overflowing. The sign only selects the starting winding.
    const std::uint32_t m = length < 0 ? static_cast<std::uint32_t>(-static_cast<std::int32_t>(length))
                                       : static_cast<std::uint32_t>(length);
    const bool reversed = length < 0;
    if (m <= 2) throw std::runtime_error("invalid triangle strip length");
    std::uint64_t base_id = 0;
    // A textured strip takes one id for every 58 triangles. With m = 60 there are 58 triangles and
    // (57 / 58) + 1 = 1 id; with m = 61 the 59th triangle needs a second. The division at the emit
    // call below must stay in step with this one.
    if (textured_) base_id = reserve_strip_ids((m - 3) / 58 + 1);

    SceneVertex ring[3];
    // Only the last three vertices are kept, vertex o in slot o % 3. At o = 3 slot 0 is
    // overwritten and the triangle is read from slots 1, 2, 0, which is still strip order.
    for (std::uint32_t o = 0; o < m; ++o) {
      const std::uint16_t index = read_u16();
      const CachedVertex& cached = reader_.vertex_cache[index];
      // Cached positions are already transformed, so no matrix is applied here; a slot that no
      // vertex chunk has filled has nothing to draw and is refused.
      if (!cached.loaded) throw std::runtime_error("polygon references unloaded vertex");
      SceneVertex& v = ring[o % 3];
      v = SceneVertex{};
      v.x = cached.x;
      v.y = cached.y;
      v.z = cached.z;
      v.nx = cached.nx;
      v.ny = cached.ny;
      v.nz = cached.nz;
      if (textured_) {
        std::uint16_t u = read_u16();
        std::uint16_t w = read_u16();
        if (uv_offset_) {
          // The sum wraps at 16 bits and is read as signed only afterwards, so offsets may be
          // negative or carry a coordinate past either end.
          u = static_cast<std::uint16_t>(u + static_cast<std::uint32_t>(reader_.instance->uv_offset_u));
          w = static_cast<std::uint16_t>(w + static_cast<std::uint32_t>(reader_.instance->uv_offset_v));
        }
        v.u = static_cast<float>(static_cast<std::int16_t>(u)) / divisor_;
        v.v = static_cast<float>(static_cast<std::int16_t>(w)) / divisor_;
      }
      if (o < 2) continue;
      // User words follow the third and each later vertex, one group per triangle. They are unused
      // but must be read, or the next index would come from the wrong place.
      for (std::uint32_t i = 0; i < user_words_; ++i) read_u16();
      emit(ring[(o - 2) % 3], ring[(o - 1) % 3], ring[o % 3], (o & 1u) != (reversed ? 1u : 0u),
           textured_ ? base_id + (o - 2) / 58 : 0);
    }
  }

  void emit(const SceneVertex& a, const SceneVertex& b, const SceneVertex& c, bool swap, std::uint64_t strip_id) {
    // Worked out at the chunk's first triangle and reused for the rest, which holds because the
    // list state cannot change while a strip chunk is being decoded.
    if (!blend_) {
      const BlendModePair modes = chunk_blend_pair(state_.source_index, state_.destination_index);
      blend_src_ = static_cast<std::uint8_t>(modes.source);
      blend_dst_ = static_cast<std::uint8_t>(modes.destination);
      blend_ = chunk_blend_alpha(state_.source_index, state_.destination_index);
    }
    check_triangle_room(reader_);
    SceneTriangle t;
    t.v[0] = swap ? b : a;
    t.v[1] = swap ? a : b;
    t.v[2] = c;
    t.color = state_.color;
    t.material_color = state_.material_color;
    t.texture = state_.texture;
    t.object = reader_.current_object;
    t.room = reader_.room;
    t.textured = textured_ ? 1 : 0;
    t.blend_mode = (flags_ & 8) ? 3 : 0;
    const bool ignore_light = flags_ & 1;
    // Bit 0 turns lighting off for all strip types. Textured strips also lose it when the low
    // three bits are exactly 6, so flags 6 is unlit on type 65 but lit on type 64.
    t.lighting = type_ == 64 ? !ignore_light : (!ignore_light && (flags_ & 7) != 6);
    t.blend_src = blend_src_;
    t.blend_dst = blend_dst_;
    t.gs_alpha = *blend_;
    t.strip_flags = flags_;
    t.chunk = 1;
    t.strip_id = strip_id;
    reader_.scene.triangles.push_back(t);
  }

  AssetReader& reader_;
  const PolygonListState& state_;
  std::uint64_t list_, chunk_, end_;
  std::uint64_t cursor_ = 0;
  std::uint8_t type_ = 0, flags_ = 0;
  std::uint32_t user_words_ = 0;
  bool textured_ = false;
  bool uv_offset_ = false;
  float divisor_ = 255.0f;
  std::optional<std::uint64_t> blend_;
  std::uint8_t blend_src_ = 0xff, blend_dst_ = 0xff;
};

bool is_material_chunk(std::uint8_t type) { return type >= 17 && type <= 23; }

// Records the colour as a run starting at the current triangle count, so it covers triangles
// appended from now on. The bytes are stored blue, green, red.
void read_ambient(AssetReader& reader, std::uint64_t chunk_end, std::uint64_t at) {
  if (at + 4 > chunk_end) throw std::runtime_error("ambient material outside chunk");
  const AssetView& view = reader.view;
  SceneAmbientRun run;
  run.first_triangle = reader.scene.triangles.size();
  run.b = static_cast<float>(view.u8(at)) / 255.0f;
  run.g = static_cast<float>(view.u8(at + 1)) / 255.0f;
  run.r = static_cast<float>(view.u8(at + 2)) / 255.0f;
  run.layer = 0;
  run.object = reader.current_object;
  run.room = reader.room;
  run.object_bank = 0;
  reader.scene.ambient_runs.push_back(run);
}

}  // namespace

void decode_polygon_chunks(AssetReader& reader, std::uint64_t list) {
  const AssetView& view = reader.view;
  PolygonListState state;
  std::uint64_t pos = list;
  for (std::uint32_t n = 0;; ++n) {
    const std::uint8_t type = view.u8(pos);
    if (type == 255) return;
    // Tested after the terminator, so a list of exactly 65535 chunks followed by 255 is still
    // accepted.
    if (n == kMaxPolygonChunks) throw std::runtime_error("unterminated polygon list");
    // Each chunk is charged with its first two bytes here and the rest of a
    // sized chunk below, before its work is done.
    charge_model_walk(reader, 2);
    const std::uint8_t flags = view.u8(pos + 1);
    if (type < 8) {
      if (type == 1) {
        // Bits 3 to 5 hold the source index and bits 0 to 2 the destination: flags 0x25 gives 4
        // and 5, the same pair as the defaults.
        state.source_index = (flags >> 3) & 7;
        state.destination_index = flags & 7;
      }
      pos += 2;
      continue;
    }
    if (type < 16) {
      charge_model_walk(reader, 2);
      if (type == 8) state.texture = view.u16(pos + 2) & 0x0FFF;
      else view.check(pos, 4);
      pos += 4;
      continue;
    }
    if ((type >= 56 && type <= 63) || type > 66)
      throw std::runtime_error("unsupported polygon chunk " + std::to_string(type));
    // The word counts 16-bit units after the 4-byte header, so 3 means 10 bytes. Two of them were
    // charged above, hence size - 2 below.
    const std::uint64_t size = 4 + 2ull * view.u16(pos + 2);
    view.check(pos, size);
    charge_model_walk(reader, size - 2);
    if (type >= 64) {
      StripChunkDecoder(reader, state, list, pos, size).run();
    } else if (is_material_chunk(type)) {
      state.source_index = (flags >> 3) & 7;
      state.destination_index = flags & 7;
      // Odd material types begin with a diffuse colour. This is why types 19 and 23 have their
      // ambient colour at byte 8, while 18 and 22, with no diffuse, have it at byte 4.
      if (type & 1) {
        state.color = view.u32(pos + 4);
        state.material_color = 1;
      }
      if (type == 18 || type == 22) read_ambient(reader, pos + size, pos + 4);
      if (type == 19 || type == 23) read_ambient(reader, pos + size, pos + 8);
    }
    pos += size;
  }
}

void decode_chunk_model(AssetReader& reader, std::uint64_t model, const float* matrix) {
  const AssetView& view = reader.view;
  const std::uint32_t vertex_rel = view.u32(model);
  const std::uint32_t polygon_rel = view.u32(model + 4);
  auto present = [&reader](std::uint32_t rel) {
    return rel != kDecodeNoOffset && !(reader.offset_zero_is_null && rel == 0);
  };
  // The vertex list must run first because the strips look their vertices up in the cache it
  // fills. Either list may be absent; a polygon list alone draws on what the cache already holds.
  if (present(vertex_rel)) decode_vertex_chunk_list(reader, view.relative(reader.model_base, vertex_rel, 0), matrix);
  if (present(polygon_rel)) decode_polygon_chunks(reader, view.relative(reader.model_base, polygon_rel, 0));
}

}  // namespace orvek
