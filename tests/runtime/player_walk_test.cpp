// Walking the player through the host: a controller's left stick moves the
// player as the keyboard's forward key does, and a wall stops the player
// where its look-ahead meets the wall at the body's radius.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "assets/player_loader.h"
#include "events/event_flags.h"
#include "fixtures/sample_players.h"
#include "host_support.h"
#include "runtime/controls_file.h"
#include "runtime/player_control.h"
#include "runtime/player_input.h"
#include "runtime/room_load.h"
#include "sdl_pads.h"
#include "world/collision_wall.h"

namespace {

using namespace orvek;

const auto* const sdl = testing::AddGlobalTestEnvironment(new sdl_pads::SdlEnvironment);

// A game in the start room's world before its room data (no walls), the
// sample body at (0, 0, 5) facing 0 (forward is toward -z), the player live
// and the pad reaching the routines.
std::unique_ptr<Host> walking_host() {
  auto host = hosttest::playing_host(SceneSpawn{0.0f, 0.0f, 5.0f, 0});
  host->event_vm->flags.word0(kGmFlg) |= 0x1000000;  // the motions of full health
  return host;
}

// Runs the control step of `ticks` ticks on the frames `player` builds.
void run_ticks(Host& h, PlayerInput& player, int ticks) {
  for (int t = 0; t < ticks; ++t) {
    sdl_pads::deliver_events({&player});
    h.tick_state.player1_frame = player.build_frame();
    h.steps.run(HostStep::player_control_step, h);
  }
}

TEST(PlayerWalk, LeftStickForwardWalksLikeTheForwardKey) {
  sdl_pads::drop_events();
  auto by_key = walking_host();
  {
    PlayerInput keyboard(default_input_config(), true, -1);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_I;
    keyboard.handle_event(key);
    run_ticks(*by_key, keyboard, 30);
  }
  auto by_stick = walking_host();
  {
    sdl_pads::VirtualPad pad("left stick");
    PlayerInput controller(default_input_config(), true, 0);
    sdl_pads::deliver_events({&controller});
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    run_ticks(*by_stick, controller, 30);
    pad.unplug();
  }
  sdl_pads::drop_events();
  EXPECT_LT(by_key->player_spawn.z, 5.0f - 5.0f);  // it walked
  EXPECT_EQ(by_stick->player_spawn.x, by_key->player_spawn.x);
  EXPECT_EQ(by_stick->player_spawn.z, by_key->player_spawn.z);
  EXPECT_EQ(by_stick->motion_index, by_key->motion_index);
  EXPECT_EQ(by_stick->animation_frame, by_key->animation_frame);
}

TEST(PlayerWalk, AWallStopsThePlayerAtItsRadius) {
  auto host = walking_host();
  Host& h = *host;
  // One wall: a box across the way, its face at z = -10.
  CollisionWall wall;
  wall.flags = kWallActive;
  wall.shape = kWallBox;
  wall.x = -100.0f;
  wall.y = -50.0f;
  wall.z = -20.0f;
  wall.width = 200.0f;
  wall.height = 100.0f;
  wall.depth = 10.0f;
  h.world->room_walls = {wall};
  h.world->refresh_collision_walls();
  float nearest = h.player_spawn.z;
  std::vector<float> last;
  for (int t = 0; t < 120; ++t) {
    player_control_step(h, 1, false, 0);
    nearest = std::min(nearest, h.player_spawn.z);
    if (t >= 110) last.push_back(h.player_spawn.z);
  }
  EXPECT_GE(nearest, -10.0f + 3.5f - 1e-4f);  // never nearer than the radius
  // A walk looks 2.0 ahead of the body (its offset distance): the probe
  // rests at the radius from the face, the body 2.0 behind it, and stays.
  EXPECT_NEAR(h.player_spawn.z, -10.0f + 3.5f + 2.0f, 1e-3f);
  for (const float z : last) EXPECT_EQ(z, last.front());
  EXPECT_EQ(h.player_spawn.x, 0.0f);
}

}  // namespace
