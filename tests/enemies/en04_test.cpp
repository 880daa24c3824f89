/*
 * Checks the family's state machine by putting a work into a chosen state, running single ticks
 * and comparing the modes, hit points and recorded service calls. Most tests go the same way:
 * build a rig, run `init`, write the four mode bytes and the inputs, call `gkEne04`, then look at
 * the work, the player and the rig's lists. A few call one state or check function directly. The
 * order matters, because init writes the modes and the extension, so anything set up for the
 * tested tick must come after it.
 */
#include "enemies/en04.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <regex>
#include <string>

#include "assets/angles.h"
#include "bridge/en04_services.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "en04_rig.h"
#include "service_double.h"

namespace {

using enemy_test::En04Rig;
using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

// Jumps straight into a state and runs no entry step of it. Flags, counters or state bits which
// the skipped steps would have left behind have to be set by the test itself.
void set_modes_for(En04Rig& r, std::uint8_t m0, std::uint8_t m1, std::uint8_t m2, std::uint8_t m3) {
  r.w->mode0 = m0;
  r.w->mode1 = m1;
  r.w->mode2 = m2;
  r.w->mode3 = m3;
}

// ---- Init ----

TEST(En04, InitDrawsHitPointsByGameModeAndSetsUpTheWork) {
  struct Case {
    std::int32_t gm_mode, random, hp;
  };
  // Draw 0 gives 60 in mode 0 but 30 in mode 2, and draw 8 gives 90 in mode 1 but 60 in mode 2.
  // Both the mode and the random number therefore have to reach the table lookup.
  for (const Case c : {Case{0, 0, 60}, Case{0, 3, 90}, Case{0, 15, 120}, Case{2, 0, 30}, Case{2, 31, 75},
                       Case{1, 8, 90}, Case{2, 8, 60}}) {
    En04Rig r;
    r.pair.gm_mode = c.gm_mode;
    // The mode was changed after the constructor had bound the pair, so the pair is bound again
    // before the init tick draws from the table.
    r.rebind();
    r.init(c.random);
    EXPECT_EQ(r.w->hp, c.hp) << c.gm_mode << " " << c.random;
    EXPECT_EQ(r.w->mode0, 1);
    EXPECT_EQ(r.w->flg & 0x978u, 0x978u);
    EXPECT_EQ(r.e()->state & 0x21u, 0x21u);
    EXPECT_EQ(r.colours, std::vector<std::uint32_t>{0xFFB2B2B2u});
    EXPECT_EQ(std::memcmp(r.w->lgt, en04::kNodeBytes, 8), 0);
    EXPECT_EQ(r.w->family_232, 4);
    // Compares addresses: the work must point at the shared table itself, not at an equal copy.
    EXPECT_EQ(r.w->cap_list, static_cast<const void*>(en04::kPartTable));
  }
}

TEST(En04, WithoutTheColourSlotTheInitRunsAgainEveryTick) {
  En04Rig r;
  r.t.model_colour = nullptr;
  // `mode0` stays 0 while the init cannot finish, so each of the three ticks enters it again and
  // adds one report.
  for (int i = 0; i < 3; ++i) r.init(0);
  EXPECT_EQ(r.count_report("npSetAllMatColor"), 3u);
  EXPECT_EQ(r.w->mode0, 0);
  EXPECT_EQ(r.blocks.size(), 1u);  // the extension is cleared, not made again
}

// ---- Missing slots ----

struct En04MissingCase {
  const char* text;
  std::size_t count;
  std::function<void(En04Rig&)> take;    // takes the slot away
  std::function<void(En04Rig&)> set_up;  // puts the work where the slot is needed (after the init)
};

// A null `set_up` means the slot is needed by the init tick itself, so nothing runs before it is
// taken away. An empty lambda is different: the init runs first and the slot is missed in the
// ordinary tick after it. The rows with an index text take nothing away and put a mode, type or
// step out of range instead. A count of 2 means that one tick reaches the slot twice.
TEST(En04, EveryMissingSlotReportsItsTextOnce) {
  // A work in the chasing state with its brain running, which is what makes the tick ask for a
  // route.
  const auto moving = [](En04Rig& r) { set_modes_for(r, 1, 1, 2, 1); };
  const std::vector<En04MissingCase> cases = {
      {"en04_hp_tbl", 1, [](En04Rig&) { orvek_en04_set_data(nullptr); }, nullptr},
      {"rand", 1, [](En04Rig& r) { r.d.work.random = nullptr; }, nullptr},
      {"gkEne_CallocWork", 1, [](En04Rig& r) { r.d.work.world_alloc = nullptr; }, nullptr},
      {"gkSetShadow", 1, [](En04Rig& r) { r.d.work.effect_slot_start = nullptr; }, nullptr},
      {"gkSetMotion", 1, [](En04Rig& r) { r.d.work.gkSetMotion = nullptr; }, [](En04Rig&) {}},
      {"gkCalcModel", 1, [](En04Rig& r) { r.d.work.gkCalcModel = nullptr; }, [](En04Rig&) {}},
      {"gkCheckEnemies", 1, [](En04Rig& r) { r.d.work.enemy_push_apart = nullptr; }, [](En04Rig&) {}},
      {"gkCheckPlayer", 1, [](En04Rig& r) { r.d.work.enemy_player_push = nullptr; }, [](En04Rig&) {}},
      {"gkCheckWallType", 1, [](En04Rig& r) { r.d.work.wall_in_way = nullptr; }, [](En04Rig&) {}},
      {"gkCheckWallEx", 1, [](En04Rig& r) { r.d.work.work_move_to = nullptr; }, [](En04Rig&) {}},
      {"gkCollisionCheckLine", 1, [](En04Rig& r) { r.d.work.gkCollisionCheckLine = nullptr; }, [](En04Rig&) {}},
      {"gkEne_CollisionCheckWall2", 1, [](En04Rig& r) { r.t.gkEne_CheckStepWallType = nullptr; }, [](En04Rig&) {}},
      {"mlwP->objP[n] (CalcPartsPos)", 1, [](En04Rig& r) { r.t.node_pose = nullptr; }, [](En04Rig&) {}},
      {"rom->obj_n", 1, [](En04Rig& r) { r.t.room_object_count = nullptr; }, [](En04Rig&) {}},
      {"sys->obwp", 1, [](En04Rig& r) { r.t.room_object_read = nullptr; }, [](En04Rig&) {}},
      {"mlwP->owP[n].mtx (EN04)", 2, [](En04Rig& r) { r.d.work.control_matrix = nullptr; }, [](En04Rig&) {}},
      {"plp->mlwP->owP[1] (en04.c:1061)", 1, [](En04Rig& r) { r.d.work.player_node_matrix = nullptr; },
       [](En04Rig&) {}},
      {"rom->flrp/sys->mflrp", 2, [](En04Rig& r) { r.t.floor_cache_read = nullptr; }, [](En04Rig&) {}},
      {"gkCheckRoute", 1, [](En04Rig& r) { r.t.route_step = nullptr; }, moving},
      {"mlwP->objP[n].ang", 1, [](En04Rig& r) { r.t.node_set_angle = nullptr; },
       [](En04Rig& r) { r.e()->head = 512; }},
      {"gkEne_Event", 1, [](En04Rig& r) { r.d.work.gkEne_Event = nullptr; }, [](En04Rig& r) { r.w->mode0 = 5; }},
      {"gkSetBloodPoolLnk", 1, [](En04Rig& r) { r.t.blood_pool = nullptr; }, [](En04Rig& r) { set_modes_for(r, 4, 0, 0, 0); }},
      {"gkEne04_Mode0 index", 1, [](En04Rig&) {}, [](En04Rig& r) { r.w->mode0 = 7; }},
      {"gkEne04_MoveMode2 index", 1, [](En04Rig&) {}, [](En04Rig& r) { set_modes_for(r, 1, 0, 13, 0); }},
      {"gkEne04_MoveType index", 1, [](En04Rig&) {}, [](En04Rig& r) { r.w->type = 5; }},
      {"gkEne04_NageMode2 index", 1, [](En04Rig&) {}, [](En04Rig& r) { set_modes_for(r, 2, 0, 4, 1); }},
      {"gkEne04_DamageMode2 index", 1, [](En04Rig&) {}, [](En04Rig& r) { set_modes_for(r, 3, 0, 4, 1); }},
      {"gkEne04_DieMode2 index", 1, [](En04Rig&) {}, [](En04Rig& r) { set_modes_for(r, 4, 0, 1, 0); }},
      {"gkEne04_DD00 mode3", 1, [](En04Rig&) {}, [](En04Rig& r) { set_modes_for(r, 4, 0, 0, 9); }},
      {"gkEne04_MV07 mode3", 1, [](En04Rig&) {}, [](En04Rig& r) { set_modes_for(r, 1, 0, 7, 9); }},
      {"gkEne04_MV12 mode3", 1, [](En04Rig&) {}, [](En04Rig& r) { set_modes_for(r, 1, 0, 12, 9); }},
      {"gkEne04_BrainMode2 index (12 has no entry)", 1, [](En04Rig&) {}, [](En04Rig& r) { set_modes_for(r, 1, 1, 12, 3); }},
      {"mnwP[mtn] (EN04)", 1, [](En04Rig& r) { r.frames = 0; }, [](En04Rig& r) { set_modes_for(r, 1, 0, 0, 2); }},
      {"mnwP[mtn].frm_num", 1, [](En04Rig& r) { r.d.work.motion_frames = nullptr; },
       [](En04Rig& r) { set_modes_for(r, 1, 0, 0, 2); }},
  };
  for (const En04MissingCase& c : cases) {
    En04Rig r;
    if (c.set_up) {
      r.init(0);
      // Drops what the init reported, so that the count covers only the tick under test.
      r.d.work_reports.clear();
      c.set_up(r);
    }
    // Comes after `set_up`, because the init in there still needs the slot.
    c.take(r);
    gkEne04(r.w);
    EXPECT_EQ(r.count_report(c.text), c.count) << c.text;
  }
}

TEST(En04, AWorkWithoutServicesStaysByteIdentical) {
  En04Rig r;
  r.w->svc = nullptr;
  // Taken after the service pointer is cleared, so that this change is part of both sides. The
  // comparison covers the whole struct, so even a counter moved by one would show.
  const ORVEK_ENEMY_WORK before = *r.w;
  r.ticks(3);
  EXPECT_EQ(std::memcmp(&before, r.w, sizeof before), 0);
  EXPECT_TRUE(r.reports().empty());
}

// ---- Damage ----

// A work after its init, in MV00, hit for `damage` on object 2 by weapon w.
void en04_hit(En04Rig& r, std::int32_t damage, std::int32_t weapon, std::uint32_t flags = 0) {
  // Writes the weapon into both fields and raises flag 0x4 last, which the next tick consumes and
  // clears. The modes are left alone, so the hit meets whatever state the test has chosen.
  r.w->dam[2] = damage;
  r.w->wpnr_no = weapon;
  r.w->dm_wpn = weapon;
  r.w->dmflg = flags;
  r.w->flg |= 0x4;
}

TEST(En04, ASummedHitOfZeroChangesNothingButClearsDam) {
  En04Rig r;
  r.init(0);
  const std::int32_t hp = r.w->hp;
  en04_hit(r, 0, 3);
  // With `dam[2]` at 0, the rig's sum over objects 1 to 18 is 0 in spite of this 50. The tick must
  // still wipe the array and the hit flag.
  r.w->dam[0] = 50;  // object 0 never counts
  gkEne04(r.w);
  EXPECT_EQ(r.w->hp, hp);
  EXPECT_EQ(r.w->mode0, 1);
  EXPECT_EQ(r.w->dam[0], 0);
  EXPECT_EQ(r.w->flg & 0x4u, 0u);
  EXPECT_TRUE(r.d.sounds.empty());
}

TEST(En04, HitsLowerHitPointsAndPickTheirState) {
  struct Case {
    const char* name;
    std::uint8_t start;    // mode0 before the hit
    std::uint32_t state;   // exp0 state bits added before the hit
    std::int32_t weapon;
    std::int32_t damage;
    std::uint8_t mode0, mode2, mode3;  // after the tick
    std::int32_t motion;   // -1: not checked
  };
  // The start mode and the state bits decide where a hit leads. Bit 0x20000 turns the knock back
  // (mode2 0) into a fall (mode2 1), and bit 0x100000 keeps mode2 0 but goes straight to step 2
  // with motion 14. A work already in damage or death loses hit points without starting its state
  // over.
  const Case cases[] = {
      {"normal hit knocks back", 1, 0, 3, 10, 3, 0, 1, 11},
      {"hit on the stairs falls", 1, 0x20000, 3, 10, 3, 1, 1, -1},
      {"hit in damage keeps the state", 3, 0, 3, 10, 3, 0, 2, -1},
      {"hit in death keeps the state", 4, 0, 3, 10, 4, 0, 1, -1},
      {"hit just after getting up knocks down", 1, 0x100000, 3, 10, 3, 0, 2, 14},
      {"weapon 22 lowers hp only", 1, 0, 22, 10, 1, 0, 2, -1},
  };
  for (const Case& c : cases) {
    En04Rig r;
    r.init(0);
    r.w->hp = 60;
    gkEne04(r.w);  // MV00 step 1
    r.w->mode0 = c.start;
    // Places the work past the entry step, so a restart of the state would show up as a changed
    // `mode3`.
    if (c.start == 3) r.w->mode3 = 2;
    if (c.start == 4) r.w->mode3 = 1;
    r.e()->state |= c.state;
    en04_hit(r, c.damage, c.weapon);
    // Makes the first sound on the list the one of this hit.
    r.d.sounds.clear();
    gkEne04(r.w);
    EXPECT_EQ(r.w->hp, 50) << c.name;
    EXPECT_EQ((std::array<std::uint8_t, 3>{r.w->mode0, r.w->mode2, r.w->mode3}),
              (std::array<std::uint8_t, 3>{c.mode0, c.mode2, c.mode3}))
        << c.name;
    if (c.motion >= 0) EXPECT_EQ(r.w->mtn_no, c.motion) << c.name;
    // Weapon 22 is reported as a bad table index. The 10 points are still taken, but no reaction
    // follows, so the sound and blood checks below do not apply.
    if (c.weapon >= 22) {
      EXPECT_EQ(r.count_report("En04_WpnDamageTbl wpnr_no"), 1u) << c.name;
      continue;
    }
    ASSERT_FALSE(r.d.sounds.empty()) << c.name;
    EXPECT_EQ(r.d.sounds.front().sound, 0x1011307) << c.name;
    EXPECT_FALSE(r.bloods.empty()) << c.name;
  }
}

TEST(En04, KillingHitsBlackenOrThrowFleshAndEffectsCoolDown) {
  {
    En04Rig r;  // weapon 18: fire of size 2, black on death
    r.init(0);
    // 5 points against a hit of 10, so this hit kills. The weapon's effects are then checked
    // together with those of death.
    r.w->hp = 5;
    en04_hit(r, 10, 18);
    gkEne04(r.w);
    EXPECT_EQ(r.w->mdflg & 0x400u, 0x400u);
    EXPECT_EQ(r.colours.back(), 0xFF000000u);
    EXPECT_EQ(r.fires, std::vector<std::int32_t>{2});
    EXPECT_EQ(r.e()->cool_down, 9);  // set to 10, counted down at the end of the tick
    EXPECT_TRUE(r.bloods.empty());   // flag 8: no blood
  }
  {
    En04Rig r;  // weapon 11 with damage flag 0x10: flesh
    r.init(0);
    r.w->hp = 5;
    en04_hit(r, 10, 11, 0x10);
    gkEne04(r.w);
    EXPECT_EQ(r.flesh, std::vector<std::int32_t>{2});
    // This death plays another sound than the 0x1011307 of an ordinary hit.
    EXPECT_EQ(r.d.sounds.front().sound, 0x1002309);
  }
  {
    En04Rig r;  // weapon 14 twice within 10 ticks: one fire
    r.init(0);
    // Enough to live through all three hits of 5, so death effects cannot mix into the count of
    // fires.
    r.w->hp = 100;
    en04_hit(r, 5, 14);
    gkEne04(r.w);
    // Takes the work out of the damage state, so the second hit starts from the same mode as the
    // first. Only the running cool-down is left to hold back the second fire.
    r.w->mode0 = 1;
    en04_hit(r, 5, 14);
    gkEne04(r.w);
    EXPECT_EQ(r.fires.size(), 1u);
    // Ends the wait by hand instead of running the remaining ticks; the next hit may then start a
    // fire again.
    r.e()->cool_down = 0;
    en04_hit(r, 5, 14);
    gkEne04(r.w);
    EXPECT_EQ(r.fires.size(), 2u);
  }
}

TEST(En04, TheDamageTraceWritesOneLinePerAppliedHit) {
  En04Rig r;
  r.init(0);
  // The first hit of 7 takes 20 down to 13, and the second of 30 finds 13 and kills. The trace
  // gives the points before the subtraction, hence 7/20 and 30/13.
  r.w->hp = 20;
  // The environment belongs to the whole process, so the variable is removed again below to keep
  // later tests quiet.
  setenv("EN04_DMG_DBG", "1", 1);
  testing::internal::CaptureStderr();
  en04_hit(r, 7, 3);
  gkEne04(r.w);
  en04_hit(r, 30, 3);
  gkEne04(r.w);
  r.w->mode0 = 4;
  en04_hit(r, 30, 3);  // already dead: nothing
  gkEne04(r.w);
  const std::string err = testing::internal::GetCapturedStderr();
  unsetenv("EN04_DMG_DBG");
  // The pattern fixes the id and both weapon fields and captures only the damage and the old hit
  // points. The minus sign is optional, as hit points can go below zero.
  const std::regex line(R"(EN04DMG id=4 total_dam=(\d+) comb_wep=3 wpnr=3 hp_before=(-?\d+)\n)");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(err.begin(), err.end(), line); it != std::sregex_iterator(); ++it)
    found.push_back((*it)[1].str() + "/" + (*it)[2].str());
  EXPECT_EQ(found, (std::vector<std::string>{"7/20", "30/13"})) << err;
}

