/*
 * Reads a command's arguments from a stream, runs one enemy or effect function on a work or record
 * built on the stack, and prints the raw result. Nothing is judged here. en21_probe_run picks the
 * routine by the command's name, and each routine reads its arguments in a fixed order, so the
 * caller has to write them in that order.
 */
#include "en21_probe.h"

#include <cstdio>
#include <iostream>

#include "effects/effect_compact_work.h"
#include "enemies/en10.h"
#include "enemies/en21.h"
#include "enemies/en21_effect_steps.h"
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
  // The work never goes through the family's init, so its wall radius is the one read from the
  // input and it has no family record.
  ORVEK_ENEMY_WORK work{};
  work.id = 21;
  work.px = x, work.pz = z, work.ay = ay;
  work.wall_r = radius;
  work.svc = &d.work;
  std::printf("%u\n", gkEne21_CheckWalls(&work, range));
}

// A record as the effect start leaves it: the position, the angle, the kind
// and a size of 2 x 3, so that the sizes the steps set show both bases.
void print_steps(std::istream& in, bool mark) {
  std::uint32_t kind = 0, seed = 1;
  int ticks = 0;
  // A mark has no kind or seed in its input; reading them anyway would swallow the tick count.
  if (!mark) in >> kind >> seed;
  in >> ticks;
  orvek::EffectCompactWork r;
  r.flg = 1;
  r.type = static_cast<std::uint16_t>(kind);
  r.sx = 2.0f, r.sy = 3.0f;
  r.px = 10, r.py = 5, r.pz = -3;
  r.rand_state = &seed;
  for (int t = 0; t < ticks; ++t) {
    const bool shown = mark ? orvek::en21_effect_fade_step(r) : orvek::en21_effect_burst_step(r);
    std::printf("%d %d %d", shown ? 1 : 0, r.ct0, r.ct1);
    // The corners are printed for ticks that draw nothing as well, so the line keeps its shape.
    for (const auto& v : r.vtx) std::printf(" %a %a", static_cast<double>(v.u), static_cast<double>(v.v));
    std::printf(" %a %a", static_cast<double>(r.sx), static_cast<double>(r.sy));
    if (!mark) std::printf(" %u", seed);
    std::printf("\n");
  }
}

void en10_turns(std::istream& in) {
  int n = 0;
  in >> n;
  ORVEK_ENEMY_WORK work{};
  work.id = 10;
  for (int k = 0; k < n; ++k) {
    float x = 0, z = 0;
    std::int32_t limit = 0;
    in >> work.px >> work.pz >> work.ay >> x >> z >> limit;
    std::printf("%d\n", gkEne10_TurnTo(&work, x, z, limit));
  }
}

}  // namespace

bool en21_probe_run(const std::string& op, std::istream& in) {
  if (op == "walls21") {
    en21_walls(in);
  } else if (op == "mark21" || op == "spark21") {
    print_steps(in, op == "mark21");
  } else if (op == "turn10") {
    en10_turns(in);
  } else {
    // An unknown command leaves the stream unread, so the caller can still offer it elsewhere.
    return false;
  }
  return true;
}
