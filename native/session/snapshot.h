#pragma once
// Snapshots of a running game: the retry point of the game-over flow, the
// quick save and load of the F5 and F9 keys, and the state a netplay host
// hands a peer.
//
// Stand-in: the SAVEFILE record and the snapshot files come with the saves
// subsystem. Until then a Snapshot is an in-memory copy of what the retry
// point needs (the game record, the event flag banks, the room, the player
// and its position, the retry counter), and the quick save and load refuse
// with "snapshots are not built yet".
#include <cstdint>
#include <filesystem>
#include <string>

#include "events/event_flags.h"
#include "menus/item_work.h"

namespace orvek {

class EventVm;

// Where the player stood: position, angle, floor level, spawn and camera.
struct SnapshotPosition {
  float x = 0, y = 0, z = 0;
  std::uint32_t angle = 0;
  std::int32_t floor = 0;
  std::uint64_t spawn = 0;
  std::uint64_t camera = 0;
};

struct Snapshot {
  ItemWork items;
  EventFlags flags;
  std::string room_name;        // "RM_dddd.RDX"
  std::int32_t player_entry = 10;
  SnapshotPosition position;
  std::uint16_t retry_count = 0;
};

// The live game as a snapshot (the last two arguments are kept for the
// saves subsystem's own use and are 0 and false here).
Snapshot savefile_capture(const ItemWork& items, const EventVm& events, std::int32_t player_entry,
                          const std::string& room_name, const SnapshotPosition& position, std::int32_t mode,
                          bool saving);

// The saved position.
SnapshotPosition savefile_room_spawn(const Snapshot& snapshot);

// Copies the saved flag banks into a new interpreter.
void savefile_to_event_flags(const Snapshot& snapshot, EventVm& events);

// Fills the item state from the snapshot, retry counter included; a player
// id past the last item bank throws "snapshot player id invalid".
void snapshot_player_record(const Snapshot& snapshot, ItemWork& items);

// The F5 and F9 keys: the message the host prints. They throw "snapshots are
// not built yet" until snapshot files exist.
std::string snapshot_save_slot(const std::filesystem::path& directory, std::uint32_t slot);
std::string snapshot_load_slot(const std::filesystem::path& directory, std::uint32_t slot);

}  // namespace orvek
