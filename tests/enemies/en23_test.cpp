/*
 * Drives the large crawler of family 23 on test doubles and compares its work, its record and the
 * doubles' logs with expected values. Each test builds an En23Rig, calls init(), which queues
 * three random draws and makes the first gkEne23 call, then sets fields by hand and runs either
 * the whole tick or one routine of it. Draws come from a queue, so their order decides which step
 * gets which value. The service slots are plain function pointers that find the rig through one
 * static pointer, so two rigs must not be alive at once. Works that belong to the brood have to be
 * added before init(), which collects them.
 */
#include "enemies/en23.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <map>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "enemies/en03.h"
#include "enemies/family_work.h"
#include "module_double.h"
#include "service_double.h"

namespace {

using enemy_test::En03sModuleDouble;
using enemy_test::En23ModuleDouble;
using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

// A draw is read as value / 2^31: 0x40000000 is 2^30 and gives 0.5, 0x08000000 is 2^27 and gives
// 1/16.
constexpr std::int32_t kEn23Half = 0x40000000;  // a random fraction of 0.5
constexpr std::int32_t kEn23Low = 0x08000000;   // 1/16
constexpr std::int32_t kEn23High = 0x78000000;  // 15/16

// Family 23 on the doubles: one work (id 23, live) in the double's list, a
// pool of child works for the pieces, 480-byte records, motions of `frames`
// frames, a body of 37 objects at the work's origin, a floor slab (wall 0)
// at y 0 and a ceiling slab (wall 1) whose underside is at y 40.
struct En23Rig {
  // The slots below are lambdas without captures, since a capturing one cannot become a function
  // pointer. Those that need the rig's state go through this pointer.
  static inline En23Rig* current = nullptr;
  ServiceDouble d;
  En23ModuleDouble m;
  En03sModuleDouble parts;
  // A deque keeps the addresses of its elements when more are added at the end. w, the child pool
  // and the double's list all hold such addresses, which a growing vector would invalidate.
  std::deque<ORVEK_ENEMY_WORK> works;
  std::vector<std::pair<std::int32_t, ORVEK_ENEMY_ROUTINE>> installs;
  std::vector<NJS_VECTOR> pools;
  std::vector<std::pair<std::int32_t, std::int32_t>> vibrations;
  // Read by the motion slots at each call, so a test may change it after the rig is built and
  // later calls see the new length.
  std::int32_t frames = 40;
  ORVEK_ENEMY_WORK* w = nullptr;

