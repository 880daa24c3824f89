#pragma once
// Worlds for the bridge tests: the pre-room World with host records that
// outlive it, optionally holding a room file with an enemy list; the
// bindings the bridge must leave as it found them; and the test fixture that
// puts the stub enemy family into the dispatch table.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bridge/bind_scope.h"
#include "bridge/en04_services.h"
#include "bridge/current_world.h"
#include "enemies/en01_binding.h"
#include "enemies/enemy_control.h"
#include "enemies/module_bindings.h"
#include "assets/player_asset.h"
#include "fixtures/bare_world.h"
#include "fixtures/enemy_list.h"
#include "fixtures/room_file.h"
#include "fixtures/sample_players.h"
#include "fixtures/stub_enemy_family.h"
#include "world/world.h"

namespace bridge_test {

// A copy of the sample body without parts, its root node moved to x: a
// model told apart from others by its first node.
inline std::shared_ptr<orvek::PlayerAsset> body_marked(float x) {
  static const orvek::PlayerAsset sample(fixtures::sample_player_record(0), false);
  auto asset = std::make_shared<orvek::PlayerAsset>(sample);
  asset->variant_assets.clear();
  asset->variant_textures.clear();
  asset->rest_poses[0].position[0] = x;
  return asset;
}

struct Host {
  orvek::SceneSpawn pose;
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
};

inline std::unique_ptr<orvek::World> make_world(Host& host, std::int32_t mode = 3) {
  return std::make_unique<orvek::World>(&host.pose, &host.motion, &host.clock, nullptr, "", "", mode);
}

// A world whose room bytes hold the given enemy list.
inline std::unique_ptr<orvek::World> world_with_enemies(Host& host, const std::vector<fixtures::EnemyEntry>& list) {
  fixtures::RoomFileBuilder room;
  fixtures::add_enemy_list(room, list);
  auto world = make_world(host);
  world->room_bytes = room.build();
  world->room_header_offset = room.room_header_offset();
  return world;
}

inline fixtures::EnemyEntry enemy(std::uint16_t id, float x = 0.0f) {
  fixtures::EnemyEntry e;
  e.id = id;
  e.x = x;
  return e;
}

// The process-wide bindings the bridge saves and restores.
struct Bindings {
  orvek::World* world = orvek::current_world;
  const void* zonzon = orvek_zonzon_get_services();
  const void* en19 = orvek_en19_get_services();
  bool en01_bound = orvek_en01_get_context() != nullptr;
  ORVEK_EN01_CONTEXT en01 = en01_bound ? *orvek_en01_get_context() : ORVEK_EN01_CONTEXT{};

  bool operator==(const Bindings& o) const {
    return world == o.world && zonzon == o.zonzon && en19 == o.en19 && en01_bound == o.en01_bound &&
           std::memcmp(&en01, &o.en01, sizeof en01) == 0;
  }
};

// Every module binding of the enemy pass is null.
inline bool modules_unbound() {
  return !orvek_zonzon_get_services() && !orvek_en01_get_context() && !orvek_en04_get_services() &&
         !orvek_en02_get_services() && !orvek_en03_get_services() && !orvek_en03s_get_services() &&
         !orvek_en05_get_services() && !orvek_en06_get_services() && !orvek_en09_get_services() &&
         !orvek_en09_get_data() && !orvek_en11_get_services() && !orvek_en13_get_services() &&
         !orvek_en14_get_services() && !orvek_en15_get_services() && !orvek_en16_get_services() &&
         !orvek_en17_get_services() && !orvek_en18_get_services() && !orvek_en19_get_services() &&
         !orvek_en21_get_services() && !orvek_en22_get_services() && !orvek_en23_get_services() &&
         !orvek_en24_get_services() && !orvek_en25_get_services() && !orvek_en26_get_services() &&
         !orvek_en27_get_services() && !orvek_en29_get_services() && !orvek_en30_get_services() &&
         !orvek_en53_get_services();
}

// Clears every binding a test may have left, so tests do not see each other.
inline void unbind_all() {
  orvek::current_world = nullptr;
  orvek_zonzon_set_services(nullptr);
  orvek_en19_set_services(nullptr);
  orvek_en01_set_context(nullptr);
  orvek_en04_set_services(nullptr);
}

// Runs the stub family once on the work with the world current and every
// table it calls through bound (the en01 context, the shared routines' table
// and the en04 pair), the way the enemy pass binds them; the answers, each
// expected to have been called.
inline std::vector<StubAnswer> run_stub(orvek::World& world, ORVEK_ENEMY_WORK& work, std::vector<StubCall> calls) {
  std::vector<StubAnswer> answers(calls.size());
  StubScript script{calls.data(), calls.size(), answers.data(), nullptr, 0, 0};
  StubScript* saved = stub_family_get_services();
  stub_family_set_services(&script);
  const ORVEK_EN04_SERVICE_PAIR en04{&orvek_en04_services, 0};
  {
    orvek::BindScope scope(world);
    orvek_en04_set_services(&en04);
    gkEneStub(&work);
    orvek_en04_set_services(nullptr);
  }
  stub_family_set_services(saved);
  for (const StubAnswer& a : answers) EXPECT_EQ(a.status, STUB_CALLED);
  return answers;
}

// Whether the first `bytes` bytes of an answer's output were left as the stub
// set them (0xCD).
inline bool output_untouched(const StubAnswer& a, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i)
    if (a.out[i] != 0xCD) return false;
  return true;
}

// The dispatch slot the stub enemy family runs in.
inline constexpr std::uint16_t kStubId = 5;

// Every binding cleared before and after each test, the stub family in
// dispatch slot kStubId of every fill while the test runs, and its script
// unbound afterwards.
class StubFamilyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unbind_all();
    orvek_enemy_fill_dispatch_extra(kStubId, &gkEneStub);
  }
  void TearDown() override {
    orvek_enemy_fill_dispatch_extra(kStubId, nullptr);
    stub_family_set_services(nullptr);
    stub_family_set_input(nullptr);
    unbind_all();
  }
};

// A bare world with one character whose enemy work the world's service tables
// serve: the stub family calls the services through it. A test sets up the
// world and the character, then calls serve().
class EnemyServiceTest : public StubFamilyTest {
 public:
  void SetUp() override {
    StubFamilyTest::SetUp();
    e.has_enemy_work = 1;
    work.handle = reinterpret_cast<std::uint64_t>(&e);
  }
  void serve() {
    world.install_services();
    work.svc = &world.enemy_services;
  }
  std::vector<StubAnswer> run(std::vector<StubCall> calls) { return run_stub(world, work, std::move(calls)); }

  fixtures::BareWorld b;
  orvek::World& world = b.world;
  orvek::WorldEntity& e = world.entity(orvek::kEntityCharacter, 1);
  ORVEK_ENEMY_WORK& work = e.enemy_work;
};

}  // namespace bridge_test

#include "events/event_vm.h"
#include "fixtures/event_script.h"

namespace bridge_test {

// An event interpreter over a room with an empty program, with its stage and
// room values set.
struct EventRoom {
  orvek::ItemWork game;
  orvek::MessageWindow window;
  std::unique_ptr<orvek::EventVm> vm;

  EventRoom(std::uint32_t stage, std::uint32_t room) {
    fixtures::EventRoomDesc desc;
    desc.program.start.yield();
    vm = std::make_unique<orvek::EventVm>(fixtures::event_room(desc), &game, &window);
    vm->values[0] = stage;
    vm->values[1] = room;
  }
};

}  // namespace bridge_test
