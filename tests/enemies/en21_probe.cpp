#include "en21_probe.h"

#include <cstdio>
#include <iostream>

#include "enemies/en21.h"
#include "service_double.h"

namespace {

void en21_walls(std::istream& in) {
  float x = 0, z = 0, radius = 0, range = 0;
  int ay = 0, n = 0;
  in >> x >> z >> ay >> radius >> range >> n;
  enemy_test::ServiceDouble d;
  for (int k = 0; k < n; ++k) {
    enemy_test::BoxWall b;
    in >> b.lo.x >> b.lo.z >> b.hi.x >> b.hi.z;
    b.lo.y = -1.0f, b.hi.y = 1.0f;
    d.walls.push_back(b);
  }
  ORVEK_ENEMY_WORK work{};
  work.id = 21;
  work.px = x, work.pz = z, work.ay = ay;
  work.wall_r = radius;
  work.svc = &d.work;
  std::printf("%u\n", gkEne21_CheckWalls(&work, range));
}

}  // namespace

bool en21_probe_run(const std::string& op, std::istream& in) {
  if (op != "walls21") return false;
  en21_walls(in);
  return true;
}
