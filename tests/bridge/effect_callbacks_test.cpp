// What the world's effect callbacks, effect lights and effect entries do to
// the world.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bridge/bridge_support.h"
#include "bridge/effect_callbacks.h"
#include "bridge/effect_entries.h"
#include "effects/effect_hooks.h"
#include "effects/effect_request.h"
#include "effects/effect_work_update.h"
#include "player/weapon_tables.h"
#include "sound/game_sound.h"

namespace {

using namespace orvek;
using bridge_test::Host;

constexpr std::int32_t kTestEffect = 60;

// The World is given the addresses of host's parts and of sound, and cb is built from that World.
// host and sound are plain members so they outlive it, and a test that needs another World makes
// its own.
class EffectCallbacksTest : public bridge_test::StubFamilyTest {
 protected:
  Host host;
  GameSound sound{"", ""};
  std::unique_ptr<World> world;
  EffectCallbacks cb;

  void SetUp() override {
    // The base fixture's set-up comes before the World is built, and TearDown mirrors it: the
    // World goes first, then the base, so the World exists only inside the base's set-up.
    StubFamilyTest::SetUp();
    world = std::make_unique<World>(&host.pose, &host.motion, &host.clock, &sound, "", "", 3);
    cb = make_effect_callbacks(*world);
  }
  void TearDown() override {
    world.reset();
    StubFamilyTest::TearDown();
  }

