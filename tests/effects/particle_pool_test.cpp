// The particle pool's allocation, emitters, blood pools, snapshots and draw
// records, on a pool of its own (no world).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "assets/console_rand.h"
#include "effects/effect_globals.h"
#include "effects/effect_particles.h"

namespace {

using namespace orvek;

// A pool whose index states live in a table of its own, as the world's do.
struct ParticleOwnedPool {
  std::vector<std::uint32_t> states = std::vector<std::uint32_t>(kParticleIndices, 0);
  std::unique_ptr<EffectParticles> pool = make_effect_particles();
  ParticleOwnedPool() {
    pool->bind_owner_callbacks([this](std::uint32_t i) { return states[i]; },
                               [this](std::uint32_t i, std::uint32_t state, std::uint32_t) { states[i] = state; });
  }
};

BloodPoolParams particle_pool_params() {
  BloodPoolParams p;
  p.offset = {0, 0.1f, 0};
  p.drift_scale = 0.07f;
  p.radius = 1.0f;
  p.spd[0] = 0.2f, p.spd[1] = 0.5f;
  p.srt_dir[0] = 1, p.srt_dir[1] = 4;
  return p;
}

void particle_run_frames(EffectParticles& pool, std::uint32_t index, int frames, bool walls = false) {
  for (int f = 0; f < frames; ++f) pool.dispatch(index, {}, [walls](NJS_VECTOR) { return walls; }, 0x2);
}

TEST(ParticlePool, ATwoEmitterTypeWithFourFreeIndicesSetsOnlyTheFirst) {
  ParticleOwnedPool owned;
  for (std::uint32_t i = 4; i < kParticleIndices; ++i) owned.states[i] = 1;
  EXPECT_EQ(owned.pool->set_particle(0, {}, {0, 0, 0}, {0, 1, 0}, 0xffffff), 0);
  EXPECT_TRUE(owned.pool->particle(0).live);
  EXPECT_EQ(owned.pool->particle(0).companion[0], 1);
  EXPECT_EQ(owned.pool->particle(0).companion[1], 2);
  EXPECT_EQ(owned.states[3], 0u);  // taken for the second emitter, then freed
  EXPECT_EQ(owned.states[0], 1u);
  // A full table takes nothing and leaves nothing reserved.
  owned.states.assign(kParticleIndices, 1);
  EXPECT_EQ(owned.pool->set_particle(3, {}, {0, 0, 0}, {0, 1, 0}, 0), -1);
  const BloodPoolParams none{};
  EXPECT_EQ(owned.pool->set_blood_pool(&none, {0, 0, 0}, 0, 0, {}), 0);
  EXPECT_THROW(owned.pool->set_particle(19, {}, {}, {}, 0), std::runtime_error);
  EXPECT_THROW(owned.pool->set_blood_pool(nullptr, {}, 0, 0, {}), std::runtime_error);
}

TEST(ParticlePool, ProgramFiveRunsOnlyItsSixthStageForItsLife) {
  // Type 4's first emitter runs program 5: only stage 5 is used, 5 frames.
  auto pool = make_effect_particles();
  ASSERT_EQ(pool->set_particle(4, {}, {0, 0, 0}, {0, 1, 0}, 0xffffff), 0);
  particle_run_frames(*pool, 0, 1);  // prepares
  EXPECT_EQ(pool->particle(0).stage_cursor, 5);
  int frames = 0;
  while (pool->particle(0).live && frames < 20) {
    particle_run_frames(*pool, 0, 1);
    ++frames;
    if (pool->particle(0).live) {
      EXPECT_EQ(pool->particle(0).live_stages, 1);
    }
  }
  EXPECT_EQ(frames, 6);  // started, four frames alive, ended on the sixth
  EXPECT_EQ(pool->live_byte(0), 0);
  EXPECT_EQ(pool->live_byte(1), 0);  // its companions went with it
}

TEST(ParticlePool, BloodPoolsLiftAndSpread) {
  effect_blood_pool_counter() = 0;
  ParticleOwnedPool owned;
  const BloodPoolParams p = particle_pool_params();
  ASSERT_EQ(owned.pool->set_blood_pool(&p, {1, 2, 3}, 0, 5, {}), 1);
  ASSERT_EQ(owned.pool->set_blood_pool(&p, {1, 2, 3}, 0, 5, {}), 1);
  EXPECT_EQ(owned.states[0], 0x200001u);
  EXPECT_EQ(owned.states[1], 2u);  // its companion, reserved
  const BloodPool& a = owned.pool->blood_pool(0);
  const BloodPool& b = owned.pool->blood_pool(2);
  EXPECT_NEAR(b.centre.y - a.centre.y, 0.001f, 1e-6f);
  EXPECT_FLOAT_EQ(a.centre.y, 2.0f + 0.01f + 0.1f);
  // The counter runs 0..511: the 513th pool of a run lies at the first
  // one's height step.
  effect_blood_pool_counter() = 511;
  auto wrap = make_effect_particles();
  ASSERT_EQ(wrap->set_blood_pool(&p, {1, 2, 3}, 0, 5, {}), 1);
  ASSERT_EQ(wrap->set_blood_pool(&p, {1, 2, 3}, 0, 5, {}), 1);
  EXPECT_EQ(effect_blood_pool_counter(), 1u);
  EXPECT_NEAR(wrap->blood_pool(0).centre.y - a.centre.y, 0.511f, 1e-5f);
  EXPECT_FLOAT_EQ(wrap->blood_pool(2).centre.y, a.centre.y);

  // Every spd zero: the disc only drifts by its velocities.
  BloodPoolParams still = p;
  for (float& s : still.spd) s = 0;
  auto lone = make_effect_particles();
  ASSERT_EQ(lone->set_blood_pool(&still, {0, 0, 0}, 0x1000, 0, {}), 1);
  particle_run_frames(*lone, 0, 1);  // laid out
  const BloodPool& laid = lone->blood_pool(0);
  ASSERT_EQ(laid.phase, 1);
  const NJS_VECTOR v0 = laid.velocity[3];
  particle_run_frames(*lone, 0, 2);
  EXPECT_FLOAT_EQ(laid.rim[3].offset.x, v0.x + v0.x * 0.98f);
  EXPECT_FLOAT_EQ(laid.rim[3].offset.z, v0.z + v0.z * 0.98f);
  // A wall stops a spreading direction for good.
  auto walled = make_effect_particles();
  ASSERT_EQ(walled->set_blood_pool(&p, {0, 0, 0}, 0, 0, {}), 1);
  particle_run_frames(*walled, 0, 3, true);
  EXPECT_EQ(walled->blood_pool(0).spd[0], 0.0f);
  EXPECT_EQ(walled->blood_pool(0).spd[1], 0.0f);
  // It settles after 258 spreading frames.
  particle_run_frames(*walled, 0, 260);
  EXPECT_EQ(walled->blood_pool(0).phase, 2);
}

TEST(ParticlePool, SlotValuesRebindingAndClearing) {
  ParticleOwnedPool owned;
  owned.pool->set_slot_value(5, 77);  // a free index: nothing
  EXPECT_EQ(owned.pool->particle(5).value, 0);
  ASSERT_EQ(owned.pool->set_particle(3, {}, {0, 0, 0}, {0, 1, 0}, 0), 0);
  owned.pool->set_slot_value(0, 77);
  EXPECT_EQ(owned.pool->particle(0).value, 77);
  owned.pool->set_slot_value(600, 1);  // outside: ignored
  EXPECT_THROW(owned.pool->bind_owner_callbacks([](std::uint32_t) { return 0u; },
                                                [](std::uint32_t, std::uint32_t, std::uint32_t) {}),
               std::runtime_error);
  // After a reset the pool rebinds although the old table still shows
  // indices taken.
  owned.pool->reset();
  EXPECT_NO_THROW(owned.pool->bind_owner_callbacks([](std::uint32_t) { return 1u; },
                                                   [](std::uint32_t, std::uint32_t, std::uint32_t) {}));
  // gkClrEff_WN frees a pool together with its companion index.
  ParticleOwnedPool second;
  const BloodPoolParams p = particle_pool_params();
  ASSERT_EQ(second.pool->set_blood_pool(&p, {0, 0, 0}, 0, 0, {}), 1);
  gkClrEff_WN(*second.pool, 0);
  EXPECT_EQ(second.states[0], 0u);
  EXPECT_EQ(second.states[1], 0u);
  EXPECT_THROW(gkClrEff_WN(*second.pool, 512), std::runtime_error);
  EXPECT_THROW(second.pool->dispatch(512, {}, {}, 0), std::runtime_error);
}

TEST(ParticlePool, SaveAndRestoreAreByteEqual) {
  console_srand(5);
  effect_blood_pool_counter() = 17;
  auto pool = make_effect_particles();
  const BloodPoolParams p = particle_pool_params();
  ASSERT_GE(pool->set_particle(12, {}, {1, 2, 3}, {0, 1, 0}, 0x804020), 0);
  ASSERT_EQ(pool->set_blood_pool(&p, {0, 0, 0}, 0, 1, {}), 1);
  for (std::uint32_t i = 0; i < 8; ++i) particle_run_frames(*pool, i, 3);
  const auto saved = pool->save();
  auto copy = make_effect_particles();
  effect_blood_pool_counter() = 0;
  copy->restore(saved);
  const auto again = copy->save();
  EXPECT_EQ(again->particle_indices, saved->particle_indices);
  EXPECT_EQ(again->pool_indices, saved->pool_indices);
  EXPECT_EQ(again->cursor, saved->cursor);
  EXPECT_EQ(again->lift_counter, saved->lift_counter);
  // Every slot and pool of the copy, live or not, is byte for byte the
  // original's.
  for (std::uint32_t i = 0; i < kParticleIndices; ++i) {
    EXPECT_EQ(std::memcmp(&copy->particle(i), &pool->particle(i), sizeof(ParticleSlot)), 0) << i;
    EXPECT_EQ(std::memcmp(&copy->blood_pool(i), &pool->blood_pool(i), sizeof(BloodPool)), 0) << i;
  }
  // Restoring over a busier pool makes its other live slots fresh.
  auto busier = make_effect_particles();
  for (int k = 0; k < 4; ++k) ASSERT_GE(busier->set_particle(12, {}, {0, 0, 0}, {0, 1, 0}, 0x804020), 0);
  ASSERT_EQ(busier->set_blood_pool(&p, {0, 0, 0}, 0, 1, {}), 1);
  busier->restore(saved);
  EXPECT_EQ(busier->live_emitters(), pool->live_emitters());
  EXPECT_EQ(busier->live_blood_pools(), pool->live_blood_pools());
  for (std::uint32_t i = 0; i < kParticleIndices; ++i)
    EXPECT_EQ(std::memcmp(&busier->particle(i), &pool->particle(i), sizeof(ParticleSlot)), 0) << i;
  EXPECT_EQ(effect_blood_pool_counter(), 18u);
  copy->restore(nullptr);  // ignored
  EXPECT_EQ(copy->live_count(), pool->live_count());
}

TEST(ParticlePool, APoolDrawsFourteenStripTrianglesAndOwnersHideIt) {
  auto pool = make_effect_particles();
  const BloodPoolParams p = particle_pool_params();
  bool hidden = false;
  pool->bind_owner_flags([&](const BloodPoolOwner& owner, std::uint32_t& flags) {
    if (owner.index != 3) return false;
    flags = hidden ? 0x1000000u : 0u;
    return true;
  });
  ASSERT_EQ(pool->set_blood_pool(&p, {0, 0, 0}, 0, 2, {kBloodPoolOwnerEnemy, 3}), 1);
  particle_run_frames(*pool, 0, 2);
  std::vector<SceneTriangle> triangles;
  pool->draw_blood_pools(triangles, 40);
  ASSERT_EQ(triangles.size(), 14u);
  EXPECT_EQ(triangles[0].texture, 42);
  EXPECT_EQ(triangles[0].color, 0xf0808080u);
  // Triangle n joins rim vertices n, n + 1 + (n & 1) and n + 2 - (n & 1).
  const BloodPool& b = pool->blood_pool(0);
  for (int n = 0; n < 14; ++n) {
    const int corners[3] = {n, n + 1 + (n & 1), n + 2 - (n & 1)};
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(triangles[n].v[c].u, b.rim[corners[c]].u) << n;
  }
  hidden = true;
  particle_run_frames(*pool, 0, 1);
  triangles.clear();
  pool->draw_blood_pools(triangles, 40);
  EXPECT_TRUE(triangles.empty());
  // An owner that no longer resolves is dropped: the pool shows again.
  pool->bind_owner_flags({});
  particle_run_frames(*pool, 0, 1);
  EXPECT_EQ(pool->blood_pool(0).owner.kind, 0u);
  pool->draw_blood_pools(triangles, 40);
  EXPECT_EQ(triangles.size(), 14u);
}

}  // namespace
