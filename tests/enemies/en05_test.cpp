/*
 * Runs the family-05 enemy code on service and module doubles and checks what it leaves in the
 * work, its extension record, the player and the doubles' logs. Each test builds an En05Rig,
 * normally calls init to create the extension record, then sets modes, frames and random draws by
 * hand. It goes on either through one routine called directly or through whole ticks. Case tables
 * build a fresh rig for each row, so no row inherits state from the one before.
 */
#include "enemies/en05.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <random>

#include "enemies/family_work.h"
#include "module_double.h"
#include "service_double.h"

namespace {

using enemy_test::En05ModuleDouble;
using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

constexpr std::int32_t kHalf = 0x40000000;    // a random fraction of 0.5
constexpr std::int32_t kTop = 0x7fffffff;     // just below 1

// The family on the doubles: one work (id 5, live) in the double's list, a
// pool of child works, zeroed extension blocks, motions of `frames` frames,
// a skeleton of 28 nodes at the work's origin, and a line test that lands
// falling lines on the ground plane and answers every other line by `rule`.
struct En05Rig {
  using LineRule = std::int32_t (*)(std::int32_t mode, const NJS_VECTOR& from, NJS_VECTOR& to, NJS_VECTOR& n,
                                    ORVEK_WALL* face);
  // The service entries capture nothing and find their rig through this pointer. The constructor
  // sets it and the destructor clears it, so two rigs must not be alive together: the later one
  // would answer for both.
  static inline En05Rig* current = nullptr;
  ServiceDouble d;
  En05ModuleDouble m;
  // A deque, because the service list, the children and the links between works hold plain
  // pointers that must survive another add_work.
  std::deque<ORVEK_ENEMY_WORK> works;
  std::vector<std::int32_t> dispatch_ids;
  std::vector<NJS_VECTOR> pools;
  std::int32_t frames = 60;
  float ground = 0.0f;
  LineRule rule = nullptr;
  ORVEK_ENEMY_WORK* w = nullptr;

  En05Rig() {
    current = this;
    w = add_work();
    for (int i = 0; i < 2; ++i) m.children.push_back(&works.emplace_back());
    d.skeleton.assign(28, enemy_test::NodePose{});
    d.object_count = 2;
    // The entries assigned below come after this call, so they win over whatever it puts in the
    // table. Keep that order.
    d.serve_family_rig(176);
    d.work.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t) { return rig().frames; };
    // Two storeys: heights from 7.5 up are floor 1 with its ground at 8, lower ones floor 0 with
    // the ground at `ground`. The half unit of slack keeps a work standing at 8 on the upper
    // floor.
    d.work.floor_level = [](float y) { return y >= 7.5f ? 1 : 0; };
    d.work.ground_position = [](const NJS_VECTOR* p) { return p->y >= 7.5f ? 8.0f : rig().ground; };
    d.work.effect_slot_start = [](const std::uint8_t*, void*, std::int32_t, float, float, float) { return 7; };
    d.work.enemy_player_push = [](ORVEK_ENEMY_WORK*) { return 1; };
    d.work.enemy_push_apart = [](ORVEK_ENEMY_WORK*) { return 1; };
    d.work.window_node_position = [](ORVEK_ENEMY_WORK*, NJS_VECTOR* out) {
      *out = {};
      return 1;
    };
    d.work.control_point = [](ORVEK_ENEMY_WORK* w, std::int32_t, const NJS_VECTOR* o, NJS_VECTOR* out) {
      *out = {w->px + o->x, w->py + o->y, w->pz + o->z};
      return 1;
    };
    // Every node gets the same matrix: ones at 0, 5, 10 and 15 make the identity, and elements 12
    // to 14 carry the player's position.
    d.work.player_node_matrix = [](std::int32_t, float* mtx) {
      for (int i = 0; i < 16; ++i) mtx[i] = i % 5 == 0 ? 1.0f : 0.0f;
      mtx[12] = rig().d.player.px, mtx[13] = rig().d.player.py, mtx[14] = rig().d.player.pz;
      return 1;
    };
    d.work.gkEne_BloodPool = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR* p, std::int32_t, const void*) {
      rig().pools.push_back(*p);
    };
    d.work.gkEne_Event = [](ORVEK_ENEMY_WORK*) {};
    d.work.gkCollisionCheckLine = [](std::int32_t mode, const NJS_VECTOR* from, NJS_VECTOR* to, NJS_VECTOR* n,
                                     std::uint32_t, std::int32_t, ORVEK_WALL* face, std::int32_t*) -> std::int32_t {
      const float g = rig().ground;
      // Only a line that starts on or above the ground and ends below it lands, so the divisor is
      // never zero. From y 10 to y -10 with the ground at 0, t is 0.5 and the hit lies halfway. A
      // line starting exactly on the ground hits at its start.
      if (mode == 2 && from->y >= g && to->y < g) {
        const float t = (from->y - g) / (from->y - to->y);
        *to = {from->x + (to->x - from->x) * t, g, from->z + (to->z - from->z) * t};
        *n = {0, 1, 0};
        if (face) *face = ORVEK_WALL{1, 7, 0, 0, 0, g, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        return 1;
      }
      // Without a rule the answer is 0, nothing hit, so walls exist only in tests that install
      // one.
      return rig().rule ? rig().rule(mode, *from, *to, *n, face) : 0;
    };
    d.shared.set_dispatch_slot = [](std::int32_t id, ORVEK_ENEMY_ROUTINE) { rig().dispatch_ids.push_back(id); };
    // The player stands 10 units ahead of the work, on its floor, seen.
    d.player.pz = -10.0f;
    d.player.hp = 200;
  }
  ~En05Rig() { current = nullptr; }

  static En05Rig& rig() { return *current; }

  // Adds a live work that has not been through init: its exp0 is not set here, so e() may be used
  // on it only after init.
  ORVEK_ENEMY_WORK* add_work() {
    ORVEK_ENEMY_WORK* work = &works.emplace_back();
    work->id = 5;
    work->flg = 0x1;
    work->svc = &d.work;
    d.list.push_back(work);
    return work;
  }

