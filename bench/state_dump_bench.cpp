// The state document of a full room: 128 enemies of 64 nodes each, 512 live
// effects, 500 walls and 400 flag words set. The document must be written
// in at most 5 ms and 2 MiB, and the autodump's write through a temporary
// and a rename must stay at or below 10 ms at the 99th percentile, so that
// an autodump every tick keeps 30 Hz. The 2x and 4x rooms (more walls,
// effects and enemy children) show the cost following the records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/bytes.h"
#include "runtime/host_support.h"
#include "runtime/state_dump.h"

namespace {

using namespace orvek;

constexpr std::int32_t kStateBenchEffect = 108;  // an effect the world runs itself

std::unique_ptr<Host> full_room(int scale) {
  auto host = hosttest::records_host();
  hosttest::enter_sample_room(*host, 0);
  World& world = *host->world;
  for (std::uint32_t index = 0; index < 128; ++index) {
    WorldEntity& enemy = world.entity(kEntityCharacter, index);
    enemy.has_enemy_work = 1;
    enemy.position = {float(index), 0, 1.5f * float(index)};
    enemy.node_poses.assign(64, {});
    enemy.node_matrices.assign(64, {});
    for (std::size_t n = 0; n < 64; ++n) enemy.node_matrices[n].m[13] = 0.25f * float(n);
  }
  world.eff.resize(std::max<std::size_t>(world.eff.size(), 512u * std::size_t(scale)));
  for (std::size_t n = 0; n < 512u * std::size_t(scale); ++n) {
    world.eff[n].sprite.id = kStateBenchEffect;
    world.eff[n].sprite.flg = 1;
    world.eff[n].sprite.px = float(n) * 0.125f;
  }
  CollisionWall wall;
  wall.width = 10;
  wall.height = 20;
  world.room_walls.assign(500u * std::size_t(scale), wall);
  world.enemy_children.resize(128u * std::size_t(scale - 1));
  for (std::uint32_t n = 0; n < 400; ++n) host->event_vm->flags.word(n / 32, n % 32) = n + 1;
  return host;
}

void BM_StateDocumentOfAFullRoom(benchmark::State& st) {
  const auto host = full_room(static_cast<int>(st.range(0)));
  std::size_t bytes = 0;
  for (auto _ : st) {
    const std::string doc = state_dump_json(*host);
    bytes = doc.size();
    benchmark::DoNotOptimize(doc.data());
  }
  st.counters["KiB"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_StateDocumentOfAFullRoom)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// The autodump of a full room beside the control file; the counter is the
// 99th percentile of the single writes.
void BM_AutodumpWriteOfAFullRoom(benchmark::State& st) {
  const auto host = full_room(1);
  fixtures::TempDir dir;
  host->control.path = dir / "control.txt";
  std::vector<double> ms;
  for (auto _ : st) {
    const auto start = std::chrono::steady_clock::now();
    write_json_atomic(*host);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  st.counters["p99_ms"] = ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}
BENCHMARK(BM_AutodumpWriteOfAFullRoom)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

// `--write-document <path>` writes the full room's document to path first, so
// that a reader (jq -c . path) can be timed on the same text beside it.
int main(int argc, char** argv) {
  if (argc >= 3 && std::string_view(argv[1]) == "--write-document") {
    std::ofstream(argv[2], std::ios::binary) << state_dump_json(*full_room(1));
    argv[2] = argv[0];
    argc -= 2;
    argv += 2;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
