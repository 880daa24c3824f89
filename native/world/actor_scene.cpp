// The Scene of one room actor as the scene build draws it: from its native
// work, from its motion, or, for a plain room model, decoded again under its
// placement; then the falling tilt and the tints. Under ORVEK_ACTOR_DBG a
// native work's node positions are compared with the room motion's.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "assets/facial_keys.h"
#include "assets/face_asset.h"
#include "assets/matrix.h"
#include "assets/mdl_decode.h"
#include "assets/model_objects.h"
#include "assets/model_part.h"
#include "assets/model_posing.h"
#include "assets/object_tree_posing.h"
#include "assets/player_asset.h"
#include "player/water_wave.h"
#include "world/entity_motion.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::uint32_t kEnemyWorkHoldsPart = 0x2;  // enemy work's mdflg
constexpr std::int32_t kFallTicks = 30;
constexpr float kTraceDiff = 0.05f;

// The tint's RGB on every triangle, with the tint's alpha where the
// triangle's alpha was not 0.
void tint_triangle(SceneTriangle& t, std::uint32_t tint) {
  t.color = (tint & 0x00FFFFFFu) | (t.color >= 0x1000000u ? (tint & 0xFF000000u) : 0u);
}

// Positions through m, normals through its rotation.
void transform_corners(Scene& scene, const float* m, bool normalise) {
  for (SceneTriangle& t : scene.triangles) {
    for (SceneVertex& v : t.v) {
      NJS_VECTOR p{v.x, v.y, v.z};
      njCalcPoint(m, p, p);
      v.x = p.x, v.y = p.y, v.z = p.z;
      const float nx = v.nx, ny = v.ny, nz = v.nz;
      float x = (nx * m[0] + ny * m[4]) + nz * m[8];
      float y = (nx * m[1] + ny * m[5]) + nz * m[9];
      float z = (nx * m[2] + ny * m[6]) + nz * m[10];
      if (normalise) {
        const float length = std::sqrt(x * x + y * y + z * z);
        if (length > 0) x /= length, y /= length, z /= length;
      }
      v.nx = x, v.ny = y, v.nz = z;
    }
  }
}

// matrices (one per skeleton node) become one per model control, gathered
// in spare storage and swapped in, so that a frame allocates nothing new.
void gather_control_matrices(const PlayerAsset& asset, std::vector<BoneMatrix>& matrices,
                             std::vector<BoneMatrix>& spare) {
  spare.clear();
  for (std::uint32_t node : asset.object_slots) spare.push_back(matrices.at(node));
  matrices.swap(spare);
}

// The work of a built water object (room object type 5) that still runs;
// null for every other actor.
const WaterWaveWork* built_water_work(const RoomActor& actor, const WorldEntity& entity) {
  constexpr std::int32_t kWaterObjectType = 5;
  if (actor.kind != kEntityObject || entity.variant != kWaterObjectType || !entity.work) return nullptr;
  const auto* work = static_cast<const WaterWaveWork*>(entity.work.get());
  return work->mode == 1 && !work->disabled ? work : nullptr;
}

// A water object draws its first object with the work's vertices and
// normals, and scrolls its strip chunk by the work's UV offsets when the
// work found that chunk usable.
void water_instance(const WaterWaveWork& work, const Bytes& room, std::uint64_t model, ModelInstance& instance) {
  if (!work.positions.empty()) instance.edit_positions = {work.positions};
  if (!work.normals.empty() && work.normals.size() == work.positions.size()) instance.edit_normals = {work.normals};
  if (!work.uv_chunk) return;
  const std::optional<UvStrip> strip = find_uv_strip(room, model, 0);
  if (!strip || !strip->found || !strip->first || strip->user_words != 0) return;
  instance.uv_object = 0;
  instance.uv_chunk = strip->position;
  instance.uv_offset_u = work.u_offset;
  instance.uv_offset_v = work.v_offset;
}

std::string actor_scene_context(const RoomActor& actor, const WorldEntity& e) {
  return "; entity=" + std::to_string(actor.kind) + "/" + std::to_string(actor.index) +
         ", identity=" + std::to_string(e.identity) + ", motion=" + (e.latched_source == 1 ? "room/" : "builtin/") +
         std::to_string(entity_current_motion(e)) + ", frame=" + std::to_string(current_motion_clock(e));
}

}  // namespace

