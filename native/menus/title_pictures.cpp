// The title pictures of the title archive's member 0002 and the background
// every title screen draws: the title picture over the whole canvas with its
// two captions.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "assets/asset_view.h"
#include "assets/texture_bundle.h"
#include "assets/texture_overrides.h"
#include "menus/menu_canvas.h"
#include "menus/menu_resources.h"

namespace orvek {

namespace {

constexpr const char* kTitlePicturePath = "archives/ADV/0002.bin";
constexpr std::uint64_t kMaxTitlePictureBytes = 8388608;
constexpr std::size_t kTitlePictures = 3;
// The head of a picture block: the 128-byte picture-file header, then the
// picture whose size is its first word.
constexpr std::uint64_t kTitleBlockHead = 128;
constexpr std::uint64_t kTitleBlockMinimum = 256;

void title_put_u32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The picture block wrapped as a bundle of one picture: a palette list of one
// entry, the picture record and the end tag. The end tag's record gets its
// whole 32-byte header (zeros after the tag), which the bundle decoder reads
// for every record.
constexpr std::uint64_t kTitleBundleTail = 28;

Bytes title_bundle(const AssetView& file, std::uint64_t block, std::uint64_t block_size) {
  Bytes bundle(block_size + 80 + kTitleBundleTail, 0);
  std::memcpy(bundle.data(), "PLI", 4);
  bundle[4] = 12;
  bundle[32] = 1;
  std::memcpy(bundle.data() + 44, "TIM2", 4);
  title_put_u32(bundle, 48, static_cast<std::uint32_t>(block_size));
  std::memcpy(bundle.data() + 76, file.data + block, block_size);
  title_put_u32(bundle, std::size_t(block_size) + 76, 0xFFFFFFFFu);
  return bundle;
}

}  // namespace

void MenuResources::load_title_textures() {
  if (!title_textures.empty()) return;
  const Bytes bytes = read_asset(data_root / kTitlePicturePath, kMaxTitlePictureBytes);
  const AssetView file(bytes);
  Scene pictures;
  for (std::size_t i = 0; i < kTitlePictures; ++i) {
    const std::uint32_t entry = file.u32(4 * i);
    const std::uint32_t distance = file.u32(std::uint64_t(entry) + 4);
    if (std::uint64_t(entry) + distance > file.size) throw_relative_outside(entry, distance, file.size);
    const std::uint64_t block = std::uint64_t(entry) + distance;
    file.check(block, kTitleBlockMinimum);
    const std::uint64_t block_size = std::uint64_t(file.u32(block + kTitleBlockHead)) + kTitleBlockHead;
    file.check(block, block_size);
    std::vector<SceneTexture> decoded = decode_texture_bundle(title_bundle(file, block, block_size), 0);
    if (decoded.size() != 1) throw std::runtime_error("original title texture missing");
    pictures.textures.push_back(std::move(decoded.front()));
  }
  apply_texture_overrides(pictures, data_root, mods_root, "title");
  title_textures = std::move(pictures.textures);
  title_background.clear();
}

const SceneTexture& MenuResources::title_texture(std::size_t i) {
  if (i >= kTitlePictures) throw std::out_of_range("title texture index outside the three title pictures");
  load_title_textures();
  return title_textures[i];
}

void MenuResources::draw_title_background(MenuCanvas& canvas) {
  load_title_textures();
  // The background is the same in every frame: composed once, then copied.
  const std::size_t n = std::size_t(std::max(canvas.width, 0)) * std::size_t(std::max(canvas.height, 0));
  if (title_background.size() != n || title_background_width != canvas.width) {
    std::vector<std::uint32_t> composed(n);
    MenuCanvas target(canvas.width, canvas.height, composed.data());
    target.fill_rect(0, 0, target.width, target.height, 0xFF000000u);
    const SceneTexture& picture = title_textures[0];
    const auto w = static_cast<std::int32_t>(picture.width), h = static_cast<std::int32_t>(picture.height);
    target.blit_rotated(picture, 0, 0, 640, 480, 0, 0, w * 640 / 1024, h * 480 / 512, 0xFFFFFFFFu, false, 0);
    const SceneTexture& sheet = title_textures[2];
    target.blit_rotated(sheet, 23, 399, 352, 52, 0, 460, 352, 512, 0xC0000000u, false, 0);
    target.blit_rotated(sheet, 20, 396, 352, 52, 0, 460, 352, 512, 0xFFFFFFFFu, false, 0);
    target.blit_rotated(sheet, 351, 421, 240, 32, 272, 432, 512, 464, 0xC0000000u, false, 0);
    target.blit_rotated(sheet, 348, 418, 240, 32, 272, 432, 512, 464, 0xFFFFFFFFu, false, 0);
    title_background = std::move(composed);
    title_background_width = canvas.width;
  }
  std::copy(title_background.begin(), title_background.end(), canvas.pixels);
}

}  // namespace orvek
