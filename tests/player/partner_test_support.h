#pragma once
// A World without a room (RM_0000: stage, room and variant 0) with a partner
// made from the 22-node test body, for the partner's tests: player 1 at the
// origin facing -z, floors level 0 at y 0 and level 1 at y 16, and helpers
// for walls, enemies and event areas.
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "assets/player_loader.h"
#include "enemies/enemy_table.h"
#include "events/event_vm.h"
#include "fixtures/bare_world.h"
#include "fixtures/sample_body22.h"
#include "player/partner.h"
#include "world/world.h"

namespace partner_test {

inline const std::shared_ptr<orvek::PlayerAsset>& body() {
  static const std::shared_ptr<orvek::PlayerAsset> asset =
      orvek::make_shared_player_asset(fixtures::body22_player_record());
  return asset;
}

inline orvek::SceneSpawn spawn_at(float x, float y, float z, std::uint32_t heading = 0) {
  orvek::SceneSpawn s;
  s.x = x;
  s.y = y;
  s.z = z;
  s.word = heading & 0xFFFF;
  return s;
}

// Whether `pattern` matches the text at `at` to its end: '#' stands for a
// decimal number (a sign allowed), '~' for a run of hex digits.
inline bool matches_from(const std::string& text, std::size_t at, const std::string& pattern, std::size_t p) {
  if (p == pattern.size()) return at == text.size();
  const auto run = [&](auto is_digit, bool sign) {
    std::size_t end = at;
    if (sign && end < text.size() && text[end] == '-') ++end;
    const std::size_t first = end;
    while (end < text.size() && is_digit(text[end])) ++end;
    for (std::size_t stop = end; stop > first; --stop)
      if (matches_from(text, stop, pattern, p + 1)) return true;
    return false;
  };
  if (pattern[p] == '#') return run([](char c) { return c >= '0' && c <= '9'; }, true);
  if (pattern[p] == '~')
    return run([](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }, false);
  return at < text.size() && text[at] == pattern[p] && matches_from(text, at + 1, pattern, p + 1);
}

// Whether some line of a trace matches `pattern` whole (see matches_from).
inline bool has_line(const std::string& trace, const std::string& pattern) {
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);)
    if (matches_from(line, 0, pattern, 0)) return true;
  return false;
}

struct PartnerWorld {
  fixtures::BareWorld bare;
  orvek::World& world = bare.world;
  std::int32_t player_hp = 160;

  PartnerWorld() {
    world.floor_heights[3] = 16.0f;
    world.player_life.hp = &player_hp;
    world.sp_flags = 1;
  }

  // A partner of `mode` at the point, in this room.
  orvek::PartnerActor& make(std::int32_t mode, const orvek::SceneSpawn& at = {}) {
    world.create_partner(mode, body(), at, 0, nullptr, orvek::kEntryPlain);
    return *world.partner;
  }

  // A box wall of the room from (x, z) with the given extent, 50 high.
  void add_wall(float x, float z, float width, float depth) {
    orvek::CollisionWall w;
    w.flags = 1;
    w.shape = 0;
    w.x = x;
    w.y = -10.0f;
    w.z = z;
    w.width = width;
    w.height = 60.0f;
    w.depth = depth;
    world.room_walls.push_back(w);
    world.refresh_collision_walls();
  }

  // A live, targetable enemy in table slot and entity index n.
  orvek::WorldEntity& add_enemy(std::uint32_t n, float x, float y, float z, std::uint16_t id = 1, float radius = 1.5f,
                                float height = 16.0f) {
    orvek::WorldEntity& e = world.entity(orvek::kEntityCharacter, n);
    e.has_enemy_work = 1;
    e.native_enemy = 1;
    e.identity = id;
    e.position = {x, y, z};
    e.hp = 50;
    ORVEK_ENEMY_WORK& w = e.enemy_work;
    w.flg = 0x21;
    w.id = id;
    w.px = x;
    w.py = y;
    w.pz = z;
    w.hp = 50;
    std::memcpy(reinterpret_cast<std::uint8_t*>(&w) + 192, &radius, sizeof radius);
    std::memcpy(reinterpret_cast<std::uint8_t*>(&w) + 200, &height, sizeof height);
    world.enemy_table.ene[n] = &w;
    if (world.enemy_table.ene_n <= n) world.enemy_table.ene_n = n + 1;
    return e;
  }
};

}  // namespace partner_test
