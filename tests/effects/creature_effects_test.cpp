// The creature effects against a fake player: the enemy fires and their
// manager, the sand, scale, dust, tint, bouncing point and glint, and the
// acid, poison, gobbets, blood drop and mucus strand, each through the edge
// cases that tell a working routine from a broken one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "assets/console_rand.h"
#include "effects/effect_draw_tools.h"
#include "effects/effect_hooks.h"
#include "effects/effect_id_table.h"
#include "effects/effect_quad.h"
#include "effects/effect_request.h"
#include "effects/effect_table_routines.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_records.h"
#include "fixtures/bytes.h"
#include "fixtures/run_program.h"
#include "world/wall_set.h"

namespace {

using namespace orvek;

// Steps single effect routines frame by frame against a fake player and checks what they leave
// behind in the sprite, the outbox and the fixture's records. The set-up binds hooks that capture
// the fixture and name it as their owner, and the tear-down removes them by that owner. Several
// tests call both again inside a case loop, so the pair has to stand being repeated. Two helpers
// drain the outbox, so a frame's requests and diagnostics can be read once, by one of them. The
// last two tests leave fixed examples behind: one hands random hits to an outside judge, the other
// starts works in arbitrary states.
class CreatureEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    take_effect_outbox();
    // The same seed at every SetUp gives each case of a loop the same random sequence, whatever
    // the case before it drew.
    console_srand(7);
    player = ORVEK_ENEMY_PLAYER{};
    player.hp = 100;
    // The push expected from a fire rests on this value: 2.5 here plus 2.5 makes the 5.0 that the
    // fire test looks for.
    player.reach[0] = 2.5f;
    writes = burns = capsule_asks = 0;
    pushes.clear();
    sounds.clear();
    table.clear();
    EffectCallbacks cb;
    // The routine gets a copy of the fake player. Damage reaches the fixture's player when the
    // routine hands its copy back through write_player.
    cb.read_player = [this](ORVEK_ENEMY_PLAYER& out) {
      out = player;
      return true;
    };
    cb.write_player = [this](const ORVEK_ENEMY_PLAYER& in) {
      player = in;
      ++writes;
    };
    // Pushes are recorded and not applied, so the fake player stays where the test put it and the
    // list shows exactly what was queued.
    cb.queue_player_float = [this](unsigned offset, float value) { pushes.push_back({offset, value}); };
    cb.set_fire_effect_body = [this](int, NJS_VECTOR, float, int) { ++burns; };
    cb.enemy_se_playing = [](int) { return false; };
    cb.enemy_effect_se = [this](NJS_VECTOR, int se) { sounds.push_back(se); };
    cb.set_player_hit_vector = [](NJS_VECTOR) {};
    cb.fire_light = [](NJS_VECTOR, NJS_VECTOR, float) {};
    // An upright capsule from the player's position to 15 units above it, radius 2. The count
    // shows whether a routine asked for it at all. The numpy test writes the same 15 and 2 into
    // its file, so the two places must change together.
    cb.player_capsule = [this](ORVEK_ENEMY_CAPSULE& c) {
      ++capsule_asks;
      c.p0 = {player.px, player.py, player.pz};
      c.p1 = {player.px, player.py + 15.0f, player.pz};
      c.r = 2.0f;
      return true;
    };
    bind_effect_callbacks(std::move(cb), this);
    // Slot numbers count up from 500. SetUp does not reset next_extra, so a number is not handed
    // out twice within one test.
    bind_extra_effect_work_hooks([this] { return next_extra++; }, [](std::int32_t) {}, this);
    bind_effect_work_lookup_hook(
        [this](std::int32_t i) -> EffectSprite* {
          // An index outside the table, negative ones included, gives nullptr, which is how tests
          // stage a missing manager. The entries are bare pointers to the tests' own sprites, so
          // the table must be refilled when those sprites change.
          return i >= 0 && i < static_cast<std::int32_t>(table.size()) ? table[static_cast<std::size_t>(i)] : nullptr;
        },
        this);
    ground.rebuild({}, 0.0f, {});
    bind_effect_ground_provider(&ground, {}, {}, this);
  }
  // The hooks hold a pointer to the fixture, so they must be gone before it is destroyed. The
  // outbox is emptied so that no request reaches the next test.
  void TearDown() override {
    unbind_effect_hooks_of(this);
    take_effect_outbox();
  }
  // A nonzero flg marks a running work; the routines clear it to end, which is what the loops over
  // flg wait for.
  static EffectSprite work(std::int32_t id, std::int32_t type) {
    EffectSprite w;
    w.id = id;
    w.type = type;
    w.flg = 1;
    return w;
  }
  // x and z name the low corner, not the centre: box(-50, 5, 100, 4) has its near face at z = 5,
  // which is why a drop flying along z stops at 4.
  static CollisionWall box(float x, float z, float width, float depth) {
    CollisionWall c;
    c.flags = kWallActive;
    c.shape = kWallBox;
    c.x = x, c.y = 0, c.z = z;
    c.width = width, c.height = 40, c.depth = depth;
    return c;
  }
  // The requests of the frame as "id.type" words.
  static std::string requests() {
    // Taking the outbox empties it, diagnostics included, so a second call in the same frame
    // returns an empty string. Two splashes in one frame read "257.0 257.0".
    std::string text;
    for (const EF& r : take_effect_outbox().requests)
      text += (text.empty() ? "" : " ") + std::to_string(r.id) + "." + std::to_string(r.type);
    return text;
  }
  using Routine = void (*)(EffectSprite&, const PlayerView&, std::uint8_t&);
  // Runs one frame. The parts are cleared first, so what is there afterwards was drawn in this
  // frame, and the old position is set to the current one, so a routine that sweeps a path starts
  // where the last frame ended. Only the given sprite is prepared: parts put into another work,
  // such as a manager, pile up.
  static std::uint8_t run(Routine routine, EffectSprite& w, const PlayerView& view = PlayerView{}) {
    std::uint8_t shown = 0;
    w.parts.clear();
    w.opx = w.px, w.opy = w.py, w.opz = w.pz;
    routine(w, view, shown);
    return shown;
  }
  // Matches the whole diagnostic, not a part of it, and empties the outbox, so a second question
  // about the same frame would find nothing.
  static bool reported(const std::string& text) {
    const EffectOutbox box = take_effect_outbox();
    return box.diagnostics.count(text) != 0;
  }

  ORVEK_ENEMY_PLAYER player{};
  int writes = 0, burns = 0, capsule_asks = 0;
  std::vector<std::pair<unsigned, float>> pushes;
  std::vector<int> sounds;
  std::int32_t next_extra = 500;
  std::vector<EffectSprite*> table;
  CollisionWallSet ground;
};

