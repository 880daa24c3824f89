// Writes seed inputs for enemy-control-fuzz into the given directory: the
// swarm flyers and wanderers of RM_7040, each row in the table slot the
// target turns into a family-07 or family-08 work (every third from the
// second, with the identity in the flag word's third byte), every service
// answering, a few pokes, and a player record standing among them, once for
// each character.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "enemies/enemy_player.h"
#include "enemies/enemy_state.h"
#include "fixtures/bytes.h"
#include "fixtures/sample_enemy07_room.h"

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
  return 0;
}