  En23Rig() {
    current = this;
    w = add_work(23);
    // The pieces' works go into the child pool and not, like those of add_work, into the double's
    // list.
    for (int i = 0; i < 2; ++i) m.children.push_back(&works.emplace_back());
    d.skeleton.assign(37, enemy_test::NodePose{});
    d.work_joints.assign(37, NJS_VECTOR{});
    d.root_keys.assign(80, NJS_VECTOR{});
    d.object_count = 37;
    parts.matrices.assign(37, std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    // The slots assigned below come after this call and therefore win over whatever it installs in
    // the same places. Moving it down could undo them.
    d.serve_family_rig(480);
    d.work.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t) { return rig().frames; };
    d.work.motion_frame_count = [](std::int32_t, std::int32_t) { return rig().frames; };
    d.work.motion_second_key = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, NJS_VECTOR* out) {
      *out = {};
      return 1;
    };
    d.work.window_node_position = [](ORVEK_ENEMY_WORK*, NJS_VECTOR* out) {
      *out = {};
      return 1;
    };
    // The 7 comes back in the init test, which expects effect slot 7 to receive id 258.
    d.work.effect_slot_start = [](const std::uint8_t*, void*, std::int32_t, float, float, float) { return 7; };
    d.work.enemy_player_push = [](ORVEK_ENEMY_WORK*) { return 1; };
    d.work.enemy_select_model = [](ORVEK_ENEMY_WORK*, ORVEK_ENEMY_WORK*, std::int32_t) { return 1; };
    d.work.gkEne_SetWeponAtr = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float) {};
    d.work.gkEne_Event = [](ORVEK_ENEMY_WORK*) {};
    d.work.vibration = [](std::int32_t code, std::int32_t value) {
      rig().vibrations.emplace_back(code, value);
      return 1;
    };
    d.work.gkEne_BloodPool = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR* p, std::int32_t, const void*) {
      rig().pools.push_back(*p);
    };
    // Lines down meet the floor (wall number 1), lines up the ceiling (2).
    d.work.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR* from, NJS_VECTOR* to, NJS_VECTOR* n,
                                     std::uint32_t, std::int32_t, ORVEK_WALL* face,
                                     std::int32_t* number) -> std::int32_t {
      // A start exactly on a surface counts as a hit, an end exactly on it does not. The two cases
      // exclude each other, because the end cannot be both below 0 and above 40.
      const bool down = from->y >= 0 && to->y < 0, up = from->y <= 40 && to->y > 40;
      if (!down && !up) return 0;
      const float at = down ? 0.0f : 40.0f;
      // The fraction of the line up to the surface: from y 10 to y -10 gives 10 / 20 = 0.5, from y
      // 30 to y 50 gives -10 / -20 = 0.5. It never divides by zero, as the start and the end have
      // different heights here. The end point is then replaced by the hit, x and z cut at the same
      // fraction.
      const float t = (from->y - at) / (from->y - to->y);
      *to = {from->x + (to->x - from->x) * t, at, from->z + (to->z - from->z) * t};
      if (n) *n = {0, down ? 1.0f : -1.0f, 0};
      if (face) *face = ORVEK_WALL{1, 7, 0, 0, -500, at, -500, 1000, down ? -10.0f : 10.0f, 1000, 0, 0, 0, 0, 0};
      // These numbers are one higher than the indices of wall_cache_read: the ceiling is number 2
      // here and index 1 there.
      if (number) *number = down ? 1 : 2;
      return 1;
    };
    d.shared.set_dispatch_slot = [](std::int32_t id, ORVEK_ENEMY_ROUTINE routine) {
      rig().installs.emplace_back(id, routine);
    };
    // The count must match the indices that wall_cache_read serves, 0 and 1. Both describe the
    // same two slabs as the line check above, so a change of height or extent has to be made in
    // both places.
    d.shared.wall_cache_refresh = [] { return 2; };
    d.shared.wall_cache_read = [](std::int32_t i, orvek::CompactWall* out) {
      if (i < 0 || i > 1) return 0;
      *out = orvek::CompactWall{};
      out->flags = 1;
      out->shape = 7;
      out->x = out->z = -500.0f;
      out->width = out->depth = 1000.0f;
      out->y = i == 0 ? 0.0f : 40.0f;
      // A negative height runs the slab down from its y: the floor fills -10 to 0, the ceiling 40
      // to 50.
      out->height = i == 0 ? -10.0f : 10.0f;
      return 1;
    };
    // The player stands 20 units ahead (-z) of the work, on its floor.
    d.player.pz = -20.0f;
    d.player.hp = 200;
  }
  // Cleared so that no slot called later can reach a rig that is gone.
  ~En23Rig() { current = nullptr; }
  static En23Rig& rig() { return *current; }

  // Besides the rig's own work this makes the brood and the bystanders. The list keeps the order
  // of the calls, and the brood test relies on that order.
  ORVEK_ENEMY_WORK* add_work(std::uint16_t id) {
    ORVEK_ENEMY_WORK* work = &works.emplace_back();
    work->id = id;
    work->flg = 0x1;
    work->svc = &d.work;
    d.list.push_back(work);
    return work;
  }

  // Init with the draws of the two pieces and of the wait.
  void init(std::int32_t piece0 = 0, std::int32_t piece1 = 0, std::int32_t wait = 0) {
    // Appended rather than assigned, so draws queued by a test before init() would be used first.
    d.randoms.insert(d.randoms.end(), {piece0, piece1, wait});
    gkEne23(w);
  }
  // Valid after a successful init; before it exp0 is null and this would dereference it.
  ORVEK_EN23_EXP& e() { return *static_cast<ORVEK_EN23_EXP*>(w->exp0); }
  bool said(const char* text) const { return enemy_test::reported(d).count(text) != 0; }
};

