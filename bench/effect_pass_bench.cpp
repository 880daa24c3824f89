// The effect passes of the scene build: N live camera-facing sprite works of
// one texture group, and 200 custom-effect parts spread over 50 works.
// Target: 512 works and the 200 parts within 1.5 ms on one core, the cost in
// proportion to the works (BM_EffectPasses/64 .. /512).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "fixtures/bare_world.h"
#include "scene_build/build_state.h"
#include "scene_build/scene_build_steps.h"
#include "step_timing.h"

namespace {

using namespace orvek;

constexpr std::int32_t kSpriteGroup = 40, kPartGroup = 41;
constexpr std::uint32_t kPartWorks = 50, kPartsPerWork = 4;

// The world member refers into bare, so bare has to stay declared first: members are built in
// declaration order.
struct PassWorld {
  fixtures::BareWorld bare;
  World& world = bare.world;
  SceneCamera camera;

  PassWorld(std::uint32_t sprites, bool with_parts) {
    camera.fov = 0x2000;
    camera.distance = 500.0f;
    world.effect_textures[kSpriteGroup] = std::vector<SceneTexture>(8);
    world.effect_textures[kPartGroup] = std::vector<SceneTexture>(4);
    const std::uint32_t total = sprites + (with_parts ? kPartWorks : 0);
    world.eff.resize(total);
    // The plain sprites come first and the part works follow: with 512 sprites and parts on, total
    // is 562 and indices 512 to 561 each get four parts.
    for (std::uint32_t n = 0; n < total; ++n) {
      EffectSlot& slot = world.eff[n];
      EffectSprite& w = slot.sprite;
      w.id = 302;
      w.flg = 0x100001;
      w.tex_id = kSpriteGroup;
      // Cycles through 0 to 7, matching the eight textures of the sprite group; the part frames 0
      // to 3 match the four of theirs in the same way.
      w.ani_ct = static_cast<std::int32_t>(n % 8);
      slot.slot_bytes[kSlotRanThisTick] = 1;
      slot.slot_scale[0] = slot.slot_scale[1] = slot.slot_scale[2] = 4.0f;
      // Rows of 32 works, 10 units apart, going back along negative z: work 33 stands at x 10, z
      // -10.
      world.entity(kEntityEffect, n).position = {float(n % 32) * 10.0f, 0.0f, -float(n / 32) * 10.0f};
      if (n < sprites) continue;
      w.special_draw = 1;
      for (std::uint32_t k = 0; k < kPartsPerWork; ++k) {
        CustomEffectPart part;
        part.textured = 1;
        part.category = kPartGroup;
        part.frame = static_cast<std::int32_t>(k);
        part.pos[0] = float(k) * 3.0f;
        w.parts.push_back(part);
      }
    }
  }

  void pass(Scene& scene) {
    // One scene serves every pass, so it is emptied first; otherwise triangles of earlier passes
    // would stay in it.
    scene.triangles.clear();
    scene.textures.clear();
    scene.lines.clear();
    SceneBuildState state;
    state.camera = &camera;
    draw_effect_passes(world, scene, state);
  }
};

void BM_EffectPasses(benchmark::State& state) {
  PassWorld p(static_cast<std::uint32_t>(state.range(0)), state.range(1) != 0);
  Scene scene;
  p.pass(scene);  // the lists take their sizes
  bench::time_steps(state, "allocs_per_pass", [&] { p.pass(scene); });
  // Counts the sprites alone, so in the run with parts the time per item also carries the 50 part
  // works.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EffectPasses)
    ->Args({64, 0})
    ->Args({128, 0})
    ->Args({256, 0})
    ->Args({512, 0})
    ->Args({512, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
