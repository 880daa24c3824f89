// orvek-mod-bake: applies a mods directory to a native data tree in place.
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/fs_error.h"
#include "tools/common/job_pool.h"
#include "tools/common/progress.h"
#include "tools/common/tool_main.h"
#include "tools/mod_bake/mod_bake.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return orvek::run_tool("orvek-mod-bake: ", [&] {
    // A wrong call is thrown like any other error, so it ends with the prefix and kToolFailure,
    // not with kToolUsage.
    if (!(args.size() == 2 || (args.size() == 3 && args[2] == "--compress")))
      throw std::runtime_error("usage: orvek-mod-bake <data-tree> <mods> [--compress]");
    const std::string& tree = args[0];
    const std::string& mods = args[1];
    namespace fs = std::filesystem;
    // The tree is changed in place, so a directory without this marker file is refused before
    // anything is written.
    if (!fs::is_regular_file(orvek::fs_status(fs::path(tree) / "native-data.version")))
      throw std::runtime_error("not a cooked data tree: " + tree);
    // A missing mods directory is a normal outcome with status 0, and bake_mods, which needs the
    // directory, is not called.
    if (!fs::is_directory(orvek::fs_status(mods))) {
      std::cout << "Baked mods: none (" << mods << " missing)\n";
      return 0;
    }
    orvek::BakeOptions options;
    // Three arguments pass the check above only when the third is --compress.
    options.compress = args.size() == 3;
    options.workers = orvek::hardware_workers();
    orvek::Progress progress;
    const orvek::BakeCounts counts = orvek::bake_mods(tree, mods, options, progress);
    // The two HD numbers are independent: one HD file can replace several textures, and files that
    // match nothing are counted too.
    std::cout << "Baked mods from " << mods << ": " << counts.per_asset_textures << " per-asset textures, "
              << counts.hd_replaced_textures << " textures from " << counts.hd_files << " HD files, "
              << counts.other_files << " other files" << (options.compress ? " (textures compressed)" : "") << '\n';
    return 0;
  });
}
