// Model control: one node of an entity's posed model for the scripts, the
// bridge services and the state dump; the entities' node overrides; and the
// small queries the scene build asks of realized room models.
#include <stdexcept>

#include "assets/model_objects.h"
#include "assets/player_asset.h"
#include "assets/player_motions.h"
#include "player/player_work.h"
#include "world/entity_motion.h"
#include "world/world.h"

namespace orvek {
namespace {

// Without this bit in object_flags, hidden_in_cut answers false at once and the entity's cut list
// is never read.
constexpr std::uint32_t kCutListed = 0x40000000u;
constexpr std::uint32_t kShowCutListed = 0x40;   // player work's gm_flg
constexpr std::uint64_t kRoomRowBytes = 36;
constexpr std::uint32_t kReadyBit = 0x80000000u;

[[noreturn]] void no_realized_model() { throw std::runtime_error("model control has no realized model"); }

}  // namespace

// The first match in room_actors order wins, so a later record with the same kind and index is not
// reached here. Callers get a reference without a null case: no match throws.
const RoomActor& World::find_model_control(std::uint32_t kind, std::uint32_t index) const {
  for (const RoomActor& actor : room_actors) {
    if (actor.kind == kind && actor.index == index) return actor;
  }
  no_realized_model();
}

// Turns a control number into a node index. The player and actors with an asset go through the
// asset's own mapping. A record without an asset has no such mapping, so the control number is
// itself the node index and is only checked against the number of node poses.
std::uint32_t World::model_control_node(std::uint32_t kind, std::uint32_t index, std::uint32_t control) const {
  if (kind == kEntityPlayer) {
    if (!player_asset) throw std::runtime_error("player model control requires player asset");
    return player_asset->control_node(control);
  }
  const RoomActor& record = find_model_control(kind, index);
  if (record.asset) return record.asset->control_node(control);
  if (control < record.node_poses.size()) return control;
  throw std::runtime_error("object model control node outside hierarchy");
}

ModelPose World::model_control_at(std::uint32_t kind, std::uint32_t index, std::uint32_t control) {
  return model_control(kind, index, model_control_node(kind, index, control));
}

// Takes a node index, not a control number; model_control_at does the translation first. The pose
// is returned by value, so changing it does not move the entity.
ModelPose World::model_control(std::uint32_t kind, std::uint32_t index, std::uint32_t node) {
  if (kind == kEntityPlayer) return player_model_control(node);
  // This is a copy, so the sampling below works with the overrides as they stand here. A missing
  // entity gives the empty map at this point and is only rejected a few lines further down.
  const ModelNodeOverrides overrides = node_overrides_of(kind, index);
  const RoomActor& record = find_model_control(kind, index);
  const WorldEntity* entity = find_entity(kind, index);
  if (!entity) throw std::runtime_error("model control work unavailable");

  // The enemy pass publishes a native work's pose itself; overrides are its
  // business there.
  if (kind == kEntityCharacter && entity->native_enemy && !entity->event_motion) {
    if (node >= entity->node_poses.size()) throw std::runtime_error("model control node outside native enemy work");
    return entity->node_poses[node];
  }

  if (record.asset) {
    const PlayerAsset& asset = *record.asset;
    std::vector<ModelPose> pose;
    if (current_motion_on(*entity)) {
      const DecodedMotion& clip =
          entity_motion(*entity, entity_current_motion(*entity), current_motion_source(*entity));
      // The node map is asked for by the number of position tracks in the clip, because the tracks
      // have to be matched to the nodes of this asset before they can be sampled.
      sample_motion_pose(asset, pose, clip, current_motion_clock(*entity),
                         asset.motion_node_map(static_cast<std::uint32_t>(clip.positions.size())), overrides);
    } else {
      actor_motion_pose(asset, pose, 0, 0, overrides);
    }
    // at() throws std::out_of_range for a node beyond the pose. That is not a std::runtime_error,
    // unlike the errors thrown by name in this function, so a caller catching only the latter does
    // not see it.
    return pose.at(node);
  }

  // entity_pose has laid the entity's overrides over the pose already.
  return entity_pose(record, *entity).at(node);
}

const ModelNodeOverrides& World::node_overrides_of(std::uint32_t kind, std::uint32_t index) const {
  // Every missing entity shares this one map; handing it out only for
  // reading keeps one caller's write from changing every later answer.
  static const ModelNodeOverrides none;
  const WorldEntity* entity = find_entity(kind, index);
  return entity ? entity->node_overrides : none;
}

// Null for a missing entity, where node_overrides_of gives an empty map: an edit needs a map that
// really belongs to someone. The pointer leads into the entity and is good only as long as the
// entity exists.
ModelNodeOverrides* World::node_overrides_to_edit(std::uint32_t kind, std::uint32_t index) {
  WorldEntity* entity = find_entity(kind, index);
  return entity ? &entity->node_overrides : nullptr;
}

// Reads the model's first word, either at the start of the actor's own asset bytes or at the
// model's offset in the room bytes.
bool World::entity_model_ready(const RoomActor& record) const {
  const AssetView bytes = record.asset ? AssetView(record.asset->model_bytes) : AssetView(room_bytes);
  const std::uint64_t at = record.asset ? 0 : record.model_offset;
  // The offset is compared first so that the subtraction cannot wrap. With 10 bytes and an offset
  // of 8, only 2 are left for a 4-byte read, so the model counts as not ready.
  if (at > bytes.size || bytes.size - at < 4) return false;
  return (bytes.u32(at) & kReadyBit) != 0;
}

EntityDrawInfo World::entity_draw_info(const RoomActor& record, const WorldEntity& entity) const {
  EntityDrawInfo info;
  if (record.kind == kEntityCharacter) {
    if (entity.has_enemy_work && entity.native_enemy) {
      info.flags = entity.enemy_work.mdflg;
      info.valid = true;
    }
    return info;
  }
  if (record.kind != kEntityObject && record.kind != kEntityItem) return info;
  // Object rows: table at H + 12, count at H + 140; item rows at H + 16 and
  // H + 144. Byte 3 of a row: bit 7 gives draw flag 0x10, bit 5 flag 0x40.
  const AssetView room(room_bytes);
  const std::uint64_t h = room_header_offset;
  const std::uint64_t table_at = record.kind == kEntityObject ? h + 12 : h + 16;
  const std::uint64_t count_at = record.kind == kEntityObject ? h + 140 : h + 144;
  const std::uint64_t table = room.u32(table_at);
  // The count is put together from two halves, the low one first: 0x0002 followed by 0x0001 gives
  // 0x00010002, or 65538 rows.
  const std::uint32_t count = std::uint32_t(room.u16(count_at)) | std::uint32_t(room.u16(count_at + 2)) << 16;
  // This must come before the row is read, since an index at or past the count would read bytes
  // that are no row of the table.
  if (record.index >= count) return info;
  const std::uint8_t bits = room.u8(table + kRoomRowBytes * record.index + 3);
  // For example, a byte of 0xA0 has both bits set and gives 0x50, while 0x20 gives 0x40.
  info.flags = ((bits & 0x80) ? 0x10u : 0u) | ((bits & 0x20) ? 0x40u : 0u);
  info.valid = true;
  return info;
}

// The parameter bytes list the cuts in which the entity is shown; in any other cut it is hidden.
// An explicit cut wins over the player work's, then come the two stored values, and with none of
// them cut 0 is tested.
bool World::hidden_in_cut(const WorldEntity& entity, std::optional<std::uint32_t> cut) const {
  if (!(entity.object_flags & kCutListed)) return false;
  const PlayerWork* work = player_model.work;
  if ((work && (work->gm_flg & kShowCutListed)) || cut_hiding.suppressed) return false;
  std::uint32_t tested = 0;
  if (cut) tested = *cut;
  else if (work) tested = work->cut;
  else if (cut_hiding.fallback_set) tested = cut_hiding.fallback;
  else if (cut_hiding.second_set) tested = cut_hiding.second;
  // Only the low byte takes part in the comparison, so cut 258 is tested as 2.
  const std::uint8_t byte = static_cast<std::uint8_t>(tested);
  for (const std::uint8_t listed : entity.parameter_bytes) {
    if (listed == byte) return false;
  }
  return true;
}

// The pointer is only compared, never read through. It may be the work an entity holds or the
// enemy work embedded in it. On false, id keeps its old value.
bool World::actor_id_of_work(const void* work, std::uint32_t& id) const {
  if (!work) return false;
  for (const auto& [key, entity] : entities) {
    if (key.kind != kEntityCharacter) continue;
    if (entity.work.get() == work || static_cast<const void*>(&entity.enemy_work) == work) {
      id = key.index;
      return true;
    }
  }
  return false;
}

bool World::set_actor_uv_offset(const void* work, std::int32_t texture_offset, std::int32_t u, std::int32_t v) {
  try {
    std::uint32_t id = 0;
    if (!actor_id_of_work(work, id)) return false;
    WorldEntity* target = &entity(kEntityCharacter, id);
    // An entity that borrows its model has the shift applied to the owner's bytes, so it shows on
    // whatever draws from that owner.
    if (target->model_owner) target = target->model_owner;
    if (!target->model) return false;
    // The first shift makes the entity's own copy; later ones work on it.
    if (target->model_bytes_copy.empty()) target->model_bytes_copy = target->model->patched_model_bytes();
    // The sum is taken unsigned, so a negative offset counts back from the base: -1 with a base of
    // 5 wraps round to 4.
    const auto index = static_cast<std::uint32_t>(texture_offset) + static_cast<std::uint32_t>(target->texture_base);
    return npSetOffsetUV(target->model_bytes_copy, 0, index, u, v);
  } catch (const std::runtime_error& error) {
    report(std::string("npSetOffsetUV: ") + error.what());
    return false;
  } catch (const std::exception&) {
    // Errors other than std::runtime_error end here without a report; the caller sees the same
    // false as for an unknown work or an entity without a model.
    return false;
  }
}

}  // namespace orvek
