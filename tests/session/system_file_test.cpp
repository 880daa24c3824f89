// The system file: hand-built 52-byte images, their byte-sum check, the
// three outcomes of loading, writing, merging and the save messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "fixtures/run_program.h"
#include "session/system_file.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using orvek::CONFIGFILE;

// 48 record bytes as given, then their byte sum (or `check` instead).
Bytes image(const Bytes& record, std::optional<std::uint32_t> check = std::nullopt) {
  // The sum of 48 bytes is at most 48 * 255 = 12240, so it cannot overflow.
  std::uint32_t sum = 0;
  for (std::uint8_t b : record) sum += b;
  fixtures::ByteWriter w;
  // An explicit check of 0 is used as given; the real sum stands in only when no check is passed.
  // That is how the tests build an image with a wrong check word.
  w.raw(record).u32(check.value_or(sum));
  return w.take();
}

Bytes sample_record() {
  fixtures::ByteWriter w;
  // Three words and four single bytes fill the first 16 bytes, and the eight times below fill the
  // other 32. The words have four different bytes where the order matters, so a reversed read is
  // visible.
  w.u32(0x11223344).u32(0x00000005).u32(0xA0B0C0D0).u8(1).u8(2).u8(3).u8(1);
  for (std::uint32_t t : {4000u, 5000u, 7000u, 0u, 216000u, 0u, 0u, 0u}) w.u32(t);
  return w.take();
}

TEST(SystemFile, ParsesTheRecordFieldByField) {
  const CONFIGFILE r = orvek::parse_system_file(image(sample_record()));
  EXPECT_EQ(r.word_a, 0x11223344u);
  EXPECT_EQ(r.clear_flags, 5u);
  EXPECT_EQ(r.word_b, 0xA0B0C0D0u);
  EXPECT_EQ(r.option_bytes, (std::array<std::uint8_t, 4>{1, 2, 3, 1}));
  EXPECT_EQ(r.best_times, (std::array<std::uint32_t, 8>{4000, 5000, 7000, 0, 216000, 0, 0, 0}));
  // The byte sum of an all-zero record is 0 too, so this image is valid and gives the same record
  // as a default-constructed CONFIGFILE.
  EXPECT_EQ(orvek::parse_system_file(image(Bytes(48, 0), 0)), CONFIGFILE{});
  // All 0xFF: the check word is 48 x 255.
  EXPECT_EQ(orvek::parse_system_file(image(Bytes(48, 0xFF), 12240)).best_times[7], 0xFFFFFFFFu);
  // The same 48 bytes go straight to byte_sum, which separates a wrong sum from a wrong parse.
  const Bytes all_ff(48, 0xFF);
  EXPECT_EQ(orvek::byte_sum(all_ff.data(), all_ff.size()), 12240u);
}

TEST(SystemFile, SizeAndCheckFailures) {
  Bytes changed = image(Bytes(48, 0), 0);
  // The record now sums to 1 while its check word still says 0.
  changed[20] = 1;  // a record byte changed, the check not
  // The sizes 51 and 53 lie on either side of the right 52, so neither a short nor a long file
  // passes. In the last row the bytes are intact and the check word alone is wrong.
  const struct {
    Bytes bytes;
    std::string error;
  } cases[] = {
      {Bytes{}, "system data: CONFIGFILE size"},
      {Bytes(51, 0), "system data: CONFIGFILE size"},
      {Bytes(53, 0), "system data: CONFIGFILE size"},
      {changed, "system data: Check_Sam mismatch"},
      {image(sample_record(), 0), "system data: Check_Sam mismatch"},
  };
  for (const auto& c : cases) EXPECT_EQ(fixtures::error_of([&] { orvek::parse_system_file(c.bytes); }), c.error);
}

