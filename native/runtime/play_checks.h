#pragma once
// What the player may do now, asked by the tick, the player AI and the
// partner; and the partner's step, which hands the partner's input of the
// tick to the world.
#include "player/partner.h"
#include "runtime/control_script.h"

namespace orvek {

struct Host;

// The player could start an action: a game runs outside the preview, no
// door is pending, the player is there and in its ordinary routine, and no
// movie, screen, camera lock, hold, environment action or push has it.
bool player_may_act(const Host& host);

// The player (and the partner following it) may move freely: it may act, or
// only an enemy's grab keeps it from acting; no screen or menu is open; and
// the event flags let the player move and the pad reach the world.
bool player_is_free(const Host& host);

// Player 1's auto-fight of the tick: the decision of player_ai_step with
// the host's switch, player 1's bag and combat controller, told whether a
// key is held (keys_held) and whether the control lines drive player 1.
void run_player_ai(Host& host, bool keys_held);

// Whether the pause key may pause now: a game runs in a world with no screen,
// menu, door, movie, environment action, hold or save flow in the way, and
// the events neither push the player nor show the map.
bool pause_allowed(const Host& host);

// The tick's input completed with the control script's Player 2 keys: their
// nonzero move and turn replace the tick's, their buttons are added.
PartnerInput complete_partner_input(PartnerInput input, const PartnerInput& request);

// The Player 2 keys of the control script as a partner input.
PartnerInput player2_keys_input(const Player2Keys& keys);

// The partner's tick with the tick's input (the second pad's) and the
// control script's Player 2 keys, when a world holds a partner; it moves only
// while player 1 is free and no push holds the player. A motion missing from
// the partner's body ends the partner's tick and is kept as a partner report.
void partner_step(Host& host, const PartnerInput& input);

}  // namespace orvek
