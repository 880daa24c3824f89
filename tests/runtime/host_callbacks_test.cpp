// The host's callbacks for the screens and the carried-over player routines:
// their neutral answers while no game runs, the map archive entries, the
// root-key lookup, the node cache, the death scene and the back-colour
// countdown.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "assets/player_loader.h"
#include "bridge/back_color.h"
#include "effects/effect_request.h"
#include "events/event_flags.h"
#include "events/screen_fade.h"
#include "fixtures/bytes.h"
#include "fixtures/sample_players.h"
#include "host_support.h"
#include "runtime/host_callbacks.h"
#include "runtime/player_callbacks.h"
#include "runtime/room_load.h"

namespace {

using namespace orvek;
namespace fs = std::filesystem;

std::unique_ptr<Host> room_host() {
  auto host = hosttest::records_host();
  hosttest::enter_sample_room(*host, 0);
  Host& h = *host;
  h.player_asset = make_shared_player_asset(fixtures::sample_player_record());
  h.world->bind_player_asset(h.player_asset.get());
  return host;
}

TEST(HostCallbacks, NeutralWithoutAWorld) {
  auto host = hosttest::records_host();
  Host& h = *host;
  h.player_spawn = SceneSpawn{1.0f, 2.0f, 3.0f, 7};
  back_color_countdown_hook(h);
  examine_check(h);
  death_scene_hook(h, 26);
  player_motion_hook(h, 26, 0x20000, 0, 1);
  player_cb_splash_effect(&h, 3);
  player_cb_report(&h, "text");
  player_cb_set_effect(&h, nullptr, nullptr);
  std::uint32_t status = 0;
  player_cb_motion_sound(&h, -1, 0, true, &status);
  player_cb_water_splash_node(&h, 0, 0);
  player_cb_water_splash_at(&h, 0, 0, 1.0f);
  NJS_VECTOR v{};
  std::int32_t angles[3] = {};
  EXPECT_EQ(player_cb_motion_frame_position(&h, 42, 0, &v), 0);
  EXPECT_FALSE(player_cb_node_transform(&h, 0, &v, angles));
  EXPECT_EQ(player_cb_line_blocked(&h, {0, 0, 0}, {10, 0, 0}), 0);
  std::uint32_t count = 7;
  EXPECT_EQ(player_cb_table_entries(&h, 0, &count), nullptr);
  EXPECT_EQ(count, 0u);
  // Nothing moved: the placement and the motion are as they were.
  EXPECT_EQ(h.player_spawn.x, 1.0f);
  EXPECT_EQ(h.player_spawn.word, 7u);
  EXPECT_EQ(h.motion_index, 42u);
  EXPECT_EQ(status, 0u);
  EXPECT_TRUE(h.not_built.names().empty());
}

TEST(HostCallbacks, MapEntriesComeFromTheDataTreeOnly) {
  fixtures::TempDir dir;
  const fs::path data = dir.path() / "data";
  fs::create_directories(data / "archives" / "MRY");
  fs::create_directories(dir.path() / "mods" / "archives" / "MRY");
  std::ofstream(data / "archives" / "MRY" / "0003.bin", std::ios::binary) << std::string("\x01\x02\x00\x7f", 4);
  std::ofstream(dir.path() / "mods" / "archives" / "MRY" / "0004.bin", std::ios::binary) << "mod";
  fs::create_directories(data / "archives" / "MRY" / "0005.bin");  // not a regular file
  EXPECT_EQ(read_mry_entry(data, 5, 3), (std::vector<std::uint8_t>{1, 2, 0, 0x7f}));
  EXPECT_TRUE(read_mry_entry(data, 4, 3).empty());
  EXPECT_TRUE(read_mry_entry(data, 5, 4).empty());  // only in the mods
  EXPECT_TRUE(read_mry_entry(data, 5, 5).empty());
  EXPECT_TRUE(read_mry_entry(data, 5, 9999).empty());

  // The map screen reaches the same entries through its hook, from the run's
  // data tree; its flag hooks answer false and do nothing without an
  // interpreter.
  auto host = hosttest::records_host();
  Host& h = *host;
  h.options.data = data;
  bind_map_screen_hooks(h);
  const MapScreenHooks& hooks = h.map_screen.hooks;
  EXPECT_EQ(hooks.archive_entry(5, 3), (std::vector<std::uint8_t>{1, 2, 0, 0x7f}));
  EXPECT_TRUE(hooks.archive_entry(4, 3).empty());
  EXPECT_TRUE(hooks.archive_entry(5, 4).empty());
  EXPECT_FALSE(hooks.test_flag(6, 0));
  hooks.apply_flag(6, 0, 1);
  hooks.system_sound(0, 1);
  EXPECT_FALSE(hooks.fade_running());
}

// The map screen's inventory, fade and fade-running slots: the bank of the
// current player, the global fade started with the running bit in bank 10
// word 0, and that bit read back.
TEST(HostCallbacks, MapScreenInventoryAndFade) {
  auto host = room_host();
  Host& h = *host;
  bind_map_screen_hooks(h);
  const MapScreenHooks& hooks = h.map_screen.hooks;
  h.item_work.player = 2;
  for (std::uint32_t i = 0; i < 16; ++i) h.item_work.itm[32 + i] = 0x1000 + i;
  h.item_work.itm[48] = 0xDEAD;  // the next bank stays out
  const std::array<std::uint32_t, 16> words = hooks.inventory();
  for (std::uint32_t i = 0; i < 16; ++i) EXPECT_EQ(words[i], 0x1000 + i) << i;

  ASSERT_TRUE(h.event_vm);
  std::uint32_t& cb = h.event_vm->flags.word0(kCbFlg);
  cb = 0x10;
  EXPECT_FALSE(hooks.fade_running());
  hooks.fade(0xFF000000u, 5.0f);
  EXPECT_EQ(cb, 0x12u);
  EXPECT_TRUE(hooks.fade_running());
  EXPECT_EQ(screen_fade().target[0], 255u);
  EXPECT_EQ(screen_fade().duration, 6.0f);
  // A frame count past the int range is clamped, never undefined.
  hooks.fade(0x00000000u, 1e20f);
  EXPECT_GT(screen_fade().duration, 1e9f);
}

TEST(HostCallbacks, MotionFramePositionClampsToTheRootKeys) {
  auto host = room_host();
  Host& h = *host;
  const std::vector<NJS_VECTOR>& keys = h.player_asset->motions[42]->positions.at(0);
  ASSERT_GE(keys.size(), 2u);
  struct Case {
    std::int32_t frame;
    std::size_t key;
  };
  const std::size_t last = keys.size() - 1;
  for (const Case& c : {Case{0, 0}, Case{-0x30000, 0}, Case{0x1FFFF, 1}, Case{0x7FFFFFFF, last},
                        Case{static_cast<std::int32_t>(last) << 16, last}}) {
    NJS_VECTOR v{-1, -1, -1};
    EXPECT_EQ(player_cb_motion_frame_position(&h, 42, c.frame, &v), 1) << c.frame;
    EXPECT_EQ(v.x, keys[c.key].x) << c.frame;
    EXPECT_EQ(v.y, keys[c.key].y) << c.frame;
    EXPECT_EQ(v.z, keys[c.key].z) << c.frame;
  }
  NJS_VECTOR v{};
  EXPECT_EQ(player_cb_motion_frame_position(&h, 45, 0, &v), 0);  // no such motion
}

TEST(HostCallbacks, NodeCacheTransformAndOverrides) {
  auto host = room_host();
  Host& h = *host;
  World& w = *h.world;
  const std::uint32_t node = h.player_asset->control_node(0);
  w.player_model.node_cache[node].position[1] = 12.5f;
  w.player_model.node_cache[node].angle[2] = 300;
  NJS_VECTOR position{};
  std::int32_t angles[3] = {};
  ASSERT_TRUE(player_cb_node_transform(&h, 0, &position, angles));
  EXPECT_EQ(position.y, 12.5f);
  EXPECT_EQ(angles[2], 300);
  EXPECT_FALSE(player_cb_node_transform(&h, 100000, &position, angles));  // no such control

  EXPECT_TRUE(w.player_node_overrides().empty());  // not enabled
  w.handoff.node_overrides_enabled = 1;
  const ModelNodeOverrides overrides = w.player_node_overrides();
  ASSERT_EQ(overrides.size(), h.player_asset->rest_poses.size());
  EXPECT_TRUE(overrides.at(node).use_position && overrides.at(node).use_angle);
  EXPECT_EQ(overrides.at(node).position[1], 12.5f);
  w.player_model.node_cache.pop_back();  // no longer one pose per node
  EXPECT_TRUE(w.player_node_overrides().empty());
  EXPECT_FALSE(player_cb_node_transform(&h, 0, &position, angles));
}

TEST(HostCallbacks, DeathSceneAlwaysAtTheOrigin) {
  auto host = room_host();
  Host& h = *host;
  h.player_spawn = SceneSpawn{40.0f, 5.0f, -12.0f, 0x1234};
  h.animation_frame = 0x50000;
  h.world->handoff.event_lock = h.world->handoff.grab_active = 1;
  h.combat->weapon_hidden = 1;
  // The ending camera overrides the current cut of the room's cut table.
  h.world->room_cameras.assign(2, default_scene_camera());
  h.camera_index = 1;
  death_scene_hook(h, 26);
  EXPECT_EQ(h.player_spawn.x, 0.0f);
  EXPECT_EQ(h.player_spawn.y, 0.0f);
  EXPECT_EQ(h.player_spawn.z, 0.0f);
  EXPECT_EQ(spawn_angle(h.player_spawn), 35499);
  EXPECT_EQ(h.motion_index, 26u);
  EXPECT_EQ(h.animation_frame, 0);
  EXPECT_EQ(h.world->ts_flg, 21u);
  EXPECT_EQ(h.world->handoff.event_lock | h.world->handoff.grab_active, 0);
  EXPECT_EQ(h.combat->weapon_hidden, 0);
  EXPECT_EQ(h.world->cut_override.active, 1);
  EXPECT_EQ(h.world->cut_override.position[2], 35.0f);
  EXPECT_EQ(h.world->cut_override.cut, 1u);
  EXPECT_EQ(h.world->cut_override.fov, 11832);
}

TEST(HostCallbacks, BackColourAppliesOnTheTickAfterTheDelayCountingOnlyFreeTicks) {
  auto host = room_host();
  Host& h = *host;
  World& w = *h.world;
  w.event_vm = h.event_vm.get();
  EventFlags& f = h.event_vm->flags;
  f.word0(kTsFlg) = 0x3de00;
  w.background_enabled = 0;
  w.cut_set = 1;  // as a room load's first cut leaves it
  set_back_color(0x80FFFFFFu);
  w.delay_back_color_change(2);
  ASSERT_TRUE(f.word0(kGmFlg) & 0x8000u);
  std::vector<int> applied;
  for (int tick = 0; tick < 6; ++tick) {
    // Tick 1 plays a movie: it does not count.
    h.movie->playing = tick == 1 ? 1 : 0;
    back_color_countdown_hook(h);
    if (w.back_colour_applied && applied.empty()) applied.push_back(tick);
  }
  EXPECT_EQ(applied, std::vector<int>{3});  // ticks 0, 2 count down, tick 3 applies
  EXPECT_FALSE(f.word0(kGmFlg) & 0x8000u);
  // Applying enables the room's background: the frame now clears to the
  // room's back colour (no background table lists the sample room).
  EXPECT_EQ(w.background_enabled, 1);
  EXPECT_EQ(back_color(), w.back_colour[0]);

  // The world's guard: bank 12 must read 0x3de00 under 0x3de80.
  w.back_colour_applied = 0;
  w.delay_back_color_change(0);
  f.word0(kTsFlg) = 0x3de80;
  back_color_countdown_hook(h);
  EXPECT_EQ(w.back_colour_applied, 0);
  f.word0(kTsFlg) = 0x3de00;
  back_color_countdown_hook(h);
  EXPECT_EQ(w.back_colour_applied, 1);
}

TEST(HostCallbacks, WaterSplashesReportNodesNotComputed) {
  auto host = room_host();
  Host& h = *host;
  h.world->player_matrices.clear();
  player_cb_water_splash_node(&h, 4, 0);
  player_cb_water_splash_at(&h, 2, 0, 1.0f);
  EXPECT_EQ(h.world->diagnostics.count("gkSetWaterSplash3: plp->mlwP->owP[node] nicht berechnet"), 1u);
  EXPECT_EQ(h.world->diagnostics.count("gkSetWaterSplash: plp->mlwP->owP[jno] nicht berechnet"), 1u);
}

}  // namespace

