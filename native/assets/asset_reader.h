#pragma once
// The context of one room, model or texture-bundle decode. The decoders of
// rooms, meshes, polygon chunks, texture bundles and MDL models all work
// through one AssetReader: the bounded view of the bytes, the Scene being
// built, the caller's pose, the position of the model walk and the cache of
// transformed vertices that vertex chunks fill and polygon strips draw from.
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "assets/asset_view.h"
#include "assets/scene.h"

namespace orvek {

struct ModelInstance;

// One transformed vertex of the current chunk model.
struct CachedVertex {
  float x, y, z;
  float nx, ny, nz;
  std::uint8_t loaded;  // a vertex chunk wrote this entry
};

// Storage aligned to Align bytes, for blocks the vector instructions read whole.
template <class T, std::size_t Align>
struct AlignedAllocator {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = AlignedAllocator<U, Align>;
  };
  AlignedAllocator() = default;
  template <class U>
  AlignedAllocator(const AlignedAllocator<U, Align>&) noexcept {}  // NOLINT: converting by design
  T* allocate(std::size_t n) {
    return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{Align}));
  }
  void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, std::align_val_t{Align}); }
  template <class U>
  bool operator==(const AlignedAllocator<U, Align>&) const noexcept { return true; }
};

// A vertex chunk's index offset plus its vertex number addresses this cache.
inline constexpr std::size_t kVertexCacheEntries = 65536;
inline constexpr std::size_t kVertexCacheAlignment = 32;
using VertexCache = std::vector<CachedVertex, AlignedAllocator<CachedVertex, kVertexCacheAlignment>>;

// A vertex cache kept by a caller across decodes (the posing of the actors
// drawn every frame), so that each decode does not allocate and zero all
// 65536 entries again. A reader built over the store borrows the cache and
// hands it back with every entry it wrote zeroed: each decode still starts
// from a zeroed cache, as with a reader of its own.
class VertexCacheStore {
 public:
  VertexCacheStore() = default;
  VertexCacheStore(const VertexCacheStore&) = delete;
  VertexCacheStore& operator=(const VertexCacheStore&) = delete;
  VertexCacheStore(VertexCacheStore&&) = default;
  VertexCacheStore& operator=(VertexCacheStore&&) = default;

 private:
  friend struct AssetReader;
  VertexCache cache_;  // empty until the first decode, then kVertexCacheEntries zeroed entries
};

struct AssetReader {
  const Bytes* source;                      // the asset bytes; not owned
  AssetView view;                           // every read goes through it
  const ModelInstance* instance = nullptr;  // caller's pose and edits for model decodes
  std::uint8_t room = 1;                    // decoding a room file; copied into triangles and runs
  std::uint8_t chunk_model = 1;             // the MDL holds chunk models (else Basic models)
  Scene scene;                              // moved out when the decode is done
  VertexCache vertex_cache;                 // exactly kVertexCacheEntries, zeroed
  std::vector<bool> visited;                // model objects already entered by the walk
  std::uint64_t model_base = 0;             // where the MDL's relative offsets count from
  std::uint64_t object_table = 0;           // file offset of the MDL object table
  std::uint8_t offset_zero_is_null = 0;     // a list offset of 0 means "no list"
  std::uint16_t current_object = 0;         // copied into triangles and ambient runs
  std::uint32_t cache_end = 0;              // one past the highest cache entry written
  // Bounds of the current model decode tied to the input's size (decode_mdl
  // sets them; none outside a model): the scene triangle count at which it
  // stops, and the bytes of chunk lists and mesh sets it may still walk.
  std::uint64_t triangle_end = UINT64_MAX;
  std::uint64_t walk_left = UINT64_MAX;

  // Borrows this thread's cache for the decode (allocated on the thread's
  // first decode), reused by every object of the model and handed back with
  // every entry it wrote zeroed. `bytes` must outlive the reader.
  explicit AssetReader(const Bytes& bytes);
  // Borrows the store's cache for this decode; the store must outlive the reader.
  AssetReader(const Bytes& bytes, VertexCacheStore& store);
  ~AssetReader();
  AssetReader(const Bytes&&) = delete;
  AssetReader(const AssetReader&) = delete;
  AssetReader& operator=(const AssetReader&) = delete;

 private:
  VertexCacheStore* store_ = nullptr;  // where the borrowed cache goes back
};

}  // namespace orvek