  // Identity scale and rotation with the translation in elements 12 to 14, so a joint's position
  // can be read straight out of the matrix.
  static BoneMatrix at(float x, float y, float z) {
    BoneMatrix m;
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1;
    m.m[12] = x, m.m[13] = y, m.m[14] = z;
    return m;
  }
  static SceneTexture texture(std::uint32_t width) {
    SceneTexture t;
    t.width = width;
    return t;
  }
};

TEST_F(EffectCallbacksTest, NearestPlayerJoint) {
  // With two matrices the range 1 to count - 2 is 1 to 0, hence empty: the answer is -1, and the
  // 77 set next has to survive the call.
  world->player_matrices = {at(0, 0, 0), at(5, 0, 0)};
  world->player_hit.djnt_no = 77;
  EXPECT_EQ(cb.nearest_player_joint({1, 0, 0}), -1);
  EXPECT_EQ(world->player_hit.djnt_no, 77);
  EXPECT_EQ(world->player_hit.dpx[0], 0.0f);  // under three joints not even dpx

  // Joints 1 to count - 2 take part; joints 2 and 3 lie equally near (4, 0, 0).
  world->player_matrices = {at(4, 0, 0), at(0, 0, 0), at(2, 0, 0), at(6, 0, 0), at(4, 0, 0)};
  // Joints 0 and 4 stand only 1 away from the query and would win if the ends counted. Of joints 1
  // to 3 the squared distances are 17, 5 and 5, and the tie goes to the lower index.
  EXPECT_EQ(cb.nearest_player_joint({4, 1, 0}), 2);
  const PlayerHitRecord& hit = world->player_hit;
  EXPECT_EQ(hit.djnt_no, 2);
  // The vector runs from the query point to the joint: 2 - 4 = -2 and 0 - 1 = -1. dpx keeps the
  // query point itself.
  EXPECT_EQ(hit.dvx, -2.0f);
  EXPECT_EQ(hit.dvy, -1.0f);
  EXPECT_EQ(hit.dpx[0], 4.0f);
  EXPECT_EQ(hit.dpx[1], 1.0f);
}

TEST_F(EffectCallbacksTest, PlayerCapsuleFromNodesFourAndZero) {
  ORVEK_ENEMY_CAPSULE capsule{{9, 9, 9}, {9, 9, 9}, 9};
  // Four matrices stop at node 3, so node 4 cannot be read and the capsule must keep its 9s. The
  // fifth matrix, pushed below, makes the call succeed.
  world->player_matrices = {at(1, 2, 3), at(0, 0, 0), at(0, 0, 0), at(0, 0, 0)};
  EXPECT_FALSE(cb.player_capsule(capsule));
  EXPECT_EQ(capsule.r, 9.0f);
  world->player_matrices.push_back(at(4, 5, 6));
  ASSERT_TRUE(cb.player_capsule(capsule));
  // p0 comes from node 4 at (4, 5, 6) and p1 from node 0 at (1, 2, 3). The radius does not depend
  // on either node.
  EXPECT_EQ(capsule.p0.y, 5.0f);
  EXPECT_EQ(capsule.p1.z, 3.0f);
  EXPECT_EQ(capsule.r, 2.5f);
}

TEST_F(EffectCallbacksTest, WeaponSoundComesFromItsRow) {
  // 23 is refused and 22 accepted, which pins the upper bound of the weapon table. A refused
  // number leaves a diagnostic and queues no sound.
  world->current_weapon = 23;
  cb.player_weapon_se({1, 2, 3}, 4, 5);
  EXPECT_TRUE(world->diagnostics.contains("CallPlayerWeaponSeEx: plp->wpnr_no ausserhalb WpnTab"));
  EXPECT_TRUE(sound.requests().empty());

  world->current_weapon = 22;
  cb.player_weapon_se({1, 2, 3}, 4, 5);
  ASSERT_EQ(sound.requests().size(), 1u);
  const SoundRequestRecord& r = sound.requests()[0];
  // The weapon's sound set is the 16-bit model number at byte 92 of its row
  // (the half above it belongs to another field).
  const auto* row = reinterpret_cast<const std::uint8_t*>(&WpnTab[22]);
  // The shift binds tighter than the or, so byte 93 becomes the high half: bytes 0x34 and 0x12
  // give 0x1234. The cast makes values from 0x8000 up negative before they are compared with the
  // argument.
  const std::int16_t set = static_cast<std::int16_t>(row[92] | row[93] << 8);
  EXPECT_EQ(r.routine, "sound_play_arms_se");
  EXPECT_EQ(r.args[0], set);
  EXPECT_EQ(r.args[1], 4);
  EXPECT_EQ(r.args[2], 1);  // a second kind
  EXPECT_EQ(r.args[3], 0);  // no interpreter: not an event's sound
  EXPECT_EQ(r.position.z, 3.0f);
}

TEST_F(EffectCallbacksTest, ParticlesOutsideTheTableAreRefused) {
  for (int typ : {19, -1, 1000}) {
    // Cleared on each round, so that a message left by the previous type number cannot satisfy the
    // check for this one.
    world->diagnostics.clear();
    EXPECT_EQ(cb.set_particle(-5, 3, 2, {}, {}, 0, typ), -1) << typ;
    EXPECT_TRUE(world->diagnostics.contains("gkSetEffParticle: typ_no ausserhalb PtclTbl")) << typ;
  }
}

TEST_F(EffectCallbacksTest, ModelTexturesReadTheFirstRecordAndWriteFromTheLast) {
  const PlayerAsset* shared = reinterpret_cast<const PlayerAsset*>(&host);  // only compared
  const PlayerAsset* other = reinterpret_cast<const PlayerAsset*>(&sound);
  // A record is keyed by a leading 1, the index and the part. The model pointer decides which
  // records count as sharing a model, and the widths serve as labels that tell the textures apart.
  auto put = [&](std::uint32_t index, std::uint32_t part, const PlayerAsset* model, std::vector<SceneTexture> t) {
    PublishedModel m;
    m.model = model;
    m.textures = std::move(t);
    world->published_models[{1, index, part}] = std::move(m);
  };
  EXPECT_FALSE(cb.write_enemy_model_texture(3, 0, std::make_shared<SceneTexture>(texture(1))));  // no records
  put(3, 0, other, {texture(10), texture(11)});
  put(3, 1, shared, {texture(20), texture(21)});
  put(5, 0, shared, {texture(30), texture(31)});
  put(6, 0, nullptr, {texture(40), texture(41)});

  // Index 3 has two records. Reading takes part 0, the first, so texture 1 has width 11 and not
  // the 21 of part 1.
  const auto read = cb.enemy_model_texture(3, 1);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->width, 11u);
  EXPECT_FALSE(cb.enemy_model_texture(3, 2));
  EXPECT_FALSE(cb.enemy_model_texture(4, 0));

  // Writing takes the last record of index 3, part 1, as its reference and replaces texture 1 in
  // the records with the same model pointer. Part 0 of the same index has another model and stays
  // at 11.
  ASSERT_TRUE(cb.write_enemy_model_texture(3, 1, std::make_shared<SceneTexture>(texture(99))));
  // operator[] adds an empty record for an unknown key, and textures[n] would then read out of
  // range, so ask only for records that were put above.
  auto width = [&](std::uint32_t index, std::uint32_t part, std::size_t n) {
    return world->published_models[{1, index, part}].textures[n].width;
  };
  EXPECT_EQ(width(3, 1, 1), 99u);  // the reference
  EXPECT_EQ(width(5, 0, 1), 99u);  // shares its model
  EXPECT_EQ(width(3, 0, 1), 11u);
  EXPECT_EQ(width(6, 0, 1), 41u);
  EXPECT_EQ(read->width, 11u);     // the copy read before stays as it was

