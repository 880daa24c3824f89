#pragma once
// The system-data save flow a room script can ask for at the end of a game:
// it checks the clear flags, writes the system file and hands back whether the
// game returns to the title (1) or leaves through the ranking exit (2).
//
// Stand-in: the flow itself comes with the saves subsystem. Until then a tick
// prints "System data: saving is not built yet" and ends the flow with 1.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "session/system_file.h"

namespace orvek {

// What the flow may ask of the running game, built afresh each tick.
struct SystemSaveHooks {
  std::function<bool(std::uint32_t)> system_flag_hook_1;  // flag n of bank 1
  std::function<bool(std::uint32_t)> system_flag_hook_7;  // flag n of bank 7
  std::function<bool(std::uint32_t)> system_flag_hook_8;  // flag n of bank 8
  // Game mode, current character, costume, second disc, then four words of
  // the item state the flow reads itself.
  std::array<std::int32_t, 8> values{};
};

struct SystemSaveState {
  bool active = false;
  std::int32_t phase = 0;
  std::int32_t message = 277;     // the first message of the flow
  std::int32_t cursor = -1;
  std::int32_t bgm_request = -1;  // a BGM to start, -1 none
  std::int32_t fade_request = -1; // a music fade to start, -1 none

  // One tick: 0 while running, 1 done (back to the title), 2 the ranking exit.
  // flag_word is the system record's flag word, which the flow may change.
  std::int32_t tick(std::uint32_t pressed, const SystemSaveHooks& hooks, CONFIGFILE& setup, std::uint32_t& flag_word,
                    const std::filesystem::path& saves);
};

// Resets the flow to its defaults and marks it active.
void default_system_data(SystemSaveState& flow);

}  // namespace orvek
