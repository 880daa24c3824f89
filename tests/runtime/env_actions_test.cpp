// Environment actions on the host side: which stairs or ledge entry the
// action check takes over a grid of places and headings (against a Python
// reference of the probe points), the trace lines, entries in use, the
// ledge that suppresses stepping off, deferred commands and the end of an
// action.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "assets/player_loader.h"
#include "events/event_flags.h"
#include "fixtures/run_program.h"
#include "fixtures/sample_players.h"
#include "fixtures/scoped_env.h"
#include "host_support.h"
#include "player/player_action.h"
#include "runtime/env_actions.h"
#include "runtime/player_callbacks.h"
#include "runtime/player_control.h"
#include "runtime/room_load.h"

namespace {

using namespace orvek;

// A room entry is an interaction area: its shape is the entry type, its
// first parameter prm0 and its last the partner (255: the neighbour).
EventArea entry(std::uint8_t type, float x0, float z0, float width, float depth, std::uint32_t attribute = 0,
                std::uint8_t prm0 = 0) {
  EventArea e;
  e.flags = 1;
  e.kind = type;
  e.attr = attribute;
  e.x0 = x0;
  e.z0 = z0;
  e.size_x = width;
  e.size_z = depth;
  e.param = {prm0, 0, 0, kEnvEntryNeighbour};
  return e;
}

// Stairs up at 0..10 x 0..10, stairs of the other variant at 30..40 x
// 0..10, a ledge at -40..-20 x -10..10, a ledge for stepping off at 60..70
// x 0..10 and a disabled stair at 0..10 x 30..40.
std::vector<EventArea> sample_entries() {
  std::vector<EventArea> out = {entry(1, 0, 0, 10, 10), entry(1, 30, 0, 10, 10, 0x1), entry(2, -40, -10, 20, 20),
                               entry(2, 60, 0, 10, 10, 0, 1), entry(1, 0, 30, 10, 10)};
  out[4].flags = 0;
  return out;
}

std::unique_ptr<Host> stairs_host() {
  auto host = hosttest::records_host();
  hosttest::enter_sample_room(*host, 0);
  Host& h = *host;
  h.player_asset = make_shared_player_asset(fixtures::sample_player_record());
  h.world->bind_player_asset(h.player_asset.get());
  h.event_vm->areas = sample_entries();
  h.event_vm->flags.word0(kPlayerStFlg) = 0;
  return host;
}

// The reference: the probe points by the console's sine table (sinf of i
// units for a quarter wave, 16383 - i mirrored), the entry taken and the
// action, with no walls in the room.
const char* const kActionsReference = R"(
import sys
import numpy as np
f = np.float32
unit = f(9.58738019e-5)
table = [np.sin(f(i) * unit, dtype=np.float32) for i in range(16384)]
def sin(a):
    a &= 0xFFFF; q = a & 0x3FFF
    v = table[16383 - q if a & 0x4000 else q]
    return -v if a & 0x8000 else v
def cos(a):
    a &= 0xFFFF; q = a & 0x3FFF
    v = table[q if a & 0x4000 else 16383 - q]
    return -v if ((a >> 14) ^ (a >> 15)) & 1 else v
entries = [(1, 0, 0, 10, 10, 0, 0, 1), (1, 30, 0, 10, 10, 1, 0, 1), (2, -40, -10, 20, 20, 0, 0, 1),
           (2, 60, 0, 10, 10, 0, 1, 1), (1, 0, 30, 10, 10, 0, 0, 0)]
def inside(e, x, z, m):
    return f(e[1]) + f(m) <= x <= f(e[1]) + f(e[3]) - f(m) and f(e[2]) + f(m) <= z <= f(e[2]) + f(e[4]) - f(m)
out = []
for line in sys.stdin.read().split():
    x, z, a = line.split(',')
    x = f(float(x)); z = f(float(z)); a = int(a)
    s, c = sin(a), cos(a)
    q = (a + 0x2000) & 0xC000
    qs, qc = sin(q), cos(q)
    action, matched = 0, -1
    for i, e in enumerate(entries):
        if not e[7]: continue
        reach = f(0.75) if e[0] == 1 else f(4.5)
        px = f(x - f(reach * s)); pz = f(z - f(reach * c))
        if not inside(e, px, pz, 0): continue
        matched = i
        if e[0] == 1:
            action = 20 if e[5] & 1 else 14
            break
        if e[6]:
            continue
        lx = f(x - f(f(6) * qs)); lz = f(z - f(f(6) * qc))
        action = 16 if inside(e, lx, lz, 1) else 0
        break
    out.append('%d:%d' % (action, matched))
print(' '.join(out))
)";

