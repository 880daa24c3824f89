// The packs that belong to no room, from arbitrary bytes: the first input
// byte picks what the rest becomes (the pack index, the one pack member or
// COMMON.MLT, the other two kept valid-looking), then the stage pack, a
// weapon pack and both voice packs load from the tree. A load that throws
// changes nothing it was meant to install; one that succeeds leaves its
// bank loaded; the mix plays whatever was installed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "fuzz_input_file.h"
#include "sound/game_sound.h"

namespace {

const std::filesystem::path& system_packs_tree() {
  // Removed when the process ends.
  static const fuzz_support::ScratchFolder folder("orvek-system-packs-");
  static const std::filesystem::path root = [] {
    const std::filesystem::path& dir = folder.path;
    std::filesystem::create_directories(dir / "files");
    std::filesystem::create_directories(dir / "archives/MULTSPQ1");
    return dir;
  }();
  return root;
}

void system_packs_write(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::filesystem::path& tree = system_packs_tree();
  // Keys 0x8001 (stage set 1), 0x4002 (weapon 2), 0xFFF0 (voice 0): all member 0.
  static const std::uint8_t kIndex[] = {0x01, 0x80, 0x02, 0x40, 0xF0, 0xFF, 0xFF, 0xFF};
  static const std::uint8_t kEmptyMember[16] = {};
  const std::uint8_t* rest = data + 1;
  const std::size_t length = size - 1;
  system_packs_write(tree / "files/MULTSPQ1.IDX", kIndex, sizeof kIndex);
  system_packs_write(tree / "archives/MULTSPQ1/0000.bin", kEmptyMember, sizeof kEmptyMember);
  system_packs_write(tree / "files/COMMON.MLT", kEmptyMember, sizeof kEmptyMember);
  switch (data[0] % 3) {
    case 0: system_packs_write(tree / "files/MULTSPQ1.IDX", rest, length); break;
    case 1: system_packs_write(tree / "archives/MULTSPQ1/0000.bin", rest, length); break;
    default: system_packs_write(tree / "files/COMMON.MLT", rest, length); break;
  }
  orvek::GameSound sound(tree, "");
  try {
    orvek::sound_load_common_packs(sound, 1);
  } catch (const std::exception&) {
    if (sound.stage_sound_set != 0 || !sound.sequence_records.empty()) std::abort();
  }
  try {
    if (orvek::sound_load_weapon_pack(sound, 2) && !sound.driver.se_ports[1].loaded) std::abort();
  } catch (const std::exception&) {
    if (sound.current_weapon_pack != -1 || !sound.weapon_pack_cache.empty()) std::abort();
  }
  try {
    if (orvek::sound_load_player_voice_pack(sound, 0) && !sound.driver.se_ports[4].loaded) std::abort();
  } catch (const std::exception&) {
    if (sound.se_table_records.count(4) != 0) std::abort();
  }
  try {
    if (orvek::sound_load_companion_voice_pack(sound, 0) && !sound.driver.se_ports[5].loaded) std::abort();
  } catch (const std::exception&) {
    if (sound.se_table_records.count(5) != 0) std::abort();
  }
  sound.sound_play_system_se(1);
  std::vector<std::int16_t> out;
  orvek::sound_mix_frames(sound, out, 1600);
  return 0;
}
