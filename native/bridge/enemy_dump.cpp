/*
 * Turns a world's enemies into two JSON arrays of compact objects and only reads the world while
 * doing so. enemies_json looks entities up by index and writes the entity's own fields, then lets
 * write_work and write_body add to the object it still has open, so both must run before its
 * end_object. enemy_children_json walks the child list and writes the work fields itself, sharing
 * only the mode array with the first. Keys appear in the order of the calls.
 */
#include "bridge/enemy_dump.h"

#include <algorithm>

#include "assets/json_text.h"
#include "assets/player_asset.h"
#include "bridge/enemy_model_record.h"
#include "world/ray_distance.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::uint32_t kDumpedEnemies = 128;
// Nodes past the 64th have no influence on the body estimate.
constexpr std::size_t kBodyNodes = 64;

void enemy_dump_modes(JsonWriter& j, const ORVEK_ENEMY_WORK& w) {
  j.begin_array().u(w.mode0).u(w.mode1).u(w.mode2).u(w.mode3).end_array();
}

// Negative values wrap modulo 2^32, so a motion of -1 is dumped as 4294967295. Fields written with
// i() keep their sign.
std::uint32_t as_u32(std::int32_t v) { return static_cast<std::uint32_t>(v); }

// Writes a value without its key: the caller must have written the key "work" just before.
void write_work(JsonWriter& j, const ORVEK_ENEMY_WORK& w) {
  const float pos[3] = {w.px, w.py, w.pz};
  j.begin_object(JsonStyle::compact);
  j.key("flg").u(w.flg).key("stflg").u(w.stflg).key("mdflg").u(w.mdflg).key("mode");
  enemy_dump_modes(j, w);
  j.key("mtn_no").u(as_u32(w.mtn_no));
  j.key("frm_no").i(w.frm_no).key("mtn_add").i(w.mtn_add).key("hokan_count").u(as_u32(w.hokan_count));
  j.key("flg2").u(w.flg2).key("ct0").i(w.ct0).key("hp").i(w.hp).key("pos").floats(pos, 3).key("ay").i(w.ay);
  j.end_object();
}

// The body estimate: the highest and lowest node above the ground below it.
void write_body(JsonWriter& j, const World& world, const std::vector<CollisionWall>& walls, const WorldEntity& entity) {
  float top = -1e9f;
  float bottom = 1e9f;
  std::size_t valid = 0;
  // The smallest of the three sizes keeps n inside both lists: 70 poses with 50 matrices give 50,
  // 70 with 70 give 64.
  const std::size_t nodes = std::min({entity.node_poses.size(), kBodyNodes, entity.node_matrices.size()});
  for (std::size_t n = 0; n < nodes; ++n) {
    const float y = entity.node_matrices[n].m[13];
    top = std::max(top, y);
    bottom = std::min(bottom, y);
    ++valid;
  }
  // A height spread of 0.5 or less writes no "body" key at all, as when all matrices hold the same
  // y. The negated test also rejects a result that is not a number.
  if (valid == 0 || !(top - bottom > 0.5f)) return;
  const NJS_VECTOR probe{entity.position.x, top + 1.0f, entity.position.z};
  float ground = ground_height_at(walls, world.room_height, probe);
  // A height of -999 or lower, or one that is not a number, counts as no ground found, and the
  // entity's own y takes its place.
  if (!(ground > -999.0f)) ground = entity.position.y;
  top -= ground;
  bottom -= ground;
  // The limits apply to heights above the ground. Nodes from y 2 to 12 over ground 1 give bottom 1
  // and top 11, which is "standing" (11 is no longer "low") and "ground".
  const char* posture = top < 6.0f ? "lying" : top < 11.0f ? "low" : "standing";
  const char* contact = bottom > 3.0f ? "air" : bottom < -3.0f ? "under" : "ground";
  j.key("body").begin_object(JsonStyle::compact);
  j.key("top").f(top).key("bottom").f(bottom).key("ground").f(ground).key("posture").str(posture);
  j.key("contact").str(contact).end_object();
}

}  // namespace

std::string enemies_json(const World& world) {
  std::string out;
  JsonWriter j(out);
  // The walls are gathered once for every enemy's ground query.
  const std::vector<CollisionWall> walls = world.collision_walls();
  j.begin_array();
  for (std::uint32_t index = 0; index < kDumpedEnemies; ++index) {
    const WorldEntity* entity = world.find_entity(kEntityCharacter, index);
    // Unused indices leave no gap in the array, so a reader must take the "index" key and not the
    // array position.
    if (!entity) continue;
    const float position[3] = {entity->position.x, entity->position.y, entity->position.z};
    // A latched motion takes precedence over the current one; "motion" beside it still shows the
    // unlatched value.
    const std::int32_t posed = entity->motion_latched ? entity->latched_motion : entity->motion;
    j.begin_object(JsonStyle::compact);
    j.key("index").u(index).key("identity").u(as_u32(entity->identity)).key("motion").u(as_u32(entity->motion));
    j.key("posed_motion").u(as_u32(posed)).key("hp").i(entity->hp).key("hidden").b(entity->hidden != 0);
    j.key("inactive").b(entity->inactive != 0).key("scripted").b(entity->event_motion != 0);
    j.key("position").floats(position, 3);
    if (entity->has_enemy_work) {
      j.key("nodes").u(entity->node_poses.size()).key("type").u(entity->enemy_work.type).key("work");
      write_work(j, entity->enemy_work);
    }
    if (!entity->node_poses.empty()) write_body(j, world, walls, *entity);
    j.end_object();
  }
  j.end_array();
  return out;
}

std::string enemy_children_json(const World& world) {
  std::string out;
  JsonWriter j(out);
  j.begin_array();
  for (const WorldEntity& child : world.enemy_children) {
    const ORVEK_ENEMY_WORK& w = child.enemy_work;
    j.begin_object(JsonStyle::compact);
    j.key("slot").i(w.slot).key("id").u(w.id).key("type").u(w.type).key("flg").u(w.flg).key("stflg").u(w.stflg);
    j.key("mdflg").u(w.mdflg).key("mode");
    enemy_dump_modes(j, w);
    j.key("mtn_no").u(as_u32(w.mtn_no)).key("frm_no").i(w.frm_no);
    j.key("hp").i(w.hp).key("shp_ct").f(w.shp_ct).key("calculated").b(child.model_ready != 0);
    // The joints of the model its work is posed on (its model record's).
    const PlayerAsset* model = asset_of(child.model_owner ? *child.model_owner : child);
    j.key("objects").u(model ? static_cast<std::uint32_t>(model->rest_poses.size()) : 0);
    j.end_object();
  }
  j.end_array();
  return out;
}

}  // namespace orvek