  // Init with scripted draws, leaving the work in the normal state.
  void init(ORVEK_ENEMY_WORK* work = nullptr, std::int32_t r = 0, std::int32_t r2 = 0) {
    // Init uses the first draw for the hit points and the second for the brain wait. Both are
    // appended, so a test that wants other draws afterwards has to set them after this call.
    d.randoms.push_back(r);
    d.randoms.push_back(r2);
    gkEne05(work ? work : w);
  }
  ORVEK_EN05& e(ORVEK_ENEMY_WORK* work = nullptr) { return *static_cast<ORVEK_EN05*>((work ? work : w)->exp0); }
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      // The old position is taken from the current one before each run, so every tick starts with
      // no movement on record. Only the rig's first work is run; others have to be called
      // directly.
      w->opx = w->px, w->opy = w->py, w->opz = w->pz;
      gkEne05(w);
    }
  }
};

// A floor attribute record of family 05 around a point.
ORVEK_WALL en05_record(std::uint8_t subtype, float x, float z, std::int32_t floor, std::int32_t steps = 4,
                       std::uint8_t object_a = 1, std::uint8_t object_b = 2) {
  // Builds a square of 4 by 4 centred on the point: for (0, -7) it spans x -2 to 2 and z -9 to -5.
  // In the subtype the low two bits give the quarter the work must face and the rest the kind of
  // ledge, so 24 to 27 are the same level jump in four directions.
  ORVEK_WALL r{};
  r.flags = 1;
  r.shape = 2;
  r.attribute = static_cast<std::uint32_t>(steps);
  r.floor = floor;
  r.x = x - 2.0f, r.z = z - 2.0f, r.width = 4.0f, r.depth = 4.0f;
  r.kind = 5;
  r.group1 = subtype;
  r.group2 = object_a;
  r.group3 = object_b;
  return r;
}

TEST(En05Init, HitPointsBrainWaitChildAndPlayerFollowTheDraws) {
  struct Case {
    std::int32_t mode, r, r2, hp, wait;
  };
  const Case cases[] = {{0, 0, 0, 120, 25},          {0, 3 << 27, kTop, 135, 34},  {0, 7 << 27, kHalf, 150, 30},
                        {0, kTop, 0, 165, 25},        {2, 0, 0, 45, 25},             {2, 7 << 27, 0, 60, 25},
                        {2, 12 << 27, 0, 75, 25},     {1, 11 << 27, 0, 165, 25},     {3, 6 << 27, 0, 135, 25}};
  // A draw has 31 bits, so N << 27 is the fraction N/16 and picks entry N of the sixteen hit point
  // values: 3 << 27 gives 135 in mode 0. The wait is 25 plus ten times the second draw, rounded
  // down: a half gives 30, the top draw 34.
  for (const Case& c : cases) {
    En05Rig r;
    r.m.game_mode = c.mode;
    r.init(nullptr, c.r, c.r2);
    SCOPED_TRACE(c.r);
    EXPECT_EQ(r.w->hp, c.hp);
    EXPECT_EQ(r.e().brain_wait, c.wait);
    EXPECT_EQ(r.w->mode0, 1);
    EXPECT_EQ(r.w->mode1, 1);
    EXPECT_EQ(r.w->mode2, 1);
    EXPECT_EQ(r.e().fix_chain, -1);
    EXPECT_EQ(r.w->flg & 0x2380078u, 0x2380078u);
    EXPECT_FLOAT_EQ(r.w->wall_r, 5.0f);
    EXPECT_FLOAT_EQ(r.w->car, 4.0f);
    ASSERT_EQ(r.m.spawns.size(), 1u);
    EXPECT_EQ(r.m.spawns[0].flg, 0x8001u);
    EXPECT_EQ(r.m.spawns[0].id, 31);
    ASSERT_NE(r.e().child, nullptr);
    // The link runs both ways: the work's record holds the child, and the child's lkwkp leads back
    // to the work.
    EXPECT_EQ(r.e().child->lkwkp, r.w);
    EXPECT_EQ(r.e().child->mdflg & 0x21u, 0x21u);
    EXPECT_EQ(r.dispatch_ids, std::vector<std::int32_t>{31});
    EXPECT_EQ(r.d.player.ply_flags & 0x1u, 0x1u);
    const std::vector<std::pair<std::int32_t, std::uint32_t>> joints{{4, 3}, {5, 2}};
    EXPECT_EQ(r.m.player_joint_flags, joints);
    EXPECT_FLOAT_EQ(r.e().body_r, 5.0f);
    EXPECT_FLOAT_EQ(r.e().limb_r, 2.0f);
    EXPECT_FLOAT_EQ(r.e().car_goal, 4.0f);
  }
}

TEST(En05Init, EachMissingPieceIsReportedAndStopsThere) {
  struct Case {
    const char* text;
    void (*take)(En05Rig&);
  };
  const Case cases[] = {
      {"gkEne05_Init: sys->gm_mode", [](En05Rig& r) { r.m.unbind(); }},
      {"gkEne05_Init: sys->gm_mode", [](En05Rig& r) { r.m.game_mode_ok = false; }},
      {"njRandom (en05)", [](En05Rig& r) { r.d.work.random = nullptr; }},
      {"gkEne_CallocWork (en05)", [](En05Rig& r) { r.d.work.world_alloc = nullptr; }},
      {"gkEne05_Init: eneset.c:170 Kindwork", [](En05Rig& r) { r.m.table.slot[0] = nullptr; }},
      {"gkEne05_Init: ene[] voll", [](En05Rig& r) { r.m.children.clear(); }},
      {"gkEne_SetCallFunc(gkEne05s, 31)", [](En05Rig& r) { r.d.shared.set_dispatch_slot = nullptr; }},
      {"gkSetShadow (en05)", [](En05Rig& r) { r.d.work.effect_slot_start = nullptr; }},
      {"sys->ewk_n (en05)", [](En05Rig& r) { r.d.work.table_count = nullptr; }},
      {"plp (en05)", [](En05Rig& r) { r.d.player_present = false; }},
      {"plp schreiben (en05)", [](En05Rig& r) { r.d.work.player_set = nullptr; }},
      {"plp->mlwP[mdl_no].owP[n].flg (en05)", [](En05Rig& r) { r.m.table.slot[12] = nullptr; }},
  };
  // The piece is taken away after the rig is complete and before init. The texts are compared
  // literally, so a changed report in the family code needs the same change in this table.
  for (const Case& c : cases) {
    En05Rig r;
    c.take(r);
    r.init();
    SCOPED_TRACE(c.text);
    EXPECT_TRUE(enemy_test::reported(r.d).count(c.text));
  }
}

