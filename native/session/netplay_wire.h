#pragma once
// The bytes on a netplay connection: the handshake that opens a session and
// the four messages of a running one, all little-endian without padding.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/input_frame.h"

namespace orvek {

inline constexpr std::uint32_t kNetplayMagic = 0x4B56524Fu;  // "ORVK" read as a little-endian u32
// 4: the handshake ends with the host's rejoin key (see netplay_connect.h).
inline constexpr std::uint32_t kNetplayProtocolVersion = 4;
inline constexpr std::size_t kNetplayHeaderSize = 16;
inline constexpr std::uint32_t kNetplayDescriptionLimit = 4096;
inline constexpr std::size_t kNetplayRejoinKeySize = 16;

inline constexpr std::uint8_t kNetplayInputMessage = 1;
inline constexpr std::uint8_t kNetplayHashMessage = 2;
inline constexpr std::uint8_t kNetplayLeaveMessage = 3;
inline constexpr std::uint8_t kNetplaySnapshotMessage = 4;
inline constexpr std::size_t kNetplayInputMessageSize = 18;
inline constexpr std::size_t kNetplayHashMessageSize = 37;
inline constexpr std::size_t kNetplaySnapshotHeaderSize = 5;
inline constexpr std::uint32_t kNetplaySnapshotLimit = 16777216;
// The largest message: a snapshot of the largest image.
inline constexpr std::size_t kNetplayLargestMessage = kNetplaySnapshotHeaderSize + kNetplaySnapshotLimit;
// State hashes go to the peer every this many session ticks.
inline constexpr std::uint32_t kNetplayHashInterval = 15;

// The assignment byte's bits, as the host sends them.
inline constexpr std::uint8_t kNetplayAssignHost = 1;
inline constexpr std::uint8_t kNetplayAssignHostIsPlayer2 = 2;
inline constexpr std::uint8_t kNetplayAssignRejoin = 4;

using NetplayRejoinKey = std::array<std::uint8_t, kNetplayRejoinKeySize>;

// One tick's InputFrame on the wire: bit i of each mask for action i.
struct PackedInput {
  std::uint32_t held = 0;
  std::uint32_t pressed = 0;
  std::uint32_t repeat = 0;
  std::uint8_t flag = 0;
  bool operator==(const PackedInput&) const = default;
};

// Bits 21..31 of every mask of a valid PackedInput are 0.
inline constexpr std::uint32_t kPackedInputMask = (1u << input_action_count) - 1u;

PackedInput pack_input_frame(const InputFrame& frame);
InputFrame unpack_input_frame(const PackedInput& input);

// The four section hashes of one tick's game state.
struct StateHash {
  std::array<std::uint64_t, 4> sections{};
  bool operator==(const StateHash&) const = default;
};

// Each section is an FNV-1a 64-bit hash over little-endian values, started
// from this offset basis (which is not FNV's published one: both peers only
// need the same).
inline constexpr std::uint64_t kStateHashBasis = 1469598103934665603ull;
inline constexpr std::uint64_t kStateHashPrime = 1099511628211ull;

inline void state_hash_bytes(std::uint64_t& hash, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    hash = (hash ^ ((value >> (8 * i)) & 0xFFu)) * kStateHashPrime;
  }
}
// A value widened to 64 bits (signed values by sign extension).
inline void state_hash_u64(std::uint64_t& hash, std::uint64_t value) { state_hash_bytes(hash, value, 8); }
// The four bytes of a float as stored.
inline void state_hash_bits(std::uint64_t& hash, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  state_hash_bytes(hash, bits, 4);
}

// The names of the desync section bits 1, 2, 4 and 8.
inline constexpr std::array<std::string_view, 4> kStateHashSectionNames = {"player 1/room", "player 2", "enemies",
                                                                           "screens/flags"};

// Messages, whole.
std::vector<std::uint8_t> netplay_handshake_message(std::uint32_t input_delay, std::string_view description);
std::array<std::uint8_t, kNetplayInputMessageSize> netplay_input_message(std::uint32_t tick, const PackedInput& input);
std::array<std::uint8_t, kNetplayHashMessageSize> netplay_hash_message(std::uint32_t tick, const StateHash& hash);
std::vector<std::uint8_t> netplay_snapshot_message(std::span<const std::uint8_t> image);

// Checks the peer's 16-byte handshake header against the own input delay in
// the order magic, version, delay, description length, and returns the
// description length; throws the refusal's text.
std::uint32_t netplay_check_handshake_header(std::span<const std::uint8_t, kNetplayHeaderSize> header,
                                             std::uint32_t own_delay);
// Throws "netplay session differs: ..." when the descriptions differ.
void netplay_check_description(std::span<const std::uint8_t> peer, std::string_view own);
// The assignment byte received: the host requires 0, the guest bit 0; anything
// else throws "netplay: invalid player assignment".
void netplay_check_assignment(std::uint8_t byte, bool is_host);

// Little-endian fields of received bytes (the caller checks the size).
inline std::uint32_t netplay_u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline std::uint64_t netplay_u64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(netplay_u32(p)) | static_cast<std::uint64_t>(netplay_u32(p + 4)) << 32;
}

}  // namespace orvek
