// Opening netplay sessions over the loopback: either side first, the rejoin
// key, a taken port, a host name, cancelling, a silent peer and the time-outs.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "fixtures/expect.h"
#include "session/netplay_connect.h"

namespace {

using Clock = std::chrono::steady_clock;

// The count includes the descriptor the iterator itself holds on the directory. Since that is the
// same for every call, only the difference between two counts means anything.
std::size_t connect_open_descriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// A port nobody listens on now.
std::uint16_t connect_free_port() {
  // Binding to port 0 lets the system pick an unused port, which is read back while the probe is
  // still open. Nothing reserves the number afterwards; a failed lookup gives 0.
  orvek::NetSocket probe = orvek::net_tcp_socket();
  EXPECT_TRUE(orvek::net_bind_any(probe, 0));
  return orvek::net_local_port(probe).value_or(0);
}

double connect_seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A plain client socket from the given loopback address (127.x.y.z).
int connect_raw_client(const char* from, std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, so the system picks the source port. Only the source address matters,
  // because that is what the host sees as the peer's address.
  sockaddr_in local{};
  local.sin_family = AF_INET;
  ::inet_pton(AF_INET, from, &local.sin_addr);
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(port);
  ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
  // The host usually starts on another thread and may not listen yet, so a refused connection is
  // tried again: 200 attempts 10 ms apart, about two seconds.
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0) return fd;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The descriptor is returned even after the failure, so the caller closes it the same way in
  // both cases.
  ADD_FAILURE() << "no connection from " << from;
  return fd;
}

