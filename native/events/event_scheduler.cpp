// The scheduler: 16 task slots, the runner with its instruction budget and
// IF-block rule, the per-frame latch, the tick and the room-start pass.
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "events/event_vm.h"

namespace orvek {

namespace {

// The environment is read on the first call only, so setting or removing ORVEK_EVENT_TRACE later
// has no effect. An empty value still counts as enabled.
bool event_trace_enabled() {
  static std::once_flag once;
  static bool enabled = false;
  std::call_once(once, [] { enabled = std::getenv("ORVEK_EVENT_TRACE") != nullptr; });
  return enabled;
}

std::string hex(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

void EventVm::trace(const EventTask& task, std::size_t pc) const {
  if (!event_trace_enabled()) return;
  std::string line(128, '\0');
  // snprintf returns the length of the text it formatted, so the resize cuts the 128-byte buffer
  // down to that text before the operand bytes are appended.
  line.resize(std::size_t(std::snprintf(line.data(), line.size(), "EVTRACE ev=%u lvl=%u off=%zu op=%02x:", task.event,
                                        task.level, pc - event_base, room_bytes[pc])));
  for (std::size_t i = 1; i <= 9 && pc + i < room_bytes.size(); ++i) {
    char byte[4];
    std::snprintf(byte, sizeof byte, " %02x", room_bytes[pc + i]);
    line += byte;
  }
  line += '\n';
  std::fputs(line.c_str(), stderr);
}

std::size_t EventVm::event_entry(std::uint32_t event) const {
  if (event < event_entries.size()) return event_entries[event];
  // Past the table the entry is read from the bytes that follow it, as the
  // console game did.
  const AssetView v = view();
  // Entry words start 8 bytes into the event section: event 3 is read at event_base + 20.
  return v.relative(event_base, v.u32(event_base + 8 + 4 * std::uint64_t(event)), 1);
}

// A slot above 15 asks for a free one: slots 0 to 14 are searched in order, and slot 15 is taken,
// even while running, if none is free. The entry is looked up before any slot changes, so an
// exception there leaves the tasks as they were.
void EventVm::start_task(std::uint32_t slot, std::uint32_t event) {
  const std::size_t entry = event_entry(event);
  if (slot > 15) {
    slot = 15;
    for (std::uint32_t i = 0; i < 15; ++i)
      if (tasks[i].state == 0) {
        slot = i;
        break;
      }
  }
  if (on_task_started) on_task_started(slot);
  EventTask& task = tasks[slot];
  task.state = 1;
  task.blocked = 0;
  task.event = event;
  task.pc = entry;
  task.loop_sp = -1;
  task.delay = 0;
  dispatches.push_back(event);
}

// A main run begins at `start`, ignores `blocked` and saves no position, so it begins afresh on
// each call. Other runs resume at task.pc and store it again when they stop. Errors do not leave
// this function; they are recorded.
void EventVm::run_task(EventTask& task, bool main, std::size_t start) {
  std::size_t pc = start;
  if (!main) {
    if (task.blocked) return;
    pc = task.pc;
  }
  try {
    for (std::uint32_t count = 0;; ++count) {
      // Leaving an IF block also uses up budget, so a script that never yields ends as an error
      // instead of hanging the tick.
      if (count >= kEventRunBudget) throw std::runtime_error("event instruction budget exceeded");
      if (step(task, pc)) continue;
      if (if_depth < 1) break;
      // A false result inside an IF block continues at the block's end.
      g_sp -= 4;
      // g_sp is itself a room byte position: after the 4 is taken off, 0x204 resumes the script at
      // 0x200.
      if_depth -= 1;
      if (g_sp < 0) throw std::runtime_error("event G_Sp outside script");
      pc = static_cast<std::size_t>(g_sp);
    }
    if (!main) task.pc = pc;
  } catch (const std::exception& error) {
    // The IF depth is shared by all tasks. Left over from a failed script, it would make the next
    // task's false result jump to a block that is not its own.
    if_depth = 0;
    if (!main) {
      task.blocked = 1;
      task.pc = pc;
    }
    std::string text = "event " + std::to_string(task.event) + ", task " + std::to_string(task.level) + ", offset 0x" +
                       hex(pc - event_base);
    text += pc < room_bytes.size() ? " (opcode 0x" + hex(room_bytes[pc]) + ")" : std::string(" (outside room)");
    text += ": ";
    text += error.what();
    record_blocked(std::move(text));
  }
}

// Players up to 2 copy their own event flag, so player 2 reads flag 8. For higher players both the
// game flag and side_pack stay unchanged, unless mode 3 applies.
void EventVm::character_flag_from_event_bits(bool with_game_mode) {
  std::uint32_t& gm_flg = word0(kGmFlg);
  if (with_game_mode && game->game_mode == 3) {
    gm_flg |= 0x08000000;
  } else if (game->player <= 2) {
    if (test_flag(kEvFlg, 6 + game->player)) gm_flg |= 0x08000000;
    else gm_flg &= ~0x08000000u;
  } else {
    return;
  }
  game->side_pack = (gm_flg & 0x08000000) ? 1 : 0;
}

// State is read as each slot is reached: a task started in a higher slot still runs in this pass,
// one started in a lower slot waits for the next. The run count rises once per pass, and only if
// some slot is active.
void EventVm::run_active_tasks() {
  bool counted = false;
  for (std::uint32_t i = 0; i < kEventTaskSlots; ++i) {
    current_slot = i;
    if (tasks[i].state == 0) continue;
    if (!counted) {
      ++task_run_count;
      counted = true;
    }
    run_task(tasks[i], false, 0);
  }
}

void EventVm::run_room_start() {
  character_flag_from_event_bits(false);
  for (EventTask& task : tasks) {
    task.state = 0;
    task.blocked = 0;
    task.result = 0;
  }
  if (on_room_started) on_room_started();
  current_slot = 0;
  if_depth = 0;
  task_run_count = 0;
  // The start script borrows slot 0's record; tasks it starts get their first run in the pass
  // below.
  run_task(tasks[0], true, start_pc);
  word0(kSpFlg) |= 0x10;
  run_active_tasks();
  word0(kSpFlg) &= ~0x10u;
}

void EventVm::latch_frame_flags() {
  area_latch = area_latched;
  area_latched = 0;
  window_flags = 0;
  const std::uint32_t pad = (area_latch || !pad_state) ? 0 : (pad_state().first >> 8) & 0xFF;

  std::uint32_t& st_flg = word0(kStFlg);
  std::uint32_t& sp_flg = word0(kSpFlg);
  std::uint32_t& cb_flg = word0(kCbFlg);
  std::uint32_t& gm_flg = word0(kGmFlg);

  // A close request waits here while bit 0 of cb_flg is set. Closing clears 0x80, so the area
  // already counts as inactive further down.
  if ((st_flg & 0x200000) && !(cb_flg & 1)) {
    st_flg &= ~0x200080u;
    if (cb_flg & 0x20000000) cb_flg = (cb_flg & ~0x20000000u) | 0x1000;
    if (!(cb_flg & 4)) st_flg &= ~4u;
    sp_flg = 0xFFFFFFFF;
    if (update_pt_flags) update_pt_flags(0, 3);
    if (!(gm_flg & 0x20000)) {
      st_flg &= ~1u;
      gm_flg |= 0x800;
    }
  }
  finish_message();
  if (cb_flg & 8) {
    cb_flg &= ~8u;
    // 56 is 0x38 and 184 is 0xB8: they differ in bit 0x80, and both carry the 0x10 that lets tick
    // run the task slots.
    sp_flg = (area_attr & 0x20) ? 56 : 184;
    if (area_attr & 2) {
      if (update_pt_flags) update_pt_flags(1, 0);
      if (release_light) release_light();
    }
    if ((area_attr & 4) && update_pt_flags) update_pt_flags(2, 0);
    if (area_attr & 0x10) sp_flg |= 2;
  }
  const bool event_area_active = (st_flg & 0x80) != 0;
  if (event_area_active) {
    if ((gm_flg & 0x30000) == 0x30000) sp_flg |= 0x40;
    // This sets the close request after the test above, so the area closes on a later call at the
    // earliest.
    if ((pad & 2) && !(st_flg & 0x200)) st_flg |= 0x200000;
  }
  if (cb_flg & 0x20) {
    cb_flg &= ~0x20u;
    sp_flg = !event_area_active ? 48 : (area_attr & 0x20) ? 56 : 184;
    if (area_attr & 0x10) sp_flg |= 2;
  }
  check_message_page();
  if (gm_flg & 0x1000) {
    gm_flg &= ~0x1000u;
    st_flg |= 1;
    if (gm_flg & 0x10000) {
      if (set_event_camera) set_event_camera(area_value, area_extra);
    } else if (change_back_color) {
      change_back_color(area_value);
    }
  }
  if ((gm_flg & 0x800) && (sp_flg & 0x40) && !(st_flg & 1)) {
    if (!(gm_flg & 0x40)) gm_flg &= ~0x800u;
    if (end_camera_override) end_camera_override();
  }
  latched = 1;
}

void EventVm::tick() {
  // Without a latch since the last tick, only the area latch, window flags and message steps are
  // done here; the flag word changes are left out.
  if (!latched) {
    area_latch = area_latched;
    area_latched = 0;
    window_flags = 0;
    finish_message();
    check_message_page();
  }
  ++tick_count;
  latched = 0;
  continue_pickup_message();

  std::uint32_t& st_flg = word0(kStFlg);
  std::uint32_t& sp_flg = word0(kSpFlg);
  std::uint32_t& cb_flg = word0(kCbFlg);
  // Sampled before the scripts run, so the end of this function can tell that bit 4 was cleared
  // during this tick.
  const bool scene_running = (cb_flg & 4) != 0;

  if (window->open) {
    values[7] = std::uint32_t(window->selection);
    window_flags |= 0x1800;
  }
  int stepped = 0;
  try {
    stepped = window->step();
  } catch (const std::exception& error) {
    // A message the window cannot show is closed as if it had ended.
    record_blocked("message " + std::to_string(window->message_no) + ": " + error.what());
    end_message();
  }
  if (window->cursor_moved) {
    window_flags |= 0x0C;
    if (play_system_se) play_system_se(2);
  }
  if (stepped == 2) {
    advance_message(true);
  } else if (stepped == 1) {
    cb_flg |= 0x2000;
    if (st_flg & 0x2000) {
      st_flg &= ~0x2204u;
      sp_flg = 0xFFFFFFFF;
    }
    if (message_flag) status_request = 1;
    message_flag = 0;
    if (script_item) cb_flg &= ~0x10u;
    script_item = pickup_state = pickup_item = 0;
    pickup_message = 0;
  }
  if (window->open) values[7] = std::uint32_t(window->selection);
  st_flg = (st_flg & ~0x8DC00u) | (window->window_flags & 0x8DC00u);
  if (status_open || item_used) st_flg |= 8;
  else st_flg &= ~8u;
  // While 0x200 is set, the latch does not turn a pad press into a close request.
  if (window->open || close_message || (st_flg & 0x400000)) st_flg |= 0x200;
  else st_flg &= ~0x200u;

  if_depth = 0;
  run_task(tasks[current_slot], true, main_pc);
  // Tested after the main script, which can therefore switch the task slots on or off within the
  // same tick.
  if (sp_flg & 0x10) run_active_tasks();
  // Cleared only after the scripts ran, so they see a used item for one tick.
  item_used = 0;
  if (!status_open) st_flg &= ~8u;
  door_pending = 0;
  if (scene_running && !(cb_flg & 4)) {
    word0(kPlayerFlg) &= ~0x10000u;
    cb_flg &= ~0x10000000u;
    word0(kPlayerStFlg) &= ~0x18000u;
    bank13_copy = word0(kPlayerFlg);
    if (on_event_ended) on_event_ended();
  }
}

// tick clears door_pending itself, so one pending door causes one extra tick.
void EventVm::tick_if_pending() {
  if (door_pending) tick();
}

}  // namespace orvek
