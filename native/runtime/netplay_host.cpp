/*
 * Opens a netplay session from the command line or the lobby, decides before each tick whether it
 * may run, and starts a reconnection when a session is lost. Lobby connections and reconnections
 * run in std::async tasks on a copied request; the main thread collects the result and only then
 * changes the host. Session ticks count from loop.session_base_tick, so both peers number their
 * frames alike even if their own tick counts differ. loop.netplay_setup must be filled before a
 * session is taken, because a guest's rejoin key is stored under its address and port.
 */
#include "runtime/netplay_host.h"

#include <iostream>
#include <stdexcept>

#include "assets/console_rand.h"
#include "player/partner.h"
#include "runtime/host.h"
#include "runtime/netplay_address.h"
#include "runtime/netplay_rejoin_key.h"
#include "runtime/quick_save.h"
#include "runtime/room_load.h"
#include "runtime/save_capture.h"
#include "runtime/title_choices.h"
#include "session/peer_address.h"

namespace orvek {

namespace {

// Tests the same flag as netplay_game_setup, so the partner asset is loaded with the mods that go
// into the session description.
std::filesystem::path netplay_mods(const Host& host) {
  return host.mods_given ? host.mods : std::filesystem::path();
}

// The mask keeps the value in 0..3: model 2 gives 0, model 5 gives 3, and model 1 gives -1 & 3 =
// 3.
std::shared_ptr<Player2Progress> netplay_new_partner_progress(const Host& host) {
  return std::make_shared<Player2Progress>((host.options.player2_model - 2) & 3);
}

// The host plays Player 1 unless host_is_player2 is set, and the guest takes the other part. For a
// guest with host_is_player2 set, false != true gives true.
bool netplay_local_plays_player1(const Netplay& session) {
  return (session.role == kNetplayHost) != session.host_is_player2;
}

// A session becomes the host's: what a reconnection needs of it is kept,
// and a rejoined guest waits for the host's snapshot.
void netplay_take_session(Host& host, std::unique_ptr<Netplay> session) {
  LoopState& loop = host.loop;
  host.netplay = std::move(session);
  // Both values overwrite what the setup held. A caller that assigns a whole new setup must do so
  // before this call, or it would wipe them.
  loop.netplay_setup.peer_address = host.netplay->peer_address;
  loop.netplay_setup.rejoin_key = host.netplay->rejoin_key;
  loop.snapshot_due = host.netplay->rejoin;
  loop.netplay_active = true;
  if (host.netplay->role == kNetplayGuest) keep_netplay_rejoin_key(host.user_data.directory, loop.netplay_setup);
}

// The game both peers start together: the title leaves for a new game that
// keeps the session, from tick 0.
void netplay_start_game(Host& host) {
  apply_title_choice(host, start_netplay_game(host));
  host.tick = 0;
  host.loop.session_base_tick = 0;
  host.loop.accumulator = 0;
  host.loop.status_line.clear();
  host.loop.waiting_for_peer = false;
}

// The random numbers of both games from a rejoin on, the room's enemies
// drawn at its load among them: a snapshot does not hold the seed, so both
// sides seed from the image they share.
void netplay_seed_from(const std::vector<std::uint8_t>& image) {
  console_srand(snapshot_crc32(image.data(), image.size()));
}

// The host's side of a rejoin: the running game goes to the guest as a
// snapshot, and this side loads the same snapshot, so that both go on from
// one state.
void netplay_send_running_game(Host& host) {
  const SceneSpawn& p = host.player_spawn;
  const std::vector<std::uint8_t> image =
      write_snapshot(host_capture_snapshot(host, host_save_spawn(host, p, spawn_angle(p))));
  host.netplay->send_snapshot(image);
  // The seed is set before the load, since the load itself draws random numbers and both sides
  // must draw the same ones.
  netplay_seed_from(image);
  apply_snapshot(host, parse_snapshot(image), 2);
}

// The guest's side: the title, if it still shows, gives way to the game the
// host runs.
void netplay_load_host_game(Host& host, const std::vector<std::uint8_t>& image) {
  // Parsing comes first: if it throws, the title and the random seed are still untouched.
  const Snapshot snapshot = parse_snapshot(image);
  if (!host.game_running()) apply_title_choice(host, kTitleNewGame);
  netplay_seed_from(image);
  apply_snapshot(host, snapshot, 2);
}

bool netplay_interactive(const RuntimeOptions& o) {
  return !o.headless && !o.preview && o.control.empty() && o.replay.empty();
}

// Turns a finished reconnection into the session. The record leaves the loop at once, so a later
// loss finds reconnect_task empty and can start another.
void netplay_take_reconnection(Host& host) {
  LoopState& loop = host.loop;
  const std::unique_ptr<ReconnectTask> task = std::move(loop.reconnect_task);
  std::unique_ptr<Netplay> session;
  try {
    // get() rethrows whatever ended the task. It also empties the future, so the record's
    // destructor has nothing left to wait for.
    session = task->session.get();
  } catch (const std::exception& e) {
    loop.status_line = std::string("Netplay rejoin failed: ") + e.what();
    return;
  }
  netplay_take_session(host, std::move(session));
  // The new session counts its ticks from 0 again, starting at the host's present tick. A guest
  // sets this once more after loading the snapshot.
  loop.session_base_tick = host.tick;
  loop.status_line.clear();
  loop.waiting_for_peer = false;
  // There is something to send only with a world, an event VM and a running game.
  const bool game_runs = host.world && host.event_vm && host.game_running();
  if (host.netplay->role == kNetplayHost && game_runs) {
    try {
      netplay_send_running_game(host);
    } catch (const std::exception& e) {
      loop.status_line = std::string("Netplay rejoin sync failed: ") + e.what();
    }
  }
  std::cout << "Netplay: rejoined (" << netplay_status_text(*host.netplay) << ")" << std::endl;
}

// Turns the lobby's finished connection into the session and starts the shared game. A failed
// connection only puts its text into the menu and frees it for another try.
void netplay_take_lobby_connection(Host& host) {
  LoopState& loop = host.loop;
  TitleMenu& menu = *host.main_menu;
  const std::unique_ptr<LobbyTask> task = std::move(loop.lobby_task);
  std::unique_ptr<Netplay> session;
  try {
    session = task->session.get();
  } catch (const std::exception& e) {
    menu.status = e.what();
    menu.busy = false;
    return;
  }
  netplay_take_session(host, std::move(session));
  // Mode 1 is what netplay_lobby described to the peer. It is set only now, so a failed connection
  // leaves the options as they were.
  host.options.player2 = 1;
  host.partner_asset = task->partner_asset;
  host.partner_progress = task->partner_progress;
  std::cout << netplay_status_text(*host.netplay) << std::endl;
  netplay_start_game(host);
}

}  // namespace

std::unique_ptr<Netplay> netplay_lobby_task(const NetplayConnectRequest& r) {
  if (r.is_host)
    return netplay_host(r.port, r.description, r.input_delay, r.timeout_seconds, r.cancel, r.host_is_player2, false);
  return netplay_join(r.address, r.port, r.description, r.input_delay, r.timeout_seconds, r.cancel);
}

// The pointers to the expected peer and the key lead into the request, which std::async copied and
// keeps until this function returns.
std::unique_ptr<Netplay> netplay_reconnect_task(const NetplayConnectRequest& r) {
  if (r.is_host)
    return netplay_host(r.port, r.description, r.input_delay, r.timeout_seconds, r.cancel, r.host_is_player2, true,
                        r.expected ? &*r.expected : nullptr);
  return netplay_join(r.address, r.port, r.description, r.input_delay, r.timeout_seconds, r.cancel,
                      r.rejoin_key ? &*r.rejoin_key : nullptr);
}

void start_reconnect_task(Host& host) {
  const NetplaySetup& setup = host.loop.netplay_setup;
  auto task = std::make_unique<ReconnectTask>();
  NetplayConnectRequest r;
  r.is_host = setup.is_host;
  r.address = setup.address;
  r.port = setup.port;
  r.description = setup.description;
  r.input_delay = host.options.netplay_delay;
  r.timeout_seconds = kNetplayReconnectSeconds;
  r.host_is_player2 = setup.host_is_player2;
  // The flag lives in the heap record, so moving the unique_ptr into the loop does not move it,
  // and the record's destructor waits for the thread before the flag goes.
  r.cancel = &task->cancel;
  // The host takes back only the guest it lost, and only with its key.
  if (setup.is_host) r.expected = NetplayExpectedPeer{setup.peer_address, setup.rejoin_key};
  else r.rejoin_key = setup.rejoin_key;
  task->session = std::async(std::launch::async, netplay_reconnect_task, r);
  host.loop.reconnect_task = std::move(task);
}

// Connects on the calling thread with no cancel flag, so it returns only with a session or by an
// exception. A netplay_port of 0 or less means joining.
void start_command_line_netplay(Host& host) {
  const RuntimeOptions& o = host.options;
  NetplaySetup& setup = host.loop.netplay_setup;
  const std::string description = netplay_session_description(host, o.player2);
  std::unique_ptr<Netplay> session;
  if (o.netplay_port <= 0) {
    const NetplayAddress address = parse_netplay_address(o.netplay_address);
    std::cout << "Netplay: connecting to " << address.host << ":" << address.port << " (" << description << ")"
              << std::endl;
    // A guest started again after it was lost presents the key of its
    // session to that host; a refused key is not offered again.
    const std::optional<NetplayRejoinKey> key =
        kept_netplay_rejoin_key(host.user_data.directory, address.host, address.port);
    try {
      session = netplay_join(address.host, address.port, description, o.netplay_delay, o.netplay_timeout, nullptr,
                             key ? &*key : nullptr);
    } catch (...) {
      // Only a key that was presented is deleted; the exception then goes on to the caller.
      if (key) forget_netplay_rejoin_key(host.user_data.directory);
      throw;
    }
    // The empty peer address and key are filled in by netplay_take_session below, which also needs
    // this address and port to store a guest's key.
    setup = NetplaySetup{false, false, address.host, address.port, description, {}, {}};
  } else {
    std::cout << "Netplay: waiting for a peer on port " << o.netplay_port << " (" << description << ")" << std::endl;
    session = netplay_host(static_cast<std::uint16_t>(o.netplay_port), description, o.netplay_delay,
                           o.netplay_timeout, nullptr, false, false);
    setup = NetplaySetup{true, false, "", static_cast<std::uint16_t>(o.netplay_port), description, {}, {}};
  }
  netplay_take_session(host, std::move(session));
  std::cout << netplay_status_text(*host.netplay) << std::endl;
  // A game that is already running keeps its tick count; otherwise both peers leave the title for
  // tick 0.
  if (!host.game_running()) netplay_start_game(host);
}

// Checks and loads on the main thread, then leaves the waiting to a task. Errors up to that point
// end up in the menu status.
void netplay_lobby(Host& host, bool is_host, bool host_is_player2, const std::string& address) {
  TitleMenu& menu = *host.main_menu;
  LoopState& loop = host.loop;
  if (host.netplay) {
    menu.status = "Leave the current session with SOLO first";
    return;
  }
  if (!netplay_interactive(host.options)) {
    menu.status = "Lobby needs interactive play without --control";
    return;
  }
  try {
    const PeerAddress peer = parse_peer_address(address);
    auto task = std::make_unique<LobbyTask>();
    // The partner is loaded before the connection starts, so a load that throws is reported
    // without a peer having been contacted.
    task->partner_asset = load_player2_asset(host.options.data, netplay_mods(host), host.options.player2_model,
                                             host.options.preview);
    task->partner_progress = netplay_new_partner_progress(host);
    const std::string description = netplay_session_description(host, 1);
    // Cancels an earlier attempt and waits for its thread, so two lobby connections never run side
    // by side.
    loop.lobby_task.reset();
    NetplayConnectRequest r;
    r.is_host = is_host;
    r.address = peer.address;
    r.port = peer.port;
    r.description = description;
    r.input_delay = host.options.netplay_delay;
    r.timeout_seconds = host.options.netplay_timeout;
    r.host_is_player2 = host_is_player2;
    r.cancel = &task->cancel;
    task->session = std::async(std::launch::async, netplay_lobby_task, r);
    loop.lobby_task = std::move(task);
    loop.netplay_setup = NetplaySetup{is_host, host_is_player2, peer.address, peer.port, description, {}, {}};
    menu.busy = true;
    menu.status = is_host ? "Waiting for guest. Cancel to stop." : "Connecting. Cancel to stop.";
  } catch (const std::exception& e) {
    // An earlier attempt may still be running here, as the address or the asset can throw before
    // the reset above.
    loop.lobby_task.reset();
    menu.busy = false;
    menu.status = e.what();
  }
}

void netplay_leave(Host& host) {
  LoopState& loop = host.loop;
  loop.lobby_task.reset();
  loop.reconnect_task.reset();
  // The role has to be read while the session still exists, so this stands before the reset of
  // host.netplay.
  if (host.netplay && host.netplay->role == kNetplayGuest) forget_netplay_rejoin_key(host.user_data.directory);
  // The cleared setup has port 0, which netplay_session_lost takes as nothing to reconnect to.
  loop.netplay_setup = NetplaySetup{};
  loop.snapshot_due = false;
  host.netplay.reset();
  loop.status_line.clear();
  loop.waiting_for_peer = false;
  loop.netplay_active = false;
  loop.netplay_requested = false;
}

void netplay_take_finished_tasks(Host& host) {
  LoopState& loop = host.loop;
  if (loop.reconnect_task && loop.reconnect_task->finished()) netplay_take_reconnection(host);
  // The lobby handler writes to the menu, so without one the finished task stays in place for a
  // later pass.
  if (loop.lobby_task && loop.lobby_task->finished() && host.main_menu) netplay_take_lobby_connection(host);
}

// Called again for the same tick until it returns true, so its steps must bear repetition.
// netplay_session_lost destroys the session, and the local reference to it must not be used
// afterwards.
bool netplay_tick_ready(Host& host, std::uint64_t now_ns) {
  LoopState& loop = host.loop;
  Netplay& session = *host.netplay;
  if (loop.snapshot_due) {
    std::vector<std::uint8_t> image;
    // While the snapshot is outstanding no tick runs, and only a broken connection ends the wait;
    // the silence limit below is not reached.
    if (!session.take_snapshot(image)) {
      if (!session.connected) netplay_session_lost(host, netplay_status_text(session));
      return false;
    }
    try {
      netplay_load_host_game(host, image);
    } catch (const std::exception& e) {
      netplay_session_lost(host, std::string("Netplay rejoin sync failed: ") + e.what());
      return false;
    }
    loop.snapshot_due = false;
    // The base is taken after the load, so the first tick of the loaded game is session tick 0.
    loop.session_base_tick = host.tick;
  }
  // With a base of 500, host tick 515 is session tick 15.
  const std::uint32_t t = host.tick - loop.session_base_tick;
  // The lookup in local_hashes keeps a tick that is polled repeatedly from sending its hash each
  // time. Tick 0 is left out.
  if (t % kNetplayHashInterval == 0 && t != 0 && !session.local_hashes.contains(t))
    session.send_state_hash(t, netplay_state_hash(host));
  // Without an input delay no frame of the tick exists before this side
  // sends its own: it goes now, or the tick could never become ready.
  if (session.input_delay == 0 && !session.local_frames.contains(t) && host.player1)
    session.send_input(t, host.player1->build_frame());
  // Readiness is tested before the connection, so frames that have already arrived are still
  // played after the peer is gone.
  if (session.frames_ready(t)) {
    loop.waiting_for_peer = false;
    return true;
  }
  if (!session.connected) {
    netplay_session_lost(host, netplay_status_text(session));
    return false;
  }
  // The first pass without frames only notes the time; later passes measure from it. Any ready
  // tick clears the flag, so the limit applies to one unbroken wait.
  if (!loop.waiting_for_peer) {
    loop.waiting_for_peer = true;
    loop.wait_start_ns = now_ns;
  } else if (now_ns - loop.wait_start_ns > kNetplaySilenceNs) {
    netplay_session_lost(host, netplay_status_text(session) + ": no frames for 30 s, session dropped");
  }
  return false;
}

// Needs a tick that netplay_tick_ready has approved, as both frames are read without a check. On
// entry player1_frame holds this machine's input, whichever player it drives; both frames are then
// overwritten.
void netplay_exchange_inputs(Host& host) {
  Netplay& session = *host.netplay;
  TickState& s = host.tick_state;
  const std::uint32_t t = host.tick - host.loop.session_base_tick;
  session.send_input(t, s.player1_frame);
  const InputFrame local = session.local_input(t);
  const InputFrame peer = session.peer_input(t);
  const bool player1 = netplay_local_plays_player1(session);
  s.player1_frame = player1 ? local : peer;
  s.player2_frame = player1 ? peer : local;
  // Keeps the last 120 ticks of history. The guard stops the unsigned subtraction from wrapping
  // early on: at t = 121 the ticks before 1 go.
  if (t >= 121) session.forget_before(t - 120);
}

// Unlike netplay_leave, this keeps the setup, from which the reconnection takes its address, port
// and key.
void netplay_session_lost(Host& host, const std::string& reason) {
  LoopState& loop = host.loop;
  loop.status_line = reason;
  std::cerr << reason << "; continuing locally" << std::endl;
  // A host that left ends the game it shared: nothing is left to rejoin.
  if (host.netplay && host.netplay->role == kNetplayGuest && host.netplay->last_error == "peer left the session")
    forget_netplay_rejoin_key(host.user_data.directory);
  // The old session is destroyed before the reconnection starts, so the two do not overlap. Its
  // role and last error had to be read above.
  host.netplay.reset();
  loop.waiting_for_peer = false;
  loop.snapshot_due = false;
  // Port 0 means no setup is kept, and a reconnection under way is not started twice.
  if (loop.netplay_setup.port != 0 && !loop.reconnect_task) {
    start_reconnect_task(host);
    loop.status_line += " - reconnecting";
  }
}

// Each reset sets the task's cancel flag and blocks until its thread returns. A guest that is
// killed never gets here, so its key file stays for the next start.
void netplay_shutdown(Host& host) {
  host.loop.lobby_task.reset();
  host.loop.reconnect_task.reset();
  if (host.netplay && host.netplay->role == kNetplayGuest) forget_netplay_rejoin_key(host.user_data.directory);
  host.netplay.reset();
}

}  // namespace orvek
