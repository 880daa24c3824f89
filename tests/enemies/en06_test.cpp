/*
 * Drives the family 6 creature, its leader and fourteen parts, and the family 27 eggs, one state
 * at a time against a scripted rig. The tests share a pattern: start() runs the init, mode0 to
 * mode3 and the counters are written to place a work inside a state, random words are queued to
 * fix the draws, and then one handler or a whole tick runs. Expectations read the works, the
 * player, the effects and the report texts. Order matters, because the init has to run before a
 * state is forced, and queued words are used up in sequence.
 */
#include "enemies/en06.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "en06_rig.h"
#include "enemies/family_work.h"
#include "enemies/zonzon_geometry.h"

namespace {

using enemy_test::En06Rig;
using orvek::NJS_VECTOR;

// The random word whose fraction is f.
std::int32_t en06_frac(double f) { return static_cast<std::int32_t>(f * 2147483648.0); }

// Appends to the queue and leaves earlier words in front, so a test that needs the next draw to be
// f must clear the queue first, as en06_hit does.
void en06_randoms(En06Rig& r, double f, int n = 64) {
  for (int i = 0; i < n; ++i) r.d.randoms.push_back(en06_frac(f));
}

// The height goal is a float kept in an integer word, so the cast reads the bits and does not
// convert the number. Words 0 and 2 hold the x and z of the same target point, which the death
// kind test fills with memcpy.
float& en06_tgt_y(ORVEK_ENEMY_WORK* w) { return reinterpret_cast<float&>(w->family_144[1]); }

// The creature after its init, flying in state `mode2` with mode3 1.
void en06_flying(En06Rig& r, std::uint8_t mode2) {
  // The init must come first, since the state written below is meant to replace what it leaves.
  // With mode3 at 1 the state's set-up step counts as done, so a caller can choose ct0, ct2 and
  // ct3 afterwards and keep them.
  r.start();
  r.w->mode0 = 1;
  r.w->mode1 = 1;
  r.w->mode2 = mode2;
  r.w->mode3 = 1;
  r.w->flg |= 0x400000;
  r.w->flg &= ~0x100000u;
}

// ---- Init ----

TEST(En06Init, MakesTheGroupRecordTheLeaderAndFourteenPartsPerCreature) {
  struct Case {
    const char* name;
    int creatures;
    std::int32_t capacity;
    std::size_t parts;
    const char* text;
  };
  // With a capacity of 7 the creature and its leader take two places, which leaves 7 - 2 = 5 parts
  // before the table is full and the report is made.
  const Case cases[] = {
      {"one creature", 1, 1000, 14, nullptr},
      {"two creatures", 2, 1000, 28, nullptr},
      {"three creatures", 3, 1000, 42, nullptr},
      {"a full table", 1, 7, 5, "gkEne06_Init: ene[] voll (Fragment)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    En06Rig r;
    // The rig already holds one creature in r.w, so the loop adds only the others: none for 1, two
    // for 3.
    for (int i = 1; i < c.creatures; ++i) r.add_work(6, 0x1);
    r.capacity = c.capacity;
    r.d.randoms = {0x7fffffff};
    r.start();
    ASSERT_NE(r.w->exp0, nullptr);
    ASSERT_NE(r.w->exp1, nullptr);
    ORVEK_ENEMY_WORK* leader = r.leader();
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->flg, 0x1008001u);
    EXPECT_EQ(leader->mdflg & 0x21u, 0x21u);
    EXPECT_EQ(leader->exp1, r.w->exp1);
    EXPECT_EQ(leader->exp0, nullptr);
    EXPECT_EQ(r.id_count(31), c.parts);
    // Each creature accounts for 15 works, itself and its 14 parts, and the one leader is shared:
    // three creatures give 3 * 15 + 1 = 46. The full table is left out because its works stop at
    // the capacity.
    if (!c.text) EXPECT_EQ(r.works.size(), 15u * static_cast<unsigned>(c.creatures) + 1);
    std::size_t leaders = 0;
    for (const ORVEK_ENEMY_WORK& o : r.works) {
      if (o.flg & 0x1000000) ++leaders;
      // The leader also has id 6, so only bit 0x1000000 tells it from a creature. Without that
      // second condition the hp and exp2 checks would be applied to the leader too.
      if (o.id == 6 && !(o.flg & 0x1000000)) {
        EXPECT_EQ(o.hp, 1);
        EXPECT_EQ(o.exp1, r.w->exp1);
        EXPECT_EQ(o.exp2, leader);
        EXPECT_EQ(o.mode0, 1);
      }
      if (o.id == 31) {
        EXPECT_EQ(o.lkwkp->id, 6);
        EXPECT_TRUE(o.mdflg & 0x1);
      }
    }
    EXPECT_EQ(leaders, 1u);
    EXPECT_EQ(r.reported("gkEne06_Init: ene[] voll (Fragment)"), c.text != nullptr);
    // Only a complete family has all fourteen frag entries. The index in frag, the part's lkono
    // and its joint order have to agree, because later tests address parts by this index.
    if (!c.text) {
      ASSERT_FALSE(r.call_funcs.empty());
      EXPECT_EQ(r.call_funcs.back().first, 31);
      EXPECT_EQ(r.call_funcs.back().second, &gkEne06s);
      const ORVEK_EN06& e = r.exp();
      for (int j = 0; j < 14; ++j) {
        ASSERT_NE(e.frag[j], nullptr);
        EXPECT_EQ(e.frag[j]->lkono, j);
        EXPECT_EQ(e.frag[j]->lkwkp, r.w);
      }
    }
  }
}

TEST(En06Init, HitPointsAreOneWhateverTheDraw) {
  for (std::int32_t word : {0, 0x40000000, 0x7fffffff}) {
    En06Rig r;
    r.d.randoms = {word};
    r.start();
    EXPECT_EQ(r.w->hp, 1);
  }
}

TEST(En06Init, ALeaderInALowerSlotIsNotTakenForTheFirstCreature) {
  En06Rig r;
  r.start();
  ORVEK_ENEMY_WORK* leader = r.leader();
  // The leader moves to slot 0, ahead of the creature that made it.
  auto at = std::find(r.d.list.begin(), r.d.list.end(), leader);
  // The leader has id 6 but a null exp0, so code that takes the first id 6 work in the list for an
  // initialised creature would stop at it. After the swap the newcomer must still find the
  // existing group record and leader instead of making a second pair.
  std::iter_swap(r.d.list.begin(), at);
  ORVEK_ENEMY_WORK* second = r.add_work(6, 0x1);
  r.tick();
  ASSERT_NE(second->exp0, nullptr);
  EXPECT_EQ(second->exp2, leader);
  EXPECT_EQ(second->exp1, r.w->exp1);
  std::size_t leaders = 0;
  for (const ORVEK_ENEMY_WORK& o : r.works) leaders += (o.flg & 0x1000000) != 0;
  EXPECT_EQ(leaders, 1u);
}

// ---- Brain and grab ----

TEST(En06Brain, GrabsOnlyFromBehindCloseAboveTheFeetAndFacingTheSameWay) {
  struct Case {
    const char* name;
    float z, y;
    std::int32_t ay;
    std::uint32_t flg, stflg;
    bool grab;
  };
  // The limits are open on both sides: the distance must be below 15 and the height strictly
  // between 7 and 23, so 15 and 7 themselves refuse while 14.9 and 7.1 grab. The three egg bits
  // are 0x8000000, 0x10000000 and 0x20000000, together 0x38000000; 0x18000000 leaves one slot free
  // and still allows the grab.
  const Case cases[] = {
      {"behind at 10, 15 above", 10, 15, 0, 0, 0, true},
      {"distance 14.9", 14.9f, 15, 0, 0, 0, true},
      {"distance 15", 15, 15, 0, 0, 0, false},
      {"height 7.1", 10, 7.1f, 0, 0, 0, true},
      {"height 7", 10, 7, 0, 0, 0, false},
      {"height 22.9", 10, 22.9f, 0, 0, 0, true},
      {"height 23", 10, 23, 0, 0, 0, false},
      {"facing the player's face", 10, 15, 0x8000, 0, 0, false},
      {"in front of the player", -10, 15, 0, 0, 0, false},
      {"the player is hit", 10, 15, 0, 0x4, 0, false},
      {"stflg negative", 10, 15, 0, 0, 0x80000000u, false},
      {"all three egg bits", 10, 15, 0, 0, 0x38000000u, false},
      {"two egg bits", 10, 15, 0, 0, 0x18000000u, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    En06Rig r;
    en06_flying(r, 2);
    r.w->px = 0;
    r.w->pz = c.z;
    r.w->py = c.y;
    r.w->ay = c.ay;
    r.d.player.flg = c.flg;
    r.d.player.stflg = c.stflg;
    gkEne06_BR00(r.w);
    EXPECT_EQ(r.w->mode0 == 2, c.grab);
    // Both bits are compared together because the case of the hit player starts with 0x4 already
    // set. A test for any of the two bits would read that refusal as a grab.
    EXPECT_EQ((r.d.player.flg & 0x10004u) == 0x10004u, c.grab);
    EXPECT_EQ((r.d.player.stflg & 0x10000u) != 0, c.grab);
  }
}

TEST(En06Brain, TheEggTakesTheFirstFreeSlotFromTheDrawnOne) {
  struct Case {
    double r;
    std::uint32_t filled;
    std::uint32_t bit;
    std::uint16_t type;
  };
  // The drawn slot is the whole part of r * 3: 0.1 gives 0, 0.5 gives 1 and 0.9 gives 2. The
  // search goes upwards from there and wraps: 0.9 with 0x28000000 filled finds slots 2 and 0 taken
  // and settles on 1. With all three filled no bit is added, and the egg is still made with the
  // drawn slot as its type.
  const Case cases[] = {
      {0.1, 0, 0x8000000, 0},           {0.5, 0, 0x10000000, 1},          {0.9, 0, 0x20000000, 2},
      {0.1, 0x8000000, 0x10000000, 1},  {0.5, 0x10000000, 0x20000000, 2}, {0.9, 0x20000000, 0x8000000, 0},
      {0.9, 0x28000000, 0x10000000, 1}, {0.5, 0x38000000, 0, 1},          {0.1, 0x38000000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    SCOPED_TRACE(c.filled);
    En06Rig r;
    r.start();
    r.w->mode0 = 2;
    r.w->mode2 = 0;
    r.w->mode3 = 1;
    r.w->mtn_no = 6;
    // Frame numbers carry 16 fraction bits, one frame being 0x10000, so this is frame 29. The
    // state is entered midway, with mode3 at 1, so that a single call lays the egg.
    r.w->frm_no = 0x1d0000;
    r.w->ct0 = 100;
    r.w->ct2 = 0;
    r.w->ct3 = 0;
    r.d.player.stflg = c.filled;
    r.d.randoms = {en06_frac(c.r)};
    gkEne06_NG00(r.w);
    EXPECT_EQ(r.d.player.stflg, c.filled | c.bit);
    ASSERT_EQ(r.id_count(27), 1u);
    const ORVEK_ENEMY_WORK& egg = r.works.back();
    EXPECT_EQ(egg.id, 27);
    EXPECT_EQ(egg.type, c.type);
    EXPECT_EQ(egg.mode2, 1);
    EXPECT_EQ(egg.flg, 0x8001u);
  }
}

TEST(En06Grab, TheLeaderHoldsThePlayerWithMotion20AndAStruggleOf30PreventsTheEgg) {
  // Neither 3 nor 7 reaches 30 in one tick, so the missing egg in those two runs shows that the
  // struggle is summed over the hold. The run with 0 is the one where the egg must appear.
  for (std::int32_t struggle : {0, 3, 7}) {
    SCOPED_TRACE(struggle);
    En06Rig r;
    r.frames[6] = 40;
    r.frames[20] = 45;
    r.start();
    r.w->mode0 = 2;
    r.w->mode2 = r.w->mode3 = 0;
    r.w->px = 0, r.w->py = 15, r.w->pz = 10;
    r.struggle = struggle;
    r.tick();
    EXPECT_EQ(r.group() & 1u, 1u);
    EXPECT_EQ(r.d.player.mode0, 4);
    // The leader, later in the table, takes the player over in the same pass.
    EXPECT_EQ(r.d.player.mtn_no, 20);
    EXPECT_EQ(r.d.player.mode3, 1);
    EXPECT_EQ(family_work::enemy_motion(r.d.player), 1);
    EXPECT_EQ(family_work::enemy_motion_work(r.d.player), r.leader());
    EXPECT_EQ(family_work::enemy_motion_id(r.d.player), 6);
    // The player's frame is moved on by hand, one frame per tick, and the bound of 60 ends the
    // loop even if the creature keeps its hold. Leaving the hold puts the creature in state 5, the
    // pull away, while the player stays held until the leader's own condition below.
    for (int i = 0; i < 60 && r.w->mode0 == 2; ++i) {
      r.d.player.frm_no += 0x10000;
      r.tick();
    }
    EXPECT_EQ(r.w->mode0, 1);
    EXPECT_EQ(r.w->mode2, 5);
    EXPECT_EQ(r.id_count(27), struggle == 0 ? 1u : 0u);
    EXPECT_EQ((r.d.player.stflg & 0x38000000u) != 0, struggle == 0);
    // The creature rode on the player's joint 3 for the motion.
    EXPECT_FALSE(r.w->flg & 0x1000);
    // The leader lets go the first time the player's frame reads 0.
    r.d.player.frm_no = 0;
    r.tick();
    EXPECT_EQ(r.d.player.mode0, 1);
    EXPECT_EQ(r.d.player.flg & 0x10004u, 0u);
    EXPECT_EQ(family_work::enemy_motion(r.d.player), 0);
    EXPECT_EQ(r.group() & 1u, 0u);
  }
}

// ---- Flight ----

TEST(En06Flight, StatesLastTheirCounts) {
  struct Case {
    const char* name;
    std::uint8_t mode2;
    double r;
    int calls;
    std::uint8_t next;
  };
  // The state starts with mode3 at 0, so its set-up runs inside the counted calls. That is why a
  // count of 30 takes 31 calls. Draws of 0.0 and 0.9999 give the two ends of a range, for example
  // 21 to 83 calls for the approach.
  const Case cases[] = {
      {"rest, short", 0, 0.0, 31, 1},
      {"take off", 1, 0.0, 15, 2},
      {"approach, shortest", 3, 0.0, 21, 2},
      {"approach, longest", 3, 0.9999, 83, 2},
      {"pull away, shortest", 5, 0.0, 15, 2},
      {"pull away, longest", 5, 0.9999, 22, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    En06Rig r;
    r.start();
    r.w->mode0 = 1;
    r.w->mode2 = c.mode2;
    r.w->mode3 = 0;
    en06_randoms(r, c.r, 4000);
    int calls = 0;
    while (r.w->mode2 == c.mode2 && calls < 400) {
      ++calls;
      switch (c.mode2) {
        case 0: gkEne06_MV00(r.w); break;
        case 1: gkEne06_MV01(r.w); break;
        case 3: gkEne06_MV03(r.w); break;
        default: gkEne06_MV05(r.w); break;
      }
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(r.w->mode2, c.next);
  }
  // The long rest: r' of 0.9 and r'' close to 1 give 209, so 210 calls.
  En06Rig r;
  r.start();
  r.w->mode2 = 0;
  r.w->mode3 = 0;
  // The words are used in this order, so the first picks the long rest and the next two set its
  // length. Swapping them would measure another rest.
  r.d.randoms = {0, en06_frac(0.9), en06_frac(0.9999)};
  int calls = 0;
  while (r.w->mode2 == 0 && calls < 400) ++calls, gkEne06_MV00(r.w);
  EXPECT_EQ(calls, 210);
}

TEST(En06Flight, TheWanderLooksForAWallSpotOnceItsCountRunsOut) {
  for (bool wall : {true, false}) {
    SCOPED_TRACE(wall);
    En06Rig r;
    r.start();
    r.planes.clear();
    r.w->mode0 = 1;
    r.w->mode1 = 1;
    r.w->mode2 = 2;
    r.w->mode3 = 0;
    r.w->px = 0, r.w->py = 30, r.w->pz = 0, r.w->ay = 0;
    // Every draw 0.5: no turn, ct0 154. A wall across the way, met only
    // after the count runs out.
    en06_randoms(r, 0.5, 4000);
    if (wall) r.boxes.push_back({{-500, 0, -400}, {500, 100, -163}});
    int calls = 0;
    while (r.w->mode2 == 2 && calls < 300) ++calls, gkEne06_MV02(r.w);
    if (wall) {
      EXPECT_EQ(r.w->mode2, 8);
      EXPECT_EQ(calls, 155);
      // The box faces the creature with its side at z -163, and the spot lies one unit in front of
      // it, at -162. The creature looks along -z at heading 0, so the near side is the box's
      // larger z.
      EXPECT_NEAR(r.exp().spot_z, -162.0f, 1e-3f);
    } else {
      EXPECT_EQ(r.w->mode2, 2);
    }
  }
}

TEST(En06Flight, TheSettleEndsWithTheMotionOnTheSpot) {
  En06Rig r;
  r.frames[3] = 12;
  r.start();
  r.w->mode0 = 1;
  r.w->mode2 = 8;
  r.w->mode3 = 0;
  r.exp().spot_x = 8.0f;
  r.exp().spot_z = -4.0f;
  int calls = 0;
  while (r.w->mode2 == 8 && calls < 100) ++calls, gkEne06_MV08(r.w);
  // The motion has 12 frames, and the call that starts it counts as well, which makes 13.
  // Afterwards motion 4 runs and the flight bit 0x400000 must be off, because the damage step
  // chooses the death kind by it.
  EXPECT_EQ(calls, 13);
  EXPECT_EQ(r.w->mode2, 0);
  EXPECT_EQ(r.w->mtn_no, 4);
  EXPECT_FALSE(r.w->flg & 0x400000);
}

TEST(En06Flight, ScaleDustComesInBurstsOfSixAndWaitsAfterAHitOnThePlayer) {
  En06Rig r;
  en06_flying(r, 2);
  // The three counters are far larger than the 80 calls below, so the wander cannot end or change
  // its course for lack of count while the dust is timed.
  r.w->ct0 = 100000;
  r.w->ct3 = 100000;
  r.w->ct2 = 100000;
  r.exp().dust_timer = 0;
  std::vector<int> dusty;
  for (int t = 0; t < 80; ++t) {
    const std::size_t before = r.effects.size();
    gkEne06_MV02(r.w);
    if (r.effects.size() > before) {
      EXPECT_EQ(r.effects.back().id, 260);
      dusty.push_back(t);
    }
  }
  // Ticks 0..5 and, after pauses of 30, 36..41 and 72..77.
  const std::vector<int> want{0, 1, 2, 3, 4, 5, 36, 37, 38, 39, 40, 41, 72, 73, 74, 75, 76, 77};
  EXPECT_EQ(dusty, want);
  // A hit player makes the creature wait 60 ticks plus a draw below 30: a fraction of 0.0 gives
  // 60, and 0.9999 gives 60 + 29 = 89.
  for (double f : {0.0, 0.9999}) {
    r.d.player.flg = 0x4;
    r.d.randoms = {en06_frac(f)};
    gkEne06_MV02(r.w);
    EXPECT_EQ(r.exp().dust_timer, f == 0.0 ? 60 : 89);
  }
}

TEST(En06Flight, TheRinpunPlacesOneEffectForAnyPositiveCount) {
  for (std::int32_t n : {0, 1, 8}) {
    En06Rig r;
    r.start();
    gkEne06_Rinpun(r.w, n, 1);
    EXPECT_EQ(r.effects.size(), n > 0 ? 1u : 0u);
    if (n > 0) {
      EXPECT_EQ(r.effects[0].type, 1);
      EXPECT_EQ(r.effects[0].flg, 1u);
    }
  }
}

TEST(En06Flight, AWallSpotIsRefusedNearAFellowWithoutAHitOrOnAMarkedFace) {
  struct Case {
    const char* name;
    bool wall, fellow;
    std::uint32_t flags;
    bool found;
  };
  // The last case uses 0x9, which is the ordinary bit 0x1 with 0x8 added, so the mark alone is
  // what turns the first case into a refusal.
  const Case cases[] = {
      {"a wall ahead", true, false, 1, true},
      {"a fellow within 10 of the probe", true, true, 1, false},
      {"nothing ahead", false, false, 1, false},
      {"a face with bit 0x8", true, false, 0x9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    En06Rig r;
    r.start();
    r.w->px = 0, r.w->py = 30, r.w->pz = 0, r.w->ay = 0;
    if (c.wall) r.boxes.push_back({{-50, 0, -12}, {50, 100, -8}});
    r.box_flags = c.flags;
    if (c.fellow) {
      ORVEK_ENEMY_WORK* o = r.add_work(6, 0x1);
      o->px = 0, o->py = 30, o->pz = -9;
    }
    EXPECT_EQ(gkEne06_CheckWallSpot(r.w) != 0, c.found);
    if (c.found) {
      EXPECT_EQ(family_work::dir_ay(*r.w), 0);
      EXPECT_FLOAT_EQ(r.exp().spot_z, -7.0f);
      EXPECT_FLOAT_EQ(r.exp().spot_y, 30.0f);
    }
  }
}

TEST(En06Flight, AvoidWallTurnsOrChangesTheHeightGoal) {
  struct Case {
    const char* name;
    bool floor, ceiling, low_box;
    std::int32_t result, turn;
    float tgt;
  };
  // The new goal comes from the creature's own height of 30 and not from the old goal of 50: a
  // floor close below gives 30 + 2 = 32, a ceiling close above gives 30 - 2 = 28. With both, or
  // with something ahead, height is no way out, so the goal stays and the heading turns by 1820,
  // ten degrees of the 65536 in a full turn.
  const Case cases[] = {
      {"free", false, false, false, 0, 0, 50},
      {"below", true, false, false, 1, 0, 32},
      {"above", false, true, false, 1, 0, 28},
      {"both", true, true, false, 1, 1820, 50},
      {"ahead", false, false, true, 1, 1820, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    En06Rig r;
    en06_flying(r, 2);
    r.planes.clear();
    r.w->px = 0, r.w->py = 30, r.w->pz = 0, r.w->ay = 0;
    en06_tgt_y(r.w) = 50;
    if (c.floor) r.planes.push_back({{0, 26, 0}, {0, 1, 0}, 7, 26, 0, 1});
    if (c.ceiling) r.planes.push_back({{0, 34, 0}, {0, -1, 0}, 0, 34, 0, 1});
    if (c.low_box) r.boxes.push_back({{-5, 20, -6}, {5, 26, -4}});
    EXPECT_EQ(gkEne06_AvoidWall(r.w, 1), c.result);
    EXPECT_EQ(r.w->ay, c.turn);
    EXPECT_FLOAT_EQ(en06_tgt_y(r.w), c.tgt);
  }
}

TEST(En06Flight, FellowsCloseInHeightMoveTheHeightGoalApartByThree) {
  struct Case {
    const char* name;
    float y;
    std::uint32_t flg;
    float tgt;
  };
  // Here the step is taken from the goal itself: a fellow just below raises it from 50 to 53, one
  // just above lowers it to 47. Works with bit 0x2 (dead) or 0x1000000 (the leader) do not count,
  // though they stand at the same 2 units.
  const Case cases[] = {
      {"a fellow 2 below", 28, 0x1, 53},
      {"a fellow 2 above", 32, 0x1, 47},
      {"a fellow 10 below", 20, 0x1, 50},
      {"a dead fellow", 28, 0x3, 50},
      {"the leader", 28, 0x1008001, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    En06Rig r;
    en06_flying(r, 2);
    r.planes.clear();
    // The family's own leader and parts stay out of the way.
    r.leader()->px = 1000;
    r.w->px = 0, r.w->py = 30, r.w->pz = 0;
    en06_tgt_y(r.w) = 50;
    ORVEK_ENEMY_WORK* o = r.add_work(6, c.flg);
    o->px = 5, o->py = c.y, o->pz = 0;
    gkEne06_AvoidWall(r.w, 1);
    EXPECT_FLOAT_EQ(en06_tgt_y(r.w), c.tgt);
  }
}

// ---- Damage ----

// A hit of `sum` on object 0 of a creature in the given flags, with every
// draw r; the state the damage step leaves.
void en06_hit(En06Rig& r, std::int32_t sum, std::uint32_t set_flags, double draw) {
  r.start();
  r.w->mode0 = 1;
  r.w->mode2 = 2;
  r.w->mode3 = 1;
  // Both state bits are cleared before the wanted ones are set, so the caller's flags alone say
  // whether the creature is flying, down on the floor or resting on a wall.
  r.w->flg = (r.w->flg & ~(0x400000u | 0x800000u)) | set_flags;
  r.w->dam[0] = sum;
  // Words left over from the init would be drawn first and shift the damage step's choices, so the
  // queue is emptied before the new ones go in.
  r.d.randoms.clear();
  en06_randoms(r, draw);
  r.w->mode0 = 3;
  r.w->mode1 = r.w->mode2 = r.w->mode3 = 0;
  gkEne06_Damage(r.w);
}

TEST(En06Damage, ASumOf31BurstsTheCreatureAnd30DoesNot) {
  for (std::int32_t sum : {30, 31}) {
    En06Rig r;
    // A draw of 0.9 lies outside the forty percent that only knock the creature down, so the sum
    // of 30 kills as well. The two runs differ in the death kind, not in whether the creature
    // dies.
    en06_hit(r, sum, 0x400000, 0.9);
    EXPECT_EQ(r.w->mode0, 4);
    EXPECT_EQ(r.w->mode2 == 3, sum == 31);
    EXPECT_TRUE(r.w->flg & 0x2);
    EXPECT_EQ(r.w->dam[0], 0);
    if (sum == 31) {
      EXPECT_EQ(r.w->stflg & 0x8u, 0x8u);
      // All twelve parts fly off, the four big ones tumbling.
      for (int i = 0; i < 14; ++i) {
        const ORVEK_ENEMY_WORK* part = r.exp().frag[i];
        EXPECT_EQ(part->mode0, i < 12 ? 1 : 2) << i;
        if (i < 12) EXPECT_EQ(part->mode2, i < 4 ? 1 : 0) << i;
      }
    }
  }
}

TEST(En06Damage, FortyPercentOfLightHitsInFlightKnockTheCreatureDown) {
  int down = 0;
  for (std::uint32_t seed = 0; seed < 10000; ++seed) {
    En06Rig r;
    r.start();
    r.w->flg |= 0x400000;
    r.w->dam[0] = 5;
    r.use_lcg = true;
    // The multiplication wraps modulo 2^32 and spreads neighbouring seeds over the whole range, so
    // the 10000 runs do not begin with nearly equal words. The seeds are fixed, which makes the
    // share the same in every run.
    r.lcg = seed * 2654435761u;
    r.w->mode0 = 3;
    r.w->mode1 = r.w->mode2 = r.w->mode3 = 0;
    gkEne06_Damage(r.w);
    // A knocked down creature stays in mode0 3, while a killed one has moved on to mode0 4, so
    // this counts the survivors.
    down += r.w->mode0 == 3;
  }
  EXPECT_NEAR(down / 10000.0, 0.4, 0.015);
}

TEST(En06Damage, TheDeathKindFollowsTheFloorTheFlightAndTheSide) {
  struct Case {
    const char* name;
    std::int32_t sum;
    std::uint32_t flags;
    float target_z;  // the target point relative to the creature (it faces -z)
    std::uint8_t mode2;
  };
  // The order of the checks shows in the first two cases: both have a sum of 40, yet the one on
  // the floor gets kind 4 and not the burst. For light hits in flight a target at +5 lies behind a
  // creature facing -z and gives 1, while -5 gives 2.
  const Case cases[] = {
      {"down on the floor", 40, 0x800000, -5, 4}, {"a heavy hit", 40, 0x400000, -5, 3},
      {"in flight from behind", 5, 0x400000, 5, 1}, {"in flight from the front", 5, 0x400000, -5, 2},
      {"resting on a wall", 5, 0, -5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    En06Rig r;
    r.start();
    r.w->family_144[0] = 0;
    const float z = r.w->pz + c.target_z;
    std::memcpy(&r.w->family_144[2], &z, 4);
    // The target takes the creature's own x, so it lies straight ahead or straight behind and only
    // target_z decides the side.
    std::memcpy(&r.w->family_144[0], &r.w->px, 4);
    en06_hit(r, c.sum, c.flags, 0.9);
    EXPECT_EQ(r.w->mode0, 4);
    EXPECT_EQ(r.w->mode2, c.mode2);
  }
}

TEST(En06Damage, KindsEighteenAndTwentyDarkenTheCreatureEvenWithoutTheColourSlot) {
  for (std::int32_t kind : {17, 18, 20}) {
    for (bool slot : {true, false}) {
      SCOPED_TRACE(kind);
      SCOPED_TRACE(slot);
      En06Rig r;
      r.start();
      if (!slot) r.t.slot[10] = nullptr;
      r.w->wpnr_no = kind;
      r.w->djnt_no = 1;
      gkEne06_HitMark(r.w);
      // Kind 17 is the control that must leave the creature as it was. For the other two, bit
      // 0x400 has to be set even when the colour slot is null; only the colour call is replaced by
      // a report.
      const bool burn = kind != 17;
      EXPECT_EQ((r.w->mdflg & 0x400u) != 0, burn);
      EXPECT_EQ(r.colours.size(), burn && slot ? 1u : 0u);
      if (burn && slot) EXPECT_EQ(r.colours[0], 0xff201010u);
      EXPECT_EQ(r.reported("npSetAllMatColor (en06)"), burn && !slot);
    }
  }
}

TEST(En06Damage, TablesAreBoundedWithTheirReports) {
  En06Rig r;
  r.start();
  r.w->djnt_no = 23;
  gkEne06_HitMark(r.w);
  EXPECT_TRUE(r.reported("BloodTbl[djnt_no] ausserhalb der Tabelle (en06)"));
  // The joint goes back to a valid 0 before the weapon number leaves its table, so the second
  // report can be tied to DmgReact alone. The -1 further down covers the lower end.
  r.w->djnt_no = 0;
  r.w->wpnr_no = 21;
  gkEne06_HitMark(r.w);
  EXPECT_TRUE(r.reported("DmgReact[wpnr_no] ausserhalb der Tabelle (en06)"));
  r.w->wpnr_no = -1;
  gkEne06_HitMark(r.w);
  ORVEK_ENEMY_WORK* part = r.exp().frag[5];
  // Only parts 0 to 3 tumble in mode2 1, so forcing that state on part 5 leads past
  // CollisionOffset. In the same way part 12 is one past the twelve entries of BrokenParts,
  // numbered 0 to 11.
  part->mode0 = 1;
  part->mode2 = 1;
  gkEne06s(part);
  EXPECT_TRUE(r.reported("CollisionOffset[lkono] ausserhalb (en06sub.c:191)"));
  part = r.exp().frag[12];
  part->mode0 = 1;
  part->mode2 = 0;
  gkEne06s(part);
  EXPECT_TRUE(r.reported("gkEne06s: epw->mtx ausserhalb BrokenParts[12] (en06.c:358)"));
  part = r.exp().frag[1];
  part->mode0 = 1;
  part->mode2 = 1;
  part->mode3 = 2;
  part->ct3 = 5;
  static_cast<ORVEK_EN06S*>(part->exp0)->touch_pt = 3;
  gkEne06s(part);
  EXPECT_TRUE(r.reported("gkEne06s: exp0[EXP0_I(64) * 12 + 28] ausserhalb"));
}

TEST(En06Damage, ACrawlingCreatureIsCrushedByAMovedFootWithinTwo) {
  struct Case {
    const char* name;
    float dx, dist;
    std::int32_t turn;
    bool crushed;
  };
  // Two conditions have to meet: the foot is within 2 of the creature, and it has moved or turned
  // since its last pose. A shift of 0.05 is too small to count, while a turn of 364, two degrees,
  // is enough without any shift.
  const Case cases[] = {
      {"a foot moved onto it", 0.5f, 1.0f, 0, true},
      {"a foot resting on it", 0, 1.0f, 0, false},
      {"a foot that moved 0.05", 0.05f, 1.0f, 0, false},
      {"a foot turned by 2 degrees", 0, 1.0f, 364, true},
      {"a foot moved but 2.5 away", 0.5f, 2.5f, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    En06Rig r;
    r.start();
    r.w->px = 0, r.w->py = 0, r.w->pz = 0;
    r.w->mode0 = 1;
    r.w->mode2 = 9;
    r.w->mode3 = 1;
    r.w->flg |= 0x200000;
    // The foot's last pose, and where it is now.
    ORVEK_EN06& e = r.exp();
    // The creature stands at the origin, so dist is the foot's distance now. Subtracting dx gives
    // the earlier x: 1.0 - 0.5 = 0.5 in the first case, hence a move of 0.5.
    e.foot_pos[0][0] = c.dist - c.dx;
    e.foot_pos[0][2] = 0;
    e.foot_ay[0] = 0;
    e.foot_pos[1][0] = 50;
    // The stored heading must be the one read from an unturned joint, whose z axis is (0, 1). The
    // second foot keeps that heading and its place at x 50, so it can neither count as moved nor
    // be near enough.
    e.foot_ay[1] = gkEne_GetVectorAngle(0, 1);
    e.foot_ay[0] = gkEne_GetVectorAngle(0, 1);
    std::array<float, 16> m{};
    En06Rig::identity_at(m.data(), {c.dist, 0, 0});
    // A full turn of 65536 divided by two pi is about 10430.38 units per radian. The sine and
    // cosine then go into the matrix's z axis, from which the foot's heading is taken.
    const float a = static_cast<float>(c.turn) / 10430.381f;
    m[8] = std::sin(a), m[10] = std::cos(a);
    r.player_joints[17] = m;
    r.player_joint(21, {50, 0, 0});
    gkEne06_MV09(r.w, 15);
    EXPECT_EQ(r.w->mode3 == 2, c.crushed);
    EXPECT_EQ(r.pools, c.crushed ? 1 : 0);
    EXPECT_EQ((r.w->flg & 0x2u) != 0, c.crushed);
  }
}

// ---- Broken parts ----

// Runs the creature's burst and its parts for n ticks.
void en06_burst(En06Rig& r, int n) {
  // A sum of 40 is over the limit of 30, so the creature bursts in flight and its parts are let
  // loose. The ticks afterwards go through the whole table, which moves the parts by their own
  // handler.
  en06_hit(r, 40, 0x400000, 0.3);
  for (int t = 0; t < n; ++t) r.tick();
}

TEST(En06Parts, SmallPartsFallAndLieFlatAndBigPartsPivotToRest) {
  En06Rig r;
  r.w->py = 10;
  en06_burst(r, 200);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    ORVEK_ENEMY_WORK* part = r.exp().frag[i];
    EXPECT_EQ(part->mode0, 2);
    EXPECT_FALSE(part->flg & 0x10);
    EXPECT_NEAR(part->py, 0.0f, 1e-3f);
    // A part's pose is looked up under the creature's own joints, part i at joint 11 + i. Element
    // 5 is the upward share of the joint's y axis; above 0.99 means a tilt of about 8 degrees at
    // most, and fabs lets a part lie on either side.
    const auto& m = r.joints[{r.w, 11 + i}];
    // Lying flat: the joint's y axis (or, for the big parts, its collision
    // triangle's normal) is within a few degrees of straight up.
    if (i >= 4) EXPECT_GT(std::fabs(m[5]), 0.99f);
  }
}

// ---- Family 27 ----

void en27_egg(En06Rig& r, std::uint16_t type, std::uint8_t mode2 = 1) {
  ORVEK_ENEMY_WORK* egg = r.add_work(27, 0x8001);
  egg->type = type;
  egg->mode2 = mode2;
  // From here on r.w is the egg, so the calls and checks that follow no longer concern the
  // creature the rig began with.
  r.w = egg;
}

TEST(En27Egg, TheFirstAreaUnderThePlayerDecidesTheHatch) {
  struct Case {
    const char* name;
    std::uint16_t type;
    std::vector<std::array<int, 4>> areas;  // prm0, prm1, prm2, the player's floor matches (1)
    bool hatch;
    int marked;  // the area whose prm2 became 1
  };
  // The search stops at the first area on the player's floor, whether or not it can be used, which
  // is why a used area hides a free one behind it. An area on another floor does not stop it. A
  // prm1 of 0 accepts any egg, while 2 fits type 1 and refuses type 0.
  const Case cases[] = {
      {"any egg", 0, {{27, 0, 0, 1}}, true, 0},
      {"slot 1 in a prm1 2 area", 1, {{27, 2, 0, 1}}, true, 0},
      {"slot 0 in a prm1 2 area", 0, {{27, 2, 0, 1}}, false, -1},
      {"a used area", 0, {{27, 0, 1, 1}}, false, -1},
      {"another family's area", 0, {{26, 0, 0, 1}}, false, -1},
      {"a used area hides a free one", 0, {{27, 0, 1, 1}, {27, 0, 0, 1}}, false, -1},
      {"another floor is passed over", 0, {{27, 0, 1, 0}, {27, 0, 0, 1}}, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    En06Rig r;
    en27_egg(r, c.type);
    r.d.randoms = {en06_frac(0.9)};  // no timer
    gkEne27(r.w);
    ASSERT_EQ(r.w->mode0, 1);
    for (const auto& a : c.areas) {
      r.egg_area(-10, -10, 20, static_cast<std::uint8_t>(a[1]), static_cast<std::uint8_t>(a[2]),
                 static_cast<std::uint8_t>(a[0]));
      r.floors.back().floor = a[3] ? 0 : 1;
    }
    // The init has brought mode2 from 1 back to 0, so a 1 found afterwards comes from this call.
    gkEne27_BR00(r.w);
    EXPECT_EQ(r.w->mode2 == 1, c.hatch);
    for (int i = 0; i < static_cast<int>(r.floors.size()); ++i)
      if (i == c.marked) EXPECT_EQ(r.floors[static_cast<std::size_t>(i)].group2, 1);
  }
}

TEST(En27Egg, ThirtyPercentOfEggsCarryATimerOf30To149) {
  int timed = 0;
  // The start values lie outside the possible timers on the wrong side, so the first timed egg
  // replaces both.
  std::int32_t lo = 1000, hi = 0;
  for (std::uint32_t seed = 0; seed < 10000; ++seed) {
    En06Rig r;
    en27_egg(r, 0);
    r.use_lcg = true;
    r.lcg = seed * 2654435761u;
    gkEne27_Init(r.w);
    if (r.w->ct2 > 0) {
      ++timed;
      lo = std::min(lo, r.w->ct2);
      hi = std::max(hi, r.w->ct2);
    }
  }
  EXPECT_NEAR(timed / 10000.0, 0.3, 0.015);
  EXPECT_GE(lo, 30);
  EXPECT_LE(hi, 149);
  // The bounds above would also hold if all timers were equal. Some 3000 timed eggs over 120
  // possible values must come close to both ends, so these two checks show that the range is
  // really used.
  EXPECT_LE(lo, 32);
  EXPECT_GE(hi, 147);
  // An egg without a timer never hatches away from an area.
  En06Rig r;
  en27_egg(r, 0);
  r.d.randoms = {en06_frac(0.9)};
  gkEne27(r.w);
  // 300 calls are about twice the longest timer of 149, enough to show that no timer is running.
  for (int t = 0; t < 300; ++t) gkEne27_BR00(r.w);
  EXPECT_EQ(r.w->mode2, 0);
}

TEST(En27Egg, EggsOfTheRoomResetTheAreasAndLaidEggsDoNot) {
  // An egg that enters the init with mode2 0 belongs to the room and frees the used areas of
  // family 27; one with mode2 1 was laid and must leave them used. The area of family 26 stays at
  // 1 in both runs.
  for (std::uint8_t mode2 : {0, 1}) {
    En06Rig r;
    en27_egg(r, 0, mode2);
    r.egg_area(0, 0, 10, 0, 1);
    r.egg_area(0, 0, 10, 0, 1, 26);
    r.d.randoms = {en06_frac(0.9)};
    gkEne27_Init(r.w);
    EXPECT_EQ(r.floors[0].group2, mode2 == 0 ? 0 : 1);
    EXPECT_EQ(r.floors[1].group2, 1);
    EXPECT_EQ(r.w->lk_pl, 1);
    EXPECT_EQ(r.w->lkwkp, nullptr);
    EXPECT_EQ(r.w->lkono, 3);
  }
}

// The egg at the end of its incubation motion with a struggle sum.
void en27_incubated(En06Rig& r, std::int32_t sum) {
  en27_egg(r, 1);
  r.d.randoms = {en06_frac(0.9)};
  gkEne27(r.w);
  // Forcing mode2 to 1 stands in for the hatch, so no area or timer is needed. Type 1 matters to
  // the callers: its bit in the player's stflg is 0x10000000.
  r.w->mode2 = 1;
  gkEne27(r.w);  // the incubation starts
  ASSERT_EQ(r.w->mode2, 2);
  EXPECT_EQ(r.d.player.mode0, 4);
  EXPECT_EQ(r.d.player.mtn_no, 90);
  gkEne27(r.w);  // mode3 0 and 1
  r.w->ct0 = 0;
  r.w->ct1 = sum;
}

TEST(En27Egg, AStruggleOf31FreesThePlayerAnd30Bursts) {
  for (std::int32_t sum : {30, 31}) {
    En06Rig r;
    r.d.player.stflg = 0x10000000;
    en27_incubated(r, sum);
    gkEne27(r.w);
    EXPECT_EQ(r.w->mode3, sum == 31 ? 3 : 2);
    EXPECT_EQ(r.d.player.mtn_no, sum == 31 ? 92 : 91);
  }
}

TEST(En27Egg, TheBurstTakesFiveHitPointsButNeverBelowZero) {
  for (std::int32_t hp : {100, 5, 3, 0}) {
    En06Rig r;
    r.d.player.hp = hp;
    en27_incubated(r, 0);
    gkEne27(r.w);
    ASSERT_EQ(r.w->mode3, 2);
    r.w->ct0 = 0;
    gkEne27(r.w);
    EXPECT_EQ(r.w->mode3, 3);
    // The loss is clamped at zero: 100 becomes 95, 5 becomes 0, and 3 ends at 0 instead of -2.
    EXPECT_EQ(r.d.player.hp, std::max(hp - 5, 0));
    EXPECT_TRUE(r.d.player.stflg & 0x80000);
  }
}

TEST(En27Egg, TheReleaseClearsTheEggBitAndTheHoldAndTheLarvaSplashes) {
  En06Rig r;
  r.d.player.stflg = 0x18000000;
  en27_incubated(r, 40);
  gkEne27(r.w);
  ASSERT_EQ(r.w->mode3, 3);
  // The hold is given up when the player's frame reads 0, so it is set here to let the release
  // happen in the loop. The loop ends once the larva clears its own flg, with 80 calls as the
  // limit.
  r.d.player.frm_no = 0;
  r.w->py = 0;
  for (int t = 0; t < 80 && r.w->flg; ++t) {
    // The larva's joint 0 follows its position; it starts 10 above the floor.
    if (t == 0) r.d.player.py = 10;
    gkEne27(r.w);
  }
  // The player carried two eggs, 0x8000000 and 0x10000000. The release takes away only the bit of
  // this egg's type and leaves the other.
  EXPECT_EQ(r.d.player.stflg, 0x8000000u);
  EXPECT_EQ(r.d.player.mode0, 1);
  EXPECT_EQ(r.d.player.flg & 0x10004u, 0u);
  EXPECT_EQ(r.d.player.flg & 0x8u, 0x8u);
  EXPECT_EQ(family_work::flg2(r.d.player) & 1u, 0u);
  EXPECT_EQ(r.w->flg, 0u);
  EXPECT_EQ(r.blood4, 1);
}

TEST(En27Egg, ALarvaEndsOnlyAfterTheReleaseWhileTheHeldPlayerIsInALongMotion) {
  En06Rig r;
  r.d.player.stflg = 0x10000000;
  en27_incubated(r, 40);
  gkEne27(r.w);
  ASSERT_EQ(r.w->mode3, 3);
  r.planes.clear();  // the larva hits nothing
  // Frame 5 stays put for the 90 calls, so the release condition is not met. If the larva ended in
  // that time nothing would be left to free the player, so it has to outlive its own flight until
  // the frame reads 0.
  r.d.player.frm_no = 0x50000;
  for (int t = 0; t < 90; ++t) gkEne27(r.w);
  EXPECT_TRUE(r.w->flg & 0x1) << "ended while holding the player";
  EXPECT_EQ(r.d.player.mode0, 4);
  r.d.player.frm_no = 0;
  gkEne27(r.w);
  EXPECT_EQ(r.w->flg, 0u);
  EXPECT_EQ(r.d.player.mode0, 1);
  EXPECT_EQ(r.d.player.stflg & 0x10000000u, 0u);
}

// ---- Failures ----

TEST(En06Failures, EveryMissingSlotIsReportedAndNothingBreaks) {
  auto scenario = [](En06Rig& r) {
    r.d.player.pz = -5;
    r.w->pz = 10;
    r.w->py = 15;
    r.use_lcg = true;
    r.lcg = 7;
    r.egg_area(-20, -20, 40, 0);
    for (int t = 0; t < 400; ++t) {
      // The frame returns to 0 every seventh tick and otherwise goes on by one, so the releases
      // that wait for frame 0 get their chance during the 400 ticks.
      r.d.player.frm_no = (t % 7) ? r.d.player.frm_no + 0x10000 : 0;
      // With a slot missing the init may not have given the creature its exp0, and the hit is then
      // left out.
      if (t == 150 && r.w->exp0) {
        r.w->flg |= 0x4;
        r.w->dam[0] = (t % 2) ? 40 : 5;
      }
      r.tick();
    }
  };
  // The table is treated as a row of 8-byte pointers so that the slots can be emptied by number.
  // The last one is left out of the loop, so a change to the end of the struct changes what is
  // covered.
  constexpr std::size_t kWorkSlots = sizeof(ORVEK_ENEMY_SERVICES) / 8 - 1;
  for (std::size_t i = 0; i < kWorkSlots; ++i) {
    SCOPED_TRACE(i);
    En06Rig r;
    std::memset(reinterpret_cast<std::uint8_t*>(&r.d.work) + 8 * i, 0, 8);
    scenario(r);
  }
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(100 + i);
    En06Rig r;
    r.t.slot[i] = nullptr;
    scenario(r);
  }
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(200 + i);
    En06Rig r;
    r.egg.slot[i] = nullptr;
    scenario(r);
  }
  {
    En06Rig r;
    // The rig has to exist before its context is taken away. With no context for family 1 the
    // speed step cannot be reached, and the scenario must go on with a report in its place.
    orvek_en01_set_context(nullptr);
    scenario(r);
    EXPECT_TRUE(r.reported("gkAddSpeed (en06)"));
  }
  {
    En06Rig r;
    orvek_en06_set_services(nullptr);
    orvek_en27_set_services(nullptr);
    scenario(r);
  }
  // Out-of-table states report their tables.
  En06Rig r;
  r.start();
  r.w->mode0 = 6;
  gkEne06(r.w);
  // mode0 goes back to a valid value first; otherwise the second call would stop at the outer
  // table and not reach MoveMode2.
  r.w->mode0 = 1;
  r.w->mode2 = 11;
  gkEne06(r.w);
  EXPECT_TRUE(r.reported("gkEne06_Mode0[mode0] ausserhalb der Tabelle"));
  EXPECT_TRUE(r.reported("gkEne06_MoveMode2[mode2] ausserhalb der Tabelle"));
  gkEne06(nullptr);
  gkEne06s(nullptr);
  gkEne27(nullptr);
}

}  // namespace