// ---- Enemy fires ----

TEST_F(CreatureEffects, AnOwnerlessFloorFireWaitsUndrawnUntilItIsLit) {
  PlayerView view;
  view.world_flg = 0x10;
  EffectSprite fire = work(263, 0);
  for (int f = 0; f < 40; ++f) {
    run(gkEff_E12_Fire, fire, view);
    ASSERT_TRUE(fire.parts.empty()) << f;
    ASSERT_FALSE(fire.special_draw) << f;
  }
  EXPECT_EQ(fire.mode0, 6);
  EXPECT_NE(fire.flg, 0u);
  // Lighting takes two frames: the first moves mode0 from 6 to 1, the second draws.
  fire.mode1 = 1;
  run(gkEff_E12_Fire, fire, view);
  EXPECT_EQ(fire.mode0, 1);
  run(gkEff_E12_Fire, fire, view);
  EXPECT_TRUE(fire.special_draw) << "lit, it draws";
  EXPECT_EQ(fire.parts.size(), 1u);
}

TEST_F(CreatureEffects, AFireHurtsThePlayerOnItsCentreWithoutAPushAndPushesOneBeside) {
  struct Case {
    const char* name;
    float x;
    bool pushed;
  };
  const Case cases[] = {{"on the centre", 0.0f, false}, {"one unit aside", 1.0f, true}};
  for (const Case& c : cases) {
    // Runs on top of the framework's own SetUp, to give this case a fresh player and an empty list
    // of pushes.
    SetUp();
    player.px = c.x;
    EffectSprite fire = work(263, 1);
    fire.exp1 = -1;
    // Runs up to the burning mode without a burning frame. The cap of 6 keeps a fire that fails to
    // light from hanging the test.
    for (int f = 0; f < 6 && fire.mode0 != 2; ++f) run(gkEff_E12_Fire, fire);
    run(gkEff_E12_Fire, fire);  // the first burning frame tests the player
    EXPECT_EQ(player.flg & 0x10004u, 0x10004u) << c.name;
    EXPECT_EQ(player.stflg & 0x10000u, 0x10000u) << c.name;
    EXPECT_EQ(player.word_104 & 0xFFFFu, 2u) << c.name;
    EXPECT_EQ(fire.ct1, 89) << c.name << ": the cool-down runs";
    // A player exactly on the centre has no direction away from the fire, so there the damage must
    // come without a push.
    EXPECT_EQ(pushes.empty(), !c.pushed) << c.name;
    if (c.pushed) {
      ASSERT_EQ(pushes.size(), 2u);
      EXPECT_EQ(pushes[0].first, 72u);
      EXPECT_FLOAT_EQ(pushes[0].second, 5.0f) << "to the body radius + 2.5";
      EXPECT_EQ(pushes[1].first, 80u);
    }
    TearDown();
  }
}

TEST_F(CreatureEffects, AFullManagerLeavesTheRestOfTheFramesPiecesUndrawn) {
  PlayerView view;
  view.world_flg = 0x10;
  EffectSprite manager = work(262, 0);
  // The pieces find the manager through the lookup hook: exp1 = 0 is the first entry of this
  // table.
  table = {&manager};
  run(gkEff_E12_FireManager, manager, view);
  EXPECT_EQ(manager.tex_id, 80);
  player.px = 100;  // far from the pieces
  // The manager's ct0 counts the pieces of the frame, up to 300. At 299 one more quad fits and the
  // count becomes 300; at 300 nothing is added and the count stays.
  for (const std::int32_t count : {299, 300}) {
    EffectSprite piece = work(263, 2);
    piece.exp1 = 0;
    piece.px = 3;
    // The piece draws into its manager's parts, which run() does not clear when it is given the
    // piece.
    manager.parts.clear();
    manager.ct0 = count;
    run(gkEff_E12_Fire, piece, view);
    EXPECT_EQ(manager.parts.size(), count < 300 ? 1u : 0u) << count;
    EXPECT_EQ(manager.ct0, 300) << count;
    EXPECT_NE(piece.flg, 0u) << "it keeps burning";
  }
  // A piece whose manager is missing reports and draws nothing.
  EffectSprite lost = work(263, 2);
  // Index 7 lies past the one-entry table, so the lookup returns nullptr.
  lost.exp1 = 7;
  run(gkEff_E12_Fire, lost, view);
  EXPECT_TRUE(reported("gkEff_E12_Fire: op->exp1 ohne gkEff_E12_FireManager"));
}

