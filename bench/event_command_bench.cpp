// The World's command executor: 16 tasks each sending placement,
// interpolation, flag, display, light and colour commands to a World built
// from a sample room (target: 1 M commands per second with the owner trace
// off, so 1,000 commands cost 1 ms of a tick, and no heap allocation for a
// command that reports nothing); what reading the owner trace variable costs
// each command; and the wall switch, which rebuilds the collision walls, in
// a room of 4096 walls.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "assets/room_decode.h"
#include "assets/room_source.h"
#include "events/event_records.h"
#include "fixtures/allocation_count.h"
#include "fixtures/bytes.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_showcase_room.h"
#include "world/world.h"

namespace {

using namespace orvek;

constexpr std::uint32_t kTasks = 16;

struct SampleWorld {
  fixtures::TempDir root;
  SceneSpawn pose{};
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  std::unique_ptr<World> world;

  SampleWorld() {
    fixtures::write_file(root / "archives/SYSTEM/0001.bin", fixtures::export_sample().system_members.at(1));
    const Bytes room = fixtures::export_sample().rooms.at(fixtures::kSampleShowcaseRoom);
    const Scene scene = decode_room_scene(room);
    if (!scene.spawns.empty()) pose = scene.spawns.front();
    world = std::make_unique<World>(room, scene, &pose, &motion, &clock, nullptr, root.path(),
                                    std::filesystem::path{},
                                    room_file_name(fixtures::kSampleShowcaseRoom).substr(0, 7), 1);
    if (world->room_lights.size() < 2) world->room_lights.resize(2);
    // Task t acts for the player, a character, a room object or a room item.
    for (std::uint32_t t = 0; t < kTasks; ++t) {
      EventTaskWorld& record = world->task_worlds[t];
      record.owner_kind = static_cast<std::int32_t>(t % 4);
      record.owner_index = t % 4 == 0 ? 0 : static_cast<std::int32_t>(t);
      record.owner_bound = 1;
      if (t % 4 != 0) world->entity(t % 4, t).hidden_nodes[1] = false;
    }
  }
};

EventCommand command(std::vector<std::uint8_t> bytes, std::uint32_t task) {
  EventCommand c;
  c.code = bytes[0];
  c.task = task;
  c.bytes = std::move(bytes);
  c.loop_left = 5;
  c.loop_total = 10;
  return c;
}

// Per task: signs, place, position keys and their line blend, a flag
// selector, node display, a light switch, a light blend and the back colour.
std::vector<EventCommand> tick_commands() {
  std::vector<EventCommand> out;
  for (std::uint32_t t = 0; t < kTasks; ++t) {
    out.push_back(command({105, 12, 0, 1, 0}, t));
    out.push_back(command({105, 7, 100, 0, 200, 0, 50, 0}, t));
    out.push_back(command({105, 26, 0, 0, 100, 0, 200, 0, 44, 1}, t));
    out.push_back(command({105, 26, 1, 1, 144, 1, 244, 1, 50, 0}, t));
    out.push_back(command({105, 28, 1}, t));
    out.push_back(command({105, 23, 1}, t));
    out.push_back(command({59, static_cast<std::uint8_t>(t % 4 == 0 ? 1 : t % 4 == 3 ? 2 : t % 4),
                           static_cast<std::uint8_t>(t), 1, 0},
                          t));
    out.push_back(command({53, 1, 1, 0}, t));
    out.push_back(command({116, 1, 0}, t));
    out.push_back(command({171, 0x10, 0x20, 0x30, 0x40, 0}, t));
  }
  return out;
}

void BM_TickCommands(benchmark::State& state) {
  ::unsetenv("ORVEK_EVENT_OWNER_TRACE");
  SampleWorld sample;
  World& world = *sample.world;
  const std::vector<EventCommand> commands = tick_commands();
  for (const EventCommand& c : commands) world.execute_event_command(c);  // first reports and map entries
  const std::size_t reports = world.diagnostics.size();
  std::uint64_t allocated = 0;
  for (auto _ : state) {
    const std::uint64_t before = fixtures::allocation_count();
    for (const EventCommand& c : commands) benchmark::DoNotOptimize(world.execute_event_command(c));
    allocated += fixtures::allocation_count() - before;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(commands.size()));
  state.counters["allocations_per_command"] =
      static_cast<double>(allocated) / static_cast<double>(state.iterations() * commands.size());
  state.counters["new_reports"] = static_cast<double>(world.diagnostics.size() - reports);
}
BENCHMARK(BM_TickCommands)->Unit(benchmark::kMicrosecond);

// What every command pays for looking at the owner trace variable.
void BM_OwnerTraceLookup(benchmark::State& state) {
  ::setenv("ORVEK_EVENT_OWNER_TRACE_UNRELATED", "1", 1);
  for (auto _ : state) benchmark::DoNotOptimize(std::getenv("ORVEK_EVENT_OWNER_TRACE"));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OwnerTraceLookup);

// The wall switch in a room of 4096 walls: each one rebuilds the walls.
void BM_WallSwitch4096(benchmark::State& state) {
  SampleWorld sample;
  World& world = *sample.world;
  world.room_walls.resize(4096);
  for (std::size_t i = 0; i < world.room_walls.size(); ++i) {
    CollisionWall& wall = world.room_walls[i];
    const float x = static_cast<float>(i % 64) * 10.0f, z = static_cast<float>(i / 64) * 10.0f;
    wall.x = x;
    wall.z = z;
    wall.width = 5.0f;
    wall.depth = 5.0f;
    wall.height = 20.0f;
    wall.flags = 1;
  }
  world.refresh_collision_walls();
  std::uint8_t on = 0;
  for (auto _ : state) {
    on ^= 1;
    benchmark::DoNotOptimize(world.execute_event_command(command({10, 7, on}, 0)));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WallSwitch4096)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
