/*
 * Checks the enemy code behind gkEne21 on doubles: its init, brain, walking states, bite, death,
 * damage and effects, and what it reports when a service is gone. The rig binds two sets of hooks,
 * the general services in the work and the module table with its four slots, and records what is
 * called. Tests call either the whole tick, gkEne21, or one stage such as gkEne21_Move or
 * gkEne21_BR00. A work must pass its init first, because that creates the record its later stages
 * use. Random draws are scripted after the init, which draws too.
 */
#include "enemies/en21.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "assets/angles.h"
#include "bridge/module_service_tables.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "service_double.h"

namespace en21_test {

using enemy_test::BoxWall;
using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

// One call of the effect slot. The angle words come as pointers that may be null, so has_a and
// has_b tell a missing word from one that is 0.
struct Started {
  std::int32_t id, type;
  NJS_VECTOR at;
  bool has_a, has_b;
  std::int32_t a, b, link;
};

// Family 21 on the doubles: works at (0, 0, 0) facing -z, their joints at
// (0, 0, 0), (0, 1, 0) and on to joint 6, the player 30 ahead with 200 hit
// points and its 22 joints, motions of `frames` frames, the module table
// bound with its four slots recording.
struct En21Rig {
  // The hooks and slots are function pointers without captures and reach the rig through here, so
  // only one rig may exist at a time.
  static inline En21Rig* current = nullptr;
  ServiceDouble d;
  ORVEK_EN21_SERVICES table{};
  std::vector<Started> effects;
  std::vector<std::int32_t> ways;
  std::vector<std::int32_t> vibrations;
  std::vector<std::int32_t> pools;
  std::int32_t game_mode = 0;
  bool game_mode_ok = true;
  std::int32_t route_result = 255;
  NJS_VECTOR route_point{};
  std::int32_t frames = 19;
  std::int32_t player_frames = 20;
  std::int32_t objects = 4;
  ORVEK_ENEMY_WORK works[3]{};
  ORVEK_ENEMY_WORK& w = works[0];

  static En21Rig& rig() { return *current; }

  En21Rig() {
    current = this;
    d.serve_family_rig(24);
    for (int j = 0; j < 7; ++j) d.work_joints.push_back({0, static_cast<float>(j), 0});
    // These places are fixed and do not follow the player when a test moves it. Joint 17, for one,
    // stays at (0, 27, -30).
    for (int j = 0; j < 22; ++j) d.player_joints.push_back({0, 10.0f + static_cast<float>(j), -30});
    d.player.pz = -30, d.player.hp = 200;
    d.player.mode0 = 1;
    d.work.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t) { return rig().frames; };
    d.work.motion_channels = [](ORVEK_ENEMY_WORK*, std::int32_t) { return rig().objects; };
    d.work.motion_frame_count = [](std::int32_t, std::int32_t) { return rig().player_frames; };
    d.work.enemy_player_push = [](ORVEK_ENEMY_WORK*) { return 1; };
    d.work.effect_slot_start = [](const std::uint8_t*, void*, std::int32_t, float, float, float) { return 1; };
    d.work.vibration = [](std::int32_t code, std::int32_t value) {
      // Packs both arguments into one number: code 1 with value 10 is recorded as 110.
      rig().vibrations.push_back(code * 100 + value);
      return 0;
    };
    d.work.gkEne_BloodPool = [](ORVEK_ENEMY_WORK* w, const NJS_VECTOR*, std::int32_t, const void* table) {
      // The table arrives as an untyped pointer and is copied out as six floats, with 0.1 expected
      // in the second and the sixth.
      float words[6];
      std::memcpy(words, table, sizeof words);
      EXPECT_EQ(words[1], 0.1f);
      EXPECT_EQ(words[5], 0.1f);
      EXPECT_EQ(words[0] + words[2] + words[3] + words[4], 0.0f);
      rig().pools.push_back(w->mtn_no);
    };
    using Route = std::int32_t (*)(const NJS_VECTOR*, const NJS_VECTOR*, NJS_VECTOR*);
    using Mode = std::int32_t (*)(std::int32_t*);
    using Way = void (*)(std::int32_t);
    using Start = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, const NJS_VECTOR*,
                                   const std::int32_t*, const std::int32_t*, std::int32_t);
    // Each lambda is first converted to the slot's real function type and only then to the table's
    // common pointer type. The signatures must match those the callee casts back to, as the
    // compiler cannot check them.
    table.slot[0] = reinterpret_cast<void (*)()>(static_cast<Route>(
        [](const NJS_VECTOR*, const NJS_VECTOR*, NJS_VECTOR* out) {
          *out = rig().route_point;
          return rig().route_result;
        }));
    table.slot[1] = reinterpret_cast<void (*)()>(static_cast<Mode>([](std::int32_t* out) {
      *out = rig().game_mode;
      return rig().game_mode_ok ? 1 : 0;
    }));
    table.slot[2] = reinterpret_cast<void (*)()>(static_cast<Way>([](std::int32_t a) { rig().ways.push_back(a); }));
    table.slot[3] = reinterpret_cast<void (*)()>(static_cast<Start>(
        [](ORVEK_ENEMY_WORK*, std::int32_t id, std::int32_t type, const NJS_VECTOR* at, const std::int32_t* a,
           const std::int32_t* b, std::int32_t link) {
          rig().effects.push_back({id, type, *at, a != nullptr, b != nullptr, a ? *a : 0, b ? *b : 0, link});
          return 7;
        }));
    // The module keeps the pointer, not a copy: tests clear a slot after this call and the change
    // takes effect. The destructor therefore unbinds the table before the rig goes away.
    orvek_en21_set_services(&table);
    for (ORVEK_ENEMY_WORK& k : works) {
      k.flg = 1;
      k.id = 21;
      k.svc = &d.work;
      // All three works are in the list from the start, but a work gets its family record only
      // when a test inits it.
      d.list.push_back(&k);
    }
  }
  ~En21Rig() {
    orvek_en21_set_services(nullptr);
    current = nullptr;
  }
  // Needs a work that has been through init; before that exp0 is null and this would dereference
  // it.
  ORVEK_EN21& e(ORVEK_ENEMY_WORK& k) { return *static_cast<ORVEK_EN21*>(k.exp0); }
  ORVEK_EN21& e() { return e(w); }
  void init(ORVEK_ENEMY_WORK& k) {
    gkEne21(&k);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(k.exp0, nullptr);
  }
  std::set<std::string> reports() const { return {d.work_reports.begin(), d.work_reports.end()}; }
  std::int32_t spark_count(std::int32_t kind) const {
    std::int32_t n = 0;
    for (const Started& s : effects) n += s.id == 399 && s.type == kind;
    return n;
  }
  std::int32_t sound_count(std::int32_t sound) const {
    std::int32_t n = 0;
    for (const auto& s : d.sounds) n += s.sound == sound;
    return n;
  }
};

