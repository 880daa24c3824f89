// The world's requests crossing to the host once per tick and the player
// mirrors going back: damage never below the floor the lethal byte sets,
// work fields only for the two words the host owns, the game end only with
// an interpreter that lets the death end the game.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "events/event_flags.h"
#include "host_support.h"
#include "runtime/world_handoff.h"

namespace {

using namespace orvek;

// The tests use h.world and h.event_vm from the result without checking them. Each table row
// builds its own host, so no request, flag or hit point count carries over from the row before.
std::unique_ptr<Host> handoff_room_host() {
  auto host = hosttest::records_host();
  hosttest::enter_sample_room(*host, 0);
  return host;
}

TEST(WorldHandoff, PendingDamageKeepsTheFloorOfTheLethalByte) {
  struct Case {
    std::int32_t hp, damage;
    std::uint8_t lethal;
    std::int32_t expected;
  };
  // With the lethal byte 0 the result stops at 1, with it set at 0: 50 - 200 = -150 gives 1 or 0.
  // The floor also lifts a player already at 0 to 1. Negative damage heals, so 10 - (-4) = 14. The
  // last two rows leave the 32-bit range in either direction and must clamp instead of wrapping.
  const Case cases[] = {
      {50, 200, 0, 1}, {50, 200, 1, 0}, {0, 5, 0, 1}, {0, 5, 1, 0}, {10, 3, 0, 7}, {10, -4, 0, 14}, {10, 0, 0, 10},
      {INT32_MAX - 1, -5, 0, INT32_MAX}, {-20, INT32_MAX, 1, 0},
  };
  for (const Case& c : cases) {
    auto host = handoff_room_host();
    Host& h = *host;
    h.item_work.hp = c.hp;
    h.world->handoff.pending_damage = c.damage;
    h.world->handoff.lethal_damage = c.lethal;
    drain_world_requests(h);
    EXPECT_EQ(h.item_work.hp, c.expected) << c.hp << " - " << c.damage << " lethal " << int(c.lethal);
    // The drain has to clear the amount, or the same damage would be taken again on the next tick.
    EXPECT_EQ(h.world->handoff.pending_damage, 0);
  }
}

TEST(WorldHandoff, WorkFieldsStatusExchangeWordAndFlagBits) {
  auto host = handoff_room_host();
  Host& h = *host;
  PlayerHandoff& w = h.world->handoff;
  // Offsets 72 and 80 end up in control_state.variant and control_state.counter as whole numbers.
  // Offset 76 has no owner on the host, so it is reported once in the diagnostics and dropped with
  // the rest of the list.
  h.world->pexp_float_list = {{72, 11.0f}, {76, 99.0f}, {80, 22.0f}};
  h.world->queue_host_request(2, 5);
  w.status_request[1] = 1;
  w.word_exchange = 1;
  // These are the bits of the float 3.0. The host's translation_word must receive the same bits,
  // not a converted number.
  w.exchange_word = 0x40400000;
  w.flag_bank_request = 0x30;
  // A bit set beforehand shows that the request is merged into the bank: 0x1 | 0x30 = 0x31, where
  // an overwrite would leave 0x30.
  h.event_vm->flags.word0(4) = 0x1;
  drain_world_requests(h);
  EXPECT_EQ(h.control_state.variant, 11);
  EXPECT_EQ(h.control_state.counter, 22);
  EXPECT_TRUE(h.world->pexp_float_list.empty());
  EXPECT_TRUE(h.world->host_requests.empty());
  EXPECT_EQ(h.world->diagnostics.count("PEXP0_F(76) ohne nativen Besitzer"), 1u);
  EXPECT_EQ(h.item_work.curable_status, 0);
  EXPECT_EQ(h.item_work.lasting_status, 1);
  EXPECT_EQ(w.status_request[0] | w.status_request[1], 0);
  // The status byte reaches stflg through the game record bits.
  EXPECT_EQ(h.event_vm->flags.word0(kPlayerStFlg) & 0x200000u, 0x200000u);
  EXPECT_EQ(w.word_exchange, 0);
  EXPECT_EQ(h.player_control.words.translation_word, 0x40400000);
  EXPECT_EQ(h.event_vm->flags.word0(4), 0x31u);
  EXPECT_EQ(w.flag_bank_request, 0u);
}

TEST(WorldHandoff, VibrationsStartInOrderBeforeTheNewGate) {
  auto host = handoff_room_host();
  Host& h = *host;
  h.vibration.controller_present = 1;
  PlayerHandoff& w = h.world->handoff;
  // Two starts and a new gate wait in the same drain. Both starts count only because the list is
  // worked off before the gate takes effect.
  h.world->vibration_request_list = {{0, 2}, {1, 3}};
  w.vibration_gate = 5;
  w.vibration_gate_pending = 1;
  drain_world_requests(h);
  EXPECT_EQ(h.vibration.starts, 2);
  EXPECT_EQ(h.vibration.gate, 5);
  EXPECT_EQ(w.vibration_gate_pending, 0);
  EXPECT_TRUE(h.world->vibration_request_list.empty());
  // Behind the gate only channel 2 is taken.
  h.world->vibration_request_list = {{0, 2}, {2, 3}};
  drain_world_requests(h);
  EXPECT_EQ(h.vibration.starts, 3);
}

TEST(WorldHandoff, GameEndNeedsAnInterpreterThatEndsTheGameOnDeath) {
  {
    auto host = handoff_room_host();
    Host& h = *host;
    // Without an interpreter the request must be ignored, not followed through a null event_vm.
    h.event_vm.reset();
    h.world->handoff.game_end_request = 1;
    drain_world_requests(h);
    EXPECT_FALSE(h.game_over_request);
  }
  {
    auto host = handoff_room_host();
    Host& h = *host;
    h.world->handoff.game_end_request = 1;
    drain_world_requests(h);
    EXPECT_FALSE(h.game_over_request);  // bank 12 bit 0x4000 clear
    h.event_vm->flags.word0(kTsFlg) |= 0x4000u;
    // The request left over from the first drain is enough here; only the bank bit is new. The
    // drain uses up that bit but keeps the request.
    drain_world_requests(h);
    EXPECT_TRUE(h.game_over_request);
    EXPECT_EQ(h.event_vm->flags.word0(kTsFlg) & 0x4000u, 0u);
    EXPECT_EQ(h.world->handoff.game_end_request, 1);  // withdrawn only by a living player's mirror
  }
  {
    auto host = handoff_room_host();
    Host& h = *host;
    // The interpreter's own game_end ends the game without a handoff request, and the drain resets
    // it so that it counts once.
    h.event_vm->game_end = 1;
    drain_world_requests(h);
    EXPECT_TRUE(h.game_over_request);
    EXPECT_EQ(h.event_vm->game_end, 0);
  }
}

TEST(WorldHandoff, MirrorPlayerHpRules) {
  struct Case {
    std::uint8_t lethal;
    std::int32_t hp;
    std::int32_t copy;
    std::uint8_t flags_after;  // game-end request and lethal byte
  };
  const Case cases[] = {
      {1, 0, -7, 1},  // lethal and hp below 1: nothing changes
      {1, -3, -7, 1},
      {1, 5, 5, 0},   // alive: both bytes withdrawn
      {0, 0, 0, 1},   // not lethal: the copy follows, the game-end byte stays
      {0, 9, 9, 0},
  };
  for (const Case& c : cases) {
    auto host = handoff_room_host();
    Host& h = *host;
    World& world = *h.world;
    // No row passes -7 as hit points, so a copy still at -7 proves that mirror_player_hp did not
    // write it.
    world.player_life.hp_copy = -7;
    world.handoff.lethal_damage = c.lethal;
    world.handoff.game_end_request = 1;
    mirror_player_hp(h, c.hp);
    EXPECT_EQ(world.player_life.hp_copy, c.copy) << int(c.lethal) << " " << c.hp;
    EXPECT_EQ(world.handoff.game_end_request, c.flags_after) << int(c.lethal) << " " << c.hp;
    // One column serves both bytes: where it is 1, the lethal byte must keep the row's starting
    // value, and where it is 0, both bytes must be cleared.
    EXPECT_EQ(world.handoff.lethal_damage, c.flags_after ? c.lethal : 0) << int(c.lethal) << " " << c.hp;
  }
}

TEST(WorldHandoff, MirrorPlayerStateAndNoWorld) {
  auto host = handoff_room_host();
  Host& h = *host;
  h.player_control.words.translation_word = 123;
  h.player_control.words.env_param_a = 4;
  h.player_control.words.env_param_b = 5;
  // This goes the other way from the drain: the host's words are copied into the world's handoff,
  // and env_params_valid marks the two parameters as filled.
  mirror_player_state(h);
  const PlayerHandoff& w = h.world->handoff;
  EXPECT_EQ(w.translation_word, 123);
  EXPECT_EQ(w.env_params[0], 4);
  EXPECT_EQ(w.env_params[1], 5);
  EXPECT_EQ(w.env_params_valid, 1);
  EXPECT_EQ(w.weapon_status, 0);
  EXPECT_EQ(w.attack_mode, 0);

  // With no world, all three calls must return without touching the hit points or recording
  // anything in not_built.
  h.world.reset();
  h.item_work.hp = 30;
  drain_world_requests(h);
  mirror_player_state(h);
  mirror_player_hp(h);
  EXPECT_EQ(h.item_work.hp, 30);
  EXPECT_TRUE(h.not_built.names().empty());
}

}  // namespace
