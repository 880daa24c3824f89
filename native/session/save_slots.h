#pragma once
// The typewriter's fifteen save slots: "save-<n>.orvksav" in the saves
// directory, each one snapshot file image, and the summary of each slot that
// the save and load screens list.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "session/snapshot.h"

namespace orvek {

inline constexpr std::uint32_t kSaveSlots = 15;

struct SaveSlotSummary {
  std::uint32_t slot = 0;  // 1..15
  bool present = false;    // a regular file that parsed as a snapshot
  std::string room_name;
  std::uint32_t player = 0;
  std::int32_t hp = 0;
  std::uint32_t play_time = 0;
  std::uint32_t save_count = 0;
  std::uint32_t game_mode = 0;
  std::uint32_t save_room = 0;  // save_room_index, 0..18
  bool damaged = false;         // a regular file that could not be loaded
  bool two_player = false;
};

// The slot's file; a slot outside 1..15 throws "save slot outside 1..15".
std::filesystem::path save_slot_path(const std::filesystem::path& saves, std::uint32_t slot);
Snapshot load_save_slot(const std::filesystem::path& saves, std::uint32_t slot);
void write_save_slot(const std::filesystem::path& saves, std::uint32_t slot, const Snapshot& snapshot);
// The typewriter room of the record's stage and room (1..18), 0 for a room
// outside the table.
std::uint32_t save_room_index(const SAVEFILE& record);
// The fifteen slots in order; a slot file that cannot be loaded is damaged,
// a missing one (or a directory in its place) empty. Never throws for a slot.
std::array<SaveSlotSummary, kSaveSlots> scan_save_slots(const std::filesystem::path& saves);

}  // namespace orvek