namespace {

// The examine check runs only while the player may act; a room-data error
// of the check is kept once among the interpreter's blocked commands and
// the run goes on.
TEST(HostCallbacks, ExamineGuardsOverrideAndContainedErrors) {
  auto host = room_host();
  Host& h = *host;
  EventVm& vm = *h.event_vm;
  EventFlags& f = vm.flags;
  f.word0(kPlayerStFlg) = 0;
  f.word0(kPlayerFlg) = 0;
  f.word0(kCbFlg) = 0;
  // The item area west of the first spawn, made a crouch pickup, which needs
  // the player binding this host has not bound.
  const NJS_VECTOR spawn = vm.positions.at(0);
  for (EventArea& area : vm.areas)
    if (area.kind == 4) area.attr |= 1;
  h.player_spawn = SceneSpawn{spawn.x - 200.0f, spawn.y, spawn.z, 0};
  int overrides = 0;
  h.examine_override = [&] {
    ++overrides;
    return false;
  };
  examine_check(h);
  // The pickup's start left stflg 0x10000 (a guard) behind; cleared, the
  // same error is not kept twice.
  f.word0(kPlayerStFlg) = 0;
  f.word0(kPlayerFlg) = 0;
  examine_check(h);
  EXPECT_EQ(overrides, 2);
  ASSERT_EQ(vm.blocked_commands.size(), 1u);
  EXPECT_EQ(vm.blocked_commands[0], "crouch pickup requires native player binding");

  // A true override ends the check.
  vm.blocked_commands.clear();
  f.word0(kPlayerStFlg) = 0;
  f.word0(kPlayerFlg) = 0;
  h.examine_override = [&] { return true; };
  examine_check(h);
  EXPECT_TRUE(vm.blocked_commands.empty());

  // Each guard keeps the check and the override from running.
  h.examine_override = [&] {
    ++overrides;
    return true;
  };
  overrides = 0;
  struct Guard {
    std::uint32_t bank, bits;
  };
  for (const Guard g : {Guard{kPlayerStFlg, 0x1000000}, Guard{kPlayerStFlg, 0x80}, Guard{kPlayerFlg, 0x4},
                        Guard{kCbFlg, 0x10}, Guard{kCbFlg, 0x4000}}) {
    f.word0(g.bank) |= g.bits;
    examine_check(h);
    f.word0(g.bank) &= ~g.bits;
  }
  f.word0(kSpFlg) &= ~0x1u;
  examine_check(h);
  f.word0(kSpFlg) |= 0x1u;
  h.world->player_control[0] = 2;
  examine_check(h);
  EXPECT_EQ(overrides, 0);
}

}  // namespace
