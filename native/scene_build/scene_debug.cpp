// The ORVEK_ACTOR_DBG lines of the scene build.
#include <algorithm>
#include <cstdio>

#include "scene_build/room_model_fields.h"
#include "scene_build/scene_build_steps.h"
#include "world/world.h"

namespace orvek {

// Two diagnostic printers that write plain text lines to stderr and change neither the world nor
// the scene. The first measures the triangles of the Scene passed as local and prints that box
// beside the state of one entity. The second walks the room actor records for items and then the
// world's entities for objects. An object is therefore listed even when no actor record belongs to
// it, and an item record is listed even when no entity does.
void print_actor_debug(const RoomActor& record, const WorldEntity& e, const Scene& local) {
  // The box starts inside out so that the first vertex sets both ends. With no triangles it stays
  // at 1e9 to -1e9, which together with tris=0 marks an empty model.
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  for (const SceneTriangle& t : local.triangles) {
    for (const SceneVertex& v : t.v) {
      const float p[3] = {v.x, v.y, v.z};
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], p[k]);
        hi[k] = std::max(hi[k], p[k]);
      }
    }
  }
  // Elements 12 to 14 of the first node matrix are printed as the root position. Without node
  // matrices the line shows zeros, so nodes at the origin look the same.
  const float* root = e.node_matrices.empty() ? nullptr : e.node_matrices.front().m;
  const ORVEK_ENEMY_WORK& w = e.enemy_work;
  std::fprintf(stderr,
               "DBG kind=%u idx=%u id=%u linked=%d parent=%u/%u/%u native=%d tris=%zu "
               "bbox=(%.2f,%.2f,%.2f)-(%.2f,%.2f,%.2f) motion=%u room=%d frame=%lld flg=%08x stflg=%08x "
               "calculated=%d workpos=(%.4f,%.4f,%.4f) root=(%.4f,%.4f,%.4f)\n",
               record.kind, record.index, static_cast<std::uint32_t>(e.identity), e.linked,
               static_cast<std::uint32_t>(e.parent_kind), static_cast<std::uint32_t>(e.parent_index),
               static_cast<std::uint32_t>(e.parent_node), e.native_enemy, local.triangles.size(), lo[0], lo[1], lo[2],
               hi[0], hi[1], hi[2], static_cast<std::uint32_t>(e.motion), e.room_byte,
               static_cast<long long>(e.motion_clock), w.flg, w.stflg, e.model_ready, w.px, w.py, w.pz,
               root ? root[12] : 0.0f, root ? root[13] : 0.0f, root ? root[14] : 0.0f);
}

void print_room_debug(const World& world) {
  for (const RoomActor& record : world.room_actors) {
    if (record.kind != kEntityItem) continue;
    const WorldEntity* e = world.find_entity(record.kind, record.index);
    if (!e) {
      std::fprintf(stderr, "DBGITEM idx=%u id=-1 nodes=0 actor=-1 hidden=-1 motion=-1 room=-1 frames=0\n",
                   record.index);
      continue;
    }
    std::uint32_t frames = 0;
    // The cast turns a negative motion into a huge index that fails the size test, so frames stays
    // 0.
    if (e->motion_on && static_cast<std::uint32_t>(e->motion) < world.room_motions.size())
      frames = world.room_motions[static_cast<std::uint32_t>(e->motion)].frames;
    std::fprintf(stderr, "DBGITEM idx=%u id=%u nodes=%zu actor=%d hidden=%d motion=%d room=%d frames=%u\n",
                 record.index, static_cast<std::uint32_t>(e->identity), e->node_matrices.size(),
                 record.asset != nullptr, e->hidden, e->motion, e->room_byte, frames);
  }
  for (const auto& [key, e] : world.entities) {
    if (key.kind != kEntityObject) continue;
    bool model = false;
    for (const RoomActor& record : world.room_actors) model = model || (record.kind == key.kind && record.index == key.index);
    // The signs are tested before the casts, since -1 would otherwise ask for entity 4294967295.
    const bool parent_hidden =
        e.linked && e.parent_kind >= 0 && e.parent_index >= 0 &&
        world.is_entity_hidden(static_cast<std::uint32_t>(e.parent_kind), static_cast<std::uint32_t>(e.parent_index));
    std::fprintf(stderr,
                 "DBGOBJ id=%u linked=%d parent=%u/%u/%u idx=%u hidden=%d inactive=%d parent_hidden=%d model=%d "
                 "type=%u\n",
                 static_cast<std::uint32_t>(e.identity), e.linked, static_cast<std::uint32_t>(e.parent_kind),
                 static_cast<std::uint32_t>(e.parent_index), static_cast<std::uint32_t>(e.parent_node), key.index,
                 e.hidden, e.inactive, parent_hidden, model, room_object_type_of(e));
  }
}

}  // namespace orvek