TEST(En21, InitByTypeGameModeAndTheMissingModeSlot) {
  struct Case {
    std::uint16_t type;
    std::int32_t game_mode;
    bool slot;
    std::int32_t hp;
    std::uint8_t modes[4];
  };
  // Types 0 and 2 take their hit points from the game mode: 80 for mode 0, 50 for 1 and 3. Without
  // the slot they keep the 33 set below. Type 1 gets 80 in each case and starts in state 7 with
  // mode1 at 0.
  const Case cases[] = {
      {0, 0, true, 80, {1, 1, 1, 0}},  {0, 1, true, 50, {1, 1, 1, 0}},  {0, 1, false, 33, {1, 1, 1, 0}},
      {1, 0, true, 80, {1, 0, 7, 0}},  {1, 1, true, 80, {1, 0, 7, 0}},  {1, 1, false, 80, {1, 0, 7, 0}},
      {2, 0, true, 80, {1, 1, 1, 0}},  {2, 3, true, 50, {1, 1, 1, 0}},  {2, 0, false, 33, {1, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " mode " << c.game_mode << " slot " << c.slot);
    En21Rig r;
    r.game_mode = c.game_mode;
    if (!c.slot) r.table.slot[1] = nullptr;
    r.w.type = c.type;
    r.w.hp = 33;
    // Bit 0x800 is preset for type 1 only. The other types start without it, so finding it later
    // shows that the init set it.
    r.w.flg = 0x1u | 0x8000u | 0x6u | 0x800u * (c.type == 1);
    // 2^30 mod 19 is 11, and 11 + 18 = 29 leaves 10. The start frame is therefore 10 / 65536 of a
    // frame, since the remainder is not scaled up to whole frames.
    r.d.randoms = {(1 << 30) + 18};  // r mod 19 = 18 + 2^30 mod 19
    r.init(r.w);
    EXPECT_EQ(r.w.hp, c.hp);
    EXPECT_EQ(r.w.mode0, c.modes[0]);
    EXPECT_EQ(r.w.mode1, c.modes[1]);
    EXPECT_EQ(r.w.mode2, c.modes[2]);
    EXPECT_EQ(r.w.mode3, c.modes[3]);
    EXPECT_EQ(r.reports().count("sys->gm_mode (en21.c:210)"), c.slot || c.type == 1 ? 0u : 1u);
    EXPECT_EQ(r.e().pl_dist, 999.0f);
    EXPECT_EQ(r.e().die_mtn, 4);
    EXPECT_EQ(r.w.mtn_no, 7);
    if (c.type == 1) {
      EXPECT_EQ(r.w.flg & 0x17Eu, 0u);
      EXPECT_TRUE(r.w.flg & 0x8000u);
      EXPECT_TRUE(r.w.stflg & 0x8u);
      EXPECT_EQ(r.w.frm_no, 0);
      EXPECT_EQ(r.w.mtn_add, 0);
      EXPECT_EQ(r.w.wall_r, 0.0f);
    } else {
      EXPECT_EQ(r.w.flg & 0x17Eu, 0x178u);
      EXPECT_EQ(r.w.flg & 0x8006u, 0u);
      EXPECT_TRUE(r.w.flg2 & 0x40u);
      EXPECT_TRUE(r.w.flg & 0x800u) << "the shadow is made once";
      EXPECT_EQ(r.w.frm_no, ((1 << 30) + 18) % 19);
      EXPECT_LT(r.w.frm_no, 65536) << "the start frame lies within the first frame";
      EXPECT_EQ(r.w.wall_r, 4.0f);
      EXPECT_EQ(r.w.aoz, 0.8f);
      EXPECT_EQ(r.w.mtn_add, 0x10000);
    }
  }
}

TEST(En21, SlotOneMissingFallsBackToTheConsoleGenerator) {
  En21Rig r;
  r.d.work.random = nullptr;
  orvek::console_srand(7);
  // One step of the console generator from seed 7. Its low 31 bits are the draw, so the init must
  // have used the first number and no report is due.
  std::uint32_t seed = 7 * 1103515245u + 12345u;
  r.init(r.w);
  EXPECT_EQ(r.w.frm_no, static_cast<std::int32_t>(seed & 0x7FFFFFFF) % 19);
  EXPECT_TRUE(r.d.work_reports.empty());
}

// The brain on a work at the origin facing -z, the player placed at a
// bearing and distance.
struct BrainCase {
  double bearing_deg;
  float dist;
  std::uint8_t keep_off;
  std::uint8_t mode0, mode2;
};

TEST(En21, BrainTurnsFastBitesOrDoesNothing) {
  // Nearly straight ahead at 5.4 the work bites, at 5.6 it does not. Six degrees off, it turns
  // fast instead, state 5 for a positive bearing and 4 for a negative one. At 120 degrees, or with
  // keep_off set, mode2 stays at the 1 the init left.
  const BrainCase cases[] = {
      {0, 5.0f, 0, 2, 0},    {3, 5.4f, 0, 2, 0},    {6, 5.0f, 0, 1, 5},    {-6, 5.0f, 0, 1, 4},
      {60, 3.0f, 0, 1, 5},   {-60, 3.0f, 0, 1, 4},  {0, 5.6f, 0, 1, 1},    {0, 2.0f, 1, 1, 1},
      {120, 2.0f, 0, 1, 1},  {-120, 2.0f, 0, 1, 1},
  };
  for (const BrainCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bearing_deg << " deg at " << c.dist << " keep_off " << int(c.keep_off));
    En21Rig r;
    r.init(r.w);
    r.e().in_front = 1;
    r.e().keep_off = c.keep_off;
    const double a = c.bearing_deg * M_PI / 180.0;
    // The work faces -z and positive bearings open toward -x: 60 degrees at distance 3 puts the
    // player at about (-2.6, -1.5).
    r.d.player.px = static_cast<float>(-c.dist * std::sin(a));
    r.d.player.pz = static_cast<float>(-c.dist * std::cos(a));
    gkEne21_BR00(&r.w);
    EXPECT_EQ(r.w.mode0, c.mode0);
    EXPECT_EQ(r.w.mode2, c.mode2);
    EXPECT_EQ(r.e().biting, c.mode0 == 2 ? 1 : 0);
    EXPECT_NEAR(r.e().pl_dir, c.bearing_deg * 65536.0 / 360.0, 2.0);
  }
}

