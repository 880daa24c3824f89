#include "assets/asset_reader.h"

#include <algorithm>
#include <utility>

namespace orvek {

AssetReader::AssetReader(const Bytes& bytes)
    : source(&bytes), view(bytes), vertex_cache(kVertexCacheEntries, CachedVertex{}) {}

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
