// The afterimage hooks: the budget the sampled poses are charged to, the
// vertex count of a model object, the followed model's position and a
// snapshot of one of its objects.
#include "bridge/afterimage_hooks.h"

#include <stdexcept>
#include <string>

#include "assets/model_objects.h"
#include "assets/player_asset.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr int kNoNativeModel = -2;
constexpr int kNoVertexList = -1;

// Opens the budget once: it is reset only when the open bit was clear.
void open_budget(World& world) {
  if (world.effect_flags & kAfterimageBudgetOpen) return;
  world.effect_flags |= kAfterimageBudgetOpen;
  world.afterimage_bytes = 0;
}

// Charges bytes to the budget in 64-byte steps; refused, with nothing
// changed, when the budget would pass its limit.
bool reserve_bytes(World& world, std::size_t bytes) {
  const std::uint64_t used = world.afterimage_bytes;
  if (bytes > kAfterimageBudget || used + bytes > kAfterimageBudget) return false;
  world.afterimage_bytes = (used + bytes + 63) & ~std::uint64_t(63);
  return true;
}

int vertex_count(const std::optional<std::uint32_t>& count) {
  return count ? static_cast<int>(*count) : kNoVertexList;
}

int object_vertices(const World& world, unsigned kind, unsigned index, unsigned part, unsigned control) {
  try {
    if (const PlayerAsset* model = world.find_published_model(kind, index, part))
      return vertex_count(model_object_vlist(model->model_bytes, 0, model->control_node(control)));
    if (kind == kEntityPlayer || part != 0) return kNoNativeModel;
    // A model of the room's own data: object `control` through the model's
    // object table in the room bytes.
    for (const RoomActor& actor : world.room_actors) {
      if (actor.kind != kind || actor.index != index || actor.asset) continue;
      return vertex_count(model_object_vlist(world.room_bytes, actor.model_offset, control));
    }
    return kNoNativeModel;
  } catch (const std::runtime_error&) {
    return kNoNativeModel;
  }
}

std::optional<NJS_VECTOR> entity_position(const World& world, unsigned kind, unsigned index) {
  if (kind == kEntityPlayer) {
    if (!world.player_pose) return NJS_VECTOR{};
    return NJS_VECTOR{world.player_pose->x, world.player_pose->y, world.player_pose->z};
  }
  const WorldEntity* entity = world.find_entity(kind, index);
  if (!entity) return std::nullopt;
  return entity->position;
}

std::shared_ptr<AfterimageScene> afterimage(World& world, unsigned kind, unsigned index, unsigned part,
                                            unsigned mask) {
  try {
    return world.afterimage_scene(kind, index, part, mask);
  } catch (const std::runtime_error& e) {
    world.report(std::string("gkEff136: Modellpfad nicht gebunden: ") + e.what());
    return nullptr;
  }
}

}  // namespace

EffectOwnerHooks make_effect_owner_hooks(World& world) {
  World* w = &world;
  EffectOwnerHooks hooks;
  hooks.open_afterimage_memory = [w] { open_budget(*w); };
  hooks.reserve_afterimage_bytes = [w](std::size_t bytes) { return reserve_bytes(*w, bytes); };
  hooks.model_object_vertices = [w](unsigned kind, unsigned index, unsigned part, unsigned control) {
    return object_vertices(*w, kind, index, part, control);
  };
  hooks.entity_position = [w](unsigned kind, unsigned index) { return entity_position(*w, kind, index); };
  hooks.afterimage = [w](unsigned kind, unsigned index, unsigned part, unsigned mask) {
    return afterimage(*w, kind, index, part, mask);
  };
  return hooks;
}

}  // namespace orvek