  // Texture 2 lies past the two textures of the reference record, and a null texture is refused as
  // well.
  EXPECT_FALSE(cb.write_enemy_model_texture(3, 2, std::make_shared<SceneTexture>(texture(1))));
  EXPECT_FALSE(cb.write_enemy_model_texture(3, 0, nullptr));
  world->published_models[{1, 5, 0}].textures.resize(1);  // too short: the walk stops there
  EXPECT_FALSE(cb.write_enemy_model_texture(3, 1, std::make_shared<SceneTexture>(texture(7))));
  // The walk reached {1, 3, 1} before the shortened {1, 5, 0}. The false result therefore does not
  // mean that nothing was written.
  EXPECT_EQ(width(3, 1, 1), 7u);
}

TEST_F(EffectCallbacksTest, EffectTexturesAndRoomParameters) {
  // A slot that is present but holds no textures answers like slot 6, which has no entry. A filled
  // slot gives its first texture.
  world->effect_textures[4] = {};
  world->effect_textures[5] = {texture(8), texture(9)};
  EXPECT_FALSE(cb.effect_texture(4));
  EXPECT_FALSE(cb.effect_texture(6));
  ASSERT_TRUE(cb.effect_texture(5));
  EXPECT_EQ(cb.effect_texture(5)->width, 8u);

  world->room_effect_params = {{1, 2}, {3, 4}};
  int a = 0, b = 0;
  EXPECT_TRUE(cb.room_effect_param(1, a, b));
  // Folding both outputs into one number also checks their order: {3, 4} gives 34, while swapped
  // values would give 43.
  EXPECT_EQ(a * 10 + b, 34);
  EXPECT_FALSE(cb.room_effect_param(2, a, b));
}

TEST_F(EffectCallbacksTest, CameraOffsetNeedsAnOwner) {
  cb.add_camera_offset({1, 1, 1});
  cb.set_camera_offset({1, 1, 1});
  // Two calls without an owner, one adding and one setting, leave a count of one for this message.
  EXPECT_EQ(world->diagnostics.count("cam.ofx/ofy/ofz ohne Kamerabesitzer (gkEff30a)"), 1u);
  NJS_VECTOR offset{1, 2, 3};
  // The World keeps a pointer to this local and writes through it: adding turns z from 3 into 4,
  // and setting replaces x with 7.
  world->camera_offset = &offset;
  cb.add_camera_offset({1, 1, 1});
  EXPECT_EQ(offset.z, 4.0f);
  cb.set_camera_offset({7, 8, 9});
  EXPECT_EQ(offset.x, 7.0f);
}

TEST_F(EffectCallbacksTest, PlayerHitAndFloatList) {
  cb.set_player_hit(1, 2, 3, {4, 5, 6});
  cb.set_player_hit_vector({7, 8, 9});
  cb.queue_player_float(12, 0.5f);
  const PlayerHitRecord& hit = world->player_hit;
  // The three integers go to dax, day and djnt_no, 1 + 2 + 3 = 6. The later vector call must leave
  // them and dpx as they were.
  EXPECT_EQ(hit.dax + hit.day + hit.djnt_no, 6);
  EXPECT_EQ(hit.dpx[2], 6.0f);
  EXPECT_EQ(hit.dvy, 8.0f);
  ASSERT_EQ(world->pexp_float_list.size(), 1u);
  EXPECT_EQ(world->pexp_float_list[0].first, 12u);
}

