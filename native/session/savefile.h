#pragma once
// The save record: the whole persistent state of one player at one place in
// the world, 2104 bytes in the console game's own layout (version 10). Every
// snapshot file and every save slot carries one as its core.
#include <array>
#include <cstdint>
#include <vector>

namespace orvek {

inline constexpr std::uint32_t kSavefileSize = 0x838;  // 2104 bytes
inline constexpr std::uint32_t kSavefileVersion = 10;
// Bank 14 word 0 keeps only these bits of the current player's status
// unless the caller keeps it whole.
inline constexpr std::uint32_t kSavefileStatusMask = 0x78280000u;
// Always set in bank 14 word 0 when a record is loaded.
inline constexpr std::uint32_t kSavefileStatusLoaded = 0x40000000u;

// The placement a load hands to the room load.
struct SaveSpawn {
  float x = 0, y = 0, z = 0;
  std::uint32_t facing = 0;
  std::uint8_t floor_level = 0;
  std::uint8_t spawn = 0;
  std::uint8_t camera = 0;
};

struct SAVEFILE {
  std::uint32_t version = kSavefileVersion;
  std::uint32_t save_count = 0;
  std::uint8_t player = 0;  // the current player 0..3
  std::uint8_t stage = 0;
  std::uint8_t room = 0;
  std::uint8_t variant = 0;
  std::uint8_t spawn = 0;        // low byte of the spawn index
  std::uint8_t camera = 0;       // the fixed-camera cut
  std::uint8_t floor_level = 0;  // of the player's position
  std::uint8_t reserved_15 = 0;
  std::uint32_t game_mode = 0;
  std::array<std::uint32_t, 32> bank1{};
  std::array<std::uint32_t, 16> bank7{};  // the bank's words 0..15
  std::array<std::uint32_t, 16> bank9{};
  std::array<std::uint32_t, 32> bank3{};
  std::array<std::uint32_t, 16> bank2{};
  std::array<std::uint32_t, 8> bank8{};  // the bank's words 0..7
  std::array<std::uint32_t, 384> items{};
  std::array<std::uint32_t, 4> status{};
  float x = 0, y = 0, z = 0;
  std::uint32_t facing = 0;
  std::array<std::uint8_t, 4> weapons{};
  std::array<std::int16_t, 4> hp{};
  std::uint32_t enemy_position_slots = 0;  // the four one-byte slots, slot 0 lowest
  std::uint32_t game_time = 0;
  std::uint32_t play_time = 0;
  std::int16_t item20_uses = 0;
  std::int16_t retry_count = 0;
  std::uint16_t reserved_2096 = 0;
  std::uint16_t reserved_2098 = 0;
  std::uint32_t reserved_2100 = 0;

  bool operator==(const SAVEFILE&) const = default;
};

// Version 10, every other field 0.
void savefile_reset(SAVEFILE& record);
// The 2104-byte form, every field little-endian in table order.
std::vector<std::uint8_t> savefile_serialize(const SAVEFILE& record);
// The record of a 2104-byte form; another size throws "SAVEFILE must be
// 0x838 bytes". Reserved fields are kept as read.
SAVEFILE savefile_parse(const std::vector<std::uint8_t>& bytes);
SAVEFILE savefile_parse(const std::uint8_t* bytes, std::size_t size);
// The placement of the record's position, facing, floor, spawn and camera.
SaveSpawn savefile_room_spawn(const SAVEFILE& record);

}  // namespace orvek
