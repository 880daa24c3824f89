/*
 * Finds, reads and checks room files, and converts between a room's index, its digits and its file
 * names. open_room_source prefers a "rooms" directory under the root and otherwise opens the disc
 * archive, whose members are addressed by the same index as kRoomDigits. read_room_file then reads
 * from whichever the source holds and checks the header before returning the bytes. The four
 * digits combine stage, room and variant: 7181 is stage 7, room 18, variant 1.
 */
#include "assets/room_source.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "assets/expand.h"
#include "assets/fs_error.h"

namespace orvek {

namespace {

// The four digits of every room of the US release, in index order.
constexpr std::array<std::uint16_t, kRoomCount> kRoomDigits = {
    0,    10,   20,   21,   30,   31,   40,   50,   60,   70,   80,   90,   100,  110,  120,  130,  140,  150,
    160,  1000, 1001, 1002, 1020, 1021, 1030, 1040, 1050, 1060, 1070, 1080, 1090, 1100, 1110, 1120, 1121, 1122,
    1130, 1140, 2000, 2010, 2011, 2020, 2030, 2031, 2040, 2050, 2060, 2070, 3000, 3010, 3011, 3020, 3030, 3040,
    3050, 3060, 3070, 3080, 3090, 3091, 3100, 3110, 3120, 3130, 3140, 3150, 3160, 3170, 3180, 3190, 3200, 3210,
    3220, 3230, 3240, 4000, 4001, 4010, 4011, 4012, 4020, 4030, 4040, 4050, 5000, 5001, 5010, 5500, 5510, 5520,
    5530, 5540, 5550, 5580, 5590, 5600, 5610, 5620, 5630, 5640, 5650, 5660, 5670, 5680, 5690, 5700, 5710, 5800,
    5810, 5820, 5830, 5840, 6000, 6010, 6020, 6030, 6040, 6050, 6051, 6060, 6070, 6080, 6090, 6100, 7000, 7010,
    7020, 7030, 7031, 7040, 7050, 7060, 7070, 7071, 7080, 7081, 7090, 7100, 7110, 7120, 7130, 7140, 7150, 7160,
    7170, 7180, 7181, 7190, 7191, 7200, 7210, 7220, 7221, 7230, 7231, 7240, 7250, 8000, 8001, 8010, 8020, 8030,
    8040, 8050, 9000, 9010, 9020, 9030, 9040, 9050, 9060, 9070, 9080, 9090, 9091, 9100, 9110, 9120, 9130, 9140,
    9150, 9160, 9170, 9180, 9190, 9200, 9210, 9220, 9230, 9240, 9250, 9260, 9270, 9280, 9290, 9300, 9301, 9302,
    9310, 9320, 9321, 9340, 9350, 9360, 9370,
};

// Pads with zeros, so 20 becomes "0020". The value must not exceed 9999, or 4 - digits.size()
// would wrap; the table's entries and the limits in file_name keep to that.
std::string four_digits(std::uint32_t value) {
  std::string digits = std::to_string(value);
  return std::string(4 - digits.size(), '0') + digits;
}

std::string room_stem(std::uint32_t index) {
  if (index >= kRoomCount) throw std::runtime_error("room index out of range");
  return "RM_" + four_digits(kRoomDigits[index]);
}

}  // namespace

std::string RoomIdentity::file_name() const {
  // The limits keep each field in its own digits; a room of 100 would otherwise carry into the
  // stage digit.
  if (stage > 9 || room > 99 || variant > 9) throw std::runtime_error("room identity outside original filename fields");
  return "RM_" + four_digits(stage * 1000 + room * 10 + variant) + ".RDX";
}

// Accepts RM_ and four digits, alone or with an upper-case .RDX or .RDT. It checks the form only,
// not whether the room is in kRoomDigits.
RoomIdentity parse_room_identity(std::string_view name) {
  const auto fail = [] { return std::runtime_error("invalid decimal room identity"); };
  // The length is tested first because the substr calls and the indexing below rely on it.
  if (name.size() != 7 && name.size() != 11) throw fail();
  if (name.substr(0, 3) != "RM_") throw fail();
  if (name.size() == 11 && name.substr(7) != ".RDX" && name.substr(7) != ".RDT") throw fail();
  for (std::size_t i = 3; i < 7; ++i)
    if (name[i] < '0' || name[i] > '9') throw fail();
  const auto digit = [&](std::size_t i) { return std::uint32_t(name[i] - '0'); };
  return RoomIdentity{digit(3), digit(4) * 10 + digit(5), digit(6)};
}

std::uint32_t rdt_u32(std::span<const std::uint8_t> bytes, std::uint64_t offset) {
  // Comparing the offset with the size first keeps the subtraction from wrapping. The bytes are
  // then joined low byte first, independent of host byte order and alignment.
  if (offset > bytes.size() || bytes.size() - offset < 4) throw std::runtime_error("RDT field outside buffer");
  const std::uint8_t* p = bytes.data() + offset;
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

RdtInfo parse_rdt_info(std::span<const std::uint8_t> bytes) {
  const std::uint64_t size = bytes.size();
  RdtInfo info;
  const std::uint32_t version_bits = rdt_u32(bytes, 0);
  std::memcpy(&info.version, &version_bits, sizeof info.version);
  // An exponent of all ones means infinity or NaN. This needs the bit test because a NaN compares
  // false with every number and would pass the minimum check.
  if ((version_bits & 0x7f800000u) == 0x7f800000u || info.version < kMinRdtVersion)
    throw std::runtime_error("unsupported RDT version");

  const std::uint32_t header = rdt_u32(bytes, 16);
  if (header > size || size - header < kRoomHeaderMinBytes) throw std::runtime_error("RDT room header outside buffer");
  info.room_header_offset = header;

  for (std::size_t i = 0; i < info.section_offsets.size(); ++i) {
    const std::uint32_t offset = rdt_u32(bytes, 20 + 4 * i);
    // An offset of 0 is accepted, and any other must start inside the file. Only the start is
    // checked, so a section's reader must still check its extent.
    if (offset != 0 && offset >= size) throw std::runtime_error("RDT section outside buffer");
    info.section_offsets[i] = offset;
  }
  for (std::size_t k = 0; k < info.section_counts.size(); ++k) {
    const std::uint32_t count = rdt_u32(bytes, std::uint64_t(header) + 128 + 4 * k);
    // Coarse: no section can have more elements than the file has bytes.
    if (count > size) throw std::runtime_error("invalid RDT section count");
    info.section_counts[k] = count;
  }
  for (std::size_t j = 0; j < info.header_words.size(); ++j)
    info.header_words[j] = rdt_u32(bytes, std::uint64_t(header) + 256 + 4 * j);
  return info;
}

RoomSource open_room_source(const std::filesystem::path& root) {
  RoomSource source;
  source.root = root;
  // Returning with archive null is what tells read_room_file to use the directory.
  if (std::filesystem::is_directory(fs_status(root / "rooms"))) return source;
  auto archive = std::make_unique<AfsArchive>(open_afs(find_disc_file(root, kRoomArchiveName)));
  // The index picks the archive member directly, so with a different member count the table's
  // digits could name the wrong rooms.
  if (archive->entries.size() != kRoomCount)
    throw std::runtime_error("room archive does not match the US game's room table");
  source.archive = std::move(archive);
  return source;
}

Bytes read_room_file(const RoomSource& source, std::uint32_t index, std::uint64_t max_output) {
  if (index >= kRoomCount) throw std::runtime_error("room index out of range");
  Bytes room;
  if (source.archive) {
    // The packed member has its own limit, while max_output is passed on for the expanded room, as
    // it is for a file from the directory.
    const Bytes packed = read_afs_member(*source.archive, index, kMaxRoomMemberBytes);
    room = expand_decompress(packed, max_output);
  } else {
    // A room the tree lacks is named as such, not by the failed size query.
    const std::filesystem::path path = source.root / "rooms" / room_tree_file_name(index);
    if (fs_status(path).type() == std::filesystem::file_type::not_found) throw std::runtime_error("missing room file");
    room = read_asset(path, max_output);
  }
  // Called for its exceptions alone; the result is dropped, and decode_room_scene parses the
  // header again.
  parse_rdt_info(room);
  return room;
}

// Index 2 gives RM_0020.RDX here and RM_0020.RDT from the function below; both throw through
// room_stem when the index is out of range.
std::string room_file_name(std::uint32_t index) { return room_stem(index) + ".RDX"; }

std::string room_tree_file_name(std::uint32_t index) { return room_stem(index) + ".RDT"; }

}  // namespace orvek
