// material_blend_of_object: the blend pair a model's material list leaves.
#include "scene_build/effect_models.h"

#include <stdexcept>

#include "assets/mdl_decode.h"
#include "render/chunk_blend.h"

namespace orvek {

namespace {

// Walks one object's chain of material chunks and hands back the blend pair that drawing the
// object would leave set. The path goes from the header to the object table, from the object entry
// to its model record, and from there to the polygon list. Each chunk's type decides both whether
// it carries a pair and how far to step to the next one.
constexpr std::uint32_t kMaterialNoOffset = 0xFFFFFFFFu;
constexpr std::uint32_t kMaterialChunkLimit = 65536;
constexpr std::uint8_t kMaterialEnd = 255;

// A chunk's length: types 0..7 two bytes, 8..15 four, from 16 on four plus
// twice the count after the flag byte.
std::uint64_t material_chunk_length(const AssetView& view, std::uint64_t at, std::uint8_t type) {
  // A type 17 chunk with count 10 takes 4 + 2 * 10 = 24 bytes.
  if (type <= 7) return 2;
  if (type <= 15) return 4;
  return 4 + 2 * std::uint64_t(view.u16(at + 2));
}

}  // namespace

void material_blend_of_object(const Bytes& model, std::uint32_t object, EffectBlendPair* blend) {
  // 1.
  if (!blend) return;
  const AssetView view(model);
  const std::uint64_t base = view.relative(0, view.u16(4), 0);
  const std::uint32_t count = view.u16(6);
  if (object >= count) throw std::runtime_error("gkEff_ModelDraw: objP outside table");
  const std::uint64_t table = view.relative(base, view.u32(12), std::uint64_t(count) * kModelObjectSize);
  // 2.
  const std::uint32_t link = view.u32(table + std::uint64_t(kModelObjectSize) * object + 4);
  // Tested before the value is used as an offset, since all ones means there is no model.
  if (link == kMaterialNoOffset) return;
  const std::uint32_t polygons = view.u32(view.relative(base, link, 8) + 4);
  if (polygons == kMaterialNoOffset) return;
  // 3.
  std::uint64_t at = view.relative(base, polygons, 0);
  for (std::uint32_t n = 0; n < kMaterialChunkLimit; ++n) {
    const std::uint8_t type = view.u8(at);
    if (type == kMaterialEnd) return;
    const std::uint8_t flag = view.u8(at + 1);
    if (type == 1 || (type >= 17 && type <= 23)) {
      // Flag 0x25 gives source 4 and destination 5; each later match overwrites it.
      const BlendModePair pair = chunk_blend_pair((flag >> 3) & 7u, flag & 7u);
      *blend = {pair.source, pair.destination};
    }
    at += material_chunk_length(view, at, type);
  }
  throw std::runtime_error("gkEff_ModelDraw: unterminated material list");
}

}  // namespace orvek
