/*
 * Runs the family 56 routine tick by tick against a service double and checks what it writes to
 * the work, the machine fields and the carried object. The first tick sets the work up; after it a
 * test chooses a machine mode through ufo_md and a flag word through ufo_flg, then ticks on. The
 * services are plain function pointers, so they reach the rig through one static pointer, which
 * allows a single live rig at a time. They record the calls in order, and the tests compare those
 * records with positions worked out from the rig's joints and crate.
 */
#include "enemies/en56.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "enemies/family_work.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

// Holds a copy of the record as it was at the write, so a later write to the same object leaves
// earlier entries unchanged. A null link means the object was written without being tied to a
// work.
struct ObjectWrite {
  std::int32_t index;
  ORVEK_EN56_OBJECT record;
  const ORVEK_ENEMY_WORK* link;
};

struct WallQuery {
  NJS_VECTOR at;
  std::uint32_t flags;
  float radius, height;
};

struct ShadowCall {
  const std::uint8_t* chain;
  void* data;
  std::int32_t word;
  float x, y, z;
};

// Family 56 on the service double: the machine fields and event flag 59 live
// in the rig, room objects in `objects` (slots 68 and 69 read and write them
// whole), joint n of the machine stands at `work_joints[n]`, and
// gkSetMotion plays the frame forward by the rate.
struct En56Rig {
  // The service lambdas capture nothing, since they must convert to function pointers, and so they
  // find their data here. A second rig built while one is alive would take over its calls.
  static inline En56Rig* current = nullptr;
  ServiceDouble d;
  ORVEK_ENEMY_WORK w{};
  NJS_VECTOR ufo_pos{};
  std::int32_t ufo_md = 0, ufo_flg = 0, ufo_oidx = 0;
  bool done = false;
  std::map<std::int32_t, ORVEK_EN56_OBJECT> objects;
  std::vector<ObjectWrite> writes;
  std::vector<WallQuery> queries;
  std::int32_t ground_foot = -1;  // the query that meets ground, -1 none
  std::vector<ShadowCall> shadows;
  std::vector<std::uint32_t> system_sounds;

