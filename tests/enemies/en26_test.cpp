/*
 * Drives the family-26 enemy one call at a time against recording doubles. Each test builds an
 * En26Rig, whose init() runs the first gkEne26 call so that the work gets its exp0 record. It then
 * sets fields by hand and calls gkEne26 or one of its step functions directly. Results are read
 * back from the work, the player and the calls the rig recorded. The service tables are bound
 * globally and the callbacks find their rig through one static pointer, so two rigs must not be
 * alive together.
 */
#include "enemies/en26.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "assets/angles.h"
#include "bridge/en01_callbacks.h"
#include "bridge/module_service_tables.h"
#include "enemies/en01_binding.h"
#include "enemies/en01_data.h"
#include "enemies/en01_grab.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

// One start request as slot 0 received it: the joint argument, with type and scale copied from
// bytes 8 and 24 of the record passed in.
struct Fire {
  std::int32_t joint, type;
  float scale;
};

// Family 26 on the doubles: one work at (0, 0, 0) facing -z with its 20
// joints at its position, motions of `frames` frames that play and wrap, the
// player 30 ahead, the family-01 data bound.
struct En26Rig {
  // The doubles are plain function pointers and cannot capture, so they reach the rig's state
  // through this pointer. It has to be set before the first callback runs.
  static inline En26Rig* current = nullptr;
  ServiceDouble d;
  ORVEK_EN26_SERVICES table{};
  ORVEK_EN01_CALLBACKS callbacks{};
  ORVEK_EN01_DATA data{};
  ORVEK_ENEMY_WORK w{};
  // One length shared by all motions. frm_no keeps the frame in its upper 16 bits, so frame 70 is
  // 70 * 65536.
  std::int32_t frames = 80;
  std::int32_t lever = 0;
  // Holds the pointers themselves, not copies, so a test reads the chain bytes in the bound data
  // while the rig still exists.
  std::vector<const std::uint8_t*> fix_chains;
  std::vector<Fire> fires;
  std::vector<std::uint32_t> colours;
  std::vector<std::int32_t> zones;  // zone_of_point answers in turn; 1 when empty
  // Counts route queries and also shapes their answers: query n returns x = 5 * n, so a target of
  // 5 can only come from the first one.
  std::int32_t routes = 0;
  bool seen = false;

  static En26Rig& rig() { return *current; }

