#include "session/snapshot.h"

#include <stdexcept>

#include "events/event_vm.h"

namespace orvek {

Snapshot savefile_capture(const ItemWork& items, const EventVm& events, std::int32_t player_entry,
                          const std::string& room_name, const SnapshotPosition& position, std::int32_t, bool) {
  Snapshot snapshot;
  snapshot.items = items;
  snapshot.flags = events.flags;
  snapshot.room_name = room_name;
  snapshot.player_entry = player_entry;
  snapshot.position = position;
  snapshot.retry_count = items.retry_count;
  return snapshot;
}

SnapshotPosition savefile_room_spawn(const Snapshot& snapshot) { return snapshot.position; }

void savefile_to_event_flags(const Snapshot& snapshot, EventVm& events) { events.flags = snapshot.flags; }

void snapshot_player_record(const Snapshot& snapshot, ItemWork& items) {
  if (snapshot.items.player >= kItemBanks) throw std::runtime_error("snapshot player id invalid");
  items = snapshot.items;
  items.retry_count = snapshot.retry_count;
}

std::string snapshot_save_slot(const std::filesystem::path&, std::uint32_t) {
  throw std::runtime_error("snapshots are not built yet");
}

std::string snapshot_load_slot(const std::filesystem::path&, std::uint32_t) {
  throw std::runtime_error("snapshots are not built yet");
}

}  // namespace orvek
