// MASK face rigs from arbitrary bytes against the sample player's model: the
// constructor builds a whole rig or throws std::runtime_error, and a built
// rig deforms a copy of the model by each of its keys and by blends of them
// without reading or writing outside the copy.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "assets/angles.h"
#include "assets/face_asset.h"
#include "assets/player_asset.h"
#include "fixtures/sample_players.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::unique_ptr<orvek::PlayerAsset> asset = [] {
    orvek::init_sine_table();
    return std::make_unique<orvek::PlayerAsset>(fixtures::sample_player_record(0), false);
  }();
  try {
    const orvek::FaceAsset face(*asset, orvek::AssetView(data, size));
    if (face.keys.empty()) std::abort();
    for (std::size_t k = 0; k < face.keys.size() && k < 8; ++k) {
      orvek::Bytes model = asset->model_bytes;
      face.apply(model, face.keys[k]);
      if (model.size() != asset->model_bytes.size()) std::abort();
    }
    orvek::FacialKey sampled;
    orvek::sample_facial_keys(sampled, face.keys, 3);
    orvek::Bytes model = asset->model_bytes;
    face.apply(model, sampled);
  } catch (const std::runtime_error&) {
  }
  return 0;
}
