// The enemy-01 grabs: a main work (with its upper body) holds the service
// double's player and is stepped frame by frame the way the family's frame
// runs it: the grab state, then the player's side on the record, which goes
// back to the player, then one frame of motion (the enemy's wraps at its
// frame count and says so in flg 0x2000000).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bridge/en01_callbacks.h"
#include "enemies/en01_binding.h"
#include "enemies/en01_grab.h"
#include "enemies/en01_subparts.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;
using enemy_test::reported;
using orvek::NJS_VECTOR;

// Holds one call of player_push_offset as the rig saw it. has_row tells a null row pointer from a
// row of zeros, since row reads 0, 0 in both cases.
struct Placement {
  NJS_VECTOR at;
  std::int32_t angle;
  bool has_row;
  float row[2];
};

// Carries both directions of a test: lever, the two frame counts, correction and wall_behind are
// answers the callbacks give, while the vectors and flesh collect what the grab code asked for. An
// answer may be changed between steps and counts from the next call on.
struct GrabLog {
  std::int32_t lever = 0;
  std::int32_t enemy_frames = 200;
  std::int32_t player_frames = 100;
  std::vector<Placement> placements;
  NJS_VECTOR correction{};
  std::vector<std::int32_t> pads;
  std::vector<std::pair<std::uint32_t, float>> extension;
  std::vector<std::int32_t> player_motions;
  std::vector<std::pair<std::int32_t, std::int32_t>> drops;  // size, kind of each blood drop
  std::int32_t flesh = 0;
  bool wall_behind = false;
};
// The callbacks are captureless lambdas stored as plain function pointers, so they reach the log
// through this pointer. GrabRig's constructor aims it at its own log, so the rig built last is the
// one that records.
GrabLog* g = nullptr;

struct GrabRig {
  ServiceDouble d;
  GrabLog log;
  ORVEK_EN01_CALLBACKS cb{};
  ORVEK_EN01_CONTEXT ctx{};
  ORVEK_EN01_DATA data{};
  ORVEK_ENEMY_WORK w{}, upper{};
  EN01_EXP0 e{}, ue{};

