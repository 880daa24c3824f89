#include "enemies/en01_body.h"

#include <gtest/gtest.h>

#include "bridge/en01_callbacks.h"
#include "fixtures/scoped_env.h"
#include "enemies/en01_binding.h"
#include "enemies/en01_data.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

ServiceDouble& dbl() { return *ServiceDouble::current; }

// The family's callbacks for these tests: node poses from the double's
// skeleton, the object window, the stair ahead and the water.
struct Family {
  ORVEK_EN01_CALLBACKS callbacks{};
  ORVEK_EN01_CONTEXT context{};
  static inline ORVEK_WALL stair{};
  static inline std::int32_t stair_number = 4;
  static inline std::vector<std::pair<ORVEK_ENEMY_WORK*, std::int32_t>> shifts;
  Family() {
    shifts.clear();
    callbacks.node_pose = [](ORVEK_ENEMY_WORK* w, std::int32_t node, NJS_VECTOR* p, std::int32_t* a) {
      return dbl().shared.node_pose(w, node, p, a);
    };
    callbacks.object_window_shift = [](ORVEK_ENEMY_WORK* w, std::int32_t up) { shifts.emplace_back(w, up); };
    callbacks.floor_find_shape3 = [](std::int32_t, float, float, ORVEK_WALL* out) {
      *out = {};
      out->kind = 2;
      return 1;
    };
    callbacks.gkCheckWater = [](const NJS_VECTOR*) -> std::uint8_t { return 1; };
    callbacks.stair_area_ahead = [](ORVEK_ENEMY_WORK*, float, ORVEK_WALL* out, std::int32_t* number) {
      *out = stair;
      *number = stair_number;
      return 1;
    };
    context.callbacks = &callbacks;
    orvek_en01_set_context(&context);
  }
  ~Family() { orvek_en01_set_context(nullptr); }
};

// A live enemy-01 main work with a record, in the double's list.
struct Body {
  ORVEK_ENEMY_WORK w{};
  EN01_EXP0 e{};
  explicit Body(ServiceDouble& d) {
    w.svc = &d.work;
    w.id = 1;
    w.flg = 0x9;
    w.car = 2.5f;
    w.mode0 = 1;
    w.exp0 = &e;
    e.kaidan_no = -1;
  }
};

void list_services(ServiceDouble& d) {
  d.work.table_count = [] { return static_cast<std::int32_t>(dbl().list.size()); };
  d.work.table_work = [](std::int32_t i) {
    return i >= 0 && static_cast<std::size_t>(i) < dbl().list.size() ? dbl().list[static_cast<std::size_t>(i)]
                                                                     : nullptr;
  };
}