TEST_F(CreatureEffects, ABurningPoolLightsAShortFireNearThePlayerAndALongOneElsewhere) {
  struct Case {
    float x;
    std::int32_t type;
    int hp, burns;
  };
  for (const Case& c : {Case{1.0f, 2, 80, 4}, Case{50.0f, 1, 100, 0}}) {
    SetUp();
    player.px = c.x;
    EffectSprite pool = work(265, 1);
    pool.exp1 = 4;
    std::uint8_t shown = run(gkEff_E12_FrameLiquid, pool);
    EXPECT_EQ(shown, 1);
    const EffectOutbox box = take_effect_outbox();
    ASSERT_EQ(box.requests.size(), 1u);
    EXPECT_EQ(box.requests[0].id, 263);
    EXPECT_EQ(box.requests[0].type, c.type) << c.x;
    EXPECT_EQ(box.requests[0].exp1, 4);
    EXPECT_EQ(player.hp, c.hp);
    EXPECT_EQ(burns, c.burns);
    if (c.burns) EXPECT_EQ(player.word_104 & 0xFFFFu, 4u);
    // It cools for 111 frames and fades for 51 more.
    int frames = 1;
    while (pool.flg && frames < 400) run(gkEff_E12_FrameLiquid, pool), ++frames;
    // The 1 is the run before the loop. The frame that clears flg is counted too, so 51 fading
    // frames make 52 runs and the whole comes to 164.
    EXPECT_EQ(frames, 1 + 111 + 52);
    TearDown();
  }
}

TEST_F(CreatureEffects, AFloorBurnHurtsThePlayerWhereverItStands) {
  // Far from the burn at the origin, so no test of distance could account for the damage.
  player.px = 1000.0f, player.pz = -1000.0f;
  EffectSprite burn = work(266, 0);
  int frames = 0;
  while (burn.mode0 < 2 && frames < 100) run(gkEff_E12_FloorBlood2, burn), ++frames;
  EXPECT_GE(frames, 42);
  EXPECT_LE(frames, 51);
  EXPECT_EQ(player.hp, 80);
  EXPECT_EQ(burns, 4);
  int shown = 0;
  while (burn.flg && shown < 100) shown += run(gkEff_E12_FloorBlood2, burn);
  EXPECT_EQ(shown, 8) << "one pass of its eight burn cells";
  // An unhurtable player is left alone.
  SetUp();
  // This bit makes the player unhurtable. The fire's own hit sets it as well, as the check for
  // 0x10004 above shows.
  player.flg = 0x4;
  EffectSprite held = work(266, 0);
  for (int f = 0; f < 60; ++f) run(gkEff_E12_FloorBlood2, held);
  EXPECT_EQ(player.hp, 100);
}

TEST_F(CreatureEffects, SparksFlyFadeAndReleaseTheirExtraWork) {
  PlayerView view;
  view.world_flg = 0x10;
  EffectSprite spark = work(264, 0);
  spark.py = 10;
  run(gkEff_E12_FireSpark, spark, view);
  ASSERT_TRUE(spark.exp0_work);
  int frames = 0, drawn = 0;
  while (spark.flg && frames < 100) {
    run(gkEff_E12_FireSpark, spark, view);
    drawn += spark.parts.size() == 8;
    ++frames;
  }
  EXPECT_GE(frames, 31);
  EXPECT_LE(frames, 50);
  // The set-up frame ran before the loop. Of the frames counted, just the last, which ends the
  // spark, adds no quads.
  EXPECT_EQ(drawn, frames - 1) << "eight quads a frame until the last";
  EXPECT_EQ(spark.exp0_slot, -1);
}

// ---- Dust, sand, scales and glints ----

TEST_F(CreatureEffects, SandPuffsRunTheirTableOnceAndTypeTwoKeepsItsSpeed) {
  struct Case {
    std::int32_t mdlver, type;
    int frames;
  };
  // Each pair picks row type + mdlver * 3 of the table, so these six cases cover rows 0 to 5 once
  // each.
  for (const Case& c : {Case{0, 0, 11}, Case{0, 1, 14}, Case{0, 2, 15}, Case{1, 0, 14}, Case{1, 1, 14},
                        Case{1, 2, 10}}) {
    EffectSprite puff = work(253, c.type);
    puff.mdlver = c.mdlver;
    puff.vx = 1.0f;
    int shown = 0;
    std::vector<float> vx, vy;
    while (puff.flg && shown < 40) {
      shown += run(gkEff_E02_SandDust, puff);
      vx.push_back(puff.vx), vy.push_back(puff.vy);
    }
    EXPECT_EQ(shown, c.frames) << c.mdlver << "/" << c.type;
    EXPECT_EQ(puff.tex_id, 82 + c.mdlver);
    if (c.type == 2) {
      EXPECT_FLOAT_EQ(vx[3], 1.0f) << "undamped";
      // Index 3 is the fourth frame: four steps of 0.1 down from rest give -0.4.
      EXPECT_NEAR(vy[3], -0.4f, 1e-6f) << "0.1 down a frame";
    } else {
      EXPECT_NEAR(vx[0], 0.9f, 1e-6f);
    }
  }
  EffectSprite bad = work(253, 0);
  // Type 0 with mdlver 2 gives row 0 + 2 * 3 = 6, one past the last row.
  bad.mdlver = 2;
  EXPECT_EQ(run(gkEff_E02_SandDust, bad), 0);
  EXPECT_EQ(bad.flg, 0u);
  EXPECT_TRUE(reported("gkEff_E02_SandDust: uvtble[type + mdlver*3] ausserhalb"));
}