TEST(SystemFile, LoadReportsMissingLoadedOrDamagedAndTouchesTheRecordOnlyWhenLoaded) {
  fixtures::TempDir dir;
  EXPECT_EQ(orvek::system_file_path(dir.path()), dir / "system.orvksys");
  CONFIGFILE record;
  // The 9 differs from both the default and the 5 in the sample file, so any write to the record
  // shows up in the comparisons with before.
  record.clear_flags = 9;
  const CONFIGFILE before = record;
  EXPECT_EQ(orvek::load_system_file(dir.path(), record), orvek::kSystemFileMissing);
  EXPECT_EQ(record, before);
  // A directory that does not exist gives the same outcome as one without the file, not an error.
  EXPECT_EQ(orvek::load_system_file(dir / "no such dir", record), orvek::kSystemFileMissing);

  fs::create_directories(dir / "system.orvksys");
  EXPECT_EQ(orvek::load_system_file(dir.path(), record), orvek::kSystemFileMissing) << "a directory is no file";
  // The directory has to go first, because the next step writes a regular file under the same
  // name.
  fs::remove(dir / "system.orvksys");

  Bytes damaged = image(sample_record());
  // Byte 4 is the low byte of clear_flags: 5 becomes 4 and the sum falls one short of the check
  // word.
  damaged[4] ^= 1;
  fixtures::write_file(dir / "system.orvksys", damaged);
  EXPECT_EQ(orvek::load_system_file(dir.path(), record), orvek::kSystemFileDamaged);
  EXPECT_EQ(record, before);
  // A file of 1 MiB has the wrong size. Loading reports it as damaged instead of throwing as
  // parse_system_file does, and again leaves the record alone.
  fixtures::write_file(dir / "system.orvksys", Bytes(1 << 20, 0));
  EXPECT_EQ(orvek::load_system_file(dir.path(), record), orvek::kSystemFileDamaged);
  EXPECT_EQ(record, before);

  fixtures::write_file(dir / "system.orvksys", image(sample_record()));
  EXPECT_EQ(orvek::load_system_file(dir.path(), record), orvek::kSystemFileLoaded);
  // Flags of 5 instead of 9 show that a good file replaces the record outright; combining the two
  // is the job of merge_system_record.
  EXPECT_EQ(record.clear_flags, 5u);
  EXPECT_EQ(record.word_a, 0x11223344u);
}

TEST(SystemFile, WritesTheImageThroughATemporaryAndPythonReadsItBack) {
  fixtures::TempDir dir;
  CONFIGFILE record = orvek::parse_system_file(image(sample_record()));
  // Neither a nor b exists yet, so the write has to create both levels.
  const fs::path saves = dir / "a" / "b";
  orvek::write_system_file(saves, record);
  EXPECT_EQ(fixtures::read_file(saves / "system.orvksys"), image(sample_record()));
  // The temporary has been renamed to the final name, so nothing is left beside the file.
  EXPECT_FALSE(fs::exists(saves / "system.orvksys.tmp"));
  // An independent reader: 52 bytes, the fields little-endian, the sum last.
  const std::string script =
      "import struct,sys\n"
      "b=open(sys.argv[1],'rb').read()\n"
      "assert len(b)==52\n"
      "f=struct.unpack('<III4B8II',b)\n"
      "assert f[-1]==sum(b[:48])\n"
      "print(hex(f[0]),f[1],hex(f[2]),list(f[3:7]),list(f[7:15]))\n";
  // The script unpacks 16 values: three words, four option bytes, eight times and the sum. A wrong
  // length or sum trips an assert, which gives a non-zero status and puts the traceback in the
  // message below.
  const fixtures::ProgramResult read =
      fixtures::run_program("/usr/bin/python3", {"-c", script, (saves / "system.orvksys").string()});
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, "0x11223344 5 0xa0b0c0d0 [1, 2, 3, 1] [4000, 5000, 7000, 0, 216000, 0, 0, 0]\n");
  // Byte 15 is the last option byte, after three words and three options. The default record
  // differs from an all-zero one in that byte alone, so its check word is 1.
  EXPECT_EQ(orvek::serialize_system_file(orvek::system_record_default()), image([] {
              Bytes b(48, 0);
              b[15] = 1;
              return b;
            }()));
}

