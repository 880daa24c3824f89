#include "player/control_actions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "assets/angles.h"
#include "player/footsteps.h"
#include "player/player_action.h"

namespace {

using orvek::ORVEK_PLAYER_ACTION;
using orvek::ORVEK_PLAYER_BIND;

constexpr std::uint32_t kFwd = orvek::kPadForward, kBack = orvek::kPadBackward, kUp = orvek::kPadTurnUp,
                        kDown = orvek::kPadTurnDown, kRun = orvek::kPadRun;

// A request the binding's callbacks received, with the frame it came at.
struct Request {
  // The list is compared whole, so order and repeats count. For a step, scale carries the
  // callback's splash argument as a float, e.g. 15, the node a wading step then splashes at.
  std::string what;
  std::int32_t frame, a, b;
  float scale;
  bool operator==(const Request&) const = default;
};

// The host's player step without a world: the pad, the flag words, a motion
// library of frame counts and translation curves, and the requests made.
struct Pad {
  // Motion number to frame count. The counts fix when a motion wraps or reports its end, so the
  // tick numbers in the tests depend on them.
  std::map<std::uint32_t, std::uint32_t> frames{{0, 36}, {4, 24}, {16, 36}, {39, 20}, {42, 30},
                                                {9, 40},  {10, 40}, {45, 30}, {52, 36}, {2, 30}};
  std::map<std::int32_t, std::vector<float>> curves;
  std::uint32_t flg = 0, env = 0, stflg = 0, status = 0, cb = 0, look = 0;
  bool enemy_near = false;
  std::vector<Request> requests;
  std::vector<std::string> reports;
  ORVEK_PLAYER_ACTION a;
  ORVEK_PLAYER_BIND bind;

  // The binding holds pointers into this object, and context is the object itself, so a Pad must
  // stay where it was built and not be copied.
  Pad() {
    orvek::init_sine_table();
    for (std::int32_t c = 0; c <= 18; ++c) {
      std::vector<float>& list = curves[c];
      // Each curve has 41 entries because frame f reads entry f + 1: the last frame of a 40-frame
      // motion, 39, needs entry 40. The values are multiples of 1/32, so their sums are exact and
      // can be compared with EXPECT_EQ.
      for (int k = 0; k <= 40; ++k) list.push_back(0.25f + 0.03125f * float(k % 7) + 0.5f * float(c));
    }
    orvek::init_motion_state(a, 0, 0, 0, 0, 0, 42);
    bind.flg = &flg;
    bind.env_flags = &env;
    bind.stflg = &stflg;
    bind.status_flags = &status;
    bind.cb_flg = &cb;
    bind.look_flags = &look;
    bind.hp = 200;
    bind.context = this;
    // From here on cb names the callbacks and hides the flag word of the same name, whose address
    // was taken above.
    auto& cb = bind.callbacks;
    cb.motion_frames = [](void* c, std::uint32_t m) -> std::uint32_t {
      const auto& f = self(c).frames;
      return f.contains(m) ? f.at(m) : 0;
    };
    cb.translation_curve = [](void* c, std::int32_t n, std::int32_t* length) -> const float* {
      auto& curves = self(c).curves;
      // An unknown curve answers null and leaves the length unwritten, so the reader must test the
      // pointer first.
      if (!curves.contains(n)) return nullptr;
      *length = static_cast<std::int32_t>(curves[n].size());
      return curves[n].data();
    };
    cb.step_sound = [](void* c, std::int32_t node, std::int32_t variant, std::int32_t splash) {
      self(c).note("step", node, variant, float(splash));
    };
    cb.effect = [](void* c, std::int32_t n) { self(c).note("effect", n, 0, 0); };
    cb.water_splash = [](void* c, std::int32_t node, std::int32_t variant, float scale) {
      self(c).note("splash", node, variant, scale);
    };
    cb.second_splash = [](void* c, std::int32_t node, std::int32_t angle) { self(c).note("splash3", node, angle, 0); };
    cb.near_enemy = [](void* c, std::int32_t) { return self(c).enemy_near; };
    cb.report = [](void* c, const char* text) { self(c).reports.emplace_back(text); };
  }
  static Pad& self(void* c) { return *static_cast<Pad*>(c); }
  void note(const char* what, std::int32_t x, std::int32_t y, float scale) {
    // frm_no is 16.16 fixed point; the shift logs the whole frame the action saw, before the clock
    // advances it.
    requests.push_back({what, a.frm_no >> 16, x, y, scale});
  }

