#pragma once
// Snapshots of a running game: the save record plus what the runtime needs
// beyond it to resume where the player stood (the room file, the player
// model, the flag banks the record leaves out, the room's sound case and the
// partner of a two-player game). One type and one file image serve the quick
// save and load of F5 and F9, the typewriter's save slots, the room-entry
// retry point of the game-over flow and the state a netplay host hands a
// rejoining peer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "session/savefile.h"

namespace orvek {

class EventVm;
struct ItemWork;
struct Player2Progress;

inline constexpr std::uint32_t kSnapshotFormat = 3;
inline constexpr std::uint32_t kSnapshotNameLimit = 64;
// A snapshot file is far smaller; a larger one is refused before reading.
inline constexpr std::uintmax_t kSnapshotFileLimit = 64 * 1024;

struct Snapshot {
  SAVEFILE savefile;
  std::string room_name;  // the room's file name, "RM_dddd.RDX"
  std::uint32_t player_model = 10;
  std::array<std::uint32_t, 32> bank11{}, bank12{}, bank15{}, bank16{};
  std::uint32_t message_index = 0;
  std::uint32_t kept_weapon = 0;
  std::uint32_t control_exchange = 0;
  std::uint32_t start_hp = 160;
  bool status_a = false;  // the curable status byte
  bool status_b = false;  // the lasting status byte
  bool side_pack = false;
  std::uint8_t room_sound_case = 0;  // 0..15
  // The partner of a two-player game; the rest of the block is valid only
  // while present.
  bool player2_present = false;
  std::uint32_t player2_mode = 0;  // 1 local, 2 npc
  std::uint32_t player2_model = 11;
  std::uint32_t player2_hp = 160;
  bool player2_status = false;
  std::uint32_t player2_weapon = 0;
  std::array<std::uint32_t, 16> player2_items{};

  bool operator==(const Snapshot&) const = default;
};

// Every field to its default.
void snapshot_reset(Snapshot& snapshot);

// The live game as a snapshot: the save record of the item record and the
// interpreter at `spawn` (throws "player id outside SAVEFILE" for a player
// above 3), the room name, the player model, the host block and the room's
// sound case. With keep_status clear the current player's status keeps
// only the bits of kSavefileStatusMask.
Snapshot savefile_capture(const ItemWork& items, const EventVm& events, std::uint32_t player_model,
                          const std::string& room_name, const SaveSpawn& spawn, std::uint8_t room_sound_case,
                          bool keep_status);

// Fills the two-player block from the partner when its body is loaded, the
// Player 2 mode is on (1 local, 2 npc) and a partner record exists; marks
// it absent otherwise.
void snapshot_capture_player2(Snapshot& snapshot, bool partner_asset_loaded, std::int32_t player2_mode,
                              std::int32_t player2_model, const Player2Progress* partner);

// The item record from the snapshot: throws "snapshot player id invalid"
// for a player above 3 before changing anything; the weapon is equipped
// again.
void snapshot_player_record(const Snapshot& snapshot, ItemWork& items);
// The interpreter's flags from the snapshot: the record's banks (each
// cleared whole first), the host block's banks, the three words, the enemy
// position slots, the room variant and the current player's status.
void savefile_to_event_flags(const Snapshot& snapshot, EventVm& events);
// The placement of the snapshot's record.
SaveSpawn savefile_room_spawn(const Snapshot& snapshot);

// The file image (format 3), its checksum last.
std::vector<std::uint8_t> write_snapshot(const Snapshot& snapshot);
// The snapshot of a file image of format 1, 2 or 3; throws the reader's
// texts ("not a ORVEK snapshot", "snapshot checksum mismatch", "snapshot
// truncated", ...) and a model or position no game can use ("snapshot
// player model invalid", "snapshot position invalid").
Snapshot parse_snapshot(const std::uint8_t* bytes, std::size_t size);
Snapshot parse_snapshot(const std::vector<std::uint8_t>& bytes);
// The CRC-32 of zlib and PNG.
std::uint32_t snapshot_crc32(const std::uint8_t* bytes, std::size_t size);

// Reads and parses a snapshot file: "snapshot not found: <path>" when it
// cannot be opened, "snapshot file too large" above kSnapshotFileLimit.
Snapshot load_snapshot_file(const std::filesystem::path& path);
// Writes the image through "<path>.tmp" and a durable rename, creating the
// parent directories: the old file stays whole when anything fails.
void write_snapshot_file(const std::filesystem::path& path, const Snapshot& snapshot);

}  // namespace orvek
