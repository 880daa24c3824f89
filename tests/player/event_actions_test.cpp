// The actions a scene gives the player, on a binding that records reports:
// the table's end, the event motions by kind and variant, the synthetic walk
// of a motion without frames, and walking to a packed point.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "player/control_actions.h"
#include "player/player_action.h"

namespace {

using namespace orvek;

struct ActionsScene {
  std::set<std::string> reports;
  std::uint32_t frames = 20;
  std::uint32_t flg = 0, look = 0, stflg = 0, env = 0, status = 0, cb = 0;
  ORVEK_PLAYER_BIND bind;
  ORVEK_PLAYER_ACTION action;
  ORVEK_EVENT_PARAM params;

  ActionsScene() {
    bind.flg = &flg;
    bind.look_flags = &look;
    bind.stflg = &stflg;
    bind.env_flags = &env;
    bind.status_flags = &status;
    bind.cb_flg = &cb;
    bind.context = this;
    bind.callbacks.motion_frames = [](void* c, std::uint32_t) { return static_cast<ActionsScene*>(c)->frames; };
    bind.callbacks.report = [](void* c, const char* t) { static_cast<ActionsScene*>(c)->reports.insert(t); };
    bind.callbacks.step_sound = [](void*, std::int32_t, std::int32_t, std::int32_t) {};
    init_motion_state(action, 0.0f, 10.0f, 0, 0, 0, 42);
  }
  std::int32_t tick() {
    const std::int32_t r = gkCPM0_event(action, params, {&bind, 0.0f, nullptr});
    motion_clock_step(action, frames);
    return r;
  }
};

TEST(EventActions, TableEndAndEventMotions) {
  {
    ActionsScene s;
    s.action.mode2 = 10;
    EXPECT_EQ(s.tick(), 0);
    EXPECT_TRUE(s.reports.contains("gkCPM0_event: plp->mode2 ausserhalb von gkCPM0_event_tbl"));
  }
  struct Case {
    std::int32_t kind;
    std::int32_t motion;  // -1: unchanged, with the report
  };
  for (const Case c : {Case{0, 200}, Case{29, 229}, Case{30, 0}, Case{31, 0}, Case{32, -1}}) {
    ActionsScene s;
    s.action.mode2 = 5;
    s.params.kind = c.kind;
    s.params.mode_word = 0x3;
    EXPECT_EQ(s.tick(), 1);
    EXPECT_EQ(s.action.mtn_no, c.motion < 0 ? 42u : static_cast<std::uint32_t>(c.motion)) << c.kind;
    EXPECT_EQ(s.reports.contains("pl_smove05: basic_motion_pl ausserhalb der Tabelle"), c.motion < 0) << c.kind;
    EXPECT_EQ(s.params.mode_word, c.motion < 0 ? 0x3 : 0x1) << c.kind;
  }
  // Action 8 plays the number itself; 42 is the stand row.
  ActionsScene s;
  s.action.mode2 = 8;
  s.params.kind = 42;
  s.tick();
  EXPECT_EQ(s.action.mtn_no, pl_mtn_act_at(0, 0, kRowStand));
}

TEST(EventActions, VariantsOfTheEventMotion) {
  // Variant 0 plays once and reaches step 2 at the last frame.
  ActionsScene once;
  once.action.mode2 = 5;
  once.params.kind = 3;
  for (int t = 0; t < 40; ++t) once.tick();
  EXPECT_EQ(once.action.mode3, 2);
  // Variant 1 holds the motion looping over its two frames before the limit.
  ActionsScene hold;
  hold.action.mode2 = 5;
  hold.action.variant = 1;
  hold.params.kind = 3;
  hold.params.frame_limit = 10;
  std::int32_t highest = 0;
  for (int t = 0; t < 60; ++t) {
    hold.tick();
    highest = std::max(highest, hold.action.frm_no >> 16);
  }
  EXPECT_EQ(hold.action.mode3, 3);
  EXPECT_EQ(highest, 9);
  EXPECT_GE(hold.action.frm_no >> 16, 8);
  // Variant 2 stops where it stands: the limit takes the frame.
  ActionsScene stop;
  stop.action.mode2 = 5;
  stop.action.variant = 2;
  stop.params.kind = 3;
  for (int t = 0; t < 6; ++t) stop.tick();
  EXPECT_EQ(stop.action.mode3, 4);
  EXPECT_EQ(stop.params.frame_limit, stop.action.frm_no >> 16);
}

TEST(EventActions, WalkWithoutFramesAndWalkToAPoint) {
  // A walk of a motion without frames reports the division and moves 0.18.
  ActionsScene walk;
  walk.frames = 0;
  walk.action.mode2 = 2;
  walk.tick();
  walk.tick();
  EXPECT_TRUE(walk.reports.contains("pl_smove: frm_num 0 (Division durch null im Original)"));
  EXPECT_FLOAT_EQ(walk.action.speed, 0.18f);
  EXPECT_NEAR(walk.action.z, 10.0f - 2 * 0.18f, 1e-5f);

  // Walking to a point turns at most 910 a tick, and gets there.
  ActionsScene to;
  to.action.mode2 = 6;
  to.action.variant = static_cast<std::int32_t>((300u << 16) | 0);  // (3.0, 0.0), behind and beside
  std::int32_t last = to.action.angle;
  for (int t = 0; t < 40; ++t) {
    to.tick();
    const std::int32_t turned = static_cast<std::int16_t>(static_cast<std::uint16_t>(to.action.angle - last));
    EXPECT_LE(std::abs(turned), 910) << t;
    last = to.action.angle;
  }
  EXPECT_NEAR(to.action.x, 3.0f, 1.5f);
  EXPECT_NEAR(to.action.z, 0.0f, 1.5f);

  // The packed x is the word divided toward zero: 0xFF6AFF38 is (-1.49,
  // -2.0) (its high half would say -1.50), straight ahead of a player at x
  // -1.49 facing 0.
  ActionsScene packed;
  packed.action.mode2 = 6;
  packed.action.x = -1.49f;
  packed.action.variant = static_cast<std::int32_t>(0xFF6AFF38u);
  packed.tick();
  EXPECT_EQ(static_cast<std::int16_t>(static_cast<std::uint16_t>(packed.action.angle)), 0);
}

}  // namespace
