// The particle spawners of the enemy effects: the extra works of 365 and 366
// written out byte for byte and recomputed by a Python replica of the console
// generator, sine table and matrix operations, read with struct; the owner's
// texture list, the report of a full table and the adapters' start frames.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "assets/console_rand.h"
#include "bridge/bind_scope.h"
#include "bridge/effect_sprite_words.h"
#include "bridge/module_effect_requests.h"
#include "bridge/single_effect_hooks.h"
#include "bridge_support.h"
#include "effects/effect_hooks.h"
#include "effects/effect_native_records.h"
#include "effects/effect_table_routines.h"
#include "effects/particle_bursts.h"
#include "fixtures/bytes.h"
#include "fixtures/run_program.h"
#include "world/player_view.h"

namespace {

using orvek::EffectSlot;
using orvek::NJS_VECTOR;

class ParticleBursts : public bridge_test::EnemyServiceTest {
 public:
  void SetUp() override {
    EnemyServiceTest::SetUp();
    serve();
    orvek::bind_effect_world_hooks(world);
  }
};

void bursts_write(std::ofstream& out, const char* kind, std::uint32_t seed, const EffectSlot& slot) {
  out << kind << ' ' << seed << ' ' << slot.sprite.id << ' ' << slot.sprite.ct3 << ' ' << slot.sprite.type << ' ';
  for (std::size_t i = 0; i < orvek::kExtraEffectWorkBytes; ++i) {
    static const char* digits = "0123456789abcdef";
    out << digits[(*slot.sprite.exp0_work)[i] >> 4] << digits[(*slot.sprite.exp0_work)[i] & 15];
  }
  out << '\n';
}

TEST_F(ParticleBursts, TheExtraWorksMatchThePythonReplica) {
  orvek::BindScope scope(world);
  fixtures::TempDir dir;
  const std::string path = (dir.path() / "bursts.txt").string();
  // A turned matrix with a translation the cone leaves out.
  float m[16] = {0.8f, 0.6f, 0, 0, -0.6f, 0.8f, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
  {
    std::ofstream out(path);
    for (std::uint32_t seed : {1u, 4242u, 0x7654321u}) {
      orvek::console_srand(seed);
      const EffectSlot* one = orvek::gkEff_SetPtcl1(world, &work, {1.5f, -2.0f, 3.25f}, 7, 12);
      ASSERT_NE(one, nullptr);
      bursts_write(out, "ptcl1", seed, *one);
      orvek::console_srand(seed);
      const EffectSlot* two = orvek::gkEff_SetPtcl2(world, {-4.0f, 1.0f, 2.0f}, m);
      ASSERT_NE(two, nullptr);
      bursts_write(out, "ptcl2", seed, *two);
      orvek::console_srand(seed);
      const EffectSlot* along = orvek::gkEff_SetPtcl2V(world, {0.5f, 0.25f, -8.0f}, {0.3f, -2.0f, 1.2f}, 9);
      ASSERT_NE(along, nullptr);
      bursts_write(out, "ptcl2v", seed, *along);
    }
  }
  const fixtures::ProgramResult run = fixtures::run_program(
      "/usr/bin/python3", {std::string(ORVEK_SOURCE_DIR) + "/tests/bridge/particle_bursts_replica.py", path});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("bursts 9"), std::string::npos) << run.out;
}

TEST_F(ParticleBursts, TheOwnersTexturesGoWithAnActorsBurstAndOthersAreReported) {
  orvek::BindScope scope(world);
  static const std::vector<orvek::SceneTexture> textures(2);
  world.zonzon_services.model_texture_list = [](ORVEK_ENEMY_WORK*) -> const void* { return &textures; };
  const EffectSlot* mine = orvek::gkEff_SetPtcl1(world, &work, {0, 0, 0}, 3, 0);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->slot_word.get(), &textures);
  EXPECT_EQ(orvek::effect_word(*mine, 202), 1u | 0x80000000u);
  EXPECT_EQ(mine->sprite.tex_id, 3);
  ORVEK_ENEMY_WORK stranger{};
  const EffectSlot* other = orvek::gkEff_SetPtcl1(world, &stranger, {0, 0, 0}, 3, 0);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->slot_word, nullptr);
  EXPECT_TRUE(world.diagnostics.contains("gkEff_SetPtcl1: txp[0] = epw->mlwP->texP ohne Raumfigur"));
  std::int32_t count = 0;
  std::memcpy(&count, other->sprite.exp0_work->data() + 4, 4);
  EXPECT_EQ(count, 40);
}