// Init looks for a partner among the works already there. The first work is alone at that time and
// keeps null even after the second arrives, so code using the pair must allow for a link in one
// direction only.
TEST(En05Init, TheSecondWorkTakesTheFirstAsPartnerAndNotTheOtherWayRound) {
  En05Rig r;
  r.init();
  ORVEK_ENEMY_WORK* second = r.add_work();
  r.m.children.push_back(&r.works.emplace_back());
  r.init(second);
  EXPECT_EQ(r.e().partner, nullptr);
  EXPECT_EQ(r.e(second).partner, r.w);
}

TEST(En05Tick, AWorkWithoutRecordOrWithABadModeOnlyReports) {
  En05Rig r;
  r.w->mode0 = 1;
  r.tick();
  EXPECT_TRUE(enemy_test::reported(r.d).count("gkEne05: exp0 fehlt"));
  r.w->mode0 = 0;
  r.init();
  // Each bad index is replaced by a valid one before the next is tried, because the dispatchers
  // run one after the other and an earlier bad value could stop the tick before the later one is
  // read.
  r.w->mode0 = 6;
  r.tick();
  EXPECT_TRUE(enemy_test::reported(r.d).count("gkEne05_Mode0[mode0]"));
  r.w->mode0 = 1;
  r.w->type = 8;
  r.tick();
  EXPECT_TRUE(enemy_test::reported(r.d).count("gkEne05_BrainType[type]"));
  r.w->type = 0;
  r.w->mode1 = 0;
  r.w->mode2 = 18;
  r.tick();
  EXPECT_TRUE(enemy_test::reported(r.d).count("gkEne05_MoveMode2[mode2]"));
}

// Every slot of the work's table and of the module table taken away in turn,
// and the module table unbound: a work that sees the player, chases, is hit
// and dies runs 90 ticks without a crash and reports.
TEST(En05Tick, EverySlotTakenAwayInTurnReportsAndNeverCrashes) {
  const int work_slots = static_cast<int>(sizeof(ORVEK_ENEMY_SERVICES) / 8);
  // Slot -1 takes nothing away and serves as the control run. Then come the entries of the work's
  // table, with entry 0 left in place, the 19 module slots, and last the unbound module table. The
  // sizes count on function pointers of eight bytes.
  for (int slot = -1; slot < work_slots + 20; ++slot) {
    En05Rig r;
    if (slot >= 0 && slot < work_slots && slot != 0) {
      std::memset(reinterpret_cast<std::uint8_t*>(&r.d.work) + 8 * slot, 0, 8);
    } else if (slot >= work_slots && slot < work_slots + 19) {
      r.m.table.slot[slot - work_slots] = nullptr;
    } else if (slot == work_slots + 19) {
      r.m.unbind();
    }
    r.init();
    for (int t = 0; t < 90; ++t) {
      // Hits of 60 come at ticks 29, 59 and 89. Together they make 180, more than the 120 hit
      // points that the zero draws of init give, so the run reaches the damage and death code as
      // well.
      if (t % 30 == 29) {
        r.w->flg |= 0x4;
        r.w->dam[1] = 60;
      }
      r.tick();
      // Frames are 16.16 fixed point, so 0x10000 is one frame. The count wraps at 60, the length
      // the rig reports for every motion.
      r.w->frm_no = (r.w->frm_no + 0x10000) % (60 * 0x10000);
    }
    // Only the unbound table has its report checked by text. For the other slots the test is
    // passed by getting through all 90 ticks.
    if (slot == work_slots + 19) {
      EXPECT_TRUE(enemy_test::reported(r.d).count("gkEne05_Init: sys->gm_mode"));
    }
  }
}

// ---- The brain ----

TEST(En05Brain, ChoosesByFoundDistancePartnerFloorsHitPointsAndMotionWindows) {
  struct Case {
    const char* what;
    bool found;
    float dist;
    std::int32_t player_hp, own_hp, mtn, frame, brain_wait, player_floor;
    std::int32_t draw;
    std::uint8_t mode1, mode2;
    bool committed;
  };
  const Case cases[] = {
      {"dead player ahead: held pose", false, 20, -1, 120, 0, 0, 0, 0, 0, 0, 11, false},
      {"seen beyond 20: chase", true, 25, 200, 120, 0, 0, 0, 0, 0, 1, 2, false},
      {"waiting: nothing", true, 10, 200, 120, 0, 10, 3, 0, 0, 1, 1, false},
      {"player on another floor: nothing", true, 10, 200, 120, 0, 10, 0, 1, 0, 1, 1, false},
      {"not found: nothing", false, 10, 200, 120, 0, 10, 0, 0, 0, 1, 1, false},
      {"walking frame 10: swipe", true, 10, 200, 120, 0, 10, 0, 0, 0, 0, 15, true},
      {"walking frame 2: no swipe window, leap fails", true, 10, 200, 120, 0, 2, 0, 0, 0, 1, 1, false},
      {"running frame 5: lunge", true, 10, 200, 120, 1, 5, 0, 0, 0, 0, 3, true},
      {"running frame 9: no swipe", true, 10, 200, 120, 1, 9, 0, 0, 0, 1, 1, false},
      {"after an action: swipe from the wait pose", true, 10, 200, 120, 7, 0, 0, 0, 0, 0, 17, true},
      {"swipe draw too high", true, 10, 200, 120, 0, 10, 0, 0, kTop, 1, 1, false},
      {"hurt player, weak work: strike", true, 10, 50, 20, 0, 2, 0, 0, 0, 0, 6, false},
      {"hurt player, strong work: swipe", true, 10, 50, 90, 0, 10, 0, 0, 0, 0, 15, true},
  };
  for (const Case& c : cases) {
    En05Rig r;
    r.init();
    SCOPED_TRACE(c.what);
    r.e().found = c.found ? 1 : 0;
    r.e().pl_dist = c.dist;
    // The player is moved to the distance stored in the record, so the brain sees the same range
    // whether it reads pl_dist or works it out from the positions.
    r.d.player.pz = -c.dist;
    r.d.player.hp = c.player_hp;
    r.d.player.flr_no = c.player_floor;
    r.w->hp = c.own_hp;
    r.w->mtn_no = c.mtn;
    r.w->frm_no = c.frame * 65536;
    r.e().brain_wait = c.brain_wait;
    r.w->mode1 = 1, r.w->mode2 = 1, r.w->mode3 = 0;
    // Eight equal draws make the row independent of which draw decides. With draw 0 a walking work
    // at frame 10 and distance 10 swipes (mode2 15); with the top draw it stays at mode2 1.
    r.d.randoms.assign(8, c.draw);
    gkEne05_BR00(r.w);
    EXPECT_EQ(r.w->mode1, c.mode1);
    EXPECT_EQ(r.w->mode2, c.mode2);
    // The bit 0x40000000 marks an attack under way. The swipes and the lunge set it, the chase and
    // the strike do not; the damage code reads it to let a weak hit pass without breaking the
    // attack.
    EXPECT_EQ((r.w->flg & 0x40000000u) != 0, c.committed);
    // A running wait drops by one per call, from 3 to 2 in the waiting row, and no attack is
    // chosen meanwhile.
    if (c.brain_wait > 0) {
      EXPECT_EQ(r.e().brain_wait, c.brain_wait - 1);
    }
  }
}

