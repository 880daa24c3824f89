/*
 * Drives the creature, its children and the sand emitter through an En02Rig and checks the state,
 * records and reports that come out. Some tests write modes, frame and counters by hand to enter a
 * routine midway and call it directly; others tick a work and count how long a phase lasts. Draws
 * are queued in r.d.randoms before the call that takes them, so their order is the order in which
 * the routine asks. Case tables build a new rig for each row, because hits, counters and records
 * would otherwise carry over.
 */
#include "enemies/en02.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "assets/angles.h"
#include "en02_rig.h"
#include "enemies/family_work.h"

namespace {

using enemy_test::En02Rig;
using orvek::NJS_VECTOR;

// A draw is read as a fraction u of 2^31, so this one is u = 0.5.
constexpr std::int32_t kEn02Half = 0x40000000;
// The largest draw, u just under 1: int(3u) gives 2 and int(16u) gives 15, the last value of each
// range.
constexpr std::int32_t kEn02Top = 0x7FFFFFFF;

float en02_hd(float x1, float z1, float x2, float z2) { return std::hypot(x1 - x2, z1 - z2); }

TEST(En02Init, HitPointsChildrenAndTheWall) {
  for (const auto& [mode, hp] : {std::pair{2, 200}, std::pair{0, 300}, std::pair{1, 300}}) {
    SCOPED_TRACE(mode);
    En02Rig r;
    r.game_mode = mode;
    ORVEK_EN02& e = r.init();
    EXPECT_EQ(r.w->hp, hp);
    EXPECT_EQ(r.w->mode0, 1);
    // All three bits have to be set; other bits are left free.
    EXPECT_EQ(r.w->flg & 0x100018u, 0x100018u);
    EXPECT_EQ(e.attack_ct, 1);
    EXPECT_EQ(e.warp_floor, -1);
    EXPECT_EQ(e.ene_r_goal, 10.0f);
    // Slot 0 is asked for the maul, the ring and then the sixteen rocks, so this checks the order
    // of creation as well as the 18 calls.
    std::vector<std::int32_t> sets{5, 4};
    sets.insert(sets.end(), 16, 1);
    EXPECT_EQ(r.child_sets, sets);
    ASSERT_NE(e.maul, nullptr);
    EXPECT_EQ(e.maul->type, 0);
    EXPECT_EQ(e.ring->type, 1);
    for (ORVEK_ENEMY_WORK* rock : e.felsen) {
      ASSERT_NE(rock, nullptr);
      EXPECT_EQ(rock->type, 2);
      EXPECT_EQ(rock->id, 31);
      EXPECT_EQ(rock->lkwkp, r.w);
    }
    EXPECT_EQ(e.maul->lkwkp, r.w);
    EXPECT_EQ(r.model_pairs, (std::vector<std::array<std::int32_t, 2>>{{0, 1}}));
    EXPECT_EQ(r.dispatch_id, 31);
    EXPECT_EQ(r.dispatch, &gkEne02sub);
    ASSERT_EQ(r.walls.size(), 1u);
    EXPECT_EQ(r.walls[0].flags, 0u);
    EXPECT_EQ(r.walls[0].shape, 3u);
    EXPECT_EQ(r.walls[0].width, 10.0f);
  }
}

TEST(En02Init, AFullTableKeepsWhatWasMadeAndAReinitMakesNothing) {
  struct Case {
    std::int32_t limit;
    const char* text;
  };
  // The limit picks the child that fails: 0 refuses the maul, 1 the ring, and 9 lets both and
  // seven rocks through before refusing the eighth.
  for (const Case& c : {Case{0, "gkEne02_Init: ene[] voll (Maul)"}, Case{1, "gkEne02_Init: ene[] voll (Ring)"},
                        Case{9, "gkEne02_Init: ene[] voll (Felsen)"}}) {
    SCOPED_TRACE(c.text);
    En02Rig r;
    r.child_limit = c.limit;
    r.init();
    EXPECT_TRUE(r.said(c.text));
    EXPECT_EQ(static_cast<std::int32_t>(r.child_sets.size()), c.limit);
    // The record survives a failed creation. The next init finds it and skips the children, yet
    // still sets attack_ct again.
    EXPECT_NE(r.w->exp0, nullptr);
    EXPECT_EQ(r.dispatch, nullptr) << "the child routine waits for a whole init";
    EXPECT_EQ(r.e().mwal_no, -1);
    // Mode 0 sends the next tick through init once more. The limit is lifted first, so an
    // unchanged count can only come from the skip and not from another refusal.
    r.w->mode0 = 0;
    r.child_limit = 1000;
    r.tick();
    EXPECT_EQ(static_cast<std::int32_t>(r.child_sets.size()), c.limit) << "a re-init skips the creation";
    EXPECT_EQ(r.e().attack_ct, 1);
  }
  En02Rig r;
  r.table.slot[3] = nullptr;
  // tick() and not init(), since init() dereferences exp0, which stays null here.
  r.tick();
  EXPECT_TRUE(r.said("gkEne02_Init: sys->gm_mode"));
  EXPECT_EQ(r.w->exp0, nullptr);
}

// A creature buried and with its brain on, past MV00's first tick.
ORVEK_EN02& en02_brain_ready(En02Rig& r) {
  ORVEK_EN02& e = r.init();
  r.tick();  // MV00 entry
  r.w->mode1 = 1;
  // Both counters are set far from zero so that no countdown ends during a test; ct2 at 0, for
  // one, sets off the turn-about.
  r.w->ct0 = 1000;
  r.w->ct2 = 1000;
  return e;
}

TEST(En02Brain, WarpFloorsMoveTheBuriedCreatureInFrontOfThePlayer) {
  struct Case {
    std::uint8_t kind, second, third;
    bool warps;
    float x, z;  // where the creature lands (player at 0, -100 facing +z... ay 0 faces -z)
  };
  // The landing point is 40 from the player, turned by third * 1820 angle units. For third = 3
  // that is 5460 of 65536, about 30 degrees, so the creature lands near x = -20, z = -134.6.
  const float s = std::sin(3 * 1820 * 6.283185307f / 65536.0f), c = std::cos(3 * 1820 * 6.283185307f / 65536.0f);
  for (const Case& k : {Case{2, 0, 0, true, 0.0f, -140.0f}, Case{2, 1, 3, true, -40.0f * s, -100.0f - 40.0f * c},
                        Case{2, 5, 0, false, 0, 0}, Case{1, 0, 0, false, 0, 0}}) {
    SCOPED_TRACE(k.kind * 100 + k.second * 10 + k.third);
    En02Rig r;
    en02_brain_ready(r);
    r.warp_found = true;
    r.warp_floor.kind = k.kind;
    r.warp_floor.group1 = k.second;
    r.warp_floor.group2 = k.third;
    r.warp_index = 4;
    r.d.player.px = 0;
    r.d.player.pz = -100.0f;
    r.d.player.ay = 0;
    const float x0 = r.w->px, z0 = r.w->pz;
    gkEne02_BR00(r.w);
    if (k.warps) {
      EXPECT_EQ(r.e().warp_floor, 4);
      EXPECT_NEAR(r.w->px, k.x, 0.01f);
      EXPECT_NEAR(r.w->pz, k.z, 0.01f);
      // Standing still: the same floor resets, so the next warp is a tick later.
      gkEne02_BR00(r.w);
      EXPECT_EQ(r.e().warp_floor, -1);
      gkEne02_BR00(r.w);
      EXPECT_EQ(r.e().warp_floor, 4);
    } else {
      // A floor of kind 2 is remembered even when its second value, here 5, gives no warp. Kind 1
      // is not remembered and leaves -1.
      EXPECT_EQ(r.e().warp_floor, k.kind == 2 ? 4 : -1);
      EXPECT_NEAR(r.w->px, x0, 1e-3f);
      EXPECT_NEAR(r.w->pz, z0, 1e-3f);
    }
  }
  En02Rig r;
  en02_brain_ready(r);
  r.warp_found = true;
  r.warp_floor.kind = 2;
  r.d.player.mode0 = 6;
  gkEne02_BR00(r.w);
  EXPECT_EQ(r.e().warp_floor, -1) << "a swallowed player never warps the creature";
}

TEST(En02Brain, StrikeChoiceByDistanceProbeAndCount) {
  struct Case {
    std::int32_t attack_ct;
    float player_z;     // the creature at the origin faces -z
    bool wall;          // a wall 20 ahead
    std::int32_t hp, random;
    std::uint8_t mode2;
    std::int32_t attack_after;
  };
  // At count 0 and within reach the swallow (mode2 2) is chosen and draws a new count; otherwise
  // the bite (mode2 3) takes one off, stopping at 0. At 45 away only the bite reaches, and at 60
  // neither does, so the count of 2 stays.
  for (const Case& c : {
           Case{0, -30.0f, false, 200, 0, 2, 1},      // swallow, healthy: 1 + int(2u)
           Case{0, -30.0f, false, 200, kEn02Top, 2, 2},
           Case{0, -30.0f, false, 40, kEn02Top, 2, 2},    // weak: int(3u)
           Case{0, -30.0f, false, 40, 0, 2, 0},
           Case{0, -30.0f, true, 200, 0, 0, 0},       // a wall ahead: nothing
           Case{1, -30.0f, false, 200, 0, 3, 0},      // count not 0: the bite, one less
           Case{0, -45.0f, false, 200, 0, 3, 0},      // too far to swallow, near enough to bite
           Case{2, -60.0f, false, 200, 0, 0, 2},      // too far for both
       }) {
    SCOPED_TRACE(c.player_z * 10 + c.attack_ct + c.hp);
    En02Rig r;
    ORVEK_EN02& e = en02_brain_ready(r);
    r.w->px = r.w->pz = 0;
    r.w->ay = 0;
    r.d.player.px = 0;
    r.d.player.pz = c.player_z;
    r.d.player.hp = c.hp;
    e.attack_ct = c.attack_ct;
    // The box covers z from -22 to -18, between the creature at 0 and the player at -30.
    if (c.wall) r.d.walls.push_back({{-2, -10, -22}, {2, 10, -18}, 1});
    r.d.randoms = {c.random};
    gkEne02_BR00(r.w);
    EXPECT_EQ(r.w->mode2, c.mode2);
    EXPECT_EQ(e.attack_ct, c.attack_after);
    // Choosing a strike switches the brain off again, which en02_brain_ready had switched on
    // through mode1.
    if (c.mode2 != 0) EXPECT_EQ(r.w->mode1, 0);
  }
}

TEST(En02Buried, ChasesWobblesAndTurnsAbout) {
  for (const std::int32_t count : {1, 0}) {
    SCOPED_TRACE(count);
    En02Rig r;
    ORVEK_EN02& e = r.init();
    e.attack_ct = count;
    r.d.player.px = 0;
    r.d.player.pz = -100.0f;
    r.d.randoms = {0, 0};
    r.tick();  // entry and the first step
    // The chasing point lies d short of the player, and one tick covers a sixteenth of the way.
    // With count 1 it is z = -95 and the step reaches -5.9375; with count 0 it is -60 and the step
    // reaches -3.75.
    const float d = count ? 5.0f : 40.0f;
    EXPECT_NEAR(r.w->pz, (-100.0f - (-d)) * 0.0625f, 1e-4f);
    EXPECT_EQ(r.w->ct0, 39);
    EXPECT_EQ(r.w->flg & 0x188000u, 0x188000u);
    EXPECT_EQ(r.room_flags.back(), (std::array<std::uint32_t, 2>{0, 1}));
  }
  // The wobble flips every nine ticks.
  En02Rig r;
  r.init();
  // The sign of dir_ax tells the side of the wobble, so nine ticks on each side make a full swing
  // of 18.
  std::vector<std::int32_t> signs;
  for (int i = 0; i < 20; ++i) {
    r.tick();
    signs.push_back(family_work::dir_ax(*r.w) > 0 ? 1 : -1);
  }
  EXPECT_EQ(signs[0], -1);
  for (int i = 1; i < 9; ++i) EXPECT_EQ(signs[static_cast<std::size_t>(i)], -1) << i;
  EXPECT_EQ(signs[9], 1);
  EXPECT_EQ(signs[18], -1);
  // The turn-about pivots about the point 40 ahead: the player stands on
  // the chasing point, so the creature does not move before it turns.
  En02Rig p;
  p.init();
  p.tick();
  p.w->ct2 = 0;
  p.w->px = p.w->pz = 0;
  p.w->ay = 0;
  p.d.player.px = 0;
  // attack_ct is 1 after init, so the chasing point is 5 short of the player: z = 0, where the
  // creature already stands.
  p.d.player.pz = -5.0f;
  p.tick();
  const std::int32_t ay = p.w->ay;
  // Looking 40 ahead along the new heading has to lead back to the pivot. That was (0, -40) as
  // seen from the start at the origin, hence a distance of 40.
  const float fx = p.w->px - 40 * orvek::angle_sin(static_cast<orvek::Angle>(ay));
  const float fz = p.w->pz - 40 * orvek::angle_cos(static_cast<orvek::Angle>(ay));
  EXPECT_NEAR(en02_hd(fx, fz, 0, 0), 40.0f, 0.01f) << "the pivot lies 40 from where it stood";
  // Cutting both sides to 16 bits makes headings that differ by a whole turn of 0x10000 compare
  // equal.
  EXPECT_EQ(static_cast<std::int16_t>(ay), static_cast<std::int16_t>(family_work::dir_ay(*p.w) + 0x8000));
  EXPECT_EQ(p.w->ct2, 20);
}

TEST(En02Buried, TheRumbleStartsOnceAndIsThenPanned) {
  En02Rig r;
  r.init();
  r.tick();
  EXPECT_EQ(std::count_if(r.d.sounds.begin(), r.d.sounds.end(), [](auto& s) { return s.sound == 0x11300; }), 1);
  // The double plays no sound, so the test itself has to say that the rumble is running; only then
  // does the next tick go to slot 9.
  r.rumble_playing = true;
  r.tick();
  EXPECT_EQ(r.pans, 1);
}

TEST(En02Shake, HeldThenFadingByNineTenthsAndNoneInEvents) {
  En02Rig r;
  ORVEK_EN02& e = r.init();
  // Bit 0x80000 holds the shake at its strength. With the bit cleared, each tick multiplies the
  // strength by 0.9.
  r.w->flg &= ~0x80000u;
  e.shake = 1.0f;
  r.w->mode0 = 2;
  r.d.randoms.assign(300, kEn02Top);
  int ticks = 0;
  while (e.shake > 0.01f && ticks < 100) r.tick(), ++ticks;
  // ln 0.01 / ln 0.9 is about 43.7, so 44 ticks: 0.9^43 is 0.0108, still above the limit, and
  // 0.9^44 is 0.0097.
  EXPECT_EQ(ticks, static_cast<int>(std::ceil(std::log(0.01) / std::log(0.9))));
  r.camera.clear();
  r.tick();
  ASSERT_EQ(r.camera.size(), 1u);
  // The camera is still written, but with 0. A top draw would give +shake/2, so an exact 0 shows
  // that a strength below the limit counts as none.
  EXPECT_EQ(r.camera[0].x, 0.0f);
  // Mode 5 makes no camera call at all, so the size stays at 1.
  r.w->mode0 = 5;
  r.tick();
  EXPECT_EQ(r.camera.size(), 1u);
  // Held: the offset spans +-shake/2 and the amplitude stays.
  r.w->mode0 = 2;
  r.w->flg |= 0x80000u;
  e.shake = 2.0f;
  // The draws go to x, y and z in turn, each as (u - 0.5) * shake. With a shake of 2, u = 0 gives
  // -1, the top gives 1 and a half gives 0.
  r.d.randoms = {0, kEn02Top, kEn02Half};
  r.tick();
  EXPECT_NEAR(r.camera.back().x, -1.0f, 1e-5f);
  EXPECT_NEAR(r.camera.back().y, 1.0f, 1e-5f);
  EXPECT_NEAR(r.camera.back().z, 0.0f, 1e-5f);
  EXPECT_EQ(e.shake, 2.0f);
}

TEST(En02FrameSounds, OncePerFrameAndOnEveryHeldTick) {
  struct Case {
    std::int32_t rate;
    int expected;
  };
  // The sound belongs to whole frame 6 and is decided on each call. At full rate the calls see
  // frames 6, 7 and 8, so one sounds; at rate 0 they see 6 three times; at half rate they see 6,
  // 6.5 and 7, so two sound.
  for (const Case& c : {Case{0x10000, 1}, Case{0, 3}, Case{0x8000, 2}}) {
    SCOPED_TRACE(c.rate);
    En02Rig r;
    r.init();
    r.w->mtn_no = 2;
    r.w->frm_no = 6 * 65536;
    r.w->mode0 = 2;
    r.w->mtn_add = c.rate;
    r.d.sounds.clear();
    for (int i = 0; i < 3; ++i) gkEne02_FrameSE(r.w), r.w->frm_no += c.rate;
    EXPECT_EQ(std::count_if(r.d.sounds.begin(), r.d.sounds.end(), [](auto& s) { return s.sound == 0x1011306; }),
              c.expected);
  }
}

// A player 10 ahead of the creature whose joint 5 touches it.
void en02_player_touch(En02Rig& r, float hp) {
  r.w->px = r.w->py = r.w->pz = 0;
  r.w->ay = 0;
  // Replacing the whole player drops whatever init or the rig left in it, so a caller has to set
  // its own player fields after this call.
  r.d.player = {};
  r.d.player.pz = -10.0f;
  r.d.player.py = -10.0f;
  r.d.player.hp = static_cast<std::int32_t>(hp);
  r.d.player.mode0 = 1;
  r.d.player_capsule = {{0, -10, -10}, {0, 10, -10}, 2.0f};
  r.d.player_joints = {{0, -10, -10}, {0, 0, -10}};
  // Eleven joints wait at z = 200, far from the capsule of radius 2, and joint 5 is then laid on
  // its axis, so no other joint can hit.
  r.d.work_joints.assign(12, NJS_VECTOR{0, 0, 200});
  r.d.work_joints[5] = {0, 0, -10};
}

TEST(En02Sweep, LightJointsStopAtZeroAndJointElevenKills) {
  struct Case {
    std::int32_t hp, joint;
    std::int32_t hp_after;
    std::uint8_t mode0, mode2;
  };
  // Joint 5 takes 10 but stops at 0, so 5 hit points end at 0 and the player is only knocked down
  // (mode0 4). Joint 11 takes 30 with no such stop, so 20 ends at -10 and gives mode0 6 with mode2
  // 2.
  for (const Case& c : {Case{50, 5, 40, 4, 0}, Case{5, 5, 0, 4, 0}, Case{50, 11, 20, 4, 0}, Case{20, 11, -10, 6, 2}}) {
    SCOPED_TRACE(c.hp * 100 + c.joint);
    En02Rig r;
    r.init();
    en02_player_touch(r, static_cast<float>(c.hp));
    // The shared setup left joint 5 on the player. It is moved off first, and the next line brings
    // it back only when it is the joint on test.
    r.d.work_joints[5] = {0, 0, 200};
    r.d.work_joints[static_cast<std::size_t>(c.joint)] = {0, 0, -10};
    // Modes, motion and frame put the routine in the middle of the sweep, so a single call is
    // enough to land the hit.
    r.w->mode2 = 4;
    r.w->mode3 = 1;
    r.w->mtn_no = 3;
    r.w->frm_no = 16 * 65536;
    r.w->ct0 = 100;
    gkEne02_MV04(r.w);
    EXPECT_EQ(r.d.player.hp, c.hp_after);
    EXPECT_EQ(r.d.player.mode0, c.mode0);
    EXPECT_EQ(r.d.player.mode2, c.mode2) << "struck from the front";
    EXPECT_EQ(r.d.player.flg & 0x10004u, 0x10004u);
    // Once hit, the player is not hit again.
    const std::int32_t hp = r.d.player.hp;
    gkEne02_MV04(r.w);
    EXPECT_EQ(r.d.player.hp, hp);
  }
}

TEST(En02Swallow, OnlyAWeakPlayerIsSwallowedAndDrawnIn) {
  // The two values lie on either side of the limit: 59 is swallowed, goes to -1 hit points and
  // starts motion 17, while 60 keeps its hit points and the creature goes on to motion 16.
  for (const std::int32_t hp : {59, 60}) {
    SCOPED_TRACE(hp);
    En02Rig r;
    r.init();
    en02_player_touch(r, static_cast<float>(hp));
    r.d.work_joints[11] = {0, 0, -10};
    r.w->mode2 = 2;
    r.w->mode3 = 1;
    r.w->frm_no = 0;
    gkEne02_MV02(r.w);
    if (hp < 60) {
      EXPECT_EQ(r.d.player.hp, -1);
      EXPECT_EQ(r.d.player.mode0, 6);
      EXPECT_EQ(r.w->mode3, 3);
      EXPECT_EQ(r.w->mtn_no, 17);
      EXPECT_NEAR(r.e().hold_z, -10.182848f, 1e-4f);
      // Eight ticks draw the player onto the hold point.
      r.d.player.pz = -30.0f;
      r.w->frm_no = 65536;
      // The player was put about 20 away from the hold point. ct0 counts these calls down and has
      // to reach 0 on the eighth, just as the player arrives.
      for (int i = 0; i < 8; ++i) gkEne02_MV02(r.w);
      EXPECT_NEAR(r.d.player.pz, r.e().hold_z, 1e-4f);
      EXPECT_EQ(r.w->ct0, 0);
    } else {
      EXPECT_EQ(r.d.player.hp, 60);
      EXPECT_EQ(r.w->mode3, 2);
      EXPECT_EQ(r.w->mtn_no, 16);
    }
  }
}

TEST(En02Rocks, TwelveToFifteenRestingRocksFall) {
  struct Case {
    std::int32_t random, busy, expected;
  };
  // The number wanted is 12 for a draw of 0 and 15 for the top one, but it cannot exceed the rocks
  // at rest: with 10 busy only 6 are left, and with 16 none.
  for (const Case& c : {Case{0, 0, 12}, Case{kEn02Top, 0, 15}, Case{0, 10, 6}, Case{0, 16, 0}}) {
    SCOPED_TRACE(c.random + c.busy);
    En02Rig r;
    ORVEK_EN02& e = r.init();
    // Step 2 marks a rock already under way. A newly started one is at step 0, which is how the
    // count below tells them apart.
    for (int i = 0; i < c.busy; ++i) e.felsen[i]->mode2 = 3, e.felsen[i]->mode3 = 2;
    r.d.randoms = {c.random};
    gkEne02_FallingRock(r.w);
    int falling = 0;
    for (int i = c.busy; i < 16; ++i) falling += e.felsen[i]->mode2 == 3 && e.felsen[i]->mode3 == 0;
    EXPECT_EQ(falling, c.expected);
    for (int i = 0; i < c.busy; ++i) EXPECT_EQ(e.felsen[i]->mode3, 2) << "a busy rock is left alone";
    // The first resting rock has the index `busy`. The condition also keeps index 16, past the
    // last rock, from being read when all are busy.
    if (c.expected) EXPECT_EQ(e.felsen[c.busy]->py, r.w->py + 60.0f);
  }
}

TEST(En02PlayerControl, ReactionRowsByCharacterAndOwnership) {
  struct Case {
    std::int32_t ply_id;
    std::uint8_t mode0, mode2;
    std::int32_t motion;
  };
  // ply_id, mode0 and mode2 choose the motion together: for mode0 4 and mode2 0, id 0 plays 21 and
  // id 1 plays 29.
  for (const Case& c : {Case{0, 4, 0, 21}, Case{0, 4, 1, 22}, Case{1, 4, 0, 29}, Case{3, 4, 1, 30},
                        Case{0, 6, 0, 26}, Case{0, 6, 1, 25}, Case{2, 6, 1, 33}, Case{3, 6, 3, 30}}) {
    SCOPED_TRACE(c.ply_id * 100 + c.mode0 * 10 + c.mode2);
    En02Rig r;
    r.init();
    r.d.player.ply_id = c.ply_id;
    r.d.player.mode0 = c.mode0;
    r.d.player.mode2 = c.mode2;
    r.d.player.mode3 = 0;
    // link_work names the work that holds the player. The routine acts here because it is this
    // creature; with `other` in its place below, it leaves everything as it was.
    r.d.player.link_work = r.w;
    gkEne02_PlayerControl(r.w);
    EXPECT_EQ(r.d.player.mtn_no, c.motion);
    EXPECT_EQ(r.d.player.mode3, 1);
    EXPECT_EQ(r.d.player.link_work, r.w);
    EXPECT_EQ(r.links, std::vector<std::int32_t>{1});
    EXPECT_FALSE(r.said("gkEne02_PlayerControl: mtn[sys->ply_id] ausserhalb"));
  }
  // Another family's hold is left alone.
  En02Rig r;
  r.init();
  ORVEK_ENEMY_WORK* other = r.add_work(5);
  r.d.player.mode0 = 4;
  r.d.player.link_work = other;
  gkEne02_PlayerControl(r.w);
  EXPECT_EQ(r.d.player.mtn_no, 0);
  EXPECT_TRUE(r.links.empty());
}

TEST(En02PlayerControl, AKnockDownRecoversAndReleasesThePlayer) {
  En02Rig r;
  r.init();
  r.d.player.mode0 = 4;
  r.d.player.link_work = r.w;
  gkEne02_PlayerControl(r.w);  // take-over
  r.d.player.frm_no = 0;
  gkEne02_PlayerControl(r.w);  // the knock motion ran out: recovery
  EXPECT_EQ(r.d.player.mtn_no, 23);
  EXPECT_EQ(r.d.player.mode3, 2);
  gkEne02_PlayerControl(r.w);  // the recovery ran out
  EXPECT_EQ(r.d.player.mode0, 1);
  EXPECT_EQ(r.d.player.link_work, nullptr);
  // The release undoes the take-over: the link is cleared, both bits of 0x10004 go, and slot 6 is
  // called with 0 to match the earlier 1.
  EXPECT_EQ(r.d.player.flg & 0x10004u, 0u);
  EXPECT_EQ(r.links, (std::vector<std::int32_t>{1, 0}));
}

TEST(En02Hits, WeaponRulesAndOnlyVulnerableWorksDie) {
  struct Case {
    std::int32_t weapon, accumulator;
    std::uint32_t flg2;
    bool vulnerable;
    std::int32_t hp;
    bool hp_lowered, dies;
  };
  // With 1 hit point left any damage is enough, so the rows separate losing points from dying.
  // Weapon 16 does nothing without the accumulator or flg2 bit 0x4. Weapon 17 lowers the points
  // but kills only with that bit. Weapon 2 needs neither, yet kills only a vulnerable work.
  for (const Case& c : {Case{16, 0, 0, true, 1, false, false}, Case{16, 1, 0, true, 1, true, true},
                        Case{16, 0, 0x4, true, 1, true, true}, Case{17, 0, 0, true, 1, true, false},
                        Case{17, 0, 0x4, true, 1, true, true}, Case{2, 0, 0, false, 1, true, false},
                        Case{2, 0, 0, true, 1, true, true}}) {
    SCOPED_TRACE(c.weapon * 1000 + c.accumulator * 100 + static_cast<int>(c.flg2) * 10 + c.vulnerable);
    En02Rig r;
    r.init();
    r.w->hp = c.hp;
    r.w->flg2 |= c.flg2;
    if (c.vulnerable) r.w->flg |= 0x400000u;
    r.d.object_count = 24;
    r.w->wpnr_no = c.weapon;
    r.w->dm_wpn = c.weapon;
    r.w->dm_time = 5;
    r.w->dm_acc = 0;
    r.w->dmflg = c.accumulator ? 0x10u : 0u;  // weapon 16 adds 1 in the near band
    r.w->djnt_no = 3;
    r.w->dam[3] = 10;  // the hit detection's damage
    r.w->flg |= 0x4u;
    const bool died = gkEne02_HitCheck(r.w, true);
    EXPECT_EQ(r.w->hp < c.hp, c.hp_lowered) << r.w->hp;
    EXPECT_EQ(died, c.dies);
    // Death shows both in the return value and in mode0 4, and the two have to agree.
    EXPECT_EQ(r.w->mode0 == 4, c.dies);
  }
}

TEST(En02Death, TheBodyIsAMobileWallFromFrame158To350) {
  En02Rig r;
  r.init();
  r.frames[11] = 360;
  r.d.work_joints.assign(12, NJS_VECTOR{3, 0, 4});
  r.d.player.pz = -500.0f;
  r.w->flg |= 0x400000u;
  r.w->mode0 = 4;
  r.w->mode2 = 0;
  r.w->mode3 = 0;
  r.w->mtn_add = 0x10000;
  std::vector<std::pair<std::int32_t, bool>> on;
  // The frame the death step saw, and the wall after the tick.
  for (int i = 0; i < 400; ++i) {
    // Read before the tick, because the tick moves the frame on. Each pair then joins a frame with
    // the wall that it produced.
    const std::int32_t f = r.w->frm_no / 65536;
    r.tick();
    on.emplace_back(f, r.walls[0].flags == 1);
  }
  std::int32_t first = -1, last = -1;
  for (const auto& [f, active] : on)
    if (active) {
      if (first < 0) first = f;
      last = f;
    }
  // Frame 158 itself still leaves the wall off. It is on from 159 up to and including 350, and off
  // again at 351.
  EXPECT_EQ(first, 159);
  EXPECT_EQ(last, 350);
  EXPECT_NE(r.w->flg & 0x100000u, 0u) << "buried again after frame 350";
  EXPECT_EQ(r.w->mode3, 2);
  // Every joint was put at (3, 0, 4), so an x of 3 shows that the wall follows the body's joints
  // and not the creature's own position.
  EXPECT_EQ(r.walls[0].x, 3.0f);
}

TEST(En02Children, MouthRiseAndSink) {
  En02Rig r;
  ORVEK_EN02& e = r.init();
  ORVEK_ENEMY_WORK* m = e.maul;
  r.tick(m);  // child init
  // Bit 0x1 is set at rest and cleared while the mouth is up, so the loop below can wait for it to
  // see the sinking end.
  EXPECT_EQ(m->mdflg & 0x5u, 0x5u);
  m->mode2 = 1;
  m->mode3 = 0;
  for (int i = 0; i < 11; ++i) r.tick(m);
  EXPECT_EQ(m->shp_ct, 1000.0f);
  EXPECT_EQ(m->ct0, 11);
  EXPECT_EQ(m->mdflg & 0x1u, 0u);
  m->mode2 = 2;
  m->mode3 = 0;
  int ticks = 0;
  while (!(m->mdflg & 0x1u) && ticks < 50) r.tick(m), ++ticks;
  // Sinking takes one tick more than the eleven of the rise, and the last one also puts mode2 back
  // to 0.
  EXPECT_EQ(ticks, 12);
  EXPECT_EQ(m->mode2, 0);
}

TEST(En02Children, TheRingRollsThirtyTwoTicksBobbing) {
  En02Rig r;
  ORVEK_EN02& e = r.init();
  ORVEK_ENEMY_WORK* ring = e.ring;
  r.tick(ring);
  ring->mode2 = 4;
  ring->mode3 = 0;
  float lo = 1e9f, hi = -1e9f;
  int ticks = 0;
  while (ring->mode2 == 4 && ticks < 100) {
    r.tick(ring), ++ticks;
    lo = std::min(lo, ring->py);
    hi = std::max(hi, ring->py);
  }
  EXPECT_EQ(ticks, 32);
  EXPECT_EQ(r.speeds, 32);
  // The ring bobs by 2 around a height 5 below the creature. The upper bound is looser because
  // whole ticks need not fall exactly on the crest.
  EXPECT_NEAR(lo, r.w->py - 7.0f, 1e-3f);
  EXPECT_NEAR(hi, r.w->py - 3.0f, 0.05f);
  EXPECT_NE(ring->mdflg & 0x1u, 0u);
}

TEST(En02Children, ARockHangsFallsAndSinks) {
  for (const std::int32_t random : {0, kEn02Top}) {
    SCOPED_TRACE(random);
    En02Rig r;
    ORVEK_EN02& e = r.init();
    ORVEK_ENEMY_WORK* rock = e.felsen[0];
    r.tick(rock);
    rock->mode2 = 3;
    rock->mode3 = 0;
    rock->py = r.w->py + 60.0f;
    // The draw sets the hanging time, 1 tick for 0 and 60 for the top. It is queued before the
    // entry tick, and the loop counts only the ticks after that.
    r.d.randoms = {random};
    r.tick(rock);
    int hang = 0;
    while (rock->mode3 == 1) r.tick(rock), ++hang;
    EXPECT_EQ(hang, random ? 60 : 1);
    // The fall: -2.4, -2.8, ... until below the creature.
    float y = r.w->py + 60.0f, v = -2.0f;
    // The drop after n ticks is 0.2n^2 + 2.2n, which is 55.2 after 12 and 62.4 after 13, so a
    // height of 60 takes 13 ticks.
    int fall = 0;
    while (y >= r.w->py) v -= 0.4f, y += v, ++fall;
    int ticks = 0;
    while (rock->mode3 == 2 && ticks < 100) r.tick(rock), ++ticks;
    EXPECT_EQ(ticks, fall);
    // The last step would end 2.4 too low. The rock is set to the creature's height instead, so
    // exact equality holds.
    EXPECT_EQ(rock->py, r.w->py);
    int sink = 0;
    while (rock->mode2 == 3 && sink < 100) r.tick(rock), ++sink;
    // 31 ticks at 0.1 each make the 3.1 checked below.
    EXPECT_EQ(sink, 31);
    EXPECT_NEAR(rock->py, r.w->py - 3.1f, 1e-3f);
  }
}

TEST(En02Sand, SpraysAndParticlesByKind) {
  struct Case {
    std::int32_t kind, sprays, particles;
  };
  // Kinds 0 to 9 have a pattern; 10 and -1 lie just outside and emit nothing.
  for (const Case& c : {Case{0, 6, 2}, Case{1, 6, 2}, Case{2, 5, 6}, Case{3, 5, 6}, Case{4, 6, 0}, Case{5, 8, 0},
                        Case{6, 5, 0}, Case{7, 7, 0}, Case{8, 7, 6}, Case{9, 6, 6}, Case{10, 0, 0}, Case{-1, 0, 0}}) {
    SCOPED_TRACE(c.kind);
    En02Rig r;
    // There is no init before this, so the emitter has to manage without the record in exp0; type
    // alone selects the colour set.
    r.w->type = 1;
    const NJS_VECTOR at{10, 0, 20};
    orvek_en02_sand_particle_at(r.w, &at, c.kind);
    int sprays = 0, particles = 0;
    for (const auto& e : r.effects) {
      if (e.id == 253) {
        ++sprays;
        EXPECT_EQ(e.mask, 0x3Fu);
        EXPECT_EQ(e.type, 1) << "the rock variant's colour set";
        EXPECT_EQ(e.flg, 1u);
      } else {
        ++particles;
        EXPECT_EQ(e.id, 254);
        EXPECT_EQ(e.mask, 0xFu);
      }
    }
    EXPECT_EQ(sprays, c.sprays);
    EXPECT_EQ(particles, c.particles);
    // Each started effect gets one field write. The unscripted slot answer of 5 counts as a
    // successful start.
    EXPECT_EQ(r.fields.size(), static_cast<std::size_t>(sprays + particles));
  }
}

TEST(En02Sand, AnyNegativeSlotIsAFailedStartAndMirrorsNegateScales) {
  En02Rig r;
  const NJS_VECTOR at{0, 0, 0};
  // Each call below takes one answer. A negative one, -2 as much as -1, is handed back as it is,
  // and no fields are written for it.
  r.effect_slots = {-1, -2, 7};
  EXPECT_EQ(gkEne02_SetSandSpr(r.w, 0, &at, 2, 0x3, 0.8f, 0), -1);
  EXPECT_EQ(gkEne02_SetSandSpr(r.w, 0, &at, 2, 0x3, 0.8f, 0), -2);
  EXPECT_TRUE(r.fields.empty());
  r.d.randoms = {kEn02Half};
  EXPECT_EQ(gkEne02_SetSandSpr(r.w, 0, &at, 3, 0x1, 0.8f, 0x4000), 7);
  ASSERT_EQ(r.fields.size(), 1u);
  // Index 0 is the first failed start, which the rig logs all the same. A fourth argument of 2
  // negates the x and z scales, and 3 negates only x.
  EXPECT_EQ(r.effects[0].s[0], -0.8f);
  EXPECT_EQ(r.effects[0].s[2], -0.8f);
  EXPECT_EQ(r.effects[2].s[0], -0.8f);
  EXPECT_EQ(r.effects[2].s[2], 0.8f);
  EXPECT_EQ(r.effects[2].word4, 3);
  EXPECT_EQ(r.fields[0].mask, 0x1u);
  EXPECT_NEAR(r.fields[0].v[0], -0.5f, 1e-5f);
  EXPECT_NEAR(r.fields[0].v[1], 0.6f, 1e-5f);
  // Particles: the three groups from col[6].
  r.fields.clear();
  EXPECT_EQ(gkEne02_SetSandParticle(r.w, &at, 2), 5);
  ASSERT_EQ(r.fields.size(), 1u);
  EXPECT_EQ(r.fields[0].mask, 0x7u);
  const float expected[9] = {0, 1.0f, 0, 8, 8, 8, 1, 0.6f, 1};
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(r.fields[0].v[i], expected[i]) << i;
  // Type 6 is the first one past the end of col[6], so the call reports it and gives -1.
  EXPECT_EQ(gkEne02_SetSandParticle(r.w, &at, 6), -1);
  EXPECT_TRUE(r.said("gkEne02_SetSandParticle: type ausserhalb col[6]"));
}

TEST(En02Sand, TheScheduleKeepsItsRowsFramesAndKinds) {
  struct Row {
    std::int32_t motion, count, first, last;
    std::map<std::int32_t, std::int32_t> kinds;
  };
  const Row rows[] = {
      {1, 38, 0, 24, {{1, 3}, {2, 17}, {3, 11}, {5, 7}}}, {3, 54, 21, 69, {{1, 3}, {2, 14}, {3, 7}, {9, 30}}},
      {11, 113, 167, 359, {{5, 30}, {9, 83}}},             {14, 8, 0, 7, {{0, 8}}},
      {16, 47, 0, 52, {{2, 19}, {9, 28}}},                 {17, 37, 1, 92, {{2, 6}, {3, 31}}},
      {21, 3, 8, 9, {{0, 3}}},                             {22, 2, 6, 13, {{0, 2}}},
  };
  std::int32_t total = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.motion);
    const en02::SandRow* s = en02::sand_row(row.motion);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->count, row.count);
    std::map<std::int32_t, std::int32_t> kinds;
    // Both start outside the range of real frames, so the first entry replaces them.
    std::int32_t lo = 1 << 30, hi = -1;
    for (std::int32_t i = 0; i < s->count; ++i) {
      ++kinds[s->entries[i].kind];
      lo = std::min(lo, s->entries[i].frame);
      hi = std::max(hi, s->entries[i].frame);
    }
    EXPECT_EQ(kinds, row.kinds);
    EXPECT_EQ(lo, row.first);
    EXPECT_EQ(hi, row.last);
    total += s->count;
  }
  // The counts above add up to 302, so an entry gained or lost outside these eight rows shows here
  // too.
  EXPECT_EQ(total, en02::kSandEntries);
  // The element after the last row has motion -1. A motion without a row, such as 2, gives null.
  EXPECT_EQ(en02::kSandSchedule[en02::kSandRows].motion, -1);
  EXPECT_EQ(en02::sand_row(2), nullptr);
  const en02::SandEntry& first = en02::sand_row(1)->entries[0];
  EXPECT_EQ(first.z, -33.0f);
  EXPECT_EQ(first.kind, 2);
}

