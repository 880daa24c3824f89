#pragma once
// Netplay: a two-player session in lockstep over one socket.
//
// Stand-in: the protocol comes with the netplay subsystem. Until then hosting
// and joining throw "netplay is not built yet", so no session ever exists; the
// record below is what the host reads of one.
#include <cstdint>
#include <string>

namespace orvek {

struct RuntimeOptions;

struct Netplay {
  std::int32_t role = 0;            // 0 host, 1 guest
  std::uint8_t player_order = 0;    // set when the host plays Player 2
  std::uint8_t connected = 0;
  std::int64_t desync_tick = -1;
  std::uint8_t snapshot_due = 0;
};

// The text both peers compare in the handshake.
std::string netplay_session_description(const std::string& host_description, std::int32_t player2_mode);

// "Netplay host" or "Netplay guest", the player number, delay and desync.
std::string netplay_status_text(const Netplay& session);

// Wait for one guest, or connect to a host; both throw "netplay is not built
// yet" for now.
Netplay netplay_host(std::uint16_t port, const std::string& description, std::int32_t delay, double timeout);
Netplay netplay_join(const std::string& host, std::uint16_t port, const std::string& description,
                     std::int32_t delay, double timeout);

}  // namespace orvek
