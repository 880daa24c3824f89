// The item rows of the debug menu: equip, the give quantity, give, HP and
// the bag.
#include <stdexcept>
#include <string>
#include <vector>

#include "menus/item_edit.h"
#include "menus/item_tables.h"
#include "runtime/debug_rows.h"
#include "runtime/host.h"

namespace orvek {

namespace {

constexpr std::uint32_t kDebugItemLast = 145;  // the last item id the rows list
// Files take the values 256 to 279 in the give list, above the item ids, so one number can stand
// for either kind.
constexpr std::uint32_t kDebugFirstFile = 256, kDebugFiles = 24;
constexpr std::uint32_t kDebugFileTitleMessage = 159;  // the title of file i is item name 159 + i
constexpr std::uint32_t kDebugMaxGiveCount = 999;
constexpr std::size_t kDebugEquippedCellValue = 22;  // the interpreter value holding the equipped cell

// The loop body runs at least once, so 0 gives "0". Other values have no leading zeros: 0x1a0
// gives "1a0".
std::string debug_hex(std::uint32_t v) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  do {
    text.insert(text.begin(), digits[v & 15]);
    v >>= 4;
  } while (v != 0);
  return text;
}

// The count an added item brings in this game mode, and its flag byte.
void debug_initial_count(const ItemWork& items, std::uint32_t id, std::uint32_t& count, std::uint32_t& flags) {
  // One word packs both results: the low 16 bits are the count and the top byte becomes bits 8 to
  // 15 of the flags. An entry of 0x02000064 gives count 100 and flags 0x0200; bits 16 to 23 are
  // dropped.
  const std::uint32_t entry = item_maximum[id][items.game_mode & 3];
  count = entry & 0xFFFF;
  flags = (entry >> 16) & 0xFF00;
  const ItemAttribute& a = item_attributes[id];
  if ((a.flags & kItemWeapon) && a.capacity == 0) count = 0;
}

// The cell of the current bank's slots 1 to 11 holding item id, 0 for none.
std::uint32_t debug_cell_of(const ItemWork& items, std::uint32_t id) {
  // Slot 0 is left out because it holds the number of the equipped cell, not an item word.
  const std::uint32_t* bank = items.current_bank();
  for (std::uint32_t cell = 1; cell <= 11; ++cell)
    if (bank[cell] != 0 && item_word_id(bank[cell]) == id) return cell;
  return 0;
}

// The rows work on copies of the item state and the status screen, the
// screen brought up to date with the copied items; both go back only when
// the row succeeds.
struct DebugItemCopies {
  ItemWork items;
  StatusScreen screen;

  explicit DebugItemCopies(const Host& host) : items(host.item_work), screen(host.status_screen) {
    screen.update_input(items);
  }

  // Rows call this after their last check that can throw, so a refused row leaves the host's items
  // and screen as they were.
  void commit(Host& host) const {
    host.item_work = items;
    host.status_screen = screen;
  }
};

}  // namespace

std::vector<DebugChoice> debug_equip_choices(const Host& host) {
  std::vector<DebugChoice> list{{0, "None"}};
  for (std::uint32_t id = 1; id <= kDebugItemLast; ++id) {
    if (!(item_attributes[id].flags & kItemWeapon)) continue;
    // Without menu resources the id itself serves as the label, so the row still works.
    list.push_back({id, host.menu_resources ? host.menu_resources->item_name_text(id) : std::to_string(id)});
  }
  return list;
}

std::vector<DebugChoice> debug_give_choices(const Host& host) {
  std::vector<DebugChoice> list;
  const MenuResources* resources = host.menu_resources.get();
  for (std::uint32_t id = 1; id <= kDebugItemLast; ++id) {
    // File items are left out here because the loop below offers them under their file values.
    if (file_item_bits(id) != 0) continue;
    const std::string name = resources ? resources->item_name_text(id) : std::string();
    list.push_back({id, std::to_string(id) + " " + name + " [0x" + debug_hex(item_attributes[id].flags) + "]"});
  }
  for (std::uint32_t i = 0; i < kDebugFiles; ++i) {
    // File 3, for example, has the value 259 and takes its title from item name 162.
    const std::string title = resources ? resources->item_name_text(kDebugFileTitleMessage + i) : std::string();
    list.push_back({kDebugFirstFile + i, "FILE " + std::to_string(i) + " " + title});
  }
  return list;
}

