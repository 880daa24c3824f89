// Reads hit cases from standard input and prints, per case, whether the
// shot capsule touches the enemy's one capsule-list entry (the joint the
// entry names, or -1). A case line: kind (0 a capsule between joints 0 and
// 1, 1 a sphere around joint 0 with an offset), the two joint positions, the
// entry's radius and offset in tenths, then the shot's two ends and radius.
// With the argument "target" a case line is the player's x, z and facing and
// the enemy's x and z; the probe prints the planted foot's x and z (joint 17
// of the posed body) and the facing gkCalcTargetAy turns the player to.
// With "launcher" a case line is a pitch and a facing; the probe prints
// the vectors of weapon 14's five projectiles, one per line.
// With "search" a case line is the player's x, z and facing, a cone, an
// enemy count n (1 to 4) and four enemy x, z pairs (the first n stand, each
// a capsule from y 2 to 14); the probe prints the nearest search's found
// flag, index and yaw, then the target list's count and its index and yaw
// pairs in list order.
#include <cstdio>
#include <cstring>
#include <iostream>

#include "fixtures/combat_world.h"
#include "player/combat_work.h"
#include "player/gun_fire.h"
#include "player/weapon_hits.h"
#include "player/weapon_targets.h"

namespace {

void target_cases(fixtures::CombatWorld& world, ORVEK_COMBAT_WORK* work, fixtures::CombatEnemy& enemy) {
  ORVEK_COMBAT_PLAYER& p = work->plp;
  float px, pz, ex, ez;
  std::int32_t ay;
  while (std::cin >> px >> pz >> ay >> ex >> ez) {
    p.px = px, p.pz = pz, p.ay = ay;
    world.pose(p);
    enemy.work.cap_p0[0] = enemy.work.cap_p1[0] = ex;
    enemy.work.cap_p0[2] = enemy.work.cap_p1[2] = ez;
    std::printf("%.9g %.9g %d\n", p.matrix[17][12], p.matrix[17][14], orvek::gkCalcTargetAy(work, 0));
  }
}

void launcher_cases(fixtures::CombatWorld& world, ORVEK_COMBAT_WORK* work) {
  ORVEK_COMBAT_PLAYER& p = work->plp;
  p.wpn_no = 14;
  std::int32_t ax, ay;
  while (std::cin >> ax >> ay) {
    p.aim_ax = static_cast<std::int16_t>(ax);
    p.ay = ay;
    world.pose(p);
    world.effects.clear();
    orvek::place_launcher_projectile(work);
    for (const fixtures::CombatEffect& e : world.effects)
      if (e.request.offset_set)
        std::printf("%.9g %.9g %.9g\n", e.request.offset[0], e.request.offset[1], e.request.offset[2]);
  }
}

void search_cases(fixtures::CombatWorld& world, ORVEK_COMBAT_WORK* work) {
  ORVEK_COMBAT_PLAYER& p = work->plp;
  while (world.enemies.size() < 4) world.add_enemy({0, 0, 0});
  float px, pz, at[4][2];
  std::int32_t ay, cone, n;
  while (std::cin >> px >> pz >> ay >> cone >> n >> at[0][0] >> at[0][1] >> at[1][0] >> at[1][1] >> at[2][0] >>
         at[2][1] >> at[3][0] >> at[3][1]) {
    p.px = px, p.py = 0, p.pz = pz, p.ay = ay;
    for (std::int32_t k = 0; k < 4; ++k) {
      ORVEK_ENEMY_WORK& e = world.enemies[static_cast<std::size_t>(k)].work;
      e.flg = k < n ? 0x21 : 0;
      e.cap_p0[0] = e.cap_p1[0] = at[k][0];
      e.cap_p0[2] = e.cap_p1[2] = at[k][1];
      e.cap_p0[1] = 2, e.cap_p1[1] = 14;
    }
    std::int32_t yaw = cone, index = -1;
    float height = 15;
    const bool found = orvek::gkSearchNearTarget(work, yaw, height, index, false);
    std::printf("%d %d %d", found ? 1 : 0, found ? index : -1, found ? yaw : 0);
    const std::int32_t listed = orvek::gkListTargets(work, cone == 0 ? 0x8000 : cone, 15, false);
    std::printf(" %d", listed);
    for (const ORVEK_COMBAT_TARGET* t = p.targets[0].next; t; t = t->next) std::printf(" %d %d", t->index, t->yaw);
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  fixtures::CombatWorld world;
  const ORVEK_COMBAT_SERVICES services = world.services();
  ORVEK_COMBAT_WORK* work = orvek::weapon_work_create(&world.tables, &services);
  if (!work) return 1;
  fixtures::CombatEnemy& enemy = world.add_enemy({0, 0, 0});
  if (argc == 2 && std::strcmp(argv[1], "target") == 0) {
    target_cases(world, work, enemy);
    orvek::weapon_work_destroy(work);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "search") == 0) {
    search_cases(world, work);
    orvek::weapon_work_destroy(work);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "launcher") == 0) {
    launcher_cases(world, work);
    orvek::weapon_work_destroy(work);
    return 0;
  }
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
