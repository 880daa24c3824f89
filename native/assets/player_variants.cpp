// Section offsets of a player model record and its texture variants: further
// MDL blocks of section 1 that each become an asset of their own (or a bare
// texture set) with the texture blocks that follow the main bundle.
#include <stdexcept>

#include "assets/player_asset.h"
#include "assets/player_record_layout.h"
#include "assets/texture_bundle.h"

namespace orvek {

namespace {

constexpr std::uint32_t kVariantsMagicSkin = 0x4E494B53u;  // "SKIN"
constexpr std::uint32_t kAlignedBit = 0x80000000u;
// The strict scan gives up on blocks shorter than an MDL header.
constexpr std::uint32_t kMinVariantBlock = 16;

struct Segment {
  AssetView skin;      // the SKIN block before the MDL block, magic included; may be empty
  AssetView model;     // the MDL block
  bool has_textures = false;
  AssetView textures;  // the segment's texture block data; may be empty
};

// Section 1 read again, strictly: any block too short or too long abandons
// the variants (an empty result), without an error.
std::vector<Segment> scan_segments(AssetView record, std::uint64_t motion_header) {
  std::vector<Segment> segments;
  AssetView pending_skin;
  std::uint64_t pos = 4;
  while (motion_header - pos >= 4) {
    const std::uint32_t length = record.u32(pos);
    if (length == 0xFFFFFFFFu) break;
    if (length == 0) {
      pos += 4;
      continue;
    }
    if (length < kMinVariantBlock || length > motion_header - pos - 4) return {};
    const AssetView block = record.sub(pos + 4, length);
    const std::uint32_t magic = block.u32(0);
    if (magic == kVariantsMagicSkin) {
      pending_skin = block;
    } else if (is_mdl_magic(magic)) {
      segments.push_back({pending_skin, block, block.u32(8) != 0xFFFFFFFFu, {}});
      pending_skin = {};
    }
    pos += 4 + std::uint64_t(length);
  }
  return segments;
}

// Hands the texture blocks from the texture header on to the segments that
// have textures, in order, until a block no longer fits the record.
void collect_textures(AssetView record, std::uint64_t texture_header, std::vector<Segment>& segments) {
  std::uint64_t pos = texture_header;
  for (Segment& segment : segments) {
    if (!segment.has_textures) continue;
    if (pos > record.size || record.size - pos < 4) return;
    const std::uint32_t header = record.u32(pos);
    const std::uint64_t data = (header & kAlignedBit) ? (pos + 35) & ~std::uint64_t(31) : pos + 4;
    const std::uint64_t length = header & ~kAlignedBit;
    if (data > record.size || record.size - data < length) return;
    segment.textures = record.sub(data, length);
    pos = data + length;
  }
}

void append_block(Bytes& out, AssetView block) {
  const auto size = static_cast<std::uint32_t>(block.size);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
  out.insert(out.end(), block.data, block.data + block.size);
}

void append_u32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A record of the segment's skin and model, one absent motion, no translation
// curves and the segment's texture bytes.
Bytes synthetic_record(const Segment& segment) {
  Bytes record;
  append_u32(record, 0);  // section 1 length, patched below
  if (segment.skin.size != 0) append_block(record, segment.skin);
  append_block(record, segment.model);
  append_u32(record, 0xFFFFFFFFu);
  const auto section1 = static_cast<std::uint32_t>(record.size() - 4);
  for (int i = 0; i < 4; ++i) record[i] = static_cast<std::uint8_t>(section1 >> (8 * i));
  append_u32(record, 8);
  append_u32(record, 0);
  append_u32(record, 0xFFFFFFFFu);
  append_u32(record, 4);
  append_u32(record, 0xFFFFFFFFu);
  append_block(record, segment.textures);
  return record;
}

}  // namespace

PlayerRecordSections player_record_sections(AssetView record) {
  PlayerRecordSections s;
  s.motions = 4 + std::uint64_t(record.u32(0));
  s.curves = s.motions + 4 + std::uint64_t(record.u32(s.motions));
  s.textures = s.curves + 4 + std::uint64_t(record.u32(s.curves));
  record.check(s.textures, 4);
  return s;
}

PlayerTextureBlock read_player_texture_block(AssetView record, std::uint64_t header) {
  const std::uint32_t word = record.u32(header);
  PlayerTextureBlock block;
  block.data = (word & kAlignedBit) ? (header + 35) & ~std::uint64_t(31) : header + 4;
  block.length = word & ~kAlignedBit;
  return block;
}

void build_texture_variants(PlayerAsset& asset, const Bytes& record_bytes, std::uint64_t motion_header,
                            std::uint64_t texture_header) {
  const AssetView record(record_bytes);
  if (motion_header < 8 || motion_header > record.size) return;
  std::vector<Segment> segments = scan_segments(record, motion_header);
  if (segments.size() < 2) return;
  collect_textures(record, texture_header, segments);

  const std::size_t variants = segments.size() - 1;
  asset.variant_assets.assign(variants, nullptr);
  asset.variant_textures.assign(variants, {});
  asset.variant_failed.assign(variants, 0);
  for (std::size_t i = 1; i < segments.size(); ++i) {
    const Segment& segment = segments[i];
    if (segment.model.u16(6) != 0) {
      try {
        asset.variant_assets[i - 1] = std::make_shared<PlayerAsset>(synthetic_record(segment), false);
      } catch (const std::exception&) {
        asset.variant_failed[i - 1] = 1;
      }
    } else if (segment.textures.size != 0) {
      asset.variant_textures[i - 1] =
          decode_texture_bundle(Bytes(segment.textures.data, segment.textures.data + segment.textures.size), 0);
    }
  }
}

}  // namespace orvek