TEST(En01Body, CapsulesFromTheJoints) {
  ServiceDouble d;
  Family f;
  d.work.control_point = [](ORVEK_ENEMY_WORK*, std::int32_t joint, const NJS_VECTOR* p, NJS_VECTOR* out) {
    if (joint < 0 || static_cast<std::size_t>(joint) >= dbl().work_joints.size()) return 0;
    const NJS_VECTOR& j = dbl().work_joints[static_cast<std::size_t>(joint)];
    *out = {j.x + p->x, j.y + p->y, j.z + p->z};
    return 1;
  };
  d.work_joints.assign(18, NJS_VECTOR{});
  d.work_joints[4] = {1, 0.5f, 2};
  d.work_joints[7] = {-1, 0.25f, 3};
  d.work_joints[9] = {0, 12, 0};
  d.work_joints[10] = {0.5f, 16, -0.5f};
  Body main(d), upper(d);
  upper.w.flg = 0x89;
  upper.w.lkwkp = &main.w;
  upper.e.flag = kEn01FlagUpperBody;
  main.w.exp1 = &upper.w;
  main.w.py = 1;

  // Whole: neck to the feet's midpoint.
  gkEne01_CalcEnemy(&upper.w);
  EXPECT_EQ(main.w.cap_p0[1], 16.0f);
  EXPECT_EQ(main.w.cap_p1[0], 0.0f);
  EXPECT_EQ(main.w.cap_p1[1], 0.375f);
  EXPECT_EQ(main.w.cap_p1[2], 2.5f);
  EXPECT_EQ(main.w.cap_r, 2.0f);
  EXPECT_EQ(d.models, (std::vector<const ORVEK_ENEMY_WORK*>{&main.w}));
  // A main work with an upper body neither poses nor measures its capsule.
  gkEne01_CalcEnemy(&main.w);
  EXPECT_EQ(d.models.size(), 1u);
  EXPECT_EQ(main.w.wall_h, 15.0f);
  EXPECT_EQ(main.w.family_212, 15.0f);

  // A leg lost: the chest joint 3.5 up and 6 down.
  main.e.leg_dam[1] = -1;
  main.w.cap_r = 0;
  gkEne01_CalcEnemy(&upper.w);
  EXPECT_EQ(main.w.cap_p0[1], 15.5f);
  EXPECT_EQ(main.w.cap_p1[1], 6.0f);
  EXPECT_EQ(main.w.cap_r, 2.0f);

  // A loose upper body: its own capsule from the main model, its model posed
  // through the shifted window.
  upper.w.flg = 0x9;
  gkEne01_CalcEnemy(&upper.w);
  EXPECT_EQ(upper.w.cap_p0[1], 19.0f);
  EXPECT_EQ(upper.w.cap_p1[1], 12.0f);
  EXPECT_EQ(upper.w.cap_r, 2.5f);
  EXPECT_EQ(Family::shifts, (std::vector<std::pair<ORVEK_ENEMY_WORK*, std::int32_t>>{{&upper.w, 1}, {&upper.w, 0}}));
  EXPECT_TRUE(d.all_reports().empty());

  // Missing pieces are reported by their texts.
  Body lone(d);
  lone.w.flg = 0x89;
  gkEne01_CalcEnemy(&lone.w);
  lone.w.exp0 = nullptr;
  gkEne01_CalcEnemy(&lone.w);
  EXPECT_EQ(d.work_reports, (std::vector<std::string>{"en01:lkwkp fehlt bei flg 0x80 (en01:3108)",
                                                      "gkEne01_CalcEnemy: exp0"}));
}

TEST(En01Body, PushRadiusRegrowsInEightFrames) {
  ServiceDouble d;
  Family f;
  d.work_joints.assign(18, NJS_VECTOR{});
  Body b(d);
  b.w.car = 1.0f;
  b.e.flag2 = 0x200;
  for (int frame = 1; frame <= 8; ++frame) {
    gkEne01_CalcEnemy(&b.w);
    EXPECT_EQ((b.e.flag2 & 0x200u) == 0, frame == 8) << frame;
  }
  EXPECT_EQ(b.w.car, 2.5f);
  gkEne01_CalcEnemy(&b.w);
  EXPECT_EQ(b.w.car, 2.5f);
}

TEST(En01Body, OneStairFallAtATime) {
  ServiceDouble d;
  Family f;
  list_services(d);
  std::vector<std::pair<std::int32_t, std::int32_t>> reserved;
  static std::vector<std::pair<std::int32_t, std::int32_t>>* log;
  log = &reserved;
  d.work.gkSetUseKaidanFlag = [](std::int32_t n, std::int32_t on) { log->emplace_back(n, on); };
  Family::stair = {};
  Family::stair.kind = 0;    // going up
  Family::stair.group2 = 6;  // steps
  d.player.flr_no = 2;
  Body first(d), second(d);
  d.list = {&first.w, &second.w};
  ASSERT_EQ(gkEne01_KaidanCheck(&first.w), 1);
  EXPECT_EQ(first.e.kaidan_no, 4);
  EXPECT_EQ(first.e.kaidan[42], 6);
  first.e.flag |= kEn01FlagStairFall;  // the first one falls
  EXPECT_EQ(gkEne01_KaidanCheck(&second.w), 0);
  first.e.flag &= ~kEn01FlagStairFall;
  EXPECT_EQ(gkEne01_KaidanCheck(&second.w), 1);
  EXPECT_EQ(reserved, (std::vector<std::pair<std::int32_t, std::int32_t>>{{4, 1}, {4, 1}}));

  // Too few steps, the wrong way, a held player: no stair.
  Family::stair.group2 = 3;
  EXPECT_EQ(gkEne01_KaidanCheck(&second.w), 0);
  Family::stair.group2 = 6;
  Family::stair.kind = 1;  // going down: the player must be below
  EXPECT_EQ(gkEne01_KaidanCheck(&second.w), 0);
  d.player.flr_no = -1;
  EXPECT_EQ(gkEne01_KaidanCheck(&second.w), 1);
  d.player.flg = 0x4;
  EXPECT_EQ(gkEne01_KaidanCheck(&second.w), 0);
}

