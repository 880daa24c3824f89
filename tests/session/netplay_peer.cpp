// netplay-peer: one side of a netplay session without a game, for the tests
// of the connection and the protocol. It hosts or joins, exchanges one
// made-up input per tick in lockstep, sends a toy state hash every 15 ticks
// and prints each tick's Player 1 and Player 2 input, the hashes and the
// session's final status line. --phrase prints the address phrase of a text.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "session/netplay.h"
#include "session/netplay_connect.h"
#include "session/peer_address.h"

namespace {

// A host_port of -1 means not hosting and an empty join means not joining; peer_parse relies on
// both defaults to see which side was chosen.
struct PeerOptions {
  std::int32_t host_port = -1;
  std::string join;
  std::int32_t delay = 2;
  std::string description = "netplay-peer";
  std::uint32_t ticks = 600;
  std::uint64_t seed = 1;
  bool host_is_player2 = false;
  bool rejoin = false;
  std::int64_t snapshot_bytes = -1;  // a host of a rejoin sends a snapshot this large
  std::uint32_t tick_ms = 0;         // pause after every tick
  double timeout = 10.0;
  std::string phrase;
  bool phrase_asked = false;
};

const char kPeerUsage[] =
    "usage: netplay-peer (--host PORT | --join ADDR:PORT) [--delay TICKS] [--description TEXT] [--ticks N]\n"
    "                    [--seed N] [--host-is-player2] [--rejoin] [--snapshot-bytes N] [--tick-ms MS]\n"
    "                    [--timeout SECONDS]\n"
    "       netplay-peer --phrase TEXT\n";

PeerOptions peer_parse(int argc, char** argv) {
  PeerOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the argument after the option and moves i onto it, so the loop does not read the value
    // as an option of its own.
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
      return argv[++i];
    };
    if (a == "--host") o.host_port = std::stoi(value());
    else if (a == "--join") o.join = value();
    else if (a == "--delay") o.delay = std::stoi(value());
    else if (a == "--description") o.description = value();
    else if (a == "--ticks") o.ticks = static_cast<std::uint32_t>(std::stoul(value()));
    else if (a == "--seed") o.seed = std::stoull(value());
    else if (a == "--host-is-player2") o.host_is_player2 = true;
    else if (a == "--rejoin") o.rejoin = true;
    else if (a == "--snapshot-bytes") o.snapshot_bytes = std::stoll(value());
    else if (a == "--tick-ms") o.tick_ms = static_cast<std::uint32_t>(std::stoul(value()));
    else if (a == "--timeout") o.timeout = std::stod(value());
    else if (a == "--phrase") { o.phrase = value(); o.phrase_asked = true; }
    else throw std::runtime_error("unknown option " + a);
  }
  // The two tests are equal both when neither side was given (true, true) and when both were
  // (false, false), so exactly one of --host and --join passes. A phrase needs no session and
  // skips the check.
  if (!o.phrase_asked && (o.host_port < 0) == o.join.empty()) throw std::runtime_error("give --host or --join");
  return o;
}

// Alternates xor-shifts with multiplications so that neighbouring inputs give very different
// results. Unsigned arithmetic wraps modulo 2^64, so two processes get the same value from the
// same input.
std::uint64_t peer_mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// A made-up frame for the tick, different for host and guest.
orvek::InputFrame peer_frame(std::uint64_t seed, std::uint32_t tick, bool host) {
  // Doubling the tick leaves the lowest place for the role: tick 5 adds 10 for the guest and 11
  // for the host.
  const std::uint64_t r = peer_mix(seed * 1000003u + tick * 2u + (host ? 1u : 0u));
  // Each field comes from its own part of r, so they vary independently: repeat keeps bits 50 to
  // 53 and flag is the top bit. The masks keep out bits that a receiving session would refuse.
  orvek::PackedInput packed{static_cast<std::uint32_t>(r) & orvek::kPackedInputMask,
                            static_cast<std::uint32_t>(r >> 21) & orvek::kPackedInputMask,
                            static_cast<std::uint32_t>(r >> 42) & 0xF00u, static_cast<std::uint8_t>(r >> 63)};
  return orvek::unpack_input_frame(packed);
}

// Prints the packed form, so a frame made here and the same frame received by the peer read alike.
// Action 4 held alone gives 000010/000000/000000/0.
std::string peer_input_text(const orvek::InputFrame& frame) {
  const orvek::PackedInput p = orvek::pack_input_frame(frame);
  char text[64];
  std::snprintf(text, sizeof text, "%06x/%06x/%06x/%u", p.held, p.pressed, p.repeat, p.flag);
  return text;
}

// The previous hash goes into the next one, so a difference in one tick carries on into later
// hashes, and comparing every 15 ticks still notices it.
std::uint64_t peer_fold(std::uint64_t h, const orvek::InputFrame& frame) {
  const orvek::PackedInput p = orvek::pack_input_frame(frame);
  return peer_mix(h ^ (static_cast<std::uint64_t>(p.held) << 32 | p.pressed) ^ (static_cast<std::uint64_t>(p.repeat) << 8) ^ p.flag);
}

