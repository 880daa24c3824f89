/*
 * Connects the typewriter's state to the host: it decides when a screen opens, carries out the
 * requests the state holds and hands control back at the end. typewriter_open_pending opens the
 * load or save screen; typewriter_step then serves the sound, slot I/O, checkpoint and close in
 * that order. Saving works on a copy of the items that reaches the host only after the slot is
 * written. Both ways out, the normal close and typewriter_fail, go through hold_player before the
 * state is reset.
 */
#include "runtime/typewriter_host.h"

#include <iostream>
#include <stdexcept>

#include "bridge/back_color.h"
#include "events/screen_fade.h"
#include "menus/item_edit.h"
#include "menus/item_tables.h"
#include "runtime/host.h"
#include "runtime/quick_save.h"
#include "runtime/room_load.h"
#include "runtime/save_capture.h"

namespace orvek {

namespace {

constexpr std::uint32_t kTypewriterSaveBit = 0x8000;  // bank 12 word 0: the typewriter may not open
constexpr std::uint32_t kTypewriterRibbon = 31;
constexpr std::uint32_t kTypewriterInfinite = 0x08000000;
constexpr std::uint32_t kTypewriterCountLimit = 99;
// Flag 56 of bank 1: the save of the part change, written as stage 6, room 0.
constexpr std::uint32_t kTypewriterSpecialFlag = 56;

bool typewriter_special_set(const Host& host) {
  return host.event_vm && host.event_vm->test_flag(1, kTypewriterSpecialFlag);
}

// Dereferences the interpreter unchecked, so the caller must have made sure it exists;
// typewriter_save does so first.
void typewriter_set_special(Host& host, bool set) {
  std::uint32_t& word = host.event_vm->flags.word(1, event_flag_word(kTypewriterSpecialFlag));
  const std::uint32_t mask = event_flag_mask(kTypewriterSpecialFlag);
  word = set ? word | mask : word & ~mask;
}

// The save: the count and one ribbon (unless it is infinite) go into the
// copy that the slot is written from.
void typewriter_spend_ribbon(ItemWork& items) {
  // The count stops at 99. It rises even when no ribbon is found or the ribbon is infinite.
  if (items.save_count != kTypewriterCountLimit) ++items.save_count;
  // Cell 0 stands for "not found", which ends the function without spending anything.
  const std::uint32_t cell = item_find_cell(items, kTypewriterRibbon);
  if (cell == 0) return;
  std::uint32_t* bank = items.current_bank();
  std::uint32_t& word = bank[cell];
  if (word & kTypewriterInfinite) return;
  // The low 16 bits hold the quantity and the upper bits are kept: 3 ribbons become 2 with the
  // same upper bits, while the last one clears the cell.
  const std::uint32_t count = word & 0xFFFF;
  if (count <= 1)
    item_clear_cell(items, cell);
  else
    word = (word & ~0xFFFFu) | (count - 1);
}

Snapshot typewriter_capture(const Host& host, const ItemWork& items, bool keep_status) {
  const SceneSpawn& p = host.player_spawn;
  return savefile_capture(items, *host.event_vm, static_cast<std::uint32_t>(host.options.player),
                          room_file_name(host.room_index), host_save_spawn(host, p, spawn_angle(p)), 0, keep_status);
}

void typewriter_open_screen(Host& host, std::int32_t mode) {
  typewriter_open(host.typewriter, mode, host.paths.saves);
  set_back_color(0);
}

// The slot I/O of phase 3; false when it failed (reported here).
bool typewriter_slot_io(Host& host) {
  const TypewriterState& t = host.typewriter;
  // The cursor counts from 0 and the slots from 1, so cursor 0 is slot 1.
  const std::uint32_t slot = static_cast<std::uint32_t>(t.cursor) + 1;
  try {
    if (t.mode == kTypewriterLoadMode) {
      load_save_room(host, load_save_slot(host.paths.saves, slot));
    } else {
      typewriter_save(host, slot);
    }
    // Success and failure both come back as a value, because typewriter_step passes the result on
    // to typewriter_io_complete; a std::exception ends here.
    return true;
  } catch (const std::exception& e) {
    std::cerr << "Typewriter I/O: " << e.what() << '\n';
    return false;
  }
}

}  // namespace

void typewriter_open_pending(Host& host) {
  if (host.typewriter.active) return;
  // Served before the interpreter check, so the load screen can open with no game running.
  if (host.typewriter_load_request) {
    host.typewriter_load_request = false;
    typewriter_open_screen(host, kTypewriterLoadMode);
    std::cout << "Typewriter: load screen\n";
    return;
  }
  if (!host.event_vm || !host.game_running()) return;
  const bool bit_now = (host.event_vm->flags.word0(kTsFlg) & kTypewriterSaveBit) != 0;
  // Only the change from set to clear opens the screen; a bit that was already clear in
  // kept_save_bit does nothing.
  if (!bit_now && host.tick_state.kept_save_bit) {
    typewriter_open_screen(host, kTypewriterSaveMode);
    std::cout << "Typewriter: save screen\n";
  }
}

void typewriter_save(Host& host, std::uint32_t slot) {
  if (!host.event_vm || !host.world) throw std::runtime_error("Typewriter without a running game");
  const bool special = typewriter_special_set(host);
  ItemWork items = host.item_work;
  // The special save spends no ribbon and leaves the count alone. Its flag is cleared before the
  // capture, which reads the interpreter, and stays cleared once the slot is written.
  if (special)
    typewriter_set_special(host, false);
  else
    typewriter_spend_ribbon(items);
  try {
    Snapshot s = typewriter_capture(host, items, true);
    // The capture describes the current room, so the position is overwritten with stage 6, room 0
    // and spawn 0, and the room name is made to match.
    if (special) {
      s.savefile.stage = 6;
      s.savefile.room = 0;
      s.savefile.variant = 0;
      s.savefile.spawn = 0;
      s.room_name = RoomIdentity{6, 0, 0}.file_name();
    }
    snapshot_capture_player2(s, host.partner_asset != nullptr, host.options.player2, host.options.player2_model,
                             host.partner_progress.get());
    write_save_slot(host.paths.saves, slot, s);
    // Only a written save takes its ribbon and counts.
    host.item_work.save_count = items.save_count;
    host.item_work.itm = items.itm;
    host.save_slots_in_use = true;
    std::cout << "Typewriter: game saved in slot " << slot << " (" << s.room_name << ")\n";
  } catch (...) {
    // A failed special save gets its flag back, so a retry takes the same path. The ribbon needs
    // no undo, since only the copy was changed.
    if (special) typewriter_set_special(host, true);
    throw;
  }
}

void hold_player(Host& host, bool reset) {
  if (!host.event_vm) return;
  EventFlags& f = host.event_vm->flags;
  f.word0(kTsFlg) |= kTypewriterSaveBit;
  if (!reset) return;
  f.word0(kStFlg) &= ~0x08000000u;
  f.word0(kCbFlg) &= ~0x200000u;
  f.word0(kTsFlg) &= ~0x80u;
  f.word0(kSpFlg) = 0xFFFFFFFFu;
  f.word0(kGmFlg) |= 0x8000u;
  if (host.world) host.world->delay_back_color_change(1);
  screen_fade_start(f.word0(kCbFlg), screen_fade().previous, 3);
}

void typewriter_step(Host& host) {
  TypewriterState& t = host.typewriter;
  if (t.sound_request != -1) {
    if (host.game_sound) host.game_sound->sound_play_system_se(t.sound_request);
    t.sound_request = -1;
  }
  if (t.phase == kTypewriterIo && t.io_request) typewriter_io_complete(t, typewriter_slot_io(host), host.paths.saves);
  // Comes after the slot I/O, so the capture sees the ribbon and count that a save has just
  // updated.
  if (t.checkpoint_request) {
    t.checkpoint_request = false;
    host.checkpoint_snapshot = typewriter_capture(host, host.item_work, false);
  }
  if (!t.finished) return;
  // Read before typewriter_reset is given the state, since the mode decides both the release and
  // the return to the title.
  const bool load_screen = t.mode == kTypewriterLoadMode;
  hold_player(host, !load_screen);
  typewriter_reset(t);
  // Without an interpreter no game was loaded and there is none to return to, so the title is
  // requested.
  if (load_screen && !host.event_vm) {
    host.game_mode = 0;
    host.title_request = true;
    std::cout << "Typewriter: back to the main menu\n";
  }
}

void typewriter_fail(Host& host, const char* what) {
  std::cerr << "Typewriter: " << what << '\n';
  hold_player(host, host.typewriter.mode == kTypewriterSaveMode);
  typewriter_reset(host.typewriter);
}

}  // namespace orvek
