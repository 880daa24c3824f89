/*
 * Drives gkEne22_SetLight and gkEne22_LightControl through a service table whose slots 3 and 4
 * copy one static light record out and in, so what the control stores in one frame is what it
 * reads in the next. The record is zeroed before the light is set.
 */
#include "en22_probe.h"

#include <cstdio>
#include <cstring>
#include <iostream>

#include "bridge/module_service_tables.h"
#include "enemies/en22.h"
#include "enemies/module_bindings.h"
#include "service_double.h"

namespace {

ORVEK_EN22_LIGHT light;

std::int32_t light_get(void* out) {
  std::memcpy(out, &light, sizeof light);
  return 1;
}
void light_set(const void* in) { std::memcpy(&light, in, sizeof light); }

void en22_light(std::istream& in) {
  int kind = 0, frames = 0;
  in >> kind >> frames;
  enemy_test::ServiceDouble d;
  ORVEK_EN22_SERVICES table{};
  table.slot[3] = reinterpret_cast<void (*)()>(&light_get);
  table.slot[4] = reinterpret_cast<void (*)()>(&light_set);
  orvek_en22_set_services(&table);
  light = {};
  ORVEK_ENEMY_WORK work{};
  ORVEK_EN22_EXP0 record{};
  work.id = 22;
  work.slot = 5;
  work.svc = &d.work;
  work.exp0 = &record;
  const orvek::NJS_VECTOR offset{0.0f, 10.0f, 0.0f};
  gkEne22_SetLight(&work, 0, &offset, kind);
  for (int f = 0; f < frames; ++f) {
    gkEne22_LightControl(&work);
    std::uint32_t words[21];
    std::memcpy(words, &light, sizeof words);
    for (int i = 0; i < 21; ++i) std::printf("%s%08x", i ? " " : "", words[i]);
    // A 22nd column follows the words: 1 while the work's own record has kEn22LightHeld set.
    std::printf(" %d\n", (record.flag & kEn22LightHeld) ? 1 : 0);
  }
  // The table is a local, so the pointer to it must go before this returns.
  orvek_en22_set_services(nullptr);
}

}  // namespace

bool en22_probe_run(const std::string& op, std::istream& in) {
  if (op != "light22") return false;
  en22_light(in);
  return true;
}