TEST(EnvActions, ActionCheckOverAGridMatchesTheReference) {
  auto host = stairs_host();
  Host& h = *host;
  std::ostringstream points;
  std::vector<std::string> got;
  const std::int32_t angles[] = {0, 0x1FFF, 0x2000, 0x4000, 0x6000, 0x8000, 0xA000, 0xC000, 0xE001};
  for (float x = -46.3f; x < 76.0f; x += 2.9f)
    for (float z = -13.1f; z < 16.0f; z += 2.9f)
      for (const std::int32_t angle : angles) {
        h.env_action = EnvActionState{};
        h.event_vm->flags.word0(kPlayerStFlg) = 0;  // a started action marks the player's words
        h.event_vm->areas = sample_entries();
        h.event_vm->matched_env_entry = -1;
        h.current_env_entry = -1;
        h.player_spawn = SceneSpawn{x, 0.0f, z, static_cast<std::uint32_t>(angle)};
        const bool started = try_start_env_action(h);
        EXPECT_EQ(started, h.env_action.mode != 0);
        const bool at_entry = (h.event_vm->flags.word0(kCbFlg) & 0x100u) != 0;
        const std::int32_t matched = at_entry ? h.event_vm->matched_env_entry : -1;
        got.push_back(std::to_string(h.env_action.mode) + ":" + std::to_string(matched));
        char line[64];
        std::snprintf(line, sizeof line, "%.9g,%.9g,%d\n", x, z, angle);
        points << line;
      }
  const std::string input = points.str();
  const fixtures::ProgramResult reference =
      fixtures::run_program("/bin/sh", {"-c", "printf '%s' \"$1\" | /usr/bin/python3 -c \"$2\"", "sh", input, kActionsReference});
  ASSERT_EQ(reference.status, 0) << reference.err;
  std::string joined;
  for (const std::string& g : got) joined += (joined.empty() ? "" : " ") + g;
  EXPECT_EQ(joined + "\n", reference.out);
  // The grid reaches every outcome: both stairs, the ledge and nothing.
  for (const char* outcome : {"14:0", "20:1", "16:2", "0:-1", "0:3"})
    EXPECT_NE((" " + joined + " ").find(std::string(" ") + outcome + " "), std::string::npos) << outcome;
}

TEST(EnvActions, StairInUseIsRefusedFromEitherEnd) {
  auto host = stairs_host();
  Host& h = *host;
  // Two ends of one flight: entry 0 and its neighbour entry 1 (partner 255,
  // prm0 0: the next entry).
  std::vector<EventArea> flight = {entry(1, 0, 0, 10, 10), entry(1, 30, 0, 10, 10, 0, 1)};
  h.event_vm->areas = flight;
  h.player_spawn = SceneSpawn{5.0f, 0.0f, 5.0f, 0};
  ASSERT_TRUE(try_start_env_action(h));
  EXPECT_EQ(h.current_env_entry, 0);
  EXPECT_TRUE(h.event_vm->areas[0].attr & kEnvEntryInUse);
  EXPECT_TRUE(h.event_vm->areas[1].attr & kEnvEntryInUse);
  // From the other end, while the action runs elsewhere, nothing starts,
  // also through the player routines' action check.
  const EnvActionState running = h.env_action;
  h.env_action = EnvActionState{};
  h.event_vm->flags.word0(kPlayerStFlg) = 0;  // refused by the entry, not by the player's words
  h.player_spawn = SceneSpawn{35.0f, 0.0f, 5.0f, 0};
  EXPECT_FALSE(try_start_env_action(h));
  EXPECT_FALSE(player_cb_action_check(&h));
  EXPECT_EQ(h.env_action.active, 0);
  // The action ends (a mode outside the six ends on its step): both ends are
  // free again.
  h.env_action = running;
  h.env_action.mode = 99;
  h.player_spawn = SceneSpawn{5.0f, 3.0f, 5.0f, 0};
  h.env_action.y = 3.0f;
  h.world->handoff.env_action = 1;
  env_action_host_step(h);
  EXPECT_EQ(h.env_action.active, 0);
  EXPECT_EQ(h.current_env_entry, -1);
  EXPECT_FALSE(h.event_vm->areas[0].attr & kEnvEntryInUse);
  EXPECT_FALSE(h.event_vm->areas[1].attr & kEnvEntryInUse);
  EXPECT_EQ(h.world->handoff.stand_position.y, 15.5f);
  EXPECT_EQ(h.world->handoff.end_position.y, 3.0f);
  EXPECT_EQ(h.world->handoff.env_action, 0);
  // Free again, the other end starts through the action check.
  h.event_vm->flags.word0(kPlayerStFlg) = 0;
  h.player_spawn = SceneSpawn{35.0f, 0.0f, 5.0f, 0};
  EXPECT_TRUE(player_cb_action_check(&h));
  EXPECT_EQ(h.current_env_entry, 1);
}

