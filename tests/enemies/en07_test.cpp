/*
 * Checks family 07 from spawn to death by scripting the rig, running ticks or one routine
 * directly, and comparing the work, the player and the swarm's shared record with worked values.
 * The groups follow the life of a work: init, brain, grab, player control, damage, death and
 * flight, then runs with service slots or records taken away. Helpers bring a work to a starting
 * state: en07_spawn runs the init, en07_flying builds on it, and en07_body_grab goes on to a hold.
 * Spawns come before grabs, because the init clears the holder count and cool-down that the works
 * share.
 */
#include "enemies/en07.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "en07_rig.h"
#include "enemies/family_work.h"

namespace {

using enemy_test::En07Rig;
using orvek::NJS_VECTOR;

// Draws are read against 2^31, of which this is half: a draw out of 300 gives 150.
constexpr std::int32_t kEn07Half = 0x40000000;   // a random fraction of 0.5

// The goal height is a float kept as bits in an integer word, so it must go through these two
// helpers; a plain assignment would convert the number instead.
float en07_goal_height(ORVEK_ENEMY_WORK* w) { return family_work::word_float(w->family_144[1]); }
void en07_set_goal_height(ORVEK_ENEMY_WORK* w, float y) { family_work::set_word_float(w->family_144[1], y); }

// A work of the spawned type through its first tick (the init).
void en07_spawn(En07Rig& r, ORVEK_ENEMY_WORK* w, std::uint16_t type, float y = 10.0f) {
  // Type and height must stand before the tick, because the init picks flight, hang or lift from
  // them and may rewrite both.
  w->type = type;
  w->py = y;
  r.tick(w);
}

// A flying work 15 above the player's feet, 8 behind it (+z), facing it.
void en07_flying(En07Rig& r, ORVEK_ENEMY_WORK* w) {
  en07_spawn(r, w, 2, 15.0f);
  // The record is absent when a test has taken the allocation slot away. Sight is preset as seen,
  // yet the case with a blocked line still expects the brain to give up.
  if (w->exp0) r.e(w).sight = 1;
}

TEST(En07Init, TheSpawnedTypeChoosesFlightOrTheHangAndTheBrain) {
  struct Case {
    std::uint16_t type;
    bool ceiling;
    std::int32_t mode2, type_after;
    bool hanging;
    float y, ar;
  };
  // Type 2 flies, 3 and 4 hang where they spawn, and 0, 1 and 5 are lifted to the ceiling; without
  // a ceiling type 0 stays at 10. Afterwards the type is a brain number: 4 becomes 1, and 2, 3 and
  // 5 become 0.
  for (const Case& c : {Case{2, true, 4, 0, false, 10.0f, 3.5f}, Case{3, true, 0, 0, true, 10.0f, 1.5f},
                        Case{4, true, 0, 1, true, 10.0f, 1.5f}, Case{0, true, 0, 0, true, 30.0f, 1.5f},
                        Case{1, true, 0, 1, true, 30.0f, 1.5f}, Case{5, true, 0, 0, true, 30.0f, 1.5f},
                        Case{0, false, 0, 0, true, 10.0f, 1.5f}}) {
    // Reads as type and ceiling: 21 is type 2 under a ceiling, 0 is type 0 without one.
    SCOPED_TRACE(c.type * 10 + c.ceiling);
    En07Rig r;
    r.ceiling = c.ceiling ? 30.0f : 0.0f;
    r.d.randoms = {0, kEn07Half};  // the hit points, then the rest timer of a flyer
    r.w->type = c.type;
    r.w->py = 10.0f;
    // Calling the init alone shows its results before a move or brain step can change them.
    gkEne07_Init(r.w);
    ASSERT_NE(r.w->exp0, nullptr);
    ASSERT_NE(r.w->exp1, nullptr);
    EXPECT_EQ(r.w->mode0, 1);
    EXPECT_EQ(r.w->mode1, 1);
    EXPECT_EQ(r.w->mode2, c.mode2);
    EXPECT_EQ(r.w->type, c.type_after);
    EXPECT_EQ((r.w->flg & 0x400000u) != 0, c.hanging);
    EXPECT_FLOAT_EQ(r.w->py, c.y) << "lifted by up to 999 onto the ceiling above";
    if (c.y == 30.0f) EXPECT_FLOAT_EQ(r.w->opy, c.y) << "the old position follows the lift";
    EXPECT_FLOAT_EQ(r.w->wall_r, c.ar);
    EXPECT_FLOAT_EQ(r.e().ar_goal, c.ar);
    EXPECT_EQ(r.w->hp, 1);
    EXPECT_EQ(r.w->mtn_no, c.type == 2 ? 0 : 3);
    if (c.type == 2) EXPECT_EQ(r.e().rest_timer, 450);
    EXPECT_EQ(r.w->flg & 0x868u, 0x868u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.w->lgt), 5), std::string("\x01\x02\x03\x08\x0D", 5));
    EXPECT_EQ(r.w->lgt[5], 0xFF);
    // The streamed front() is evaluated on a failure alone, when the list is known to hold an
    // entry.
    EXPECT_TRUE(r.d.work_reports.empty()) << r.d.work_reports.front();
  }
}

TEST(En07Init, TheSwarmSharesTheFirstWorksRecordAndALaterSpawnClearsItsCounters) {
  En07Rig r;
  en07_spawn(r, r.w, 3);
  // Values other than 0, so that the second spawn shows which of them it clears.
  r.s().holders = 3;
  r.s().grab_active = 1;
  r.s().leader = 5;
  r.s().cool_down = 40;
  ORVEK_ENEMY_WORK* second = r.add_work(7);
  en07_spawn(r, second, 3);
  EXPECT_EQ(second->exp1, r.w->exp1);
  EXPECT_NE(second->exp0, r.w->exp0);
  EXPECT_EQ(r.s().holders, 0);
  EXPECT_EQ(r.s().grab_active, 0);
  EXPECT_EQ(r.s().cool_down, 0);
  EXPECT_EQ(r.s().leader, 5) << "the leader byte is kept";
}

// The brain of a flying work 15 above the player and 8 behind it.
struct En07BrainCase {
  const char* name;
  std::function<void(En07Rig&)> set;
  std::int32_t mode0, mode2;
  // holders is the count after the call; attack_position is compared for body grabs alone.
  std::int32_t holders, attack_position;
};

