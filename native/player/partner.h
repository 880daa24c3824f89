#pragma once
// The partner (Player 2): its shared progress record and its body.
//
// Stand-in: the partner's routines come with the partner subsystem. Its body
// loads, but the world does not create it yet (World::create_partner notes
// that), so no partner appears.
#include <cstdint>
#include <memory>

#include "assets/player_asset.h"

namespace orvek {

struct RuntimeOptions;

struct Player2Progress {
  explicit Player2Progress(std::int32_t character) : character(character) {}
  std::int32_t character = 0;  // 0..3
  std::int32_t hp = 160;
};

// The partner's input of one tick, from the second pad, the partner's own
// controls or its AI: 16 bytes.
struct PartnerInput {
  std::int32_t move = 0;  // > 0 forward, < 0 backward
  std::int32_t turn = 0;  // < 0 toward increasing angle, > 0 toward decreasing angle
  std::uint8_t run = 0;
  std::uint8_t aim = 0;
  std::uint8_t fire = 0;
  std::uint8_t action = 0;
  float aim_axis = 0;  // -1 aims down, 0 level
};
static_assert(sizeof(PartnerInput) == 16);

// The partner body of Player 2 model 10..14, from the data tree (the disc's
// archive with --preview); throws what the player loader throws.
std::shared_ptr<PlayerAsset> load_player2_asset(const RuntimeOptions& options, std::int32_t model);

// What the item-exchange screen between Player 1 and the partner holds; the
// screen never opens until the partner exists.
struct ItemExchangeScreen {
  std::uint8_t open = 0;
  std::uint8_t holding = 0;
  std::uint8_t input_reset = 0;
  std::uint8_t action_menu = 0;
  std::int32_t pending_system_se = -1;
  std::int32_t picked = -1;
};

}  // namespace orvek
