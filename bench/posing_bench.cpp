// Posing one fully skinned character per frame: sampling the clip into node
// poses and matrices, building the posed scene (face, skin, model decode), and
// a frame of eight such actors holding a weapon, appended into one frame
// scene. Allocations are counted with a replaced global operator new.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "assets/model_posing.h"
#include "assets/player_asset.h"
#include "assets/player_motions.h"
#include "assets/posed_scene.h"
#include "assets/weapon_asset.h"
#include "fixtures/player_record_bytes.h"
#include "fixtures/sample_players.h"
#include "fixtures/weapon_member.h"
#include "fixtures/allocation_count.h"

namespace {

using namespace orvek;

// Feeds the one body the benchmarks share, so a change here shifts every timing and triangle count
// below.
constexpr std::uint32_t kVerticesPerNode = 300;
constexpr int kActors = 8;

Bytes heavy_record() { return fixtures::heavy_sample_player_record(kVerticesPerNode); }

struct World {
  PlayerAsset body{heavy_record(), false};
  WeaponAsset weapon = decode_weapon_asset(fixtures::weapon_member(fixtures::sample_weapon_layout(0)));
};

// The static is built on the first call. Each benchmark calls this before its loop, so decoding
// the body and weapon stays out of the timed part.
const World& world() {
  static const World w;
  return w;
}

void BM_PoseOneActor(benchmark::State& state) {
  const PlayerAsset& body = world().body;
  // Both vectors live outside the loop, so later iterations can reuse the storage they already
  // hold.
  std::vector<ModelPose> poses;
  std::vector<BoneMatrix> bones;
  std::int64_t frame = 0;
  for (auto _ : state) {
    sample_motion_pose(body, poses, *body.motions[2], frame, {}, {});
    player_bone_matrices(body, bones, poses, {10, 0, 20}, 0x1234, false);
    benchmark::DoNotOptimize(bones.data());
    // Moves on by half the frame benchmark's clock step, so successive iterations sample different
    // times: 0, 0x8000, 0x10000.
    frame += 0x8000;
  }
}
BENCHMARK(BM_PoseOneActor)->Unit(benchmark::kMicrosecond);

// Poses once before the loop, so only the scene build is timed. The two callers differ only in
// whether a scratch outlives the iteration; the output scene is reused in both.
void build_one(benchmark::State& state, bool keep_scratch) {
  const PlayerAsset& body = world().body;
  std::vector<ModelPose> poses;
  std::vector<BoneMatrix> bones;
  sample_motion_pose(body, poses, *body.motions[2], 0x18000, {}, {});
  player_bone_matrices(body, bones, poses, {10, 0, 20}, 0x1234, false);
  PosingScratch scratch;
  Scene out;
  std::uint64_t triangles = 0;
  for (auto _ : state) {
    // The build takes the instance by move, so each iteration needs a new one, and copying the
    // poses into it counts in the time.
    ModelInstance instance;
    instance.poses = poses;
    build_posed_scene(body, out, std::move(instance), bones, nullptr, nullptr, nullptr,
                      keep_scratch ? &scratch : nullptr);
    triangles = out.triangles.size();
    benchmark::DoNotOptimize(out.triangles.data());
  }
  state.counters["triangles"] = static_cast<double>(triangles);
}

void BM_BuildPosedScene(benchmark::State& state) { build_one(state, true); }
void BM_BuildPosedSceneFreshCache(benchmark::State& state) { build_one(state, false); }
BENCHMARK(BM_BuildPosedScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildPosedSceneFreshCache)->Unit(benchmark::kMicrosecond);

// A frame: eight actors posed, built, armed and appended to the frame scene.
void BM_FrameOfEightArmedActors(benchmark::State& state) {
  const World& w = world();
  // One scratch per actor, indexed by a, so no actor's build works on what another left behind.
  std::vector<PosingScratch> scratch(kActors);
  std::vector<BoneMatrix> bones;
  Scene actor;
  Scene frame;
  std::int64_t clock = 0;
  std::uint64_t frame_allocations = 0, frames = 0;
  for (auto _ : state) {
    // Read before the clears, so the difference covers the whole frame. First-iteration growth is
    // included and averaged over all frames.
    const std::uint64_t before = fixtures::allocation_count();
    // Without these clears the scene would grow by eight actors each iteration; clearing a vector
    // keeps its capacity.
    frame.triangles.clear();
    frame.ambient_runs.clear();
    frame.textures.clear();
    for (int a = 0; a < kActors; ++a) {
      const NJS_VECTOR position{30.0f * static_cast<float>(a), 0, 0};
      // Each actor runs 0x4000 ahead of the one before, so actor 3 is sampled at clock + 0xC000.
      actor_motion_scene(w.body, actor, 2, clock + 0x4000 * a, position, 0x800 * a, &bones, {}, nullptr, nullptr,
                         nullptr, &scratch[a]);
      // Must be read before the insert: with 10 textures already in the frame, this actor's copies
      // start at index 10.
      const std::uint64_t base = frame.textures.size();
      frame.textures.insert(frame.textures.end(), w.body.textures.begin(), w.body.textures.end());
      frame.append_actor(actor, base);
      // Has to run before the next actor, which reuses the same bones vector.
      build_weapon_scene(w.weapon, frame, bones, false, false);
    }
    benchmark::DoNotOptimize(frame.triangles.data());
    frame_allocations += fixtures::allocation_count() - before;
    ++frames;
    clock += 0x10000;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(frame_allocations) / static_cast<double>(frames);
  // The frame is cleared at the start of an iteration, not the end, so the last one is still there
  // to count.
  state.counters["frame_triangles"] = static_cast<double>(frame.triangles.size());
}
BENCHMARK(BM_FrameOfEightArmedActors)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
