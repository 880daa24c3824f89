// Weapon members from arbitrary bytes: a whole asset or a std::runtime_error.
// A decoded weapon is then used the way combat uses it every frame: node
// matrices of every node (and one past them) with and without pose overrides,
// and drawing it at the hands of holders with and without hand nodes, into a
// frame that must come out whole or as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <vector>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "assets/weapon_asset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool table_ready = (orvek::init_sine_table(), true);
  (void)table_ready;
  if (size < 1) return 0;
  const std::uint8_t mode = data[0];
  const orvek::Bytes member(data + 1, data + size);
  orvek::WeaponAsset weapon;
  try {
    weapon = orvek::decode_weapon_asset(member);
  } catch (const std::runtime_error&) {
    return 0;
  }
  if (weapon.motions.size() > 63) std::abort();
  for (const orvek::WeaponNode& n : weapon.nodes) {
    if (n.child < -1 || n.child >= static_cast<std::int32_t>(weapon.nodes.size())) std::abort();
    if (n.sibling < -1 || n.sibling >= static_cast<std::int32_t>(weapon.nodes.size())) std::abort();
  }

  float base[16];
  orvek::matrix_unit(base);
  std::map<std::uint32_t, orvek::ModelPose> poses;
  if (mode & 1) poses[mode >> 1] = orvek::ModelPose{{1, 2, 3}, {0x100, 0x200, 0x300}};
  for (std::uint32_t node = 0; node <= weapon.nodes.size(); ++node) {
    const auto m = orvek::weapon_node_matrix(weapon, base, mode, 0x4000, -mode, node, poses);
    if (node == weapon.nodes.size() && m) std::abort();
  }

  for (std::size_t holder_nodes : {std::size_t(9), std::size_t(10), std::size_t(14)}) {
    std::vector<orvek::BoneMatrix> holder(holder_nodes);
    for (orvek::BoneMatrix& b : holder) orvek::matrix_unit(b.m);
    orvek::Scene frame;
    frame.textures.resize(mode % 3);
    frame.triangles.resize(mode % 5);
    frame.ambient_runs.resize(mode % 2);
    const std::size_t textures = frame.textures.size(), triangles = frame.triangles.size();
    const std::size_t runs = frame.ambient_runs.size();
    try {
      orvek::build_weapon_scene(weapon, frame, holder, mode & 2, mode & 4);
      for (const orvek::SceneTriangle& t : frame.triangles)
        if (t.textured && t.texture >= frame.textures.size()) std::abort();
    } catch (const std::runtime_error&) {
      if (frame.textures.size() != textures || frame.triangles.size() != triangles || frame.ambient_runs.size() != runs)
        std::abort();
    }
  }
  return 0;
}
