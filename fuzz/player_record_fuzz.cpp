// Player model records from arbitrary bytes: the constructor either builds a
// whole asset or throws std::runtime_error. A built asset is then exercised the
// way posing uses it: patched model bytes, bone matrices of its rest pose and
// every expression of its face rig.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "assets/angles.h"
#include "assets/face_asset.h"
#include "assets/player_asset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool table_ready = (orvek::init_sine_table(), true);
  (void)table_ready;
  if (size < 1) return 0;
  const bool omit_face_slots = data[0] & 1;
  const orvek::Bytes record(data + 1, data + size);
  try {
    const orvek::PlayerAsset asset(record, omit_face_slots);
    (void)asset.patched_model_bytes();
    std::vector<orvek::BoneMatrix> bones;
    orvek::player_bone_matrices(asset, bones, asset.rest_poses, {1, 2, 3}, 0x1234, false);
    if (asset.face) {
      for (const orvek::FacialKey& key : asset.face->keys) {
        orvek::Bytes model = asset.model_bytes;
        asset.face->apply(model, key);
      }
    }
  } catch (const std::exception&) {
  }
  return 0;
}