TEST_F(CreatureEffects, GrainsFallFourTenthsAFrameUndamped) {
  PlayerView view;
  view.world_flg = 0x10;
  EffectSprite sand = work(254, 1);
  // sx, sy and sz bound where the grains start, bsx, bsy and bsz how fast; the loop below checks
  // one axis of each.
  sand.sx = sand.sy = sand.sz = 3.0f;
  sand.bsx = sand.bsy = sand.bsz = 0.2f;
  run(gkEff_E02_SandParticle, sand, view);
  // This must be a copy. The next run changes the same particles in place, and a reference would
  // compare them with themselves.
  P_WRK before = effect_particle_work(sand, "test");
  EXPECT_EQ(before.count, 16);
  EXPECT_EQ(before.colour, 0xFF322320u);
  for (int k = 0; k < 16; ++k) {
    EXPECT_LE(std::fabs(before.pos[k].x), 3.0f);
    EXPECT_LE(std::fabs(before.vel[k].y), 0.2f);
  }
  run(gkEff_E02_SandParticle, sand, view);
  const P_WRK& after = effect_particle_work(sand, "test");
  for (int k = 0; k < 16; ++k) {
    EXPECT_FLOAT_EQ(after.vel[k].y, before.vel[k].y - 0.4f) << k;
    EXPECT_FLOAT_EQ(after.vel[k].x, before.vel[k].x * 0.8f) << k;
    // The position moves by the old velocity, before gravity is taken off. A grain rising at 0.2
    // still climbs 0.2 in this frame and leaves it at -0.2.
    EXPECT_FLOAT_EQ(after.pos[k].y, before.pos[k].y + before.vel[k].y) << k;
  }
  EXPECT_EQ(sand.parts.size(), 8u);
  EXPECT_EQ(sand.parts[0].screen_size, 1) << "untextured dots";
  EffectSprite bad = work(254, 3);
  run(gkEff_E02_SandParticle, bad, view);
  EXPECT_EQ(bad.flg, 0u);
  EXPECT_TRUE(reported("gkEff_E02_SandParticle: type ausserhalb col[3]"));
}

TEST_F(CreatureEffects, TheTintChainNeverEndsAndEachMemberShowsThirtyOneFrames) {
  EffectSprite tint = work(26, 0);
  int shown = 0;
  std::vector<int> children;
  std::vector<std::uint32_t> alphas;
  for (int f = 0; f < 40 && tint.flg; ++f) {
    shown += run(gkEff026, tint);
    // The frame that ends the tint is left out, so the list holds just the 31 shown frames.
    if (tint.flg) alphas.push_back(tint.vtx[0].colour >> 24);
    EXPECT_EQ(tint.vtx[0].colour & 0xFFFFFFu, 0xC8B440u);
    if (requests() == "26.0") children.push_back(f);
  }
  EXPECT_EQ(shown, 31);
  EXPECT_EQ(children, std::vector<int>{15}) << "the next starts in the 16th frame";
  ASSERT_EQ(alphas.size(), 31u);
  EXPECT_EQ(alphas.front(), 12u);
  // Index 15 is the middle of the 31 and the brightest. It is also the frame that asks for the
  // next tint, so the new one fades in while this one fades out.
  EXPECT_EQ(alphas[15], 128u);
  EXPECT_EQ(alphas.back(), 12u);
  EXPECT_TRUE(tint.draw2d_tex);
  // The corners lie 1024 units from the centre.
  const float dx = tint.vtx[0].x - tint.px, dy = tint.vtx[0].y - tint.py;
  EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 1024.0f, 0.5f);
}

TEST_F(CreatureEffects, TwoScaleCloudsHurtOnceBetweenThemAndACloudSeededUnhurtableNever) {
  EffectSprite a = work(260, 0), b = work(260, 1);
  table = {&a, &b};
  run(gkEff_E06_Rinpun, a);
  run(gkEff_E06_Rinpun, b);
  for (int f = 0; f < 20; ++f) run(gkEff_E06_Rinpun, a), run(gkEff_E06_Rinpun, b);
  // One hit of 3 between the two clouds; a second would leave 94. Both ct1 read 0 afterwards, also
  // that of the cloud that did not hit.
  EXPECT_EQ(player.hp, 97);
  EXPECT_EQ(a.ct1, 0);
  EXPECT_EQ(b.ct1, 0);
  EXPECT_EQ(player.word_104 & 0xFFFFu, 2u);
  // Seeded while the player was held: never, even once free.
  SetUp();
  player.flg = 0x4;
  EffectSprite c = work(260, 0);
  table = {&c};
  run(gkEff_E06_Rinpun, c);
  // The player is freed after the seeding frame, so the cloud has to keep what it found then and
  // not ask again.
  player.flg = 0;
  for (int f = 0; f < 20; ++f) run(gkEff_E06_Rinpun, c);
  EXPECT_EQ(player.hp, 100);
}

