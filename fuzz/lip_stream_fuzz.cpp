// Lip streams played on a face for 64 ticks: stream bytes, the mouth row and
// the size of the face's key bank come from the input. Every failure must
// be a std::exception and the face pose must never hold a NaN the keys did
// not have.
//
// Input: i8 mouth row, u8 key count (0 to 255), u8 face flags, then the
// stream.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>

#include "assets/face_asset.h"
#include "assets/player_asset.h"
#include "fixtures/sample_players.h"
#include "world/world.h"

namespace {

// One body for every input, decoded once; each input gives it a face rig of
// its own (the body's rig with the input's key bank).
struct Face {
  orvek::PlayerAsset asset{fixtures::sample_player_record(0), false};
  std::shared_ptr<orvek::FaceAsset> rig = asset.face;
};

Face& face() {
  static Face f;
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  orvek::SceneSpawn pose;
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  auto world = std::make_unique<orvek::World>(&pose, &motion, &clock, nullptr, "", "", 0);

  orvek::PlayerAsset& asset = face().asset;
  auto rig = std::make_shared<orvek::FaceAsset>(*face().rig);
  rig->keys.resize(data[1]);
  for (std::size_t k = 0; k < rig->keys.size(); ++k) {
    rig->keys[k].muscle[12 + k % 14] = static_cast<float>(k) * 0.25f;
    rig->keys[k].frame = static_cast<std::int16_t>(k * 3);
    rig->keys[k].curve = static_cast<std::int16_t>(k % 5);
  }
  asset.face = rig;

  orvek::WorldEntity& e = world->entity(1, 0);
  e.lip_row = static_cast<std::int8_t>(data[0]);
  e.face_flags = data[2];
  e.lip_stream.assign(data + 3, data + size);
  for (int tick = 0; tick < 64; ++tick) {
    try {
      world->step_entity_face(e, asset);
    } catch (const std::exception&) {
      continue;
    }
    for (float m : e.face_pose.muscle)
      if (std::isnan(m)) std::abort();
    if (std::isnan(e.face_pose.jaw_shift) || std::isnan(e.face_pose.tongue_length)) std::abort();
  }
  return 0;
}