TEST(En04, AHitMakesAGrabbingWorkLetGo) {
  En04Rig r;
  r.init(0);
  r.w->hp = 100;
  // These three bits together are the mask 0x40C0000 checked below, and the player's mode 4 with
  // flags 0x10004 is the other half of the hold. The hit must undo both sides: a player left in
  // mode 4 would stay held with nobody holding.
  r.e()->state |= 0x4000000 | 0x80000 | 0x40000;
  r.d.player.flg = 0x10004;
  r.d.player.mode0 = 4;
  en04_hit(r, 5, 3);
  gkEne04(r.w);
  EXPECT_EQ(r.e()->state & 0x40C0000u, 0u);
  EXPECT_EQ(r.d.player.mode0, 1);
  EXPECT_EQ(r.d.player.flg & 0x10004u, 0u);
  EXPECT_EQ(r.d.player.flg & 8u, 8u);
  EXPECT_EQ(r.d.player.ply_flags & 4u, 4u);
}

TEST(En04, DeathLaysOneBloodPoolAndTheBodyStays) {
  En04Rig r;
  r.init(0);
  set_modes_for(r, 4, 0, 0, 0);
  // The pool belongs to step 0. One tick moves `mode3` on to 1, and the four ticks after it must
  // not lay another.
  r.ticks(5);
  EXPECT_EQ(r.pools.size(), 1u);
  EXPECT_EQ(r.w->flg & 0x2u, 0x2u);
  EXPECT_EQ(r.w->mode3, 1);
}

