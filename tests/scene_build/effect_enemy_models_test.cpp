// Effect works that draw one part of an enemy's model: effect 364 at the
// work's place and effect 312 at its claw's matrix, on a bare World whose
// enemy has a model written byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "effects/effect_claw.h"
#include "fixtures/bare_world.h"
#include "fixtures/enemy_model_bytes.h"
#include "fixtures/mdl.h"
#include "scene_build/build_state.h"
#include "scene_build/effect_models.h"
#include "scene_build/scene_build_steps.h"
#include "world/world.h"

namespace {

using namespace orvek;

// The polygon list of a 2 x 2 quad on texture `texture`, after a type-17
// material chunk (blend indices 4 and 1: the modes 8 and 10) whose colour the
// material colour switch paints.
fixtures::ChunkModelData enemy_part_quad(std::uint16_t texture) {
  fixtures::ChunkModelData quad = fixtures::strip_model({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}}, texture);
  const Bytes material{17, 4 << 3 | 1, 2, 0, 0x10, 0x20, 0x30, 0xFF};
  // The chunk goes in front of the strip because the list is read in order, and a material only
  // affects what follows it.
  quad.polygon_list.insert(quad.polygon_list.begin(), material.begin(), material.end());
  return quad;
}

// Enemy 2 of a bare World, its model two objects of which object 1 is the
// quad, with three textures of its own; effect work 0 draws object 1.
struct EnemyPartWorld {
  // This member must stay first: world and enemy are references into it, and members are
  // initialised in the order of declaration.
  fixtures::BareWorld bare;
  World& world = bare.world;
  WorldEntity& enemy = world.entity(kEntityCharacter, 2);
  SceneCamera camera;

  explicit EnemyPartWorld(std::uint16_t texture = 1) {
    std::vector<fixtures::MdlObject> objects(2);
    objects[1].model = 0;
    RoomActor& record = world.room_actors.emplace_back();
    record.kind = kEntityCharacter;
    record.index = 2;
    record.asset = fixtures::asset_with_model_bytes(fixtures::build_chunk_mdl(objects, {enemy_part_quad(texture)}).bytes);
    record.asset->textures = std::vector<SceneTexture>(3);
    // This is a plain pointer; the actor record's asset owns the model and has to outlive its use
    // here.
    enemy.model = record.asset.get();
    world.common_effect_textures = std::vector<SceneTexture>(4);
    world.eff.resize(1);
    EffectSprite& w = work();
    // Bit 0x200000 places the part at the work's own position. With 0x80 set and this bit clear,
    // the draw takes the linked case, which it only reports.
    w.id = 364, w.flg = 0x200001, w.special_draw = 1;
    // mlwP names the enemy, mdlver the object within its model, and tex_id the first entry used
    // from the shared texture list.
    w.mlwP = 2, w.mdlver = 1, w.tex_id = 1;
    // With the scale of 3 below, the quad's x range of 0 to 2 becomes 100 + 0 to 100 + 6, the 100
    // and 106 that the tests expect.
    w.px = 100, w.py = 10, w.pz = -50;
    w.sx = w.sy = w.sz = 3.0f;
    world.eff[0].slot_bytes[kSlotRanThisTick] = 1;
    camera.fov = 0x2000;
  }
  EffectSprite& work() { return world.eff[0].sprite; }
  // Calls the draw directly on an empty scene, without the effect pass. The mirror choice sets
  // both the 0x4000 flag and the last argument, and blend is passed by address so that a test can
  // see what the draw leaves in it.
  Scene draw_364(bool mirror, EffectBlendPair& blend) {
    Scene scene;
    gkEff_ModelDraw(world, scene, work(), world.eff[0].slot_word.get(), &blend, mirror ? 0x4000u : 0u, mirror);
    return scene;
  }
};

