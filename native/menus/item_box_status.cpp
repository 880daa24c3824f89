/*
 * Forwards the item box screen's questions and commands to the fields and methods of the status
 * screen. The adapter keeps nothing but a reference, so the StatusScreen must outlive it.
 */
#include "menus/item_box_status.h"

#include "menus/status_screen.h"

namespace orvek {

bool StatusScreenItemBox::up() const { return screen_.open != 0; }
std::int32_t StatusScreenItemBox::cursor() const { return screen_.cursor; }
void StatusScreenItemBox::set_cursor(std::int32_t cell) { screen_.cursor = cell; }
void StatusScreenItemBox::reset_selection() { screen_.cursor = 2; }
void StatusScreenItemBox::reset_layout() { screen_.reset_layout(); }
std::int32_t StatusScreenItemBox::stage() const { return screen_.stage; }
std::int32_t StatusScreenItemBox::room() const { return screen_.room; }
bool StatusScreenItemBox::message_open() const { return screen_.window.open != 0; }

bool StatusScreenItemBox::gate_active() const { return screen_.gate_in_use != 0; }
std::int32_t StatusScreenItemBox::gate_close_step(std::int32_t go) { return screen_.gate.close_step(go); }
void StatusScreenItemBox::mark_gate() { screen_.gate_confirmed = 1; }

std::int32_t StatusScreenItemBox::open_or_close(std::int32_t code, ItemWork& items) {
  // The code is cast without translation, so callers must pass MenuInput's own numbers. The cue is
  // read after press, to return what the screen holds once the button is handled.
  screen_.press(static_cast<MenuInput>(code), items);
  return screen_.cue;
}

void StatusScreenItemBox::tick(ItemWork& items) { screen_.reset(items); }

}  // namespace orvek
