// Poses enemy works of the sample body through gkCalcModel from every kind of
// root (the work's own place, a kept matrix, the entity it hangs from, a
// player node, a parent work's node; with and without the unit rotation
// reset) and prints inputs and results as float bits for
// calc_model_crosscheck.py, which recomputes them with numpy in float32.
//
//   tree <nodes>
//   node <i> <child> <sibling> <x y z bits> <ax ay az>
//   case <name> <flg hex> <x y z bits> <ax ay az> <offset bits> <base: 16 bits or "-"> root <16 bits> nodes <16 bits each>
#include <cstdio>
#include <cstring>
#include <string>

#include "assets/matrix.h"
#include "assets/player_asset.h"
#include "bridge/enemy_model_pass.h"
#include "enemies/enemy_registration.h"
#include "fixtures/bare_world.h"
#include "fixtures/sample_players.h"

namespace {

using orvek::WorldEntity;

std::uint32_t bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

void print_matrix(const float* m) {
  for (int k = 0; k < 16; ++k) std::printf(" %08x", bits(m[k]));
}

void give_model(WorldEntity& e, const orvek::PlayerAsset& asset) {
  e.model = &asset;
  e.node_poses = asset.rest_poses;
  e.node_words.assign(asset.rest_poses.size(), 0);
  e.node_matrices.assign(asset.rest_poses.size(), orvek::BoneMatrix{});
  e.has_enemy_work = 1;
  e.enemy_work.flg = kEnemyLive;
  e.enemy_work.handle = reinterpret_cast<std::uint64_t>(&e);
}

void set_link_offset(ORVEK_ENEMY_WORK& w, float x, float y, float z) {
  const float v[3] = {x, y, z};
  std::memcpy(w.family_128, v, sizeof v);
}

// A matrix with a rotation and a translation, from a seed.
orvek::BoneMatrix some_matrix(int seed) {
  orvek::BoneMatrix m;
  orvek::matrix_unit(m.m);
  orvek::matrix_translate(m.m, 3.25f * seed, -1.5f, 40.0f - seed);
  orvek::matrix_rotate_zxy(m.m, 1000 * seed, -7000 + 300 * seed, 250 * seed);
  return m;
}

void report_case(const char* name, const WorldEntity& e, const orvek::NJS_VECTOR& offset, const float* base) {
  const ORVEK_ENEMY_WORK& w = e.enemy_work;
  std::printf("case %s %x %08x %08x %08x %d %d %d %08x %08x %08x", name, w.flg, bits(w.px), bits(w.py), bits(w.pz),
              w.ax, w.ay, w.az, bits(offset.x), bits(offset.y), bits(offset.z));
  if (base) {
    print_matrix(base);
  } else {
    std::printf(" -");
  }
  std::printf(" root");
  print_matrix(w.mtx);
  std::printf(" nodes");
  for (const orvek::BoneMatrix& m : e.node_matrices) print_matrix(m.m);
  std::printf("\n");
}

}  // namespace

int main() {
  static const orvek::PlayerAsset asset(fixtures::sample_player_record(0), false);
  std::printf("tree %zu\n", asset.rest_poses.size());
  for (std::size_t i = 0; i < asset.rest_poses.size(); ++i) {
    const orvek::ModelPose& p = asset.rest_poses[i];
    std::printf("node %zu %d %d %08x %08x %08x %d %d %d\n", i, asset.child[i], asset.sibling[i], bits(p.position[0]),
                bits(p.position[1]), bits(p.position[2]), p.angle[0], p.angle[1], p.angle[2]);
  }

  for (const std::uint32_t own : {0u, 0x1000u}) {
    const std::string suffix = own ? "_unit" : "";
    const auto setup = [&](fixtures::BareWorld& b, WorldEntity& e, int seed) {
      give_model(e, asset);
      e.enemy_work.flg |= own;
      e.enemy_work.px = 12.5f + seed;
      e.enemy_work.py = -3.0f;
      e.enemy_work.pz = 0.25f * seed;
      e.enemy_work.ax = 0x1234 * seed;
      e.enemy_work.ay = -0x4321 + seed;
      e.enemy_work.az = 77 * seed;
      b.world.player_asset = &asset;
    };

    {  // Its own place, or the kept matrix.
      fixtures::BareWorld b;
      WorldEntity& e = b.world.entity(orvek::kEntityCharacter, 1);
      setup(b, e, 1);
      const orvek::BoneMatrix kept = some_matrix(2);
      std::memcpy(e.enemy_work.mtx, kept.m, sizeof kept.m);
      orvek::gkCalcModel(b.world, e);
      report_case(own ? "kept" : "own", e, {}, own ? kept.m : nullptr);
    }
    {  // The entity it hangs from: a room object at its own place.
      fixtures::BareWorld b;
      WorldEntity& parent = b.world.entity(orvek::kEntityObject, 4);
      parent.position = {5, 6, 7};
      parent.angle[0] = 300;
      parent.angle[1] = 0x2000;
      parent.angle[2] = -40;
      WorldEntity& e = b.world.entity(orvek::kEntityCharacter, 1);
      setup(b, e, 3);
      e.linked = 1;
      e.parent_kind = orvek::kEntityObject;
      e.parent_index = 4;
      e.parent_offset = {1.5f, 2.0f, -0.5f};
      const orvek::EntityMatrix base = b.world.entity_matrix(orvek::kEntityObject, 4, 0);
      orvek::gkCalcModel(b.world, e);
      report_case(("entity" + suffix).c_str(), e, e.parent_offset, base.matrix.m);
    }
    {  // A player node.
      fixtures::BareWorld b;
      WorldEntity& e = b.world.entity(orvek::kEntityCharacter, 1);
      setup(b, e, 4);
      b.world.player_matrices = {some_matrix(5), some_matrix(6), some_matrix(7)};
      e.enemy_work.flg |= kEnemyLinked;
      e.enemy_work.lk_pl = 1;
      e.enemy_work.lkono = 2;
      set_link_offset(e.enemy_work, -2.0f, 0.75f, 9.5f);
      orvek::gkCalcModel(b.world, e);
      report_case(("player" + suffix).c_str(), e, {-2.0f, 0.75f, 9.5f}, b.world.player_matrices[2].m);
    }
    {  // A parent work's node.
      fixtures::BareWorld b;
      WorldEntity& parent = b.world.entity(orvek::kEntityCharacter, 0);
      give_model(parent, asset);
      for (std::size_t n = 0; n < parent.node_matrices.size(); ++n) parent.node_matrices[n] = some_matrix(int(n));
      parent.model_ready = 1;
      WorldEntity& e = b.world.entity(orvek::kEntityCharacter, 1);
      setup(b, e, 5);
      e.enemy_work.flg |= kEnemyLinked;
      e.enemy_work.lkwkp = &parent.enemy_work;
      e.enemy_work.lkono = 6;
      set_link_offset(e.enemy_work, 0.5f, -4.0f, 1.0f);
      orvek::gkCalcModel(b.world, e);
      report_case(("work" + suffix).c_str(), e, {0.5f, -4.0f, 1.0f}, parent.node_matrices[6].m);
    }
  }
  return 0;
}
