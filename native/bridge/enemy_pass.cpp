// World::enemy_pass: once per tick every carried-over enemy module runs
// against this world. The pass makes the world current, carries native
// changes of the enemies into their works, binds every module's table (and
// the contexts of en01, en04 and en09), drains the deferred en02 requests,
// runs the enemy control, and then unbinds every module again, so that no
// module pointer outlives the pass or reaches another room's world.
//
// Tables by lifetime: constant tables are fixed at build time; one-time
// tables are filled on the program's first pass (function-local statics);
// refilled tables are rewritten on every pass; pass-local tables live in the
// pass's stack frame. Their entries come with the services they name.
#include "bridge/bind_scope.h"
#include "bridge/current_world.h"
#include "bridge/en04_services.h"
#include "bridge/module_service_tables.h"
#include "enemies/en01_binding.h"
#include "enemies/en02.h"
#include "enemies/en12_binding.h"
#include "enemies/enemy_control.h"
#include "enemies/module_bindings.h"
#include "world/world.h"

namespace orvek {
namespace {

// Constant tables.
constexpr ORVEK_EN03S_SERVICES kEn03sServices{};
constexpr ORVEK_EN13_SERVICES kEn13Services{};
constexpr ORVEK_EN18_SERVICES kEn18Services{};
constexpr ORVEK_EN22_SERVICES kEn22Services{};
constexpr ORVEK_EN26_SERVICES kEn26Services{};
constexpr ORVEK_EN27_SERVICES kEn27Services{};
constexpr ORVEK_EN30_SERVICES kEn30Services{};
constexpr ORVEK_EN53_SERVICES kEn53Services{};
constexpr ORVEK_EN24_SERVICES kEn24Services{};

// One-time tables, each filled on first use.
const ORVEK_EN14_SERVICES& en14_services() {
  static const ORVEK_EN14_SERVICES table{};
  return table;
}
const ORVEK_EN14_SERVICES* get_en14_services() { return &en14_services(); }
const ORVEK_EN09_DATA& en09_data() {
  static const ORVEK_EN09_DATA data = [] {
    ORVEK_EN09_DATA record{};
    orvek_en09_fill_data(&record);
    return record;
  }();
  return data;
}
const ORVEK_EN12_SERVICES& en12_services() {
  static const ORVEK_EN12_SERVICES table{};
  return table;
}
const ORVEK_EN23_SERVICES& en23_services() {
  static const ORVEK_EN23_SERVICES table{};
  return table;
}
const ORVEK_EN02_SERVICES& en02_services() {
  static const ORVEK_EN02_SERVICES table{};
  return table;
}
const ORVEK_EN05_SERVICES& en05_services() {
  static const ORVEK_EN05_SERVICES table{};
  return table;
}
const ORVEK_EN19_SERVICES& en19_services() {
  static const ORVEK_EN19_SERVICES table{};
  return table;
}
// Filled after en19 and en23, whose entries it copies.
const ORVEK_EN29_SERVICES& en29_services() {
  static const ORVEK_EN29_SERVICES table{};
  return table;
}
const ORVEK_EN17_SERVICES& en17_services() {
  static const ORVEK_EN17_SERVICES table{};
  return table;
}
const ORVEK_EN03_SERVICES& en03_services() {
  static const ORVEK_EN03_SERVICES table{};
  return table;
}
const ORVEK_EN06_SERVICES& en06_services() {
  static const ORVEK_EN06_SERVICES table{};
  return table;
}
const ORVEK_EN15_SERVICES& en15_services() {
  static const ORVEK_EN15_SERVICES table{};
  return table;
}
// Filled from en15's slots 9 and 10.
const ORVEK_EN25_SERVICES& en25_services() {
  static const ORVEK_EN25_SERVICES table{};
  return table;
}

// Refilled tables.
ORVEK_EN11_SERVICES en11_table{};
ORVEK_EN16_SERVICES en16_table{};

void refill_en11(ORVEK_EN11_SERVICES& table) { table = ORVEK_EN11_SERVICES{}; }
void refill_en16(ORVEK_EN16_SERVICES& table) { table = ORVEK_EN16_SERVICES{}; }

// Pass-local tables.
ORVEK_EN21_SERVICES build_en21() { return {}; }
ORVEK_EN09_SERVICES build_en09() { return {}; }

void drain_deferred_requests(World& world) {
  // Requests queued while draining start a new vector for the next pass.
  std::vector<DeferredEnemyRequest> requests = std::move(world.deferred_enemy_requests);
  world.deferred_enemy_requests.clear();
  for (const DeferredEnemyRequest& request : requests) {
    if (!request.work) continue;
    if (request.at_work) {
      orvek_en02_sand_particle(request.work, request.value_a, request.value_b);
    } else {
      const NJS_VECTOR at{request.x, request.y, request.z};
      orvek_en02_sand_particle_at(request.work, &at, request.value_a);
    }
  }
}

// Ends the pass on every exit, an exception from a module or a service
// included: the acting player back to player 1, every module unbound in a
// fixed order, the previous current world restored.
class PassFrame {
 public:
  explicit PassFrame(World& world) : world_(world), saved_(current_world) { current_world = &world; }
  ~PassFrame() {
    world_.acting_player = 0;
    orvek_en04_set_services(nullptr);
    orvek_en01_set_context(nullptr);
    orvek_en14_set_services(nullptr);
    orvek_en18_set_services(nullptr);
    orvek_en13_set_services(nullptr);
    orvek_en23_set_services(nullptr);
    orvek_en02_set_services(nullptr);
    orvek_en05_set_services(nullptr);
    orvek_en19_set_services(nullptr);
    orvek_en29_set_services(nullptr);
    orvek_en26_set_services(nullptr);
    orvek_en22_set_services(nullptr);
    orvek_en06_set_services(nullptr);
    orvek_en27_set_services(nullptr);
    orvek_en25_set_services(nullptr);
    orvek_en24_set_services(nullptr);
    orvek_en17_set_services(nullptr);
    orvek_en03s_set_services(nullptr);
    orvek_en03_set_services(nullptr);
    orvek_en15_set_services(nullptr);
    orvek_en53_set_services(nullptr);
    orvek_en30_set_services(nullptr);
    orvek_en21_set_services(nullptr);
    orvek_en09_set_services(nullptr);
    orvek_en09_set_data(nullptr);
    orvek_zonzon_set_services(nullptr);
    orvek_en11_set_services(nullptr);
    orvek_en16_set_services(nullptr);
    restore_current_world(saved_);
  }

