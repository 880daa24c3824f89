/*
 * Poses every frame of each usable motion of the player bodies and checks the resulting triangles.
 * The options overload loads the bodies one by one, passes each to verify_player_body and prints
 * its counts. A fault is thrown, not counted, so the first one ends the whole run.
 */
#include "runtime/player_verification.h"

#include <cmath>
#include <iomanip>
#include <iostream>
#include <stdexcept>

#include "assets/model_posing.h"
#include "assets/player_asset.h"
#include "assets/player_loader.h"
#include "assets/posed_scene.h"

namespace orvek {

namespace {

// Where and how the verification places the actor: off the origin and turned
// just under 60 degrees, so that placement faults show in the vertices too.
const NJS_VECTOR kVerifyPosition{41.7f, 0.0f, 37.0f};
// A full turn is 65536 units: 10920 * 360 / 65536 is about 59.98 degrees.
constexpr std::int32_t kVerifyHeading = 10920;

void check_pose(const Scene& scene, std::uint64_t texture_count) {
  // Without this test an empty scene would pass, since the loop below would check nothing.
  if (scene.triangles.empty()) throw std::runtime_error("player pose contains no triangles");
  for (const SceneTriangle& t : scene.triangles) {
    // With 4 textures the valid indices are 0 to 3; untextured triangles skip the test.
    if (t.textured && t.texture >= texture_count) throw std::runtime_error("player texture index outside bundle");
    for (const SceneVertex& v : t.v)
      if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        throw std::runtime_error("nonfinite animated vertex");
  }
}

}  // namespace

PlayerBodySummary verify_player_body(const PlayerAsset& body, PosingScratch& scratch) {
  PlayerBodySummary summary;
  summary.bones = body.rest_poses.size();
  summary.textures = body.textures.size();
  Scene scene;
  for (std::uint64_t m = 0; m < body.motions.size(); ++m) {
    if (!body.has_motion(m)) continue;
    ++summary.clips;
    const std::uint32_t frames = body.motion_frames(m);
    for (std::uint32_t f = 0; f < frames; ++f) {
      // The frame is widened before scaling to 16.16, because frame 65536 would already overflow
      // 32 bits.
      actor_motion_scene(body, scene, m, static_cast<std::int64_t>(f) * 65536, kVerifyPosition, kVerifyHeading,
                         nullptr, {}, nullptr, nullptr, nullptr, &scratch);
      check_pose(scene, summary.textures);
    }
    summary.sampled_frames += frames;
  }
  return summary;
}

int verify_player_bodies(const RuntimeOptions& options, std::ostream& out) {
  PosingScratch scratch;
  std::uint64_t total = 0;
  for (std::uint32_t entry = kFirstPlayerEntry; entry <= kLastPlayerEntry; ++entry) {
    const PlayerAsset body = load_player_asset(options.data, entry, false);
    const PlayerBodySummary s = verify_player_body(body, scratch);
    // The fill character stays set on a stream, so it is put back to a space after the number.
    // Entry 10 prints as SYSTEM/0010.bin.
    out << "SYSTEM/" << std::setw(4) << std::setfill('0') << entry << std::setfill(' ') << ".bin: " << s.bones
        << " bones, " << s.clips << " body clips, " << s.sampled_frames << " sampled frames, " << s.textures
        << " textures\n";
    total += s.sampled_frames;
  }
  // Reached only when no body threw; lines of bodies that passed before a fault are already
  // written.
  out << "Verified all five player bodies (" << total << " frames).\n";
  return 0;
}

int verify_player_bodies(const RuntimeOptions& options) { return verify_player_bodies(options, std::cout); }

}  // namespace orvek
