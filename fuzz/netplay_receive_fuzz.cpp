// Received netplay bytes from arbitrary data: the first 16 through the
// handshake header check, the rest through the session's parse in chunks
// whose sizes the data chooses, as a socket would hand them over. Whatever
// arrives, the session keeps its invariants: the buffer stays bounded, the
// first error stays, and only plausible ticks are stored.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <span>
#include <stdexcept>
#include <string>

#include "session/netplay.h"
#include "session/netplay_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::set<std::string> handshake_texts = {"netplay peer is not a ORVEK runtime",
                                                        "netplay session description too long"};
  if (size < orvek::kNetplayHeaderSize + 2) return 0;
  try {
    const std::uint32_t length = orvek::netplay_check_handshake_header(
        std::span<const std::uint8_t, orvek::kNetplayHeaderSize>(data, orvek::kNetplayHeaderSize), 2);
    if (length > orvek::kNetplayDescriptionLimit) std::abort();
  } catch (const std::runtime_error& e) {
    const std::string text = e.what();
    if (!handshake_texts.contains(text) && !text.starts_with("netplay protocol version differs (peer ") &&
        !text.starts_with("netplay input delay differs (peer "))
      std::abort();
  }
  data += orvek::kNetplayHeaderSize;
  size -= orvek::kNetplayHeaderSize;

  // No socket: the session only parses what it is handed.
  const std::uint8_t setup = data[0];
  const std::uint8_t chunk = static_cast<std::uint8_t>(data[1] % 32 + 1);
  orvek::Netplay session(setup & 1 ? orvek::kNetplayGuest : orvek::kNetplayHost, orvek::NetSocket{}, setup >> 4 & 3);
  session.rejoin = (setup & 2) != 0;
  for (std::uint32_t t = 0; t < (setup >> 2 & 3) * 10u; ++t) session.local_frames.emplace(t, orvek::PackedInput{});
  if (!session.local_frames.empty()) session.newest_local_frame = session.local_frames.rbegin()->first;
  session.forget_before(setup >> 6);
  std::span<const std::uint8_t> rest(data + 2, size - 2);
  std::string first_error;
  while (!rest.empty()) {
    const std::size_t n = std::min<std::size_t>(chunk, rest.size());
    orvek::netplay_take_bytes(session, rest.first(n));
    rest = rest.subspan(n);
    if (first_error.empty()) first_error = session.last_error;
    if (session.last_error != first_error) std::abort();
    if (session.receive_buffer.size() > orvek::kNetplayLargestMessage) std::abort();
  }
  for (const auto& [tick, input] : session.peer_frames) {
    if (((input.held | input.pressed | input.repeat) & ~orvek::kPackedInputMask) != 0) std::abort();
    if (tick < session.oldest_kept_tick || tick > session.newest_local_frame + session.input_delay + 2) std::abort();
  }
  for (const auto& entry : session.peer_hashes)
    if (entry.first % orvek::kNetplayHashInterval != 0) std::abort();
  if (session.connected != session.last_error.empty()) std::abort();
  return 0;
}
