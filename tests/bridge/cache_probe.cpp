// Drives the wall and floor caches of the shared enemy routines through
// their table slots and prints, per record, the world's 60-byte record and
// what the slots handed out, as hex; cache_crosscheck.py decodes both with
// Python's struct and checks the conversion field by field.
//
//   wall <60-byte record> <36-byte packed form>
//   floor <60-byte record> <48-byte ORVEK_WALL form>
//   packed <60-byte record> <48 bytes of the packed form widened>
//   back <60-byte record> <60 bytes: the ORVEK_WALL form turned back>
//   past <slot> <answer> <output bytes>   (reads at the cache's length)
#include <cstdio>
#include <cstring>
#include <vector>

#include "bridge/bind_scope.h"
#include "bridge/orvek_wall.h"
#include "bridge/zonzon_services.h"
#include "world/world.h"

namespace {

std::uint32_t state = 12345;
std::uint32_t next() {
  state = state * 1103515245u + 12345u;
  return state >> 1;
}

float value() { return static_cast<float>(static_cast<std::int32_t>(next() % 200001) - 100000) / 64.0f; }

orvek::CollisionWall random_wall() {
  orvek::CollisionWall w;
  w.flags = next() % 3 ? next() : 1;
  w.shape = next() % 9;
  w.direction = next() % 700;  // above a byte now and then
  w.floor = static_cast<std::int32_t>(next() % 600) - 300;
  w.attribute = next();
  w.x = value();
  w.y = value();
  w.z = value();
  w.width = value();
  w.height = value();
  w.depth = value();
  for (auto& tag : w.tags) tag = next() % 3 ? next() % 256 : next();
  return w;
}

void hex(const void* p, std::size_t n) {
  const auto* b = static_cast<const std::uint8_t*>(p);
  for (std::size_t i = 0; i < n; ++i) std::printf("%02x", b[i]);
}

void line(const char* kind, const orvek::CollisionWall& in, const void* out, std::size_t n) {
  std::printf("%s ", kind);
  hex(&in, sizeof in);
  std::printf(" ");
  hex(out, n);
  std::printf("\n");
}

}  // namespace

int main() {
  orvek::SceneSpawn pose;
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  orvek::World world(&pose, &motion, &clock, nullptr, "", "", 0);
  world.install_services();
  for (int i = 0; i < 40; ++i) world.room_walls.push_back(random_wall());
  for (int i = 0; i < 5; ++i) world.wall_list.push_back(random_wall());
  for (int i = 0; i < 3; ++i) world.moving_walls.push_back(random_wall());
  for (int i = 0; i < 30; ++i) world.sound_floors.push_back(random_wall());

  orvek::BindScope scope(world);
  const ORVEK_ZONZON_SERVICES& z = world.zonzon_services;
  const std::vector<orvek::CollisionWall> walls = world.collision_walls();
  const std::int32_t n_walls = z.wall_cache_refresh();
  if (n_walls != static_cast<std::int32_t>(walls.size())) return 2;
  for (std::int32_t i = 0; i < n_walls; ++i) {
    orvek::CompactWall out;
    if (!z.wall_cache_read(i, &out)) return 3;
    line("wall", walls[static_cast<std::size_t>(i)], &out, sizeof out);
  }
  const std::int32_t n_floors = z.floor_cache_refresh();
  if (n_floors != static_cast<std::int32_t>(world.sound_floors.size())) return 4;
  for (std::int32_t i = 0; i < n_floors; ++i) {
    ORVEK_WALL out;
    if (!z.floor_cache_read(i, &out)) return 5;
    line("floor", world.sound_floors[static_cast<std::size_t>(i)], &out, sizeof out);
  }
  for (const orvek::CollisionWall& w : world.room_walls) {
    const ORVEK_WALL widened = orvek::to_orvek_wall(orvek::CompactWall::from_wall(w));
    line("packed", w, &widened, sizeof widened);
    const orvek::CollisionWall back = orvek::from_orvek_wall(orvek::to_orvek_wall(w));
    line("back", w, &back, sizeof back);
  }
  // Reads at the length answer 0 and leave the output alone.
  orvek::CompactWall compact;
  std::memset(static_cast<void*>(&compact), 0xCD, sizeof compact);
  std::printf("past 32 %d ", z.wall_cache_read(n_walls, &compact));
  hex(&compact, sizeof compact);
  std::printf("\n");
  ORVEK_WALL wide;
  std::memset(&wide, 0xCD, sizeof wide);
  std::printf("past 35 %d ", z.floor_cache_read(n_floors, &wide));
  hex(&wide, sizeof wide);
  std::printf("\n");
  return 0;
}