TEST_F(EffectCallbacksTest, Lights) {
  // The flash uses light 0, the fire light 1 and the spark light 2. Two lights are thus one too
  // few for the spark, which reports it.
  world->room_lights.resize(2);
  cb.spark_light({1, 2, 3}, {0, 1, 0});
  EXPECT_TRUE(world->diagnostics.contains("gkSetEffSpark: rom->lgtp[2] fehlt"));

  cb.fire_light({0, 0, 0}, {1, 0.5f, 0}, 4.0f);
  cb.fire_light({10, 0, 0}, {1, 0.5f, 0}, 4.0f);
  const RoomLight& fire = world->room_lights[1];
  // The two calls average their positions, (0 + 10) / 2 = 5, and words[4] counts them. The 20.5
  // fits 20 plus count over divisor, 2 / 4. With a divisor of zero or below, the loop further down
  // expects a plain 20.
  EXPECT_EQ(fire.values_a[0], 5.0f);
  EXPECT_EQ(fire.words[4], 2u);
  EXPECT_EQ(fire.values_b[4], 20.5f);
  EXPECT_EQ(fire.values_b[3], 15.0f);
  EXPECT_EQ(fire.words[0], 13u);
  EXPECT_EQ(fire.flags & 3u, 3u);
  for (float divisor : {0.0f, -2.0f}) {
    // Clearing the flags starts the count again. Without it words[4] would go on from the earlier
    // calls instead of ending at 2.
    world->room_lights[1].flags = 0;  // a new accumulation
    cb.fire_light({0, 0, 0}, {}, divisor);
    cb.fire_light({0, 0, 0}, {}, divisor);
    EXPECT_EQ(world->room_lights[1].values_b[4], 20.0f) << divisor;
    EXPECT_EQ(world->room_lights[1].words[4], 2u) << divisor;
  }

  world->room_lights.resize(3);
  cb.spark_light({1, 2, 3}, {0, 1, 0});
  const RoomLight& spark = world->room_lights[2];
  EXPECT_EQ(spark.words[1], 16u);
  EXPECT_EQ(spark.values_a[7], 1.0f);
  EXPECT_EQ(spark.values_b[4], 30.0f);
  EXPECT_EQ(spark.values_b[0], 3.0f);

  cb.flash_light({4, 5, 6}, {1, 1, 1}, 2.0f, 3.0f, false);
  // A reference into room_lights, so it must not be used once the vector is cleared or
  // reallocated.
  RoomLight& flash = world->room_lights[0];
  EXPECT_EQ(flash.words[0], 101u);
  EXPECT_EQ(flash.words[1], 8u);
  EXPECT_EQ(flash.values_b[4], 3.0f);
  flash.cut_word_a = 5;  // fading
  // With the last argument true a fading light is left alone, so the 2 and the 5 stay. With false
  // the same call takes over the new 9 and resets cut_word_a.
  cb.flash_light({0, 0, 0}, {}, 9.0f, 9.0f, true);
  EXPECT_EQ(flash.values_b[3], 2.0f);
  EXPECT_EQ(flash.cut_word_a, 5u);
  cb.flash_light({0, 0, 0}, {}, 9.0f, 9.0f, false);
  EXPECT_EQ(flash.values_b[3], 9.0f);
  EXPECT_EQ(flash.cut_word_a, 0u);

  // An empty light list is no obstacle to the flash: it adds light 0 itself, unlike the spark
  // above, which reports its absent light.
  world->room_lights.clear();
  cb.flash_light({4, 5, 6}, {1, 1, 1}, 2.0f, 3.0f, true);
  ASSERT_EQ(world->room_lights.size(), 1u);
  EXPECT_EQ(world->room_lights[0].words[0], 101u);
}

TEST_F(EffectCallbacksTest, LinkedEffectPrograms) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> list;
    bool present;
    // Bytes taken from the program, the 0xFF end included, and never more than the 15 that the
    // gauge comparison covers.
    std::size_t copied;
  };
  std::vector<std::uint8_t> twenty(20);
  for (std::size_t i = 0; i < 20; ++i) twenty[i] = static_cast<std::uint8_t>(i + 1);
  const Case cases[] = {
      {"20 bytes without an end", twenty, true, 15},
      {"ended at the third byte", {7, 8, 0xFF, 9, 10}, true, 3},
      {"no program", {}, false, 1},
  };
  for (const Case& c : cases) {
    auto w = bridge_test::make_world(host);
    // The span views c.list without copying it, so the list has to outlive the call. The type is
    // spelled out because std::nullopt alone gives the conditional no common type.
    const auto program = c.present ? std::optional<std::span<const std::uint8_t>>(c.list) : std::nullopt;
    const std::int32_t n = w->alloc_linked_effect(program, c.present ? &host : nullptr, 3, {1, 2, 3});
    ASSERT_GE(n, 0) << c.name;
    const EffectSprite& s = w->eff[std::size_t(n)].sprite;
    std::array<std::uint8_t, 15> expected{};
    if (c.present) {
      // What follows the end must stay zero: {7, 8, 0xFF, 9, 10} becomes 7, 8, 0xFF and twelve
      // zeros. A gauge without a program starts with 0xFF, an empty list.
      std::memcpy(expected.data(), c.list.data(), c.copied);
    } else {
      expected[0] = 0xFF;
    }
    EXPECT_EQ(0, std::memcmp(s.gauge, expected.data(), 15)) << c.name;
    EXPECT_EQ(s.flg, c.present ? 0x240081u : 0x240001u) << c.name;
    EXPECT_EQ(s.id, 1) << c.name;
    EXPECT_EQ(s.sz, 3.0f) << c.name;
    EXPECT_EQ(s.bsy, 2.0f) << c.name;
    EXPECT_EQ(s.link_index, -1) << c.name;
  }
}

