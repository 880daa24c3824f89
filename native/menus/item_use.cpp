/*
 * Applies the item in one cell of the current player's bank and reports the outcome to the caller.
 * ItemUse checks its arguments, reads the item word once and branches on the item's class;
 * recovery items go through item_heal, which changes hit points and status in the record. The
 * branches only decide whether the item was used and whether one is consumed. The count in the
 * bank is reduced afterwards in one place, and the was-used flag, set early, is withdrawn last if
 * nothing was used.
 */
#include "menus/item_use.h"

#include <stdexcept>

#include "menus/item_tables.h"

namespace orvek {

namespace {

// Items 20..29: low nibble 1 adds 50, 2 adds 100, 3 and 4 fill up; 0x10 cures.
constexpr std::uint8_t kHealTable[10] = {0x04, 0x01, 0x00, 0x10, 0x02, 0x04, 0x11, 0x12, 0x03, 0x14};

// Drops the high-byte flags so the class can be compared for equality: flags 0x0202, stacking
// ammunition, become 0x02.
constexpr std::uint16_t kClassMask = 0x5F;
constexpr std::uint16_t kClassMaterial = 0x04;
constexpr std::uint16_t kClassRecovery = 0x08;
constexpr std::uint16_t kClassSaveItem = 0x10;
constexpr std::uint16_t kUseClassKey = 0x40;

bool matches(const std::array<std::uint32_t, 4>& items, std::uint32_t id) {
  for (std::uint32_t item : items)
    if (item == id) return true;
  return false;
}

}  // namespace

// The table code splits into an amount (low nibble) and a cure bit: id 27 has 0x12, so it adds 100
// (200 in game mode 2) and cures. Healing at full hit points still counts as applied.
HealResult item_heal(ItemWork& items, std::uint32_t id, std::uint32_t condition, bool quiet) {
  HealResult r;
  r.condition = condition;
  if (id < 20 || id > 29) return r;
  const std::uint32_t code = kHealTable[id - 20];
  const std::uint32_t low = code & 0xF;
  const bool cures = (code & 0x10) != 0;
  const bool double_mode = items.game_mode == 2;
  const std::int32_t ceiling = double_mode ? 320 : 160;
  if (id == 20) ++items.item20_uses;
  if (low == 1) items.hp += double_mode ? 100 : 50;
  if (low == 2) items.hp += double_mode ? 200 : 100;
  if (low == 3 || low == 4) items.hp = ceiling;
  if (items.hp > ceiling) items.hp = ceiling;
  // Only a pure cure is refused under a lasting status. An item that also heals still clears the
  // curable status.
  const bool blocked = cures && items.lasting_status && low == 0;
  if (cures && !blocked) items.curable_status = 0;
  // Runs after the changes above because condition_level reads them; while either status remains,
  // the caller's condition is returned unchanged.
  if (!items.curable_status && !items.lasting_status) r.condition = condition_level(items);
  if (blocked && !quiet) r.message = 198;
  if (low == 0) {
    if (!cures) {
      if (!quiet) r.message = 161;
    } else if (!items.lasting_status) {
      r.effect = kCureEffect;
      r.applied = 1;
    }
  } else {
    r.effect = kHealEffect;
    r.applied = 1;
  }
  return r;
}

UseResult ItemUse(ItemWork& items, std::uint32_t cell, const std::array<std::uint32_t, 4>* interaction,
                  std::uint32_t& use_flags, std::uint32_t stage, std::uint32_t room, std::uint32_t condition,
                  bool quiet) {
  if (items.player > 3 || cell < 1 || cell > 11 || condition > 4)
    throw std::runtime_error("invalid original ItemUse slot");
  std::uint32_t* bank = items.current_bank();
  const std::uint32_t word = bank[cell];
  const std::uint32_t id = item_word_id(word);
  if (id < 1 || id >= kItemIds) throw std::runtime_error("invalid original ItemUse slot");

  UseResult r;
  r.condition = condition;
  if (interaction) {
    use_flags |= 0x0600;
  } else {
    use_flags &= ~kUsedAtInteraction;
    use_flags |= kItemWasUsed;
  }
  const std::uint32_t room_code = stage * 100 + room;
  const std::uint16_t item_class = item_flags_of(id) & kClassMask;
  bool consumed = false;
  const auto say = [&](std::uint32_t message) {
    if (!quiet) r.message = message;
  };
  if (item_class == kItemWeapon || item_class == kUseClassKey) {
    r.handled = 2;
    if (!interaction) {
      say(161);
    } else if (matches(*interaction, id)) {
      // With a count left, item 82 loses one. At count 0 it is refused in room code 908 (stage 9,
      // room 8), and elsewhere it is used without being consumed.
      if (id == 82 && (word & 0xFFFF) != 0) {
        r.used = 1;
        consumed = true;
      } else if (id == 82 && room_code == 908) {
        say(195);
      } else {
        r.used = 1;
        if (id == 4) items.itm[224] = word & 0xFF;
      }
    } else if ((*interaction)[0] == 59) {
      say(id == 85 ? 175 : 174);
    } else if ((*interaction)[0] == 85) {
      say(id == 59 ? 176 : 174);
    } else {
      say(161);
    }
  } else if (item_class == kItemAmmunition) {
    r.handled = 2;
    if (interaction && matches(*interaction, id)) {
      r.used = 1;
    } else if (interaction && ((*interaction)[0] == 59 || (*interaction)[0] == 85)) {
      say(174);
    } else {
      say(id == 18 || id == 36 ? 197 : 160);
    }
  } else if (item_class == kClassMaterial || item_class == kClassSaveItem) {
    r.handled = 2;
    say(161);
  } else if (item_class == kClassRecovery) {
    r.handled = 2;
    const HealResult heal = item_heal(items, id, condition, quiet);
    r.message = heal.message;
    r.effect = heal.effect;
    r.condition = heal.condition;
    r.used = heal.applied;
    consumed = heal.applied != 0;
  }

  if (consumed) {
    const std::uint32_t count = word & 0xFFFF;
    if (count == 1) {
      // The last recovery item empties the cell, while item 82 keeps its id and upper bits with
      // count 0.
      bank[cell] = item_class == kClassRecovery ? 0u : (word & 0xFFFF0000u);
      if (id != 82 && bank[0] > cell) --bank[0];
    } else if (count > 1) {
      bank[cell] = (word & 0xFFFF0000u) | (count - 1);
    }
  }
  if (!r.used) use_flags &= ~kItemWasUsed;
  return r;
}

}  // namespace orvek
