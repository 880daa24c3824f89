// The host's small steps, predicates and hooks.
#include <gtest/gtest.h>

#include "events/event_flags.h"
#include "fixtures/expect.h"
#include "host_support.h"
#include "runtime/host.h"
#include "runtime/small_steps.h"

namespace {

using namespace orvek;

TEST(SmallSteps, EdgeCases) {
  Host host;
  // The same pad word twice: nothing is pressed the second time.
  pad_edges(host, 0x11);
  EXPECT_EQ(host.tick_state.pad_trigger, 0x11u);
  pad_edges(host, 0x11);
  EXPECT_EQ(host.tick_state.pad_trigger, 0u);
  EXPECT_EQ(host.tick_state.pad_mask, 0x11u);
  pad_edges(host, 0x13);
  EXPECT_EQ(host.tick_state.pad_trigger, 0x02u);
  // A path of one point has no segment to be near.
  EXPECT_FALSE(near_path({{5, 5}}, 5, 5));
  // The movie's fade word needs an interpreter.
  EXPECT_EQ(fixtures::error_of([&] { movie_fade_word(host); }), "movie fade without event world");
}

TEST(SmallSteps, NearPathMeasuresToTheSegments) {
  const std::vector<ControlRoutePoint> path{{0, 0}, {10, 0}, {10, 0}, {10, 20}};
  const struct {
    float x, z;
    bool near;
  } cases[] = {
      {5, -7, true},     // beside the first segment, on the bound
      {5, -7.01f, false},
      {-7, 0, true},     // beyond its start: the distance to the end point
      {-7.01f, 0, false},
      {17, 10, true},    // beside the last segment
      {10, 27, true},
      {10, 27.01f, false},
  };
  for (const auto& c : cases) EXPECT_EQ(near_path(path, c.x, c.z), c.near) << c.x << ", " << c.z;
}

TEST(SmallSteps, LiveTargetsAndTheStageRequest) {
  WorldEntity enemy;
  enemy.hp = 1;
  enemy.work = std::make_shared<int>(0);
  EXPECT_TRUE(live_target(enemy, 1));
  EXPECT_TRUE(live_target(enemy, 2));
  EXPECT_FALSE(live_target(enemy, 3));
  WorldEntity hidden = enemy;
  hidden.hidden = 1;
  WorldEntity dead = enemy;
  dead.hp = 0;
  WorldEntity no_work = enemy;
  no_work.work.reset();
  for (const WorldEntity* e : {&hidden, &dead, &no_work}) EXPECT_FALSE(live_target(*e, 1));

  VideoSettingsStore store("");
  EXPECT_FALSE(stage_requested(store));
  store.settings.sharpness = 1;
  EXPECT_TRUE(stage_requested(store));
}

TEST(SmallSteps, ExchangeScreenEffectsPlayOnceAndResetInput) {
  Host host;
  host.game_sound = std::make_unique<GameSound>("", "");
  host.exchange_screen.sound_cue = 7;
  host.exchange_screen.changed = true;
  exchange_screen_effects(host);
  exchange_screen_effects(host);
  ASSERT_EQ(host.game_sound->requests().size(), 1u);
  EXPECT_EQ(host.game_sound->requests().front().routine, "sound_play_system_se");
  EXPECT_EQ(host.game_sound->requests().front().args[0], 7);
  EXPECT_EQ(host.exchange_screen.sound_cue, -1);
  EXPECT_FALSE(host.exchange_screen.changed);
  EXPECT_TRUE(host.tick_state.input_reset_pending);
}

TEST(SmallSteps, AFadeOutRequestDropsThePendingBackColour) {
  auto host = hosttest::records_host();
  Host& h = *host;
  hosttest::enter_sample_room(h, 0);
  h.world->event_vm = h.event_vm.get();
  EventFlags& f = h.event_vm->flags;
  h.world->delay_back_color_change(3);
  ASSERT_TRUE(f.word0(kGmFlg) & 0x8000u);

  // Without the request bits the step does nothing and the change stays pending.
  EXPECT_FALSE(fade_out_request_step(h));
  EXPECT_TRUE(f.word0(kGmFlg) & 0x8000u);

  f.word0(kTsFlg) |= 0x1000u;
  f.word0(kCbFlg) |= 0x200000u;
  EXPECT_TRUE(fade_out_request_step(h));
  EXPECT_FALSE(f.word0(kGmFlg) & 0x8000u);
  EXPECT_EQ(f.word0(kSpFlg), 0x30u);
  for (const std::string& text : h.world->diagnostics) EXPECT_EQ(text.find("back-colour"), std::string::npos) << text;
}

// Closing the status screen asks the monitor of stage 1, room 5 to show its
// cut again; other rooms are left alone, and nothing is noted as missing.
TEST(SmallSteps, ClosingTheStatusScreenLatchesTheMonitorOfItsRoom) {
  auto host = hosttest::records_host();
  Host& h = *host;
  hosttest::enter_sample_room(h, 0);
  struct Case {
    int stage, room;
    std::uint8_t latch;
  };
  for (const Case c : {Case{1, 5, 1}, Case{1, 4, 0}, Case{2, 5, 0}, Case{0, 0, 0}}) {
    h.world->stage = c.stage;
    h.world->room = c.room;
    h.world->render_cut_latch = 0;
    post_status_step(h);
    EXPECT_EQ(h.world->render_cut_latch, c.latch) << c.stage << "/" << c.room;
  }
  EXPECT_TRUE(h.not_built.names().empty());
  h.world.reset();
  post_status_step(h);  // no world: nothing to latch
}

}  // namespace
