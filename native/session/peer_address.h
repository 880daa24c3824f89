#pragma once
// Where a netplay host can be reached, as the players exchange it: an IPv4
// address with a port ("192.168.1.20:57341") or the address phrase, seven
// short words for the four address bytes, the two port bytes and a check
// byte, easy to read out over voice chat and proof against a mistyped word.
#include <cstdint>
#include <string>
#include <string_view>

namespace orvek {

struct PeerAddress {
  std::string address;  // dotted decimal
  std::uint16_t port = 0;
  bool operator==(const PeerAddress&) const = default;
};

inline constexpr std::uint16_t kPeerAddressDefaultPort = 57341;

// An address (any text with a '.') or a phrase (words split by white space
// or '-'), in any letter case. Throws "Invalid address phrase", "Address
// phrase needs seven words", "Address phrase checksum differs", "Invalid
// port" or "Use an IPv4 address and port".
PeerAddress parse_peer_address(std::string_view text);

// The seven-word phrase of the address the text denotes; throws what the
// parse throws.
std::string address_phrase(std::string_view text);

// The adjective of the high nibble joined to the noun of the low one.
std::string address_phrase_word(std::uint8_t byte);

// One IPv4 address of this machine other than loopback, as dotted decimal;
// "127.0.0.1" when it has none.
std::string local_ipv4_addresses();

}  // namespace orvek