TEST(En21, InFrontEndsBetween18203And18204) {
  // Walk the player around a circle until the bearing crosses the edge.
  std::set<std::int32_t> seen;
  for (int step = 0; step < 800 && seen.size() < 2; ++step) {
    En21Rig r;
    r.init(r.w);
    // Steps of 0.02 angle units from 18198 put about fifty samples on each whole unit, so rounding
    // cannot skip 18203 or 18204. The edge is just under 100 degrees, which would be 18204.4.
    const double a = (18198.0 + step * 0.02) * 2.0 * M_PI / 65536.0;
    r.d.player.px = static_cast<float>(-20.0 * std::sin(a));
    r.d.player.pz = static_cast<float>(-20.0 * std::cos(a));
    gkEne21_BR00(&r.w);
    const std::int32_t dir = r.e().pl_dir;
    if (dir == 18203 || dir == 18204) {
      seen.insert(dir);
      EXPECT_EQ(r.e().in_front, dir == 18203 ? 1 : 0) << dir;
    }
  }
  EXPECT_EQ(seen.size(), 2u);
}

TEST(En21, BrainIsBlockedByFourConditions) {
  for (int k = 0; k < 5; ++k) {
    En21Rig r;
    r.init(r.w);
    // Straight ahead at 3 the brain would bite, so mode0 staying at 1 is the block's doing. Cases
    // 2 and 3 test two bits of the same player flag word. The distance still at its initial 999
    // shows that the brain left before measuring.
    r.d.player.pz = -3.0f;
    if (k == 0) r.d.player.stflg = 0x80000000u;
    if (k == 1) family_work::attacks_off(r.d.player) = 1;
    if (k == 2) r.d.player.flg = 0x2u;
    if (k == 3) r.d.player.flg = 0x4u;
    if (k == 4) r.w.flg |= 0x4u;
    gkEne21_BR00(&r.w);
    EXPECT_EQ(r.w.mode0, 1) << k;
    EXPECT_EQ(r.e().pl_dist, 999.0f) << "nothing is looked at " << k;
  }
}

// One walking state from its start to its end, on a scripted random source.
struct StateRun {
  std::int32_t ticks = 0;
  std::int32_t turned = 0;
  std::int32_t crawls = 0;
  std::uint8_t next = 0;
};

StateRun run_state(En21Rig& r, std::uint8_t state, std::int32_t timer_draw, bool in_front = true) {
  r.init(r.w);
  r.w.flg &= ~0x8u;
  r.w.mode2 = state;
  r.w.mode1 = 0;  // the brain stays off
  r.w.mode3 = 0;
  r.e().in_front = in_front;
  // Set after the init, whose own draw for the start frame would otherwise take the timer's
  // number.
  r.d.randoms = {timer_draw};
  r.d.sounds.clear();
  StateRun run;
  const std::int32_t start_ay = r.w.ay;
  while (run.ticks < 100) {
    ++run.ticks;
    gkEne21_Move(&r.w);
    // mode3 at 0 also stops the run when the state picks itself again and mode2 does not change.
    if (r.w.mode2 != state || r.w.mode3 == 0) break;
  }
  // Angles wrap at 65536, so the difference is cut to 16 bits to give the signed turn.
  run.turned = static_cast<std::int32_t>(static_cast<std::int16_t>(r.w.ay - start_ay));
  run.crawls = r.sound_count(0x12300);
  run.next = r.w.mode2;
  return run;
}

TEST(En21, WalkingStatesLastTheirTimerAndTurn) {
  struct Case {
    std::uint8_t state;
    std::int32_t turn;
    float speed;  // negative: the gait
    bool crawl;
  };
  const Case cases[] = {{0, 0, 0.05f, false},  {2, -728, -1, true},  {3, 728, -1, true},
                        {4, -1274, 0.05f, true}, {5, 1274, 0.05f, true}};
  for (const Case& c : cases) {
    for (std::int32_t draw : {0, 9, 7}) {
      SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " draw " << draw);
      En21Rig r;
      const StateRun run = run_state(r, c.state, draw);
      const std::int32_t timer = draw % 10 + 10;
      EXPECT_EQ(run.ticks, timer + 1) << "a count of n lasts n + 1 ticks";
      EXPECT_EQ(run.turned, static_cast<std::int16_t>(c.turn * (timer + 1)));
      // The sound comes once for timers of 17 and 19 and not at all for 10: it belongs to one
      // count on the way down, which a shorter timer never reaches.
      EXPECT_EQ(run.crawls, c.crawl && timer >= 17 ? 1 : 0);
      EXPECT_EQ(run.next, 1);
      EXPECT_EQ(r.w.mode1, 1) << "back to the approach with the brain on";
      if (c.speed > 0) EXPECT_EQ(r.w.spd, c.speed);
    }
  }
}

