// The filter cache's two mip chains. A level of w x h has (w > 3 ? w / 2 : 1)
// by (h > 3 ? h / 2 : 1) texels, each made of the 2 x 2 block at twice its
// position (the block's far column or row clamped to the level's edge); the
// chains end with the 1 x 1 level.
#include "render/filter_cache.h"

#include <algorithm>
#include <memory>

#include "render/triangle_setup.h"

namespace orvek {

namespace {

std::uint32_t filter_next_side(std::uint32_t side) { return side > 3 ? side / 2 : 1; }

// The four texels of the block under level texel (column, row) of `next`,
// in the order top-left, top-right, bottom-left, bottom-right.
void filter_block(const TexturePixels& level, std::uint32_t w, std::uint32_t h, std::uint32_t column,
                  std::uint32_t row, std::uint32_t (&block)[4]) {
  const std::uint32_t c0 = std::min(2 * column, w - 1), c1 = std::min(2 * column + 1, w - 1);
  const std::uint32_t r0 = std::min(2 * row, h - 1), r1 = std::min(2 * row + 1, h - 1);
  block[0] = level[std::size_t(r0) * w + c0];
  block[1] = level[std::size_t(r0) * w + c1];
  block[2] = level[std::size_t(r1) * w + c0];
  block[3] = level[std::size_t(r1) * w + c1];
}

// Weighted by alpha: a fully transparent block gives texel 0, else each
// colour is the alpha-weighted mean and alpha the plain mean.
std::uint32_t filter_weighted_texel(const std::uint32_t (&block)[4]) {
  std::uint32_t alpha_sum = 0;
  for (std::uint32_t p : block) alpha_sum += p >> 24;
  if (alpha_sum == 0) return 0;
  const float inverse = 1.0f / static_cast<float>(alpha_sum);
  std::uint32_t out = (alpha_sum / 4) << 24;
  for (int shift = 0; shift <= 16; shift += 8) {
    std::uint32_t sum = 0;
    for (std::uint32_t p : block) sum += ((p >> shift) & 0xFFu) * (p >> 24);
    out |= static_cast<std::uint32_t>(inverse * static_cast<float>(sum) + 0.5f) << shift;
  }
  return out;
}

std::uint32_t filter_plain_texel(const std::uint32_t (&block)[4]) {
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 24; shift += 8) {
    std::uint32_t sum = 0;
    for (std::uint32_t p : block) sum += (p >> shift) & 0xFFu;
    out |= (shift == 24 ? sum / 4 : (sum + 2) / 4) << shift;
  }
  return out;
}

template <typename TexelRule>
void filter_build_chain(const SceneTexture& texture, std::vector<TexturePixels>& chain, TexelRule rule) {
  chain.clear();
  const TexturePixels* level = &texture_pixels(texture);
  std::uint32_t w = texture.width, h = texture.height;
  if (level->size() < std::size_t(w) * h) return;  // such a texture is drawn untextured
  while (w >= 2 || h >= 2) {
    const std::uint32_t nw = filter_next_side(w), nh = filter_next_side(h);
    TexturePixels next(std::size_t(nw) * nh);
    std::uint32_t block[4];
    for (std::uint32_t row = 0; row < nh; ++row) {
      for (std::uint32_t column = 0; column < nw; ++column) {
        filter_block(*level, w, h, column, row, block);
        next[std::size_t(row) * nw + column] = rule(block);
      }
    }
    chain.push_back(std::move(next));
    level = &chain.back();
    w = nw;
    h = nh;
  }
}

// The level table of one chain for one u and v mode (see FilterLevelTable).
// Level k > 0 is entry k - 1 of the chain, of max(1, w >> k) x max(1, h >> k).
void filter_build_table(const SceneTexture& texture, const std::vector<TexturePixels>& chain, bool clamp_u,
                        bool clamp_v, FilterLevelTable& table) {
  table = FilterLevelTable{};
  const auto levels = static_cast<std::int32_t>(chain.size());
  const TexturePixels& pixels = texture_pixels(texture);
  const std::uint32_t tw = texture.width, th = texture.height;
  if (tw == 0 || th == 0 || pixels.size() < std::size_t(tw) * th || levels + 1 > FilterLevelTable::max_levels) return;
  std::size_t total = 0;
  for (std::int32_t k = 0; k <= levels; ++k) {
    const std::uint32_t w = k == 0 ? tw : std::max(1u, tw >> k), h = k == 0 ? th : std::max(1u, th >> k);
    if (k > 0 && chain[std::size_t(k - 1)].size() < std::size_t(w) * h) return;
    total += std::size_t(w + 2) * (h + 2);
  }
  if (total > 0x7FFFFFFFu) return;
  table.texels.resize(total);
  table.power_of_two_u = table.power_of_two_v = 1;
  std::size_t at = 0;
  for (std::int32_t k = 0; k <= levels; ++k) {
    const std::uint32_t w = k == 0 ? tw : std::max(1u, tw >> k), h = k == 0 ? th : std::max(1u, th >> k);
    const std::uint32_t* level = k == 0 ? pixels.data() : chain[std::size_t(k - 1)].data();
    const std::size_t stride = w + 2;
    table.origin[std::size_t(k)] = static_cast<std::int32_t>(at + stride + 1);
    table.stride[std::size_t(k)] = static_cast<std::int32_t>(stride);
    table.last_column[std::size_t(k)] = static_cast<std::int32_t>(w - 1);
    table.last_row[std::size_t(k)] = static_cast<std::int32_t>(h - 1);
    table.width[std::size_t(k)] = static_cast<float>(w);
    table.height[std::size_t(k)] = static_cast<float>(h);
    if ((w & (w - 1)) != 0) table.power_of_two_u = 0;
    if ((h & (h - 1)) != 0) table.power_of_two_v = 0;
    // Table row r + 1 holds level row r, from r = -1 (the row above) to h
    // (the row below).
    for (std::int32_t r = -1; r <= static_cast<std::int32_t>(h); ++r) {
      const std::int32_t last = static_cast<std::int32_t>(h) - 1;
      const std::int32_t source = r < 0 ? (clamp_v ? 0 : last) : r > last ? (clamp_v ? last : 0) : r;
      const std::uint32_t* from = level + std::size_t(source) * w;
      std::uint32_t* to = table.texels.data() + at;
      to[0] = clamp_u ? from[0] : from[w - 1];
      std::copy(from, from + w, to + 1);
      to[w + 1] = clamp_u ? from[w - 1] : from[0];
      at += stride;
    }
  }
  table.levels = levels;
  table.ready = 1;
}

}  // namespace

