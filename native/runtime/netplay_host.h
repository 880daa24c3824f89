#pragma once
// Netplay in the runtime: a session opened from the command line or from the
// lobby, driven by the main loop tick by tick in lockstep, reported and
// reopened when it is lost, and a rejoining guest brought to the host's game
// by a snapshot. The session and its task records are the host's
// (host.netplay, host.loop); everything here runs on the main thread except
// the connection tasks' bodies.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "runtime/netplay_tasks.h"
#include "session/netplay_connect.h"

namespace orvek {

struct Host;

// ---- What the peers compare (netplay_state_hash.cpp) ----
// The four section hashes of the game as it stands; changes nothing.
StateHash netplay_state_hash(const Host& host);
// The options and switches the description sums up, as they stand now.
NetplayGameSetup netplay_game_setup(const Host& host);
std::string netplay_session_description(const Host& host, std::int32_t player2_mode);

// ---- Opening a session ----
// What a connection task does; the cancel flag belongs to its task record.
struct NetplayConnectRequest {
  bool is_host = false;
  std::string address;
  std::uint16_t port = 0;
  std::string description;
  std::int32_t input_delay = 2;
  double timeout_seconds = 120;
  bool host_is_player2 = false;
  const std::atomic<bool>* cancel = nullptr;
  // Reconnection: the guest the host waits for, the key the guest presents.
  std::optional<NetplayExpectedPeer> expected;
  std::optional<NetplayRejoinKey> rejoin_key;
};
// The lobby's connection: netplay_host (no rejoin) or netplay_join.
std::unique_ptr<Netplay> netplay_lobby_task(const NetplayConnectRequest& request);
// A lost session's reconnection: the host listens for its guest, which will
// wait for a snapshot; the guest joins with its key.
std::unique_ptr<Netplay> netplay_reconnect_task(const NetplayConnectRequest& request);
// Starts netplay_reconnect_task with the kept setup and a time-out of an hour.
void start_reconnect_task(Host& host);

// The session of --netplay-host or --netplay-join, before any window opens;
// its failures end the start-up.
void start_command_line_netplay(Host& host);
// The lobby's CONNECT: a connection task, or the reason in the lobby status.
void netplay_lobby(Host& host, bool is_host, bool host_is_player2, const std::string& address);
// Leaves netplay: the lobby's and the reconnection's tasks are dropped, the
// session ends (saying goodbye to the peer) and nothing is kept to reconnect.
// SOLO (reset_partner_npc) and a new game outside the session call it.
void netplay_leave(Host& host);

// ---- The main loop ----
// Once per pass, before events and ticks: a finished reconnection or lobby
// connection becomes the session.
void netplay_take_finished_tasks(Host& host);
// Before each tick while a session exists: whether the tick may run (the
// snapshot a rejoined guest waits for, the state hash, both players' frames,
// the 30 s drop).
bool netplay_tick_ready(Host& host, std::uint64_t now_ns);
// In the tick: this machine's Player 1 frame goes to the peer, and the two
// players get the frames of the tick by the session's player assignment.
void netplay_exchange_inputs(Host& host);
// Ends a failed session: the game goes on locally and a reconnection starts.
void netplay_session_lost(Host& host, const std::string& reason);
// Shutdown: the session says goodbye, the tasks are dropped.
void netplay_shutdown(Host& host);

// A state hash is sent every this many session ticks; a peer that sends no
// frames for this long is dropped.
inline constexpr std::uint64_t kNetplaySilenceNs = 30000000000ull;
inline constexpr double kNetplayReconnectSeconds = 3600;

}  // namespace orvek
