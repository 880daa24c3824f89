#pragma once
// Putting a snapshot back into the running game, and the quick save and load
// of the F5 and F9 keys.
#include <cstdint>
#include <filesystem>
#include <string>

#include "session/snapshot.h"

namespace orvek {

struct Host;

// The snapshots directory joined with "snapshot-<index + 1>.orvksnap".
std::filesystem::path snapshot_slot_path(const Host& host, std::uint32_t index);

// Loads the snapshot's room with its progress at its place (mode 2 quick
// load, 0 the host's room reload), swapping the player's model when it
// needs another one. Any failure puts the item record and the model back
// and passes the error on. Returns the room name, with " / duplicate file
// items removed: <n>" when the record held file items already read.
std::string apply_snapshot(Host& host, const Snapshot& snapshot, std::uint32_t mode);
// The typewriter's load of a save slot: apply_snapshot without the stage and
// room check ("Save room missing: <room>"), always mode 2; the game runs
// afterwards.
void load_save_room(Host& host, const Snapshot& snapshot);
// The partner of the snapshot's two-player block, or Player 2 off.
void snapshot_restore_player2(Host& host, const Snapshot& snapshot);

// F5: "Snapshot <i + 1> saved: <room>"; throws "No game running" or "Only
// while the player is free to move" and the file's errors. A quick save
// leaves the save count and the save ribbons alone.
std::string snapshot_save_slot(Host& host, std::uint32_t index);
// F9: "Snapshot <i + 1> loaded: " and the text of apply_snapshot.
std::string snapshot_load_slot(Host& host, std::uint32_t index);

// Reloads the current room with the running game at the player's place, as
// a snapshot taken and applied at once: "Room reloaded: " and the text of
// apply_snapshot. Without a room or outside play "applies from the next
// room"; while a door, a screen, a movie or an event runs "applies from the
// next room (room cannot be reloaded now)".
std::string reload_room_in_place(Host& host);

}  // namespace orvek
