// Bytes as the title pictures archives/ADV/0002.bin of a data tree, loaded
// by load_title_textures and, when they load, drawn as the title background
// on a 640 x 480 canvas. Every input loads whole or throws std::runtime_error
// (the bound errors, "original title texture missing" and the decoder's own).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "fuzz_input_file.h"
#include "menus/menu_canvas.h"
#include "menus/menu_resources.h"

namespace {

using namespace orvek;

struct TitleFuzzTree {
  fuzz_support::ScratchFolder root{"title-pictures-fuzz"};
  MenuResources resources;
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(640 * 480);
  TitleFuzzTree() {
    std::filesystem::create_directories(root.path / "archives" / "ADV");
    resources.data_root = root.path;
  }
  std::filesystem::path member() const { return root.path / "archives" / "ADV" / "0002.bin"; }
};

TitleFuzzTree& title_fuzz_tree() {
  static TitleFuzzTree* tree = new TitleFuzzTree;
  return *tree;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TitleFuzzTree& tree = title_fuzz_tree();
  std::FILE* file = std::fopen(tree.member().c_str(), "wb");
  if (!file) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  tree.resources.title_textures.clear();
  try {
    tree.resources.load_title_textures();
  } catch (const std::runtime_error&) {
    return 0;
  }
  if (tree.resources.title_textures.size() != 3) std::abort();
  MenuCanvas canvas(640, 480, tree.pixels.data());
  tree.resources.draw_title_background(canvas);
  return 0;
}