// ---- Attacks and grabs ----

TEST(En04, LeapTouchesHurtOrKillByFrameAndHitPoints) {
  struct Case {
    std::int32_t frame, player_hp;
    bool no_harm;
    std::int32_t hp_after;
    std::uint8_t mode0, mode2;
  };
  // A touch at frame 5 costs 6 points and one at frame 14 costs 12. With 10 points left, the late
  // touch would be deadly, so the points stay at 10 and the work goes over to the fatal grab
  // (mode0 2, mode2 1). The early touch just leaves 4. With harm switched off, the leap goes on in
  // mode2 7 as if nothing had been touched.
  for (const Case c : {Case{5, 100, false, 94, 1, 8}, Case{14, 100, false, 88, 1, 8},
                       Case{14, 10, false, 10, 2, 1}, Case{5, 10, false, 4, 1, 8},
                       Case{5, 100, true, 100, 1, 7}, Case{14, 10, true, 10, 1, 7}}) {
    En04Rig r;
    r.init(0);
    set_modes_for(r, 1, 0, 7, 2);
    r.e()->state |= 0x400;
    // Frame numbers are 16.16 fixed point, so frame 5 is stored as 5 * 65536.
    r.w->frm_no = c.frame * 65536;
    r.capsule_touch = true;
    r.d.player.hp = c.player_hp;
    r.d.player.not_grabbable = c.no_harm ? 1 : 0;
    gkEne04(r.w);
    EXPECT_EQ(r.d.player.hp, c.hp_after) << c.frame << " " << c.player_hp;
    EXPECT_EQ(r.w->mode0, c.mode0) << c.frame << " " << c.player_hp;
    EXPECT_EQ(r.w->mode2, c.mode2) << c.frame << " " << c.player_hp;
  }
}

