/*
 * Turns triangle setups and their textures into the records, draw batches and texel data that a
 * GPU backend works from. The kind that make_setup picks selects the cache slot in cached_view and
 * store_view and the pixel chain in texture_levels. BatchBuilder takes the setups in draw order
 * with their view and sampler and either extends the last batch or opens a new one, asking
 * DisjointRects when overlapping setups must not share a draw. Views stay in the texture's own
 * filter cache, tagged with owner and pixel hash.
 */
#include "render/gpu_setup.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "render/triangle_setup.h"

namespace orvek::gpu {

namespace {

void gpu_setup_vector(float (&out)[4], float a, float b, float c, float d) {
  out[0] = a;
  out[1] = b;
  out[2] = c;
  out[3] = d;
}

void gpu_setup_corner(float (&out)[4], const SetupVertex& v) {
  gpu_setup_vector(out, v.x, v.y, v.inv_z, v.transported_depth);
}

}  // namespace

Setup make_setup(const TriangleSetup& t, TextureKind& kind) {
  Setup s;
  gpu_setup_corner(s.p0, t.p[0]);
  gpu_setup_corner(s.p1, t.p[1]);
  gpu_setup_corner(s.p2, t.p[2]);
  gpu_setup_vector(s.uv0, t.p[0].u_over_z, t.p[0].v_over_z, t.p[1].u_over_z, t.p[1].v_over_z);
  gpu_setup_vector(s.uv1, t.p[2].u_over_z, t.p[2].v_over_z, t.area, t.grad[4]);
  gpu_setup_vector(s.grad, t.grad[0], t.grad[1], t.grad[2], t.grad[3]);
  gpu_setup_vector(s.l0, t.light[0][0], t.light[0][1], t.light[0][2], t.alpha[0]);
  gpu_setup_vector(s.l1, t.light[1][0], t.light[1][1], t.light[1][2], t.alpha[1]);
  gpu_setup_vector(s.l2, t.light[2][0], t.light[2][1], t.light[2][2], t.alpha[2]);
  gpu_setup_vector(s.fog, t.fog[0], t.fog[1], t.fog[2], t.grad[5]);

  const std::uint32_t flags = setup_flags(t);
  // The order of the tests matters: an unfiltered texture is point even with punch set, and the
  // uniform alpha flag counts only for a filtered texture without punch.
  if (!t.texture) {
    kind = TextureKind::none;
  } else if (!t.filtered) {
    kind = TextureKind::point;
  } else if (t.punch) {
    kind = TextureKind::punch;
  } else {
    kind = (flags & kSetupUniformAlpha) ? TextureKind::straight : TextureKind::premultiplied;
  }
  s.info[0] = t.color;
  s.info[1] = flags;
  s.info[2] = t.fog_color;
  // A divisor of 128 with a maximum alpha of 255 packs to 0x00FF0080. The mask keeps a wider
  // divisor from spilling into the alpha half.
  s.info[3] = (t.modulate_divisor & 0xFFFFu) | setup_max_alpha(t) << 16;
  const std::uint64_t alpha = t.blend == 3 ? t.gs_alpha : 0x44;
  s.blend[0] = static_cast<std::uint32_t>(alpha);
  s.blend[1] = static_cast<std::uint32_t>(alpha >> 32);
  // Any blend other than 0 and 1 becomes kBlendConsole; blend 3 differs from the rest only by
  // bringing its own ALPHA words.
  s.blend[2] = t.blend == 0 ? kBlendOpaque : t.blend == 1 ? kBlendAdditive : kBlendConsole;
  s.blend[3] = 0;
  // The maxima stay inclusive here, while BatchBuilder adds 1 to them for its half-open
  // rectangles.
  s.box[0] = t.min_x;
  s.box[1] = t.min_y;
  s.box[2] = t.max_x;
  s.box[3] = t.max_y;
  return s;
}

// The result runs from 0 to 7: linear_only with clamp_v alone gives 4 + 0 + 1 = 5.
std::uint32_t sampler_index(const TriangleSetup& t) {
  return (t.linear_only ? 4u : 0u) + (t.clamp_u ? 2u : 0u) + (t.clamp_v ? 1u : 0u);
}

// The union is a bounding box and may hold gaps, so hitting it proves nothing yet. With x ranges
// [0, 10) and [20, 30) held, [12, 15) lies inside the union [0, 30) but meets neither, and the
// loop lets it join.
bool DisjointRects::fits(const PixelRect& r) const {
  if (count_ >= kLimit) return false;
  // Outside the union, a rectangle overlaps none of those inside it.
  if (count_ == 0 || !rects_overlap(bounds_, r)) return true;
  // Bitwise operators instead of && and an early exit keep the loop free of branches, so the
  // compiler can test several rectangles at once.
  int overlap = 0;
  for (std::size_t i = 0; i < count_; ++i)
    overlap |= int(x0_[i] < r.x1) & int(r.x0 < x1_[i]) & int(y0_[i] < r.y1) & int(r.y0 < y1_[i]);
  return overlap == 0;
}

// Checks neither overlap nor the limit: call it only after fits has answered true or after a
// reset, since count_ is the index written.
void DisjointRects::add(const PixelRect& r) {
  if (count_ == 0) {
    // The first rectangle replaces the zeroed bounds; merging with them would stretch the union to
    // the origin.
    bounds_ = r;
  } else {
    bounds_.x0 = std::min(bounds_.x0, r.x0);
    bounds_.y0 = std::min(bounds_.y0, r.y0);
    bounds_.x1 = std::max(bounds_.x1, r.x1);
    bounds_.y1 = std::max(bounds_.y1, r.y1);
  }
  x0_[count_] = r.x0;
  y0_[count_] = r.y0;
  x1_[count_] = r.x1;
  y1_[count_] = r.y1;
  ++count_;
}

// Empties the caller's vector and keeps a reference to it, so the vector must outlive the builder.
// The boxes are in supersampled pixels, hence the size times the scale.
BatchBuilder::BatchBuilder(std::vector<DrawBatch>& batches, const GpuFrame& frame, bool disjoint)
    : batches_(batches),
      split_(frame.shadow_split != 0),
      disjoint_(disjoint),
      split0_(frame.split0),
      split1_(frame.split1),
      width_(frame.width * frame.scale),
      height_(frame.height * frame.scale) {
  batches_.clear();
}

// Indices must arrive consecutively, because a batch records only its first index and a count.
void BatchBuilder::add(std::uint64_t index, const TriangleSetup& t, const void* texture, std::uint32_t sampler,
                       bool point) {
  PixelRect r;
  if (disjoint_) {
    // A box wholly off one side collapses to an empty rectangle on that edge, which overlaps
    // nothing.
    r.x0 = std::clamp(t.min_x, 0, width_);
    r.x1 = std::clamp(t.max_x + 1, 0, width_);
    r.y0 = std::clamp(t.min_y, 0, height_);
    r.y1 = std::clamp(t.max_y + 1, 0, height_);
  }
  // A split opens a batch even when nothing else changes, so a shadow pass can run between two
  // draws. Without the overlap rule, 40 alike setups with splits at 10 and 25 give batches 0-9,
  // 10-24 and 25-39.
  const bool at_split = split_ && (index == split0_ || index == split1_);
  if (!batches_.empty() && !at_split) {
    DrawBatch& last = batches_.back();
    const bool same = last.texture == texture && last.sampler == sampler && last.point == (point ? 1 : 0);
    if (same && (!disjoint_ || rects_.fits(r))) {
      ++last.count;
      if (disjoint_) {
        rects_.add(r);
        last.bounds = rects_.bounds();
      }
      return;
    }
  }
  DrawBatch b;
  b.first = index;
  b.count = 1;
  b.texture = texture;
  b.sampler = sampler;
  b.point = point ? 1 : 0;
  if (disjoint_) {
    // Only the newest batch can still grow, so the rectangles of the one before are no longer
    // needed.
    rects_.reset();
    rects_.add(r);
    b.bounds = rects_.bounds();
  }
  batches_.push_back(b);
}

// Adding 0.5 before truncating rounds to nearest, and the largest value, 65535.5, still fits 16
// bits. Texel 0x80FF0000 gives 32896, 0, 0, 32896.
void premultiply_texel(std::uint32_t texel, std::uint16_t (&rgba)[4]) {
  const double a = static_cast<double>(texel >> 24) / 255.0;
  for (int c = 0; c < 3; ++c) {
    const double channel = static_cast<double>((texel >> (16 - 8 * c)) & 0xFFu) / 255.0;
    rgba[c] = static_cast<std::uint16_t>(channel * a * 65535.0 + 0.5);
  }
  rgba[3] = static_cast<std::uint16_t>(a * 65535.0 + 0.5);
}

// The levels borrow their words from the texture and its filter cache, so both must stay unchanged
// while the result is in use. The chain is read as it stands: if it is empty, only level 0 comes
// back.
std::vector<TextureLevel> texture_levels(const SceneTexture& texture, TextureKind kind) {
  std::vector<TextureLevel> levels;
  TextureLevel base;
  base.width = texture.width;
  base.height = texture.height;
  base.words = texture_pixels(texture).data();
  levels.push_back(std::move(base));
  if (kind != TextureKind::point && kind != TextureKind::none) {
    const TextureFilterCache& cache = *texture.filter_cache;
    const std::vector<TexturePixels>& chain = kind == TextureKind::punch ? cache.plain_chain : cache.chain;
    std::uint32_t w = texture.width, h = texture.height;
    for (const TexturePixels& level : chain) {
      // Each side halves, rounding down, and stops at 1: 256 x 64 reaches 4 x 1, then 2 x 1 and 1
      // x 1.
      w = std::max(1u, w / 2);
      h = std::max(1u, h / 2);
      if (level.size() != std::size_t(w) * h) break;  // a chain of other pixels: the levels so far
      TextureLevel next;
      next.width = w;
      next.height = h;
      next.words = level.data();
      levels.push_back(std::move(next));
    }
  }
  if (kind == TextureKind::premultiplied) {
    for (TextureLevel& level : levels) {
      const std::size_t n = std::size_t(level.width) * level.height;
      level.wide.resize(n * 4);
      for (std::size_t i = 0; i < n; ++i) {
        std::uint16_t rgba[4];
        premultiply_texel(level.words[i], rgba);
        std::memcpy(&level.wide[i * 4], rgba, sizeof rgba);
      }
    }
  }
  return levels;
}

// Null tells the caller to make a new view. The pointer returned is not owned and lasts only while
// the view is held, normally by the slot.
void* cached_view(const SceneTexture& texture, TextureKind kind, const std::shared_ptr<const void>& owner) {
  if (kind == TextureKind::none) return nullptr;
  const GpuTextureSlot& slot = texture.filter_cache->gpu_views[static_cast<std::size_t>(kind) - 1];
  if (!slot.view || slot.owner != owner || slot.key != texture_key_hash(texture)) return nullptr;
  return slot.view.get();
}

void store_view(const SceneTexture& texture, TextureKind kind, std::shared_ptr<void> view,
                std::shared_ptr<const void> owner) {
  // The kind must not be none, which has no slot and would make the index wrap. Overwriting the
  // slot drops its reference to the old view.
  GpuTextureSlot& slot = texture.filter_cache->gpu_views[static_cast<std::size_t>(kind) - 1];
  slot.view = std::move(view);
  slot.owner = std::move(owner);
  slot.key = texture_key_hash(texture);
}

ShadowTri make_shadow_tri(const raster::ShadowTriangle& t, std::uint32_t tag) {
  ShadowTri s;
  s.v01[0] = t.x[0];
  s.v01[1] = t.y[0];
  s.v01[2] = t.x[1];
  s.v01[3] = t.y[1];
  s.v2a[0] = t.x[2];
  s.v2a[1] = t.y[2];
  s.v2a[2] = t.area;
  s.v2a[3] = 0;
  s.depth[0] = t.depth[0];
  s.depth[1] = t.depth[1];
  s.depth[2] = t.depth[2];
  s.depth[3] = tag;
  s.box[0] = t.min_x;
  s.box[1] = t.min_y;
  s.box[2] = t.max_x;
  s.box[3] = t.max_y;
  return s;
}

float soft_reach(std::int32_t mask_scale, bool soft) {
  if (!soft) return 0.0f;
  // The integer division makes the reach uneven: M = 1 gives 3, M = 2 gives 1.5, M = 3 gives 2 and
  // M = 4 gives 1.5.
  const std::int32_t step = std::max(1, (2 * mask_scale) / 3);
  return static_cast<float>(3 * step) / static_cast<float>(mask_scale);
}

void throw_if_failure_asked(std::int32_t frame) {
  const char* text = std::getenv("ORVEK_GPU_RASTER_FAIL_AT");
  if (text == nullptr || *text == '\0') return;
  char* end = nullptr;
  const long at = std::strtol(text, &end, 10);
  // Text with anything after the number, such as "12x", or with no number at all leaves end on a
  // character and is ignored.
  if (*end == '\0' && at == frame) throw std::runtime_error("render: failure asked for by ORVEK_GPU_RASTER_FAIL_AT");
}

}  // namespace orvek::gpu
