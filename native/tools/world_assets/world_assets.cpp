/*
 * Reads the command line and exports decoded textures, either for one room or for a whole
 * catalogue. Both catalogue modes check the output directory first and write there, while the room
 * mode writes into the data tree it reads from. The sine table is set up before any export begins.
 * Errors travel as exceptions up to run_tool, which wraps the whole run.
 */
#include "tools/world_assets/world_assets.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "assets/angles.h"
#include "assets/asset_view.h"
#include "assets/room_decode.h"
#include "assets/texture_overrides.h"
#include "sound/game_sound.h"
#include "tools/common/tool_main.h"
#include "tools/world_assets/catalogue.h"
#include "tools/world_assets/world_room.h"
#include "world/world.h"

namespace orvek {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kWorldAssetsHelp =
    "orvek-world-assets <cooked-data> <RM_xxxx>\n"
    "orvek-world-assets --catalog <cooked-data> <new-output-directory>\n"
    "orvek-world-assets --effect-catalog <cooked-data> <new-output-directory>\n";

// A catalogue writes into a directory of its own: a path that does not exist
// yet or an empty directory. The queries' own errors pass through.
void world_assets_check_output(const fs::path& output) {
  if (!fs::exists(output)) return;
  // is_empty is also true for a file of zero bytes, so the directory test must stay beside it.
  if (!fs::is_directory(output) || !fs::is_empty(output))
    throw std::runtime_error("catalogue output must be a new or empty directory");
}

// A u8string makes the path read the text as UTF-8 on every platform; a plain string would be
// taken in the native narrow encoding, which can differ on Windows.
fs::path world_assets_path(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

int world_assets_run(const std::vector<std::string>& args) {
  if (args.size() == 1 && args[0] == "--help") {
    std::cout << kWorldAssetsHelp;
    return 0;
  }
  if (args.size() == 3 && (args[0] == "--catalog" || args[0] == "--effect-catalog")) {
    const fs::path data = world_assets_path(args[1]);
    const fs::path output = world_assets_path(args[2]);
    world_assets_check_output(output);
    init_sine_table();
    if (args[0] == "--effect-catalog") {
      const std::uint64_t n = export_effect_catalogue(data, output);
      std::cout << "Exported " << n << " native room effect catalogue textures.\n";
    } else {
      const std::uint64_t n = export_catalogue(data, output);
      std::cout << "Exported " << n << " native catalogue textures.\n";
    }
    return 0;
  }
  if (args.size() != 2) throw std::runtime_error(kWorldAssetsUsage);
  init_sine_table();
  const fs::path data = world_assets_path(args[0]);
  const std::string& room = args[1];
  // The name becomes part of the input path and of the output folders, so it is checked before
  // either is built. A name that passes holds no separator or dot.
  if (!is_world_assets_room_name(room)) throw std::runtime_error("invalid room name");
  ExportRoom built(data / "rooms" / (room + ".RDT"));
  // The summary's first word goes out before the export, so a failing run
  // shows how far it came.
  std::cout << "Exported " << std::flush;
  // The World belongs to built, which must therefore live until the export returns.
  const std::uint64_t n = export_room_textures(built.world(), data, room);
  std::cout << n << " room actor/object/item textures.\n";
  return 0;
}

}  // namespace

bool is_world_assets_room_name(const std::string& name) {
  // The length test comes first, so the loop can index up to 6. "RM_00A4" passes, "RM_00a4" does
  // not.
  if (name.size() != 7 || name.compare(0, 3, "RM_") != 0) return false;
  for (std::size_t i = 3; i < 7; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

std::uint64_t export_room_textures(const World& world, const fs::path& data_root, const std::string& room_name) {
  std::uint64_t count = 0;
  // Kind, room name and index together pick the folder, so the same index can occur under kinds
  // that have different folders. An actor without textures adds no file.
  for (const RoomActor& actor : world.room_actors)
    write_texture_files(data_root / "textures" / room_actor_set_folder(actor.kind) / room_name /
                            archive_entry_name(actor.index),
                        count, actor.scene.textures);
  return count;
}

int orvek_world_assets_main(int argc, char** argv) {
  // The program name is left out, so args[0] is the first real argument.
  const std::vector<std::string> args(argv + 1, argv + argc);
  return run_tool("", [&] { return world_assets_run(args); });
}

}  // namespace orvek