TEST(En01Body, KnockBack) {
  struct Case {
    const char* name;
    std::uint16_t id;
    std::int32_t q_ay;
    float qx, qz;        // where q stands; the body b is at the origin facing ay 0
    std::uint8_t mode2;  // 0: q is left alone
    bool hit_front;
  } const cases[] = {
      // b faces -z; q in front of b, facing b (ay 0x8000): q sees b ahead.
      {"facing, from the front", 1, 0x8000, 0, -3, 3, false},
      {"id 26", 26, 0x8000, 0, -3, 2, false},
      // q facing away from b: b is behind q.
      {"from behind", 1, 0, 0, -3, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServiceDouble d;
    Family f;
    list_services(d);
    Body b(d), q(d);
    b.e.flag = kEn01FlagPushesFirm;
    q.w.id = c.id;
    q.w.ay = c.q_ay;
    q.w.px = c.qx;
    q.w.pz = c.qz;
    d.list = {&b.w, &q.w};
    // The enemy push marks q as pushed.
    d.work.enemy_push_apart = [](ORVEK_ENEMY_WORK* w) {
      for (ORVEK_ENEMY_WORK* o : dbl().list)
        if (o != w) o->stflg |= 0x2;
      w->px += 1;  // would give way
      return 1;
    };
    d.work.enemy_player_push = [](ORVEK_ENEMY_WORK*) { return 1; };
    gkEne01_CollCheckSub(&b.w, 0);
    EXPECT_EQ(q.w.mode0, 3);
    EXPECT_EQ(q.w.mode2, c.mode2);
    EXPECT_EQ((q.e.flag & kEn01FlagHitFront) != 0, c.hit_front);
    EXPECT_NE(q.e.flag & kEn01FlagWallSlide, 0u);
    // Nobody gave way (no stflg 0x1): b is put back.
    EXPECT_EQ(b.w.px, 0.0f);
  }
}

TEST(En01Body, HeldPlayerPushWithAnEvenRandomSource) {
  ServiceDouble d;
  Family f;
  list_services(d);
  Body holder(d), a(d), b(d);
  a.w.pz = -2;
  b.w.pz = 2;
  d.list = {&holder.w, &a.w, &b.w};
  // 2 is not a multiple of 3: the routine stops at the first candidate.
  d.randoms = {2, 2, 2};
  gkEne01_EnemyPushChk(&holder.w, 1);
  EXPECT_EQ(a.w.mode0, 1);
  EXPECT_EQ(b.w.mode0, 1);
  EXPECT_EQ(d.randoms.size(), 2u);
  // 6 and 0 are: both are knocked back.
  d.randoms = {6, 0};
  gkEne01_EnemyPushChk(&holder.w, 1);
  EXPECT_EQ(a.w.mode0, 3);
  EXPECT_EQ(b.w.mode0, 3);
  EXPECT_NE(a.e.flag & kEn01FlagWallSlide, 0u);
  // Mode 0 draws nothing; the far one is skipped. (A body already sliding
  // off a wall is left alone, so the marks are cleared first.)
  a.w.mode0 = b.w.mode0 = 1;
  a.e.flag = b.e.flag = 0;
  b.w.pz = 12;
  gkEne01_EnemyPushChk(&holder.w, 0);
  EXPECT_EQ(a.w.mode0, 3);
  EXPECT_EQ(b.w.mode0, 1);
}

TEST(En01Body, FamilyCopiesOfSharedRoutines) {
  ServiceDouble d;
  Family f;
  d.walls = {enemy_test::BoxWall{{-2, -1, -12}, {2, 20, -8}, 3}};
  Body b(d);
  b.w.wall_r = 1;
  EXPECT_EQ(gkEne01_CheckWallDir(&b.w, 0, 10), 3);
  EXPECT_EQ(gkEne01_CheckWallDir(nullptr, 0, 10), 0);
  EXPECT_EQ(gkEne01_CheckSideWalls(&b.w, 10, 5), 0);
  b.w.ay = 0x4000;  // the probe at ay - 0x4000 faces -z
  EXPECT_EQ(gkEne01_CheckSideWalls(&b.w, 10, 5), 1);
  const NJS_VECTOR p{3, 4, 0};
  EXPECT_EQ(gkEne01_Distance(&p, 0, 0, 0), 5.0f);
  NJS_VECTOR out{};
  EXPECT_EQ(gkEne01_CheckDansaSafe(&b.w, &p, &p, nullptr, 1, 1), 0);
  // Without the step raise (the double has none) the step test reports and
  // goes on: the wall pushes the probe back out of the box.
  const NJS_VECTOR into{0, 0, -7.5f}, from{0, 0, 0};
  EXPECT_EQ(gkEne01_CheckDansa(&b.w, &into, &from, &out, 1, 3), 3);
  EXPECT_EQ(out.z, 0.5f);
  EXPECT_EQ(d.work_reports, (std::vector<std::string>{"gkCheckDansa (hitchk:5391)"}));
  // Without the extended wall check: no report, no wall.
  d.work.floor_trigger_check = [](ORVEK_ENEMY_WORK*) {};
  d.work.work_move_to = nullptr;
  EXPECT_EQ(gkEne01_CheckDansa(&b.w, &into, &from, &out, 1, 3), 0);
  EXPECT_EQ(out.z, 0.0f);
  EXPECT_EQ(d.work_reports.size(), 1u);
  // Node positions come from the family's callback.
  d.skeleton = {{{1, 2, 3}, {0, 0, 0}}, {{0, 1, 0}, {0, 0, 0}}};
  float m[16];
  const std::uint8_t nodes[] = {0, 1, 255};
  ASSERT_EQ(gkEne01_CalcNodePos(&b.w, m, &out, nodes, 2, 1), 1);
  EXPECT_EQ(out.y, 3.0f);
  const std::uint8_t missing[] = {7, 255};
  EXPECT_EQ(gkEne01_CalcNodePos(&b.w, m, &out, missing, 1, 1), 0);
  EXPECT_EQ(d.work_reports.back(), "mlwP->objP[n].pos/ang (zonzon:301)");
}

struct PushLog {
  static inline std::vector<std::string> calls;
};

void push_services(ServiceDouble& d) {
  PushLog::calls.clear();
  d.work.enemy_player_push = [](ORVEK_ENEMY_WORK* w) {
    PushLog::calls.push_back(std::string("player flg2=") + std::to_string(w->flg2 & 1));
    w->px += 0.5f;
    return 1;
  };
  d.work.enemy_push_apart = [](ORVEK_ENEMY_WORK*) {
    PushLog::calls.push_back("enemies");
    return 1;
  };
  d.work.system_flags = [](std::int32_t bank) -> std::uint32_t { return bank == 2 ? 0x140u : 0u; };
}

TEST(En01Body, CollisionPhaseByBody) {
  struct Case {
    const char* name;
    bool joined;            // an upper body still on its main work
    std::uint32_t b_flag;   // the body's flag
    std::vector<std::string> calls;
    float aox;
  } const cases[] = {
      {"joined upper body", true, 0, {"player flg2=1", "enemies"}, 2.0f},
      {"loose upper body", false, 0, {"player flg2=0", "enemies"}, 0.0f},
      {"no player push", true, 0x40, {"enemies"}, 2.0f},
      // Back from a grab or fall: the player push runs with flg2 0x1 cleared.
      {"player push without the give-way bit", true, kEn01FlagBackToMove, {"player flg2=0", "enemies"}, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServiceDouble d;
    Family f;
    push_services(d);
    d.work_joints.assign(18, NJS_VECTOR{3, 0, 1});
    Body main(d), upper(d);
    main.w.px = 1;
    main.w.flg2 = 0x1;
    main.e.flag = c.b_flag;
    upper.e.flag = kEn01FlagUpperBody;
    upper.w.lkwkp = &main.w;
    if (c.joined) upper.w.flg |= 0x80;
    ORVEK_ENEMY_WORK& b = c.joined ? main.w : upper.w;
    gkEne01_CollCheck(&upper.w);
    EXPECT_EQ(PushLog::calls, c.calls);
    EXPECT_EQ(b.aox, c.aox);
    EXPECT_EQ(b.flg2 & 0x1u, c.joined ? 0x1u : 0x0u);
    // The water test: the work that ran the phase stands in water now.
    EXPECT_NE(upper.w.stflg & 0x100000u, 0u);
    EXPECT_EQ(d.work_reports, (std::vector<std::string>{"gkCollisionCheckLine (hitchkl:12)"}));
  }
  // A main work that is not separated tests the floor under it instead.
  ServiceDouble d;
  Family f;
  push_services(d);
  Body main(d);
  gkEne01_CollCheck(&main.w);
  EXPECT_NE(main.w.mdflg & 0x40u, 0u);
  EXPECT_TRUE(PushLog::calls.empty());
  d.work.system_flags = nullptr;
  gkEne01_CollCheck(&main.w);
  EXPECT_EQ(d.work_reports, (std::vector<std::string>{"sys->st_flg (en01:4059)", "sys->st_flg (en01:4072)"}));
}

TEST(En01Body, SightLineAndTheUprightWallSweep) {
  ServiceDouble d;
  Family f;
  d.work.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR*, NJS_VECTOR*, NJS_VECTOR*, std::uint32_t,
                                   std::int32_t, ORVEK_WALL* wall, std::int32_t*) {
    wall->attribute = 0x44;
    return 1;
  };
  d.work.floor_trigger_check = [](ORVEK_ENEMY_WORK*) {};
  d.walls = {enemy_test::BoxWall{{-2, -1, -12}, {2, 20, -8}, 3}};
  d.work_joints.assign(18, NJS_VECTOR{});
  d.skeleton.assign(18, enemy_test::NodePose{});
  Body b(d);
  b.e.flag = 1 | kEn01FlagNoReaction;  // upright, no head sweep
  b.w.flg = 0x19;
  b.w.wall_r = 1;
  b.w.wall_h = 18;
  b.w.pz = -7.5f;  // walked into the box
  gkEne01_CollCheckWall(&b.w);
  EXPECT_EQ(b.e.sight_wall, 0x44);
  EXPECT_EQ(b.w.pz, -7.0f);
  // Without flg 0x10 an upright body skips its wall test.
  b.w.flg = 0x9;
  b.w.pz = -7.5f;
  gkEne01_CollCheckWall(&b.w);
  EXPECT_EQ(b.w.pz, -7.5f);
  EXPECT_TRUE(d.work_reports.empty());
}

TEST(En01Body, ThePushTraceNamesThePushThatMoved) {
  fixtures::ScopedEnv trace("ORVEK_POSITION_TRACE", "1");
  ServiceDouble d;
  Family f;
  push_services(d);
  d.work_joints.assign(18, NJS_VECTOR{3, 0, 1});
  Body main(d), upper(d);
  main.w.set_index = 7;
  upper.e.flag = kEn01FlagUpperBody;
  upper.w.lkwkp = &main.w;
  upper.w.flg |= 0x80;
  testing::internal::CaptureStderr();
  gkEne01_CollCheck(&upper.w);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "SUB PLY ep=7 flg=9 aox=3 aoz=1 j0=1 j0xz=3,1 before=0,0,0 after=0.5,0,0\n");
}

}  // namespace