void build_filter_table(const SceneTexture& texture, bool punch, bool clamp_u, bool clamp_v) {
  TextureFilterCache& cache = *texture.filter_cache;
  FilterLevelTable& table = cache.level_tables[punch][clamp_u][clamp_v];
  if (!table.ready) filter_build_table(texture, punch ? cache.plain_chain : cache.chain, clamp_u, clamp_v, table);
}

void build_filter_cache(const SceneTexture& texture) {
  if (texture.filter_cache->built) {
    auto fresh = std::make_shared<TextureFilterCache>();
    fresh->builds = texture.filter_cache->builds;
    texture.filter_cache = std::move(fresh);
  }
  TextureFilterCache& cache = *texture.filter_cache;
  const TexturePixels& pixels = texture_pixels(texture);
  std::uint32_t largest = 0, smallest = 255;
  for (std::uint32_t p : pixels) {
    largest = std::max(largest, p >> 24);
    smallest = std::min(smallest, p >> 24);
  }
  cache.max_alpha = largest;
  cache.cutout = smallest == 0 && largest > 0;
  cache.uniform_alpha = smallest == largest && smallest != 0;
  cache.plain_chain.clear();
  cache.level_tables = {};
  filter_build_chain(texture, cache.chain, filter_weighted_texel);
  cache.key = texture_key_hash(texture);
  cache.built = 1;
  ++cache.builds;
}

void build_plain_chain(const SceneTexture& texture) {
  filter_build_chain(texture, texture.filter_cache->plain_chain, filter_plain_texel);
  texture.filter_cache->level_tables[1] = {};
}

void prepare_filter_cache(const SceneTexture& texture, bool punch, bool linear_only, bool clamp_u, bool clamp_v) {
  const TextureFilterCache& cache = *texture.filter_cache;
  if (!cache.built || cache.key != texture_key_hash(texture)) build_filter_cache(texture);
  if (punch && !linear_only && texture.filter_cache->plain_chain.size() != texture.filter_cache->chain.size())
    build_plain_chain(texture);
  // A linear-only punch setup samples level 0 alone, which both tables hold.
  build_filter_table(texture, punch && !linear_only, clamp_u, clamp_v);
}

}  // namespace orvek
