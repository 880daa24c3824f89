#include "menus/item_operations.h"

namespace orvek {

PickupResult NeutralItemOperations::item_pickup(ItemWork&, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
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

void NeutralItemOperations::report_not_built(std::ostream& out) const {
  for (const std::string& operation : asked_) out << operation << ": not built yet\n";
}

}  // namespace orvek