TEST(SystemFile, AFailedWriteLeavesTheOldFile) {
  fixtures::TempDir dir;
  orvek::write_system_file(dir.path(), CONFIGFILE{});
  const Bytes old = fixtures::read_file(dir / "system.orvksys");
  // A directory in the temporary's place cannot be opened for writing.
  fs::create_directories(dir / "system.orvksys.tmp" / "x");
  // The new record differs from the one on disk, so a write that got through in spite of the error
  // would change the bytes compared below.
  CONFIGFILE changed;
  changed.clear_flags = 1;
  EXPECT_EQ(fixtures::error_of([&] { orvek::write_system_file(dir.path(), changed); }), "system data: write failed");
  EXPECT_EQ(fixtures::read_file(dir / "system.orvksys"), old);
  // A file in the directory's place.
  fixtures::write_file(dir / "plain", Bytes{1});
  EXPECT_NE(fixtures::error_of([&] { orvek::write_system_file(dir / "plain" / "saves", changed); }), "");
}

TEST(SystemFile, MergeTakesFlagsAndBetterTimesAndKeepsLiveTimes) {
  // The times not listed in a row are 0, since the array is filled from the front.
  const auto record = [](std::uint32_t flags, std::array<std::uint32_t, 8> times) {
    CONFIGFILE r;
    r.clear_flags = flags;
    r.best_times = times;
    r.word_a = 77;
    return r;
  };
  // Flags are joined by OR, as in 1 and 4 giving 5. For times, 0 means none: it never beats a live
  // time, and any loaded time replaces it. If the loaded flags are 0, its times are ignored, even
  // 3000 against a live 4000.
  const struct {
    const char* row;
    CONFIGFILE live, loaded;
    std::uint32_t flags;
    std::array<std::uint32_t, 8> times;
  } rows[] = {
      {"a smaller loaded time wins, a larger one not, a loaded 0 is ignored", record(1, {4000, 5000, 7000}),
       record(4, {3000, 6000, 0}), 5, {3000, 5000, 7000}},
      {"a loaded time fills a live 0", record(0, {0, 0, 9000}), record(2, {3000, 0, 0}), 2, {3000, 0, 9000}},
      {"a flag-less file keeps the live times", record(1, {4000, 0, 0}), record(0, {3000, 0, 0}), 1, {4000}},
      {"a missing file's default keeps them too", record(1, {4000}), orvek::system_record_default(), 1, {4000}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    // The table is const and the merge changes its first argument, so each row works on a copy.
    CONFIGFILE live = r.live;
    orvek::merge_system_record(live, r.loaded);
    EXPECT_EQ(live.clear_flags, r.flags);
    EXPECT_EQ(live.best_times, r.times);
    // In the row with the default record the loaded word_a is 0, so the 77 there shows that the
    // live word is kept.
    EXPECT_EQ(live.word_a, 77u);
  }
}

TEST(SystemFile, SaveMessagesAreCodesWithTheirTop) {
  // Type 0 gives a complete code list, one 16-bit code per character, with values from 0xFF00 up
  // for spaces, breaks and the end.
  const std::vector<std::uint16_t> codes = orvek::system_save_message(orvek::kSystemMessageSaving);
  // "Saving system..." : S is 83 - 32, a space 0xFF01, a line break 0xFF00.
  EXPECT_EQ(codes.front(), 83 - 32);
  // "Saving" takes indexes 0 to 5, so the space comes at index 6.
  EXPECT_EQ(codes[6], 0xFF01);
  // 0xFFFF ends the list, and a reader of the codes can stop there.
  EXPECT_EQ(codes.back(), 0xFFFF);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), std::uint16_t{0xFF00}), 3);
  // Type 14 starts 40 units higher than the other three.
  for (const auto& [type, top] : {std::pair{0, 176.0f}, {11, 176.0f}, {13, 176.0f}, {14, 136.0f}})
    EXPECT_EQ(orvek::system_save_message_top(type), top) << type;
  // These numbers lie next to the four valid types, so a check written as a range instead of a
  // list of types would fail here.
  for (const int type : {-1, 1, 12, 15})
    EXPECT_EQ(fixtures::error_of([type = type] { orvek::system_save_message(type); }),
              "system save message without host state");
  // Asking for the top of an unknown type fails with the same error as asking for its text.
  EXPECT_EQ(fixtures::error_of([] { orvek::system_save_message_top(2); }), "system save message without host state");
}

}  // namespace
