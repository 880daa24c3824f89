// orvek-assets: builds a native data tree from an extracted disc, or exports
// the item or the menu and font textures into an existing tree.
#include <iostream>
#include <string>
#include <vector>

#include "tools/assets/disc_export.h"
#include "tools/assets/tree_texture_export.h"
#include "tools/common/progress.h"
#include "tools/common/tool_main.h"

// Each branch returns its exit code to run_tool, which also gets the prefix for error texts.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return orvek::run_tool("Asset export error: ", [&] {
    // The count is settled before any word is looked at, so args[0] and args[1] exist further
    // down. A call with no arguments prints the usage line and returns 0; one or three words print
    // the same line but return kToolUsage.
    if (args.size() != 2) {
      std::cout << "orvek-assets <extracted-disc-root> <new-native-data-directory>\n";
      return args.empty() ? 0 : orvek::kToolUsage;
    }
    orvek::Progress progress;
    if (args[0] == "--items") {
      const auto count = orvek::export_item_textures(args[1], &progress);
      std::cout << "Exported " << count << " item textures.\n";
      return 0;
    }
    if (args[0] == "--ui") {
      const auto count = orvek::export_ui_textures(args[1], &progress);
      std::cout << "Exported " << count << " UI/effect textures.\n";
      return 0;
    }
    // Whatever first word is not an option counts as the disc root, a mistyped option included.
    const orvek::DiscExportCounts counts = orvek::export_disc(args[0], args[1], progress);
    std::cout << "Exported " << counts.disc_files << " disc files, " << counts.archive_entries << " archive entries, "
              << counts.rooms << " uncompressed rooms and " << counts.textures << " editable textures.\n";
    return 0;
  });
}
