// The beam test of the search light and the laser sight: the beam from a
// point is tested against the hit models of the player and of the
// player-like characters, object by object under the current node matrices,
// and ends at the nearest hit.
#include "bridge/beam_collision.h"

#include <stdexcept>
#include <string>

#include "assets/model_posing.h"
#include "assets/player_asset.h"
#include "world/model_collision_mesh.h"
#include "world/world.h"

namespace orvek {
namespace {

// The player's hit model is entry 2 of its model table; a character's is
// entry 0 of its shown model.
constexpr std::uint32_t kPlayerHitEntry = 2;
constexpr std::uint32_t kCharacterHitEntry = 0;
constexpr std::uint32_t kLive = 0x1;  // enemy work flg

const char kPlayerText[] = "gkEff_E11_CheckCollisionPlayer(plp)";
const char kCharacterText[] = "gkEff_E11_CheckCollisionPlayer(ene)";

// The bytes of entry `entry` of a model's table: its own MDL block, then
// those of its variants; null for an entry it does not have.
const Bytes* model_table_entry(const PlayerAsset& model, std::uint32_t entry) {
  if (entry == 0) return &model.model_bytes;
  if (entry - 1 >= model.variant_assets.size() || !model.variant_assets[entry - 1]) return nullptr;
  return &model.variant_assets[entry - 1]->model_bytes;
}

HitModelKey key_of(const PlayerAsset* model, std::uint32_t entry) {
  if (!model || !model_table_entry(*model, entry)) return {};
  return {model, entry};
}

// The first published model of character `index`.
const PlayerAsset* published_character_model(const World& world, std::uint32_t index) {
  for (auto it = world.published_models.lower_bound({kEntityCharacter, index, 0});
       it != world.published_models.end() && it->first.kind == kEntityCharacter && it->first.index == index; ++it) {
    if (it->second.model) return it->second.model;
  }
  return nullptr;
}

}  // namespace

bool is_player_like_character(std::uint32_t id) {
  switch (id) {
    case 41: case 42: case 43: case 91: case 92: case 93: return true;
    default: return false;
  }
}

std::int32_t World::check_collision_player(const NJS_VECTOR& point, NJS_VECTOR& end) {
  beam_search = BeamSearch{point, end, -1};
  if (player_asset) {
    test_hit_model(key_of(player_asset, kPlayerHitEntry), player_matrices, 0, player_asset->rest_poses.size(),
                   kPlayerText);
  }
  std::vector<BoneMatrix> matrices;
  for (auto& [key, e] : entities) {
    if (key.kind != kEntityCharacter || !e.model || !(e.enemy_work.flg & kLive)) continue;
    if (!is_player_like_character(e.enemy_work.id)) continue;
    const HitModelKey hit_key = key_of(published_character_model(*this, key.index), kCharacterHitEntry);
    if (!hit_key.model) continue;
    const WorldEntity& body = e.model_owner ? *e.model_owner : e;
    const std::size_t objects = body.model ? body.model->rest_poses.size() : 0;
    const std::size_t base = body.node_base > 0 ? static_cast<std::size_t>(body.node_base) : 0;
    const std::size_t count = objects > base ? objects - base : 0;
    matrices.clear();
    if (body.model && body.node_matrices.size() == objects)
      matrices = node_override_matrices(*body.model, body.node_matrices);
    test_hit_model(hit_key, matrices, base, count, kCharacterText);
  }
  end = beam_search.end;
  return beam_search.result;
}

void World::test_hit_model(const HitModelKey& key, const std::vector<BoneMatrix>& matrices, std::size_t base,
                           std::size_t count, const char* text) {
  if (!key.model) return;
  auto found = hit_models.find(key);
  if (found == hit_models.end()) {
    std::vector<ModelCollisionMesh> meshes;
    ++hit_model_decodes;
    try {
      if (const Bytes* bytes = model_table_entry(*key.model, key.entry))
        meshes = gkCollisionCheckL2MDL(AssetView(*bytes));
    } catch (const std::runtime_error& e) {
      // A model that does not decode is kept empty: it is reported once
      // here and then as a model without the objects asked for.
      report(std::string(text) + ": " + e.what());
    }
    found = hit_models.emplace(key, std::move(meshes)).first;
  }
  const std::vector<ModelCollisionMesh>& objects = found->second;
  for (std::size_t i = 0; i < count; ++i) {
    if (i >= objects.size()) {
      report(std::string(text) + ": obj_num ueber das Treffermodell hinaus");
      return;
    }
    if (!objects[i].present) continue;
    if (base + i >= matrices.size()) {
      report(std::string(text) + ": owP vor gkCalcModel");
      return;
    }
    switch (collision_check_model_segment(beam_search.point, beam_search.end, objects[i], matrices[base + i].m)) {
      case kModelSegmentHit:
        beam_search.result = static_cast<std::int32_t>(i);
        break;
      case kModelSegmentBadIndex:
        report(std::string(text) + ": Polygonindex ausserhalb der Punktliste");
        return;
      default:
        break;
    }
  }
}

}  // namespace orvek