TEST(En23Init, RecordPiecesHitPointsAndSurfaceFollowTheTypeTheModeAndTheDraws) {
  struct Case {
    std::uint16_t type;
    std::int32_t mode, hp, back_hp;
  };
  for (const Case& c : {Case{0, 0, 250, 100}, Case{0, 2, 160, 50}, Case{1, 0, 150, 0}, Case{1, 2, 110, 0}}) {
    // Type and mode in one number: 0, 2, 10 and 12 name the four cases.
    SCOPED_TRACE(c.type * 10 + c.mode);
    En23Rig r;
    r.w->type = c.type;
    r.m.game_mode = c.mode;
    r.init(kEn23Half, 0, kEn23Half);
    // An ASSERT, because e() in the lines below dereferences exp0.
    ASSERT_NE(r.w->exp0, nullptr);
    EXPECT_EQ(r.w->hp, c.hp);
    EXPECT_EQ(r.e().back_hp, c.back_hp);
    EXPECT_EQ(r.e().wait, 45);
    // The modes are compared as one array, so a failure prints all four together.
    EXPECT_EQ((std::array<int, 4>{r.w->mode0, r.w->mode1, r.w->mode2, r.w->mode3}), (std::array<int, 4>{1, 1, 1, 0}));
    EXPECT_EQ(r.w->flg & 0x1078u, 0x1078u);
    EXPECT_TRUE(r.w->flg & 0x4000000u) << "standing on the floor";
    EXPECT_TRUE(r.w->flg & 0x800u) << "the shadow is made";
    EXPECT_EQ(r.e().face, 0);
    EXPECT_FLOAT_EQ(r.w->wall_r, 14.0f);
    EXPECT_FLOAT_EQ(r.e().slide, 10.4f);
    // The two pieces: spawn {1, 31}, linked to this work by their records.
    ASSERT_EQ(r.m.spawns.size(), 2u);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(r.m.spawns[static_cast<std::size_t>(i)].flg, 1u);
      EXPECT_EQ(r.m.spawns[static_cast<std::size_t>(i)].id, 31);
      ORVEK_ENEMY_WORK* piece = r.e().pieces[i];
      ASSERT_NE(piece, nullptr);
      EXPECT_EQ(piece->lkwkp, r.w);
      EXPECT_EQ(piece->type, 1);
      // The links run both ways: the piece's exp1 points into this work's record, and the entry
      // there points back to this work. The pieces therefore depend on the record staying where it
      // is.
      EXPECT_EQ(piece->exp1, &r.e().links[i]);
      EXPECT_EQ(family_work::piece_side(*piece), i);
      EXPECT_EQ(r.e().links[i].parent, r.w);
    }
    EXPECT_EQ(r.e().piece_obj[0], 31) << "2 x 0 + int(2 x 0.5) picks the second entry";
    EXPECT_EQ(r.e().piece_obj[1], 13);
    // The id installed here has to be the id the pieces were spawned with, 31. That is what makes
    // gkEne03s their routine.
    ASSERT_EQ(r.installs.size(), 1u);
    EXPECT_EQ(r.installs[0].first, 31);
    EXPECT_EQ(r.installs[0].second, &gkEne03s);
    EXPECT_EQ(r.m.effect_ids, (std::vector<std::pair<std::int32_t, std::int32_t>>{{7, 258}}));
    EXPECT_EQ(r.m.room_flags.front(), (std::pair<std::uint32_t, std::uint32_t>{0, 1}));
    EXPECT_EQ(r.m.shape_pairs.size(), c.type == 0 ? 1u : 0u) << "only type 0 breathes";
    EXPECT_EQ(r.parts.eval_flags[8] & 8u, c.type == 1 ? 8u : 0u) << "type 1 hides its back";
  }
}

TEST(En23Init, TheBroodIsEveryLiveId24WorkUpToThirtyAndTheInitFinishes) {
  // One count below the limit of 30 and one just above it, so that the 31st work shows what
  // happens to the surplus.
  for (const int count : {2, 31}) {
    SCOPED_TRACE(count);
    En23Rig r;
    std::vector<ORVEK_ENEMY_WORK*> brood;
    for (int i = 0; i < count; ++i) brood.push_back(r.add_work(24));
    // A live work of another id at the end of the list. If it were taken too, the count for two
    // brood works would be 3.
    r.add_work(5);
    r.init();
    ASSERT_NE(r.w->exp0, nullptr);
    EXPECT_EQ(r.e().brood_count, std::min(count, 30));
    for (int i = 0; i < std::min(count, 30); ++i) {
      // The record keeps the brood in list order, and each entry is linked back to this work
      // through lkwkp.
      EXPECT_EQ(r.e().brood[i], brood[static_cast<std::size_t>(i)]);
      EXPECT_EQ(brood[static_cast<std::size_t>(i)]->lkwkp, r.w);
    }
    EXPECT_EQ(r.said("gkEne23_Init: mehr als 30 id-24-Works ueberschreiben exp0[248]"), count > 30);
    if (count > 30) EXPECT_EQ(brood[30]->lkwkp, nullptr) << "the extra work stays the room's";
    EXPECT_TRUE(r.w->flg & 0x800u) << "the rest of the init ran";
    EXPECT_NE(r.e().pieces[1], nullptr) << "the brood list never overwrites the pieces";
  }
}

TEST(En23Init, TypeTwoStartsOnTheCeilingAboveIt) {
  En23Rig r;
  r.w->type = 2;
  // Between the slabs, so that the line up from 5 meets the ceiling at 40, which is the height
  // expected below.
  r.w->py = 5.0f;
  r.init();
  EXPECT_EQ(r.e().face, 1);
  EXPECT_FLOAT_EQ(r.w->py, 40.0f);
  EXPECT_EQ(r.w->type, 0) << "bit 1 is consumed";
  EXPECT_FLOAT_EQ(r.e().matrix[5], -1.0f) << "the surface normal points down";
  EXPECT_TRUE(r.w->flg & 0x4000000u);
}

// A climb-edge record under the point 27 units ahead of a work at the
// origin facing -z (quarter direction 0).
ORVEK_WALL en23_edge(std::uint8_t sub, std::uint8_t kind = 23) {
  ORVEK_WALL r{};
  r.flags = 1;
  r.shape = 2;
  // The rectangle covers x -10 to 10 and z -30 to -20, so the point (0, -27) lies inside. Its +z
  // side at -20 is the one the expected landing is measured from.
  r.x = -10, r.z = -30, r.width = 20, r.depth = 10;
  r.kind = kind;
  r.group1 = sub;
  return r;
}