TEST(En04, TheBrainGrabsOnlyAFreePlayerFacingTheWork) {
  struct Case {
    const char* name;
    std::function<void(En04Rig&)> tweak;
    std::uint8_t mode0, mode2;
  };
  // Only the first row reaches the grab (mode0 2); each other row breaks one condition and must
  // end in the swipe (mode2 9). With `ay` 0 the player looks along -z like the work and so turns
  // its back. The zone spans -50 to 50 on both axes and covers the player at z -8.
  const Case cases[] = {
      {"facing and free", [](En04Rig&) {}, 2, 0},
      {"no harm", [](En04Rig& r) { r.d.player.not_grabbable = 1; }, 1, 9},
      {"facing away", [](En04Rig& r) { r.d.player.ay = 0; }, 1, 9},
      {"in a player zone", [](En04Rig& r) { r.area(0, 0, -50, -50, 100, 100); }, 1, 9},
  };
  for (const Case& c : cases) {
    En04Rig r;
    r.init(0);
    set_modes_for(r, 1, 1, 2, 1);
    // Near enough for an attack; the rig's starting distance is 20.
    r.d.player.pz = -8.0f;
    c.tweak(r);
    gkEne04(r.w);
    EXPECT_EQ(r.w->mode0, c.mode0) << c.name;
    EXPECT_EQ(r.w->mode2, c.mode2) << c.name;
  }
}