  En26Rig() {
    current = this;
    d.serve_family_rig(200);
    d.object_count = 20;
    d.work_joints.assign(20, NJS_VECTOR{0, 0, 0});
    d.player.pz = -30, d.player.hp = 200;
    // Advances by a 16.16 step and returns 1 on the call that reaches the end. The frame then
    // restarts at exactly 0 and any overshoot is dropped; at 80 frames the limit is 5242880.
    d.work.gkSetMotion = [](ORVEK_ENEMY_WORK* w, std::int32_t step, std::int32_t) {
      w->frm_no += step;
      if (w->frm_no >= rig().frames * 65536) {
        w->frm_no = 0;
        return 1;
      }
      return 0;
    };
    d.work.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t) { return rig().frames; };
    d.work.motion_frame_count = [](std::int32_t, std::int32_t) { return rig().frames; };
    // Gives the same answer for every node: an identity rotation with the player's current
    // position in elements 12 to 14. Moving d.player in a test therefore moves all its nodes.
    d.work.player_node_matrix = [](std::int32_t, float* m) {
      std::memset(m, 0, 64);
      m[0] = m[5] = m[10] = m[15] = 1;
      m[12] = rig().d.player.px, m[13] = rig().d.player.py, m[14] = rig().d.player.pz;
      return 1;
    };
    d.work.enemy_player_push = [](ORVEK_ENEMY_WORK*) { return 1; };
    d.work.enemy_push_apart = [](ORVEK_ENEMY_WORK*) { return 1; };
    d.work.floor_trigger_check = [](ORVEK_ENEMY_WORK*) {};
    d.work.effect_slot_start = [](const std::uint8_t*, void*, std::int32_t, float, float, float) { return 1; };
    d.work.system_flags = [](std::int32_t) { return 0u; };
    d.work.player_status_code = [] { return rig().lever; };
    d.work.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR*, NJS_VECTOR*, NJS_VECTOR*, std::uint32_t,
                                     std::int32_t, ORVEK_WALL*, std::int32_t*) { return 0; };
    // Moves against the sine and cosine of the heading, so with ay + a = 0 the sine is 0, the
    // cosine 1, and the work goes spd towards -z.
    callbacks.gkAddSpeed = [](ORVEK_ENEMY_WORK* w, std::int32_t a) {
      w->px -= orvek::angle_sin(static_cast<orvek::Angle>(w->ay + a)) * w->spd;
      w->pz -= orvek::angle_cos(static_cast<orvek::Angle>(w->ay + a)) * w->spd;
    };
    callbacks.game_hook = [](std::int32_t code, std::int32_t, std::int32_t) { return code; };
    callbacks.node_angle = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) { return 0; };
    callbacks.node_set_angle = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, std::int32_t) {};
    callbacks.node_clear_xz = [](ORVEK_ENEMY_WORK*, std::int32_t) {};
    callbacks.joint_flags_or = [](ORVEK_ENEMY_WORK*, std::int32_t, std::uint32_t) {};
    callbacks.model_colour = [](ORVEK_ENEMY_WORK*, std::uint32_t c) { rig().colours.push_back(c); };
    callbacks.gkCalcFixOffset = [](ORVEK_ENEMY_WORK*, const std::uint8_t* chain, const NJS_VECTOR*, NJS_VECTOR* out) {
      rig().fix_chains.push_back(chain);
      *out = {};
    };
    // The return value is 1 either way; whether the player is seen is told by the angle alone, 0
    // for seen and -1 for not.
    callbacks.view_cone_angle = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t, std::int32_t,
                                   std::int32_t* out) {
      *out = rig().seen ? 0 : -1;
      return 1;
    };
    // Answers are used up from the front, so a test has to queue enough for each lookup a call
    // makes. An exhausted queue falls back to zone 1.
    callbacks.zone_of_point = [](const NJS_VECTOR*) {
      auto& z = rig().zones;
      if (z.empty()) return 1;
      const std::int32_t v = z.front();
      z.erase(z.begin());
      return v;
    };
    // The returned 2 is the area the new route belongs to; the route test queues zone 2 afterwards
    // to make the work arrive there.
    callbacks.route_next_zone = [](const NJS_VECTOR*, const NJS_VECTOR*, NJS_VECTOR* out) {
      ++rig().routes;
      *out = {5.0f * static_cast<float>(rig().routes), 0, 7};
      return 2;
    };
    ORVEK_EN01_CONTEXT context{};
    context.callbacks = &callbacks;
    orvek_en01_set_context(&context);
    // The data is a member because its address stays bound until the destructor unbinds it.
    orvek_en01_fill_data(&data);
    orvek_en01_set_data(&data);
    using Start = std::int32_t (*)(const void*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t);
    // The slots hold void() pointers. The inner cast first turns the lambda into a function
    // pointer of its real signature, since a closure cannot be reinterpret_cast; the caller must
    // cast back to that same signature.
    table.slot[0] = reinterpret_cast<void (*)()>(
        static_cast<Start>([](const void* r, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t joint) {
          Fire f{joint, 0, 0};
          // Copied bytewise because the record arrives untyped; memcpy asks nothing of its
          // alignment or type.
          std::memcpy(&f.type, static_cast<const std::uint8_t*>(r) + 8, 4);
          std::memcpy(&f.scale, static_cast<const std::uint8_t*>(r) + 24, 4);
          rig().fires.push_back(f);
          return 3;
        }));
    table.slot[1] = reinterpret_cast<void (*)()>(
        static_cast<void (*)(std::int32_t, float, std::int32_t)>([](std::int32_t, float, std::int32_t) {}));
    table.slot[2] = reinterpret_cast<void (*)()>(
        static_cast<std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t)>([](ORVEK_ENEMY_WORK*, std::int32_t) { return 1; }));
    orvek_en26_set_services(&table);
    w.flg = 1;
    w.id = 26;
    w.svc = &d.work;
    d.list.push_back(&w);
  }
  // Unbinds what the constructor bound, because those tables are members and their addresses end
  // with the rig. The next rig or test then starts from nothing bound.
  ~En26Rig() {
    orvek_en26_set_services(nullptr);
    orvek_en01_set_data(nullptr);
    orvek_en01_set_context(nullptr);
    current = nullptr;
  }
  // Valid only once init() has run, since exp0 is null until then.
  ORVEK_EN26_EXP0& e() { return *static_cast<ORVEK_EN26_EXP0*>(w.exp0); }
  void init() {
    gkEne26(&w);
    ASSERT_NE(w.exp0, nullptr);
    ASSERT_EQ(w.mode0, 1);
  }
};

