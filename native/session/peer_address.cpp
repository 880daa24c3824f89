#include "session/peer_address.h"

#include <array>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/net_socket.h"
#include "session/netplay_connect.h"

namespace orvek {

namespace {

// A word's position in its table is the nibble it stands for, so reordering or replacing words
// changes what existing phrases mean, and both players need the same tables.
constexpr std::array<std::string_view, 16> kPhraseAdjectives = {
    "amber", "blue", "calm", "dark", "east", "fair", "gold", "green",
    "high",  "jade", "kind", "lone", "moon", "north", "red", "wild"};
constexpr std::array<std::string_view, 16> kPhraseNouns = {
    "bird", "brook", "cat", "deer", "elm", "fern", "fox", "hill",
    "lake", "leaf",  "oak", "owl",  "pine", "rain", "rock", "wolf"};
constexpr std::size_t kPhraseWords = 7;

std::uint8_t phrase_check_byte(const std::array<std::uint8_t, 6>& bytes) {
  std::uint32_t h = 90;
  // The factor 33 is odd, so a change to a single byte always changes the result modulo 256; that
  // is how one wrong word is noticed.
  for (const std::uint8_t b : bytes) h = (h * 33 + b) % 256;
  return static_cast<std::uint8_t>(h);
}

// Inverse of address_phrase_word: "bluefox" is adjective 1 and noun 6, so 1 * 16 + 6 = 22. Text
// left over after the noun makes the word unknown.
std::optional<std::uint8_t> phrase_word_byte(std::string_view word) {
  for (std::size_t high = 0; high < kPhraseAdjectives.size(); ++high) {
    const std::string_view adjective = kPhraseAdjectives[high];
    if (!word.starts_with(adjective)) continue;
    const std::string_view noun = word.substr(adjective.size());
    for (std::size_t low = 0; low < kPhraseNouns.size(); ++low)
      if (noun == kPhraseNouns[low]) return static_cast<std::uint8_t>(high * 16 + low);
  }
  return std::nullopt;
}

// "a.b.c.d:port" of a phrase.
std::string phrase_address_text(const std::string& phrase) {
  std::istringstream words(phrase);
  std::array<std::uint8_t, kPhraseWords> bytes{};
  std::size_t count = 0;
  for (std::string word; words >> word;) {
    const std::optional<std::uint8_t> byte = phrase_word_byte(word);
    // The count is tested before the store, so an eighth word throws instead of being written past
    // the array.
    if (!byte || count == kPhraseWords) throw std::runtime_error("Invalid address phrase");
    bytes[count++] = *byte;
  }
  if (count != kPhraseWords) throw std::runtime_error("Address phrase needs seven words");
  const std::array<std::uint8_t, 6> body = {bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]};
  // The seventh word is recomputed from the first six. For the bytes 192, 168, 1, 20, 223 and 253
  // it must be 115, "greendeer".
  if (phrase_check_byte(body) != bytes[6]) throw std::runtime_error("Address phrase checksum differs");
  // The port's high byte comes first: 223 * 256 + 253 = 57341.
  return net_ipv4_text({bytes[0], bytes[1], bytes[2], bytes[3]}) + ":" + std::to_string(bytes[4] * 256 + bytes[5]);
}

// The four numbers of a dotted-decimal IPv4 address: one to three digits
// each, 0 to 255, no leading zero.
std::optional<std::array<std::uint8_t, 4>> peer_ipv4_bytes(std::string_view text) {
  std::array<std::uint8_t, 4> bytes{};
  for (std::size_t part = 0; part < 4; ++part) {
    const std::size_t dot = text.find('.');
    // The last part takes all the remaining text, so a further dot fails as a non-digit or by
    // length.
    const std::string_view number = part < 3 ? text.substr(0, dot) : text;
    // At most three digits keeps the value at 999 or less, so it cannot overflow before the range
    // test.
    if ((part < 3 && dot == std::string_view::npos) || number.empty() || number.size() > 3) return std::nullopt;
    if (number.size() > 1 && number.front() == '0') return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : number) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (value > 255) return std::nullopt;
    bytes[part] = static_cast<std::uint8_t>(value);
    if (part < 3) text.remove_prefix(dot + 1);
  }
  return bytes;
}

}  // namespace

PeerAddress parse_peer_address(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // The dot alone decides the form, so "localhost" is read as a phrase and refused as one.
  if (lower.find('.') == std::string::npos) {
    for (char& c : lower)
      if (c == '-') c = ' ';
    lower = phrase_address_text(lower);
  }
  std::string_view address = lower;
  std::uint32_t port = kPeerAddressDefaultPort;
  if (const std::size_t colon = address.find(':'); colon != std::string_view::npos) {
    const std::string_view port_text = address.substr(colon + 1);
    address = address.substr(0, colon);
    // Five digits give at most 99999, which fits the 32-bit port; the range test below then
    // refuses anything above 65535.
    if (port_text.empty() || port_text.size() > 5) throw std::runtime_error("Invalid port");
    port = 0;
    for (const char c : port_text) {
      if (c < '0' || c > '9') throw std::runtime_error("Invalid port");
      port = port * 10 + static_cast<std::uint32_t>(c - '0');
    }
  }
  // Port 0 is refused here for phrases too, since their text also comes through this test.
  if (port < 1 || port > 65535 || !peer_ipv4_bytes(address)) throw std::runtime_error("Use an IPv4 address and port");
  return {std::string(address), static_cast<std::uint16_t>(port)};
}

std::string address_phrase(std::string_view text) {
  const PeerAddress peer = parse_peer_address(text);
  // The parse has already accepted this address, so the optional holds a value.
  const std::array<std::uint8_t, 4> address = *peer_ipv4_bytes(peer.address);
  const std::array<std::uint8_t, 6> body = {address[0], address[1], address[2], address[3],
                                            static_cast<std::uint8_t>(peer.port >> 8),
                                            static_cast<std::uint8_t>(peer.port & 0xFF)};
  std::string phrase;
  for (const std::uint8_t b : body) phrase += address_phrase_word(b) + " ";
  return phrase + address_phrase_word(phrase_check_byte(body));
}

std::string address_phrase_word(std::uint8_t byte) {
  return std::string(kPhraseAdjectives[byte >> 4]) + std::string(kPhraseNouns[byte & 15]);
}

std::string local_ipv4_addresses() {
  // The sockets must be started before the host name is looked up.
  netplay_startup();
  // The interfaces first: a host name of a Debian machine resolves to 127.0.1.1.
  std::vector<std::array<std::uint8_t, 4>> candidates = net_interface_ipv4_addresses();
  if (const std::optional<std::string> name = net_host_name()) {
    for (const auto& address : net_resolve_host_ipv4(*name)) candidates.push_back(address);
  }
  // The first address outside 127.x.x.x wins, so an interface address is preferred to one found
  // through the host name.
  for (const auto& address : candidates)
    if (address[0] != 127) return net_ipv4_text(address);
  return "127.0.0.1";
}

}  // namespace orvek
