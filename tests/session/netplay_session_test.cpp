// The netplay session over a socket pair: the prefilled frames, sending and
// receiving inputs and hashes, desync detection in both arrival orders, the
// parse of whole, partial, doubled and broken messages, the checks of a
// peer's fields, the status texts and the leave byte.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>

#include "fixtures/expect.h"
#include "session/netplay.h"
#include "session/netplay_support.h"

namespace {

using netplay_fixtures::Bytes;
using netplay_fixtures::RawPeerSession;
using netplay_fixtures::wire_hash;
using netplay_fixtures::wire_input;
using orvek::InputFrame;
using orvek::kNetplayGuest;
using orvek::kNetplayHost;

// The action's index is also its bit in the packed held field, so action 4 goes out as 1u << 4.
InputFrame session_frame_with_held(int action) {
  InputFrame frame;
  frame.held[static_cast<std::size_t>(action)] = 1;
  return frame;
}

// An input for tick t is filed under t + 2, so no send can ever supply ticks 0 and 1. Without the
// prefilled frames both sides would wait at tick 0 for good.
TEST(NetplaySession, DelayTwoPrefillsTwoTicksOfZeroFrames) {
  RawPeerSession raw(kNetplayHost, 2);
  orvek::Netplay& s = *raw.session;
  EXPECT_TRUE(s.frames_ready(0));
  EXPECT_TRUE(s.frames_ready(1));
  EXPECT_FALSE(s.frames_ready(2));
  EXPECT_EQ(s.local_input(1), InputFrame{});
  EXPECT_EQ(s.peer_input(1), InputFrame{});
  EXPECT_EQ(s.local_frames.size(), 2u);
  EXPECT_EQ(s.peer_frames.size(), 2u);
  EXPECT_EQ(raw.received(), Bytes{});  // a new session sends nothing
}

TEST(NetplaySession, DelayZeroWaitsForBothInputs) {
  RawPeerSession raw(kNetplayGuest, 0);
  orvek::Netplay& s = *raw.session;
  EXPECT_FALSE(s.frames_ready(0));
  s.send_input(0, session_frame_with_held(4));
  EXPECT_EQ(raw.received(), wire_input(0, 1u << 4));
  EXPECT_FALSE(s.frames_ready(0));
  // After the tick come held, pressed, repeat and the flag; the flag turns up as controller_active
  // in the unpacked frame.
  raw.send(wire_input(0, 1u << 9, 0, 0, 1));
  // This call reads the socket as well as testing the maps, which is why the answer changes with
  // no separate receive.
  EXPECT_TRUE(s.frames_ready(0));
  InputFrame peer = session_frame_with_held(9);
  peer.controller_active = 1;
  EXPECT_EQ(s.peer_input(0), peer);
  EXPECT_EQ(s.local_input(0), session_frame_with_held(4));
}

TEST(NetplaySession, AnInputIsSentOncePerTickAtTheDelayedTick) {
  RawPeerSession raw(kNetplayHost, 2);
  orvek::Netplay& s = *raw.session;
  s.send_input(5, session_frame_with_held(20));
  EXPECT_EQ(raw.received(), wire_input(7, 1u << 20));
  // The repeat for tick 5 is dropped before it reaches the wire. A receiver keeps the later of two
  // inputs for one tick, so sending it would leave the two sides with different frames for tick 7.
  s.send_input(5, session_frame_with_held(1));
  EXPECT_EQ(raw.received(), Bytes{});
  EXPECT_EQ(s.local_input(7), session_frame_with_held(20));
}

TEST(NetplaySession, ForgetBeforeErasesEveryMapBelowTheTick) {
  RawPeerSession raw(kNetplayHost, 2);
  orvek::Netplay& s = *raw.session;
  // With delay 2 these inputs land on ticks 2 and 3, one on either side of the limit used below.
  s.send_input(0, session_frame_with_held(3));
  s.send_input(1, session_frame_with_held(3));
  raw.send(netplay_fixtures::joined({wire_input(2, 8), wire_input(3, 8), wire_hash(0, {1, 2, 3, 4})}));
  EXPECT_TRUE(s.frames_ready(3));
  s.send_state_hash(0, {{1, 2, 3, 4}});
  s.forget_before(3);
  // A forgotten tick reads as a zero frame and not as an error, so a caller has to ask
  // frames_ready first.
  EXPECT_EQ(s.local_input(2), InputFrame{});
  EXPECT_EQ(s.peer_input(2), InputFrame{});
  EXPECT_EQ(s.local_input(3), session_frame_with_held(3));
  EXPECT_TRUE(s.local_hashes.empty());
  EXPECT_TRUE(s.peer_hashes.empty());
  EXPECT_TRUE(s.frames_ready(3));
  EXPECT_FALSE(s.frames_ready(2));
}

// A hash can only be compared once both sides' values for the tick are there, so whichever comes
// second must trigger the check: the local call in one round, the received message in the other.
TEST(NetplaySession, DesyncIsFoundInEitherArrivalOrderAndOnlyOnce) {
  for (const bool peer_first : {true, false}) {
    RawPeerSession raw(kNetplayGuest, 2);
    orvek::Netplay& s = *raw.session;
    // Brings the newest local frame to tick 31. Without these inputs the peer's hash for tick 30
    // would be refused as too far ahead of the lockstep.
    for (std::uint32_t t = 0; t < 30; ++t) s.send_input(t, InputFrame{});
    const orvek::StateHash local{{10, 20, 30, 40}};
    const Bytes peer_30 = wire_hash(30, {10, 21, 31, 40});
    if (peer_first) {
      raw.send(peer_30);
      // Tick 100 cannot be ready here; the call is made to read the socket. The peer's hash then
      // waits without a verdict until the local one exists.
      EXPECT_FALSE(s.frames_ready(100));
      EXPECT_EQ(s.desync_tick, -1);
      s.send_state_hash(30, local);
    } else {
      s.send_state_hash(30, local);
      EXPECT_EQ(s.desync_tick, -1);
      raw.send(peer_30);
      EXPECT_FALSE(s.frames_ready(100));
    }
    EXPECT_EQ(s.desync_tick, 30) << peer_first;
    // Sections 1 and 2 differ (20 against 21, 30 against 31) and each sets the bit of its index: 2
    // and 4, together 6.
    EXPECT_EQ(s.desync_sections, 2u | 4u);
    // A later difference is not recorded.
    for (std::uint32_t t = 30; t < 45; ++t) s.send_input(t, InputFrame{});
    // This differs in all four sections and would give tick 45 and sections 15 if it replaced the
    // first finding.
    raw.send(wire_hash(45, {0, 0, 0, 0}));
    s.send_state_hash(45, {{1, 1, 1, 1}});
    EXPECT_FALSE(s.frames_ready(100));
    EXPECT_EQ(s.desync_tick, 30);
    EXPECT_EQ(s.desync_sections, 6u);
    // A desync is only reported; it does not end the session.
    EXPECT_TRUE(s.connected);
    EXPECT_EQ(orvek::netplay_status_text(s), "Netplay guest / Player 2 (delay 2) DESYNC at tick 30 (player 2, enemies)");
  }
}

TEST(NetplaySession, StatusTexts) {
  RawPeerSession host(kNetplayHost, 2);
  EXPECT_EQ(orvek::netplay_status_text(*host.session), "Netplay host / Player 1 (delay 2)");
  host.session->host_is_player2 = true;
  EXPECT_EQ(orvek::netplay_status_text(*host.session), "Netplay host / Player 2 (delay 2)");

  RawPeerSession guest(kNetplayGuest, 2);
  orvek::Netplay& g = *guest.session;
  g.desync_tick = 45;
  g.desync_sections = 2 | 4;
  EXPECT_EQ(orvek::netplay_status_text(g), "Netplay guest / Player 2 (delay 2) DESYNC at tick 45 (player 2, enemies)");
  // 15 is 1 + 2 + 4 + 8, so all four section names are listed, lowest bit first.
  g.desync_sections = 15;
  g.host_is_player2 = true;
  EXPECT_EQ(orvek::netplay_status_text(g),
            "Netplay guest / Player 1 (delay 2) DESYNC at tick 45 (player 1/room, player 2, enemies, screens/flags)");
  guest.send({3});
  // Reads the leave byte, 3. From then on the reason for the end replaces the player, delay and
  // desync parts of the status.
  EXPECT_FALSE(g.frames_ready(5));
  EXPECT_EQ(orvek::netplay_status_text(g), "Netplay guest: peer left the session");
}

TEST(NetplaySession, AClosedPeerLeavesTheFramesReadable) {
  RawPeerSession raw(kNetplayHost, 2);
  orvek::Netplay& s = *raw.session;
  // Fills the local side of tick 2, so that only the peer's input decides whether the tick is
  // ready.
  s.send_input(0, InputFrame{});
  // The last input arrives together with the end of the stream.
  raw.send(wire_input(2, 0x55));
  raw.peer.close();
  // One call takes in both the input and the end of the stream. Tick 3 is missing, but tick 2 has
  // to survive the disconnect so that the last complete tick can still be played.
  EXPECT_FALSE(s.frames_ready(3));
  EXPECT_FALSE(s.connected);
  EXPECT_TRUE(s.frames_ready(2));
  EXPECT_EQ(orvek::pack_input_frame(s.peer_input(2)).held, 0x55u);
  EXPECT_EQ(orvek::netplay_status_text(s), "Netplay host: peer closed the connection");
  // A closed session sends nothing more.
  EXPECT_FALSE(s.send_message(Bytes{3}));
}

TEST(NetplaySession, TheLeaveByteGoesOutOnlyWhileConnected) {
  {
    RawPeerSession raw(kNetplayHost, 2);
    // Destroying a connected session sends the leave byte and closes the socket; the next read
    // finds the end of the stream and no further message.
    raw.session.reset();
    EXPECT_EQ(raw.received(), Bytes{3});
    std::array<std::uint8_t, 1> more{};
    EXPECT_EQ(orvek::net_recv(raw.peer, more).status, orvek::NetStatus::closed);
  }
  {
    RawPeerSession raw(kNetplayGuest, 2);
    raw.session->fail("peer left the session");
    // The first error wins, so the text names the cause and not something that followed from it. A
    // failed session is no longer connected, and its destructor sends nothing.
    raw.session->fail("second error");
    EXPECT_EQ(raw.session->last_error, "peer left the session");
    raw.session.reset();
    EXPECT_EQ(raw.received(), Bytes{});
  }
}

TEST(NetplaySession, ParseTakesWholeMessagesAndKeepsTheRest) {
  RawPeerSession raw(kNetplayHost, 2);
  orvek::Netplay& s = *raw.session;
  // These two inputs move the newest local frame to tick 3, so the peer's inputs for ticks 2 to 6
  // count as plausible.
  s.send_input(0, InputFrame{});
  s.send_input(1, InputFrame{});
  // One input and the first 10 bytes of another.
  const Bytes second = wire_input(3, 0x33);
  orvek::netplay_take_bytes(s, netplay_fixtures::joined({wire_input(2, 0x22), Bytes(second.begin(), second.begin() + 10)}));
  // An input message is 18 bytes, so 10 are not enough to parse. They stay at the front of the
  // buffer, where the next call appends the other 8.
  EXPECT_EQ(s.receive_buffer, Bytes(second.begin(), second.begin() + 10));
  EXPECT_EQ(orvek::pack_input_frame(s.peer_input(2)).held, 0x22u);
  EXPECT_FALSE(s.peer_frames.contains(3));
  orvek::netplay_take_bytes(s, Bytes(second.begin() + 10, second.end()));
  EXPECT_TRUE(s.receive_buffer.empty());
  EXPECT_EQ(orvek::pack_input_frame(s.peer_input(3)).held, 0x33u);
  // Two inputs for one tick: the second is kept.
  orvek::netplay_take_bytes(s, netplay_fixtures::joined({wire_input(4, 0x1), wire_input(4, 0x2)}));
  EXPECT_EQ(orvek::pack_input_frame(s.peer_input(4)).held, 0x2u);
  // A message byte by byte.
  for (const std::uint8_t b : wire_input(5, 0x5)) orvek::netplay_take_bytes(s, Bytes{b});
  EXPECT_EQ(orvek::pack_input_frame(s.peer_input(5)).held, 0x5u);
  // A leave ends parsing: what follows is never parsed.
  orvek::netplay_take_bytes(s, netplay_fixtures::joined({{3}, {9, 9}, wire_input(6, 1)}));
  EXPECT_EQ(s.last_error, "peer left the session");
  EXPECT_FALSE(s.peer_frames.contains(6));
  // The leave byte is consumed, while the two bytes 9 and the 18 of the input stay unparsed. A
  // broken message, in contrast, empties the buffer.
  EXPECT_EQ(s.receive_buffer.size(), 2u + 18u);
  EXPECT_TRUE(s.connected == false);
}

// Every message a lockstep peer could not have sent, and the errors of the
// protocol: each ends the session with its text and leaves no bytes behind.
TEST(NetplaySession, BrokenAndImplausibleMessagesEndTheSession) {
  // The role and the rejoin flag belong to each case, because the same snapshot header is accepted
  // or refused depending on them.
  struct Case {
    const char* name;
    orvek::NetplayRole role;
    bool rejoin;
    Bytes bytes;
    std::string error;
  };
  const std::string invalid = "invalid message from peer";
  // Hash tick 7 is not a multiple of 15, while 15 is on the grid but too far ahead of local tick
  // 1. The size 16777217 is one byte above the largest snapshot, 16 MiB; it must be refused from
  // the header alone, as no image follows.
  const Case cases[] = {
      {"unknown type", kNetplayHost, false, {9, 1, 2, 3}, "unknown message from peer"},
      {"type 0", kNetplayHost, false, {0}, "unknown message from peer"},
      {"held bit 21", kNetplayHost, false, wire_input(2, 1u << 21), invalid},
      {"pressed bit 31", kNetplayHost, false, wire_input(2, 0, 1u << 31), invalid},
      {"repeat bit 25", kNetplayHost, false, wire_input(2, 0, 0, 1u << 25), invalid},
      // The newest local frame is tick 1 with delay 2: tick 5 is the last plausible one.
      {"input beyond the lockstep", kNetplayHost, false, wire_input(6, 1), invalid},
      {"input far beyond", kNetplayHost, false, wire_input(0xFFFFFFFFu, 1), invalid},
      {"hash off the grid", kNetplayHost, false, wire_hash(7, {}), invalid},
      {"hash beyond the lockstep", kNetplayHost, false, wire_hash(15, {}), invalid},
      {"snapshot to the host", kNetplayHost, false, netplay_fixtures::wire_snapshot_header(0), invalid},
      {"snapshot to a first guest", kNetplayGuest, false, netplay_fixtures::wire_snapshot_header(0), invalid},
      {"snapshot too large", kNetplayGuest, true, netplay_fixtures::wire_snapshot_header(16777217), "snapshot image too large"},
      {"snapshot far too large", kNetplayGuest, true, netplay_fixtures::wire_snapshot_header(0xFFFFFFFFu), "snapshot image too large"},
  };
  for (const Case& c : cases) {
    RawPeerSession raw(c.role, 2);
    orvek::Netplay& s = *raw.session;
    s.rejoin = c.rejoin;
    // The broken message sits between good ones: the input for tick 5 before it must be kept, and
    // the one for tick 4 after it must not be parsed.
    orvek::netplay_take_bytes(s, netplay_fixtures::joined({wire_input(5, 1), wire_hash(0, {}), c.bytes, wire_input(4, 1)}));
    EXPECT_EQ(s.last_error, c.error) << c.name;
    EXPECT_FALSE(s.connected) << c.name;
    EXPECT_TRUE(s.receive_buffer.empty()) << c.name;
    EXPECT_TRUE(s.peer_frames.contains(5)) << c.name;
    EXPECT_FALSE(s.peer_frames.contains(4)) << c.name;
  }
}

TEST(NetplaySession, FramesBelowTheOldestKeptTickAreRefused) {
  RawPeerSession raw(kNetplayHost, 2);
  orvek::Netplay& s = *raw.session;
  // Forty inputs with delay 2 bring the newest local frame to tick 41, so 43 below is still within
  // the lockstep.
  for (std::uint32_t t = 0; t < 40; ++t) s.send_input(t, InputFrame{});
  s.forget_before(20);
  orvek::netplay_take_bytes(s, netplay_fixtures::joined({wire_input(20, 1), wire_hash(30, {}), wire_input(43, 1)}));
  EXPECT_TRUE(s.connected);
  // Tick 19 was dropped by forget_before(20). Accepting it would put an entry back below the limit
  // that has already been cleared.
  orvek::netplay_take_bytes(s, wire_input(19, 1));
  EXPECT_EQ(s.last_error, "invalid message from peer");
}

TEST(NetplaySession, ARejoiningGuestTakesOneSnapshot) {
  // Covers an image with no bytes, a tiny one and the largest size allowed. The empty one shows
  // that readiness is kept in a flag and not read from the image's length.
  for (const std::uint32_t size : {0u, 3u, 16777216u}) {
    RawPeerSession raw(kNetplayGuest, 2);
    orvek::Netplay& s = *raw.session;
    s.rejoin = true;
    Bytes image(size);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 13);
    orvek::netplay_take_bytes(s, netplay_fixtures::joined({netplay_fixtures::wire_snapshot_header(size), image}));
    EXPECT_TRUE(s.snapshot_ready) << size;
    // Starts with two bytes in it, so the comparison also shows that the image replaces the old
    // contents and is not appended to them.
    Bytes taken{1, 2};
    EXPECT_TRUE(s.take_snapshot(taken));
    EXPECT_EQ(taken, image);
    EXPECT_TRUE(s.snapshot_image.empty());
    EXPECT_FALSE(s.take_snapshot(taken));
    // A second one is no longer awaited.
    orvek::netplay_take_bytes(s, netplay_fixtures::wire_snapshot_header(0));
    EXPECT_EQ(s.last_error, "invalid message from peer");
  }
}

