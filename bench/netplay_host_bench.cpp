// Netplay's work in the runtime host: the state hash with 0, 16 and 128
// visible enemies (at most 20 us, linear in the enemies), the per-tick
// session work of the main loop beside the tick (readiness with the hash of
// every 15th tick, the input exchange; at most 50 us), and a rejoin on the
// largest sample room: capture, image, send, parse and apply (at most
// 100 ms).
#include <benchmark/benchmark.h>

#include "fixtures/bytes.h"
#include "fixtures/enemy_list.h"
#include "fixtures/export_sample.h"
#include "platform/net_socket.h"
#include "runtime/host_support.h"
#include "runtime/netplay_host.h"
#include "runtime/quick_save.h"
#include "runtime/room_load.h"
#include "runtime/save_capture.h"

namespace {

using orvek::Host;

// Both ends of a connected socket pair, non-blocking.
void netplay_host_bench_pair(orvek::NetSocket& ours, orvek::NetSocket& theirs) {
  orvek::net_socket_pair(ours, theirs);
  orvek::net_set_nonblocking(ours);
  orvek::net_set_nonblocking(theirs);
}

// A game in the start room with `enemies` visible ones.
std::unique_ptr<Host> netplay_host_bench_game(std::uint32_t enemies) {
  auto host = hosttest::records_host();
  hosttest::enter_sample_room(*host, 0);
  for (std::uint32_t n = 0; n < enemies; ++n) {
    orvek::WorldEntity& e = host->world->entity(orvek::kEntityCharacter, 100 + n);
    e.identity = 1;
    e.position = {static_cast<float>(n), 0, static_cast<float>(n) * 0.5f};
    e.hp = 60;
  }
  return host;
}

void BM_NetplayStateHash(benchmark::State& st) {
  const auto enemies = static_cast<std::uint32_t>(st.range(0));
  auto host = netplay_host_bench_game(enemies);
  if (host->world->visible_enemies().size() < enemies) st.SkipWithError("enemies not visible");
  for (auto _ : st) benchmark::DoNotOptimize(orvek::netplay_state_hash(*host));
}
BENCHMARK(BM_NetplayStateHash)->Arg(0)->Arg(16)->Arg(128)->Unit(benchmark::kMicrosecond);

// The loop's session work of one tick: the readiness test (with the hash of
// every 15th tick) and the input exchange; the peer's frames are there.
void BM_NetplaySessionTick(benchmark::State& st) {
  auto host = netplay_host_bench_game(16);
  orvek::NetSocket ours, theirs;
  netplay_host_bench_pair(ours, theirs);
  host->netplay = std::make_unique<orvek::Netplay>(orvek::kNetplayHost, std::move(ours), 2);
  orvek::Netplay& session = *host->netplay;
  std::vector<std::uint8_t> drain(1 << 16);
  for (auto _ : st) {
    const std::uint32_t t = host->tick;
    session.peer_frames[t + 2] = orvek::PackedInput{};
    session.newest_local_frame = t + 2;
    if (!orvek::netplay_tick_ready(*host, 0)) st.SkipWithError("the tick is not ready");
    orvek::netplay_exchange_inputs(*host);
    ++host->tick;
    st.PauseTiming();
    while (orvek::net_recv(theirs, drain).status == orvek::NetStatus::ok) {
    }
    st.ResumeTiming();
  }
}
BENCHMARK(BM_NetplaySessionTick)->Unit(benchmark::kMicrosecond);

// A rejoin on the largest sample room: the host captures its game, writes
// and sends the image and loads it itself; the guest takes, parses and
// applies it.
void BM_NetplayRejoinOfTheLargestRoom(benchmark::State& st) {
  fixtures::TempDir dir;
  const std::uint32_t room = fixtures::kSampleFullEnemyRoom;
  fixtures::write_file(dir / "rooms" / orvek::room_tree_file_name(room), fixtures::export_sample().rooms.at(room));
  auto host = hosttest::records_host();
  Host& h = *host;
  h.options.data = dir.path();
  h.room_source = orvek::open_room_source(dir.path());
  h.main_menu->screen = orvek::kGameStateRunning;
  h.room_index = room;
  orvek::load_room(h, 0);
  orvek::NetSocket ours, theirs;
  netplay_host_bench_pair(ours, theirs);
  orvek::Netplay sender(orvek::kNetplayHost, std::move(ours), 2);
  orvek::Netplay receiver(orvek::kNetplayGuest, std::move(theirs), 2);
  receiver.rejoin = true;
  std::vector<std::uint8_t> taken;
  for (auto _ : st) {
    const std::vector<std::uint8_t> image = orvek::write_snapshot(
        orvek::host_capture_snapshot(h, orvek::host_save_spawn(h, h.player_spawn, orvek::spawn_angle(h.player_spawn))));
    sender.send_snapshot(image);
    receiver.snapshot_received = false;
    while (!receiver.take_snapshot(taken)) {
    }
    benchmark::DoNotOptimize(orvek::apply_snapshot(h, orvek::parse_snapshot(taken), 2));
  }
}
BENCHMARK(BM_NetplayRejoinOfTheLargestRoom)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
