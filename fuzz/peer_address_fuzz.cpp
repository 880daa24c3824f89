// Typed or pasted text through the peer address parse and the phrase: a
// text is refused with one of the five texts, or its phrase parses back to
// the same address and port.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>

#include "session/peer_address.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::set<std::string> refusals = {"Invalid address phrase", "Address phrase needs seven words",
                                                 "Address phrase checksum differs", "Invalid port",
                                                 "Use an IPv4 address and port"};
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const orvek::PeerAddress address = orvek::parse_peer_address(text);
    if (address.port == 0) std::abort();
    const std::string phrase = orvek::address_phrase(text);
    if (orvek::parse_peer_address(phrase) != address) std::abort();
    if (orvek::address_phrase(phrase) != phrase) std::abort();
  } catch (const std::runtime_error& e) {
    if (!refusals.contains(e.what())) std::abort();
  }
  return 0;
}
