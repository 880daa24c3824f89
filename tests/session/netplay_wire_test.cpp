// The bytes of the netplay protocol: input packing, the four messages and the
// handshake's checks with every refusal text.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/expect.h"
#include "session/netplay_support.h"
#include "session/netplay_wire.h"

namespace {

using netplay_fixtures::Bytes;
using orvek::InputFrame;
using orvek::PackedInput;

// Checks the netplay protocol as plain bytes, with no socket involved. Encoder output is compared
// with bytes that the tests put together separately, so a layout change has to be made on both
// sides. The handshake checks get accepted and refused input, and since a refusal is an exception
// whose text is compared whole, rewording a message breaks these tests too.
TEST(NetplayWire, InputFramesPackIntoBitMasks) {
  InputFrame frame;
  frame.controller_active = 1;
  frame.held[0] = 1;
  frame.held[20] = 1;
  frame.pressed[7] = 1;
  frame.repeat[8] = 1;
  frame.repeat[11] = 1;
  const PackedInput packed = orvek::pack_input_frame(frame);
  // The button index is the bit number: held 0 and 20 give 0x1 + 0x100000 = 0x100001, pressed 7
  // gives 0x80, repeat 8 and 11 give 0x100 + 0x800 = 0x900.
  EXPECT_EQ(packed, (PackedInput{0x100001u, 0x80u, 0x900u, 1}));
  EXPECT_EQ(orvek::unpack_input_frame(packed), frame);

  // Bytes other than 0 and 1 come back as 1; masks never reach bit 21.
  InputFrame loud;
  loud.controller_active = 0x80;
  loud.held.fill(0xFF);
  loud.pressed[3] = 2;
  const PackedInput all = orvek::pack_input_frame(loud);
  EXPECT_EQ(all, (PackedInput{0x1FFFFFu, 0x8u, 0, 1}));
  // Packing loses the original byte values, so the unpacked frame is compared with this normalised
  // one and not with loud.
  InputFrame ones;
  ones.controller_active = 1;
  ones.held.fill(1);
  ones.pressed[3] = 1;
  EXPECT_EQ(orvek::unpack_input_frame(all), ones);
  EXPECT_EQ(orvek::unpack_input_frame(PackedInput{0, 0, 0, 0x40}).controller_active, 1);
}

TEST(NetplayWire, MessagesAreTheTablesBytes) {
  const PackedInput input{0x12345u, 0x1u, 0x100000u, 1};
  const auto message = orvek::netplay_input_message(7, input);
  EXPECT_EQ(Bytes(message.begin(), message.end()), netplay_fixtures::wire_input(7, 0x12345u, 0x1u, 0x100000u, 1));

  // The first section has eight different bytes, so swapped halves or bytes would show: 0x05060708
  // goes out first, then 0x01020304.
  const orvek::StateHash hash{{0x0102030405060708ull, 0, ~0ull, 0x8000000000000001ull}};
  const auto hashed = orvek::netplay_hash_message(45, hash);
  EXPECT_EQ(Bytes(hashed.begin(), hashed.end()), netplay_fixtures::wire_hash(45, hash.sections));

  fixtures::ByteWriter handshake;
  handshake.text("ORVK").u32(4).u32(2).u32(3).text("abc");
  EXPECT_EQ(orvek::netplay_handshake_message(2, "abc"), handshake.take());

  // The size field is little-endian and counts the payload alone, so two bytes give 2, 0, 0, 0
  // after the type byte 4; an empty payload still gets its five-byte header.
  EXPECT_EQ(orvek::netplay_snapshot_message(Bytes{9, 8}), netplay_fixtures::joined({{4, 2, 0, 0, 0}, {9, 8}}));
  EXPECT_EQ(orvek::netplay_snapshot_message(Bytes{}), Bytes({4, 0, 0, 0, 0}));
}

TEST(NetplayWire, HandshakeHeaderIsCheckedInTheTablesOrder) {
  const auto header = [](const char* magic, std::uint32_t version, std::uint32_t delay, std::uint32_t length) {
    fixtures::ByteWriter w;
    w.text(magic).u32(version).u32(delay).u32(length);
    return w.take();
  };
  struct Case {
    Bytes header;
    std::string result;
  };
  // Rows that break several rules at once pin the order magic, version, delay, length. Version 5
  // with delay 9 and length 9999 reports the version only. A length of 4096 is the largest
  // accepted.
  const Case cases[] = {
      {header("ORVK", 4, 2, 0), "0"},
      {header("ORVK", 4, 2, 4096), "4096"},
      {header("ORVK", 4, 2, 4097), "netplay session description too long"},
      {header("ORVK", 4, 3, 4097), "netplay input delay differs (peer 3, mine 2)"},
      {header("ORVK", 3, 2, 0), "netplay protocol version differs (peer 3, mine 4)"},
      {header("ORVK", 5, 9, 9999), "netplay protocol version differs (peer 5, mine 4)"},
      {header("ORVK", 0xFFFFFFFFu, 2, 0), "netplay protocol version differs (peer 4294967295, mine 4)"},
      {header("KVRO", 9, 9, 9999), "netplay peer is not a ORVEK runtime"},
      {header("orvk", 4, 2, 0), "netplay peer is not a ORVEK runtime"},
  };
  for (const Case& c : cases) {
    std::string result;
    try {
      // The fixed-extent span requires the built header to be exactly kNetplayHeaderSize bytes, so
      // a magic in the table must keep its four characters. The last argument is this side's
      // delay, the "mine 2" in the refusals.
      result = std::to_string(orvek::netplay_check_handshake_header(
          std::span<const std::uint8_t, orvek::kNetplayHeaderSize>(c.header.data(), c.header.size()), 2));
    } catch (const std::exception& e) {
      result = e.what();
    }
    EXPECT_EQ(result, c.result);
  }
}

TEST(NetplayWire, DescriptionsAndAssignmentBytes) {
  EXPECT_EQ(fixtures::error_of([] { orvek::netplay_check_description(Bytes{}, ""); }), "(no error)");
  EXPECT_EQ(fixtures::error_of([] { orvek::netplay_check_description(Bytes{'a', 'b'}, "ab"); }), "(no error)");
  EXPECT_EQ(fixtures::error_of([] { orvek::netplay_check_description(Bytes{'a'}, "ab"); }),
            "netplay session differs: peer runs \"a\", mine is \"ab\"");
  EXPECT_EQ(fixtures::error_of([] { orvek::netplay_check_description(Bytes{'a', 'b'}, ""); }),
            "netplay session differs: peer runs \"ab\", mine is \"\"");

  struct Case {
    std::uint8_t byte;
    bool is_host;
    bool accepted;
  };
  // The two sides are not mirror images: the host refuses 0x80 although its low bit is clear,
  // while the guest refuses 0x02 and takes the odd values 0x01, 0x07 and 0xFF.
  const Case cases[] = {{0x00, true, true},   {0x01, true, false}, {0x80, true, false},
                        {0x00, false, false}, {0x02, false, false}, {0x01, false, true},
                        {0x07, false, true},  {0xFF, false, true}};
  for (const Case& c : cases) {
    const std::string error = fixtures::error_of([&] { orvek::netplay_check_assignment(c.byte, c.is_host); });
    EXPECT_EQ(error, c.accepted ? "(no error)" : "netplay: invalid player assignment")
        << int(c.byte) << (c.is_host ? " to the host" : " to the guest");
  }
}

}  // namespace