TEST(EnvActions, PartnerRules) {
  auto host = stairs_host();
  Host& h = *host;
  std::vector<EventArea>& e = h.event_vm->areas;
  e = {entry(1, 0, 0, 1, 1), entry(1, 0, 0, 1, 1, 0, 1), entry(1, 0, 0, 1, 1), entry(1, 0, 0, 1, 1)};
  e[3].param[3] = 0;
  auto in_use = [&] {
    std::string out;
    for (const EventArea& x : e) out += (x.attr & kEnvEntryInUse) ? '1' : '0';
    return out;
  };
  set_env_entry_in_use(h, 1, true);  // prm0 set: the previous one
  EXPECT_EQ(in_use(), "1100");
  set_env_entry_in_use(h, 1, false);
  set_env_entry_in_use(h, 2, true);  // prm0 clear: the next one
  EXPECT_EQ(in_use(), "0011");
  set_env_entry_in_use(h, 2, false);
  set_env_entry_in_use(h, 3, true);  // a named partner
  EXPECT_EQ(in_use(), "1001");
  set_env_entry_in_use(h, 3, false);
  set_env_entry_in_use(h, -1, true);
  set_env_entry_in_use(h, 4, true);
  EXPECT_EQ(in_use(), "0000");
}

TEST(EnvActions, LedgeForSteppingOffSuppressesTheDrop) {
  for (const bool marked : {false, true}) {
    auto host = stairs_host();
    Host& h = *host;
    h.event_vm->areas = {entry(2, 0, 0, 10, 10, 0, marked ? 1 : 0)};
    h.event_vm->flags.word0(kPlayerStFlg) = 0x20000;  // the player may step off edges
    // Facing the ledge from its edge: unmarked it starts the step up (16);
    // marked it starts nothing, not even the step off (17).
    h.player_spawn = SceneSpawn{5.0f, 0.0f, 12.0f, 0};
    EXPECT_EQ(try_start_env_action(h), !marked) << marked;
    EXPECT_EQ(h.env_action.mode, marked ? 0 : 16) << marked;
    // Away from every entry the drop is there either way.
    h.env_action = EnvActionState{};
    h.event_vm->flags.word0(kPlayerStFlg) = 0x20000;
    h.player_spawn = SceneSpawn{100.0f, 0.0f, 100.0f, 0};
    EXPECT_TRUE(try_start_env_action(h));
    EXPECT_EQ(h.env_action.mode, 17);
  }
}

TEST(EnvActions, TraceLines) {
  fixtures::ScopedEnv trace("ORVEK_STAIR_TRACE", "1");
  auto host = stairs_host();
  Host& h = *host;
  h.event_vm->areas.clear();
  h.player_spawn = SceneSpawn{1.25f, 2.0f, -3.5f, 0x4000};
  h.event_vm->flags.word0(kPlayerFlg) = 0x40;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(try_start_env_action(h));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "STAIR floor=0 pos=(1.2,2.0,-3.5) yaw=16384 stflg=0 flg=0x40\n"
            "  -> action=0 matched=-1 danf=0\n");

  h.event_vm->areas = {entry(1, 0, 0, 10, 10, 0x400000)};
  h.player_spawn = SceneSpawn{5.0f, 0.0f, 5.0f, 0};
  testing::internal::CaptureStderr();
  EXPECT_FALSE(try_start_env_action(h));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "STAIR floor=0 pos=(5.0,0.0,5.0) yaw=0 stflg=0 flg=0x40\n"
            "  etc[0] type=1 floor=0 attr=0x400000 prm0=0 inside=1 probe=(5.0,4.2)\n"
            "  -> action=0 matched=-1 danf=0\n");
}