TEST_F(CreatureEffects, TheDamagePointBouncesSixTimesAndEndsFiveFramesLater) {
  EffectSprite point = work(299, 0);
  point.py = 30.0f;
  run(gkEff_DamagePoint, point);
  // After set-up this work keeps the floor height in vy, while its vertical speed is in goal. The
  // loop below counts a bounce whenever goal turns from negative to positive.
  const float floor = point.vy;
  int bounces = 0, frames = 0;
  float speed = point.goal;
  while (point.mode0 == 1 && frames < 2000) {
    run(gkEff_DamagePoint, point);
    if (speed < 0 && point.goal > 0) ++bounces;
    speed = point.goal;
    ++frames;
    EXPECT_TRUE(point.special_draw);
    EXPECT_EQ(point.next_blend_src, -1);
  }
  EXPECT_EQ(bounces, 6);
  EXPECT_GE(point.py, floor);
  int closing = 0;
  while (point.flg && closing < 20) run(gkEff_DamagePoint, point), ++closing;
  EXPECT_EQ(closing, 6) << "five frames, then the frame that ends it";
}

TEST_F(CreatureEffects, AGlintWithoutDelayFadesFrom240InFifteenShownFrames) {
  // The glint looks at its owner's first word: 1 keeps it alive, and the hidden flag set further
  // down ends it.
  std::uint32_t owner[8] = {1};
  EffectSprite glint = work(355, 0);
  glint.parent_work = owner;
  std::vector<std::uint32_t> alphas;
  int frames = 0;
  while (glint.flg && frames < 40) {
    if (run(gkEff355, glint)) alphas.push_back(glint.vtx[0].colour >> 24);
    ++frames;
  }
  ASSERT_EQ(alphas.size(), 15u);
  // The last shown value is 240 - 16 * 14 = 16; one more step would reach 0.
  for (std::size_t k = 0; k < alphas.size(); ++k) EXPECT_EQ(alphas[k], 240u - 16u * k) << k;
  // A delay of 3 shows three frames later; a hidden owner ends it; without
  // its owner it reports and is not shown.
  EffectSprite late = work(355, 0);
  // Frames 0, 1 and 2 pass unshown while the delay runs, so frame 3 is the first.
  late.ct3 = 3;
  late.parent_work = owner;
  int first = -1;
  for (int f = 0; f < 10 && first < 0; ++f)
    if (run(gkEff355, late)) first = f;
  EXPECT_EQ(first, 3);
  owner[0] = kEffectHiddenFlag;
  run(gkEff355, late);
  EXPECT_EQ(late.flg, 0u);
  EffectSprite orphan = work(355, 0);
  EXPECT_EQ(run(gkEff355, orphan), 0);
  EXPECT_TRUE(reported("gkEff355: exp0 (Elternwork, gkEne01Scope_Effect)"));
}

// ---- Acid, poison and body fluids ----

TEST_F(CreatureEffects, AcidDropsHurtBySortAndSplashEvenOnAnUnhurtablePlayer) {
  struct Case {
    const char* name;
    std::int32_t type;
    std::uint32_t player_flags;
    int hp;
    bool tests_player;
  };
  const Case cases[] = {{"type 0 never tests", 0, 0, 100, false},
                        {"type 6 never tests", 6, 0, 100, false},
                        {"type 2 takes 20", 2, 0, 80, true},
                        {"type 1 takes 10", 1, 0, 90, true},
                        {"an unhurtable player still gets the splash", 2, 0x4, 100, true}};
  for (const Case& c : cases) {
    SetUp();
    player.flg = c.player_flags;
    // The capsule round z = 3 with radius 2 begins at z = 1. The drop starts at z = 0, five units
    // up and moving along z, so it meets the capsule within the eight frames.
    player.px = 0, player.py = 0, player.pz = 3;
    EffectSprite drop = work(256, c.type);
    drop.py = 5;
    drop.vz = 1.0f;
    drop.vy = 0.3f;
    std::string seen;
    for (int f = 0; f < 8 && drop.flg; ++f) {
      run(gkEff_E03_Acid, drop);
      seen += requests();
    }
    EXPECT_EQ(player.hp, c.hp) << c.name;
    // Types 0 and 6 must not even ask for the capsule; an unchanged hp alone would not show that.
    EXPECT_EQ(capsule_asks > 0, c.tests_player) << c.name;
    if (c.tests_player) {
      EXPECT_EQ(drop.flg, 0u) << c.name;
      // The requests of all the frames are joined, so this also says that there was just one
      // splash.
      EXPECT_EQ(seen, "257.0") << c.name;
    }
    TearDown();
  }
}

TEST_F(CreatureEffects, AMidAirDropSplashesAsSoonAsItFalls) {
  player.px = 100;
  EffectSprite drop = work(256, 5);
  drop.vy = 0.5f;
  std::vector<int> splashes;
  for (int f = 0; f < 6; ++f) {
    run(gkEff_E03_Acid, drop);
    if (requests() == "257.0") splashes.push_back(f);
  }
  // vy 0.5 - 0.3 = 0.185 after the first frame, below 0 after the second.
  EXPECT_EQ(splashes, std::vector<int>{1});
  EXPECT_EQ(drop.mode0, 3);
  // A drop that splashes in mid-air or at a wall ends in mode0 3 either way, but here mtn_no is 2,
  // where the wall leaves it at 1.
  EXPECT_EQ(drop.mtn_no, 2);
}