TEST(En21, PauseSparksAndChirpsAtEight) {
  En21Rig r;
  // A draw of 9 gives a timer of 9 + 10 = 19, long enough to pass 8.
  run_state(r, 0, 9);
  EXPECT_EQ(r.spark_count(3), 1);
  EXPECT_EQ(r.sound_count(0x12301), 1);
  ASSERT_EQ(r.effects.size(), 1u);
  EXPECT_TRUE(r.effects[0].has_b);
  EXPECT_EQ(r.effects[0].b, r.w.ay + 0x8000);
  EXPECT_EQ(r.effects[0].at.y, 1.0f + 0.7f) << "joint 1 raised by 0.7";
}

TEST(En21, ApproachExitsByRModTen) {
  // Indexed by the remainder: 0 goes to the pause, 1 to state 3, 2 to state 2, and 3 to 9 start
  // the approach again.
  const std::uint8_t expected[10] = {0, 3, 2, 1, 1, 1, 1, 1, 1, 1};
  for (std::int32_t m = 0; m < 10; ++m) {
    En21Rig r;
    r.init(r.w);
    r.w.flg &= ~0x8u;
    r.w.mode1 = 0;
    r.w.mode3 = 0;
    r.e().in_front = 1;
    // The timer (10), then each tick's mark draw (1: no mark), the exit draw last.
    r.d.randoms = {0};
    for (int k = 0; k < 11; ++k) r.d.randoms.push_back(1);
    // Thirteen draws in all: one for the timer, eleven for the marks and this one. 20 + m keeps
    // the remainder m while differing from m itself, so a missing modulo would show.
    r.d.randoms.push_back(20 + m);
    for (int k = 0; k < 11; ++k) gkEne21_Move(&r.w);
    EXPECT_EQ(r.w.mode2, expected[m]) << m;
    EXPECT_EQ(r.w.mode3, 0) << m;
    EXPECT_TRUE(r.effects.empty());
  }
}

TEST(En21, ApproachSteersAlongTheRouteAndMarksOnRModThree) {
  En21Rig r;
  r.init(r.w);
  r.w.mode1 = 0;
  r.w.mode3 = 0;
  r.e().in_front = 1;
  r.route_result = 2;
  r.route_point = {-10.0f, 0, 0};  // off to the left: a turn of +728 at most
  r.d.randoms = {0, 3};
  gkEne21_Move(&r.w);
  EXPECT_EQ(r.e().tgt_x, -10.0f);
  // The target lies a quarter turn away, 0x4000, far beyond the 728 allowed in one tick, so the
  // heading moves by exactly that limit.
  EXPECT_EQ(r.w.ay, 728);
  ASSERT_EQ(r.effects.size(), 1u) << "r mod 3 = 0 leaves a mark";
  EXPECT_EQ(r.effects[0].id, 396);
  EXPECT_EQ(r.effects[0].link, 6);
  EXPECT_TRUE(r.effects[0].has_a && r.effects[0].a == 0x4000);
  EXPECT_EQ(r.effects[0].at.y, 0.1f) << "joint 0 raised by 0.1";
  // Not in front: a slow turn by r's lowest bit, at once.
  r.e().in_front = 0;
  // Both numbers are odd, so the lowest bit is 1 whichever of them decides the turn, and neither
  // is a multiple of 3 that would leave a mark.
  r.d.randoms = {1, 5};
  gkEne21_Move(&r.w);
  EXPECT_EQ(r.w.mode2, 3);
}

TEST(En21, GaitSpeedReadsTheTableAndReportsPastIt) {
  En21Rig r;
  r.init(r.w);
  for (std::int32_t f = 0; f < 19; ++f) {
    // The 300 is a fraction of a frame and drops out in the division by 65536. The table has 19
    // entries, so frame 19 is the first one past it, answered with 0 and a report.
    r.w.frm_no = f * 65536 + 300;
    EXPECT_EQ(gkEne21_GetSpdAdd(&r.w), En21SpdAddTbl[f]);
  }
  EXPECT_EQ(En21SpdAddTbl[6], 0.0f);
  EXPECT_EQ(En21SpdAddTbl[18], -0.15f);
  r.w.frm_no = 19 * 65536;
  EXPECT_EQ(gkEne21_GetSpdAdd(&r.w), 0.0f);
  EXPECT_EQ(r.reports().count("En21SpdAddTbl[frm_no / 65536] ausserhalb"), 1u);
}

TEST(En21, CheckWallsFindsTheFirstTouchingProbe) {
  // Thin walls across the four directions of a work facing -z at the
  // origin; the probes stand at 1, 3, ... up to the range.
  struct Case {
    std::vector<BoxWall> walls;
    float range;
    std::uint32_t bits;
  };
  const BoxWall ahead{{-5, -1, -3.2f}, {5, 1, -2.8f}};    // touched by the probe at 3
  const BoxWall right{{2.8f, -1, -5}, {3.2f, 1, 5}};      // x +3: ay - 0x4000 walks toward +x
  const BoxWall left{{-3.2f, -1, -5}, {-2.8f, 1, 5}};
  const BoxWall behind{{-5, -1, 4.8f}, {5, 1, 5.2f}};     // only the probe at 5
  // Bit 0x1 is ahead, 0x2 right, 0x4 left and 0x8 behind. The range is inclusive: 3 still places
  // the probe at 3, while 2.9 stops after the one at 1. At range 4 the probes are 1 and 3, short
  // of the far wall behind.
  const Case cases[] = {
      {{}, 5, 0},
      {{ahead}, 3, 0x1},
      {{ahead}, 2.9f, 0},
      {{right}, 3, 0x2},
      {{left}, 3, 0x4},
      {{behind}, 5, 0x8},
      {{behind}, 4, 0},
      {{ahead, right, left, behind}, 5, 0xF},
  };
  for (const Case& c : cases) {
    En21Rig r;
    r.init(r.w);
    // The init's radius of 4 would make even the probe at 1 touch walls that stand near 3, so the
    // distances could not be told apart.
    r.w.wall_r = 0.0f;
    r.d.walls = c.walls;
    EXPECT_EQ(gkEne21_CheckWalls(&r.w, c.range), c.bits) << c.walls.size() << " walls, range " << c.range;
  }
}

