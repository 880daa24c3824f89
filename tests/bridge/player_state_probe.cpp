// Drives World::read_player_state and World::write_player_state for
// player_state_abi.py, which writes and reads the 128-byte record with
// Python's struct from the record's own table. One command per line:
//
//   read <world fields>           prints the record the world fills, as hex
//   write <world fields> <hex>    applies the record and prints the world
//                                 fields afterwards, then the one-shot flags
//   event <aim> <world fields>    runs the player event-state service with
//                                 the aim word, then prints the record the
//                                 world fills afterwards, as hex
//
// The world fields, in this order: x y z angle_x angle_y angle_z floor hp flg
// flg2 stflg word11 mode word13 word14 word15 mtn_no word17 hokan_count
// word19 frm_no rate mtn_enemy mtn_enemy_owner word26 step_mode word30
// enemy_attacks hp_loss player_hidden.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "assets/player_asset.h"
#include "bridge/bind_scope.h"
#include "bridge/service_entries.h"
#include "enemies/enemy_player.h"
#include "fixtures/bare_world.h"
#include "fixtures/sample_players.h"

namespace {

struct Fields {
  float x, y, z;
  std::int32_t angle_x, angle_y, angle_z, floor, hp;
  std::uint32_t flg, flg2, stflg;
  std::int32_t word11;
  std::uint32_t mode;
  std::int32_t word13, word14, word15;
  std::uint64_t mtn_no;
  std::int32_t word17, hokan_count, word19;
  std::int64_t frm_no, rate;
  std::int32_t mtn_enemy, mtn_enemy_owner, word26, step_mode, word30, enemy_attacks, hp_loss, player_hidden;
};

bool read_fields(std::istream& in, Fields& f) {
  return static_cast<bool>(in >> f.x >> f.y >> f.z >> f.angle_x >> f.angle_y >> f.angle_z >> f.floor >> f.hp >>
                           f.flg >> f.flg2 >> f.stflg >> f.word11 >> f.mode >> f.word13 >> f.word14 >> f.word15 >>
                           f.mtn_no >> f.word17 >> f.hokan_count >> f.word19 >> f.frm_no >> f.rate >> f.mtn_enemy >>
                           f.mtn_enemy_owner >> f.word26 >> f.step_mode >> f.word30 >> f.enemy_attacks >>
                           f.hp_loss >> f.player_hidden);
}

void apply(fixtures::BareWorld& b, const Fields& f) {
  orvek::World& w = b.world;
  b.pose.x = f.x;
  b.pose.y = f.y;
  b.pose.z = f.z;
  b.pose.word = static_cast<std::uint32_t>(f.angle_y);
  w.player_exchange.angle_x = f.angle_x;
  w.player_exchange.angle_z = f.angle_z;
  w.player_cells.floor = f.floor;
  w.player_life.hit_points() = f.hp;
  w.flag_substitutes.bank13 = static_cast<std::int32_t>(f.flg);
  w.flag_substitutes.bank15 = static_cast<std::int32_t>(f.flg2);
  w.flag_substitutes.bank14 = f.stflg;
  w.player_exchange.word11 = f.word11;
  for (int k = 0; k < 4; ++k) w.player_control[k] = static_cast<std::uint8_t>(f.mode >> (8 * k));
  w.player_exchange.word13 = f.word13;
  w.player_exchange.word14 = f.word14;
  w.player_exchange.word15 = f.word15;
  b.motion = f.mtn_no;
  w.player_exchange.word17 = f.word17;
  w.player_exchange.hokan_count = f.hokan_count;
  w.player_exchange.word19 = f.word19;
  b.clock = f.frm_no;
  w.player_motion_rate = f.rate;
  w.player_model.grab.pose_from_library = static_cast<std::uint8_t>(f.mtn_enemy);
  w.player_exchange.mtn_enemy_owner = f.mtn_enemy_owner;
  w.player_exchange.word26 = f.word26;
  w.player_exchange.step_mode = f.step_mode;
  // The record's ply_id and step come from the character; the line's step
  // word stands for both.
  w.player_character = f.step_mode;
  w.player_exchange.word30 = f.word30;
  w.enemy_attacks = static_cast<std::uint8_t>(f.enemy_attacks);
  w.hp_loss_switch = static_cast<std::uint8_t>(f.hp_loss);
  w.player_hidden = static_cast<std::uint8_t>(f.player_hidden);
}

void print_fields(const fixtures::BareWorld& b) {
  const orvek::World& w = b.world;
  const orvek::PlayerExchangeState& x = w.player_exchange;
  const std::uint32_t mode = w.player_control[0] | w.player_control[1] << 8 | w.player_control[2] << 16 |
                             std::uint32_t(w.player_control[3]) << 24;
  std::printf("%.9g %.9g %.9g %d %d %d %d %d %u %u %u %d %u %d %d %d %llu %d %d %d %lld %lld %d %d %d %d %d",
              static_cast<double>(b.pose.x), static_cast<double>(b.pose.y), static_cast<double>(b.pose.z),
              x.angle_x, static_cast<std::int32_t>(b.pose.word), x.angle_z, w.player_cells.floor,
              w.player_life.hp_copy, static_cast<std::uint32_t>(w.flag_substitutes.bank13),
              static_cast<std::uint32_t>(w.flag_substitutes.bank15), w.flag_substitutes.bank14, x.word11, mode,
              x.word13, x.word14, x.word15, static_cast<unsigned long long>(b.motion), x.word17, x.hokan_count,
              x.word19, static_cast<long long>(b.clock), static_cast<long long>(w.player_motion_rate),
              w.player_model.grab.pose_from_library, x.mtn_enemy_owner, x.word26, x.step_mode, x.word30);
  std::printf(" | held=%d set_motion=%d died=%d thrown=%d raised80000=%d raised200000=%d\n", w.player_model.grab.held,
              x.player_set_motion, x.player_died, x.player_thrown, x.stflg_0x80000_raised, x.stflg_0x200000_raised);
}

}  // namespace

int main() {
  static const orvek::PlayerAsset asset(fixtures::sample_player_record(0), false);
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    std::int32_t aim = 0;
    if (command == "event" && !(in >> aim)) return 2;
    Fields f{};
    if (!read_fields(in, f)) return 2;
    fixtures::BareWorld b;
    b.world.player_asset = &asset;
    apply(b, f);
    if (command == "event") {
      orvek::OneShotEntry entry(b.world);
      if (!orvek::player_event_state_entry(nullptr, aim)) return 7;
    }
    if (command == "read" || command == "event") {
      ORVEK_ENEMY_PLAYER record;
      std::memset(&record, 0xCD, sizeof record);
      if (!b.world.read_player_state(record)) return 3;
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
      for (std::size_t i = 0; i < sizeof record; ++i) std::printf("%02x", bytes[i]);
      std::printf("\n");
    } else if (command == "write") {
      std::string hex;
      in >> hex;
      if (hex.size() != 2 * sizeof(ORVEK_ENEMY_PLAYER)) return 4;
      ORVEK_ENEMY_PLAYER record;
      auto* bytes = reinterpret_cast<std::uint8_t*>(&record);
      for (std::size_t i = 0; i < sizeof record; ++i) bytes[i] = static_cast<std::uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
      if (!b.world.write_player_state(record)) return 5;
      print_fields(b);
    } else {
      return 6;
    }
    std::fflush(stdout);
  }
  return 0;
}