TEST_F(CreatureEffects, AWallPushesTheDropOutOneUnitAndAFireSpitLightsAFire) {
  const std::vector<CollisionWall> walls = {box(-50, 5, 100, 4)};
  struct Case {
    std::int32_t type, mdlver;
    const char* children;
    std::vector<int> sounds;
  };
  // For a fire spit, mdlver decides the sound: 0 plays 74501, 1 lights the same fire silently.
  for (const Case& c : {Case{4, 0, "257.0", {74500}}, Case{6, 0, "269.1", {74501}}, Case{6, 1, "269.1", {}}}) {
    SetUp();
    bind_effect_wall_set(&walls, 40.0f, this);
    player.px = 100;
    EffectSprite drop = work(256, c.type);
    drop.mdlver = c.mdlver;
    drop.py = 10;
    drop.vz = 2.0f;
    drop.vy = 0.3f;
    std::string seen;
    for (int f = 0; f < 10 && drop.mode0 != 3; ++f) {
      run(gkEff_E03_Acid, drop);
      seen += requests();
    }
    ASSERT_EQ(drop.mode0, 3) << c.type;
    EXPECT_NEAR(drop.pz, 4.0f, 1e-4f) << "the wall face at 5 less one unit";
    EXPECT_EQ(drop.mtn_no, 1) << "the flight frames again";
    EXPECT_EQ(seen, c.children) << c.type;
    EXPECT_EQ(sounds, c.sounds) << c.type << "/" << c.mdlver;
    TearDown();
  }
}

TEST_F(CreatureEffects, SplashesAndTheirEmitter) {
  // 298 of type 0 still emits one pair; of type 3, three pairs.
  for (const auto& [type, pairs] : {std::pair{0, 1}, std::pair{3, 3}}) {
    EffectSprite emitter = work(298, type);
    std::string seen;
    int frames = 0;
    while (emitter.flg && frames < 20) {
      run(gkEff298, emitter);
      seen += requests();
      ++frames;
    }
    std::string expected;
    // The frames are joined without a space between them, so the expected text is built the same
    // way: three pairs read "257.0 257.0257.0 257.0257.0 257.0".
    for (int k = 0; k < pairs; ++k) expected += "257.0 257.0";
    EXPECT_EQ(seen, expected) << type;
    EXPECT_EQ(frames, 7 + pairs) << type;
  }
  // A splash lives 10 to 19 frames and fades by 8 after its seventh.
  EffectSprite splash = work(257, 0);
  std::vector<std::uint32_t> alphas;
  while (splash.flg && alphas.size() < 40)
    if (run(gkEff_E00_Acid, splash)) alphas.push_back(splash.vtx[0].colour >> 24);
  ASSERT_GE(alphas.size(), 10u);
  ASSERT_LE(alphas.size(), 19u);
  for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(alphas[k], 64u) << k;
  if (alphas.size() > 7) EXPECT_EQ(alphas[7], 56u);
}

TEST_F(CreatureEffects, PoisonEmittersOpenBurstsAtOneInTenAndGoOnAtSixInTen) {
  EffectSprite emitter = work(397, 1);
  emitter.own_slot = 9;
  run(gkEff_E15_Poison, emitter);  // set-up and its first chance
  take_effect_outbox();
  emitter.ct3 = 1000;  // it plays on while the test counts
  // The emitter draws one chance a frame and three more for each cloud.
  console_srand(99);
  // A replay of the emitter's random draws. The first cloud of a burst has a chance of 0.1 and
  // those after it 0.6. A miss does not close the burst: the counter goes back to 0 on the
  // eleventh cloud.
  std::vector<int> expected;
  int counter = 0;
  for (int f = 0; f < 200; ++f) {
    if (original_rand_unit() < (counter != 0 ? 0.6f : 0.1f)) {
      // The values are not needed, but the draws are: without them every later chance would be
      // compared with the wrong number.
      original_rand_unit(), original_rand_unit(), original_rand_unit();
      expected.push_back(f);
      if (++counter > 10) counter = 0;
    }
  }
  console_srand(99);
  // The set-up frame may already have opened a burst. The replay starts from a counter of 0, so
  // the emitter must too.
  emitter.wk0 = 0;
  std::vector<int> seen;
  for (int f = 0; f < 200 && emitter.flg; ++f) {
    run(gkEff_E15_Poison, emitter);
    const EffectOutbox box = take_effect_outbox();
    for (const EF& r : box.requests) {
      EXPECT_EQ(r.id, 397);
      EXPECT_EQ(r.type, 3);
      EXPECT_EQ(r.link_from, 9);
      EXPECT_EQ(r.tex_id, 7);
      seen.push_back(f);
    }
    if (emitter.mode0 == 2) break;
  }
  const std::size_t n = std::min(seen.size(), expected.size());
  // The emitter may stop before 200 frames, so just the common start is compared. This bound keeps
  // an empty list from passing.
  ASSERT_GT(n, 10u);
  for (std::size_t k = 0; k < n; ++k) EXPECT_EQ(seen[k], expected[k]) << k;
}

TEST_F(CreatureEffects, APoisonDropLeavesItsPuddleJustAboveWhatItHit) {
  // A raised ledge: the drop hits its top side, 0.01 above the hit point
  // whatever the floor height.
  const std::vector<CollisionWall> walls = {box(-50, 5, 100, 4)};
  bind_effect_wall_set(&walls, 40.0f, this);
  EffectSprite drop = work(397, 4);
  drop.py = 20;
  drop.vz = 3.0f;
  std::vector<EF> puddles;
  for (int f = 0; f < 30 && drop.flg; ++f) {
    run(gkEff_E15_Poison, drop);
    for (const EF& r : take_effect_outbox().requests) puddles.push_back(r);
  }
  ASSERT_EQ(puddles.size(), 1u);
  EXPECT_EQ(puddles[0].type, 2);
  EXPECT_EQ(puddles[0].ax, 0x4000);
  EXPECT_EQ(puddles[0].tex_id, 6);
  EXPECT_EQ(drop.flg, 0u);
  EXPECT_GT(puddles[0].pz, 5.0f) << "at the drop's own horizontal position";
  // The drop crossed the face between heights 20 and 15: its puddle lies
  // there, not at the absolute height 0.01.
  EXPECT_GT(puddles[0].py, 15.0f);
  EXPECT_LT(puddles[0].py, 20.0f);
}

