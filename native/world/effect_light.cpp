#include "world/effect_light.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "assets/model_part.h"
#include "assets/player_asset.h"
#include "world/world.h"

namespace orvek {

namespace {

// Effects that place their own matrix, which nothing publishes yet: lights on
// them get no matrix until their routines publish one.
constexpr std::array<std::uint32_t, 12> kUnpublishedEffects = {136, 145, 148, 149, 229, 262,
                                                              263, 269, 274, 275, 354, 364};

constexpr const char* kNodeOutsideModel = "gkControlLight: Effekt-mlwP->owP[lkono] ausserhalb des Modells";
constexpr const char* kNoPublishedOwner =
    "gkControlLight: Effekt-mlwP->owP[lkono] ohne veroeffentlichten nativen Baumbesitzer";

// The running bit of an effect work's flag word.
constexpr std::uint32_t kEffectRunning = 0x1;

BoneMatrix slot_matrix(const EffectSlot& slot, std::size_t which) {
  BoneMatrix m;
  std::copy(std::begin(slot.matrices[which]), std::end(slot.matrices[which]), m.m);
  return m;
}

const PlayerAsset* shown_model(const WorldEntity& e) { return e.override_asset ? e.override_asset : e.model; }

// The entity's posed matrix of `node` when it shows `model` and its pose is
// published; null otherwise.
const BoneMatrix* published_node(const WorldEntity& e, const PlayerAsset* model, std::uint32_t node) {
  if (shown_model(e) != model || !e.model_ready || e.node_base < 0) return nullptr;
  const std::size_t at = static_cast<std::size_t>(e.node_base) + node;
  return at < e.node_matrices.size() ? &e.node_matrices[at] : nullptr;
}

EffectLightMatrix invalid(World& world, std::string_view text) {
  world.report(text);
  return {};
}

EffectLightMatrix own_matrix(World& world, const EffectSlot& slot) {
  if (slot.slot_words[kSlotPublishedByte]) return {slot_matrix(slot, kSlotPublishedMatrix), 1};
  const std::uint32_t id = static_cast<std::uint32_t>(slot.sprite.id);
  if ((slot.sprite.flg & kEffectRunning) != 0 &&
      std::find(kUnpublishedEffects.begin(), kUnpublishedEffects.end(), id) != kUnpublishedEffects.end())
    return invalid(world,
                   "gkControlLight: Effekt " + std::to_string(id) + " eigener op->mtx-Schreiber noch nicht publiziert");
  return {slot_matrix(slot, kSlotWorkMatrix), 1};
}

EffectLightMatrix owner_node_matrix(World& world, const EffectSlot& slot, std::uint32_t light) {
  const std::int32_t owner_index = slot.sprite.mlwP;
  const std::uint32_t part = static_cast<std::uint32_t>(slot.sprite.k);
  if (owner_index < 0) return invalid(world, kNoPublishedOwner);
  const std::uint32_t index = static_cast<std::uint32_t>(owner_index);

  const WorldEntity* owner = world.find_entity(kEntityCharacter, index);
  if (!owner) return invalid(world, kNoPublishedOwner);
  const WorldEntity& carrier = owner->model_owner ? *owner->model_owner : *owner;
  const PlayerAsset* model = shown_model(carrier);
  if (model && part != 0) model = model_part(*model, part);
  if (!model) return invalid(world, kNoPublishedOwner);

  std::uint32_t node = 0;
  try {
    node = model->control_node(light);
  } catch (const std::runtime_error&) {
    return invalid(world, kNodeOutsideModel);
  }

  // The published model of the owner's part first ...
  const auto published = world.published_models.find(PublishedModelKey{kEntityCharacter, index, part});
  if (published != world.published_models.end() && published->second.model == model &&
      published->second.owP.size() > node)
    return {published->second.owP[node], 1};
  // ... then the owner's own pose ...
  if (const BoneMatrix* m = published_node(carrier, model, node)) return {*m, 1};
  // ... then any other posed entity of the owner's index that shows the model.
  for (const auto& [key, e] : world.entities) {
    if (key.index != index || &e == &carrier) continue;
    if (const BoneMatrix* m = published_node(e, model, node)) return {*m, 1};
  }
  return invalid(world, kNoPublishedOwner);
}

}  // namespace

EffectLightMatrix effect_light_matrix(World& world, std::size_t slot_index, std::uint32_t light) {
  const EffectSlot& slot = world.eff.at(slot_index);
  return light == 0 ? own_matrix(world, slot) : owner_node_matrix(world, slot, light);
}

}  // namespace orvek