// Starts the guest while nothing listens, so its first attempts must fail and be repeated. The
// role, player and rejoin settings passed to the host must then arrive at the guest through the
// handshake.
TEST(NetplayConnect, AGuestStartedFirstConnectsOnceTheHostListens) {
  const std::uint16_t port = connect_free_port();
  auto guest = std::async(std::launch::async, [port] {
    return orvek::netplay_join("127.0.0.1", port, "same game", 3, 10.0, nullptr);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // two knocks or more
  std::unique_ptr<orvek::Netplay> host = orvek::netplay_host(port, "same game", 3, 10.0, nullptr, true, true);
  std::unique_ptr<orvek::Netplay> joined = guest.get();
  EXPECT_EQ(host->role, orvek::kNetplayHost);
  EXPECT_EQ(joined->role, orvek::kNetplayGuest);
  EXPECT_TRUE(host->host_is_player2);
  EXPECT_FALSE(host->rejoin);  // the host learns nothing from the guest's byte
  EXPECT_TRUE(joined->host_is_player2);
  EXPECT_TRUE(joined->rejoin);
  EXPECT_EQ(host->rejoin_key, joined->rejoin_key);
  EXPECT_NE(host->rejoin_key, orvek::NetplayRejoinKey{});
  EXPECT_EQ(host->peer_address, "127.0.0.1");
  EXPECT_EQ(host->input_delay, 3);
  EXPECT_EQ(orvek::netplay_status_text(*host), "Netplay host / Player 2 (delay 3)");
  EXPECT_EQ(orvek::netplay_status_text(*joined), "Netplay guest / Player 1 (delay 3)");

  // With delay 3 the input given for tick 0 travels as tick 3. Calling frames_ready is what makes
  // the guest read its socket. The guest has sent no input of its own, so the arrival is checked
  // in peer_frames, while tick 0 is ready from the prefilled frames.
  host->send_input(0, orvek::InputFrame{});
  for (int i = 0; i < 1000 && !joined->frames_ready(3); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(joined->frames_ready(0));
  EXPECT_TRUE(joined->peer_frames.contains(3));
}

TEST(NetplayConnect, ATakenPortIsRefusedAndLeavesNoDescriptor) {
  orvek::NetSocket holder = orvek::net_tcp_socket();
  ASSERT_TRUE(orvek::net_bind_any(holder, 0));
  ASSERT_TRUE(orvek::net_listen(holder, 1));
  const std::uint16_t port = *orvek::net_local_port(holder);
  // Counted after the holder is open, so the holder cancels out and the second count shows only
  // what the failed call left behind.
  const std::size_t before = connect_open_descriptors();
  EXPECT_EQ(fixtures::error_of([&] { orvek::netplay_host(port, "", 2, 1.0, nullptr, false, false); }),
            "netplay: cannot listen on port " + std::to_string(port));
  EXPECT_EQ(connect_open_descriptors(), before);
}

// Even localhost is refused, so joining never waits for a name lookup. The last entry has five
// parts and is no valid IPv4 address either.
TEST(NetplayConnect, OnlyNumericAddressesAreResolved) {
  const std::size_t before = connect_open_descriptors();
  for (const char* name : {"localhost", "example.invalid", "", "127.0.0.1.5"})
    EXPECT_EQ(fixtures::error_of([&] { orvek::netplay_join(name, 57341, "", 2, 1.0, nullptr); }),
              std::string("netplay: cannot resolve ") + name);
  EXPECT_EQ(connect_open_descriptors(), before);
}

// Host and guest use different ports and so never meet. Their 30 second time-outs are far longer
// than the test, which leaves the flags as the only thing that can end both waits in time.
TEST(NetplayConnect, CancellingEndsTheWaitWithin100Milliseconds) {
  const std::uint16_t port = connect_free_port();
  // The flags are declared before the futures and so outlive them. The destructor of a std::async
  // future waits for its thread, which may still read a flag at that point.
  std::atomic<bool> cancel_host{false}, cancel_guest{false};
  auto host = std::async(std::launch::async, [&] {
    return fixtures::error_of([&] { orvek::netplay_host(port, "", 2, 30.0, &cancel_host, false, false); });
  });
  auto guest = std::async(std::launch::async, [&] {
    return fixtures::error_of([&] { orvek::netplay_join("127.0.0.1", connect_free_port(), "", 2, 30.0, &cancel_guest); });
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const Clock::time_point cancelled = Clock::now();
  cancel_host = true;
  cancel_guest = true;
  EXPECT_EQ(host.get(), "netplay: no peer connected within the timeout");
  // Both results are collected before the clock is read, so the 0.1 second limit covers the slower
  // of the two sides.
  const std::string guest_error = guest.get();
  EXPECT_LT(connect_seconds_since(cancelled), 0.1);
  // A cancelled guest reports its last failed attempt, here a refused connection. The port in the
  // middle of the text differs from run to run, so only both ends are compared.
  EXPECT_TRUE(guest_error.starts_with("netplay: could not connect to 127.0.0.1:")) << guest_error;
  EXPECT_TRUE(guest_error.ends_with(" (connection refused)")) << guest_error;
}

TEST(NetplayConnect, ASilentPeerTimesTheHandshakeOut) {
  const std::uint16_t port = connect_free_port();
  auto host = std::async(std::launch::async, [&] {
    return fixtures::error_of([&] { orvek::netplay_host(port, "", 2, 0.3, nullptr, false, false); });
  });
  // The connection succeeds, so the host gets past accepting, and the error must name the
  // handshake and not a missing peer.
  const int silent = connect_raw_client("127.0.0.1", port);
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(host.get(), "netplay handshake timed out");
  EXPECT_LT(connect_seconds_since(start), 2.0);
  ::close(silent);
}

TEST(NetplayConnect, ATimeOutBelowAMillisecondGivesUpAfterOneAccept) {
  // Seconds become whole milliseconds by cutting off the fraction: 0.0005 s is half a millisecond
  // and gives 0, 1.9999 s gives 1999. A negative time-out counts as 0.
  EXPECT_EQ(orvek::netplay_timeout_ms(0.0005).count(), 0);
  EXPECT_EQ(orvek::netplay_timeout_ms(1.9999).count(), 1999);
  EXPECT_EQ(orvek::netplay_timeout_ms(-1).count(), 0);
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(fixtures::error_of([] { orvek::netplay_host(connect_free_port(), "", 2, 0.0005, nullptr, false, false); }),
            "netplay: no peer connected within the timeout");
  EXPECT_LT(connect_seconds_since(start), 0.02);  // no 20 ms pause before giving up
}

// Two rounds with the same expected address and key: first a stranger from another address, then
// the right address with bad keys. In both the real guest must still get in through the same
// waiting host.
TEST(NetplayConnect, AReconnectingHostTakesOnlyItsGuestWithTheKey) {
  const std::uint16_t port = connect_free_port();
  orvek::NetplayExpectedPeer expected{"127.0.0.1", {}};
  for (std::size_t i = 0; i < expected.key.size(); ++i) expected.key[i] = static_cast<std::uint8_t>(0xA0 + i);
  auto host = std::async(std::launch::async, [&] {
    return orvek::netplay_host(port, "game", 2, 10.0, nullptr, false, true, &expected);
  });
  // A stranger from another address is closed before a byte is read or sent.
  const int stranger = connect_raw_client("127.0.0.2", port);
  char byte = 0;
  // A result of 0 means the other end closed in an orderly way without sending anything; a reset
  // would give -1.
  EXPECT_EQ(::recv(stranger, &byte, 1, 0), 0);
  ::close(stranger);
  std::unique_ptr<orvek::Netplay> guest = orvek::netplay_join("127.0.0.1", port, "game", 2, 10.0, nullptr, &expected.key);
  std::unique_ptr<orvek::Netplay> hosted = host.get();
  EXPECT_TRUE(guest->rejoin);
  EXPECT_EQ(guest->rejoin_key, hosted->rejoin_key);
  EXPECT_NE(guest->rejoin_key, expected.key);  // a new key for the next reconnection

  // The right address with the wrong key, or with none, is closed; the host
  // goes on listening and still takes its guest.
  const std::uint16_t again = connect_free_port();
  auto refusing = std::async(std::launch::async, [&] {
    return orvek::netplay_host(again, "game", 2, 10.0, nullptr, false, true, &expected);
  });
  orvek::NetplayRejoinKey wrong = expected.key;
  // Flips one bit of one byte, 0xAF to 0xAE, so a comparison that skipped the end of the key would
  // let this guest in.
  wrong[15] ^= 1;
  // The text "(no error)" stands for a call that threw nothing. Which error the refused guest sees
  // is left open; it only must not connect.
  EXPECT_NE(fixtures::error_of([&] { orvek::netplay_join("127.0.0.1", again, "game", 2, 2.0, nullptr, &wrong); }),
            "(no error)");
  EXPECT_NE(fixtures::error_of([&] { orvek::netplay_join("127.0.0.1", again, "game", 2, 2.0, nullptr); }),
            "(no error)");
  std::unique_ptr<orvek::Netplay> rejoined =
      orvek::netplay_join("127.0.0.1", again, "game", 2, 10.0, nullptr, &expected.key);
  EXPECT_TRUE(rejoined->rejoin);
  EXPECT_TRUE(refusing.get()->connected);
}

}  // namespace
