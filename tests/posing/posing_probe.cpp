// Runs the posing operations on inputs read from stdin, for the Python
// cross-check. One operation per line: a name followed by 32-bit words in hex
// (float bits or two's complement integers); prints the result words in hex on
// one line, "!" and the error text when the operation throws, "?" for an
// unknown name.
#include <cstdint>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/matrix.h"
#include "assets/morph_object.h"
#include "assets/motion_sampling.h"
#include "assets/skin_blend.h"
#include "assets/weapon_asset.h"
#include "fixtures/player_record_bytes.h"
#include "fixtures/probe_words.h"

namespace {

using namespace orvek;

using Words = fixtures::ProbeWords;

// frames, interpolate, frame (low, high word), then per frame a position and
// three angles of one channel; prints the sampled position and angles.
void sample(Words& w) {
  DecodedMotion clip;
  clip.frames = w.word();
  clip.interpolate = w.word() != 0;
  const std::uint64_t low = w.word();
  const std::int64_t frame = static_cast<std::int64_t>(low | std::uint64_t(w.word()) << 32);
  clip.positions.resize(1);
  clip.angles.resize(1);
  for (std::uint32_t k = 0; k < clip.frames; ++k) {
    clip.positions[0].push_back(w.vec());
    const std::int32_t x = w.i(), y = w.i();
    clip.angles[0].push_back({x, y, w.i()});
  }
  const std::vector<ModelPose> pose = map_room_motion(clip, frame, std::vector<ModelPose>(1), {});
  for (float v : pose[0].position) w.put(v);
  for (std::int32_t a : pose[0].angle) w.put(static_cast<std::uint32_t>(a));
}

// bone matrix, the node's pose angles, position, normal, weight class; prints
// the unrotated matrix, the posed position and the posed normal.
void skin(Words& w) {
  BoneMatrix m;
  for (float& v : m.m) v = w.f();
  ModelPose pose;
  for (std::int32_t& a : pose.angle) a = w.i();
  const NJS_VECTOR p = w.vec(), n = w.vec();
  const std::uint32_t weight_class = w.word();
  const BoneMatrix z = unrotated_bone_matrix(m, pose);
  NJS_VECTOR position, normal;
  skin_vertex(m.m, z.m, p, n, weight_class, position, normal);
  for (float v : z.m) w.put(v);
  w.put(position);
  w.put(normal);
}

// morph weight, then vertex a and vertex b (position and normal each); prints
// the blended position and normal.
void morph(Words& w) {
  const float weight = w.f();
  auto model = [&](const NJS_VECTOR& p, const NJS_VECTOR& n) {
    fixtures::MeshModel m;
    m.nodes.resize(1);
    m.nodes[0].mesh = true;
    m.nodes[0].vertices = {{p.x, p.y, p.z, n.x, n.y, n.z}};
    return fixtures::mdl_block(m);
  };
  const NJS_VECTOR ap = w.vec(), an = w.vec(), bp = w.vec(), bn = w.vec();
  const Bytes a_bytes = model(ap, an), b_bytes = model(bp, bn);
  const MorphObject a = make_morph_object(a_bytes, 1, nullptr);
  const MorphObject b = make_morph_object(b_bytes, 1, nullptr);
  const MorphVertex v = a.blend_vertex(0, b, 0, 0, weight * 0.001f);
  w.put(v.position);
  w.put(v.normal);
}

// the right hand's matrix, then corners (position and normal) of one
// triangle; prints the drawn corners.
void attach(Words& w) {
  std::vector<BoneMatrix> holder(10);
  for (float& v : holder[9].m) v = w.f();
  WeaponAsset weapon;
  SceneTriangle t;
  for (SceneVertex& v : t.v) {
    const NJS_VECTOR p = w.vec(), n = w.vec();
    v.x = p.x, v.y = p.y, v.z = p.z;
    v.nx = n.x, v.ny = n.y, v.nz = n.z;
  }
  weapon.right.triangles.push_back(t);
  Scene frame;
  build_weapon_scene(weapon, frame, holder, false, false);
  for (const SceneVertex& v : frame.triangles.at(0).v) {
    w.put(NJS_VECTOR{v.x, v.y, v.z});
    w.put(NJS_VECTOR{v.nx, v.ny, v.nz});
  }
}

// frame triangles, frame textures, texture base, run count and their first
// triangles, triangle count and their (textured, texture) pairs; prints the
// appended runs' first triangles and the appended triangles' textures.
void rebase(Words& w) {
  Scene frame;
  frame.triangles.resize(w.word());
  frame.textures.resize(w.word());
  const std::uint64_t base = w.word();
  Scene actor;
  actor.ambient_runs.resize(w.word());
  for (SceneAmbientRun& run : actor.ambient_runs) run.first_triangle = w.word();
  actor.triangles.resize(w.word());
  for (SceneTriangle& t : actor.triangles) {
    t.textured = static_cast<std::uint8_t>(w.word());
    t.texture = static_cast<std::uint16_t>(w.word());
  }
  const std::size_t runs = frame.ambient_runs.size(), triangles = frame.triangles.size();
  frame.append_actor(actor, base);
  for (std::size_t k = runs; k < frame.ambient_runs.size(); ++k)
    w.put(static_cast<std::uint32_t>(frame.ambient_runs[k].first_triangle));
  for (std::size_t k = triangles; k < frame.triangles.size(); ++k) w.put(std::uint32_t(frame.triangles[k].texture));
}

bool evaluate(const std::string& op, Words& w) {
  if (op == "sample") sample(w);
  else if (op == "skin") skin(w);
  else if (op == "morph") morph(w);
  else if (op == "attach") attach(w);
  else if (op == "rebase") rebase(w);
  else if (op == "sincos") {
    const std::int32_t a = w.i();
    w.put(angle_sin(a));
    w.put(angle_cos(a));
  } else return false;
  return true;
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string op;
    in >> op;
    Words w;
    std::string word;
    while (in >> word) w.in.push_back(static_cast<std::uint32_t>(std::stoul(word, nullptr, 16)));
    try {
      if (!evaluate(op, w)) {
        std::cout << "?\n";
        continue;
      }
    } catch (const std::exception& e) {
      std::cout << "! " << e.what() << "\n";
      continue;
    }
    for (std::size_t k = 0; k < w.out.size(); ++k) std::cout << (k ? " " : "") << std::hex << w.out[k];
    std::cout << "\n";
  }
}
