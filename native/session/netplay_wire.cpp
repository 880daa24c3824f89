/*
 * Builds and checks the bytes that two netplay peers exchange. Outgoing messages are laid out at
 * fixed offsets through the little-endian writers below, and the readers in the header undo them,
 * so both ends agree whatever the machine's byte order. A handshake header is checked before the
 * description, since it yields the number of description bytes to expect. The functions keep no
 * state, and the checks report a refusal by throwing.
 */
#include "session/netplay_wire.h"

#include <algorithm>
#include <stdexcept>

namespace orvek {

namespace {

// Shifting takes the bytes out lowest first on any machine and needs no alignment of p: 0x4B56524F
// is stored as 4F 52 56 4B.
void wire_put_u32(std::uint8_t* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The low half goes first, as netplay_u64 reads it.
void wire_put_u64(std::uint8_t* p, std::uint64_t value) {
  wire_put_u32(p, static_cast<std::uint32_t>(value));
  wire_put_u32(p + 4, static_cast<std::uint32_t>(value >> 32));
}

// A non-zero byte counts as set: with only actions 0 and 3 non-zero the mask is 1 + 8 = 9.
std::uint32_t wire_pack_bits(const std::array<std::uint8_t, input_action_count>& bytes) {
  std::uint32_t mask = 0;
  for (int i = 0; i < input_action_count; ++i)
    if (bytes[static_cast<std::size_t>(i)] != 0) mask |= 1u << i;
  return mask;
}

// Each byte becomes exactly 0 or 1; mask bits from input_action_count upwards are ignored.
void wire_unpack_bits(std::uint32_t mask, std::array<std::uint8_t, input_action_count>& bytes) {
  for (int i = 0; i < input_action_count; ++i) bytes[static_cast<std::size_t>(i)] = (mask >> i) & 1u;
}

}  // namespace

// Only zero or non-zero survives the trip: a byte of 5 comes back from unpack_input_frame as 1.
PackedInput pack_input_frame(const InputFrame& frame) {
  PackedInput input;
  input.held = wire_pack_bits(frame.held);
  input.pressed = wire_pack_bits(frame.pressed);
  input.repeat = wire_pack_bits(frame.repeat);
  input.flag = frame.controller_active != 0 ? 1 : 0;
  return input;
}

InputFrame unpack_input_frame(const PackedInput& input) {
  InputFrame frame;
  frame.controller_active = input.flag != 0 ? 1 : 0;
  wire_unpack_bits(input.held, frame.held);
  wire_unpack_bits(input.pressed, frame.pressed);
  wire_unpack_bits(input.repeat, frame.repeat);
  return frame;
}

std::vector<std::uint8_t> netplay_handshake_message(std::uint32_t input_delay, std::string_view description) {
  std::vector<std::uint8_t> message(kNetplayHeaderSize + description.size());
  wire_put_u32(message.data(), kNetplayMagic);
  wire_put_u32(message.data() + 4, kNetplayProtocolVersion);
  wire_put_u32(message.data() + 8, input_delay);
  // The own description goes out whatever its length: the peer refuses one too long.
  wire_put_u32(message.data() + 12, static_cast<std::uint32_t>(description.size()));
  std::copy(description.begin(), description.end(), message.begin() + kNetplayHeaderSize);
  return message;
}

// The fields fill the array exactly: the type at 0, four 32-bit words at 1, 5, 9 and 13, and the
// flag at 17, 18 bytes in all.
std::array<std::uint8_t, kNetplayInputMessageSize> netplay_input_message(std::uint32_t tick, const PackedInput& input) {
  std::array<std::uint8_t, kNetplayInputMessageSize> message{};
  message[0] = kNetplayInputMessage;
  wire_put_u32(&message[1], tick);
  wire_put_u32(&message[5], input.held);
  wire_put_u32(&message[9], input.pressed);
  wire_put_u32(&message[13], input.repeat);
  message[17] = input.flag;
  return message;
}

std::array<std::uint8_t, kNetplayHashMessageSize> netplay_hash_message(std::uint32_t tick, const StateHash& hash) {
  std::array<std::uint8_t, kNetplayHashMessageSize> message{};
  message[0] = kNetplayHashMessage;
  wire_put_u32(&message[1], tick);
  // The sections start at 5, 13, 21 and 29, so the last one ends at the message size of 37. A
  // fifth section needs a larger kNetplayHashMessageSize, or it is written past the array.
  for (std::size_t i = 0; i < hash.sections.size(); ++i) wire_put_u64(&message[5 + 8 * i], hash.sections[i]);
  return message;
}

// The length field tells the receiver where an image of varying size ends; an empty image gives
// just the five header bytes.
std::vector<std::uint8_t> netplay_snapshot_message(std::span<const std::uint8_t> image) {
  std::vector<std::uint8_t> message(kNetplaySnapshotHeaderSize + image.size());
  message[0] = kNetplaySnapshotMessage;
  wire_put_u32(&message[1], static_cast<std::uint32_t>(image.size()));
  std::copy(image.begin(), image.end(), message.begin() + kNetplaySnapshotHeaderSize);
  return message;
}

std::uint32_t netplay_check_handshake_header(std::span<const std::uint8_t, kNetplayHeaderSize> header,
                                             std::uint32_t own_delay) {
  if (netplay_u32(&header[0]) != kNetplayMagic) throw std::runtime_error("netplay peer is not a ORVEK runtime");
  const std::uint32_t version = netplay_u32(&header[4]);
  if (version != kNetplayProtocolVersion)
    throw std::runtime_error("netplay protocol version differs (peer " + std::to_string(version) + ", mine " +
                             std::to_string(kNetplayProtocolVersion) + ")");
  const std::uint32_t delay = netplay_u32(&header[8]);
  if (delay != own_delay)
    throw std::runtime_error("netplay input delay differs (peer " + std::to_string(delay) + ", mine " +
                             std::to_string(own_delay) + ")");
  // A length of exactly 4096 passes. The bound is tested before the caller learns the length,
  // which limits what it goes on to receive.
  const std::uint32_t length = netplay_u32(&header[12]);
  if (length > kNetplayDescriptionLimit) throw std::runtime_error("netplay session description too long");
  return length;
}

void netplay_check_description(std::span<const std::uint8_t> peer, std::string_view own) {
  const std::string_view peer_text(reinterpret_cast<const char*>(peer.data()), peer.size());
  // Length and bytes must both match, so a different letter case or a trailing blank also refuses
  // the session.
  if (peer_text != own)
    throw std::runtime_error("netplay session differs: peer runs \"" + std::string(peer_text) + "\", mine is \"" +
                             std::string(own) + "\"");
}

void netplay_check_assignment(std::uint8_t byte, bool is_host) {
  // The guest tests bit 0 alone: 3 passes, with bit 1 left for the caller to interpret, while 2 is
  // refused.
  const bool valid = is_host ? byte == 0 : (byte & kNetplayAssignHost) != 0;
  if (!valid) throw std::runtime_error("netplay: invalid player assignment");
}

}  // namespace orvek