// Pumps until the condition holds, the session ends or the time-out passes.
template <typename Ready>
bool peer_wait(orvek::Netplay& session, double timeout, Ready ready) {
  const auto end = std::chrono::steady_clock::now() + orvek::netplay_timeout_ms(timeout);
  while (!ready()) {
    // The condition is tried once more after the session ends, because frames that arrived before
    // the end stay readable.
    if (!session.connected || std::chrono::steady_clock::now() >= end) return ready();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// Opens the session, passes the snapshot if there is one, then plays the ticks: send, wait for
// both inputs, print, fold into the hashes. Both processes need the same seed, as the hashes start
// from it.
int peer_run(const PeerOptions& o) {
  std::unique_ptr<orvek::Netplay> session;
  if (o.host_port >= 0) {
    session = orvek::netplay_host(static_cast<std::uint16_t>(o.host_port), o.description, o.delay, o.timeout, nullptr,
                                  o.host_is_player2, o.rejoin);
  } else {
    const std::size_t colon = o.join.rfind(':');
    if (colon == std::string::npos) throw std::runtime_error("--join expects ADDR:PORT");
    session = orvek::netplay_join(o.join.substr(0, colon), static_cast<std::uint16_t>(std::stoul(o.join.substr(colon + 1))),
                                  o.description, o.delay, o.timeout, nullptr);
  }
  orvek::Netplay& s = *session;
  std::cout << "session " << orvek::netplay_status_text(s) << std::endl;
  if (s.role == orvek::kNetplayHost && o.snapshot_bytes >= 0) {
    std::vector<std::uint8_t> image(static_cast<std::size_t>(o.snapshot_bytes));
    // The pattern wraps at 256, so byte 37 is 259 - 256 = 3. The guest prints the size and the sum
    // of the bytes, from which a test can tell whether the image arrived whole.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
    s.send_snapshot(image);
  }
  if (s.role == orvek::kNetplayGuest && s.rejoin) {
    std::vector<std::uint8_t> image;
    // The snapshot is awaited before the first tick. If it does not come in time, its line is
    // missing from the output and the run goes on.
    if (peer_wait(s, o.timeout, [&] { return s.take_snapshot(image); })) {
      std::uint64_t sum = 0;
      for (const std::uint8_t b : image) sum += b;
      std::cout << "snapshot " << image.size() << " bytes sum " << sum << std::endl;
    }
  }
  // The roles swap with host_is_player2: a host is Player 1 when it is false, a guest when it is
  // true. Exactly one side therefore gets true.
  const bool local_player1 = (s.role == orvek::kNetplayHost) != s.host_is_player2;
  // Starting from the seed and its complement keeps the two hashes apart even while both players
  // send equal frames.
  std::uint64_t hash1 = o.seed, hash2 = ~o.seed;
  std::uint32_t tick = 0;
  for (; tick < o.ticks; ++tick) {
    // The session files this input under tick + delay, so the frame is made for that tick. With
    // delay 2, the first call supplies tick 2, and ticks 0 and 1 are the prefilled zero frames.
    s.send_input(tick, peer_frame(o.seed, tick + static_cast<std::uint32_t>(o.delay), s.role == orvek::kNetplayHost));
    if (!peer_wait(s, o.timeout, [&] { return s.frames_ready(tick); })) break;
    const orvek::InputFrame local = s.local_input(tick), peer = s.peer_input(tick);
    // Ordered by player and not by local and peer, so both processes print identical tick lines
    // and fold the same frames into the same hash.
    const orvek::InputFrame& p1 = local_player1 ? local : peer;
    const orvek::InputFrame& p2 = local_player1 ? peer : local;
    std::cout << "tick " << tick << " p1 " << peer_input_text(p1) << " p2 " << peer_input_text(p2) << '\n';
    hash1 = peer_fold(hash1, p1);
    hash2 = peer_fold(hash2, p2);
    if (tick > 0 && tick % orvek::kNetplayHashInterval == 0) {
      // The sections are compared one by one, so a mismatch in hash1 or hash2 shows which player's
      // input differed. The third is unused here and the fourth is the tick.
      const orvek::StateHash h{{hash1, hash2, 0, tick}};
      s.send_state_hash(tick, h);
      char text[96];
      std::snprintf(text, sizeof text, "hash %u %016llx %016llx", tick, static_cast<unsigned long long>(hash1),
                    static_cast<unsigned long long>(hash2));
      std::cout << text << '\n';
    }
    // Keeps the last 120 ticks. The condition also stops the unsigned subtraction from wrapping
    // around in the first 120.
    if (tick >= 120) s.forget_before(tick - 120);
    if (o.tick_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(o.tick_ms));
  }
  std::cout << "ticks " << tick << std::endl;
  // The host stays until the guest has gone, so that a clean end reads the same every time.
  if (s.role == orvek::kNetplayHost && tick == o.ticks)
    peer_wait(s, o.timeout, [&] {
      // Reads the socket directly, since no more frames are awaited. The guest's leave byte or the
      // closed stream clears connected and ends the wait.
      orvek::netplay_receive(s);
      return !s.connected;
    });
  std::cout << "status " << orvek::netplay_status_text(s) << std::endl;
  // A lost peer or a time-out leaves the loop early with tick below the target, which gives exit
  // code 1.
  return tick == o.ticks ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const PeerOptions o = peer_parse(argc, argv);
    if (o.phrase_asked) {
      std::cout << orvek::address_phrase(o.phrase) << std::endl;
      return 0;
    }
    return peer_run(o);
  } catch (const std::invalid_argument&) {
    // std::stoi and its relatives throw invalid_argument for text without a number, so "--ticks
    // abc" prints the usage and returns 2. This handler has to come before the one for
    // std::exception, its base, which would otherwise catch it.
    std::cerr << kPeerUsage;
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "netplay-peer: " << error.what() << std::endl;
    return 1;
  }
}