  GrabRig() {
    g = &log;
    d.work.player_set = [](const ORVEK_ENEMY_PLAYER* p) { ServiceDouble::current->player = *p; };
    d.work.player_status_code = [] { return g->lever; };
    d.work.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t) { return g->enemy_frames; };
    d.work.motion_frame_count = [](std::int32_t, std::int32_t) { return g->player_frames; };
    // Whatever the node, the answer is an identity rotation (i % 5 == 0 hits elements 0, 5, 10 and
    // 15) with the translation 3.5, 0, -2.25 in elements 12 to 14. The finishing-grab test finds
    // these numbers again in px and in the extension floats.
    d.work.player_node_matrix = [](std::int32_t, float* m) {
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      m[12] = 3.5f;
      m[14] = -2.25f;
      return 1;
    };
    d.work.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR*, NJS_VECTOR*, NJS_VECTOR* hit, std::uint32_t,
                                     std::int32_t, ORVEK_WALL* wall, std::int32_t*) {
      if (!g->wall_behind) return 0;
      wall->attribute = 1;
      *hit = {0.0f, 0.0f, 1.0f};
      return 1;
    };
    d.work.last_line_normal = [](NJS_VECTOR* out) {
      *out = {0.0f, 0.0f, 1.0f};
      return 1;
    };
    cb.game_hook = [](std::int32_t code, std::int32_t, std::int32_t) {
      g->pads.push_back(code);
      return code;
    };
    cb.player_push_offset = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR* at, std::int32_t angle, const float* row,
                               NJS_VECTOR* out) {
      Placement p{*at, angle, row != nullptr, {row ? row[0] : 0.0f, row ? row[1] : 0.0f}};
      g->placements.push_back(p);
      *out = g->correction;
      return 1;
    };
    cb.player_extension_float = [](std::uint32_t offset, float value) { g->extension.emplace_back(offset, value); };
    cb.player_set_motion = [](ORVEK_ENEMY_PLAYER* p, std::int32_t) {
      // Records the motion found in the player record, not the one passed as argument, so the
      // caller must have stored it in the record before this call.
      g->player_motions.push_back(p->mtn_no);
      return 0;
    };
    cb.gkEne_SetBlood3 = [](ORVEK_ENEMY_WORK*, std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t size,
                            std::int32_t, std::int32_t kind, std::int32_t) { g->drops.emplace_back(size, kind); };
    cb.gkEne_SetNikuhenEffect = [](ORVEK_ENEMY_WORK*, std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*,
                                   std::int32_t) { ++g->flesh; };
    cb.floor_find_shape2_test = [](const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t) { return 0; };
    cb.floor_find_shape2 = [](const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t, ORVEK_WALL*) { return 0; };
    // Moves along z by the raw speed and ignores both angles, so a position reached here says
    // nothing about direction.
    cb.gkAddSpeed = [](ORVEK_ENEMY_WORK* w, std::int32_t) { w->pz += w->spd; };
    cb.node_pose = [](ORVEK_ENEMY_WORK*, std::int32_t, NJS_VECTOR*, std::int32_t*) { return 1; };
    cb.joint_flags_or = [](ORVEK_ENEMY_WORK*, std::int32_t, std::uint32_t) {};
    ctx.callbacks = &cb;
    orvek_en01_fill_data(&data);
    orvek_en01_set_context(&ctx);
    orvek_en01_set_data(&data);
    w.svc = upper.svc = &d.work;
    w.id = upper.id = 1;
    w.exp0 = &e;
    // The two works find each other by different fields: the main work through exp1, the upper
    // body through lkwkp. The flag in ue marks the second one as an upper body.
    w.exp1 = &upper;
    upper.exp0 = &ue;
    upper.lkwkp = &w;
    ue.flag = kEn01FlagUpperBody;
    w.mode0 = 2;
    w.pz = 7.0f;
    w.ay = 0;
    // Outlasts the bites of an ordinary hold; a test that wants the player to die lowers it.
    d.player.hp = 200;
  }
  ~GrabRig() {
    // The context and data are members of this rig, so the family must let go of them before they
    // are destroyed.
    orvek_en01_set_context(nullptr);
    orvek_en01_set_data(nullptr);
  }

  ORVEK_ENEMY_PLAYER& player() { return d.player; }

  // One frame of the pair.
  void step() {
    if (w.mode0 == 2) gkEne01_NGType00(&w);
    if (e.flag & kEn01FlagPlayerGrab) {
      // The player's side works on a copy. It is written back only after both calls, and the grab
      // state above has already run by then.
      ORVEK_ENEMY_PLAYER p = d.player;
      if (p.mode0 == 4 || p.mode0 == 6) {
        // mode2 is read again for the second check, so a PlyDG00 that moves it to 1 has PlyDG01
        // run in the same frame.
        if (p.mode2 == 0) gkEne01_PlyDG00(&w, &p);
        if (p.mode2 == 1) gkEne01_PlyDG01(&w, &p);
        d.player = p;
      }
    }
    // frm_no keeps the frame in its upper 16 bits. With 200 frames, frame 199 gives next = 200:
    // the wrap flag goes up and the frame returns to 0. The grab state sees that flag on the
    // following step, and the step after its call clears it.
    const std::int32_t next = (w.frm_no >> 16) + 1;
    w.flg &= ~0x2000000u;
    if (next >= log.enemy_frames) w.flg |= 0x2000000u;
    w.frm_no = (next % log.enemy_frames) << 16;
    d.player.frm_no = (((d.player.frm_no >> 16) + 1) % log.player_frames) << 16;
  }
  // Steps until the enemy's mode3 is `m`; the number of steps, or -1.
  int until(std::uint8_t m, int limit = 400) {
    // At least one step runs before mode3 is compared, so a state that already holds still costs a
    // step. A value that mode3 does not reach, such as 0xFF, turns this into "run limit steps".
    for (int i = 1; i <= limit; ++i) {
      step();
      if (w.mode3 == m) return i;
    }
    return -1;
  }
};

TEST(En01Grab, StruggleCountsDownTheHold) {
  // The expected counts fit a hold of 60 that falls by lever + 1 a frame: 60 / 8 rounds up to 8,
  // 60 / 4 is 15, 60 / 5 is 12 and 60 / 1 is 60.
  struct Case {
    std::int32_t lever;
    int frames;
  } const cases[] = {{7, 8}, {3, 15}, {4, 12}, {0, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lever);
    GrabRig r;
    ASSERT_GT(r.until(2), 0);
    // The lever stays 0 until the hold (mode3 2) has begun, so the frames counted next belong to
    // the hold alone.
    r.log.lever = c.lever;
    EXPECT_EQ(r.until(3), c.frames);
    // Shaken off: the player plays its shake-off motion, then goes free.
    EXPECT_EQ(r.player().mode3, 3);
    EXPECT_EQ(r.player().mtn_no, 411);
    // Two steps more than the player's 100-frame motion, enough for the shake-off to play out.
    r.until(0xFF, r.log.player_frames + 2);
    EXPECT_EQ(r.player().mode0, 1);
    EXPECT_EQ(r.player().link_flag, 0);
    EXPECT_EQ(r.player().flg & 0x8u, 0x8u);
    EXPECT_EQ(r.e.flag & (kEn01FlagPlayerGrab | kEn01FlagPlayerLinked), 0u);
    EXPECT_FALSE(r.log.pads.empty());
  }
}

