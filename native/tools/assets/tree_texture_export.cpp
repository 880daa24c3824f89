/*
 * Pulls textures out of archive members that already lie in a data tree and writes them back into
 * that tree as TGA files. Both exports find their input through member_path and name their output
 * through texture_path, so the archives have to be split into members before either runs. The item
 * export decodes and writes one member at a time, while the UI export decodes both of its bundles
 * before it writes anything. A null progress is allowed in both and only silences the reporting.
 */
#include "tools/assets/tree_texture_export.h"

#include <iostream>
#include <string>
#include <vector>

#include "assets/asset_view.h"
#include "assets/mdl_decode.h"
#include "assets/pose.h"
#include "assets/scene.h"
#include "assets/scene_texture.h"
#include "assets/texture_bundle.h"
#include "assets/texture_overrides.h"
#include "tools/common/progress.h"
#include "tools/common/tree_writer.h"

namespace orvek {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kItemCount = 144;
constexpr std::uint32_t kMenuMember = 145;
constexpr std::uint32_t kFontMember = 1;
constexpr int kMaxFontChunks = 256;

fs::path member_path(const fs::path& tree, const char* archive, std::uint64_t index) {
  return tree / "archives" / archive / (archive_entry_name(index) + ".bin");
}

// Set items/0007 with index 3 gives textures/items/0007/0003.tga.
fs::path texture_path(const fs::path& set, std::uint64_t index) { return "textures" / set / (archive_entry_name(index) + ".tga"); }

// The font bundle follows a chain of length-prefixed chunks: it starts after
// the end marker (a length word with its top bit set), rounded up to 32, or
// right after the 256th chunk when no marker comes first.
std::uint64_t font_bundle_offset(const Bytes& member) {
  const AssetView view(member);
  std::uint64_t offset = 0;
  for (int chunk = 0; chunk < kMaxFontChunks; ++chunk) {
    const std::uint32_t word = view.u32(offset);
    // The start is rounded from the end of the marker word, not from its beginning: a marker at
    // offset 100 ends at 104 and gives 128, while one at 28 ends at 32 and gives exactly 32.
    if (word & 0x80000000u) return (offset + 4 + 31) & ~std::uint64_t(31);
    // The chunk's body is checked before the offset moves past it. The word is below 2^31 here, so
    // 256 chunks cannot overflow the 64-bit offset. A zero word is an empty chunk and advances by
    // 4.
    view.check(offset + 4, word);
    offset += 4 + std::uint64_t(word);
  }
  return offset;
}

std::uint64_t write_set(const fs::path& tree, const fs::path& set, const std::vector<SceneTexture>& textures,
                        Progress* progress) {
  for (std::size_t k = 0; k < textures.size(); ++k) {
    write_tree_texture(tree, texture_path(set, k), textures[k]);
    if (progress) progress->step();
  }
  return textures.size();
}

}  // namespace

std::uint64_t export_item_textures(const fs::path& tree, Progress* progress) {
  if (progress) progress->phase("item textures", kItemCount);
  std::uint64_t models = 0;
  std::uint64_t written = 0;
  // Items count from 1 but members from 0: item 1 is read from 0000.bin and its textures go to
  // items/0001.
  for (std::uint32_t item = 1; item <= kItemCount; ++item) {
    const Bytes member = read_asset(member_path(tree, "ITEM1", item - 1), kMaxAssetBytes);
    const AssetView view(member);
    // The tag test below indexes the bytes directly, so their range is checked first.
    view.check(4, 4);
    // Stepped ahead of the tag test, so skipped members count too and the phase still reaches
    // kItemCount.
    if (progress) progress->step();
    if (member[4] != 'M' || member[5] != 'D' || member[6] != 'L') continue;  // not a model: skipped silently
    ModelInstance instance;
    const Scene scene = decode_item_asset(member, &instance);
    ++models;
    const fs::path set = fs::path("items") / archive_entry_name(item);
    for (std::size_t j = 0; j < scene.textures.size(); ++j) write_tree_texture(tree, texture_path(set, j), scene.textures[j]);
    written += scene.textures.size();
  }
  if (progress) progress->finish();
  std::cout << "Decoded " << models << " original item models.\n";
  return written;
}

std::uint64_t export_ui_textures(const fs::path& tree, Progress* progress) {
  // Each member is dropped once its bundle is decoded.
  const std::vector<SceneTexture> fonts = [&] {
    const Bytes member = read_asset(member_path(tree, "SYSTEM", kFontMember), kMaxAssetBytes);
    return decode_texture_bundle(member, font_bundle_offset(member));
  }();
  const std::vector<SceneTexture> menu = [&] {
    const Bytes member = read_asset(member_path(tree, "ITEM1", kMenuMember), kMaxAssetBytes);
    return decode_texture_bundle(member, 0);
  }();
  // The total needs the sizes of both bundles, so both are decoded by now; a menu bundle that
  // fails to decode therefore leaves no font files behind.
  if (progress) progress->phase("font and menu textures", fonts.size() + menu.size());
  std::uint64_t written = write_set(tree, "fonts", fonts, progress);
  written += write_set(tree, "menu", menu, progress);
  if (progress) progress->finish();
  return written;
}

}  // namespace orvek
