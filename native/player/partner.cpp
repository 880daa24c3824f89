/*
 * Loads the partner's body by model number from the options' data path, giving each caller a
 * PlayerAsset of its own.
 */
#include "player/partner.h"

#include "assets/player_loader.h"
#include "runtime/runtime_options.h"

namespace orvek {

std::shared_ptr<PlayerAsset> load_player2_asset(const RuntimeOptions& options, std::int32_t model) {
  return std::make_shared<PlayerAsset>(
      load_player_asset(options.data, static_cast<std::uint32_t>(model), options.preview));
}

}  // namespace orvek