TEST(En02Robustness, MissingTablesAndPlayersOnlyReport) {
  En02Rig r;
  r.init();
  // The table goes while the rig lives on, so the routines run without module slots and, after the
  // next line, without a player.
  orvek_en02_set_services(nullptr);
  r.d.player_present = false;
  // All 42 pairs of mode2 and mode3 are tried, so the index checks are reached as well. The modes
  // are written again before each tick, because a tick may change them.
  for (std::uint8_t m2 = 0; m2 < 7; ++m2)
    for (std::uint8_t m3 = 0; m3 < 6; ++m3) {
      r.w->mode0 = 1;
      r.w->mode2 = m2;
      r.w->mode3 = m3;
      r.tick();
    }
  for (std::uint8_t m0 = 2; m0 < 8; ++m0) {
    r.w->mode0 = m0;
    r.w->mode3 = 1;
    r.tick();
  }
  EXPECT_TRUE(r.said("gkEne02_Mode0 index"));
  EXPECT_TRUE(r.said("plp (en02)"));
  EXPECT_TRUE(r.said("gkEne02_MoveMode2 index"));
}

TEST(En02Bite, HoldTimesFromTheNearAndFarTables) {
  struct Case {
    float player_z;
    std::int32_t random, hold;
  };
  // int(16u): 0 for u = 0, 15 for the largest draw, 1 for 1/16.
  for (const Case& c : {Case{-40.0f, 0, 26}, Case{-40.0f, kEn02Top, 26}, Case{-40.0f, 0x08000000, 46},
                        Case{-100.0f, 0, 0}, Case{-100.0f, 0x08000000, 46}, Case{-100.0f, kEn02Top, 26}}) {
    SCOPED_TRACE(c.player_z + c.random);
    En02Rig r;
    r.init();
    r.w->px = r.w->pz = 0;
    r.w->ay = 0;
    r.d.player.pz = c.player_z;
    r.w->mode2 = 3;
    r.w->mode3 = 3;
    r.w->frm_no = 0;
    r.d.randoms = {c.random};
    gkEne02_MV03(r.w);
    EXPECT_EQ(r.w->mode3, 4);
    EXPECT_EQ(r.w->mtn_no, 2);
    // The draw 0x08000000 is 1/16 of 2^31 and picks entry 1. At 40 the near table answers and at
    // 100 the far one: both give 46 at entry 1 and 26 at entry 15, but at entry 0 the near one
    // gives 26 and the far one 0.
    EXPECT_EQ(r.w->ct0, c.hold);
    EXPECT_EQ(r.w->ct1, 16);
  }
}

TEST(En02Death, TheRockVariantRestsOnItsLastFrame) {
  En02Rig r;
  r.init();
  r.w->type = 1;
  // At one frame a tick, these 130 frames are the 130 ticks expected below.
  r.frames[8] = 130;
  r.w->mode0 = 4;
  r.w->mode2 = 1;
  r.w->mode3 = 0;
  r.w->mtn_add = 0x10000;
  int ticks = 0;
  while (r.w->mode3 != 2 && ticks < 500) r.tick(), ++ticks;
  EXPECT_EQ(ticks, 130);
  // With the rate at 0 the motion cannot run past its end, where the rig would wrap it round to
  // the first frame.
  EXPECT_EQ(r.w->mtn_add, 0);
  const std::int32_t frame = r.w->frm_no;
  for (int i = 0; i < 10; ++i) r.tick();
  EXPECT_EQ(r.w->frm_no, frame) << "the body keeps its last frame";
  EXPECT_TRUE(r.walls[0].flags == 0) << "only the long death makes a wall";
}

}  // namespace
