/*
 * Looks up part numbers, counted from 1, in variant_assets; the model still owns the result.
 */
#include "assets/model_part.h"

#include "assets/player_asset.h"

namespace orvek {

const PlayerAsset* model_part(const PlayerAsset& model, std::uint32_t part) {
  if (part == 0 || part > model.variant_assets.size()) return nullptr;
  return model.variant_assets[part - 1].get();
}

}  // namespace orvek