TEST(En07Brain, WakesGrabsTheHeadOrTheBodyOrGivesUp) {
  // Turns the flyer into a hanger by hand: the flag and mode2 0, where the brain waits for a
  // reason to wake.
  const auto hanging = [](En07Rig& r) {
    r.w->flg |= 0x400000u;
    r.w->mode2 = 0;
  };
  // A joining holder takes the old count as its position, so with two holders the new one gets 2;
  // with four the grab is given up. A count of 99 marks a held head. Angles run 65536 to the turn:
  // 3458 is 19 degrees and still faces the player, 3641 is 20 and does not, and 32768 turns the
  // player round to face the work. The height cases bracket a window between 10 and 23 above the
  // feet.
  const En07BrainCase cases[] = {
      {"noise wakes a hanger", [&](En07Rig& r) { hanging(r), r.d.player.stflg |= 0x100; }, 1, 1, 0, 0},
      {"a shot within 40 wakes it",
       [&](En07Rig& r) {
         // The work is at about z 0, so the player's z gives the distance: 39 lies within the
         // limit of 40, and 41 in the next case outside.
         hanging(r), r.d.player.stflg |= 0x200, r.d.player.mode2 = 7, r.d.player.pz = -39.0f;
       },
       1, 1, 0, 0},
      {"a shot at 41 does not",
       [&](En07Rig& r) {
         hanging(r), r.d.player.stflg |= 0x200, r.d.player.mode2 = 7, r.d.player.pz = -41.0f;
       },
       1, 0, 0, 0},
      {"a shot in mode2 5 does not",
       [&](En07Rig& r) { hanging(r), r.d.player.stflg |= 0x200, r.d.player.mode2 = 5, r.d.player.pz = -39.0f; },
       1, 0, 0, 0},
      {"weapon 1 within 15 wakes it", [&](En07Rig& r) { hanging(r), r.d.player.word_104 = 1; }, 1, 1, 0, 0},
      {"body grab from behind", [](En07Rig&) {}, 2, 0, 1, 0},
      {"the third holder", [](En07Rig& r) { r.s().holders = 2; }, 2, 0, 3, 2},
      {"a fifth gives up", [](En07Rig& r) { r.s().holders = 4; }, 1, 4, 4, 0},
      {"no body grab while the head is held", [](En07Rig& r) { r.s().holders = 99; }, 1, 4, 99, 0},
      {"face to face on a coin toss: the head",
       [](En07Rig& r) { r.d.player.ay = 32768, r.d.randoms = {0}; }, 2, 1, 99, 0},
      {"face to face, the toss lost: the body",
       [](En07Rig& r) { r.d.player.ay = 32768, r.d.randoms = {kEn07Half}; }, 2, 0, 1, 0},
      {"face to face with a holder: the body", [](En07Rig& r) { r.d.player.ay = 32768, r.s().holders = 1; }, 2, 0,
       2, 1},
      {"weapon 1", [](En07Rig& r) { r.d.player.word_104 = 1; }, 1, 4, 0, 0},
      {"busy player", [](En07Rig& r) { r.d.player.stflg |= 0x80000000u; }, 1, 4, 0, 0},
      {"no sight", [](En07Rig& r) { r.sight_blocked = true; }, 1, 4, 0, 0},
      {"cool-down", [](En07Rig& r) { r.s().cool_down = 1; }, 1, 4, 0, 0},
      {"attacks off", [](En07Rig& r) { r.d.player.not_grabbable = 1; }, 1, 4, 0, 0},
      {"cb_flg 0x4", [](En07Rig& r) { r.cb_flg = 0x4; }, 1, 4, 0, 0},
      {"distance 10", [](En07Rig& r) { r.d.player.pz = -10.0f; }, 1, 4, 0, 0},
      {"10 above the feet", [](En07Rig& r) { r.w->py = 10.0f; }, 1, 4, 0, 0},
      {"10.5 above", [](En07Rig& r) { r.w->py = 10.5f; }, 2, 0, 1, 0},
      {"22.5 above", [](En07Rig& r) { r.w->py = 22.5f; }, 2, 0, 1, 0},
      {"23 above", [](En07Rig& r) { r.w->py = 23.0f; }, 1, 4, 0, 0},
      {"facing 19 degrees off", [](En07Rig& r) { r.w->ay = 3458; }, 2, 0, 1, 0},
      {"facing 20 degrees off", [](En07Rig& r) { r.w->ay = 3641; }, 1, 4, 0, 0},
  };
  for (const En07BrainCase& c : cases) {
    SCOPED_TRACE(c.name);
    En07Rig r;
    r.d.current_slot = 0;
    en07_flying(r, r.w);
    // The spawn tick may have turned the work or changed its state. mode3 starts at 1 so that the
    // expected 0 proves that a grab restarts its steps.
    r.w->ay = 0;
    r.w->mode2 = 4;
    r.w->mode3 = 1;
    r.d.player_writes = 0;
    // Slot 6 differs from the leader byte's 0, so a leader that was written can be told from one
    // that was not.
    r.d.current_slot = 6;
    // Runs last, so that a case overrides the common starting values.
    c.set(r);
    gkEne07_BR00(r.w);
    EXPECT_EQ(r.w->mode0, c.mode0);
    EXPECT_EQ(r.w->mode2, c.mode2);
    EXPECT_EQ(r.s().holders, c.holders);
    if (c.mode0 == 2) {
      EXPECT_EQ(r.w->mode3, 0);
      if (c.mode2 == 0) EXPECT_EQ(r.e().attack_position, c.attack_position);
      // The head grabber and the first body holder lead. A leader stores its slot and sets the
      // player's held flags in a single write; later holders leave both alone.
      const bool leads = c.mode2 == 1 || c.holders == 1;
      EXPECT_EQ(r.s().leader, leads ? 6 : 0);
      EXPECT_EQ(r.d.player_writes, leads ? 1 : 0);
      if (leads) EXPECT_EQ(r.d.player.flg & 0x10004u, 0x10004u);
    }
  }
}

TEST(En07Brain, AFlyerOnlyLengthensItsRestAndNoiseResetsIt) {
  struct Case {
    // Weapon 1 nearby adds to a short rest: 250 + 50 = 300, while 310 is left as it is. Noise
    // ignores the old value and sets 300 + 150 = 450.
    std::int32_t rest, stflg, weapon, expected;
  };
  // The draws: 0.5 of 100 (50) or of 300 (150).
  for (const Case& c : {Case{250, 0, 1, 300}, Case{310, 0, 1, 310}, Case{100, 0x100, 2, 450}}) {
    SCOPED_TRACE(c.rest);
    En07Rig r;
    en07_flying(r, r.w);
    r.w->ay = 20000;  // never faces the player: no grab
    r.e().rest_timer = c.rest;
    r.d.player.stflg = static_cast<std::uint32_t>(c.stflg);
    r.d.player.word_104 = static_cast<std::uint32_t>(c.weapon);
    r.d.randoms = {kEn07Half, kEn07Half};
    gkEne07_BR00(r.w);
    EXPECT_EQ(r.e().rest_timer, c.expected);
    EXPECT_EQ(r.w->mode0, 1);
    EXPECT_EQ(r.w->mode2, 4) << "a flyer does not wake";
  }
}

TEST(En07Brain, TheDormantSwarmWakesOnNoiseAndSetsTheRoomFlag) {
  En07Rig r;
  en07_spawn(r, r.w, 4);
  // A call without noise comes first, to show that the brain leaves the hanger asleep.
  gkEne07_BR01(r.w);
  EXPECT_EQ(r.w->mode2, 0);
  r.d.player.stflg = 0x100;
  gkEne07_BR01(r.w);
  EXPECT_EQ(r.w->mode2, 1);
  // The type is the brain number, so after waking the work thinks with the brain of type 0.
  EXPECT_EQ(r.w->type, 0);
  EXPECT_EQ(r.rm_or, (std::vector<std::uint32_t>{1}));
}

