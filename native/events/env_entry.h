#pragma once
// An environment entry of a room: a place where the player may climb stairs
// or step onto or off a ledge. The interpreter holds the room's entries; the
// host's environment-action step reads them and marks the one in use.
#include <cstdint>

namespace orvek {

// Types.
inline constexpr std::uint8_t kEnvEntryStairs = 1;
inline constexpr std::uint8_t kEnvEntryLedge = 2;
// Attribute bits: the up/down variant; the entry (with its partner) is in use.
inline constexpr std::uint32_t kEnvEntryVariant = 0x1;
inline constexpr std::uint32_t kEnvEntryInUse = 0x400000;
// The partner byte's value for "the neighbouring entry".
inline constexpr std::uint8_t kEnvEntryNeighbour = 255;

struct EnvEntry {
  std::uint8_t flags = 0;      // bit 0x1: enabled
  std::uint8_t type = 0;       // 1 stairs, 2 ledge
  std::uint32_t attribute = 0;
  std::int32_t floor = 0;
  float x0 = 0, z0 = 0, width = 0, depth = 0;  // the x and z extents
  float heights[2] = {};       // the two further floats of the record
  std::uint8_t prm0 = 0;
  std::uint8_t height_steps = 0;
  std::uint8_t spare = 0;
  std::uint8_t partner = kEnvEntryNeighbour;
};

}  // namespace orvek
