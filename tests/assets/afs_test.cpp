/*
 * Exercises the AFS archive reader and the disc file lookup on small files built in temporary
 * directories. Opening checks the signature, entry count and entry bounds, and gives a record of
 * path and table; member reads then go back to the file on disk through that record. Most failures
 * are compared as exact texts through error_of, which yields "(no error)" when nothing is thrown,
 * so rewording a message in the reader breaks these tests. A last test damages a valid archive at
 * random and accepts either a consistent table or one of the known errors.
 */
#include "assets/afs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include "fixtures/expect.h"
#include "fixtures/afs.h"
#include "fixtures/bytes.h"

namespace {

using fixtures::Bytes;
namespace fs = std::filesystem;

using fixtures::error_of;

TEST(Afs, MembersReadBackInTableOrder) {
  fixtures::TempDir dir;
  const Bytes a{1, 2, 3}, empty{}, c(100, 0x5a);
  fixtures::write_file(dir / "X.AFS", fixtures::afs_archive({a, empty, c}));
  const auto archive = orvek::open_afs(dir / "X.AFS");
  EXPECT_EQ(archive.path, dir / "X.AFS");
  ASSERT_EQ(archive.entries.size(), 3u);
  EXPECT_EQ(archive.entries[0].offset, 32u);  // 8 + 3 * 8 = 32, already aligned to 16
  EXPECT_EQ(archive.entries[0].size, 3u);
  // The last argument is an inclusive size limit: 3 bytes pass a limit of 3, while the 100-byte
  // member is refused at 99. An empty member passes even a limit of 0.
  EXPECT_EQ(orvek::read_afs_member(archive, 0, 3), a);
  EXPECT_EQ(orvek::read_afs_member(archive, 1, 0), empty);
  EXPECT_EQ(orvek::read_afs_member(archive, 2, 100), c);
  EXPECT_EQ(error_of([&] { orvek::read_afs_member(archive, 2, 99); }), "AFS member exceeds input limit");
  EXPECT_EQ(error_of([&] { orvek::read_afs_member(archive, 3, 1000); }), "AFS entry index out of range");
}

TEST(Afs, SignatureFourthByte) {
  struct Case { std::uint8_t fourth; bool ok; };
  // The fourth signature byte may be zero or a space (0x20). The refused values each differ from
  // an accepted one by a bit or two, so a loose mask would show up here.
  for (const Case c : {Case{0x00, true}, Case{0x20, true}, Case{0x01, false}, Case{0x21, false}, Case{0x41, false}}) {
    fixtures::TempDir dir;
    fixtures::write_file(dir / "A.AFS", fixtures::afs_archive({Bytes{9}}, {.fourth_byte = c.fourth}));
    const std::string err = error_of([&] { orvek::open_afs(dir / "A.AFS"); });
    EXPECT_EQ(err, c.ok ? "(no error)" : "invalid AFS signature: " + (dir / "A.AFS").string()) << int(c.fourth);
  }
  fixtures::TempDir dir;
  // The size and zero count would be acceptable for an empty archive, so the wrong third letter
  // alone causes the refusal.
  fixtures::write_file(dir / "B.AFS", Bytes{'A', 'F', 'T', 0, 0, 0, 0, 0});
  EXPECT_EQ(error_of([&] { orvek::open_afs(dir / "B.AFS"); }), "invalid AFS signature: " + (dir / "B.AFS").string());
}

TEST(Afs, ShortHeadersAndMissingFiles) {
  fixtures::TempDir dir;
  // The signature is right but the file stops at 5 bytes, short of the 8 that signature and count
  // take, so the error is about length and not about the signature.
  fixtures::write_file(dir / "short.afs", Bytes{'A', 'F', 'S', 0, 0});
  EXPECT_EQ(error_of([&] { orvek::open_afs(dir / "short.afs"); }), "truncated AFS file");
  EXPECT_EQ(error_of([&] { orvek::open_afs(dir / "none.afs"); }), "cannot open AFS: " + (dir / "none.afs").string());
}

TEST(Afs, EmptyArchive) {
  fixtures::TempDir dir;
  fixtures::write_file(dir / "E.AFS", fixtures::afs_table(0, {}));
  const auto archive = orvek::open_afs(dir / "E.AFS");
  EXPECT_TRUE(archive.entries.empty());
  EXPECT_EQ(error_of([&] { orvek::read_afs_member(archive, 0, 1); }), "AFS entry index out of range");
}

TEST(Afs, EntryCountLimits) {
  fixtures::TempDir dir;
  struct Case { std::uint32_t count; std::uint64_t file_size; const char* error; };
  const Case cases[] = {
      // The count limit holds even when the file could hold the table (a sparse file).
      {1'000'001, 8 + 8 * 1'000'001ull, "invalid AFS entry count"},
      // 8 + 8 * N wraps to 8 in 32 bits; the table must still be refused.
      {0x20000000, 16, "invalid AFS entry count"},
      {0xffffffff, 64, "invalid AFS entry count"},
      // One entry more than the file holds.
      {3, 8 + 8 * 2, "invalid AFS entry count"},
      {2, 8 + 8 * 2, "(no error)"},
  };
  // The file is resized after writing, so its length is independent of the claimed count. In the
  // accepted case, 8 + 8 * 2 = 24 bytes hold exactly two entries; bytes added by the resize read
  // as zero, and a zero offset with zero size is a valid empty member. For 0xffffffff the table
  // end, 8 + 8 * N, is 2^35, which would wrap to 0 in 32 bits.
  for (const Case& c : cases) {
    const fs::path path = dir / ("count" + std::to_string(c.count) + ".afs");
    fixtures::write_file(path, fixtures::afs_table(c.count, {}));
    fs::resize_file(path, c.file_size);
    EXPECT_EQ(error_of([&] { orvek::open_afs(path); }), c.error) << c.count;
  }
}

TEST(Afs, EntryBounds) {
  fixtures::TempDir dir;
  struct Case { std::uint32_t offset, size; bool ok; };
  // One entry, so the table ends at 16; the file is 32 bytes.
  const Case cases[] = {
      {0, 0, true},            // empty member anywhere inside the file
      {32, 0, true},           // empty member at the very end
      {33, 0, false},          // empty member past the end
      {8, 1, false},           // data inside the table
      {15, 1, false},
      {16, 16, true},          // right after the table, up to the last byte
      {16, 17, false},
      {31, 1, true},
      {0xffffffff, 0xffffffff, false},  // must not wrap in 32 bits
      {0xfffffff0, 0x20, false},
  };
  // A member with data must start at or after the table end and finish by the file end; an empty
  // one only needs an offset within the file. Thus 15+1 fails although it ends at 16, and 31+1 =
  // 32 passes. The last case, 0xfffffff0 + 0x20, would wrap to 16 in 32 bits and look valid.
  for (const Case& c : cases) {
    const fs::path path = dir / "E.AFS";
    fixtures::write_file(path, fixtures::afs_table(1, {{c.offset, c.size}}, 32));
    const std::string err = error_of([&] { orvek::open_afs(path); });
    EXPECT_EQ(err, c.ok ? "(no error)" : "AFS entry exceeds data bounds: " + path.string()) << c.offset << "+" << c.size;
  }
}

TEST(Afs, MemberEndingAtFileEndReadsLastBytes) {
  fixtures::TempDir dir;
  fixtures::ByteWriter w;
  // Header and single entry take 16 bytes and the filler word 4 more, so the member spans 20 to
  // 24, the end of the file. A reader that took data from right after the table would return the
  // filler instead.
  w.text("AFS").u8(0).u32(1).u32(20).u32(4).u32(0xdeadbeef).u8(1).u8(2).u8(3).u8(4);
  fixtures::write_file(dir / "L.AFS", w.take());
  const auto archive = orvek::open_afs(dir / "L.AFS");
  EXPECT_EQ(orvek::read_afs_member(archive, 0, 4), (Bytes{1, 2, 3, 4}));
}

TEST(Afs, FileChangedAfterOpening) {
  fixtures::TempDir dir;
  const fs::path path = dir / "C.AFS";
  fixtures::write_file(path, fixtures::afs_archive({Bytes(64, 7), Bytes(64, 8)}));
  const auto archive = orvek::open_afs(path);
  // The table was read while the file was whole, so the record still promises 64 bytes for the
  // second member, of which only 10 remain. The read has to notice this itself. The first member
  // lies before the cut and still reads in full.
  fs::resize_file(path, archive.entries[1].offset + 10);
  EXPECT_EQ(error_of([&] { orvek::read_afs_member(archive, 1, 1000); }), "truncated AFS file");
  EXPECT_EQ(orvek::read_afs_member(archive, 0, 1000), Bytes(64, 7));  // still usable
  fs::remove(path);
  EXPECT_EQ(error_of([&] { orvek::read_afs_member(archive, 0, 1000); }), "cannot reopen AFS: " + path.string());
}

TEST(FindDiscFile, IgnoresLetterCaseAndSkipsDirectories) {
  fixtures::TempDir dir;
  // Both names must be able to exist side by side, so this test needs a case-sensitive file
  // system.
  fs::create_directory(dir / "rdx_lnk.afs");  // a directory of the same name, in other case
  fixtures::write_file(dir / "RDX_LNK.AFS", Bytes{1});
  fixtures::write_file(dir / "other.bin", Bytes{2});
  EXPECT_EQ(orvek::find_disc_file(dir.path(), "rdx_lnk.afs"), dir / "RDX_LNK.AFS");
  EXPECT_EQ(orvek::find_disc_file(dir.path(), "Rdx_Lnk.Afs"), dir / "RDX_LNK.AFS");
  EXPECT_EQ(orvek::find_disc_file(dir.path(), "OTHER.BIN"), dir / "other.bin");
  // A name that is only the beginning of an existing one is no match, and the error repeats the
  // name as the caller spelled it.
  EXPECT_EQ(error_of([&] { orvek::find_disc_file(dir.path(), "RDX_LNK.AF"); }), "missing disc file: RDX_LNK.AF");
  // With the file gone only the directory still matches by name, and a directory does not satisfy
  // the lookup.
  fs::remove(dir / "RDX_LNK.AFS");
  EXPECT_EQ(error_of([&] { orvek::find_disc_file(dir.path(), "rdx_lnk.afs"); }), "missing disc file: rdx_lnk.afs");
}

TEST(FindDiscFile, RefusesNamesThatAreNotPlainFileNames) {
  fixtures::TempDir dir;
  // Backslash and drive forms are refused along with the slash, whatever the platform treats as a
  // separator, so a lookup stays directly inside the given root.
  for (const char* name : {"", ".", "..", "a/b", "a\\b", "C:x", "/RDX_LNK.AFS"})
    EXPECT_EQ(error_of([&] { orvek::find_disc_file(dir.path(), name); }), "invalid disc filename") << name;
}

TEST(FindDiscFile, MissingRootIsAFileSystemError) {
  fixtures::TempDir dir;
  try {
    orvek::find_disc_file(dir / "absent", "X");
    FAIL();
  } catch (const fs::filesystem_error& e) {
    // The library's own exception passes through, not the missing-file text. The words looked for
    // come from the standard library's message and can differ between implementations.
    EXPECT_NE(std::string(e.what()).find("directory_iterator::directory_iterator"), std::string::npos);
  }
}

}  // namespace