TEST(En07Grab, FourHoldersTakePositionsInJumpOrderAndAFifthRoams) {
  En07Rig r;
  std::vector<ORVEK_ENEMY_WORK*> flyers{r.w};
  for (int i = 0; i < 4; ++i) flyers.push_back(r.add_work(7));
  // All five spawn before the first brain call: an init in between would set the shared holder
  // count back to 0 and a position would be given out twice.
  for (ORVEK_ENEMY_WORK* f : flyers) en07_flying(r, f);
  for (std::size_t i = 0; i < flyers.size(); ++i) {
    flyers[i]->ay = 0;
    r.d.current_slot = static_cast<std::int32_t>(i);
    gkEne07_BR00(flyers[i]);
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(flyers[static_cast<std::size_t>(i)]->mode0, 2);
    EXPECT_EQ(r.e(flyers[static_cast<std::size_t>(i)]).attack_position, i);
  }
  EXPECT_EQ(flyers[4]->mode0, 1);
  EXPECT_EQ(flyers[4]->mode2, 4);
  EXPECT_EQ(r.s().leader, 0);
}

// A body grab of the leader: the set-up tick, then the hold.
void en07_body_grab(En07Rig& r) {
  en07_flying(r, r.w);
  r.w->ay = 0;
  gkEne07_BR00(r.w);
  // A failed ASSERT leaves this helper alone; the calling test goes on.
  ASSERT_EQ(r.w->mode0, 2);
  r.tick();  // the set-up
}

TEST(En07Grab, TheBodyGrabLastsThreePassesBitesAtFrameNineAndReleasesThePlayer) {
  En07Rig r;
  // With 20 frames a pass, the 60 ticks of ct0 make three passes.
  r.frames[5] = 20;
  r.d.player.hp = 100;
  en07_body_grab(r);
  EXPECT_EQ(r.d.player.mode0, 4);
  EXPECT_EQ(r.d.player.mode2, 1) << "the leader holds the player";
  EXPECT_EQ(r.s().grab_active, 1);
  EXPECT_EQ(r.w->ct0, 60);
  // The cap of 200 ends the loop if the release never comes; the count then fails the check below.
  int ticks = 0;
  while (r.w->mode0 == 2 && ticks < 200) r.tick(), ++ticks;
  EXPECT_EQ(ticks, 61) << "a count of 60 lasts 61 ticks";
  EXPECT_EQ(r.w->mode2, 5) << "it recoils";
  EXPECT_EQ(r.d.player.hp, 94) << "three passes of frame 9 at 2 each";
  EXPECT_EQ(r.s().cool_down, 59) << "60 after the release, counted down by the leader";
  EXPECT_EQ(r.s().holders, 0);
  EXPECT_EQ(r.d.player.mode2, 2) << "the release kind";
}

TEST(En07Grab, TheShakeOffIsTestedOnceTwentyFiveTicksBeforeTheEnd) {
  struct Case {
    std::int32_t per_tick;
    int ticks;
  };
  // 36 ticks reach ct0 25: a total of 36 x 1 is over 30, 36 x 0 is not.
  for (const Case& c : {Case{1, 36}, Case{0, 61}}) {
    SCOPED_TRACE(c.per_tick);
    En07Rig r;
    r.frames[5] = 20;
    en07_body_grab(r);
    // Queued after the set-up tick, so the total holds the input of the hold alone. A case of 0
    // reads the same as an empty queue.
    r.levers.assign(200, c.per_tick);
    int ticks = 0;
    while (r.w->mode0 == 2 && ticks < 200) r.tick(), ++ticks;
    EXPECT_EQ(ticks, c.ticks);
  }
}

TEST(En07Grab, TheOtherHoldersLetGoWhenTheLeaderReleases) {
  En07Rig r;
  ORVEK_ENEMY_WORK* second = r.add_work(7);
  en07_flying(r, r.w);
  en07_flying(r, second);
  r.w->ay = second->ay = 0;
  r.d.current_slot = 0;
  gkEne07_BR00(r.w);
  r.d.current_slot = 1;
  gkEne07_BR00(second);
  // Both pass their set-up first. The leader's turns grab_active on, and clearing it afterwards is
  // the signal on which the second holder must let go.
  r.tick(r.w), r.tick(second);
  r.s().grab_active = 0;  // as after the leader's release
  r.tick(second);
  EXPECT_EQ(second->mode0, 1);
  EXPECT_EQ(second->mode2, 5);
}

TEST(En07Grab, ABiteNeverRaisesHitPoints) {
  struct Case {
    std::int32_t hp, body, head;
  };
  // A bite takes 2 from the body and 10 from the head, but a living player keeps at least 1: a
  // head bite at 5 gives 1, not -5. At 0 and below nothing changes, since lifting the value to 1
  // would revive the dead.
  for (const Case& c : {Case{15, 13, 5}, Case{5, 3, 1}, Case{2, 1, 1}, Case{1, 1, 1}, Case{0, 0, 0},
                        Case{-5, -5, -5}}) {
    SCOPED_TRACE(c.hp);
    EXPECT_EQ(en07::bitten_hp(c.hp, 2), c.body);
    EXPECT_EQ(en07::bitten_hp(c.hp, 10), c.head);
    En07Rig r;
    r.frames[5] = 20;
    en07_body_grab(r);
    r.d.player.hp = c.hp;
    // Jumps straight to the bite frame instead of playing the motion up to it.
    r.w->frm_no = 9 * 65536;
    r.tick();
    EXPECT_EQ(r.d.player.hp, c.body);
  }
}

TEST(En07Grab, TheHeadGrabBitesAtTenAndTwentyAndIsShakenOffOnlyAfterTwenty) {
  En07Rig r;
  r.frames[6] = 30;
  // Half a turn brings the player face to face with the work, which the head grab needs.
  r.d.player.ay = 32768;
  r.d.player.hp = 100;
  en07_flying(r, r.w);
  r.w->ay = 0;
  gkEne07_BR00(r.w);
  ASSERT_EQ(r.w->mode2, 1);
  r.tick();  // the set-up
  // Positions 0 to 3 belong to body holders; 4 is the head.
  EXPECT_EQ(r.e().attack_position, 4);
  EXPECT_EQ(r.d.player.mode2, 0);
  // At 7 a call the input is high from the start, so the frame, not the total, decides when the
  // shake-off succeeds.
  r.levers.assign(200, 7);
  int ticks = 0;
  while (r.w->mode0 == 2 && ticks < 100) r.tick(), ++ticks;
  EXPECT_EQ(ticks, 21) << "frame 21 is the first above 20";
  EXPECT_EQ(r.d.player.hp, 80) << "frames 10 and 20 at 10 each";
  EXPECT_EQ(r.s().holders, 0);
  EXPECT_EQ(r.s().cool_down, 59);
}

