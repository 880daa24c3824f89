#pragma once
// Rooms: the 205 room files of the game, addressed by their index in a fixed
// table of names. On an extracted disc they are the Expand-compressed members
// of "RDX_LNK.AFS"; in a native data tree they are plain files in rooms/. The
// room source hides the difference, and every room file it hands out has
// passed the header check of parse_rdt_info.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "assets/afs.h"
#include "assets/asset_view.h"

namespace orvek {

inline constexpr std::uint32_t kRoomCount = 205;
inline constexpr std::uint32_t kRoomHeaderMinBytes = 1004;
inline constexpr std::uint32_t kRoomSectionCounts = 14;
inline constexpr float kMinRdtVersion = 1.72f;
inline constexpr const char* kRoomArchiveName = "RDX_LNK.AFS";

// A room's stage (0-9), room (0-99) and variant (0-9): the four digits of its file name.
struct RoomIdentity {
  std::uint32_t stage = 0;
  std::uint32_t room = 0;
  std::uint32_t variant = 0;

  // "RM_" + the four digits + ".RDX".
  std::string file_name() const;
};

// Accepts "RM_dddd", "RM_dddd.RDX" and "RM_dddd.RDT" (exact case).
RoomIdentity parse_room_identity(std::string_view name);

// The summary of a room file's header: where its sections start and how many
// elements the room header's sections hold.
struct RdtInfo {
  float version = 0.0f;
  std::uint32_t room_header_offset = 0;
  std::array<std::uint32_t, 4> section_offsets{};  // file offsets 20, 24, 28, 32; 0 = absent
  std::array<std::uint32_t, kRoomSectionCounts> section_counts{};  // room header + 128 + 4k
  std::array<std::uint32_t, 5> header_words{};  // room header + 256 .. + 272; [1] is the clear colour
};

// Index of each count in RdtInfo::section_counts.
enum RoomSection : std::uint32_t {
  kRoomCameras = 0,
  kRoomLights = 1,
  kRoomEnemies = 2,
  kRoomObjects = 3,
  kRoomItems = 4,
  kRoomEffects = 5,
  kRoomWalls = 6,
  kRoomOtherCollision = 7,
  kRoomFloors = 8,
  kRoomPositions = 9,
  kRoomRoutes = 10,
  kRoomEventControls = 11,
  kRoomMessages = 12,
  kRoomEventLights = 13,
};

// Little-endian u32 at offset; throws "RDT field outside buffer" unless all four bytes are inside.
std::uint32_t rdt_u32(std::span<const std::uint8_t> bytes, std::uint64_t offset);

// Validates the header of a room file and returns its summary.
RdtInfo parse_rdt_info(std::span<const std::uint8_t> bytes);

struct RoomSource {
  std::unique_ptr<AfsArchive> archive;  // rooms from the disc's room archive, or none
  std::filesystem::path root;           // without an archive, rooms come from root/rooms/
};

// Prefers root/rooms/ when it is a directory; otherwise opens the disc's room
// archive, which must hold exactly the 205 rooms of the table.
RoomSource open_room_source(const std::filesystem::path& root);

// The plain (expanded) room file of room index, its header checked; a room
// the tree's rooms/ lacks is "missing room file".
Bytes read_room_file(const RoomSource& source, std::uint32_t index, std::uint64_t max_output);

inline constexpr std::uint32_t room_count() { return kRoomCount; }

// The table name of room index: "RM_dddd.RDX".
std::string room_file_name(std::uint32_t index);

// The data tree's name of room index: "RM_dddd.RDT".
std::string room_tree_file_name(std::uint32_t index);

}  // namespace orvek
