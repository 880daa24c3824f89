#pragma once
// The whole life of orvek-runtime: start-up, the headless run or the
// interactive loop, shutdown. The process's main does nothing but call it.
#include <cstdint>
#include <string_view>

namespace orvek {

struct Host;

// Returns the exit status: 0 normal end; 1 after a fatal error ("Native
// runtime error: " and its text on the error stream); --verify-players and
// --verify-scenes their own status; a headless run 0 or 1.
int orvek_runtime_main(int argc, char** argv);

// Start-up from the parsed options up to the renderer choice; returns an exit
// status when a side mode ended the run there.
struct StartupResult {
  bool finished = false;
  int status = 0;
};
StartupResult start_up(Host& host, int argc, char** argv);

// The room index of a --room value: upper-cased (ASCII a-z only) and matched
// against the room table; "unknown room: " and the value as written.
std::uint32_t start_room_index(std::string_view room);

// The menu router, built once, with its eight hooks bound to the host.
void build_menu_router(Host& host);

// Registers the debug menu's rows, in order.
void register_debug_rows(Host& host);

}  // namespace orvek
