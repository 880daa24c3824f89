// What a netplay session compares every 15 ticks and what it requires of a
// peer before it plays: the state hash of the running game and the session
// description of the options it runs with.
#include "runtime/netplay_host.h"

#include "runtime/host.h"

namespace orvek {

// Both peers must feed the same values in the same order, or equal games would give different
// hashes. Separate sections show which part differs: player and room, partner, enemies, screens.
StateHash netplay_state_hash(const Host& host) {
  StateHash hash;
  // A section that gets no values keeps this basis, so two peers without a partner agree on it.
  for (std::uint64_t& section : hash.sections) section = kStateHashBasis;

  // Player 1 and the room.
  std::uint64_t& player = hash.sections[0];
  const SceneSpawn& p = host.player_spawn;
  state_hash_u64(player, host.room_index);
  state_hash_bits(player, p.x);
  state_hash_bits(player, p.y);
  state_hash_bits(player, p.z);
  // Only the low 16 bits of the word count as facing: 0x18000 gives 0x8000.
  const std::int32_t facing = static_cast<std::int32_t>(p.word & 0xFFFFu);
  state_hash_u64(player, static_cast<std::uint64_t>(static_cast<std::int64_t>(facing)));
  // Widening through a signed type gives a negative value the same 64 bits on both machines.
  state_hash_u64(player, static_cast<std::uint64_t>(static_cast<std::int64_t>(host.item_work.hp)));
  state_hash_u64(player, host.motion_index);
  state_hash_u64(player, static_cast<std::uint64_t>(host.animation_frame));

  World* world = host.world.get();
  // A partner in another room is left out of the comparison.
  if (world && world->partner && world->partner_in_player_room()) {
    std::uint64_t& partner = hash.sections[1];
    const WorldEntity& e = world->partner->entity;
    state_hash_bits(partner, e.position.x);
    state_hash_bits(partner, e.position.y);
    state_hash_bits(partner, e.position.z);
    state_hash_u64(partner, static_cast<std::uint64_t>(static_cast<std::int64_t>(e.angle[1])));
    state_hash_u64(partner, static_cast<std::uint64_t>(static_cast<std::int64_t>(e.hp)));
    state_hash_u64(partner, static_cast<std::uint32_t>(e.motion));
  }

  if (world) {
    std::uint64_t& enemies = hash.sections[2];
    // The order of the list counts too, since each value builds on the hash so far.
    for (const VisibleEnemy& enemy : world->visible_enemies()) {
      state_hash_u64(enemies, enemy.index);
      state_hash_bits(enemies, enemy.x);
      state_hash_bits(enemies, enemy.z);
      state_hash_u64(enemies, static_cast<std::uint64_t>(static_cast<std::int64_t>(enemy.hp)));
    }
  }

  std::uint64_t& screens = hash.sections[3];
  const bool title_shows = host.main_menu && !host.main_menu->game_running();
  state_hash_u64(screens, title_shows ? 1 : 0);
  // Reduced to 0 or 1, so two different non-zero states of a screen count as equal.
  state_hash_u64(screens, host.status_screen.open != 0 ? 1 : 0);
  state_hash_u64(screens, host.message_window.open != 0 ? 1 : 0);
  if (const EventVm* vm = host.event_vm.get()) {
    for (const std::uint32_t bank : {6u, 10u, 13u}) state_hash_u64(screens, vm->flags.word0(bank));
  }
  return hash;
}

NetplayGameSetup netplay_game_setup(const Host& host) {
  const RuntimeOptions& o = host.options;
  NetplayGameSetup g;
  g.data = o.data;
  g.player = o.player;
  g.player2_model = o.player2_model;
  g.player2_spawn = o.player2_spawn;
  g.enemy_ai = host.switches.enemy_ai;
  g.enemy_grab = host.switches.enemy_grab;
  g.enemy_attacks = host.switches.enemy_attacks;
  g.player_ai = host.switches.player_ai;
  g.in_game = o.in_game;
  g.room = o.room;
  g.spawn = o.spawn;
  g.disc = o.disc;
  // Without the flag the field keeps its default, whatever host.mods holds.
  if (host.mods_given) g.mods = host.mods;
  return g;
}

// The mode is a parameter because the lobby describes mode 1 before options.player2 is changed to
// it.
std::string netplay_session_description(const Host& host, std::int32_t player2_mode) {
  return netplay_session_description(netplay_game_setup(host), player2_mode);
}

}  // namespace orvek