// Equips an item, adding it to the current bank first if it is not there; item 0 unequips. The
// work is done on copies, and only after the commit are the interpreter, the combat controller and
// the motion brought into line with the new weapon.
std::string debug_equip(Host& host, std::uint32_t item) {
  DebugItemCopies copies(host);
  ItemWork& items = copies.items;
  std::uint32_t* bank = items.current_bank();
  std::uint32_t cell = 0;
  if (item == 0) {
    bank[0] = 0;
    items.weapon = 0;
  } else {
    cell = debug_cell_of(items, item);
    if (cell == 0) {
      std::uint32_t count = 0, flags = 0;
      if (item < kItemIds) debug_initial_count(items, item, count, flags);
      // The range test comes before item_add, and the same test guards the line above, because the
      // item tables are indexed by id.
      if (item >= kItemIds || !item_add(items, item, count, flags)) throw std::runtime_error("Inventar voll");
      // Searched again because the slot number is needed for bank[0], and item_add's result is
      // used only as success or failure.
      cell = debug_cell_of(items, item);
      if (cell == 0) throw std::runtime_error("Ausruestung nicht vorhanden");
    }
    bank[0] = cell;
    items.weapon = item_weapon_kind(bank[cell], items.weapon);
  }
  copies.commit(host);
  if (host.event_vm) {
    // The interpreter keeps its own record of the equipped cell, so it has to follow bank[0];
    // unequipping writes 0.
    host.event_vm->values[kDebugEquippedCellValue] = cell;
    host.event_vm->message_flag = 0;
  }
  // Reset in place: the world's hooks hold the controller by address. The
  // new weapon's asset loads on the next tick.
  if (host.combat) *host.combat = CombatController(host.options.data, host.mods);
  // The motion is left alone while a door is active. Otherwise the frame goes back to 0 with the
  // new index, so the motion does not begin partway through.
  if (host.world && !host.door_active) {
    host.motion_index = 42;
    host.animation_frame = 0;
  }
  return item == 0 ? "Ausruestung abgelegt" : "Ausruestung angewendet";
}

std::string debug_give(Host& host, std::uint32_t value) {
  DebugItemCopies copies(host);
  ItemWork& items = copies.items;
  // The quantity comes from the "give_count" row through the host. A refusal throws before the
  // commit, so whatever item_give did to the copies is dropped.
  if (!item_give(items, value, host.give_count)) throw std::runtime_error("Inventory full or invalid item/file entry");
  item_remove_read_files(items);
  copies.commit(host);
  if (host.event_vm) {
    host.event_vm->reset_message_window();
    host.event_vm->message_flag = 0;
  }
  // Values from 256 up are files, matching kDebugFirstFile.
  return value > 255 ? "File added to FILE" : "Item added";
}

// Fills in the three functions of a row by its id and returns false, with the row untouched, for
// an id it does not know. The functions keep a plain pointer to the host, so the host must outlive
// the row and stay at the same address.
bool bind_debug_item_row(Host& host, DebugAction& row) {
  Host* const h = &host;
  const std::string& id = row.id;
  if (id == "equip") {
    row.choices = [h] { return debug_equip_choices(*h); };
    row.selection = [h] {
      const std::uint32_t* bank = h->item_work.current_bank();
      const std::uint32_t cell = bank[0];
      // The range test keeps a bad cell number from indexing past the slots; such a number shows
      // as "None".
      return cell >= 1 && cell <= 11 ? item_word_id(bank[cell]) : 0u;
    };
    row.action = [h](std::uint32_t item) { return debug_equip(*h, item); };
  } else if (id == "give_count") {
    row.choices = [] {
      std::vector<DebugChoice> list;
      list.reserve(kDebugMaxGiveCount);
      for (std::uint32_t n = 1; n <= kDebugMaxGiveCount; ++n) list.push_back({n, std::to_string(n)});
      return list;
    };
    row.selection = [h] { return h->give_count; };
    row.action = [h](std::uint32_t n) {
      h->give_count = n;
      return std::string("Item quantity set");
    };
  } else if (id == "give") {
    row.choices = [h] { return debug_give_choices(*h); };
    // Giving has no value in force, so the row starts at 21 again whenever the menu opens.
    row.selection = [] { return 21u; };
    row.action = [h](std::uint32_t value) { return debug_give(*h, value); };
  } else if (id == "hp") {
    row.choices = [h] {
      std::vector<DebugChoice> list;
      // The list ends at hp_initial. If the current HP is higher, it is not in the list: the menu
      // shows "-" and refuses to apply it until the value is stepped.
      const std::uint32_t most = h->item_work.hp_initial;
      list.reserve(most);
      for (std::uint32_t n = 1; n <= most; ++n) list.push_back({n, std::to_string(n)});
      return list;
    };
    // Zero and negative HP show as 1, the lowest entry, which also keeps a negative number out of
    // the unsigned cast.
    row.selection = [h] { return h->item_work.hp < 2 ? 1u : static_cast<std::uint32_t>(h->item_work.hp); };
    row.action = [h](std::uint32_t n) {
      h->item_work.hp = static_cast<std::int32_t>(n);
      return std::string("HP set");
    };
  } else if (id == "side_pack") {
    row.choices = [] { return std::vector<DebugChoice>{{0, "8 Slots"}, {1, "10 Slots"}}; };
    row.selection = [h] { return static_cast<std::uint32_t>(h->item_work.side_pack); };
    row.action = [h](std::uint32_t value) {
      // Going back to 8 slots is refused while more are occupied, since the items beyond would
      // have no slot.
      if (value == 0 && item_used_cells(h->item_work) > 8) throw std::runtime_error("More than 8 slots occupied");
      h->item_work.side_pack = value != 0 ? 1 : 0;
      if (EventVm* vm = h->event_vm.get()) {
        const std::uint32_t op = value != 0 ? 0u : 1u;  // set, clear
        // Players 0, 1 and 2 use flags 6, 7 and 8 of group 1. Higher player numbers have no such
        // flag, and only the flag below is changed for them.
        if (h->item_work.player < 3) vm->apply_flag(1, 6 + h->item_work.player, op);
        vm->apply_flag(11, 4, op);
      }
      return std::string("Bag set");
    };
  } else {
    return false;
  }
  return true;
}

}  // namespace orvek