void expect_part_at(const Scene& scene, float x0, float x1, const char* what) {
  // The limits start reversed, so a scene without triangles fails both checks instead of passing
  // unnoticed.
  float lowest = 1e9f, highest = -1e9f;
  for (const SceneTriangle& t : scene.triangles)
    for (const SceneVertex& v : t.v) lowest = std::min(lowest, v.x), highest = std::max(highest, v.x);
  EXPECT_FLOAT_EQ(lowest, x0) << what;
  EXPECT_FLOAT_EQ(highest, x1) << what;
}

TEST(EffectEnemyModels, TheModelDrawPutsTheEnemysPartAtTheWorkWithTheEffectTextures) {
  struct Case {
    const char* name;
    bool mirror;
    std::uint32_t flg;
    std::uint32_t layer, view, filter;
  };
  // Bit 0x20000000 in the third row changes only the filter, from 2 to 1. The mirror pass changes
  // layer and view and sets after_shadow, but keeps the filter.
  const Case cases[] = {
      {"the view", false, 0x200001, 6, 0, 2},
      {"the mirror pass", true, 0x200001, 10, 3, 2},
      {"point filtered", false, 0x20200001, 6, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnemyPartWorld e;
    e.work().flg = c.flg;
    EffectBlendPair blend{8, 6};
    const Scene scene = e.draw_364(c.mirror, blend);
    ASSERT_EQ(scene.triangles.size(), 2u);
    EXPECT_EQ(scene.textures.size(), 3u);  // the shared list from tex_id + ani_ct = 1 on
    for (const SceneTriangle& t : scene.triangles) {
      // The scene had no textures before, so the quad's index 1 is unchanged; a scene that already
      // holds some shifts it by their number.
      EXPECT_EQ(t.texture, 1);
      EXPECT_EQ(t.draw_type, 5u);
      EXPECT_EQ(t.layer, c.layer);
      EXPECT_EQ(t.view, c.view);
      EXPECT_EQ(t.after_shadow, c.mirror ? 1 : 0);
      EXPECT_EQ(t.room, 0);
      EXPECT_EQ(t.filter_mode, c.filter);
    }
    expect_part_at(scene, 100.0f, 106.0f, c.name);  // 2 scaled by 3
    // The caller's pair started as 8 and 6; the quad's material chunk has replaced it.
    EXPECT_EQ(blend, EffectBlendPair(8, 10));
  }
}

TEST(EffectEnemyModels, TheModelDrawReportsWhatItCannotFindAndDrawsNothing) {
  struct Case {
    const char* name;
    void (*set)(EnemyPartWorld&);
    const char* reported;
  };
  // Each row breaks one thing in an otherwise drawable world. The limits are exact: the model has
  // objects 0 and 1, so mdlver 2 is the first one outside, and tex_id 1 + ani_ct 3 = 4 is the
  // first index past the four shared textures. The reports are compared word for word, so a
  // changed message must be changed here too.
  const Case cases[] = {
      {"no enemy work", [](EnemyPartWorld& e) { e.work().mlwP = -1; }, "gkEff_ModelDraw: op->mlwP ohne Gegnerwerk"},
      {"linked", [](EnemyPartWorld& e) { e.work().flg = 0x81; },
       "gkEff_ModelDraw: verlinkte Lage (flg 0x80 ohne 0x200000) ohne Hostpfad"},
      {"no such enemy", [](EnemyPartWorld& e) { e.work().mlwP = 7; }, "gkEff_ModelDraw: ene[] des mlwP fehlt"},
      {"no model", [](EnemyPartWorld& e) { e.enemy.model = nullptr; }, "gkEff_ModelDraw: Gegnermodell fehlt"},
      {"a variant the model lacks", [](EnemyPartWorld& e) { e.work().k = 50; }, "gkEff_ModelDraw: epw->mdl[k] fehlt"},
      {"an object beyond the model", [](EnemyPartWorld& e) { e.work().mdlver = 2; },
       "gkEff_ModelDraw: objP[mdlver] ausserhalb des Modells"},
      {"a frame beyond the shared list", [](EnemyPartWorld& e) { e.work().ani_ct = 3; },
       "gkEff_ModelDraw: ef_tlist.textures[tex_id + ani_ct] fehlt"},
      {"the slot's own list, absent", [](EnemyPartWorld& e) { e.work().flg2 = 0x20; },
       "gkEff_ModelDraw: txp[0] = mlwP->texP fehlt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnemyPartWorld e;
    c.set(e);
    EffectBlendPair blend{8, 6};
    const Scene scene = e.draw_364(false, blend);
    EXPECT_TRUE(scene.triangles.empty());
    EXPECT_TRUE(scene.textures.empty());
    EXPECT_EQ(e.world.diagnostics.count(c.reported), 1u);
    // An unchanged pair shows that the draw gave up before it applied the material's blend modes.
    EXPECT_EQ(blend, EffectBlendPair(8, 6));
  }
  // Hidden, or kept out of the mirror pass: nothing and no report.
  EnemyPartWorld hidden;
  hidden.work().flg2 = 0x1000000;
  EffectBlendPair blend{8, 6};
  EXPECT_TRUE(hidden.draw_364(false, blend).triangles.empty());
  // The first flag is cleared so that draw_flg 0x40 acts alone. It blocks the mirror pass only, as
  // the normal view still gets its two triangles.
  hidden.work().flg2 = 0;
  hidden.work().draw_flg = 0x40;
  EXPECT_TRUE(hidden.draw_364(true, blend).triangles.empty());
  EXPECT_EQ(hidden.draw_364(false, blend).triangles.size(), 2u);
}

TEST(EffectEnemyModels, TheColourSwitchPaintsTheEnemysStreamAndABadTextureThrowsBeforeAppending) {
  EnemyPartWorld e;
  // A nonzero flr_no turns the colour switch on, and the paint is taken from the first vertex's
  // colour.
  e.work().flr_no = 1;
  e.work().vtx[0].colour = 0x80C0D0E0u;
  EffectBlendPair blend{8, 6};
  const Scene scene = e.draw_364(false, blend);
  ASSERT_EQ(scene.triangles.size(), 2u);
  // The enemy's own stream now holds the colour (lowest byte first), the
  // asset's bytes do not.
  const Bytes& stream = e.enemy.model_bytes_copy;
  const Bytes painted{0xE0, 0xD0, 0xC0, 0x80};
  EXPECT_NE(std::search(stream.begin(), stream.end(), painted.begin(), painted.end()), stream.end());
  // Painting the asset itself would also recolour anything else drawn from the same model.
  const Bytes& original = e.enemy.model->model_bytes;
  EXPECT_EQ(std::search(original.begin(), original.end(), painted.begin(), painted.end()), original.end());

  // The slot's own list of two: the quad's texture 1 is inside; texture 5 of
  // another enemy part is not.
  EnemyPartWorld own(5);
  // Bit 0x20 selects the slot's own list instead of the shared one. That list has entries 0 and 1,
  // so the quad's texture 5 lies outside it.
  own.work().flg2 = 0x20;
  own.world.eff[0].slot_word = std::make_shared<const std::vector<SceneTexture>>(2);
  Scene before;
  // One texture is present beforehand, so anything appended before the throw would show up in the
  // count.
  before.textures.resize(1);
  EXPECT_THROW(
      {
        try {
          gkEff_ModelDraw(own.world, before, own.work(), own.world.eff[0].slot_word.get(), &blend, 0, false);
        } catch (const std::runtime_error& error) {
          EXPECT_STREQ(error.what(), "gkEff_ModelDraw: Textur ausserhalb von txp[0]");
          // The exception is passed on after its text is checked; if it were swallowed here,
          // EXPECT_THROW would see none and fail.
          throw;
        }
      },
      std::runtime_error);
  EXPECT_EQ(before.textures.size(), 1u);
  EXPECT_TRUE(before.triangles.empty());
}

TEST(EffectEnemyModels, TheEffectPassDrawsBothModelEffectsInsteadOfNamingThem) {
  EnemyPartWorld e;
  e.world.eff.resize(2);
  // The reference is taken after the resize, which may move the slots.
  EffectSlot& claw = e.world.eff[1];
  claw.sprite.id = 312, claw.sprite.flg = 1, claw.sprite.special_draw = 1;
  claw.slot_bytes[kSlotRanThisTick] = 1;
  auto record = std::make_shared<EffectClaw30c>();
  record->enemy_index = 2, record->model_part = 1;
  // Elements 12 and 13 are the x and y of the translation. The quad's 0 to 2 lands on -40 to -38,
  // so this part is not scaled.
  record->matrix[12] = -40, record->matrix[13] = 5;
  claw.sprite.claw30c = record;
  e.world.entity(kEntityEffect, 0);
  e.world.entity(kEntityEffect, 1);
  Scene scene;
  SceneBuildState state;
  state.camera = &e.camera;
  draw_effect_passes(e.world, scene, state);
  ASSERT_EQ(scene.triangles.size(), 4u);
  Scene first, second;
  // The split relies on the pass drawing slot 0 before slot 1, with two triangles for each quad.
  first.triangles.assign(scene.triangles.begin(), scene.triangles.begin() + 2);
  second.triangles.assign(scene.triangles.begin() + 2, scene.triangles.end());
  expect_part_at(first, 100.0f, 106.0f, "364 at the work, scaled");
  expect_part_at(second, -40.0f, -38.0f, "312 at the claw's matrix");
  // 364's three shared textures, then the enemy's three for 312.
  ASSERT_EQ(scene.textures.size(), 6u);
  // The three textures appended for 364 come first, so the enemy's texture 1 becomes 3 + 1 = 4.
  EXPECT_EQ(second.triangles[0].texture, 4);
  EXPECT_EQ(second.triangles[0].layer, 6u);
  for (const std::string& text : e.world.diagnostics) EXPECT_EQ(text.find("not built yet"), std::string::npos) << text;
}

TEST(EffectEnemyModels, TheClawDrawReportsAMissingOwnerOrPart) {
  struct Case {
    const char* name;
    std::int32_t enemy, part;
    const char* reported;
  };
  // Only enemy 2 has an actor record, and its model ends at object 1, so each row misses at one
  // step of the lookup.
  const Case cases[] = {
      {"no record of the enemy", 4, 1, "gkEff30cDrw: PRM_WRK.mdlP ohne nativen Modellbesitzer"},
      {"a part beyond the model", 2, 2, "gkEff30cDrw: objP[obj] ausserhalb des Modells"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnemyPartWorld e;
    EffectSprite w;
    w.claw30c = std::make_shared<EffectClaw30c>();
    w.claw30c->enemy_index = c.enemy, w.claw30c->model_part = c.part;
    Scene scene;
    gkEff30cDrw(e.world, scene, w, nullptr, false);
    EXPECT_TRUE(scene.triangles.empty());
    EXPECT_EQ(e.world.diagnostics.count(c.reported), 1u);
  }
  // In the mirror pass the claw's part is drawn through the mirror view.
  EnemyPartWorld e;
  // This work is in no slot of the world: the claw draw finds the enemy, part and matrix through
  // the record attached to the work.
  EffectSprite w;
  w.claw30c = std::make_shared<EffectClaw30c>();
  w.claw30c->enemy_index = 2, w.claw30c->model_part = 1;
  Scene scene;
  EffectBlendPair blend{8, 6};
  gkEff30cDrw(e.world, scene, w, &blend, true);
  ASSERT_EQ(scene.triangles.size(), 2u);
  EXPECT_EQ(scene.triangles[0].layer, 10u);
  EXPECT_EQ(scene.triangles[0].view, 3);
  EXPECT_EQ(scene.triangles[0].after_shadow, 1);
  EXPECT_EQ(blend, EffectBlendPair(8, 10));
}

}  // namespace