// Headings count 65536 to the full turn, so 5000 is about 27 degrees and 6000 about 33. The
// largest deviation that still matches the edge's side lies between the two.
TEST(En23Climb, AnEdgeCountsOnlyWhenItsSideMatchesTheQuarterFacedAndALandingIsFree) {
  struct Case {
    const char* name;
    ORVEK_WALL edge;
    std::int32_t turn;    // the orientation turned from facing -z
    bool blocked;         // both landing points in a wall
    std::int32_t result;  // int(2u) + 1 with u = 0.5 gives 2
  };
  const Case cases[] = {
      {"the matching edge", en23_edge(0), 0, false, 2},
      {"an edge of another side", en23_edge(1), 0, false, 0},
      {"a record of another family", en23_edge(0, 24), 0, false, 0},
      {"a heading 5000 off still counts", en23_edge(0), 5000, false, 2},
      {"a heading 6000 off finds nothing", en23_edge(0), 6000, false, 0},
      {"both landing points in a wall", en23_edge(0), 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    En23Rig r;
    r.init();
    r.d.floors = {c.edge};
    orvek::matrix_rotate_y(r.e().matrix, c.turn);
    // One box of 200 units around the origin, large enough to contain both landing points.
    if (c.blocked) r.d.walls = {{{-100, -100, -100}, {100, 100, 100}, 1}};
    r.d.randoms.push_back(kEn23Half);
    EXPECT_EQ(gkEne23_FindClimb(r.w, 1), c.result);
    // The condition groups as (result or blocked) ? 1 : 0. With the landings blocked the edge is
    // still recorded as valid although the result is 0; in the other failing cases both are 0.
    EXPECT_EQ(r.e().climb_valid, c.result != 0 || c.blocked ? 1 : 0);
    if (c.result) {
      // The edge's side is at -30 + 10 = -20, so the landing is at z 2.4.
      EXPECT_FLOAT_EQ(family_work::tgt(*r.w, 2), -20.0f + 22.4f) << "beyond the edge's +z side";
      // Counted from 0: the line check calls the ceiling number 2, the record keeps 1.
      EXPECT_EQ(r.e().climb_wall, 1) << "the ceiling above the landing";
    }
  }
}

// The tick as the enemy pass runs it: the previous position kept, then the
// routine; the states the work passes through, in order, without repeats.
std::vector<int> en23_run(En23Rig& r, int ticks, std::vector<int> states = {}) {
  // The state is sampled after each tick, so one entered and left within a single tick does not
  // show up. Only neighbours that are equal are merged; a state visited again later appears again.
  for (int t = 0; t < ticks; ++t) {
    // Has to precede the routine. Copied afterwards, the old position would equal the new one and
    // the tick would seem to have moved nothing.
    r.w->opx = r.w->px, r.w->opy = r.w->py, r.w->opz = r.w->pz;
    gkEne23(r.w);
    // mode0 and mode2 in one number: 106 is mode0 1 with mode2 6, 111 is mode0 1 with mode2 11.
    const int state = r.w->mode0 * 100 + r.w->mode2;
    if (states.empty() || states.back() != state) states.push_back(state);
  }
  return states;
}

// Tells whether the states of `order` occur in that sequence, with others allowed in between: 102,
// 106, 110, 105, 101 passes for 102, 106, 105, 101. An order that is only partly reached fails,
// since k then stops short of its size.
bool en23_passes(const std::vector<int>& states, const std::vector<int>& order) {
  std::size_t k = 0;
  for (int s : states)
    if (k < order.size() && s == order[k]) ++k;
  return k == order.size();
}

// A player on another floor sends the creature to the climb edge ahead: it
// walks there, aligns, climbs and walks on the ceiling; a player back on
// floor 0 sends it to the drop area, and it drops back to the floor.
TEST(En23Climb, AWholeClimbUpAndTheDropBack) {
  En23Rig r;
  r.init();
  ORVEK_WALL edge = en23_edge(0);
  // The edge now covers z -60 to -50. The point 27 ahead of the start is not on it, so the
  // creature has to walk before it can climb.
  edge.z = -60;
  ORVEK_WALL drop = en23_edge(4);
  // The drop area covers x -30 to 30 and z -120 to -60, directly behind the edge as seen from the
  // start.
  drop.x = -30, drop.z = -120, drop.width = drop.depth = 60;
  r.d.floors = {edge, drop};
  r.d.player.flr_no = 1;
  r.d.player.pz = -200.0f;
  std::vector<int> states = en23_run(r, 200);
  EXPECT_TRUE(en23_passes(states, {102, 106, 105, 101})) << testing::PrintToString(states);
  // An ASSERT, because the second half makes sense only from the ceiling.
  ASSERT_EQ(r.e().face, 1) << "on the ceiling";
  EXPECT_TRUE(r.w->flg & 0x4000000u);
  EXPECT_LT(r.w->pz, -20.0f) << "it went to the edge";
  r.d.player.flr_no = 0;
  // A fresh list of states, so nothing passed on the way up can count for the way down.
  states = en23_run(r, 300);
  EXPECT_TRUE(en23_passes(states, {103, 111, 100})) << testing::PrintToString(states);
  EXPECT_EQ(r.e().face, 0) << "back on the floor";
  EXPECT_FLOAT_EQ(r.w->py, 0.0f);
}

// The frames are the first and the last inside each window and their neighbours outside: 9 to 11
// on the floor, 5 to 9 on the ceiling, both ends included.
TEST(En23Bite, HitsOnlyInsideItsWindowOnTheFloorAndOnTheCeiling) {
  struct Case {
    std::uint8_t face;
    std::int32_t frame;
    bool hits;
  };
  const Case cases[] = {{0, 8, false}, {0, 9, true},  {0, 11, true}, {0, 12, false},
                        {1, 4, false}, {1, 5, true},  {1, 9, true},  {1, 10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face * 100 + c.frame);
    En23Rig r;
    r.init();
    r.e().face = c.face;
    // The player is placed at the work's own origin so that reach is not in question and the frame
    // alone decides.
    r.d.player_capsule = {{0, -10, 0}, {0, 10, 0}, 8.0f};
    r.d.player_joints = {NJS_VECTOR{0, 0, 0}};
    r.w->mode2 = 10, r.w->mode3 = 1, r.w->ct0 = 30, r.w->ct1 = 0;
    // Frame numbers are fixed point with 16 fraction bits, so frame 9 is stored as 9 x 65536.
    r.w->frm_no = c.frame * 65536;
    gkEne23_MV10(r.w);
    // One bite costs 40 of the 200 points that the rig gives the player.
    EXPECT_EQ(r.d.player.hp, c.hits ? 160 : 200);
    // ct1 starts at 0 and is left nonzero by a hit; outside the window it stays 0.
    EXPECT_EQ(r.w->ct1 != 0, c.hits);
    if (c.hits) {
      EXPECT_EQ(r.d.player.flg & 0x10004u, 0x10004u);
      EXPECT_EQ(r.d.player.mode0, c.face == 0 ? 2 : 4) << "the floor bite knocks down, the ceiling one holds";
    }
  }
}

TEST(En23Bite, APlayerWithTheSignBitLosesNothingButIsMarkedHit) {
  En23Rig r;
  r.init();
  r.d.player_capsule = {{0, -10, 0}, {0, 10, 0}, 8.0f};
  r.d.player_joints = {NJS_VECTOR{0, 0, 0}};
  r.d.player.flg = 0x80000000u;
  r.w->mode2 = 10, r.w->mode3 = 1, r.w->ct0 = 30;
  // Frame 10 is inside the floor window of 9 to 11, so the unchanged hit points come from the sign
  // bit and not from a miss.
  r.w->frm_no = 10 * 65536;
  gkEne23_MV10(r.w);
  EXPECT_EQ(r.d.player.hp, 200);
  EXPECT_EQ(r.d.player.flg & 0x10004u, 0x10004u);
}

// One hit and its outcome. back_hp, combo and face are the state before it; mode0, mode2, hp and
// back_after are what must be found afterwards. A mode0 of 1 means that the creature carries on, 3
// that it reacts.
struct En23Hit {
  const char* name;
  std::int32_t weapon, damage;
  float dvz;            // -1 hits the back (side 0x8), 1 the front (0x4)
  std::int32_t back_hp, combo;
  std::uint8_t face;
  std::int32_t draw;    // the ceiling's choice
  std::int32_t mode0, mode2, hp, back_after;
};

// The body starts with 250 points. A front hit of 10 on the floor takes them to 240 and the back
// from 100 to 90, while the same from behind leaves the body alone. On the ceiling a front hit of
// 30 costs the body 30 and the back nothing. A back that drops below zero does not burst by
// itself: with weapon 7 it ends at -5 as well, but without a reaction.
TEST(En23Damage, TheHitChoosesItsStateByTheSideTheDamageTheBackAndTheWeapon) {
  const En23Hit cases[] = {
      {"from behind only the back pays", 5, 30, -1, 100, 0, 0, 0, 3, 1, 250, 70},
      {"from the front both pay", 5, 10, 1, 100, 0, 0, 0, 1, 1, 240, 90},
      {"20 or less: no reaction", 5, 20, 1, 100, 0, 0, 0, 1, 1, 230, 80},
      {"21 to 40: the light flinch", 5, 21, 1, 100, 0, 0, 0, 3, 1, 229, 79},
      {"above 40: the heavy flinch", 5, 41, 1, 100, 0, 0, 0, 3, 3, 209, 59},
      {"the back bursts", 5, 10, -1, 5, 0, 0, 0, 3, 4, 250, -5},
      {"weapon 7 never bursts it", 7, 10, -1, 5, 0, 0, 0, 1, 1, 250, -5},
      {"weapon 8 below combination 6", 8, 10, -1, 5, 5, 0, 0, 1, 1, 250, -5},
      {"weapon 8 from combination 6", 8, 10, -1, 5, 6, 0, 0, 3, 4, 250, -5},
      {"weapon 4 never bursts it", 4, 30, -1, 5, 0, 0, 0, 3, 1, 250, -25},
      {"on the ceiling a high draw falls", 5, 30, 1, 100, 0, 1, kEn23High, 3, 6, 220, 100},
      {"on the ceiling a low draw flinches", 5, 30, 1, 100, 0, 1, kEn23Low, 3, 1, 220, 100},
      {"weapon 16 off its combination does nothing", 16, 30, 1, 100, 0, 0, 0, 1, 1, 250, 100},
      {"weapon 17 hurts without a reaction", 17, 60, 1, 100, 0, 0, 0, 1, 1, 190, 40},
  };
  for (const En23Hit& c : cases) {
    SCOPED_TRACE(c.name);
    En23Rig r;
    r.init();
    // Set after init(), which would otherwise put its own value of 100 there.
    r.e().back_hp = c.back_hp;
    r.e().face = c.face;
    // Has to happen before the hit direction is computed below, because that direction is taken
    // from this matrix. On the ceiling, front and back are those of the turned body.
    if (c.face == 1) gkEne03_SetWallMatrix(r.e().matrix, 1);
    r.w->wpnr_no = c.weapon;
    r.w->dam[1] = c.damage;
    // Along the orientation's row 2 is the front.
    r.w->dvx = c.dvz * r.e().matrix[8], r.w->dvy = c.dvz * r.e().matrix[9], r.w->dvz = c.dvz * r.e().matrix[10];
    // dm_acc carries the combination count: weapon 8 bursts the back at 6 and not at 5.
    r.w->dm_wpn = c.weapon, r.w->dm_time = 1, r.w->dm_acc = c.combo;
    r.w->flg |= 0x4;
    // Eight equal draws, so the row's value is used whichever of them the choice takes.
    r.d.randoms.assign(8, c.draw);
    gkEne23_DamageCheck(r.w);
    EXPECT_EQ(r.w->mode0, c.mode0);
    // mode2 matters only for a reaction. Where mode0 stays 1 the table's mode2 is not compared.
    if (c.mode0 == 3) EXPECT_EQ(r.w->mode2, c.mode2);
    EXPECT_EQ(r.w->hp, c.hp);
    EXPECT_EQ(r.e().back_hp, c.back_after);
  }
}

TEST(En23Damage, AKillWhileClimbingFallsByTheBodysOrientation) {
  for (const float up : {1.0f, -1.0f}) {
    En23Rig r;
    r.init();
    r.w->flg |= 0x400000u | 0x4;
    // 5 points against a damage of 10, so this hit kills.
    r.w->hp = 5;
    r.w->wpnr_no = 5;
    r.w->dam[1] = 10;
    r.w->dvz = 1.0f;  // from the front: the body pays
    // An identity matrix except for element 5, the height part of the body's up axis. The lambda
    // cannot capture `up`, so the value travels through the double's first floor height, which has
    // to be set before the damage check runs.
    r.d.work.control_matrix = [](ORVEK_ENEMY_WORK*, std::int32_t, float* m) {
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      m[5] = En23Rig::rig().d.floor_heights[0];
      return 1;
    };
    r.d.floor_heights[0] = up;
    gkEne23_DamageCheck(r.w);
    EXPECT_EQ(r.w->mode0, 4);
    // A body hanging upside down (-1) gets the fall of mode2 1, an upright one that of mode2 3.
    EXPECT_EQ(r.w->mode2, up < 0 ? 1 : 3);
    EXPECT_TRUE(r.w->flg & 0x2u);
  }
}

TEST(En23Pieces, EachPieceDropsOnceAndTheOtherIsNotTakenInstead) {
  En23Rig r;
  r.init();
  ORVEK_ENEMY_WORK* first = r.e().pieces[0];
  // A draw of 0 picks the first piece. The same draw is queued again below, so the second call
  // picks that piece once more, finds it already dropped and changes nothing.
  r.d.randoms.push_back(0);
  gkEne23_DropPiece(r.w);
  EXPECT_EQ(first->mode0, 1) << "its flight starts";
  const std::int32_t c = r.e().piece_obj[0];
  // The piece's object and the one after it in the body are both marked, with different bits.
  EXPECT_EQ(r.parts.flags[c] & 0x3u, 0x3u);
  EXPECT_EQ(r.parts.flags[c + 1] & 0x2u, 0x2u);
  EXPECT_TRUE(r.w->mdflg & 0x20u);
  first->mode0 = 2;
  r.e().pieces[1]->mode0 = 0;
  r.d.randoms.push_back(0);
  gkEne23_DropPiece(r.w);
  EXPECT_EQ(first->mode0, 2) << "the dropped piece stays where it lies";
  EXPECT_EQ(r.e().pieces[1]->mode0, 0) << "the other one is not taken instead";
}

TEST(En23Brood, TheBurstSetsEachLiveBroodWorkFlyingFromTheBack) {
  En23Rig r;
  ORVEK_ENEMY_WORK* a = r.add_work(24);
  ORVEK_ENEMY_WORK* b = r.add_work(24);
  r.init();
  // Cleared after init(), so b is in the brood list and has to be skipped there rather than never
  // having been collected.
  b->flg = 0;  // dead: it stays
  r.w->px = 100, r.w->py = 0, r.w->pz = 50;
  // As fractions 0.25, 0.5, 0.75, 1/16 and 15/16. They are all different, so a mix-up in the order
  // of the draws shows in the results.
  const std::int32_t draws[5] = {0x20000000, kEn23Half, 0x60000000, kEn23Low, kEn23High};
  r.d.randoms.assign(std::begin(draws), std::end(draws));
  gkEne23_ReleaseBrood(r.w);
  EXPECT_EQ((std::array<int, 4>{a->mode0, a->mode1, a->mode2, a->mode3}), (std::array<int, 4>{1, 1, 5, 0}));
  EXPECT_EQ(b->mode2, 0);
  // a = 65536 x 0.25 = 16384 (a quarter turn), d = 1.2 x 0.5 + 0.5 = 1.1,
  // up 1.5 x 0.75 + 0.5, P = (0, 10/16 + 5, 10), e = 3 x 15/16 + 3.
  EXPECT_EQ(a->ay, 16384);
  EXPECT_NEAR(family_work::tgt(*a, 0), -1.1f, 1e-5f);
  EXPECT_NEAR(family_work::tgt(*a, 1), 1.625f, 1e-6f);
  EXPECT_NEAR(family_work::tgt(*a, 2), 0.0f, 1e-5f);
  // 5.8125, so the child starts at x 100 - 5.8125 = 94.1875. The quarter turn points both this
  // offset and the flight along -x; z is the work's 50 plus the 10 of P.
  const float out = 3.0f * 0.9375f + 3.0f;
  EXPECT_NEAR(a->px, 100.0f - out, 1e-4f);
  EXPECT_NEAR(a->py, 5.625f, 1e-5f);
  EXPECT_NEAR(a->pz, 60.0f, 1e-4f);
  // The previous position starts at the new one, so the first tick of the flight does not see the
  // jump from the old place as a movement.
  EXPECT_EQ(a->opx, a->px);
}

TEST(En23Hold, TheMouthHoldOfMode6EndsAfterAPauseOf45Ticks) {
  En23Rig r;
  r.init();
  r.d.player.mode0 = 6, r.d.player.mode2 = 0, r.d.player.mode3 = 0, r.d.player.ply_id = 1;
  gkEne23_PlayerControl(r.w);
  EXPECT_EQ(r.d.player.mode3, 1);
  EXPECT_EQ(r.d.player.mtn_no, 67) << "M1 of ply_id 1";
  EXPECT_EQ(r.d.player.link_work, r.w);
  EXPECT_EQ(r.m.grabs.size(), 1u);
  EXPECT_EQ(r.vibrations, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 11}}));
  // The frame number set to 0 lets the next call go on from the first motion to the second.
  r.d.player.frm_no = 0;
  gkEne23_PlayerControl(r.w);
  EXPECT_EQ(r.d.player.mtn_no, 70) << "M5";
  EXPECT_EQ(r.d.player.wk0, r.frames - 2);
  // With 40 frames the counter starts at 38, and 39 calls bring the hold to its pause.
  for (int t = 0; t < r.frames - 1; ++t) gkEne23_PlayerControl(r.w);
  EXPECT_EQ(r.d.player.mode3, 3);
  EXPECT_EQ(r.d.player.wk0, 45);
  // The flag must still be missing after 45 calls of the pause and appear with the 46th, which
  // pins the length from both sides.
  for (int t = 0; t < 45; ++t) gkEne23_PlayerControl(r.w);
  EXPECT_FALSE(r.d.player.flg & 0x2u);
  gkEne23_PlayerControl(r.w);
  EXPECT_TRUE(r.d.player.flg & 0x2u) << "after 45 ticks of pause";
  EXPECT_TRUE(r.d.player.flg & 0x200000u);
}