TEST(En21, TurnAwayPicksItsMotionFromTheWallBits) {
  struct Case {
    std::vector<BoxWall> walls;
    std::int32_t draw;
    std::int32_t motion;  // 0: none, back to the approach at once
    std::int32_t quarter_turns;
  };
  const BoxWall right{{2.8f, -1, -5}, {3.2f, 1, 5}};
  const BoxWall left{{-3.2f, -1, -5}, {-2.8f, 1, 5}};
  const BoxWall behind{{-5, -1, 2.8f}, {5, 1, 3.2f}};
  // In the first two cases the draw alone would pick the other motion, which shows that a side
  // wall behind overrules it. With only the back blocked the draw chooses, for a quarter turn.
  // With the back free it is a half turn by the draw, even beside a wall. All three blocked means
  // no turn.
  const Case cases[] = {
      {{behind, right}, 0, 2, 1}, {{behind, left}, 1, 1, 1}, {{behind, left, right}, 0, 0, 0},
      {{behind}, 0, 1, 1},        {{behind}, 1, 2, 1},       {{}, 0, 1, 2},
      {{}, 1, 2, 2},              {{right}, 1, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.walls.size() << " walls, draw " << c.draw);
    En21Rig r;
    r.init(r.w);
    r.w.wall_r = 0.0f;
    r.w.mode2 = 6;
    r.w.mode1 = 0;
    r.w.mode3 = 0;
    r.w.flg &= ~0x8u;
    r.d.walls = c.walls;
    r.d.randoms = {c.draw};
    // Sixteen frames divide both 0x4000 and 0x8000 evenly, so no rounding enters the expected
    // turn.
    r.frames = 16;
    gkEne21_Move(&r.w);
    if (c.motion == 0) {
      EXPECT_EQ(r.w.mode2, 1);
      EXPECT_EQ(r.w.ay, 0);
      continue;
    }
    EXPECT_EQ(r.w.mtn_no, c.motion);
    EXPECT_EQ(r.w.mode3, c.quarter_turns);
    std::int32_t ticks = 1;
    while (r.w.mode2 == 6 && ticks < 40) {
      gkEne21_Move(&r.w);
      ++ticks;
    }
    EXPECT_EQ(ticks, 17) << "the motion's 16 frames and the tick the timer was 0";
    const std::int32_t t = c.quarter_turns == 1 ? 0x4000 : 0x8000;
    // The share of one frame is added on 17 ticks, so the turn overshoots: a quarter turn becomes
    // 17 x 1024 = 17408, not 16384. The half turn gives 34816, which passes the 16 bit range,
    // hence the casts on both sides.
    EXPECT_EQ(static_cast<std::int16_t>(r.w.ay), static_cast<std::int16_t>((c.motion == 1 ? -1 : 1) * (t / 16) * 17));
  }
}

// The grab from its first tick; the player 1 ahead, straight in front.
struct Grab {
  En21Rig r;
  explicit Grab(std::int32_t hp = 200, std::int32_t player_ay = 0) {
    r.init(r.w);
    // The other two works need their family records too, because letting go writes keep_off to
    // each work in the list.
    for (std::size_t k = 1; k < 3; ++k) r.init(r.works[k]);
    r.w.flg &= ~0x8u;
    // Moved close only after the inits, so the grab falls on the one full tick below.
    r.d.player.pz = -1.0f;
    r.d.player.hp = hp;
    r.d.player.ay = player_ay;
    gkEne21(&r.w);
  }
  void tick() { gkEne21(&r.w); }
};

TEST(En21, BiteTakesNineOnTheFourthTickAndLetsGoOnTheSixteenth) {
  Grab g;
  auto& r = g.r;
  ASSERT_EQ(r.w.mode0, 2);
  EXPECT_EQ(r.e().biting, 1);
  EXPECT_EQ(r.d.player.mode0, 4);
  EXPECT_EQ(r.d.player.mtn_no, 42) << "200 hit points struggle in motion 42";
  EXPECT_TRUE(r.d.player.flg & 0x10004u);
  EXPECT_EQ(r.d.player.mode2, 1) << "a player with its back to the biter";
  EXPECT_EQ(family_work::way(r.d.player), 0) << "the damage comes along the biter's heading";
  std::vector<std::int32_t> hp;
  for (int t = 1; t <= 16; ++t) {
    g.tick();
    hp.push_back(r.d.player.hp);
    if (t < 16) EXPECT_EQ(r.w.mode0, 2) << t;
  }
  // Index t is tick t + 1: 200 on ticks 1 to 3, then 200 - 9 = 191 from the fourth on, so the bite
  // hurts once and not on each tick.
  for (int t = 0; t < 16; ++t) EXPECT_EQ(hp[t], t < 3 ? 200 : 191) << "tick " << t + 1;
  EXPECT_EQ(r.ways, std::vector<std::int32_t>{0}) << "the way is the biter's heading";
  ASSERT_EQ(r.d.player_hit_writes.size(), 1u);
  EXPECT_EQ(r.d.player_hit_writes[0].joint, 4);
  EXPECT_EQ(r.d.voices, std::vector<std::int32_t>{0x402 | 0x400});
  EXPECT_EQ(r.vibrations, std::vector<std::int32_t>{110});
  // The sixteenth tick let the player go and turned the biter away.
  EXPECT_EQ(r.w.mode0, 1);
  EXPECT_EQ(r.w.mode2, 6);
  EXPECT_EQ(r.e().biting, 0);
  EXPECT_EQ(r.d.player.mode0, 1);
  EXPECT_EQ(r.d.player.flg & 0x10004u, 0u);
  EXPECT_TRUE(r.d.player.flg & 0x8u);
  // Only the first work is ticked. The other two show the 35 as it was handed out, and the biter's
  // own is one lower.
  for (ORVEK_ENEMY_WORK& k : r.works) EXPECT_EQ(r.e(k).keep_off, &k == &r.w ? 34 : 35) << "also ones that never bit";
  // Sparks of kind 1 on the even frames of the bite.
  EXPECT_GT(r.spark_count(1), 0);
}

