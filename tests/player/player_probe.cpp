// Writes a sample player record to the file named on the command line,
// decodes it, and prints what the Python cross-check recomputes on its own:
// the rebased skin positions, and the face after one muscle at a time.
// Floats are printed as their bits in hex.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>

#include "assets/angles.h"
#include "assets/face_asset.h"
#include "assets/player_asset.h"
#include "fixtures/bytes.h"
#include "fixtures/sample_players.h"

namespace {

std::uint32_t bits(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

void print_point(const char* kind, std::uint64_t a, std::uint64_t b, float x, float y, float z) {
  std::printf("%s %llu %llu %08x %08x %08x\n", kind, static_cast<unsigned long long>(a),
              static_cast<unsigned long long>(b), bits(x), bits(y), bits(z));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: player-probe <record-output>\n");
    return 2;
  }
  try {
    orvek::init_sine_table();
    const fixtures::Bytes record = fixtures::sample_player_record(3);
    fixtures::write_file(argv[1], record);
    const orvek::PlayerAsset asset(record, false);
    for (const auto& skin : asset.skin)
      for (std::size_t j = 0; j < skin.positions.size(); ++j)
        print_point("skin", skin.node, j, skin.positions[j].x, skin.positions[j].y, skin.positions[j].z);

    // Only the muscle step: the rig's jaw, tongue and gaze parts are dropped.
    orvek::FaceAsset rig = *asset.face;
    rig.jaw_vertices.clear();
    rig.tongue_vertices.clear();
    rig.jaw_mesh.found = 0;
    rig.gaze_meshes = {};
    const struct {
      std::uint32_t muscle;
      float value;
    } keys[] = {{0, 0.75f}, {0, -1.3f}, {1, 2.5f}, {5, 0.3f}, {31, -0.6f}, {7, 1.0f}};
    for (const auto& k : keys) {
      orvek::FacialKey key{};
      key.muscle[k.muscle] = k.value;
      key.gaze[2] = 1;
      key.tongue_length = 1;
      fixtures::Bytes model = asset.model_bytes;
      rig.apply(model, key);
      std::printf("key %u %08x\n", k.muscle, bits(k.value));
      for (std::uint32_t v = 0; v < rig.face_mesh.count; ++v) {
        float xyz[3];
        std::memcpy(xyz, model.data() + rig.face_mesh.data + std::uint64_t(rig.face_mesh.stride) * v, 12);
        print_point("face", k.muscle, v, xyz[0], xyz[1], xyz[2]);
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "player-probe: %s\n", e.what());
    return 1;
  }
  return 0;
}
