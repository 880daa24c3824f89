// The severed arm and leg of an enemy-01 body and the worm, stepped frame by
// frame against a store of the owner's joint matrices and node poses, a level
// floor and the service double's player.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bridge/en01_callbacks.h"
#include "enemies/en01_binding.h"
#include "enemies/en01_children.h"
#include "enemies/en01_data.h"
#include "enemies/en01_subparts.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;
using enemy_test::reported;
using orvek::NJS_VECTOR;

// Sixteen floats in row order with the translation in elements 12, 13 and 14, so the checks below
// read a joint's x from m[12] and its height from m[13].
struct Matrix {
  float m[16];
};

Matrix at(float x, float y, float z) {
  Matrix out{};
  // Indices 0, 5, 10 and 15 form the diagonal, so this is an unrotated, unscaled matrix before the
  // position goes in.
  for (int i = 0; i < 16; ++i) out.m[i] = i % 5 == 0 ? 1.0f : 0.0f;
  out.m[12] = x;
  out.m[13] = y;
  out.m[14] = z;
  return out;
}

// Everything the fake callbacks read or record. The maps are mostly read through operator[], which
// inserts a zero entry for a missing key: a node nobody set up has position and angle 0, and a
// joint never flagged reads as 0.
struct PartWorld {
  std::map<std::pair<const ORVEK_ENEMY_WORK*, std::int32_t>, Matrix> joints;
  std::map<std::pair<const ORVEK_ENEMY_WORK*, std::int32_t>, std::uint32_t> joint_flags;
  std::map<std::int32_t, NJS_VECTOR> node_positions;  // of the owner's nodes
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> node_angles;  // node, axis
  float floor_y = 0.0f;
  std::int32_t lever = 0;
  std::int32_t frames = 30;
  std::int32_t blood = 0;
  std::vector<std::int32_t> binds;  // callback 47
  std::int32_t moves = 0;
  std::vector<std::int32_t> pads;
  std::int32_t modelless_reads = 0;  // node angles asked of no model
};
// The callbacks are lambdas without captures, stored as plain function pointers, so they can reach
// the world only through this global. Each PartRig points it at its own world, so only one rig may
// be in use at a time.
PartWorld* severed_g = nullptr;

// Owner, part and the services they call, wired together by address: the context points at cb and
// the works point at d, oe and record. A rig must therefore stay where it was built and not be
// copied.
struct PartRig {
  ServiceDouble d;
  PartWorld world;
  ORVEK_EN01_CALLBACKS cb{};
  ORVEK_EN01_CONTEXT ctx{};
  ORVEK_EN01_DATA data{};
  ORVEK_ENEMY_WORK owner{}, part{};
  EN01_EXP0 oe{};
  EN01_SUBPART record{};