TEST(En21, BiteBelowZeroReturnsToThePauseAtOnce) {
  // The bite's nine points take 5 to -4 on the fourth tick, and the fifth sees the result. The
  // normal release does not run: the player stays in mode0 4, no work gets a keep_off and no way
  // is set.
  Grab g(5);
  auto& r = g.r;
  for (int t = 1; t <= 5; ++t) g.tick();
  EXPECT_EQ(r.d.player.hp, -4);
  EXPECT_EQ(r.w.mode0, 1);
  EXPECT_EQ(r.w.mode1, 0);
  EXPECT_EQ(r.w.mode2, 0);
  EXPECT_EQ(r.e().biting, 1) << "kept as the routine leaves it";
  EXPECT_EQ(r.d.player.mode0, 4);
  EXPECT_EQ(r.d.player.mode1, 0);
  for (ORVEK_ENEMY_WORK& k : r.works) EXPECT_EQ(r.e(k).keep_off, 0);
  EXPECT_TRUE(r.ways.empty());
}

TEST(En21, StruggleMotionByHitPoints) {
  // Both sides of each limit: 120 and more gives motion 42, 30 to 119 gives 43, and 29 or less
  // gives 44.
  const std::pair<std::int32_t, std::int32_t> cases[] = {{120, 42}, {119, 43}, {30, 43}, {29, 44}};
  for (const auto& [hp, motion] : cases) {
    Grab g(hp);
    EXPECT_EQ(g.r.d.player.mtn_no, motion) << hp;
    EXPECT_EQ(g.r.d.player.hokan_count, 5);
  }
}

TEST(En21, BittenPlayerTurnsTowardTheDamageOverDMinusThreeTicks) {
  // A player facing the biter (turned half round, and 2000 more): the way is
  // the biter's heading turned round, and the player eases toward it by
  // 1/(d - 3) of what is left each tick.
  Grab g(200, 0x8000 + 2000);
  auto& r = g.r;
  // Set after the grab and before the fourth tick, when the bite reads the count. Six frames give
  // the divisor 6 - 3 = 3.
  r.player_frames = 6;
  EXPECT_EQ(r.d.player.mode2, 0);
  const std::int32_t way = -0x8000;
  EXPECT_EQ(family_work::way(r.d.player), way);
  for (int t = 1; t <= 4; ++t) g.tick();
  EXPECT_EQ(r.d.player.mtn_no, 74) << "bitten facing the biter";
  EXPECT_EQ(r.d.player.wk1, r.player_frames - 3);
  std::int32_t ay = 0x8000 + 2000;
  const std::int32_t c = r.player_frames - 3;
  // The 16 bit cast takes the short way round: -32768 - 34768 = -67536 becomes -2000, and a third
  // of that, cut toward zero, is -666. The next tick has -1334 left and turns by -444.
  ay += static_cast<std::int16_t>(way - ay) / c;
  EXPECT_EQ(r.d.player.ay, ay);
  g.tick();
  ay += static_cast<std::int16_t>(way - ay) / c;
  EXPECT_EQ(r.d.player.ay, ay);
  // The motion ends on the tick its counter, d - 1 after the first, was 0:
  // the struggle again.
  for (int t = 0; t < 4; ++t) g.tick();
  // The fourth tick started motion 74, it still plays on the ninth, and the tenth goes back to the
  // struggle.
  EXPECT_EQ(r.d.player.mtn_no, 74);
  g.tick();
  EXPECT_EQ(r.d.player.mtn_no, 42);
  EXPECT_EQ(r.d.player.mode3, 2);
  EXPECT_EQ(r.d.player.hokan_count, 4);
}

TEST(En21, DeathMotionsGoRoundTheFamily) {
  En21Rig r;
  for (ORVEK_ENEMY_WORK& k : r.works) r.init(k);
  r.frames = 3;
  std::vector<std::int32_t> motions;
  // The first two works die, then the first is revived and dies again.
  for (int round = 0; round < 4; ++round) {
    ORVEK_ENEMY_WORK& k = r.works[round % 3];
    // Puts the work back to life and marks it as hit: 0x2, which a finished death sets, is
    // cleared, and 0x4 makes the next tick read the damage. 11 against 10 hit points is enough to
    // kill.
    k.mode0 = 1, k.mode3 = 0, k.hp = 10, k.flg = (k.flg & ~0x2u) | 0x4u | 0x8u;
    k.dam[0] = 11;
    gkEne21(&k);
    EXPECT_EQ(k.mode0, 4);
    gkEne21(&k);
    motions.push_back(k.mtn_no);
    // Three frames last 3 + 1 ticks here, after which the death has finished.
    for (int t = 0; t < 4; ++t) gkEne21(&k);
    EXPECT_EQ(k.hp, -1);
    EXPECT_TRUE(k.flg & 0x2u);
    EXPECT_FALSE(k.flg & 0x8u);
  }
  // Each death uses the next motion although a different work dies, so the choice is shared by the
  // family. After 6 it returns to 4.
  EXPECT_EQ(motions, (std::vector<std::int32_t>{4, 5, 6, 4}));
  EXPECT_EQ(r.pools, (std::vector<std::int32_t>{4, 5, 6, 4}));
}

