// The "--effect-catalog" export: every room file's World, one at a time, and
// the textures it decoded for the room's own effects.
#include <filesystem>
#include <string>

#include "assets/texture_overrides.h"
#include "tools/world_assets/catalogue.h"
#include "tools/world_assets/world_assets.h"
#include "tools/world_assets/world_room.h"

namespace orvek {

namespace fs = std::filesystem;

std::uint64_t export_effect_catalogue(const fs::path& data_root, const fs::path& output) {
  const fs::path effects = output / "textures" / "effects";
  std::uint64_t count = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(data_root / "rooms")) {
    if (entry.path().extension() != ".RDT") continue;
    // The folder is named after the file; only a plain room name may name
    // one, so a file name can never lead the output out of its folder.
    const std::string room = entry.path().stem().string();
    if (!is_world_assets_room_name(room)) continue;
    const ExportRoom built(entry.path());
    for (const auto& [effect, textures] : built.world().effect_textures) {
      if (effect > 511) break;
      write_texture_files(effects / room / archive_entry_name(effect), count, textures);
    }
  }
  return count;
}

}  // namespace orvek