TEST(En07Grab, AfterAReleaseNoGrabStartsForSixtyTicks) {
  En07Rig r;
  en07_flying(r, r.w);
  // The work is slot 0, which the leader byte also names here, so its own ticks count the
  // cool-down.
  r.s().cool_down = 60;
  int ticks = 0;
  while (r.s().cool_down > 0) r.tick(), ++ticks;
  EXPECT_EQ(ticks, 60);
  // Sixty ticks of flight may have moved and turned it, so the grab position is set up again.
  r.w->ay = 0;
  r.w->py = 15.0f;
  r.w->px = 0, r.w->pz = 0;
  gkEne07_BR00(r.w);
  EXPECT_EQ(r.w->mode0, 2);
}

TEST(En07PlayerControl, TheLeaderPlaysTheHeldMotionsByCharacterAndFreesThePlayer) {
  struct Case {
    std::int32_t ply_id;
    std::uint8_t mode2;
    std::int32_t motion;
    bool frees;
  };
  // Rows pair a character and a kind of hold with a motion. Kinds 0 and 2 play out and free the
  // player; kind 1, the body hold, goes on.
  for (const Case& c : {Case{0, 0, 31, true}, Case{1, 1, 35, false}, Case{2, 2, 36, true}, Case{3, 0, 34, true},
                        Case{3, 2, 33, true}}) {
    SCOPED_TRACE(c.ply_id * 10 + c.mode2);
    En07Rig r;
    r.player_motion_frames = 12;
    en07_spawn(r, r.w, 2);
    r.d.player.mode0 = 4;
    r.d.player.mode2 = c.mode2;
    r.d.player.ply_id = c.ply_id;
    gkEne07_PlayerControl(r.w);
    EXPECT_EQ(r.d.player.mtn_no, c.motion);
    EXPECT_EQ(r.d.player.link_flag, 1);
    EXPECT_EQ(r.d.player.link_no, 7);
    // Starts at 1 for the call made above, so a motion of 12 frames frees the player on the 12th
    // call in all.
    int ticks = 1;
    while (r.d.player.mode0 == 4 && ticks < 100) gkEne07_PlayerControl(r.w), ++ticks;
    if (c.frees) {
      EXPECT_EQ(ticks, 12) << "a motion of 12 frames";
      EXPECT_EQ(r.d.player.mode0, 1);
      EXPECT_EQ(r.d.player.link_flag, 0);
      // Of the mask, the two grab bits 0x10004 must be gone and 0x8 must be set.
      EXPECT_EQ(r.d.player.flg & 0x1000Cu, 0x8u);
    } else {
      EXPECT_EQ(r.d.player.mode0, 4) << "the swarm hold lasts until a release";
    }
  }
}

TEST(En07PlayerControl, AnUnknownCharacterIsReportedAndNothingWritten) {
  En07Rig r;
  en07_spawn(r, r.w, 2);
  r.d.player.mode0 = 4;
  // The motion cases use characters 0 to 3; 4 must be refused before a player field is written.
  r.d.player.ply_id = 4;
  r.d.player_writes = 0;
  gkEne07_PlayerControl(r.w);
  EXPECT_TRUE(r.said("gkEne07_PlayerControl:sys->ply_id ausserhalb ply_motion"));
  EXPECT_EQ(r.d.player_writes, 0);
}

TEST(En07Damage, OneLeavesTheWorkAliveMoreKillsAndFiftyOneMinces) {
  struct Case {
    std::int32_t total;
    bool hanging;
    float hit_z;
    std::int32_t mode0, mode2, minces;
  };
  // The work has 1 hit point and dies below 0: a total of 1 leaves 0 and it lives, 2 leaves -1.
  // The death state then depends on the pose and the side of the hit, 0 or 1 for a hanger and 2 or
  // 3 for a flyer, while a total of 51 goes to 6.
  for (const Case& c : {Case{1, false, 1, 1, 4, 0}, Case{2, true, -1, 4, 0, 0}, Case{2, true, 1, 4, 1, 0},
                        Case{2, false, -1, 4, 2, 0}, Case{50, false, 1, 4, 3, 0}, Case{51, false, 1, 4, 6, 2}}) {
    SCOPED_TRACE(c.total);
    En07Rig r;
    en07_spawn(r, r.w, 2);
    if (c.hanging) r.w->flg |= 0x400000u;
    r.w->ay = 16384;  // the hit direction's local z is -x
    r.w->dvx = c.hit_z;
    // Split over two damage entries to show that the sum counts: 51 goes in as 26 and 25.
    r.w->dam[0] = c.total - c.total / 2;
    r.w->dam[13] = c.total / 2;
    // The flag leads gkEne07_Move to the damage; other tests call gkEne07_Damage themselves.
    r.w->flg |= 0x4u;
    gkEne07_Move(r.w);
    EXPECT_EQ(r.w->dam[0] + r.w->dam[13], 0);
    EXPECT_EQ(r.w->hp, 1 - c.total);
    EXPECT_EQ(r.w->mode0, c.mode0);
    EXPECT_EQ(r.w->mode2, c.mode2);
    EXPECT_EQ(r.minces, c.minces);
    EXPECT_EQ((r.w->flg & 0x2u) != 0, c.mode0 == 4);
  }
}

TEST(En07Damage, FireAndAcidWeaponsStartTheirEffects) {
  // 16, 19 and 20 burn, 15 is acid and 3 has neither effect; one blood burst is expected with all
  // five.
  for (const std::int32_t weapon : {16, 19, 20, 15, 3}) {
    SCOPED_TRACE(weapon);
    En07Rig r;
    en07_spawn(r, r.w, 2);
    r.w->dam[1] = 2;
    r.w->wpnr_no = weapon;
    gkEne07_Damage(r.w);
    const bool fire = weapon != 15 && weapon != 3;
    // An ASSERT, since the lines below index the list and would read past its end.
    ASSERT_EQ(r.fires.size(), fire ? 3u : 0u);
    if (fire) {
      EXPECT_FLOAT_EQ(r.fires[0].first, 1.2f);
      EXPECT_EQ(r.fires[0].second, 60);
      EXPECT_EQ(r.fires[2].second, 30);
    }
    EXPECT_EQ(r.acids, weapon == 15 ? 1 : 0);
    EXPECT_EQ(r.bursts, 1);
  }
}

TEST(En07Death, TheFallStartsAlongTheHitAndGravityTakesPointTwo) {
  En07Rig r;
  en07_spawn(r, r.w, 2, 20.0f);
  // The hit (3, 4, 0) has length 5 and so the direction (0.6, 0.8, 0). Sideways the body moves
  // twice 0.6 = 1.2; upward it moves 0.8, after which gravity takes 0.2 and leaves a speed of 0.6.
  r.w->dvx = 3.0f, r.w->dvy = 4.0f, r.w->dvz = 0;
  r.w->dam[0] = 5;
  gkEne07_Damage(r.w);
  ASSERT_EQ(r.w->mode2, 3) << "flying, hit from local z 0";
  const float x = r.w->px, y = r.w->py;
  gkEne07_Die(r.w);
  EXPECT_TRUE(r.w->flg & 0x200000u);
  EXPECT_FLOAT_EQ(r.w->px - x, 1.2f);
  // A difference of heights near 20 carries their rounding, which can be more than EXPECT_FLOAT_EQ
  // allows at 0.8.
  EXPECT_NEAR(r.w->py - y, 0.8f, 1e-5f);
  EXPECT_FLOAT_EQ(r.e().fall_vy, 0.6f);
  EXPECT_EQ(r.w->mtn_no, 14);
}

