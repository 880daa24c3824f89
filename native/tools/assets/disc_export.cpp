#include "tools/assets/disc_export.h"

#include <stdexcept>
#include <string>
#include <system_error>

#include "assets/afs.h"
#include "assets/angles.h"
#include "assets/data_tree_marker.h"
#include "assets/fs_error.h"
#include "assets/new_file.h"
#include "assets/player_asset.h"
#include "assets/player_loader.h"
#include "assets/room_decode.h"
#include "assets/room_source.h"
#include "assets/scene.h"
#include "assets/scene_texture.h"
#include "assets/texture_overrides.h"
#include "tools/assets/tree_texture_export.h"
#include "tools/common/progress.h"
#include "tools/common/tree_paths.h"
#include "tools/common/tree_writer.h"

namespace orvek {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kFirstPlayerEntry = 10;
constexpr std::uint32_t kLastPlayerEntry = 14;
constexpr const char* kMarkerName = kDataTreeMarkerName;
constexpr const char* kMarkerLine = kDataTreeFormat;

std::string numbered(std::uint64_t n, const char* extension) { return archive_entry_name(n) + extension; }

// An archive's directory under archives/: its file name without the
// extension, in capitals. A stem that is empty, "." or ".." would put the
// members beside or above archives/, so such names are refused.
fs::path archive_directory(const fs::path& archive) {
  const std::string stem = name_stem(archive.filename().string());
  if (stem.empty() || stem == "." || stem == "..") throw std::runtime_error("invalid archive name: " + archive.string());
  return fs::path("archives") / ascii_upper(stem);
}

void split_archive(const fs::path& archive_path, const fs::path& destination, DiscExportCounts& counts,
                   Progress& progress) {
  const fs::path directory = archive_directory(archive_path);
  const AfsArchive archive = open_afs(archive_path);
  for (std::uint64_t i = 0; i < archive.entries.size(); ++i) {
    const Bytes member = read_afs_member(archive, i, kMaxExportMemberBytes);
    write_tree_asset(destination, directory / numbered(i, ".bin"), member);
    ++counts.archive_entries;
    progress.step();
  }
}

void copy_disc_file(const fs::path& source, const fs::path& relative, const fs::path& destination) {
  const fs::path rel = fs::path("files") / relative;
  require_plain_relative(rel);
  const fs::path target = destination / rel;
  fs_create_directories(target.parent_path());
  std::error_code ec;
  fs::copy_file(source, target, fs::copy_options::none, ec);
  if (ec) {
    // A copy cut short (a full disc) leaves nothing; a target that was
    // already there is not this copy's to remove.
    if (ec != std::errc::file_exists) fs_remove_quietly(target);
    throw fs::filesystem_error("copy_file", source, target, ec);
  }
}

// Every regular file of the disc is kept: AFS archives split into their
// members, everything else copied. The walk lists entries in the file
// system's order and never follows directory links; a destination that lies
// inside the disc is not walked, so the export never reads its own output.
void export_disc_files(const fs::path& disc_root, const fs::path& destination, DiscExportCounts& counts,
                       Progress& progress) {
  progress.phase("disc files");
  walk_tree(disc_root, [&](const WalkEntry& item) {
    if (item.type == fs::file_type::directory) {
      std::error_code ec;
      if (!item.is_link && fs::equivalent(item.entry.path(), destination, ec)) return WalkStep::skip;
      return WalkStep::descend;
    }
    if (item.type != fs::file_type::regular) return WalkStep::descend;
    ++counts.disc_files;
    if (ascii_upper(name_extension(item.entry.path().filename().string())) == ".AFS") {
      split_archive(item.entry.path(), destination, counts, progress);
    } else {
      copy_disc_file(item.entry.path(), item.relative, destination);
      progress.step();
    }
    return WalkStep::descend;
  });
}

void export_rooms(const RoomSource& source, const fs::path& destination, DiscExportCounts& counts,
                  Progress& progress) {
  progress.phase("rooms", room_count());
  for (std::uint32_t index = 0; index < room_count(); ++index) {
    const std::string name = room_tree_file_name(index);
    const fs::path set = fs::path("rooms") / name.substr(0, name.size() - 4);
    const Bytes room = read_room_file(source, index, kMaxRoomFileBytes);
    write_tree_asset(destination, fs::path("rooms") / name, room);
    const Scene scene = decode_room_scene(room);
    for (std::size_t j = 0; j < scene.textures.size(); ++j)
      write_tree_texture(destination, "textures" / set / numbered(j, ".tga"), scene.textures[j]);
    counts.textures += scene.textures.size();
    ++counts.rooms;
    progress.step();
  }
}

void export_players(const fs::path& disc_root, const fs::path& destination, DiscExportCounts& counts,
                    Progress& progress) {
  progress.phase("player bodies", kLastPlayerEntry - kFirstPlayerEntry + 1);
  for (std::uint32_t entry = kFirstPlayerEntry; entry <= kLastPlayerEntry; ++entry) {
    const PlayerAsset asset = load_player_asset(disc_root, entry, true);
    const fs::path set = fs::path("textures") / "players" / archive_entry_name(entry);
    for (std::size_t k = 0; k < asset.textures.size(); ++k)
      write_tree_texture(destination, set / numbered(k, ".tga"), asset.textures[k]);
    counts.textures += asset.textures.size();
    progress.step();
  }
}

// The marker makes the tree complete for every reader, so it is there whole
// or not at all: a marker cut short by a full disc is removed again.
void write_marker(const fs::path& destination) {
  const std::string line = std::string(kMarkerLine) + "\n";
  const Bytes bytes(line.begin(), line.end());
  if (write_whole_new_file(destination / kMarkerName, bytes) != NewFileResult::written)
    throw std::runtime_error("cannot finish data marker");
}

}  // namespace

DiscExportCounts export_disc(const fs::path& disc_root, const fs::path& destination, Progress& progress) {
  if (fs::exists(fs_symlink_status(destination, "exists"))) throw std::runtime_error("export destination already exists");
  if (!fs::is_directory(fs_status(disc_root))) throw std::runtime_error("extracted disc root missing");
  const RoomSource rooms = open_room_source(disc_root);
  init_sine_table();
  fs_create_directories(destination);

  DiscExportCounts counts;
  export_disc_files(disc_root, destination, counts, progress);
  export_rooms(rooms, destination, counts, progress);
  export_players(disc_root, destination, counts, progress);
  counts.textures += export_ui_textures(destination, &progress);
  counts.textures += export_item_textures(destination, &progress);
  write_marker(destination);
  progress.finish();
  return counts;
}

}  // namespace orvek
