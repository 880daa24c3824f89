// Snapshot files: images written by an independent Python writer typed from
// the format tables are parsed here, images written here are read back by it
// (with zlib's CRC-32 as the judge of the checksum), the reader's refusals as
// a table of altered images, and writing a file over an old one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "fixtures/run_program.h"
#include "session/snapshot.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using orvek::Snapshot;

// One script serves both directions: "write" takes a format, a 0 or 1 for the partner and an
// output path, and "read" takes the path of an image.
const std::string kSnapshotImageScript = std::string(ORVEK_SOURCE_DIR) + "/tests/session/snapshot_image.py";

Bytes snapshot_file_bytes(const fs::path& path) {
  // Copying char by char into uint8_t keeps the bit pattern, so a byte above 0x7F survives even
  // where char is signed.
  const std::string text = fixtures::read_text_file(path);
  return Bytes(text.begin(), text.end());
}

// The Python writer's pattern image of `format`, with or without partner.
Bytes snapshot_python_image(const fs::path& dir, int format, bool partner) {
  // The name carries the format and a "p" for the partner, so the two format 3 images,
  // python-3.orvksnap and python-3p.orvksnap, do not overwrite each other.
  const fs::path out = dir / ("python-" + std::to_string(format) + (partner ? "p" : "") + ".orvksnap");
  const fixtures::ProgramResult r = fixtures::run_program(
      "/usr/bin/python3", {kSnapshotImageScript, "write", std::to_string(format), partner ? "1" : "0", out.string()});
  // A function that returns a value cannot use ASSERT, so a failed run is recorded with its stderr
  // and the read below still follows.
  EXPECT_EQ(r.status, 0) << r.err;
  return snapshot_file_bytes(out);
}

// The image with its checksum written again over the altered bytes.
Bytes snapshot_resealed(Bytes image) {
  // The image comes by value, so the caller's copy stays as it was. It must hold at least 4 bytes,
  // because a shorter one would wrap the unsigned size.
  image.resize(image.size() - 4);
  const std::uint32_t crc = orvek::snapshot_crc32(image.data(), image.size());
  // The low byte goes first: a checksum of 0xCBF43926 is appended as 26 39 F4 CB.
  for (int i = 0; i < 4; ++i) image.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
  return image;
}

// A snapshot with a distinct value in every field.
Snapshot snapshot_every_field(bool partner) {
  Snapshot s;
  orvek::SAVEFILE& r = s.savefile;
  r.save_count = 7;
  r.player = 1;
  r.stage = 1;
  r.room = 2;
  r.variant = 3;
  r.spawn = 4;
  r.camera = 5;
  r.floor_level = 6;
  r.game_mode = 4;
  for (std::uint32_t i = 0; i < 32; ++i) {
    // Each word has its bank number in the top byte and its index in the low bits, so a swapped
    // bank or a shifted index shows in the value: bank11[3] is 0x0B000003.
    r.bank1[i] = 0x01000000u + i;
    r.bank3[i] = 0x03000000u + i;
    s.bank11[i] = 0x0B000000u + i;
    s.bank12[i] = 0x0C000000u + i;
    s.bank15[i] = 0x0F000000u + i;
    s.bank16[i] = 0x10000000u + i;
  }
  for (std::uint32_t i = 0; i < 16; ++i) {
    r.bank7[i] = 0x07000000u + i;
    r.bank9[i] = 0x09000000u + i;
    r.bank2[i] = 0x02000000u + i;
    // Without a partner the image has no room for these items, so they stay at their defaults;
    // otherwise the parsed snapshot could not equal this one.
    if (partner) s.player2_items[i] = 0x00150000u + i;
  }
  for (std::uint32_t i = 0; i < 8; ++i) r.bank8[i] = 0x08000000u + i;
  // The values run from 0 to 383 * 3 = 1149, so the higher ones need more than one byte.
  for (std::uint32_t i = 0; i < 384; ++i) r.items[i] = i * 3;
  r.status = {0x40000000u, 0x78280000u, 2, 3};
  // All three coordinates are exact in binary, so they print as written and compare equal without
  // a tolerance.
  r.x = 1.5f;
  r.y = -2.25f;
  r.z = 1000.125f;
  r.facing = 0x4000;
  r.weapons = {1, 2, 3, 4};
  // Negative values check the sign of the 16-bit fields: -25536 has the same bits as the unsigned
  // 40000.
  r.hp = {160, -25536, 40, -1};
  // Four different bytes make a wrong byte order visible; read correctly the word is 67305985.
  r.enemy_position_slots = 0x04030201u;
  r.game_time = 123456;
  r.play_time = 654321;
  r.item20_uses = 3;
  r.retry_count = 9;
  s.room_name = "RM_1020.RDX";
  s.player_model = 12;
  s.message_index = 281;
  s.kept_weapon = 5;
  s.control_exchange = 0xDEADBEEF;
  s.start_hp = 200;
  // status_b, which lies between these two flags in the image, keeps its default, so the flags
  // read 1 0 1 and a shift by one place is noticed.
  s.status_a = true;
  s.side_pack = true;
  // 15 is the largest sound case the reader accepts; the refusal table tries 16.
  s.room_sound_case = 15;
  if (partner) {
    s.player2_present = true;
    s.player2_mode = 2;
    s.player2_model = 14;
    s.player2_hp = 75;
    s.player2_status = true;
    s.player2_weapon = 7;
  }
  return s;
}