TEST(En01Grab, BitesTakeTheTypesExtraDamage) {
  {
    GrabRig r;
    r.e.personal_type = 2;
    r.player().hp = 100;
    std::vector<std::pair<std::int32_t, std::int32_t>> drops;  // frame, hp after the call
    for (int i = 0; i < 70; ++i) {
      // Taken before the step, because step() advances the frame after the grab state has run;
      // this is the frame the bite was decided on.
      const std::int32_t f = r.w.frm_no >> 16;
      const std::int32_t before = r.player().hp;
      r.step();
      if (r.player().hp != before) drops.emplace_back(f, r.player().hp);
    }
    EXPECT_EQ(drops, (std::vector<std::pair<std::int32_t, std::int32_t>>{{25, 80}, {60, 60}}));
  }
  // The mode2 2 grab costs 15 hp here and stops at 0: 100 becomes 85, and 10 becomes 0 rather than
  // -5. A bite in the ordinary hold does go below 0, which the next test relies on.
  for (const std::int32_t hp : {100, 10}) {
    GrabRig r;
    r.w.mode2 = 2;
    r.e.personal_type = 2;
    r.player().hp = hp;
    r.until(3);
    EXPECT_EQ(r.player().hp, hp == 100 ? 85 : 0);
  }
}

TEST(En01Grab, APlayerWhoDiesInTheHoldIsEaten) {
  GrabRig r;
  r.e.personal_type = 2;
  // Less than one bite of this type, which takes 20, so the first one leaves -5.
  r.player().hp = 15;
  ASSERT_GT(r.until(6), 0);
  EXPECT_LT(r.player().hp, 0);
  EXPECT_EQ(r.player().stflg & 0x40000u, 0x40000u);
  EXPECT_EQ(r.w.mtn_no, 34);
  // The upper body plays the main work's motion number plus 200, here 34 + 200.
  EXPECT_EQ(r.upper.mtn_no, 234);
  r.step();
  EXPECT_EQ(r.player().mode0, 6);
  EXPECT_EQ(r.player().mode3, 7);
  EXPECT_EQ(r.player().mtn_no, 413);  // from behind
  // The enemy feeds once its motion wrapped, and stays.
  ASSERT_GT(r.until(7), 0);
  EXPECT_EQ(r.w.mtn_no, 111);
  // Longer than the enemy's 200-frame motion, so at least one more wrap passes without ending the
  // feeding.
  for (int i = 0; i < 300; ++i) r.step();
  EXPECT_EQ(r.w.mode0, 2);
  EXPECT_EQ(r.w.mode3, 7);
  EXPECT_EQ(r.player().link_flag, 1);
  EXPECT_EQ(r.player().flg & 0x2u, 0x2u);
}

TEST(En01Grab, ShakenOffTheEnemyStaggersOrBumpsAWall) {
  for (const bool wall : {false, true}) {
    SCOPED_TRACE(wall);
    GrabRig r;
    r.until(2);
    r.log.lever = 7;
    r.until(3);
    // Set only after the shake-off, so the wall decides nothing but the way the enemy recoils:
    // mode3 4 without it, mode3 5 with it.
    r.log.wall_behind = wall;
    if (!wall) {
      ASSERT_GT(r.until(4), 0);
      EXPECT_EQ(r.w.mtn_no, 12);
      ASSERT_GT(r.until(0), 0);
      EXPECT_EQ(r.e.flag2 & 0x40u, 0x40u);
    } else {
      ASSERT_GT(r.until(5), 0);
      EXPECT_EQ(r.w.mtn_no, 50);
      EXPECT_EQ(r.w.ct0, 5);
      ASSERT_GT(r.until(0), 0);
      EXPECT_EQ(r.e.flag2 & 0x40u, 0u);
    }
    EXPECT_EQ(r.w.mode0, 1);
    EXPECT_EQ(r.w.mode2, 4);
    EXPECT_EQ(r.upper.mode2, 4);
    EXPECT_EQ(r.e.flag & kEn01FlagBackToMove, kEn01FlagBackToMove);
  }
}

