#pragma once
// Geometry of one model object into scene triangles: the Basic mesh decoder
// (points, normals and mesh sets of polygons) and the polygon chunk list
// decoder (materials and triangle strips drawn from the vertex cache that the
// vertex chunk list filled). Both append to the reader's scene.
#include <cstdint>

#include "assets/asset_reader.h"

namespace orvek {

// Largest number of triangles one decode may produce.
inline constexpr std::uint64_t kMaxSceneTriangles = 2000000;

// Triangles one model decode may produce per byte of its input. Objects may
// name one model record any number of times, each drawing it again, so a
// small file could otherwise fill the whole scene limit; a strip costs at
// least two bytes per triangle, and real models stay far below one.
inline constexpr std::uint64_t kMaxModelTrianglesPerByte = 1;

// Bytes of chunk lists and mesh sets one model decode may walk per byte of
// its input. An object walks its model's lists each time, so lists that many
// objects name are walked many times: without a bound a small file of shared
// material or vertex chunks would cost gigabytes of ambient runs or minutes of
// vertex work. A model whose objects each own their lists walks each byte once.
inline constexpr std::uint64_t kMaxModelWalksPerByte = 16;

[[noreturn]] void throw_triangle_limit(const AssetReader& reader);
[[noreturn]] void throw_walk_limit();

// Throws "room triangle limit exceeded" when the scene is full, and "model
// triangle count exceeds limit for model size" when the model decode has
// reached reader.triangle_end. Called for every triangle, so the common case
// is one inline test.
inline void check_triangle_room(const AssetReader& reader) {
  const std::uint64_t triangles = reader.scene.triangles.size();
  if (triangles >= kMaxSceneTriangles || triangles >= reader.triangle_end) [[unlikely]]
    throw_triangle_limit(reader);
}

// Counts `bytes` of chunk list or mesh set about to be walked against
// reader.walk_left; throws "model chunk data exceeds limit for model size"
// when they are not left.
inline void charge_model_walk(AssetReader& reader, std::uint64_t bytes) {
  if (bytes > reader.walk_left) [[unlikely]] throw_walk_limit();
  reader.walk_left -= bytes;
}

// Appends the triangles of the Basic model at file offset `model` (its 24-byte
// record), transformed by `matrix` (16 floats, row vectors).
void decode_basic_mesh(AssetReader& reader, std::uint64_t model, const float* matrix);

// Appends the triangles of the polygon chunk list at file offset `list`.
void decode_polygon_chunks(AssetReader& reader, std::uint64_t list);

// The chunk model at file offset `model`: its vertex chunk list into the cache
// (transformed by `matrix`), then its polygon chunk list into triangles.
void decode_chunk_model(AssetReader& reader, std::uint64_t model, const float* matrix);

// Takes `count` consecutive strip packet ids from the process-wide counter
// (which starts at 1) and returns the first. Safe from any thread.
std::uint32_t reserve_strip_ids(std::uint32_t count);

}  // namespace orvek
