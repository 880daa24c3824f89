#include "assets/asset_reader.h"

namespace orvek {

AssetReader::AssetReader(const Bytes& bytes)
    : source(&bytes), view(bytes), vertex_cache(kVertexCacheEntries, CachedVertex{}) {}

}  // namespace orvek