TEST_F(EffectCallbacksTest, SetEffectTbLinks) {
  world->acting_player = 1;
  std::uint32_t slot = gkSetEffectTb(*world, 1, kTestEffect, 0, 0, {}, {1, 1, 1}, 0, 0, nullptr, &host, true, 0);
  // Failure is reported as 0xFFFFFFFF, so the slot has to be checked against the table before it
  // is used as an index.
  ASSERT_LT(slot, world->eff.size());
  EXPECT_EQ(world->eff[slot].lkflg, 1u);  // the player, the link work ignored
  EXPECT_EQ(world->eff[slot].lkno, 1u);   // the second player acts

  slot = gkSetEffectTb(*world, 1, kTestEffect, 0, 0, {}, {1, 1, 1}, 0, 0, nullptr, nullptr, false, 0);
  ASSERT_LT(slot, world->eff.size());
  EXPECT_EQ(world->eff[slot].lkflg, 0u);

  // The host is not an entry of ene[], so the link cannot be resolved. The call fails here,
  // whereas the first one ignored the same pointer because the player link was asked for.
  EXPECT_EQ(gkSetEffectTb(*world, 1, kTestEffect, 0, 0, {}, {1, 1, 1}, 0, 0, nullptr, &host, false, 0), 0xFFFFFFFFu);
  EXPECT_TRUE(world->diagnostics.contains("gkSetEffectTb: Linkwork ohne ene[]-Platz"));
}

TEST_F(EffectCallbacksTest, BodyFireBurnsOnThePlayer) {
  constexpr std::int32_t kBodyFire = 252;
  world->install_services();
  world->fire_effect_body(3, {1, 2, 3}, 2.5f, 7);
  ASSERT_EQ(world->eff.size(), 1u);
  const EffectSlot& slot = world->eff[0];
  EXPECT_EQ(slot.sprite.id, kBodyFire);
  EXPECT_EQ(slot.lkflg, 1u);  // linked to the player's body
  EXPECT_EQ(slot.sprite.sx, 2.5f);
  EXPECT_EQ(slot.sprite.sz, 1.0f);
  EXPECT_EQ(slot.sprite.ct0, 7);
  EXPECT_FALSE(world->diagnostics.contains("gkEne_SetFireEffectBody: not built yet"));
}

TEST_F(EffectCallbacksTest, GroundEffectOutsideWaterSetsNothing) {
  EXPECT_EQ(world->set_ground_effect(0, 0, {1, 0, 1}, 0, 1, 1, 1), 0);
  EXPECT_TRUE(world->eff.empty());
}

TEST_F(EffectCallbacksTest, WeaponFlashFrames) {
  struct Case {
    std::uint32_t type, step, frames;
  };
  const Case cases[] = {{0, 6, 6}, {5, 0, 0}, {5, 9, 9}, {3, 7, 2}, {1, 0, 1}, {1, 1, 1},
                        {2, 2, 2}, {4, 0xFFFFFFFF, 2}};
  // Types 0 and 5 hand the step back. The cases for types 1 to 4 fit a clamp to 1..2: 0 and 1 give
  // 1, 7 gives 2. 0xFFFFFFFF also gives 2, so the step counts as unsigned; as -1 it would clamp to
  // 1.
  for (const Case& c : cases) {
    EffectWeaponFlash flash;
    flash.type = c.type;
    flash.frame = c.step;
    EXPECT_EQ(weapon_flash_frames(flash), c.frames) << c.type << " " << c.step;
  }
}

TEST_F(EffectCallbacksTest, ParticleSlotsStayInsideTheTable) {
  EXPECT_THROW(world->alloc_particle_effect(512, 1, 300), std::runtime_error);
  // Asking for slot 7 of an empty table grows it to eight entries, whereas index 512 throws before
  // a slot is set up.
  world->alloc_particle_effect(7, 0x81, 302);
  ASSERT_EQ(world->eff.size(), 8u);
  const EffectSlot& slot = world->eff[7];
  EXPECT_EQ(slot.sprite.flg, 0x81u);
  EXPECT_EQ(slot.sprite.id, 302);
  EXPECT_EQ(slot.slot_bytes[kSlotHoldB], 1);
  EXPECT_EQ(slot.slot_bytes[kSlotRanThisTick], 0);
}

}  // namespace