TEST(En07Death, AHangerKilledFallsTumblesLiesAndBleedsOnce) {
  En07Rig r;
  en07_spawn(r, r.w, 3, 20.0f);
  r.w->dvz = -1.0f;
  r.w->dam[0] = 2;
  gkEne07_Damage(r.w);
  ASSERT_EQ(r.w->mode0, 4);
  // State 5 is the expected end of the death steps; 400 ticks bound a fall that never gets there.
  for (int i = 0; i < 400 && r.w->mode3 < 5; ++i) r.tick();
  EXPECT_EQ(r.w->mode3, 5);
  EXPECT_FLOAT_EQ(r.w->py, 0.0f) << "it lies on the floor";
  EXPECT_EQ(r.pools, 1);
  EXPECT_TRUE(r.w->mtn_no == 28 || r.w->mtn_no == 29);
  // Runs on past the end to show that lying there adds no second pool.
  for (int i = 0; i < 20; ++i) r.tick();
  EXPECT_EQ(r.pools, 1) << "a dead body stays in its last state";
}

TEST(En07Death, ObjEdgePushesOffTheBoxEdgesWithinOneAndTestsTheDrop) {
  struct Case {
    // nx and nz are the expected position, vx and vz the expected fall speed.
    float x, z;
    float nx, nz, vx, vz;
    std::int32_t result;
  };
  // A box face from (10, 20) 8 wide and 6 deep.
  for (const Case& c : {Case{10.5f, 23, 9.9f, 23, -0.2f, 0, 1}, Case{17.5f, 23, 18.1f, 23, 0.2f, 0, 1},
                        Case{14, 20.5f, 14, 19.9f, 0, -0.2f, 1}, Case{14, 25.5f, 14, 26.1f, 0, 0.2f, 1},
                        Case{10.5f, 25.5f, 9.9f, 26.1f, -0.2f, 0.2f, 1}, Case{14, 23, 14, 23, 0, 0, 0},
                        Case{11.5f, 23, 11.5f, 23, 0, 0, 0}}) {
    SCOPED_TRACE(c.x * 100 + c.z);
    En07Rig r;
    en07_spawn(r, r.w, 2, 6.0f);
    r.w->px = c.x, r.w->pz = c.z;
    // The box spans x 10 to 18 and z 20 to 26 with its top at 6. A body at x 10.5 is 0.5 inside
    // the edge and goes to 9.9, just beyond it, with speed -0.2; at x 11.5 it is 1.5 inside and
    // stays.
    r.e().face = ORVEK_WALL{1, 7, 0, 0, 10, 6, 20, 8, -6, 6, 0, 0, 0, 0, 0};
    r.e().face_valid = 1;
    r.e().fall_vx = r.e().fall_vz = 0;
    EXPECT_EQ(gkEne07_ObjEdge(r.w), c.result);
    EXPECT_FLOAT_EQ(r.w->px, c.nx);
    EXPECT_FLOAT_EQ(r.w->pz, c.nz);
    EXPECT_FLOAT_EQ(r.e().fall_vx, c.vx);
    EXPECT_FLOAT_EQ(r.e().fall_vz, c.vz);
  }
  En07Rig r;
  en07_spawn(r, r.w, 2, 0.0f);
  // Near enough to the edge to be pushed, were there a drop beside the box.
  r.w->px = 10.5f;
  r.e().face = ORVEK_WALL{1, 7, 0, 0, 10, 0, 20, 8, -6, 6, 0, 0, 0, 0, 0};
  r.e().face_valid = 1;
  r.w->pz = 23;
  EXPECT_EQ(gkEne07_ObjEdge(r.w), 0) << "the floor right at its height: no drop";
}

// Three boxes stepping down to the left, their tops at 15, 10 and 5, each
// 8 wide and starting 2 left of the one above; the floor at 0 below.
constexpr float kEn07StepX[3] = {0.0f, -2.0f, -4.0f};

TEST(En07Death, AFallingBodySlidesOffBoxEdgesAtMostTwice) {
  En07Rig r;
  r.ceiling = 0;
  r.d.work.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR* from, NJS_VECTOR* to, NJS_VECTOR* n,
                                     std::uint32_t, std::int32_t, ORVEK_WALL* face,
                                     std::int32_t* number) -> std::int32_t {
    // Tried from the highest top down, so the first hit is the nearest surface below; index 3 is
    // the floor, which has no x limits.
    for (int i = 0; i <= 3; ++i) {
      const float y = 15.0f - 5.0f * static_cast<float>(i);
      if (!(from->y >= y && to->y < y)) continue;
      const float t = from->y == to->y ? 0.0f : (from->y - y) / (from->y - to->y);
      const NJS_VECTOR at{from->x + (to->x - from->x) * t, y, from->z + (to->z - from->z) * t};
      if (i < 3 && (at.x < kEn07StepX[i] || at.x > kEn07StepX[i] + 8.0f)) continue;
      *to = at;
      if (n) *n = {0, 1.0f, 0};
      if (face) {
        *face = i < 3 ? ORVEK_WALL{1, 0, 0, 0, kEn07StepX[i], 0, -4, 8, y, 8, 0, 0, 0, 0, 0}
                      : ORVEK_WALL{1, 7, 0, 0, -500, 0, -500, 1000, -10, 1000, 0, 0, 0, 0, 0};
      }
      if (number) *number = i + 1;
      return 1;
    }
    return 0;
  };
  en07_spawn(r, r.w, 2, 20.0f);
  // 0.5 is less than 1 from the first box's left edge at 0, so the first landing already slides,
  // toward the lower boxes on the left.
  r.w->px = 0.5f;
  r.w->dam[0] = 2;  // no hit direction: it drops straight down
  gkEne07_Damage(r.w);
  ASSERT_EQ(r.w->mode0, 4);
  std::vector<float> rests;
  for (int i = 0; i < 600 && r.w->mode3 < 6; ++i) {
    r.tick();
    // Rounded to hundredths so that float noise does not count as a new height.
    const float y = std::round(r.w->py * 100.0f) / 100.0f;
    // 0x200000 marks the fall. A height is noted when the body is out of it and the height differs
    // from the last one noted.
    if (!(r.w->flg & 0x200000u) && (rests.empty() || rests.back() != y)) rests.push_back(y);
  }
  EXPECT_EQ(r.w->mode3, 6);
  EXPECT_FLOAT_EQ(r.w->py, 5.0f) << "two slides, then it lies on the third box";
  EXPECT_EQ(rests, (std::vector<float>{15.0f, 10.0f, 5.0f}));
  EXPECT_EQ(r.w->ct1, 0);
  EXPECT_EQ(r.pools, 1);
}

