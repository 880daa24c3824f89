// Snapshot files: writing one with its syncs (at most 10 ms), parsing an
// image (at most 50 us) and the quick save's capture of a sample room; the
// scan of the fifteen save slots (at most 10 ms, linear in the slots in use),
// the typewriter screen (at most 3 ms) and applying a snapshot of the largest
// sample room (at most 66 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/enemy_list.h"
#include "fixtures/export_sample.h"
#include "fixtures/menu_data.h"
#include "menus/menu_resources.h"
#include "menus/typewriter_screen.h"
#include "runtime/host_support.h"
#include "runtime/quick_save.h"
#include "runtime/save_capture.h"
#include "session/save_slots.h"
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

void BM_ScanSaveSlots(benchmark::State& st) {
  fixtures::TempDir dir;
  for (std::uint32_t slot = 1; slot <= static_cast<std::uint32_t>(st.range(0)); ++slot)
    orvek::write_save_slot(dir.path(), slot, save_bench_snapshot());
  for (auto _ : st) benchmark::DoNotOptimize(orvek::scan_save_slots(dir.path()));
}
BENCHMARK(BM_ScanSaveSlots)->Arg(0)->Arg(5)->Arg(15)->Unit(benchmark::kMillisecond);

void BM_RenderTypewriterScreen(benchmark::State& st) {
  fixtures::TempDir dir;
  fixtures::write_menu_tree(dir.path());
  orvek::MenuResources resources;
  resources.load(dir.path(), "");
  orvek::TypewriterState t;
  t.active = true;
  for (std::uint32_t i = 0; i < orvek::kSaveSlots; ++i) {
    orvek::SaveSlotSummary& s = t.slots[i];
    s.slot = i + 1;
    s.present = i % 3 != 2;
    s.save_room = 1 + i;
    s.save_count = 10 + i;
  }
  t.phase = orvek::kTypewriterConfirmPhase;  // the list and a dialog
  std::vector<std::uint32_t> px(640 * 480);
  orvek::MenuCanvas canvas(640, 480, px.data());
  for (auto _ : st) orvek::render_typewriter_screen(resources, canvas, t);
}
BENCHMARK(BM_RenderTypewriterScreen)->Unit(benchmark::kMillisecond);

// The room of the sample disc with the most enemies, loaded again from a
// snapshot taken in it.
void BM_ApplySnapshotOfTheLargestRoom(benchmark::State& st) {
  fixtures::TempDir dir;
  const std::uint32_t room = fixtures::kSampleFullEnemyRoom;
  fixtures::write_file(dir / "rooms" / orvek::room_tree_file_name(room), fixtures::export_sample().rooms.at(room));
  auto host = hosttest::records_host();
  orvek::Host& h = *host;
  h.options.data = dir.path();
  h.room_source = orvek::open_room_source(dir.path());
  h.main_menu->screen = orvek::kGameStateRunning;
  h.room_index = room;
  orvek::load_room(h, 0);
  const orvek::Snapshot s =
      orvek::host_capture_snapshot(h, orvek::host_save_spawn(h, h.player_spawn, orvek::spawn_angle(h.player_spawn)));
  for (auto _ : st) benchmark::DoNotOptimize(orvek::apply_snapshot(h, s, 2));
}
BENCHMARK(BM_ApplySnapshotOfTheLargestRoom)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