TEST(En05Brain, ANearerPartnerTakesTheChaseAndAHitPartnerMakesBothChase) {
  En05Rig r;
  r.init();
  ORVEK_ENEMY_WORK* other = r.add_work();
  r.m.children.push_back(&r.works.emplace_back());
  r.init(other);
  r.e(other).found = 1;
  // Both distances lie beyond 20, where a lone work would chase. The partner's 22 against 25 is
  // thus the only thing that holds this one back.
  r.e(other).pl_dist = 25;
  r.e().pl_dist = 22;
  other->mode1 = 1, other->mode2 = 1;
  gkEne05_BR00(other);
  EXPECT_EQ(other->mode2, 1);  // its partner (the first) is nearer
  // Mode0 3 is the hit state. It overrides both the nearer partner and the missing sight of the
  // player, and the brain sets `found` itself so that the chase can go on.
  r.w->mode0 = 3;
  r.e(other).found = 0;
  gkEne05_BR00(other);
  EXPECT_EQ(other->mode2, 2);
  EXPECT_EQ(r.e(other).found, 1);
}

// ---- Ledges ----

TEST(En05Ledge, RecordsChooseTheStateAndTheJumpPointByRangeQuarterAndFloors) {
  struct Case {
    const char* what;
    std::uint8_t subtype;
    std::int32_t own_floor, player_floor;
    float dist;
    // A result of 1 means that a record was taken, not that a jump begins. In the row with the
    // higher player the result is 1 and the jump point is valid, yet mode2 stays at 1.
    std::int32_t result;
    std::uint8_t mode2;
    float jx, jy, jz;
    std::int32_t valid;
    // Stays the last member with a default, so that rows facing quarter 0 can leave it out.
    std::int32_t q = 0;
  };
  // The work at (0, py, 0) faces the quarter q (0: -z); the probe point is 7
  // ahead. The climbs down have quarters 1 to 3 (subtypes 21 to 23): facing
  // +x (q -16384), the edge point lies 11 west of the record.
  const Case cases[] = {
      {"step up, steps 4", 0, 0, 1, 10, 1, 7, 0, 8, -22, 1},
      {"step down, steps 4", 4, 1, 0, 10, 1, 7, 0, 0, -22, 1},
      {"step down toward a higher player: taken, no jump", 4, 0, 1, 10, 1, 1, 0, 0, -22, 1},
      {"step ledge on the player's floor: no record", 0, 0, 0, 10, 0, 1, 0, 0, 0, 0},
      {"short jump up", 8, 0, 1, 10, 1, 7, 0, 9, -20, 1},
      {"short jump down", 12, 1, 0, 10, 1, 7, 0, -1, -20, 1},
      {"short jump on the player's floor, player far", 12, 0, 0, 25, 1, 7, 0, -9, -20, 1},
      {"climb up", 16, 0, 1, 10, 1, 12, 0, 0, 6, 1},
      {"climb down", 21, 1, 0, 10, 1, 13, -6, 8, 0, 1, -16384},
      {"level jump", 24, 0, 1, 10, 1, 7, 0, 0, -15, 1},
      {"another quarter", 1, 0, 1, 10, 0, 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    En05Rig r;
    r.init();
    SCOPED_TRACE(c.what);
    r.w->flr_no = static_cast<std::int8_t>(c.own_floor);
    // Height and floor number must agree with the rig's two storeys. The expected heights start
    // from here: steps 4 rise or fall by 8, a short jump by 9, so 8 becomes -1 and 0 becomes -9.
    r.w->py = c.own_floor ? 8.0f : 0.0f;
    r.e().pl_dist = c.dist;
    r.d.player.flr_no = c.player_floor;
    // A full turn is 65536. For q -16384 the sine is -1, so the probe point is (7, 0) and the
    // record's near edge lies at x 5; the climb point 11 back from there is the expected -6.
    const float x = -orvek::angle_sin(c.q) * 7.0f, z = -orvek::angle_cos(c.q) * 7.0f;
    r.d.floors = {en05_record(c.subtype, x, z, c.own_floor)};
    r.w->mode1 = 1, r.w->mode2 = 1;
    ORVEK_ENEMY_PLAYER p = r.d.player;
    EXPECT_EQ(gkEne05_CheckLedge(r.w, p, c.q, x, z), c.result);
    EXPECT_EQ(r.w->mode2, c.mode2);
    EXPECT_EQ(r.e().jmp_valid, c.valid);
    if (c.result && c.mode2 != 1) {
      EXPECT_NEAR(r.e().jmp_x, c.jx, 1e-4f);
      EXPECT_NEAR(r.e().jmp_y, c.jy, 1e-4f);
      EXPECT_NEAR(r.e().jmp_z, c.jz, 1e-4f);
    }
  }
}

TEST(En05Ledge, QuartersFollowTheSubtypeLowBitsAndTheFacing) {
  // For each quarter q the work faces q; the probe point lies 7 ahead.
  const std::int32_t quarters[4] = {0, -16384, -32768, 16384};
  // Tries all sixteen pairs of subtype quarter and facing; only the four equal pairs may be taken.
  // A match must also leave the work turned exactly to that quarter.
  for (std::uint8_t low = 0; low < 4; ++low) {
    for (int face = 0; face < 4; ++face) {
      En05Rig r;
      r.init();
      const std::int32_t q = quarters[face];
      const float x = -orvek::angle_sin(q) * 7.0f, z = -orvek::angle_cos(q) * 7.0f;
      r.d.floors = {en05_record(static_cast<std::uint8_t>(24 + low), x, z, 0)};
      r.d.player.flr_no = 1;
      r.w->mode2 = 1;
      EXPECT_EQ(gkEne05_CheckLedge(r.w, r.d.player, q, x, z), low == face ? 1 : 0) << int(low) << " " << face;
      if (low == face) {
        EXPECT_EQ(r.w->mode2, 7);
        EXPECT_EQ(family_work::dir_ay(*r.w), q);
      }
    }
  }
}

TEST(En05Ledge, AStepLedgeInUseKeepsASecondWorkOffUntilTheFirstLands) {
  En05Rig r;
  r.init();
  r.d.player.flr_no = 1;
  r.d.floors = {en05_record(0, 0.0f, -7.0f, 0)};
  ASSERT_EQ(gkEne05_CheckLedge(r.w, r.d.player, 0, 0.0f, -7.0f), 1);
  ASSERT_EQ(r.w->mode2, 7);
  // The check alone reserves nothing. The first move call of the jump sets bit 0x400000 on the two
  // objects named by the record, and that bit is what turns the second work away.
  gkEne05_MoveMode2(r.w);  // take-off marks both objects
  EXPECT_EQ(r.m.object_attr[1] & 0x400000u, 0x400000u);
  EXPECT_EQ(r.m.object_attr[2] & 0x400000u, 0x400000u);

  ORVEK_ENEMY_WORK* second = r.add_work();
  r.m.children.push_back(&r.works.emplace_back());
  r.init(second);
  second->mode2 = 1;
  EXPECT_EQ(gkEne05_CheckLedge(second, r.d.player, 0, 0.0f, -7.0f), 0);
  EXPECT_EQ(second->mode2, 1);

  // The first flies and lands on the ledge's top: the objects are free again.
  r.ground = 8.0f;
  // The limit of 200 ticks ends the loop if the work never lands; the cleared bits checked below
  // then show the failure. The frame is put back to 1 after each tick because nothing else here
  // plays the motion.
  for (int t = 0; t < 200 && r.w->mode2 == 7; ++t) {
    r.tick();
    r.w->frm_no = 0x10000;
  }
  EXPECT_EQ(r.m.object_attr[1] & 0x400000u, 0u);
  EXPECT_EQ(r.m.object_attr[2] & 0x400000u, 0u);
  EXPECT_EQ(gkEne05_CheckLedge(second, r.d.player, 0, 0.0f, -7.0f), 1);
}

// The short jump of subtypes 8 to 15 takes its record, so the jump starts
// and does not stall at the take-off.
TEST(En05Ledge, AShortJumpFliesInsteadOfStallingAtTheTakeOff) {
  En05Rig r;
  r.init();
  r.w->flr_no = 1, r.w->py = 8.0f;
  r.d.player.flr_no = 0;
  r.d.floors = {en05_record(12, 0.0f, -7.0f, 1)};
  ASSERT_EQ(gkEne05_CheckLedge(r.w, r.d.player, 0, 0.0f, -7.0f), 1);
  r.w->mode1 = 0;
  // A motion of three frames keeps the take-off count short enough for four calls to reach the
  // flight, mode3 2.
  r.frames = 3;
  for (int t = 0; t < 4; ++t) gkEne05_MoveMode2(r.w);
  EXPECT_FALSE(enemy_test::reported(r.d).count("gkEne05_MV07: EXP0_I(0x74) NULL (en05.c:2194)"));
  EXPECT_EQ(r.w->mode3, 2);
  // The jump starts upward even though its landing point lies 9 below the work.
  EXPECT_GT(r.e().vy, 0.0f);
}

TEST(En05Ledge, TheLedgeJumpVelocityAndFlightTimeFollowTheRise) {
  struct Case {
    float py, jy;
  };
  for (const Case c : {Case{0, 8}, Case{8, 0}, Case{0, 9}, Case{9, 0}}) {
    En05Rig r;
    r.init();
    r.frames = 20;
    r.w->py = c.py;
    // The jump point and its record are filled in by hand instead of by the ledge check, so the
    // test covers the flight alone. The move routine needs both to be valid.
    r.e().jmp_valid = 1;
    r.e().jmp_atr = en05_record(0, 0, -7, 0);
    r.e().jmp_x = 0, r.e().jmp_y = c.jy, r.e().jmp_z = -22;
    r.w->mode1 = 0, r.w->mode2 = 7, r.w->mode3 = 0;
    gkEne05_MoveMode2(r.w);
    // Ends the take-off count at once, so the next call launches the work.
    r.w->ct0 = 0;
    gkEne05_MoveMode2(r.w);
    ASSERT_EQ(r.w->mode3, 2);
    // The expected flight follows height = vy*t - t*t/4. From 0 to 8 the rise is 18, vy about
    // 4.24, and the time (3.16 + 4.24) * 2 = 14.8, cut to 14, so vz is -22/14. From 8 to 0 vy is
    // the same but the longer fall gives 18 ticks.
    const double rise = c.py < c.jy ? c.jy + 10 - c.py : c.py + 10 - c.jy;
    const double vy = std::sqrt(rise);
    const double t = std::max(1.0, std::floor((std::sqrt(vy * vy - (c.jy - c.py)) + vy) * 2.0));
    EXPECT_NEAR(r.e().vy, vy, 1e-5);
    EXPECT_NEAR(r.e().vz, -22.0 / t, 1e-5);
    EXPECT_NEAR(r.e().vx, 0.0, 1e-5);
    // A clear 0x2000000 means the work has left the ground.
    EXPECT_EQ(r.w->flg & 0x2000000u, 0u);
  }
}

// ---- Attacks ----

struct En05ClawScene {
  // The player's capsule and one joint at the claw (the work's origin).
  static void place(En05Rig& r) {
    // The player's position is 3 ahead, but its capsule and joint lie at the origin. The rig's
    // skeleton has its nodes there too, so the claw touches whichever node the attack uses.
    r.d.player.pz = -3.0f;
    r.d.player_capsule = {{0, 0, 0}, {0, 10, 0}, 2.0f};
    r.d.player_joints = {NJS_VECTOR{0, 0, 0}};
  }
};

TEST(En05Attacks, TheLungeClawsOnlyAtFrames14To17AndOnce) {
  En05Rig r;
  r.init();
  En05ClawScene::place(r);
  r.w->mode1 = 0, r.w->mode2 = 3, r.w->mode3 = 0;
  r.frames = 30;
  // The work lunges on the spot: the claw stays at the player.
  r.m.table.slot[4] = reinterpret_cast<void (*)()>(+[](ORVEK_ENEMY_WORK*, std::int32_t) {});
  gkEne05_MoveMode2(r.w);
  std::vector<std::int32_t> hit_frames;
  ORVEK_ENEMY_PLAYER hit{};
  // The frame is set by hand, so each frame gets exactly one move call and the hit can be pinned
  // to its number.
  for (int f = 0; f < 30; ++f) {
    r.w->frm_no = f * 65536;
    const std::int32_t before = r.d.player.hp;
    // Bit 0x4 on the player blocks further claw hits. Left set, it would hide a second blow, and
    // the check for a single hit would prove nothing about the work's own bookkeeping.
    r.d.player.flg = 0;  // the player code would clear its hit bit
    gkEne05_MoveMode2(r.w);
    if (r.d.player.hp != before) {
      hit_frames.push_back(f);
      hit = r.d.player;
      EXPECT_EQ(before - r.d.player.hp, 20);
    }
    if (r.w->mode2 != 3) break;
  }
  EXPECT_EQ(hit_frames, std::vector<std::int32_t>{14});
  // Its hit reaction row: both facings 0, so the player turns with the blow.
  EXPECT_EQ(hit.flg & 0x10004u, 0x10004u);
  EXPECT_EQ(hit.stflg & 0x10000u, 0x10000u);
  EXPECT_EQ(hit.mode0, 2);
  EXPECT_EQ(hit.mode1, 1);
  EXPECT_EQ(hit.mode2, 0);
}

TEST(En05Attacks, NoHitWhileThePlayerIsHitBusyOrProtected) {
  // Each pair sets a single bit, so every one of the four conditions has to block the claw by
  // itself.
  for (const auto& [flg, stflg] : {std::pair<std::uint32_t, std::uint32_t>{0x4, 0}, {0, 0x10}, {0, 0x20},
                                   {0, 0x80000000u}}) {
    En05Rig r;
    r.init();
    En05ClawScene::place(r);
    r.d.player.flg = flg;
    r.d.player.stflg = stflg;
    gkEne05_ClawHit(r.w, 20);
    EXPECT_EQ(r.d.player.hp, 200);
    // A blocked blow must not count as landed either, so ct1 stays 0 along with the unchanged hit
    // points.
    EXPECT_EQ(r.w->ct1, 0);
  }
}

TEST(En05Attacks, OnlyAPoisonousWorkPoisonsAndAboutFourInTen) {
  En05Rig r;
  r.init();
  std::mt19937 gen(5);
  // Shifting the 32-bit value right by one keeps it in the range of a draw, 0 to 0x7fffffff. The
  // generator has a fixed seed, so the rate is the same in each run; 0.02 is about four standard
  // deviations for 10000 tries at 0.4.
  for (int i = 0; i < 10000; ++i) r.d.randoms.push_back(static_cast<std::int32_t>(gen() >> 1));
  family_work::spawn_prm(*r.w) = 1;
  // The return value is 1 whether or not the poison takes, so only the module's count tells the
  // two apart.
  for (int i = 0; i < 10000; ++i) EXPECT_EQ(gkEne05_Poison(r.w), 1);
  EXPECT_NEAR(r.m.poisons / 10000.0, 0.4, 0.02);
  const std::int32_t poisoned = r.m.poisons;
  family_work::spawn_prm(*r.w) = 0;
  r.d.randoms.assign(100, 0);
  for (int i = 0; i < 100; ++i) gkEne05_Poison(r.w);
  EXPECT_EQ(r.m.poisons, poisoned);
}

TEST(En05Attacks, TheLeapTakesFiftyAndKillsWithTheTextureAndTheKillEffect) {
  // One blow of 50 covers both ends: 200 falls to 150 and gives a hit reaction, 40 falls to -10
  // and kills. The kill clears the player bit that init had set.
  for (const std::int32_t hp : {200, 40}) {
    En05Rig r;
    r.init();
    En05ClawScene::place(r);
    r.d.player.hp = hp;
    r.w->flg &= ~0x2000000u;  // airborne
    // Enters the leap in the middle, already in flight at mode3 2, so the run-up need not be
    // played.
    r.w->mode1 = 0, r.w->mode2 = 5, r.w->mode3 = 2;
    r.w->frm_no = 12 * 65536;
    r.w->ct0 = 10;
    gkEne05_MoveMode2(r.w);
    EXPECT_EQ(r.d.player.hp, hp - 50);
    EXPECT_EQ(r.d.player.flg & 0x10004u, 0x10004u);
    if (hp - 50 < 0) {
      EXPECT_EQ(r.d.player.ply_flags & 0x1u, 0u);
      EXPECT_EQ(r.m.player_textures, std::vector<std::int32_t>{2});
      EXPECT_NE(r.w->flg & 0x8000000u, 0u);
    } else {
      EXPECT_EQ(r.d.player.mode0, 2);
      EXPECT_EQ(r.d.player.mode2, 2);
      EXPECT_EQ(r.w->flg & 0x8000000u, 0u);
    }
  }
}

TEST(En05Attacks, TheStrikeLeavesThePlayerAtMinusOne) {
  En05Rig r;
  r.init();
  En05ClawScene::place(r);
  r.d.player.ay = 32768;  // facing the work
  r.w->mode1 = 0, r.w->mode2 = 6, r.w->mode3 = 0;
  r.w->mtn_no = 3;
  // The first call starts the strike, and the blow falls in the second at frame 30. The player has
  // the full 200 hit points here, so -1 is a value that is set and not the result of a
  // subtraction.
  gkEne05_MoveMode2(r.w);
  r.w->frm_no = 30 * 65536;
  gkEne05_MoveMode2(r.w);
  EXPECT_EQ(r.d.player.hp, -1);
  EXPECT_EQ(r.d.player.mode0, 3);
  EXPECT_EQ(r.d.player.mode1, 1);
  EXPECT_EQ(r.d.player.ply_flags & 0x1u, 0u);
  EXPECT_NE(r.w->flg & 0x8000000u, 0u);
  bool strike_sound = false;
  // Other sounds may be logged as well, so the list is searched for this one and not compared as a
  // whole.
  for (const auto& s : r.d.sounds) strike_sound |= s.sound == 74508;
  EXPECT_TRUE(strike_sound);
}

// ---- Hits ----

// A rear wall 12 units behind the work (its normal facing the probe).
std::int32_t en05_wall_behind(std::int32_t mode, const NJS_VECTOR&, NJS_VECTOR&, NJS_VECTOR& n, ORVEK_WALL* face) {
  // Falling lines that reach the ground are answered by the rig before this rule is asked. The end
  // point is left as it came: the answer says only that a wall is there and which way it faces.
  if (mode != 2) return 0;
  n = {0, 0, -1};
  if (face) *face = ORVEK_WALL{};
  return 1;
}

TEST(En05Damage, TheHitReactionChoosesByDamageDirectionGroundAndWalls) {
  struct Case {
    const char* what;
    std::int32_t hp, dmg;
    bool front, grounded, wall;
    std::int32_t djnt, draw;
    std::uint8_t mode0, mode2;
  };
  const Case cases[] = {
      {"weak from in front", 100, 10, true, true, false, 1, 0, 3, 5},
      {"weak from behind", 100, 10, false, true, false, 1, 0, 3, 4},
      {"middle from in front", 100, 25, true, true, false, 1, 0, 3, 3},
      {"middle from behind", 100, 25, false, true, false, 1, 0, 3, 2},
      {"heavy from in front", 100, 50, true, true, false, 1, kHalf, 3, 11},
      {"heavy from in front against a wall", 100, 50, true, true, true, 1, kHalf, 3, 9},
      {"heavy from behind at the body", 100, 50, false, true, false, 1, kHalf, 3, 13},
      {"heavy from behind at a leg", 100, 50, false, true, false, 21, kHalf, 3, 0},
      {"heavy, low draw", 100, 50, true, true, false, 1, 0, 3, 3},
      {"small hit in the air", 100, 25, true, false, false, 1, 0, 1, 1},
      {"big hit in the air", 100, 35, true, false, false, 1, 0, 3, 10},
      {"dying, weak", 10, 15, true, true, false, 1, 0, 4, 6},
      {"dying, middle, front", 10, 25, true, true, false, 1, 0, 4, 1},
      {"dying, middle, front, wall", 10, 25, true, true, true, 1, 0, 4, 3},
      {"dying, middle, behind", 10, 25, false, true, false, 1, 0, 4, 0},
      {"dying, heavy, front", 10, 45, true, true, false, 1, 0, 4, 5},
      {"dying, heavy, behind", 10, 45, false, true, false, 1, 0, 4, 8},
      {"dying in the air", 10, 25, true, false, false, 1, 0, 4, 4},
  };
  for (const Case& c : cases) {
    En05Rig r;
    r.init();
    SCOPED_TRACE(c.what);
    r.w->hp = c.hp;
    r.w->dam[1] = c.dmg;
    // The work faces -z, so a blow travelling toward +z comes from in front and one toward -z from
    // behind.
    r.w->dvz = c.front ? 1.0f : -1.0f;
    r.w->djnt_no = c.djnt;
    if (!c.grounded) r.w->flg &= ~0x2000000u;
    if (c.wall) r.rule = &en05_wall_behind;
    r.w->mode1 = 1, r.w->mode2 = 1;
    // Three draws are used up before the one that settles a heavy reaction, so c.draw has to be
    // the fourth. If the hit code draws more or fewer before that choice, this count must change
    // with it: a hit of 50 from in front gives mode2 11 at a half but 3 at zero.
    r.d.randoms.assign(3, 0);
    r.d.randoms.push_back(c.draw);
    gkEne05_DamageCheck(r.w);
    EXPECT_EQ(r.w->hp, c.hp - c.dmg);
    EXPECT_EQ(r.w->mode0, c.mode0);
    EXPECT_EQ(r.w->mode2, c.mode2);
    // Init sets the bits of 0x68, so finding them clear shows that dying took them away.
    if (c.mode0 == 4) {
      EXPECT_NE(r.w->flg & 0x2u, 0u);
      EXPECT_EQ(r.w->flg & 0x68u, 0u);
    }
  }
}

TEST(En05Damage, AWeakHitDuringAnAttackOnlyPausesTheMotion) {
  En05Rig r;
  r.init();
  r.w->hp = 100;
  r.w->dam[1] = 10;
  r.w->dvz = 1;
  // This is the bit the brain sets with a swipe. Without it the same hit of 10 from in front would
  // start reaction 5 in mode0 3; with it the hit points fall but the swipe, mode2 15, goes on.
  r.w->flg |= 0x40000000u;
  r.w->mode1 = 0, r.w->mode2 = 15;
  gkEne05_DamageCheck(r.w);
  EXPECT_EQ(r.w->hp, 90);
  EXPECT_EQ(r.w->mode0, 1);
  EXPECT_EQ(r.w->mode2, 15);
  EXPECT_NE(r.w->flg & 0x1000000u, 0u);
  EXPECT_EQ(r.m.joint_angles[2][0], 2184);
}

TEST(En05Damage, WeaponsSixteenAndSeventeenCountOnlyByTheirRules) {
  struct Case {
    std::int32_t weapon, comb_cnt;
    std::uint32_t flg2;
    std::int32_t hp;
    std::uint8_t mode0;
  };
  const Case cases[] = {{16, 0, 0, 100, 1}, {16, 1, 0, 75, 3}, {16, 0, 4, 75, 3}, {17, 0, 0, 75, 1},
                        {17, 0, 4, 75, 3}};
  // Weapon 16 does nothing at all unless dm_acc or bit 0x4 of flg2 is set. Weapon 17 always takes
  // its 25 points, but the work reacts only with that bit.
  for (const Case& c : cases) {
    En05Rig r;
    r.init();
    r.w->hp = 100;
    r.w->wpnr_no = c.weapon;
    r.w->flg2 = c.flg2;
    r.w->dam[1] = 25;
    r.w->dvz = 1;
    r.w->dm_wpn = c.weapon;
    r.w->dm_time = 1;
    r.w->dm_acc = c.comb_cnt;
    r.w->mode1 = 1;
    gkEne05_DamageCheck(r.w);
    EXPECT_EQ(r.w->hp, c.hp) << c.weapon << " " << c.comb_cnt << " " << c.flg2;
    EXPECT_EQ(r.w->mode0, c.mode0);
  }
}

TEST(En05Damage, AKillingHitInADamageStateLooksUpTheDeathTableByMotionAndFrame) {
  struct Case {
    std::int32_t motion, frame;
    std::uint8_t mode0, mode2;
    std::int32_t new_motion, new_frame, ct0;
  };
  // Motions of 60 frames; ct0 0 in a row means frames - new frame - 1, and
  // the dead dispatcher runs once in the same tick (one count less, except
  // for the pinned body, which only bleeds).
  const Case cases[] = {{16, 5, 4, 0, 37, 0, 9},   {16, 20, 4, 0, 12, 5, 53}, {17, 18, 4, 1, 13, 7, 51},
                        {5, 40, 4, 2, 27, 20, 39}, {12, 33, 4, 0, 12, 33, 25}, {22, 5, 3, 2, 22, 5, -1}};
  // Motion 16 at frame 20 goes to motion 12 at frame 5: 60 - 5 - 1 is 54, and the dead dispatcher
  // leaves 53. The pinned body, motion 27 from frame 20, keeps its 39. Motion 22 is not switched
  // at all, and its ct0 of -1 skips the remaining checks.
  for (const Case& c : cases) {
    En05Rig r;
    r.init();
    // The work must already be in a damage state, since the motion and frame it is in are what the
    // table is searched by.
    r.w->mode0 = 3, r.w->mode1 = 0, r.w->mode2 = 2, r.w->mode3 = 1;
    r.w->mtn_no = c.motion;
    r.w->frm_no = c.frame * 65536;
    r.w->ct0 = 5;
    r.w->hp = 5;
    r.w->dam[1] = 10;
    r.w->dvz = 1;
    r.w->flg |= 0x4;
    r.d.randoms.assign(8, 0);
    gkEne05_DamageHit(r.w);
    SCOPED_TRACE(c.motion * 100 + c.frame);
    EXPECT_EQ(r.w->hp, -5);
    EXPECT_EQ(r.w->mode0, c.mode0);
    EXPECT_EQ(r.w->mtn_no, c.new_motion);
    if (c.ct0 >= 0) {
      EXPECT_EQ(r.w->mode2, c.mode2);
      EXPECT_EQ(r.w->frm_no / 65536, c.new_frame);
      EXPECT_EQ(r.w->ct0, c.ct0);
    }
  }
}

TEST(En05Damage, AFallenBodyBleedsOnceAndNeverGetsUp) {
  En05Rig r;
  r.init();
  // With motions of 12 frames the fall is over early in the 400 ticks, leaving most of them to
  // catch a second pool or an attempt to get up.
  r.frames = 12;
  r.w->hp = 5;
  r.w->dam[1] = 10;
  r.w->dvz = -1;
  r.w->mode1 = 1;
  r.d.randoms.assign(3, 0);
  gkEne05_DamageCheck(r.w);
  ASSERT_EQ(r.w->mode0, 4);
  for (int t = 0; t < 400; ++t) {
    // One more draw per tick keeps the script from running dry during the long loop.
    r.d.randoms.push_back(kHalf);
    r.tick();
    r.w->frm_no = 0;
  }
  EXPECT_EQ(r.w->mode0, 4);
  EXPECT_EQ(r.pools.size(), 1u);
  EXPECT_NE(r.w->flg & 0x2u, 0u);
}

TEST(En05Damage, HitMarksBoundTheirTablesAndFlashTheModel) {
  En05Rig r;
  r.init();
  // The blood tables have 28 rows, so 28 is the first joint number outside them. The joint is made
  // valid again before the weapon number is tried.
  r.w->djnt_no = 28;
  gkEne05_HitMark(r.w);
  EXPECT_TRUE(enemy_test::reported(r.d).count("gkEne05_HitMark: BloodTbl[djnt_no] ausserhalb"));
  r.w->djnt_no = 3;
  r.w->wpnr_no = 21;
  gkEne05_HitMark(r.w);
  EXPECT_TRUE(enemy_test::reported(r.d).count("gkEne05_HitMark: DmgReact[wpnr_no] ausserhalb"));
  r.w->wpnr_no = 18;
  r.d.randoms.assign(40, 0);
  gkEne05_HitMark(r.w);
  // Exactly one colour is logged over the three calls, so the two refused ones did not touch the
  // model.
  EXPECT_EQ(r.m.colours, std::vector<std::uint32_t>{0xff201010u});
  EXPECT_NE(r.w->mdflg & 0x400u, 0u);
}

// ---- The child ----

TEST(En05Child, TheChildPushesFromThePlayersJointAxisAndReportsItsMissingCallers) {
  En05Rig r;
  ORVEK_ENEMY_WORK* child = r.add_work();
  child->id = 31;
  // The first call finds mode0 at 0 and sets the child up, creating its extension block. The later
  // steps depend on that block, so this call has to come first.
  gkEne05s(child);
  EXPECT_EQ(child->mode0, 1);
  EXPECT_FLOAT_EQ(child->wall_r, 1.0f);
  ASSERT_NE(child->exp0, nullptr);
  EXPECT_EQ(child->px, 0.0f);
  EXPECT_EQ(child->py, 0.0f);
  child->mode2 = 1;
  gkEne05s(child);
  EXPECT_TRUE(enemy_test::reported(r.d).count("gkEne05s_MV01/MV02 ohne Aufrufer"));
  // Mode2 goes back to 0 so that the next report can come only from the first byte of the
  // extension block, set on the following line.
  child->mode2 = 0;
  static_cast<std::uint8_t*>(child->exp0)[0] = 1;
  gkEne05s(child);
  EXPECT_TRUE(enemy_test::reported(r.d).count("gkEne05s_FloorCollision ohne MV01"));
  child->mode0 = 2;
  gkEne05s(child);
  EXPECT_TRUE(enemy_test::reported(r.d).count("gkEne05s_Mode0[mode0]"));
}

}  // namespace