TEST(En07Flight, ACounterOfNLastsNPlusOneTicks) {
  En07Rig r;
  en07_spawn(r, r.w, 2, 12.0f);
  r.w->mode2 = 5;
  r.w->mode3 = 0;
  r.w->mode1 = 0;
  r.tick();  // the recoil's set-up: ct0 14 without a random number
  ASSERT_EQ(r.w->ct0, 14);
  // From 14 the counter needs 14 ticks to reach 0, and the change of state comes on the one after.
  int ticks = 0;
  while (r.w->mode2 == 5 && ticks < 100) r.tick(), ++ticks;
  EXPECT_EQ(ticks, 15);
  EXPECT_EQ(r.w->mode2, 4);
  EXPECT_EQ(r.w->mode1, 0);
}

TEST(En07Flight, TheHeightEasesByAtMostPointThree) {
  struct Case {
    float gap, step;
  };
  // The step is 0.3 of the gap: 0.2 gives 0.06 and -0.25 gives -0.075. A gap of 1 gives 0.3, the
  // most a tick may move.
  for (const Case& c : {Case{1.0f, 0.3f}, Case{-1.0f, -0.3f}, Case{0.2f, 0.06f}, Case{-0.25f, -0.075f}}) {
    SCOPED_TRACE(c.gap);
    En07Rig r;
    en07_spawn(r, r.w, 2, 12.0f);
    r.w->mode2 = 5;
    r.w->mode3 = 1;
    r.w->ct0 = 10;
    en07_set_goal_height(r.w, 12.0f + c.gap);
    gkEne07_MV05(r.w);
    EXPECT_NEAR(r.w->py, 12.0f + c.step, 1e-5f);
  }
}

TEST(En07Flight, AvoidWallTurnsBetweenFloorAndCeilingAndBeforeAWall) {
  struct Case {
    const char* name;
    float y, ceiling;
    bool wall;
    std::int32_t side, result, ay;
    float goal;
  };
  // 1820 is 10 degrees, taken with the sign of `side`. When the work turns, its goal height stays
  // 20. With the floor or the ceiling alone it keeps its heading and the goal is set clear of that
  // face: 1 above the floor, or 17 under a ceiling at 25.
  for (const Case& c : {Case{"between", 0.5f, 6.0f, false, 1, 1, 1820, 20.0f},
                        Case{"between, other side", 0.5f, 6.0f, false, -1, 1, -1820, 20.0f},
                        Case{"floor only", 0.5f, 0.0f, false, 1, 0, 0, 4.5f - 3.5f},
                        Case{"ceiling only", 20.0f, 25.0f, false, 1, 0, 0, 25.0f - 4.5f - 3.5f},
                        Case{"wall ahead", 12.0f, 0.0f, true, -1, 1, -1820, 20.0f},
                        Case{"free", 12.0f, 0.0f, false, 1, 0, 0, 20.0f}}) {
    SCOPED_TRACE(c.name);
    En07Rig r;
    en07_spawn(r, r.w, 2, c.y);
    r.ceiling = c.ceiling;
    r.w->py = c.y;
    r.w->ay = 0;
    r.w->mode2 = 2;
    en07_set_goal_height(r.w, 20.0f);
    // A box from z -3 to -10, right ahead of a work at z 0 that faces -z.
    if (c.wall) r.d.walls.push_back({{-5, 0, -10}, {5, 100, -3}});
    EXPECT_EQ(gkEne07_AvoidWall(r.w, c.side), c.result);
    // Compared as signed 16 bits, because a turn to the negative side may wrap round: 63716 stands
    // for -1820.
    EXPECT_EQ(static_cast<std::int16_t>(r.w->ay), c.ay);
    EXPECT_FLOAT_EQ(en07_goal_height(r.w), c.goal);
  }
}

TEST(En07Flight, AvoidWallSpacesFlyersByThreeAndAHalf) {
  struct Case {
    float other_y, other_goal, goal;
  };
  // A neighbour 1 lower sends the goal up by 3.5, one 1 higher sends it down by 3.5, and one 10
  // higher leaves it at 20.
  for (const Case& c : {Case{14.0f, 10.0f, 23.5f}, Case{16.0f, 30.0f, 16.5f}, Case{25.0f, 30.0f, 20.0f}}) {
    SCOPED_TRACE(c.other_y);
    En07Rig r;
    ORVEK_ENEMY_WORK* other = r.add_work(7);
    en07_spawn(r, r.w, 2, 15.0f);
    en07_spawn(r, other, 2, c.other_y);
    other->px = 5.0f;
    en07_set_goal_height(other, c.other_goal);
    en07_set_goal_height(r.w, 20.0f);
    r.w->mode2 = 2;
    gkEne07_AvoidWall(r.w, 1);
    EXPECT_FLOAT_EQ(en07_goal_height(r.w), c.goal);
  }
}

