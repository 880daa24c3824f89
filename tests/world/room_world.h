#pragma once
// A World with its host-owned player records, and a small event interpreter
// for it, for the tests of the player, camera and fog passes.
#include <memory>

#include "assets/player_asset.h"
#include "events/event_vm.h"
#include "fixtures/sample_players.h"
#include "fixtures/event_script.h"
#include "menus/item_work.h"
#include "menus/message_window.h"
#include "world/world.h"
#include "world_test_support.h"

namespace world_test {

// The sample character, decoded once per test program.
inline const orvek::PlayerAsset& sample_player_asset() {
  static const orvek::PlayerAsset asset(fixtures::sample_player_record(), false);
  return asset;
}

// An interpreter of a room with an empty program and, when given, these
// interaction areas and floor triggers.
inline std::unique_ptr<orvek::EventVm> small_vm(orvek::ItemWork& game, orvek::MessageWindow& window,
                                                const fixtures::EventRoomDesc& desc = {}) {
  fixtures::EventRoomDesc room = desc;
  room.program.start = fixtures::EventScript().end();
  room.program.main = fixtures::EventScript().end();
  return std::make_unique<orvek::EventVm>(fixtures::event_room(room), &game, &window);
}

struct RoomWorld {
  // Declared first, destroyed last: the host's records and the interpreter
  // outlive the World, as in the host.
  orvek::SceneSpawn pose{};
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  orvek::ItemWork game;
  orvek::MessageWindow window;
  std::unique_ptr<orvek::EventVm> vm;
  std::unique_ptr<orvek::World> world =
      std::make_unique<orvek::World>(&pose, &motion, &clock, nullptr, "", "", 0);

  orvek::World* operator->() { return world.get(); }
  orvek::World& operator*() { return *world; }

  // Builds the interpreter and points the World at it without its hooks.
  orvek::EventVm& attach_vm(const fixtures::EventRoomDesc& desc = {}) {
    vm = small_vm(game, window, desc);
    world->event_vm = vm.get();
    return *vm;
  }
  std::uint32_t& bank(std::uint32_t n) { return vm->flags.word0(n); }
};

}  // namespace world_test
