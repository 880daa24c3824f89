#pragma once
// The typewriter's save and load screen: its nine phases driven by the pad,
// the typing of the save line after a save, and the texts it shows. The host
// opens it, performs the slot I/O it asks for and closes it
// (runtime/typewriter_host.h); the drawing and the screen's own texts are
// menus/typewriter_screen.h.
#include <array>
#include <cstdint>
#include <filesystem>

#include "session/save_slots.h"

namespace orvek {

// Pad bits the screen reads.
inline constexpr std::uint32_t kTypewriterUp = 0x1;
inline constexpr std::uint32_t kTypewriterDown = 0x2;
inline constexpr std::uint32_t kTypewriterConfirm = 0x800;
inline constexpr std::uint32_t kTypewriterCancel = 0x1000;

// System sounds the screen asks for.
inline constexpr std::int32_t kTypewriterSoundCancel = 0;
inline constexpr std::int32_t kTypewriterSoundRefused = 1;
inline constexpr std::int32_t kTypewriterSoundMove = 2;
inline constexpr std::int32_t kTypewriterSoundConfirm = 3;
inline constexpr std::int32_t kTypewriterSoundKey = static_cast<std::int32_t>(0x80000242u);
inline constexpr std::int32_t kTypewriterSoundSpace = static_cast<std::int32_t>(0x80000243u);
inline constexpr std::int32_t kTypewriterSoundBell = static_cast<std::int32_t>(0x80000244u);

enum TypewriterPhase : std::int32_t {
  kTypewriterFiles = 0,
  kTypewriterConfirmPhase = 1,
  kTypewriterNoSave = 2,
  kTypewriterIo = 3,
  kTypewriterTyping = 4,
  kTypewriterSuccess = 5,
  kTypewriterError = 6,
  kTypewriterExit = 7,
  kTypewriterSpecialSave = 8,
};

inline constexpr std::int32_t kTypewriterSaveMode = 0;
inline constexpr std::int32_t kTypewriterLoadMode = 1;
inline constexpr std::int32_t kTypewriterRows = 5;  // slots shown at once

struct TypewriterState {
  std::int32_t repeat_ticks = 0, repeat_steps = 0;  // auto-repeat of the cursor
  std::int32_t wait = 0;    // blink counter 0..59 in the list; countdown in success and exit
  std::int32_t choice = 0;  // of the yes/no dialogs: 0 yes, 1 no
  std::int32_t top = 0;     // first slot index of the five-row window, 0..10
  std::int32_t typed = 0, shown = 0, target = 0;  // the save line's characters
  std::int32_t sound_request = -1;                // system sound to play, -1 none
  std::int32_t typing_clock = 6;                  // a character every 6 ticks
  std::uint32_t typing_player = 0;                // the player id of the line being typed
  bool active = false;
  bool finished = false;
  bool io_done = false;
  bool cancelled = false;
  bool io_request = false;
  bool checkpoint_request = false;
  std::int32_t mode = kTypewriterSaveMode;
  std::int32_t phase = kTypewriterFiles;
  std::int32_t cursor = 0;  // slot index 0..14 (slot = index + 1)
  std::array<SaveSlotSummary, kSaveSlots> slots{};  // as scanned when the screen opened
};

// Back to the closed screen of start-up.
void typewriter_reset(TypewriterState& t);
// Opens the screen in save or load mode over a fresh scan of the slots.
void typewriter_open(TypewriterState& t, std::int32_t mode, const std::filesystem::path& saves);
// One tick of the state machine: held bits move the cursor, pressed bits do
// everything else. `special` holds in the save screen while the part-change
// save is asked for. Nothing happens while closed or finished.
void typewriter_tick(TypewriterState& t, std::uint32_t held, std::uint32_t pressed, bool special);
// The cursor one slot up (-1) or down (+1), wrapping between 1 and 15.
void typewriter_move_cursor(TypewriterState& t, std::int32_t delta);
// The end of the slot I/O the screen asked for. A save rescans the slots and
// starts typing the save line of the selected one: it throws
// "typewriter: original Type_Space requires a known save room and
// Maren/Tobin metadata" when that slot has no known save room or player.
// Without a pending request: the logic error "typewriter I/O completion
// without request".
void typewriter_io_complete(TypewriterState& t, bool success, const std::filesystem::path& saves);

// The slot summary under the cursor.
const SaveSlotSummary& typewriter_selected(const TypewriterState& t);
// The message number of the phase, 0 for none.
std::uint32_t typewriter_message_no(const TypewriterState& t);
// The length of the save line room name column for save room 1..18 (0
// outside), and the whole line's length for a player.
std::int32_t typewriter_type_space(std::uint32_t save_room);
std::int32_t typewriter_line_length(std::uint32_t save_room, std::uint32_t player);

}  // namespace orvek