TEST(En07Flight, CheckHangingWallRefusesAnOccupiedSpotNoCeilingOrAWallBelow) {
  struct Case {
    const char* name;
    std::function<void(En07Rig&)> set;
    std::int32_t result;
  };
  const Case cases[] = {
      {"free", [](En07Rig&) {}, 1},
      {"another flyer at the spot",
       [](En07Rig& r) {
         ORVEK_ENEMY_WORK* o = r.add_work(7);
         // One unit short of the line's end at (0, 30, -10) in both y and z. This work is never
         // spawned; its position is enough to occupy the spot.
         o->px = 0, o->py = 29.0f, o->pz = -9.0f;
       },
       0},
      {"no ceiling", [](En07Rig& r) { r.ceiling = 0; }, 0},
      {"not a level face", [](En07Rig& r) { r.ceiling_shape = 0; }, 0},
      {"a face not to land on", [](En07Rig& r) { r.ceiling_attribute = 0x8; }, 0},
      {"a wall below the spot", [](En07Rig& r) { r.d.walls.push_back({{-2, 0, -12}, {2, 40, -8}}); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    En07Rig r;
    r.frames[2] = 10;
    // Motion 2 has 10 frames here, so key 9 is its last.
    r.d.root_keys[9] = {0, 1.0f, -2.0f};
    en07_spawn(r, r.w, 2, 20.0f);
    // Lowered after the spawn, so that the line from 20 to 30 meets it halfway.
    r.ceiling = 25.0f;
    r.w->ay = 0;
    c.set(r);
    EXPECT_EQ(gkEne07_CheckHangingWall(r.w), c.result);
    if (c.result) {
      // The line from (0, 20, 0) to (0, 30, -10) meets the ceiling at
      // (0, 25, -5); the last frame's key (0, 1, -2) comes off it.
      EXPECT_FLOAT_EQ(r.e().hang_x, 0.0f);
      EXPECT_FLOAT_EQ(r.e().hang_y, 24.0f);
      EXPECT_FLOAT_EQ(r.e().hang_z, -3.0f);
      EXPECT_EQ(r.e().face_valid, 1);
      // The number with which the rig's line slot answers for the ceiling.
      EXPECT_EQ(r.e().face_index, 2);
    }
  }
}

TEST(En07Flight, AFlyerRestsThenSettlesUnderTheCeilingAndHangsAgain) {
  En07Rig r;
  r.frames[2] = 10;
  en07_spawn(r, r.w, 2, 20.0f);
  r.ceiling = 25.0f;
  r.d.player.pz = -200.0f;  // far away: the brain lets it roam
  // A rest of 3 runs out well before the flight counter of 50, so the rest must be what ends the
  // roaming.
  r.e().rest_timer = 3;
  r.w->mode3 = 1;
  r.w->ct0 = 50;
  for (int i = 0; i < 6 && r.w->mode2 == 4; ++i) r.tick();
  ASSERT_EQ(r.w->mode2, 8);
  EXPECT_EQ(r.w->mode1, 0);
  for (int i = 0; i < 20 && r.w->mode2 == 8; ++i) r.tick();
  EXPECT_EQ(r.w->mode2, 0);
  EXPECT_TRUE(r.w->flg & 0x400000u);
  EXPECT_NEAR(r.w->py, r.e().hang_y, 1.5f) << "eased an eighth a tick toward the hang point";
}

// Every slot of the work's table and every record missing in turn: a swarm
// spawns, wakes, hovers, grabs, bites, dies and lies; nothing may crash.
TEST(En07MissingSlots, TheWholeLifeRunsWithEachSlotMissing) {
  // The rounds compare no outcome: reaching the end without a crash is the test.
  for (std::size_t slot = 0; slot < 77; ++slot) {
    SCOPED_TRACE(slot);
    En07Rig r;
    r.frames[5] = 6;
    r.frames[6] = 22;
    // The table is treated as an array of pointers, one a slot. Slot 0 is left in place, which
    // makes the first round a run with nothing taken away.
    if (slot != 0) reinterpret_cast<void**>(&r.d.work)[slot] = nullptr;
    ORVEK_ENEMY_WORK* second = r.add_work(7);
    ORVEK_ENEMY_WORK* third = r.add_work(7);
    en07_flying(r, r.w);
    // Beside the flyer, one work hangs at its spawn height and one is lifted to the ceiling, so
    // the three start in different states.
    en07_spawn(r, second, 3, 20.0f);
    en07_spawn(r, third, 0, 20.0f);
    r.d.player.stflg = 0x100;
    for (int t = 0; t < 120; ++t) {
      if (t == 60) {
        // 3 points against 1 hit point kill the first work, so the later ticks run its death
        // steps.
        r.w->flg |= 0x4u;
        r.w->dam[0] = 3;
        r.d.player.ay = 32768;
      }
      // Forces states outside the main, death and grab tables in turn; the last of the four lines
      // then goes to death state 83 % 7 = 6.
      if (t == 80) r.w->mode0 = 7, r.w->mode2 = 12;
      if (t == 81) r.w->mode0 = 4, r.w->mode2 = 9;
      if (t == 82) r.w->mode0 = 2, r.w->mode2 = 4;
      if (t == 83) r.w->mode0 = 4, r.w->mode2 = static_cast<std::uint8_t>(t % 7);
      for (ORVEK_ENEMY_WORK* f : {r.w, second, third}) r.tick(f);
    }
    // Type 7 lies outside the brain table.
    second->mode0 = 1, second->type = 7;
    second->mode1 = 1;
    r.tick(second);
  }
  // Each record missing.
  for (int record = 0; record < 2; ++record) {
    SCOPED_TRACE(record);
    En07Rig r;
    en07_spawn(r, r.w, 2, 15.0f);
    (record ? r.w->exp1 : r.w->exp0) = nullptr;
    for (std::uint8_t m0 = 1; m0 < 5; ++m0)
      for (std::uint8_t m2 = 0; m2 < 9; ++m2)
        for (std::uint8_t m3 = 0; m3 < 6; ++m3) {
          // Covers 4 x 9 x 6 = 216 state combinations, set afresh before a tick because the tick
          // before may have changed them.
          r.w->mode0 = m0, r.w->mode2 = m2, r.w->mode3 = m3, r.w->mode1 = 1;
          r.tick();
        }
    gkEne07_ObjEdge(r.w);
    gkEne07_CheckHangingWall(r.w);
    gkEne07_PlayerBloodEffect(r.w, 1);
    // The absent record must be reported, not passed over in silence.
    EXPECT_FALSE(r.d.work_reports.empty());
  }
}

TEST(En07MissingSlots, TheTextsAreTheFamilysOwn) {
  struct Case {
    std::size_t slot;  // nulled, or 77 for none
    const char* text;
    std::function<void(En07Rig&)> run;
  };
  // Hovers far from the player for 35 ticks, which brings the sound and wall-avoidance slots into
  // use.
  const auto hover = [](En07Rig& r) {
    r.d.player.pz = -100.0f;  // too far for a grab
    en07_flying(r, r.w);
    r.w->mode2 = 2, r.w->mode3 = 0;
    for (int i = 0; i < 35; ++i) r.tick();
  };
  // A grab with one tick at the bite frame, which reaches the voice, vibration, lever, joint and
  // blood slots.
  const auto body = [](En07Rig& r) {
    en07_body_grab(r);
    r.w->frm_no = 9 * 65536;
    r.tick();
  };
  // Slot 77 is one past the table, so nothing is nulled and the text comes from the state that the
  // case sets up. Some slots appear more than once, because different callers report the same gap
  // in their own words.
  const Case cases[] = {
      {77, "gkEne07_Mode0 ausserhalb der Tabelle", [](En07Rig& r) { r.w->mode0 = 6, r.tick(); }},
      {77, "gkEne07_MoveMode2 ausserhalb der Tabelle", [](En07Rig& r) { en07_spawn(r, r.w, 2), r.w->mode2 = 9, r.tick(); }},
      {77, "gkEne07_BrainType ausserhalb der Tabelle", [](En07Rig& r) { en07_spawn(r, r.w, 2), r.w->type = 2, r.tick(); }},
      {77, "gkEne07_NageMode2 ausserhalb der Tabelle", [](En07Rig& r) { en07_spawn(r, r.w, 2), r.w->mode0 = 2, r.w->mode2 = 2, r.tick(); }},
      {77, "gkEne07_DeadMode2 ausserhalb der Tabelle", [](En07Rig& r) { en07_spawn(r, r.w, 2), r.w->mode0 = 4, r.w->mode2 = 7, r.tick(); }},
      {31, "gkEne07:mlwP->objP[1].evalflags", [](En07Rig& r) { en07_spawn(r, r.w, 2); }},
      {74, "gkEne_CallocWork(0x44, 8)", [](En07Rig& r) { en07_spawn(r, r.w, 2); }},
      {74, "gkEne_CallocWork(0x8, 8)", [](En07Rig& r) { en07_spawn(r, r.w, 2); }},
      {74, "gkEne07_Init:exp1 fehlt", [](En07Rig& r) { en07_spawn(r, r.w, 2); }},
      {74, "gkEne07_Init:exp0 fehlt (EXP0_F(0x3C)/0x40)", [](En07Rig& r) { en07_spawn(r, r.w, 2); }},
      {33, "gkEne07_Init:ene/sys->ewk_n (exp1-Uebernahme)", [](En07Rig& r) { en07_spawn(r, r.w, 2); }},
      {39, "gkSetShadow", [](En07Rig& r) { en07_spawn(r, r.w, 2); }},
      {37, "eff[sdw].mdlver", [](En07Rig& r) { en07_spawn(r, r.w, 2); }},
      {77, "en07.c:216 eff[-1].mdlver bei erschoepftem Effektpool",
       [](En07Rig& r) {
         // Set inside the case: -1 is the answer of a pool with nothing left.
         r.d.work.effect_slot_start = [](const std::uint8_t*, void*, std::int32_t, float, float, float) { return -1; };
         en07_spawn(r, r.w, 2);
       }},
      {5, "gkCollisionCheckLine", [](En07Rig& r) { en07_spawn(r, r.w, 0); }},
      {5, "gkCollisionCheckLine2", [](En07Rig& r) { en07_spawn(r, r.w, 2); }},
      {1, "rand", [](En07Rig& r) { en07_spawn(r, r.w, 2); }},
      {23, "gkSetMotion", [](En07Rig& r) { en07_spawn(r, r.w, 2); }},
      {53, "gkCheckPlayer", [](En07Rig& r) { en07_spawn(r, r.w, 2); }},
      {54, "gkCheckEnemies", [](En07Rig& r) { en07_spawn(r, r.w, 2); }},
      {14, "gkEne03_Collision", [](En07Rig& r) { en07_spawn(r, r.w, 2); }},
      {24, "gkCalcModel", [](En07Rig& r) { en07_spawn(r, r.w, 2); }},
      {61, "gkEne_SetWeponAtr", [](En07Rig& r) { en07_spawn(r, r.w, 2); }},
      {34, "gkEne07:sys->enow", [](En07Rig& r) { en07_spawn(r, r.w, 2); }},
      {34, "gkEne_CallSE(RequestEnemySe(sys->enow))", hover},
      {15, "gkEne_CallSE(RequestEnemySe(sys->enow))", hover},
      {48, "player_get (Spielerbesitzer)", [](En07Rig& r) { en07_spawn(r, r.w, 2), r.tick(); }},
      {49, "player_set (Spielerbesitzer)", body},
      {35, "sys->cb_flg", [](En07Rig& r) { en07_flying(r, r.w), gkEne07_BR00(r.w); }},
      {34, "sys->enow", [](En07Rig& r) { en07_flying(r, r.w), r.w->ay = 0, gkEne07_BR00(r.w); }},
      {36, "sys->rm_flg", [](En07Rig& r) { en07_spawn(r, r.w, 4), r.d.player.stflg = 0x100, gkEne07_BR01(r.w); }},
      {6, "gkGetGroundPosition", [](En07Rig& r) { en07_spawn(r, r.w, 2), r.tick(); }},
      {32, "gkEne07_AvoidWall:ene/sys->ewk_n", hover},
      {30, "gkEne07_AvoidWall:mlwP->objP[0].pos", hover},
      {29, "gkEne07_AvoidWall:mnwP[mtn_no].md2P->p[1]", hover},
      {29, "gkEne07_CalcAtariOffset:mnwP[mtn_no].md2P->p[1]", [](En07Rig& r) { en07_spawn(r, r.w, 3); }},
      {30, "gkEne07_CalcAtariOffset:mlwP->objP[0].pos", [](En07Rig& r) { en07_spawn(r, r.w, 2); }},
      {2, "gkCheckWallType", hover},
      {21, "mnwP[mtn_no].frm_num", [](En07Rig& r) { en07_spawn(r, r.w, 3), r.tick(); }},
      {77, "mnwP[mtn_no].frm_num fehlt", [](En07Rig& r) { r.frames[3] = 0, en07_spawn(r, r.w, 3), r.tick(); }},
      {28, "mnwP[2].md2P->p[0] (letzter Frame)",
       [](En07Rig& r) { en07_spawn(r, r.w, 2, 20.0f), r.ceiling = 25.0f, gkEne07_CheckHangingWall(r.w); }},
      {18, "gkEne_CallPlayerVoice", body},
      {47, "StartVibrationEx", body},
      {57, "gkEne_LeverCheck", body},
      {51, "gkEne07_NG00:plp->mlwP->owP[AtkPos].mtx", body},
      {42, "gkEne_SetBloodEffect4", body},
      {52, "plp->mnwP[mtn_no].frm_num",
       [](En07Rig& r) { en07_spawn(r, r.w, 2), r.d.player.mode0 = 4, gkEne07_PlayerControl(r.w); }},
      {50, "gkEne07_NG01:plp->mlwP->owP[5].mtx",
       [](En07Rig& r) { en07_spawn(r, r.w, 2), r.w->mode0 = 2, r.w->mode2 = 1, r.tick(), r.tick(); }},
      {22, "gkEne07_Damage:mnwP->obj_num", [](En07Rig& r) { en07_spawn(r, r.w, 2), gkEne07_Damage(r.w); }},
      {43, "gkEne_SetBloodEffectBurst", [](En07Rig& r) { en07_spawn(r, r.w, 2), r.w->dam[0] = 2, gkEne07_Damage(r.w); }},
      {41, "gkEne_SetMinceEffect", [](En07Rig& r) { en07_spawn(r, r.w, 2), r.w->dam[0] = 60, gkEne07_Damage(r.w); }},
      {44, "gkEne_SetFireEffect",
       [](En07Rig& r) { en07_spawn(r, r.w, 2), r.w->dam[0] = 2, r.w->wpnr_no = 16, gkEne07_Damage(r.w); }},
      {45, "gkEne_SetAcidEffect",
       [](En07Rig& r) { en07_spawn(r, r.w, 2), r.w->dam[0] = 2, r.w->wpnr_no = 15, gkEne07_Damage(r.w); }},
      {46, "gkEne_BloodPool",
       [](En07Rig& r) {
         // A hanger killed 5 above the floor needs time to fall and settle before it bleeds; 300
         // ticks leave room for that.
         en07_spawn(r, r.w, 3, 5.0f), r.w->dam[0] = 2, gkEne07_Damage(r.w);
         for (int i = 0; i < 300; ++i) r.tick();
       }},
      {31, "gkEne07_DD06:mlwP->objP[1].evalflags",
       [](En07Rig& r) { en07_spawn(r, r.w, 2), r.w->mode0 = 4, r.w->mode2 = 6, r.tick(); }},
      {60, "gkEne_Event", [](En07Rig& r) { en07_spawn(r, r.w, 2), r.w->mode0 = 5, r.tick(); }},
      {77, "EXP0_UC(0x35) ausserhalb AtkPos/AtkOffset/AtkAngle",
       [](En07Rig& r) { en07_spawn(r, r.w, 2), r.e().attack_position = 9, gkEne07_PlayerBloodEffect(r.w, 1); }},
      {77, "gkEne07_ObjEdge:EXP0_ATR(7) ohne Flaechendatensatz",
       [](En07Rig& r) { en07_spawn(r, r.w, 2), r.e().face_valid = 0, gkEne07_ObjEdge(r.w); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    En07Rig r;
    // Done before the run, so that the init already meets the gap.
    if (c.slot < 77) reinterpret_cast<void**>(&r.d.work)[c.slot] = nullptr;
    c.run(r);
    // Other reports may come along; the named one must be among them.
    EXPECT_TRUE(r.said(c.text));
  }
}

}  // namespace
