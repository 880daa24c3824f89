#include "assets/texture_bundle.h"

#include <optional>
#include <stdexcept>
#include <utility>

#include "assets/texture_overrides.h"

namespace orvek {
namespace {

constexpr std::uint32_t kEndTag = 0xFFFFFFFFu;
constexpr std::uint32_t kTim2Tag = 0x324D4954u;  // "TIM2"
constexpr std::uint32_t kPliTag = 0x00494C50u;   // "PLI\0"
constexpr int kMaxRecords = 4095;
constexpr std::uint32_t kMaxPaletteEntries = 64;
constexpr std::uint32_t kMaxDimension = 1024;
constexpr std::uint64_t kRecordHeaderSize = 32;
constexpr std::uint64_t kPictureDataOffset = 288;  // from the record start

// Picture ids (low 20 bits) whose textures repeat in both directions by default.
bool repeats_by_default(std::uint32_t picture_id) {
  const std::uint32_t id = picture_id & 0xFFFFFu;
  return id == 20500 || (id >= 15205 && id <= 15209);
}

// The colour table stores its entries in blocks of 8 with the middle two
// blocks of every 32 swapped: bits 3 and 4 of an index trade places.
std::uint32_t table_slot(std::uint32_t index) {
  return (index & ~0x18u) | (index & 0x08u) << 1 | (index & 0x10u) >> 1;
}

struct Picture {
  std::uint64_t data = 0;        // file offset of the index bytes
  std::uint64_t table = 0;       // file offset of the colour table
  std::uint32_t table_size = 0;  // bytes
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool four_bit = false;
  std::uint8_t alpha_mode = 0;
  bool raw_colours = false;
};

std::uint32_t convert_entry(std::uint32_t entry, const Picture& p, bool banked) {
  // Entries are red in the low byte, then green, blue, alpha; texels are 0xAARRGGBB.
  std::uint32_t alpha_byte = entry >> 24;
  if (!p.raw_colours) {
    std::uint32_t a = entry >> 24;
    if (banked && (entry & 0x00FFFFFFu) == 0) a = 0;
    if (p.alpha_mode == 2) a = ((a | a >> 4) + 1) >> 1;
    if (p.alpha_mode == 6) a = (a + 1) >> 1;
    alpha_byte = 2 * a < 255 ? 2 * a : 255;
  }
  return alpha_byte << 24 | (entry & 0xFFu) << 16 | (entry & 0xFF00u) | (entry >> 16 & 0xFFu);
}

void fill_bank(const AssetView& view, const Picture& p, std::uint64_t bank_offset, bool banked, TexturePixels& out) {
  const std::uint64_t count = std::uint64_t(p.width) * p.height;
  out.resize(count);
  const std::uint8_t* indices = view.data + p.data;
  for (std::uint64_t t = 0; t < count; ++t) {
    const std::uint32_t index = p.four_bit ? (indices[t / 2] >> (4 * (t & 1))) & 15u : indices[t];
    const std::uint64_t position = std::uint64_t(table_slot(index)) * 4 + bank_offset;
    if (position + 4 > p.table_size) throw std::runtime_error("TIM2 palette index outside CLUT");
    out[t] = convert_entry(view.u32(p.table + position), p, banked);
  }
}

void decode_picture(AssetReader& reader, std::uint64_t record, std::uint32_t payload_size,
                    const std::vector<std::uint32_t>& palette_list, std::uint64_t& bundle_texels) {
  const AssetView& view = reader.view;
  const std::uint64_t P = record;
  view.check(P + kRecordHeaderSize, 256);
  if (payload_size < 256 || view.u32(P + 32) != kTim2Tag || view.u8(P + 37) != 1 || view.u16(P + 38) != 1)
    throw std::runtime_error("unsupported stage TIM2 header");

  Picture p;
  p.width = view.u16(P + 180);
  p.height = view.u16(P + 182);
  if (p.width == 0 || p.width > kMaxDimension || p.height == 0 || p.height > kMaxDimension)
    throw std::runtime_error("invalid TIM2 dimensions");
  const std::uint8_t image_type = view.u8(P + 179);
  if ((image_type != 4 && image_type != 5) || view.u8(P + 178) != 3 || view.u16(P + 172) != 128)
    throw std::runtime_error("unsupported stage texture encoding");
  p.four_bit = image_type == 4;
  p.alpha_mode = view.u8(P + 44);
  p.raw_colours = view.u16(P + 46) != 0;

  const std::uint32_t wrap = p.raw_colours ? view.u32(P + 236) : repeats_by_default(view.u32(P + 40)) ? 240u : 245u;
  const std::uint32_t wrap_s = wrap & 3, wrap_t = (wrap >> 2) & 3;
  if (wrap_s >= 2 || wrap_t >= 2) throw std::runtime_error("GS REGION_CLAMP/REGION_REPEAT texture wrap is not ported");

  const std::uint64_t image_size = view.u32(P + 168);
  p.table_size = view.u32(P + 164);
  p.data = P + kPictureDataOffset;
  p.table = p.data + image_size;
  if (kPictureDataOffset + image_size + p.table_size > kRecordHeaderSize + payload_size)
    throw std::runtime_error("TIM2 payload outside PVP record");
  const std::uint64_t texels = std::uint64_t(p.width) * p.height;
  if (image_size < (p.four_bit ? (texels + 1) / 2 : texels)) throw std::runtime_error("truncated TIM2 image");

  const bool banked = view.u8(P + 176) >= 5 && view.u8(P + 176) <= 8;
  if (banked && palette_list.empty()) throw std::runtime_error("TIM2 palette list missing");
  const std::size_t banks = banked ? palette_list.size() : 1;
  const std::uint64_t bank_stride = p.four_bit ? 128 : 1024;

  SceneTexture working;
  working.width = p.width;
  working.height = p.height;
  working.clamp_u = wrap_s == 1;
  working.clamp_v = wrap_t == 1;
  std::vector<SceneTexture>& textures = reader.scene.textures;
  // Every bank is a full copy of the picture's texels; the whole picture is
  // charged before its first bank is decoded.
  bundle_texels += texels * banks;
  if (bundle_texels > kMaxBundleTexels) throw std::runtime_error("stage texture bundle exceeds texel limit");

  // A bank that joins the texture before it joins this picture's latest
  // texture, never one of an earlier picture: that one has its own size and
  // texels. When the picture has none yet the bank opens the picture's
  // texture; with no texture before it at all the list is refused.
  std::optional<std::size_t> own_texture;
  for (std::size_t g = 0; g < banks; ++g) {
    fill_bank(view, p, banked ? g * bank_stride : 0, banked, texture_pixels_mut(working));
    if (!banked) {
      textures.push_back(working);
      continue;
    }
    const std::uint32_t entry = palette_list[g];
    const TexturePaletteBank bank{working.pixels, working.revision};
    if ((entry & 0xFFu) != 0 && own_texture) {
      textures[*own_texture].palette_banks[entry >> 8] = bank;
    } else {
      if ((entry & 0xFFu) != 0 && textures.empty()) throw std::runtime_error("palette bank without texture");
      own_texture = textures.size();
      working.palette_banks[entry >> 8] = bank;
      textures.push_back(working);
    }
  }
}

}  // namespace

void decode_stage_texture_bundle(AssetReader& reader, std::uint64_t offset) {
  const AssetView& view = reader.view;
  std::vector<std::uint32_t> palette_list;
  std::uint64_t texels = 0;  // decoded so far, banks included
  std::uint64_t P = offset;
  for (int records = 0;; ++records) {
    view.check(P, kRecordHeaderSize);
    const std::uint32_t tag = view.u32(P);
    const std::uint32_t payload_size = view.u32(P + 4);
    view.relative(P + kRecordHeaderSize, payload_size, 0);
    if (tag == kEndTag) return;
    if (records == kMaxRecords) throw std::runtime_error("unterminated stage texture bundle");
    if (tag == kPliTag) {
      const std::uint32_t count = view.u32(P + 32);
      if (count > kMaxPaletteEntries || payload_size < 8 * std::uint64_t(count) + 4)
        throw std::runtime_error("invalid PLI palette list");
      palette_list.clear();
      for (std::uint32_t k = 0; k < count; ++k) palette_list.push_back(view.u32(P + 32 + 8 + 8 * std::uint64_t(k)));
    } else if (tag == kTim2Tag) {
      decode_picture(reader, P, payload_size, palette_list, texels);
    } else {
      throw std::runtime_error("unsupported PVP record");
    }
    P += kRecordHeaderSize + payload_size;
  }
}

std::vector<SceneTexture> decode_texture_bundle(const Bytes& bytes, std::uint64_t offset) {
  AssetReader reader(bytes);
  decode_stage_texture_bundle(reader, offset);
  return std::move(reader.scene.textures);
}

std::vector<SceneTexture> load_texture_bundle_file(const std::filesystem::path& path,
                                                   const std::filesystem::path& data_root,
                                                   const std::filesystem::path& mods_root,
                                                   const std::filesystem::path& set) {
  const Bytes bytes = read_asset(path, kMaxTextureBundleBytes);
  Scene scene;
  scene.textures = decode_texture_bundle(bytes, 0);
  apply_texture_overrides(scene, data_root, mods_root, set);
  return std::move(scene.textures);
}

}  // namespace orvek
