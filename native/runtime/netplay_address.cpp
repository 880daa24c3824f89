/*
 * Turns the text of --netplay-join into a host and a port. Brackets are tried first, then a single
 * colon; any other text is the host as a whole and keeps the default port. Malformed text raises
 * std::runtime_error.
 */
#include "runtime/netplay_address.h"

#include <stdexcept>

namespace orvek {

namespace {

std::uint16_t parse_port(std::string_view text) {
  std::uint32_t port = 0;
  // At most five digits keep the sum at 99999 or below, so it cannot overflow before the range
  // check. Leading zeros pass: "00080" is 80.
  if (text.empty() || text.size() > 5) throw std::runtime_error("--netplay-join expects a port 1..65535");
  for (const char c : text) {
    if (c < '0' || c > '9') throw std::runtime_error("--netplay-join expects a port 1..65535");
    port = port * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (port < 1 || port > 65535) throw std::runtime_error("--netplay-join expects a port 1..65535");
  return static_cast<std::uint16_t>(port);
}

}  // namespace

NetplayAddress parse_netplay_address(std::string_view address) {
  NetplayAddress result;
  std::string_view host = address;
  if (address.starts_with('[')) {
    const std::size_t close = address.find(']');
    if (close == std::string_view::npos) throw std::runtime_error("--netplay-join expects a host");
    host = address.substr(1, close - 1);
    const std::string_view rest = address.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') throw std::runtime_error("--netplay-join expects a port 1..65535");
      result.port = parse_port(rest.substr(1));
    }
  } else if (address.find(':') != std::string_view::npos && address.find(':') == address.rfind(':')) {
    // Exactly one colon leads here. ":5000" gives an empty host, which the check below refuses.
    const std::size_t colon = address.rfind(':');
    host = address.substr(0, colon);
    result.port = parse_port(address.substr(colon + 1));
  }
  if (host.empty()) throw std::runtime_error("--netplay-join expects a host");
  result.host = std::string(host);
  return result;
}

}  // namespace orvek
