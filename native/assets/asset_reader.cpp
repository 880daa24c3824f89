#include "assets/asset_reader.h"

#include <algorithm>
#include <utility>

namespace orvek {

namespace {

// The cache that readers without a store of their own borrow: one per
// thread, allocated and zeroed on the thread's first decode. A reader that
// runs while another on the same thread holds it allocates its own.
VertexCacheStore& thread_vertex_cache() {
  thread_local VertexCacheStore store;
  return store;
}

}  // namespace

AssetReader::AssetReader(const Bytes& bytes) : AssetReader(bytes, thread_vertex_cache()) {}

AssetReader::AssetReader(const Bytes& bytes, VertexCacheStore& store)
    : source(&bytes), view(bytes), vertex_cache(std::move(store.cache_)), store_(&store) {
  if (vertex_cache.size() != kVertexCacheEntries) vertex_cache.assign(kVertexCacheEntries, CachedVertex{});
}

AssetReader::~AssetReader() {
  if (!store_) return;
  std::fill_n(vertex_cache.begin(), std::min<std::size_t>(cache_end, vertex_cache.size()), CachedVertex{});
  store_->cache_ = std::move(vertex_cache);
}

}  // namespace orvek
