#include "menus/item_operations.h"

#include "menus/item_edit.h"
#include "menus/item_exchange.h"
#include "menus/item_pickup.h"
#include "menus/item_tables.h"
#include "menus/item_use.h"

namespace orvek {

PickupResult NeutralItemOperations::item_pickup(ItemWork&, std::uint32_t, std::uint32_t&, std::uint32_t, std::uint32_t,
                                                std::uint32_t, std::int32_t, bool) {
  asked("item_pickup");
  PickupResult result;
  result.state = 3;  // finished, nothing taken
  return result;
}

UseResult NeutralItemOperations::ItemUse(ItemWork&, std::uint32_t, const std::array<std::uint32_t, 4>*, std::uint32_t,
                                         std::uint32_t, std::uint32_t) {
  asked("ItemUse");
  return {};
}

bool NeutralItemOperations::item_usable(const ItemWork&, std::uint32_t) {
  asked("item_usable");
  return false;
}

std::int32_t NeutralItemOperations::file_for_room_item(std::uint32_t, std::uint32_t, std::uint32_t) {
  asked("file_for_room_item");
  return -1;
}

void NeutralItemOperations::item_remove(ItemWork&, std::uint32_t) { asked("item_remove"); }
void NeutralItemOperations::item_select(ItemWork&, std::uint32_t) { asked("item_select"); }
void NeutralItemOperations::item_set_count(ItemWork&, std::uint32_t, std::uint32_t) { asked("item_set_count"); }
void NeutralItemOperations::item_change_code(ItemWork&, std::uint32_t, std::uint32_t) { asked("item_change_code"); }
void NeutralItemOperations::item_script_gift(ItemWork&, std::uint32_t, std::uint32_t, std::uint32_t) {
  asked("item_script_gift");
}
void NeutralItemOperations::item_script_add(ItemWork&, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
  asked("item_script_add");
}
void NeutralItemOperations::item_move_to_box(ItemWork&, std::uint32_t, std::uint32_t) { asked("item_move_to_box"); }
void NeutralItemOperations::ExtraGameItemInit(ItemWork&, std::uint32_t, std::uint32_t, bool) {
  asked("ExtraGameItemInit");
}

std::int32_t NeutralItemOperations::item_box_exchange_entry(ItemWork&, std::int32_t, std::int32_t, std::int32_t,
                                                            std::int32_t, std::int32_t, std::int32_t&, std::int32_t) {
  asked("item_box_exchange_entry");
  return 0;
}

std::uint32_t NeutralItemOperations::item_attributes(std::uint32_t) {
  asked("item_attributes");
  return 0;
}

}  // namespace orvek

namespace orvek {

PickupResult ItemRules::item_pickup(ItemWork& game, std::uint32_t item, std::uint32_t& cb_flg, std::uint32_t value0,
                                    std::uint32_t value1, std::uint32_t state, std::int32_t selection, bool blocked) {
  return orvek::item_pickup(game, item, cb_flg, value0, value1, state, selection, blocked);
}

// The interpreter's values 0 and 1 are the room's stage and room; the floor
// trigger's four parameters are the items it asks for. The use flags are the
// interpreter's cb_flg, of which the use only changes a copy: the
// interpreter reads the result and notes the use itself. The condition is
// the record's own.
UseResult ItemRules::ItemUse(ItemWork& game, std::uint32_t cell, const std::array<std::uint32_t, 4>* area,
                             std::uint32_t cb_flg, std::uint32_t value0, std::uint32_t value1) {
  std::uint32_t use_flags = cb_flg;
  return orvek::ItemUse(game, cell, area, use_flags, value0, value1, condition_level(game), false);
}

bool ItemRules::item_usable(const ItemWork&, std::uint32_t item) { return item >= 1 && item < kItemIds; }

std::int32_t ItemRules::file_for_room_item(std::uint32_t item, std::uint32_t value0, std::uint32_t value1) {
  return orvek::file_for_room_item(item, value0, value1);
}

void ItemRules::item_remove(ItemWork& game, std::uint32_t item) { orvek::item_remove(game, item); }
void ItemRules::item_select(ItemWork& game, std::uint32_t item) { orvek::item_select(game, item); }
void ItemRules::item_set_count(ItemWork& game, std::uint32_t item, std::uint32_t count) {
  orvek::item_set_count(game, item, count);
}
void ItemRules::item_change_code(ItemWork& game, std::uint32_t from, std::uint32_t to) {
  orvek::item_change_code(game, from, to);
}
void ItemRules::item_script_gift(ItemWork& game, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  orvek::item_script_gift(game, a, b, c);
}
void ItemRules::item_script_add(ItemWork& game, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  orvek::item_script_add(game, a, b, c, d != 0);
}
void ItemRules::item_move_to_box(ItemWork& game, std::uint32_t a, std::uint32_t b) {
  orvek::item_move_to_box(game, a, b);
}
void ItemRules::ExtraGameItemInit(ItemWork& game, std::uint32_t player, std::uint32_t index, bool flag) {
  orvek::ExtraGameItemInit(game, player, index != 0, flag);
}

// The box screen names the entry by its word (box_base + index). A cursor
// slot in the right column (odd) asks the exchange to move a cursor that
// stands on the row just behind the leading two-cell items, whose right cell
// becomes another item once a one-cell item replaces the last of them.
std::int32_t ItemRules::item_box_exchange_entry(ItemWork& game, std::int32_t cell, std::int32_t entry,
                                                std::int32_t box_base, std::int32_t stage, std::int32_t room,
                                                std::int32_t& cursor, std::int32_t slot) {
  if (cell < 0 || entry < box_base || stage < 0 || room < 0) return 0;
  std::uint32_t message = 0;
  orvek::item_box_exchange_entry(game, std::uint32_t(cell), std::uint32_t(entry - box_base), std::uint32_t(box_base),
                                 std::uint32_t(stage), std::uint32_t(room), &message, &cursor,
                                 slot >= 2 && (slot & 1) ? 1u : 0u);
  return std::int32_t(message);
}

std::uint32_t ItemRules::item_attributes(std::uint32_t item) { return item_flags_of(item); }

}  // namespace orvek
