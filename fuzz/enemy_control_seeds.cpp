// Writes seed inputs for enemy-control-fuzz into the given directory: the
// swarm flyers and wanderers of RM_7040, each row in the table slot the
// target turns into a family-07 or family-08 work (every third from the
// second, with the identity in the flag word's third byte), every service
// answering, a few pokes, and a player record standing among them, once for
// each character; and the
// works of RM_7160 (the explosive barrier and the three flip-book signs) and
// of RM_7170 (the lifting machine and the two creatures) as spawn records
// after a family-01 work each (every third spawn is one), with every service
// present and answering, then the player bytes that give the walls, room
// objects and machine fields: a machine in each mode in turn; RM_7080's
// two creatures under the sand, once with a healthy and once with a weak
// player; RM_7120's axe wielder with its two props, the player standing
// before it and then within its blows; and RM_7100's three egg-laying
// flyers and an egg of each slot behind the player, with no, two and all
// three of the player's egg bits set; the searchlights of RM_7140 and
// the gunmen and trap of RM_7150, each in the slot the target turns into
// its family (every third from the third, flag 0x10 and the family's top
// nibble), the player in a light's sweep, in the watched area and under the
// block; RM_7130's biters and nest creatures around a healthy or
// a dying player; and RM_7110's large striker before a standing player, the
// room's safe rectangle and its push record in the bytes before the player
// record.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "enemies/enemy_player.h"
#include "enemies/enemy_state.h"
#include "fixtures/bytes.h"
#include "fixtures/room_actor_tables.h"
#include "fixtures/sample_enemy07_room.h"
#include "fixtures/sample_enemy11_room.h"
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
#include "fixtures/sample_enemy02_room.h"
#include "fixtures/sample_enemy15_room.h"
#include "fixtures/sample_enemy17_room.h"
#include "fixtures/sample_enemy19_room.h"
#include "fixtures/sample_enemy06_room.h"
#include "fixtures/sample_enemy21_room.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: enemy-control-fuzz-seeds <directory>\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const auto rows = fixtures::sample_enemy07_groups(fixtures::kSampleEnemy07Room);
  for (std::int32_t character = 0; character < 4; ++character) {
    fixtures::ByteWriter w;
    w.u32(0xFFFFFFFFu).u32(0xFFFFFFFFu);  // every service present and answering
    w.u8(static_cast<std::uint8_t>(3 * rows.size()));
    const float x0 = rows.front().x;
    for (const fixtures::EnemyEntry& e : rows) {
      ORVEK_ENEMY_SPAWN spawn[3]{};
      spawn[1].flg = 0x1u | static_cast<std::uint32_t>(e.id) << 16;
      spawn[1].id = e.id;
      spawn[1].type = e.type;
      spawn[1].px = e.x - x0;
      spawn[1].py = e.y;
      spawn[1].pz = e.z;
      spawn[1].ay = e.angle;
      fixtures::Bytes bytes(sizeof spawn);
      std::memcpy(bytes.data(), spawn, sizeof spawn);
      w.raw(bytes);
    }
    // Pokes: modes, counters and a hit on the flyers.
    const std::uint8_t pokes[] = {1, 2, 1, 0, 0, 0, 4, 0, 0x10, 0, 0, 0, 4, 23, 0x10, 0x05, 0, 0x02,
                                  7, 3, 0, 0, 0, 0, 10, 24, 1, 0, 0, 0, 13, 4, 0x40, 0, 0, 0};
    w.raw(fixtures::Bytes(std::begin(pokes), std::end(pokes)));
    ORVEK_ENEMY_PLAYER player{};
    player.px = 10.0f;
    player.pz = -8.0f;
    player.hp = 100;
    player.mode0 = 1;
    player.stflg = 0x100;  // noise: the swarm wakes
    player.ply_id = character;
    player.word_104 = 2;
    fixtures::Bytes bytes(sizeof player + 16, 0);
    std::memcpy(bytes.data() + 16, &player, sizeof player);
    w.raw(bytes);
    fixtures::write_file(dir / ("rm7040-" + std::to_string(character)), w.bytes());
  }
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
  // RM_7080's two creatures under the sand, each in the slot the target
  // turns into a family-02 work (every third from the third, flag 0x4000),
  // every service answering, the player standing before them on floor
  // records that are warp floors of both kinds.
  const auto sand = fixtures::sample_enemy02_groups(fixtures::kSampleEnemy02Room);
  for (std::int32_t hp : {200, 40}) {
    fixtures::ByteWriter w;
    w.u32(0xFFFFFFFFu).u32(0xFFFFFFFFu);
    w.u8(static_cast<std::uint8_t>(3 * sand.size()));
    const float x0 = sand.front().x;
    for (const fixtures::EnemyEntry& e : sand) {
      ORVEK_ENEMY_SPAWN spawn[3]{};
      spawn[2].flg = 0x4001u;
      spawn[2].id = e.id;
      spawn[2].type = e.type;
      spawn[2].px = e.x - x0;
      spawn[2].pz = e.z;
      // The floor records come from these bytes of the first rows.
      spawn[0].flg = 0x02020000u;
      spawn[1].flg = 0x01030000u;
      fixtures::Bytes bytes(sizeof spawn);
      std::memcpy(bytes.data(), spawn, sizeof spawn);
      w.raw(bytes);
    }
    const std::uint8_t pokes[] = {1, 2, 3, 0, 0, 0, 4, 1, 0x20, 0, 0, 0, 2, 11, 0x04, 0, 0, 0};
    w.raw(fixtures::Bytes(std::begin(pokes), std::end(pokes)));
    ORVEK_ENEMY_PLAYER player{};
    player.pz = 40.0f;
    player.hp = hp;
    player.mode0 = 1;
    fixtures::Bytes bytes(sizeof player + 16, 0);
    std::memcpy(bytes.data() + 16, &player, sizeof player);
    w.raw(bytes);
    fixtures::write_file(dir / ("rm7080-" + std::to_string(hp)), w.bytes());
  }
  // RM_7120's axe wielder and its props, each in the slot the target turns
  // into one (every third from the third, flag 0x4000; 0x8000 more for a
  // prop, 0x40 more for prop 55), every service answering, the player 40
  // ahead of the wielder and then 12 ahead with the shots' aim bit.
  const auto axe = fixtures::sample_enemy17_groups(fixtures::kSampleEnemy17Room);
  for (float ahead : {40.0f, 12.0f}) {
    fixtures::ByteWriter w;
    w.u32(0xFFFFFFFFu).u32(0xFFFFFFFFu);
    w.u8(static_cast<std::uint8_t>(3 * axe.size()));
    const float x0 = axe.front().x, z0 = axe.front().z;
    for (const fixtures::EnemyEntry& e : axe) {
      ORVEK_ENEMY_SPAWN spawn[3]{};
      spawn[2].flg = e.id == 17 ? 0x4001u : e.id == 54 ? 0xC001u : 0xC041u;
      spawn[2].id = e.id;
      spawn[2].type = e.type;
      spawn[2].px = e.x - x0;
      spawn[2].pz = e.z - z0;
      spawn[2].ay = e.angle;
      fixtures::Bytes bytes(sizeof spawn);
      std::memcpy(bytes.data(), spawn, sizeof spawn);
      w.raw(bytes);
    }
    const std::uint8_t pokes[] = {0, 0x10, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 4, 3, 0, 0, 0, 0};
    w.raw(fixtures::Bytes(std::begin(pokes), std::end(pokes)));
    ORVEK_ENEMY_PLAYER player{};
    player.pz = ahead;
    player.hp = 200;
    player.mode0 = 1;
    player.stflg = ahead < 20.0f ? 0x400u : 0u;
    fixtures::Bytes bytes(sizeof player + 16, 0);
    std::memcpy(bytes.data() + 16, &player, sizeof player);
    w.raw(bytes);
    fixtures::write_file(dir / ("rm7120-" + std::to_string(static_cast<int>(ahead))), w.bytes());
  }
  // RM_7100's flyers in the slots the target turns into family-06 works
  // (every third from the second, third flag byte 6), then an egg of each
  // slot (third byte 0x27) on the player, every service answering.
  const auto flyers = fixtures::sample_enemy06_groups(fixtures::kSampleEnemy06Room);
  for (std::uint32_t eggs : {0u, 0x18000000u, 0x38000000u}) {
    fixtures::ByteWriter w;
    w.u32(0xFFFFFFFFu).u32(0xFFFFFFFFu);
    w.u8(static_cast<std::uint8_t>(3 * (flyers.size() + 3)));
    const float x0 = flyers[1].x;
    for (std::size_t k = 0; k < flyers.size() + 3; ++k) {
      ORVEK_ENEMY_SPAWN spawn[3]{};
      const bool egg = k >= flyers.size();
      spawn[1].flg = egg ? 0x270001u : 0x60001u;
      spawn[1].id = egg ? 27 : 6;
      spawn[1].type = egg ? static_cast<std::uint16_t>(k - flyers.size()) : 0;
      if (!egg) {
        spawn[1].px = flyers[k].x - x0;
        spawn[1].py = flyers[k].y;
        spawn[1].pz = flyers[k].z - 5.0f;
        spawn[1].ay = flyers[k].angle;
      }
      fixtures::Bytes bytes(sizeof spawn);
      std::memcpy(bytes.data(), spawn, sizeof spawn);
      w.raw(bytes);
    }
    // Pokes: modes, counters and hits on the flyers.
    const std::uint8_t pokes[] = {1, 2, 1, 0, 0, 0, 4, 0, 0x10, 0, 0, 0, 4, 23, 0x1F, 0, 0, 0,
                                  7, 3, 0, 0, 0, 0, 10, 24, 1, 0, 0, 0, 13, 4, 0x40, 0, 0, 0};
    w.raw(fixtures::Bytes(std::begin(pokes), std::end(pokes)));
    ORVEK_ENEMY_PLAYER player{};
    player.pz = -6.0f;
    player.hp = 100;
    player.mode0 = 1;
    player.stflg = eggs;
    fixtures::Bytes bytes(sizeof player + 16, 0);
    std::memcpy(bytes.data() + 16, &player, sizeof player);
    w.raw(bytes);
    fixtures::write_file(dir / ("rm7100-" + std::to_string(eggs >> 27)), w.bytes());
  }
  // RM_7140's lights and RM_7150's gunmen and trap.
  for (const std::uint32_t room : {fixtures::kSampleEnemy11Room, fixtures::kSampleEnemy16Room}) {
    const auto works = fixtures::sample_enemy11_groups(room);
    const auto spawns = fixtures::sample_enemy11_spawns(room);
    for (std::size_t at = 0; at < spawns.size(); ++at) {
      fixtures::ByteWriter w;
      w.u32(0xFFFFFFFFu).u32(0xFFFFFFFFu);
      w.u8(static_cast<std::uint8_t>(3 * works.size()));
      for (const fixtures::EnemyEntry& e : works) {
        ORVEK_ENEMY_SPAWN spawn[3]{};
        const std::uint32_t nibble = e.id == 11 ? 13 : e.id == 16 ? 14 : 15;
        spawn[2].flg = 0x11u | nibble << 28;
        spawn[2].id = e.id;
        spawn[2].type = e.type;
        spawn[2].px = e.x;
        spawn[2].py = e.y;
        spawn[2].pz = e.z;
        spawn[2].ay = e.angle;
        fixtures::Bytes bytes(sizeof spawn);
        std::memcpy(bytes.data(), spawn, sizeof spawn);
        w.raw(bytes);
      }
      const std::uint8_t pokes[] = {1, 2, 1, 0, 0, 0, 4, 0, 0x10, 0, 0, 0, 7, 3, 2, 0, 0, 0};
      w.raw(fixtures::Bytes(std::begin(pokes), std::end(pokes)));
      ORVEK_ENEMY_PLAYER player{};
      player.px = spawns[at].x;
      player.pz = spawns[at].z;
      player.hp = 200;
      player.mode0 = 1;
      fixtures::Bytes bytes(sizeof player + 16, 0);
      std::memcpy(bytes.data() + 16, &player, sizeof player);
      w.raw(bytes);
      fixtures::write_file(dir / ("rm" + std::to_string(room == fixtures::kSampleEnemy11Room ? 7140 : 7150) + "-" +
                                  std::to_string(at)),
                           w.bytes());
    }
  }
  // RM_7130's biters and nest creatures, each in the slot the target turns
  // into a family-21 or family-10 work (every third from the second, the
  // identity in the flag word's third byte), every service answering, the
  // player standing among them, healthy or nearly dead.
  const auto cellar = fixtures::sample_enemy21_groups(fixtures::kSampleEnemy21Room);
  for (std::int32_t hp : {200, 5}) {
    fixtures::ByteWriter w;
    w.u32(0xFFFFFFFFu).u32(0xFFFFFFFFu);
    w.u8(static_cast<std::uint8_t>(3 * cellar.size()));
    const float x0 = cellar.front().x, z0 = cellar.front().z;
    for (const fixtures::EnemyEntry& e : cellar) {
      ORVEK_ENEMY_SPAWN spawn[3]{};
      spawn[1].flg = 0x1u | static_cast<std::uint32_t>(e.id) << 16;
      spawn[1].id = e.id;
      spawn[1].type = e.type;
      spawn[1].px = e.x - x0;
      spawn[1].pz = e.z - z0;
      spawn[1].ay = e.angle;
      fixtures::Bytes bytes(sizeof spawn);
      std::memcpy(bytes.data(), spawn, sizeof spawn);
      w.raw(bytes);
    }
    const std::uint8_t pokes[] = {1, 2, 1, 0, 0, 0, 4, 0, 0x10, 0, 0, 0, 2, 11, 0x04, 0, 0, 0};
    w.raw(fixtures::Bytes(std::begin(pokes), std::end(pokes)));
    ORVEK_ENEMY_PLAYER player{};
    player.pz = 3.0f;
    player.hp = hp;
    player.mode0 = 1;
    player.mode2 = 3;
    fixtures::Bytes bytes(sizeof player + 16, 0);
    std::memcpy(bytes.data() + 16, &player, sizeof player);
    w.raw(bytes);
    fixtures::write_file(dir / ("rm7130-" + std::to_string(hp)), w.bytes());
  }
  // RM_7110's striker in the slot the target turns into a family-15 work
  // (every third from the third, 15 in the flag word's fourth byte), every
  // service answering, the player 30 ahead of it, near the rectangle's edge
  // or in its middle, struck or held in flight.
  const auto striker = fixtures::sample_enemy15_groups(fixtures::kSampleEnemy15Room);
  const auto corners = fixtures::sample_enemy15_spawns(fixtures::kSampleEnemy15Room);
  // Pokes (work, field, value): none; a strike at its hit frames (mode1 4,
  // motion 2, frame 35); the player held in flight (mode3 0 and the
  // record's control byte, at offset 90 for field 122 and value 0x1901).
  const std::vector<std::vector<std::uint8_t>> striker_pokes = {
      {1, 2, 3, 0, 0, 0},
      {2, 1, 4, 0, 0, 0, 2, 8, 2, 0, 0, 0, 2, 9, 0, 0, 35, 0},
      {2, 3, 0, 0, 0, 0, 2, 122, 0x01, 0x19, 0, 0, 2, 0, 1, 0, 0, 0},
  };
  for (std::int32_t edge : {0, 1, 2, 3}) {
    fixtures::ByteWriter w;
    w.u32(0xFFFFFFFFu).u32(0xFFFFFFFFu);
    w.u8(3);
    const float x0 = corners.front().x, z0 = corners.front().z;
    ORVEK_ENEMY_SPAWN spawn[3]{};
    spawn[2].flg = 0x0F000001u;
    spawn[2].id = striker.front().id;
    spawn[2].px = striker.front().x - x0;
    spawn[2].pz = striker.front().z - z0;
    spawn[2].ay = striker.front().angle;
    fixtures::Bytes bytes(sizeof spawn);
    std::memcpy(bytes.data(), spawn, sizeof spawn);
    w.raw(bytes);
    const std::vector<std::uint8_t>& pokes = striker_pokes[static_cast<std::size_t>(edge < 2 ? 0 : edge - 1)];
    w.raw(fixtures::Bytes(pokes.begin(), pokes.end()));
    const float px = edge == 1 ? corners[1].x - x0 : 0.0f;
    // The push record (velocity, angles, speed, stored position), then the
    // five room positions.
    fixtures::ByteWriter extra;
    const float lift = edge == 3 ? 4.0f : 0.0f;  // a flight's velocity
    extra.f32(1.0f).f32(lift).f32(-2.0f).u32(0).u32(0).f32(0).f32(px).f32(0).f32(0);
    for (const fixtures::RoomSpawn& c : corners) extra.f32(c.x - x0).f32(c.y).f32(c.z - z0);
    w.raw(extra.bytes());
    ORVEK_ENEMY_PLAYER player{};
    player.px = px;
    player.pz = edge == 2 ? -20.0f : 0.0f;  // in the strike's reach
    player.mtn_no = 14;
    player.hp = 200;
    player.mode0 = 1;
    fixtures::Bytes last(sizeof player, 0);
    std::memcpy(last.data(), &player, sizeof player);
    w.raw(last);
    fixtures::write_file(dir / ("rm7110-" + std::to_string(edge)), w.bytes());
  }
  // RM_7050's three giants and RM_7060's two tentacles, each in the slot the
  // target turns into a work of its family (every third from the second,
  // the identity 0x13 or 0x1D in the flag word's third byte), every service
  // answering, pokes of the action numbers and frames, the player standing
  // before them.
  for (const std::uint32_t room : {fixtures::kSampleEnemy19Room, fixtures::kSampleEnemy29Room}) {
    const auto works = fixtures::sample_enemy19_groups(room);
    fixtures::ByteWriter w;
    w.u32(0xFFFFFFFFu).u32(0xFFFFFFFFu);
    w.u8(static_cast<std::uint8_t>(3 * works.size()));
    const float x0 = 10.0f * static_cast<float>(room);
    for (const fixtures::EnemyEntry& e : works) {
      ORVEK_ENEMY_SPAWN spawn[3]{};
      spawn[1].flg = 0x1u | (e.id == 19 ? 0x13u : 0x1Du) << 16;
      spawn[1].id = e.id;
      spawn[1].type = e.type;
      spawn[1].px = e.x - x0;
      spawn[1].pz = e.z;
      spawn[1].ay = e.angle;
      fixtures::Bytes bytes(sizeof spawn);
      std::memcpy(bytes.data(), spawn, sizeof spawn);
      w.raw(bytes);
    }
    // Pokes: an action past the table (field 0 of the record), a frame word,
    // a brain state and a hit.
    const std::uint8_t pokes[] = {1, 26, 22, 0, 0, 0, 1, 58, 0x20, 0, 0, 0, 4, 90, 6, 0, 0, 0,
                                  1, 23, 0x10, 0x05, 0, 0x82, 7, 3, 0, 0, 0, 0};
    w.raw(fixtures::Bytes(std::begin(pokes), std::end(pokes)));
    ORVEK_ENEMY_PLAYER player{};
    player.pz = 5.0f;
    player.hp = 200;
    player.mode0 = 1;
    player.frm_no = 0x30005;
    fixtures::Bytes bytes(sizeof player + 16, 0);
    std::memcpy(bytes.data() + 16, &player, sizeof player);
    w.raw(bytes);
    fixtures::write_file(dir / (room == fixtures::kSampleEnemy19Room ? "rm7050" : "rm7060"), w.bytes());
  }
  return 0;
}