TEST(En23Hold, APlayerOfAnUnknownKindIsReportedAndLeftAlone) {
  En23Rig r;
  r.init();
  r.d.player.mode0 = 4, r.d.player.ply_id = 3;
  // The double counts writes to the player, so an equal count proves that the call stored nothing,
  // not even an unchanged value.
  const std::int32_t writes = r.d.player_writes;
  gkEne23_PlayerControl(r.w);
  EXPECT_TRUE(r.said("gkEne23_PlayerControl: mtn[sys->ply_id] ausserhalb"));
  EXPECT_EQ(r.d.player_writes, writes);
  r.d.player.ply_id = 0, r.d.player.mode2 = 2;
  gkEne23_PlayerControl(r.w);
  // Compared as a whole rather than by mask, so any additional bit would fail too.
  EXPECT_EQ(r.d.player.flg, 0x200000u) << "past its second motion it only gets the mark";
  EXPECT_EQ(r.d.player.mode3, 0);
}

// Every slot the tick, the move and the init call, taken away in turn: the
// Part's text once, and where the routine cannot start, the work untouched.
TEST(En23MissingSlots, EachMissingSlotGivesItsTextOnce) {
  struct Case {
    const char* text;
    void (*take)(En23Rig&);
    // An init case checks the report of the init itself. A later case starts from a complete init,
    // loses its slot and then runs once.
    bool before_init;  // taken before the init (else after it, for one tick)
    bool untouched;    // the work's bytes stay as they were
    void (*run)(ORVEK_ENEMY_WORK*) = &gkEne23;
  };
  const Case cases[] = {
      {"gkCalcModel (en23)", [](En23Rig& r) { r.d.work.gkCalcModel = nullptr; }, true, false},
      {"gkEne_CallocWork (en23)", [](En23Rig& r) { r.d.work.world_alloc = nullptr; }, true, false},
      {"gkEne23_Init: eneset:170 Kindwork", [](En23Rig& r) { r.m.table.slot[0] = nullptr; }, true, false},
      {"gkEne23_Init: ene[] voll", [](En23Rig& r) { r.m.children.clear(); }, true, false},
      {"rand (en23)", [](En23Rig& r) { r.d.work.random = nullptr; }, true, false},
      {"gkEne_SetCallFunc(gkEne03s, 31)", [](En23Rig& r) { r.d.shared.set_dispatch_slot = nullptr; }, true, false},
      {"gkEne23_Init: sys->gm_mode", [](En23Rig& r) { r.m.table.slot[2] = nullptr; }, true, false},
      {"sys->ewk_n (en23)", [](En23Rig& r) { r.d.work.table_count = nullptr; }, true, false},
      {"ene[] (en23)", [](En23Rig& r) { r.d.work.table_work = nullptr; }, true, false},
      {"epw->mlwP = &ep->mdl[k] (en23)", [](En23Rig& r) { r.d.work.enemy_select_model = nullptr; }, true, false},
      {"gkSetShadow (en23)", [](En23Rig& r) { r.d.work.effect_slot_start = nullptr; }, true, false},
      {"gkEne23_Init: eff[sdw].id = 258", [](En23Rig& r) { r.m.table.slot[4] = nullptr; }, true, false},
      {"sys->rm_flg (en23)", [](En23Rig& r) { r.m.table.slot[8] = nullptr; }, true, false},
      {"gkEne23_Init: obj_a/obj_b", [](En23Rig& r) { r.m.table.slot[10] = nullptr; }, true, false},
      {"gkSetMotion (en23)", [](En23Rig& r) { r.d.work.gkSetMotion = nullptr; }, false, false},
      {"gkCheckPlayer (en23)", [](En23Rig& r) { r.d.work.enemy_player_push = nullptr; }, false, false},
      {"gkEne_SetWeponAtr (en23)", [](En23Rig& r) { r.d.work.gkEne_SetWeponAtr = nullptr; }, false, false},
      {"plp (en23)", [](En23Rig& r) { r.d.player_present = false; }, false, false,
       [](ORVEK_ENEMY_WORK* w) { gkEne23_Brain(w, 0); }},
      {"gkCheckRoute (en23)", [](En23Rig& r) { r.m.table.slot[1] = nullptr; }, false, false},
      {"gkEne23: exp0 fehlt", [](En23Rig& r) { r.w->exp0 = nullptr; }, false, true},
      {"gkEne23_Mode0[mode0]", [](En23Rig& r) { r.w->mode0 = 6; }, false, true},
      {"gkEne23_MoveMode2[mode2]", [](En23Rig& r) { r.w->mode1 = 0, r.w->mode2 = 13; }, false, false},
      {"gkEne23_BrainType[type]", [](En23Rig& r) { r.w->type = 5; }, false, false},
      {"gkEne_Event (en23)", [](En23Rig& r) { r.w->mode0 = 5, r.d.work.gkEne_Event = nullptr; }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    En23Rig r;
    if (c.before_init) c.take(r);
    r.init();
    if (!c.before_init) {
      c.take(r);
      r.w->flg &= ~0x100u;
      // Copied after the slot is taken and the flag cleared, so the comparison covers what the
      // routine does and not what the test changed.
      ORVEK_ENEMY_WORK before = *r.w;
      // Reports from the init are dropped, so that the count below covers this one run.
      r.d.work_reports.clear();
      c.run(r.w);
      if (c.untouched) EXPECT_EQ(std::memcmp(&before, r.w, sizeof before), 0);
    }
    // Exactly one: a missing report fails, and so does one that is repeated.
    EXPECT_EQ(std::count(r.d.work_reports.begin(), r.d.work_reports.end(), c.text), 1);
  }
}

}  // namespace
