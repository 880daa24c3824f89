// The world's view of the player model: motion starts on the world's copy of
// the player pose, the player's node poses and matrices, and the posed Scene
// of the player with its body choice, object link, tint and model controls.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "assets/matrix.h"
#include "assets/model_part.h"
#include "assets/model_posing.h"
#include "assets/motion_sampling.h"
#include "assets/object_tree_posing.h"
#include "assets/player_asset.h"
#include "assets/player_motions.h"
#include "player/player_work.h"
#include "world/world.h"

namespace orvek {
namespace {

// The host's player position record: x, y, z, then the angles about y (the
// word) and about x and z (the two halves of the extra field).
struct PlayerPlacement {
  NJS_VECTOR position{};
  Angle angle_x = 0, angle_y = 0, angle_z = 0;
};

PlayerPlacement placement_of(const SceneSpawn* spawn) {
  PlayerPlacement p;
  if (!spawn) return p;
  p.position = {spawn->x, spawn->y, spawn->z};
  p.angle_y = static_cast<Angle>(spawn->word);
  p.angle_x = static_cast<Angle>(static_cast<std::uint32_t>(spawn->extra));
  p.angle_z = static_cast<Angle>(static_cast<std::uint32_t>(spawn->extra >> 32));
  return p;
}

// Lays `from` over `into`: every entry replaces both halves of its node.
void merge_whole(ModelNodeOverrides& into, const ModelNodeOverrides& from) {
  for (const auto& [node, o] : from) into[node] = o;
}

[[noreturn]] void no_enemy_clip() { throw std::runtime_error("player enemy motion without clip"); }

}  // namespace

void World::bind_player_asset(const PlayerAsset* asset) {
  // Player overrides that pin neither half of their node are dropped, so that
  // only real overrides mark the player as overridden.
  if (ModelNodeOverrides* overrides = node_overrides_to_edit(kEntityPlayer, 0))
    std::erase_if(*overrides, [](const auto& entry) { return !entry.second.use_position && !entry.second.use_angle; });
  player_asset = asset;
  if (!asset) return;
  player_model.node_cache = asset->rest_poses;
  player_model.node_cache_values.resize(asset->rest_poses.size(), 0);
}

const DecodedMotion* World::player_room_motion() const {
  if (!native_player_motions) return nullptr;
  const std::uint64_t motion = player_motion ? *player_motion : 0;
  if (motion >= room_motions.size() || room_motions[motion].frames == 0) return nullptr;
  return &room_motions[motion];
}

namespace {

// The cached pose serves the current motion: valid, started for it, not
// replaced by a hold, and of the asset's size.
bool cached_pose_serves(const PlayerModelState& state, const PlayerAsset* asset, std::uint64_t motion) {
  const PlayerMotionPose& cached = state.motion_pose;
  const PlayerGrabState& grab = state.grab;
  return cached.is_valid() && cached.motion == motion &&
         (!grab.held || state.script_motion || grab.held_pose_live) && asset &&
         asset->rest_poses.size() == cached.pose.size();
}

}  // namespace

ModelNodeOverrides World::effective_player_overrides(const ModelNodeOverrides& overrides) const {
  const std::uint64_t motion = player_motion ? *player_motion : 0;
  if (!cached_pose_serves(player_model, player_asset, motion)) return overrides;
  ModelNodeOverrides out;
  const std::vector<ModelPose>& pose = player_model.motion_pose.pose;
  for (std::uint32_t node = 0; node < pose.size(); ++node) {
    ModelNodeOverride& o = out[node];
    for (int k = 0; k < 3; ++k) {
      o.position[k] = pose[node].position[k];
      o.angle[k] = pose[node].angle[k];
    }
    o.use_position = true;
    o.use_angle = true;
  }
  for (const auto& [node, o] : overrides) {
    ModelNodeOverride& target = out[node];
    if (o.use_position) {
      for (int k = 0; k < 3; ++k) target.position[k] = o.position[k];
      target.use_position = true;
    }
    if (o.use_angle) {
      for (int k = 0; k < 3; ++k) target.angle[k] = o.angle[k];
      target.use_angle = true;
    }
  }
  return out;
}

void World::set_player_motion(std::uint64_t mtn, std::int32_t frm, std::uint32_t mode, std::uint32_t hokan,
                              std::int32_t rate) {
  if (!player_asset) return;
  const DecodedMotion* clip = nullptr;
  if (player_model.grab.pose_from_library) {
    if (const std::optional<ActiveEnemyRecord> holder = active_enemy_record()) clip = holder->clip;
  } else if (push_library_selected) {
    if (mtn <= 0xFFFFFFFFu) clip = push_library_motion(static_cast<std::uint32_t>(mtn));
  } else if (native_player_motions) {
    if (mtn < room_motions.size()) clip = &room_motions[mtn];
  } else if (player_asset->has_motion(mtn)) {
    clip = &*player_asset->motions[mtn];
  }
  if (!clip) {
    report("gkSetMotion(plp): mnwP[mtn_no] fehlt (Knotenteil)");
    return;
  }

  PlayerMotionPose& cached = player_model.motion_pose;
  const std::size_t nodes = player_asset->rest_poses.size();
  // The motion blends in from the pose that stands; only a changed skeleton
  // starts again from the base pose.
  if (cached.pose.size() != nodes) {
    cached.pose = player_asset->rest_poses;
    cached.node_flags.assign(nodes, 0);
  }
  cached.node_flags.resize(nodes, 0);

  // The motion words of the start: the frame, forward, the blend frames
  // and the rate; no step, no motion-type table.
  ORVEK_MOTION_STATE state;
  state.frm_no = frm;
  state.hokan_count = static_cast<std::int32_t>(std::min<std::uint32_t>(hokan, 0x7FFFFFFF));
  state.hokan_rate = rate;
  std::string error;
  set_motion_routine(state, 0, mode, clip, {}, cached.pose, cached.node_flags, &error);
  if (!error.empty()) report(error + " (plp)");
  cached.frame_attribute = static_cast<std::uint32_t>(state.mtn_atr);
  cached.motion = mtn;
  cached.valid[0] = cached.valid[1] = 1;
  // The node cache follows the posed nodes: the planted-feet fix walks the
  // leg route through it and compares the end with the foot the last drawn
  // pose left, so a cache still in the rest pose would shift the body by the
  // foot's whole swing on every tick and carry it off.
  player_model.node_cache = cached.pose;

  if (std::getenv("ORVEK_PLAYER_POSE_TRACE") && cached.pose.size() > 9) {
    const ModelPose& n9 = cached.pose[9];
    std::fprintf(stderr, "POSETRACE mtn=%zu frm=%d mode=%u hokan=%u rate=%d ang9=%d,%d,%d\n",
                 static_cast<std::size_t>(mtn), frm, mode, hokan, rate, n9.angle[0], n9.angle[1], n9.angle[2]);
  }
}

std::vector<ModelPose> World::player_enemy_motion_pose() {
  std::vector<ModelPose> pose;
  if (!player_asset) return pose;
  const std::uint64_t motion = player_motion ? *player_motion : 0;
  const std::int64_t frame = player_motion_clock ? *player_motion_clock : 0;
  const PlayerMotionPose& cached = player_model.motion_pose;
  if (cached_pose_serves(player_model, player_asset, motion)) return cached.pose;
  if (player_model.grab.pose_from_library) {
    const std::optional<ActiveEnemyRecord> holder = active_enemy_record();
    if (!holder || !holder->clip) no_enemy_clip();
    sample_motion_pose(*player_asset, pose, *holder->clip, frame, {}, {});
  } else if (native_player_motions) {
    if (const DecodedMotion* clip = player_room_motion()) {
      sample_motion_pose(*player_asset, pose, *clip, frame, {}, {});
    } else {
      pose = cached.pose.size() == player_asset->rest_poses.size() ? cached.pose : player_asset->rest_poses;
    }
  } else {
    actor_motion_pose(*player_asset, pose, motion, frame, {});
  }
  return pose;
}

std::vector<BoneMatrix> World::grab_pose_matrices() noexcept {
  if (!player_asset) return {};
  try {
    const PlayerPlacement where = placement_of(player_pose);
    const std::uint64_t motion = player_motion ? *player_motion : 0;
    const std::int64_t frame = player_motion_clock ? *player_motion_clock : 0;
    const PlayerGrabState& grab = player_model.grab;
    std::vector<BoneMatrix> bones;
    if (grab.hold_latch && grab.pose_from_library) {
      const std::optional<ActiveEnemyRecord> holder = active_enemy_record();
      if (!holder || !holder->clip) throw std::runtime_error("grab pose without clip");
      // The node matrices the posed scene of this clip would use.
      pose_actor(*player_asset, bones, *holder->clip, frame, where.position, where.angle_y, {}, {});
      return node_override_matrices(*player_asset, bones);
    }
    if (grab.held || !player_asset->has_motion(motion)) return {};
    actor_motion_at(*player_asset, bones, motion, frame, where.position, where.angle_y, effective_player_overrides({}));
    return node_override_matrices(*player_asset, bones);
  } catch (...) {
    return {};
  }
}

ModelPose World::player_model_control(std::uint32_t node) {
  if (!player_asset) throw std::runtime_error("player model control requires player asset");
  const PlayerAsset& asset = *player_asset;
  const std::uint64_t motion = player_motion ? *player_motion : 0;
  const std::int64_t frame = player_motion_clock ? *player_motion_clock : 0;
  ModelNodeOverrides overrides = node_overrides_of(kEntityPlayer, 0);
  const PlayerGrabState& grab = player_model.grab;
  if (push_blocks && player_model.push_pose && !player_model.motion_pose.is_valid() && !grab.held &&
      push_blocks->push_motion() == motion && push_blocks->push_frame() == frame)
    merge_whole(overrides, push_blocks->pose_overrides());
  const ModelNodeOverrides effective = effective_player_overrides(overrides);

  std::vector<ModelPose> pose;
  if (grab.pose_from_library) {
    const std::optional<ActiveEnemyRecord> holder = active_enemy_record();
    if (!holder || !holder->clip) no_enemy_clip();
    sample_motion_pose(asset, pose, *holder->clip, frame, {}, effective);
    return pose.at(node);
  }
  if (native_player_motions) {
    if (const DecodedMotion* clip = player_room_motion()) {
      sample_motion_pose(asset, pose, *clip, frame, {}, effective);
      return pose.at(node);
    }
    const PlayerMotionPose& cached = player_model.motion_pose;
    pose = cached.pose.size() == asset.rest_poses.size() ? cached.pose : asset.rest_poses;
    apply_node_overrides(pose, effective);
    return pose.at(node);
  }
  actor_motion_pose(asset, pose, motion, frame, effective);
  return pose.at(node);
}

EntityMatrix World::player_link_matrix() {
  EntityMatrix link;
  const PlayerObjectLink& l = player_model.link;
  if (!l.active) return link;
  const EntityMatrix parent = entity_matrix(kEntityObject, l.lkwkp, l.lkono, 0);
  if (!parent.valid) {
    report("gkCalcModel(plp) flg 0x80: obwp[lkwkp].owP[lkono] ohne Objektbaum");
    return link;
  }
  const PlayerPlacement where = placement_of(player_pose);
  link.matrix = parent.matrix;
  matrix_translate(link.matrix.m, l.offset.x, l.offset.y, l.offset.z);
  matrix_rotate_zxy(link.matrix.m, where.angle_x, where.angle_y, where.angle_z);
  link.valid = 1;
  return link;
}

Scene World::calc_player_model(const PlayerAsset& asset, std::vector<BoneMatrix>& matrices,
                               const ModelNodeOverrides& extra) {
  Scene out;
  calc_player_model(asset, matrices, extra, out);
  return out;
}

Scene& World::calc_player_model(const PlayerAsset& asset, std::vector<BoneMatrix>& matrices,
                                const ModelNodeOverrides& extra, Scene& out) {
  const std::uint64_t motion = player_motion ? *player_motion : 0;
  const std::int64_t frame = player_motion_clock ? *player_motion_clock : 0;
  const PlayerPlacement where = placement_of(player_pose);
  const PlayerGrabState& grab = player_model.grab;

  // 1 to 4. The overrides: the entity's, the push pose and the caller's
  // extra ones (a held player takes neither), then the cached pose under them.
  ModelNodeOverrides overrides = node_overrides_of(kEntityPlayer, 0);
  if (!grab.held) {
    if (push_blocks && player_model.push_pose && !player_model.motion_pose.is_valid() && !grab.pose_from_library &&
        push_blocks->push_motion() == motion && push_blocks->push_frame() == frame)
      merge_whole(overrides, push_blocks->pose_overrides());
    merge_whole(overrides, extra);
  }
  overrides = effective_player_overrides(overrides);

  // 5. The body and the second body.
  const PlayerBodyChoice& choice = player_model.body;
  const PlayerAsset* body = &asset;
  if (choice.variant > 0) {
    const PlayerAsset* variant = model_part(asset, static_cast<std::uint32_t>(choice.variant));
    if (variant && variant->rest_poses.size() == asset.rest_poses.size()) body = variant;
  }
  MorphBlend second;
  if (choice.second_body && choice.second_variant > 0) {
    const PlayerAsset* other = model_part(asset, static_cast<std::uint32_t>(choice.second_variant));
    if (other && other->rest_poses.size() == body->rest_poses.size()) {
      second.morph_target = other;
      second.morph_weight = choice.second_weight;
    }
  }
  const MorphBlend* morph = second.morph_target ? &second : nullptr;

  // 6. The object link.
  const EntityMatrix link_matrix = player_link_matrix();
  const bool linked = link_matrix.valid != 0;
  const float* link = link_matrix.matrix.m;

  // 7. Pose and emit.
  PosingScratch* scratch = &player_scratch;
  const std::size_t nodes = body->rest_poses.size();
  // The last pose the player's motions gave, or the rest pose.
  const auto pose_as_cached = [&] {
    const PlayerMotionPose& cached = player_model.motion_pose;
    std::vector<ModelPose> pose = cached.pose.size() == nodes ? cached.pose : body->rest_poses;
    apply_node_overrides(pose, overrides);
    if (cached.matrices.size() == nodes && cached.node_flags.size() == nodes) {
      const std::vector<std::uint32_t>& flags = cached.node_flags;
      actor_work_scene(*body, out, pose, cached.matrices, flags, &matrices, nullptr, nullptr, morph);
    } else {
      local_object_tree_scene(*body, out, pose, body->node_eval_flags(), nullptr);
    }
  };
  if (grab.pose_from_library) {
    const std::optional<ActiveEnemyRecord> holder = active_enemy_record();
    if (!holder || !holder->clip) no_enemy_clip();
    if (linked) report("gkObjLinkSetObjPly: flg 0x80 waehrend eines Gegnergriffs");
    posed_actor_scene(*body, out, *holder->clip, frame, where.position, where.angle_y, {}, &matrices, overrides,
                      nullptr, morph, nullptr, scratch);
  } else if (native_player_motions) {
    if (const DecodedMotion* clip = player_room_motion()) {
      const std::vector<std::uint32_t> map = body->motion_node_map(static_cast<std::uint32_t>(clip->positions.size()));
      if (linked) {
        posed_player_scene(*body, out, *clip, frame, link, map, &matrices, overrides, morph, scratch);
      } else {
        posed_actor_scene(*body, out, *clip, frame, where.position, where.angle_y, map, &matrices, overrides, nullptr,
                          morph, nullptr, scratch);
      }
    } else {
      pose_as_cached();
    }
  } else if (!asset.has_motion(motion)) {
    // A holder that lets the player go leaves a motion number of its own set
    // on the player until the player's control picks the next: the player
    // keeps its last pose for that tick.
    pose_as_cached();
  } else {
    // The player asset's own motion, posed on the body shown (a body variant
    // carries no motions of its own).
    const DecodedMotion& clip = *asset.motions[motion];
    if (linked) {
      posed_player_scene(*body, out, clip, frame, link, {}, &matrices, overrides, morph, scratch);
    } else {
      posed_actor_scene(*body, out, clip, frame, where.position, where.angle_y, {}, &matrices, overrides, nullptr,
                        morph, nullptr, scratch);
    }
  }
  // Every triangle the body's builders emit belongs to the node in `object`.
  for (SceneTriangle& t : out.triangles) t.node_bound = 1;

  // 8. Tint.
  const PlayerTint& tint = player_model.tint;
  if (tint.enabled) {
    for (SceneTriangle& t : out.triangles)
      t.color = (tint.colour & 0x00FFFFFFu) | ((t.color >> 24) != 0 ? (tint.colour & 0xFF000000u) : 0u);
  }

  // 9. Model controls: a control whose mode words are 0 marks its node's
  // triangles with its value.
  for (const auto& [control, entry] : player_model.controls) {
    if (entry.mode_a != 0 || entry.mode_b != 0) continue;
    if (control >= body->object_slots.size() || body->object_slots[control] >= nodes) continue;
    const std::uint32_t node = body->object_slots[control];
    for (SceneTriangle& t : out.triangles) {
      if (t.object == node && t.node_bound) t.control = entry.value;
    }
  }

  // 10. All of it is player geometry.
  for (SceneTriangle& t : out.triangles) t.player_geometry = 1;
  return out;
}

}  // namespace orvek
