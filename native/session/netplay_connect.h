#pragma once
// Opening a netplay session: the host listens and takes one guest, the guest
// connects (knocking every 250 ms until the host listens), and both run the
// handshake. Every wait is bounded by a time-out in seconds (truncated to
// whole milliseconds) and by the caller's cancel flag; every failure throws a
// std::runtime_error whose text is shown to the user, and leaves no socket
// behind.
//
// The handshake ends with a rejoin key: 16 bytes of the system's random
// source that the host sends the guest. A guest reconnecting to a running
// game sends them back before anything else; the host, told whom to expect,
// closes connections from any other address unread and compares the key in
// constant time; one without the key is closed and the host goes on
// listening.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/net_socket.h"
#include "session/netplay.h"

namespace orvek {

using NetplayClock = std::chrono::steady_clock;

// The guest a reconnecting host waits for.
struct NetplayExpectedPeer {
  std::string address;  // "a.b.c.d"
  NetplayRejoinKey key{};
};

// Listens on the port for one guest. A first session (no expected peer)
// takes the first client and reports its address on the standard output.
std::unique_ptr<Netplay> netplay_host(std::uint16_t port, const std::string& description, std::int32_t input_delay,
                                      double timeout_seconds, const std::atomic<bool>* cancel,
                                      bool host_is_player2, bool rejoin,
                                      const NetplayExpectedPeer* expected = nullptr);

// Connects to the host's IPv4 address; a reconnecting guest passes the key
// of the lost session.
std::unique_ptr<Netplay> netplay_join(const std::string& address, std::uint16_t port, const std::string& description,
                                      std::int32_t input_delay, double timeout_seconds,
                                      const std::atomic<bool>* cancel, const NetplayRejoinKey* rejoin_key = nullptr);

// The handshake on a connected socket: the assignment byte the host sent (or
// the guest received); the rejoin key is the one sent or received.
std::uint8_t netplay_handshake(const NetSocket& socket, const std::string& description, std::int32_t input_delay,
                               double timeout_seconds, bool is_host, bool host_is_player2, bool rejoin,
                               NetplayRejoinKey& rejoin_key);

// Exactly n bytes, or all of the bytes, by the deadline and unless cancelled.
std::vector<std::uint8_t> netplay_recv_exact(const NetSocket& socket, std::size_t n, NetplayClock::time_point deadline);
void netplay_send_all(const NetSocket& socket, std::span<const std::uint8_t> bytes, NetplayClock::time_point deadline);

// Starts the platform's sockets once per process (nothing to do on Linux).
void netplay_startup();

// Whether the cancel flag of the running netplay_host or netplay_join of
// this thread is set.
bool netplay_cancel_requested();

// The whole milliseconds of a time-out in seconds.
std::chrono::milliseconds netplay_timeout_ms(double timeout_seconds);

}  // namespace orvek