TEST(En04, TheBiteChewsEightPerLoopNeverBelowZero) {
  for (const std::int32_t ply_id : {0, 1, 2, 3}) {
    En04Rig r;
    r.init(0);
    r.d.player.pz = -8.0f;
    r.d.player.hp = 20;
    r.d.player.ply_id = ply_id;
    set_modes_for(r, 1, 1, 2, 1);
    gkEne04(r.w);  // the grab
    ASSERT_EQ(r.w->mode0, 2);
    gkEne04(r.w);  // the bite starts
    EXPECT_EQ(r.d.player.mode0, 4);
    // Odd player ids use the motions from 105 on and even ones those from 100 on, so ids 0 and 2
    // share a set, as do 1 and 3.
    EXPECT_EQ(r.d.player.mtn_no, ply_id & 1 ? 105 : 100);
    // Into the chewing with the loop motion at its frame 1, three loops.
    r.w->mode3 = 2;
    for (int loop = 0; loop < 4; ++loop) {
      // The chew is tied to frame 1 of the loop motion, so the frame is put back before each pass.
      // Eight points at a time take 20 to 12, then 4, then 0 instead of -4.
      r.w->frm_no = 1 * 65536;
      gkEne04_NG00(r.w);
    }
    EXPECT_EQ(r.d.player.hp, 0);
    // Player side: the later motions of the base.
    r.d.player.mode3 = 3;
    // The function gets a copy, yet the result is looked up in the rig's own player, so the new
    // motion has to be written back and not just set in `p`. Step 3 plays base + 2, which is 102
    // or 107.
    ORVEK_ENEMY_PLAYER p = r.d.player;
    gkEne04_PlyDG00(r.w, &p);
    EXPECT_EQ(r.d.player.mtn_no, (ply_id & 1 ? 105 : 100) + 2);
  }
}

