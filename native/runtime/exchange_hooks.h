#pragma once
// The host's side of the item exchange screen: the trade toggle with the
// host's own blocking states, the input hook that hands the screen a tick's
// keys, the menu commands of the control lines, and the step after every
// call that plays the screen's sound cue and asks for an input reset when
// the screen opened or closed.
#include <cstdint>

#include "player/item_exchange_screen.h"

namespace orvek {

struct Host;
struct InputFrame;

// The screen's keys in an input frame: pressed, and the four directions
// pressed or repeated.
ExchangeKeys exchange_keys(const InputFrame& frame);

// Plays the screen's cue and passes on its opened-or-closed flag.
void exchange_after_call(Host& host);

// Nothing of the host's keeps the screen from opening: a partner and an
// event interpreter exist, a game is in play with no debug menu, game over,
// screen, lock or event holding it, and the partner stands idle.
bool exchange_may_open(const Host& host);

// Closes an open screen; opens a closed one when it may, playing system
// sound 1 when it did not open. Then the after-call step.
void toggle_item_exchange(Host& host);

// While the screen is open the frame (or the fallback frame when the frame
// has none of the screen's keys) goes to the screen and is taken; otherwise
// a trade pressed in either frame toggles the screen; while the host routes
// menu input into the game's pad words, the frame becomes them. True when
// taken.
bool item_exchange_input_hook(Host& host, const InputFrame& frame, const InputFrame& fallback);

// The control lines' trade_actions: the partner action toggle while the
// screen is open, then the after-call step.
void exchange_toggle_actions(Host& host);

// While the screen is open and a world exists, the screen drawn over the
// whole frame. A drawing error ends the frame's picture there and becomes a
// render warning of the room.
void exchange_overlay_draw(Host& host);

// A menu command (0 close, 1 cancel, 2 confirm, 3..6 up, down, left, right)
// for the open screen; false when the screen is closed.
bool exchange_menu_command(Host& host, std::uint32_t code);

}  // namespace orvek
