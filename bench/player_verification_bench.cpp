// --verify-players over the sample tree's five bodies: the same frames posed
// alone (the posing cost), posed and checked, and the whole run with loading.
// Rates are posed frames per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <ostream>
#include <streambuf>
#include <vector>

#include "assets/model_posing.h"
#include "assets/player_asset.h"
#include "assets/player_loader.h"
#include "assets/posed_scene.h"
#include "fixtures/bytes.h"
#include "fixtures/sample_players.h"
#include "runtime/player_verification.h"

namespace {

using namespace orvek;

struct SampleTree {
  fixtures::TempDir dir;
  RuntimeOptions options;
  std::vector<PlayerAsset> bodies;
  std::uint64_t frames = 0;  // posed per pass over the five bodies

  SampleTree() {
    options.data = dir / "data";
    std::vector<Bytes> members;
    fixtures::add_sample_players(members);
    for (std::uint32_t e = kFirstPlayerEntry; e <= kLastPlayerEntry; ++e) {
      fixtures::write_file(cooked_player_path(options.data, e), members[e]);
      bodies.push_back(load_player_asset(options.data, e, false));
      for (std::uint64_t m = 0; m < bodies.back().motions.size(); ++m)
        if (bodies.back().has_motion(m)) frames += bodies.back().motion_frames(m);
    }
  }
};

const SampleTree& tree() {
  static const SampleTree t;
  return t;
}

// The posing alone, called exactly as the verification calls it.
void BM_PoseSampleBodyFrames(benchmark::State& state) {
  const SampleTree& t = tree();
  PosingScratch scratch;
  Scene scene;
  for (auto _ : state) {
    for (const PlayerAsset& body : t.bodies)
      for (std::uint64_t m = 0; m < body.motions.size(); ++m) {
        if (!body.has_motion(m)) continue;
        const std::uint32_t frames = body.motion_frames(m);
        for (std::uint32_t f = 0; f < frames; ++f) {
          actor_motion_scene(body, scene, m, static_cast<std::int64_t>(f) * 65536, {41.7f, 0.0f, 37.0f}, 10920,
                             nullptr, {}, nullptr, nullptr, nullptr, &scratch);
          benchmark::DoNotOptimize(scene.triangles.data());
        }
      }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * t.frames));
}
BENCHMARK(BM_PoseSampleBodyFrames)->Unit(benchmark::kMicrosecond);

// Posing and checking, the bodies already loaded.
void BM_VerifySampleBodies(benchmark::State& state) {
  const SampleTree& t = tree();
  PosingScratch scratch;
  for (auto _ : state)
    for (const PlayerAsset& body : t.bodies) benchmark::DoNotOptimize(verify_player_body(body, scratch));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * t.frames));
}
BENCHMARK(BM_VerifySampleBodies)->Unit(benchmark::kMicrosecond);

struct NullBuffer : std::streambuf {
  int overflow(int c) override { return c; }
};

// The whole --verify-players run: loading the cooked files, posing, checking
// and printing (to nowhere).
void BM_VerifyPlayerBodiesRun(benchmark::State& state) {
  const SampleTree& t = tree();
  NullBuffer buffer;
  std::ostream out(&buffer);
  for (auto _ : state) benchmark::DoNotOptimize(verify_player_bodies(t.options, out));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * t.frames));
}
BENCHMARK(BM_VerifyPlayerBodiesRun)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
