#pragma once
// The host's operations on the partner and on player 1's body, as the debug
// rows and hooks hold them: each returns the text the row shows, and a
// failure during the room reload puts the previous body, progress and option
// back before the error reaches the caller.
#include <cstdint>
#include <string>

namespace orvek {

struct Host;

// Partner model 10..14 with a fresh progress, the room reloaded (a
// teleport). Throws "Player 2 model 10..14" outside the range and the
// loaders' errors. "Player 2 model changed".
std::string change_player2_model(Host& host, std::int32_t model);

// Mode 0 off, 1 local, 2 npc; loads the partner (and reloads the room) when
// it is enabled for the first time. "Player 2 mode changed".
std::string change_player2_mode(Host& host, std::int32_t mode);

// Player 1's body 10..14 (from the mods' players folder when there is one),
// its character, the room reloaded and a new combat controller. Throws
// "Model without idle motion". "Character changed".
std::string change_character(Host& host, std::int32_t model);

// SOLO of the MULTIPLAYER screen: the partner as a fresh npc of the model
// option, leaving netplay; the room is not reloaded.
void reset_partner_npc(Host& host);

// The debug row "NPC door": the door order of etc entry `index` (-1, shown
// as 0xFFFFFFFF, follows player 1 again). "NPC order applied", or "NPC or
// door unavailable".
std::string partner_door_row(Host& host, std::int32_t index);

}  // namespace orvek