TEST_F(CreatureEffects, GobbetsOfFleshDropBloodUnlessToldNot) {
  struct Case {
    std::int32_t type;
    bool blood;
    int shortest, longest;
  };
  for (const Case& c : {Case{0, true, 30, 49}, Case{0x100, false, 10, 14}}) {
    EffectSprite mince = work(250, c.type);
    mince.py = 50;
    int drops = 0, frames = 0;
    while (mince.flg && frames < 100) {
      run(gkEff_E00_Mince, mince);
      for (const EF& r : take_effect_outbox().requests) drops += r.id == 296;
      ++frames;
    }
    EXPECT_EQ(drops > 0, c.blood) << c.type;
    if (c.blood) EXPECT_EQ(drops, 10) << "nine flying frames and the switch";
    // The case bounds leave out the nine flying frames. With them type 0 lasts 39 to 58 frames,
    // type 0x100 19 to 23.
    EXPECT_GE(frames, c.shortest + 9) << c.type;
    EXPECT_LE(frames, c.longest + 9) << c.type;
  }
}

TEST_F(CreatureEffects, ABloodDropSplatsUnlessItLandsPastItsFourthRow) {
  // The drop comes to rest 0.2 above the ground. The height is asked from the ground provider, so
  // the test does not depend on where the floor lies.
  const float floor = effect_ground_position({0, 10, 0}, "test") + 0.2f;
  struct Case {
    float height;
    int splat_frames;
  };
  for (const Case& c : {Case{1.0f, 3}, Case{4.0f, 0}}) {
    EffectSprite drop = work(251, 0);
    drop.py = floor + c.height;
    int falling = 0, splat = 0;
    while (drop.flg && falling + splat < 50) {
      // Read before the run, so the frame in which the drop lands counts as falling and not as a
      // splat frame.
      const bool was_falling = drop.mode0 <= 1;
      const std::uint8_t shown = run(gkEff_E00_DropBlood, drop);
      if (was_falling) ++falling;
      else splat += shown;
    }
    EXPECT_EQ(splat, c.splat_frames) << c.height;
    EXPECT_FLOAT_EQ(drop.py, floor);
  }
}

TEST_F(CreatureEffects, APlumeGrowsFromItsAnchorAndAStrandWithoutItsEnemyNeverDraws) {
  EffectSprite plume = work(259, 1);
  plume.py = 3;
  int shown = 0;
  while (plume.flg && shown < 30) {
    shown += run(gkEff_E05_Blood, plume);
    // The plume is lifted by as much as it grows, so py - sy stays at the anchor height of 3.
    if (plume.flg) EXPECT_FLOAT_EQ(plume.py - plume.sy, 3.0f);
  }
  EXPECT_EQ(shown, 5);
  // 273: no enemy 14 among the works.
  ProjectileHooks hooks;
  hooks.enemy_work = [](int) -> ORVEK_ENEMY_WORK* { return nullptr; };
  bind_eff130_hook(std::move(hooks), this);
  PlayerView view;
  view.world_flg = 0x10;
  EffectSprite strand = work(273, 0);
  for (int f = 0; f < 20; ++f) {
    run(gkEff_E14_Mucus, strand, view);
    EXPECT_TRUE(strand.parts.empty());
    // Setting mode1 moves the strand on to its later mode; even there it must draw nothing without
    // its enemy.
    if (f == 5) strand.mode1 = 2;
  }
  EXPECT_NE(strand.flg, 0u) << "it keeps running";
  EXPECT_EQ(strand.mode0, 3);
}

