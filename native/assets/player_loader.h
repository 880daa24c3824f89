#pragma once
// Loading the five player bodies (members 10 to 14 of SYSTEM.AFS): from the
// data tree's cooked file archives/SYSTEM/NNNN.bin, or, when allowed and no
// cooked file is there, from the extracted disc's archive. Also the owning
// forms in which callers keep a PlayerAsset.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "assets/player_asset.h"

namespace orvek {

inline constexpr std::uint32_t kFirstPlayerEntry = 10;
inline constexpr std::uint32_t kLastPlayerEntry = 14;
// The largest player record read, from a cooked file or the archive.
inline constexpr std::uint64_t kMaxPlayerRecordBytes = 0x800000;

// The cooked file of a player archive entry under the data root.
std::filesystem::path cooked_player_path(const std::filesystem::path& data_root, std::uint32_t entry);

// Loads player archive entry 10 to 14; the cooked file always wins over the
// disc, which is read only when allow_disc is set and the cooked path is not
// a regular file.
PlayerAsset load_player_asset(const std::filesystem::path& data_root, std::uint32_t entry, bool allow_disc);

// A player body: the mods directory's players/NNNN.bin when mods_root is set
// and that is a regular file (at most kMaxPlayerRecordBytes), else archive
// entry `entry` as load_player_asset reads it. A missing mods file or a
// directory in its place falls through; another file-system error of its
// status is thrown with the context "status".
std::shared_ptr<PlayerAsset> load_player_body(const std::filesystem::path& data_root,
                                              const std::filesystem::path& mods_root, std::uint32_t entry,
                                              bool allow_disc);

// A new asset under unique ownership, built with omit_face_slots false.
std::unique_ptr<PlayerAsset> make_player_asset(const Bytes& record);

// A new asset built inside one shared-ownership allocation, for bodies handed
// to several users (the partner, texture variants).
std::shared_ptr<PlayerAsset> make_shared_player_asset(const Bytes& record);

}  // namespace orvek