  PartRig() {
    severed_g = &world;
    d.work.control_matrix = [](ORVEK_ENEMY_WORK* w, std::int32_t n, float* m) {
      // Uses find rather than operator[], so a joint the test did not place answers 0 instead of
      // yielding a zero matrix.
      const auto it = severed_g->joints.find({w, n});
      if (it == severed_g->joints.end()) return 0;
      std::memcpy(m, it->second.m, 64);
      return 1;
    };
    d.work.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t) { return severed_g->frames; };
    d.work.motion_frame_count = [](std::int32_t, std::int32_t) { return severed_g->frames; };
    d.work.player_status_code = [] { return severed_g->lever; };
    d.work.player_set = [](const ORVEK_ENEMY_PLAYER* p) { ServiceDouble::current->player = *p; };
    d.work.player_node_matrix = [](std::int32_t, float* m) {
      // Every player node gets this same matrix, whichever number is asked for.
      const Matrix p11 = at(0.0f, 12.0f, -1.0f);
      std::memcpy(m, p11.m, 64);
      return 1;
    };
    cb.joint_matrix_copy = [](ORVEK_ENEMY_WORK* w, std::int32_t n, const float* m) {
      // Writing creates the entry if needed, so a joint that was missing becomes readable through
      // control_matrix afterwards.
      std::memcpy(severed_g->joints[{w, n}].m, m, 64);
      return 1;
    };
    cb.joint_flags_or = [](ORVEK_ENEMY_WORK* w, std::int32_t n, std::uint32_t bits) { severed_g->joint_flags[{w, n}] |= bits; };
    cb.node_pose = [](ORVEK_ENEMY_WORK*, std::int32_t n, NJS_VECTOR* p, std::int32_t* a) {
      if (p) *p = severed_g->node_positions[n];
      if (a)
        for (std::int32_t k = 0; k < 3; ++k) a[k] = severed_g->node_angles[{n, k}];
      return 1;
    };
    cb.node_angle = [](ORVEK_ENEMY_WORK* model, std::int32_t n, std::int32_t axis) {
      // Counts a null model and still answers, so a test can assert that no such call was made.
      severed_g->modelless_reads += model == nullptr;
      return severed_g->node_angles[{n, axis}];
    };
    cb.node_set_angle = [](ORVEK_ENEMY_WORK*, std::int32_t n, std::int32_t axis, std::int32_t v) {
      severed_g->node_angles[{n, axis}] = v;
    };
    cb.gkEne_SetBlood2 = [](ORVEK_ENEMY_WORK*, std::int32_t, const NJS_VECTOR*, std::int32_t) { ++severed_g->blood; };
    cb.wall_hit_compact = [](const NJS_VECTOR* p, std::uint32_t, float, float, ORVEK_WALL* out) {
      // Only a point strictly below the floor hits. The point is const here, so the callback
      // reports the contact and leaves any correction of the height to the caller.
      if (!(p->y < severed_g->floor_y)) return 0;
      out->attribute = 7;
      return 1;
    };
    cb.link_to_player = [](ORVEK_ENEMY_WORK*, std::int32_t on) {
      severed_g->binds.push_back(on);
      return 1;
    };
    cb.player_matrix = [](float* m) {
      const ORVEK_ENEMY_PLAYER& p = ServiceDouble::current->player;
      const Matrix root = at(p.px, p.py, p.pz);
      std::memcpy(m, root.m, 64);
      return 1;
    };
    cb.gkAddSpeed = [](ORVEK_ENEMY_WORK* w, std::int32_t) {
      ++severed_g->moves;
      // Moves along z alone, whatever the heading: a worm at pz 20 with spd 3 goes to 17, nearer
      // to a player at z 0.
      w->pz -= w->spd;
    };
    cb.game_hook = [](std::int32_t code, std::int32_t, std::int32_t) {
      severed_g->pads.push_back(code);
      return code;
    };
    cb.player_extension_float = [](std::uint32_t, float) {};
    cb.player_control_node_clear = [](std::int32_t) {};
    cb.node_clear_xz = [](ORVEK_ENEMY_WORK*, std::int32_t) {};
    ctx.callbacks = &cb;
    orvek_en01_fill_data(&data);
    orvek_en01_set_context(&ctx);
    orvek_en01_set_data(&data);
    owner.svc = part.svc = &d.work;
    owner.exp0 = &oe;
    owner.id = 1;
    part.exp0 = &record;
    part.lkwkp = &owner;
    part.mode0 = 3;
    record.obj_work = record.ow_work = &owner;
  }
  ~PartRig() {
    // The context and data are registered globally but live inside this rig, so they must be
    // unregistered before its storage goes away.
    orvek_en01_set_context(nullptr);
    orvek_en01_set_data(nullptr);
  }
  // A joint that was never stored comes back as an all-zero matrix, not as a failure.
  const Matrix& joint(std::int32_t n) { return world.joints[{&owner, n}]; }
  std::uint32_t flags(std::int32_t n) { return world.joint_flags[{&owner, n}]; }
  std::int32_t angle(std::int32_t node, std::int32_t axis) { return world.node_angles[{node, axis}]; }

  // Runs the routine frame by frame (the part's motion clock ticking) and
  // lists every new mode3 it passes through.
  std::vector<int> modes(void (*routine)(ORVEK_ENEMY_WORK*), int frames) {
    // The list opens with the mode3 held before the first call. It is sampled once per call, so a
    // mode entered and left within a single call would not show up.
    std::vector<int> seen{part.mode3};
    for (int i = 0; i < frames; ++i) {
      routine(&part);
      // The whole frame number sits in the upper 16 bits. With 30 frames, 28 becomes 29 and 29
      // wraps to 0. The tick follows the routine, so the first call sees the clock as the test
      // left it.
      part.frm_no = (((part.frm_no >> 16) + 1) % world.frames) << 16;
      d.player.frm_no = (((d.player.frm_no >> 16) + 1) % world.frames) << 16;
      if (part.mode3 != seen.back()) seen.push_back(part.mode3);
    }
    return seen;
  }
};

