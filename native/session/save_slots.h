#pragma once
// The save slots of the saves directory, as the title menu lists them.
//
// Stand-in: the save file format comes with the saves subsystem. Until then
// no slot is listed.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace orvek {

struct SaveSlot {
  std::uint8_t has_save = 0;
  std::uint8_t has_snapshot = 0;
};

std::vector<SaveSlot> scan_save_slots(const std::filesystem::path& saves_directory);

}  // namespace orvek
