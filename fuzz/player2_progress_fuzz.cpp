// libFuzzer target: a partner progress record as a snapshot or the netplay
// peer could hand it over. The bytes fill every field (bag words, life, room,
// motion and its words, position, pose, counters, texts) and the mode and
// model beside it; the check refuses what it must. A record it accepts is
// handed to a world (in the record's room or another) and the partner runs 24
// ticks in npc or local mode with damage and a write-back from the input:
// only reports and thrown motion errors may come out, no crash and no
// undefined behaviour.
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "assets/player_loader.h"
#include "enemies/enemy_player.h"
#include "fixtures/bare_world.h"
#include "fixtures/sample_body22.h"
#include "player/partner.h"
#include "world/world.h"

namespace {

using namespace orvek;

// Reads the input front to back; past its end every read is zero.
struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;

  template <typename T>
  T take() {
    T value{};
    const std::size_t n = std::min(sizeof(T), size - std::min(at, size));
    if (n) std::memcpy(&value, data + at, n);
    at += sizeof(T);
    return value;
  }
  std::string text() {
    const std::uint8_t length = take<std::uint8_t>() % 80;
    std::string out;
    for (std::uint8_t i = 0; i < length; ++i) out.push_back(static_cast<char>(take<std::uint8_t>()));
    return out;
  }
};

const std::shared_ptr<PlayerAsset>& body() {
  static const std::shared_ptr<PlayerAsset> asset = make_shared_player_asset(fixtures::body22_player_record());
  return asset;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  const std::int32_t mode = in.take<std::uint8_t>() % 4;
  const std::int32_t model = 9 + in.take<std::uint8_t>() % 7;
  auto progress = std::make_shared<Player2Progress>(in.take<std::uint8_t>() % 4);
  Player2Progress& p = *progress;
  for (std::uint32_t i = 0; i < 48; ++i) p.bag.itm[in.take<std::uint8_t>() % kItemWords] = in.take<std::uint32_t>();
  p.bag.player = in.take<std::uint8_t>() % 5;
  p.bag.weapon = in.take<std::int8_t>() % 24;
  p.bag.hp = in.take<std::int16_t>();
  p.life = in.take<std::int8_t>() % 6;
  for (std::uint32_t& r : p.room) r = in.take<std::uint8_t>() % 12;
  p.incapacity_end_frame = in.take<std::int16_t>();
  p.motion = in.take<std::uint8_t>();
  p.present = in.take<std::uint8_t>() & 1;
  p.current_room_name = in.text();
  p.previous_room_name = in.text();
  p.travel = in.text();
  p.decision = in.text();
  p.teleports = in.take<std::int32_t>();
  p.floor = in.take<std::int8_t>();
  p.frame = in.take<std::int32_t>();
  p.motion_state = {in.take<std::int32_t>(), in.take<std::int32_t>(), in.take<std::int16_t>(), in.take<std::int32_t>(),
                    in.take<std::int32_t>()};
  p.position.x = in.take<float>();
  p.position.y = in.take<float>();
  p.position.z = in.take<float>();
  p.position.word = in.take<std::uint32_t>();
  const std::uint8_t poses = in.take<std::uint8_t>() % 24;
  for (std::uint8_t i = 0; i < poses; ++i) {
    ModelPose node;
    for (float& v : node.position) v = in.take<float>();
    for (std::int32_t& a : node.angle) a = in.take<std::int32_t>();
    p.pose.push_back(node);
  }
  try {
    validate_player2_progress(p, *body(), mode, model);
  } catch (const std::runtime_error&) {
    return 0;
  }

  fixtures::BareWorld bare;
  World& world = bare.world;
  std::int32_t hp = 160;
  world.player_life.hp = &hp;
  world.sp_flags = 1;
  world.floor_heights[3] = 16.0f;
  const std::uint32_t entry = in.take<std::uint8_t>() % 3;
  try {
    world.create_partner(mode, body(), SceneSpawn{}, std::int32_t(p.bag.player), progress, entry);
    if (!world.partner) return 0;
    for (int tick = 0; tick < 24; ++tick) {
      const std::uint8_t action = in.take<std::uint8_t>();
      PartnerInput input;
      input.move = std::int8_t(in.take<std::uint8_t>()) % 2;
      input.turn = std::int8_t(in.take<std::uint8_t>()) % 2;
      input.aim = action & 1;
      input.fire = action & 2;
      if (action & 4) world.damage_partner(in.take<std::uint8_t>());
      if (action & 8) {
        ORVEK_ENEMY_PLAYER record;
        if (world.read_player2_state(record)) {
          record.hp = in.take<std::int8_t>();
          record.mode0 = in.take<std::uint8_t>() % 8;
          world.apply_player2_hit(record);
        }
      }
      if (action & 16) world.set_player2_mode(in.take<std::uint8_t>() % 3);
      world.partner_action_step(input, true);
    }
  } catch (const std::runtime_error&) {
    // A motion the body lacks ends the partner's tick by design.
  }
  return 0;
}
