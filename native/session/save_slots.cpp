/*
 * Maps slot numbers to snapshot files and summarises them for listing. Loading, writing and
 * scanning all get their path from save_slot_path, so the range check and the file name are
 * settled in one place. A single load or write passes its exceptions on, while the scan turns a
 * failed load into a mark on that slot.
 */
#include "session/save_slots.h"

#include <stdexcept>
#include <system_error>

namespace orvek {

namespace {

// Room codes (stage x 100 + room) of the typewriter rooms by save room index.
constexpr std::uint32_t kSaveRoomCodes[19] = {0,   1,   108, 311, 500, 604, 709, 722, 904, 914,
                                              4,   921, 600, 724, 404, 804, 304, 702, 207};

}  // namespace

std::filesystem::path save_slot_path(const std::filesystem::path& saves, std::uint32_t slot) {
  if (slot < 1 || slot > kSaveSlots) throw std::runtime_error("save slot outside 1..15");
  return saves / ("save-" + std::to_string(slot) + ".orvksav");
}

Snapshot load_save_slot(const std::filesystem::path& saves, std::uint32_t slot) {
  return load_snapshot_file(save_slot_path(saves, slot));
}

void write_save_slot(const std::filesystem::path& saves, std::uint32_t slot, const Snapshot& snapshot) {
  write_snapshot_file(save_slot_path(saves, slot), snapshot);
}

// Stage 1, room 8 gives code 108 and so index 2. The result 0 is ambiguous: it is also the index
// of stage 0, room 0.
std::uint32_t save_room_index(const SAVEFILE& record) {
  const std::uint32_t code = std::uint32_t(record.stage) * 100 + record.room;
  for (std::uint32_t i = 0; i < 19; ++i)
    if (kSaveRoomCodes[i] == code) return i;
  return 0;
}

std::array<SaveSlotSummary, kSaveSlots> scan_save_slots(const std::filesystem::path& saves) {
  std::array<SaveSlotSummary, kSaveSlots> out{};
  for (std::uint32_t n = 1; n <= kSaveSlots; ++n) {
    SaveSlotSummary& s = out[n - 1];
    s.slot = n;
    const std::filesystem::path path = save_slot_path(saves, n);
    std::error_code error;
    // The error_code overload does not throw for a file system error; such a slot is listed as
    // empty.
    if (!std::filesystem::is_regular_file(path, error)) continue;
    try {
      // Loading comes before any summary field but the number is set, so a failed load leaves the
      // defaults.
      const Snapshot snapshot = load_snapshot_file(path);
      const SAVEFILE& r = snapshot.savefile;
      s.present = true;
      s.room_name = snapshot.room_name;
      s.player = r.player;
      // The mask keeps the index within 0..3 whatever the file holds: player 5 reads entry 1.
      s.hp = r.hp[r.player & 3];
      s.play_time = r.play_time;
      s.save_count = r.save_count;
      s.game_mode = r.game_mode;
      s.save_room = save_room_index(r);
      s.two_player = snapshot.player2_present;
    } catch (const std::exception&) {
      s.damaged = true;
    }
  }
  return out;
}

}  // namespace orvek
