/*
 * Runs the family 71 routine and checks its init, the model it selects on each tick and the
 * reports it makes when a service or mode is missing. The first tick on a fresh work does the init
 * and already counts as tick 1 of the model cycle. The double logs model numbers through a static
 * rig pointer, so one rig may live at a time.
 */
#include "enemies/en71.h"

#include <gtest/gtest.h>

#include <vector>

#include "enemies/family_work.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;

// Family 71 on the service double: slot 63 records the model asked for and
// answers `accept`.
struct En71Rig {
  static inline En71Rig* current = nullptr;
  ServiceDouble d;
  ORVEK_ENEMY_WORK w{};
  std::vector<std::int32_t> models;
  std::int32_t accept = 1;
  std::int32_t events = 0;

  En71Rig() {
    current = this;
    w.id = 71;
    w.flg = 0x1;
    w.svc = &d.work;
    d.serve_family_rig(4);
    d.work.enemy_switch_model_slot = [](ORVEK_ENEMY_WORK*, std::int32_t k) {
      current->models.push_back(k);
      // Setting accept to 0 plays a slot that is present but refuses the model; the number asked
      // for is logged either way.
      return current->accept;
    };
    d.work.gkEne_Event = [](ORVEK_ENEMY_WORK*) { ++current->events; };
  }
  ~En71Rig() { current = nullptr; }
};

TEST(En71Models, TheModelOfTickTIsTOverThreeModFourInEveryMode) {
  for (const std::uint8_t mode0 : {1, 5}) {
    SCOPED_TRACE(+mode0);
    En71Rig r;
    gkEne71(&r.w);  // tick 1, the init
    // Set after the first tick, because the init puts mode0 at 1 and would overwrite it.
    r.w.mode0 = mode0;
    for (int t = 2; t <= 13; ++t) gkEne71(&r.w);
    // Integer division gives the first model two ticks at the start: 2 / 3 = 0, 3 / 3 = 1, and
    // tick 12 wraps with 12 / 3 = 4, 4 mod 4 = 0.
    const std::vector<std::int32_t> expected = {0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0};
    EXPECT_EQ(r.models, expected);
    // Mode 5 calls the event service on ticks 2 to 13, which makes 12; the init tick doesn't call
    // it.
    EXPECT_EQ(r.events, mode0 == 5 ? 12 : 0);
    EXPECT_EQ(r.d.motions.size(), 13u);
    EXPECT_EQ(r.d.models.size(), 13u);
    EXPECT_TRUE(r.d.work_reports.empty());
  }
}

TEST(En71Init, MotionAndTiltByType) {
  struct Case {
    std::uint16_t type;
    std::int32_t motion, ax;
  };
  // Up to type 5 odd types take motion 1 and each pair shares a tilt; types 6 and 7 fall back to
  // zero for both.
  const Case cases[] = {{0, 0, 0},     {1, 1, 0},    {2, 0, 16384}, {3, 1, 16384},
                        {4, 0, 8192},  {5, 1, 8192}, {6, 0, 0},     {7, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    En71Rig r;
    r.w.type = c.type;
    r.w.flg = 0x1 | 0x2 | 0x4;
    r.w.mdflg = 0x20;
    r.w.mode2 = 9;
    gkEne71(&r.w);
    EXPECT_EQ(r.w.mtn_no, c.motion);
    EXPECT_EQ(r.w.ax, c.ax);
    // From 0x7 the init clears bits 0x2 and 0x4, keeps 0x1 and adds 0x8 and 0x10.
    EXPECT_EQ(r.w.flg, 0x19u);
    EXPECT_EQ(r.w.mdflg, 0u);
    EXPECT_EQ(r.w.mode0, 1);
    EXPECT_EQ(r.w.mode2, 1) << "cleared by the init, then counted";
    EXPECT_EQ(r.w.mtn_add, 65536);
    EXPECT_EQ(r.w.hokan_rate, 65536);
    EXPECT_EQ((std::vector<std::uint8_t>{r.w.lgt[0], r.w.lgt[1], r.w.lgt[2], r.w.lgt[3]}),
              (std::vector<std::uint8_t>{0, 255, 0, 0}));
    ASSERT_NE(r.w.exp0, nullptr);
    ASSERT_EQ(r.d.motions.size(), 1u);
    EXPECT_EQ(r.d.motions[0].step, 65536);
    EXPECT_EQ(r.d.motions[0].mode, 0);
  }
}

TEST(En71Models, ARefusedOrMissingModelSlotReportsEveryTick) {
  for (const bool missing : {false, true}) {
    En71Rig r;
    r.accept = 0;
    if (missing) r.d.work.enemy_switch_model_slot = nullptr;
    for (int t = 0; t < 4; ++t) gkEne71(&r.w);
    EXPECT_EQ(r.d.work_reports, std::vector<std::string>(4, "gkEne71: mlwP = &mdl[mode3]"));
    // Four ticks give 4 / 3 = 1, so the counter advances although no model was accepted.
    EXPECT_EQ(r.w.mode3, 1) << "the cycle goes on";
  }
  En71Rig r;
  // A nonzero mode0 on a fresh work skips the init and goes straight to the mode choice, where 6
  // is reported.
  r.w.mode0 = 6;
  gkEne71(&r.w);
  EXPECT_EQ(r.d.work_reports, std::vector<std::string>{"gkEne71_Mode0"});
}

}  // namespace
