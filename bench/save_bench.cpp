// Snapshot files: writing one with its syncs (at most 10 ms), parsing an
// image (at most 50 us) and the quick save's capture of a sample room.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "fixtures/bytes.h"
#include "runtime/host_support.h"
#include "runtime/save_capture.h"
#include "session/snapshot.h"

namespace {

orvek::Snapshot save_bench_snapshot() {
  orvek::Snapshot s;
  s.room_name = "RM_0000.RDX";
  for (std::uint32_t i = 0; i < 384; ++i) s.savefile.items[i] = i * 7;
  s.player2_present = true;
  s.player2_mode = 2;
  s.player2_model = 11;
  return s;
}

void BM_WriteSnapshotFile(benchmark::State& st) {
  fixtures::TempDir dir;
  const orvek::Snapshot s = save_bench_snapshot();
  for (auto _ : st) orvek::write_snapshot_file(dir / "snapshot-1.orvksnap", s);
}
BENCHMARK(BM_WriteSnapshotFile)->Unit(benchmark::kMillisecond);

void BM_ParseSnapshot(benchmark::State& st) {
  const std::vector<std::uint8_t> image = orvek::write_snapshot(save_bench_snapshot());
  for (auto _ : st) benchmark::DoNotOptimize(orvek::parse_snapshot(image));
}
BENCHMARK(BM_ParseSnapshot)->Unit(benchmark::kMicrosecond);

void BM_CaptureSampleRoom(benchmark::State& st) {
  auto host = hosttest::records_host();
  hosttest::enter_sample_room(*host, 0);
  const orvek::SaveSpawn spawn = orvek::host_save_spawn(*host, host->player_spawn, 0);
  for (auto _ : st) benchmark::DoNotOptimize(orvek::host_capture_snapshot(*host, spawn));
}
BENCHMARK(BM_CaptureSampleRoom)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
