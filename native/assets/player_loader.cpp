/*
 * Finds the bytes of a player model record and builds a PlayerAsset from them. A body request
 * tries the mods tree first and then load_player_asset, which tries the cooked file and last the
 * disc archive. A source is chosen by its presence alone: once a file is found, an error in
 * decoding it goes to the caller and no later source is tried.
 */
#include "assets/player_loader.h"

#include <stdexcept>

#include "assets/afs.h"
#include "assets/fs_error.h"
#include "assets/texture_overrides.h"

namespace orvek {

std::filesystem::path cooked_player_path(const std::filesystem::path& data_root, std::uint32_t entry) {
  return data_root / "archives" / "SYSTEM" / (archive_entry_name(entry) + ".bin");
}

PlayerAsset load_player_asset(const std::filesystem::path& data_root, std::uint32_t entry, bool allow_disc) {
  if (entry < kFirstPlayerEntry || entry > kLastPlayerEntry)
    throw std::runtime_error("player archive entry must be 10 through 14");
  const std::filesystem::path cooked = cooked_player_path(data_root, entry);
  if (std::filesystem::is_regular_file(fs_status(cooked))) return PlayerAsset(read_asset(cooked, kMaxPlayerRecordBytes), false);
  // Tested only after the cooked file is missed, so a cooked file loads whether or not the disc is
  // allowed.
  if (!allow_disc) throw std::runtime_error("missing cooked player asset: " + cooked.string());
  const AfsArchive archive = open_afs(find_disc_file(data_root, "SYSTEM.AFS"));
  return PlayerAsset(read_afs_member(archive, entry, kMaxPlayerRecordBytes), false);
}

std::shared_ptr<PlayerAsset> load_player_body(const std::filesystem::path& data_root,
                                              const std::filesystem::path& mods_root, std::uint32_t entry,
                                              bool allow_disc) {
  if (!mods_root.empty()) {
    const std::filesystem::path path = mods_root / "players" / (archive_entry_name(entry) + ".bin");
    if (std::filesystem::is_regular_file(fs_status(path)))
      return make_shared_player_asset(read_asset(path, kMaxPlayerRecordBytes));
  }
  // The finished asset is moved into the shared allocation, so its vectors are not copied.
  return std::make_shared<PlayerAsset>(load_player_asset(data_root, entry, allow_disc));
}

std::unique_ptr<PlayerAsset> make_player_asset(const Bytes& record) {
  return std::make_unique<PlayerAsset>(record, false);
}

std::shared_ptr<PlayerAsset> make_shared_player_asset(const Bytes& record) {
  return std::make_shared<PlayerAsset>(record, false);
}

}  // namespace orvek
