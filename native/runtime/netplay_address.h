#pragma once
// The address of --netplay-join: "host", "host:port", "[ipv6]" or
// "[ipv6]:port"; the port defaults to 57341.
#include <cstdint>
#include <string>
#include <string_view>

namespace orvek {

inline constexpr std::uint16_t kDefaultNetplayPort = 57341;

struct NetplayAddress {
  std::string host;
  std::uint16_t port = kDefaultNetplayPort;
  bool operator==(const NetplayAddress&) const = default;
};

// Splits the address at its last ":" (a bracketed IPv6 host keeps its own
// colons; an unbracketed host with several colons is taken whole). The port
// must be a decimal number from 1 to 65535, else "--netplay-join expects a
// port 1..65535"; an empty host is "--netplay-join expects a host".
NetplayAddress parse_netplay_address(std::string_view address);

}  // namespace orvek
