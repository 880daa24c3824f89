// Room sound packs from arbitrary bytes: the member is read from a data tree
// and walked by the room pack loader. A pack that throws changes nothing in
// the context; one that loads leaves every SE bank it names loaded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "fuzz_input_file.h"
#include "sound/game_sound.h"
#include "sound/sound_packs.h"

namespace {

// The tree once per process: the index names member 0 for room 0, case 0.
const std::filesystem::path& pack_walk_tree() {
  // Removed when the process ends.
  static const fuzz_support::ScratchFolder folder("orvek-pack-walk-");
  static const std::filesystem::path root = [] {
    const std::filesystem::path& dir = folder.path;
    std::filesystem::create_directories(dir / "files");
    std::filesystem::create_directories(dir / "archives/MULTSPQ1");
    std::ofstream(dir / "files/MULTSPQ1.IDX", std::ios::binary).write("\0\0\xff\xff", 4);
    return dir;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& tree = pack_walk_tree();
  std::ofstream(tree / "archives/MULTSPQ1/0000.bin", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  orvek::GameSound sound(tree, "");
  sound.room_environment[0] = 7;
  try {
    orvek::sound_load_room_pack(sound, 0, 0, 0);
  } catch (const std::exception&) {
    if (sound.room_environment[0] != 7 || !sound.se_table_records.empty() || sound.room_pack_member != 0) std::abort();
    return 0;
  }
  for (const auto& [bank, record] : sound.se_table_records)
    if (bank < orvek::kSePorts && !record->empty() && !sound.driver.se_ports[bank].loaded) std::abort();
  std::vector<std::int16_t> out;
  orvek::sound_mix_frames(sound, out, 1600);
  return 0;
}
