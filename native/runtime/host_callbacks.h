#pragma once
// Host callbacks for the screens, the automation and the carried-over
// routines: thin glue that reaches the current World, EventVm and assets
// through the host's holders, does nothing (or answers false, 0 or empty)
// while the one it needs does not exist, and otherwise forwards.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace orvek {

struct Host;

// The per-tick countdown of the world's delayed back colour: a delay of n
// frames applies the colour on the (n+1)-th tick that passes the host's
// guards (a game runs, no screen, menu, movie or door black-out) and the
// world's (bank 12 word 0 masked with 0x3de80 is 0x3de00, bank 11 bit 0x8000
// pending).
void back_color_countdown_hook(Host& host);

// The examine action in front of the player (the menu router's examine hook).
void examine_check(Host& host);

// Entry `entry` of map archive 5 ("archives/MRY/NNNN.bin" under the data
// root, never the mods), read whole up to 8 MiB; empty for any other archive
// or a missing file.
std::vector<std::uint8_t> read_mry_entry(const std::filesystem::path& data_root, std::uint32_t archive,
                                         std::uint32_t entry);

// The game-over screen's ending: the player at the origin facing 35499 in
// `motion` from frame 0, effects cleared, the ending camera.
void death_scene_hook(Host& host, std::uint32_t motion);

// The game-over screen's pose of the player: motion, frame, interpolation
// and rate.
void player_motion_hook(Host& host, std::uint32_t motion, std::uint64_t frame, std::uint32_t interpolation,
                        std::int32_t rate);

// Binds the game-over screen's explosion, ending and pose hooks.
void bind_game_over_hooks(Host& host);
// Fills the map screen's hooks: flag test and operation on the event
// interpreter (false and nothing without one), the map archive entries of
// the data tree and the system sounds.
void bind_map_screen_hooks(Host& host);

}  // namespace orvek
