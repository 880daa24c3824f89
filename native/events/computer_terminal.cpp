// The computer terminal's life: opening on a room's request, the monitor
// phases, the per-tick step of the script machine with its sounds and flag
// requests, and the close that hands the event system its words back.
#include "events/computer_terminal.h"

#include <utility>

#include "bridge/back_color.h"
#include "events/event_vm.h"
#include "events/screen_fade.h"
#include "sound/sound_requests.h"

namespace orvek {

ComputerTerminal::ComputerTerminal(std::filesystem::path data, std::filesystem::path overrides)
    : clock(local_time_now), data_root(std::move(data)), texture_override_dir(std::move(overrides)) {}

bool ComputerTerminal::open(EventVm& events) {
  EventFlags& flags = events.flags;
  // The request bit stays set while the terminal runs, so `active` is what keeps a second call
  // from restarting the script.
  if (active || !(flags.word0(kCbFlg) & kTerminalRequest)) return false;
  if (!output) output = std::make_unique<TerminalOutput>();
  flags.word0(kStFlg) |= 0x4000000u;
  flags.word0(kSpFlg) = 48;
  // The snapshot is taken after the two writes above and before the fade is started, so it holds
  // the 0x4000000 bit and the value 48.
  const TerminalSavedFlags saved{flags.word0(kStFlg), flags.word0(kCbFlg), 48, flags.word0(kGmFlg),
                                 flags.word0(kTsFlg)};
  terminal_start(events.com_num, &saved);
  *output = TerminalOutput{};
  output->active = 1;
  active = true;
  pending_buttons = 0;
  character_gaps = 0;
  message_gaps = 0;
  screen_fade_start(flags.word0(kCbFlg), 0xFF000000u, 5);
  monitor = kMonitorOpening;
  return true;
}

void ComputerTerminal::update_back_color(EventVm& events) {
  if (!active) return;
  EventFlags& flags = events.flags;
  if (monitor == kMonitorOpening) {
    // The phase waits here for as long as cb_flg shows the fade running.
    if (flags.word0(kCbFlg) & kScreenFadeRunning) return;
    flags.word0(kTsFlg) |= 0x80u;
    set_back_color(0);
    monitor = kMonitorBlack;
  } else if (monitor == kMonitorBlack) {
    // Because of the else, this runs one call after the change to black at the earliest, which
    // gives the black frame its turn.
    flags.word0(kTsFlg) &= ~0x20000u;
    monitor = kMonitorShown;
  }
}

void ComputerTerminal::tick(std::uint32_t dir, std::uint32_t pressed, EventVm& events, SoundRequests* sound) {
  if (!active || !output) return;
  TerminalInput input;
  if (const std::optional<LocalTime> now = clock ? clock() : std::nullopt) {
    input.has_time = 1;
    input.hour = static_cast<std::uint32_t>(now->hour);
    input.minute = static_cast<std::uint32_t>(now->minute);
    input.second = static_cast<std::uint32_t>(now->second);
  }
  input.dir = dir;
  // Pending buttons count for one tick: 0x1 pending and 0x4 pressed give 0x5 now, and the next
  // tick starts from none.
  input.buttons = pressed | pending_buttons;
  pending_buttons = 0;

  const bool running = terminal_step(&input, output.get()) != 0;
  // The step that ends the script exports no text, so lines and words keep the last running tick's
  // content. Its sounds and flag requests are still applied below.
  if (running) export_text();
  if (sound) {
    for (std::uint32_t i = 0; i < output->sound_count; ++i) sound->sound_play_system_midi(output->sounds[i]);
  }
  for (std::uint32_t i = 0; i < output->flag_count; ++i) events.apply_flag(kEvFlg, output->flag_requests[i], 0);
  if (running) return;

  EventFlags& flags = events.flags;
  screen_fade_start(flags.word0(kCbFlg), screen_fade().previous, 3);
  // The close writes fixed values and bits; it does not read back the snapshot given to the
  // machine. Clearing the request bit keeps open from starting again until a room asks anew.
  flags.word0(kSpFlg) = 0xFFFFFFFFu;
  flags.word0(kGmFlg) |= 0x8004u;
  flags.word0(kTsFlg) = (flags.word0(kTsFlg) | 0x20000u) & ~0x80u;
  flags.word0(kStFlg) &= ~0x4000000u;
  flags.word0(kCbFlg) &= ~kTerminalRequest;
  // Only a finished script calls the hook or counts a gap, and the hook runs while `active` is
  // still true.
  if (output->finished) {
    if (close_hook) {
      close_hook();
    } else {
      ++close_gaps;
    }
  }
  active = false;
}

void ComputerTerminal::export_text() {
  if (!output) return;
  // Runs every tick: the lines keep their room.
  lines.resize(kTerminalRows);
  for (int row = 0; row < kTerminalRows; ++row) {
    std::string& line = lines[static_cast<std::size_t>(row)];
    line.clear();
    for (int column = 0; column < kTerminalColumns; ++column) {
      // The low byte of a cell is the character code less 32: 0 becomes a space and 33 becomes
      // 'A'.
      const std::uint32_t glyph = output->grid[static_cast<std::size_t>(row * kTerminalColumns + column)] & 0xFFu;
      line.push_back(static_cast<char>(glyph + 32));
    }
    // On a blank row the search gives npos, and npos + 1 is 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
  }
  for (int w = 0; w < 2; ++w) {
    const char* text = output->words[w];
    // A word may fill all its bytes without a terminator, so the length is bounded as well.
    std::size_t length = 0;
    while (length < kTerminalWordBytes && text[length] != '\0') ++length;
    words[static_cast<std::size_t>(w)].assign(text, length);
  }
}

}  // namespace orvek