// GoogleTest builds a new fixture object for each test, so no test sees the directory or files of
// another.
class SnapshotFile : public ::testing::Test {
 protected:
  fixtures::TempDir dir_;

  // The Python reader's lines for an image written here.
  std::string python_read(const Bytes& image) {
    // The name is fixed, so a second call in the same test replaces the image of the first.
    const fs::path path = dir_ / "cpp.orvksnap";
    fixtures::write_file(path, image);
    const fixtures::ProgramResult r = fixtures::run_program("/usr/bin/python3", {kSnapshotImageScript, "read", path.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }
};

TEST_F(SnapshotFile, PythonImagesOfEveryFormatParseFieldByField) {
  struct Case {
    int format;
    bool partner;
    std::uint8_t sound_case;
  };
  // A format 1 image is expected to parse with sound case 0, while formats 2 and 3 give 11. The
  // partner is tried with format 3 alone.
  for (const Case c : {Case{1, false, 0}, Case{2, false, 11}, Case{3, false, 11}, Case{3, true, 11}}) {
    SCOPED_TRACE(c.format);
    const Bytes image = snapshot_python_image(dir_.path(), c.format, c.partner);
    const Snapshot s = orvek::parse_snapshot(image);
    EXPECT_EQ(s.savefile.version, 10u);
    EXPECT_EQ(s.savefile.player, 2);
    EXPECT_EQ(s.savefile.x, 12.5f);
    EXPECT_EQ(s.savefile.y, -3.25f);
    EXPECT_EQ(s.savefile.z, 1024.0f);
    EXPECT_EQ(s.savefile.hp, (std::array<std::int16_t, 4>{-1234, -1235, -1236, -1237}));
    EXPECT_EQ(s.savefile.reserved_2096, 4321);  // reserved fields are kept as read
    EXPECT_EQ(s.room_name, "RM_1020.RDX");
    EXPECT_EQ(s.player_model, 13u);
    // These two checks take the first word of the first bank in the host part and the last word of
    // the last one (0x1F is index 31), so a bank read with a wrong length fails here.
    EXPECT_EQ(s.bank11[0], 0x11000000u);
    EXPECT_EQ(s.bank16[31], 0x4400001Fu);
    EXPECT_EQ(s.message_index, 281u);
    EXPECT_EQ(s.kept_weapon, 5u);
    EXPECT_EQ(s.control_exchange, 0xABCDEF01u);
    EXPECT_EQ(s.start_hp, 200u);
    EXPECT_TRUE(s.status_a);
    EXPECT_FALSE(s.status_b);
    EXPECT_TRUE(s.side_pack);  // the byte 9 reads as 1
    EXPECT_EQ(s.room_sound_case, c.sound_case);
    EXPECT_EQ(s.player2_present, c.partner);
    if (c.partner) {
      EXPECT_EQ(s.player2_mode, 2u);
      EXPECT_EQ(s.player2_model, 12u);
      EXPECT_EQ(s.player2_hp, 75u);
      EXPECT_TRUE(s.player2_status);
      EXPECT_EQ(s.player2_weapon, 4u);
      EXPECT_EQ(s.player2_items[15], 0x0010000Fu);
    }
    // The save record's fields sit where the table puts them: writing the
    // format-3 images again gives Python's bytes back (bytes 9 and 3 of the
    // flags as 1).
    if (c.format == 3) {
      Bytes expected = image;
      // Counted back from the end: 4 checksum bytes, 72 partner bytes if present, then the
      // partner-present byte, the sound case and the side_pack flag. The writer stores a bool as
      // 1, so Python's 9 has to be replaced before comparing.
      expected[expected.size() - 4 - (c.partner ? 72 : 0) - 3] = 1;
      if (c.partner) expected[expected.size() - 4 - 72 + 6] = 1;  // the partner's status byte 3
      // The altered flag bytes change the checksum, so the expected image is sealed again before
      // the comparison.
      EXPECT_EQ(orvek::write_snapshot(s), snapshot_resealed(expected));
    }
  }
}

TEST_F(SnapshotFile, ImagesWrittenHereReadBackInPythonAndHere) {
  for (const bool partner : {false, true}) {
    const Snapshot s = snapshot_every_field(partner);
    const Bytes image = orvek::write_snapshot(s);
    // The fixed part is 16 header bytes, the 2104-byte record, 4 for the name length, 532 of host
    // fields, 5 single bytes and 4 of checksum, 2665 in all. The partner adds 8 bytes and 16
    // four-byte items, which makes 2737.
    EXPECT_EQ(image.size(), (partner ? 2737u : 2665u) + s.room_name.size());
    const std::string lines = python_read(image);
    for (const char* line : {"crc_ok 1\n", "format 3\n", "savefile_size 2104\n", "player 1\n", "stage 1\n", "room 2\n",
                             "variant 3\n", "spawn 4\n", "camera 5\n", "floor 6\n", "game_mode 4\n",
                             "status 1073741824 2015887360 2 3\n", "x 1.5\n", "y -2.25\n", "z 1000.125\n",
                             "facing 16384\n", "weapons 1 2 3 4\n", "hp 160 -25536 40 -1\n", "enemy_slots 67305985\n",
                             "game_time 123456\n", "play_time 654321\n", "item20 3\n", "retry 9\n",
                             "room_name RM_1020.RDX\n", "player_model 12\n", "host_words 281 5 3735928559 200\n",
                             "flags 1 0 1\n", "sound_case 15\n", "left 0\n"})
      EXPECT_NE(lines.find(line), std::string::npos) << line;
    // These patterns have no line end because more values follow; 134217728 is 0x08000000, the
    // first word of bank8.
    EXPECT_NE(lines.find("bank8 134217728 134217729"), std::string::npos);
    EXPECT_NE(lines.find("items 0 3 6 9"), std::string::npos);
    EXPECT_NE(lines.find(partner ? "player2 1\nplayer2_block 2 14 75 1 7 1376256" : "player2 0\n"), std::string::npos)
        << lines;
    const Snapshot back = orvek::parse_snapshot(image);
    // Equality covers the fields, and writing the parsed snapshot again covers the bytes, so both
    // a field lost on reading and one written differently are caught.
    EXPECT_EQ(back, s);
    EXPECT_EQ(orvek::write_snapshot(back), image);
  }
}

TEST_F(SnapshotFile, TheReaderRefusesEveryBrokenImage) {
  // The partner image is the base because the mode and model rows need a partner block to alter.
  const Bytes good = orvek::write_snapshot(snapshot_every_field(true));
  // Header, record, name length and the 11 characters of RM_1020.RDX put the player model at 2135.
  // From there the flags start at 2667 and the partner block at 2672; a name of another length
  // would move all three.
  const std::size_t host = 16 + 2104 + 4 + 11;  // the player model
  const std::size_t flags = host + 4 + 512 + 12 + 4;
  const std::size_t block = flags + 3 + 1 + 1;  // the partner's mode byte
  auto patched = [&](std::size_t at, std::uint8_t value) {
    Bytes b = good;
    b[at] = value;
    // Without a new checksum each altered image would stop at the checksum test and never reach
    // the check its row is about.
    return snapshot_resealed(b);
  };
  auto named = [](std::size_t length) {
    Snapshot s = snapshot_every_field(false);
    // The writer must let a 65-character name through, since the refusal is expected from the
    // reader.
    s.room_name.assign(length, 'R');
    return orvek::write_snapshot(s);
  };
  Bytes trailing = good;
  // The extra byte goes in before the checksum, so it counts as data once the image is sealed
  // again.
  trailing.insert(trailing.end() - 4, 0);
  Bytes short_image = good;
  // Sealing turns the last 4 bytes into the checksum and leaves 2119 bytes of data, one fewer than
  // header and record need (2120).
  short_image.resize(2123);
  Bytes nan_position = good;
  // Bytes 3 and 2 are the high end of a little-endian float, so the word becomes 0x7FC0 followed
  // by its old low half, which is a NaN whatever that half holds.
  nan_position[16 + 2052 + 3] = 0x7F;
  nan_position[16 + 2052 + 2] = 0xC0;
  struct Case {
    const char* what;
    Bytes image;
    std::string error;
  };
  // The first row stays unsealed so that the checksum itself is at fault. In the record size row
  // 2104 is 0x0838, and a low byte of 0x37 makes it 2103. The last two rows are accepted images
  // that mark the limits.
  const Case cases[] = {
      {"last byte", [&] { Bytes b = good; b.back() ^= 1; return b; }(), "snapshot checksum mismatch"},
      {"magic", patched(0, 'X'), "not a ORVEK snapshot"},
      {"15 bytes", Bytes(good.begin(), good.begin() + 15), "not a ORVEK snapshot"},
      {"format 0", patched(8, 0), "unsupported snapshot format"},
      {"format 4", patched(8, 4), "unsupported snapshot format"},
      {"record size", patched(12, 0x37), "snapshot SAVEFILE size mismatch"},
      {"2123 bytes", snapshot_resealed(short_image), "snapshot truncated"},
      {"name 65", named(65), "snapshot room name invalid"},
      {"sound case 16", patched(flags + 3, 16), "snapshot room sound case invalid"},
      {"mode 3", patched(block, 3), "snapshot two-player block invalid"},
      {"mode 0", patched(block, 0), "snapshot two-player block invalid"},
      {"model 9", patched(block + 1, 9), "snapshot two-player block invalid"},
      {"model 15", patched(block + 1, 15), "snapshot two-player block invalid"},
      {"trailing byte", snapshot_resealed(trailing), "snapshot has trailing data"},
      {"version 9", patched(16, 9), "snapshot SAVEFILE version is not 10"},
      {"player model 9", patched(host, 9), "snapshot player model invalid"},
      {"player model 15", patched(host, 15), "snapshot player model invalid"},
      {"position NaN", snapshot_resealed(nan_position), "snapshot position invalid"},
      {"name 64", named(64), "(no error)"},
      {"flag byte 7", patched(flags, 7), "(no error)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fixtures::error_of([&] { orvek::parse_snapshot(c.image); }), c.error) << c.what;
  // A flag byte other than 0 reads as true, not just 1.
  EXPECT_TRUE(orvek::parse_snapshot(patched(flags + 1, 7)).status_b);
  // A truncated partner block: every read past the data.
  Bytes cut(good.begin(), good.end() - 4 - 10);
  // The cut drops the checksum and 10 bytes, and sealing drops 4 more, so 58 of the 72 partner
  // bytes are left while the partner-present byte still announces a whole block.
  EXPECT_EQ(fixtures::error_of([&] { orvek::parse_snapshot(snapshot_resealed(cut)); }), "snapshot truncated");
}

TEST_F(SnapshotFile, TheChecksumIsZlibsCrc32) {
  const std::string check = "123456789";
  // 0xCBF43926 is the published check value of CRC-32 for these nine digits.
  EXPECT_EQ(orvek::snapshot_crc32(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0xCBF43926u);
  // An empty input gives 0, and with length 0 the null pointer must not be read.
  EXPECT_EQ(orvek::snapshot_crc32(nullptr, 0), 0u);
}

TEST_F(SnapshotFile, FilesReplaceTheOldOneWholeOrNotAtAll) {
  const fs::path path = dir_ / "saves" / "deeper" / "snapshot-1.orvksnap";
  Snapshot first = snapshot_every_field(false);
  orvek::write_snapshot_file(path, first);  // makes the missing directories
  EXPECT_EQ(orvek::load_snapshot_file(path), first);
  EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
  Snapshot second = snapshot_every_field(true);
  orvek::write_snapshot_file(path, second);
  EXPECT_EQ(orvek::load_snapshot_file(path), second);

  const Bytes before = snapshot_file_bytes(path);
  if (::geteuid() != 0) {  // root writes anywhere
    // Read and execute still allow entering the directory and reading the file, but no new file
    // can be created or renamed in it.
    fs::permissions(path.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_NE(fixtures::error_of([&] { orvek::write_snapshot_file(path, first); }), "(no error)");
    // Write permission has to come back, or the files in this directory could not be deleted when
    // the test ends.
    fs::permissions(path.parent_path(), fs::perms::owner_all);
    EXPECT_EQ(snapshot_file_bytes(path), before);
  }

  const fs::path missing = dir_ / "none.orvksnap";
  EXPECT_EQ(fixtures::error_of([&] { orvek::load_snapshot_file(missing); }), "snapshot not found: " + missing.string());
  // One byte over 64 KiB is refused for its size, whatever it contains.
  fixtures::write_file(dir_ / "big.orvksnap", Bytes(64 * 1024 + 1, 0));
  EXPECT_EQ(fixtures::error_of([&] { orvek::load_snapshot_file(dir_ / "big.orvksnap"); }), "snapshot file too large");
  // Exactly 64 KiB passes the size check, so the zeros are refused for their missing magic
  // instead.
  fixtures::write_file(dir_ / "limit.orvksnap", Bytes(64 * 1024, 0));
  EXPECT_EQ(fixtures::error_of([&] { orvek::load_snapshot_file(dir_ / "limit.orvksnap"); }), "not a ORVEK snapshot");
}

}  // namespace