namespace {

TEST(Afs, DamagedTablesFailCleanly) {
  // Random damage to the header and table of a valid archive: it opens with
  // entries that lie inside the file, or fails with one of the archive texts.
  std::mt19937 rng(7);
  // Four entries make header and table 8 + 4 * 8 = 40 bytes, which is why the damage below picks
  // positions modulo 40. Adding or removing a member means changing that number too.
  const Bytes valid = fixtures::afs_archive({Bytes(40, 1), Bytes(3, 2), Bytes{}, Bytes(70, 3)});
  fixtures::TempDir dir;
  const fs::path path = dir / "D.AFS";
  for (int round = 0; round < 300; ++round) {
    Bytes damaged = valid;
    // The fixed seed repeats the same damage on each run. Writes may land on the same byte or
    // leave its value unchanged, so some rounds can still open normally.
    for (int h = 0; h < 3; ++h) damaged[rng() % 40] = static_cast<std::uint8_t>(rng());
    fixtures::write_file(path, damaged);
    try {
      const auto archive = orvek::open_afs(path);
      for (std::size_t i = 0; i < archive.entries.size(); ++i) {
        // The sum is taken in 64 bits, since two 32-bit fields could wrap to a small number and
        // pass.
        EXPECT_LE(std::uint64_t(archive.entries[i].offset) + archive.entries[i].size, damaged.size());
        // The whole file is well under 1000 bytes, so once the bounds hold the size limit cannot
        // be what refuses a member.
        EXPECT_EQ(orvek::read_afs_member(archive, i, 1000).size(), archive.entries[i].size);
      }
    } catch (const std::runtime_error& e) {
      const std::string text = e.what();
      EXPECT_TRUE(text == "invalid AFS entry count" || text == "truncated AFS file" ||
                  text == "invalid AFS signature: " + path.string() ||
                  text == "AFS entry exceeds data bounds: " + path.string())
          << text;
    }
  }
}

}  // namespace
