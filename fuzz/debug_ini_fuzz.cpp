// debug.ini from arbitrary bytes: the input is written to a file of this
// process and read with load_debug_config, which returns the settings or
// throws one of its texts; a hotkey read is one SDL knows by that name.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "fuzz_input_file.h"
#include "runtime/debug_config.h"

namespace {

bool debug_ini_text(std::string_view what) {
  for (const std::string_view prefix :
       {"invalid debug.ini setting: ", "unknown debug.ini section: ", "duplicate debug.ini setting: ",
        "unknown debug hotkey: ", "unknown debug.ini setting: "})
    if (what.substr(0, prefix.size()) == prefix) return true;
  return what == "debug.ini exceeds 4096 bytes" || what == "debug enemy_grab expects on or off" ||
         what == "debug enemy_attacks expects on or off";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz_support::InputFile input("debug-ini-fuzz-", ".ini");
  input.write(data, size);
  try {
    const orvek::DebugConfig config = orvek::load_debug_config(input.path);
    if (config.hotkey == 0 || config.hotkey >= SDL_NUM_SCANCODES) std::abort();
    if (size > orvek::kMaxDebugConfigBytes) std::abort();
    if (!config.enemy_grab_given && config.enemy_grab) std::abort();
    if (!config.enemy_attacks_given && !config.enemy_attacks) std::abort();
  } catch (const std::runtime_error& e) {
    if (!debug_ini_text(e.what())) std::abort();
  }
  return 0;
}
