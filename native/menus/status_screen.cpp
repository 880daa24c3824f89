#include "menus/status_screen.h"

#include <stdexcept>
#include <utility>

namespace orvek {

void StatusScreen::update_input(ItemWork&) {
  if (open) missing("StatusScreen::update_input");
}

void StatusScreen::open_or_close(MenuInput input, ItemWork&) {
  cue = -1;
  if (!open) {
    if (input != MenuInput::Inventory) return;
    open = 1;
    cursor = 2;
    cue = 3;
    return;
  }
  if (input == MenuInput::Inventory) {
    request_close();
    cue = 0;
    return;
  }
  missing("StatusScreen::open_or_close");
}

void StatusScreen::tick(ItemWork&) {
  StatusScreen fresh;
  fresh.message_source = std::move(message_source);
  fresh.animated = animated;
  fresh.stage = stage;
  fresh.room = room;
  fresh.inventory_test = inventory_test;
  fresh.not_built_ = std::move(not_built_);
  *this = std::move(fresh);
}

void StatusScreen::tick_cursor(ItemWork&) {
  if (open) missing("StatusScreen::tick_cursor");
}

void StatusScreen::reset_layout() {}

void StatusScreen::show_message(std::uint32_t n) {
  if (!message_source) throw std::runtime_error("inventory message source is not bound");
  window.set_message(message_source(n), static_cast<std::int32_t>(n));
}

void StatusScreen::open_file(ItemWork& items, std::int32_t n) {
  open = 1;
  examining = 0;
  file = n;
  if (n >= 0) items.file_flags() |= 1u << (static_cast<std::uint32_t>(n) % 32);
  missing("StatusScreen::open_file");
}

void StatusScreen::request_close() {
  open = 0;
  file = -1;
}

std::vector<std::string> StatusScreen::item_commands(const ItemWork&) const { return {}; }

void StatusScreen::report_not_built(std::ostream& out) const {
  for (const std::string& operation : not_built_) out << operation << ": not built yet\n";
}

}  // namespace orvek
