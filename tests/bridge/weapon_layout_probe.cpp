// Prints the weapon code's records as hex for the Python struct check: the
// wall record of a sweep without and with a hit, the EF a request (given as
// hex on the command line) becomes next to the EF defaults, a filled system
// record and the room light a muzzle light becomes.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "bridge/weapon_callbacks.h"
#include "fixtures/bare_world.h"

namespace {

void print_hex(const char* name, const void* data, std::size_t size) {
  std::printf("%s ", name);
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) std::printf("%02x", bytes[i]);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::strlen(argv[1]) != 2 * sizeof(ORVEK_CB_EFFECT)) return 2;

  fixtures::BareWorld bare;
  const ORVEK_COMBAT_SERVICES table = orvek::world_context_table(bare.world);
  ORVEK_CB_WALL_HIT hit;
  float distance = 0;
  const ORVEK_CB_LINE segment{{1, 2, 3}, {4, 5, 6}};
  table.sweep_walls(table.context, &segment, 0, &distance, &hit);
  print_hex("nohit", &hit, sizeof hit);

  bare.world.room_walls.resize(8);
  orvek::CollisionWall& box = bare.world.room_walls[7];
  box.flags = 0x80000301;
  box.shape = orvek::kWallBox;
  box.direction = 0x1F3;
  box.floor = -3;
  box.attribute = 0x12345678;
  box.x = 5, box.y = 0, box.z = -2, box.width = 1.25f, box.height = 5.5f, box.depth = 4.75f;
  box.tags = {0x1A1, 0x2B2, 0x3C3, 0x4D4};
  const ORVEK_CB_LINE across{{0, 1, 0}, {10, 0, 0}};
  table.sweep_walls(table.context, &across, 0, &distance, &hit);
  print_hex("hit", &hit, sizeof hit);

  ORVEK_CB_EFFECT request;
  for (std::size_t i = 0; i < sizeof request; ++i) {
    const unsigned value = std::stoul(std::string(argv[1] + 2 * i, 2), nullptr, 16);
    reinterpret_cast<unsigned char*>(static_cast<void*>(&request))[i] = static_cast<unsigned char>(value);
  }
  const orvek::EF ef = orvek::weapon_request_ef(request);
  orvek::EF defaults;
  orvek::init_ef(defaults);
  print_hex("ef", &ef, sizeof ef);
  print_hex("default", &defaults, sizeof defaults);

  ORVEK_COMBAT_SYS view;
  view.held = 0x01010101;
  view.pressed = 0x02020202;
  view.analog_x = 3;
  view.analog_y = -4;
  view.room_value = 0x11223344;
  view.gm_flg = reinterpret_cast<std::uint32_t*>(0x0000123456789AB0ull);
  view.st_flg = reinterpret_cast<std::uint32_t*>(0x00000FEDCBA98760ull);
  view.sp_flg = reinterpret_cast<std::uint32_t*>(0x0000000102030400ull);
  view.weapon_object = 0x66;
  view.case_ring = 0x55667788;
  view.magazine_ring = 7;
  view.zoom = 8;
  view.perspective = 11832;
  view.scope_perspective = 3640;
  view.requests = 0xF;
  print_hex("view", &view, sizeof view);

  // The muzzle light with words 0x10 + i, words 11 and 12 the timing pair.
  ORVEK_CB_LIGHT light;
  for (std::uint32_t i = 0; i < 16; ++i) light.words[i] = 0x10 + i;
  light.words[11] = 5;
  light.words[12] = 30;
  bare.world.room_lights.assign(1, orvek::RoomLight{});
  std::memset(static_cast<void*>(&bare.world.room_lights[0]), 0xEE, sizeof(orvek::RoomLight));
  bare.world.set_weapon_light(light);
  print_hex("light", &bare.world.room_lights[0], sizeof(orvek::RoomLight));
  return 0;
}
