// The neck blood of the finishing grabs, the body blood of the effect hook and
// the flesh pieces flying from a point (see en01_grab.h). Every request goes
// through the family callbacks; a missing one is reported and the loop goes on.
#include "assets/angles.h"
#include "enemies/en01_grab.h"
#include "enemies/en01_grab_support.h"
#include "enemies/en01_search.h"

using orvek::NJS_VECTOR;
using en01_grab::report;

namespace {

// A blood_direction at azimuth a and elevation e.
NJS_VECTOR blood_direction(std::int32_t a, std::int32_t e) {
  const float c = orvek::angle_cos(e);
  return {-orvek::angle_sin(a) * c, orvek::angle_sin(e), -orvek::angle_cos(a) * c};
}

// One blood drop request at joint 10.
void drop(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& offset, std::int32_t a, std::int32_t e, std::int32_t size,
          std::int32_t type, std::int32_t kind, std::int32_t i) {
  const auto blood = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetBlood3);
  if (!blood) {
    report(w, "gkEne_SetBlood3 (zonzon:634)");
    return;
  }
  const NJS_VECTOR dir = blood_direction(a, e);
  blood(w, 10, &offset, &dir, size, type, kind, i);
}

}  // namespace

void gkEne01_SetNeckBlood(ORVEK_ENEMY_WORK* work, std::int32_t flag) {
  if (!work || flag != 0) return;
  const std::int32_t type = gkEne01_SkinKind(work, 6);
  const NJS_VECTOR zero{};
  for (std::int32_t i = 0; i < 4; ++i) {
    const std::int32_t a = 0x2000 + 0x4000 * i;
    drop(work, zero, a, 0x2800, 6, type, 1, i);
    drop(work, zero, a, 0x1000, 3, type, 3, i);
  }
}

void gkEne01_SetBlood3(ORVEK_ENEMY_WORK* work, std::int32_t kind) {
  if (!work || kind < 0 || kind > 2) return;
  const std::int32_t type = gkEne01_SkinKind(work, 6);
  const NJS_VECTOR zero{};
  std::int32_t a = en01_damage::wrap_add(work->ay, 0x2000);
  for (std::int32_t i = 0; i < 4; ++i) {
    a = en01_damage::wrap_add(a, 0x4000);
    switch (kind) {
      case 0:
        drop(work, NJS_VECTOR{0.0f, -1.0f, 0.0f}, a, 0x3C00, 8, type, 0, i);
        drop(work, zero, a, 0x1000, 3, type, 3, i);
        break;
      case 1: drop(work, zero, a, 0x2800, 4, type, 1, i); break;
      default: drop(work, zero, a, 0x1800, 4, type, 2, i); break;
    }
  }
}

void gkEne01_SetNikuhenEffect(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, std::int32_t count) {
  if (!work || !point) return;
  // A count from an effect record is a handful; a corrupt one must not keep
  // the frame busy for billions of passes.
  constexpr std::int32_t kMostPieces = 64;
  if (count > kMostPieces) count = kMostPieces;
  const std::int32_t type = gkEne01_SkinKind(work, 5);
  std::int32_t a = orvek::saturate_cast<std::int32_t>(work->py + 8192.0f);
  for (std::int32_t i = 0; i < count; ++i) {
    a = en01_damage::wrap_add(a, 0x4000);
    const auto flesh = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetNikuhenEffect);
    if (!flesh) {
      report(work, "gkEne_SetNikuhenEffect (zonzon:768)");
      continue;
    }
    const NJS_VECTOR dir = blood_direction(a, 0x1000);
    flesh(work, 0, point, &dir, type);
  }
}
