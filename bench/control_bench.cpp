// The automation's per-pass and per-tick costs: reading the control file
// when it grew by 1 KiB (the cost must follow the new bytes, not the file's
// size: 1 MiB and 16 MiB files side by side, at most 20 us a call), a
// control tick with 1,000 deferred lines waiting (at most 50 us; beside it
// the tick that runs all of them at once), and the debug
// menu's overlay with the 999-value quantity row on screen, its list rebuilt
// for the frame (at most 1 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/menu_data.h"
#include "menus/menu_canvas.h"
#include "menus/menu_resources.h"
#include "runtime/control_script.h"
#include "runtime/debug_menu.h"
#include "runtime/host_support.h"

namespace {

using namespace orvek;

// One KiB of control lines: 128 lines of 8 bytes.
std::string control_kib() {
  std::string text;
  for (int i = 0; i < 128; ++i) text += "0 tick \n";
  return text;
}

void BM_ReadControlLinesOfAGrowingFile(benchmark::State& st) {
  fixtures::TempDir dir;
  const std::filesystem::path path = dir / "control.txt";
  const std::uint64_t size = static_cast<std::uint64_t>(st.range(0)) << 20;
  fixtures::write_text_file(path, "");
  std::filesystem::resize_file(path, size);
  ControlState c;
  c.path = path;
  c.read_offset = size;  // all read before
  const std::string kib = control_kib();
  std::FILE* file = std::fopen(path.c_str(), "ab");
  std::uint32_t tick = 0;
  for (auto _ : st) {
    st.PauseTiming();
    std::fwrite(kib.data(), 1, kib.size(), file);
    std::fflush(file);
    c.deferred.clear();
    st.ResumeTiming();
    read_control_lines(c, ++tick);
    benchmark::DoNotOptimize(c.deferred.size());
  }
  std::fclose(file);
  if (c.read_offset != size + kib.size() * st.iterations()) st.SkipWithError("lines were left unread");
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * kib.size()));
}
// A fixed count keeps the file well inside the control file's 64 MiB bound.
BENCHMARK(BM_ReadControlLinesOfAGrowingFile)->Arg(1)->Arg(16)->Iterations(4000)->Unit(benchmark::kMicrosecond);

// 1,000 lines wait in the queue, one of them due each tick: the tick's cost
// must not follow the queue's length.
void BM_ControlTickWithAThousandDeferredLines(benchmark::State& st) {
  auto host = hosttest::records_host();
  hosttest::enter_sample_room(*host, 0);
  Host& h = *host;
  h.control.path = "control.txt";
  for (std::uint32_t t = 1; t <= 1000; ++t) h.control.deferred.emplace(t, t % 2 ? " keys forward run" : " tick");
  std::uint32_t tick = 0;
  for (auto _ : st) {
    ++tick;
    control_tick(h, tick);
    h.control.deferred.emplace(tick + 1000, tick % 2 ? " keys forward run" : " tick");
    benchmark::DoNotOptimize(h.control.input);
  }
}
BENCHMARK(BM_ControlTickWithAThousandDeferredLines)->Unit(benchmark::kMicrosecond);

// The worst case beside it: all 1,000 lines due in one tick.
void BM_ControlTickRunningAThousandLines(benchmark::State& st) {
  auto host = hosttest::records_host();
  hosttest::enter_sample_room(*host, 0);
  Host& h = *host;
  h.control.path = "control.txt";
  std::uint32_t tick = 0;
  for (auto _ : st) {
    st.PauseTiming();
    ++tick;
    for (int i = 0; i < 1000; ++i) h.control.deferred.emplace(tick, i % 2 ? " keys forward run" : " tick");
    st.ResumeTiming();
    control_tick(h, tick);
    benchmark::DoNotOptimize(h.control.input);
  }
  st.SetItemsProcessed(st.iterations() * 1000);
}
BENCHMARK(BM_ControlTickRunningAThousandLines)->Unit(benchmark::kMicrosecond);

void BM_DebugMenuDrawWithTheQuantityRow(benchmark::State& st) {
  fixtures::TempDir dir;
  fixtures::write_menu_tree(dir.path());
  MenuResources resources;
  resources.load(dir.path(), "");
  DebugMenu menu{DebugConfig{}};
  for (int i = 0; i < 30; ++i) {
    const bool quantity = i == 5;
    menu.add_action(DebugAction(
        "row" + std::to_string(i), quantity ? "Item quantity" : "Row " + std::to_string(i), "Help",
        [quantity] {
          std::vector<DebugChoice> list;
          const std::uint32_t count = quantity ? 999 : 3;
          list.reserve(count);
          for (std::uint32_t v = 1; v <= count; ++v) list.push_back({v, std::to_string(v)});
          return list;
        },
        [] { return 2u; }, [](std::uint32_t) { return std::string(); }));
  }
  menu.toggle();
  menu.selected = 5;
  std::vector<std::uint32_t> pixels(640 * 480, 0xFF336699u);
  for (auto _ : st) {
    MenuCanvas canvas(640, 480, pixels.data());
    menu.draw(canvas, resources);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_DebugMenuDrawWithTheQuantityRow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
