// Reads hit cases from standard input and prints, per case, whether the
// shot capsule touches the enemy's one capsule-list entry (the joint the
// entry names, or -1). A case line: kind (0 a capsule between joints 0 and
// 1, 1 a sphere around joint 0 with an offset), the two joint positions, the
// entry's radius and offset in tenths, then the shot's two ends and radius.
#include <cstdio>
#include <iostream>

#include "fixtures/combat_world.h"
#include "player/combat_work.h"
#include "player/weapon_hits.h"

int main() {
  fixtures::CombatWorld world;
  const ORVEK_COMBAT_SERVICES services = world.services();
  ORVEK_COMBAT_WORK* work = orvek::weapon_work_create(&world.tables, &services);
  if (!work) return 1;
  fixtures::CombatEnemy& enemy = world.add_enemy({0, 0, 0});
  int kind;
  float a[3], b[3], shot[7];
  int radius, offset[3];
  while (std::cin >> kind >> a[0] >> a[1] >> a[2] >> b[0] >> b[1] >> b[2] >> radius >> offset[0] >> offset[1] >>
         offset[2] >> shot[0] >> shot[1] >> shot[2] >> shot[3] >> shot[4] >> shot[5] >> shot[6]) {
    for (int k = 0; k < 3; ++k) enemy.joints[0][12 + k] = a[k], enemy.joints[1][12 + k] = b[k];
    if (kind == 0)
      enemy.capsules = {0, 1, static_cast<std::int16_t>(radius), 0, 0, 0};
    else
      enemy.capsules = {0, 0, static_cast<std::int16_t>(radius), static_cast<std::int16_t>(offset[0]),
                        static_cast<std::int16_t>(offset[1]), static_cast<std::int16_t>(offset[2]), 0, 0, 0};
    enemy.work.cap_list = enemy.capsules.data();
    const ORVEK_CB_CAPSULE capsule{{shot[0], shot[1], shot[2]}, {shot[3], shot[4], shot[5]}, shot[6]};
    orvek::NJS_VECTOR point{};
    std::printf("%d\n", orvek::gkCheckCapCol2Capsule(work, &enemy.work, capsule, point));
  }
  orvek::weapon_work_destroy(work);
  return 0;
}