TEST_F(ParticleBursts, AFullTableLeavesNoIndexForTheExtraWork) {
  orvek::BindScope scope(world);
  world.eff.resize(orvek::kEffectSlots);
  for (std::size_t n = 0; n + 1 < orvek::kEffectSlots; ++n) world.eff[n].sprite.flg = 1;
  EXPECT_EQ(orvek::gkEff_SetPtcl2V(world, {0, 0, 0}, {0, 1, 0}, 0), nullptr);
  EXPECT_TRUE(world.diagnostics.contains(
      "gkEff_SetPtcl2V: gkEff_AllocOwork ohne freien eff[512]-Platz (effsub4:3028, das Original folgt NULL)"));
  EXPECT_EQ(world.eff.back().sprite.flg, 0u) << "the new work is ended";
  world.eff.back().sprite.flg = 1;
  const float unit[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(orvek::gkEff_SetPtcl2(world, {0, 0, 0}, unit), nullptr) << "set_effect found none";
}

}  // namespace

namespace {

// The room's extra work blocks: a block no work holds any more is handed out
// again, cleared, and a block a work (or a saved table) still holds never is.
TEST_F(ParticleBursts, ExtraWorksTakeBackTheBlocksNoWorkHolds) {
  orvek::EffectSprite first, second, third;
  ASSERT_TRUE(orvek::gkSetExtraEffectWork(first));
  const orvek::EffectExtraWork* block = first.exp0_work.get();
  (*first.exp0_work)[100] = 7;
  std::shared_ptr<orvek::EffectExtraWork> saved = first.exp0_work;
  first = orvek::EffectSprite{};
  ASSERT_TRUE(orvek::gkSetExtraEffectWork(second));
  EXPECT_NE(second.exp0_work.get(), block) << "a saved table still holds it";
  ASSERT_TRUE(orvek::gkSetExtraEffectWork(third));
  EXPECT_NE(third.exp0_work.get(), second.exp0_work.get());
  third = orvek::EffectSprite{};
  ASSERT_TRUE(orvek::gkSetExtraEffectWork(third));
  EXPECT_NE(third.exp0_work.get(), second.exp0_work.get());
  EXPECT_EQ((*saved)[100], 7) << "the saved block is left alone";

  // Once nothing holds the first block, it comes back with its bytes cleared.
  const orvek::EffectExtraWork* released = saved.get();
  saved.reset();
  orvek::EffectSprite fourth;
  ASSERT_TRUE(orvek::gkSetExtraEffectWork(fourth));
  EXPECT_EQ(fourth.exp0_work.get(), released);
  EXPECT_EQ((*fourth.exp0_work)[0], 2);
  EXPECT_EQ((*fourth.exp0_work)[100], 0);
}

// The floor decal's texture animation records: a decal started where another
// ended takes back the record no work holds any more, set up as a new one,
// and a record a work or a kept copy of the table still holds never is.
TEST_F(ParticleBursts, DecalsTakeBackTheAnimationRecordsNoWorkHolds) {
  const auto start_decal = [](orvek::EffectSprite& w) {
    w = orvek::EffectSprite{};
    w.id = 303, w.type = 4, w.bsx = w.bsz = 1.0f;
    std::uint8_t shown = 0;
    orvek::gkEff303(w, orvek::PlayerView{}, shown);
    return w.rap_anm.get();
  };
  orvek::EffectSprite first, second, third;
  const orvek::EffectRapAnm* held = start_decal(first);
  ASSERT_NE(held, nullptr);
  const orvek::EffectRapAnm fresh = *first.rap_anm;
  first.rap_anm->frame = -7, first.rap_anm->colour = 0x12345678u;
  std::vector<EffectSlot> kept(1);
  kept[0].sprite = first;
  first = orvek::EffectSprite{};
  EXPECT_NE(start_decal(second), held) << "a kept table still holds it";
  EXPECT_NE(start_decal(third), second.rap_anm.get()) << "a live decal still holds it";
  EXPECT_EQ(kept[0].sprite.rap_anm->frame, -7) << "the kept record is left alone";

  // A decal's own record comes back to the next decal once it ended.
  const orvek::EffectRapAnm* ended = third.rap_anm.get();
  third = orvek::EffectSprite{};
  EXPECT_EQ(start_decal(third), ended);

  // Once the kept table is gone its record comes back, set up afresh.
  kept.clear();
  orvek::EffectSprite fourth;
  EXPECT_EQ(start_decal(fourth), held);
  EXPECT_EQ(fourth.rap_anm->table, fresh.table);
  EXPECT_EQ(fourth.rap_anm->frame, fresh.frame);
  EXPECT_EQ(fourth.rap_anm->colour, fresh.colour);
  EXPECT_EQ(fourth.rap_anm->add, fresh.add);
  EXPECT_EQ(fourth.rap_anm->sub, fresh.sub);
  EXPECT_EQ(world.anim_records.size(), 3u) << "three records for at most three decals at once";
}

}  // namespace
