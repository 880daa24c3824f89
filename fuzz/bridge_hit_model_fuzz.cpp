// Fuzzed data blocks as the player's hit model in the beam test: whatever
// the bytes, the test decodes them once, reports what it cannot use and
// never throws; a second beam decodes nothing new.
//
// Input: u8 object count, then the hit model's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "assets/player_asset.h"
#include "fixtures/bare_world.h"
#include "fixtures/sample_players.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const orvek::PlayerAsset sample(fixtures::sample_player_record(0), false);
  auto hit = std::make_shared<orvek::PlayerAsset>(sample);
  hit->model_bytes.assign(data + 1, data + size);
  orvek::PlayerAsset player = sample;
  player.variant_assets = {nullptr, hit};
  const std::size_t objects = data[0] % 64;
  player.rest_poses.resize(objects);

  fixtures::BareWorld bare;
  orvek::World& world = bare.world;
  world.player_asset = &player;
  for (std::size_t i = 0; i < objects / 2; ++i) {
    orvek::BoneMatrix m;
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1;
    m.m[12] = static_cast<float>(i);
    world.player_matrices.push_back(m);
  }
  for (int beam = 0; beam < 2; ++beam) {
    orvek::NJS_VECTOR end{50, 1, 2};
    const std::int32_t result = world.check_collision_player({-50, 1, 2}, end);
    if (result < -1 || result >= static_cast<std::int32_t>(objects)) std::abort();
  }
  if (world.hit_model_decodes != 1) std::abort();
  return 0;
}
