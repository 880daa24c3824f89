// World::enemy_pass: once per tick every carried-over enemy module runs
// against this world. The pass makes the world current, carries native
// changes of the enemies into their works, binds every module's table (and
// the contexts of en01, en04 and en09), drains the deferred en02 requests,
// runs the enemy control, and then unbinds every module again, so that no
// module pointer outlives the pass or reaches another room's world.
//
// The tables' contents and lifetimes are those of module_tables.h.
#include "bridge/bind_scope.h"
#include "bridge/current_world.h"
#include "bridge/en04_services.h"
#include "bridge/module_service_tables.h"
#include "bridge/module_tables.h"
#include "enemies/en01_binding.h"
#include "enemies/en02.h"
#include "enemies/en12_binding.h"
#include "enemies/enemy_control.h"
#include "enemies/module_bindings.h"
#include "world/world.h"

namespace orvek {
namespace {

// en14 reaches its one-time table only through this getter, which is bound
// for the pass; the first pass sets the table it returns.
const ORVEK_EN14_SERVICES* en14_table = nullptr;
const ORVEK_EN14_SERVICES* get_en14_services() { return en14_table; }
const ORVEK_EN09_DATA& en09_data() {
  static const ORVEK_EN09_DATA data = [] {
    ORVEK_EN09_DATA record{};
    orvek_en09_fill_data(&record);
    return record;
  }();
  return data;
}

// Refilled tables.
ORVEK_EN11_SERVICES en11_table{};
ORVEK_EN16_SERVICES en16_table{};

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
  const ModuleTableSources sources = current_module_table_sources(zonzon_services);
  const ORVEK_EN21_SERVICES en21 = build_en21_table(sources);
  ORVEK_EN09_SERVICES en09{};
  ORVEK_EN01_CONTEXT en01{};
  ORVEK_EN04_SERVICE_PAIR en04{};
  PassFrame frame(*this);

  for (auto& [key, enemy] : entities) {
    if (key.kind == kEntityCharacter && enemy.has_enemy_work) restore_enemy_state(enemy);
  }
  const OneTimeModuleTables& once = one_time_module_tables(sources);
  orvek_zonzon_set_services(&zonzon_services);
  en14_table = &once.en14;
  orvek_en14_set_services(&get_en14_services);
  orvek_en18_set_services(&en18_module_table());
  orvek_en30_set_services(&en30_module_table());
  en11_table = build_en11_table(sources);
  orvek_en11_set_services(&en11_table);
  en16_table = build_en16_table(sources);
  orvek_en16_set_services(&en16_table);
  orvek_en21_set_services(&en21);
  orvek_en09_set_data(&en09_data());
  en09 = build_en09_table(sources);
  orvek_en09_set_services(&en09);

  for (auto& [key, enemy] : entities) {
    if (key.kind == kEntityCharacter && enemy.has_enemy_work && enemy.identity == 12)
      orvek_en12_set_services(&enemy.enemy_work, &once.en12);
  }

  orvek_en13_set_services(&en13_module_table());
  orvek_en03s_set_services(&en03s_module_table());
  orvek_en23_set_services(&once.en23);
  orvek_en53_set_services(&en53_module_table());
  orvek_en02_set_services(&once.en02);
  orvek_en05_set_services(&once.en05);
  orvek_en19_set_services(&once.en19);
  last_en19_services = &once.en19;
  orvek_en29_set_services(&once.en29);
  orvek_en26_set_services(&en26_module_table());
  orvek_en22_set_services(&en22_module_table());
  orvek_en17_set_services(&once.en17);
  orvek_en03_set_services(&once.en03);
  orvek_en06_set_services(&once.en06);
  orvek_en27_set_services(&en27_module_table());
  orvek_en15_set_services(&once.en15);
  orvek_en25_set_services(&once.en25);
  orvek_en24_set_services(&en24_module_table());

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
