// Family 15, the large striker, on the doubles: init, the motion links and
// the foot lock, the attack choice and the turns, damage with the weak spot,
// game flags and poison marks, the strikes and the grab, and the held
// player's flight, slide and fall.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "en15_rig.h"
#include "enemies/family_work.h"

namespace enemy_test {
namespace {

using orvek::NJS_VECTOR;

TEST(En15, InitGivesTheCreatureItsHitPointsFlagsAndFirstMotion) {
  struct Case {
    std::int32_t game_mode;
    std::int32_t hp;
  };
  for (const Case c : {Case{0, 600}, Case{2, 360}, Case{3, 600}}) {
    SCOPED_TRACE(c.game_mode);
    En15Rig r;
    r.game_mode = c.game_mode;
    // Bits 0x2 and 0x4 start out set so that the check below can prove the init clears them. The
    // mask 0x17E leaves out 0x1 and 0x80, about which this test says nothing.
    r.w->flg = 0x1 | 0x2 | 0x4 | 0x80;
    gkEne15_Init(r.w);
    ASSERT_NE(r.w->exp0, nullptr);
    EXPECT_EQ(r.w->hp, c.hp);
    // 0x178 is 0x100, 0x40, 0x20, 0x10 and 0x8 together: the init must set all five, and 0x2 and
    // 0x4 must be gone.
    EXPECT_EQ(r.w->flg & 0x17Eu, 0x178u);
    EXPECT_TRUE(r.w->flg & 0x800);  // the shadow
    EXPECT_EQ(r.shadows, 1);
    EXPECT_EQ(r.w->mode0, 1);
    EXPECT_EQ(r.exp().next_mtn, -1);
    EXPECT_EQ(r.w->mtn_no, 0);
    EXPECT_EQ(family_work::ar(*r.w), 3.8f);
    EXPECT_EQ(r.w->car, 2.5f);
    ASSERT_FALSE(r.event_flags.empty());
    // The init has to clear event flag 57 before any other event flag call, since the creature's
    // end is what sets it.
    EXPECT_EQ(r.event_flags.front(), (std::pair<std::int32_t, std::int32_t>{57, 0}));
  }
}

TEST(En15, InitReportsEachMissingServiceAndStops) {
  struct Case {
    const char* text;
    void (*take)(En15Rig&);
  };
  const Case cases[] = {
      {"gkGetFreeMemory (en15)", [](En15Rig& r) { r.d.work.world_alloc = nullptr; }},
      {"sys->gm_mode (en15)", [](En15Rig& r) { r.game_mode_ok = false; }},
      {"mlwP->objP = mbp[0] (en15)", [](En15Rig& r) { r.has_model = false; }},
      {"obj_a/obj_b = mbp[0] (en15)", [](En15Rig& r) { r.t.slot[7] = nullptr; }},
      {"gkSetShadow (en15)", [](En15Rig& r) { r.d.work.effect_slot_start = nullptr; }},
      {"gkCrFlg(sys->ev_flg) (en15)", [](En15Rig& r) { r.t.slot[11] = nullptr; }},
      {"gkCalcModel (en15)", [](En15Rig& r) { r.d.work.gkCalcModel = nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The rig isn't started here. Its work still has mode0 at 0, so the tick below runs the init
    // itself and meets the service that was taken away.
    En15Rig r;
    c.take(r);
    gkEne15(r.w);
    EXPECT_TRUE(reported(r.d).count(c.text));
  }
  En15Rig r;
  // An allocator that is there but fails is a different path from a missing one. It brings two
  // reports, one from the init and one from the tick that finds exp0 still null.
  r.d.work.world_alloc = [](std::uint32_t) -> void* { return nullptr; };
  gkEne15(r.w);
  EXPECT_TRUE(reported(r.d).count("gkEne15_Init: Can't Get WorkMemory (Original schreibt danach nach NULL)"));
  EXPECT_TRUE(reported(r.d).count("gkEne15: exp0 fehlt"));
}

TEST(En15, TheMotionLinksTakeARequestAtItsFrameOrThroughAnIntermediateMotion) {
  struct Case {
    std::int32_t current, requested, frame;
    // found is 1 when a link can start now, 0 when a link exists but the frame isn't right, and -1
    // when the pair has no link. next may differ from the request: from 1 to 0 at frame 55 the
    // link goes through motion 12, and 12 reaches 0 at its last frame, 99. start is the frame at
    // which the next motion begins.
    std::int32_t found, next, start;
  };
  // Motion frame counts: every motion 100 frames, so the last is 99.
  const Case cases[] = {
      {1, 2, 55, 1, 2, 0},    {1, 2, 54, 0, 0, 0},  {1, 7, 29, 1, 7, 0},  {1, 7, 55, 0, 0, 0},
      {4, 1, 99, 1, 1, 23},   {4, 1, 98, 0, 0, 0},  {10, 1, 99, 1, 1, 64}, {5, 1, 0, 1, 1, 56},
      {5, 1, 99, 1, 0, 0},    {5, 1, 50, 0, 0, 0},  {1, 0, 55, 1, 12, 0}, {1, 0, 54, 0, 0, 0},
      {0, 1, 1, 1, 13, 0},    {0, 1, 2, 0, 0, 0},   {12, 0, 99, 1, 0, 0}, {2, 3, 10, -1, 0, 0},
      {1, 11, 55, -1, 0, 0},  {13, 1, 99, 1, 1, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " -> " << c.requested << " at " << c.frame);
    En15Rig r;
    r.start(c.frame, c.current);
    r.exp().next_mtn = static_cast<std::int16_t>(c.requested);
    const ORVEK_EN15_LINK link = gkEne15_FindMtnLink(r.w);
    EXPECT_EQ(link.found, c.found);
    // next and start are compared only for a link that can start; for 0 and -1 the table's zeros
    // are just fillers.
    if (c.found == 1) {
      EXPECT_EQ(link.next, c.next);
      EXPECT_EQ(link.start, c.start);
    }
  }
}

TEST(En15, SetMtnStartsALinkWaitsForItsFrameOrSwitchesAtOnceWithoutOne) {
  En15Rig r;
  r.start(55, 1);
  r.exp().next_mtn = 3;
  gkEne15_SetMtn(r.w);
  EXPECT_EQ(r.w->mtn_no, 3);
  // The blend rate shows which path was taken: 19660 here from the link, 6553 further down for the
  // switch without one.
  EXPECT_EQ(r.w->hokan_rate, 19660);
  EXPECT_EQ(r.exp().next_mtn, -1);
  // Through motion 12 to 0: the request stays until motion 0 plays.
  r.start(55, 1);
  r.exp().next_mtn = 0;
  gkEne15_SetMtn(r.w);
  EXPECT_EQ(r.w->mtn_no, 12);
  // Only reaching the requested motion itself clears the request. Were it dropped at motion 12,
  // nothing would ask for 0 when 12 ends.
  EXPECT_EQ(r.exp().next_mtn, 0);
  // Not at its frame: the motion plays on.
  r.start(30, 1);
  r.exp().next_mtn = 2;
  const std::size_t before = r.d.motions.size();
  gkEne15_SetMtn(r.w);
  EXPECT_EQ(r.w->mtn_no, 1);
  // Waiting still advances the motion: exactly one more motion call is logged, with a step of one
  // whole frame.
  EXPECT_EQ(r.d.motions.size(), before + 1);
  EXPECT_EQ(r.d.motions.back().step, 0x10000);
  // No link at all: at once, from frame 0.
  r.start(30, 1);
  r.exp().next_mtn = 11;
  gkEne15_SetMtn(r.w);
  EXPECT_EQ(r.w->mtn_no, 11);
  EXPECT_EQ(r.w->frm_no, 0);
  EXPECT_EQ(r.w->hokan_rate, 6553);
  EXPECT_EQ(r.exp().next_mtn, -1);
}

TEST(En15, TheFootLockHoldsThePlantedFootByTheTablesWindows) {
  struct Case {
    std::int32_t motion, frame;
    // 0 is the foot with joints 18 to 20, 1 the foot with joints 21 to 23. In motion 1, foot 1
    // holds up to frame 39, foot 0 from 40 to 73 and foot 1 again from 74, so the cases sit on
    // both sides of each change.
    int foot;  // -1: no lock
  };
  const Case cases[] = {
      {1, 39, 1}, {1, 40, 0}, {1, 73, 0}, {1, 74, 1}, {3, 10, 0}, {3, 30, 1},  {6, 20, 0},
      {7, 20, 1}, {10, 24, 0}, {10, 25, 1}, {0, 10, -1}, {4, 10, -1}, {11, 10, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "motion " << c.motion << " frame " << c.frame);
    En15Rig r;
    r.start(c.frame, c.motion);
    r.w->mtn_add = 0;  // the double's motion step leaves the frame
    r.w->px = 10, r.w->pz = 20;
    r.fix_drift = {1.0f, 5.0f, -2.0f};
    // Drops chains logged during the setup, so that the count below covers this one tick.
    r.fixes.clear();
    gkEne15(r.w);
    if (c.foot < 0) {
      EXPECT_TRUE(r.fixes.empty());
      EXPECT_EQ(r.w->px, 10.0f);
      continue;
    }
    ASSERT_EQ(r.fixes.size(), 1u);
    EXPECT_EQ(r.fixes[0], (c.foot == 0 ? std::vector<int>{0, 1, 18, 19, 20} : std::vector<int>{0, 1, 21, 22, 23}));
    // The work moves against the drift: 10 - 1 is 9 in x and 20 - (-2) is 22 in z. The drift's y
    // of 5 isn't checked here.
    EXPECT_EQ(r.w->px, 9.0f);
    EXPECT_EQ(r.w->pz, 22.0f);
  }
}

// The player straight ahead of the creature (heading 0 faces -z) at the
// distance, turned by `angle` about the creature.
void player_around(En15Rig& r, float distance, std::int32_t angle) {
  // Angles count 65536 to a full turn. An angle of 16384 at distance 25 puts the player at x -25,
  // z 0, on the creature's left, which agrees with the sign gkEne15_GetAngle gives.
  const float s = std::sin(angle * 6.283185307f / 65536.0f), c = std::cos(angle * 6.283185307f / 65536.0f);
  r.player_at(-s * distance, 0, -c * distance);
}

TEST(En15, SelectAttackFiresTheFirstMatchingRuleOfSeven) {
  struct Case {
    const char* name;
    std::uint8_t mode1;
    std::int32_t angle;
    float distance;
    // Frame 50 lets the rules fire while 46 and 55 don't, so the two last cases fail on the frame
    // alone; their angle and distance are those of rule 3.
    std::int32_t frame;
    std::int32_t motion;  // -1: no rule fires
    std::int16_t turn;
    std::uint8_t mode2;
  };
  const Case cases[] = {
      {"1: circling, side, far", 2, 12000, 25, 50, 3, 3276, 0},
      {"2: circling, side, near", 2, -12000, 19, 50, 2, 3276, 0},
      {"3: ahead, far", 0, 1000, 25, 50, 3, 3276, 0},
      {"4: ahead, near", 3, 8000, 18, 50, 2, 0, 0},
      {"5: behind, near", 3, 30000, 10, 50, 4, 0, 0},
      {"6: in front, beyond 22", 3, 15000, 26, 50, 2, 0, 1},
      {"7: behind, beyond 22", 3, -20000, 26, 50, 4, 0, 1},
      {"no rule: side and near, not circling", 3, 12000, 12, 50, -1, 0, 0},
      {"outside the frames", 3, 1000, 25, 46, -1, 0, 0},
      {"outside the frames, late", 3, 1000, 25, 55, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    En15Rig r;
    r.start(c.frame, 1);
    r.w->mode1 = c.mode1;
    // A marker value. The two rules that set mode2 to 1 also restart ct3 at 0, while the others
    // must leave the 9 alone.
    r.w->ct3 = 9;
    player_around(r, c.distance, c.angle);
    gkEne15_SelectAttack(r.w, &r.d.player);
    if (c.motion < 0) {
      EXPECT_EQ(r.exp().next_mtn, -1);
      // Without a matching rule the state must stay exactly as it was, so that the choice can be
      // tried again on a later tick.
      EXPECT_EQ(r.w->mode1, c.mode1);
      continue;
    }
    EXPECT_EQ(r.w->mode1, 4);
    EXPECT_EQ(r.exp().next_mtn, c.motion);
    EXPECT_EQ(family_work::turn_add(*r.w), c.turn);
    EXPECT_EQ(r.w->mode2, c.mode2);
    EXPECT_EQ(r.w->ct3, c.mode2 ? 0 : 9);
  }
  // A cooldown makes the rule wait; a player that may not be attacked makes
  // the creature give up.
  En15Rig r;
  r.start(50, 1);
  r.w->mode1 = 3;
  // With ct0 above zero neither the state nor the request changes, unlike the give-up below, which
  // resets mode1 to 0, sets ct2 to 30 and asks for motion 0.
  r.w->ct0 = 5;
  player_around(r, 25, 0);
  gkEne15_SelectAttack(r.w, &r.d.player);
  EXPECT_EQ(r.w->mode1, 3);
  EXPECT_EQ(r.exp().next_mtn, -1);
  r.w->ct0 = 0;
  r.d.player.flg |= 0x2;
  gkEne15_SelectAttack(r.w, &r.d.player);
  EXPECT_EQ(r.w->mode1, 0);
  EXPECT_EQ(r.w->ct2, 30);
  EXPECT_EQ(r.exp().next_mtn, 0);
}

TEST(En15, TurnToStepsTakesTheGoalAndTurnsTheLongWayJustShortOfHalfATurn) {
  struct Case {
    const char* name;
    // The angle isn't wrapped by the turn: one step back from 0 gives -100, not 65436. A negative
    // step turns away from the goal, so a goal at 1000 with step -100 also ends at -100.
    std::int32_t angle, goal, step;
    // Bit 0x80 blocks the turn altogether, so the angle comes back unchanged.
    std::uint32_t flags;
    std::int32_t result;
  };
  const Case cases[] = {
      {"within a step: the goal", 0, 90, 100, 0, 90},
      {"a step and a half ahead: plus a step", 0, 150, 100, 0, 100},
      {"ahead: plus a step", 0, 1000, 100, 0, 100},
      {"behind: minus a step", 0, -1000, 100, 0, -100},
      {"just under half a turn ahead: the long way", 0, 32768 - 50, 100, 0, -100},
      {"more than half a turn: minus", 0, 32768 + 500, 100, 0, -100},
      {"away from the goal", 0, 1000, -100, 0, -100},
      {"may not turn", 0, 1000, 100, 0x80, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::int32_t angle = c.angle;
    // The goal 32718 is 50 short of half a turn, less than one step of 100, and already turns the
    // negative way. A plain comparison with 32768 would give +100 there.
    gkEne15_TurnTo(&angle, c.flags, c.goal, c.step);
    EXPECT_EQ(angle, c.result);
  }
}

TEST(En15, GetAngleIsTheWrappedSignedAngleToThePlayer) {
  struct Case {
    std::int32_t ay;
    float x, z;
    std::int32_t angle;
  };
  const Case cases[] = {
      {0, 0, -10, 0},
      {0, -10, 0, 16383},          // on the left (heading 16384 faces -x)
      {0, 10, 0, -16383},
      {65536 * 3, 0, -10, 0},      // whole turns wrap
      {-16384 + 65536 * 5, 0, -10, 16383},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ay);
    En15Rig r;
    // The heading and the two positions are enough here, so the creature isn't started. In the
    // last case the heading 311296 is five turns less a quarter, which faces +x; the player at -z
    // is then a quarter turn to its left.
    r.w->ay = c.ay;
    r.player_at(c.x, 0, c.z);
    // One unit of tolerance takes up rounding where the angle becomes a whole number.
    EXPECT_NEAR(gkEne15_GetAngle(r.w, &r.d.player), c.angle, 1);
  }
}

// A pending hit of the weapon kind at the point.
void hit(En15Rig& r, std::int32_t kind, const NJS_VECTOR& at, std::int32_t part = 1, std::uint32_t comb = 0) {
  // Bit 0x4 marks the hit as pending and gkEne15_CheckDamage clears it, so a test that wants a hit
  // on every tick has to call this every time.
  r.w->flg |= 0x4;
  r.w->wpnr_no = kind;
  r.w->dpx = at.x, r.w->dpy = at.y, r.w->dpz = at.z;
  family_work::hit_part(*r.w) = part;
  // Only the high four bits of comb are stored. The low bits 0x8 and 0x1 are turned into a
  // direction and a strength below: 0x11 stores 0x10 and preloads the running strength.
  family_work::comb_flg(*r.w) = comb & 0xF0;
  // The damage routine marks a hit from behind (bit 0x8) by its direction
  // and a hit past the weapon's threshold (bit 0x1) by the running strength.
  r.w->dvx = 0, r.w->dvy = 0, r.w->dvz = comb & 0x8 ? -1.0f : 1.0f;
  if (comb & 0x1) r.w->dm_wpn = kind, r.w->dm_time = 1, r.w->dm_acc = 1000;
  // 30 on one object: the combat table's damage before the weak spot.
  std::memset(r.w->dam, 0, sizeof r.w->dam);
  r.w->dam[2] = 30;
  r.d.object_count = 24;
}

TEST(En15, TheWeakSpotMultipliesTheDamageAndEndsTheCreatureThroughFlag57AndTheGameFlags) {
  struct Case {
    const char* name;
    std::int32_t kind, part;
    NJS_VECTOR at;
    bool special;
  };
  // Joint 3 at (0, 30, 0): the weak spot is (0, 31.2, -0.8).
  const Case cases[] = {
      {"handgun on the spot", 2, 1, {0, 31.2f, -0.8f + 3.3f}, true},
      {"handgun just off it", 2, 1, {0, 31.2f, -0.8f + 3.5f}, false},
      {"kind 13 on part 0", 13, 0, {0, 0, 0}, true},
      {"kind 13 on part 1", 13, 1, {0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    En15Rig r;
    r.start(30, 1);
    // The weak spot is taken from joint 3's matrix. Unit axes make it a plain offset from the
    // joint: 1.2 up and 0.8 toward -z.
    r.place(3, {0, 30, 0});
    // 100 separates the two outcomes: a plain 30 leaves 70, while 20 times 30 or 5 times 30 is
    // more than the creature has. The handgun cases at 3.3 and 3.5 from the spot lie on either
    // side of its reach; for kind 13 the part decides, not the point.
    r.w->hp = 100;
    hit(r, c.kind, c.at, c.part);
    gkEne15_CheckDamage(r.w);
    EXPECT_FALSE(r.w->flg & 0x4);
    // 30 plain leaves 70; multiplied it kills at once, without motion 11.
    const bool flag57 =
        std::count(r.event_flags.begin(), r.event_flags.end(), std::pair<std::int32_t, std::int32_t>{57, 1}) == 1;
    EXPECT_EQ(flag57, c.special);
    EXPECT_EQ(bool(r.w->flg & 0x2), c.special);
    EXPECT_EQ(r.flag_words[0] & 0x40, c.special ? 0u : 0x40u);
    EXPECT_EQ(r.flag_words[0] & 0x800, c.special ? 0x800u : 0u);
    // In this game mode the end comes at once, so the creature must not enter state 4, which plays
    // the death motion.
    EXPECT_NE(r.w->mode0, 4);
    if (!c.special) EXPECT_EQ(r.w->hp, 70);
  }
}

TEST(En15, TheMultiplierIsTwentyForTheHandgunAndFiveForKind13) {
  for (const auto& [kind, factor] : {std::pair{2, 20}, std::pair{13, 5}}) {
    SCOPED_TRACE(kind);
    std::int32_t plain = 0, special = 0;
    for (const bool weak : {false, true}) {
      En15Rig r;
      r.start(30, 1);
      r.place(3, {0, 30, 0});
      // High enough that even the multiplied damage doesn't end the creature, so the hit points
      // lost are the damage itself.
      r.w->hp = 100000;
      // The handgun needs a point on or off the spot. Kind 13 hits the same point both times and
      // differs only in the part, 0 or 1.
      const NJS_VECTOR at = weak || kind == 13 ? NJS_VECTOR{0, 31.2f, -0.8f} : NJS_VECTOR{0, 0, 50};
      hit(r, kind, at, weak ? 0 : 1);
      gkEne15_CheckDamage(r.w);
      (weak ? special : plain) = 100000 - r.w->hp;
    }
    // From the 30 that hit() sets up, that makes 600 for the handgun and 150 for kind 13.
    EXPECT_EQ(special, plain * factor);
  }
}

TEST(En15, GameFlagsChangeOnceAndGameModeThreePlaysTheDeathMotion) {
  En15Rig r;
  // Three bits to clear in word 0 and one in word 1; 0x800 in word 0 and 0x1 in word 2 start clear
  // and must come out set.
  r.flag_words[0] = 0x40 | 0x80 | 0x80000;
  r.flag_words[1] = 0x800000;
  gkEne15_SetGameFlags(r.w);
  // Word 0 is gm_flg, 1 st_flg, 2 the world's pt_flg.
  EXPECT_EQ(r.flag_words[0], 0x800u);
  EXPECT_EQ(r.flag_words[1], 0u);
  EXPECT_EQ(r.flag_words[2], 0x1u);
  // The second call must ask for no change at all. Comparing the words wouldn't show that, since
  // setting the same bits again leaves them equal.
  const std::size_t changes = r.flag_changes.size();
  gkEne15_SetGameFlags(r.w);
  EXPECT_EQ(r.flag_changes.size(), changes);

  // From here the stubs serve g, so r must not be driven any more.
  En15Rig g;
  g.start(30, 1);
  g.place(3, {0, 30, 0});
  g.game_mode = 3;
  g.w->hp = 1;
  hit(g, 13, {0, 0, 0}, 0);
  gkEne15_CheckDamage(g.w);
  EXPECT_EQ(g.w->mode0, 4);
  EXPECT_EQ(g.w->mode1, 1);
  EXPECT_EQ(g.exp().next_mtn, 11);
  // In game mode 3 the work stays alive for now: bit 0x2 isn't set and state 4 first plays motion
  // 11.
  EXPECT_FALSE(g.w->flg & 0x2);
  EXPECT_TRUE(g.event_flags.size() == 1);  // only the init's clear
}

TEST(En15, ALightHitStaggersOnlyWhileWalkingInTheWindows) {
  struct Case {
    const char* name;
    std::int32_t kind;
    // Bit 0x8, the late bit of the case names, becomes a hit from behind and picks the other
    // motion: 7 instead of 6 for kind 17, 9 instead of 8 for kind 9. With 0x1 the last case passes
    // the threshold and staggers a creature that stands in motion 0, which kind 9 can't do.
    std::uint32_t comb;
    std::int32_t motion, frame;
    std::int16_t next;
  };
  const Case cases[] = {
      {"kind 17 at 50", 17, 0, 1, 50, 6},
      {"kind 17 late bit at 25", 17, 0x8, 1, 25, 7},
      {"kind 17 at 30", 17, 0, 1, 30, -1},
      {"kind 9 at 20", 9, 0, 1, 20, 8},
      {"kind 9 late bit at 70", 9, 0x8, 1, 70, 9},
      {"kind 9 standing", 9, 0, 0, 20, -1},
      {"kind 3 past its threshold, standing (reaction A)", 3, 0x11, 0, 80, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    En15Rig r;
    r.start(c.frame, c.motion);
    r.w->hp = 100000;
    hit(r, c.kind, {0, 0, 50}, 1, c.comb);
    gkEne15_CheckDamage(r.w);
    EXPECT_EQ(r.exp().next_mtn, c.next);
    if (c.next >= 0) EXPECT_EQ(r.w->mode0, 3);
  }
}

TEST(En15, PoisonMarksComeAtMostOnceInFifteenTicks) {
  En15Rig r;
  r.start(30, 0);
  // The creature is hit on each of the 31 ticks and has to outlive them all.
  r.w->hp = 100000;
  r.d.player_way = 0x1000;
  r.d.randoms = {0x40000000, 0x40000000};
  int marks = 0;
  for (int tick = 0; tick < 31; ++tick) {
    hit(r, 3, {0, 5, 0});
    // The struck joint picks the row for the marks' position and is handed on with each effect.
    r.w->djnt_no = 4;
    r.d.randoms = {0x40000000, 0x40000000};
    // Emptied every tick, so a filled list below means marks from this tick and not from an
    // earlier one.
    r.effects.clear();
    r.parameters.clear();
    gkEne15(r.w);
    if (!r.effects.empty()) {
      ++marks;
      ASSERT_EQ(r.effects.size(), 3u);
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.effects[i].bits, 2031u);
        EXPECT_EQ(r.effects[i].words[1], 397u);
        EXPECT_EQ(r.effects[i].words[2], i == 0 ? 1u : 0u);
        EXPECT_EQ(r.effects[i].words[10], i == 2 ? 0x4000u : 0u);
        // The words are stored unsigned, so the cast brings back the sign: 0x1000 - 0x4000 is
        // -0x3000.
        EXPECT_EQ(static_cast<std::int32_t>(r.effects[i].words[11]), i == 0 ? 0x1000 : 0x1000 - 0x4000);
        EXPECT_EQ(r.effects[i].joint, 4);
        EXPECT_EQ(r.effects[i].work, r.w);
      }
      ASSERT_EQ(r.parameters.size(), 3u);
      EXPECT_EQ(r.parameters[0].words[0], 55u);
      EXPECT_EQ(r.parameters[1].words[0], 95u);
      EXPECT_EQ(r.parameters[2].words[0], 87u);
      EXPECT_EQ(r.parameters[0].words[1], 6u);
      EXPECT_EQ(r.parameters[1].words[1], 7u);
      EXPECT_EQ(word_float(r.parameters[0].words[6]), 0.0f);
      EXPECT_EQ(word_float(r.parameters[1].words[6]), 2.0f);
      EXPECT_EQ(word_float(r.parameters[2].words[13]), 1.0f);
      // Row 4: x in 0 +- 2, y in 2 +- 3 (both draws at one half: the middle).
      EXPECT_EQ(r.effects[0].point.x, 0.0f);
      EXPECT_EQ(r.effects[0].point.y, 2.0f);
    }
  }
  EXPECT_EQ(marks, 3);  // ticks 0, 15 and 30
}

TEST(En15, FireComesForKind18AndForKind16ByItsFlagOrAChance) {
  struct Case {
    const char* name;
    std::int32_t kind;
    std::uint32_t flg2;
    // Kind 18 burns even with the highest draw and kind 3 doesn't even with the lowest, so neither
    // depends on chance. For kind 16 without its flag a draw at a quarter of the range passes and
    // one at half doesn't.
    std::int32_t random;
    bool fire;
  };
  const Case cases[] = {
      {"kind 18", 18, 0, 0x7FFFFFFF, true},
      {"kind 16 with its flag", 16, 0x4, 0x7FFFFFFF, true},
      {"kind 16 by the chance", 16, 0, 0x20000000, true},
      {"kind 16 past the chance", 16, 0, 0x40000000, false},
      {"kind 3", 3, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    En15Rig r;
    r.start(30, 0);
    r.w->hp = 100000;
    r.place(18, {0, 40, 0});
    r.place(19, {0, 5, 0});
    // The hit at (0, 3, 0.5) is 0.5 from the line between joints 19 and 20, but about 2.06 from
    // joint 5 up, the near end of the line from 18 to 19. The first joint of the nearest pair gets
    // the fire.
    r.place(20, {0, 0, 0});
    r.w->flg2 = c.flg2;
    r.d.randoms = {c.random};
    hit(r, c.kind, {0, 3, 0.5f});
    gkEne15_CheckDamage(r.w);
    ASSERT_EQ(r.fires.size(), c.fire ? 1u : 0u);
    // The capsule 19-20 of the legs lies nearest to the hit.
    if (c.fire) EXPECT_EQ(r.fires[0], 19);
  }
}

TEST(En15, AKindOutsideTheTablesIsReportedAndTakesNoHitPoints) {
  // Both ends matter, since a kind used as an index goes wrong below zero as well as past the end.
  for (const std::int32_t kind : {21, -1, 1000}) {
    En15Rig r;
    r.start(30, 0);
    r.w->hp = 50;
    hit(r, kind, {0, 0, 0});
    gkEne15_CheckDamage(r.w);
    EXPECT_EQ(r.w->hp, 50);
    EXPECT_TRUE(reported(r.d).count("gkEne15 CheckDamage: wpnr_no ausserhalb der Tabellen"));
  }
}

// ---- Strikes and grab ----

TEST(En15, TheSweptBoxLaysItsCornersByRowAndKnocksAtTheRowsSpeedAndLift) {
  struct Case {
    std::int32_t row;
    float lift_degrees, speed;
  };
  for (const Case c : {Case{0, 45, 6.05f}, Case{2, 40, 4.5f}}) {
    SCOPED_TRACE(c.row);
    En15Rig r;
    // Row 0 belongs to motion 2 and row 2 to motion 4, so the motion has to follow the row.
    r.start(0, 2 + c.row);
    r.place(7, {10, 10, 0});
    r.place(8, {10, 10, -6});
    ORVEK_EN15& e = r.exp();
    // pt holds last tick's points starting at joint 5, so joint 7 is entry 2 and joint 8 is entry
    // 3.
    e.pt[2][0] = 12, e.pt[2][1] = 10, e.pt[2][2] = 0;    // joint 7 last tick
    e.pt[3][0] = 12, e.pt[3][1] = 10, e.pt[3][2] = -6;   // joint 8 last tick
    ORVEK_EN15_STRIKE_SHAPE s{};
    ASSERT_EQ(gkEne15_StrikeShape(r.w, c.row, 7, 8, &s), 1);
    ASSERT_EQ(s.box, 1);
    // u shifts this tick's points along x and h is half the box's height. For row 2 they move from
    // x 10 to 8, and the box reaches from y 12.5 down to 7.5.
    const float u = c.row == 0 ? 2.0f : -2.0f, h = (c.row == 0 ? 4.3f : 5.0f) / 2;
    const NJS_VECTOR last_j{12, 10, 0}, cur_j{10 + u, 10, 0}, cur_n{10 + u, 10, -6}, last_n{12, 10, -6};
    // Corners 0 to 3 go round the top face and 4 to 7 lie below them in the same order. Row 2
    // starts from joint 8 instead of joint 7, which reverses the way round.
    const NJS_VECTOR face[4] = {c.row == 0 ? last_j : last_n, c.row == 0 ? cur_j : cur_n, c.row == 0 ? cur_n : cur_j,
                                c.row == 0 ? last_n : last_j};
    for (int k = 0; k < 4; ++k) {
      EXPECT_FLOAT_EQ(s.corners[k].x, face[k].x);
      EXPECT_FLOAT_EQ(s.corners[k].y, face[k].y + h);
      EXPECT_FLOAT_EQ(s.corners[k + 4].y, face[k].y - h);
      EXPECT_FLOAT_EQ(s.corners[k + 4].z, face[k].z);
    }
    const float speed = std::hypot(s.knock.x, s.knock.y, s.knock.z);
    EXPECT_NEAR(speed, c.speed, 1e-3);
    // The lift is the knock's angle above the ground: at 45 degrees and speed 6.05 about 4.28 of
    // it points up.
    EXPECT_NEAR(std::asin(s.knock.y / speed) * 180 / 3.14159265f, c.lift_degrees, 0.05);
  }
}

TEST(En15, AStrikeInsideItsFramesFlingsThePlayerIntoTheCreaturesHold) {
  En15Rig r;
  r.start(35, 2);  // row 0: frames 31 to 55
  r.w->mode0 = 1, r.w->mode1 = 4;
  r.frames[2] = 100;
  r.place(7, {0, 10, -16});
  r.place(8, {0, 10, -20});
  r.place(9, {0, 10, -24});
  r.place(10, {0, 10, -26});
  ORVEK_EN15& e = r.exp();
  // Every stored point lies 4 to the side of the joints' present x of 0, so the strike sweeps
  // across the player's place instead of standing still.
  for (int j = 0; j < 7; ++j) e.pt[j][0] = 4, e.pt[j][1] = 10, e.pt[j][2] = -16.0f - 4.0f * static_cast<float>(j);
  r.player_at(0, 0, -20, 0);
  r.d.player.hp = 200;
  gkEne15_Attack(r.w);
  EXPECT_EQ(r.d.player.hp, 150);
  EXPECT_EQ(r.d.player.mode0, 5);
  EXPECT_TRUE(r.exp().ctl & 1);
  EXPECT_EQ(r.w->mode3, 0);
  EXPECT_TRUE(r.d.player.mtn_no == 14 || r.d.player.mtn_no == 15);
  EXPECT_EQ(r.d.player.link_flag, 1);
  // The player keeps a pointer to the work that holds it, so the work has to outlast the hold; the
  // link flag drops back to 0 when the hold ends.
  EXPECT_EQ(r.d.player.link_work, r.w);
  EXPECT_EQ(r.d.player.flg & 0x10004, 0x10004u);
  ASSERT_FALSE(r.push_writes.empty());
  // The knock becomes the push velocity at row 0's full speed. The fields of the push record, not
  // the player, carry the flight from here on.
  EXPECT_NEAR(std::hypot(r.push.dvx, r.push.dvy, r.push.dvz), 6.05f, 1e-3);
  EXPECT_EQ(r.push.spd, 0.0f);
  // The hit joint is the player's nearest to the contact; the held player
  // is not struck again.
  ASSERT_EQ(r.d.player_hit_writes.size(), 1u);
  const std::int32_t hp = r.d.player.hp;
  // The creature is still inside the strike's frames, so only the hold keeps the second call from
  // taking another 50.
  gkEne15_Attack(r.w);
  EXPECT_EQ(r.d.player.hp, hp);
  // Outside the frames nothing hits.
  En15Rig o;
  o.start(20, 2);
  o.place(8, {0, 10, -20});
  o.player_at(0, 0, -20, 0);
  gkEne15_Attack(o.w);
  EXPECT_EQ(o.d.player.hp, 200);
}

TEST(En15, HitPlayerTakesTheNearestPlayerJointAndTheFirstOfATie) {
  struct Case {
    NJS_VECTOR contact;
    std::int32_t joint;
  };
  // The player's joints at heights 0, 5 and 10 above (0, 0, -20).
  for (const Case c : {Case{{0, 1, -20}, 0}, Case{{0, 6, -20}, 1}, Case{{0, 2.5f, -20}, 0}, Case{{0, 30, -20}, 2}}) {
    En15Rig r;
    r.start(0, 2);
    // The contact at height 2.5 is equally far from joints 0 and 1, and the lower number must win,
    // so a later joint has to be strictly nearer. At height 30 the top joint is taken although it
    // is 20 away: distance sets no limit.
    r.player_at(0, 0, -20);
    const NJS_VECTOR knock{1, 0, 0};
    ASSERT_EQ(gkEne15_HitPlayer(r.w, &r.d.player, &c.contact, &knock, 10), 1);
    ASSERT_EQ(r.d.player_hit_writes.size(), 1u);
    EXPECT_EQ(r.d.player_hit_writes[0].joint, c.joint);
  }
}

TEST(En15, TheGrabCatchesAtFrame22BitesAt55AndThrowsBehindAt78) {
  En15Rig r;
  r.start(0, 5);
  r.w->mode0 = 2, r.w->mode2 = 0;
  // The heading 32768 is half a turn, so the player looks toward +z at the creature. That choice
  // of facing leads to motion 19 below.
  r.player_at(0, 0, -5, 32768);  // facing the creature
  r.frames[5] = 100;
  gkEne15(r.w);  // frame 0: the catch test passes
  EXPECT_EQ(r.w->mode0, 2);
  r.w->frm_no = 22 * 65536;
  // With no motion step the frame stays where the test puts it, so each call meets exactly the
  // frame it is meant to check.
  r.w->mtn_add = 0;
  gkEne15_Grab(r.w);
  EXPECT_EQ(r.w->mode3, 5);
  EXPECT_TRUE(r.exp().ctl & 1);
  EXPECT_EQ(r.d.player.mode0, 4);
  EXPECT_EQ(r.d.player.mtn_no, 19);  // face to face
  EXPECT_EQ(r.push.spd, 1.0f);
  r.w->frm_no = 55 * 65536;
  gkEne15_Grab(r.w);
  EXPECT_EQ(r.w->mode3, 6);
  r.w->frm_no = 78 * 65536;
  r.w->ay = 0;
  gkEne15_Grab(r.w);
  // The throw returns the player to state 0, the same one a strike starts, so both are carried on
  // by the same flight.
  EXPECT_EQ(r.w->mode3, 0);
  // Behind a creature of heading 0 is +z, at speed 3, flat.
  EXPECT_FLOAT_EQ(r.push.dvx, 0.0f);
  EXPECT_FLOAT_EQ(r.push.dvy, 0.0f);
  EXPECT_FLOAT_EQ(r.push.dvz, 3.0f);
  EXPECT_TRUE(r.w->flg & 0x40);
  // On the last frame it waits 15 + 20 k ticks.
  r.w->frm_no = 99 * 65536;
  r.d.randoms = {23};
  gkEne15_Grab(r.w);
  EXPECT_EQ(r.w->mode0, 1);
  // 75 is 15 + 20 * 3, so the draw of 23 gives k = 3.
  EXPECT_EQ(r.w->ct2, 75);
  EXPECT_EQ(r.exp().next_mtn, 0);
}

TEST(En15, AMissedCatchRunsTheGrabBackAndGivesUpAtFrameZero) {
  En15Rig r;
  r.start(22, 5);
  r.w->mode0 = 2, r.w->mode2 = 0;
  r.player_at(0, 0, -12, 0);  // beyond 9
  gkEne15_Grab(r.w);
  EXPECT_EQ(r.w->mode2, 1);
  // The motion runs backward by one frame a tick, so the grab ends at frame 0 and not at its last
  // frame.
  EXPECT_EQ(r.w->mtn_add, -0x10000);
  EXPECT_EQ(r.w->mode0, 2);
  // mode2 is 1 by now, so frame 0 means the way back is done. The second creature below meets
  // frame 0 with the grab just begun and gives up only because the player is out of reach.
  r.w->frm_no = 0;
  gkEne15_Grab(r.w);
  EXPECT_EQ(r.w->mode0, 1);
  EXPECT_EQ(r.w->mode1, 3);
  EXPECT_EQ(r.exp().next_mtn, 1);
  // At frame 0 a player out of reach is given up at once.
  En15Rig f;
  f.start(0, 5);
  f.w->mode0 = 2;
  f.player_at(0, 0, -12, 0);
  gkEne15_Grab(f.w);
  EXPECT_EQ(f.w->mode0, 1);
}

// ---- The held player ----

TEST(En15, TheBounceSharesTheFloorEvenlyWhenThePlayerAndItsStoredPositionStandAtTheOrigin) {
  En15Rig r;
  r.start(0, 1);
  r.exp().ctl = 1;
  r.player_at(0, 0.5f, 0);
  // Puts every player joint at the player's own height, so the joints add nothing to the drop.
  r.player_joint_rise = 0;
  // The player and its stored position are both at zero in x and z. A share taken from those two
  // distances would be zero divided by zero, and the NaN would spread to the height, hence the
  // finite check at the end.
  r.push = {0, -6.0f, 0, 0, 0, 0, {0, 0, 0}};
  std::int32_t result = -1;
  ASSERT_EQ(gkEne15_FlyPlayer(r.w, &r.d.player, &r.push, &result), 1);
  EXPECT_EQ(result, 3);
  // (dvy - 1.3 * 0.5) * -0.15 - 1.3 * 0.5, then the drag.
  EXPECT_FLOAT_EQ(r.push.dvy, ((-6.0f - 0.65f) * -0.15f - 0.65f) * 0.9f);
  EXPECT_FLOAT_EQ(r.d.player.py, 5.5f);
  EXPECT_TRUE(std::isfinite(r.d.player.py));
}

TEST(En15, TheSafeRectangleIsOpen) {
  struct Case {
    float x, z;
    std::int32_t may_fall;
  };
  const Case cases[] = {{0, 0, 0}, {49.9f, 0, 0}, {50, 0, 1}, {-50, 0, 1}, {0, 50, 1}, {0, -50, 1}, {60, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
    En15Rig r;
    r.player_at(c.x, 0, c.z);
    // Starts at neither answer, so an output that was never written can't pass for 0 or 1.
    std::int32_t result = -1;
    ASSERT_EQ(gkEne15_AbleToFall(r.w, &result), 1);
    // 49.9 is still inside and 50 isn't: a player exactly on an edge may already fall.
    EXPECT_EQ(result, c.may_fall);
  }
  En15Rig r;
  r.room_points.erase(3);
  std::int32_t result = 0;
  // The return value says whether the question could be answered and is separate from the result.
  // One missing room point is enough for 0.
  EXPECT_EQ(gkEne15_AbleToFall(r.w, &result), 0);
  EXPECT_TRUE(reported(r.d).count("rom->posp[1..4] (en15 AbleToFall)"));
}

TEST(En15, AFallBelowTheDepthKillsThePlayerAndEndsThreeTicksLater) {
  En15Rig r;
  r.start(0, 1);
  r.w->mode0 = 1, r.w->mode1 = 3;
  r.exp().ctl = 1;
  r.w->mode3 = 3;
  // x 80 lies outside the room's 50, and from -89.5 a downward speed of 1 takes the player past
  // the depth in the first tick.
  r.player_at(80, -89.5f, 0);
  r.d.player.mtn_no = 25;
  r.d.player.mode0 = 5;
  r.push = {0, -1.0f, 0, 0, 0, 0, {80, -89.5f, 0}};
  gkEne15_PlyFunc(r.w);
  EXPECT_EQ(r.d.player.hp, -1);
  EXPECT_EQ(r.w->mode3, 4);
  EXPECT_EQ(r.d.player.mode0, 6);
  for (int tick = 0; tick < 3; ++tick) {
    // Checked before each call, so the player's bit 0x2 must stay clear through two of the three
    // waiting ticks and appear with the third.
    EXPECT_FALSE(r.d.player.flg & 0x2);
    gkEne15_PlyFunc(r.w);
  }
  EXPECT_TRUE(r.d.player.flg & 0x2);
  // Bit 1 of ctl is the hold itself; left set, the creature would go on moving a dead player.
  EXPECT_FALSE(r.exp().ctl & 1);
  EXPECT_NE(r.flag_words[3] & 0x4000, 0u);
  EXPECT_EQ(r.d.player.link_flag, 0);
  EXPECT_EQ(r.d.voices, std::vector<std::int32_t>{1025});
}

TEST(En15, TheHeldPlayerStepsReportEveryMissingServiceAndNeverThrow) {
  struct Case {
    const char* text;
    void (*take)(En15Rig&);
  };
  const Case cases[] = {
      {"plp->dvx/dax/day/spd/pxb (en15)", [](En15Rig& r) { r.push_ok = false; }},
      {"plp (en15)", [](En15Rig& r) { r.d.player_present = false; }},
      {"plp->mlwP->owP[n].mtx (en15)", [](En15Rig& r) { r.d.shared.player_node_matrix = nullptr; }},
      {"plp->dvx/dax/day/spd schreiben (en15)", [](En15Rig& r) { r.t.slot[1] = nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // All nine states run with the service gone, but a report is demanded only from state 0. The
    // others just have to get through.
    for (std::uint8_t state = 0; state < 9; ++state) {
      En15Rig r;
      r.start(0, 1);
      r.exp().ctl = 1;
      r.w->mode3 = state;
      r.player_at(10, 5, 0);
      r.d.player.mtn_no = 14;
      r.push = {1, 1, 1, 0, 0, 0.5f, {10, 5, 0}};
      // Taken away after the start, so the init still has everything and the failure falls on the
      // held player's step.
      c.take(r);
      gkEne15_PlyFunc(r.w);
      if (state == 0) EXPECT_TRUE(reported(r.d).count(c.text));
    }
  }
  En15Rig r;
  r.start(0, 1);
  r.exp().ctl = 1;
  // One past the last state: it must be reported and not used as an index.
  r.w->mode3 = 9;
  gkEne15_PlyFunc(r.w);
  EXPECT_TRUE(reported(r.d).count("gkEne15 Ply_func[mode3]"));
}

// Every state the creature and its held player can be in, a few ticks each,
// with one module slot, one work slot or one shared slot taken away: only
// reports come out (the sanitizers watch the rest).
TEST(En15, EveryStateRunsWithAnyOneServiceTakenAway) {
  struct State {
    std::uint8_t mode0, mode1, mode2, mode3;
    std::int32_t motion, frame;
    std::uint8_t ctl;
  };
  const State states[] = {
      {1, 0, 0, 0, 1, 50, 0},  {1, 1, 0, 0, 1, 50, 0},  {1, 2, 0, 0, 1, 50, 0},  {1, 3, 0, 0, 1, 50, 0},
      {1, 4, 1, 0, 2, 41, 0},  {1, 4, 0, 0, 3, 30, 0},  {1, 4, 1, 0, 4, 25, 0},  {2, 0, 0, 0, 5, 0, 0},
      {2, 0, 0, 0, 5, 22, 0},  {2, 0, 0, 6, 5, 55, 1},  {2, 0, 0, 6, 5, 78, 1},  {2, 0, 1, 0, 5, 0, 0},
      {3, 4, 0, 0, 10, 30, 0}, {4, 0, 0, 0, 11, 99, 0}, {5, 0, 0, 0, 0, 0, 0},   {1, 3, 0, 1, 1, 10, 1},
      {1, 3, 0, 2, 1, 10, 1},  {1, 3, 0, 3, 1, 10, 1},  {1, 3, 0, 4, 1, 10, 1},  {1, 3, 0, 5, 1, 10, 1},
      {1, 3, 0, 7, 1, 10, 1},  {1, 3, 0, 0, 1, 10, 1},
  };
  // Builds a fresh rig for every state, so a service taken away in one run is back for the next
  // and no damage done by a tick carries over.
  const auto run_all = [&](auto take) {
    for (const State& st : states) {
      En15Rig r;
      r.start(st.frame, st.motion);
      r.w->mode0 = st.mode0, r.w->mode1 = st.mode1, r.w->mode2 = st.mode2, r.w->mode3 = st.mode3;
      r.exp().ctl = st.ctl;
      r.player_at(0, 0, -8, 32768);
      // State 5 is the catch and needs its motion 19; the other states get a flung player's motion
      // 14.
      r.d.player.mtn_no = st.mode3 == 5 ? 19 : 14;
      r.push = {1, 2, 1, 0, 0, 0.5f, {0, 0, -8}};
      hit(r, 2, {0, 1, -8});
      // Comes last, because the start and the pending hit need the full tables. Three ticks also
      // let a state hand over to the next while the service is missing.
      take(r);
      for (int tick = 0; tick < 3; ++tick) gkEne15(r.w);
    }
  };
  // 14 module slots times 22 states, each for three ticks. A slot added to the module table has to
  // raise this bound to be covered.
  for (int n = 0; n < 14; ++n) run_all([n](En15Rig& r) { r.t.slot[n] = nullptr; });
  run_all([](En15Rig&) { orvek_en15_set_services(nullptr); });
  // Treats the table as an array of pointers, so its size gives the number of entries. That holds
  // only while the struct has nothing but pointer-sized function members.
  for (std::size_t k = 0; k < sizeof(ORVEK_ENEMY_SERVICES) / sizeof(void*); ++k)
    run_all([k](En15Rig& r) { reinterpret_cast<void**>(&r.d.work)[k] = nullptr; });
  for (std::size_t k = 0; k < sizeof(ORVEK_ZONZON_SERVICES) / sizeof(void*); ++k)
    run_all([k](En15Rig& r) { reinterpret_cast<void**>(&r.d.shared)[k] = nullptr; });
}

TEST(En15, CountersCountDownPerTickAndResetForANewWorld) {
  En15Rig r;
  std::uint8_t* c = orvek_en15_get_counters();
  // The creature isn't started, so this tick also runs the init; the counters count down all the
  // same.
  c[0] = 2, c[1] = 1;
  gkEne15(r.w);
  EXPECT_EQ(c[0], 1);
  EXPECT_EQ(c[1], 0);
  orvek_en15_reset_counters();
  // Read through the pointer fetched before the reset, so the reset has to clear the counters in
  // place and not swap the array.
  EXPECT_EQ(c[0], 0);
}

}  // namespace
}  // namespace enemy_test