TEST(En26, FootFixWindowsPickTheFootList) {
  struct Kind {
    std::int32_t motion, frame, kind;
  };
  // The pairs sit on window edges. Motion 25 goes from kind 8 at frame 0 to 7 at frame 11, is 8
  // again at 59 and has none (-1) from 60. Motion 9 has no window at frame 0.
  for (const Kind& c : {Kind{25, 0, 8}, Kind{25, 11, 7}, Kind{25, 59, 8}, Kind{25, 60, -1}, Kind{16, 13, 7},
                        Kind{17, 16, 8}, Kind{0, 69, 1}, Kind{5, 8, 8}, Kind{27, 19, 0}, Kind{28, 12, 0},
                        Kind{26, 7, 1}, Kind{9, 0, -1}})
    EXPECT_EQ(orvek_en26_foot_kind(c.motion, c.frame), c.kind) << c.motion << " " << c.frame;

  // Kinds 0 and 7 take the second leg's chain (joint 6 third) unless
  // mirrored; 1 and 8 the first leg's (joint 2 third).
  struct Chain {
    std::int32_t motion, frame;
    bool mirror;
    std::uint8_t third;
  };
  // Motion 17 at frame 0 is tried both ways: the third chain byte is 6 as it stands and 2 when
  // mirrored. At frame 16 the same motion is in kind 8 and gives 2 without mirroring.
  for (const Chain& c : {Chain{17, 0, false, 6}, Chain{17, 0, true, 2}, Chain{17, 16, false, 2},
                         Chain{25, 20, false, 6}, Chain{0, 5, false, 2}}) {
    En26Rig r;
    r.init();
    r.w.mtn_no = c.motion;
    r.w.flg |= 0x40000;
    family_work::mtn_flg(r.w) = c.mirror ? 2u : 0u;
    // Drops anything recorded during init, so the single chain expected below belongs to the
    // MotionEvents call.
    r.fix_chains.clear();
    gkEne26_MotionEvents(&r.w, c.frame);
    ASSERT_EQ(r.fix_chains.size(), 1u);
    EXPECT_EQ(r.fix_chains[0][2], c.third) << c.motion << " " << c.frame;
  }
}

TEST(En26, BiteTablesAreReadInsideTheirBounds) {
  En26Rig r;
  r.init();
  struct Case {
    std::int32_t motion, frame;
    float value;
    bool chewing;
  };
  // Indices 70 and 69 are the last accepted for motions 2 and 12; one further gives 0 and a
  // report. Motion 16 reads its table from frame 40 on, so frame 45 is entry 5. Motion 3 has no
  // table and also gives 0. The rig is shared, so the later cases also check that the chewing bit
  // is cleared again.
  for (const Case& c : {Case{2, 70, en01_kamikami[70], true}, Case{2, 0, en01_kamikami[0], true},
                        Case{12, 69, en01_kamikami2[69], true}, Case{16, 45, en01_mogmog[5], true},
                        Case{2, 71, 0, false}, Case{12, 70, 0, false}, Case{3, 10, 0, false}}) {
    r.w.mtn_no = c.motion;
    r.w.frm_no = c.frame * 65536;
    // No advance, so SetMtn samples exactly the frame set above.
    r.w.mtn_add = 0;
    gkEne26_SetMtn(&r.w);
    EXPECT_EQ((r.w.mdflg & 2u) != 0, c.chewing) << c.motion << " " << c.frame;
    EXPECT_FLOAT_EQ(r.w.shp_ct, c.value);
  }
  EXPECT_TRUE(enemy_test::reported(r.d).count("en01_kamikami[frm] ausserhalb (en26.c:1229)"));
  EXPECT_TRUE(enemy_test::reported(r.d).count("en01_kamikami2[frm] ausserhalb (en26.c:1234)"));
}