TEST(En04, TheStruggleShortensTheChewing) {
  for (const std::int32_t lever : {0, 7}) {
    En04Rig r;
    r.init(0);
    set_modes_for(r, 2, 0, 0, 2);
    // Without the lever, a count of 60 lasts 61 ticks, since the tick that finds it used up counts
    // too. With the lever at 7 the same count is gone after 8.
    r.w->ct0 = 60;
    r.lever = lever;
    r.w->flg |= 0x2000000;
    // Replaces the motion setter with one that only reports success, so no motion change can
    // disturb the counting.
    r.d.work.gkSetMotion = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) { return 1; };
    int ticks = 0;
    // The limit of 200 turns a chewing that does not end into a failed check instead of a hanging
    // test.
    while (r.w->mode3 == 2 && ticks < 200) {
      gkEne04(r.w);
      ++ticks;
    }
    EXPECT_EQ(ticks, lever ? 8 : 61) << lever;
  }
}

TEST(En04, TheFatalGrabKillsThePlayerOnItsLastFrame) {
  En04Rig r;
  r.init(0);
  set_modes_for(r, 2, 0, 1, 0);
  r.d.player.ply_id = 1;
  gkEne04(r.w);
  EXPECT_EQ(r.d.player.mode0, 6);
  EXPECT_EQ(r.d.player.hp, -1);
  EXPECT_EQ(r.d.player.mtn_no, 108);  // face to face: base + 3
  // The last frame is one below the count, here 39 of 40. Until then the player is marked with -1
  // hit points; this tick adds flag 2 and sets the motion speed to 0, so the pose is held.
  r.d.player.frm_no = (r.frames - 1) * 65536;
  gkEne04(r.w);
  EXPECT_EQ(r.d.player.flg & 2u, 2u);
  EXPECT_EQ(r.d.player.mtn_add, 0);
}