TEST(En21, ADeathMotionWithoutFramesEndsTheDeathAtOnce) {
  // A frame count of 0 would leave the timer at -1, counting down for ever:
  // the death ends on its first countdown instead.
  En21Rig r;
  r.init(r.w);
  r.frames = 0;
  // Enters the death by hand at its first step, so that gkEne21_DD00 can be called without a hit
  // before it.
  r.w.mode0 = 4, r.w.mode2 = 0, r.w.mode3 = 0;
  gkEne21_DD00(&r.w);
  EXPECT_EQ(r.w.mode3, 2) << "the pool at once";
  EXPECT_EQ(r.pools.size(), 1u);
  gkEne21_DD00(&r.w);
  EXPECT_EQ(r.w.hp, -1);
  EXPECT_TRUE(r.w.flg & 0x2u);
  EXPECT_EQ(r.reports().count("mnwP[mtn_no].frm_num"), 1u);
}

TEST(En21, DamageEqualToHpLeavesZeroAndEveryHitTickSetsTheSpeed) {
  struct Case {
    std::int32_t hp, damage, left;
    std::uint8_t mode0;
  };
  // Damage equal to the hit points leaves 0 and the work lives on. Damage above them starts the
  // death and does not subtract, so 10 stays 10.
  const Case cases[] = {{10, 10, 0, 1}, {10, 11, 10, 4}, {10, 0, 10, 1}, {0, 1, 0, 4}};
  for (const Case& c : cases) {
    En21Rig r;
    r.init(r.w);
    r.w.mode1 = 0;
    r.w.hp = c.hp;
    r.w.flg |= 0x4u;
    r.w.dam[3] = c.damage;
    // Enough to kill if it were counted, so the surviving cases show that slots past the object
    // count are ignored.
    r.w.dam[5] = 100;  // past the model's four objects
    gkEne21_Move(&r.w);
    EXPECT_EQ(r.w.hp, c.left) << c.hp << " - " << c.damage;
    EXPECT_EQ(r.w.mode0, c.mode0) << c.hp << " - " << c.damage;
    if (c.mode0 == 1) EXPECT_FLOAT_EQ(r.w.spd, 0.5f + gkEne21_GetSpdAdd(&r.w)) << "the gait sets its own speed";
    EXPECT_EQ(r.sound_count(0x2302), c.damage > 0 ? 1 : 0);
  }
  // The pause keeps the hit's 0.7 until it ends.
  En21Rig r;
  r.init(r.w);
  r.w.mode1 = 0, r.w.mode2 = 0, r.w.mode3 = 0;
  r.w.flg |= 0x4u;
  // On this first tick the state's start sets 0.05 over the hit's speed. The second hit finds the
  // state already started, so its 0.7 remains.
  gkEne21_Move(&r.w);
  EXPECT_FLOAT_EQ(r.w.spd, 0.05f);
  r.w.flg |= 0x4u;
  gkEne21_Move(&r.w);
  EXPECT_FLOAT_EQ(r.w.spd, 0.7f);
  // Without a new hit the speed left over from the last one still moves the work, 0.7 along -z in
  // the next tick.
  r.w.flg &= ~0x4u;
  const float z = r.w.pz;
  gkEne21_Move(&r.w);
  EXPECT_FLOAT_EQ(z - r.w.pz, 0.7f);
}

TEST(En21, PassiveOneOnlyIdles) {
  En21Rig r;
  r.w.type = 1;
  r.init(r.w);
  // Within the distance at which the other types bite, so standing still is due to the type.
  r.d.player.pz = -2.0f;
  for (int t = 0; t < 60; ++t) gkEne21(&r.w);
  EXPECT_EQ(r.w.px, 0.0f);
  EXPECT_EQ(r.w.pz, 0.0f);
  EXPECT_EQ(r.w.ay, 0);
  EXPECT_EQ(r.w.mode0, 1);
  EXPECT_EQ(r.w.mode2, 7);
  EXPECT_EQ(r.d.player.hp, 200);
  EXPECT_TRUE(r.effects.empty());
}