TEST(En26, SearchRunsAThirtyOneFrameCycle) {
  En26Rig r;
  r.init();
  r.seen = true;
  // The first call of the cycle does the look: it sets 0x40 and the lasting aware flag, and leaves
  // the counter in the low five bits at 1.
  gkEne26_Search(&r.w);
  EXPECT_TRUE(r.e().search & 0x40);
  EXPECT_TRUE(r.e().flag & kEn26Aware);
  r.seen = false;
  // These 29 calls bring the counter to 30 while the player is out of sight. The next call, the
  // thirty-first, clears 0x40 and wraps the counter to 0.
  for (int i = 1; i < 30; ++i) gkEne26_Search(&r.w);
  EXPECT_EQ(r.e().search & 0x1F, 30);
  EXPECT_TRUE(r.e().search & 0x40);  // kept until counter 30
  gkEne26_Search(&r.w);
  EXPECT_FALSE(r.e().search & 0x40);
  EXPECT_EQ(r.e().search & 0x1F, 0);
}

TEST(En26, RouteTargetRefreshesOnTheAreaOrEvery255Frames) {
  En26Rig r;
  r.init();
  r.e().flag |= kEn26Aware;
  r.d.player.pz = -80;  // beyond the direct reach of 50
  // Route goes by this stored distance, so it is set by hand to agree with the player's new
  // position.
  r.e().dist = 80;
  r.e().route_area = 9;
  r.zones.assign(600, 1);  // never the route's area
  // Area 9 never matches zone 1, so only the counter can trigger a query: 254 calls give none, the
  // 255th gives the first and resets the counter.
  for (int i = 0; i < 254; ++i) gkEne26_Route(&r.w);
  EXPECT_EQ(r.routes, 0);
  gkEne26_Route(&r.w);
  EXPECT_EQ(r.routes, 1);
  EXPECT_FLOAT_EQ(r.e().target[0], 5.0f);
  EXPECT_EQ(r.e().route_count, 0);
  // The counter has just been reset, so this immediate second query can only come from reaching
  // the route's area.
  r.zones.assign(4, 2);  // the work reaches the route's area (2)
  gkEne26_Route(&r.w);
  EXPECT_EQ(r.routes, 2);
  // Close: straight at the player.
  r.e().dist = 20;
  // The player is still at z -80, yet the stored dist of 20 is enough to choose the direct way:
  // the target takes the player's x and no query is made.
  r.d.player.px = 3;
  gkEne26_Route(&r.w);
  EXPECT_FLOAT_EQ(r.e().target[0], 3.0f);
  EXPECT_EQ(r.routes, 2);
}

