/*
 * Follows a room from its index to checked bytes. The index selects a name from a fixed table, and
 * the source opened on a directory supplies either the cooked file under rooms or the archive
 * member of the same index, which is expanded. Both routes end in the same RDT header checks, so a
 * bad room fails when it is read, not when the source is opened. Failures are compared by exact
 * text through error_of, which yields "(no error)" when nothing is thrown, so rewording a message
 * breaks these tests.
 */
#include "assets/room_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <filesystem>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>

#include "fixtures/expect.h"
#include "fixtures/afs.h"
#include "fixtures/bytes.h"
#include "fixtures/disc.h"
#include "fixtures/expand_encoder.h"
#include "fixtures/room_file.h"

namespace {

using fixtures::Bytes;
namespace fs = std::filesystem;

using fixtures::error_of;

// A room archive of `count` members, member i the compressed sample room i
// (or the given replacement stream).
Bytes room_archive(std::size_t count, const std::vector<std::pair<std::size_t, Bytes>>& replaced = {}) {
  std::vector<Bytes> members;
  for (std::size_t i = 0; i < count; ++i) members.push_back(fixtures::expand_compress(fixtures::sample_room(i)));
  // Replacements go in as given, so a caller passes a stream that is already compressed, and each
  // index has to be below count because operator[] does not check it.
  for (const auto& [index, stream] : replaced) members[index] = stream;
  return fixtures::afs_archive(members);
}

TEST(RoomTable, NamesAndIndices) {
  EXPECT_EQ(orvek::room_count(), 205u);
  EXPECT_EQ(orvek::room_file_name(0), "RM_0000.RDX");
  EXPECT_EQ(orvek::room_file_name(19), "RM_1000.RDX");
  EXPECT_EQ(orvek::room_file_name(38), "RM_2000.RDX");
  EXPECT_EQ(orvek::room_file_name(204), "RM_9370.RDX");
  EXPECT_EQ(orvek::room_tree_file_name(204), "RM_9370.RDT");
  // 204 is the last valid index, so 205 is the first one refused.
  EXPECT_EQ(error_of([] { orvek::room_file_name(205); }), "room index out of range");
  // Every name is a valid identity that formats back to itself, in strictly ascending order.
  std::string previous;
  for (std::uint32_t i = 0; i < orvek::room_count(); ++i) {
    const std::string name = orvek::room_file_name(i);
    EXPECT_EQ(orvek::parse_room_identity(name).file_name(), name);
    // The names have equal length and zero-padded digits, so text order is number order. Strictly
    // ascending also rules out duplicates.
    EXPECT_LT(previous, name);
    previous = name;
  }
}

TEST(RoomIdentity, ParsesTheFourDigits) {
  for (const char* name : {"RM_1020", "RM_1020.RDX", "RM_1020.RDT"}) {
    const auto id = orvek::parse_room_identity(name);
    EXPECT_EQ(id.stage, 1u) << name;
    EXPECT_EQ(id.room, 2u) << name;
    EXPECT_EQ(id.variant, 0u) << name;
  }
  // The four digits split 1, 2, 1: 9371 is stage 9, room 37, variant 1.
  const auto id = orvek::parse_room_identity("RM_9371");
  EXPECT_EQ(id.stage, 9u);
  EXPECT_EQ(id.room, 37u);
  EXPECT_EQ(id.variant, 1u);
  // Covers wrong case in prefix and extension, a letter among the digits, too few digits, trailing
  // characters and an empty name. The last entry has a space where a digit belongs, which a
  // lenient number parser would skip.
  for (const char* bad : {"rm_1020", "Rm_1020.RDX", "RM_1020.rdx", "RM_10a0", "RM_102", "RM_1020X", "RM_1020XRDX",
                          "RM_1020.RDXX", "", "RM_ 020"})
    EXPECT_EQ(error_of([&] { orvek::parse_room_identity(bad); }), "invalid decimal room identity") << bad;
}

TEST(RoomIdentity, FileNameFields) {
  EXPECT_EQ((orvek::RoomIdentity{1, 2, 0}.file_name()), "RM_1020.RDX");
  EXPECT_EQ((orvek::RoomIdentity{0, 0, 0}.file_name()), "RM_0000.RDX");
  EXPECT_EQ((orvek::RoomIdentity{9, 99, 9}.file_name()), "RM_9999.RDX");
  // Each entry puts one field just past its width (9, 99, 9). An extra digit would shift the
  // others and name a different room.
  for (const orvek::RoomIdentity bad : {orvek::RoomIdentity{10, 0, 0}, orvek::RoomIdentity{0, 100, 0},
                                        orvek::RoomIdentity{0, 0, 10}})
    EXPECT_EQ(error_of([&] { bad.file_name(); }), "room identity outside original filename fields");
}

TEST(RdtInfo, ReadsTheHeader) {
  fixtures::RoomFileBuilder room({.version = 2.5f, .room_header_offset = 0x80});
  // The room header ends at 0x80 + 1004 = 0x46c, below both sections. The write at 0x504 puts data
  // there, since a section offset has to lie below the file size. Sections 1 and 2 stay unset and
  // read back as 0.
  room.file_section(0, 0x500).file_section(3, 0x504).put_u32(0x504, 0);
  // A different value in each slot, so a swapped or shifted index shows up.
  for (int k = 0; k < 14; ++k) room.section_count(k, 100 + k);
  for (int j = 0; j < 5; ++j) room.header_word(j, 0xabc000 + j);
  const Bytes bytes = room.build();
  const orvek::RdtInfo info = orvek::parse_rdt_info(bytes);
  EXPECT_EQ(info.version, 2.5f);
  EXPECT_EQ(info.room_header_offset, 0x80u);
  EXPECT_EQ(info.section_offsets, (std::array<std::uint32_t, 4>{0x500, 0, 0, 0x504}));
  for (int k = 0; k < 14; ++k) EXPECT_EQ(info.section_counts[k], 100u + k);
  for (int j = 0; j < 5; ++j) EXPECT_EQ(info.header_words[j], 0xabc000u + j);
}

TEST(RdtInfo, RefusesMalformedHeaders) {
  using Edit = std::function<void(Bytes&)>;
  const auto u32_at = [](std::size_t offset, std::uint32_t value) {
    // Captures by value because the returned edit runs after offset and value have gone out of
    // scope. Bytes are written lowest first, the order the format uses.
    return Edit([=](Bytes& b) { for (int i = 0; i < 4; ++i) b[offset + i] = std::uint8_t(value >> (8 * i)); });
  };
  const auto f32_at = [&](std::size_t offset, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return u32_at(offset, bits);
  };
  const auto resize = [](std::size_t size) { return Edit([=](Bytes& b) { b.resize(size); }); };
  constexpr std::uint32_t H = 0x40;  // room header offset of the builder; the file is H + 1004 bytes
  // 64 + 1004 = 1068 bytes, so the room header ends exactly at the end of the file and removing
  // one byte cuts it.
  constexpr std::uint32_t kSize = H + 1004;
  struct Case { const char* what; Edit edit; const char* error; };
  // Section offsets and counts have different upper bounds: an offset must be below the size, so
  // 1067 passes and 1068 fails, while a count may equal 1068 and fails at 1069. The room header
  // offset 0xffffffff guards against wraparound: adding 1004 in 32 bits gives 1003, which would
  // seem to fit.
  const Case cases[] = {
      {"valid", [](Bytes&) {}, "(no error)"},
      {"three bytes", resize(3), "RDT field outside buffer"},
      {"no room header offset", resize(18), "RDT field outside buffer"},
      {"version 1.7", f32_at(0, 1.7f), "unsupported RDT version"},
      {"version just below 1.72", f32_at(0, std::nextafter(1.72f, 0.0f)), "unsupported RDT version"},
      {"version 100", f32_at(0, 100.0f), "(no error)"},
      {"version +infinity", u32_at(0, 0x7f800000), "unsupported RDT version"},
      {"version NaN", u32_at(0, 0x7fc00001), "unsupported RDT version"},
      {"version -0", u32_at(0, 0x80000000), "unsupported RDT version"},
      {"1003 header bytes", resize(kSize - 1), "RDT room header outside buffer"},
      {"room header offset past the end", u32_at(16, 0xffffffff), "RDT room header outside buffer"},
      {"room header offset at the end", u32_at(16, kSize), "RDT room header outside buffer"},
      {"room header at 0 overlapping the file header", u32_at(16, 0), "(no error)"},
      {"section offset at the size", u32_at(24, kSize), "RDT section outside buffer"},
      {"section offset at the last byte", u32_at(28, kSize - 1), "(no error)"},
      {"last section offset huge", u32_at(32, 0x80000000), "RDT section outside buffer"},
      {"count equal to the size", u32_at(H + 128, kSize), "(no error)"},
      {"count above the size", u32_at(H + 128 + 4 * 13, kSize + 1), "invalid RDT section count"},
  };
  for (const Case& c : cases) {
    Bytes bytes = fixtures::RoomFileBuilder().build();
    // The edits index the bytes without checks and the expected errors depend on this size, so a
    // changed builder default stops the test here.
    ASSERT_EQ(bytes.size(), kSize);
    c.edit(bytes);
    EXPECT_EQ(error_of([&] { orvek::parse_rdt_info(bytes); }), c.error) << c.what;
  }
}

TEST(RdtInfo, HeaderOf1004BytesAtTheEndPasses) {
  fixtures::RoomFileBuilder room({.room_header_offset = 0x100, .room_header_bytes = 1004});
  const Bytes bytes = room.build();
  EXPECT_EQ(bytes.size(), 0x100u + 1004);
  EXPECT_EQ(orvek::parse_rdt_info(bytes).room_header_offset, 0x100u);
}

TEST(RdtU32, FieldMustLieInside) {
  const Bytes eight{1, 0, 0, 0, 2, 0, 0, 0};
  EXPECT_EQ(orvek::rdt_u32(eight, 4), 2u);
  // With eight bytes, 4 is the last offset that holds a whole word; 5 would need a ninth byte. For
  // ~0, offset + 4 wraps to 3 in 64 bits, so a plain sum compared with the size would let it
  // through.
  for (std::uint64_t offset : {5ull, 8ull, 9ull, ~0ull})
    EXPECT_EQ(error_of([&] { orvek::rdt_u32(eight, offset); }), "RDT field outside buffer") << offset;
}

TEST(RoomSource, CookedRoomsDirectoryWinsOverTheArchive) {
  fixtures::TempDir dir;
  // Not a valid archive, so the open below succeeds because the rooms directory is chosen first.
  fixtures::write_file(dir / "RDX_LNK.AFS", Bytes{'n', 'o', 'p', 'e'});
  fs::create_directory(dir / "rooms");
  const orvek::RoomSource source = orvek::open_room_source(dir.path());
  // A null archive marks a source that reads cooked files under root.
  EXPECT_EQ(source.archive, nullptr);
  EXPECT_EQ(source.root, dir.path());

  const Bytes room = fixtures::sample_room(19);
  fixtures::write_file(dir / "rooms" / "RM_1000.RDT", room);
  EXPECT_EQ(orvek::read_room_file(source, 19, orvek::kMaxRoomFileBytes), room);
  EXPECT_EQ(error_of([&] { orvek::read_room_file(source, 19, room.size() - 1); }),
            "asset exceeds size limit: " + (dir / "rooms" / "RM_1000.RDT").string());
  // A missing cooked room is found only when it is read, and named as such.
  EXPECT_EQ(error_of([&] { orvek::read_room_file(source, 20, orvek::kMaxRoomFileBytes); }), "missing room file");
  // Index 20 is RM_1001. The same source finds the file now, so the earlier miss was not
  // remembered. Its zero bytes give version 0, below the lowest accepted one, which shows that
  // cooked files are checked too.
  fixtures::write_file(dir / "rooms" / "RM_1001.RDT", Bytes(2000, 0));
  EXPECT_EQ(error_of([&] { orvek::read_room_file(source, 20, orvek::kMaxRoomFileBytes); }), "unsupported RDT version");
}

TEST(RoomSource, DiscArchiveRoomsAreExpanded) {
  fixtures::TempDir dir;
  fixtures::write_file(dir / "rooms", Bytes{1});  // a file named rooms: still a disc
  // The archive is found under a lower-case name, and the source keeps the path as it is on disk.
  fixtures::write_file(dir / "rdx_lnk.afs", room_archive(205));
  const orvek::RoomSource source = orvek::open_room_source(dir.path());
  ASSERT_NE(source.archive, nullptr);
  EXPECT_EQ(source.archive->path, dir / "rdx_lnk.afs");
  for (std::uint32_t i : {0u, 100u, 204u})
    EXPECT_EQ(orvek::read_room_file(source, i, orvek::kMaxRoomFileBytes), fixtures::sample_room(i)) << i;
  EXPECT_EQ(error_of([&] { orvek::read_room_file(source, 205, orvek::kMaxRoomFileBytes); }), "room index out of range");
  // The limit counts expanded bytes, so the decompressor is what stops here.
  EXPECT_EQ(error_of([&] { orvek::read_room_file(source, 0, 100); }), "Expand output limit exceeded");
}

TEST(RoomSource, ArchiveMustHold205Rooms) {
  for (std::size_t count : {204u, 206u, 0u}) {
    fixtures::TempDir dir;
    // Members are empty because the count alone decides: one too few, one too many and none are
    // refused on opening.
    fixtures::write_file(dir / "RDX_LNK.AFS", fixtures::afs_archive(std::vector<Bytes>(count)));
    EXPECT_EQ(error_of([&] { orvek::open_room_source(dir.path()); }),
              "room archive does not match the US game's room table") << count;
  }
  fixtures::TempDir empty;
  EXPECT_EQ(error_of([&] { orvek::open_room_source(empty.path()); }), "missing disc file: RDX_LNK.AFS");
}

TEST(RoomSource, BadMembersFailWhenRead) {
  fixtures::TempDir dir;
  const Bytes old_version = fixtures::RoomFileBuilder({.version = 1.5f}).build();
  Bytes short_header = fixtures::RoomFileBuilder().build();
  // Leaves 1003 of the 1004 header bytes. The stream itself stays valid, so the header check has
  // to catch it after expansion.
  short_header.pop_back();
  Bytes cut = fixtures::expand_compress(fixtures::sample_room(2));
  cut.resize(cut.size() - 2);  // no end command
  fixtures::write_file(dir / "RDX_LNK.AFS",
                       room_archive(205, {{1, fixtures::expand_compress(old_version)}, {2, cut},
                                          {3, fixtures::expand_literals(short_header)}}));
  // Opening succeeds despite three bad members, as room contents are not examined yet.
  const orvek::RoomSource source = orvek::open_room_source(dir.path());
  EXPECT_EQ(error_of([&] { orvek::read_room_file(source, 1, orvek::kMaxRoomFileBytes); }), "unsupported RDT version");
  EXPECT_EQ(error_of([&] { orvek::read_room_file(source, 2, orvek::kMaxRoomFileBytes); }), "truncated Expand stream");
  EXPECT_EQ(error_of([&] { orvek::read_room_file(source, 3, orvek::kMaxRoomFileBytes); }),
            "RDT room header outside buffer");
  // A good member still reads correctly after its neighbours failed.
  EXPECT_EQ(orvek::read_room_file(source, 4, orvek::kMaxRoomFileBytes), fixtures::sample_room(4));
}

}  // namespace