TEST(En21, FailureSweepReportsEachTextAndNeverThrows) {
  struct Case {
    const char* what;
    void (*take)(En21Rig&);
    const char* text;
  };
  const Case cases[] = {
      {"alloc", [](En21Rig& r) { r.d.work.world_alloc = nullptr; }, "gkEne_CallocWork(0x18, 8)"},
      {"record", [](En21Rig& r) { r.d.work.world_alloc = nullptr; }, "EXP0-Block (en21.c:219)"},
      {"record tick", [](En21Rig& r) { r.d.work.world_alloc = nullptr; }, "EXP0-Block (en21.c:143)"},
      {"motion", [](En21Rig& r) { r.d.work.gkSetMotion = nullptr; }, "gkSetMotion"},
      {"model", [](En21Rig& r) { r.d.work.gkCalcModel = nullptr; }, "gkCalcModel"},
      {"walls", [](En21Rig& r) { r.d.work.work_check_walls = nullptr; }, "gkCheckWall"},
      {"push", [](En21Rig& r) { r.d.work.enemy_player_push = nullptr; }, "gkCheckPlayer"},
      {"player", [](En21Rig& r) { r.d.work.player_get = nullptr; }, "player_get (Spielerbesitzer)"},
      {"joint 1", [](En21Rig& r) { r.d.work_joints.resize(1); }, "gkEne21:mlwP->owP[1].mtx"},
      {"joint 6", [](En21Rig& r) { r.d.work_joints.resize(6); }, "gkEne21:mlwP->owP[6].mtx"},
      {"shadow", [](En21Rig& r) { r.d.work.effect_slot_start = nullptr; }, "gkSetShadow"},
      {"route", [](En21Rig& r) { r.table.slot[0] = nullptr; }, "gkCheckRoute (rutchk.c:5)"},
      {"effects", [](En21Rig& r) { r.table.slot[3] = nullptr; }, "gkEne21_SetMarkEff: sys->ef/txp[0]"},
      {"no table", [](En21Rig&) { orvek_en21_set_services(nullptr); }, "sys->gm_mode (en21.c:210)"},
      {"objects", [](En21Rig& r) { r.d.work.motion_channels = nullptr; }, "mnwP->obj_num"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    En21Rig r;
    // Taken away before the first tick, so the init has to cope as well. Each case builds a new
    // rig, which binds the table again after the case that unbinds it.
    c.take(r);
    r.d.player.pz = -20.0f;
    r.w.dam[0] = 1;
    EXPECT_NO_THROW({
      for (int t = 0; t < 60; ++t) {
        // The hit leads the run into the damage step, which reads the object count; without it
        // that case would have nothing to report.
        if (t == 5) r.w.flg |= 0x4u;
        gkEne21(&r.w);
      }
    });
    const auto all = r.d.all_reports();
    EXPECT_NE(std::find(all.begin(), all.end(), std::string(c.text)), all.end());
  }
}

TEST(En21, BiteFailuresReportAndLeaveThePlayerAlone) {
  struct Case {
    const char* what;
    void (*take)(En21Rig&);
    const char* text;
  };
  const Case cases[] = {
      {"way", [](En21Rig& r) { r.table.slot[2] = nullptr; }, "plp->way (en21.c:796)"},
      {"hit", [](En21Rig& r) { r.d.shared.subevent_set = nullptr; }, "plp->djnt_no/dpx (player_hit_set)"},
      {"joint 0", [](En21Rig& r) { r.d.work_joints.clear(); }, "gkEne21_NG00:mlwP->owP[0].mtx"},
      {"shake", [](En21Rig& r) { r.d.work.vibration = nullptr; }, "StartVibrationEx(1, 10)"},
      {"frames", [](En21Rig& r) { r.d.work.motion_frame_count = nullptr; }, "plp->mnwP[plp->mtn_no].frm_num"},
      {"write", [](En21Rig& r) { r.d.work.player_set = nullptr; }, "player_set (Spielerbesitzer)"},
      {"list", [](En21Rig& r) { r.d.work.table_count = nullptr; }, "ene-Liste/sys->ewk_n (en21.c:815)"},
      {"spark joint", [](En21Rig& r) { r.d.shared.player_node_matrix = nullptr; },
       "plp->mlwP->owP[En21SparkTbl[ofy]].mtx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Grab g;
    // Removed only after the grab has taken hold, so the failure falls inside the bite. Twenty
    // ticks run past the release on the sixteenth, where the list of works is read.
    c.take(g.r);
    EXPECT_NO_THROW(for (int t = 0; t < 20; ++t) g.tick());
    const auto all = g.r.d.all_reports();
    EXPECT_NE(std::find(all.begin(), all.end(), std::string(c.text)), all.end());
  }
}

TEST(En21, SparkIndexSixteenIsReportedAndStartsNothing) {
  En21Rig r;
  r.init(r.w);
  // The arguments after the work are the number of sparks, the kind and the index into the joint
  // table. The second call has a valid index and a kind one past the last.
  gkEne21_SetSparkEff(&r.w, 1, 1, 16);
  EXPECT_TRUE(r.effects.empty());
  EXPECT_EQ(r.reports().count("En21SparkTbl[ofy] ausserhalb"), 1u);
  gkEne21_SetSparkEff(&r.w, 1, 4, 0);
  EXPECT_EQ(r.reports().count("gkEne21_SetSparkEff: flg ausserhalb 0..3"), 1u);
  EXPECT_TRUE(r.effects.empty());
}

TEST(En21, SparkKindsOneAndTwoDrawTheSignFirst) {
  // Kind 1 at player joint 17: x, z and y, each a sign draw then a size draw.
  En21Rig r;
  r.init(r.w);
  // Read in pairs of sign and size, 1 for plus and 0 for minus: (1, 2) for x, (0, 2) for z and (1,
  // 1) for y. Taking the size first would give other offsets.
  r.d.randoms = {1, 2, 0, 2, 1, 1};  // +0.4 in x, -0.2 in z, +0.1 in y
  gkEne21_SetSparkEff(&r.w, 1, 1, 0);
  ASSERT_EQ(r.effects.size(), 1u);
  const NJS_VECTOR joint = r.d.player_joints[17];
  EXPECT_FLOAT_EQ(r.effects[0].at.x, joint.x + 0.4f);
  EXPECT_FLOAT_EQ(r.effects[0].at.z, joint.z - 0.2f);
  EXPECT_FLOAT_EQ(r.effects[0].at.y, joint.y + 0.1f);
  EXPECT_FALSE(r.effects[0].has_a || r.effects[0].has_b) << "no angle word for kind 1";
  EXPECT_EQ(r.effects[0].link, 5);
  // Kind 2 around the player: x by (r mod 6 + 1) 0.5, z by (r mod 5 + 1) 0.4, y up by (r mod 5 + 1) 3.
  r.d.randoms = {0, 5, 1, 4, 2};
  gkEne21_SetSparkEff(&r.w, 1, 2, 0);
  ASSERT_EQ(r.effects.size(), 2u);
  EXPECT_FLOAT_EQ(r.effects[1].at.x, r.d.player.px - 3.0f);
  EXPECT_FLOAT_EQ(r.effects[1].at.z, r.d.player.pz + 2.0f);
  EXPECT_FLOAT_EQ(r.effects[1].at.y, r.d.player.py + 9.0f);
  // Kind 0 beside the work with its heading.
  r.w.ay = 1234;
  gkEne21_SetSparkEff(&r.w, 2, 0, 0);
  // Two earlier sparks and the two asked for here; the last one is checked.
  ASSERT_EQ(r.effects.size(), 4u);
  EXPECT_EQ(r.effects[3].b, 1234);
  EXPECT_FLOAT_EQ(r.effects[3].at.y, 0.7f);
}

}  // namespace en21_test