TEST(En26, HeadKillRulesByWeapon) {
  struct Case {
    std::int32_t weapon, joint, head;
    std::uint32_t comb, hold;
    float player_z;
    bool kills;
  };
  // Weapon 7 needs earlier head damage: 5 kills, 0 does not, and weapon 3 does not kill even with
  // 5. Weapon 19 needs no earlier damage but does need a head joint, 12 and not 5. Weapon 6 at
  // joint 11 needs comb bit 0x10 with hold 2. Hold 4 kills with weapon 11 at distance 5, but not
  // with weapon 14 at 15; hold 2 does not kill with weapon 14 even at 5.
  for (const Case& c : {Case{7, 13, 5, 0, 0, -30, true},   Case{7, 13, 0, 0, 0, -30, false},
                        Case{3, 13, 5, 0, 0, -30, false},  Case{19, 12, 0, 0, 0, -30, true},
                        Case{19, 5, 0, 0, 0, -30, false},  Case{6, 11, 0, 0x10, 2, -30, true},
                        Case{6, 11, 0, 0, 2, -30, false},  Case{6, 14, 0, 0x10, 4, -30, false},
                        Case{11, 3, 0, 0, 4, -5, true},    Case{14, 3, 0, 0, 4, -15, false},
                        Case{14, 3, 0, 0, 2, -5, false}}) {
    En26Rig r;
    r.init();
    r.w.wpnr_no = c.weapon;
    r.w.djnt_no = c.joint;
    r.e().head_damage = c.head;
    family_work::comb_flg(r.w) = c.comb;
    r.d.player.hold_word = c.hold;
    r.d.player.pz = c.player_z;
    r.d.sounds.clear();
    gkEne26_SetDamageMode(&r.w);
    // A head kill writes -1 to both hp and head_damage, which tells it apart from ordinary damage.
    EXPECT_EQ(r.w.hp == -1, c.kills) << c.weapon << " " << c.joint;
    EXPECT_EQ(r.e().head_damage == -1, c.kills);
    if (c.kills) {
      EXPECT_EQ(r.w.mode0, 3);
      ASSERT_FALSE(r.d.sounds.empty());
      EXPECT_EQ(r.d.sounds.back().sound, 0x1305);
    }
  }
}

TEST(En26, FireListsByTheHitAndNeverTwice) {
  struct Case {
    std::int32_t joint, draw;
    std::vector<std::int32_t> joints;  // of the fire points, each started twice
  };
  // The hit joint and the first draw together pick the list. Joint 3 with draw 0 lights 6, 4 and
  // 9, which makes six starts, since each point is started once as type 0 and once as type 1.
  for (const Case& c : {Case{3, 0, {6, 4, 9}}, Case{7, 3, {4, 8, 9}}, Case{1, 0, {11, 11, 11, 11, 14, 17}},
                        Case{12, 2, {11, 11, 11, 11, 14, 17}}}) {
    En26Rig r;
    r.init();
    family_work::comb_wep(r.w) = 14;  // sets fire
    r.w.djnt_no = c.joint;
    r.w.dam[c.joint] = 10;
    family_work::dmg(r.w) = 10;
    r.d.randoms = {c.draw, 1, 2, 3, 4, 5, 6, 7};
    gkEne26_DamageEffect(&r.w);
    ASSERT_EQ(r.fires.size(), 2 * c.joints.size()) << c.joint;
    for (std::size_t i = 0; i < c.joints.size(); ++i) {
      EXPECT_EQ(r.fires[2 * i].joint, c.joints[i]);
      EXPECT_EQ(r.fires[2 * i].type, 0);
      EXPECT_EQ(r.fires[2 * i + 1].type, 1);
    }
    EXPECT_TRUE(r.e().flag & kEn26Burning);
    r.fires.clear();
    // The same draw is queued again so that the same list is picked; with another draw an empty
    // result would prove nothing.
    r.d.randoms = {c.draw};
    gkEne26_DamageEffect(&r.w);  // the same list again: nothing new burns
    EXPECT_TRUE(r.fires.empty());
  }
}

TEST(En26, ABurningCorpseBlackensOneStepAFrame) {
  En26Rig r;
  r.init();
  r.e().fire_mask = 1;
  // Each of the three low bytes falls by one per call and stops at 0, while the top byte stays FF:
  // 02 03 01 becomes 01 02 00, then 00 01 00, then all zero, and a fourth call changes nothing.
  r.e().colour = 0xFF020301u;
  r.w.mode0 = 4;
  r.w.mode3 = 3;
  std::vector<std::uint32_t> seen;
  for (int i = 0; i < 4; ++i) {
    gkEne26_Die(&r.w);
    seen.push_back(r.e().colour);
  }
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{0xFF010200u, 0xFF000100u, 0xFF000000u, 0xFF000000u}));
  EXPECT_TRUE(r.w.mdflg & 0x400u);
}