// ---- Movement ----

TEST(En04, AnAmbushPairWakesWhenThePlayerEntersItsArea) {
  En04Rig r;
  r.w->type = 1;
  r.init(0);
  // The two areas are a pair because both carry 3 in `prm3`. The work at the origin lies in the
  // first one. The second covers z from -30 to -15, so the player at -50 is outside and at -20
  // inside.
  r.area(2, 0, -5, -5, 10, 10, 0, 3);      // the work's area
  r.area(1, 0, -5, -30, 10, 15, 0, 3);     // the player's, same prm3
  r.d.player.pz = -50.0f;
  r.ticks(3);
  // Checked before the player moves, since a work that woke too early would pass the final checks
  // as well.
  EXPECT_EQ(r.w->type, 1);
  EXPECT_EQ(r.w->mode2, 0);
  r.d.player.pz = -20.0f;
  gkEne04(r.w);
  EXPECT_EQ(r.w->type, 0);
  EXPECT_EQ(r.w->mode2, 2);
}

TEST(En04, TheFirstStairwellAppearanceMarksItsEntryAndRefusesItAgain) {
  En04Rig r;
  r.w->type = 2;
  r.init(0);
  r.area(6, 0, -5, -25, 10, 10, 0, 18);  // the entry the player stands in
  r.area(7, 0, 40, 40, 4, 6, 2, 18);     // its exit, facing 32768
  gkEne04(r.w);
  EXPECT_EQ(r.w->type, 0);
  EXPECT_NEAR(r.w->px, 42.0f, 0.5f);  // the exit's centre, then the chase's first step
  EXPECT_NEAR(r.w->pz, 43.0f, 0.5f);
  EXPECT_EQ(r.w->ay, 32768);
  EXPECT_EQ(orvek_en04_stair_used_mask(), 1u << 18);
  // The entry number 18 is used in two ways: bit 18 of the used mask, and bit 18 - 16 = 2 of the
  // room flags.
  EXPECT_EQ(r.room_flags, std::vector<std::int32_t>{1 << 2});
  // A second work of the same room: the entry is taken, so it comes out at random.
  ORVEK_ENEMY_WORK* second = r.add_work(2);
  // This work skips its init, so it gets its mode and a zeroed block of 144 bytes by hand. Its
  // `exp0` would otherwise be null when the check below runs.
  second->mode0 = 1;
  second->exp0 = r.blocks.emplace_back().data();
  std::memset(second->exp0, 0, 144);
  // The player still stands in the entry, so only the mark left by the first work can turn the
  // answer to 0.
  EXPECT_EQ(gkEne04_AtariCheck2(second, 0), 0);
}

TEST(En04, RoomFlagBitsOfLowStairNumbersWrapInsteadOfShiftingNegative) {
  En04Rig r;
  r.w->type = 2;
  r.init(0);
  r.area(6, 0, -5, -25, 10, 10, 0, 2);
  r.area(7, 0, 40, 40, 4, 6, 0, 2);
  gkEne04(r.w);
  // A shift by the plain difference of -14 would be undefined in C++. Masking with 31 brings it
  // into 0 to 31.
  EXPECT_EQ(r.room_flags, std::vector<std::int32_t>{static_cast<std::int32_t>(1u << 18)});  // (2 - 16) & 31
}

TEST(En04, MoreThanThirtyTwoStairwellsOverflow) {
  En04Rig r;
  r.init(0);
  r.area(6, 0, -5, -25, 10, 10, 0, 1);
  // With the entry above, this makes 34 areas of kind 6 against room for 32. The check gives up
  // with 0 and reports once, not once for each area too many.
  for (int i = 0; i < 33; ++i) r.area(6, 0, 100.0f + i, 100, 1, 1, 0, 2);
  EXPECT_EQ(gkEne04_AtariCheck2(r.w, 1), 0);
  EXPECT_EQ(r.count_report("gkEne04_AtariCheck2 original work[32] overflow"), 1u);
}