// A right arm cut at the shoulder: shoulder 12 and elbow 13 of the owner,
// the hand 2.4 along x of the elbow.
void arm(PartRig& r) {
  r.record.obj_no = r.record.ow_no = 12;
  r.record.jnt_n = 2;
  r.record.cut_jnt = 12;
  r.part.py = 2.4f;
  // The offset agrees with the joints below: shoulder height 14.0 minus 2.6 gives the elbow's
  // 11.4. Keep the three values in step when changing one.
  r.world.node_positions[13] = {0.0f, -2.6f, 0.0f};
  r.world.joints[{&r.owner, 12}] = at(1.5f, 14.0f, 0.0f);
  r.world.joints[{&r.owner, 13}] = at(1.5f, 11.4f, 0.0f);
}

TEST(En01Severed, AnArmFallsBouncesAndIsHidden) {
  PartRig r;
  arm(r);
  r.owner.dvx = 1.0f;
  r.part.mode2 = 0;
  EXPECT_EQ(r.modes(&gkEne01Arm_DG00, 200), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(r.flags(12) & 0x100u, 0x100u);
  // The floor is at 0, so a shoulder this low shows that the last stage carries the arm down
  // through it.
  EXPECT_LT(r.joint(12).m[13], -400.0f);
  EXPECT_GT(r.joint(12).m[12], 1.5f);  // carried along the owner's last hit
  EXPECT_GT(r.world.blood, 0);
}

// The same arm clinging to the player's back, its stump node 12 at the
// shoulder.
void clinging_arm(PartRig& r) {
  arm(r);
  r.part.mode2 = 1;
  r.world.node_positions[12] = {-1.5f, 1.6f, 0.0f};
}

TEST(En01Severed, AClingingArmHangsOnThePlayerThenDropsOffAndSinks) {
  PartRig r;
  clinging_arm(r);
  const std::vector<int> seen = r.modes(&gkEne01Arm_DG01, 400);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(r.flags(12) & 0x100u, 0x100u);
  float stump[3];
  // The first three floats of this storage must equal the position of node 12 given in
  // clinging_arm, which shows that the stump offset was taken from the node pose.
  std::memcpy(stump, r.part.family_144, sizeof stump);
  EXPECT_EQ(stump[0], -1.5f);
  EXPECT_EQ(stump[1], 1.6f);
  // The arm's flop reads local matrices its chain of two never fills.
  EXPECT_TRUE(reported(r.d).count("lcmat[1] Altinhalt (en01sub:568)"));
  EXPECT_TRUE(reported(r.d).count("lcmat[2] Altinhalt (en01sub:603)"));
  EXPECT_EQ(r.world.modelless_reads, 0);
}

// A clinging arm whose record lost its model reports it each frame and
// never asks the node services about no model.
TEST(En01Severed, AClingingArmWithoutItsModelIsReported) {
  PartRig r;
  clinging_arm(r);
  // One frame with the model present takes mode3 from 0 to 1, so the model disappears only after
  // the initial step has run.
  r.modes(&gkEne01Arm_DG01, 1);
  ASSERT_EQ(r.part.mode3, 1);
  r.record.obj_work = nullptr;
  r.modes(&gkEne01Arm_DG01, 3);
  EXPECT_EQ(r.world.modelless_reads, 0);
  std::size_t n = 0;
  // Walks the raw report list so that repeats count: three frames without a model must give at
  // least three reports.
  for (const std::string& t : r.d.work_reports) n += t == "NJS_CNK_OBJECT* exp0+0 NULL (en01sub)";
  EXPECT_GE(n, 3u);
}

TEST(En01Severed, ALegToppleUntilItLies) {
  // With the hip at 9.0 and the knee at 4.8, the floor at -100 leaves a long drop, while at 8.5
  // the knee starts below the floor and the hip only 0.5 above it. Both must pass through the same
  // modes.
  for (const float floor : {-100.0f, 8.5f}) {
    SCOPED_TRACE(floor);
    PartRig r;
    r.record.obj_no = r.record.ow_no = 2;
    r.record.jnt_n = 2;
    r.record.cut_jnt = 2;
    r.world.floor_y = floor;
    r.world.node_positions[3] = {0.0f, -4.2f, 0.0f};
    // A nonzero start makes the later check for 0 meaningful, since an angle never set would read
    // as 0 anyway.
    r.world.node_angles[{2, 0}] = 0x300;
    r.world.joints[{&r.owner, 2}] = at(-0.9f, 9.0f, 0.0f);
    r.world.joints[{&r.owner, 3}] = at(-0.9f, 4.8f, 0.0f);
    r.part.family_652[0] = 0x80;
    EXPECT_EQ(r.modes(&gkEne01Leg_DG00, 300), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(r.angle(2, 0), 0);
    EXPECT_LT(r.joint(2).m[13], -80.0f);
    EXPECT_EQ(r.flags(2), 0u);  // lying, never hidden
    EXPECT_GT(r.world.blood, 0);
  }
}

// The worm of a carrier, out and crawling toward the player.
void worm(PartRig& r) {
  r.part.exp1 = &r.owner;
  r.part.id = 35;
  r.part.slot = 7;
  r.part.mode0 = 1;
  r.part.mode2 = 1;
  r.d.player.hp = 100;
  r.d.player.flg = 0x8;
}

TEST(En01Worm, LeapsAtOnceWhenCloseAndCrawlsOtherwise) {
  for (const float distance : {4.0f, 20.0f}) {
    SCOPED_TRACE(distance);
    PartRig r;
    worm(r);
    r.part.mode3 = 2;
    r.part.pz = distance;
    gkEne01Worm_MV01(&r.part);
    // The 5.0 merely selects which expectations apply to 4 and 20; it does not pin down the
    // routine's own threshold.
    if (distance < 5.0f) {
      EXPECT_EQ(r.part.mode3, 3);
      EXPECT_EQ(r.part.mtn_no, 159);
      EXPECT_EQ(r.part.lkwkp, nullptr);
      EXPECT_EQ(r.world.binds, (std::vector<std::int32_t>{1}));
      EXPECT_EQ(r.d.player.mtn_no, 42);
      EXPECT_EQ(r.d.player.mode0, 4);
    } else {
      EXPECT_EQ(r.part.mode3, 2);
      EXPECT_EQ(r.part.spd, 3.0f);
      EXPECT_EQ(r.world.moves, 1);
      EXPECT_EQ(r.d.player.mode0, 0);
    }
  }
}

TEST(En01Worm, TheFirstBiteLeavesItRiding) {
  PartRig r;
  worm(r);
  r.part.mode3 = 2;
  r.part.pz = 3.0f;
  // Stops as soon as mode2 leaves 1; the limit of 100 keeps a worm that never bites from hanging
  // the test.
  for (int i = 0; i < 100 && r.part.mode2 == 1; ++i) {
    gkEne01Worm_MV01(&r.part);
    r.part.frm_no = (((r.part.frm_no >> 16) + 1) % r.world.frames) << 16;
  }
  EXPECT_EQ(r.part.mode2, 2);
  EXPECT_EQ(r.part.mode3, 0);
  EXPECT_EQ(r.part.mtn_no, 168);
  EXPECT_EQ(r.d.player.hp, 90);
  EXPECT_EQ(r.d.player.mode0, 1);
  EXPECT_EQ(r.d.player.link_flag, 0);
  EXPECT_EQ(r.d.player.flg & 0x8u, 0x8u);
  EXPECT_FALSE(r.world.pads.empty());
  EXPECT_EQ(r.world.blood, 1);
}

// Riding from mode3 0: the frames until the worm is thrown off and the
// player's hit points after each change.
struct Ride {
  // Counts calls from 1, and stays at -1 if the worm is not thrown off within the limit.
  int frames;
  std::vector<std::int32_t> hp;
};
Ride ride(std::int32_t lever, std::int32_t hp, int limit = 1000) {
  PartRig r;
  worm(r);
  r.part.mode2 = 2;
  r.part.mode3 = 0;
  r.world.lever = lever;
  r.d.player.hp = hp;
  Ride out{-1, {}};
  for (int i = 1; i <= limit; ++i) {
    // Hit points are compared around each call, so a bite that leaves them unchanged adds no
    // entry.
    const std::int32_t before = r.d.player.hp;
    gkEne01Worm_MV02(&r.part);
    r.part.frm_no = (((r.part.frm_no >> 16) + 1) % r.world.frames) << 16;
    if (r.d.player.hp != before) out.hp.push_back(r.d.player.hp);
    if (r.part.mode3 == 3) {
      out.frames = i;
      break;
    }
  }
  return out;
}

TEST(En01Worm, StrugglingThrowsItOffAndOtherwiseItBitesFourTimes) {
  EXPECT_EQ(ride(7, 100).frames, 9);
  EXPECT_TRUE(ride(7, 100).hp.empty());
  EXPECT_EQ(ride(0, 100).hp, (std::vector<std::int32_t>{90, 80, 70, 60}));
  // Ten points go per bite: 25, 15, 5. The third would reach -5 but is held at 1, and the fourth
  // leaves 1 as it was, hence three entries for four bites.
  EXPECT_EQ(ride(0, 25).hp, (std::vector<std::int32_t>{15, 5, 1}));  // the fourth leaves 1
  EXPECT_GT(ride(0, 25).frames, 0);
  // A player below 0 hit points keeps it waiting: no bite, no throw.
  const Ride dead = ride(0, -1, 600);
  EXPECT_EQ(dead.frames, -1);
  EXPECT_TRUE(dead.hp.empty());
}

TEST(En01Worm, ThrownOffItBurstsAndIsFinished) {
  PartRig r;
  worm(r);
  r.part.mode2 = 2;
  r.world.frames = 50;
  r.world.lever = 7;
  r.part.lkwkp = nullptr;  // bound to the player
  // Nine calls match the count ride measures with the lever at 7, so mode3 has just become 3 here.
  r.modes(&gkEne01Worm_MV02, 9);
  ASSERT_EQ(r.part.mode3, 3);
  EXPECT_EQ(r.d.player.mtn_no, 422);
  // Sixty calls outlast one full cycle of the 50-frame motion, giving the burst time to finish.
  r.modes(&gkEne01Worm_MV02, 60);
  EXPECT_EQ(r.part.mode3, 4);
  EXPECT_EQ(r.part.flg & 0x2u, 0x2u);
  EXPECT_EQ(r.part.mdflg & 0x1u, 0x1u);
  EXPECT_EQ(r.part.lkwkp, &r.owner);
  EXPECT_EQ(r.world.binds, (std::vector<std::int32_t>{0}));
  EXPECT_EQ(r.d.player.mode0, 1);
  EXPECT_EQ(r.d.player.link_flag, 0);
}

TEST(En01Worm, TheDispatcherInitialisesAndReportsBadModes) {
  PartRig r;
  std::vector<std::uint8_t> block(136);
  // Static so that the captureless allocator below can name it; a local pointer would need a
  // capture and could not become a function pointer.
  static std::uint8_t* storage = nullptr;
  storage = block.data();
  // Only a request for exactly 136 bytes succeeds, so the exp0 check also fixes the size the worm
  // asks for.
  r.d.work.world_alloc = [](std::uint32_t n) -> void* { return n == 136 ? storage : nullptr; };
  ORVEK_ENEMY_WORK w{};
  w.svc = &r.d.work;
  w.flg = 0x81;
  w.exp1 = w.lkwkp = &r.owner;
  gkEne01Worm(&w);
  EXPECT_EQ(w.exp0, storage);
  EXPECT_EQ(w.mode0, 1);
  EXPECT_EQ(w.mtn_no, 168);
  EXPECT_EQ(w.flg & 0x8000u, 0x8000u);
  // The first call left mode0 at 1, so this bad mode2 reaches the inner table. Setting mode0 to 2
  // afterwards makes the outer table fail instead.
  w.mode2 = 3;
  gkEne01Worm(&w);
  w.mode0 = 2;
  gkEne01Worm(&w);
  const auto texts = reported(r.d);
  EXPECT_TRUE(texts.count("gkEne01Worm_MoveMode[mode2] ausserhalb (en01sub:74)"));
  EXPECT_TRUE(texts.count("gkEne01Worm_Mode0[mode0] NULL/ausserhalb (en01sub:67)"));
  // Three calls give three motion steps, so the two with bad modes still advance the motion.
  EXPECT_EQ(r.d.motions.size(), 3u);  // its motion steps every frame
}

}  // namespace