  En56Rig() {
    current = this;
    w.id = 56;
    w.flg = 0x1;
    w.svc = &d.work;
    // Joint j stands at (10j, -20, j), so a coordinate tells which joint was used: joint 7 is (70,
    // -20, 7).
    for (int j = 0; j < 10; ++j) d.work_joints.push_back({10.0f * j, -20.0f, 1.0f * j});
    // Any output pointer may be null, so the routine can ask for some of the fields and skip the
    // rest.
    d.work.ufo_read = [](NJS_VECTOR* pos, std::int32_t* md, std::int32_t* flg, std::int32_t* oidx) {
      En56Rig& r = rig();
      if (pos) *pos = r.ufo_pos;
      if (md) *md = r.ufo_md;
      if (flg) *flg = r.ufo_flg;
      if (oidx) *oidx = r.ufo_oidx;
      return 1;
    };
    d.work.ufo_pos_write = [](const NJS_VECTOR* p) { rig().ufo_pos = *p; };
    d.work.ufo_md_write = [](std::int32_t md) { rig().ufo_md = md; };
    d.work.ufo_oidx_write = [](std::int32_t i) { rig().ufo_oidx = i; };
    // 0x3B is event flag 59; every other flag number reads as clear, whatever `done` holds.
    d.work.gkCkFlg = [](std::int32_t n) { return n == 0x3B && rig().done ? 1 : 0; };
    d.work.room_object_read_link = [](std::int32_t i, void* out) {
      const auto it = rig().objects.find(i);
      // An index without an object answers 0 and leaves the output untouched, which is how
      // emptying `objects` stands for a missing object.
      if (it == rig().objects.end()) return 0;
      *static_cast<ORVEK_EN56_OBJECT*>(out) = it->second;
      return 1;
    };
    d.work.room_object_write_link = [](std::int32_t i, const void* in, ORVEK_ENEMY_WORK* link) {
      const auto& o = *static_cast<const ORVEK_EN56_OBJECT*>(in);
      rig().objects[i] = o;
      rig().writes.push_back({i, o, link});
    };
    d.work.wall_in_way = [](const NJS_VECTOR* p, std::uint32_t flags, float radius, float height) {
      En56Rig& r = rig();
      // The query is stored before the answer is worked out, so size() - 1 is its own index. With
      // ground_foot 2 the third query answers 1; with -1 none does.
      r.queries.push_back({*p, flags, radius, height});
      return static_cast<std::int32_t>(r.queries.size()) - 1 == r.ground_foot ? 1 : 0;
    };
    d.work.effect_slot_start = [](const std::uint8_t* chain, void* data, std::int32_t word, float x, float y,
                                  float z) {
      rig().shadows.push_back({chain, data, word, x, y, z});
      // This handle is what the set-up test later expects to find in ct3.
      return 9;
    };
    d.work.CallSystemSeBasic = [](std::uint32_t code) { rig().system_sounds.push_back(code); };
    d.work.gkSetMotion = [](ORVEK_ENEMY_WORK* work, std::int32_t step, std::int32_t mode) {
      rig().d.motions.push_back({work, step, mode});
      // Frames are fixed point with 65536 to one frame. The sum has no upper limit here, so a
      // frame that stops does so because the routine stops it.
      work->frm_no += step;
      return 0;
    };
    // The home place differs from the present place on all three axes, so a return to home can't
    // be mistaken for an object left where it was.
    ORVEK_EN56_OBJECT crate{};
    crate.x = 30.0f;
    crate.y = 2.0f;
    crate.z = 50.0f;
    crate.home_x = 20.0f;
    crate.home_y = 6.0f;
    crate.home_z = 40.0f;
    objects[4] = crate;
  }
  ~En56Rig() { current = nullptr; }
  static En56Rig& rig() { return *current; }
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) gkEne56(&w);
  }
  // Set up and then run machine mode md with the flag word flg.
  void start(std::int32_t md, std::int32_t flg = 0) {
    // The set-up tick comes before the mode is stored, so md and flg first take effect on the tick
    // after start(). Queries or writes counted by a test therefore belong to the chosen mode.
    tick();
    ufo_md = md;
    ufo_flg = flg;
  }
  bool said(const char* text) const { return enemy_test::reported(d).count(text) != 0; }
};

TEST(En56Setup, FirstPlaceOrWithTheJobDoneTheLastPlaceCarryingObjectFour) {
  for (const bool done : {false, true}) {
    SCOPED_TRACE(done);
    En56Rig r;
    r.done = done;
    // Starts at frame 5 so that the frame 0 expected in the branch without the flag must have been
    // written by the routine, not left over from a zeroed work.
    r.w.frm_no = 5 * 65536;
    r.tick();
    const NJS_VECTOR place = done ? NJS_VECTOR{13.0f, -15.0f, 11.6f} : NJS_VECTOR{47.0f, -15.0f, 60.0f};
    EXPECT_EQ((std::array<float, 3>{r.w.px, r.w.py, r.w.pz}), (std::array<float, 3>{place.x, place.y, place.z}));
    EXPECT_EQ((std::array<float, 3>{r.ufo_pos.x, r.ufo_pos.y, r.ufo_pos.z}),
              (std::array<float, 3>{place.x, place.y, place.z}));
    EXPECT_EQ(r.ufo_oidx, 4);
    EXPECT_EQ(r.w.flg & 0x8800u, 0x8800u);
    EXPECT_EQ(r.w.mdflg & 0x20u, 0x20u);
    EXPECT_EQ(family_work::calc_flg(r.w), 1);
    EXPECT_EQ(r.w.hokan_rate, 0x8000);
    EXPECT_EQ(r.w.ct3, 9);
    ASSERT_EQ(r.shadows.size(), 1u);
    EXPECT_EQ(r.shadows[0].chain, nullptr);
    EXPECT_EQ(r.shadows[0].data, &r.w);
    EXPECT_EQ(r.shadows[0].word, 1);
    EXPECT_EQ((std::array<float, 3>{r.shadows[0].x, r.shadows[0].y, r.shadows[0].z}),
              (std::array<float, 3>{12.0f, 10.0f, 12.0f}));
    EXPECT_EQ(r.w.mode0, done ? 2 : 1);
    if (done) {
      ASSERT_EQ(r.writes.size(), 1u);
      EXPECT_EQ(r.writes[0].index, 4);
      EXPECT_EQ(r.writes[0].link, &r.w);
      EXPECT_EQ(r.writes[0].record.flags, 0x80u);
      // Set-up uses a fixed carry height: the distance between crate and machine would be 2 -
      // (-15) = 17. Mode 5 does derive its carry values from the two positions.
      EXPECT_EQ(r.writes[0].record.carry_height, 42.0f);
      EXPECT_EQ(r.writes[0].record.carry_z, 0.0f);
      EXPECT_TRUE(r.d.motions.empty()) << "the set-up tick ends there";
      // Three more ticks give exactly three motion calls and three model calls, so the set-up tick
      // made neither. The rate is 0, which keeps the frame at 70.
      r.tick(3);
      EXPECT_EQ(r.w.frm_no, 70 * 65536);
      ASSERT_EQ(r.d.motions.size(), 3u);
      EXPECT_EQ(r.d.motions.back().step, 0);
      EXPECT_EQ(r.d.models.size(), 3u);
    } else {
      EXPECT_EQ(r.w.frm_no, 0) << "mode 0: the first pose";
      EXPECT_EQ(r.w.mtn_add, 0);
      EXPECT_TRUE(r.writes.empty());
    }
    EXPECT_EQ(r.shadows.size(), 1u) << "one shadow per work";
    EXPECT_TRUE(r.d.work_reports.empty());
  }
}

