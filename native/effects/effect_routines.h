#pragma once
// The numbered effect routines by effect id, and the gun spark routine.
//
// Stand-in: the effect code registers its numbered routines when it exists.
// Until then the registry is empty at run time, so every request is reported
// as an effect without a routine, except the water ring (effect 108), which
// runs with the world's view; tests register routines of their own, which
// take precedence.
#include <cstdint>
#include <functional>

#include "assets/vector.h"
#include "world/effect_slot.h"

namespace orvek {

using EffectRoutine = std::function<void(EffectSprite& work)>;

// Registers (or replaces) the routine of an effect id.
void register_effect_routine(std::int32_t id, EffectRoutine routine);
// Drops the routine of an effect id.
void unregister_effect_routine(std::int32_t id);
// The routine of an effect id, or null.
const EffectRoutine* effect_routine(std::int32_t id);

class World;

// Runs the effect work of slot `slot` for one tick with the routine of its
// effect id; a slot whose id has no routine is reported as "gkEff<id>". A
// work that ran is marked as having run this tick.
void run_effect_work(World& world, std::uint32_t slot);

// The gun spark's effect number.
inline constexpr std::int32_t kGunSparkEffect = 308;

// The arguments of the last gkSetEffGunSpark call, and how many calls there
// were (the stand-in keeps them for whoever checks what was asked).
struct GunSparkCall {
  const EffectSprite* work = nullptr;
  NJS_VECTOR position{};
  NJS_VECTOR direction{};
  std::int32_t a = 0, b = 0, c = 0;
  std::uint64_t count = 0;
};
GunSparkCall& last_gun_spark_call();

// Puts the gun spark on an effect work; false when it cannot. Stand-in: only
// a registered routine of the gun spark's number can start it; it then gets
// the work with its number, the live flag and the hit point. Without one the
// call is reported as not built yet and answers false.
bool gkSetEffGunSpark(EffectSprite& work, const NJS_VECTOR& position, const NJS_VECTOR& direction, std::int32_t a,
                      std::int32_t b, std::int32_t c);

}  // namespace orvek
