#pragma once
// The row groups of the debug menu, each binding the rows of its ids: the
// item rows (equip, quantity, give, HP, bag) and the video rows (quality
// through renderer). Each answers false for an id that is not its own.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/debug_menu.h"

namespace orvek {

struct Host;
struct ItemWork;

bool bind_debug_item_row(Host& host, DebugAction& row);
bool bind_debug_video_row(Host& host, DebugAction& row);

// The lists of the equip and give rows; without menu resources the names
// are left out (equip shows the decimal id, give an empty name).
std::vector<DebugChoice> debug_equip_choices(const Host& host);
std::vector<DebugChoice> debug_give_choices(const Host& host);

// Equip and give on the host's item state: both work on a copy of the item
// state and write it back only on success.
std::string debug_equip(Host& host, std::uint32_t item);
std::string debug_give(Host& host, std::uint32_t value);

}  // namespace orvek
