/*
 * Turns the rooms of an extracted disc into decoded files, checks them without writing any, or
 * pulls out a single one. Each path opens one RoomSource and reads rooms through read_room_file
 * under the same size limit. Export and verify also run parse_rdt_info on the bytes, and a throw
 * from either call marks a bad room. The export lets that throw end the run, while verify catches
 * it per room and goes on.
 */
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "assets/afs.h"
#include "assets/fs_error.h"
#include "tools/native/native_commands.h"

namespace orvek {

namespace {

namespace fs = std::filesystem;

// The columns after version stand in the order of RdtInfo::section_counts, which the export loop
// writes without names, so a change to either order must be matched in the other.
constexpr const char* kManifestHeader =
    "name,bytes,version,cameras,lights,enemies,objects,items,effects,walls,other_collision,floors,positions,"
    "routes,event_controls,messages,event_lights\n";

// Creates the export directory; it must be new and its parent must exist.
void create_export_directory(const fs::path& dir) {
  std::error_code ec;
  const bool created = fs::create_directory(dir, ec);
  if (ec) throw_fs_error("create_directory", dir, ec);
  // An existing directory makes create_directory return false without setting an error, so it
  // needs a test of its own.
  if (!created) throw std::runtime_error("export directory already exists");
}

void print_room_line(std::ostream& out, std::uint32_t index, const Bytes& room, const RdtInfo& info) {
  out << room_file_name(index) << ": " << room.size() << " decoded bytes, " << info.section_counts[kRoomCameras]
      << " cameras, " << info.section_counts[kRoomEnemies] << " enemies\n";
}

}  // namespace

void export_rooms(const fs::path& disc, const fs::path& output, std::ostream& out) {
  // Opened before the export directory is made, so a throw here leaves nothing behind.
  const RoomSource source = open_room_source(disc);

  // rooms.csv appears only once every room is written: until then the
  // manifest is rooms.csv.partial.
  create_export_directory(output);
  const fs::path partial = output / "rooms.csv.partial";
  std::ofstream manifest(partial);
  if (!manifest) throw std::runtime_error("cannot create room manifest");
  manifest << kManifestHeader;

  std::uint64_t total = 0;
  for (std::uint32_t index = 0; index < kRoomCount; ++index) {
    const Bytes room = read_room_file(source, index, kMaxRoomFileBytes);
    const RdtInfo info = parse_rdt_info(room);
    total += room.size();
    print_room_line(out, index, room, info);

    const std::string name = room_tree_file_name(index);
    // The room file is written before its manifest row, so a row stands only for a room whose file
    // was written whole.
    write_new_output(output / name, room);
    manifest << name << ',' << room.size() << ',' << info.version;
    for (const std::uint32_t count : info.section_counts) manifest << ',' << count;
    manifest << '\n';
    if (!manifest) throw std::runtime_error("cannot write room manifest");
  }

  // Closing flushes the last buffered rows, and a failed flush shows only in the stream state. The
  // test must therefore follow the close and come before the rename.
  manifest.close();
  if (!manifest) throw std::runtime_error("cannot finish room manifest");
  fs_rename(partial, output / "rooms.csv");
  out << "Decoded and inspected " << kRoomCount << " rooms (" << total << " bytes).\n";
}

int verify_rooms(const fs::path& disc, std::ostream& out, std::ostream& err) {
  const RoomSource source = open_room_source(disc);
  std::uint64_t total = 0;
  std::uint32_t bad = 0;
  for (std::uint32_t index = 0; index < kRoomCount; ++index) {
    try {
      const Bytes room = read_room_file(source, index, kMaxRoomFileBytes);
      const RdtInfo info = parse_rdt_info(room);
      // Added only after the parse, so the total leaves out the bytes of failed rooms.
      total += room.size();
      print_room_line(out, index, room, info);
    } catch (const std::exception& e) {
      err << "Error: " << room_file_name(index) << ": " << e.what() << '\n';
      ++bad;
    }
  }
  if (bad == 0) {
    out << "Decoded and inspected " << kRoomCount << " rooms (" << total << " bytes).\n";
    return 0;
  }
  // With 2 bad rooms of 205 this gives "203 of 205 rooms" and "2 rooms failed".
  out << "Decoded and inspected " << kRoomCount - bad << " of " << kRoomCount << " rooms (" << total << " bytes); "
      << bad << (bad == 1 ? " room" : " rooms") << " failed.\n";
  return 1;
}

Bytes read_room_by_name(const RoomSource& source, const std::string& name) {
  const std::string wanted = ascii_upper(name);
  for (std::uint32_t index = 0; index < kRoomCount; ++index)
    if (room_file_name(index) == wanted) return read_room_file(source, index, kMaxRoomFileBytes);
  throw std::runtime_error("unknown room: " + name);
}

void extract_room(const fs::path& disc, const std::string& name, const fs::path& output, std::ostream& out) {
  const RoomSource source = open_room_source(disc);
  // The room is read in full before the output is created, so an unknown name leaves no file. Its
  // contents are not parsed here.
  const Bytes room = read_room_by_name(source, name);
  write_new_output(output, room);
  out << "Decoded " << name << " (" << room.size() << " bytes)\n";
}

}  // namespace orvek