TEST(EnvActions, DeferredCommands) {
  auto host = stairs_host();
  Host& h = *host;
  auto command = [](std::uint8_t v, std::uint8_t e, std::size_t offset) {
    EventCommand c;
    c.code = 164;
    c.task = 2;
    c.offset = offset;
    c.bytes = {164, v, e};
    return c;
  };
  // Entry 255 goes back to the interpreter, once per code, task and offset.
  h.deferred_env_commands = {command(0, 255, 8), command(0, 255, 8), command(1, 255, 12)};
  start_deferred_env_actions(h);
  EXPECT_TRUE(h.deferred_env_commands.empty());
  ASSERT_EQ(h.event_vm->deferred_commands.size(), 2u);
  EXPECT_EQ(h.event_vm->deferred_commands[0].offset, 8u);
  EXPECT_EQ(h.event_vm->deferred_commands[1].offset, 12u);
  EXPECT_EQ(h.env_action.mode, 0);

  // Entry 1 (the other variant) downward: action 15 + 6, the entry in use,
  // bank 5 bit 0x4 cleared in the copy that goes back.
  h.event_vm->flags.word0(5) = 0x4;
  h.deferred_env_commands = {command(1, 1, 20)};
  start_deferred_env_actions(h);
  EXPECT_EQ(h.env_action.mode, 21);
  EXPECT_EQ(h.current_env_entry, 1);
  EXPECT_TRUE(h.event_vm->areas[1].attr & kEnvEntryInUse);
  EXPECT_EQ(h.event_vm->flags.word0(5) & 0x4u, 0u);
  EXPECT_EQ(h.world->handoff.env_action, 1);

  // A command of fewer than three bytes is an error.
  EventCommand short_command = command(0, 0, 0);
  short_command.bytes.resize(2);
  h.deferred_env_commands = {short_command};
  EXPECT_THROW(start_deferred_env_actions(h), std::out_of_range);
}

TEST(EnvActions, ControlStepHandsTheTickToTheRunningAction) {
  auto host = stairs_host();
  Host& h = *host;
  h.event_vm->flags.word0(kSpFlg) |= 0x21;
  h.player_spawn = SceneSpawn{5.0f, 0.0f, 5.0f, 0};
  ASSERT_TRUE(try_start_env_action(h));
  player_control_step(h, 1, false, 0);
  EXPECT_TRUE(h.control_bypassed);
  // The action's first tick starts the turn to the stairs (already faced:
  // the increasing side) with the turning row, and leaves the place alone.
  EXPECT_EQ(h.env_action.active, 1);
  EXPECT_EQ(h.env_action.step, 2);
  EXPECT_EQ(h.env_action.mtn_no, pl_mtn_act_at(0, 0, kRowTurn));
  EXPECT_EQ(h.player_spawn.x, 5.0f);
  EXPECT_EQ(h.player_spawn.z, 5.0f);
}

// Walking on into a stair entry starts the climb through the action check
// of the ordinary control; standing still starts nothing.
TEST(EnvActions, WalkingIntoStairsStartsTheClimb) {
  for (const std::int32_t forward : {0, 1}) {
    auto host = stairs_host();
    Host& h = *host;
    h.event_vm->flags.word0(kSpFlg) |= 0x21;
    h.event_vm->flags.word0(kGmFlg) |= 0x1000000;  // the motions of full health
    h.player_spawn = SceneSpawn{5.0f, 0.0f, 12.0f, 0};  // facing -z, the stairs 2 ahead
    for (int t = 0; t < 60 && h.env_action.active == 0; ++t) player_control_step(h, forward, false, 0);
    EXPECT_EQ(h.env_action.active, forward) << forward;
    EXPECT_EQ(h.env_action.mode, forward ? 14 : 0) << forward;
  }
}

}  // namespace