// The acid's capsule test and the scale cloud's centroid test over random
// cases, judged by a numpy reader of the same rules.
TEST_F(CreatureEffects, AcidPathsAndScaleCloudsTouchThePlayerWhereNumpySaysTheyDo) {
  fixtures::TempDir dir;
  const std::string path = (dir.path() / "hits.txt").string();
  // A fixed seed repeats the run on one standard library. Another may turn the same engine output
  // into other floats, so the hit counts are checked as ranges.
  std::mt19937 gen(20261220);
  std::uniform_real_distribution<float> spread(-8.0f, 8.0f), speed(-3.0f, 3.0f);
  int hits[2] = {0, 0};
  {
    // The inner block closes the stream, so the file is complete before the judge opens it.
    std::ofstream out(path);
    // Nine significant digits bring a float back unchanged, so the judge works on the same numbers
    // as the routine.
    out.precision(9);
    const auto capsule = [&](std::ostream& o) {
      o << player.px << ' ' << player.py << ' ' << player.pz << ' ' << player.px << ' ' << player.py + 15.0f << ' '
        << player.pz << ' ' << 2.0f << ' ';
    };
    for (int k = 0; k < 400; ++k) {
      SetUp();
      player.px = spread(gen), player.py = spread(gen), player.pz = spread(gen);
      EffectSprite drop = work(256, 2);
      drop.px = spread(gen), drop.py = spread(gen) + 8.0f, drop.pz = spread(gen);
      drop.vx = speed(gen), drop.vy = speed(gen), drop.vz = speed(gen);
      drop.mode0 = 1;  // set up; its first flight frame runs now
      drop.flg = 0x4180011u;
      const NJS_VECTOR from{drop.px, drop.py, drop.pz};
      run(gkEff_E03_Acid, drop);
      const bool hit = player.hp < 100;
      hits[0] += hit;
      const NJS_VECTOR to{drop.px, drop.py, drop.pz};  // where the frame moved it, hit or not
      out << "acid " << from.x << ' ' << from.y << ' ' << from.z << ' ' << to.x << ' ' << to.y << ' ' << to.z << ' ';
      capsule(out);
      out << (hit ? 1 : 0) << '\n';
      TearDown();
    }
    for (int k = 0; k < 200; ++k) {
      SetUp();
      player.px = spread(gen) * 1.5f, player.py = spread(gen), player.pz = spread(gen) * 1.5f;
      EffectSprite cloud = work(260, 1);
      table = {&cloud};
      run(gkEff_E06_Rinpun, cloud);
      // The first run seeds the cloud, the second tests it against the player.
      run(gkEff_E06_Rinpun, cloud);
      const bool hit = player.hp < 100;
      hits[1] += hit;
      const P_WRK& pw = effect_particle_work(cloud, "test");
      // The number of particles comes first, so that the reader knows where the capsule begins on
      // the line.
      out << "cloud " << pw.count;
      for (int i = 0; i < pw.count; ++i) out << ' ' << pw.pos[i].x << ' ' << pw.pos[i].y << ' ' << pw.pos[i].z;
      out << ' ';
      capsule(out);
      out << (hit ? 1 : 0) << '\n';
      TearDown();
    }
  }
  // Both outcomes must be common. Agreement over cases that nearly all hit or nearly all miss
  // would prove little.
  EXPECT_GT(hits[0], 20);
  EXPECT_LT(hits[0], 380);
  EXPECT_GT(hits[1], 10);
  EXPECT_LT(hits[1], 190);
  const fixtures::ProgramResult run = fixtures::run_program(
      "/usr/bin/python3", {std::string(ORVEK_SOURCE_DIR) + "/tests/effects/creature_hits_judge.py", path});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  // 400 drops and 200 clouds. The count shows that the judge read every line, which its exit
  // status alone would not.
  EXPECT_NE(run.out.find("cases 600"), std::string::npos) << run.out;
}

// Works in any state a request or a save may leave them in: each routine
// runs on or ends, or stops with one of the texts of its own broken tables.
TEST_F(CreatureEffects, WorksInAnyStateRunOnOrStopWithTheirOwnTexts) {
  const std::vector<CollisionWall> walls = {box(-50, 5, 100, 4)};
  bind_effect_wall_set(&walls, 40.0f, this);
  ProjectileHooks hooks;
  hooks.enemy_work = [](int) -> ORVEK_ENEMY_WORK* { return nullptr; };
  bind_eff130_hook(std::move(hooks), this);
  constexpr std::int32_t kIds[] = {26,  250, 251, 252, 253, 254, 255, 256, 257, 259, 260, 262, 263, 264,
                                   265, 266, 267, 269, 271, 272, 273, 274, 275, 276, 298, 299, 355, 397};
  // Just the end of the text is compared, so what stands before it may differ from routine to
  // routine.
  const char* const kEndings[] = {" without its extra effect work", " frame outside its UV table",
                                  " mtn_no outside uvtble[2]", " UV cursor below its original table",
                                  " UV cursor past its original table", " without its original UV table"};
  std::mt19937 gen(87);
  std::uniform_int_distribution<int> small(-3, 12), mode(0, 6), counter(-40, 300);
  PlayerView view;
  view.world_flg = 0x10;
  std::uint32_t parent[4] = {1};
  int stopped = 0;
  for (const std::int32_t id : kIds) {
    const EffectIdEntry* entry = find_effect_routine(static_cast<std::uint32_t>(id));
    ASSERT_NE(entry, nullptr) << id;
    for (int trial = 0; trial < 60; ++trial) {
      EffectSprite w = work(id, small(gen));
      // Every third trial begins at mode 0. The others may start in a later mode whose set-up has
      // not run, as a restored work might.
      w.mode0 = trial % 3 == 0 ? 0 : mode(gen);
      // The remainder keeps the sign of the drawn number, so mdlver runs from -2 to 2 and covers
      // invalid values on both sides.
      w.mode1 = small(gen), w.mdlver = small(gen) % 3;
      w.ct0 = counter(gen), w.ct1 = small(gen), w.ct2 = small(gen), w.ct3 = counter(gen);
      w.frm_no = small(gen), w.mtn_no = small(gen) % 3, w.exp1 = small(gen);
      w.py = float(counter(gen)) / 10.0f, w.vy = float(small(gen)) / 4.0f, w.vz = float(small(gen)) / 3.0f;
      if (trial % 2) w.parent_work = parent;
      table = {&w};
      try {
        for (int f = 0; f < 40 && w.flg; ++f) {
          std::uint8_t shown = 0;
          w.opx = w.px, w.opy = w.py, w.opz = w.pz;
          w.parts.clear();
          entry->routine(w, view, shown);
        }
      } catch (const std::runtime_error& e) {
        const std::string text = e.what();
        bool known = false;
        for (const char* end : kEndings) known = known || text.ends_with(end);
        EXPECT_TRUE(known) << id << ": " << text;
        ++stopped;
      }
      take_effect_outbox();
    }
  }
  // 28 is the number of ids in kIds and 60 the trials for each, so fewer than 840 may stop. A
  // longer list needs a new factor here.
  EXPECT_LT(stopped, 28 * 60 / 2) << "most works run on";
}

}  // namespace
