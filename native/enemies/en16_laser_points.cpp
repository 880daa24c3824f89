#include "enemies/en16_laser_points.h"

#include <algorithm>

#include "enemies/en16.h"

namespace orvek {

void gkEne16_AddEffPos(void* enemy_work, const NJS_VECTOR& end) {
  ::gkEne16_AddEffPos(static_cast<ORVEK_ENEMY_WORK*>(enemy_work), &end);
}

std::span<const NJS_VECTOR> en16_laser_points(const void* enemy_work) {
  const auto* work = static_cast<const ORVEK_ENEMY_WORK*>(enemy_work);
  // The history switch is the gunman's type: type 0 draws its beam alone.
  if (!work || work->type == 0) return {};
  const NJS_VECTOR* list = gkEne16_EffPosList(work);
  const std::int32_t count = std::clamp(gkEne16_EffPosCount(work), 0, 7);
  if (!list) return {};
  return {list, static_cast<std::size_t>(count)};
}

}  // namespace orvek
