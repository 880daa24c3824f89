/*
 * Answers the weapon entry points with a report and a fixed result. Routines given a function
 * table report through report_through; the others use the hook passed to them, and an empty hook
 * is skipped silently.
 */
#include "player/weapon_routines.h"

#include <cstring>

namespace orvek {

void report_through(const void* table, const char* text) {
  if (!table) return;
  void* slots[2];
  // The table is untyped, so its first two pointer-sized slots are copied out as bytes; it must
  // hold at least those two. The function pointer is copied the same way instead of being cast
  // from void*.
  std::memcpy(slots, table, sizeof slots);
  using Reporter = void (*)(void*, const char*);
  Reporter reporter;
  std::memcpy(&reporter, &slots[1], sizeof reporter);
  if (reporter) reporter(slots[0], text);
}

std::int32_t call_weapon_action(const void*, const void* table, void*, std::uint32_t*) {
  report_through(table, "call_weapon_action: not built yet");
  return 0;
}

std::int32_t weapon_temp_work_call(const void* table, void*, float, float, float, std::int32_t, std::int32_t*,
                                   float*, std::int32_t*) {
  report_through(table, "weapon_temp_work_call: not built yet");
  return 0;
}

std::int32_t gkCheckFlyAtari(void*, const void*, std::int32_t, const FlyHost& host) {
  if (host.report) host.report(host.world, "gkCheckFlyAtari: not built yet");
  return 0;
}

void gkSetBowDamage(void*, const FlyHost& host) {
  if (host.report) host.report(host.world, "gkSetBowDamage: not built yet");
}

std::uint32_t gkSetYakkyou(const void*, const void* table, void*, const float*, const NJS_VECTOR*, std::int32_t,
                           std::int32_t, std::int32_t, std::int32_t, std::uint32_t state) {
  report_through(table, "gkSetYakkyou: not built yet");
  // Returning the given state leaves the caller's random sequence where it was; a constant would
  // restart it.
  return state;
}

void gkSetGunSplash(const NJS_VECTOR&, const NJS_VECTOR&, std::int32_t, std::int32_t, std::int32_t,
                    const std::function<void(std::int32_t, const float*)>&,
                    const std::function<void(const char*)>& report) {
  if (report) report("gkSetGunSplash: not built yet");
}

}  // namespace orvek