  PassFrame(const PassFrame&) = delete;
  PassFrame& operator=(const PassFrame&) = delete;

 private:
  World& world_;
  World* saved_;
};

}  // namespace

void World::enemy_pass() {
  // Declared before the frame, so that they outlive its unbinding.
  const ORVEK_EN21_SERVICES en21 = build_en21();
  ORVEK_EN09_SERVICES en09{};
  ORVEK_EN01_CONTEXT en01{};
  ORVEK_EN04_SERVICE_PAIR en04{};
  PassFrame frame(*this);

  for (auto& [key, enemy] : entities) {
    if (key.kind == kEntityCharacter && enemy.has_enemy_work) restore_enemy_state(enemy);
  }
  orvek_zonzon_set_services(&zonzon_services);
  orvek_en14_set_services(&get_en14_services);
  orvek_en18_set_services(&kEn18Services);
  orvek_en30_set_services(&kEn30Services);
  refill_en11(en11_table);
  orvek_en11_set_services(&en11_table);
  refill_en16(en16_table);
  orvek_en16_set_services(&en16_table);
  orvek_en21_set_services(&en21);
  orvek_en09_set_data(&en09_data());
  en09 = build_en09();
  orvek_en09_set_services(&en09);

  const ORVEK_EN12_SERVICES& en12 = en12_services();
  for (auto& [key, enemy] : entities) {
    if (key.kind == kEntityCharacter && enemy.has_enemy_work && enemy.identity == 12)
      orvek_en12_set_services(&enemy.enemy_work, &en12);
  }

  orvek_en13_set_services(&kEn13Services);
  orvek_en03s_set_services(&kEn03sServices);
  orvek_en23_set_services(&en23_services());
  orvek_en53_set_services(&kEn53Services);
  orvek_en02_set_services(&en02_services());
  orvek_en05_set_services(&en05_services());
  orvek_en19_set_services(&en19_services());
  last_en19_services = &en19_services();
  orvek_en29_set_services(&en29_services());
  orvek_en26_set_services(&kEn26Services);
  orvek_en22_set_services(&kEn22Services);
  orvek_en17_set_services(&en17_services());
  orvek_en03_set_services(&en03_services());
  orvek_en06_set_services(&en06_services());
  orvek_en27_set_services(&kEn27Services);
  orvek_en15_set_services(&en15_services());
  orvek_en25_set_services(&en25_services());
  orvek_en24_set_services(&kEn24Services);

  en01 = en01_context_of(*this);
  orvek_en01_set_context(&en01);
  en04 = {&orvek_en04_services, world_mode};
  orvek_en04_set_services(&en04);

  drain_deferred_requests(*this);

  std::uint32_t flags = static_cast<std::uint32_t>(sp_flags);
  if (!enemy_ai) flags &= ~0x2u;
  orvek_enemy_control(&enemy_table, &enemy_dispatch, flags, &enemy_services);
}

}  // namespace orvek
