/*
 * Keeps a table from effect id to routine and uses it to run one slot's work per tick. A weapon
 * flash slot bypasses the table, and a registered routine comes before the built-in water ring.
 * The gun spark entry only prepares a work, which a later run_effect_work call can then step.
 */
#include "effects/effect_routines.h"

#include <map>
#include <string>
#include <utility>

#include "bridge/report_sink.h"
#include "effects/effect_water_ring.h"
#include "events/event_flags.h"
#include "events/event_vm.h"
#include "player/water_wave.h"
#include "player/weapon_flash.h"
#include "world/world.h"

namespace orvek {

namespace {

std::map<std::int32_t, EffectRoutine>& routines() {
  // A local static is built on first use, so registration during static initialisation works too.
  static std::map<std::int32_t, EffectRoutine> table;
  return table;
}

}  // namespace

void register_effect_routine(std::int32_t id, EffectRoutine routine) { routines()[id] = std::move(routine); }

void unregister_effect_routine(std::int32_t id) { routines().erase(id); }

const EffectRoutine* effect_routine(std::int32_t id) {
  const auto found = routines().find(id);
  // The pointer stays valid until this id is unregistered; adding other ids does not move map
  // entries.
  return found == routines().end() ? nullptr : &found->second;
}

void run_effect_work(World& world, std::uint32_t slot) {
  EffectSlot& s = world.eff.at(slot);
  // A weapon flash slot is stepped by its flash alone.
  if (s.weapon_flash_slot) return step_slot_weapon_flash(world, s);
  const EffectRoutine* routine = effect_routine(s.sprite.id);
  if (routine) {
    (*routine)(s.sprite);
  } else if (s.sprite.id == kWaterRingEffect) {
    // The water ring reads the frame's view and writes the room's wave grid.
    WaterRingView view;
    // Without an event VM the view keeps its default flags.
    if (world.event_vm) {
      view.st_flg = world.event_vm->flags.word0(kStFlg);
      view.gm_flg = world.event_vm->flags.word0(kGmFlg);
    }
    gkEff108(s.sprite, view, wave_grid());
  } else {
    world.report("gkEff" + std::to_string(s.sprite.id));
    // Returning here leaves the slot unmarked, as nothing ran.
    return;
  }
  s.slot_bytes[kSlotRanThisTick] = 1;
}

GunSparkCall& last_gun_spark_call() {
  static GunSparkCall call;
  return call;
}

bool gkSetEffGunSpark(EffectSprite& work, const NJS_VECTOR& position, const NJS_VECTOR& direction, std::int32_t a,
                      std::int32_t b, std::int32_t c) {
  GunSparkCall& call = last_gun_spark_call();
  // The call is recorded before the check, so refused calls count too.
  call = {&work, position, direction, a, b, c, call.count + 1};
  if (!effect_routine(kGunSparkEffect)) {
    report_to_sink("gkSetEffGunSpark: not built yet");
    return false;
  }
  work.id = kGunSparkEffect;
  work.flg = 1;
  work.pos[0] = position.x;
  work.pos[1] = position.y;
  work.pos[2] = position.z;
  return true;
}

}  // namespace orvek
