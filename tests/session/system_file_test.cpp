// The system file: hand-built 52-byte images, their byte-sum check, and the
// three outcomes of loading.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "session/system_file.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using orvek::CONFIGFILE;

// 48 record bytes as given, then their byte sum (or `check` instead).
Bytes image(const Bytes& record, std::optional<std::uint32_t> check = std::nullopt) {
  std::uint32_t sum = 0;
  for (std::uint8_t b : record) sum += b;
  fixtures::ByteWriter w;
  w.raw(record).u32(check.value_or(sum));
  return w.take();
}

Bytes sample_record() {
  fixtures::ByteWriter w;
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
  EXPECT_EQ(orvek::parse_system_file(image(Bytes(48, 0), 0)), CONFIGFILE{});
  // All 0xFF: the check word is 48 x 255.
  EXPECT_EQ(orvek::parse_system_file(image(Bytes(48, 0xFF), 12240)).best_times[7], 0xFFFFFFFFu);
  const Bytes all_ff(48, 0xFF);
  EXPECT_EQ(orvek::byte_sum(all_ff.data(), all_ff.size()), 12240u);
}

TEST(SystemFile, SizeAndCheckFailures) {
  Bytes changed = image(Bytes(48, 0), 0);
  changed[20] = 1;  // a record byte changed, the check not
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
  record.clear_flags = 9;
  const CONFIGFILE before = record;
  EXPECT_EQ(orvek::load_system_file(dir.path(), record), orvek::kSystemFileMissing);
  EXPECT_EQ(record, before);
  EXPECT_EQ(orvek::load_system_file(dir / "no such dir", record), orvek::kSystemFileMissing);

  fs::create_directories(dir / "system.orvksys");
  EXPECT_EQ(orvek::load_system_file(dir.path(), record), orvek::kSystemFileMissing) << "a directory is no file";
  fs::remove(dir / "system.orvksys");

  Bytes damaged = image(sample_record());
  damaged[4] ^= 1;
  fixtures::write_file(dir / "system.orvksys", damaged);
  EXPECT_EQ(orvek::load_system_file(dir.path(), record), orvek::kSystemFileDamaged);
  EXPECT_EQ(record, before);
  fixtures::write_file(dir / "system.orvksys", Bytes(1 << 20, 0));
  EXPECT_EQ(orvek::load_system_file(dir.path(), record), orvek::kSystemFileDamaged);
  EXPECT_EQ(record, before);

  fixtures::write_file(dir / "system.orvksys", image(sample_record()));
  EXPECT_EQ(orvek::load_system_file(dir.path(), record), orvek::kSystemFileLoaded);
  EXPECT_EQ(record.clear_flags, 5u);
  EXPECT_EQ(record.word_a, 0x11223344u);
}

}  // namespace