TEST(NetplaySession, APumpReadsAtMostOneMebibyte) {
  RawPeerSession raw(kNetplayGuest, 2);
  orvek::Netplay& s = *raw.session;
  s.rejoin = true;
  const std::uint32_t size = 3u << 20;
  Bytes image(size, 0xAB);
  // Three mebibytes may not fit in the socket's buffers, so the writer needs its own thread while
  // this one reads.
  std::thread writer([&] { raw.send(netplay_fixtures::joined({netplay_fixtures::wire_snapshot_header(size), image})); });
  Bytes taken;
  int pumps = 0;
  // The condition does the reading through take_snapshot, and before holds the buffer size left by
  // the previous round. The difference checked in the body is therefore what a single pump added.
  for (std::size_t before = 0; !s.take_snapshot(taken) && s.connected; before = s.receive_buffer.size()) {
    EXPECT_LE(s.receive_buffer.size() - before, std::size_t{1} << 20);
    ++pumps;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  writer.join();
  EXPECT_EQ(taken, image);
  // The image and its header are slightly more than three full reads, so a fourth is needed. That
  // last one completes the snapshot and ends the loop uncounted, which leaves at least three.
  EXPECT_GE(pumps, 3);
}

// Both sessions run on one thread. That works because each side sends before either one asks for
// the tick, so no call has to wait for the other.
TEST(NetplaySession, TwoSessionsPlayInLockstep) {
  orvek::NetSocket a, b;
  ASSERT_TRUE(orvek::net_socket_pair(a, b));
  ASSERT_TRUE(orvek::net_set_nonblocking(a));
  ASSERT_TRUE(orvek::net_set_nonblocking(b));
  orvek::Netplay host(kNetplayHost, std::move(a), 1);
  auto guest = std::make_unique<orvek::Netplay>(kNetplayGuest, std::move(b), 1);
  for (std::uint32_t t = 0; t < 100; ++t) {
    host.send_input(t, session_frame_with_held(static_cast<int>(t % 21)));
    // The offset of 5 keeps the two sides' inputs different in every tick, so a session that mixed
    // up local and peer frames would fail the comparisons below.
    guest->send_input(t, session_frame_with_held(static_cast<int>((t + 5) % 21)));
    ASSERT_TRUE(host.frames_ready(t));
    ASSERT_TRUE(guest->frames_ready(t));
    EXPECT_EQ(host.peer_input(t), guest->local_input(t));
    EXPECT_EQ(guest->peer_input(t), host.local_input(t));
    if (t % 15 == 0) {
      host.send_state_hash(t, {{t, 0, 0, 0}});
      guest->send_state_hash(t, {{t, 0, 0, 0}});
    }
    if (t >= 20) {
      host.forget_before(t - 20);
      guest->forget_before(t - 20);
    }
  }
  EXPECT_TRUE(host.frames_ready(99));
  EXPECT_EQ(host.desync_tick, -1);
  EXPECT_EQ(guest->desync_tick, -1);
  // The last pass forgets everything below tick 79, and the newest input is for tick 100, which
  // leaves 79 to 100: 22 entries. More would mean that the maps grow with the length of the
  // session.
  EXPECT_LE(host.peer_frames.size(), 22u);
  guest.reset();
  EXPECT_TRUE(host.frames_ready(100));  // the guest's last input, sent before it left
  EXPECT_FALSE(host.frames_ready(101));
  EXPECT_EQ(orvek::netplay_status_text(host), "Netplay host: peer left the session");
}

}  // namespace