TEST(En04, OneStairUserAtATimeAndOnlyFourStepStairs) {
  struct Case {
    std::uint8_t steps;
    bool other_on_stairs;
    std::int32_t result;
  };
  // The first row meets every condition. The second changes only the step count and the third only
  // adds another work on the stairs, so each refusal has a single cause.
  for (const Case c : {Case{4, false, 1}, Case{3, false, 0}, Case{4, true, 0}}) {
    En04Rig r;
    r.init(0);
    r.stair_ahead = true;
    r.stair = ORVEK_WALL{1, 2, 0, 0, 0, 0, 0, 4, 0, 8, 0, 0, c.steps, 0, 0};
    // Puts the player one floor up, which gives the work a reason to take the stairs.
    r.d.player.flr_no = 1;
    if (c.other_on_stairs) {
      ORVEK_ENEMY_WORK* other = r.add_work(0);
      other->exp0 = r.blocks.emplace_back().data();
      std::memset(other->exp0, 0, 144);
      // The bit that marks a work as being on the stairs. The check finds it by going through the
      // list which `add_work` extended.
      static_cast<ORVEK_EN04*>(other->exp0)->state = 0x20000;
    }
    EXPECT_EQ(gkEne04_KaidanCheck(r.w), c.result) << +c.steps;
    // An accepted climb marks its stair once and a refused one leaves no mark, so the list is as
    // long as the result.
    EXPECT_EQ(r.stair_flags.size(), static_cast<std::size_t>(c.result));
  }
}

TEST(En04, ALeapIntoAFacingWallKicksOffAndLandsTurnedAround) {
  En04Rig r;
  r.init(0);
  set_modes_for(r, 1, 0, 7, 3);
  r.e()->state |= 0x400;
  r.w->ay = 0;
  r.line_hit = 1;  // the wall's normal (0, 0, 1) faces the work looking along -z
  gkEne04(r.w);
  EXPECT_EQ(r.w->mtn_no, 20);
  EXPECT_EQ(r.w->mode3, 6);
  // The wall is needed only for the kick; left in place, it would be hit again on each tick of the
  // flight back.
  r.line_hit = 0;
  r.d.floor_heights[2] = -100.0f;
  // The frame is set by hand because the turn and the landing depend on it. The loop stops as soon
  // as the work leaves the leap state.
  for (int f = 0; f <= 20 && r.w->mode2 == 7; ++f) {
    r.w->frm_no = f * 65536;
    gkEne04(r.w);
  }
  EXPECT_EQ(r.w->mode2, 2);
  // Angles count 65536 to a full turn and may run past 16 bits, so only the low half is compared.
  // From 0, a half turn ends at 0x8000.
  EXPECT_EQ(r.w->ay & 0xFFFF, 0x8000);
}

// ---- Mended faults ----

TEST(En04, AFallFromTheStairsOnAnUpperFloorEndsOnThatFloorsGround) {
  En04Rig r;
  r.init(0);
  r.d.floor_heights[3] = 8.0f;  // floor level 1 at y 8
  set_modes_for(r, 3, 0, 1, 0);
  r.e()->stair.group1 = 1;
  // The field holds the raw bits of a float, and 0x41000000 is 8.0 in that form.
  r.w->family_144[1] = 0x41000000u;  // the climb's target height 8.0: it stays on level 1
  gkEne04(r.w);  // the fall starts: thrown up from the stair
  ASSERT_EQ(r.w->mode3, 1);
  r.w->frm_no = (r.frames - 1) * 65536;  // the fall motion on its last frame
  // Leaves room for the work to rise and come down, and stops at 40 ticks if it does not reach the
  // ground. The checks below then fail instead of the loop running on.
  for (int i = 0; i < 40 && r.w->mode3 != 2; ++i) gkEne04(r.w);
  EXPECT_EQ(r.w->flr_no, 1);
  EXPECT_EQ(r.w->py, 8.0f);
  EXPECT_EQ(r.w->mode3, 2) << "lying on the upper floor's ground, not waiting for 0.0";
}

TEST(En04, TheChaseAfterASwipeTurnsTowardThePlayer) {
  En04Rig r;
  r.init(0);
  set_modes_for(r, 1, 0, 9, 0);
  gkEne04(r.w);
  // The low 16 bits hold a signed number, so the cast is needed to see the minus sign. The swipe
  // uses -546, about 3 degrees the other way.
  EXPECT_EQ(static_cast<std::int16_t>(r.w->family_652[1]), -546);
  r.d.motion_result = 1;  // the swipe ends in this tick's motion step
  // The first tick ends the swipe and the second runs the chase. The value left by the swipe must
  // be replaced by then: 0x480 is +1152, and a leftover -546 would turn the work away from the
  // player.
  gkEne04(r.w);
  gkEne04(r.w);
  EXPECT_EQ(r.w->mode2, 2);
  EXPECT_EQ(static_cast<std::int16_t>(r.w->family_652[1]), 0x480);
}

}  // namespace
