// The state document's records of the item menus: the item box, the status
// screen with its inventory, files and menus, the dialog window and the item
// names of the bag and the box.
#include <algorithm>

#include "menus/file_tables.h"
#include "menus/item_tables.h"
#include "runtime/host.h"
#include "runtime/state_records.h"

namespace orvek {

namespace {

// Streams the item box, the status screen and the dialog window into the state document, reading
// them from a host taken as const. Item words become ids and then names, and message numbers
// become text, both through the menu resources; without those resources the looked-up texts are
// empty. The status writer splices the inventory's own keys into the middle of its group, so the
// order of the calls on the writer is the order of the keys in the document.
constexpr std::uint32_t kStateBagCells = 12;
constexpr std::uint32_t kStateLastBagCell = 11;
constexpr std::uint32_t kStateManualBank = 9;
constexpr std::uint32_t kStateManualFlag = 480;
constexpr std::uint32_t kStateBoxWideBase = 64;

// The id is the byte in bits 16 to 23, and the bits around it are dropped: word 0x01120005 gives
// 0x12, item 18.
std::uint32_t state_menu_item_id(std::uint32_t word) { return (word >> 16) & 0xFF; }

std::string state_menu_message(const Host& host, std::uint32_t n) {
  if (!host.menu_resources) return {};
  return message_text(host.menu_resources->message(n));
}

// The text of a window while it shows a message: the page it shows.
std::string state_menu_window_text(const MessageWindow& window) {
  return window.open ? message_text(window.page_codes) : std::string();
}

// Cursors reach this as signed values cast to unsigned, so -1 arrives as 4294967295 and fails the
// same test as cell 12. Such a cell reads as word 0, whose id 0 gives an empty name.
std::uint32_t state_menu_bag_word(const Host& host, std::uint32_t cell) {
  return cell <= kStateLastBagCell ? host.item_work.current_bank()[cell] : 0;
}

}  // namespace

// The id only decides whether there is a name at all; the lookup itself goes by the word's picture
// id.
std::string item_name_or_empty(const Host& host, std::uint32_t word) {
  if (!host.menu_resources || state_menu_item_id(word) == 0) return {};
  return host.menu_resources->item_name_text(item_picture_id(word));
}

void write_box_keys(JsonWriter& w, const Host& host) {
  const ItemBoxScreen& b = host.item_box;
  w.key("box_open").b(b.open).key("box_base").u(static_cast<std::uint32_t>(b.box_base));
  w.key("box_index").u(static_cast<std::uint32_t>(b.box_index)).key("box_selecting").b(b.selecting);
  w.key("box_exit").b(b.exit).key("box_scrolling").b(b.scrolling());
  // The note number counts only while the box is open, so one still set after closing is not
  // reported.
  w.key("box_note").str(b.open && b.note != 0 ? state_menu_message(host, static_cast<std::uint32_t>(b.note)) : "");
}

void write_status_keys(JsonWriter& w, const Host& host) {
  const StatusScreen& s = host.status_screen;
  const bool files = s.file_view != 0;
  const bool message = s.message_shown();
  // The file shown (0..23; the world may name another, read as file 0 here).
  const auto file_number = static_cast<std::uint32_t>(s.file >= 0 && s.file < 24 ? s.file : 0);
  // A negative page is raised to 0 before the cast, which would otherwise turn it into a huge page
  // number.
  const auto file_page = static_cast<std::uint32_t>(std::max(s.page_shown, 0));
  w.key("inventory_open").b(s.open != 0);
  w.key("menu_message_text").str(message ? state_menu_window_text(s.window) : "");
  w.key("menu_message_choosing").b(message && (s.window.window_flags & 0x8000) != 0);
  w.key("files_open").b(files).key("file_folder_open").b(files && s.folder_view != 0);
  w.key("file_registers").b(s.folder.is_reading()).key("file_number").u(file_number);
  w.key("file_page").u(file_page);
  std::uint32_t pages = file_page_count(file_number);
  // Only file 0 can hide pages, and its callback may be unset. The minimum keeps the unsigned
  // count from wrapping: 3 pages with 5 hidden leave 0.
  if (file_number == 0 && s.file0_hidden_pages) pages -= std::min(pages, s.file0_hidden_pages());
  w.key("file_pages").u(pages);
  // The page is checked against the file's full count, not the reduced one above: with 4 pages,
  // page 3 is looked up and page 4 gives the empty text.
  w.key("file_text")
      .str(files && !s.folder_view && host.menu_resources && file_page < file_page_count(file_number)
               ? state_menu_message(host, file_page_message(file_number, file_page))
               : "");
  w.key("file_flags").u(host.item_work.itm[kFileFlagsWord]).key("main_cursor").u(static_cast<std::uint32_t>(s.cursor));
  w.key("menu_navigation").b(s.tab_row != 0);
  w.fields(menu_state_fields(host));
  w.key("file_transition").b(s.page_turn != 0).key("file_scroll").u(static_cast<std::uint32_t>(std::max(s.page_x, 0)));
  w.key("manual_read").b(host.event_vm && host.event_vm->test_flag(kStateManualBank, kStateManualFlag));
}

std::string menu_state_fields(const Host& host) {
  std::string out;
  const StatusScreen& s = host.status_screen;
  if (!s.open) return out;
  const auto sel = static_cast<std::uint32_t>(s.cursor);
  const std::uint32_t word = state_menu_bag_word(host, sel);
  // An open command menu locks until its slide reaches 4: at 3 it is locked, at 4 it no longer is.
  // The slide is ignored while that menu is closed.
  const bool locked = s.page_turn != 0 || (s.layout.flags & kLayoutBusy) != 0 || s.closing ||
                      (s.menu_open && s.menu_slide < 4) || s.menu_fade != 0;
  JsonWriter w(out, JsonStyle::spaced);
  w.key("menu_selected").u(sel).key("menu_item").u(state_menu_item_id(word));
  w.key("menu_item_name").str(item_name_or_empty(host, word)).key("menu_commands_open").b(s.menu_open != 0);
  w.key("menu_commands").begin_array();
  if (s.menu_open)
    for (const std::string_view command : s.item_commands(host.item_work)) w.str(command);
  w.end_array();
  w.key("menu_locked").b(locked).key("menu_command").u(static_cast<std::uint32_t>(s.command));
  w.key("menu_examining").b(s.examining != 0).key("menu_combining").b(s.combining != 0);
  // The two source keys exist only during a combination, so a reader must expect them to be
  // absent.
  if (s.combining) {
    const auto from = static_cast<std::uint32_t>(s.combine_source);
    w.key("menu_combine_from").u(from);
    w.key("menu_combine_name").str(item_name_or_empty(host, state_menu_bag_word(host, from)));
  }
  return out;
}

void write_dialog_keys(JsonWriter& w, const Host& host) {
  const MessageWindow& d = host.message_window;
  const bool shown = d.open != 0;
  // The mask matters for the comparison with 0x4000 below, which a higher bit would upset. Flags
  // 0x1000 are turnable, 0x5000 closable but not turnable, and 0xD000 both choosing and closable.
  const std::uint32_t flags = d.window_flags & 0xFFFF;
  w.key("dialog_open").b(shown).key("dialog_index").u(static_cast<std::uint32_t>(d.message_no));
  w.key("dialog_text").str(state_menu_window_text(d)).key("dialog_choices").u(shown ? d.page_count() : 0);
  w.key("dialog_choosing").b(shown && (flags & 0x8000) != 0).key("dialog_selection").i(d.selection);
  w.key("dialog_closable").b(shown && (flags & 0x4000) != 0 && (flags & 0x1000) != 0);
  w.key("dialog_turnable").b(shown && flags < 0x4000 && (flags & 0x1000) != 0);
}

void write_item_names(JsonWriter& w, const Host& host) {
  w.begin_array();
  // Empty cells are written as empty strings, so an index in the array is the cell's number.
  for (std::uint32_t i = 0; i < kStateBagCells; ++i) w.str(item_name_or_empty(host, host.item_work.current_bank()[i]));
  w.end_array();
}

void write_box_items(JsonWriter& w, const Host& host) {
  const ItemBoxScreen& b = host.item_box;
  w.begin_array();
  if (b.open) {
    const auto base = static_cast<std::uint32_t>(b.box_base);
    // Base 64 spans 128 words and any other base 32. The loop also stops at the end of the item
    // words, so a base near the end lists fewer.
    const std::uint32_t n = base == kStateBoxWideBase ? 128 : 32;
    for (std::uint32_t k = 0; k < n && base + k < kItemWords; ++k) {
      const std::uint32_t word = host.item_work.itm[base + k];
      w.begin_array().u(word).str(item_name_or_empty(host, word)).end_array();
    }
  }
  w.end_array();
}

}  // namespace orvek