TEST(En56Modes, RestFollowsThePositionAndTheFlagEndsTheJob) {
  En56Rig r;
  r.start(0);
  r.ufo_pos = {1.0f, 2.0f, 3.0f};
  r.tick();
  EXPECT_EQ((std::array<float, 3>{r.w.px, r.w.py, r.w.pz}), (std::array<float, 3>{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(r.w.mode0, 1);
  // Raised after set-up, the flag moves mode0 to 2 on the next tick; the last frame is checked one
  // tick later still.
  r.done = true;
  r.tick();
  EXPECT_EQ(r.w.mode0, 2);
  r.tick();
  EXPECT_EQ(r.w.frm_no, 70 * 65536);
}

TEST(En56Modes, TheReachAndTheLastPoseHoldTheirFrames) {
  struct Case {
    std::int32_t md, held;
  };
  // Mode 1 must stop at frame 40 and mode 4 at frame 70. A hundred ticks run well past both, so a
  // routine that kept adding a rate would overshoot.
  for (const Case c : {Case{1, 40}, Case{4, 70}}) {
    SCOPED_TRACE(c.md);
    En56Rig r;
    r.start(c.md);
    r.tick(100);
    EXPECT_EQ(r.w.frm_no, c.held * 65536);
    EXPECT_EQ(r.w.mtn_add, 0);
    EXPECT_TRUE(r.writes.empty()) << "flag word 0 leaves the object alone";
  }
}

TEST(En56Modes, TheFeetStopAtTheFirstOverGround) {
  for (const std::int32_t ground : {-1, 0, 1, 2, 3}) {
    SCOPED_TRACE(ground);
    En56Rig r;
    r.start(2);
    r.ground_foot = ground;
    r.tick();
    // The search ends at the first foot that meets ground: ground 2 means three queries, and -1
    // means all four are asked without success.
    const std::size_t asked = ground < 0 ? 4u : static_cast<std::size_t>(ground) + 1;
    ASSERT_EQ(r.queries.size(), asked);
    const std::int32_t joints[4] = {3, 5, 7, 9};
    const float dx[4] = {-0.6f, -0.6f, 0.6f, 0.6f};
    for (std::size_t k = 0; k < asked; ++k) {
      const WallQuery& q = r.queries[k];
      // Each probe sits 0.6 to one side of its joint and 10 below it. For k = 2 that is joint 7,
      // giving x = 70 + 0.6, y = -20 - 10 = -30 and z = 7.
      EXPECT_EQ(q.at.x, 10.0f * joints[k] + dx[k]);
      EXPECT_EQ(q.at.y, -30.0f);
      EXPECT_EQ(q.at.z, 1.0f * joints[k]);
      EXPECT_EQ(q.flags, 0u);
      EXPECT_EQ(q.radius, 2.0f);
      EXPECT_EQ(q.height, 3.0f);
    }
    // One foot over ground is enough to move the machine from mode 2 to 3; with none it stays in 2
    // and can ask again.
    EXPECT_EQ(r.ufo_md, ground < 0 ? 2 : 3);
  }
}

TEST(En56Modes, TheLastPosePushesTheObjectClearOfJointSeven) {
  for (const float x : {70.0f, 79.5f, 80.0f}) {
    SCOPED_TRACE(x);
    En56Rig r;
    r.objects[4].x = x;
    r.start(4, 1);
    r.tick();
    // The limit is joint 7's x plus 9, so 70 + 9 = 79. An object at 70 is moved to 79 by one
    // write, while 79.5 and 80 are already clear and cause none.
    EXPECT_EQ(r.objects[4].x, std::max(x, 79.0f));
    EXPECT_EQ(r.writes.size(), x < 79.0f ? 1u : 0u);
    if (!r.writes.empty()) EXPECT_EQ(r.writes[0].link, nullptr);
  }
}

TEST(En56Modes, TheObjectIsLetGoOnlyWithFlagWordOneAndTheMachineHighEnough) {
  struct Case {
    std::int32_t flg;
    float py;
    bool taken, released;
  };
  // The height limit includes -35 itself, and -35.01 is just too low. Flag word 2 takes the object
  // but doesn't release it even at -20, and flag word 0 doesn't take it.
  const Case cases[] = {{1, -35.0f, true, true},
                        {1, -35.01f, true, false},
                        {2, -20.0f, true, false},
                        {0, -20.0f, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flg * 1000 + c.py);
    En56Rig r;
    r.start(5, c.flg);
    r.ufo_pos = {25.0f, c.py, 45.0f};
    r.tick();
    const ORVEK_EN56_OBJECT& o = r.objects[4];
    if (!c.taken) {
      EXPECT_TRUE(r.writes.empty());
      continue;
    }
    ASSERT_GE(r.writes.size(), 1u);
    EXPECT_EQ(r.writes[0].link, &r.w);
    EXPECT_EQ(r.writes[0].record.flags & 0x80u, 0x80u);
    // The carry values are the crate's place less the machine's: at height -35 that is 2 - (-35) =
    // 37, and along z 50 - 45 = 5.
    EXPECT_EQ(r.writes[0].record.carry_height, 2.0f - c.py);
    EXPECT_EQ(r.writes[0].record.carry_z, 5.0f);
    if (c.released) {
      // Taking and releasing happen within one tick, as two writes in this order: first tied to
      // the work, then untied, with bit 0x80 cleared, the crate at its home place and the fall
      // fields zeroed for mode 6.
      ASSERT_EQ(r.writes.size(), 2u);
      EXPECT_EQ(r.writes[1].link, nullptr);
      EXPECT_EQ(o.flags & 0x80u, 0u);
      EXPECT_EQ((std::array<float, 3>{o.x, o.y, o.z}), (std::array<float, 3>{20.0f, 6.0f, 40.0f}));
      EXPECT_EQ(o.fall_speed, 0.0f);
      EXPECT_EQ(o.fall_state, 0);
      EXPECT_EQ(r.ufo_md, 6);
    } else {
      EXPECT_EQ(r.writes.size(), 1u);
      EXPECT_EQ(r.ufo_md, 5);
      r.tick();
      EXPECT_EQ(r.writes.size(), 1u) << "a hung object is not hung again";
    }
  }
}

TEST(En56Modes, TheDroppedObjectFallsBumpsOnceAndComesToRest) {
  En56Rig r;
  r.objects[4].y = 3.0f;
  r.start(6);
  for (int k = 0; k < 200; ++k) r.d.randoms.push_back(0x40000000);  // a fraction of 0.5
  float lowest_speed = 0.0f;
  // Fall state 2 is rest. The limit of 200 ticks ends the loop if that state is not reached, and
  // the checks below then fail.
  for (int t = 0; t < 200 && r.objects[4].fall_state != 2; ++t) {
    r.tick();
    // Speed is sampled during state 0 alone, the first fall. Falling is negative, so the lowest
    // value seen shows that the speed stays at or above -1.2.
    if (r.objects[4].fall_state == 0) lowest_speed = std::min(lowest_speed, r.objects[4].fall_speed);
  }
  const ORVEK_EN56_OBJECT& o = r.objects[4];
  EXPECT_EQ(o.fall_state, 2);
  EXPECT_EQ(o.y, 0.0f);
  EXPECT_EQ(o.fall_speed, 0.0f);
  EXPECT_GE(lowest_speed, -1.2f);
  // Comparing the whole list proves that the sound plays once for the entire fall, not again when
  // the object comes down after its bump.
  EXPECT_EQ(r.system_sounds, std::vector<std::uint32_t>{0x80000211u});
  for (const ObjectWrite& w : r.writes) EXPECT_EQ(w.link, nullptr);
}

TEST(En56Failures, EachMissingServiceReportsItsTextAndEndsTheStep) {
  struct Case {
    const char* name;
    std::int32_t md;
    void (*take)(En56Rig&);
    const char* text;
  };
  // Some cases also arrange the moment at which the service is needed. Four joints leave joint 3
  // present and joint 5 missing; ground_foot 0 forces the mode write; height 0 makes the object
  // land at once; and fall state 1 brings the random call into use.
  const Case cases[] = {
      {"fields", 0, [](En56Rig& r) { r.d.work.ufo_read = nullptr; }, "gkEne56:sys->ufo_pos/ufo_md/ufo_flg"},
      {"flag", 0, [](En56Rig& r) { r.d.work.gkCkFlg = nullptr; }, "gkCkFlg(sys->ev_flg,0x3B)"},
      {"object index", 0, [](En56Rig& r) { r.d.work.ufo_oidx_write = nullptr; }, "gkEne56:sys->ufo_oidx"},
      {"shadow", 0, [](En56Rig& r) { r.d.work.effect_slot_start = nullptr; }, "gkSetShadow"},
      {"motion", 1, [](En56Rig& r) { r.d.work.gkSetMotion = nullptr; }, "gkSetMotion"},
      {"model", 1, [](En56Rig& r) { r.d.work.gkCalcModel = nullptr; }, "gkCalcModel"},
      {"foot joint", 2, [](En56Rig& r) { r.d.work_joints.resize(4); }, "gkEne56:mlwP->owP[n].mtx"},
      {"ground test", 2, [](En56Rig& r) { r.d.work.wall_in_way = nullptr; }, "gkCheckWallType"},
      {"mode write", 2, [](En56Rig& r) {
         r.d.work.ufo_md_write = nullptr;
         r.ground_foot = 0;
       }, "gkEne56:sys->ufo_md"},
      {"object", 5, [](En56Rig& r) { r.objects.clear(); }, "gkEne56:sys->obwp[ufo_oidx]"},
      {"falling object", 6, [](En56Rig& r) { r.objects.clear(); }, "gkEne56:sys->obwp[ufo_oidx]"},
      {"sound", 6, [](En56Rig& r) {
         r.d.work.CallSystemSeBasic = nullptr;
         r.objects[4].y = 0.0f;
       }, "CallSystemSe(0,0x80000211)"},
      {"random", 6, [](En56Rig& r) {
         r.d.work.random = nullptr;
         r.objects[4].fall_state = 1;
         r.objects[4].fall_speed = 1.0f;
       }, "rand"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    En56Rig r;
    r.ufo_flg = 1;
    // Mode 0 cases fail during set-up, so the service is taken away before the first tick. The
    // others need a complete set-up first, or the wrong step would report.
    if (c.md == 0) {
      c.take(r);
      r.tick(2);
    } else {
      r.start(c.md, 1);
      c.take(r);
      r.tick(2);
    }
    // Tests for membership, so other reports beside the expected text don't fail the case.
    EXPECT_TRUE(r.said(c.text)) << ::testing::PrintToString(r.d.work_reports);
  }
}

}  // namespace
