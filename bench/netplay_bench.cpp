// Netplay costs on the main thread: an input message's round trip between
// two processes over the loopback (median and 99th percentile), a pump with
// 120 ticks of frames held as it receives nothing, one input or ten, the
// state hash send, and a whole session tick with its allocations.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <vector>

#include "fixtures/allocation_count.h"
#include "platform/net_socket.h"
#include "session/netplay.h"
#include "session/netplay_connect.h"

namespace {

using orvek::InputFrame;
using orvek::Netplay;

// Both ends of a TCP connection over the loopback, as a session has them.
void bench_loopback_pair(orvek::NetSocket& ours, orvek::NetSocket& theirs) {
  orvek::NetSocket listener = orvek::net_tcp_socket();
  orvek::net_bind_any(listener, 0);
  orvek::net_listen(listener, 1);
  theirs = orvek::net_tcp_socket();
  orvek::net_connect_start(theirs, {{127, 0, 0, 1}, orvek::net_local_port(listener).value_or(0)});
  ours = std::move(orvek::net_accept(listener).socket);
  orvek::net_set_nodelay(ours);
  orvek::net_set_nodelay(theirs);
  orvek::net_set_nonblocking(ours);
  orvek::net_set_nonblocking(theirs);
}

// A session on one end of a loopback connection, holding `held` ticks of
// frames on both sides; the test speaks raw bytes on the other end.
struct BenchPair {
  explicit BenchPair(std::uint32_t held, orvek::NetplayRole role = orvek::kNetplayHost) {
    orvek::NetSocket ours;
    bench_loopback_pair(ours, peer);
    session = std::make_unique<Netplay>(role, std::move(ours), 2);
    for (std::uint32_t t = 0; t < held; ++t) {
      session->local_frames.emplace(t, orvek::PackedInput{});
      session->peer_frames.emplace(t, orvek::PackedInput{});
    }
    session->newest_local_frame = held;
  }
  // Drops what the session sent.
  void drain() {
    std::array<std::uint8_t, 65536> sink{};
    while (orvek::net_recv(peer, sink).status == orvek::NetStatus::ok) {
    }
  }
  orvek::NetSocket peer;
  std::unique_ptr<Netplay> session;
};

// The guest of the round trip: answers each input of the host with its own
// for the same tick, as fast as it can, until the host leaves.
[[noreturn]] void bench_echo_guest(std::uint16_t port) {
  std::unique_ptr<Netplay> guest = orvek::netplay_join("127.0.0.1", port, "bench", 0, 10.0, nullptr);
  for (std::uint32_t t = 0; guest->connected; ++t) {
    while (!guest->peer_frames.contains(t) && guest->connected) orvek::netplay_receive(*guest);
    guest->send_input(t, InputFrame{});
    if (t >= 120) guest->forget_before(t - 120);
  }
  guest.reset();
  ::_exit(0);
}

void BM_NetplayInputRoundTrip(benchmark::State& state) {
  orvek::NetSocket probe = orvek::net_tcp_socket();
  orvek::net_bind_any(probe, 0);
  const std::uint16_t port = orvek::net_local_port(probe).value_or(0);
  probe.close();
  const pid_t child = ::fork();
  if (child == 0) bench_echo_guest(port);
  std::unique_ptr<Netplay> host = orvek::netplay_host(port, "bench", 0, 10.0, nullptr, false, false);
  std::vector<double> samples;
  samples.reserve(1 << 20);
  std::uint32_t tick = 0;
  InputFrame frame;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    frame.held[tick % 21] ^= 1;
    host->send_input(tick, frame);
    while (!host->frames_ready(tick) && host->connected) {
    }
    samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    if (tick >= 120) host->forget_before(tick - 120);
    ++tick;
  }
  host.reset();
  ::waitpid(child, nullptr, 0);
  std::sort(samples.begin(), samples.end());
  if (!samples.empty()) {
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[samples.size() * 99 / 100];
  }
}
BENCHMARK(BM_NetplayInputRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

// A pump that finds nothing new, with `range(0)` ticks of frames held.
void BM_NetplayPumpIdle(benchmark::State& state) {
  BenchPair pair(static_cast<std::uint32_t>(state.range(0)));
  for (auto _ : state) orvek::netplay_receive(*pair.session);
}
BENCHMARK(BM_NetplayPumpIdle)->Arg(0)->Arg(120)->Arg(1200)->Unit(benchmark::kMicrosecond);

// A pump that takes `range(1)` input messages, with `range(0)` ticks held
// (the oldest forgotten as new ones come, as the host does). The peer's send
// of the messages is part of each iteration; BM_NetplayPeerSend is its cost.
void BM_NetplayPumpInputs(benchmark::State& state) {
  const auto held = static_cast<std::uint32_t>(state.range(0));
  const auto count = static_cast<std::uint32_t>(state.range(1));
  BenchPair pair(held);
  Netplay& s = *pair.session;
  std::uint32_t next = held;
  std::vector<std::uint8_t> bytes(count * orvek::kNetplayInputMessageSize);
  for (auto _ : state) {
    for (std::uint32_t i = 0; i < count; ++i) {
      const auto message = orvek::netplay_input_message(next + i, orvek::PackedInput{next, 0, 0, 0});
      std::copy(message.begin(), message.end(), bytes.begin() + i * message.size());
    }
    orvek::net_send(pair.peer, bytes);
    s.newest_local_frame = next + count;
    orvek::netplay_receive(s);
    next += count;
    s.forget_before(next - held);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * count * 18);
}
BENCHMARK(BM_NetplayPumpInputs)->Args({120, 1})->Args({120, 10})->Args({1200, 1})->Args({1200, 10})
    ->Unit(benchmark::kMicrosecond);

// The peer's side of BM_NetplayPumpInputs alone: one send of ten messages
// over the loopback, drained by a recv.
void BM_NetplayPeerSend(benchmark::State& state) {
  BenchPair pair(0);
  std::vector<std::uint8_t> bytes(10 * orvek::kNetplayInputMessageSize, 1);
  std::array<std::uint8_t, 4096> sink{};
  for (auto _ : state) {
    orvek::net_send(pair.peer, bytes);
    orvek::net_recv(pair.session->socket, sink);
  }
}
BENCHMARK(BM_NetplayPeerSend)->Unit(benchmark::kMicrosecond);

void BM_NetplaySendStateHash(benchmark::State& state) {
  BenchPair pair(120);
  Netplay& s = *pair.session;
  std::uint32_t tick = 0;
  for (auto _ : state) {
    s.send_state_hash(tick, {{tick, 1, 2, 3}});
    tick += 15;
    if (s.local_hashes.size() > 64) {
      state.PauseTiming();
      s.forget_before(tick - 60);
      pair.drain();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_NetplaySendStateHash)->Unit(benchmark::kMicrosecond);

// One session tick of the host: send the input, pump the peer's, read both
// frames and forget the tick 120 back; the allocations it makes per tick.
void BM_NetplaySessionTick(benchmark::State& state) {
  BenchPair pair(120);
  Netplay& s = *pair.session;
  std::uint32_t tick = 120;
  InputFrame frame;
  const std::uint64_t allocations_before = fixtures::allocation_count();
  for (auto _ : state) {
    const auto message = orvek::netplay_input_message(tick, orvek::PackedInput{tick & 0xFF, 0, 0, 0});
    orvek::net_send(pair.peer, message);
    s.send_input(tick - 2, frame);
    benchmark::DoNotOptimize(s.frames_ready(tick));
    benchmark::DoNotOptimize(s.peer_input(tick));
    s.forget_before(tick - 120);
    ++tick;
    pair.drain();
  }
  state.counters["allocations_per_tick"] =
      static_cast<double>(fixtures::allocation_count() - allocations_before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NetplaySessionTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
