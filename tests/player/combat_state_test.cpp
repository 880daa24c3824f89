// The combat state's services as the weapon code reaches them through its
// service block: a partner's linked weapon effect, the motion keys of slot
// 26, the weapon matrix of slot 28 before a weapon model exists, and the
// water splash of a surface kind it has no effect for.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "assets/player_asset.h"
#include "effects/effect_request.h"
#include "fixtures/bare_world.h"
#include "fixtures/motion_clip_bytes.h"
#include "fixtures/player_record_bytes.h"
#include "fixtures/sample_body22.h"
#include "menus/item_work.h"
#include "player/combat_controller.h"
#include "player/combat_original.h"
#include "player/gun_splash.h"
#include "player/weapon_tables.h"
#include "player_test_support.h"

namespace {

using orvek::CombatController;
using orvek::CombatInput;

// A controller that has raised weapon 3 for one tick (no weapon model in any
// data root), its services bound for the partner or for player 1.
struct RaisedWeapon {
  explicit RaisedWeapon(bool as_partner) {
    orvek::reset_weapon_run_state();
    items.init();
    items.player = 0;
    items.weapon = 3;
    hooks.weapon_status = &status;
    CombatInput input;
    input.aim = true;
    controller.tick(input, false, items, *asset, position, motion, frame, &world.world, nullptr, nullptr,
                    as_partner ? &hooks : nullptr);
  }
  ~RaisedWeapon() { orvek::reset_weapon_run_state(); }
  ORVEK_COMBAT_SERVICES& services() { return controller.combat_state->work->services; }

  std::shared_ptr<orvek::PlayerAsset> asset =
      std::make_shared<orvek::PlayerAsset>(fixtures::body22_player_record(), false);
  orvek::ItemWork items;
  orvek::SceneSpawn position{};
  std::uint64_t motion = 42;
  std::int64_t frame = 0;
  fixtures::BareWorld world;
  std::uint32_t status = 0;
  orvek::CombatPartnerHooks hooks;
  CombatController controller{"", ""};
};

TEST(CombatState, APartnersLinkedEffectIsRefusedWithOneReport) {
  RaisedWeapon partner(true);
  ASSERT_NE(partner.controller.combat_state, nullptr);
  ORVEK_CB_EFFECT request{};
  request.flg = 1;
  request.id = 5;
  request.linked = 1;
  for (int shot = 0; shot < 3; ++shot)
    EXPECT_EQ(partner.services().set_effect(partner.services().context, &request), -1);
  const auto& gaps = partner.controller.combat_state->gaps;
  EXPECT_EQ(gaps.count("Player 2 linked weapon effect not bound"), 1u);
  // Player 1's linked effect goes on to the world.
  RaisedWeapon player(false);
  ASSERT_NE(player.controller.combat_state, nullptr);
  player.services().set_effect(player.services().context, &request);
  EXPECT_FALSE(player.controller.combat_state->gaps.contains("Player 2 linked weapon effect not bound"));
}

TEST(CombatState, Slot28AnswersNothingBeforeAWeaponModelIsLoaded) {
  RaisedWeapon raised(false);
  ASSERT_NE(raised.controller.combat_state, nullptr);
  ASSERT_FALSE(raised.controller.weapon_asset);
  ORVEK_CB_WEAPON_OBJECT object{};
  object.joint = 9;
  std::array<float, 16> m;
  m.fill(7.0f);
  EXPECT_EQ(raised.services().weapon_matrix(raised.services().context, &object, 2, m.data()), 0);
  for (const float v : m) EXPECT_EQ(v, 7.0f);
}

TEST(CombatState, Slot26ClampsTheKeyToTheTrack) {
  // Three nodes; motion 0 turns node 0 through three keys, leaves node 1
  // without angle keys and gives node 2 one key.
  fixtures::ClipLayout clip;
  clip.frames = 3;
  clip.channels.resize(3);
  clip.channels[0].angles = {{100, 200, 300}, {400, 500, 600}, {700, 800, 900}};
  clip.channels[2].angles = {{11, 22, 33}, {11, 22, 33}, {11, 22, 33}};
  fixtures::PlayerRecordLayout layout;
  layout.blocks = {fixtures::mdl_block(player_test::small_model())};
  layout.motions = {fixtures::motion_clip(clip)};
  const orvek::PlayerAsset asset(fixtures::player_record(layout), false);
  orvek::reset_weapon_run_state();
  orvek::CombatOriginal state(asset);
  const ORVEK_COMBAT_SERVICES& s = state.work->services;

  struct Case {
    const char* name;
    std::int32_t motion, control, key;
    std::int32_t answer;
    std::array<std::uint32_t, 3> angles;
  };
  const Case cases[] = {
      {"a key of the track", 0, 0, 1, 1, {400, 500, 600}},
      {"past the end: the last key", 0, 0, 9, 1, {700, 800, 900}},
      {"a negative key: the first", 0, 0, -4, 1, {100, 200, 300}},
      {"a track of one key", 0, 2, 9, 1, {11, 22, 33}},
      {"an empty track", 0, 1, 0, 0, {5, 5, 5}},
      {"no such control index", 0, 3, 0, 0, {5, 5, 5}},
      {"no such motion", 1, 0, 0, 0, {5, 5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<std::uint32_t, 3> out{5, 5, 5};
    EXPECT_EQ(s.motion_key(s.context, c.motion, c.control, c.key, out.data()), c.answer);
    EXPECT_EQ(out, c.angles);
  }
  EXPECT_EQ(s.motion_key(s.context, 0, 0, 0, nullptr), 0);
  orvek::reset_weapon_run_state();
}

TEST(CombatState, ASplashOfAnUnknownSurfaceFillsTheRequestAndSetsNothing) {
  for (const std::int32_t type : {6, 9}) {
    SCOPED_TRACE(type);
    orvek::EF& ef = orvek::global_ef();
    orvek::init_ef(ef);
    ef.ax = 123;
    int sets = 0;
    orvek::gkSetGunSplash({0, 0, 1}, {1.5f, 2.5f, 3.5f}, type, 3, 0x1000,
                          [&](std::int32_t, const float*) { ++sets; }, [](const char*) {});
    EXPECT_EQ(sets, 0);
    EXPECT_EQ(ef.flg, 1u);
    EXPECT_EQ(ef.id, 11);
    EXPECT_EQ(ef.type, type);
    EXPECT_EQ(ef.px, 1.5f);
    EXPECT_EQ(ef.py, 2.5f);
    EXPECT_EQ(ef.pz, 3.5f);
    EXPECT_EQ(ef.mdlver, 1);
    EXPECT_EQ(ef.ax, 0);
  }
  // A known surface sets its effect.
  int sets = 0;
  orvek::gkSetGunSplash({0, 0, 1}, {0, 0, 0}, 0, 3, 0, [&](std::int32_t, const float*) { ++sets; },
                        [](const char*) {});
  EXPECT_EQ(sets, 1);
  orvek::init_ef(orvek::global_ef());
}

}  // namespace