// The draw matters only for a fatal hit from the front. With 5 drawn, 5 % 3 = 2 gives reaction 4
// for comb 0x4, while comb 0x0 ignores the draw and gives 3.
TEST(En26, ReactionThreeFollowsTheRowAndTheDraws) {
  struct Case {
    std::int32_t weapon;
    std::uint32_t comb;
    std::vector<std::int32_t> draws;
    std::uint8_t mode2;
  };
  // Weapon 13 has flag 0x100 and light reaction 2; with a heavy hit it
  // reacts 2. A fatal hit of weapon 3 (0xFC2: 0x100 and 0x200) reacts 3.
  for (const Case& c : {Case{13, 1, {}, 2},              // heavy: stagger
                        Case{3, 0x4, {5}, 4},            // fatal from the front: 4 when rand % 3 != 0
                        Case{3, 0x4, {3}, 3},            // ... and 3 when it is 0
                        Case{3, 0x0, {5}, 3},            // fatal from behind: fall
                        Case{7, 0x4, {}, 4}}) {          // 0x112 lacks 0x200: knock-down
    En26Rig r;
    r.init();
    r.w.wpnr_no = c.weapon;
    r.w.djnt_no = 2;
    family_work::comb_flg(r.w) = c.comb;
    // The row with comb 1 is the one that is not fatal and keeps the hp from init; the others must
    // be below zero before SetDamageMode looks at them.
    if (c.comb != 1) r.w.hp = -5;
    r.d.randoms.assign(c.draws.begin(), c.draws.end());
    gkEne26_SetDamageMode(&r.w);
    EXPECT_EQ(r.w.mode0, 3) << c.weapon;
    EXPECT_EQ(r.w.mode2, c.mode2) << c.weapon << " " << c.comb;
  }
}

// Frames of the bite from its start until the throw, by the struggle input.
int bite_frames(std::int32_t lever, bool lunge) {
  En26Rig r;
  r.init();
  r.frames = 200;
  r.lever = lever;
  if (lunge) {
    // The lunge goes straight into the hold, mode3 2. Grab works on this copy, so what it changes
    // in the player does not reach r.d.player.
    ORVEK_ENEMY_PLAYER p = r.d.player;
    gkEne26_Grab(&r.w, &p, true);
  } else {
    r.w.mode0 = 2;
    r.w.mode2 = r.w.mode3 = 0;
    gkEne26(&r.w);  // takes hold
    // The normal way passes through mode3 1 first; those ticks are run off here and are not
    // counted.
    for (int i = 0; i < 40 && r.w.mode3 == 1; ++i) gkEne26(&r.w);
  }
  EXPECT_EQ(r.w.mode3, 2);
  int n = 0;
  // Counts the tick that leaves the hold as well. The cap of 100 ends a hold that never finishes,
  // and the check on mode3 then fails.
  while (r.w.mode3 == 2 && n < 100) {
    gkEne26(&r.w);
    ++n;
  }
  EXPECT_EQ(r.w.mode3, 3);
  return n;
}

TEST(En26, TheHoldCounterShortensWithTheStruggle) {
  EXPECT_EQ(bite_frames(0, false), 60);
  EXPECT_EQ(bite_frames(7, false), 8);
  EXPECT_EQ(bite_frames(0, true), 75);
}

TEST(En26, BitesTakeThirtyAndADeadPlayerIsEaten) {
  En26Rig r;
  r.init();
  r.frames = 200;
  // Two bites of 30 take 40 to 10 and then to -20; hp is not clamped at 0.
  r.d.player.hp = 40;
  r.w.mode0 = 2;
  r.w.mode2 = r.w.mode3 = 0;
  for (int i = 0; i < 100 && r.w.mode3 < 5; ++i) gkEne26(&r.w);
  EXPECT_EQ(r.d.player.hp, -20);
  EXPECT_TRUE(r.d.player.stflg & 0x40000u);
  EXPECT_EQ(r.w.mode3, 5);
  EXPECT_EQ(r.d.player.mode0, 6);
  EXPECT_EQ(r.w.mtn_no, 9);
}

