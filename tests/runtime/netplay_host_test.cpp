// Netplay in the host without a second process: the input exchange gives
// each player the frames of the tick by the session's player assignment and
// forgets what is 120 ticks old; a tick waits for the peer's frame and a
// hash goes out at every 15th session tick; a lost session keeps the game
// running, tells why and starts reconnecting; the lobby refuses a second
// session, a scripted run and an address that does not parse; SOLO leaves
// netplay for the computer partner.
#include <gtest/gtest.h>

#include "fixtures/build_paths.h"
#include "host_support.h"
#include "platform/net_socket.h"
#include "runtime/netplay_host.h"
#include "runtime/partner_host.h"

namespace {

using namespace orvek;

// A session on one end of a loopback connection; the other end is kept.
struct NetplayHostPair {
  NetSocket theirs;
  std::unique_ptr<Netplay> session;

  NetplayHostPair(NetplayRole role, bool host_is_player2, std::int32_t delay = 2) {
    NetSocket listener = net_tcp_socket();
    net_bind_any(listener, 0);
    net_listen(listener, 1);
    theirs = net_tcp_socket();
    net_connect_start(theirs, {{127, 0, 0, 1}, net_local_port(listener).value_or(0)});
    NetSocket ours = std::move(net_accept(listener).socket);
    net_set_nonblocking(ours);
    net_set_nonblocking(theirs);
    session = std::make_unique<Netplay>(role, std::move(ours), delay);
    session->host_is_player2 = host_is_player2;
  }
};

InputFrame netplay_host_frame(int action) {
  InputFrame f;
  f.held[static_cast<std::size_t>(action)] = 1;
  return f;
}

TEST(NetplayHost, TheExchangeGivesEachPlayerTheFramesOfTheTick) {
  namespace a = input_action;
  struct Case {
    NetplayRole role;
    bool host_is_player2;
    bool local_is_player1;
  };
  const Case cases[] = {
      {kNetplayHost, false, true}, {kNetplayHost, true, false}, {kNetplayGuest, false, false}, {kNetplayGuest, true, true}};
  for (const Case& c : cases) {
    auto host = hosttest::records_host();
    NetplayHostPair pair(c.role, c.host_is_player2);
    host->netplay = std::move(pair.session);
    Netplay& s = *host->netplay;
    host->loop.session_base_tick = 100;
    host->tick = 103;  // session tick 3
    s.local_frames[3] = pack_input_frame(netplay_host_frame(a::forward));
    s.peer_frames[3] = pack_input_frame(netplay_host_frame(a::run));
    host->tick_state.player1_frame = netplay_host_frame(a::aim);  // this tick's own input, for tick 5
    netplay_exchange_inputs(*host);
    const InputFrame local = netplay_host_frame(a::forward), peer = netplay_host_frame(a::run);
    EXPECT_EQ(host->tick_state.player1_frame, c.local_is_player1 ? local : peer) << c.role << c.host_is_player2;
    EXPECT_EQ(host->tick_state.player2_frame, c.local_is_player1 ? peer : local) << c.role << c.host_is_player2;
    EXPECT_EQ(s.local_input(5), netplay_host_frame(a::aim));
  }
  // From session tick 121 on, what is 120 ticks old is forgotten.
  auto host = hosttest::records_host();
  NetplayHostPair pair(kNetplayHost, false);
  host->netplay = std::move(pair.session);
  for (const std::uint32_t t : {120u, 121u, 122u}) {
    host->tick = t;
    netplay_exchange_inputs(*host);
  }
  EXPECT_EQ(host->netplay->oldest_kept_tick, 2u);
  EXPECT_FALSE(host->netplay->local_frames.contains(1));
}

TEST(NetplayHost, ATickWaitsForThePeerAndHashesGoOutEvery15Ticks) {
  auto host = hosttest::records_host();
  NetplayHostPair pair(kNetplayHost, false);
  host->netplay = std::move(pair.session);
  Netplay& s = *host->netplay;
  // With the delay 2 the first two ticks need nothing from the peer.
  for (std::uint32_t t = 0; t < 2; ++t) {
    host->tick = t;
    EXPECT_TRUE(netplay_tick_ready(*host, 1000)) << t;
  }
  host->tick = 2;
  EXPECT_FALSE(netplay_tick_ready(*host, 1000));
  EXPECT_TRUE(host->loop.waiting_for_peer);
  EXPECT_EQ(host->loop.wait_start_ns, 1000u);
  s.peer_frames[2] = PackedInput{};
  s.local_frames[2] = PackedInput{};
  EXPECT_TRUE(netplay_tick_ready(*host, 2000));
  EXPECT_FALSE(host->loop.waiting_for_peer);
  for (const std::uint32_t t : {0u, 14u, 15u, 16u, 30u}) {
    host->tick = t;
    s.peer_frames[t] = PackedInput{};
    s.local_frames[t] = PackedInput{};
    netplay_tick_ready(*host, 3000);
  }
  EXPECT_EQ(s.local_hashes.size(), 2u);
  EXPECT_TRUE(s.local_hashes.contains(15));
  EXPECT_TRUE(s.local_hashes.contains(30));
  EXPECT_EQ(s.local_hashes.at(15), netplay_state_hash(*host));
}

TEST(NetplayHost, ASilentPeerIsDroppedAfter30sAndTheGameGoesOnReconnecting) {
  auto host = hosttest::records_host();
  NetplayHostPair pair(kNetplayHost, false);
  host->netplay = std::move(pair.session);
  host->loop.netplay_setup.is_host = true;
  host->loop.netplay_active = true;
  {
    NetSocket probe = net_tcp_socket();
    net_bind_any(probe, 0);
    host->loop.netplay_setup.port = net_local_port(probe).value_or(0);  // a port free now, where it listens again
  }
  host->tick = 2;
  EXPECT_FALSE(netplay_tick_ready(*host, 5));
  EXPECT_FALSE(netplay_tick_ready(*host, 5 + kNetplaySilenceNs));
  ASSERT_TRUE(host->netplay);
  EXPECT_FALSE(netplay_tick_ready(*host, 6 + kNetplaySilenceNs));
  EXPECT_FALSE(host->netplay);
  EXPECT_EQ(host->loop.status_line,
            "Netplay host / Player 1 (delay 2): no frames for 30 s, session dropped - reconnecting");
  EXPECT_FALSE(host->loop.waiting_for_peer);
  ASSERT_TRUE(host->loop.reconnect_task);
  EXPECT_TRUE(host->loop.netplay_active);
  // A session that was never set up is not reconnected.
  NetplayHostPair again(kNetplayGuest, false);
  host->netplay = std::move(again.session);
  host->loop.reconnect_task.reset();
  host->loop.netplay_setup = NetplaySetup{};
  netplay_session_lost(*host, "gone");
  EXPECT_EQ(host->loop.status_line, "gone");
  EXPECT_FALSE(host->loop.reconnect_task);
}

TEST(NetplayHost, TheLobbyRefusesWhatItCannotConnectAndSoloLeavesNetplay) {
  auto host = hosttest::records_host();
  host->options.data = ORVEK_SAMPLE_TREE_DIR;
  TitleMenu& menu = *host->main_menu;
  struct Case {
    const char* what;
    bool session;
    const char* control;
    const char* address;
    const char* status;
  };
  const Case cases[] = {
      {"a session runs", true, "", "127.0.0.1:57341", "Leave the current session with SOLO first"},
      {"a control script", false, "control.txt", "127.0.0.1:57341", "Lobby needs interactive play without --control"},
      {"no address", false, "", "10.0.0", "Use an IPv4 address and port"},
  };
  for (const Case& c : cases) {
    NetplayHostPair pair(kNetplayHost, false);
    if (c.session) host->netplay = std::move(pair.session);
    host->options.control = c.control;
    menu.busy = false;
    netplay_lobby(*host, false, false, c.address);
    EXPECT_EQ(menu.status, c.status) << c.what;
    EXPECT_FALSE(menu.busy) << c.what;
    EXPECT_FALSE(host->loop.lobby_task) << c.what;
    host->netplay.reset();
  }

  // SOLO: the session, its tasks and its setup go; the partner is the computer's.
  NetplayHostPair pair(kNetplayGuest, false);
  host->netplay = std::move(pair.session);
  host->options.control.clear();
  host->loop.netplay_setup.port = 57341;
  host->loop.netplay_active = true;
  host->loop.snapshot_due = true;
  host->loop.status_line = "Netplay guest: peer left the session - reconnecting";
  host->options.player2 = 1;
  host->options.player2_model = 12;
  reset_partner_npc(*host);
  EXPECT_FALSE(host->netplay);
  EXPECT_EQ(host->loop.netplay_setup.port, 0);
  EXPECT_FALSE(host->loop.netplay_active);
  EXPECT_FALSE(host->loop.snapshot_due);
  EXPECT_EQ(host->loop.status_line, "");
  EXPECT_EQ(host->options.player2, 2);
  ASSERT_TRUE(host->partner_asset);
  ASSERT_TRUE(host->partner_progress);
  EXPECT_EQ(host->partner_progress->bag.player, 2u);
}

}  // namespace