TEST(En01Grab, TheFinishingGrabReleasesThePlayerWhereItsBodyEnded) {
  GrabRig r;
  r.w.mode2 = 2;
  r.player().ply_id = 1;
  ASSERT_GT(r.until(3), 0);
  EXPECT_EQ(r.w.mtn_no, 35);
  EXPECT_EQ(r.player().mtn_no, 430);  // ply_id 1's finishing move from behind
  // The head comes off at frame 34 of the player's finishing move.
  for (int i = 0; i < 40; ++i) r.step();
  EXPECT_EQ(r.e.head_dam, -1);
  EXPECT_EQ(r.w.hp, -1);
  r.until(0xFF, r.log.player_frames + 2);
  EXPECT_EQ(r.player().mode0, 1);
  EXPECT_EQ(r.player().mtn_no, 42);
  EXPECT_EQ(r.player().px, 3.5f);
  EXPECT_EQ(r.log.player_motions, std::vector<std::int32_t>{42});
  // The two floats are the x and z translation of the rig's node matrix; y is not written.
  EXPECT_EQ(r.log.extension, (std::vector<std::pair<std::uint32_t, float>>{{0x48, 3.5f}, {0x50, -2.25f}}));
}

TEST(En01Grab, AnUpperBodysFinishingGrabLaunchesTheMainWorksHead) {
  GrabRig r;
  ORVEK_ENEMY_WORK head{};
  EN01_SUBPART record{};
  head.exp0 = &record;
  r.e.head = &head;
  r.upper.mode0 = 2;
  r.upper.mode2 = 3;
  r.upper.pz = 7.0f;
  r.player().ply_id = 0;
  // Drives the upper body directly, as step() would run the main work, which is also in mode0 2.
  // Frames only count up here and no wrap flag is raised. The limit of 200 ends the loop if the
  // grab does not.
  for (int i = 0; i < 200 && r.upper.mode0 == 2; ++i) {
    gkEne01_NGType00(&r.upper);
    r.upper.frm_no += 0x10000;
    if (r.upper.mode3 == 2) r.log.lever = 7;
  }
  EXPECT_EQ(r.upper.mtn_no, 6);
  EXPECT_EQ(r.e.head_dam, -1);
  EXPECT_EQ(head.mode0, 3);
  EXPECT_EQ(head.ay, -0x8000);  // the upper body faces the player along 0
  EXPECT_EQ(record.obj_work, &r.w);
  EXPECT_EQ(record.ow_no, 11);
  EXPECT_EQ(r.log.drops.size(), 8u);
}

TEST(En01Grab, PlayerLinkPlacesThePlayerAndMovesThePair) {
  GrabRig r;
  r.e.link_ofs[2] = -5.0f;
  r.w.px = 1.0f;
  // The correction is added to the enemy: x goes from 1 to 1.5 and z from 7 to 6.75. The point
  // handed over before that is 7 - 5 = 2 along z.
  r.log.correction = {0.5f, 0.0f, -0.25f};
  gkEne01_PlayerLink(&r.w);
  ASSERT_EQ(r.log.placements.size(), 1u);
  EXPECT_FALSE(r.log.placements[0].has_row);
  EXPECT_FLOAT_EQ(r.log.placements[0].at.z, 2.0f);
  EXPECT_EQ(r.w.px, 1.5f);
  EXPECT_EQ(r.w.pz, 6.75f);
  // A finishing-grab motion takes the frame's row; ply_id 3 reads ply_id 1's.
  for (const std::int32_t id : {1, 3}) {
    r.player().flg = 0x1000;
    r.player().ply_id = id;
    r.player().mtn_no = 426;
    r.player().frm_no = 2 << 16;
    gkEne01_PlayerLink(&r.w);
    ASSERT_TRUE(r.log.placements.back().has_row);
    EXPECT_EQ(r.log.placements.back().row[0], -0.104f);
    EXPECT_EQ(r.log.placements.back().row[1], 0.841f);
  }
  // Entries 29 to 32 for ply_id 3 equal entries 21 to 24 for ply_id 1, which is why both ids gave
  // the same row above.
  for (std::int32_t k = 0; k < 4; ++k) EXPECT_EQ(r.data.table[29 + k], r.data.table[21 + k]);
}