  // One tick as the host runs it.
  std::int32_t tick(std::uint32_t pad) {
    bind.pad_old = bind.pad;
    bind.pad = pad;
    // Only newly pressed bits: holding forward and then adding run gives just the run bit.
    bind.pad_trg = pad & ~bind.pad_old;
    // While 0x10000 is set, an event or the idle sequence owns the action and the pad cannot
    // choose another.
    if (!(flg & 0x10000)) orvek::player_status_transition(a, bind, nullptr);
    const std::int32_t ran = orvek::gkCPM2_act_cro(a, bind);
    orvek::pl_turn_step(a, bind);
    if (ran) {
      const std::uint32_t count = frames.contains(a.mtn_no) ? frames.at(a.mtn_no) : 0;
      orvek::motion_clock_step(a, count);
      // The end flag is raised after the action has run, so an action sees it one tick later. With
      // 20 frames it is set once the clock reaches 19. A motion without a count clears it.
      if (count && (a.frm_no >> 16) >= std::int32_t(count) - 1)
        flg |= 0x400000;
      else
        flg &= ~0x400000u;
    }
    return ran;
  }
};

TEST(ControlActions, OneWalkCycleMovesByTheWalkCurveWithStepsAtTheirFrames) {
  Pad p;
  p.tick(kFwd);  // enters the walk at frame 5 and takes its first step there
  ASSERT_EQ(p.a.mode2, orvek::kActWalk);
  EXPECT_EQ(p.a.mtn_no, 0u);
  EXPECT_EQ(p.a.move_class, 2.0f);
  EXPECT_EQ(p.flg & 0x2000000u, 0x2000000u);
  // The cycle of 36 ticks reads every frame's entry once, from frame 6 on.
  const float z0 = p.a.z;
  float expected = z0;
  // Sums in the same order as the ticks: i = 0 is frame 6 and entry 7, i = 30 wraps to frame 0 and
  // entry 1. At angle 0 walking lowers z.
  for (int i = 0; i < 36; ++i) expected -= p.curves[0][std::size_t((6 + i) % 36) + 1];
  p.requests.clear();
  for (int i = 0; i < 36; ++i) p.tick(kFwd);
  EXPECT_EQ(p.a.z, expected);
  EXPECT_EQ(p.a.x, 0.0f);
  EXPECT_EQ(p.requests, (std::vector<Request>{{"step", 10, 17, 0, 15}, {"step", 28, 21, 0, 19}}));
  EXPECT_EQ(p.stflg & 0x200u, 0x200u);
  EXPECT_TRUE(p.reports.empty());
}

TEST(ControlActions, StepsSplashOnlyWhileWading) {
  struct Case {
    const char* name;
    std::uint32_t stflg, env;
    std::vector<Request> requests;
  } const cases[] = {
      {"dry", 0, 0, {{"step", 10, 17, 0, 15}}},
      {"wading",
       0x100000,
       0,
       {{"step", 10, 17, 0, 15}, {"effect", 10, 10, 0, 0}, {"splash", 10, 15, 0, 0.8f}}},
      {"deep water",
       0x100000,
       0x8,
       {{"step", 10, 17, 0, 15}, {"effect", 10, 10, 0, 0}, {"splash", 10, 15, 0, 0.8f}, {"splash3", 10, 17, 0x1234, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pad p;
    p.stflg = c.stflg;
    p.env = c.env;
    p.a.angle = 0x1234;
    p.a.frm_no = 10 << 16;
    // Called directly at frame 10, the walk step of the first foot. Wading adds the effect and the
    // splash; bit 0x8 of env adds the second splash, which alone carries the player's angle.
    orvek::player_footsteps(p.a, p.bind, orvek::kStepWalk, 0);
    EXPECT_EQ(p.requests, c.requests);
  }
  // A running step: variant 1, effect 13 and a splash of 1.6.
  Pad p;
  p.stflg = 0x100000;
  p.a.frm_no = 18 << 16;
  orvek::player_footsteps(p.a, p.bind, orvek::kStepRun, 1);
  EXPECT_EQ(p.requests, (std::vector<Request>{{"step", 18, 21, 1, 19}, {"effect", 18, 13, 0, 0}, {"splash", 18, 19, 1, 1.6f}}));
}

TEST(ControlActions, TurningInPlaceStepsAtFramesZeroAndSixteen) {
  Pad p;
  p.stflg = 0x100000;
  p.tick(kUp);
  ASSERT_EQ(p.a.mode2, orvek::kActTurnUp);
  EXPECT_EQ(p.a.mtn_no, 39u);
  std::vector<std::int32_t> step_frames;
  for (int i = 0; i < 20; ++i) p.tick(kUp);
  for (const Request& r : p.requests)
    if (r.what == "step") {
      step_frames.push_back(r.frame);
      EXPECT_EQ(r.a, -1);
    }
  // Motion 39 has 20 frames, so the 21 ticks see frames 0 to 19 and then 0 again, which gives the
  // third step.
  EXPECT_EQ(step_frames, (std::vector<std::int32_t>{0, 16, 0}));
  // Each turning tick adds 7.2 degrees, truncated.
  EXPECT_EQ(p.a.angle, 21 * std::int32_t(7.2f * 182.04445f));
  EXPECT_EQ(p.requests[1], (Request{"effect", 0, 10, 0, 0}));
  EXPECT_EQ(p.requests[2], (Request{"splash", 0, 15, 0, 0.8f}));
}

TEST(ControlActions, QuickTurnLandsHalfATurnAroundFromEveryStart) {
  for (std::int32_t start = -0x7000; start < 0x10000; start += 0x1111) {
    SCOPED_TRACE(start);
    Pad p;
    p.a.angle = start;
    p.tick(kBack);
    p.tick(kBack);
    ASSERT_EQ(p.a.mode2, orvek::kActBackward);
    p.requests.clear();
    p.tick(kBack | kRun);
    EXPECT_EQ(p.a.mode2, orvek::kActRun);
    EXPECT_EQ(p.a.hokan_count, 15);
    // The turn takes eight ticks, counting the one that started it, and must not reach its goal
    // before the last. The goal is not wrapped to 16 bits: a start of 0xFFFF would end at 0x17FFF.
    for (int i = 1; i < 8; ++i) {
      EXPECT_NE(p.a.angle, start + 0x8000) << "tick " << i;
      p.tick(kBack | kRun);
    }
    EXPECT_EQ(p.a.angle, start + 0x8000);
    EXPECT_EQ(p.flg & 0x4100000u, 0u);
    EXPECT_EQ(p.a.stand_x, p.a.x);
    ASSERT_EQ(p.requests.size(), 2u);
    EXPECT_EQ(p.requests[0].a, 17);
    // The frame is copied from the request itself, so only the node, the variant and the splash
    // node are checked here.
    EXPECT_EQ(p.requests[1], (Request{"step", p.requests[1].frame, 17, 1, 19}));
  }
}

TEST(ControlActions, StandingLongStartsTheIdleSequenceExceptWithTheFirstWeapon) {
  struct Case {
    std::int32_t character, weapon, hp;
    bool idles;
  } const cases[] = {{0, 0, 200, true}, {1, 1, 200, false}, {1, 2, 200, true}, {0, 1, 200, true}, {0, 0, 100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character * 10 + c.weapon);
    Pad p;
    p.bind.character = c.character;
    p.bind.weapon = c.weapon;
    p.bind.hp = c.hp;
    for (int i = 0; i < 300; ++i) p.tick(0);
    EXPECT_EQ(p.a.mode2, orvek::kActStand);
    p.tick(0);  // the 301st standing tick
    EXPECT_EQ(p.a.mode2, c.idles ? orvek::kActIdle : orvek::kActStand);
    if (!c.idles) continue;
    p.tick(0);
    EXPECT_EQ(p.a.mtn_no, 9u);
    EXPECT_EQ(p.flg & 0xD0000u, 0xD0000u);
    for (int i = 0; i < 40; ++i) p.tick(0);
    EXPECT_EQ(p.a.mtn_no, 10u);
    EXPECT_EQ(p.a.mode3, 2);
    // The action clears 0x10000 after this tick's transition was already skipped, so the pad can
    // choose the walk only on the next tick.
    p.tick(kFwd);  // a pad bit ends the sequence; the next tick walks
    EXPECT_EQ(p.flg & 0x10000u, 0u);
    p.tick(kFwd);
    EXPECT_EQ(p.a.mode2, orvek::kActWalk);
  }
}

TEST(ControlActions, StandDriftsBackOnlyDuringTheFirstBlendSteps) {
  Pad p;
  p.a.x = 10;
  p.a.stand_x = 0;
  p.tick(0);
  EXPECT_FLOAT_EQ(p.a.dx, -3.0f);
  // The step of 3 is worked out once and kept, not taken anew from the remaining distance: x goes
  // 10, 7, 4, 1 and then stays.
  EXPECT_FLOAT_EQ(p.a.x, 7.0f);  // hokan_count 5
  p.tick(0);                     // 4
  p.tick(0);                     // 3
  const float settled = p.a.x;
  p.tick(0);  // 2: no more drift
  EXPECT_EQ(p.a.x, settled);
  EXPECT_FLOAT_EQ(settled, 1.0f);
}

TEST(ControlActions, PadTransitionsKeepOrRestartTheWalk) {
  Pad p;
  p.tick(kBack);
  p.tick(kBack);
  EXPECT_EQ(p.a.mode2, orvek::kActBackward);
  EXPECT_EQ(p.a.move_class, -1.0f);
  p.tick(kFwd);
  EXPECT_EQ(p.a.mode2, orvek::kActWalk);
  EXPECT_EQ(p.a.frm_no, 6 << 16);  // restarted at frame 5 and advanced one
  for (int i = 0; i < 4; ++i) p.tick(kFwd);
  const std::int32_t frame = p.a.frm_no;
  p.tick(kFwd | kDown);
  EXPECT_EQ(p.a.mode2, orvek::kActWalkTurnDown);
  EXPECT_EQ(p.a.frm_no, frame + 0x10000);  // kept running
  // 4 degrees are 728.18 units, truncated to 728 for the one tick with the turn held.
  EXPECT_EQ(p.a.angle, -std::int32_t(4.0f * 182.04445f));
  p.tick(kFwd);
  EXPECT_EQ(p.a.mode2, orvek::kActWalk);
  EXPECT_EQ(p.a.frm_no, frame + 0x20000);

  // Run, then letting go of run walks on from the rescaled frame.
  p.tick(kFwd | kRun);
  EXPECT_EQ(p.a.mode2, orvek::kActRun);
  p.tick(kFwd | kRun);
  EXPECT_EQ(p.a.mtn_no, 4u);
  EXPECT_EQ(p.a.move_class, 3.0f);
  p.tick(kFwd);
  EXPECT_EQ(p.a.mode2, orvek::kActWalk);
  EXPECT_EQ(p.flg & 0x800000u, 0x800000u);
}

TEST(ControlActions, BackingWithANearEnemyTakesTheWeaponMove) {
  Pad p;
  p.enemy_near = true;
  p.tick(kBack);
  EXPECT_EQ(p.a.mode2, orvek::kActWeaponMove);
  p.tick(kBack);
  EXPECT_EQ(p.a.mtn_no, 52u);
  p.enemy_near = false;
  p.tick(kBack);
  EXPECT_EQ(p.a.mode2, orvek::kActBackward);
  EXPECT_EQ(p.flg & 0x800000u, 0x800000u);
  // Without the callback the search is reported by name instead of being called.
  p.bind.callbacks.near_enemy = nullptr;
  p.tick(kBack);
  EXPECT_EQ(p.reports, std::vector<std::string>{"gkSearchNearEnemyB"});
}

TEST(ControlActions, UnhandledActionsReturnZero) {
  // Together the two lists cover modes 0 to 20. A zero answer makes the host leave the motion
  // clock alone.
  for (std::int32_t mode : {7, 8, 14, 15, 16, 17, 18, 20, 99, -1}) {
    Pad p;
    p.a.mode2 = mode;
    EXPECT_EQ(orvek::gkCPM2_act_cro(p.a, p.bind), 0) << mode;
  }
  for (std::int32_t mode : {0, 1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 19}) {
    Pad p;
    p.a.mode2 = mode;
    EXPECT_EQ(orvek::gkCPM2_act_cro(p.a, p.bind), 1) << mode;
  }
}

TEST(ControlActions, SpecialPoseEndsAtTheLastFrame) {
  Pad p;
  p.a.mode2 = orvek::kActSpecialPose;
  p.flg = 0x10008;  // started by an event: the pad does not choose the action
  p.tick(0);
  EXPECT_EQ(p.a.mtn_no, 45u);
  EXPECT_EQ(p.env & 1u, 1u);
  // Bits 0x1E0 are set and bit 0x4 is cleared, the same change player_flags_mark_1e0 makes.
  EXPECT_EQ(p.look & 0x1E4u, 0x1E0u);
  // With the tick above these make 29, which bring the clock to frame 29, the last of motion 45.
  // The action sees the end flag on the 30th tick, and only then sets 0x10 and stops the clock.
  for (int i = 0; i < 28; ++i) p.tick(0);
  EXPECT_EQ(p.flg & 0x8u, 0u);
  EXPECT_EQ(p.cb & 0x10u, 0u);
  p.tick(0);
  EXPECT_EQ(p.cb & 0x10u, 0x10u);
  EXPECT_EQ(p.a.mtn_add, 0);
  EXPECT_EQ(p.stflg & 0x10000u, 0u);
}

TEST(ControlActions, QuickTurnWithoutTicksReports) {
  Pad p;
  p.flg = 0x100000;
  p.a.angle = 5;
  // The turn bit is set but no ticks are left to turn in: the angle stays and a report is made.
  orvek::pl_turn_step(p.a, p.bind);
  EXPECT_EQ(p.a.angle, 5);
  EXPECT_EQ(p.reports, std::vector<std::string>{"EXP_WORK.yrct 0 bei flg 0x100000"});
  std::uint32_t look = 0x7;
  orvek::player_flags_mark_1e0(&look);
  // 0x7 loses bit 0x4 and gains 0x1E0: 0x3 + 0x1E0 = 0x1E3. A null pointer is accepted.
  EXPECT_EQ(look, 0x1E3u);
  orvek::player_flags_mark_1e0(nullptr);
}

TEST(Footsteps, CurveEntriesAndTheFrameTable) {
  Pad p;
  p.curves[3] = {1.0f, 2.0f, 3.0f};
  struct Case {
    std::int32_t frm_no;
    float value;
    // The frame is truncated toward zero before 1 is added: -0x8000, half a frame back, still
    // reads entry 1, while a shift would read entry 0. Frame -1 reads entry 0; frames 2 and -2
    // fall outside the three entries and give 0 with a report.
    bool reported;
  } const cases[] = {{0, 2.0f, false}, {1 << 16, 3.0f, false}, {2 << 16, 0, true}, {-0x8000, 2.0f, false},
                     {-(1 << 16), 1.0f, false}, {-(2 << 16), 0, true}, {0x7FFFFFFF, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frm_no);
    p.reports.clear();
    p.a.frm_no = c.frm_no;
    EXPECT_EQ(orvek::gkGetTransZ(p.a, p.bind, 3), c.value);
    EXPECT_EQ(p.reports.size(), c.reported ? 1u : 0u);
  }
  p.reports.clear();
  EXPECT_EQ(orvek::gkGetTransZ(p.a, p.bind, 77), 0.0f);
  p.bind.callbacks.translation_curve = nullptr;
  EXPECT_EQ(orvek::gkGetTransZ(p.a, p.bind, 3), 0.0f);
  EXPECT_EQ(p.reports, (std::vector<std::string>{"gkGetTransZ: Schluessel ausserhalb der Kurve",
                                                  "gkGetTransZ (sys->plzmtp)"}));

  // One row per foot, one column per step kind, the same for all four characters. Column 0 holds
  // the walk's frames 10 and 28, column 4 the 0 and 16 of turning in place.
  const std::int32_t rows[2][7] = {{10, 8, 10, 10, 0, 21, 20}, {28, 18, 28, 30, 16, 8, 8}};
  for (std::uint32_t ch = 0; ch < 4; ++ch)
    for (std::uint32_t foot = 0; foot < 2; ++foot)
      for (std::uint32_t kind = 0; kind < 7; ++kind)
        EXPECT_EQ(orvek::footstep_frame(ch, foot, kind), rows[foot][kind]);
  EXPECT_EQ(orvek::footstep_frame(4, 0, 0), -1);
  EXPECT_EQ(orvek::footstep_frame(0, 2, 0), -1);
  EXPECT_EQ(orvek::footstep_frame(0, 0, 7), -1);
  // A character of -1 passed as unsigned is rejected by the upper bound like any other large
  // index.
  EXPECT_EQ(orvek::footstep_frame(0xFFFFFFFFu, 0, 0), -1);
}

}  // namespace
