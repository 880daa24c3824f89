/*
 * Covers checked reads from a byte buffer, whole-file loading with a size limit, and the search
 * for the first chunk. AssetView tests every offset and length against the buffer and reports the
 * failing numbers in its message, which callers' tests also compare word for word. The edge cases
 * sit exactly at the end of the data or where a sum would wrap.
 */
#include "assets/asset_view.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "fixtures/expect.h"
#include "fixtures/bytes.h"

namespace {

using orvek::AssetView;
using orvek::Bytes;

using fixtures::error_of;

TEST(AssetView, BoundsOfTenBytes) {
  Bytes ten(10, 0);
  ten[6] = 0x78; ten[7] = 0x56; ten[8] = 0x34; ten[9] = 0x12;
  AssetView v(ten);
  // Bytes 6 to 9 are the last four, stored low byte first. One offset further would need byte 10,
  // just past the end.
  EXPECT_EQ(v.u32(6), 0x12345678u);
  EXPECT_EQ(error_of([&] { v.u32(7); }), "binary field outside asset: offset 7, bytes 4, asset size 10");
  EXPECT_EQ(v.check(10, 0), 0u);
  // An empty range may begin at the very end, at 10, but not beyond it.
  EXPECT_EQ(error_of([&] { v.check(11, 0); }), "binary field outside asset: offset 11, bytes 0, asset size 10");
  // Adding 2 and the 64-bit maximum wraps to 1, which would look in range, so the check must not
  // rely on that sum.
  EXPECT_EQ(error_of([&] { v.check(2, ~0ull); }), "binary field outside asset: offset 2, bytes 18446744073709551615, asset size 10");
}

TEST(AssetView, RelativeOffsets) {
  Bytes ten(10, 0);
  AssetView v(ten);
  // The sum is checked before the length: 8 + 3 = 11 is outside and gets the relative-offset
  // message. 8 + 2 = 10 is a valid position, so asking for one byte there fails as an ordinary
  // field instead.
  EXPECT_EQ(error_of([&] { v.relative(8, 3, 1); }), "binary relative offset outside asset: base 8, offset 3, asset size 10");
  EXPECT_EQ(v.relative(8, 2, 0), 10u);
  EXPECT_EQ(error_of([&] { v.relative(8, 2, 1); }), "binary field outside asset: offset 10, bytes 1, asset size 10");
  EXPECT_EQ(error_of([&] { v.relative(11, 0, 0); }), "binary field outside asset: offset 11, bytes 0, asset size 10");
}

TEST(AssetView, FloatsRefuseOnlyNonFiniteExponents) {
  struct Case { std::uint32_t bits; bool ok; };
  // Infinities and NaNs have all exponent bits set and are refused. Negative zero and the smallest
  // denormal are finite and must come back with the same bits.
  const Case cases[] = {{0x7f800000, false}, {0xff800000, false}, {0x7fc00000, false}, {0xffffffff, false},
                        {0x80000000, true},  {0x00000001, true},  {0x3f800000, true},  {0xbf800000, true}};
  for (const auto& c : cases) {
    fixtures::ByteWriter w;
    w.u32(c.bits);
    Bytes b = w.take();
    AssetView v(b);
    if (c.ok) {
      float f = v.f32(0);
      std::uint32_t back;
      std::memcpy(&back, &f, 4);
      EXPECT_EQ(back, c.bits);
    } else {
      EXPECT_EQ(error_of([&] { v.f32(0); }), "nonfinite asset coordinate") << std::hex << c.bits;
    }
  }
}

TEST(ReadAsset, SizeLimitAndEmptyFile) {
  fixtures::TempDir dir;
  fixtures::write_file(dir / "five", Bytes{1, 2, 3, 4, 5});
  fixtures::write_file(dir / "empty", Bytes{});
  // The limit is inclusive: five bytes pass a limit of 5 and fail at 4.
  EXPECT_EQ(orvek::read_asset(dir / "five", 5), (Bytes{1, 2, 3, 4, 5}));
  EXPECT_EQ(error_of([&] { orvek::read_asset(dir / "five", 4); }),
            "asset exceeds size limit: " + (dir / "five").string());
  EXPECT_TRUE(orvek::read_asset(dir / "empty", 0).empty());
  try {
    orvek::read_asset(dir / "missing", 10);
    FAIL();
  } catch (const std::filesystem::filesystem_error& e) {
    EXPECT_NE(std::string(e.what()).find("file_size"), std::string::npos);
    EXPECT_EQ(e.path1(), dir / "missing");
  }
}

TEST(FirstChunkOffset, Chains) {
  fixtures::ByteWriter a;
  a.u32(4).zeros(4).u32(0xFFFFFFFF).zeros(40);
  // The end marker occupies bytes 8 to 12, and the next multiple of 32 is 32. These 52 bytes reach
  // past it; the next case has exactly 32 bytes, so nothing lies at that offset and the answer is
  // -1.
  EXPECT_EQ(orvek::first_chunk_offset(a.bytes()), 32);
  fixtures::ByteWriter b;
  b.u32(4).zeros(4).u32(0xFFFFFFFF).zeros(20);
  EXPECT_EQ(orvek::first_chunk_offset(b.bytes()), -1);
  fixtures::ByteWriter c;
  // The marker ends at 1028 and the data runs to 1092, past the next multiple of 32 at 1056. Lack
  // of room is therefore not the reason for -1; the 256 words before the marker are.
  for (int i = 0; i < 256; ++i) c.u32(0);
  c.u32(0xFFFFFFFF).zeros(64);
  EXPECT_EQ(orvek::first_chunk_offset(c.bytes()), -1);
  fixtures::ByteWriter d;
  d.u32(1000).zeros(8);
  EXPECT_EQ(orvek::first_chunk_offset(d.bytes()), -1);
}

}  // namespace
