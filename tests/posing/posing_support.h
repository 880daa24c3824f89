/*
 * Gives the posing tests one shared decoded character and helpers to build matrices and compare
 * corner positions. Corners that object_corners collects from a scene can go to same_corners for
 * an exact, ordered match, or to contains for a search within a tolerance.
 */
#pragma once
// The sample character decoded once per test program, and small helpers.
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/matrix.h"
#include "assets/player_asset.h"
#include "assets/scene.h"
#include "fixtures/expect.h"
#include "fixtures/sample_players.h"

namespace posing_test {

inline const orvek::PlayerAsset& sample_asset() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and later calls skip the decoding.
  static const orvek::PlayerAsset asset(fixtures::sample_player_record(), false);
  return asset;
}

using fixtures::error_of;

// The corner positions of the triangles drawn for one model object.
inline std::vector<orvek::NJS_VECTOR> object_corners(const orvek::Scene& scene, std::uint16_t object) {
  std::vector<orvek::NJS_VECTOR> out;
  for (const orvek::SceneTriangle& t : scene.triangles) {
    if (t.object != object) continue;
    for (const orvek::SceneVertex& v : t.v) out.push_back({v.x, v.y, v.z});
  }
  return out;
}

inline bool same_corners(const std::vector<orvek::NJS_VECTOR>& a, const std::vector<orvek::NJS_VECTOR>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Exact float comparison in order: the same corners in another order differ, and so does a NaN
    // coordinate, even from itself.
    if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z) return false;
  }
  return true;
}

inline bool contains(const std::vector<orvek::NJS_VECTOR>& corners, const orvek::NJS_VECTOR& p, float tolerance) {
  for (const orvek::NJS_VECTOR& c : corners) {
    // The tolerance is inclusive and applies to each axis alone, so the accepted region is a box.
    if (std::abs(c.x - p.x) <= tolerance && std::abs(c.y - p.y) <= tolerance && std::abs(c.z - p.z) <= tolerance)
      return true;
  }
  return false;
}

inline orvek::BoneMatrix translation(float x, float y, float z) {
  orvek::BoneMatrix m;
  orvek::matrix_unit(m.m);
  orvek::matrix_translate(m.m, x, y, z);
  return m;
}

}  // namespace posing_test