TEST(En26, PlayerLinkReadsThePlayersRows) {
  struct Case {
    std::int32_t id, motion, frame;
    const EN01_PLY_POS_ROW* row;
    const char* report;
  };
  // The player's id and motion choose the table and its frame the row. Frame 49 is the last valid
  // one, 50 is reported, and so are a motion without a table for that id and an id of 4.
  for (const Case& c : {Case{0, 101, 10, &en01_ply_pos(0, 0)[10], nullptr},
                        Case{3, 105, 49, &en01_ply_pos(1, 3)[49], nullptr},
                        Case{3, 104, 50, nullptr, "ply_pos[...][frm_no / 65536] ausserhalb (en26.c:1731)"},
                        Case{1, 103, 0, nullptr, "gkEne26_PlayerLink: mtn_no unbestimmt (en26.c:1730)"},
                        Case{4, 101, 0, nullptr, "En26_PlyMtn_OffsetTbl[ply_id] ausserhalb (en26.c:1713)"}}) {
    // Static so that the captureless callback can write it. It outlives each pass, hence the reset
    // on the next line.
    static const float* seen;
    seen = nullptr;
    En26Rig r;
    r.init();
    r.callbacks.player_push_offset = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t, const float* row,
                                        NJS_VECTOR* out) {
      seen = row;
      *out = {};
      return 1;
    };
    r.d.player.flg = 0x1000;
    r.d.player.ply_id = c.id;
    r.d.player.mtn_no = c.motion;
    r.d.player.frm_no = c.frame * 65536;
    gkEne26_PlayerLink(&r.w);
    // Compares addresses, so the callback must have been given this very row and not merely one
    // with equal values.
    if (c.row) EXPECT_EQ(seen, &c.row->x) << c.id << " " << c.motion;
    if (c.report) EXPECT_TRUE(enemy_test::reported(r.d).count(c.report)) << c.report;
  }
}

TEST(En26, FailureSweepWithoutContextOrTables) {
  {
    En26Rig r;
    r.d.work.world_alloc = nullptr;
    gkEne26(&r.w);
    // The failed allocation leaves mode0 at 0, so this second call goes through the init again and
    // must fail the same way.
    gkEne26(&r.w);
    EXPECT_EQ(r.w.mode0, 0);
    EXPECT_TRUE(enemy_test::reported(r.d).count("gkEne_CallocWork(160, 8) (en26.c:1803)"));
  }
  {
    En26Rig r;
    // Unbound only after the rig is built, because its constructor binds all three. The init must
    // still succeed without them.
    orvek_en01_set_context(nullptr);
    orvek_en01_set_data(nullptr);
    orvek_en26_set_services(nullptr);
    r.init();
    // Mode0 9 and mode2 20 go beyond the handled states on purpose. Only the three modes are reset
    // between combinations; everything else carries over, so later ones start from whatever the
    // earlier 30 ticks left.
    for (std::uint8_t m0 : {1, 2, 3, 4, 5, 6, 9})
      for (std::uint8_t m2 : {0, 1, 2, 3, 4, 5, 6, 7, 16, 20}) {
        r.w.mode0 = m0;
        r.w.mode2 = m2;
        r.w.mode3 = 0;
        for (int i = 0; i < 30; ++i) gkEne26(&r.w);
      }
    r.w.flg |= 0x4;
    r.w.mode0 = 1;
    r.w.dam[13] = 40;
    r.w.wpnr_no = family_work::comb_wep(r.w) = 16;
    gkEne26(&r.w);
    EXPECT_TRUE(enemy_test::reported(r.d).count("gkEne26_Mode0[mode0] ausserhalb (en26.c:1100)"));
    EXPECT_TRUE(enemy_test::reported(r.d).count("gkAddSpeed (pwksub.c:133)"));
  }
  {
    ServiceDouble d;
    ORVEK_ENEMY_WORK w{};
    w.id = 26;
    // A work without services and a null work have nowhere to report to; returning at all is what
    // is tested.
    gkEne26(&w);
    gkEne26(nullptr);
  }
}

}  // namespace
