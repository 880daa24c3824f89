#pragma once
// The game record: the party's items and a few game counters, in the console
// game's byte layout (the event scripts and the save record address its fields
// by byte offset).
//
// The routines that read and edit it are in menus/item_tables.h and
// menus/item_edit.h.
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace orvek {

inline constexpr std::uint32_t kItemWords = 384;
inline constexpr std::uint32_t kItemBankWords = 16;
inline constexpr std::uint32_t kItemBanks = kItemWords / kItemBankWords;  // 24
inline constexpr std::uint32_t kItemBoxFirstWord = 64;
inline constexpr std::uint32_t kSecurityFirstWord = 192;
inline constexpr std::uint32_t kFileFlagsWord = 383;

// Written on every change of the equipped item.
struct EquipRequest {
  std::uint8_t pending = 0;
  std::int32_t weapon = 0;
  std::uint8_t variant = 0;
  std::uint8_t refresh = 0;
};

struct ItemWork {
  std::array<std::uint32_t, kItemWords> itm{};  // banks of 16 words; itm[383] holds the obtained files
  std::uint32_t player = 0;                       // current player 0..3, selects the item bank
  std::uint32_t game_mode = 0;
  std::uint32_t save_count = 0;
  std::int32_t hp = 0;
  std::uint32_t hp_initial = 0;
  std::uint32_t play_time = 0;  // clock A, sixtieths of a second
  std::uint32_t game_time = 0;  // clock B, sixtieths of a second
  std::uint8_t curable_status = 0;
  std::uint8_t side_pack = 0;  // the character flag: the bag has 10 cells instead of 8
  std::uint8_t lasting_status = 0;
  std::uint16_t item20_uses = 0;
  std::int32_t weapon = 0;
  std::uint8_t last_shot_used = 0;
  std::uint8_t infinite_ammo = 0;
  std::array<std::uint8_t, 4> ply_wno{};
  std::array<std::int32_t, 4> player_hp{};
  std::array<std::uint32_t, 4> player_status{};
  std::uint16_t retry_count = 0;
  // The console record keeps words here that no routine of ours names; the
  // equip request follows them at +1632.
  std::array<std::uint8_t, 14> unnamed{};
  EquipRequest equip_request;

  std::uint32_t& file_flags() { return itm[kFileFlagsWord]; }

  // The starting state of a new record: the three players' items, 160 hit
  // points each, file 0 obtained, game mode 0.
  void init();
  // Rewrites every item word with the starting items of the record's game
  // mode (flags value 2 adds item 1 to player 0's bag); other members stay.
  void reset_items(std::uint32_t flags);

  // The 16 words of the current player's bank (word 0 the selected cell,
  // words 1 to 11 the bag cells). A player number past the last bank throws.
  std::uint32_t* current_bank() {
    if (player >= kItemBanks) throw std::out_of_range("ItemWork player " + std::to_string(player) + " outside itm[384]");
    return itm.data() + std::size_t(player) * kItemBankWords;
  }
  const std::uint32_t* current_bank() const { return const_cast<ItemWork*>(this)->current_bank(); }
  // The current player's byte of ply_wno; a player above 3 throws.
  std::uint8_t& current_weapon_byte() {
    if (player >= ply_wno.size()) throw std::out_of_range("ItemWork player " + std::to_string(player) + " outside ply_wno[4]");
    return ply_wno[player];
  }
};

// The item state of a new game in the given game mode.
inline void item_work_init(ItemWork& items, std::uint32_t game_mode) {
  items.init();
  items.game_mode = game_mode;
}

// Byte offsets the event scripts read and write.
static_assert(offsetof(ItemWork, itm) == 0);
static_assert(offsetof(ItemWork, itm) + 4 * kFileFlagsWord == 1532);
static_assert(offsetof(ItemWork, player) == 1536);
static_assert(offsetof(ItemWork, game_mode) == 1540);
static_assert(offsetof(ItemWork, hp) == 1548);
static_assert(offsetof(ItemWork, play_time) == 1556);
static_assert(offsetof(ItemWork, game_time) == 1560);
static_assert(offsetof(ItemWork, curable_status) == 1564);
static_assert(offsetof(ItemWork, side_pack) == 1565);
static_assert(offsetof(ItemWork, lasting_status) == 1566);
static_assert(offsetof(ItemWork, weapon) == 1572);
static_assert(offsetof(ItemWork, ply_wno) == 1578);
static_assert(offsetof(ItemWork, player_status) == 1600);
static_assert(offsetof(ItemWork, equip_request) == 1632);

// Item id of an item word (bits 16 to 23).
inline constexpr std::uint32_t item_word_id(std::uint32_t word) { return (word >> 16) & 0xFF; }

}  // namespace orvek
