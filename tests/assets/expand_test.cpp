#include "assets/expand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>

#include "fixtures/expect.h"
#include "fixtures/bytes.h"
#include "fixtures/expand_encoder.h"

namespace {

using fixtures::Bytes;

using fixtures::error_of;

Bytes repeat(const Bytes& unit, int times) {
  Bytes out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
  return out;
}

TEST(Expand, HandWrittenStreams) {
  struct Case { const char* what; Bytes stream; Bytes plain; };
  const Case cases[] = {
      {"three literals", {0x17, 0x61, 0x62, 0x63, 0x00, 0x00}, {0x61, 0x62, 0x63}},
      {"long reference, distance 3 length 6", {0x57, 0x61, 0x62, 0x63, 0xEC, 0xFF, 0x00, 0x00},
       repeat({0x61, 0x62, 0x63}, 3)},
      {"short reference, distance 1 length 3", {0x51, 0x61, 0xFF, 0x00, 0x00}, Bytes(4, 0x61)},
      {"second control byte after the eighth literal",
       {0xFF, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x0B, 0x69, 0x6A, 0x00, 0x00},
       {0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A}},
      // Control bits 1, 0 1 (long, W = 0xFFF8: distance 1, low bits 0, C = 255: length 256), 0 1 (end).
      {"long reference with a length byte", {0x15, 0x41, 0xF8, 0xFF, 0xFF, 0x00, 0x00}, Bytes(257, 0x41)},
      // Control bits 1, 1, 0 0 1 1 (short: length 5, B = 0xFE: distance 2), 0 1.
      {"short reference of length 5", {0xB3, 0x01, 0x02, 0xFE, 0x00, 0x00}, {1, 2, 1, 2, 1, 2, 1}},
      {"bytes after the end are ignored", {0x05, 0x7a, 0x00, 0x00, 0x12, 0x34}, {0x7a}},
      {"an end at once", {0x02, 0x00, 0x00}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(orvek::expand_decompress(c.stream, 1 << 20), c.plain) << c.what;
  }
}

TEST(Expand, FailuresOfHandWrittenStreams) {
  struct Case { const char* what; Bytes stream; std::uint64_t limit; const char* error; };
  const Case cases[] = {
      {"empty input", {}, 100, "truncated Expand stream"},
      {"control byte only", {0x00}, 100, "truncated Expand stream"},
      {"literal without its byte", {0x01}, 100, "truncated Expand stream"},
      {"reference before any output", {0x02, 0xFF, 0xFF}, 100, "invalid Expand back-reference"},
      {"word cut after its first byte", {0x05, 0x61, 0xEC}, 100, "truncated Expand stream"},
      {"no end command", {0x07, 0x61, 0x62, 0x63}, 100, "truncated Expand stream"},
      {"length byte missing", {0x05, 0x61, 0xF8, 0xFF}, 100, "truncated Expand stream"},
      {"short reference byte missing", {0x01, 0x61}, 100, "truncated Expand stream"},
      // Eight literals, then the ninth command needs a control byte that is not there.
      {"control byte missing", {0xFF, 1, 2, 3, 4, 5, 6, 7, 8}, 100, "truncated Expand stream"},
      // h and l of a short reference run into the next control byte, which is missing.
      {"control byte missing mid-command", {0x3F, 1, 2, 3, 4, 5, 6}, 100, "truncated Expand stream"},
      {"distance 2 after one byte", {0x09, 0x61, 0xFE}, 100, "invalid Expand back-reference"},
      {"three literals, limit 2", {0x17, 0x61, 0x62, 0x63, 0x00, 0x00}, 2, "Expand output limit exceeded"},
      {"long reference past limit 8", {0x57, 0x61, 0x62, 0x63, 0xEC, 0xFF, 0x00, 0x00}, 8,
       "Expand output limit exceeded"},
      {"limit 0", {0x01, 0x61}, 0, "Expand output limit exceeded"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(error_of([&] { orvek::expand_decompress(c.stream, c.limit); }), c.error) << c.what;
}

TEST(Expand, OutputMayReachTheLimitExactly) {
  EXPECT_EQ(orvek::expand_decompress(Bytes{0x17, 0x61, 0x62, 0x63, 0x00, 0x00}, 3).size(), 3u);
  EXPECT_EQ(orvek::expand_decompress(Bytes{0x57, 0x61, 0x62, 0x63, 0xEC, 0xFF, 0x00, 0x00}, 9).size(), 9u);
  EXPECT_TRUE(orvek::expand_decompress(Bytes{0x02, 0x00, 0x00}, 0).empty());
}

TEST(Expand, LongWordWithoutDistanceBitsReachesBack8192) {
  for (std::uint32_t low = 1; low <= 7; ++low) {
    Bytes plain;
    fixtures::ExpandWriter w;
    for (int i = 0; i < 8192; ++i) {
      const auto b = static_cast<std::uint8_t>(i * 7 + i / 256);
      w.literal(b);
      plain.push_back(b);
    }
    w.long_ref(8192, low + 2).end();
    for (std::uint32_t i = 0; i < low + 2; ++i) plain.push_back(plain[i]);
    EXPECT_EQ(orvek::expand_decompress(w.bytes(), 1 << 20), plain) << low;
  }
  // One byte short of 8192: the reference reaches before the output.
  fixtures::ExpandWriter w;
  for (int i = 0; i < 8191; ++i) w.literal(0);
  w.long_ref(8192, 3).end();
  EXPECT_EQ(error_of([&] { orvek::expand_decompress(w.bytes(), 1 << 20); }), "invalid Expand back-reference");
}

TEST(Expand, ReferencesCopyAsIfByteByByte) {
  // Distances around the block sizes a decoder may copy in, lengths of every
  // command form; the output limit equals the output, so the last reference
  // ends exactly at the end of the buffer.
  for (std::uint32_t distance : {1u, 2u, 3u, 7u, 8u, 9u, 15u, 16u, 17u, 100u, 255u, 256u, 257u, 8191u}) {
    for (std::uint32_t length : {1u, 2u, 3u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 200u, 256u}) {
      fixtures::ExpandWriter w;
      Bytes plain;
      for (std::uint32_t i = 0; i < distance; ++i) {
        const auto b = static_cast<std::uint8_t>(0x30 + i * 13);
        w.literal(b);
        plain.push_back(b);
      }
      if (length == 1) {
        w.long_ref_extended(distance, 1);
      } else {
        std::uint32_t left = length;
        while (left > 0) left -= w.reference(distance, left);
      }
      w.end();
      // The byte-by-byte rule: each byte copies the one `distance` back.
      for (std::uint32_t i = 0; i < length; ++i) plain.push_back(plain[plain.size() - distance]);
      EXPECT_EQ(orvek::expand_decompress(w.bytes(), plain.size()), plain) << distance << "/" << length;
    }
  }
}

TEST(Expand, EncodedMixedDataRoundTrips) {
  std::mt19937 rng(1234);
  Bytes plain;
  while (plain.size() < 200000) {
    const unsigned kind = rng() % 4;
    if (kind == 0) {
      for (int i = 0; i < 50; ++i) plain.push_back(static_cast<std::uint8_t>(rng()));
    } else if (kind == 1) {
      plain.insert(plain.end(), 1 + rng() % 300, static_cast<std::uint8_t>(rng()));
    } else if (plain.size() > 16) {
      const std::size_t back = 1 + rng() % std::min<std::size_t>(plain.size(), 9000);
      const std::size_t len = 2 + rng() % 300;
      for (std::size_t i = 0; i < len; ++i) plain.push_back(plain[plain.size() - back]);
    }
  }
  const Bytes stream = fixtures::expand_compress(plain);
  EXPECT_LT(stream.size(), plain.size() / 2);
  EXPECT_EQ(orvek::expand_decompress(stream, plain.size()), plain);
  EXPECT_EQ(error_of([&] { orvek::expand_decompress(stream, plain.size() - 1); }), "Expand output limit exceeded");
  // Any cut before the end command is a truncated stream, never a short output.
  for (std::size_t cut : {std::size_t(0), std::size_t(1), stream.size() / 3, stream.size() - 2, stream.size() - 1})
    EXPECT_EQ(error_of([&] { orvek::expand_decompress(std::span(stream.data(), cut), plain.size()); }),
              "truncated Expand stream") << cut;
}

TEST(Expand, LiteralOnlyStreams) {
  Bytes plain(1000);
  for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 31);
  EXPECT_EQ(orvek::expand_decompress(fixtures::expand_literals(plain), plain.size()), plain);
}

}  // namespace

namespace {

TEST(Expand, DamagedStreamsFailCleanly) {
  // Random byte damage to a valid stream: the decoder returns a result within
  // the limit or throws one of its three texts; it never reads or writes
  // outside its buffers (the sanitizer build checks that).
  std::mt19937 rng(99);
  Bytes plain(3000);
  for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>((i / 7) % 13);
  const Bytes stream = fixtures::expand_compress(plain);
  for (int round = 0; round < 2000; ++round) {
    Bytes damaged = stream;
    const int hits = 1 + static_cast<int>(rng() % 4);
    for (int h = 0; h < hits; ++h) damaged[rng() % damaged.size()] = static_cast<std::uint8_t>(rng());
    try {
      EXPECT_LE(orvek::expand_decompress(damaged, 4096).size(), 4096u);
    } catch (const std::runtime_error& e) {
      const std::string text = e.what();
      EXPECT_TRUE(text == "truncated Expand stream" || text == "Expand output limit exceeded" ||
                  text == "invalid Expand back-reference")
          << text;
    }
  }
}

}  // namespace
