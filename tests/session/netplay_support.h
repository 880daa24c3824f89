#pragma once
// Netplay messages written byte by byte from the wire tables, and a session
// whose peer is the raw other end of a socket pair.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <thread>
#include <memory>
#include <vector>

#include "fixtures/bytes.h"
#include "platform/net_socket.h"
#include "session/netplay.h"

namespace netplay_fixtures {

using fixtures::Bytes;

inline Bytes wire_input(std::uint32_t tick, std::uint32_t held, std::uint32_t pressed = 0, std::uint32_t repeat = 0,
                        std::uint8_t flag = 0) {
  fixtures::ByteWriter w;
  w.u8(1).u32(tick).u32(held).u32(pressed).u32(repeat).u8(flag);
  return w.take();
}

inline Bytes wire_hash(std::uint32_t tick, const std::array<std::uint64_t, 4>& sections) {
  fixtures::ByteWriter w;
  w.u8(2).u32(tick);
  for (const std::uint64_t s : sections) w.u32(static_cast<std::uint32_t>(s)).u32(static_cast<std::uint32_t>(s >> 32));
  return w.take();
}

inline Bytes wire_snapshot_header(std::uint32_t size) {
  fixtures::ByteWriter w;
  w.u8(4).u32(size);
  return w.take();
}

inline Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A Netplay on one end of a socket pair; the test speaks raw bytes on the other.
struct RawPeerSession {
  explicit RawPeerSession(orvek::NetplayRole role, std::int32_t delay) {
    orvek::NetSocket ours;
    EXPECT_TRUE(orvek::net_socket_pair(ours, peer));
    EXPECT_TRUE(orvek::net_set_nonblocking(ours));
    EXPECT_TRUE(orvek::net_set_nonblocking(peer));
    session = std::make_unique<orvek::Netplay>(role, std::move(ours), delay);
  }

  void send(const Bytes& bytes) const {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const orvek::NetTransfer t = orvek::net_send(peer, std::span<const std::uint8_t>(bytes).subspan(sent));
      if (t.status == orvek::NetStatus::would_block) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        continue;
      }
      ASSERT_EQ(t.status, orvek::NetStatus::ok);
      sent += t.bytes;
    }
  }

  // Everything the session has sent so far.
  Bytes received() const {
    Bytes all;
    std::array<std::uint8_t, 4096> chunk{};
    for (;;) {
      const orvek::NetTransfer t = orvek::net_recv(peer, chunk);
      if (t.status != orvek::NetStatus::ok) break;
      all.insert(all.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(t.bytes));
    }
    return all;
  }

  orvek::NetSocket peer;
  std::unique_ptr<orvek::Netplay> session;
};

}  // namespace netplay_fixtures
