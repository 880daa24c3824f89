// Room decoding speed on the sample disc: every one of its 205 rooms read from
// the room archive, expanded and decoded into its Scene (cameras, areas,
// spawns, room model and textures). Reports rooms per second, and the peak
// resident memory of the process once the run is over.
//
// BM_ReadExpandDecode is the whole path of a room entry; BM_DecodeOnly takes
// the expanded bytes from memory, to show the decoder's own share.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>
#include <vector>

#include "assets/room_decode.h"
#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/sample_disc.h"

namespace {

struct SampleDisc {
  fixtures::TempDir dir;
  orvek::RoomSource source;
  std::vector<orvek::Bytes> rooms;  // expanded, for the decode-only run
};

SampleDisc& sample_disc() {
  static const std::unique_ptr<SampleDisc> disc = [] {
    auto d = std::make_unique<SampleDisc>();
    fixtures::write_sample_disc(d->dir / "disc");
    d->source = orvek::open_room_source(d->dir / "disc");
    for (std::uint32_t i = 0; i < orvek::room_count(); ++i)
      d->rooms.push_back(orvek::read_room_file(d->source, i, orvek::kMaxRoomFileBytes));
    return d;
  }();
  return *disc;
}

double peak_resident_megabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void report(benchmark::State& state, std::uint64_t triangles) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * orvek::room_count());
  state.counters["rooms/s"] =
      benchmark::Counter(static_cast<double>(orvek::room_count()), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["triangles/room"] = static_cast<double>(triangles) / orvek::room_count();
  state.counters["peak_MB"] = peak_resident_megabytes();
}

void BM_ReadExpandDecode(benchmark::State& state) {
  SampleDisc& disc = sample_disc();
  std::uint64_t triangles = 0;
  for (auto _ : state) {
    triangles = 0;
    for (std::uint32_t i = 0; i < orvek::room_count(); ++i) {
      const orvek::Bytes bytes = orvek::read_room_file(disc.source, i, orvek::kMaxRoomFileBytes);
      const orvek::Scene scene = orvek::decode_room_scene(bytes);
      triangles += scene.triangles.size();
      benchmark::DoNotOptimize(scene.triangles.data());
    }
  }
  report(state, triangles);
}
BENCHMARK(BM_ReadExpandDecode)->Unit(benchmark::kMillisecond);

void BM_DecodeOnly(benchmark::State& state) {
  SampleDisc& disc = sample_disc();
  std::uint64_t triangles = 0;
  for (auto _ : state) {
    triangles = 0;
    for (const orvek::Bytes& bytes : disc.rooms) {
      const orvek::Scene scene = orvek::decode_room_scene(bytes);
      triangles += scene.triangles.size();
      benchmark::DoNotOptimize(scene.triangles.data());
    }
  }
  report(state, triangles);
}
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