bool World::actor_scene(const RoomActor& actor, WorldEntity& entity, Scene& out) {
  const PlayerAsset* asset = actor.asset.get();
  const WorldEntity& owner = entity.model_owner ? *entity.model_owner : entity;

  // 1. The shown part, and the morph towards the alternative part.
  const PlayerAsset* model = asset;
  MorphBlend blend;
  if (asset) {
    const std::uint32_t part = entity_model_part(entity);
    const PlayerAsset* shown = part == 0 ? asset : model_part(*asset, part);
    if (shown && shown->rest_poses.size() == asset->rest_poses.size()) model = shown;
    if (entity.part_lock || (entity.has_enemy_work && (entity.enemy_work.mdflg & kEnemyWorkHoldsPart))) {
      const auto alt = static_cast<std::uint32_t>(entity.alt_part);
      const PlayerAsset* target = alt == 0 ? asset : model_part(*asset, alt);
      if (target && target->rest_poses.size() == model->rest_poses.size()) {
        blend.morph_target = target;
        blend.morph_target_flags = node_table_for_part(entity.node_tables, alt);
        blend.morph_weight = entity.part_lock ? entity.alt_weight : entity.enemy_work.shp_ct;
      }
    }
  }
  const MorphBlend* morph = blend.morph_target ? &blend : nullptr;

  // 2. The face pose.
  FacialKey face;
  const FacialKey* face_pose = nullptr;
  if (model && model->face) {
    if (entity.face_pose_valid) {
      face = entity.face_pose;
    } else {
      const std::vector<FacialKey>& keys = entity.face_keys.empty() ? model->face->keys : entity.face_keys;
      sample_facial_keys(face, keys, static_cast<std::uint32_t>(entity.face_frame));
    }
    face_pose = &face;
  }

  const std::pair<std::uint32_t, std::uint32_t> key{actor.kind, actor.index};
  // The model drawn with the poses and matrices a work holds, its control
  // matrices kept for the actor, and the owner's tint.
  const auto draw_work_pose = [&](const std::vector<ModelPose>& poses, const std::vector<BoneMatrix>& node_matrices,
                                  const std::vector<std::uint32_t>& flags) {
    std::vector<BoneMatrix>& matrices = object_map.entries[key];
    actor_work_scene(*model, out, poses, node_matrices, flags, &matrices, face_pose, nullptr, morph, &actor_scratch);
    out.textures = actor.scene.textures;
    gather_control_matrices(*asset, matrices, actor_control_spare);
    if (owner.tint_on) {
      for (SceneTriangle& t : out.triangles) tint_triangle(t, owner.tint);
    }
  };
  // 3. A character with a native work draws the pose its work holds.
  if (actor.kind == kEntityCharacter && entity.native_enemy &&
      (!entity.event_motion || (entity.event_pose && entity.model_ready))) {
    if (!asset || !entity.model_ready) return false;
    draw_work_pose(entity.node_poses, entity.node_matrices, entity.node_flags);
    if (std::getenv("ORVEK_ACTOR_DBG") && entity.motion_source &&
        static_cast<std::uint32_t>(entity.motion) < room_motions.size() &&
        room_motions[static_cast<std::uint32_t>(entity.motion)].frames != 0) {
      const DecodedMotion& clip = room_motions[static_cast<std::uint32_t>(entity.motion)];
      std::vector<BoneMatrix> computed;
      pose_actor(*asset, computed, clip, entity.motion_clock, entity.position, entity.draw_yaw,
                 asset->motion_node_map(static_cast<std::uint32_t>(clip.positions.size())), entity.node_overrides);
      std::fprintf(stderr, "DBGCMP idx=%u id=%u ch=%zu bones=%zu frame=%lld wfrm=%d mtn=%u\n", actor.index,
                   static_cast<std::uint32_t>(entity.identity), clip.positions.size(), entity.node_matrices.size(),
                   static_cast<long long>(entity.motion_clock), entity.enemy_work.frm_no,
                   static_cast<std::uint32_t>(entity.enemy_work.mtn_no));
      const std::size_t count = std::min(entity.node_matrices.size(), computed.size());
      for (std::size_t n = 0; n < count; ++n) {
        const float* a = entity.node_matrices[n].m;
        const float* b = computed[n].m;
        const float diff = std::fabs(a[12] - b[12]) + std::fabs(a[13] - b[13]) + std::fabs(a[14] - b[14]);
        std::fprintf(stderr, "  n%02zu native(%.2f,%.2f,%.2f) actor(%.2f,%.2f,%.2f)%s\n", n, a[12], a[13], a[14],
                     b[12], b[13], b[14], diff > kTraceDiff ? " DIFF" : "");
      }
    }
    return true;
  }

  // 3b. A room enemy whose work holds its own root matrix is drawn with the
  // node matrices the enemy model pass made from it.
  if (asset && work_owns_root_matrix(actor.kind, entity) && !entity.event_motion && owner.model_ready &&
      owner.node_matrices.size() == model->rest_poses.size() && owner.node_poses.size() == model->rest_poses.size()) {
    std::vector<std::uint32_t> eval_flags;
    const std::vector<std::uint32_t>* flags = &owner.node_flags;
    if (owner.node_flags.size() != model->rest_poses.size()) {
      eval_flags = model->node_eval_flags();
      flags = &eval_flags;
    }
    draw_work_pose(owner.node_poses, owner.node_matrices, *flags);
    return true;
  }

  if (asset) {
    // 4. The motion path.
    std::vector<BoneMatrix>& matrices = object_map.entries[key];
    if (current_motion_on(entity)) {
      try {
        const DecodedMotion& clip = entity_motion(entity, entity_current_motion(entity), current_motion_source(entity));
        posed_actor_scene(*model, out, clip, current_motion_clock(entity), entity.position, entity.draw_yaw,
                          asset->motion_node_map(static_cast<std::uint32_t>(clip.positions.size())), &matrices,
                          entity.node_overrides, face_pose, morph, nullptr, &actor_scratch);
      } catch (const std::runtime_error& error) {
        throw std::runtime_error(error.what() + actor_scene_context(actor, entity));
      }
    } else {
      actor_motion_scene(*model, out, 0, 0, entity.position, entity.draw_yaw, &matrices, entity.node_overrides,
                         face_pose, morph, nullptr, &actor_scratch);
    }
    out.textures = actor.scene.textures;
    gather_control_matrices(*asset, matrices, actor_control_spare);
  } else {
    // 5. A plain room model: decoded again when its pose or the room bytes
    // changed, then moved to its place.
    const WaterWaveWork* water = built_water_work(actor, entity);
    if (entity.motion_on || room_bytes_changed || water) {
      ModelInstance instance = actor_model_instance(entity, actor);
      if (water) water_instance(*water, room_bytes, actor.model_offset, instance);
      decode_model_scene_into(out, room_bytes, actor.model_offset, 0, &instance, actor_scratch.decode);
      out.textures = actor.scene.textures;
    } else {
      out = actor.scene;
    }
    float root[16];
    matrix_unit(root);
    if (entity.linked) {
      const EntityMatrix parent =
          entity_matrix(static_cast<std::uint32_t>(entity.parent_kind), static_cast<std::uint32_t>(entity.parent_index),
                        static_cast<std::uint32_t>(entity.parent_node), 0);
      if (parent.valid) matrix_copy(root, parent.matrix.m);
      matrix_translate(root, entity.parent_offset.x, entity.parent_offset.y, entity.parent_offset.z);
    } else {
      matrix_translate(root, entity.position.x, entity.position.y, entity.position.z);
    }
    matrix_rotate_zyx(root, entity.angle[0], entity.angle[1], entity.angle[2]);
    transform_corners(out, root, true);
    object_map.entries[key] = room_model_node_matrices(actor, entity, root);
  }

  // 6. A falling actor tips over about its own position: a quarter turn
  // after 30 ticks.
  if (entity.idle_timer_on && !entity.work && !entity.native_enemy) {
    const NJS_VECTOR& p = entity.position;
    float tilt[16];
    matrix_unit(tilt);
    matrix_translate(tilt, p.x, p.y, p.z);
    const Angle yaw = entity.draw_yaw;
    matrix_rotate_y(tilt, yaw);
    matrix_rotate_x(tilt, static_cast<Angle>(std::int64_t(entity.idle_timer) * 16384 / kFallTicks));
    matrix_rotate_y(tilt, static_cast<Angle>(0u - static_cast<std::uint32_t>(yaw)));
    matrix_translate(tilt, -p.x, -p.y, -p.z);
    transform_corners(out, tilt, false);
  }

  // 7. An object without a skinned model takes its tint on object 0.
  if (actor.kind == kEntityObject && !asset && entity.tint_on) {
    for (SceneTriangle& t : out.triangles) {
      if (t.object == 0) tint_triangle(t, entity.tint);
    }
  }
  return true;
}

}  // namespace orvek
