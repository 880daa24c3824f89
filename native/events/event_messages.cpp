// Messages, item pickup and item use: the interpreter's side of the message
// window and of the item rules.
#include <stdexcept>

#include "events/event_vm.h"

namespace orvek {

namespace {

constexpr std::uint32_t kWindowEndedBits = kWindowWaitKey | kWindowEnded;  // 0x5000

// Both bits have to be set; one of the two alone does not count as ended.
bool window_ended(const MessageWindow& window) { return (window.window_flags & kWindowEndedBits) == kWindowEndedBits; }

}  // namespace

void EventVm::open_message(GameMessage message, std::int32_t index) {
  std::uint32_t& st_flg = word0(kStFlg);
  // Dropping 0x4000 and 0x1000 here keeps check_message_page, which needs both beside 0x200, from
  // passing until they are set again for this message.
  st_flg = (st_flg & ~0x8DC00u) | 0x200;
  word0(kCbFlg) &= ~(0x20000000u | 0x2000u | 0x1000u);
  close_message = 0;
  window->set_message(std::move(message), index);
  values[7] = std::uint32_t(window->selection);
}

// The pickup state that every way of closing a message resets.
void EventVm::clear_pickup() {
  // Tested before script_item is zeroed, so the item request 0x10 is dropped only for a pickup
  // that came through pickup_step.
  if (script_item) word0(kCbFlg) &= ~0x10u;
  script_item = pickup_item = 0;
  pickup_message = 0;
}

void EventVm::end_message() {
  window->open = 0;
  if (fade_sound) fade_sound(1);
  // Lets check_message_page go on without a key press. pickup_state is not touched on this path.
  close_message = 1;
  clear_pickup();
}

void EventVm::poll_message_end() {
  if (window->open && window_ended(*window)) end_message();
}

void EventVm::confirm_message() {
  window_flags |= 0x1800;
  // While a choice is open or the page is still running, the press goes to the window instead of
  // closing it.
  if (window_ended(*window) && !(window->window_flags & kWindowChoosing)) end_message();
  else window->confirm = 1;
}

void EventVm::advance_message_window(std::int32_t n) {
  window->move += n;
  if (n != 0) window_flags |= 0x0C;
}

void EventVm::advance_message(bool page_end) {
  std::uint32_t& st_flg = word0(kStFlg);
  std::uint32_t& cb_flg = word0(kCbFlg);
  // With status_open set, the answer at a page end is shifted by 100, so selection 1 is stored as
  // 101.
  values[7] = std::uint32_t(window->selection) + (page_end && status_open ? 100u : 0u);
  if (pickup_item == 0 || !page_end) {
    // Bit 0x2000 takes the short way and sets 0x400000, which finish_message waits for. The other
    // branch sets 0x4000 and leaves 0x400000 to check_message_page.
    if (st_flg & 0x2000) {
      if ((word0(kGmFlg) & 0x30000) == 0x30000) word0(kSpFlg) |= 0x40;
      cb_flg |= 0x20002000;
      if (st_flg & 0x80) st_flg |= 0x200000;
      st_flg |= 0x400000;
    } else {
      cb_flg |= 0x1000;
      st_flg |= 0x4000;
    }
    window->open = 0;
    if (fade_sound) fade_sound(1);
    close_message = 1;
    clear_pickup();
    pickup_state = 0;
    return;
  }
  // A page of the pickup dialogue ended: its answer goes to the item rules.
  if (play_system_se) play_system_se(3);
  // Has to be read before the window is replaced, or the selection is lost.
  const std::int32_t answer = window->selection;
  *window = MessageWindow{};
  st_flg &= ~0x200u;
  const bool blocked = pickup_message_blocked && pickup_message_blocked();
  // Answers are passed from 100 upward, so choice 0 arrives as 100 and stays apart from the -1
  // that pickup_step passes when there is no answer yet.
  apply_pickup_result(items("item_pickup").item_pickup(*game, pickup_item, cb_flg, values[0], values[1],
                                                       pickup_state, answer + 100, blocked));
}

void EventVm::apply_pickup_result(const PickupResult& result) {
  // Stored ahead of every return, since advance_message hands it back to the item rules and
  // continue_pickup_message waits for state 2.
  pickup_state = result.state;
  if (result.taken) {
    values[22] = selected_cell();
    values[18] = std::uint32_t(game->weapon);
  }
  if (result.message != 0) {
    // An unbound message table gives the empty message rather than an error
    // that would escape the tick.
    GameMessage text = message_text ? message_text(result.message, script_item) : GameMessage{kMessageEnd};
    open_message(std::move(text), std::int32_t(result.message));
    return;
  }
  // Without a message the pickup ends only if the item was used or the state is 3 or 5. State 2,
  // for example, returns here and keeps pickup_item for continue_pickup_message.
  if (!result.used && result.state != 3 && result.state != 5) return;
  *window = MessageWindow{};
  if (script_item) word0(kCbFlg) &= ~0x10u;
  word0(kStFlg) &= ~0x200u;
  word0(kCbFlg) |= 0x2000;
  script_item = pickup_state = pickup_item = 0;
  pickup_message = 0;
}

void EventVm::check_message_page() {
  // Takes the high byte of the first pad word, so 0x0800 becomes 0x08 and passes the 0x18 test
  // below. A set area_latch makes the pad read as 0.
  const std::uint32_t pad = (area_latch || !pad_state) ? 0 : (pad_state().first >> 8) & 0xFF;
  std::uint32_t& st_flg = word0(kStFlg);
  std::uint32_t& cb_flg = word0(kCbFlg);
  if ((st_flg & 0x5200) != 0x5200) return;
  if (!((pad & 0x18) || close_message || ((cb_flg & 0x1000) && !(cb_flg & 1)))) return;
  window_flags |= 0x180C;
  st_flg |= 0x400000;
  cb_flg = (cb_flg & ~0x3000u) | 0x2000;
  close_message = 0;
}

void EventVm::finish_message() {
  std::uint32_t& st_flg = word0(kStFlg);
  std::uint32_t& cb_flg = word0(kCbFlg);
  if (!(st_flg & 0x400000) || (cb_flg & 1)) return;
  if (cb_flg & 0x20000000) cb_flg = (cb_flg & ~0x20000000u) | 0x1000;
  // 0x400000 stays set on this path, so a later call gets past the first check again and finishes
  // once 0x200000 is gone.
  if (cb_flg & 0x200000) {
    st_flg &= ~0x200u;
    return;
  }
  const bool from_area = (st_flg & 0x2000) != 0;
  st_flg &= ~0x400200u;
  if (from_area) {
    word0(kSpFlg) = 0xFFFFFFFF;
    st_flg &= ~0x2000u;
    if (!(cb_flg & 4)) st_flg &= ~4u;
    area_latch = 1;
  }
  if (st_flg & 0x80) {
    st_flg &= ~0x80u;
    if (update_pt_flags) update_pt_flags(0, 3);
    if (!(word0(kGmFlg) & 0x20000)) {
      st_flg &= ~1u;
      word0(kGmFlg) |= 0x800;
    }
  }
  close_message = 0;
  window->open = 0;
  if (fade_sound) fade_sound(1);
  clear_pickup();
  pickup_state = 0;
  // message_flag is cleared right after this, so it raises one status request and not one per
  // call.
  if (message_flag) status_request = 1;
  message_flag = 0;
}

void EventVm::reset_message_window() {
  if (script_item == 0 && pending_message == -1) return;
  *window = MessageWindow{};
  word0(kStFlg) &= ~0x200u;
  pickup_item = script_item = 0;
  pickup_message = 0;
  word0(kCbFlg) &= ~0x21010u;
  pending_message = -1;
}

void EventVm::pickup_step() {
  std::uint32_t& cb_flg = word0(kCbFlg);
  // One request is served per call, file before item before status refresh, and none starts while
  // an earlier item, message or window is still active.
  if (!(cb_flg & 0x24010) || script_item != 0 || pending_message != -1 || status_open || window->open) return;
  if ((word0(kStFlg) & 0x1C040008) || (cb_flg & 3) || !message_text) return;

  if (cb_flg & 0x20000) {  // a file
    const std::uint32_t item = values[8];
    refresh_character_flag();
    pending_message = items("file_for_room_item").file_for_room_item(item, values[0], values[1]);
    if (pending_message >= 0) game->file_flags() |= 1u << (std::uint32_t(pending_message) % 32);
    cb_flg |= 0x20800;
    return;
  }
  if (cb_flg & 0x10) {  // an item
    std::uint32_t item = values[8];
    if (item == 130) item = 35;
    if (item < 1 || item > 155) throw std::runtime_error("script pickup item outside original table");
    pickup_item = script_item = values[8] = item;
    refresh_character_flag();
    cb_flg = (cb_flg & ~0x800u) | 0x10;
    pickup_state = 0;
    // Raised before the blocked check, so that a blocked pickup is left for
    // continue_pickup_message to start once the block is gone.
    pickup_message = 1;
    if (pickup_message_blocked && pickup_message_blocked()) return;
    pickup_message = 0;
    apply_pickup_result(items("item_pickup").item_pickup(*game, pickup_item, cb_flg, values[0], values[1], 0, -1, false));
    return;
  }
  cb_flg &= ~0x4000u;  // a status refresh
  status_request = 1;
}

void EventVm::continue_pickup_message() {
  if (pickup_item == 0) return;
  const bool blocked = pickup_message_blocked && pickup_message_blocked();
  std::uint32_t& cb_flg = word0(kCbFlg);
  if (pickup_message && !blocked) {
    pickup_message = 0;
    apply_pickup_result(items("item_pickup").item_pickup(*game, pickup_item, cb_flg, values[0], values[1], 0, -1, false));
  } else if (!pickup_message && pickup_state == 2 && !window->open) {
    apply_pickup_result(items("item_pickup").item_pickup(*game, pickup_item, cb_flg, values[0], values[1], 2, -1, blocked));
  }
}

bool EventVm::use_item(std::uint32_t item, std::uint32_t& code, std::int32_t cell) {
  code = 0;
  if (item < 1 || item > 155) return false;
  ItemOperations& rules = items("item_usable");
  if (!rules.item_usable(*game, item)) return false;
  const std::uint32_t* bank = game->current_bank();
  if (cell == -1) {
    cell = 0;
    for (std::int32_t c = 1; c <= 11 && cell == 0; ++c)
      if (item_word_id(bank[c]) == item) cell = c;
    // 0 can stand for "not found" because the cells searched run from 1 to 11.
    if (cell == 0) return false;
  } else if (cell < 1 || cell > 11 || item_word_id(bank[cell]) != item) {
    return false;
  }
  const std::uint32_t cb_flg = word0(kCbFlg);
  const std::array<std::uint32_t, 4>* area = nullptr;
  if ((cb_flg & 0x200) && values[16] < floor_areas.size()) area = &floor_areas[values[16]].param;
  const UseResult result = rules.ItemUse(*game, std::uint32_t(cell), area, cb_flg, values[0], values[1]);
  // Handed out before the used check, so a use that the rules refuse still reports its message
  // through code.
  code = result.message;
  if (!result.used) return false;
  values[8] = item;
  item_used = 1;
  return true;
}

}  // namespace orvek