TEST(En01Grab, OutOfRangeValuesAreReportedAndMoveNothing) {
  {
    GrabRig r;
    // One past the last id, 3. The three functions must refuse it before they touch the record,
    // the push service or the enemy's position.
    r.player().ply_id = 4;
    r.player().flg = 0x1000;
    const ORVEK_ENEMY_PLAYER before = r.player();
    ORVEK_ENEMY_PLAYER p = before;
    gkEne01_PlyDG00(&r.w, &p);
    gkEne01_PlyDG01(&r.w, &p);
    gkEne01_PlayerLink(&r.w);
    EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
    EXPECT_TRUE(r.log.placements.empty());
    EXPECT_EQ(r.w.pz, 7.0f);
    const auto texts = reported(r.d);
    for (const char* t : {"En01_PlyMtn_OffsetTbl[ply_id] ausserhalb (en01:7593)",
                          "En01_PlyMtn_OffsetTbl[ply_id] ausserhalb (en01:7823)",
                          "En01_PlyMtn_OffsetTbl[ply_id] ausserhalb (en01:3055)"})
      EXPECT_TRUE(texts.count(t)) << t;
  }
  {
    // Frame 60 of a 50-row table.
    GrabRig r;
    r.player().flg = 0x1000;
    r.player().mtn_no = 404;
    r.player().frm_no = 60 << 16;
    gkEne01_PlayerLink(&r.w);
    EXPECT_TRUE(r.log.placements.empty());
    EXPECT_TRUE(reported(r.d).count("ply_pos[...][frm_no / 65536] ausserhalb (en01:3074)"));
  }
  // Type 16 has to be reported once and by the same text whether a main work or an upper body
  // carries it.
  for (const bool upper : {false, true}) {
    GrabRig r;
    ORVEK_ENEMY_WORK& w = upper ? r.upper : r.w;
    w.mode0 = 2;
    w.type = 16;
    gkEne01_NGType00(&w);
    EXPECT_EQ(r.d.work_reports, std::vector<std::string>{"gkEne01_NageTypeW[type]"});
  }
  {
    GrabRig r;
    r.e.personal_type = 27;
    r.until(2);
    const std::int32_t hp = r.player().hp;
    for (int i = 0; i < 10; ++i) r.step();
    EXPECT_EQ(r.player().hp, hp);
    EXPECT_TRUE(reported(r.d).count("en01_PersonalType[personal_type] ausserhalb (en01:6836)"));
  }
}

// The grab reaches the held character only through the record services, so
// whichever character they serve is held: here a second character of ply_id
// 2 (as the partner is when an enemy chose it), face to face.
TEST(En01Grab, TheHeldCharacterIsTheOneTheServicesServe) {
  GrabRig r;
  r.player().ply_id = 2;
  r.player().ay = 0x8000;
  r.player().hp = 50;
  r.e.personal_type = 1;
  r.w.ay = 0;
  // Thirty steps take in the bite at frame 25 but not the one at frame 60, so hp falls once, from
  // 50 to 35.
  for (int i = 0; i < 30; ++i) r.step();
  EXPECT_EQ(r.e.flag & kEn01FlagFaceToFace, kEn01FlagFaceToFace);
  EXPECT_EQ(r.player().mtn_no, 456);
  EXPECT_EQ(r.player().link_work, &r.w);
  EXPECT_EQ(r.player().hp, 35);  // bitten at frame 25 for 10 + 5
  EXPECT_EQ(r.log.placements.size(), 0u);  // the link runs in the family's frame, not here
}

TEST(En01Grab, NeckAndBodyBloodAndFlesh) {
  GrabRig r;
  gkEne01_SetNeckBlood(&r.w, 1);
  EXPECT_TRUE(r.log.drops.empty());
  gkEne01_SetNeckBlood(&r.w, 0);
  EXPECT_EQ(r.log.drops.size(), 8u);
  const std::pair<std::int32_t, std::int32_t> neck[] = {{6, 1}, {3, 3}};
  EXPECT_EQ(r.log.drops[0], neck[0]);
  EXPECT_EQ(r.log.drops[1], neck[1]);
  struct Case {
    std::int32_t kind;
    std::size_t drops;
  } const kinds[] = {{0, 8}, {1, 4}, {2, 4}, {3, 0}, {-1, 0}};
  for (const Case& c : kinds) {
    r.log.drops.clear();
    gkEne01_SetBlood3(&r.w, c.kind);
    EXPECT_EQ(r.log.drops.size(), c.drops) << c.kind;
  }
  const NJS_VECTOR at{1.0f, 2.0f, 3.0f};
  // A null position must add nothing, so the five pieces counted below come from the second call
  // alone.
  gkEne01_SetNikuhenEffect(&r.w, nullptr, 5);
  gkEne01_SetNikuhenEffect(&r.w, &at, 5);
  EXPECT_EQ(r.log.flesh, 5);
}

}  // namespace
