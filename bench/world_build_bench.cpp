// World construction speed: every room entry and every teleport check builds
// one World from a room file.
//
// BM_SampleRooms reads each of the sample disc's 205 rooms from the room
// archive, expands and decodes it and builds its World (with the sample
// common effect file in the data root), timing every room on its own; it
// reports the median and the largest time of a room in milliseconds.
// BM_WorstRoom builds the World of a synthetic room at the limits: 4096
// walls, 4096 sound floor areas, 512 room effects, 64 characters with their
// models and motion library, and 1024 room lights. Both report the peak
// resident memory of the process.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "assets/room_decode.h"
#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/event_camera_bytes.h"
#include "fixtures/export_sample.h"
#include "fixtures/mdl.h"
#include "fixtures/motion_chunk_list.h"
#include "fixtures/motion_clip_bytes.h"
#include "fixtures/player_record_bytes.h"
#include "fixtures/room_actor_tables.h"
#include "fixtures/room_file.h"
#include "fixtures/room_sections.h"
#include "fixtures/sample_disc.h"
#include "fixtures/sample_players.h"
#include "world/world.h"

namespace {

struct SampleDisc {
  fixtures::TempDir dir;
  orvek::RoomSource source;
  std::filesystem::path data;
};

SampleDisc& sample_disc() {
  static const std::unique_ptr<SampleDisc> disc = [] {
    auto d = std::make_unique<SampleDisc>();
    fixtures::write_sample_disc(d->dir / "disc");
    d->source = orvek::open_room_source(d->dir / "disc");
    d->data = d->dir / "data";
    fixtures::write_file(d->data / "archives/SYSTEM/0001.bin", fixtures::export_sample().system_members.at(1));
    return d;
  }();
  return *disc;
}

double peak_resident_megabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Builds the World of a room file and drops it again.
void build(orvek::Bytes bytes, const std::filesystem::path& data, const std::string& name) {
  const orvek::Scene scene = orvek::decode_room_scene(bytes);
  orvek::SceneSpawn pose = scene.spawns.empty() ? orvek::SceneSpawn{} : scene.spawns.front();
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  orvek::World world(std::move(bytes), scene, &pose, &motion, &clock, nullptr, data, {}, name, 1);
  benchmark::DoNotOptimize(world.entities.size());
}

void BM_SampleRooms(benchmark::State& state) {
  SampleDisc& disc = sample_disc();
  std::vector<double> times(orvek::room_count(), 0.0);
  std::vector<double> all;
  for (auto _ : state) {
    for (std::uint32_t i = 0; i < orvek::room_count(); ++i) {
      const std::string file = orvek::room_file_name(i);
      const auto start = std::chrono::steady_clock::now();
      build(orvek::read_room_file(disc.source, i, orvek::kMaxRoomFileBytes), disc.data,
            file.substr(0, file.size() - 4));
      const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
      all.push_back(took.count());
    }
  }
  std::sort(all.begin(), all.end());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * orvek::room_count());
  state.counters["median_ms"] = all[all.size() / 2];
  state.counters["max_ms"] = all.back();
  state.counters["peak_MB"] = peak_resident_megabytes();
}
BENCHMARK(BM_SampleRooms)->Unit(benchmark::kMillisecond);

// The synthetic room at the limits.
orvek::Bytes worst_room() {
  using namespace fixtures;
  RoomDesc desc;
  desc.cameras.push_back(RoomCamera{});
  desc.spawns.push_back({0, 0, 0, 0});
  MdlObject object;
  object.model = 0;
  desc.model = build_chunk_mdl({object}, {strip_model({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}})}).bytes;
  desc.add_sections = [](RoomFileBuilder& r) {
    const std::uint32_t h = r.room_header_offset();
    ByteWriter walls;
    for (std::uint32_t i = 0; i < 4096; ++i) {
      walls.u8(1).u8(i % 4).u8(i % 8).u8(0).u32(i);
      walls.f32(float(i % 64) * 10.0f).f32(0).f32(float(i / 64) * 10.0f).f32(8).f32(20).f32(8);
      walls.u8(0).u8(0).u8(0).u8(0);
    }
    r.header_section(6, r.append(walls.bytes(), 4), 4096);
    r.header_section(8, r.append(walls.bytes(), 4), 4096);

    std::vector<RoomLightBytes> lights(1024);
    for (std::size_t k = 0; k < lights.size(); ++k) lights[k].values_a[0] = float(k);
    r.put_u32(h + 4, r.append(room_light_table(lights), 4));
    r.put_u32(h + 132, 1024);

    // 64 characters of identity 1 sharing one skinned model and one library.
    std::vector<ActorRow> npcs(64);
    for (std::size_t k = 0; k < npcs.size(); ++k) {
      npcs[k].identity = 1;
      npcs[k].variant = static_cast<std::uint16_t>(k % 16);
      npcs[k].x = float(k) * 5.0f;
    }
    r.header_section(2, r.append(actor_rows(npcs), 4), 64);
    const std::uint32_t model = r.append(
        chunk_list({skin_block(sample_player_skin(0), Bytes{0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4}),
                    mdl_block(sample_player_model(0))}),
        4);
    for (int k = 0; k < 64; ++k) r.model_entries.push_back(model);
    r.texture_entries.push_back(r.append(texture_bundle(0x80405060u), 32));
    std::vector<Bytes> clips(14);
    for (const int c : {0, 2, 3, 13}) clips[c] = simple_motion_clip(kSampleNodes, 30);
    const std::uint32_t library = r.append(motion_chunk_list(clips).bytes, 4);
    ByteWriter table;
    for (int k = 0; k < 64; ++k) table.u32(library);
    table.u32(0).u32(0).u32(0);
    r.file_section(1, r.append(table.bytes(), 4));

    // 512 room effects hanging from the characters.
    std::vector<RoomEffectRecord> effects(512);
    for (std::uint32_t k = 0; k < 512; ++k) {
      effects[k].id = 120;
      effects[k].x = float(k);
      effects[k].lkflg = 2;
      effects[k].lkno = k % 64;
    }
    r.header_section(5, r.append(room_effect_records(effects), 4), 512);
  };
  return build_room_file(desc).bytes;
}

void BM_WorstRoom(benchmark::State& state) {
  SampleDisc& disc = sample_disc();
  const orvek::Bytes room = worst_room();
  for (auto _ : state) build(room, disc.data, "RM_2000");
  state.counters["room_kB"] = static_cast<double>(room.size()) / 1024.0;
  state.counters["peak_MB"] = peak_resident_megabytes();
}
BENCHMARK(BM_WorstRoom)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
