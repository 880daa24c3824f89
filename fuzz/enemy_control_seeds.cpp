// Writes seed inputs for enemy-control-fuzz into the given directory: the
// works of RM_7160 (the explosive barrier and the three flip-book signs) and
// of RM_7170 (the lifting machine and the two creatures) as spawn records
// after a family-01 work each (every third spawn is one), with every service
// present and answering, then the player bytes that give the walls, room
// objects and machine fields: a machine in each mode in turn.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/room_actor_tables.h"
#include "fixtures/sample_scripted_rooms.h"

namespace {

struct Spawn {
  std::uint16_t id, type;
  float x, y, z;
};

fixtures::Bytes seed(const std::vector<Spawn>& rows, std::uint64_t answers, std::uint32_t machine_mode) {
  fixtures::ByteWriter w;
  w.u32(static_cast<std::uint32_t>(answers)).u32(static_cast<std::uint32_t>(answers >> 32));
  // Two rows of the room for every family-01 work the target makes first.
  std::vector<Spawn> spawns;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i % 2 == 0) spawns.push_back({1, 0, 0, 0, 0});
    spawns.push_back(rows[i]);
  }
  w.u8(static_cast<std::uint8_t>(spawns.size()));
  for (const Spawn& s : spawns) {
    w.u32(1).u16(s.id).u16(s.type).u8(0).u8(0).u8(0).u8(0);
    w.f32(s.x).f32(s.y).f32(s.z).u32(0);
  }
  // Pokes, then the player bytes: the machine's fields at byte 4 (position,
  // mode, flag word 1, object 4), a wall and a crate record after them.
  for (int k = 0; k < 28; ++k) w.u8(static_cast<std::uint8_t>(k * 37 + machine_mode));
  fixtures::ByteWriter p;
  p.u32(0).f32(47.0f).f32(-15.0f).f32(60.0f).u32(machine_mode).u32(1).u32(4);
  p.u32(129).u32(3).u32(8).u32(0).f32(0.0f).f32(0.0f).f32(100.0f).f32(3.5f).f32(15.0f);
  p.f32(64.0f).f32(0.0f).f32(60.0f).f32(0.0f).u32(0).f32(64.0f).f32(0.0f).f32(60.0f);
  while (p.bytes().size() < 128) p.u8(0);  // the player record's size: the input's last bytes
  w.raw(p.bytes());
  return w.bytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: enemy-control-fuzz-seeds <directory>\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::vector<Spawn> barrier;
  for (const fixtures::ActorRow& row : fixtures::sample_barrier_rows())
    barrier.push_back({row.identity, row.variant, row.x, row.y, row.z});
  std::vector<Spawn> machine;
  for (const fixtures::EnemyEntry& e : fixtures::sample_machine_groups(fixtures::kSampleMachineRoom))
    machine.push_back({e.id, e.type, e.x, e.y, e.z});
  fixtures::write_file(dir / "rm7160", seed(barrier, ~0ull, 0));
  fixtures::write_file(dir / "rm7160-sparse", seed(barrier, 0x5555555555555555ull, 0));
  for (std::uint32_t mode = 0; mode < 7; ++mode)
    fixtures::write_file(dir / ("rm7170-mode" + std::to_string(mode)), seed(machine, ~0ull, mode));
  return 0;
}
