// World record lookups and room table decoding.
//
// BM_EntityLookup asks World::entity for existing keys of a room-sized entity
// map; BM_CachedSegmentedMotion asks for an identity-1 library clip that is
// already decoded and joined (the heaviest cached path). Both run per entity
// per tick. BM_DecodeEventCamerasAndLights decodes 1024 event cameras of 16
// keys and 1024 room lights, as a room entry would at the most.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "fixtures/event_camera_bytes.h"
#include "fixtures/motion_chunk_list.h"
#include "fixtures/motion_clip_bytes.h"
#include "fixtures/room_file.h"
#include "world/event_camera.h"
#include "world/room_light.h"
#include "world/world.h"

namespace {

struct Host {
  orvek::SceneSpawn pose;
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
};

std::unique_ptr<orvek::World> make_world(Host& host) {
  return std::make_unique<orvek::World>(&host.pose, &host.motion, &host.clock, nullptr, "", "", 0);
}

// The keys of a busy room: the player, 40 characters, 60 objects, 30 items
// and 128 effect works.
std::vector<orvek::EntityKey> room_keys() {
  std::vector<orvek::EntityKey> keys{{0, 0}};
  for (std::uint32_t i = 0; i < 40; ++i) keys.push_back({1, i});
  for (std::uint32_t i = 0; i < 60; ++i) keys.push_back({2, i});
  for (std::uint32_t i = 0; i < 30; ++i) keys.push_back({3, i});
  for (std::uint32_t i = 0; i < 128; ++i) keys.push_back({4, i});
  return keys;
}

void BM_EntityLookup(benchmark::State& state) {
  Host host;
  const auto world = make_world(host);
  const std::vector<orvek::EntityKey> keys = room_keys();
  for (const orvek::EntityKey& key : keys) world->entity(key.kind, key.index);
  std::size_t next = 0;
  for (auto _ : state) {
    const orvek::EntityKey& key = keys[next];
    benchmark::DoNotOptimize(&world->entity(key.kind, key.index));
    next = next + 7 < keys.size() ? next + 7 : (next + 7) % keys.size();
  }
}
BENCHMARK(BM_EntityLookup);

void BM_CachedSegmentedMotion(benchmark::State& state) {
  Host host;
  const auto world = make_world(host);
  // Identity 1 with lower clips 0..19 and upper clips 200..219, 30 frames.
  std::vector<orvek::Bytes> clips(220);
  for (std::uint32_t c = 0; c < 20; ++c) {
    clips[c] = fixtures::simple_motion_clip(8, 30);
    clips[200 + c] = fixtures::simple_motion_clip(10, 30);
  }
  const fixtures::MotionChunkList list = fixtures::motion_chunk_list(clips);
  world->room_bytes = list.bytes;
  orvek::EnemyMotionLibrary& library = world->enemy_motion_library[1];
  for (std::size_t c = 0; c < clips.size(); ++c) library.clips.push_back({list.offsets[c], list.lengths[c]});
  orvek::WorldEntity entity;
  entity.identity = 1;
  for (std::uint32_t c = 0; c < 20; ++c) world->segmented_entity_motion(entity, c, false);
  std::uint32_t clip = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(&world->segmented_entity_motion(entity, clip, false));
    clip = clip == 19 ? 0 : clip + 1;
  }
}
BENCHMARK(BM_CachedSegmentedMotion);

orvek::Bytes busy_room() {
  fixtures::EventCameraBytes camera;
  camera.link = 1;
  for (std::uint32_t k = 0; k < 16; ++k) {
    fixtures::EventKeyBytes key;
    key.position = {float(k), -100.0f, 3.0f * float(k)};
    key.fog_a_bits = fixtures::float_bits(1000.0f);
    key.fog_b_bits = fixtures::float_bits(8000.0f);
    camera.keys.push_back(key);
  }
  fixtures::RoomLightBytes light;
  light.words = {101, 3, 0, 0, 0, 0};
  fixtures::RoomFileBuilder room;
  const std::uint32_t h = room.room_header_offset();
  room.put_u32(h + 52, room.append(fixtures::event_camera_table(std::vector<fixtures::EventCameraBytes>(1024, camera))));
  room.put_u32(h + 172, 1024);
  room.put_u32(h + 4, room.append(fixtures::room_light_table(std::vector<fixtures::RoomLightBytes>(1024, light))));
  room.put_u32(h + 132, 1024);
  return room.build();
}

void BM_DecodeEventCamerasAndLights(benchmark::State& state) {
  const orvek::Bytes room = busy_room();
  const std::uint64_t header = fixtures::RoomFileBuilder().room_header_offset();
  for (auto _ : state) {
    std::vector<orvek::EventCamera> cameras = orvek::read_event_cameras(orvek::AssetView(room), header);
    std::vector<orvek::RoomLight> lights;
    orvek::read_room_lights(orvek::AssetView(room), header, orvek::kRoomLightTable, lights);
    benchmark::DoNotOptimize(cameras.data());
    benchmark::DoNotOptimize(lights.data());
  }
}
BENCHMARK(BM_DecodeEventCamerasAndLights)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
