#pragma once
// The rejoin key a netplay guest got from its host, kept in the user-data
// directory while its session runs, so that a guest that was killed and is
// started again can rejoin the game it left: the host takes back only that
// guest, and only with this key. The file ("netplay-rejoin.key", readable
// by its owner only) names the host it belongs to; it goes when the session
// ends in good order.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "runtime/netplay_tasks.h"

namespace orvek {

// Replaces the kept key with the setup's (its address, port and key); a
// failure to write it is reported on the error stream, and rejoining after a
// restart is then not possible.
void keep_netplay_rejoin_key(const std::filesystem::path& user_dir, const NetplaySetup& setup);
// The kept key when it belongs to this host and port; anything unreadable
// or malformed is no key.
std::optional<NetplayRejoinKey> kept_netplay_rejoin_key(const std::filesystem::path& user_dir,
                                                        const std::string& address, std::uint16_t port);
void forget_netplay_rejoin_key(const std::filesystem::path& user_dir);

}  // namespace orvek
